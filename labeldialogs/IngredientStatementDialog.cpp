/*
 * Shows a recipe's ingredient statement in three panes, an item tree, a list by percent weight and
 * the statement text, and lets the user change, print or export it. RunIngredientStatement works
 * on a copy of the recipe and copies it back only after OK, so the dialog may alter its recipe
 * freely. Changes to an item end in RefreshAfterItemChange, which rebuilds all three panes from
 * the recipe. Tree rows are tied to recipe items by key and not by pointer, which lets selection
 * and expansion survive a rebuild. The include boxes write to the shared preferences at each
 * click, and Cancel puts the opening values back. Print and export share one report text and the
 * same question about faulty names.
 */
#include "labeldialogs/IngredientStatementDialog.h"

#include "app/ExportFileDialog.h"
#include "foodmodel/Recipe.h"
#include "foundation/types/IngredientStatementInfo.h"
#include "foundation/types/NutrientFormatOption.h"
#include "labeldialogs/DialogButton.h"
#include "labeldialogs/ExportStmtDialogs.h"
#include "labeldialogs/FoodStatementCommands.h"
#include "labeldialogs/ISEdit.h"
#include "labeldialogs/ISSelectDialog.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "labelmodel/statements/IngredientStatement.h"
#include "platform/mfc/AppPrinter.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/PrintDialog.h"
#include "platform/mfc/PrintFile.h"
#include "platform/win/WholeFile.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <string>
#include <vector>

namespace {

// Column 0 of each tree row keeps the item's key under this role; the top row, which stands for
// the recipe itself, keeps -1.
constexpr int kItemKeyRole = Qt::UserRole;
// The longest statement text of a language that a recipe may keep.
constexpr std::size_t kMaxStatementLength = 7963;

// Indexed by language number minus one, so 1 is English and 3 is Spanish. A further language needs
// an entry here before FillItems meets its number.
const char* const kLanguageNames[] = {"English", "French", "Spanish"};

// Themed pictures of the four styles.
QIcon StyleIcon(int style)
{
    // Style 4 and any value out of range share the default, here and in StyleName, so icon and
    // tooltip agree.
    switch (style) {
    case 1:
        return QIcon::fromTheme(QStringLiteral("text-x-generic"));
    case 2:
        return QIcon::fromTheme(QStringLiteral("format-justify-fill"));
    case 3:
        return QIcon::fromTheme(QStringLiteral("view-list-tree"));
    default:
        return QIcon::fromTheme(QStringLiteral("document-edit"));
    }
}

QString StyleName(int style)
{
    switch (style) {
    case 1:
        return QStringLiteral("Single Item");
    case 2:
        return QStringLiteral("Merge All");
    case 3:
        return QStringLiteral("Expanded");
    default:
        return QStringLiteral("User-generated");
    }
}

using labeldialogs::Button;

std::vector<long> Languages(const CStatementServices& services)
{
    return StatementLanguages(services);
}

} // namespace

// The recipe is held by reference and changed while the dialog is open. Cancel does not undo those
// changes here; the caller discards them by passing in a copy.
CIngredientStatementDialog::CIngredientStatementDialog(CRecipe& recipe, const CStatementServices& services,
                                                       std::string itemName, QWidget* parent)
    : CUlvoResizeDialog(IDD_INGREDIENT_STATEMENT, parent), m_recipe(recipe), m_services(services),
      m_itemName(std::move(itemName))
{
    BeginMessageMap();
    OnCommand(IDC_ISD_EDIT, [this] { OnEditRecipe(); });
    OnCommand(IDC_ISD_SELECT, [this] { OnSelectRecipe(); });
    OnCommand(IDC_ISD_PRINT, [this] { OnPrint(); });
    OnCommand(IDC_ISD_EXPORT, [this] { OnExport(); });
}

int CIngredientStatementDialog::NextStyle(int style)
{
    // The cycle runs 1, 2, 3, 4 and back to 1. Any value outside 1 to 3 also gives 1, so an unset
    // style starts the cycle.
    return style >= 1 && style < 4 ? style + 1 : 1;
}

