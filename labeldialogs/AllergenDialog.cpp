/*
 * Shows and edits which allergens a recipe and its ingredients carry, and builds the sentences
 * that result. RunAllergenStatement hands the dialog a working copy, and each change goes straight
 * into that copy through SetGroupFlag. The tree, the report and the text are views of it:
 * LoadAllergens must run first, because the report takes its columns and names from what it loads,
 * and after a change UpdateAllergenView rebuilds the report and the text while the handlers set
 * the tree's ticks themselves. OnOK writes the ingredients' groups to the database, and the caller
 * then copies the recipe back if its state differs. Handlers that can be reached from inside a
 * widget's own click or change signal put off their rebuilds and messages until that signal has
 * returned.
 */
#include "labeldialogs/AllergenDialog.h"

#include "app/AllergenTreeCtrls.h"
#include "app/ExportFileDialog.h"
#include "foodmodel/BaseFood.h"
#include "foodmodel/FoodlistItem.h"
#include "foodmodel/Recipe.h"
#include "foundation/text/DisplayText.h"
#include "foundation/types/AllergenStatementInfo.h"
#include "foundation/util/DialogValues.h"
#include "labeldialogs/ASEditRecipe.h"
#include "labeldialogs/DialogButton.h"
#include "labeldialogs/ExportStmtDialogs.h"
#include "labeldialogs/ISEdit.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "labelmodel/statements/AllergenStatementCheck.h"
#include "platform/mfc/AppPrinter.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/PrintDialog.h"
#include "platform/mfc/PrintFile.h"
#include "platform/win/WholeFile.h"
#include "refdata/lookups/GroupTrees.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kAllergenRoot = 600000;
constexpr int kFirstMajorAllergen = 401;
constexpr int kLastMajorAllergen = 408;
// Where column 0 of a report row keeps its item key, -1 for the recipe's own row. The itemChanged
// handler reads it back to know whose cell was clicked.
constexpr int kItemKeyRole = Qt::UserRole;
const char* const kClearQuestion =
    "This will clear the Allergen from the recipe AND from all the ingredients used "
    "by the recipe.  Do you wish to proceed?";

// One set for the whole run, shared by every dialog opened in it and held in memory only.
std::set<std::string>& StoppedQuestions()
{
    static std::set<std::string> stopped;
    return stopped;
}

// A Yes/No question the user may silence for the rest of the run, which then
// counts as Yes.
bool AskYesNoWithStopShow(const std::string& text, QWidget* parent)
{
    // The key comes from the text alone, so silencing the clear question at a tree untick silences
    // it for Clear All too, which asks the same words.
    const std::string key = GetStopShowMessageKey(text);
    if (StoppedQuestions().count(key) != 0)
        return true;
    mfc::MessageBoxRequest request;
    request.parent = parent;
    request.text = text;
    request.style = mfc::MB_YESNO | mfc::MB_ICONQUESTION;
    request.checkText = "Don't show this again.";
    const bool yes = mfc::ShowMessageBox(request) == mfc::IDYES;
    // Only a Yes is remembered. A No with the box ticked is asked again next time, since a
    // silenced question counts as Yes and would do what the user just declined.
    if (request.checked && yes)
        StoppedQuestions().insert(key);
    return yes;
}

// The allergen tree that tells its dialog what the user ticked.
class CAllergenDialogTree : public CSelectAllergensTreeCtrl
{
public:
    CAllergenDialogTree(CAllergenDialog& dialog, QWidget* parent)
        : CSelectAllergensTreeCtrl(parent), m_dialog(dialog)
    {
    }
    // Compares the key's tick before and after the base class has acted, so the dialog hears only
    // of real changes. By the time OnTreeToggled runs the tree already shows the new state, which
    // is why a refusal there has to put the tick back.
    void ToggleCheck(QTreeWidgetItem* item) override
    {
        const int key = ItemKey(item);
        const bool before = IsKeyChecked(key);
        CSelectAllergensTreeCtrl::ToggleCheck(item);
        if (IsKeyChecked(key) != before)
            m_dialog.OnTreeToggled(key, !before);
    }

private:
    CAllergenDialog& m_dialog;
};

