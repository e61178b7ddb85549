/*
 * Lets the user divide a group's reports between a shown and a "More" list and order the shown
 * ones. Each edit goes to m_group first, after which FillLists rebuilds both list widgets from it,
 * so a row number is also the index into the matching entry list. Rebuilding loses the selection,
 * so the handlers read the current row before it and set a new one after it. Tooltips take the
 * same row-to-entry path, reached through an event filter on the list viewports.
 */
#include "app/SelectTaskPanelItemsDialog.h"

#include "app/ReportsGroups.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "resources/resource.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

CSelectTaskPanelItemsDialog::CSelectTaskPanelItemsDialog(CReportsConfigurableGroup& group, QWidget* parent)
    : CUlvoDialog(IDD_SELECT_TASK_PANEL_ITEMS, parent), m_group(group)
{
}

void CSelectTaskPanelItemsDialog::CreateControls()
{
    setWindowTitle(QStringLiteral("Configure Reports to Show"));
    // Sizes are given in dialog units and turned into pixels for this dialog, so the layout
    // follows its font.
    auto size = [this](int width, int height) {
        return mfc::MapDialogRect(this, 0, 0, width, height).size();
    };
    auto button = [this, &size](const char* text, int id, const char* name, int width) {
        auto* made = new QPushButton(QString::fromLatin1(text), this);
        mfc::SetDlgCtrlID(made, id, name);
        // An auto-default button would be pressed by Enter while it has the focus; these are meant
        // for clicks.
        made->setAutoDefault(false);
        made->setMinimumSize(size(width, 14));
        return made;
    };
    auto list = [this, &size](int id, const char* name, int height) {
        auto* made = new QListWidget(this);
        mfc::SetDlgCtrlID(made, id, name);
        made->setSelectionMode(QAbstractItemView::SingleSelection);
        made->setMinimumSize(size(160, height));
        // Tooltip events of a scrolling widget arrive at its viewport, so the filter has to sit
        // there and not on the list itself.
        made->viewport()->installEventFilter(this);
        return made;
    };

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Select reports to show in Task Panel and Reports menu:"), this));
    auto* grid = new QGridLayout;
    m_moreLabel = new QLabel(QStringLiteral("More Reports List:"), this);
    mfc::SetDlgCtrlID(m_moreLabel, IDC_TASK_PANEL_MORE_LABEL, "IDC_TASK_PANEL_MORE_LABEL");
    m_moreList = list(IDC_TASK_PANEL_MORE_LIST, "IDC_TASK_PANEL_MORE_LIST", 185);
    m_moreLabel->setBuddy(m_moreList);
    m_putInShow = button("Put in Show >>", IDC_TASK_PANEL_PUT_IN_SHOW, "IDC_TASK_PANEL_PUT_IN_SHOW", 60);
    m_putInMore = button("<< Put in More", IDC_TASK_PANEL_PUT_IN_MORE, "IDC_TASK_PANEL_PUT_IN_MORE", 60);
    auto* showLabel = new QLabel(QStringLiteral("Show Reports List:"), this);
    m_showList = list(IDC_TASK_PANEL_SHOW_LIST, "IDC_TASK_PANEL_SHOW_LIST", 170);
    showLabel->setBuddy(m_showList);
    m_moveUp = button("Move Up", IDC_TASK_PANEL_MOVE_UP, "IDC_TASK_PANEL_MOVE_UP", 50);
    m_moveDown = button("Move Down", IDC_TASK_PANEL_MOVE_DOWN, "IDC_TASK_PANEL_MOVE_DOWN", 50);
    m_sort = button("Sort", IDC_TASK_PANEL_SORT, "IDC_TASK_PANEL_SORT", 50);

    auto* middle = new QVBoxLayout;
    middle->addSpacing(size(0, 27).height());
    middle->addWidget(m_putInShow);
    middle->addWidget(m_putInMore);
    middle->addStretch(1);
    auto* moves = new QHBoxLayout;
    moves->addWidget(m_moveUp);
    moves->addWidget(m_moveDown);
    moves->addWidget(m_sort);
    grid->addWidget(m_moreLabel, 0, 0);
    // The list spans two rows, beside both the show list and its move buttons: its 185 units
    // roughly equal the show list's 170 plus a button's 14.
    grid->addWidget(m_moreList, 1, 0, 2, 1);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(showLabel, 0, 2);
    grid->addWidget(m_showList, 1, 2);
    grid->addLayout(moves, 2, 2);
    // Extra height goes to the lists' row and extra width is shared by the two list columns, so
    // the buttons between them keep their width.
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid, 1);
    QPushButton* ok = nullptr;
    QHBoxLayout* closing = mfc::MakeOkCancelRow(this, QStringLiteral("OK"), &ok);
    // The closing buttons stand in the middle, as the template places them.
    closing->insertStretch(0, 1);
    layout->addLayout(closing);

    connect(m_putInShow, &QPushButton::clicked, this, [this] { OnPutInShow(); });
    connect(m_putInMore, &QPushButton::clicked, this, [this] { OnPutInMore(); });
    // A double click first makes the clicked row current, so the button handlers, which work on
    // the current row, serve here unchanged.
    connect(m_moreList, &QListWidget::itemDoubleClicked, this, [this] { OnPutInShow(); });
    connect(m_showList, &QListWidget::itemDoubleClicked, this, [this] { OnPutInMore(); });
    // UpdateMoveButtons uses both move buttons, so this connection is made only after they exist.
    connect(m_showList, &QListWidget::currentRowChanged, this, [this] { UpdateMoveButtons(); });
    connect(m_moveUp, &QPushButton::clicked, this, [this] { OnMoveUp(); });
    connect(m_moveDown, &QPushButton::clicked, this, [this] { OnMoveDown(); });
    connect(m_sort, &QPushButton::clicked, this, [this] { OnSort(); });
}

