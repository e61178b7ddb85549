/*
 * Asks for a new name and lets the dialog close only once that name has passed the checks. On Save
 * the controls are read into members, an empty name is refused, and then the virtual checks run;
 * any non-zero answer puts the user back in the field. The duplicate check opens its own
 * connection and tells a free name, a taken name and a check that could not run apart, but lets
 * only the free one through. The person variant replaces the single field with two and keeps the
 * same flow. The entry function at the end picks the variant and copies results out only after OK.
 */
#include "editors/SaveAsDialogs.h"

#include "app/UlvoApp.h"
#include "app/UlvoDocument.h"
#include "editors/EditorServices.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/persist/DuplicateChecks.h"
#include "persons/Person.h"
#include "platform/ado/ConnectionState.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/MessageBox.h"
#include "resources/resource.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QVBoxLayout>

namespace {

// Only the ends are cut: "  Jo Ann " gives "Jo Ann" with its inner blank kept. A field of blanks
// gives an empty string, which is what the callers test for.
std::string Trimmed(const QLineEdit* edit)
{
    return edit->text().trimmed().toStdString();
}

// The reason a check could not run, as lines of text. The data layer's
// texts indent the parts of an error with tabs and put the result code after
// a tab, which a message box shows as ragged columns; its count of errors and
// the codes say nothing to the user, and the database's message comes once
// in the failure's text and again in the error list.
std::string ReadableReason(const std::string& reason)
{
    static const QRegularExpression lineBreak(QStringLiteral("[\r\n]+"));
    static const QRegularExpression trailingCode(QStringLiteral("\t+-?\\d+\\s*$"));
    static const QRegularExpression errorCount(QStringLiteral("^ADO Errors: \\d+$"));
    QStringList lines;
    // Traced: "ADO Errors: 1", "\tLogin failed\t-2147467259" and "Login failed" on three lines
    // come out as the one line "Login failed". The count is skipped, the code is cut off, and the
    // third line is already in the list.
    for (QString line : QString::fromStdString(reason).split(lineBreak)) {
        // The code has to go before simplified() runs, because simplified() turns the tab in front
        // of it into a blank and the pattern would no longer match.
        line.remove(trailingCode);
        line = line.simplified();
        if (line.isEmpty() || errorCount.match(line).hasMatch() || lines.contains(line))
            continue;
        lines << line;
    }
    return lines.join(u'\n').toStdString();
}

// A check that could not run is said as such, never taken for a duplicate.
void ShowCheckFailure(QWidget* parent, const std::string& reason)
{
    std::string text = "The name could not be checked against the database.";
    // When nothing readable is left of the reason, the first sentence stands alone, without an
    // empty line under it.
    if (const std::string readable = ReadableReason(reason); !readable.empty())
        text += "\n" + readable;
    mfc::AfxMessageBox(text, mfc::MB_ICONERROR, parent);
}

// A check that could not reach the database (the server stopped, or the
// network to it down): said in words; Save checks again on a connection
// opened anew.
void ShowUnreachable(QWidget* parent)
{
    mfc::AfxMessageBox(ado::IsServerConnectionString(daxLayer::GetConnectionString(0))
                           ? "The name could not be checked against the database: the database server cannot "
                             "be reached.\nClick Save again once the server is back."
                           : "The name could not be checked against the database: the database cannot be "
                             "opened.\nClick Save again once it can be.",
                       mfc::MB_ICONERROR, parent);
}

} // namespace

// ---- CSaveAsDialog -------------------------------------------------------------------------------

CSaveAsDialog::CSaveAsDialog(const std::string& name, int templateId, QWidget* parent)
    : CUlvoDialog(templateId, 0, parent), m_name(name)
{
}