// Why OK does not store the allergens of a recipe item's food, or "" when it
// does: the maker's foods are shared by every user, and a recipe used as an
// ingredient keeps the allergens its own statement sets. The same test as
// OnOK's.
std::string WhyAllergensAreNotKept(const CFoodlistItem& item)
{
    // The recipe test comes first, so a recipe used as an ingredient gets its own reason even
    // where the second test would hold as well.
    const auto* food = dynamic_cast<const CBaseFood*>(item.GetFood());
    if (food != nullptr && food->IsFoodlist())
        return "it is a recipe of its own, whose allergens its own Allergen Statement sets.";
    if (food == nullptr || !item.HasData() || !food->CanSaveUserData())
        return "it is one of the shipped items, which every user shares.";
    return {};
}

// The group's description in language 1, or the bare number when the tree does not hold the key:
// 403 then reads "403".
std::string AllergenName(int allergenKey)
{
    const auto* group = dynamic_cast<const CBaseFoodGroupInfo*>(
        vdk::GetAllergenTreeItem(vdk::GetAllergenGroupTree(), allergenKey));
    return group != nullptr ? group->GetAllergenDescription(1) : std::to_string(allergenKey);
}

// What the dialog can change of a recipe: the groups of the recipe and of
// its items' foods, and its statements. OK that leaves them as they were
// (an untick refused and ticked again) changes nothing.
// The groups in key order: a group unticked and ticked again (an untick the
// program refused) may come back at another place, and is no change.
std::string SortedGroups(const CLongVector& groups)
{
    // Groups held as 403, 401 and as 401, 403 both give "401,403,".
    std::vector<int> keys;
    for (int i = 0; i < groups.GetCount(); ++i)
        keys.push_back(groups.GetAt(i));
    std::sort(keys.begin(), keys.end());
    std::string text;
    for (const int key : keys)
        text += std::to_string(key) + ",";
    return text;
}

// A text that stands for everything the dialog can change, made only to be compared with another
// one. A recipe with groups 401 and 403, whose item 12 has group 401, and with the first static
// switch on and the second off, starts "401,403,|12:401,|10"; then each stored statement adds its
// language, its two origins and its text. Anything new the dialog learns to change must be added
// here, or an OK that changes only that is dropped.
std::string AllergenState(const CRecipe& recipe)
{
    CLongVector groups;
    recipe.GetGroups(groups);
    std::string state = SortedGroups(groups);
    for (int i = 0; i < recipe.GetFoodlistItemCount(); ++i) {
        const CFoodlistItem* item = recipe.GetFoodlistItem(i);
        if (item->GetFood() == nullptr)
            continue;
        CLongVector held;
        item->GetFood()->GetGroups(held);
        state += "|" + std::to_string(item->GetFoodlistItemKey()) + ":" + SortedGroups(held);
    }
    // The statements as stored, not as built: a built sentence follows the
    // groups above, and reads its names from the allergen tree, which the
    // dialog loads only when it opens (so the same recipe built nothing
    // before and a sentence after, and an untick refused read as a change).
    state += std::string("|") + (recipe.GetUseStaticAllergenStatement() ? "1" : "0") +
             (recipe.GetUseStaticAdditionalAllergenStatement() ? "1" : "0");
    const CAllergenStatementInfo statements = recipe.GetAllergenStatementInfo();
    for (const CASData& entry : statements.GetEntries())
        state += "|" + std::to_string(entry.GetLanguage()) + ":" + std::to_string(entry.GetContainsOrigin()) +
                 ":" + std::to_string(entry.GetMayContainOrigin()) + ":" + entry.GetText();
    return state;
}

using labeldialogs::Button;

} // namespace

// Keeps references to the recipe and the services, so both must outlive the dialog. The recipe is
// changed in place while the dialog is open, so whoever wants Cancel to undo must pass a copy.
CAllergenDialog::CAllergenDialog(CRecipe& recipe, const CStatementServices& services, std::string itemName,
                                 QWidget* parent)
    : CUlvoDialog(IDD_ALLERGEN_STATEMENT, parent), m_recipe(recipe), m_services(services),
      m_itemName(std::move(itemName))
{
    BeginMessageMap();
    OnCommand(IDC_AD_SET_DEFAULT, [this] { OnSetAsDefault(); });
    OnCommand(IDC_AD_CLEAR_ALL, [this] { OnClearAll(); });
    OnCommand(IDC_AD_EDIT, [this] { OnEdit(); });
    OnCommand(IDC_AD_EXPORT, [this] { OnExport(); });
    OnCommand(IDC_AD_PRINT, [this] { OnPrint(); });
}

CAllergenDialog::~CAllergenDialog() = default;

