/*
 * Lets the user choose two items and puts the second in place of the first in recipes, persons'
 * meals or both. Text typed in a box goes through a selection dialog, and the chosen key is read
 * back from the database into m_search or m_replace; the boxes only display those members. OK
 * first looks up the affected documents and asks one question, then runs the replacement for all
 * chosen kinds in one transaction and reports the outcome. Question and report sort the documents
 * with the same helpers into replaceable, lacking a weight, and held elsewhere.
 */
#include "dbadmin/SearchAndReplaceDialog.h"

#include "app/UlvoApp.h"
#include "dbadmin/ModifyDatabaseSheet.h"
#include "foundation/dataaccess/APIException.h"
#include "foundation/persist/RecordLocks.h"
#include "foundation/text/DisplayText.h"
#include "foundation/text/NumberText.h"
#include "foundation/types/SearchText.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/MessageBox.h"
#include "resources/resource.h"
#include "searchui/SelectDocumentDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <string>
#include <vector>

namespace {

// Fills the first two "%s" of the pattern. The second search starts behind the inserted text, so a
// name that itself contains "%s" is not mistaken for the second slot.
std::string Format(const char* pattern, const std::string& first, const std::string& second)
{
    std::string text = pattern;
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) {
        text.replace(at, 2, first);
        const std::size_t next = text.find("%s", at + first.size());
        if (next != std::string::npos) {
            text.replace(next, 2, second);
        }
    }
    return text;
}

// The program's own selection dialog for recipes and ingredients.
bool RunSelection(const std::string& text, const CSelectionCriteria& criteria, int& key, int& yieldKey,
                  int& dataType)
{
    CSelectRecipeOrIngredientDialog dialog("Select Recipe or Ingredient", text, criteria, 0, 0);
    // OK with nothing selected counts as a cancel. The output values are not touched in that case.
    if (dialog.DoModal() != mfc::IDOK || dialog.GetSelectedCount() < 1) {
        return false;
    }
    // Only the first selected item is used, even if the dialog reports more than one.
    const CItemKey chosen = dialog.GetSelectedItemKey(0);
    key = chosen.GetKey();
    yieldKey = chosen.GetYieldKey();
    dataType = chosen.GetDataType();
    return key > 0;
}

} // namespace

// The selection is called through m_selector, which starts out as RunSelection; SelectItem treats
// an empty one like a cancelled selection.
CSearchAndReplaceDialog::CSearchAndReplaceDialog(QWidget* parent, _ConnectionPtr connection)
    : CUlvoDialog(IDD_SEARCH_AND_REPLACE, parent), m_connection(std::move(connection)),
      m_selector(RunSelection)
{
    // Key 0 stands for "nothing chosen yet": ConfirmReplacement refuses to go on while either key
    // is below 1.
    m_search.m_key = 0;
    m_replace.m_key = 0;
}

// Asked for anew at each use instead of being kept. The result can be null, so the callers test it
// before they use it.
_ConnectionPtr CSearchAndReplaceDialog::Connection() const
{
    return dbadmin::ModifyConnection(m_connection);
}

