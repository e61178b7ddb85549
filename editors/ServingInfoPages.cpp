/*
 * Shows and edits serving texts on property pages, one page for a whole label and one for a single
 * language of a label item. Both keep their values in members and move them to and from the
 * controls by data exchange, so control ids tie the two together. A shared m_filling flag silences
 * the change handlers while code, not the user, is writing to the controls. The label page writes
 * its members into the label when it is validated; the language page only keeps its members up to
 * date and holds each text to a maximum length.
 */
#include "editors/ServingInfoPages.h"

#include "labelmodel/label/LabelInterface.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "resources/resource.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// Any id other than the two listed, 0 included, gives the English caption.
QString CaptionOf(int captionId)
{
    switch (captionId) {
    case 10044:
        return QStringLiteral("French");
    case 10045:
        return QStringLiteral("Spanish");
    default:
        return QStringLiteral("English");
    }
}

// qobject_cast gives null for a null pointer or another kind of widget, so both end in an empty
// string here and in no action in SetTextOf.
std::string TextOf(const QWidget* control)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text().toStdString();
    if (const auto* box = qobject_cast<const QPlainTextEdit*>(control))
        return box->toPlainText().toStdString();
    return {};
}

void SetTextOf(QWidget* control, const std::string& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(QString::fromStdString(text));
    else if (auto* box = qobject_cast<QPlainTextEdit*>(control))
        box->setPlainText(QString::fromStdString(text));
}

} // namespace

// ---------------------------------------------------------------- label serving information

CLabelInterfaceServingInfoPageXTP::CLabelInterfaceServingInfoPageXTP(int templateId, int,
                                                                     CLabelInterface* label, bool readOnly)
    : CUlvoPropertyPageXTP(templateId, 0), m_readOnly(readOnly ? 1 : 0), m_label(label)
{
    SetCaption("Label Serving Information");
}

void CLabelInterfaceServingInfoPageXTP::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    auto* size = new QGroupBox(QStringLiteral("Serving Size:"), this);
    auto* sizeColumn = new QVBoxLayout(size);
    auto* household = new QLabel(QStringLiteral("Household Measure:"), size);
    auto* householdEdit = new QLineEdit(size);
    KORVANA_SET_ID(householdEdit, IDC_SERVING_HOUSEHOLD);
    household->setBuddy(householdEdit);
    auto* hide = new QCheckBox(QStringLiteral("&Hide Gram Weight"), size);
    KORVANA_SET_ID(hide, IDC_SERVING_HIDE_GRAMS);
    sizeColumn->addWidget(household);
    sizeColumn->addWidget(householdEdit);
    sizeColumn->addWidget(hide);
    column->addWidget(size);
    auto* perContainer = new QGroupBox(QStringLiteral("Servings Per Container"), this);
    auto* perColumn = new QVBoxLayout(perContainer);
    auto* perEdit = new QLineEdit(perContainer);
    KORVANA_SET_ID(perEdit, IDC_SERVING_PER_CONTAINER);
    perColumn->addWidget(perEdit);
    column->addWidget(perContainer);
    column->addStretch(1);
    setMinimumWidth(mfc::MapDialogRect(this, 0, 0, 230, 0).width());
    // textChanged also fires when code sets the text, which is why OnControlChanged tests
    // m_filling. clicked fires for the user's click but not for setChecked.
    connect(householdEdit, &QLineEdit::textChanged, this, [this] { OnControlChanged(); });
    connect(perEdit, &QLineEdit::textChanged, this, [this] { OnControlChanged(); });
    connect(hide, &QCheckBox::clicked, this, [this] { OnControlChanged(); });
}

// One method serves both directions; the exchange object decides whether members go to the
// controls or the controls to members.
void CLabelInterfaceServingInfoPageXTP::DoDataExchange(mfc::CDataExchange* exchange)
{
    mfc::DDX_Text(exchange, IDC_SERVING_HOUSEHOLD, m_servingSize);
    mfc::DDX_Text(exchange, IDC_SERVING_PER_CONTAINER, m_servingsPerContainer);
    mfc::DDX_Check(exchange, IDC_SERVING_HIDE_GRAMS, m_hideGramWeight);
}

bool CLabelInterfaceServingInfoPageXTP::OnInitDialog()
{
    // Filling one field raises textChanged. Without the flag, OnControlChanged would read the
    // whole half-filled page back: with the first text set and the second field still empty, the
    // loaded servings per container would be lost, and an untouched page would count as modified.
    m_filling = true;
    // The members are loaded before the base's OnInitDialog. Without a label they keep the values
    // they had, and the page still opens.
    if (m_label != nullptr) {
        const int language = m_label->GetPrimaryLanguage();
        m_servingSize = m_label->GetServingSize(language);
        m_servingsPerContainer = m_label->GetServingsPerContainer(language);
        m_hideGramWeight = m_label->GetHideGramWeight() ? 1 : 0;
    }
    CUlvoPropertyPageXTP::OnInitDialog();
    // Needs the controls to exist, so it follows the base call. A read-only page shows its values
    // greyed.
    for (int id : {IDC_SERVING_HOUSEHOLD, IDC_SERVING_PER_CONTAINER, IDC_SERVING_HIDE_GRAMS})
        GetDlgItem(id)->setEnabled(m_readOnly == 0);
    m_filling = false;
    return true;
}

void CLabelInterfaceServingInfoPageXTP::OnControlChanged()
{
    if (m_filling)
        return;
    // The members are brought up to date first, so whatever reacts to the modified state finds the
    // new values.
    UpdateData(true);
    SetModified(true);
    OnPageModified();
}