void CAllergenDialog::ForgetStoppedQuestions()
{
    StoppedQuestions().clear();
}

void CAllergenDialog::CreateControls()
{
    setWindowTitle(QStringLiteral("Allergens and Allergen Statement"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* frame = new QGroupBox(QStringLiteral("Assigned Recipe Allergens"), this);
    KORVANA_SET_ID(frame, IDC_AD_TREE_FRAME);
    auto* frameLayout = new QVBoxLayout(frame);
    m_tree = new CAllergenDialogTree(*this, frame);
    KORVANA_SET_ID(m_tree, IDC_AD_TREE);
    m_tree->setHeaderHidden(true);
    frameLayout->addWidget(m_tree, 1);
    auto* treeButtons = new QHBoxLayout;
    treeButtons->addWidget(Button(frame, "Set as Default", IDC_AD_SET_DEFAULT, "IDC_AD_SET_DEFAULT"));
    QPushButton* clearAll = Button(frame, "Clear All Allergens", IDC_AD_CLEAR_ALL, "IDC_AD_CLEAR_ALL");
    clearAll->hide();
    treeButtons->addWidget(clearAll);
    treeButtons->addStretch(1);
    frameLayout->addLayout(treeButtons);
    top->addWidget(frame, 1);
    auto* reportColumn = new QVBoxLayout;
    reportColumn->addWidget(new QLabel(QStringLiteral("Assigned Ingredient Allergens"), this));
    m_report = new QTreeWidget(this);
    KORVANA_SET_ID(m_report, IDC_AD_REPORT);
    reportColumn->addWidget(m_report, 1);
    top->addLayout(reportColumn, 2);
    layout->addLayout(top, 3);
    m_tabs = new QTabBar(this);
    KORVANA_SET_ID(m_tabs, IDC_AD_TABS);
    m_tabs->setExpanding(false);
    // The order of the two tabs is the index GetStatementText goes by: 0 the contains statement, 1
    // the additional one.
    m_tabs->addTab(QStringLiteral("Allergen Statement"));
    m_tabs->addTab(QStringLiteral("Additional Allergen Statement"));
    layout->addWidget(m_tabs);
    m_text = new QPlainTextEdit(this);
    KORVANA_SET_ID(m_text, IDC_AD_TEXT);
    m_text->setReadOnly(true);
    layout->addWidget(m_text, 1);
    m_mark = new QLabel(this);
    m_mark->setObjectName(QStringLiteral("IDC_AD_MARK"));
    m_mark->setWordWrap(true);
    // Plain text, so that a "<" or "&" in a quoted statement shows as typed instead of being read
    // as markup.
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
    buttons->addWidget(Button(this, "&Edit...", IDC_AD_EDIT, "IDC_AD_EDIT"));
    buttons->addWidget(Button(this, "&Print", IDC_AD_PRINT, "IDC_AD_PRINT"));
    buttons->addWidget(Button(this, "E&xport", IDC_AD_EXPORT, "IDC_AD_EXPORT"));
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // Dialog units turned into pixels with this dialog's font; OnInitDialog opens the window at
    // this size.
    m_templateSize = mfc::MapDialogRect(this, 0, 0, 470, 373).size();
    // Connected only after the tabs and the text box exist. Adding the first tab already emits
    // currentChanged, and BuildAllergenText would then write through null pointers.
    connect(m_tabs, &QTabBar::currentChanged, this, [this] { BuildAllergenText(); });
    connect(m_report, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* row, int column) {
        // FillReport's own check marks raise this signal too, and m_filling keeps them from
        // counting as clicks. Column 0 is the name, so allergen columns start at 1: column 3 is
        // m_columnKeys[2], and the last valid column equals the size of the list.
        if (m_filling || column < 1 || column > static_cast<int>(m_columnKeys.size()))
            return;
        OnCellToggled(row->data(0, kItemKeyRole).toInt(), m_columnKeys[static_cast<std::size_t>(column - 1)],
                      row->checkState(column) == Qt::Checked);
    });
}

// The order matters: the base class first, then the allergens, since the report makes its columns
// from m_columnKeys and the built sentences read their names from the tree that LoadAllergens
// fills.
bool CAllergenDialog::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    LoadAllergens();
    FillReport();
    BuildAllergenText();
    OpenAtTemplateSize(this, m_templateSize);
    return true;
}

