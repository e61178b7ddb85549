/*
 * Lets the user tick item groups and hands back the ticked keys. CreateControls builds the tree,
 * OnInitDialog loads the groups that suit the kind bits and sets the ticks, and OnOK reads them
 * back. m_groups holds the starting keys until OK replaces them, so after a cancel it still has
 * the keys passed in.
 */
#include "searchui/SelectGroupsDialog.h"

#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "refdata/lookups/GroupTrees.h"
#include "resources/resource.h"
#include "searchui/SearchUiSettings.h"

#include "app/UlvoApp.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CSelectGroupsDialog::CSelectGroupsDialog(int kindBits, const CLongVector& checked, QWidget* parent)
    : CUlvoDialog(IDD_SELECT_GROUPS, parent), m_kindBits(kindBits), m_groups(checked)
{
}

void CSelectGroupsDialog::CreateControls()
{
    setWindowTitle(QStringLiteral("Select Groups "));
    auto* outer = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("Select the groups to include when searching."), this);
    outer->addWidget(text);
    // The search limits itself to groups the user picks; what the user may
    // open is checked when an item is opened.
    m_tree = new CSelectGroupsTreeCtrl(false, m_kindBits, false, this);
    KORVANA_SET_ID(m_tree, IDC_SELECT_GROUPS_TREE);
    const QRect size = mfc::MapDialogRect(this, 0, 0, 250, 180);
    // The size is given in dialog units and mapped to pixels. It is only a minimum: the stretch
    // factor below gives the tree the spare height.
    m_tree->setMinimumSize(size.size());
    outer->addWidget(m_tree, 1);
    outer->addLayout(mfc::MakeOkCancelRow(this));
}

bool CSelectGroupsDialog::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    _ConnectionPtr connection = searchui::OpenConnection();
    if (!connection)
        return false;
    CLongVector types;
    // Type 2 is loaded for all kinds. Kind bits 6 (recipes and ingredients) add type 1 and exclude
    // group 600000; bits 1 (persons) add type 3 and exclude nothing.
    types.Add(2);
    if ((m_kindBits & (2 | 4)) != 0)
        types.Add(1);
    if ((m_kindBits & 1) != 0)
        types.Add(3);
    if (CUlvoApp* app = GetUlvoApp(); app != nullptr && app->IsSecurityEnabled(connection))
        types.Add(4);
    CLongVector excluded;
    if ((m_kindBits & 2) != 0)
        excluded.Add(600000);
    std::string error;
    vdk::LoadPrimaryBasefoodGroup(connection, types, excluded, error, nullptr);
    m_tree->SetCheckedKeys(m_groups);
    m_tree->expandToDepth(0);
    m_tree->setFocus();
    return true;
}

void CSelectGroupsDialog::OnOK()
{
    // Ticks made with the keyboard count as well as those made with the mouse.
    m_groups = m_tree->GetCheckedKeys();
    EndDialog(mfc::IDOK);
}