void CSearchAndReplaceDialog::CreateControls()
{
    setWindowTitle(QStringLiteral("Search and Replace"));
    auto* column = new QVBoxLayout(this);
    // Each box and its button answer a letter of their own: a button sharing
    // one with another control is pressed at once.
    auto addSearchBox = [&](const char* title, const char* buttonText, int editId, const char* editName,
                            int buttonId, const char* buttonName, QLineEdit*& edit) {
        // The edit is handed back through the reference into m_searchEdit or m_replaceEdit, and
        // the button as the return value, so that its click can be connected once the layout is
        // complete.
        auto* box = new QGroupBox(QString::fromLatin1(title), this);
        auto* row = new QHBoxLayout(box);
        edit = new QLineEdit(box);
        mfc::SetDlgCtrlID(edit, editId, editName);
        edit->setMinimumWidth(mfc::MapDialogRect(this, 0, 0, 200, 0).width());
        // Needed for Enter and F6, which eventFilter handles for both edits.
        edit->installEventFilter(this);
        auto* button = new QPushButton(QString::fromLatin1(buttonText), box);
        mfc::SetDlgCtrlID(button, buttonId, buttonName);
        // Qt makes push buttons in a dialog auto-default, and Enter could then press a search
        // button by focus alone; this switches that off.
        button->setAutoDefault(false);
        row->addWidget(edit, 1);
        row->addWidget(button);
        column->addWidget(box);
        return button;
    };
    QPushButton* searchFor =
        addSearchBox("Search &For", "S&earch...", IDC_SNR_SEARCH_TEXT, "IDC_SNR_SEARCH_TEXT", IDC_SNR_SEARCH,
                     "IDC_SNR_SEARCH", m_searchEdit);
    QPushButton* replaceWith =
        addSearchBox("Replace &With", "Sea&rch...", IDC_SNR_REPLACE_TEXT, "IDC_SNR_REPLACE_TEXT",
                     IDC_SNR_REPLACE_SEARCH, "IDC_SNR_REPLACE_SEARCH", m_replaceEdit);
    m_replaceInBox = new QGroupBox(QStringLiteral("Replace In"), this);
    KORVANA_SET_ID(m_replaceInBox, IDC_SNR_REPLACE_IN_BOX);
    auto* row = new QHBoxLayout(m_replaceInBox);
    m_replaceIn = new QComboBox(m_replaceInBox);
    KORVANA_SET_ID(m_replaceIn, IDC_SNR_REPLACE_IN);
    // The order matters: GetReplaceIn returns the index, and Kinds reads 0 as recipes, 1 as
    // persons' meals and 2 as both.
    m_replaceIn->addItems({QStringLiteral("Recipe"), QStringLiteral("Person"), QStringLiteral("Both")});
    // Starts without a choice; OnInitDialog sets one for application types 1 and 2. Left at -1,
    // Kinds falls back to recipes.
    m_replaceIn->setCurrentIndex(-1);
    m_replaceInText =
        new QLabel(QStringLiteral("Replace items in Recipes, Persons, or Both."), m_replaceInBox);
    KORVANA_SET_ID(m_replaceInText, IDC_SNR_REPLACE_IN_TEXT);
    row->addWidget(m_replaceIn);
    row->addWidget(m_replaceInText, 1);
    column->addWidget(m_replaceInBox);
    column->addStretch(1);
    column->addLayout(mfc::MakeOkCancelRow(this));
    connect(searchFor, &QPushButton::clicked, this, [this] { OnSearchFor(); });
    connect(replaceWith, &QPushButton::clicked, this, [this] { OnSearchReplaceWith(); });
}

bool CSearchAndReplaceDialog::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    const CUlvoApp* app = GetUlvoApp();
    // Without an application object the dialog behaves as for type 1, recipes only.
    const int type = app != nullptr ? app->GetApplicationType() : 1;
    // The index is set although the box is hidden, because GetReplaceIn still reads it from there.
    if (type == 1) {
        // This program keeps no persons' meals to replace in.
        m_replaceIn->setCurrentIndex(0);
        m_replaceIn->hide();
        m_replaceInText->hide();
        m_replaceInBox->hide();
    } else if (type == 2) {
        m_replaceIn->setCurrentIndex(2);
    }
    // Shows items that were put into the members before the dialog opened; the names are empty
    // otherwise.
    m_searchEdit->setText(QString::fromStdString(m_search.m_name));
    m_replaceEdit->setText(QString::fromStdString(m_replace.m_name));
    return true;
}

// Returns the combo box's index, -1 when nothing is chosen. The list box is the only place where
// the choice is kept, so this needs CreateControls to have run.
int CSearchAndReplaceDialog::GetReplaceIn() const
{
    return m_replaceIn->currentIndex();
}

void CSearchAndReplaceDialog::SetReplaceIn(int choice)
{
    m_replaceIn->setCurrentIndex(choice);
}