// Without a connection, or when the load fails, both key lists stay empty: the report then has the
// name column only and Clear All finds nothing to clear. The group tree is the program's, not the
// dialog's, and AllergenName and FillReport read their names from it.
void CAllergenDialog::LoadAllergens()
{
    m_allergenKeys.clear();
    m_columnKeys.clear();
    _ConnectionPtr connection = m_services.Connect();
    if (connection == nullptr)
        return;
    vdk::ClearAllergenGroupTree();
    std::string error;
    if (!vdk::LoadPrimaryAllergenGroup(connection, CLongVector("5"), error, nullptr)) {
        mfc::AfxMessageBox(error, mfc::MB_OK, this);
        return;
    }
    vdk::CTreeItemPointers leaves;
    vdk::GetAllergenGroupItems(leaves, kAllergenRoot);
    CLongVector shown;
    CLongVector ticked;
    for (const CTreeItemInfo* leaf : leaves) {
        m_allergenKeys.push_back(leaf->GetKey());
        shown.Add(leaf->GetKey());
        if (m_recipe.GetGroupFlag(leaf->GetKey()))
            ticked.Add(leaf->GetKey());
    }
    // The major allergens come last, in the order the tree gives them.
    std::vector<int> late;
    // Keys in the range, both ends included, move to the back and the others keep their order:
    // 401, 420, 408, 415 become the columns 420, 415, 401, 408. m_allergenKeys itself stays in
    // tree order.
    for (const int key : m_allergenKeys) {
        if (key >= kFirstMajorAllergen && key <= kLastMajorAllergen)
            late.push_back(key);
        else
            m_columnKeys.push_back(key);
    }
    m_columnKeys.insert(m_columnKeys.end(), late.begin(), late.end());
    // The ticked keys are handed over before InitTree builds the rows, so the list is in place
    // when it runs.
    m_tree->SetCheckedKeyList(ticked);
    m_tree->clear();
    m_tree->InitTree();
    m_tree->expandAll();
    // Every allergen's name readable without scrolling.
    m_tree->resizeColumnToContents(0);
    // The name column, one step of indentation, the frame on both sides, and room for the vertical
    // scroll bar, which would otherwise cover the ends of the names when it appears.
    m_tree->setMinimumWidth(m_tree->columnWidth(0) + m_tree->indentation() + m_tree->frameWidth() * 2 +
                            m_tree->verticalScrollBar()->sizeHint().width());
}

// Throws all rows away and builds them anew from the recipe, so no row pointer survives a call. It
// must therefore not run inside an itemChanged signal of the report, whose row it would delete;
// OnCellToggled queues it for that reason.
void CAllergenDialog::FillReport()
{
    // Must stay set until the last check state is written, or the rows being filled would be taken
    // for clicks and change the recipe. An early return added below has to reset it.
    m_filling = true;
    m_report->clear();
    QStringList captions{QStringLiteral("Item Name")};
    for (const int key : m_columnKeys) {
        const auto* group = dynamic_cast<const CBaseFoodGroupInfo*>(
            vdk::GetAllergenTreeItem(vdk::GetAllergenGroupTree(), key));
        captions << (group != nullptr ? QString::fromStdString(group->GetAllergenDescription(1))
                                      : QString::number(key));
    }
    m_report->setColumnCount(static_cast<int>(captions.size()));
    m_report->setHeaderLabels(captions);
    // Fills one row for the recipe or for a food. A row whose ticks OK would not store keeps its
    // check boxes and explains itself in the tooltip; OnCellToggled does the refusing.
    const auto addRow = [this](QTreeWidgetItem* row, const CBaseFoodInterface& food, int itemKey,
                               const std::string& notKept) {
        row->setText(0, QString::fromStdString(food.GetName()));
        row->setData(0, kItemKeyRole, itemKey);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        if (!notKept.empty())
            row->setToolTip(0, QString::fromStdString("Its allergens stay as they are: " + notKept));
        for (std::size_t i = 0; i < m_columnKeys.size(); ++i)
            row->setCheckState(static_cast<int>(i) + 1,
                               food.GetGroupFlag(m_columnKeys[i]) ? Qt::Checked : Qt::Unchecked);
    };
    auto* root = new QTreeWidgetItem(m_report);
    // The recipe is the top row with key -1, and its items hang below it. An item without a food
    // gets no row.
    addRow(root, m_recipe, -1, {});
    for (int i = 0; i < m_recipe.GetFoodlistItemCount(); ++i) {
        CFoodlistItem* item = m_recipe.GetFoodlistItem(i);
        if (item->GetFood() != nullptr)
            addRow(new QTreeWidgetItem(root), *item->GetFood(), item->GetFoodlistItemKey(),
                   WhyAllergensAreNotKept(*item));
    }
    root->setExpanded(true);
    m_report->header()->resizeSections(QHeaderView::ResizeToContents);
    m_filling = false;
}

