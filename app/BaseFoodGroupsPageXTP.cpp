#include "app/BaseFoodGroupsPageXTP.h"

#include "app/GroupTreeCtrls.h"
#include "app/UlvoApp.h"
#include "app/UlvoPropertySheetXTP.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/ItemHelpers.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/errors/ErrorHandler.h"
#include "foundation/persist/SecurityGroups.h"
#include "foundation/services/ApplicationServices.h"
#include "platform/mfc/Controls.h"
#include "refdata/lookups/GroupTrees.h"
#include "resources/resource.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The page's tree: tells the page after every press and key, once the tree
// has changed its ticks.
class CPageGroupsTree : public CSelectGroupsTreeCtrl
{
public:
    CPageGroupsTree(bool readOnly, int itemDataType, QWidget* parent, std::function<void()> changed)
        : CSelectGroupsTreeCtrl(readOnly, itemDataType, true, parent), m_changed(std::move(changed))
    {
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        CSelectGroupsTreeCtrl::mousePressEvent(event);
        m_changed();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        CSelectGroupsTreeCtrl::keyPressEvent(event);
        m_changed();
    }

private:
    std::function<void()> m_changed;
};

} // namespace

// ---- CBaseFoodGroupsPageXTP ----------------------------------------------------------------------

CBaseFoodGroupsPageXTP::CBaseFoodGroupsPageXTP(int itemDataType, int /*templateId*/, bool readOnly,
                                               int /*unused*/)
    : CUlvoPropertyPageXTP(IDD_ITEM_GROUPS_PAGE, 0), m_itemDataType(itemDataType),
      m_readOnly(readOnly ? 1 : 0)
{
    SetCaption("Groups");
}

CBaseFoodGroupsPageXTP::~CBaseFoodGroupsPageXTP() = default;

CBaseFoodInterface* CBaseFoodGroupsPageXTP::GetBaseFood() const
{
    auto* sheet = dynamic_cast<CBaseFoodPropertySheetXTP*>(GetParentSheet());
    return sheet != nullptr ? sheet->GetItem() : nullptr;
}

void CBaseFoodGroupsPageXTP::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    m_tree = new CPageGroupsTree(m_readOnly != 0, m_itemDataType, this, [this] { OnTreeChanged(); });
    KORVANA_SET_ID(m_tree, IDC_ITEM_GROUPS_TREE);
    m_tree->setHeaderHidden(true);
    column->addWidget(m_tree, 1);
    // Said in place of a tree the database could not give.
    m_unread = new QLabel(QStringLiteral("The groups could not be read from the database, so they cannot be "
                                         "changed here. They are read again when this page is shown once "
                                         "the database answers."),
                          this);
    m_unread->setObjectName(QStringLiteral("groupsUnread"));
    m_unread->setWordWrap(true);
    m_unread->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_unread->hide();
    column->addWidget(m_unread, 1);
    // The button keeps its place at the bottom left but is never shown.
    m_edit = new QPushButton(QStringLiteral("&Edit"), this);
    KORVANA_SET_ID(m_edit, IDC_ITEM_GROUPS_EDIT);
    m_edit->hide();
    column->addWidget(m_edit, 0, Qt::AlignLeft);
}

_ConnectionPtr CBaseFoodGroupsPageXTP::OpenConnection() const
{
    if (m_openConnection)
        return m_openConnection();
    CUlvoApp* app = GetUlvoApp();
    return app != nullptr ? app->OpenDatabaseConnection() : nullptr;
}

bool CBaseFoodGroupsPageXTP::OnInitDialog()
{
    CUlvoPropertyPageXTP::OnInitDialog();
    m_justTried = true;
    if (!ReadTree())
        return true;
    m_tree->setFocus();
    return false;
}

bool CBaseFoodGroupsPageXTP::OnSetActive()
{
    const bool tried = m_justTried;
    m_justTried = false;
    if (!CUlvoPropertyPageXTP::OnSetActive())
        return false;
    if (IsInitialized() && !m_loaded && !tried && ReadTree())
        m_tree->setFocus();
    return true;
}

namespace {

// Says that the groups could not be read: as an outage where the database is
// out of reach, as every command says it, else with the database's reason.
void TellGroupsUnread(const _ConnectionPtr& connection, const std::string& error)
{
    if (connection == nullptr) {
        // Opening the connection put what failed and why into the reporter.
        CErrorHandler& reporter = GetApplicationServices().GetErrorHandler();
        if (reporter.GetMessage().empty()) {
            GetApplicationServices().ReportError("read the groups.", daxLayer::DescribeDatabaseUnavailable(),
                                                 error, 1);
        } else {
            reporter.SetFailedAction("read the groups.");
            reporter.DisplayError(1);
        }
        return;
    }
    if (daxLayer::IsDatabaseUnavailable(connection)) {
        GetApplicationServices().ReportError("read the groups.", daxLayer::DescribeDatabaseUnavailable(),
                                             error, 1);
        return;
    }
    GetApplicationServices().ReportError("load the item groups.",
                                         "The groups could not be read from the database.", error, 1);
}

} // namespace

