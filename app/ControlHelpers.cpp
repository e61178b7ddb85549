/*
 * Gives dialogs shared routines for filling and reading combo boxes, checking typed numbers,
 * showing messages and placing tab widgets inside a parent. Most of them work directly on the
 * widget they are given and keep nothing afterwards. The exceptions are the silenceable messages:
 * they share one replaceable dialog function, held in this file, and the list of stopped messages
 * held by the application services. An embedded sheet is first attached with CreateEmbeddedSheet
 * and then positioned, because its rectangle is in the parent's coordinates.
 */
#include "app/ControlHelpers.h"

#include "foundation/services/ApplicationServices.h"
#include "foundation/text/DisplayText.h"
#include "foundation/text/NumberText.h"
#include "foundation/text/StringHelpers.h"
#include "foundation/types/Codes.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/FrameworkStrings.h"
#include "platform/mfc/MessageBox.h"
#include "resources/StringTable.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QTabWidget>

#include <algorithm>

namespace {

constexpr const char* kDontShowAgain = "&Don't show this again.";

// The function-local static is built on first use, so there is no dependence on the start-up order
// of other files. Returning a reference lets SetStopShowDialog replace the stored function.
StopShowDialogFunction& StopShowDialog()
{
    static StopShowDialogFunction dialog;
    return dialog;
}

int RunStopShowDialog(const std::string& text, bool yesNo, bool& dontShowAgain)
{
    // An installed dialog takes over completely, including setting dontShowAgain; the message box
    // below is used only while the stored function is empty.
    if (StopShowDialog()) {
        return StopShowDialog()(text, yesNo, dontShowAgain);
    }
    mfc::MessageBoxRequest request;
    request.text = text;
    request.caption = QCoreApplication::applicationName().toStdString();
    request.style = yesNo ? (mfc::MB_YESNO | mfc::MB_ICONQUESTION) : (mfc::MB_OK | mfc::MB_ICONINFORMATION);
    request.checkText = kDontShowAgain;
    const int answer = mfc::ShowMessageBox(request);
    dontShowAgain = request.checked;
    return answer;
}

bool IsStopped(const std::string& key)
{
    const std::vector<std::string>& stopped = GetApplicationServices().GetStoppedMessages();
    return std::find(stopped.begin(), stopped.end(), key) != stopped.end();
}

int ItemData(const QComboBox* combo, int index)
{
    // toInt gives 0 when an entry's data is missing or is no number, so such an entry looks the
    // same as one whose data is 0.
    return combo->itemData(index).toInt();
}

std::string RangeNumberText(double value)
{
    std::string text;
    // %g drops trailing zeros and keeps up to six significant digits, so 100.0 reads "100" and
    // 0.25 reads "0.25".
    return FormatString(text, "%g", value);
}

} // namespace

// ---- Combo boxes -------------------------------------------------------------

int FindComboIndexByData(const QComboBox* combo, int data)
{
    if (combo == nullptr) {
        return -1;
    }
    for (int i = 0; i < combo->count(); ++i) {
        if (ItemData(combo, i) == data) {
            return i;
        }
    }
    return -1;
}

int GetSelectedComboData(const QComboBox* combo)
{
    // A result of -1 can also be the data of a selected entry, which is why SelectComboByData
    // refuses to choose entries with that value.
    if (combo == nullptr || combo->currentIndex() < 0) {
        return -1;
    }
    return ItemData(combo, combo->currentIndex());
}

int SelectComboByData(QComboBox* combo, int key, int fallbackKey)
{
    if (combo == nullptr) {
        return -1;
    }
    int chosen = -1;
    int fallback = -1;
    // The key ends the search at its first match, while the fallback is overwritten on each match.
    // With data 5, -1, 7, 5 and fallback 5, key 7 selects index 2 and key 9 selects index 3.
    for (int i = 0; i < combo->count(); ++i) {
        const int data = ItemData(combo, i);
        if (data == -1) {
            continue;
        }
        if (data == key) {
            chosen = i;
            break;
        }
        if (data == fallbackKey) {
            fallback = i;
        }
    }
    if (chosen < 0) {
        chosen = fallback;
    }
    // When neither was found chosen is still -1, which clears the selection in Qt.
    combo->setCurrentIndex(chosen);
    return chosen;
}

