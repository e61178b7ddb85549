/*
 * Builds the Modify Database sheet and supplies what its pages share: the layout, the list
 * handling, the connection lookup and the failure reports. The sheet owns the pages and gives each
 * the same optional connection; a page resolves it again whenever it needs the database. A list
 * page first creates its controls, then wires the buttons and fills the list when the dialog
 * starts. After that, selection changes drive the buttons, and clicks reach the page's own New,
 * Edit and Remove handlers through virtual calls.
 */
#include "dbadmin/ModifyDatabaseSheet.h"

#include "app/UlvoApp.h"
#include "app/UlvoColorListBox.h"
#include "app/UlvoDialogHandler.h"
#include "dbadmin/ModifyDatabaseDialogs.h"
#include "dbadmin/ModifyDatabasePageHelpers.h"
#include "dbadmin/ReferenceDataChanges.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/errors/ErrorHandler.h"
#include "foundation/persist/SecurityGroups.h"
#include "foundation/services/ApplicationServices.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/WaitCursor.h"
#include "refdata/lookups/GroupTrees.h"
#include "refdata/lookups/LookupLists.h"
#include "refdata/lookups/NutrientMap.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace dbadmin::pages {

QColor UserBlue()
{
    return QColor(0, 0, 198);
}

// An empty connection string is what tells "no database is open" apart from a database that failed
// to answer.
void ReportNoConnection(const std::string& action)
{
    dbadmin::ReportFailure(action, kConnectionFailedText,
                           daxLayer::GetConnectionString(0).empty() ? "No database is open."
                                                                    : "The database did not answer.");
}

// Ids without a case of their own get the allergen Remove name, so a page with other button ids
// needs new cases here. The literals returned live as long as the program.
const char* IdName(int id)
{
    switch (id) {
    case IDC_MDB_NEW:
        return "IDC_MDB_NEW";
    case IDC_MDB_EDIT:
        return "IDC_MDB_EDIT";
    case IDC_MDB_REMOVE:
        return "IDC_MDB_REMOVE";
    case IDC_MDB_ALLERGEN_NEW:
        return "IDC_MDB_ALLERGEN_NEW";
    case IDC_MDB_ALLERGEN_EDIT:
        return "IDC_MDB_ALLERGEN_EDIT";
    default:
        return "IDC_MDB_ALLERGEN_REMOVE";
    }
}

// Key 0 stands for no record and gives null without a search of the tree.
CTreeItemInfo* GroupOf(const vdk::CTreeItemArray& tree, int key)
{
    return key != 0 ? vdk::GetTreeItem(tree, key) : nullptr;
}

} // namespace dbadmin::pages

using namespace dbadmin::pages;

namespace dbadmin {

// When the application object exists its answer is final: a null from it is returned as it is, and
// the data layer's connection is not tried. Callers must therefore check for null.
_ConnectionPtr ModifyConnection(const _ConnectionPtr& given)
{
    if (given) {
        return given;
    }
    if (CUlvoApp* app = GetUlvoApp()) {
        return app->OpenDatabaseConnection();
    }
    return daxLayer::GetConnectionString(0).empty() ? nullptr : daxLayer::GetConnection(0);
}

void ReportFailure(const std::string& action, const std::string& message, const std::string& details,
                   int mode)
{
    CErrorHandler& reporter = GetApplicationServices().GetErrorHandler();
    // The reporter is shared by the whole application, so it is cleared before this failure's
    // texts are added.
    reporter.ClearAll();
    reporter.SetFailedAction(action);
    reporter.AddText(message);
    reporter.AddDetails(details);
    reporter.DisplayError(mode);
}

} // namespace dbadmin

// ---- Page base ----------------------------------------------------------------------------------

CModifyDatabasePageBase::CModifyDatabasePageBase(int templateId, std::string caption, std::string text,
                                                 int newId, int editId, int removeId)
    : CUlvoPropertyPageXTP(templateId, 0), m_text(std::move(text)), m_ids{newId, editId, removeId}
{
    SetCaption(caption);
}