// Despite its name this is where the edits reach the label; it refuses nothing and returns true in
// each case.
bool CLabelInterfaceServingInfoPageXTP::ValidatePageData(CValidationError&)
{
    UpdateData(true);
    if (m_label == nullptr)
        return true;
    // The texts go to the label's primary language, the same one OnInitDialog reads them from.
    const int language = m_label->GetPrimaryLanguage();
    m_label->SetServingSize(m_servingSize, language);
    m_label->SetServingsPerContainer(m_servingsPerContainer, language);
    m_label->SetHideGramWeight(m_hideGramWeight == 1);
    return true;
}

// ---------------------------------------------------------------- one language of a label item

CServingInfoLanguagePage::CServingInfoLanguagePage(bool showAlternateHeading, int captionId)
    : CUlvoPropertyPage(IDD_SERVING_LANGUAGE_PAGE, 0, false, 0),
      m_showAlternateHeading(showAlternateHeading ? 1 : 0)
{
    SetCaption(CaptionOf(captionId).toStdString());
}

void CServingInfoLanguagePage::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    const struct
    {
        const char* caption;
        int id;
        const char* name;
    } boxes[3] = {
        {"Serving Size", IDC_SERVING_LANGUAGE_SIZE, "IDC_SERVING_LANGUAGE_SIZE"},
        {"Servings Per Container", IDC_SERVING_LANGUAGE_PER_CONTAINER, "IDC_SERVING_LANGUAGE_PER_CONTAINER"},
        {"Alternate Heading (Dual/Aggregate only)", IDC_SERVING_LANGUAGE_HEADING,
         "IDC_SERVING_LANGUAGE_HEADING"},
    };
    // The third box, the alternate heading, is created hidden together with its label, and
    // OnInitDialog decides whether to show them. It exists in either case, so the data exchange
    // finds all three ids.
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QString::fromUtf8(boxes[i].caption), this);
        auto* box = new QPlainTextEdit(this);
        mfc::SetDlgCtrlID(box, boxes[i].id, boxes[i].name);
        // Tab moves to the next control and is not typed into the text.
        box->setTabChangesFocus(true);
        box->setMinimumHeight(mfc::MapDialogRect(this, 0, 0, 0, 30).height());
        label->setBuddy(box);
        if (i == 2) {
            KORVANA_SET_ID(label, IDC_SERVING_LANGUAGE_HEADING_LABEL);
            label->setVisible(false);
            box->setVisible(false);
        }
        column->addWidget(label);
        column->addWidget(box, 1);
        connect(box, &QPlainTextEdit::textChanged, this, [this, box] {
            if (m_filling)
                return;
            // Limit comes before UpdateData, so a text over the limit is taken back before the
            // members are read and never gets into them.
            Limit(box);
            UpdateData(true);
        });
    }
    setMinimumWidth(mfc::MapDialogRect(this, 0, 0, 200, 0).width());
}

// Remembers the last text that fitted, separately for each box, in its "accepted" property, and
// returns to it when a change goes over. The whole change is undone, not cut to fit: with room for
// 10 more characters, a paste of 20 adds none.
void CServingInfoLanguagePage::Limit(QPlainTextEdit* box)
{
    const QString text = box->toPlainText();
    if (text.size() <= kMaxLength) {
        box->setProperty("accepted", text);
        return;
    }
    // A keystroke past the limit is taken back.
    m_filling = true;
    box->setPlainText(box->property("accepted").toString());
    // Setting the text puts the cursor at the start, so it is moved to the end for typing to go
    // on.
    box->moveCursor(QTextCursor::End);
    m_filling = false;
}

void CServingInfoLanguagePage::DoDataExchange(mfc::CDataExchange* exchange)
{
    const std::pair<int, std::string*> fields[3] = {
        {IDC_SERVING_LANGUAGE_SIZE, &m_servingSize},
        {IDC_SERVING_LANGUAGE_PER_CONTAINER, &m_servingsPerContainer},
        {IDC_SERVING_LANGUAGE_HEADING, &m_alternateHeading}};
    // The heading is exchanged even while its box is hidden, so its text survives on a page that
    // does not show it. Texts put into the boxes are cut to kMaxLength, so that a long stored text
    // does not start out over the limit.
    for (const auto& [id, text] : fields) {
        QWidget* control = GetDlgItem(id);
        if (exchange->m_bSaveAndValidate)
            *text = TextOf(control);
        else
            SetTextOf(control, text->substr(0, kMaxLength));
    }
}

bool CServingInfoLanguagePage::OnInitDialog()
{
    m_filling = true;
    CUlvoPropertyPage::OnInitDialog();
    GetDlgItem(IDC_SERVING_LANGUAGE_HEADING_LABEL)->setVisible(m_showAlternateHeading != 0);
    GetDlgItem(IDC_SERVING_LANGUAGE_HEADING)->setVisible(m_showAlternateHeading != 0);
    // The change handler was silenced during filling, so Limit has not recorded anything yet.
    // Without this step the first change over the limit would bring back an empty text in place of
    // the loaded one.
    for (int id :
         {IDC_SERVING_LANGUAGE_SIZE, IDC_SERVING_LANGUAGE_PER_CONTAINER, IDC_SERVING_LANGUAGE_HEADING}) {
        auto* box = qobject_cast<QPlainTextEdit*>(GetDlgItem(id));
        box->setProperty("accepted", box->toPlainText());
    }
    m_filling = false;
    return true;
}

// Nothing is fetched here, because the handler has already read the boxes into the members after
// each change.
bool CServingInfoLanguagePage::ValidatePageData(CValidationError&)
{
    return true;
}