bool CSearchAndReplaceDialog::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_searchEdit || watched == m_replaceEdit) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool search = watched == m_searchEdit;
        // Qt reports the main Enter key as Key_Return and the one on the keypad as Key_Enter, so
        // both are tested.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            search ? OnSearchFor() : OnSearchReplaceWith();
            // Answering true swallows the key. Passed on, Enter could reach the dialog, where Qt
            // answers it with the default button instead of a search.
            return true;
        }
        // Searches the same text as a user code, whatever SearchModeOf would make of it.
        if (key->key() == Qt::Key_F6) {
            search ? OnSearchForByUserCode() : OnSearchReplaceWithByUserCode();
            return true;
        }
        // Copy, paste and cut stay with the edit, whatever the dialog's
        // shortcuts say.
    }
    return CUlvoDialog::eventFilter(watched, event);
}

// Chooses the search mode from the look of the text. The UPC test comes first, so a text that is
// both a valid UPC and a plain number gets 8. Other numbers get 2, and a decimal point leads to 0:
// with neither being a UPC text, "12" gives 2 and "12.5" gives 0.
int CSearchAndReplaceDialog::SearchModeOf(const std::string& text)
{
    if (IsValidUPCSearchText(text)) {
        return 8;
    }
    if (IsNumericText(text) && text.find('.') == std::string::npos) {
        return 2;
    }
    return 0;
}

bool CSearchAndReplaceDialog::CreateItemForKey(int key, int yieldKey, int dataType,
                                               CSearchAndReplaceItem& item)
{
    _ConnectionPtr connection = Connection();
    if (!connection) {
        return false;
    }
    try {
        _RecordsetPtr rs =
            connection->Query(L"SELECT Description, UlvoCode FROM BaseFoodName WHERE PrimaryKey = ?",
                              {ado::Variant::FromI4(key)});
        // The item may have been removed between its selection and this read; the selection then
        // has no effect.
        if (rs->GetEndOfFile()) {
            return false;
        }
        // A missing description becomes an empty name. The detour over QString turns the wide text
        // into UTF-8, the form the rest of the dialog expects when it calls fromStdString.
        item.m_name = QString::fromStdWString(rs->GetValue(L"Description").IsEmptyOrNull()
                                                  ? std::wstring()
                                                  : rs->GetValue(L"Description").String())
                          .toStdString();
        std::int64_t code = 0;
        rs->GetValue(L"UlvoCode").ToInt64(code);
        item.m_ulvoCode = static_cast<long>(code);
        item.m_key = key;
        item.m_yieldKey = yieldKey;
        item.m_dataType = dataType;
        return true;
    } catch (...) {
        // A failed read is treated like a missing item, without a message. The item may be partly
        // filled by then; the callers pass a local one and drop it on false.
        return false;
    }
}

// Joins the two halves of a choice: the selector gives the keys, CreateItemForKey reads the name
// and code for them. False covers a cancel as well as an item that could not be read, and the
// caller then keeps what it had.
bool CSearchAndReplaceDialog::SelectItem(const std::string& text, int mode, CSearchAndReplaceItem& item)
{
    CSelectionCriteria criteria;
    InitSelectionCriteria(criteria, mode, kSearchRecipes | kSearchIngredients);
    int key = 0;
    int yieldKey = 0;
    int dataType = 0;
    if (!m_selector || !m_selector(text, criteria, key, yieldKey, dataType)) {
        return false;
    }
    return CreateItemForKey(key, yieldKey, dataType, item);
}

// Takes over the key, yield key and name only; the code and data type in m_search stay as they
// were. SetReplaceItem, in contrast, copies the whole item. Both put the stored name in the box in
// place of the typed text.
void CSearchAndReplaceDialog::SetSearchItem(const CSearchAndReplaceItem& item)
{
    m_search.m_key = item.m_key;
    m_search.m_yieldKey = item.m_yieldKey;
    m_search.m_name = item.m_name;
    m_searchEdit->setText(QString::fromStdString(item.m_name));
}

void CSearchAndReplaceDialog::SetReplaceItem(const CSearchAndReplaceItem& item)
{
    m_replace = item;
    m_replaceEdit->setText(QString::fromStdString(item.m_name));
}

// The item goes into m_search only after a completed selection. Typing in the box changes no
// member, so after a cancel the earlier item is still the one that will be replaced.
void CSearchAndReplaceDialog::OnSearchFor()
{
    const std::string text = m_searchEdit->text().toStdString();
    CSearchAndReplaceItem item;
    if (SelectItem(text, SearchModeOf(text), item)) {
        SetSearchItem(item);
    }
}

