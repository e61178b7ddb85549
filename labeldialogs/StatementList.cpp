/*
 * Builds and fills the tree list of ingredient statements. SetupStatementListColumns lays out a
 * name and a text column per shown language, and AddStatementRow fills the cells in that same
 * order. Each row also carries its English name, English text and key as hidden data on column 0;
 * sorting and key lookup use these, not the visible cells. FillStatementList ties it together:
 * clear, load, add rows, sort, then select the current key.
 */
#include "labeldialogs/StatementList.h"

#include "foundation/persist/IngredientStatements.h"
#include "platform/mfc/MessageBox.h"

#include <QHeaderView>

namespace {

constexpr int kNameRole = Qt::UserRole;
constexpr int kTextRole = Qt::UserRole + 1;
constexpr int kKeyRole = Qt::UserRole + 2;

// A row that sorts by its hidden data. QTreeWidget sorts through operator<, whose default compares
// the visible text of the sort column; this one ignores the column and uses CompareStatementRows,
// so equal names are ordered by text.
class CStatementRow : public QTreeWidgetItem
{
public:
    CStatementRow() : QTreeWidgetItem(QTreeWidgetItem::UserType) {}
    bool operator<(const QTreeWidgetItem& other) const override
    {
        return CompareStatementRows(this, &other) < 0;
    }
};

} // namespace

void SetupStatementListColumns(QTreeWidget* list, const CStatementServices& services)
{
    const bool french = services.ShowFrench();
    const bool spanish = services.ShowSpanish();
    QStringList captions;
    if (!french && !spanish) {
        captions << QStringLiteral("Alternate Name") << QStringLiteral("Ingredient Statement Text");
    } else {
        captions << QStringLiteral("English Alternate") << QStringLiteral("English Text");
        if (french)
            captions << QStringLiteral("French Alternate") << QStringLiteral("French Text");
        if (spanish)
            captions << QStringLiteral("Spanish Alternate") << QStringLiteral("Spanish Text");
    }
    list->setColumnCount(static_cast<int>(captions.size()));
    list->setHeaderLabels(captions);
    list->setRootIsDecorated(false);
    list->setAllColumnsShowFocus(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The last column is not stretched, so the widths set below hold. At 400 pixels, English alone
    // gives 100 and 300; two languages give four columns of 100, and three give six of 100, which
    // is wider than the list and scrolls sideways.
    list->header()->setStretchLastSection(false);
    // The width inside the frame: the viewport of a list not shown yet has no size of its own.
    const int width = list->contentsRect().width();
    const int textWidth =
        (!french && !spanish) ? static_cast<int>(width * 0.75) : static_cast<int>(width * 0.25);
    for (int column = 0; column < list->columnCount(); ++column)
        list->setColumnWidth(column, column % 2 == 0 ? static_cast<int>(width * 0.25) : textWidth);
}

void AddStatementRow(int position, QTreeWidget* list, const CIngredientStatementInfo& statement,
                     const CStatementServices& services)
{
    auto* row = new CStatementRow;
    // Name and text are kept here unaltered, as the comparison reads them; the visible text cell
    // below has its white space collapsed.
    row->setData(0, kNameRole, QString::fromStdString(statement.GetAltName(1)));
    row->setData(0, kTextRole, QString::fromStdString(statement.GetStatementText(1)));
    row->setData(0, kKeyRole, static_cast<qlonglong>(statement.GetKey()));
    // The order must match the captions in SetupStatementListColumns, or texts end up under the
    // wrong language.
    std::vector<long> languages{1};
    if (services.ShowFrench())
        languages.push_back(2);
    if (services.ShowSpanish())
        languages.push_back(3);
    int column = 0;
    for (const long language : languages) {
        row->setText(column++, QString::fromStdString(statement.GetAltName(language)));
        // One line per row: the list shows where a text goes on, not its breaks.
        row->setText(column++, QString::fromStdString(statement.GetStatementText(language)).simplified());
    }
    // The position can lie past the end when earlier keys failed to load: with three keys of which
    // the second fails, the third arrives with position 2 while the list has one row, and is
    // placed at 1. The list owns the row from here on.
    list->insertTopLevelItem(std::clamp(position, 0, list->topLevelItemCount()), row);
}

void ClearStatementList(QTreeWidget* list)
{
    list->clear();
}

long StatementRowKey(const QTreeWidgetItem* row)
{
    if (row == nullptr || !row->data(0, kKeyRole).isValid())
        return -1;
    return static_cast<long>(row->data(0, kKeyRole).toLongLong());
}

int CompareStatementRows(const QTreeWidgetItem* first, const QTreeWidgetItem* second)
{
    const int names = QString::compare(first->data(0, kNameRole).toString(),
                                       second->data(0, kNameRole).toString(), Qt::CaseInsensitive);
    if (names != 0)
        return names;
    return QString::compare(first->data(0, kTextRole).toString(), second->data(0, kTextRole).toString(),
                            Qt::CaseInsensitive);
}

bool FillStatementList(QTreeWidget* list, const CLongVector& keys, long currentKey,
                       const CStatementServices& services, QWidget* messageParent)
{
    ClearStatementList(list);
    _ConnectionPtr connection = services.Connect();
    bool loaded = true;
    if (keys.GetCount() > 0) {
        for (int i = 0; i < keys.GetCount(); ++i) {
            CIngredientStatementInfo statement;
            std::string error;
            // A key that loads as another statement, or not at all, is skipped without a message
            // and leaves the result true.
            if (CPersist::LoadIngredientStatement(connection, keys.GetAt(i), statement, error) == 0 &&
                statement.GetKey() == keys.GetAt(i))
                AddStatementRow(i, list, statement, services);
        }
    } else {
        std::map<long, CIngredientStatementInfo> statements;
        std::string error;
        if (CPersist::LoadAllIngredientStatements(connection, statements, error) != 0) {
            mfc::AfxMessageBox("Could not load Ingredient Statement Table", mfc::MB_OK, messageParent);
            loaded = false;
        } else {
            for (const auto& [key, statement] : statements)
                AddStatementRow(list->topLevelItemCount(), list, statement, services);
        }
    }
    // Sorted before the current row is looked up, so that the scroll goes to its final place.
    list->sortItems(0, Qt::AscendingOrder);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list->topLevelItem(i);
        // Testing for a key above 0 keeps a currentKey of -1 from matching rows without a key, for
        // which StatementRowKey also gives -1.
        if (StatementRowKey(row) == currentKey && currentKey > 0) {
            list->setCurrentItem(row);
            row->setSelected(true);
            list->scrollToItem(row);
        }
    }
    return loaded;
}