// Creates m_nameEdit and m_save, which OnNameChanged, OnInitDialog and OnOK use without a null
// test. A subclass that builds other controls, as the person dialog does, must therefore replace
// those methods too or not reach them.
void CSaveAsDialog::CreateControls()
{
    setWindowTitle(QStringLiteral("Save As"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("&Name:"), this);
    m_nameEdit = new QLineEdit(this);
    KORVANA_SET_ID(m_nameEdit, IDC_SAVE_AS_NAME);
    // QLineEdit applies the limit to setText as well, so a starting name of 70 characters is shown
    // as its first 60.
    m_nameEdit->setMaxLength(kMaxNameLength);
    m_nameEdit->setMinimumWidth(mfc::MapDialogRect(this, 0, 0, 200, 0).width());
    label->setBuddy(m_nameEdit);
    layout->addWidget(label);
    layout->addWidget(m_nameEdit);
    layout->addLayout(mfc::MakeOkCancelRow(this, QStringLiteral("&Save"), &m_save));
    // Ties the dialog to the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_nameEdit, &QLineEdit::textChanged, this, [this] { OnNameChanged(); });
}

bool CSaveAsDialog::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    m_nameEdit->setText(QString::fromStdString(m_name));
    // Called by hand because setText signals nothing when the text does not change: with an empty
    // starting name the field stays empty, and Save would otherwise stay enabled.
    OnNameChanged();
    m_nameEdit->selectAll();
    m_nameEdit->setFocus();
    // By the MFC convention, false says that the focus has been set here and must not be moved to
    // the first control.
    return false;
}

void CSaveAsDialog::ReadControls()
{
    m_name = Trimmed(m_nameEdit);
}

void CSaveAsDialog::OnNameChanged()
{
    // A name of blanks only cannot be saved.
    m_save->setEnabled(!Trimmed(m_nameEdit).empty());
}

// Reads the field first, so the checks see what is typed now and not the starting name. The
// emptiness test is repeated here although Save is disabled for an empty name, so this method does
// not depend on the button's state.
void CSaveAsDialog::OnOK()
{
    ReadControls();
    if (m_name.empty()) {
        m_nameEdit->setFocus();
        return;
    }
    // The name rules come first: a name they refuse costs no database connection. Either refusal
    // leaves the dialog open with the whole name selected for retyping.
    if (IsInvalidName() != 0 || IsDuplicateName() != 0) {
        m_nameEdit->setFocus();
        m_nameEdit->selectAll();
        return;
    }
    EndDialog(mfc::IDOK);
}

// ---- CBaseFoodSaveAsDialog -----------------------------------------------------------------------

CBaseFoodSaveAsDialog::CBaseFoodSaveAsDialog(const std::string& name, int supplierKey, int productKey,
                                             int templateId, QWidget* parent)
    : CSaveAsDialog(name, templateId, parent), m_supplierKey(supplierKey), m_productKey(productKey)
{
}

// Returns 0 only when the database has answered that the name is free. A taken name, a failed
// query and a missing connection all give 1 after their own message, so OnOK needs no message of
// its own.
int CBaseFoodSaveAsDialog::IsDuplicateName()
{
    _ConnectionPtr connection = OpenEditorConnection();
    if (connection == nullptr) {
        ShowUnreachable(this);
        return 1;
    }
    // Read again so that the check also holds when it is called without going through OnOK.
    ReadControls();
    std::string message;
    const int result =
        CPersist::CheckDuplicateName(connection, GetNewName(), m_supplierKey, m_productKey, message);
    // The check answers 0 for a free name and 2 for a taken one; any other value means it did not
    // finish. Only then is the connection looked at, to tell a connection lost on the way from a
    // query that failed on a working one.
    if (result == 0)
        return 0;
    if (result == 2)
        mfc::AfxMessageBox("There is already a document with the same name.", mfc::MB_ICONWARNING, this);
    else if (ado::IsConnectionLost(*connection))
        ShowUnreachable(this);
    else
        ShowCheckFailure(this, message);
    return 1;
}

// ---- CPersonSaveAsDialog -------------------------------------------------------------------------

CPersonSaveAsDialog::CPersonSaveAsDialog(const std::string& firstName, const std::string& lastName,
                                         int supplierKey, int productKey, QWidget* parent)
    : CBaseFoodSaveAsDialog(firstName, supplierKey, productKey, IDD_PERSON_SAVE_AS, parent),
      m_firstName(firstName), m_lastName(lastName)
{
}

