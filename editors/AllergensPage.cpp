/*
 * Reads the allergen groups from the database into a check-box tree and passes each changed tick
 * on to the food's group flags. ReadTree collects the leaf keys into m_keys and takes the starting
 * ticks from the food; a later toggle travels from PageTree to OnTreeToggled and from there to the
 * food and the modified handler. The first read happens in OnInitDialog, and OnSetActive repeats
 * it only while m_read is false. That same flag makes toggling, clearing and refreshing do nothing
 * until a read has succeeded. The description dialog at the end is independent of the page and
 * hands its text back through DoDataExchange.
 */
#include "editors/AllergensPage.h"

#include "app/AllergenTreeCtrls.h"
#include "app/UlvoApp.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/errors/ErrorHandler.h"
#include "foundation/services/ApplicationServices.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/MessageBox.h"
#include "refdata/lookups/GroupTrees.h"
#include "resources/resource.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kAllergenRoot = 600000;
constexpr int kAllergenGroupType = 5;

// The page's tree: every tick or untick of an allergen goes to the page.
class PageTree : public CSelectAllergensTreeCtrl
{
public:
    PageTree(CAllergensGroupsPageXTP& page, QWidget* parent) : CSelectAllergensTreeCtrl(parent), m_page(page)
    {
    }
    // Compares the checked state before and after the base class has handled the click, so the
    // page hears only of real changes. For a key that was unticked and is now ticked, before is
    // false and the page gets OnTreeToggled(key, true).
    void ToggleCheck(QTreeWidgetItem* item) override
    {
        const int key = ItemKey(item);
        const bool before = IsKeyChecked(key);
        CSelectAllergensTreeCtrl::ToggleCheck(item);
        if (IsKeyChecked(key) != before)
            m_page.OnTreeToggled(key, !before);
    }

private:
    CAllergensGroupsPageXTP& m_page;
};

} // namespace

// A null food is allowed: the tree then shows no ticks, and toggling or clearing returns early.
// Without an opener the application's connection is used, and with no application the result is an
// empty connection, which ReadTree handles as a failed read.
CAllergensGroupsPageXTP::CAllergensGroupsPageXTP(bool readOnly, CBaseFoodInterface* food,
                                                 std::function<_ConnectionPtr()> openConnection)
    : CUlvoPropertyPageXTP(IDD_ALLERGENS_PAGE, 0), m_readOnly(readOnly ? 1 : 0), m_food(food),
      m_openConnection(std::move(openConnection))
{
    SetCaption("Allergens");
    if (!m_openConnection)
        m_openConnection = [] {
            CUlvoApp* app = GetUlvoApp();
            return app != nullptr ? app->OpenDatabaseConnection(0) : _ConnectionPtr();
        };
}

CAllergensGroupsPageXTP::~CAllergensGroupsPageXTP() = default;

void CAllergensGroupsPageXTP::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    m_tree = new PageTree(*this, this);
    KORVANA_SET_ID(m_tree, IDC_ALLERGENS_TREE);
    m_tree->setHeaderHidden(true);
    m_tree->setMinimumSize(mfc::MapDialogRect(this, 0, 0, 216, 150).size());
    column->addWidget(m_tree, 1);
    // Said in place of a tree the database could not give.
    m_unread =
        new QLabel(QStringLiteral("The allergens could not be read from the database, so they cannot be "
                                  "changed here. They are read again when this page is shown once "
                                  "the database answers."),
                   this);
    m_unread->setObjectName(QStringLiteral("allergensUnread"));
    m_unread->setWordWrap(true);
    m_unread->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // Hidden until ShowTreeRead decides. The label and the tree have the same stretch and are
    // shown in turn, so whichever is visible fills the column.
    m_unread->hide();
    column->addWidget(m_unread, 1);
    m_clear = new QPushButton(QStringLiteral("C&lear All Allergens"), this);
    KORVANA_SET_ID(m_clear, IDC_ALLERGENS_CLEAR);
    column->addWidget(m_clear, 0, Qt::AlignLeft);
    connect(m_clear, &QPushButton::clicked, this, [this] { OnClearAllAllergens(); });
}