// Calls the virtual CreateMainControl, so it can run only after the page is fully constructed, not
// from a base constructor.
void CModifyDatabasePageBase::CreateControls()
{
    auto* outer = new QHBoxLayout(this);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    auto* frameColumn = new QVBoxLayout(frame);
    auto* picture = new QLabel(frame);
    picture->setPixmap(QIcon::fromTheme(QStringLiteral("server-database")).pixmap(48, 48));
    picture->setAlignment(Qt::AlignHCenter);
    frameColumn->addWidget(picture);
    auto* text = new QLabel(QString::fromStdString(m_text), frame);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    frameColumn->addWidget(text);
    frameColumn->addStretch(1);
    // The width is given as 120 dialog units and converted to pixels, so the frame follows the
    // dialog's font.
    frame->setFixedWidth(mfc::MapDialogRect(this, 0, 0, 120, 0).width());
    outer->addWidget(frame);

    auto* right = new QVBoxLayout;
    right->addWidget(CreateMainControl(), 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_new = new QPushButton(QStringLiteral("&New..."), this);
    m_edit = new QPushButton(QStringLiteral("&Edit..."), this);
    m_remove = new QPushButton(QStringLiteral("&Remove"), this);
    // The order must match m_ids, which the constructor fills as New, Edit, Remove; otherwise the
    // buttons would carry each other's ids.
    QPushButton* made[] = {m_new, m_edit, m_remove};
    for (int i = 0; i < 3; ++i) {
        mfc::SetDlgCtrlID(made[i], m_ids[i], IdName(m_ids[i]));
        // Qt makes push buttons in a dialog auto-default, which would let Enter press one of
        // these.
        made[i]->setAutoDefault(false);
        buttons->addWidget(made[i]);
    }
    right->addLayout(buttons);
    outer->addLayout(right, 1);
}

bool CModifyDatabasePageBase::ConfirmRemoval()
{
    return mfc::AfxMessageBox(kConfirmRemovalText, mfc::MB_YESNO | mfc::MB_ICONWARNING, this) == mfc::IDYES;
}

void CModifyDatabasePageBase::TellChangedByAnotherUser(const std::string& error)
{
    mfc::AfxMessageBox(error, mfc::MB_OK | mfc::MB_ICONWARNING, this);
}

// The members are counted before anything is asked. A failed count is reported here and returns
// false just like a No, so a caller only has to stop.
bool CModifyDatabasePageBase::ConfirmTreeRemoval(const _ConnectionPtr& connection,
                                                 const CTreeItemInfo& record, const std::string& action)
{
    // The question names how many foods lose the membership.
    long foods = 0;
    std::string error;
    if (dbadmin::CountGroupTreeMembers(connection, record, foods, error) != 0) {
        dbadmin::ReportFailure(action, "", error, 1);
        return false;
    }
    return mfc::AfxMessageBox(dbadmin::GroupRemovalQuestion(kConfirmRemovalText, foods),
                              mfc::MB_YESNO | mfc::MB_ICONWARNING, this) == mfc::IDYES;
}

// ---- List pages ---------------------------------------------------------------------------------

CModifyDatabasePage::CModifyDatabasePage(int templateId, std::string caption, std::string text)
    : CModifyDatabasePageBase(templateId, std::move(caption), std::move(text), IDC_MDB_NEW, IDC_MDB_EDIT,
                              IDC_MDB_REMOVE)
{
}

QListWidget* CModifyDatabasePage::CreateList()
{
    return new QListWidget(this);
}

// The user's records in dark blue, drawn by the lists themselves.
QListWidget* CModifyDatabaseSuppliersPage::CreateList()
{
    return new CModifySuppliersListBox(this);
}

QListWidget* CModifyDatabaseProductsPage::CreateList()
{
    return new CModifyProductsListBox(this);
}

QListWidget* CModifyDatabaseNutrientsPage::CreateList()
{
    return new CModifyNutrientsListBox(this);
}

// CreateControls makes this control before the three buttons. Nothing here may select an entry,
// because the selection signal would call UpdateButtons while the button pointers are still null.
QWidget* CModifyDatabasePage::CreateMainControl()
{
    m_list = CreateList();
    KORVANA_SET_ID(m_list, IDC_MDB_LIST);
    // Several entries can be selected at once, which Remove accepts and Edit does not.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSortingEnabled(m_sorted);
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnEdit(); });
    return m_list;
}

// The list and buttons must already exist. Edit and Remove start disabled because nothing is
// selected yet, and FillList comes last so that a page can adjust its buttons to the rows it
// loaded.
bool CModifyDatabasePage::OnInitDialog()
{
    CUlvoPropertyPageXTP::OnInitDialog();
    connect(m_new, &QPushButton::clicked, this, [this] { OnNew(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { OnRemove(); });
    m_edit->setEnabled(false);
    m_remove->setEnabled(false);
    FillList();
    return true;
}

// No selected entry disables both buttons, one enables both, and three leave only Remove enabled.
// The -1 from the default GetSelectedCount also disables both.
void CModifyDatabasePage::UpdateButtons()
{
    const int selected = GetSelectedCount();
    m_edit->setEnabled(selected == 1);
    m_remove->setEnabled(selected > 0);
}

// Gives 0 while the list has not been created yet.
int CModifyDatabasePage::CountSelectedItems() const
{
    return m_list != nullptr ? static_cast<int>(m_list->selectedItems().size()) : 0;
}

// Walks the rows rather than asking for the selected items, so the order does not depend on how
// they were clicked: selecting row 2 and then row 0 still gives row 0's key first. The keys are
// copies and stay usable after the list is refilled.
std::vector<int> CModifyDatabasePage::SelectedKeys() const
{
    std::vector<int> keys;
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->isSelected()) {
            keys.push_back(m_list->item(row)->data(Qt::UserRole).toInt());
        }
    }
    return keys;
}