void FillLanguageCombo(QComboBox* combo, int country)
{
    if (combo == nullptr) {
        return;
    }
    combo->clear();
    combo->addItem("English", 1);
    // A country not listed here keeps the single English entry.
    switch (country) {
    case ulvo::kCountryUnitedStates:
        combo->addItem("Spanish", 3);
        break;
    case ulvo::kCountryCanada:
        combo->addItem("French", 2);
        break;
    case ulvo::kCountryMexico:
        combo->addItem("English", 1);
        break;
    default:
        break;
    }
}

int FillMeasureComboBox(QComboBox* combo, int typeBits, int keyToSelect, int keyToFind)
{
    if (combo == nullptr) {
        return -1;
    }
    CMeasureList measures;
    // The bits combine freely: typeBits 9 (8 + 1) gives the Percent entry followed by the weights.
    if ((typeBits & 1) != 0) {
        AddMeasuresOfType(CMeasureInfo::kWeight, measures);
    }
    if ((typeBits & 2) != 0) {
        AddMeasuresOfType(CMeasureInfo::kVolume, measures);
    }
    if ((typeBits & 4) != 0) {
        AddMeasuresOfType(CMeasureInfo::kOther, measures);
    }
    // The sort mixes the types by key; being stable, it keeps measures with equal keys in the
    // order they were added, weight before volume before other.
    std::stable_sort(measures.begin(), measures.end(),
                     [](const CMeasureInfo& a, const CMeasureInfo& b) { return a.GetKey() < b.GetKey(); });

    combo->clear();
    if ((typeBits & 8) != 0) {
        combo->addItem("Percent", kPercentMeasureData);
        combo->setCurrentIndex(0);
    }
    // Only measures are compared, so the Percent entry is not found through keyToFind. It does
    // count in the index: with Percent present the first measure is at 1.
    int found = -1;
    for (const CMeasureInfo& measure : measures) {
        combo->addItem(QString::fromStdString(measure.GetName()), measure.GetKey());
        const int index = combo->count() - 1;
        // This runs after Percent was selected, so a matching measure takes the selection over;
        // without a match Percent stays selected.
        if (measure.GetKey() == keyToSelect) {
            combo->setCurrentIndex(index);
        }
        if (found < 0 && measure.GetKey() == keyToFind) {
            found = index;
        }
    }
    return found;
}

// ---- Edit fields -------------------------------------------------------------

void RevertNonNumericEdit(std::string& value, QLineEdit* edit)
{
    if (edit == nullptr) {
        return;
    }
    // The old text must be saved before value is overwritten. With "12" remembered and "1x" typed,
    // both value and the edit return to "12". An empty edit is accepted, and the empty text
    // becomes the one to go back to.
    const std::string remembered = value;
    value = edit->text().toStdString();
    if (!value.empty() && !IsNumericText(value)) {
        value = remembered;
        edit->setText(QString::fromStdString(remembered));
    }
}

bool ValidateRangeEdit(QLineEdit* edit, double minimum, double maximum, bool message, double& value,
                       int restore)
{
    if (edit == nullptr) {
        value = -1;
        return false;
    }
    std::string text = edit->text().left(50).toStdString();
    if (!text.empty() && text.front() == '.') {
        text.insert(0, "0");
    }
    // The -1 marks "no number" until parsing succeeds. Since a range may itself include -1,
    // callers should rely on the returned bool. Both limits are inclusive.
    value = -1;
    const bool valid = ParseQuantityText(text, value) && minimum <= value && value <= maximum;
    if (!valid && message) {
        // The range is written as plain numbers: the fields checked here hold
        // amounts of many units, not only inches.
        const std::string prompt =
            mfc::AfxFormatString2(mfc::LoadFrameworkString(mfc::AFX_IDP_PARSE_REAL_RANGE),
                                  RangeNumberText(minimum), RangeNumberText(maximum));
        // The box is shown before the edit is focused below, so that the focus ends up in the
        // field once the box has closed.
        mfc::AfxMessageBox(prompt, mfc::MB_OK | mfc::MB_ICONWARNING, edit->window());
    }
    // Without restore a number outside the range stays in value: 500 with a maximum of 100 returns
    // false and leaves 500, whereas restore 1 turns it into -1. The text put back is the adjusted
    // one, so ".5x" returns as "0.5x".
    if (!valid && restore == 1) {
        edit->setText(QString::fromStdString(text));
        edit->selectAll();
        edit->setFocus();
        value = -1;
    }
    return valid;
}

