/*
 * Lets a user tick HACCP points for a recipe in a tree. CreateControls builds the tree,
 * OnInitDialog loads the points, ticks the recipe's selected keys and opens the top rows, and OnOK
 * copies the ticks back. The recipe is borrowed, may be null, and is written nowhere here but in
 * OnOK, so closing the dialog another way leaves it unchanged.
 */
#include "editors/EditHACCPDialog.h"

#include "app/GroupTreeCtrls.h"
#include "editors/EditorServices.h"
#include "foodmodel/Recipe.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "refdata/lookups/GroupTrees.h"
#include "resources/resource.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// The recipe HACCP types the tree shows.
constexpr int kHACCPTypes[] = {1, 2};

} // namespace

CEditHACCPDialog::CEditHACCPDialog(CRecipe* recipe, bool preview, QWidget* parent)
    : CUlvoDialog(IDD_EDIT_HACCP, 0, parent), m_recipe(recipe), m_preview(preview)
{
}

void CEditHACCPDialog::CreateControls()
{
    setWindowTitle(QStringLiteral("Edit HACCP"));
    auto* layout = new QVBoxLayout(this);
    m_tree = new CSelectHACCPTreeCtrl(m_preview, this);
    KORVANA_SET_ID(m_tree, IDC_EDIT_HACCP_TREE);
    const QRect size = mfc::MapDialogRect(this, 0, 0, 336, 150);
    m_tree->setMinimumSize(size.width(), size.height());
    auto* note =
        new QLabel(QStringLiteral("You can add new HACCP designations in Database › Modify › HACCP if "
                                  "what you need is not available. User-created items will appear in blue."),
                   this);
    KORVANA_SET_ID(note, IDC_EDIT_HACCP_NOTE);
    note->setWordWrap(true);
    layout->addWidget(m_tree, 1);
    layout->addWidget(note);
    layout->addLayout(mfc::MakeOkCancelRow(this));
}

bool CEditHACCPDialog::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    _ConnectionPtr connection = OpenEditorConnection();
    if (connection == nullptr)
        return false;
    CLongVector types;
    for (const int type : kHACCPTypes)
        types.Add(type);
    std::string error;
    // A tree that loads only in part still shows what it has.
    vdk::LoadPrimaryRecipeHACCPs(connection, types, error, nullptr);
    // Without a recipe this list stays empty and the tree opens with nothing ticked.
    CLongVector selected;
    if (m_recipe != nullptr)
        m_recipe->GetSelectedHACCPsList().GetKeys(selected);
    m_tree->SetCheckedKeys(selected);
    // Rows below the top level are not expanded here.
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        m_tree->topLevelItem(i)->setExpanded(true);
    m_tree->setFocus();
    return false;
}

// WasOkPressed answers true after OK in a preview too; the preview flag keeps the recipe from
// being written, not the dialog from reporting OK.
void CEditHACCPDialog::OnOK()
{
    m_okPressed = true;
    if (m_recipe != nullptr && !m_preview)
        m_recipe->GetSelectedHACCPsList().SetKeys(m_tree->GetCheckedKeys());
    EndDialog(mfc::IDOK);
}