// The key stored under Qt::UserRole is what SelectedKeys reads back. The list owns the returned
// entry, so the pointer is good only until the entry is removed or the list cleared.
QListWidgetItem* CModifyDatabasePage::AddEntry(const std::string& text, int key, bool user)
{
    auto* entry = new QListWidgetItem(QString::fromStdString(text));
    entry->setData(Qt::UserRole, key);
    if (user) {
        entry->setForeground(UserBlue());
    }
    m_list->addItem(entry);
    return entry;
}

// ---- Sheet ----------------------------------------------------------------------------------------

CModifyDatabasePropertySheet::CModifyDatabasePropertySheet(const std::string& title, int firstUserNutrientKey,
                                                           QWidget* parent, int firstPage,
                                                           _ConnectionPtr connection)
    : CUlvoPropertySheetXTP(title, parent, firstPage),
      m_nutrients(std::make_unique<CModifyDatabaseNutrientsPage>(firstUserNutrientKey)),
      m_products(std::make_unique<CModifyDatabaseProductsPage>()),
      m_suppliers(std::make_unique<CModifyDatabaseSuppliersPage>()),
      m_haccp(std::make_unique<CModifyDatabaseHACCPPage>()),
      m_groups(std::make_unique<CModifyDatabaseGroupsPage>()),
      m_allergens(std::make_unique<CModifyDatabaseAllergensPage>()),
      m_firstUserNutrientKey(firstUserNutrientKey)
{
    SetNoApplyButton(true);
    // The order here is the order of the tabs.
    CModifyDatabasePageBase* pages[] = {m_nutrients.get(), m_products.get(), m_suppliers.get(),
                                        m_haccp.get(),     m_groups.get(),   m_allergens.get()};
    for (CModifyDatabasePageBase* page : pages) {
        // Set even for a Nutrients page that gets no tab, since that page still exists and
        // NutrientsPage() returns it.
        page->SetConnection(connection);
        // With a first user nutrient key of 0 the sheet has five tabs and starts with Products;
        // with a key above 0 it has six.
        if (page == m_nutrients.get() && !HasNutrientsPage()) {
            continue;
        }
        AddPage(page);
    }
    // The Nutrients tab's caption is shorter than its page's title.
    if (HasNutrientsPage()) {
        m_nutrients->SetCaption("Nutrients");
    }
}

CModifyDatabasePropertySheet::~CModifyDatabasePropertySheet() = default;

// The base class runs first, and each button is tested for null before use. Only the Cancel button
// stays visible, relabelled Close, because the pages have already written their changes and
// nothing is left to confirm.
bool CModifyDatabasePropertySheet::OnInitDialog()
{
    const bool result = CUlvoPropertySheetXTP::OnInitDialog();
    if (QPushButton* ok = GetButton(mfc::PSBTN_OK)) {
        ok->hide();
    }
    if (QPushButton* close = GetButton(mfc::PSBTN_CANCEL)) {
        close->setText(QStringLiteral("Close"));
    }
    return result;
}

// F1 opens the active page's help on release of the key, and the event still goes on to the base
// class.
void CModifyDatabasePropertySheet::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1)
        ShowActivePageHelp();
    CUlvoPropertySheetXTP::keyReleaseEvent(event);
}

void RunModifyDatabaseSheet(QWidget* parent)
{
    const CUlvoApp* app = GetUlvoApp();
    // Without an application object the key is 0, which leaves out the Nutrients tab. No
    // connection is passed, so the pages look one up through ModifyConnection.
    CModifyDatabasePropertySheet sheet("Modify Database", app != nullptr ? app->GetFirstUserNutrientKey() : 0,
                                       parent, 0);
    sheet.SetNavigator(mfc::CPropertySheet::Navigator::Tabs);
    sheet.SetNoApplyButton(true);
    sheet.SetActivePage(0);
    // The sheet lives on the stack, and its pages with it, so it must run modally: both are
    // destroyed when this function returns.
    sheet.DoModal();
}