// ---- Buttons -----------------------------------------------------------------

void SetDefaultButton(QPushButton* button, bool on)
{
    if (button == nullptr) {
        return;
    }
    button->setDefault(on);
    button->update();
}

bool IsDefaultButton(const QPushButton* button)
{
    return button != nullptr && button->isDefault();
}

// ---- Messages ----------------------------------------------------------------

void ShowValidationMessage(QWidget* parent, const CValidationMessage& message)
{
    // The message's own text wins over its string id, and -1 means no id. With neither, no box
    // appears, but the control below is still focused.
    if (!message.text.empty()) {
        mfc::AfxMessageBox(message.text, message.style, parent);
    } else if (message.stringId != -1) {
        mfc::AfxMessageBox(LoadResourceString(message.stringId), message.style, parent);
    }
    if (message.controlId != -1 && parent != nullptr) {
        // The cast yields null for a missing control or one that is not a line edit, and the focus
        // then stays where it is.
        if (auto* edit = qobject_cast<QLineEdit*>(mfc::GetDlgItem(parent, message.controlId))) {
            edit->setFocus();
            edit->selectAll();
        }
    }
}

void SetStopShowDialog(StopShowDialogFunction dialog)
{
    StopShowDialog() = std::move(dialog);
}

void ShowStopShowInfoMessage(const std::string& text)
{
    const std::string key = GetStopShowMessageKey(text);
    if (IsStopped(key)) {
        return;
    }
    bool dontShowAgain = false;
    RunStopShowDialog(text, false, dontShowAgain);
    // The key is added only after the check above found it absent, which keeps repeated showings
    // from piling up duplicates.
    if (dontShowAgain) {
        GetApplicationServices().GetStoppedMessages().push_back(key);
    }
}

int ShowStopShowYesNoMessage(const std::string& text)
{
    const std::string key = GetStopShowMessageKey(text);
    if (IsStopped(key)) {
        return mfc::IDYES;
    }
    bool dontShowAgain = false;
    const int answer = RunStopShowDialog(text, true, dontShowAgain);
    // Only the key is stored, not the answer given, so the question answers IDYES from then on
    // whichever button was pressed.
    if (dontShowAgain) {
        GetApplicationServices().GetStoppedMessages().push_back(key);
    }
    // Any result other than IDYES counts as No, so callers have just two values to handle.
    return answer == mfc::IDYES ? mfc::IDYES : mfc::IDNO;
}

// ---- Hosted property sheets and window sizes --------------------------------

bool CreateEmbeddedSheet(QWidget* parent, QTabWidget* sheet)
{
    if (parent == nullptr || sheet == nullptr) {
        return false;
    }
    sheet->setParent(parent);
    sheet->setFocusPolicy(Qt::TabFocus);
    // setParent hides a widget in Qt, so show must come after it or the sheet would stay
    // invisible.
    sheet->show();
    return true;
}

void PlaceEmbeddedSheet(QWidget* parent, QTabWidget* sheet, const QRect& rectangle)
{
    if (parent == nullptr || sheet == nullptr) {
        return;
    }
    // Only the left edge is shifted and the width is kept, so the right edge moves too: left 20
    // and width 100 cover 15 to 115.
    sheet->setGeometry(rectangle.left() - 5, rectangle.top(), rectangle.width(), rectangle.height());
    const int active = sheet->currentIndex();
    for (int i = 0; i < sheet->count(); ++i) {
        // Making each page current brings it up once. The sheet emits currentChanged as the page
        // changes, so handlers connected to it run during this loop and again when the old page is
        // restored.
        sheet->setCurrentIndex(i);
    }
    sheet->setCurrentIndex(active);
    sheet->update();
}

void PlaceEmbeddedSheetAtControl(QWidget* parent, QTabWidget* sheet, int controlId)
{
    QWidget* control = mfc::GetDlgItem(parent, controlId);
    if (control == nullptr) {
        return;
    }
    // mapTo converts the control's corner into the parent's coordinates even when the control sits
    // inside a nested widget, where its own position would be relative to that widget.
    PlaceEmbeddedSheet(parent, sheet, QRect(control->mapTo(parent, QPoint(0, 0)), control->size()));
}

void SetClientSize(QWidget* window, int width, int height)
{
    if (window != nullptr) {
        // QWidget::resize leaves out the window frame, so the numbers apply to the client area.
        window->resize(width, height);
    }
}
