/*
 * Two modal questions about ingredient statements are built here as dialogs, with a chooser that
 * runs them and passes the answers on. Control takes the same path in both: the constructor ties
 * button commands to result codes, CreateControls makes the widgets, OnInitDialog fills the list
 * from the keys, and a button ends the dialog with its code. The chooser makes a dialog for one
 * question, waits in DoModal and reads the result, and for similar statements also the chosen key.
 * The key vectors are copied into the dialogs, while the services are held by reference and must
 * outlive them.
 */
#include "labeldialogs/ISSharedDialogs.h"

#include "foundation/persist/BaseFoodInfo.h"
#include "labeldialogs/DialogButton.h"
#include "labeldialogs/StatementList.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "resources/resource.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using labeldialogs::Button;

// The stretch at both ends keeps the buttons centred at any width. The row has no parent yet; the
// caller's addLayout takes ownership of it.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* button : buttons)
        row->addWidget(button);
    row->addStretch(1);
    return row;
}

} // namespace

CISShared::CISShared(const CLongVector& foods, const CStatementServices& services, QWidget* parent)
    : CUlvoDialog(IDD_IS_SHARED, parent), m_foods(foods), m_services(services)
{
    BeginMessageMap();
    // The two answers differ only in their result code. Nothing is updated here; the caller acts
    // on the code.
    OnCommand(IDC_IS_UPDATE_ALL, [this] { EndDialog(IDR_IS_FIRST_CHOICE); });
    OnCommand(IDC_IS_UPDATE_ONE, [this] { EndDialog(IDR_IS_SECOND_CHOICE); });
}

void CISShared::CreateControls()
{
    setWindowTitle(QStringLiteral("Ingredient Statement Shared"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("The ingredient you have changed is shared by other items (see below)."), this));
    m_list = new QTreeWidget(this);
    KORVANA_SET_ID(m_list, IDC_IS_LIST);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHeaderLabels({QStringLiteral("Item Name")});
    layout->addWidget(m_list, 1);
    layout->addWidget(new QLabel(QStringLiteral("How would you like to handle the changes?"), this));
    layout->addWidget(new QLabel(QStringLiteral("UPDATE ALL.\tALL the items above will be updated.\n"
                                                "UPDATE ONE.  Only the ONE item you were editing will be "
                                                "updated."),
                                 this));
    QPushButton* all = Button(this, "Update &All", IDC_IS_UPDATE_ALL, "IDC_IS_UPDATE_ALL");
    // Enter answers with Update All unless the focus is on another button.
    all->setDefault(true);
    layout->addLayout(ButtonRow({all, Button(this, "Update &One", IDC_IS_UPDATE_ONE, "IDC_IS_UPDATE_ONE"),
                                 Button(this, "Cancel", mfc::IDCANCEL, "IDCANCEL")}));
    setMinimumSize(mfc::MapDialogRect(this, 0, 0, 312, 178).size());
}

bool CISShared::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    m_list->clear();
    _ConnectionPtr connection = m_services.Connect();
    // A food counts as read only if the call returns 0 and leaves no error text. One that fails
    // gets no row and no message, so three keys with one failure show two names.
    for (int i = 0; i < m_foods.GetCount(); ++i) {
        SYSTEMTIME modified{};
        std::string description;
        std::string error;
        if (CPersist::GetBaseFoodModifyDate(connection, m_foods.GetAt(i), modified, description, error) ==
                0 &&
            error.empty())
            m_list->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromStdString(description)}));
    }
    return true;
}

CISDuplicate::CISDuplicate(const CLongVector& statements, const CStatementServices& services, QWidget* parent)
    : CUlvoDialog(IDD_IS_DUPLICATE, parent), m_statements(statements), m_services(services)
{
    BeginMessageMap();
    OnCommand(IDC_IS_USE_SELECTED, [this] { OnUseSelected(); });
    OnCommand(IDC_IS_CREATE_NEW, [this] { EndDialog(IDR_IS_SECOND_CHOICE); });
}

void CISDuplicate::CreateControls()
{
    setWindowTitle(QStringLiteral("Duplicate Alternate Name"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("There are other ingredient statements with similar "
                                                "descriptions (listed below).\nWould you like to use one of "
                                                "these or create a new entry?"),
                                 this));
    layout->addWidget(
        new QLabel(QStringLiteral("USE SELECTED.  The selected item will be used.\nCREATE NEW.  A "
                                  "new ingredient statement will be created."),
                   this));
    m_list = new QTreeWidget(this);
    KORVANA_SET_ID(m_list, IDC_IS_LIST);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_list, 1);
    QPushButton* create = Button(this, "Create &New", IDC_IS_CREATE_NEW, "IDC_IS_CREATE_NEW");
    // Enter creates a new entry by default, although OnInitDialog selects the first row. Taking a
    // stored statement needs the other button or a double click.
    create->setDefault(true);
    layout->addLayout(ButtonRow({Button(this, "&Use Selected", IDC_IS_USE_SELECTED, "IDC_IS_USE_SELECTED"),
                                 create, Button(this, "Cancel", mfc::IDCANCEL, "IDCANCEL")}));
    setMinimumSize(mfc::MapDialogRect(this, 0, 0, 288, 178).size());
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* row) { OnDoubleClick(row); });
}

bool CISDuplicate::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    // Size and layout are settled first, so that the list already has its geometry when the
    // columns are set up.
    resize(size().expandedTo(minimumSize()));
    layout()->activate();
    SetupStatementListColumns(m_list, m_services);
    FillStatementList(m_list, m_statements, -1, m_services, this);
    // The first row is made both current and selected, because OnUseSelected asks for both. With
    // an empty list nothing is selected and that button has no effect.
    if (m_list->topLevelItemCount() > 0) {
        m_list->setCurrentItem(m_list->topLevelItem(0));
        m_list->topLevelItem(0)->setSelected(true);
    }
    return true;
}

void CISDuplicate::OnUseSelected()
{
    QTreeWidgetItem* row = m_list->currentItem();
    // Qt can keep a current row that is no longer selected, so both are tested. Without a selected
    // row the key goes back to -1 and the dialog stays open.
    if (row == nullptr || !row->isSelected()) {
        m_chosenKey = -1;
        return;
    }
    m_chosenKey = StatementRowKey(row);
    EndDialog(IDR_IS_FIRST_CHOICE);
}

void CISDuplicate::OnDoubleClick(QTreeWidgetItem* row)
{
    if (row == nullptr)
        return;
    // The key is set before the dialog ends, because ChooseSimilar reads it once DoModal has
    // returned.
    m_chosenKey = StatementRowKey(row);
    EndDialog(IDR_IS_FIRST_CHOICE);
}

int CStatementKeyDialogs::ChooseSharing(const CLongVector& foods)
{
    CISShared dialog(foods, m_services, m_parent);
    return dialog.DoModal();
}

int CStatementKeyDialogs::ChooseSimilar(const CLongVector& statements, long& chosen)
{
    CISDuplicate dialog(statements, m_services, m_parent);
    const int result = dialog.DoModal();
    // The key is written for every result. It is -1 after Create New or Cancel, since the key is
    // set to a row's only on the way to IDR_IS_FIRST_CHOICE; callers should look at the result
    // first.
    chosen = dialog.GetChosenKey();
    return result;
}

void CStatementKeyDialogs::ShowError(const std::string& text)
{
    mfc::AfxMessageBox(text, mfc::MB_OK, m_parent);
}