void CSearchAndReplaceDialog::OnSearchReplaceWith()
{
    const std::string text = m_replaceEdit->text().toStdString();
    CSearchAndReplaceItem item;
    if (SelectItem(text, SearchModeOf(text), item)) {
        SetReplaceItem(item);
    }
}

// Mode 4 is passed outright, bypassing SearchModeOf, so digits are not taken for a UPC or a plain
// number here.
void CSearchAndReplaceDialog::OnSearchForByUserCode()
{
    CSearchAndReplaceItem item;
    if (SelectItem(m_searchEdit->text().toStdString(), 4, item)) {
        SetSearchItem(item);
    }
}

void CSearchAndReplaceDialog::OnSearchReplaceWithByUserCode()
{
    CSearchAndReplaceItem item;
    if (SelectItem(m_replaceEdit->text().toStdString(), 4, item)) {
        SetReplaceItem(item);
    }
}

// Used by both ConfirmReplacement and OnOK, so the question covers the same kinds of documents as
// the replacement. The default takes index 0 and also -1, no choice.
std::vector<long> CSearchAndReplaceDialog::Kinds() const
{
    switch (GetReplaceIn()) {
    case 1:
        return {CPersist::kMealContainer};
    case 2:
        return {CPersist::kMealContainer, CPersist::kRecipeContainer};
    default:
        return {CPersist::kRecipeContainer};
    }
}

namespace {

// "1 document", "2 documents": the question and the result count what they touch.
std::string Documents(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " document" : " documents");
}

// The names of the documents, at most a screenful of them.
std::string NameList(const std::vector<CPersist::CReplacementPlace>& places, bool withMeasure)
{
    constexpr std::size_t kShown = 15;
    std::string text;
    for (std::size_t i = 0; i < places.size() && i < kShown; ++i) {
        text += (i == 0 ? "" : ", ") + places[i].name;
        if (withMeasure && !places[i].blockingMeasure.empty())
            text += " (" + places[i].blockingMeasure + ")";
    }
    // Seventeen documents give fifteen names and " and 2 more"; fifteen or fewer are listed in
    // full.
    if (places.size() > kShown)
        text += " and " + std::to_string(places.size() - kShown) + " more";
    return text;
}

// The places replaced, those left for want of a weight, and those left
// because another user or copy holds them open.
enum class Kept
{
    // While the question is being prepared nothing has changed yet; there this value means that
    // the place can be replaced.
    Replaced,
    NoWeight,
    Held
};

// Puts a place in exactly one group, which lets ConfirmReplacement subtract the other two from the
// total. The replaceable flag decides first; after that a named holder means Held, and whatever is
// left counts as lacking a weight.
Kept KeptOf(const CPersist::CReplacementPlace& place)
{
    if (place.replaceable)
        return Kept::Replaced;
    return place.heldBy.empty() ? Kept::NoWeight : Kept::Held;
}

std::vector<CPersist::CReplacementPlace> Which(const std::vector<CPersist::CReplacementPlace>& places,
                                               Kept kept)
{
    std::vector<CPersist::CReplacementPlace> chosen;
    for (const CPersist::CReplacementPlace& place : places) {
        if (KeptOf(place) == kept)
            chosen.push_back(place);
    }
    return chosen;
}

// "Apple pie (in use by another user (kua)), Bread (...)": who holds each.
std::string HeldList(const std::vector<CPersist::CReplacementPlace>& held)
{
    // Works on a copy, since the holder is written into the name; the caller's places keep their
    // plain names for other texts.
    std::vector<CPersist::CReplacementPlace> named = held;
    for (CPersist::CReplacementPlace& place : named)
        place.name += " (" + CPersist::DescribeOtherHolder(place.heldBy) + ")";
    return NameList(named, false);
}

// The lines said for the locks of ended copies the look freed, each a
// paragraph of its own ahead of what follows; empty when it freed none.
std::string FreedText(const std::vector<CPersist::CReplacementPlace>& places)
{
    std::string text;
    for (const CPersist::CReplacementPlace& place : places)
        for (const std::string& line : place.freed)
            text += line + "\n\n";
    return text;
}

} // namespace