// One text per language in the order of StatementLanguages, with a blank line before each language
// but 1: languages 1, 2 and 3 give "A", blank line, "B", blank line, "C". Upper case applies only
// when the preference is exactly 1.
std::string CAllergenDialog::GetStatementText(int tab) const
{
    const bool upperCase = m_services.preferences->AllergenStmtForceUpperCase == 1;
    std::string text;
    for (const long language : StatementLanguages(m_services)) {
        const std::string one =
            tab == 0 ? m_recipe.GetContainsStatementText(static_cast<int>(language), upperCase)
                     : m_recipe.GetMayContainStatementText(static_cast<int>(language), upperCase);
        if (language != 1)
            text += "\n\n";
        text += one;
    }
    return text;
}

// Looks at the languages the label prints, whereas GetStatementText goes by those of
// StatementLanguages.
std::vector<std::string> CAllergenDialog::GetStatementFaults() const
{
    return CheckAllergenStatementTexts(m_recipe, LabelPrintedLanguages(m_recipe), true, true);
}

// Asks isHidden and not isVisible, since a label in a dialog not yet on screen counts as not
// visible even when its mark is set.
QString CAllergenDialog::GetStatementMark() const
{
    return m_mark->isHidden() ? QString() : m_mark->text();
}

namespace {

// Each fault goes on a line of its own and gets its full stop here, so the faults must come
// without one.
std::string AllergenFaultsText(const std::vector<std::string>& faults)
{
    std::string text = "The allergen statement prints what the recipe's allergens do not give now:";
    for (const std::string& fault : faults)
        text += "\n" + fault + ".";
    return text;
}

// The foods nobody decided, under their heading, each with where it is mended.
std::string UndecidedFaultsText(const std::vector<std::string>& undecided)
{
    std::string text = UndecidedAllergensHeading();
    for (const std::string& fault : undecided)
        text += "\n" + fault + ".";
    return text;
}

} // namespace

void CAllergenDialog::BuildAllergenText()
{
    // A tab bar without a current tab gives -1, which is taken as tab 0.
    m_text->setPlainText(QString::fromStdString(GetStatementText(std::max(0, m_tabs->currentIndex()))));
    // Marked as the label marks it, with where it is mended.
    const std::vector<std::string> faults = GetStatementFaults();
    // Undecided foods are a second kind of finding with a heading of their own. Both kinds can
    // show at once, with a blank line between; the hint about Edit... goes with the first kind
    // only, as typing a statement does not decide a food.
    const std::vector<std::string> undecided = CheckUndecidedAllergens(m_recipe);
    std::string mark = faults.empty()
                           ? std::string()
                           : AllergenFaultsText(faults) +
                                 "\nType each language's statement with Edit..., or let the program "
                                 "build it.";
    if (!undecided.empty())
        mark += (mark.empty() ? "" : "\n\n") + UndecidedFaultsText(undecided);
    m_mark->setText(QString::fromStdString(mark));
    m_mark->setVisible(!mark.empty());
}

// Runs both checks afresh instead of reading the mark on screen. With nothing found it returns
// true without asking; otherwise only Yes lets the caller go on.
bool CAllergenDialog::ConfirmStatementFaults(const std::string& question)
{
    const std::vector<std::string> faults = GetStatementFaults();
    const std::vector<std::string> undecided = CheckUndecidedAllergens(m_recipe);
    if (faults.empty() && undecided.empty())
        return true;
    std::string text = faults.empty() ? std::string() : AllergenFaultsText(faults);
    if (!undecided.empty())
        text += (text.empty() ? "" : "\n\n") + UndecidedFaultsText(undecided);
    return mfc::AfxMessageBox(text + "\n\n" + question, mfc::MB_YESNO | mfc::MB_ICONWARNING, this) ==
           mfc::IDYES;
}

// Leaves the tree alone: a handler that changes ticks sets them in the tree itself.
void CAllergenDialog::UpdateAllergenView()
{
    FillReport();
    BuildAllergenText();
}

