#include "dbadmin/ModifyDatabaseSheet.h"

#include "app/UlvoApp.h"
#include "app/UlvoColorListBox.h"
#include "app/UlvoDialogHandler.h"
#include "dbadmin/ModifyDatabaseDialogs.h"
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

namespace {

const QColor kUserBlue(0, 0, 198);
constexpr const char* kConnectionFailedText = "Failed to open the database connection.";
constexpr const char* kConfirmRemovalText = "Are you sure you want to delete the selected item(s)?";

void ReportNoConnection(const std::string& action)
{
    dbadmin::ReportFailure(action, kConnectionFailedText,
                           daxLayer::GetConnectionString(0).empty() ? "No database is open."
                                                                    : "The database did not answer.");
}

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

// The tree item's record in a group tree, or null.
CTreeItemInfo* GroupOf(const CTreeItemArray& tree, int key)
{
    return key != 0 ? vdk::GetTreeItem(tree, key) : nullptr;
}

} // namespace

namespace dbadmin {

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
    frame->setFixedWidth(mfc::MapDialogRect(this, 0, 0, 120, 0).width());
    outer->addWidget(frame);

    auto* right = new QVBoxLayout;
    right->addWidget(CreateMainControl(), 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_new = new QPushButton(QStringLiteral("&New..."), this);
    m_edit = new QPushButton(QStringLiteral("&Edit..."), this);
    m_remove = new QPushButton(QStringLiteral("&Remove"), this);
    QPushButton* made[] = {m_new, m_edit, m_remove};
    for (int i = 0; i < 3; ++i) {
        mfc::SetDlgCtrlID(made[i], m_ids[i], IdName(m_ids[i]));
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

QWidget* CModifyDatabasePage::CreateMainControl()
{
    m_list = CreateList();
    KORVANA_SET_ID(m_list, IDC_MDB_LIST);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSortingEnabled(m_sorted);
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnEdit(); });
    return m_list;
}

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

void CModifyDatabasePage::UpdateButtons()
{
    const int selected = GetSelectedCount();
    m_edit->setEnabled(selected == 1);
    m_remove->setEnabled(selected > 0);
}

int CModifyDatabasePage::CountSelectedItems() const
{
    return m_list != nullptr ? static_cast<int>(m_list->selectedItems().size()) : 0;
}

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

QListWidgetItem* CModifyDatabasePage::AddEntry(const std::string& text, int key, bool user)
{
    auto* entry = new QListWidgetItem(QString::fromStdString(text));
    entry->setData(Qt::UserRole, key);
    if (user) {
        entry->setForeground(kUserBlue);
    }
    m_list->addItem(entry);
    return entry;
}

// ---- Suppliers and products ---------------------------------------------------------------------

void CModifyNamedRecordsPage::FillList()
{
    m_list->clear();
    AddEntry("<NONE>", 0, false);
    for (int i = 0; i < RecordCount(); ++i) {
        const Record record = RecordAt(i);
        if (record.key != 0 && !record.name.empty()) {
            AddEntry(record.name, record.key, dbadmin::IsUserKey(record.key));
        }
    }
}

void CModifyNamedRecordsPage::UpdateButtons()
{
    const std::vector<int> keys = SelectedKeys();
    if (keys.size() != 1) {
        return;
    }
    const Record record = RecordOf(keys.front());
    const bool user = record.key != 0 && dbadmin::IsUserKey(record.key);
    m_edit->setEnabled(user);
    m_remove->setEnabled(user);
}

void CModifyNamedRecordsPage::Reload()
{
    std::string error;
    if (!LoadRecords(Connection(), error)) {
        mfc::AfxMessageBox(LoadFailedText(), mfc::MB_ICONERROR, this);
    }
    FillList();
    UpdateButtons();
}

void CModifyNamedRecordsPage::OnNew()
{
    std::string name;
    if (RunDialog(nullptr, name)) {
        Record record{-1, name};
        SaveRecord(record);
    }
}

void CModifyNamedRecordsPage::OnEdit()
{
    const std::vector<int> keys = SelectedKeys();
    if (keys.size() != 1) {
        return;
    }
    Record record = RecordOf(keys.front());
    if (record.key == 0 || !dbadmin::IsUserKey(record.key)) {
        return;
    }
    std::string name;
    if (RunDialog(&record.name, name)) {
        record.name = name;
        SaveRecord(record);
    }
}

void CModifyNamedRecordsPage::SaveRecord(Record& record)
{
    _ConnectionPtr connection = Connection();
    if (!connection) {
        ReportNoConnection("save the record");
        return;
    }
    std::string error;
    if (const int result = Save(connection, record, error); result != 0) {
        if (result == dbadmin::kChangedByAnotherUser) {
            TellChangedByAnotherUser(error);
            Reload();
            return;
        }
        dbadmin::ReportFailure("save the record", "The record could not be stored in the database.", error,
                               result);
        return;
    }
    Reload();
}

void CModifyNamedRecordsPage::OnRemove()
{
    const std::vector<int> keys = SelectedKeys();
    // Asked first, as on the other pages.
    if (keys.empty() || !ConfirmRemoval()) {
        return;
    }
    _ConnectionPtr connection = Connection();
    if (!connection) {
        ReportNoConnection("");
        return;
    }
    for (int key : keys) {
        const Record record = RecordOf(key);
        std::string error;
        if (key > 1999999 && dbadmin::IsUserKey(record.key)) {
            if (Remove(connection, record, error) != 0) {
                mfc::AfxMessageBox(error, mfc::MB_OK, this);
            }
        } else {
            mfc::AfxMessageBox((key == 0 ? std::string("<NONE>") : record.name) + dbadmin::kShippedRecordText,
                               mfc::MB_OK, this);
        }
    }
    Reload();
}

CModifyDatabaseSuppliersPage::CModifyDatabaseSuppliersPage()
    : CModifyNamedRecordsPage(
          IDD_MDB_SUPPLIERS_PAGE, "Suppliers",
          "Supplier names (Ex: ConAgra, Heinz, etc.) can be added to the database for association "
          "with a recipe or ingredient to simplify future searches. User added products appear in "
          "blue.")
{
}

int CModifyDatabaseSuppliersPage::RecordCount() const
{
    return vdk::GetSupplierCount();
}

CModifyNamedRecordsPage::Record CModifyDatabaseSuppliersPage::RecordAt(int position) const
{
    const CSupplierInfo info = vdk::GetSupplierInfoAt(position);
    return {info.GetKey(), info.GetName()};
}

CModifyNamedRecordsPage::Record CModifyDatabaseSuppliersPage::RecordOf(int key) const
{
    const CSupplierInfo info = vdk::GetSupplierInfo(key);
    return {info.GetKey(), info.GetName()};
}

bool CModifyDatabaseSuppliersPage::LoadRecords(_ConnectionPtr connection, std::string& error)
{
    return vdk::LoadSupplierList(connection, error);
}

bool CModifyDatabaseSuppliersPage::RunDialog(const std::string* name, std::string& newName)
{
    CModifySupplierDialog dialog(name, this);
    if (dialog.DoModal() != mfc::IDOK) {
        return false;
    }
    newName = dialog.GetName();
    return true;
}

int CModifyDatabaseSuppliersPage::Save(_ConnectionPtr connection, Record& record, std::string& error)
{
    CSupplierInfo info(record.key, record.name);
    const int result = dbadmin::SaveSupplier(connection, info, error);
    record.key = info.GetKey();
    return result;
}

int CModifyDatabaseSuppliersPage::Remove(_ConnectionPtr connection, const Record& record, std::string& error)
{
    return dbadmin::RemoveSupplier(connection, CSupplierInfo(record.key, record.name), error);
}

CModifyDatabaseProductsPage::CModifyDatabaseProductsPage()
    : CModifyNamedRecordsPage(
          IDD_MDB_PRODUCTS_PAGE, "Products",
          "Product names (Ex: Louis Rich, Yoplait, etc.) can be added to the database for "
          "association with a recipe or ingredient to simplify future searches. User added "
          "products appear in blue.")
{
}

int CModifyDatabaseProductsPage::RecordCount() const
{
    return vdk::GetProductCount();
}

CModifyNamedRecordsPage::Record CModifyDatabaseProductsPage::RecordAt(int position) const
{
    const CProductInfo info = vdk::GetProductInfoAt(position);
    return {info.GetKey(), info.GetName()};
}

CModifyNamedRecordsPage::Record CModifyDatabaseProductsPage::RecordOf(int key) const
{
    const CProductInfo info = vdk::GetProductInfo(key);
    return {info.GetKey(), info.GetName()};
}

bool CModifyDatabaseProductsPage::LoadRecords(_ConnectionPtr connection, std::string& error)
{
    return vdk::LoadProductList(connection, error);
}

bool CModifyDatabaseProductsPage::RunDialog(const std::string* name, std::string& newName)
{
    CModifyProductDialog dialog(name, this);
    if (dialog.DoModal() != mfc::IDOK) {
        return false;
    }
    newName = dialog.GetName();
    return true;
}

int CModifyDatabaseProductsPage::Save(_ConnectionPtr connection, Record& record, std::string& error)
{
    CProductInfo info(record.key, record.name);
    const int result = dbadmin::SaveProduct(connection, info, error);
    record.key = info.GetKey();
    return result;
}

int CModifyDatabaseProductsPage::Remove(_ConnectionPtr connection, const Record& record, std::string& error)
{
    return dbadmin::RemoveProduct(connection, CProductInfo(record.key, record.name), error);
}

// ---- Nutrients ------------------------------------------------------------------------------------

CModifyDatabaseNutrientsPage::CModifyDatabaseNutrientsPage(int nutrientLimit)
    : CModifyDatabasePage(
          IDD_MDB_NUTRIENTS_PAGE, "User Defined Nutrients",
          "Custom nutrients can be added to the database on this page to extend the set of nutrients "
          "tracked by the application."),
      m_nutrientLimit(nutrientLimit)
{
    m_sorted = true;
}

void CModifyDatabaseNutrientsPage::FillNutrientList()
{
    m_list->clear();
    for (int i = 0; i < vdk::GetNutrientInfoCount(); ++i) {
        const CNutrientInfo nutrient = vdk::GetNutrientInfoAt(i);
        if (nutrient.IsUserCreated() && m_list->count() < m_nutrientLimit) {
            // Shown as plain text: the list is not drawn by the page.
            auto* entry = new QListWidgetItem(QString::fromStdString(nutrient.GetName()));
            entry->setData(Qt::UserRole, nutrient.GetNutrientKey());
            m_list->addItem(entry);
        }
    }
}

void CModifyDatabaseNutrientsPage::UpdateNewButton()
{
    m_new->setEnabled(m_list->count() < m_nutrientLimit);
}

void CModifyDatabaseNutrientsPage::FillList()
{
    FillNutrientList();
    UpdateNewButton();
}

void CModifyDatabaseNutrientsPage::ReloadNutrients()
{
    mfc::CWaitCursor wait;
    vdk::ClearNutrientInfoList();
    std::string error;
    if (!vdk::LoadNutrientInfoList(Connection(), error, nullptr)) {
        mfc::AfxMessageBox("Failed to load nutrient information from database database", mfc::MB_ICONERROR,
                           this);
    }
    FillNutrientList();
    UpdateButtons();
    UpdateNewButton();
}

void CModifyDatabaseNutrientsPage::SaveNutrient(CNutrientInfo& nutrient)
{
    mfc::CWaitCursor wait;
    _ConnectionPtr connection = Connection();
    if (!connection) {
        ReportNoConnection("save nutrient info");
        return;
    }
    std::string error;
    if (const int result = dbadmin::SaveUserNutrient(connection, nutrient, error); result != 0) {
        if (result == dbadmin::kChangedByAnotherUser) {
            TellChangedByAnotherUser(error);
            ReloadNutrients();
            return;
        }
        // The reason in words; the database's own text stays in the details.
        const std::string reason =
            result == 2 ? "There is already a nutrient named \"" + nutrient.GetName() + "\" in the database."
            : result == 3 ? "A value the nutrient needs is missing."
                          : "The nutrient could not be stored in the database.";
        dbadmin::ReportFailure("save nutrient info", reason, error, 1);
        return;
    }
    ReloadNutrients();
}

namespace {

void FillNutrientFromDialog(const CModifyNutrientDialog& dialog, CNutrientInfo& nutrient)
{
    nutrient.SetName(dialog.GetName());
    nutrient.SetUnitOfMeasure(dialog.GetUnitOfMeasure());
    nutrient.SetAbbreviatedName(dialog.GetAbbreviatedName());
    nutrient.SetPrimaryGroup(dialog.GetCategoryKey());
    nutrient.SetSecondaryGroup(0);
    nutrient.SetIsCalculated(false);
    nutrient.SetIsUserCreated(true);
}

} // namespace

void CModifyDatabaseNutrientsPage::OnNew()
{
    CModifyNutrientDialog dialog(nullptr, this);
    if (dialog.DoModal() != mfc::IDOK) {
        return;
    }
    CNutrientInfo nutrient;
    nutrient.SetNutrientKey(-1);
    nutrient.SetPrimaryGroup(60000);
    FillNutrientFromDialog(dialog, nutrient);
    SaveNutrient(nutrient);
}

void CModifyDatabaseNutrientsPage::OnEdit()
{
    const std::vector<int> keys = SelectedKeys();
    if (keys.empty()) {
        return;
    }
    CNutrientInfo nutrient = vdk::GetNutrientInfo(keys.front());
    CModifyNutrientDialog dialog(&nutrient, this);
    if (dialog.DoModal() != mfc::IDOK) {
        return;
    }
    FillNutrientFromDialog(dialog, nutrient);
    SaveNutrient(nutrient);
}

void CModifyDatabaseNutrientsPage::OnRemove()
{
    const std::vector<int> keys = SelectedKeys();
    if (keys.empty()) {
        return;
    }
    _ConnectionPtr connection = Connection();
    if (!connection) {
        ReportNoConnection("save nutrient info");
        return;
    }
    for (int key : keys) {
        const CNutrientInfo nutrient = vdk::GetNutrientInfo(key);
        std::string error;
        // The question names the foods and labels whose values go with it.
        dbadmin::CNutrientHolders holders;
        if (dbadmin::GetNutrientHolders(connection, key, holders, error) != 0) {
            dbadmin::ReportFailure("delete " + nutrient.GetName(), "", error, 1);
            continue;
        }
        if (mfc::AfxMessageBox(dbadmin::NutrientRemovalQuestion(nutrient.GetName(), holders),
                               mfc::MB_YESNO | mfc::MB_ICONQUESTION, this) != mfc::IDYES) {
            continue;
        }
        mfc::CWaitCursor wait;
        const int result = dbadmin::RemoveUserNutrient(connection, nutrient, error, holders);
        if (result == 2 || result == 4 || result == dbadmin::kChangedByAnotherUser) {
            // Still shown on supplement labels, held by more than was asked
            // about, or gone: the text says which (the list is reloaded below).
            mfc::AfxMessageBox(error, mfc::MB_OK | mfc::MB_ICONWARNING, this);
        } else if (result != 0) {
            dbadmin::ReportFailure("delete " + nutrient.GetName(),
                                   nutrient.GetName() + " may be used in 1 or more Supplement Labels", error,
                                   1);
        }
    }
    ReloadNutrients();
}

// ---- Groups ---------------------------------------------------------------------------------------

CModifyDatabaseGroupsPage::CModifyDatabaseGroupsPage()
    : CModifyDatabasePageBase(IDD_MDB_GROUPS_PAGE, "Groups",
                              "Groups can be added to items in the database to simplify searches or for "
                              "organizational purposes. User added groups appear in blue.",
                              IDC_MDB_NEW, IDC_MDB_EDIT, IDC_MDB_REMOVE)
{
}

QWidget* CModifyDatabaseGroupsPage::CreateMainControl()
{
    m_tree = new CModifyDatabaseGroupsTreeCtrl(this);
    KORVANA_SET_ID(m_tree, IDC_MDB_GROUP_TREE);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { OnEditGroup(); });
    return m_tree;
}