std::string
CSearchAndReplaceDialog::LeftAndHeldText(const std::vector<CPersist::CReplacementPlace>& left,
                                         const std::vector<CPersist::CReplacementPlace>& held) const
{
    // These use the searched item in a measure the replacement cannot weigh
    // and whose weight the searched item does not give either.
    std::string why;
    // The replacement is named first here, the searched item second. Format runs on the fixed
    // pattern alone and the list is added afterwards, so document names are not searched for "%s".
    if (!left.empty())
        why = Format("\"%s\" has no weight for the measure these documents use \"%s\" in, and the "
                     "amount cannot be converted to grams; they are left unchanged: ",
                     m_replace.m_name, m_search.m_name) +
              NameList(left, true) + ".";
    // The blank line separates two paragraphs and is left out when this is the only one.
    if (!held.empty())
        why += std::string(why.empty() ? "" : "\n\n") +
               "These documents are open elsewhere and are left unchanged: " + HeldList(held) + ".";
    return why;
}

// Changes no document: it collects the places, explains what will be left alone and asks. True
// only if the user answers Yes; with every false the dialog stays open, so that another item or
// kind can be chosen.
bool CSearchAndReplaceDialog::ConfirmReplacement()
{
    if (m_search.m_key < 1 || m_replace.m_key < 1) {
        mfc::MessageBox(this, "You must select both an original and replacement item before continuing",
                        "Invalid");
        return false;
    }
    _ConnectionPtr connection = Connection();
    std::vector<CPersist::CReplacementPlace> places;
    std::string error;
    // All kinds are looked up before anything is asked. If the second lookup fails, the places of
    // the first are dropped too, as a question about half the documents would mislead.
    for (long kind : Kinds()) {
        std::vector<CPersist::CReplacementPlace> ofKind;
        if (!connection ||
            CPersist::GetReplacementPlaces(connection, m_search, m_replace, kind, 0, ofKind, error) != 0) {
            // Without the places nothing can be said about them: nothing is replaced.
            mfc::MessageBox(this, error.empty() ? std::string("There is no database connection.") : error,
                            "Error");
            return false;
        }
        places.insert(places.end(), ofKind.begin(), ofKind.end());
    }
    if (places.empty()) {
        mfc::MessageBox(this,
                        Format("\"%s\" is not found in any documents where \"%s\" can replace it.",
                               m_search.m_name, m_replace.m_name),
                        "Search and Replace");
        return false;
    }
    const std::vector<CPersist::CReplacementPlace> left = Which(places, Kept::NoWeight);
    const std::vector<CPersist::CReplacementPlace> held = Which(places, Kept::Held);
    // The two lists do not overlap, so the subtraction cannot go below zero: 10 places with 2
    // lacking a weight and 1 held leave 7.
    const std::size_t replaceable = places.size() - left.size() - held.size();
    // The look freed the locks of copies that had ended: that is said, as
    // every other writer says it.
    const std::string freed = FreedText(places);
    if (!left.empty() || !held.empty()) {
        // These use the searched item in a measure the replacement cannot weigh
        // and whose weight the searched item does not give either.
        const std::string why = LeftAndHeldText(left, held);
        // With nothing left to replace there is no question to ask, only the reasons; the freed
        // locks are still mentioned ahead of them.
        if (replaceable == 0) {
            mfc::MessageBox(this, freed + why + " Nothing can be replaced.", "Search and Replace");
            return false;
        }
    }
    // One question says all: what is left, what is replaced, and that it
    // cannot be undone (three boxes came one after the other). The box
    // wraps the words itself.
    const std::string why =
        left.empty() && held.empty() ? std::string() : LeftAndHeldText(left, held) + "\n\n";
    // The wording depends on whether something is left out: seven replaceable documents read "in 7
    // documents" when they are all, and "in the other 7 documents" after a list of those left
    // unchanged.
    const std::string text =
        freed + why + Format("This will replace \"%s\" with \"%s\" in ", m_search.m_name, m_replace.m_name) +
        (why.empty() ? "" : "the other ") + Documents(replaceable) +
        ". The change cannot be undone. Continue?";
    return mfc::MessageBox(this, text, "Search and Replace", mfc::MB_YESNO) == mfc::IDYES;
}