// An untick ends in one of three ways: refused because a shipped food declares the group, cleared
// after a Yes, or put back after a No. Each one ends in a rebuild of the report, which can run at
// once because the click came from the tree and no report row is in use.
void CAllergenDialog::OnTreeToggled(int allergenKey, bool ticked)
{
    if (ticked) {
        // The recipe's stored membership of the group first; the tick then
        // decides. A failed read is told and the tick still holds.
        if (_ConnectionPtr connection = m_services.Connect()) {
            std::string error;
            if (m_recipe.LoadGroupsOne(connection, allergenKey, error) != 0)
                mfc::AfxMessageBox(error, mfc::MB_OK | mfc::MB_ICONERROR, this);
        }
        m_recipe.SetGroupFlag(allergenKey, true);
    } else if (!m_recipe.GetShippedFoodsDeclaring(allergenKey).empty()) {
        // Refused before anything is asked: a shipped food keeps it, so the
        // recipe keeps declaring it, and nothing is cleared.
        TellShippedFoodsKeep({allergenKey});
    } else if (AskYesNoWithStopShow(kClearQuestion, this)) {
        m_recipe.SetGroupFlag(allergenKey, false);
    } else {
        // The tree has already dropped the tick, so after a No it is added again to the keys still
        // ticked. The recipe was not touched.
        CLongVector keys = m_tree->GetCheckedKeys();
        keys.AddUnique(allergenKey);
        m_tree->SetCheckedKeys(keys);
        m_tree->expandAll();
    }
    UpdateAllergenView();
}

// Works on the recipe itself for key -1 and otherwise on the food of that item. An item no longer
// found, or one without a food, ends the call with nothing changed.
void CAllergenDialog::OnCellToggled(int foodlistItemKey, int allergenKey, bool ticked)
{
    CBaseFoodInterface* food = &m_recipe;
    std::string notKept;
    if (foodlistItemKey != -1) {
        int index = -1;
        CFoodlistItem* item = m_recipe.FindFoodlistItem(foodlistItemKey, index, false);
        food = item != nullptr ? item->GetFood() : nullptr;
        if (item != nullptr)
            notKept = WhyAllergensAreNotKept(*item);
    }
    if (food == nullptr)
        return;
    if (!notKept.empty()) {
        // OK would not store the item's tick: it is said, and the cell shows
        // the item as it stays. A tick is kept where it can be, on the recipe.
        std::string text = "The allergens of " + food->GetName() + " cannot be changed: " + notKept;
        if (ticked) {
            m_recipe.SetGroupFlag(allergenKey, true);
            CLongVector keys = m_tree->GetCheckedKeys();
            keys.AddUnique(allergenKey);
            m_tree->SetCheckedKeys(keys);
            m_tree->expandAll();
            text += "\n\n" + AllergenName(allergenKey) + " is ticked on the recipe " + m_recipe.GetName() +
                    " instead, where it is kept; " + food->GetName() + " stays as it is.";
        } else {
            text += "\n\n" + food->GetName() + " stays as it is.";
        }
        // Called from within the report's itemChanged signal, so the rebuild has to wait until the
        // signal is done with the row. The refresh comes before the message, so the user reads it
        // with the cell already back as it was. The text is copied into the call because the local
        // is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, text] {
                UpdateAllergenView();
                mfc::AfxMessageBox(text, mfc::MB_OK | mfc::MB_ICONINFORMATION, this);
            },
            Qt::QueuedConnection);
        return;
    }
    if (ticked) {
        // A tick on an ingredient also ticks the recipe, as the recipe declares what its
        // ingredients hold. On the recipe's own row both calls reach the same object and the
        // second changes nothing.
        m_recipe.SetGroupFlag(allergenKey, true);
        food->SetGroupFlag(allergenKey, true);
        CLongVector keys = m_tree->GetCheckedKeys();
        keys.AddUnique(allergenKey);
        m_tree->SetCheckedKeys(keys);
        m_tree->expandAll();
    } else {
        // An untick on an ingredient's row clears the group on that food alone; no call is made on
        // the recipe.
        food->SetGroupFlag(allergenKey, false);
    }
    QMetaObject::invokeMethod(
        this, [this] { UpdateAllergenView(); }, Qt::QueuedConnection);
}

// Writes only the offered allergens the recipe has, replacing the former list. The preference is
// not part of the working copy, so a later Cancel does not take it back.
void CAllergenDialog::OnSetAsDefault()
{
    CLongVector keys;
    for (const int key : m_allergenKeys) {
        if (m_recipe.GetGroupFlag(key))
            keys.Add(key);
    }
    m_services.preferences->DefaultRecipeAllergenListString = keys.ToString();
}