void CModifyDatabaseGroupsPage::RefreshTree()
{
    ReloadGroupTree();
    m_tree->Repopulate();
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
    UpdateButtons();
}

bool CModifyDatabaseGroupsPage::ReloadGroupTree()
{
    vdk::ClearPrimaryBasefoodGroup(false);
    _ConnectionPtr connection = Connection();
    CLongVector types;
    types.Add(2);
    types.Add(1);
    CLongVector excluded;
    excluded.Add(CBaseFoodGroupInfo::kAllergenRootKey);
    std::string error;
    if (!connection || !vdk::LoadPrimaryBasefoodGroup(connection, types, excluded, error, nullptr)) {
        dbadmin::ReportFailure("load the item groups.", kConnectionFailedText, error);
        return false;
    }
    return true;
}

bool CModifyDatabaseGroupsPage::OnInitDialog()
{
    CUlvoPropertyPageXTP::OnInitDialog();
    m_firstActivation = true;
    connect(m_new, &QPushButton::clicked, this, [this] { OnNewGroup(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { OnEditGroup(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { OnRemoveGroup(); });
    ReloadGroupTree();
    m_tree->InitTree();
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
    m_tree->setFocus();
    m_securityEnabled = false;
    bool enabled = false;
    long level = 2;
    std::string error;
    if (CPersist::GetSecuritySettings(Connection(), enabled, level, error) != 0) {
        dbadmin::ReportFailure("read security settings.", "", error);
        enabled = false;
    }
    m_securityEnabled = enabled;
    m_defaultAccessLevel = enabled ? static_cast<int>(level) : 2;
    UpdateButtons();
    return true;
}

bool CModifyDatabaseGroupsPage::OnSetActive()
{
    if (!m_firstActivation) {
        ReloadGroupTree();
        UpdateButtons();
    }
    m_firstActivation = false;
    return CUlvoPropertyPageXTP::OnSetActive();
}

int CModifyDatabaseGroupsPage::GetGroupPermission(int key)
{
    if (!m_securityEnabled) {
        return 2;
    }
    std::map<long, long> access;
    std::string error;
    if (const int result = CPersist::GetAccessToSecurityGroup(Connection(), access, error); result != 0) {
        dbadmin::ReportFailure("retrieve database role permission list.", "", error, result);
        return -1;
    }
    const auto found = access.find(key);
    return found != access.end() ? static_cast<int>(found->second) : m_defaultAccessLevel;
}

void CModifyDatabaseGroupsPage::UpdateButtons()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (item == nullptr) {
        return;
    }
    const int key = CCheckBoxTreeCtrl::ItemKey(item);
    const auto* group = dynamic_cast<const CBaseFoodGroupInfo*>(GroupOf(vdk::GetBaseFoodGroupTree(), key));
    bool canNew = key != 0 && group != nullptr && group->IsHeading();
    bool canChange = dbadmin::IsUserKey(key);
    if (m_securityEnabled && group != nullptr &&
        (group->GetGroupType() == 2 || group->GetGroupType() == CBaseFoodGroupInfo::kSecurityGroupType) &&
        GetGroupPermission(key) != 2) {
        canNew = false;
        canChange = false;
    }
    m_new->setEnabled(canNew);
    m_edit->setEnabled(canChange);
    m_remove->setEnabled(canChange);
}

int CModifyDatabaseGroupsPage::SaveGroup(CBaseFoodGroupInfo& group, bool checkExisting)
{
    _ConnectionPtr connection = Connection();
    if (!connection) {
        ReportNoConnection("save group info");
        return 0;
    }
    try {
        if (checkExisting &&
            CBaseFoodGroupInfo::GroupExists(connection, group.GetName(), group.GetGroupType())) {
            dbadmin::ReportFailure(
                "save group info", "Group already exists.",
                "You're attempting to create a group which already exists in the database.");
            return 0;
        }
    } catch (...) {
        // The save below meets the same failure and reports it.
    }
    std::string error;
    if (const int result = dbadmin::SaveGroup(connection, group, error); result != 0) {
        if (result == dbadmin::kChangedByAnotherUser) {
            TellChangedByAnotherUser(error);
            RefreshTree();
            return 0;
        }
        dbadmin::ReportFailure("save group info", "Failed to commit save group info transaction.", error,
                               result);
        return 0;
    }
    return 1;
}

void CModifyDatabaseGroupsPage::OnNewGroup()
{
    QTreeWidgetItem* parentItem = m_tree->currentItem();
    const int parentKey = CCheckBoxTreeCtrl::ItemKey(parentItem);
    CModifyGroupDialog dialog(parentKey != 0, nullptr, this);
    if (dialog.DoModal() != mfc::IDOK) {
        return;
    }
    const auto* parent =
        dynamic_cast<const CBaseFoodGroupInfo*>(GroupOf(vdk::GetBaseFoodGroupTree(), parentKey));
    CBaseFoodGroupInfo group(-1, dialog.GetName(), dialog.IsFolder(),
                             parent != nullptr ? parent->GetGroupType() : 1);
    group.SetParentKey(parentKey);
    if (SaveGroup(group, true) == 1) {
        ReloadGroupTree();
        if (QTreeWidgetItem* item = m_tree->InsertNode(parentItem, group)) {
            if (parentItem != nullptr) {
                parentItem->setExpanded(true);
            }
            m_tree->setCurrentItem(item);
        }
        UpdateButtons();
    }
    SetModified(true);
}

void CModifyDatabaseGroupsPage::OnEditGroup()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    const int key = CCheckBoxTreeCtrl::ItemKey(item);
    if (!dbadmin::IsUserKey(key)) {
        return;
    }
    const auto* record = dynamic_cast<const CBaseFoodGroupInfo*>(GroupOf(vdk::GetBaseFoodGroupTree(), key));
    if (record == nullptr) {
        return;
    }
    CModifyGroupDialog dialog(key != 0, record, this);
    if (dialog.DoModal() != mfc::IDOK) {
        return;
    }
    // Only the name of a stored group changes; its kind and type stay.
    CBaseFoodGroupInfo group(key, dialog.GetName(), record->IsHeading(), record->GetGroupType());
    const bool renamed = dialog.GetName() != record->GetName();
    if (SaveGroup(group, renamed) == 1) {
        ReloadGroupTree();
        item->setText(0, QString::fromStdString(dialog.GetName()));
        SetModified(true);
    }
}

void CModifyDatabaseGroupsPage::OnRemoveGroup()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    const CTreeItemInfo* record = GroupOf(vdk::GetBaseFoodGroupTree(), CCheckBoxTreeCtrl::ItemKey(item));
    if (record == nullptr) {
        return;
    }
    _ConnectionPtr connection = Connection();
    if (!connection) {
        ReportNoConnection("remove group");
        return;
    }
    std::string error;
    if (!ConfirmTreeRemoval(connection, *record, "remove group")) {
        return;
    }
    if (const int result = dbadmin::RemoveGroupTree(connection, *record, error); result != 0) {
        if (result == dbadmin::kChangedByAnotherUser) {
            TellChangedByAnotherUser(error);
            RefreshTree();
            return;
        }
        dbadmin::ReportFailure("remove group", "", error, result);
        return;
    }
    ReloadGroupTree();
    QTreeWidgetItem* parent = item->parent();
    delete item;
    m_tree->setCurrentItem(parent);
    UpdateButtons();
    SetModified(true);
}

// ---- HACCP ----------------------------------------------------------------------------------------

CModifyDatabaseHACCPPage::CModifyDatabaseHACCPPage()
    : CModifyDatabasePageBase(IDD_MDB_HACCP_PAGE, "HACCP",
                              "HACCPs can be added to the database for future association with a recipe.",
                              IDC_MDB_NEW, IDC_MDB_EDIT, IDC_MDB_REMOVE)
{
}

QWidget* CModifyDatabaseHACCPPage::CreateMainControl()
{
    m_tree = new CModifyDatabaseHACCPTreeCtrl(this);
    KORVANA_SET_ID(m_tree, IDC_MDB_HACCP_TREE);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { OnEditHACCP(); });
    return m_tree;
}