void CSearchAndReplaceDialog::OnOK()
{
    if (!ConfirmReplacement()) {
        return;
    }
    {
        _ConnectionPtr connection = Connection();
        std::string error;
        std::vector<CPersist::CReplacementPlace> places;
        // A missing connection counts as a failure from the start: no transaction is begun, the
        // loop stops at once and error stays empty, which selects the connection message below.
        int result = connection ? 0 : 1;
        bool begun = false;
        try {
            // Recipes and meals change together or not at all.
            if (connection) {
                connection->BeginTrans();
                begun = true;
            }
            for (long kind : Kinds()) {
                if (result != 0)
                    break;
                std::vector<CPersist::CReplacementPlace> ofKind;
                // Fills ofKind with the places of this run. The report is built from these and not
                // from the ones shown in the question, since another user may have opened or
                // closed documents in between.
                result = CPersist::SearchAndReplace(connection, m_search, m_replace, error, kind, 0, &ofKind);
                places.insert(places.end(), ofKind.begin(), ofKind.end());
            }
            if (begun) {
                // Cleared before the commit or rollback, so that if either throws, the code below
                // does not roll back a second time.
                begun = false;
                if (result == 0)
                    connection->CommitTrans();
                else
                    connection->RollbackTrans();
            }
        } catch (const std::exception& failure) {
            result = 1;
            error += failure.what();
        } catch (...) {
            result = 1;
            error += "The replacement could not be stored.";
        }
        // Still true only when an exception left the loop before the transaction was ended.
        if (begun) {
            try {
                connection->RollbackTrans();
            } catch (...) {
                // The failure is already in the text.
            }
        }
        if (result != 0) {
            mfc::MessageBox(this, error.empty() ? std::string("There is no database connection.") : error,
                            "Error");
        } else {
            mfc::AfxMessageBox(ResultText(places), mfc::MB_OK, this);
        }
    }
    // Reached after success and after a failed replacement alike, once the message has been read.
    // Only a refused confirmation returns earlier and keeps the dialog open.
    EndDialog(mfc::IDOK);
}

// Words the outcome from the places of the finished run: locks freed, documents changed, then
// those left for each reason. Parts without documents are left out, so a run that changed nothing
// still explains why.
std::string CSearchAndReplaceDialog::ResultText(const std::vector<CPersist::CReplacementPlace>& places) const
{
    const std::vector<CPersist::CReplacementPlace> changed = Which(places, Kept::Replaced);
    const std::vector<CPersist::CReplacementPlace> left = Which(places, Kept::NoWeight);
    const std::vector<CPersist::CReplacementPlace> held = Which(places, Kept::Held);
    std::string text = FreedText(places) + (changed.empty() ? std::string("Nothing was replaced.")
                                                            : std::string("Search and Replace successful!"));
    if (!changed.empty()) {
        // Adds up rows, not documents: a recipe that had two amounts converted counts twice here
        // and once in the number of documents.
        int inGrams = 0;
        for (const CPersist::CReplacementPlace& place : changed)
            inGrams += place.rowsInGrams;
        // The lists are left to the box to wrap, as paragraphs.
        text += "\n\n" + Format("\"%s\" replaced \"%s\" in ", m_replace.m_name, m_search.m_name) +
                Documents(changed.size()) + ": " + NameList(changed, false) + ".";
        if (inGrams > 0)
            text += "\n" + std::to_string(inGrams) + (inGrams == 1 ? " amount was" : " amounts were") +
                    " converted to grams, in a measure the new item lacks.";
    }
    // The measure is listed with each name, because it is what the user would have to give a
    // weight for; the held documents below show their holder instead.
    if (!left.empty())
        text += "\n\nLeft unchanged, since no weight converts the measure: " + NameList(left, true) + ".";
    if (!held.empty())
        text += "\n\nLeft unchanged, since they are open elsewhere: " + HeldList(held) + ".";
    return text;
}