void CAllergenDialog::OnClearAll()
{
    // What shipped foods hold stays; the question is asked only when
    // something else would be cleared.
    std::vector<int> clearable;
    // Each allergen the recipe has goes into exactly one list: kept when at least one shipped food
    // declares it, clearable otherwise. A No to the question returns before anything is changed.
    std::vector<int> kept;
    for (const int key : m_allergenKeys) {
        if (!m_recipe.GetGroupFlag(key))
            continue;
        (m_recipe.GetShippedFoodsDeclaring(key).empty() ? clearable : kept).push_back(key);
    }
    if (!clearable.empty()) {
        if (!AskYesNoWithStopShow(kClearQuestion, this))
            return;
        for (const int key : clearable)
            m_recipe.SetGroupFlag(key, false);
    }
    // The ticks are read back from the recipe, not simply emptied, so the tree shows whatever it
    // still reports, the kept allergens among them.
    CLongVector ticked;
    for (const int key : m_allergenKeys)
        if (m_recipe.GetGroupFlag(key))
            ticked.Add(key);
    m_tree->SetCheckedKeys(ticked);
    m_tree->expandAll();
    // Does nothing when no allergen was kept, so the refresh below is still needed.
    TellShippedFoodsKeep(kept);
    UpdateAllergenView();
}

// Begins with a blank because it is added to the end of a sentence. The list holds a language and
// its sentence for each statement that does not name the allergen: French with an empty sentence
// gives "The label's French allergen statement prints no text, which does not name it".
std::string CAllergenDialog::WhatTheLabelSays(int allergenKey) const
{
    const std::vector<std::pair<int, std::string>> silent =
        AllergenSentencesNotNaming(m_recipe, LabelPrintedLanguages(m_recipe), allergenKey);
    if (silent.empty())
        return " The label's allergen statement declares it.";
    // A typed sentence that leaves the group out is what the label prints:
    // it is said, rather than that the recipe declares it.
    std::string text;
    for (const auto& [language, sentence] : silent) {
        const std::string name = GetLanguageName(language);
        text += " The label's " + (name.empty() ? std::string() : name + " ") + "allergen statement " +
                (sentence.empty() ? std::string("prints no text") : "prints \"" + sentence + "\"") +
                ", which does not name it: the label marks it and asks before it goes out.";
    }
    return text + " Type a statement that names " + AllergenName(allergenKey) +
           " with Edit..., or let the program build it.";
}

void CAllergenDialog::TellShippedFoodsKeep(const std::vector<int>& allergenKeys)
{
    // A shipped food keeps what the release decided for it (the save would
    // not store a change), so the recipe goes on declaring what it holds: the
    // tree shows that, and the user reads why.
    std::string text;
    // Starts from what is ticked now and only adds, so ticks on other allergens are left as they
    // are.
    CLongVector keys = m_tree->GetCheckedKeys();
    for (const int key : allergenKeys) {
        const std::vector<const CBaseFoodInterface*> foods = m_recipe.GetShippedFoodsDeclaring(key);
        if (foods.empty())
            continue;
        keys.AddUnique(key);
        std::string names;
        // Foods A, B and C read "A, B and C": nothing before the first, " and " before the last, a
        // comma before those between. Two foods give "A and B", and one stands alone and takes the
        // singular verbs below.
        for (std::size_t i = 0; i < foods.size(); ++i)
            names += (i == 0 ? "" : i + 1 == foods.size() ? " and " : ", ") + foods[i]->GetName();
        text += (text.empty() ? "" : "\n\n") + AllergenName(key) + " stays declared by the recipe " +
                m_recipe.GetName() + ": " + names + (foods.size() == 1 ? " is" : " are") +
                " shipped, which every user shares, and " + (foods.size() == 1 ? "holds" : "hold") +
                " it; the allergens of a shipped item cannot be changed." + WhatTheLabelSays(key);
    }
    if (text.empty())
        return;
    m_tree->SetCheckedKeys(keys);
    m_tree->expandAll();
    // An untick arrives here from inside the tree's ToggleCheck, so the rebuild and the message
    // box wait until the click has been dealt with.
    QMetaObject::invokeMethod(
        this,
        [this, text] {
            UpdateAllergenView();
            mfc::AfxMessageBox(text, mfc::MB_OK | mfc::MB_ICONINFORMATION, this);
        },
        Qt::QueuedConnection);
}

