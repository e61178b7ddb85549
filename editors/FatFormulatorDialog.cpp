/*
 * Blends a lean item, a fat item and, for dairy, water to a target fat percentage and makes an
 * ingredient of the result. The chosen blend names the items; LoadBlendItems puts them into the
 * dialog's own recipe, Recalculate turns the target into shares, and OnOK applies the shares and
 * creates the ingredient, which TakeCreatedIngredient hands over. Positions 0, 1 and 2 mean lean,
 * fat and water in the recipe, the labels and the shares alike. Loading must come before
 * calculating, and since applying the shares changes the loaded amounts, a failed creation loads
 * the items again.
 */
#include "editors/FatFormulatorDialog.h"

#include "app/FramePlacement.h"
#include "app/UlvoApp.h"
#include "editors/EditorServices.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/FoodlistItem.h"
#include "foodmodel/ItemHelpers.h"
#include "foodmodel/Recipe.h"
#include "foundation/persist/Frame.h"
#include "foundation/persist/ItemDeletes.h"
#include "foundation/text/DisplayText.h"
#include "foundation/types/NutrientFormatOption.h"
#include "foundation/types/SelectionCriteria.h"
#include "foundation/util/DialogValues.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/WaitCursor.h"
#include "refdata/lookups/FatBlendList.h"
#include "refdata/lookups/GroupTrees.h"
#include "resources/resource.h"
#include "searchui/SelectDocumentDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSizePolicy>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Nutrient keys under which an item is asked for its fat and its weight.
constexpr int kFatKey = 17;
constexpr int kWeightKey = 1001;
constexpr int kGrams = 8;
constexpr int kWholeItem = 99;
constexpr int kAllergenGroupType = 5;
// The blend items are loaded, and the ingredient made, for this many grams.
constexpr double kBlendAmount = 100;