int CIngredientStatementDialog::StyleOfCommand(int command)
{
    switch (command) {
    case kSingleItem:
        return 1;
    case kMergeAll:
        return 2;
    case kExpanded:
        return 3;
    case kUserGenerated:
        return 4;
    default:
        // Zero is no style, and SetSelectedItemStyle refuses it.
        return 0;
    }
}

void CIngredientStatementDialog::CreateControls()
{
    setWindowTitle(QStringLiteral("Ingredient Statement"));
    auto* layout = new QVBoxLayout(this);
    // The index ties a pane to its box: 0 for the items, 1 for the weights, 2 for the text. The
    // opening flags, the preferences and the report sections rely on the same order.
    const auto paneHeader = [&](const char* caption, int labelId, const char* labelName, int checkId,
                                const char* checkName, int index) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        mfc::SetDlgCtrlID(label, labelId, labelName);
        m_include[index] = new QCheckBox(QStringLiteral("Include in Print/Export"), this);
        mfc::SetDlgCtrlID(m_include[index], checkId, checkName);
        row->addWidget(label);
        row->addSpacing(mfc::MapDialogRect(this, 0, 0, 20, 0).width());
        row->addWidget(m_include[index]);
        row->addStretch(1);
        layout->addLayout(row);
        // The signal is clicked and not toggled, because setChecked in OnInitDialog would emit
        // toggled and write half-filled boxes back to the preferences.
        connect(m_include[index], &QCheckBox::clicked, this, [this] { StoreIncludeFlags(); });
    };
    paneHeader("Recipe Items:", IDC_ISD_ITEMS_LABEL, "IDC_ISD_ITEMS_LABEL", IDC_ISD_INCLUDE_ITEMS,
               "IDC_ISD_INCLUDE_ITEMS", 0);
    m_items = new QTreeWidget(this);
    KORVANA_SET_ID(m_items, IDC_ISD_ITEMS);
    m_items->setContextMenuPolicy(Qt::CustomContextMenu);
    m_items->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double click edits the item or cycles its style, so it must not open or close the branch
    // as well.
    m_items->setExpandsOnDoubleClick(false);
    layout->addWidget(m_items, 40);
    paneHeader("Ingredients by Percent Weight:", IDC_ISD_WEIGHTS_LABEL, "IDC_ISD_WEIGHTS_LABEL",
               IDC_ISD_INCLUDE_WEIGHTS, "IDC_ISD_INCLUDE_WEIGHTS", 1);
    m_weights = new QTreeWidget(this);
    KORVANA_SET_ID(m_weights, IDC_ISD_WEIGHTS);
    m_weights->setRootIsDecorated(false);
    m_weights->setHeaderLabels({QStringLiteral("% Weight"), QStringLiteral("Ingredient")});
    layout->addWidget(m_weights, 40);
    paneHeader("Ingredient Statement:", IDC_ISD_TEXT_LABEL, "IDC_ISD_TEXT_LABEL", IDC_ISD_INCLUDE_TEXT,
               "IDC_ISD_INCLUDE_TEXT", 2);
    m_text = new QPlainTextEdit(this);
    KORVANA_SET_ID(m_text, IDC_ISD_TEXT);
    m_text->setReadOnly(true);
    layout->addWidget(m_text, 20);
    m_mark = new QLabel(this);
    m_mark->setObjectName(QStringLiteral("IDC_ISD_MARK"));
    m_mark->setWordWrap(true);
    // Food names may hold characters that look like markup; as plain text they appear as they are.
    m_mark->setTextFormat(Qt::PlainText);
    m_mark->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_mark->setVisible(false);
    layout->addWidget(m_mark);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* ok = Button(this, "OK", mfc::IDOK, "IDOK");
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(Button(this, "Cancel", mfc::IDCANCEL, "IDCANCEL"));
    buttons->addWidget(Button(this, "&Edit...", IDC_ISD_EDIT, "IDC_ISD_EDIT"));
    buttons->addWidget(Button(this, "&Select...", IDC_ISD_SELECT, "IDC_ISD_SELECT"));
    buttons->addWidget(Button(this, "&Print", IDC_ISD_PRINT, "IDC_ISD_PRINT"));
    buttons->addWidget(Button(this, "E&xport", IDC_ISD_EXPORT, "IDC_ISD_EXPORT"));
    buttons->addStretch(1);
    layout->addLayout(buttons);
    m_templateSize = mfc::MapDialogRect(this, 0, 0, 476, 324).size();
    setMinimumSize(400, 400);
    // Mouse presses go to the viewport and not to the tree itself. The filter notes the position
    // before the tree handles the press and emits itemPressed, where the position is needed.
    m_items->viewport()->installEventFilter(this);
    connect(m_items, &QTreeWidget::itemPressed, this,
            [this](QTreeWidgetItem* row, int column) { OnItemPressed(row, column); });
    connect(m_items, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* row, int) { OnItemDoubleClicked(row); });
    connect(m_items, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QTreeWidgetItem* row = m_items->itemAt(at);
        if (row == nullptr)
            return;
        // BuildItemMenu and its actions work on the current row, so the row under the pointer has
        // to become current first.
        m_items->setCurrentItem(row);
        QMenu* menu = BuildItemMenu();
        menu->exec(m_items->viewport()->mapToGlobal(at));
        // The menu is a child of the dialog and would otherwise stay until the dialog is
        // destroyed, one more for each right click.
        menu->deleteLater();
    });
}