// Returns false only when the tree has taken the focus, which by the MFC convention keeps the
// dialog from setting its own default focus.
bool CAllergensGroupsPageXTP::OnInitDialog()
{
    CUlvoPropertyPageXTP::OnInitDialog();
    // Set before the read, so that an activation following directly does not repeat a failed
    // attempt and show its error a second time.
    m_justTried = true;
    if (!ReadTree())
        return true;
    m_tree->setFocus();
    return false;
}

bool CAllergensGroupsPageXTP::OnSetActive()
{
    // The flag excuses one activation only. It is cleared before the base class is asked, so the
    // next showing of the page tries again if the tree is still unread.
    const bool tried = m_justTried;
    m_justTried = false;
    if (!CUlvoPropertyPageXTP::OnSetActive())
        return false;
    if (IsInitialized() && !m_read && !tried && ReadTree())
        m_tree->setFocus();
    return true;
}

// Starts by dropping the earlier state: with m_read false and m_keys empty, each early return
// leaves a page that cannot write to the food. m_read becomes true only after the tree has been
// built.
bool CAllergensGroupsPageXTP::ReadTree()
{
    m_read = false;
    m_keys.clear();
    _ConnectionPtr connection = m_openConnection ? m_openConnection() : _ConnectionPtr();
    std::string error;
    if (!connection) {
        ShowTreeRead(false);
        // Opening the connection put what failed and why into the reporter.
        CErrorHandler& reporter = GetApplicationServices().GetErrorHandler();
        // An empty reporter has nothing to explain the failure, so the general text for an
        // unavailable database is used. Otherwise the recorded message is kept and only the failed
        // action is added before it is displayed.
        if (reporter.GetMessage().empty()) {
            GetApplicationServices().ReportError("read the allergens.",
                                                 daxLayer::DescribeDatabaseUnavailable(), error, 1);
        } else {
            reporter.SetFailedAction("read the allergens.");
            reporter.DisplayError(1);
        }
        return false;
    }
    // GetAllergenGroupItems below takes no connection and works on the groups already loaded, so
    // clearing and loading must come first.
    vdk::ClearAllergenGroupTree();
    if (!vdk::LoadPrimaryAllergenGroup(connection, CLongVector(std::to_string(kAllergenGroupType)), error,
                                       nullptr)) {
        // The page shows no tree; the reason is told once, an outage as
        // every command tells it.
        ShowTreeRead(false);
        if (daxLayer::IsDatabaseUnavailable(connection))
            GetApplicationServices().ReportError("read the allergens.",
                                                 daxLayer::DescribeDatabaseUnavailable(), error, 1);
        else
            mfc::AfxMessageBox(error, mfc::MB_OK | mfc::MB_ICONERROR, this);
        return false;
    }
    vdk::CTreeItemPointers leaves;
    vdk::GetAllergenGroupItems(leaves, kAllergenRoot);
    CLongVector ticked;
    for (const CTreeItemInfo* leaf : leaves) {
        // Only the keys are kept, not the leaf pointers, so later refreshes and clearing do not
        // depend on the loaded group items.
        m_keys.push_back(leaf->GetKey());
        if (m_food != nullptr && m_food->GetGroupFlag(leaf->GetKey()))
            ticked.Add(leaf->GetKey());
    }
    // The ticks are handed over before the rows are built, in the same order as RefreshPage, which
    // sets them before Repopulate.
    m_tree->SetCheckedKeyList(ticked);
    m_tree->clear();
    m_tree->InitTree();
    m_tree->expandAll();
    m_read = true;
    ShowTreeRead(true);
    return true;
}

// Exactly one of tree and message is shown. Changing needs both a successful read and an editable
// page; a read-only page still shows its tree, but disabled. The clear button stays visible in
// each case.
void CAllergensGroupsPageXTP::ShowTreeRead(bool read)
{
    m_tree->setVisible(read);
    m_unread->setVisible(!read);
    m_tree->setEnabled(read && m_readOnly == 0);
    m_clear->setEnabled(read && m_readOnly == 0);
}