bool CSelectTaskPanelItemsDialog::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    // The lists must exist by now, and they must be filled before a first row can be selected. A
    // side that starts empty gets its source button disabled instead.
    FillLists();
    if (m_showList->count() > 0)
        m_showList->setCurrentRow(0);
    else
        m_putInMore->setEnabled(false);
    if (m_moreList->count() > 0)
        m_moreList->setCurrentRow(0);
    else
        m_putInShow->setEnabled(false);
    // The move buttons follow the show list's selection from here on.
    m_moveUp->setEnabled(true);
    m_moveDown->setEnabled(true);
    return true;
}

void CSelectTaskPanelItemsDialog::FillLists()
{
    // Clearing would otherwise emit currentRowChanged and run UpdateMoveButtons on a half-filled
    // list. The blockers end with this method, so a caller's later setCurrentRow does signal.
    const QSignalBlocker blockShow(m_showList);
    const QSignalBlocker blockMore(m_moreList);
    m_showList->clear();
    m_moreList->clear();
    for (const CMenuData* entry : m_group.GetShownList().Entries())
        m_showList->addItem(QString::fromStdString(entry->m_name));
    for (const CMenuData* entry : m_group.GetHiddenList().Entries())
        m_moreList->addItem(QString::fromStdString(entry->m_name));
}

void CSelectTaskPanelItemsDialog::OnPutInShow()
{
    const int position = m_moreList->currentRow();
    if (position < 0)
        return;
    m_group.Show(position);
    FillLists();
    if (m_moreList->count() > 0)
        m_moreList->setCurrentRow(std::min(position, m_moreList->count() - 1));
    else
        m_putInShow->setEnabled(false);
    if (m_showList->count() > 0) {
        // The show list may have been empty until now, with this button disabled.
        m_putInMore->setEnabled(true);
        m_showList->setCurrentRow(m_showList->count() - 1);
    }
}

void CSelectTaskPanelItemsDialog::OnPutInMore()
{
    const int position = m_showList->currentRow();
    if (position < 0)
        return;
    m_group.Hide(position);
    FillLists();
    // Mirrors OnPutInShow with the lists swapped: the row number is kept, or clamped to the last
    // row, and the button turns off once nothing is left to hide.
    if (m_showList->count() > 0)
        m_showList->setCurrentRow(std::min(position, m_showList->count() - 1));
    else
        m_putInMore->setEnabled(false);
    if (m_moreList->count() > 0) {
        m_moreList->setCurrentRow(m_moreList->count() - 1);
        m_putInShow->setEnabled(true);
    }
}