bool CIngredientStatementDialog::OnInitDialog()
{
    CUlvoResizeDialog::OnInitDialog();
    // Set before the panes are filled, because they are built from the recipe. Style 3 is
    // Expanded.
    m_recipe.SetIngredientStatementStyle(3);
    CPreferences* preferences = m_services.preferences;
    // Kept as they were found, so that OnCancel can restore them after any number of clicks on the
    // boxes.
    m_includeAtOpening[0] = preferences->IncludeIngredientStmtRecipeItems;
    m_includeAtOpening[1] = preferences->IncludeIngredientStmtIngredientsByWgt;
    m_includeAtOpening[2] = preferences->IncludeIngredientStmtIngredientStmt;
    for (int i = 0; i < 3; ++i)
        m_include[i]->setChecked(m_includeAtOpening[i] != 0);
    FillItems();
    FillWeights();
    BuildStatementText();
    OpenAtTemplateSize(this, m_templateSize);
    // Every column its share of the width, the name column first.
    m_items->header()->resizeSections(QHeaderView::ResizeToContents);
    m_weights->header()->resizeSections(QHeaderView::ResizeToContents);
    return true;
}

void CIngredientStatementDialog::FillItems()
{
    QStringList captions{QStringLiteral("Item Name"), QStringLiteral("% Weight")};
    // Each language adds two columns after the first two, so two languages make six. AddItemRows
    // fills the cells in this same order and must change along with it.
    for (const long language : Languages(m_services)) {
        const QString name = QString::fromLatin1(kLanguageNames[language - 1]);
        captions << name + QStringLiteral(" Name") << name + QStringLiteral(" Statement");
    }
    m_items->clear();
    m_items->setColumnCount(static_cast<int>(captions.size()));
    m_items->setHeaderLabels(captions);
    auto* root = new QTreeWidgetItem(m_items);
    root->setText(0, QString::fromStdString(m_recipe.GetName()));
    root->setText(1, QStringLiteral("100.00"));
    root->setData(0, kItemKeyRole, -1);
    AddItemRows(root, m_recipe, 1.0);
    root->setExpanded(true);
}