bool CAllergensGroupsPageXTP::ValidatePageData(CValidationError&)
{
    return true;
}

// Takes the ticks again from the food's flags for the keys already in m_keys, without going to the
// database. An unread tree has nothing to refresh and counts as success.
bool CAllergensGroupsPageXTP::RefreshPage()
{
    if (!m_read)
        return true;
    CLongVector ticked;
    for (int key : m_keys)
        if (m_food != nullptr && m_food->GetGroupFlag(key))
            ticked.Add(key);
    m_tree->SetCheckedKeyList(ticked);
    m_tree->Repopulate();
    m_tree->expandAll();
    return true;
}

// Expects the new state of the key, not the old one. The guard also covers calls that do not come
// through the disabled tree.
void CAllergensGroupsPageXTP::OnTreeToggled(int key, bool ticked)
{
    if (m_food == nullptr || m_readOnly != 0 || !m_read)
        return;
    m_food->SetGroupFlag(key, ticked);
    SetModified(true);
    OnPageModified();
}

// Clears the flags of the keys in m_keys only, so a group flag of the food outside this tree keeps
// its value. The handler is told once after the loop, not once for each key.
void CAllergensGroupsPageXTP::OnClearAllAllergens()
{
    if (m_food == nullptr || m_readOnly != 0 || !m_read)
        return;
    for (int key : m_keys)
        m_food->SetGroupFlag(key, false);
    m_tree->SetCheckedKeyList(CLongVector());
    m_tree->Repopulate();
    m_tree->expandAll();
    SetModified(true);
    OnPageModified();
}

void CAllergensGroupsPageXTP::OnPageModified()
{
    // The handler is optional, and calling an empty std::function would throw.
    if (m_modified)
        m_modified();
}

// ---------------------------------------------------------------- description dialog

CEditAllergenDescriptionDialog::CEditAllergenDescriptionDialog(const std::string& languageName,
                                                               const std::string& description,
                                                               QWidget* parent)
    : CUlvoDialog(IDD_EDIT_ALLERGEN_DESCRIPTION, parent), m_languageName(languageName),
      m_description(description)
{
    setWindowTitle(QStringLiteral("Edit Description"));
}

void CEditAllergenDescriptionDialog::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    auto* prompt = new QLabel(this);
    KORVANA_SET_ID(prompt, IDC_ALLERGEN_DESCRIPTION_PROMPT);
    column->addWidget(prompt);
    m_edit = new QLineEdit(this);
    KORVANA_SET_ID(m_edit, IDC_ALLERGEN_DESCRIPTION);
    m_edit->setMinimumWidth(mfc::MapDialogRect(this, 0, 0, 200, 0).width());
    prompt->setBuddy(m_edit);
    column->addWidget(m_edit);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QDialogButtonBox::Ok);
    mfc::SetDlgCtrlID(ok, mfc::IDOK, "IDOK");
    auto* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    mfc::SetDlgCtrlID(cancel, mfc::IDCANCEL, "IDCANCEL");
    column->addWidget(buttons);
}

bool CEditAllergenDescriptionDialog::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    SetDlgItemText(IDC_ALLERGEN_DESCRIPTION_PROMPT,
                   "Edit the Description for the " + m_languageName + " language");
    m_edit->setFocus();
    return false;
}

// Works in both directions: fills the edit with m_description when the dialog is shown, and copies
// the typed text back when OnOK calls UpdateData(true).
void CEditAllergenDescriptionDialog::DoDataExchange(mfc::CDataExchange* exchange)
{
    mfc::DDX_Text(exchange, IDC_ALLERGEN_DESCRIPTION, m_description);
}

// The transfer has to come first, because the check reads m_description and not the edit. An empty
// text keeps the dialog open with the focus in the edit; a single space is accepted.
void CEditAllergenDescriptionDialog::OnOK()
{
    if (!UpdateData(true))
        return;
    if (m_description.empty()) {
        mfc::AfxMessageBox("Must supply a description", mfc::MB_OK, this);
        m_edit->setFocus();
        return;
    }
    EndDialog(mfc::IDOK);
}