void CModifyDatabaseHACCPPage::RefreshTree()
{
    ReloadHACCPTree();
    m_tree->Repopulate();
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
    UpdateButtons();
}

bool CModifyDatabaseHACCPPage::ReloadHACCPTree()
{
    vdk::ClearHACCPTree();
    CLongVector types;
    types.Add(1);
    types.Add(2);
    std::string error;
    _ConnectionPtr connection = Connection();
    if (!connection || !vdk::LoadPrimaryRecipeHACCPs(connection, types, error, nullptr)) {
        dbadmin::ReportFailure("initialize HACCP tree.", "Unable to load HACCP information.", error);
        return false;
    }
    return true;
}

bool CModifyDatabaseHACCPPage::OnInitDialog()
{
    CUlvoPropertyPageXTP::OnInitDialog();
    connect(m_new, &QPushButton::clicked, this, [this] { OnNewHACCP(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { OnEditHACCP(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { OnRemoveHACCP(); });
    ReloadHACCPTree();
    m_tree->InitTree();
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
    m_tree->setFocus();
    UpdateButtons();
    return true;
}

void CModifyDatabaseHACCPPage::UpdateButtons()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    const int key = CCheckBoxTreeCtrl::ItemKey(item);
    CHACCPInfo record;
    const bool found = key != 0 && vdk::FindHACCPInfo(key, vdk::GetHACCPTree(), record);
    // The root takes new top-level items too: a database may come without
    // any HACCP folder to put them in.
    m_new->setEnabled(item != nullptr && (key == 0 || (found && record.IsHeading())));
    m_edit->setEnabled(dbadmin::IsUserKey(key));
    m_remove->setEnabled(dbadmin::IsUserKey(key));
}

int CModifyDatabaseHACCPPage::SaveHACCP(CHACCPInfo& item)
{
    _ConnectionPtr connection = Connection();
    if (!connection) {
        ReportNoConnection("save HACCP info");
        return 0;
    }
    std::string error;
    if (const int result = dbadmin::SaveHACCP(connection, item, error); result != 0) {
        if (result == dbadmin::kChangedByAnotherUser) {
            TellChangedByAnotherUser(error);
            RefreshTree();
            return 0;
        }
        dbadmin::ReportFailure(
            "save HACCP info",
            result == 2 ? "Failed because there is possibly an existing HACCP in the database with the same "
                          "name."
                        : "Failed to commit save HACCP info transaction.",
            error, result);
        return 0;
    }
    return 1;
}

void CModifyDatabaseHACCPPage::OnNewHACCP()
{
    QTreeWidgetItem* parentItem = m_tree->currentItem();
    const int parentKey = CCheckBoxTreeCtrl::ItemKey(parentItem);
    CModifyHACCPDialog dialog(true, nullptr, this);
    if (dialog.DoModal() != mfc::IDOK) {
        return;
    }
    CHACCPInfo parent(-1, "", false, 1);
    vdk::FindHACCPInfo(parentKey, vdk::GetHACCPTree(), parent);
    CHACCPInfo item(-1, dialog.GetName(), dialog.IsFolder(), parent.GetType());
    item.SetParentKey(parentKey);
    if (SaveHACCP(item) == 1) {
        ReloadHACCPTree();
        CTreeItemInfo node(item.GetKey(), item.GetName(), item.IsHeading());
        if (QTreeWidgetItem* added = m_tree->InsertNode(parentItem, node)) {
            if (parentItem != nullptr) {
                parentItem->setExpanded(true);
            }
            m_tree->setCurrentItem(added);
        }
        UpdateButtons();
    }
}

void CModifyDatabaseHACCPPage::OnEditHACCP()
{
    QTreeWidgetItem* selected = m_tree->currentItem();
    const int key = CCheckBoxTreeCtrl::ItemKey(selected);
    CHACCPInfo item;
    if (!dbadmin::IsUserKey(key) || !vdk::FindHACCPInfo(key, vdk::GetHACCPTree(), item)) {
        return;
    }
    const std::string name = item.GetName();
    CModifyHACCPDialog dialog(key != 0, &name, this);
    if (dialog.DoModal() != mfc::IDOK) {
        return;
    }
    // A stored item keeps its kind and type; only its name changes.
    item.SetName(dialog.GetName());
    if (SaveHACCP(item) == 1) {
        ReloadHACCPTree();
        selected->setText(0, QString::fromStdString(dialog.GetName()));
    }
}

void CModifyDatabaseHACCPPage::OnRemoveHACCP()
{
    QTreeWidgetItem* selected = m_tree->currentItem();
    CHACCPInfo item;
    if (!vdk::FindHACCPInfo(CCheckBoxTreeCtrl::ItemKey(selected), vdk::GetHACCPTree(), item) ||
        !ConfirmRemoval()) {
        return;
    }
    _ConnectionPtr connection = Connection();
    if (!connection) {
        ReportNoConnection("remove HACCP");
        return;
    }
    std::string error;
    if (const int result = dbadmin::RemoveHACCPTree(connection, item, error); result != 0) {
        if (result == dbadmin::kChangedByAnotherUser) {
            TellChangedByAnotherUser(error);
            RefreshTree();
            return;
        }
        dbadmin::ReportFailure("remove HACCP", "", error, result);
        return;
    }
    ReloadHACCPTree();
    QTreeWidgetItem* parent = selected->parent();
    delete selected;
    m_tree->setCurrentItem(parent);
    UpdateButtons();
}

// ---- Allergens ------------------------------------------------------------------------------------

CModifyDatabaseAllergensPage::CModifyDatabaseAllergensPage()
    : CModifyDatabasePageBase(
          IDD_MDB_ALLERGENS_PAGE, "Allergens",
          "Allergens can be added to the database for future association with a recipe or "
          "ingredient.  User-added allergens appear in blue.",
          IDC_MDB_ALLERGEN_NEW, IDC_MDB_ALLERGEN_EDIT, IDC_MDB_ALLERGEN_REMOVE)
{
}

QWidget* CModifyDatabaseAllergensPage::CreateMainControl()
{
    m_tree = new CModifyDatabaseAllergenTreeCtrl(this);
    KORVANA_SET_ID(m_tree, IDC_MDB_ALLERGEN_TREE);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { OnEditAllergen(); });
    return m_tree;
}

void CModifyDatabaseAllergensPage::RefreshTree()
{
    ReloadAllergenTree();
    m_tree->Repopulate();
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
    UpdateButtons();
}

bool CModifyDatabaseAllergensPage::ReloadAllergenTree()
{
    _ConnectionPtr connection = Connection();
    if (!connection) {
        ReportNoConnection("");
        return false;
    }
    vdk::ClearAllergenGroupTree();
    CLongVector types;
    types.Add(CBaseFoodGroupInfo::kAllergenGroupType);
    std::string error;
    return vdk::LoadPrimaryAllergenGroup(connection, types, error, nullptr);
}

bool CModifyDatabaseAllergensPage::OnInitDialog()
{
    CUlvoPropertyPageXTP::OnInitDialog();
    m_firstActivation = true;
    connect(m_new, &QPushButton::clicked, this, [this] { OnNewAllergen(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { OnEditAllergen(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { OnRemoveAllergen(); });
    ReloadAllergenTree();
    m_tree->InitTree();
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
    m_tree->setFocus();
    UpdateButtons();
    return true;
}

bool CModifyDatabaseAllergensPage::OnSetActive()
{
    if (!m_firstActivation) {
        ReloadAllergenTree();
        UpdateButtons();
    }
    m_firstActivation = false;
    return CUlvoPropertyPageXTP::OnSetActive();
}

void CModifyDatabaseAllergensPage::UpdateButtons()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (item == nullptr) {
        return;
    }
    const int key = CCheckBoxTreeCtrl::ItemKey(item);
    const CTreeItemInfo* record =
        key != 0 ? vdk::GetAllergenTreeItem(vdk::GetAllergenGroupTree(), key) : nullptr;
    m_new->setEnabled(record != nullptr && record->IsHeading());
    m_edit->setEnabled(dbadmin::IsUserKey(key));
    m_remove->setEnabled(dbadmin::IsUserKey(key));
}

int CModifyDatabaseAllergensPage::SaveAllergen(CBaseFoodGroupInfo& allergen)
{
    _ConnectionPtr connection = Connection();
    if (!connection) {
        ReportNoConnection("save group info");
        return 0;
    }
    std::string error;
    if (const int result = dbadmin::SaveGroup(connection, allergen, error); result != 0) {
        if (result == dbadmin::kChangedByAnotherUser) {
            TellChangedByAnotherUser(error);
            RefreshTree();
            return 0;
        }
        dbadmin::ReportFailure("save group info", "Failed to commit save group info transaction.", error,
                               result);
        return 0;
    }
    // A new or edited allergen joins the user's selection of allergens.
    if (CUlvoApp* app = GetUlvoApp(); app != nullptr && app->GetPreferences() != nullptr) {
        CLongVector selected = app->GetPreferences()->GetSelectedAllergens(23);
        // An edited allergen is in it already: once is enough.
        if (!selected.HasKey(allergen.GetKey())) {
            selected.Add(allergen.GetKey());
            app->GetPreferences()->SetSelectedAllergens(23, selected);
        }
    }
    return 1;
}

namespace {

void FillAllergenFromDialog(const CModifyDatabaseAllergensDialog& dialog, CBaseFoodGroupInfo& allergen)
{
    allergen.SetName(dialog.GetName());
    allergen.SetGroupType(CBaseFoodGroupInfo::kAllergenGroupType);
    for (int language = 1; language <= 3; ++language) {
        allergen.SetAllergenDescription(language, dialog.GetLanguageText(language));
    }
}

} // namespace

void CModifyDatabaseAllergensPage::OnNewAllergen()
{
    QTreeWidgetItem* parentItem = m_tree->currentItem();
    const int parentKey = CCheckBoxTreeCtrl::ItemKey(parentItem);
    CModifyDatabaseAllergensDialog dialog(parentKey != 0, nullptr, this);
    if (dialog.DoModal() != mfc::IDOK) {
        return;
    }
    CBaseFoodGroupInfo allergen(-1, dialog.GetName(), dialog.IsFolder(),
                                CBaseFoodGroupInfo::kAllergenGroupType);
    FillAllergenFromDialog(dialog, allergen);
    allergen.SetParentKey(parentKey);
    if (const auto* parent = dynamic_cast<const CBaseFoodGroupInfo*>(
            vdk::GetAllergenTreeItem(vdk::GetAllergenGroupTree(), parentKey))) {
        allergen.SetGroupType(parent->GetGroupType());
    }
    if (SaveAllergen(allergen) == 1) {
        ReloadAllergenTree();
        if (QTreeWidgetItem* added = m_tree->InsertNode(parentItem, allergen)) {
            if (parentItem != nullptr) {
                parentItem->setExpanded(true);
            }
            m_tree->setCurrentItem(added);
        }
        UpdateButtons();
    }
    SetModified(true);
}

void CModifyDatabaseAllergensPage::OnEditAllergen()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    const int key = CCheckBoxTreeCtrl::ItemKey(item);
    const auto* record = dynamic_cast<const CBaseFoodGroupInfo*>(
        dbadmin::IsUserKey(key) ? vdk::GetAllergenTreeItem(vdk::GetAllergenGroupTree(), key) : nullptr);
    if (record == nullptr) {
        return;
    }
    CModifyDatabaseAllergensDialog dialog(key != 0, record, this);
    if (dialog.DoModal() != mfc::IDOK) {
        return;
    }
    CBaseFoodGroupInfo allergen(key, dialog.GetName(), record->IsHeading(), record->GetGroupType());
    FillAllergenFromDialog(dialog, allergen);
    if (SaveAllergen(allergen) == 1) {
        ReloadAllergenTree();
        item->setText(0, QString::fromStdString(dialog.GetName()));
        SetModified(true);
    }
}

void CModifyDatabaseAllergensPage::OnRemoveAllergen()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    const CTreeItemInfo* record =
        vdk::GetAllergenTreeItem(vdk::GetAllergenGroupTree(), CCheckBoxTreeCtrl::ItemKey(item));
    if (record == nullptr) {
        return;
    }
    _ConnectionPtr connection = Connection();
    if (!connection) {
        ReportNoConnection("remove allergen");
        return;
    }
    std::string error;
    if (!ConfirmTreeRemoval(connection, *record, "remove allergen")) {
        return;
    }
    if (const int result = dbadmin::RemoveGroupTree(connection, *record, error); result != 0) {
        if (result == dbadmin::kChangedByAnotherUser) {
            TellChangedByAnotherUser(error);
            RefreshTree();
            return;
        }
        dbadmin::ReportFailure("remove allergen", "", error, result);
        return;
    }
    ReloadAllergenTree();
    QTreeWidgetItem* parent = item->parent();
    delete item;
    m_tree->setCurrentItem(parent);
    UpdateButtons();
    SetModified(true);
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
    CModifyDatabasePageBase* pages[] = {m_nutrients.get(), m_products.get(), m_suppliers.get(),
                                        m_haccp.get(),     m_groups.get(),   m_allergens.get()};
    for (CModifyDatabasePageBase* page : pages) {
        page->SetConnection(connection);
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

void CModifyDatabasePropertySheet::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        if (auto* page = dynamic_cast<CUlvoPropertyPageXTP*>(GetPage(GetActiveIndex()))) {
            CUlvoDialogHandler(page->GetTemplateId(), 0).ShowHelp();
        }
    }
    CUlvoPropertySheetXTP::keyReleaseEvent(event);
}

void RunModifyDatabaseSheet(QWidget* parent)
{
    const CUlvoApp* app = GetUlvoApp();
    CModifyDatabasePropertySheet sheet("Modify Database", app != nullptr ? app->GetFirstUserNutrientKey() : 0,
                                       parent, 0);
    sheet.SetNavigator(mfc::CPropertySheet::Navigator::Tabs);
    sheet.SetNoApplyButton(true);
    sheet.SetActivePage(0);
    sheet.DoModal();
}