// Fills in the first "%s" alone, so a blend name that itself holds "%s" stays as it is; a text
// without one comes back unchanged.
std::string Replace(std::string text, const std::string& value)
{
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

// A percentage in at most seven characters (the precision code -2).
std::string ShortPercent(double value)
{
    return FormatNumberText(value, -2, true);
}

// The same with a decimal point whatever the user's separator, for names.
std::string ShortPercentWithPoint(double value)
{
    std::string text = ShortPercent(value);
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

QString Number(double value, int decimals)
{
    return QString::fromStdString(FormatNumberText(value, decimals, false));
}

// Runs a step in a transaction of the connection: committed when the step
// answers 0, rolled back otherwise (the error text then says why).
bool InTransaction(_ConnectionPtr connection, std::string& error,
                   const std::function<int(std::string&)>& step)
{
    try {
        connection->BeginTrans();
    } catch (...) {
        error = "Failed to begin a transaction." + TraceADOErrors(connection);
        return false;
    }
    if (step(error) != 0) {
        try {
            connection->RollbackTrans();
        } catch (...) {
            // The step's own failure is what the user is told.
        }
        return false;
    }
    try {
        connection->CommitTrans();
    } catch (...) {
        error = "Failed to commit the transaction." + TraceADOErrors(connection);
        return false;
    }
    return true;
}

// Answers -1 when the dialog is cancelled or nothing is selected, and callers take a key below 0
// as no choice. Of several selected items the first counts.
long ChooseIngredient(const std::string& caption, const std::string& text)
{
    CSelectionCriteria criteria;
    InitSelectionCriteria(criteria, 0, kSearchIngredients);
    CSelectRecipeOrIngredientDialog dialog(caption, text, criteria, 0, 0);
    if (dialog.DoModal() != mfc::IDOK || dialog.GetSelectedCount() == 0)
        return -1;
    return dialog.GetSelectedItemKey(0).GetKey();
}

} // namespace

// ---- CMeatFormulatorAdd ---------------------------------------------------------------------

CMeatFormulatorAdd::CMeatFormulatorAdd(QWidget* parent) : CUlvoDialog(IDD_CREATE_BLEND, 0, parent) {}

void CMeatFormulatorAdd::CreateControls()
{
    setWindowTitle(QStringLiteral("Create new blend"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Description (e.g. Beef, Lamb etc.)"), this);
    m_nameEdit = new QLineEdit(this);
    KORVANA_SET_ID(m_nameEdit, IDC_CREATE_BLEND_NAME);
    m_nameEdit->setMinimumWidth(mfc::MapDialogRect(this, 0, 0, 180, 0).width());
    label->setBuddy(m_nameEdit);
    layout->addWidget(label);
    layout->addWidget(m_nameEdit);
    layout->addLayout(mfc::MakeOkCancelRow(this));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Trimming comes first, so a name of spaces counts as none and the dialog stays open.
void CMeatFormulatorAdd::OnOK()
{
    m_name = m_nameEdit->text().trimmed().toStdString();
    // A blend is chosen by its name: one without a name cannot be stored.
    if (m_name.empty()) {
        m_nameEdit->setFocus();
        return;
    }
    EndDialog(mfc::IDOK);
}

// ---- CFatFormulator -------------------------------------------------------------------------

CFatFormulator::CFatFormulator(int kind, QWidget* parent)
    : CUlvoDialog(IDD_FAT_FORMULATOR, 0, parent), m_kind(kind == kDairy ? kDairy : kMeat)
{
}

CFatFormulator::~CFatFormulator() = default;

void CFatFormulator::CreateControls()
{
    setWindowTitle(QStringLiteral("Fat Formulator"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* properties = new QGroupBox(QStringLiteral("Properties:"), this);
    auto* kinds = new QHBoxLayout(properties);
    m_meat = new QRadioButton(QStringLiteral("Meat"), properties);
    KORVANA_SET_ID(m_meat, IDC_FF_MEAT);
    m_dairy = new QRadioButton(QStringLiteral("Dairy"), properties);
    KORVANA_SET_ID(m_dairy, IDC_FF_DAIRY);
    kinds->addWidget(m_meat);
    kinds->addWidget(m_dairy);
    auto* group = new QButtonGroup(this);
    group->addButton(m_meat, kMeat);
    group->addButton(m_dairy, kDairy);
    top->addWidget(properties);

    auto* choice = new QGridLayout;
    auto* categoryLabel = new QLabel(QStringLiteral("Category:"), this);
    m_category = new QComboBox(this);
    KORVANA_SET_ID(m_category, IDC_FF_CATEGORY);
    m_category->setMinimumWidth(mfc::MapDialogRect(this, 0, 0, 180, 0).width());
    m_category->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    categoryLabel->setBuddy(m_category);
    auto* add = new QPushButton(QStringLiteral("&Add"), this);
    KORVANA_SET_ID(add, IDC_FF_ADD);
    auto* remove = new QPushButton(QStringLiteral("&Delete"), this);
    KORVANA_SET_ID(remove, IDC_FF_DELETE);
    auto* targetLabel = new QLabel(QStringLiteral("Target % Fat:"), this);
    m_targetEdit = new QLineEdit(this);
    KORVANA_SET_ID(m_targetEdit, IDC_FF_TARGET);
    m_targetEdit->setMaxLength(6);
    m_targetEdit->setMaximumWidth(mfc::MapDialogRect(this, 0, 0, 40, 0).width());
    targetLabel->setBuddy(m_targetEdit);
    choice->addWidget(categoryLabel, 0, 0);
    choice->addWidget(m_category, 0, 1);
    choice->addWidget(add, 0, 2);
    choice->addWidget(remove, 0, 3);
    choice->addWidget(targetLabel, 1, 0);
    choice->addWidget(m_targetEdit, 1, 1, Qt::AlignLeft);
    choice->setColumnStretch(1, 1);
    top->addLayout(choice, 1);
    layout->addLayout(top);

    auto* items = new QGroupBox(QStringLiteral("Items to be blended:"), this);
    auto* grid = new QGridLayout(items);
    m_itemsGrid = grid;
    const char* headings[] = {"Wgt (g)", "Fat (g)", "% Fat"};
    for (int column = 0; column < 3; ++column) {
        auto* heading = new QLabel(QString::fromLatin1(headings[column]), items);
        heading->setAlignment(Qt::AlignRight);
        grid->addWidget(heading, 0, 2 + column);
    }
    struct Row
    {
        const char* button;
        int buttonId;
        const char* buttonName;
        int ids[4];
        const char* names[4];
    };
    // The order of these rows is the meaning of a position: row 0 is lean, 1 fat and 2 water, as
    // in the recipe and in OnChangeItem's captions. Moving a row here would put one item's button
    // text and control IDs on another item's row.
    const Row rows[] = {
        {"Change &Lean...",
         IDC_FF_CHANGE_LEAN,
         "IDC_FF_CHANGE_LEAN",
         {IDC_FF_LEAN_NAME, IDC_FF_LEAN_WEIGHT, IDC_FF_LEAN_FAT, IDC_FF_LEAN_PERCENT},
         {"IDC_FF_LEAN_NAME", "IDC_FF_LEAN_WEIGHT", "IDC_FF_LEAN_FAT", "IDC_FF_LEAN_PERCENT"}},
        {"Change &Fat...",
         IDC_FF_CHANGE_FAT,
         "IDC_FF_CHANGE_FAT",
         {IDC_FF_FAT_NAME, IDC_FF_FAT_WEIGHT, IDC_FF_FAT_FAT, IDC_FF_FAT_PERCENT},
         {"IDC_FF_FAT_NAME", "IDC_FF_FAT_WEIGHT", "IDC_FF_FAT_FAT", "IDC_FF_FAT_PERCENT"}},
        {"Change &Water...",
         IDC_FF_CHANGE_WATER,
         "IDC_FF_CHANGE_WATER",
         {IDC_FF_WATER_NAME, IDC_FF_WATER_WEIGHT, IDC_FF_WATER_FAT, IDC_FF_WATER_PERCENT},
         {"IDC_FF_WATER_NAME", "IDC_FF_WATER_WEIGHT", "IDC_FF_WATER_FAT", "IDC_FF_WATER_PERCENT"}},
    };
    const int valueWidth = mfc::MapDialogRect(this, 0, 0, 36, 0).width();
    for (int position = 0; position < 3; ++position) {
        const Row& row = rows[position];
        m_change[position] = new QPushButton(QString::fromLatin1(row.button), items);
        mfc::SetDlgCtrlID(m_change[position], row.buttonId, row.buttonName);
        // Addresses of the member pointers, so that the loop below both creates the four labels of
        // a row and stores them in the members.
        QLabel** statics[] = {&m_names[position], &m_weights[position], &m_fats[position],
                              &m_percents[position]};
        for (int i = 0; i < 4; ++i) {
            *statics[i] = new QLabel(items);
            mfc::SetDlgCtrlID(*statics[i], row.ids[i], row.names[i]);
            if (i > 0) {
                (*statics[i])->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                (*statics[i])->setMinimumWidth(valueWidth);
            }
        }
        grid->addWidget(m_change[position], 1 + position, 0);
        grid->addWidget(m_names[position], 1 + position, 1);
        grid->addWidget(m_weights[position], 1 + position, 2);
        grid->addWidget(m_fats[position], 1 + position, 3);
        grid->addWidget(m_percents[position], 1 + position, 4);
        connect(m_change[position], &QPushButton::clicked, this,
                [this, position] { OnChangeItem(position); });
    }
    // The names' column has its room, and each name is read whole: a width
    // set on the names themselves let a longer one (the third dairy item's)
    // be cut.
    grid->setColumnMinimumWidth(1, mfc::MapDialogRect(this, 0, 0, 150, 0).width());
    grid->setColumnStretch(1, 1);
    layout->addWidget(items);

    m_message = new QLabel(QStringLiteral("Target % Fat invalid must be between XX.X and XX.X"), this);
    KORVANA_SET_ID(m_message, IDC_FF_MESSAGE);
    m_message->setWordWrap(true);
    // The dialog keeps its size and its buttons their place while the
    // message and the lean item's values come and go (with a fixed size the
    // window followed every change, and "C&reate" moved under the pointer):
    // their room stays, two lines for the message.
    m_message->setMinimumHeight(2 * m_message->fontMetrics().lineSpacing());
    // The water row (dairy only) keeps its room too: the window grew by a
    // row when Dairy was chosen.
    for (QWidget* kept : {static_cast<QWidget*>(m_message), static_cast<QWidget*>(m_weights[kLean]),
                          static_cast<QWidget*>(m_fats[kLean]), static_cast<QWidget*>(m_percents[kLean]),
                          static_cast<QWidget*>(m_change[kWater]), static_cast<QWidget*>(m_names[kWater]),
                          static_cast<QWidget*>(m_weights[kWater]), static_cast<QWidget*>(m_fats[kWater]),
                          static_cast<QWidget*>(m_percents[kWater])}) {
        // A hidden widget normally gives up its place in the layout; with this flag it keeps it.
        QSizePolicy policy = kept->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        kept->setSizePolicy(policy);
    }
    m_message->hide();
    layout->addWidget(m_message);
    layout->addStretch(1);
    layout->addLayout(mfc::MakeOkCancelRow(this, QStringLiteral("C&reate"), &m_create));

    // Choosing one kind also toggles the other button off; acting just on the one turned on gives
    // a single Refresh per choice.
    connect(m_meat, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            OnKindChanged(kMeat);
    });
    connect(m_dairy, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            OnKindChanged(kDairy);
    });
    // activated reports a choice by the user but not setCurrentIndex, so refilling or preselecting
    // the list does not load a blend a second time or replace m_blend.
    connect(m_category, &QComboBox::activated, this, [this] { OnCategoryChanged(); });
    connect(m_targetEdit, &QLineEdit::textChanged, this, [this] { OnTargetChanged(); });
    connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnDelete(); });
}

// Prepares the recipe the items live in, measures the names of both kinds, and ends with the
// chosen kind loaded and calculated. Without a recipe the dialog cancels itself, as the items have
// nowhere to go.
bool CFatFormulator::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    // The created ingredient takes the allergens of its items from the tree.
    if (_ConnectionPtr connection = OpenEditorConnection()) {
        std::string error;
        vdk::ClearAllergenGroupTree();
        vdk::LoadPrimaryAllergenGroup(connection, CLongVector(std::to_string(kAllergenGroupType)), error,
                                      nullptr);
    }
    CBaseFoodInterfaceFactory factory;
    std::unique_ptr<CBaseFoodInterface> recipe = factory.CreateNew(CRecipe::kDataType);
    if (auto* made = dynamic_cast<CRecipe*>(recipe.get())) {
        // Ownership passes over after the cast has succeeded; if the cast fails, recipe still owns
        // the object and frees it.
        recipe.release();
        m_recipe.reset(made);
    } else {
        mfc::AfxMessageBox("Failed to create fat blend recipe.", mfc::MB_ICONERROR, this);
        EndDialog(mfc::IDCANCEL);
        return false;
    }
    {
        // Checking a button would otherwise run OnKindChanged and load the blend before the loop
        // below does.
        const QSignalBlocker meat(m_meat);
        const QSignalBlocker dairy(m_dairy);
        (m_kind == kDairy ? m_dairy : m_meat)->setChecked(true);
    }
    // The names of the other kind are laid out first, so that the names'
    // column has room for the widest of both: choosing Dairy widened the
    // window by the length of its first item's name.
    const int shown = m_kind;
    int widest = mfc::MapDialogRect(this, 0, 0, 150, 0).width();
    // The order matters: the kind to show comes last, so m_kind, the blend and the items stay as
    // that kind left them. If the meat names need 190 pixels and the dairy names 260, the column
    // gets 260 for both kinds.
    for (const int kind : {shown == kDairy ? kMeat : kDairy, shown}) {
        m_kind = kind;
        Refresh();
        for (QLabel* name : m_names)
            widest = std::max(widest, name->sizeHint().width());
    }
    m_itemsGrid->setColumnMinimumWidth(1, widest);
    // Where it was when it last closed.
    if (CUlvoApp* app = GetUlvoApp()) {
        const std::string placement =
            app->GetProfileString(kPlacementSection, kPlacementEntry, std::string());
        if (!placement.empty())
            SetPlacementFromText(this, placement);
    }
    m_targetEdit->setFocus();
    return false;
}

// Stores the placement when the window is hidden, whichever way it closes; OnInitDialog reads it
// back at the next opening.
void CFatFormulator::hideEvent(QHideEvent* event)
{
    if (CUlvoApp* app = GetUlvoApp())
        app->WriteProfileString(kPlacementSection, kPlacementEntry, GetPlacementText(this));
    CUlvoDialog::hideEvent(event);
}

// Null means there is no item at that place, which is normal: a meat blend has no water, and
// loading may stop early. Just the upper end is checked, so position must not be below 0.
CFoodlistItem* CFatFormulator::ItemAt(int position) const
{
    if (m_recipe == nullptr || position >= m_recipe->GetFoodlistItemCount())
        return nullptr;
    return m_recipe->GetFoodlistItem(position);
}

// Grams of fat per gram of item, so an item with 5 % fat answers 0.05. A missing item answers -1,
// and its row then shows no percentage.
double CFatFormulator::GetItemFatFraction(int position) const
{
    CFoodlistItem* item = ItemAt(position);
    if (item == nullptr)
        return -1;
    CNutrientFormatOption request(1.0, kWholeItem, 6, 1);
    return item->GetNutrientValuePerGram(kFatKey, request);
}

void CFatFormulator::OnKindChanged(int kind)
{
    m_kind = kind;
    Refresh();
}

// Starts the current kind afresh with its first blend in the list. If it has none, m_blend is a
// new blend that carries just the type. The category list is filled first because that call also
// reloads and sorts the blends searched here.
void CFatFormulator::Refresh()
{
    FillCategoryList();
    m_blend = CFatBlend();
    m_blend.SetType(m_kind);
    for (int i = 0; i < vdk::GetFatBlendCount(); ++i) {
        if (vdk::GetFatBlendAt(i).GetType() == m_kind) {
            m_blend = vdk::GetFatBlendAt(i);
            break;
        }
    }
    m_blendChanged = false;
    if (m_blend.GetKey() != -1) {
        const int index = m_category->findData(static_cast<qlonglong>(m_blend.GetKey()));
        m_category->setCurrentIndex(std::max(index, 0));
    }
    LoadBlendItems();
    Recalculate();
}

// Rereads the blends from the database, lists those of the current kind and selects the current
// blend again by key. If its key is gone the first entry is selected, or none in an empty list.
// m_blend is not touched, so callers must set it when they want it to follow the list.
bool CFatFormulator::FillCategoryList()
{
    const long current = m_blend.GetKey();
    m_category->clear();
    _ConnectionPtr connection = OpenEditorConnection();
    std::string error;
    if (connection == nullptr || !vdk::LoadFatBlendList(connection, error)) {
        mfc::AfxMessageBox("Failed in LoadCategoryComboBox\n\n" + error, mfc::MB_ICONERROR, this);
        return false;
    }
    vdk::SortFatBlendList();
    for (int i = 0; i < vdk::GetFatBlendCount(); ++i) {
        const CFatBlend blend = vdk::GetFatBlendAt(i);
        if (blend.GetType() == m_kind)
            m_category->addItem(QString::fromStdString(blend.GetName()),
                                static_cast<qlonglong>(blend.GetKey()));
    }
    const int index = m_category->findData(static_cast<qlonglong>(current));
    m_category->setCurrentIndex(index >= 0 ? index : (m_category->count() > 0 ? 0 : -1));
    return true;
}

void CFatFormulator::OnCategoryChanged()
{
    if (m_category->currentIndex() < 0)
        return;
    m_blend = vdk::GetFatBlend(static_cast<long>(m_category->currentData().toLongLong()));
    m_blendChanged = false;
    LoadBlendItems();
    Recalculate();
}

// Rebuilds the recipe from the blend's item IDs in the order lean, fat, water. It returns at the
// first item that cannot be loaded instead of going on: if the lean item were missing and the fat
// item still added, fat would sit at position 0 and be calculated as lean. Items at later
// positions are then absent, which ItemAt answers with null.
void CFatFormulator::LoadBlendItems()
{
    if (m_recipe == nullptr)
        return;
    // Amounts changed by ApplyShares go with the old items, so this is also the way back to the
    // loaded amounts.
    m_recipe->ClearFoodlistItems();
    _ConnectionPtr connection = OpenEditorConnection();
    if (connection == nullptr)
        return;
    const mfc::CWaitCursor wait;
    std::vector<long> keys = {m_blend.GetLowFatItemId(), m_blend.GetHighFatItemId()};
    if (m_kind == kDairy)
        keys.push_back(m_blend.GetWaterItemId());
    for (const long key : keys) {
        if (key < 0)
            return;
        CItemKey itemKey(static_cast<int>(key), 1, 1);
        std::unique_ptr<CFoodlistItem> item = m_recipe->GetItemFactory().CreateItem(itemKey);
        if (item == nullptr)
            return;
        std::string error;
        if (item->LoadFromDB(CMeasuredQuantity(kBlendAmount, kGrams), connection, error, nullptr) != 0) {
            mfc::AfxMessageBox(error, mfc::MB_ICONWARNING, this);
            return;
        }
        if (item->GetFood() == nullptr) {
            mfc::AfxMessageBox("Unable to load ingredient in blend.  Invalid blend.", mfc::MB_ICONWARNING,
                               this);
            return;
        }
        item->SetName(item->GetFood()->GetName());
        m_recipe->AddFoodlistItem(item, CFoodlist::kAppend, 0);
    }
}

// Skips the change Recalculate makes itself when it puts the previous text back.
void CFatFormulator::OnTargetChanged()
{
    if (!m_settingTarget)
        Recalculate();
}

void CFatFormulator::ShowItemRow(int position, bool shown)
{
    m_names[position]->setVisible(shown);
    m_weights[position]->setVisible(shown);
    m_fats[position]->setVisible(shown);
    m_percents[position]->setVisible(shown);
}

// Multiplies the item's loaded weight and fat by its share. An item of 100 g with 20 g of fat and
// a share of 0.25 shows 25 and 5, while its percentage stays 20, since that does not depend on the
// amount. A figure below 0 counts as unknown and is left blank.
void CFatFormulator::SetItemValues(int position, bool valid)
{
    CFoodlistItem* item = ItemAt(position);
    const double share = position == kLean ? m_shares.lean : position == kFat ? m_shares.fat : m_shares.water;
    if (item == nullptr) {
        m_weights[position]->clear();
        m_fats[position]->clear();
        m_percents[position]->clear();
        return;
    }
    const double weight = item->GetDefaultNutrientValue(kWeightKey, 1, nullptr, nullptr);
    const double fat = item->GetDefaultNutrientValue(kFatKey, 1, nullptr, nullptr);
    const double fraction = GetItemFatFraction(position);
    // Past the lean item an invalid target leaves the values empty.
    if (!valid && position != kLean) {
        m_weights[position]->clear();
        m_fats[position]->clear();
        m_percents[position]->clear();
        return;
    }
    m_weights[position]->setText(weight < 0 ? QString() : Number(weight * share, 2));
    m_fats[position]->setText(fat < 0 ? QString() : Number(fat * share, 2));
    m_percents[position]->setText(fraction < 0 ? QString() : Number(fraction * 100, 1));
}

// Brings the rows, the message and the Create button in line with the typed target, with three
// ways out: text that cannot be read as a number is undone, a target outside the items' range
// empties the values, and a valid one yields new shares. The names are set before all this, so
// they match the loaded items in each case.
void CFatFormulator::Recalculate()
{
    const QString previous = m_targetText;
    const bool dairy = m_kind == kDairy;
    m_change[kWater]->setVisible(dairy);
    ShowItemRow(kWater, dairy);
    for (int position = 0; position < 3; ++position) {
        CFoodlistItem* item = ItemAt(position);
        m_names[position]->setText(item != nullptr ? QString::fromStdString(item->GetName()) : QString());
    }

    double target = -1;
    if (!ParseNumberText(m_targetEdit->text().trimmed().toStdString(), target)) {
        // setText emits textChanged, which would start Recalculate again from inside itself; the
        // flag makes OnTargetChanged pass over it.
        m_settingTarget = true;
        m_targetEdit->setText(previous);
        m_settingTarget = false;
        return;
    }
    m_targetText = m_targetEdit->text();
    m_target = target;

    const double lean = GetItemFatFraction(kLean);
    const double fat = GetItemFatFraction(kFat);
    // The typed target is a percentage and the items answer fractions: 15 is compared as 0.15
    // with, say, 0.05 and 0.3.
    const bool valid = IsFatTargetValid(target / 100, lean, fat);
    if (!valid) {
        m_message->setText(QString::fromStdString("Target % Fat must be between " + ShortPercent(lean * 100) +
                                                  "% and " + ShortPercent(fat * 100) + "%."));
        m_message->show();
        m_weights[kLean]->hide();
        m_fats[kLean]->hide();
        m_percents[kLean]->hide();
        // Shares of the last valid target must not outlive it, since ApplyShares works from what
        // m_shares holds.
        m_shares = SFatBlendShares();
        for (int position = kFat; position <= kWater; ++position)
            SetItemValues(position, false);
        m_create->setEnabled(false);
        m_targetEdit->setFocus();
        return;
    }
    m_message->hide();
    m_weights[kLean]->show();
    m_fats[kLean]->show();
    m_percents[kLean]->show();
    m_create->setEnabled(true);
    CFoodlistItem* leanItem = ItemAt(kLean);
    CFoodlistItem* fatItem = ItemAt(kFat);
    const double leanWeight =
        leanItem != nullptr ? leanItem->GetDefaultNutrientValue(kWeightKey, 1, nullptr, nullptr) : 0;
    const double fatWeight =
        fatItem != nullptr ? fatItem->GetDefaultNutrientValue(kWeightKey, 1, nullptr, nullptr) : 0;
    // Takes percentages, hence lean and fat times 100, and the loaded weights. The resulting
    // shares are factors on those loaded amounts, which is how SetItemValues and ApplyShares use
    // them.
    m_shares = ComputeFatBlendShares(dairy, target, lean * 100, fat * 100, leanWeight, fatWeight);
    for (int position = 0; position < (dairy ? 3 : 2); ++position)
        SetItemValues(position, true);
}

// A chooser that has been set takes the place of the selection dialog and has to follow its rule
// of a key below 0 for no choice.
long CFatFormulator::ChooseItem(const std::string& caption, const std::string& text)
{
    return m_chooser ? m_chooser(caption, text) : ChooseIngredient(caption, text);
}

// Puts another item at the position and loads the blend again as a whole. The change is noted in
// m_blendChanged; SaveChangedBlend asks about it when the ingredient is created.
void CFatFormulator::OnChangeItem(int position)
{
    static const char* const captions[] = {"Select lean item", "Select fat item", "Select water item"};
    CFoodlistItem* item = ItemAt(position);
    const long key = ChooseItem(captions[position], item != nullptr ? item->GetName() : std::string());
    if (key < 0)
        return;
    if (position == kLean)
        m_blend.SetLowFatItemId(key);
    else if (position == kFat)
        m_blend.SetHighFatItemId(key);
    else
        m_blend.SetWaterItemId(key);
    m_blendChanged = true;
    if (m_blend.GetKey() != -1)
        vdk::SaveFatBlend(m_blend);
    LoadBlendItems();
    Recalculate();
}

// Looks for an entry that begins with the name, whatever its case. With three entries the order is
// 1, 2, 0, because step 3 % 3 is 0. Selecting an entry here loads nothing; OnAdd does that next.
void CFatFormulator::SelectCategoryByName(const std::string& name)
{
    const QString wanted = QString::fromStdString(name);
    const int count = m_category->count();
    // From the second entry onward, ending with the first.
    for (int step = 1; step <= count; ++step) {
        const int index = step % count;
        if (m_category->itemText(index).startsWith(wanted, Qt::CaseInsensitive)) {
            m_category->setCurrentIndex(index);
            return;
        }
    }
}

// Stores the current items under a new name. It works on a copy, so that a cancelled or failed
// save leaves the shown blend as it was; m_blend takes the copy after the commit.
void CFatFormulator::OnAdd()
{
    CMeatFormulatorAdd add(this);
    if (add.DoModal() != mfc::IDOK || add.GetName().empty())
        return;
    CFatBlend blend = m_blend;
    blend.SetName(add.GetName());
    // The copy still carries the key of the blend it came from; -1, the value this dialog uses for
    // a blend that is not stored, parts it from that one.
    blend.SetKey(-1);
    blend.SetType(m_kind);
    _ConnectionPtr connection = OpenEditorConnection();
    if (connection == nullptr)
        return;
    std::string error;
    const bool saved = InTransaction(
        connection, error, [&](std::string& failure) { return blend.SaveToDB(connection, failure); });
    if (!saved) {
        mfc::AfxMessageBox(error, mfc::MB_ICONERROR, this);
        return;
    }
    m_blend = blend;
    m_blendChanged = false;
    FillCategoryList();
    SelectCategoryByName(blend.GetName());
    LoadBlendItems();
    Recalculate();
}

// Does nothing for a blend with key -1, which is not stored. After a delete the key is set to -1
// before the list is refilled, so FillCategoryList finds no match and selects the first entry that
// remains.
void CFatFormulator::OnDelete()
{
    if (m_blend.GetKey() == -1)
        return;
    const std::string question =
        Replace("This will remove the fat blend '%s' from the database. This cannot be undone. Are you sure "
                "you wish to proceed?",
                m_blend.GetName());
    if (mfc::AfxMessageBox(question, mfc::MB_YESNO | mfc::MB_ICONQUESTION, this) != mfc::IDYES)
        return;
    _ConnectionPtr connection = OpenEditorConnection();
    if (connection == nullptr)
        return;
    std::string error;
    const long key = m_blend.GetKey();
    const bool deleted = InTransaction(connection, error, [&](std::string& failure) {
        return CPersist::DeleteFatFormulatorBlend(connection, key, failure);
    });
    if (!deleted) {
        mfc::AfxMessageBox(error, mfc::MB_ICONERROR, this);
        return;
    }
    // The items stay shown until another blend is chosen; the deleted blend
    // is no longer stored, so "C&reate" does not store it again.
    m_blend.SetKey(-1);
    m_blendChanged = false;
    FillCategoryList();
}

bool CFatFormulator::ApplyShares()
{
    const double lean = GetItemFatFraction(kLean);
    const double fat = GetItemFatFraction(kFat);
    const double target = m_target / 100;
    const char* refusal = nullptr;
    if (lean > target)
        refusal = "Target percent below minimum";
    else if (target > fat)
        refusal = "Target percent exceeds maximum";
    else if (lean >= fat)
        refusal = "Minimum fat percentage exceeds maximum";
    // Items at their loaded amounts are not the blend asked for: nothing is made.
    if (refusal != nullptr || !m_shares.valid) {
        mfc::AfxMessageBox(refusal != nullptr ? refusal : "The target percent of fat cannot be reached.",
                           mfc::MB_ICONERROR, this);
        return false;
    }
    const double shares[] = {m_shares.lean, m_shares.fat, m_shares.water};
    for (int position = 0; position < m_recipe->GetFoodlistItemCount() && position < 3; ++position) {
        CFoodlistItem* item = ItemAt(position);
        const double weight = item->GetDefaultNutrientValue(kWeightKey, 1, nullptr, nullptr);
        item->SetAmountQuantity(weight * shares[position]);
    }
    // Items with no amount are taken out in a loop of their own, from the end. Removing one moves
    // later items down, so doing it while the amounts are set would give an item its neighbour's
    // share.
    for (int position = std::min(m_recipe->GetFoodlistItemCount(), 3) - 1; position >= 0; --position) {
        // The negated test also removes an amount that is not a number, for which > 0 is false.
        if (!(ItemAt(position)->GetAmountQuantity().GetValue() > 0))
            m_recipe->RemoveFoodlistItemAt(position);
    }
    return true;
}

// Answers whether the dialog may close, not whether something was stored: true also when nothing
// was changed or the user declines to store. After a failure the user decides.
bool CFatFormulator::SaveChangedBlend()
{
    if (!m_blendChanged || m_blend.GetKey() == -1)
        return true;
    const std::string question = Replace("The items of the fat blend '%s' were changed. Do you wish to store "
                                         "the blend with the new items?",
                                         m_blend.GetName());
    if (mfc::AfxMessageBox(question, mfc::MB_YESNO | mfc::MB_ICONQUESTION, this) != mfc::IDYES)
        return true;
    _ConnectionPtr connection = OpenEditorConnection();
    if (connection == nullptr) {
        return mfc::AfxMessageBox(
                   "Failed to open database connection. Cannot save blended ingredient. Do you wish to close "
                   "anyway?",
                   mfc::MB_YESNO | mfc::MB_ICONERROR, this) == mfc::IDYES;
    }
    std::string error;
    CFatBlend blend = m_blend;
    const bool saved = InTransaction(
        connection, error, [&](std::string& failure) { return blend.SaveToDB(connection, failure); });
    if (!saved) {
        mfc::AfxMessageBox(error, mfc::MB_ICONERROR, this);
        return mfc::AfxMessageBox("Failed to save categories list. Do you wish to exit anyway?",
                                  mfc::MB_YESNO | mfc::MB_ICONERROR, this) == mfc::IDYES;
    }
    m_blendChanged = false;
    return true;
}

// Goes step by step and stays open on failure. Once ApplyShares has succeeded the recipe holds the
// blended amounts, so the later failures load the items again and recalculate before returning;
// without that, the next try would multiply amounts already reduced.
void CFatFormulator::OnOK()
{
    if (m_recipe == nullptr)
        return;
    double target = -1;
    if (ParseNumberText(m_targetEdit->text().trimmed().toStdString(), target))
        m_target = target;
    // A refusal leaves the items at their loaded amounts.
    if (!ApplyShares())
        return;
    m_created = CreateIngredientFromFood(kBlendAmount, kGrams, m_recipe.get(), false, false);
    if (m_created == nullptr) {
        mfc::AfxMessageBox("Failed to create the blended ingredient.", mfc::MB_ICONERROR, this);
        LoadBlendItems();
        Recalculate();
        return;
    }
    m_created->SetIngredientStatementInfo(CIngredientStatementInfo());
    CNutrientFormatOption request(1.0, kWholeItem, 6, 1);
    const double fatPerGram = m_created->GetNutrientValuePerGram(kFatKey, request);
    if (fatPerGram < 0) {
        mfc::AfxMessageBox("Percent fat is less than zero", mfc::MB_ICONERROR, this);
        m_created.reset();
        LoadBlendItems();
        Recalculate();
        return;
    }
    // The percentage in the name is measured on the ingredient made, not copied from the target. A
    // blend named Beef at 0.125 g of fat per gram gives a name beginning "Beef Blend 12.5".
    m_created->SetName(m_blend.GetName() + " Blend " + ShortPercentWithPoint(fatPerGram * 100) + "%");
    m_created->SetItemKey(-1, 1, 1);
    // False means that storing failed and the user wants to stay.
    if (!SaveChangedBlend()) {
        LoadBlendItems();
        Recalculate();
        return;
    }
    EndDialog(mfc::IDOK);
}

// Gives the ingredient away: a second call answers null.
std::unique_ptr<CBaseFoodInterface> CFatFormulator::TakeCreatedIngredient()
{
    return std::move(m_created);
}