bool CBaseFoodGroupsPageXTP::ReadTree()
{
    m_loaded = false;
    _ConnectionPtr connection = OpenConnection();
    if (!connection) {
        ShowTreeRead(false);
        TellGroupsUnread(connection, std::string());
        return false;
    }
    CUlvoApp* app = GetUlvoApp();
    std::string error;
    bool secured = false;
    if (app != nullptr) {
        secured = app->IsSecurityEnabled(connection);
    } else {
        long level = 0;
        CPersist::GetSecuritySettings(connection, secured, level, error);
    }
    // A server that let the settings' wait run out gives no tree either; the
    // groups are not asked for after it.
    if (daxLayer::IsDatabaseUnavailable(connection)) {
        ShowTreeRead(false);
        TellGroupsUnread(connection, error);
        return false;
    }
    if (secured && !m_groupTypes.HasKey(4))
        m_groupTypes.Add(4);
    CLongVector excluded;
    excluded.Add(kAllergenRootKey);
    error.clear();
    if (!vdk::LoadPrimaryBasefoodGroup(connection, m_groupTypes, excluded, error, nullptr)) {
        ShowTreeRead(false);
        TellGroupsUnread(connection, error);
        return false;
    }
    m_tree->SetConnection(connection);
    CLongVector groups;
    if (CBaseFoodInterface* item = GetBaseFood())
        item->GetGroups(groups);
    m_tree->SetCheckedKeys(groups);
    // The tree's permissions are read as it fills; it says itself why they
    // could not be.
    if (daxLayer::IsDatabaseUnavailable(connection)) {
        m_tree->clear();
        ShowTreeRead(false);
        return false;
    }
    m_loaded = true;
    ShowTreeRead(true);
    DisableReservedGroups();
    if (m_tree->topLevelItemCount() > 0)
        m_tree->topLevelItem(0)->setExpanded(true);
    return true;
}

void CBaseFoodGroupsPageXTP::ShowTreeRead(bool read)
{
    m_tree->setVisible(read);
    m_unread->setVisible(!read);
}

void CBaseFoodGroupsPageXTP::DisableReservedGroups()
{
    CBaseFoodInterface* item = GetBaseFood();
    if (item == nullptr || item->IsUlvoItem())
        return;
    QTreeWidgetItem* parent = m_tree->FindItemByKey(kItemGroupsKey);
    if (parent == nullptr)
        return;
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem* child = parent->child(i);
        const int key = CCheckBoxTreeCtrl::ItemKey(child);
        m_tree->SetItemEnabled(child, m_readOnly == 0 && !IsReservedGroupKey(key));
    }
}

void CBaseFoodGroupsPageXTP::OnTreeChanged()
{
    CBaseFoodInterface* item = GetBaseFood();
    // Without the groups loaded the tree holds no ticks to write.
    if (item == nullptr || m_tree == nullptr || !m_loaded)
        return;
    CLongVector groups;
    item->GetGroups(groups);
    // A tick always adds or removes one key, so an equal count means no change.
    if (groups.GetCount() == m_tree->GetCheckedCount())
        return;
    OnPageModified();
    item->SetGroups(m_tree->GetCheckedKeys());
}

void CBaseFoodGroupsPageXTP::OnPageModified()
{
    if (m_modified)
        m_modified();
}

bool CBaseFoodGroupsPageXTP::RefreshPage()
{
    if (!IsInitialized() || !m_loaded)
        return false;
    CLongVector groups;
    if (CBaseFoodInterface* item = GetBaseFood())
        item->GetGroups(groups);
    m_tree->SetCheckedKeys(groups);
    // The refilled tree offers every group again; the item may since have
    // become the user's own (Save As of a maker's item), and a group it may
    // not hold must not be offered, or the save would drop the tick unsaid.
    DisableReservedGroups();
    if (m_tree->topLevelItemCount() > 0)
        m_tree->topLevelItem(0)->setExpanded(true);
    return true;
}

// ---- the bindings --------------------------------------------------------------------------------

CRecipeGroupsPageXTP::CRecipeGroupsPageXTP(bool readOnly, int unused)
    : CBaseFoodGroupsPageXTP(2, IDD_ITEM_GROUPS_PAGE, readOnly, unused)
{
    m_groupTypes.Add(2);
    m_groupTypes.Add(1);
}

CIngredientGroupsPageXTP::CIngredientGroupsPageXTP(bool readOnly, int unused)
    : CBaseFoodGroupsPageXTP(4, IDD_ITEM_GROUPS_PAGE, readOnly, unused)
{
    m_groupTypes.Add(2);
    m_groupTypes.Add(1);
}

bool CIngredientGroupsPageXTP::RefreshPage()
{
    if (!IsInitialized())
        return true;
    return CBaseFoodGroupsPageXTP::RefreshPage();
}

CPersonGroupsPageXTP::CPersonGroupsPageXTP(bool readOnly, int unused)
    : CBaseFoodGroupsPageXTP(1, IDD_ITEM_GROUPS_PAGE, readOnly, unused)
{
    m_groupTypes.Add(2);
    m_groupTypes.Add(3);
}

bool CPersonGroupsPageXTP::OnInitDialog()
{
    CBaseFoodGroupsPageXTP::OnInitDialog();
    m_description =
        "You can associate the Person to a group by checking the corresponding box. You may, for "
        "instance, use the groups to organize your files and restrict searches to find the Persons "
        "that belong to a group or groups.";
    GetTree()->setWhatsThis(QString::fromStdString(m_description));
    SetModified(false);
    return true;
}