// Adds a row for each item of the list and descends into sub-recipes, handing down the item's
// share as the new whole. A sub-recipe with share 0.5 and items of 30 and 10 shows 0.5 * 30 / 40 =
// 37.50 and 12.50, which together give its own 50.00.
void CIngredientStatementDialog::AddItemRows(QTreeWidgetItem* parent, CRecipe& list, double share)
{
    // Finished weights, the yields and losses applied, as the percent-weight
    // list below and the statement's order weigh them: one basis on the
    // screen, and the items of a level add up to the share of the row above.
    constexpr int kFinished = CNutrientFormatOption::kApplyCookedYield | CNutrientFormatOption::kApplyLosses;
    // The total needs its own pass before any share can be worked out. Negative weights count as 0
    // in the total and in the shares, so the shares still add up; a total of 0 gives each item
    // 0.00 instead of a division by zero.
    double total = 0;
    for (int i = 0; i < list.GetFoodlistItemCount(); ++i)
        total += std::max(0.0, list.GetFoodlistItem(i)->GetAmountWeight(kFinished));
    for (int i = 0; i < list.GetFoodlistItemCount(); ++i) {
        CFoodlistItem* item = list.GetFoodlistItem(i);
        CBaseFoodInterface* food = item->GetFood();
        auto* row = new QTreeWidgetItem(parent);
        row->setData(0, kItemKeyRole, item->GetFoodlistItemKey());
        row->setText(0, QString::fromStdString(item->GetName()));
        const double itemShare =
            total > 0 ? share * std::max(0.0, item->GetAmountWeight(kFinished)) / total : 0;
        row->setText(1, QString::number(itemShare * 100, 'f', 2));
        row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        // An item without a food keeps its name and weight, and its language cells stay empty.
        if (food == nullptr)
            continue;
        const CIngredientStatementInfo statement = food->GetIngredientStatementInfo();
        int column = 2;
        for (const long language : Languages(m_services)) {
            row->setText(column++, QString::fromStdString(statement.GetAltName(language)));
            // Line breaks and runs of blanks become single spaces, so that a long statement stays
            // on one line of the tree.
            row->setText(column++, QString::fromStdString(statement.GetStatementText(language)).simplified());
        }
        if (food->IsFoodlist()) {
            const int style = item->GetIngredientStatementStyle();
            row->setIcon(0, StyleIcon(style));
            // The tooltip also marks the row as a sub-recipe: OnItemPressed ignores rows without
            // one.
            row->setToolTip(0, StyleName(style));
            // A food list that is not a CRecipe gets its icon but no child rows.
            if (auto* sub = dynamic_cast<CRecipe*>(food))
                AddItemRows(row, *sub, itemShare);
        }
    }
}

// Lists the ingredients from the statement tree of language 1, whatever languages the item pane
// shows. The statement is built anew on each call, so the list follows changes of style and upper
// case.
void CIngredientStatementDialog::FillWeights()
{
    m_weights->clear();
    const bool upperCase = m_services.preferences->IngredientStmtForceUpperCase == 1;
    CIngredientStatement statement;
    statement.Build(m_recipe, 1, upperCase);
    const CISItemRecipe* tree = statement.GetTree(1);
    if (tree == nullptr)
        return;
    // The lambda calls itself, which needs a named std::function captured by reference. The rows
    // are flat and depth appears only as four leading blanks per level; a share of 0.125 one level
    // down reads as four blanks and 12.500000. The top node gets no row of its own.
    std::function<void(const CISItem&, int)> add = [&](const CISItem& node, int depth) {
        for (int i = 0; i < node.GetChildCount(); ++i) {
            const CISItem* child = node.GetChildAt(i);
            const QString indent(depth * 4, QLatin1Char(' '));
            QString name = QString::fromStdString(child->GetText(1));
            if (upperCase)
                name = name.toUpper();
            auto* row = new QTreeWidgetItem(m_weights);
            row->setText(0, indent + QString::number(child->GetShareOfTotal() * 100, 'f', 6));
            row->setText(1, indent + name);
            add(*child, depth + 1);
        }
    };
    add(*tree, 0);
}

std::string CIngredientStatementDialog::GetStatementText() const
{
    const bool upperCase = m_services.preferences->IngredientStmtForceUpperCase == 1;
    const bool lessThan2Pct = m_services.preferences->IngredientStmtLessThan2Pct == 1;
    std::string text;
    for (const long language : Languages(m_services)) {
        std::string one;
        m_recipe.GetIngredientStatementText(one, static_cast<int>(language), upperCase, lessThan2Pct, false,
                                            true);
        // The blank line is added only once there is text before it, so an empty first language
        // leaves no gap at the top.
        if (!text.empty())
            text += "\n\n";
        text += one;
    }
    return text;
}

std::vector<std::string> CIngredientStatementDialog::GetStatementFaults() const
{
    // The languages checked are those the label prints for this recipe, which need not be the ones
    // listed by the services and shown in the pane.
    return CheckIngredientStatementNames(m_recipe, LabelPrintedLanguages(m_recipe));
}

