/*
 * Shows stored ingredient statements in a list from which the user picks one, and lets them edit
 * or remove statements on the way. The choice is kept in m_chosenKey, which starts as the current
 * key and changes only on OK or a double click. Edit and Remove work on the database at once, so
 * cancelling this dialog does not undo them, and the list is filled again afterwards to show the
 * result.
 */
#include "labeldialogs/ISSelectDialog.h"

#include "foundation/persist/IngredientStatements.h"
#include "foundation/persist/ItemDeletes.h"
#include "labeldialogs/DialogButton.h"
#include "labeldialogs/ISEdit.h"

#include "labeldialogs/StatementList.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "resources/StringTable.h"
#include "resources/resource.h"
#include <QLayout>

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using labeldialogs::Button;

} // namespace

CISSelectDialog::CISSelectDialog(const CLongVector& keys, long currentKey, const CStatementServices& services,
                                 QWidget* parent)
    : CUlvoResizeDialog(IDD_IS_SELECT, parent), m_keys(keys), m_chosenKey(currentKey), m_services(services)
{
    BeginMessageMap();
    OnCommand(IDC_IS_EDIT, [this] { OnEdit(); });
    OnCommand(IDC_IS_REMOVE, [this] { OnRemove(); });
}

void CISSelectDialog::CreateControls()
{
    setWindowTitle(QStringLiteral("Select Ingredient Statement"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    KORVANA_SET_ID(m_list, IDC_IS_LIST);
    // Several rows can be selected for Remove; OK and Edit use the current row alone.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* ok = Button(this, "OK", mfc::IDOK, "IDOK");
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(Button(this, "Cancel", mfc::IDCANCEL, "IDCANCEL"));
    buttons->addWidget(Button(this, "&Edit", IDC_IS_EDIT, "IDC_IS_EDIT"));
    buttons->addWidget(Button(this, "&Remove", IDC_IS_REMOVE, "IDC_IS_REMOVE"));
    buttons->addStretch(1);
    layout->addLayout(buttons);
    m_templateSize = mfc::MapDialogRect(this, 0, 0, 366, 226).size();
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* row) {
        if (row == nullptr)
            return;
        m_chosenKey = StatementRowKey(row);
        EndDialog(mfc::IDOK);
    });
}

bool CISSelectDialog::OnInitDialog()
{
    CUlvoResizeDialog::OnInitDialog();
    // The columns share the list's width: lay the dialog out first.
    OpenAtTemplateSize(this, m_templateSize);
    // The order matters: the restored placement changes the width, and the layout must be applied
    // again before the columns are measured from the list.
    RestoreDialogPlacement(this, "CISSelectDialog");
    layout()->activate();
    SetupStatementListColumns(m_list, m_services);
    FillList();
    return true;
}

void CISSelectDialog::hideEvent(QHideEvent* event)
{
    SaveDialogPlacement(this, "CISSelectDialog");
    CUlvoResizeDialog::hideEvent(event);
}

void CISSelectDialog::FillList()
{
    FillStatementList(m_list, m_keys, m_chosenKey, m_services, this);
}

void CISSelectDialog::OnOK()
{
    QTreeWidgetItem* row = m_list->currentItem();
    // A row can stay current after a Ctrl+click has deselected it, so being current is not enough.
    // Without a selected row OK does nothing and the dialog stays open.
    if (row == nullptr || !row->isSelected())
        return;
    m_chosenKey = StatementRowKey(row);
    EndDialog(mfc::IDOK);
}

void CISSelectDialog::OnEdit()
{
    QTreeWidgetItem* row = m_list->currentItem();
    if (row == nullptr || !row->isSelected())
        return;
    CIngredientStatementInfo statement;
    statement.SetKey(StatementRowKey(row));
    std::string error;
    // Loaded by key, so the editor starts from what the database holds now and not from the texts
    // in the list.
    if (statement.LoadFromDB(m_services.Connect(), error) != 0) {
        mfc::AfxMessageBox(error, mfc::MB_OK, this);
        return;
    }
    CISEdit edit(statement, 0, m_services, this);
    if (edit.DoModal() == mfc::IDOK)
        FillList();
}

void CISSelectDialog::OnRemove()
{
    const QList<QTreeWidgetItem*> rows = m_list->selectedItems();
    if (rows.isEmpty())
        return;
    const int answer = mfc::AfxMessageBox(LoadResourceString(IDS_CONFIRM_DELETE_ITEMS),
                                          mfc::MB_YESNO | mfc::MB_ICONWARNING, this);
    if (answer == mfc::IDYES) {
        // The keys are copied first, so the loop and its message boxes no longer depend on the
        // list's rows.
        std::vector<long> keys;
        for (const QTreeWidgetItem* row : rows)
            keys.push_back(StatementRowKey(row));
        _ConnectionPtr connection = m_services.Connect();
        for (const long key : keys) {
            CLongVector foods;
            std::string error;
            // Each key is judged by itself, and a refusal or error skips only that one: of three
            // statements with the second in use, the first and third are deleted and one message
            // appears.
            if (CPersist::FindSharedIngredientStatement(connection, key, foods, error) != 0) {
                // A statement whose users cannot be told is kept, and the user learns why.
                mfc::AfxMessageBox(error, mfc::MB_OK, this);
                continue;
            }
            if (foods.GetCount() > 0) {
                mfc::AfxMessageBox("Ingredient statement still in use", mfc::MB_OK, this);
                continue;
            }
            if (CPersist::DeleteIngredientStatement(connection, key, error) != 0)
                mfc::AfxMessageBox(error, mfc::MB_OK, this);
        }
    }
    // Also reached after a No, where it just shows the same statements again.
    FillList();
}