// Builds two fields in place of the base's one, so m_nameEdit stays null in this dialog. Nothing
// disables m_save here; OnOK does the test for empty names.
void CPersonSaveAsDialog::CreateControls()
{
    setWindowTitle(QStringLiteral("Save Person"));
    auto* layout = new QVBoxLayout(this);
    auto* names = new QGridLayout;
    m_firstEdit = new QLineEdit(this);
    KORVANA_SET_ID(m_firstEdit, IDC_SAVE_AS_FIRST_NAME);
    m_lastEdit = new QLineEdit(this);
    KORVANA_SET_ID(m_lastEdit, IDC_SAVE_AS_LAST_NAME);
    const int width = mfc::MapDialogRect(this, 0, 0, 98, 0).width();
    int column = 0;
    // Each pass fills one grid column, label in row 0 and field in row 1: first name in column 0,
    // last name in column 1.
    for (auto [edit, text] : {std::pair{m_firstEdit, "&First Name:"}, std::pair{m_lastEdit, "&Last Name:"}}) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setBuddy(edit);
        edit->setMinimumWidth(width);
        names->addWidget(label, 0, column);
        names->addWidget(edit, 1, column);
        ++column;
    }
    layout->addLayout(names);
    layout->addLayout(mfc::MakeOkCancelRow(this, QStringLiteral("&Save"), &m_save));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool CPersonSaveAsDialog::OnInitDialog()
{
    // Goes past CSaveAsDialog::OnInitDialog on purpose, since that one writes to m_nameEdit, which
    // is null here.
    CUlvoDialog::OnInitDialog();
    m_firstEdit->setText(QString::fromStdString(m_firstName));
    m_lastEdit->setText(QString::fromStdString(m_lastName));
    m_firstEdit->selectAll();
    m_firstEdit->setFocus();
    return false;
}

void CPersonSaveAsDialog::ReadControls()
{
    m_firstName = Trimmed(m_firstEdit);
    m_lastName = Trimmed(m_lastEdit);
    // The inherited name holds the first name alone, so GetName() and GetNewName() do not give the
    // person's full name.
    m_name = m_firstName;
}

void CPersonSaveAsDialog::OnOK()
{
    ReadControls();
    // One of the two names is enough; only when both are blank is the save refused.
    if (m_firstName.empty() && m_lastName.empty()) {
        mfc::AfxMessageBox("Enter a first and/or last name", mfc::MB_OK, this);
        m_firstEdit->setFocus();
        return;
    }
    if (IsInvalidName() != 0 || IsDuplicateName() != 0) {
        m_firstEdit->setFocus();
        return;
    }
    EndDialog(mfc::IDOK);
}

// Same three outcomes as the base's check, but the two names are compared and the supplier and
// product keys play no part.
int CPersonSaveAsDialog::IsDuplicateName()
{
    _ConnectionPtr connection = OpenEditorConnection();
    if (connection == nullptr) {
        ShowUnreachable(this);
        return 1;
    }
    ReadControls();
    std::string error;
    const int result = CPersist::CheckDuplicatePersonName(connection, m_firstName, m_lastName, error);
    if (result == 0)
        return 0;
    if (result == 2)
        mfc::AfxMessageBox("There is already a person with the same name.", mfc::MB_ICONWARNING, this);
    else if (ado::IsConnectionLost(*connection))
        ShowUnreachable(this);
    else
        ShowCheckFailure(this, error);
    return 1;
}

// ---- the save flow's step ------------------------------------------------------------------------

int RunItemSaveAsDialog(CBaseFoodDocument& document, std::string& name, int& productKey, int& supplierKey,
                        long& newKey)
{
    QWidget* parent = GetUlvoApp() != nullptr ? GetUlvoApp()->GetMainWidget() : nullptr;
    // The cast also gives null when the document has no food, and the item dialog is then used.
    if (auto* person = dynamic_cast<CPerson*>(document.GetBaseFood())) {
        CPersonSaveAsDialog dialog(person->GetFirstName(), person->GetLastName(), supplierKey, productKey,
                                   parent);
        // Leaving here on Cancel keeps the person, name and newKey untouched, because the dialog
        // worked on its own copies.
        if (dialog.DoModal() != mfc::IDOK)
            return mfc::IDCANCEL;
        person->SetFirstName(dialog.GetFirstName());
        person->SetLastName(dialog.GetLastName());
        // Must follow both setters, so that the display name is taken from the person with the new
        // names in place.
        name = person->GetName();
        newKey = dialog.GetExistingItemKey();
        return mfc::IDOK;
    }
    CBaseFoodSaveAsDialog dialog(name, supplierKey, productKey, IDD_SAVE_AS_NAME, parent);
    if (dialog.DoModal() != mfc::IDOK)
        return mfc::IDCANCEL;
    name = dialog.GetNewName();
    newKey = dialog.GetExistingItemKey();
    return mfc::IDOK;
}