void CSelectTaskPanelItemsDialog::UpdateMoveButtons()
{
    const int selected = m_showList->currentRow();
    // With three rows, row 0 disables Move Up, and row 2 disables Move Down because 2 + 1 equals
    // the count. A single row disables both.
    m_moveUp->setEnabled(selected != 0);
    m_moveDown->setEnabled(selected + 1 != m_showList->count());
}

void CSelectTaskPanelItemsDialog::OnMoveUp()
{
    const int selected = m_showList->currentRow();
    // Covers both no selection (-1) and the top row, which has nowhere to go.
    if (selected <= 0)
        return;
    // The entry is fetched before RemoveShown, since afterwards the index stands for another one.
    CMenuData* entry = m_group.GetShownList().GetAt(selected);
    m_group.RemoveShown(selected);
    m_group.InsertShown(selected - 1, entry);
    m_group.SetChanged(1);
    FillLists();
    m_showList->setCurrentRow(selected - 1);
    UpdateMoveButtons();
}

void CSelectTaskPanelItemsDialog::OnMoveDown()
{
    const int selected = m_showList->currentRow();
    if (selected < 0 || selected >= m_showList->count() - 1)
        return;
    CMenuData* entry = m_group.GetShownList().GetAt(selected);
    m_group.RemoveShown(selected);
    // The index counts in the list without the entry: moving B down in A, B, C removes it to leave
    // A, C, and inserting at 1 + 1 = 2 gives A, C, B.
    m_group.InsertShown(selected + 1, entry);
    m_group.SetChanged(1);
    FillLists();
    m_showList->setCurrentRow(selected + 1);
    UpdateMoveButtons();
}

void CSelectTaskPanelItemsDialog::OnSort()
{
    m_group.SortShown();
    m_group.SetChanged(1);
    FillLists();
    // Rows have changed places, so none is kept selected; the move handlers and OnPutInMore return
    // at once on row -1 until a row is picked.
    m_showList->setCurrentRow(-1);
}

bool CSelectTaskPanelItemsDialog::GetTooltip(QListWidget* list, const QPoint& point, QString& text,
                                             QPoint& anchor) const
{
    // The list widget decides which entry list its rows index into; any other widget gets no
    // tooltip.
    const CMenuDataList* entries = list == m_showList   ? &m_group.GetShownList()
                                   : list == m_moreList ? &m_group.GetHiddenList()
                                                        : nullptr;
    if (entries == nullptr || list->count() == 0)
        return false;
    // Below the last entry the nearest one answers.
    QListWidgetItem* item = list->itemAt(point);
    // The count was tested above, so a last item exists here.
    if (item == nullptr)
        item = list->item(list->count() - 1);
    const int row = list->row(item);
    // The row must still have an entry behind it, and a row scrolled wholly above the viewport,
    // with a negative bottom edge, gives no tooltip.
    if (row < 0 || row >= entries->GetCount() || list->visualItemRect(item).bottom() < 0)
        return false;
    text = QString::fromStdString(MarkupToRichText(entries->GetAt(row)->GetMarkupText()));
    // The anchor hangs on the row's centre and not on the mouse, so the tooltip stays put while
    // the pointer moves within a row.
    anchor = list->viewport()->mapToGlobal(list->visualItemRect(item).center()) + QPoint(1, 1);
    return true;
}

bool CSelectTaskPanelItemsDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        for (QListWidget* list : {m_showList, m_moreList}) {
            if (list != nullptr && watched == list->viewport()) {
                QString text;
                QPoint anchor;
                // The event's position is already in viewport coordinates, as itemAt expects.
                if (GetTooltip(list, static_cast<QHelpEvent*>(event)->pos(), text, anchor))
                    QToolTip::showText(anchor, text, list->viewport());
                else
                    QToolTip::hideText();
                // Handled in both cases, so the list's own tooltip handling does not run after
                // this.
                return true;
            }
        }
    }
    return CUlvoDialog::eventFilter(watched, event);
}