// Refreshes whatever the answer was: the edit dialog changes the recipe only on OK, so after
// Cancel the same text is built again.
void CAllergenDialog::OnEdit()
{
    CASEditRecipe edit(m_recipe, m_services, this);
    edit.DoModal();
    UpdateAllergenView();
}

std::string CAllergenDialog::GetDocumentTitle() const
{
    return "Allergen Statement: " + m_itemName;
}

// Takes both statements whichever tab is showing. "|" is the mark between the two parts of a
// stored text and means nothing to a reader, so it becomes a blank: "a|b" prints as "a b".
std::string CAllergenDialog::GetReportText() const
{
    std::string text = GetStatementText(0) + "\n\n" + GetStatementText(1);
    std::replace(text.begin(), text.end(), '|', ' ');
    return text;
}

// The question about faults comes before any printer set-up, so a No leaves no dialog to cancel.
// The file name for a PDF is offered before the print dialog opens, which works on the same
// printer object.
void CAllergenDialog::OnPrint()
{
    if (!ConfirmStatementFaults("Print anyway?"))
        return;
    // The list prints on the program's printer set-up.
    QPrinter printer;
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

void CAllergenDialog::OnExport()
{
    CExportAllergenStmtDialog choice(CExportAllergenStmtDialog::RunTarget(), this);
    if (choice.DoModal() != mfc::IDOK)
        return;
    // Remembered as soon as the choice is made, so it is offered again next time even if the user
    // then declines the question about faults or cancels the file dialog.
    CExportAllergenStmtDialog::RunTarget() = choice.GetChoice();
    if (!ConfirmStatementFaults("Export anyway?"))
        return;
    const std::string text = GetDocumentTitle() + "\n\n" + GetReportText();
    // Any choice but 0 goes to the clipboard; 0 goes on to ask for a text file.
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

// Saves the groups of the ingredients' foods only; the recipe's own changes go back through
// RunAllergenStatement. The skip test must stay in step with WhyAllergensAreNotKept, or the report
// would accept ticks that are never stored. A food that fails is reported and the loop goes on,
// and the dialog still closes with OK.
void CAllergenDialog::OnOK()
{
    _ConnectionPtr connection = m_services.Connect();
    for (int i = 0; i < m_recipe.GetFoodlistItemCount(); ++i) {
        CFoodlistItem* item = m_recipe.GetFoodlistItem(i);
        // An item without a food gives null here as well and is passed over.
        auto* food = dynamic_cast<CBaseFood*>(item->GetFood());
        // The maker's foods are shared by every user: their allergens stay as shipped.
        if (food == nullptr || !item->HasData() || !food->CanSaveUserData() || food->IsFoodlist())
            continue;
        std::string error;
        // Without a connection no save is tried and the error stays empty, so the message is made
        // here, once for each food that could not be saved.
        if (connection == nullptr || food->SaveAllergenGroups(connection, error) != 0)
            mfc::AfxMessageBox(error.empty() ? "No database connection: the allergens of " + food->GetName() +
                                                   " were not saved."
                                             : error,
                               mfc::MB_OK, this);
    }
    EndDialog(mfc::IDOK);
}

bool RunAllergenStatement(CRecipe& recipe, const CStatementServices& services, const std::string& itemName,
                          QWidget* parent)
{
    // Owns the working copy, to which the pointer below only refers, so it must live until the
    // dialog has closed and the copy has been read back.
    std::unique_ptr<CBaseFoodInterface> made = recipe.CreateNewOfSameKind();
    auto* copy = dynamic_cast<CRecipe*>(made.get());
    if (copy == nullptr || !copy->CopyFrom(recipe))
        return false;
    // Taken from the caller's recipe before the dialog opens and compared below with the state of
    // the copy. Equal texts mean there is nothing to copy back, and the caller's recipe is not
    // touched.
    const std::string before = AllergenState(recipe);
    CAllergenDialog dialog(*copy, services, itemName, parent);
    if (dialog.DoModal() != mfc::IDOK)
        return false;
    if (AllergenState(*copy) == before)
        return false;

    // True only when the copy back succeeds. False also stands for a copy that could not be made,
    // a Cancel and an OK without changes, so the caller cannot tell these apart.
    return recipe.CopyFrom(*copy);
}