QString CIngredientStatementDialog::GetStatementMark() const
{
    // isHidden reports only whether the mark itself was hidden. isVisible would also be false
    // while the dialog is not on screen, and the mark would then be lost.
    return m_mark->isHidden() ? QString() : m_mark->text();
}

namespace {

std::string StatementFaultsText(const std::vector<std::string>& faults)
{
    std::string text = "The ingredient statement prints names its foods do not give:";
    for (const std::string& fault : faults)
        text += "\n" + fault + ".";
    return text;
}

} // namespace

// Sets text and mark together, so that the mark cannot lag behind the text shown. Each change that
// can alter the statement has to end here, directly or through RefreshAfterItemChange.
void CIngredientStatementDialog::BuildStatementText()
{
    m_text->setPlainText(QString::fromStdString(GetStatementText()));
    // Marked as the label marks it, with where it is mended.
    const std::vector<std::string> faults = GetStatementFaults();
    m_mark->setText(faults.empty() ? QString()
                                   : QString::fromStdString(StatementFaultsText(faults) +
                                                            "\nType the statement with Edit... to give "
                                                            "each language its own text."));
    m_mark->setVisible(!faults.empty());
}

// Returns true when printing or exporting may go on. The question appears only if there are
// faults, and any answer other than Yes stops the action.
bool CIngredientStatementDialog::ConfirmStatementFaults(const std::string& question)
{
    // Only the statement pane carries the statement.
    if (!m_include[2]->isChecked())
        return true;
    const std::vector<std::string> faults = GetStatementFaults();
    return faults.empty() || mfc::AfxMessageBox(StatementFaultsText(faults) + "\n\n" + question,
                                                mfc::MB_YESNO | mfc::MB_ICONWARNING, this) == mfc::IDYES;
}

// Gives null when no row is current, when the row's key finds no item, or when the item has no
// food. Callers may therefore use GetFood on the result without testing it again.
CFoodlistItem* CIngredientStatementDialog::SelectedItem() const
{
    QTreeWidgetItem* row = m_items->currentItem();
    if (row == nullptr)
        return nullptr;
    int index = -1;
    CFoodlistItem* item = m_recipe.FindFoodlistItem(row->data(0, kItemKeyRole).toInt(), index, true);
    return item != nullptr && item->GetFood() != nullptr ? item : nullptr;
}

// Takes the first row with the key in tree order. If none has it, the current row stays as it is
// and the result is false.
bool CIngredientStatementDialog::SelectItemRow(int foodlistItemKey)
{
    for (QTreeWidgetItemIterator it(m_items); *it != nullptr; ++it) {
        if ((*it)->data(0, kItemKeyRole).toInt() == foodlistItemKey) {
            m_items->setCurrentItem(*it);
            return true;
        }
    }
    return false;
}

// FillItems deletes every row, so the open branches and the current row are noted by key
// beforehand and looked up again afterwards. Rows that share a key are opened together if one of
// them was open.
void CIngredientStatementDialog::RefreshAfterItemChange()
{
    std::set<int> expanded;
    for (QTreeWidgetItemIterator it(m_items); *it != nullptr; ++it) {
        if ((*it)->isExpanded())
            expanded.insert((*it)->data(0, kItemKeyRole).toInt());
    }
    // With no current row the key is -2, because -1 would select the recipe's own row.
    const int selected =
        m_items->currentItem() != nullptr ? m_items->currentItem()->data(0, kItemKeyRole).toInt() : -2;
    FillItems();
    for (QTreeWidgetItemIterator it(m_items); *it != nullptr; ++it) {
        if (expanded.count((*it)->data(0, kItemKeyRole).toInt()) != 0)
            (*it)->setExpanded(true);
    }
    SelectItemRow(selected);
    FillWeights();
    BuildStatementText();
}

void CIngredientStatementDialog::ReloadItemStatements()
{
    // Another item may share the statement that changed: every item shows it anew.
    std::string error;
    // Without a connection the items keep the statements they have, and no message appears.
    _ConnectionPtr connection = m_services.Connect();
    if (connection != nullptr && m_recipe.LoadItemIngredientStatements(connection, error) != 0)
        mfc::AfxMessageBox(error, mfc::MB_OK, this);
}

// Does two different things: a sub-recipe moves on to its next style, while a plain food opens the
// statement editor. If the editor returns false, nothing is reloaded or redrawn.
void CIngredientStatementDialog::EditSelectedItem()
{
    CFoodlistItem* item = SelectedItem();
    if (item == nullptr)
        return;
    if (item->GetFood()->IsFoodlist()) {
        item->SetIngredientStatementStyle(NextStyle(item->GetIngredientStatementStyle()));
        RefreshAfterItemChange();
        return;
    }
    if (!EditFoodIngredientStatement(*item->GetFood(), m_services, this))
        return;
    // Reloading comes before the refresh, because the rows and texts are drawn from the statements
    // held by the items.
    ReloadItemStatements();
    RefreshAfterItemChange();
}

void CIngredientStatementDialog::SelectForSelectedItem()
{
    CFoodlistItem* item = SelectedItem();
    if (item == nullptr)
        return;
    if (SelectFoodIngredientStatement(*item->GetFood(), m_services, this)) {
        ReloadItemStatements();
        RefreshAfterItemChange();
    }
}

void CIngredientStatementDialog::ClearSelectedItem()
{
    CFoodlistItem* item = SelectedItem();
    if (item == nullptr)
        return;
    ClearFoodIngredientStatement(*item->GetFood(), m_services, this);
    RefreshAfterItemChange();
}

void CIngredientStatementDialog::SetSelectedItemStyle(int style)
{
    CFoodlistItem* item = SelectedItem();
    // Only sub-recipes take a style, and only 1 to 4. The menu disables the entries for other
    // rows, but the test also covers direct calls.
    if (item == nullptr || !item->GetFood()->IsFoodlist() || style < 1 || style > 4)
        return;
    item->SetIngredientStatementStyle(style);
    RefreshAfterItemChange();
}

// The entries are checked and enabled for the row that is current now, so build the menu anew for
// each use. The caller disposes of it.
QMenu* CIngredientStatementDialog::BuildItemMenu()
{
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("&Edit ..."), this, [this] { EditSelectedItem(); });
    menu->addAction(QStringLiteral("&Select..."), this, [this] { SelectForSelectedItem(); });
    menu->addAction(QStringLiteral("&Clear"), this, [this] { ClearSelectedItem(); });
    menu->addSeparator();
    CFoodlistItem* item = SelectedItem();
    const bool subRecipe = item != nullptr && item->GetFood()->IsFoodlist();
    // For a plain food or no item this is 0, which equals no style, so no entry is checked.
    const int current = subRecipe ? item->GetIngredientStatementStyle() : 0;
    const std::pair<int, const char*> entries[] = {{kSingleItem, "&Single Item"},
                                                   {kMergeAll, "&Merge All"},
                                                   {kExpanded, "&Expanded"},
                                                   {kUserGenerated, "&User-generated"}};
    for (const auto& [command, text] : entries) {
        const int style = StyleOfCommand(command);
        // The style is captured by value, since the loop variable is gone by the time the action
        // runs.
        QAction* action =
            menu->addAction(QString::fromUtf8(text), this, [this, style] { SetSelectedItemStyle(style); });
        action->setData(command);
        action->setCheckable(true);
        action->setChecked(subRecipe && current == style);
        action->setEnabled(subRecipe);
    }
    return menu;
}

void CIngredientStatementDialog::OnItemPressed(QTreeWidgetItem* row, int column)
{
    if (row == nullptr || column != 0 || row->toolTip(0).isEmpty())
        return;
    // A click on a sub-recipe's style picture (the square at the left of its
    // name, after the tree's indentation) cycles its style.
    const QRect cell = m_items->visualItemRect(row);
    // An icon size that was never set is invalid in Qt; 16 by 16 is then assumed.
    const QSize icon = m_items->iconSize().isValid() ? m_items->iconSize() : QSize(16, 16);
    // The square is centred on the row's height and a little wider than the icon. In a row 20 high
    // at top 100, a 16 by 16 icon gives a square 22 wide that starts at 102 and is 16 high.
    const QRect square(cell.left() + 1, cell.top() + (cell.height() - icon.height()) / 2, icon.width() + 6,
                       icon.height());
    // Both the square and the noted press are in viewport coordinates. The edit rebuilds the tree,
    // so the row must not be used after this call.
    if (square.contains(m_lastPress))
        EditSelectedItem();
}

bool CIngredientStatementDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_items->viewport() && event->type() == QEvent::MouseButtonPress)
        m_lastPress = static_cast<QMouseEvent*>(event)->position().toPoint();
    // The press is only noted and then passed on, so the tree still selects and expands as usual.
    return CUlvoResizeDialog::eventFilter(watched, event);
}

void CIngredientStatementDialog::OnItemDoubleClicked(QTreeWidgetItem* row)
{
    if (row == nullptr)
        return;
    m_items->setCurrentItem(row);
    EditSelectedItem();
}

void CIngredientStatementDialog::OnEditRecipe()
{
    CISEditRecipe edit(m_recipe, m_services, this);
    edit.DoModal();
    // Both panes are rebuilt whatever the editor's result. The item tree is left alone and keeps
    // its selection and open branches.
    FillWeights();
    BuildStatementText();
}

void CIngredientStatementDialog::OnSelectRecipe()
{
    CISSelectDialog select(CLongVector(), m_recipe.GetIngredientStatementKey(), m_services, this);
    if (select.DoModal() == mfc::IDOK) {
        _ConnectionPtr connection = m_services.Connect();
        if (connection != nullptr) {
            // The statement is loaded into a local object first, so a failed load leaves the
            // recipe's statement unchanged.
            CIngredientStatementInfo statement;
            statement.SetKey(select.GetChosenKey());
            std::string error;
            if (statement.LoadFromDB(connection, error) != 0) {
                mfc::AfxMessageBox(error, mfc::MB_OK, this);
            } else {
                // The recipe's own link is stored with the recipe.
                m_recipe.SetIngredientStatementInfo(statement);
                m_recipe.SetUseStaticIngredientStatement(true);
            }
        }
    }
    RefreshAfterItemChange();
}

std::string CIngredientStatementDialog::GetDocumentTitle() const
{
    return "Ingredient Statement: " + m_itemName;
}

// Joins the sections whose boxes are checked, with a blank line between them. The item and weight
// sections are read from the rows on screen, so those panes must be up to date.
std::string CIngredientStatementDialog::GetReportText() const
{
    std::string text;
    const auto section = [&text](const std::string& caption) {
        if (!text.empty())
            text += "\n";
        text += caption + "\n";
    };
    if (m_include[0]->isChecked()) {
        section("Recipe Items:");
        // The iterator also visits rows in closed branches, so the report holds the whole tree. A
        // row two levels below the top gets eight leading blanks, and its cells are separated by
        // tabs.
        for (QTreeWidgetItemIterator it(m_items); *it != nullptr; ++it) {
            int depth = 0;
            for (QTreeWidgetItem* up = (*it)->parent(); up != nullptr; up = up->parent())
                ++depth;
            QStringList cells;
            for (int column = 0; column < m_items->columnCount(); ++column)
                cells << (*it)->text(column);
            text += std::string(static_cast<std::size_t>(depth) * 4, ' ') +
                    cells.join(QLatin1Char('\t')).toStdString() + "\n";
        }
    }
    if (m_include[1]->isChecked()) {
        section("Ingredients by Percent Weight:");
        // These rows are flat and already carry their indentation from FillWeights, so one loop is
        // enough.
        for (int i = 0; i < m_weights->topLevelItemCount(); ++i)
            text += (m_weights->topLevelItem(i)->text(0) + QLatin1Char('\t') +
                     m_weights->topLevelItem(i)->text(1))
                        .toStdString() +
                    "\n";
    }
    if (m_include[2]->isChecked()) {
        section("Ingredient Statement:");
        text += GetStatementText() + "\n";
    }
    return text;
}

void CIngredientStatementDialog::StoreIncludeFlags()
{
    CPreferences* preferences = m_services.preferences;
    preferences->IncludeIngredientStmtRecipeItems = m_include[0]->isChecked() ? 1 : 0;
    preferences->IncludeIngredientStmtIngredientsByWgt = m_include[1]->isChecked() ? 1 : 0;
    preferences->IncludeIngredientStmtIngredientStmt = m_include[2]->isChecked() ? 1 : 0;
}

void CIngredientStatementDialog::OnPrint()
{
    if (!ConfirmStatementFaults("Print anyway?"))
        return;
    // The list prints on the program's printer set-up.
    QPrinter printer;
    // The printer is prepared before the print dialog opens, so the dialog starts from these
    // settings and the user can still change them.
    mfc::UseAppPrinter(printer);
    printer.setDocName(QString::fromStdString(GetDocumentTitle()));
    mfc::OfferPdfFileInLastFolder(printer);
    mfc::CPrintDialog dialog(false, mfc::PD_ALLPAGES | mfc::PD_NOPAGENUMS | mfc::PD_NOSELECTION, this);
    if (dialog.DoModal(&printer) != mfc::IDOK)
        return;
    QTextDocument document;
    document.setPlainText(QString::fromStdString(GetDocumentTitle() + "\n\n" + GetReportText()));
    // A PDF file is written whole or not at all.
    mfc::PrintIntoFile(printer, this, [&] {
        document.print(&printer);
        return true;
    });
}

void CIngredientStatementDialog::OnExport()
{
    CExportIngredientStmtDialog choice(m_services.preferences->IngredientStmtExportMethod, this);
    if (choice.DoModal() != mfc::IDOK)
        return;
    // The method is remembered as soon as the first dialog is accepted, even if the user then
    // declines at the question about faults or in the file dialog.
    m_services.preferences->IngredientStmtExportMethod = choice.GetChoice();
    if (!ConfirmStatementFaults("Export anyway?"))
        return;
    const std::string text = GetDocumentTitle() + "\n\n" + GetReportText();
    // Choice 0 writes a text file; any other choice copies the report to the clipboard and needs
    // no file name.
    if (choice.GetChoice() != 0) {
        QApplication::clipboard()->setText(QString::fromStdString(text));
        return;
    }
    CExportFileDialog file(false, "txt", "", 0, "Text Files(*.txt)|*.txt||", this);
    if (file.DoModal() != mfc::IDOK)
        return;
    const std::string path = CExportFileDialog::TextExportPath(file.GetPathName());
    std::string error;
    if (!win::WriteWholeFile(path, QByteArray::fromStdString(text), error))
        mfc::AfxMessageBox("The statement could not be written to " + path + ".\n" + error,
                           mfc::MB_OK | mfc::MB_ICONERROR, this);
}

void CIngredientStatementDialog::OnOK()
{
    // The flags are stored before the length check. If the text is too long the dialog stays open,
    // and a later Cancel still restores the opening values.
    StoreIncludeFlags();
    const CIngredientStatementInfo statement = m_recipe.GetIngredientStatementInfo();
    if (!statement.IsShorterThan(kMaxStatementLength)) {
        mfc::AfxMessageBox(CIngredientStatementInfo::kTextTooLongMessage, mfc::MB_OK, this);
        return;
    }
    EndDialog(mfc::IDOK);
}

// Only the preferences need restoring here. Changes to the working recipe are dropped by
// RunIngredientStatement, which copies nothing back without OK.
void CIngredientStatementDialog::OnCancel()
{
    CPreferences* preferences = m_services.preferences;
    preferences->IncludeIngredientStmtRecipeItems = m_includeAtOpening[0];
    preferences->IncludeIngredientStmtIngredientsByWgt = m_includeAtOpening[1];
    preferences->IncludeIngredientStmtIngredientStmt = m_includeAtOpening[2];
    CUlvoResizeDialog::OnCancel();
}

// Returns true only if the user pressed OK and the copy back succeeded. A recipe that cannot be
// copied gives false before any dialog appears, so callers cannot tell that from Cancel.
bool RunIngredientStatement(CRecipe& recipe, const CStatementServices& services, const std::string& itemName,
                            QWidget* parent)
{
    std::unique_ptr<CBaseFoodInterface> made = recipe.CreateNewOfSameKind();
    // This is a view of the object that made owns, so made has to live until the copy back is
    // done.
    auto* copy = dynamic_cast<CRecipe*>(made.get());
    if (copy == nullptr || !copy->CopyFrom(recipe))
        return false;
    CIngredientStatementDialog dialog(*copy, services, itemName, parent);
    if (dialog.DoModal() != mfc::IDOK)
        return false;
    return recipe.CopyFrom(*copy);
}
