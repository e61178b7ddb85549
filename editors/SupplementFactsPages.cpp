/*
 * Shows the supplement items of a label as rows of a property grid and writes edits back to the
 * label. A refill goes from OnGridRefreshed of the standard or the other-ingredients page through
 * PopulateGrid and AddItemRows to FillItemGrid, which adds the rows of one item. Rows are filled
 * from a temporary copy of the items; m_rowKeys ties row ids to item keys, and OnGridNotify uses
 * it to find the live element again. m_tree holds the description lists behind the drop-downs, and
 * m_selection the chosen nutrients that SavePage applies. Code that changes the set or order of
 * items must refresh the grid, or these three go stale.
 */
#include "editors/SupplementFactsPages.h"

#include "editors/BlendDialog.h"
#include "editors/BlendLinearOverrideDialog.h"
#include "editors/EditorServices.h"
#include "editors/SupplementDescriptionDialogs.h"
#include "editors/SupplementPageRules.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "foundation/types/KeyNameList.h"
#include "labelgen/supplement/SupplementTexts.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "labelmodel/supplement/SupplementNutrientArray.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/MessageBox.h"
#include "platform/toolkit/PropertyGrid.h"
#include "refdata/records/NutrientListOrder.h"
#include "resources/resource.h"
#include "searchui/NutrientSelectionDialog.h"
#include "settings/Preferences.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <functional>

namespace {

using toolkit::GridNotification;

constexpr int kMaxDescription = 4000;
// Applied twice: as the length limit of the edit row, and again when the name is stored, since
// EditChanged reads the edit control directly.
constexpr int kMaxDisplayName = 60;
// This and the keys below look up the texts shown for a selected row in the list handed to the
// page. A key the list lacks gives an empty text.
constexpr int kHelpDescription = 10110;
constexpr int kHelpNameIsBold = 10111;
constexpr int kHelpDisplayName = 10112;
constexpr int kHelpUnit = 10113;
constexpr int kHelpLinearOverride = 10114;
constexpr int kHelpLinearSpans = 10115;
constexpr int kHelpDisplayAsLinear = 10106;
// The language of the "Description" rows that these pages add and handle.
constexpr int kEnglish = 1;

// Check rows deliver their state as text. Anything but "TRUE", in whatever case, counts as off,
// including the values of text rows, for which the result goes unused.
bool IsTrue(const QString& value)
{
    return value.compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0;
}

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// An item or blend-item row: read-only, with a summary of what its children
// set, so the collapsed row still tells the user what is chosen.
class CCustomBlendItemParentTextItem : public CXTPPropertyGridItem
{
public:
    explicit CCustomBlendItemParentTextItem(const QString& caption) : CXTPPropertyGridItem(caption) {}

    // Joins what the rows below have set. A ticked "Name is Bold", a description "Root extract"
    // and the unit "mg" give "Name is Bold; Description: Root extract; Unit of Measure: mg".
    void BuildSummary()
    {
        QStringList parts;
        Collect(this, parts);
        SetValue(parts.join(QStringLiteral("; ")));
    }

private:
    // Walks the rows depth first, so settings nested under a group or a check row are found too. A
    // nested row of this class is skipped together with its children.
    static void Collect(CXTPPropertyGridItem* item, QStringList& parts)
    {
        for (int i = 0; i < item->GetChilds()->GetCount(); ++i) {
            CXTPPropertyGridItem* child = item->GetChilds()->GetAt(i);
            // Blend items speak for themselves in their own rows.
            if (dynamic_cast<CCustomBlendItemParentTextItem*>(child) != nullptr)
                continue;
            // State 1 is a ticked box and adds its caption alone; an unticked box adds nothing. A
            // negative state marks a row without a box, which adds caption and value if it has a
            // value and an id; plain headings have no id.
            if (child->GetCheckBoxState() == 1)
                parts << child->GetCaption();
            else if (child->GetCheckBoxState() < 0 && !child->GetValue().isEmpty() && child->GetID() != 0)
                parts << child->GetCaption() + QStringLiteral(": ") + child->GetValue();
            Collect(child, parts);
        }
    }
};

// A row whose "..." button runs a handler of the page; its drop-down button
// keeps opening the choices.
class CExpandButtonItem : public CXTPPropertyGridItem
{
public:
    CExpandButtonItem(const QString& caption, const QString& value,
                      std::function<void(CXTPPropertyGridItem*)> onButton)
        : CXTPPropertyGridItem(caption, value), m_onButton(std::move(onButton))
    {
    }
    // Only the "..." button with a handler set is taken over. Other buttons go to the base class,
    // without which the drop-down would not open.
    void OnInplaceButtonDown(CXTPPropertyGridInplaceButton* button) override
    {
        if (button != nullptr && button->GetID() == toolkit::kGridButtonExpand && m_onButton) {
            m_onButton(this);
            return;
        }
        CXTPPropertyGridItem::OnInplaceButtonDown(button);
    }

private:
    std::function<void(CXTPPropertyGridItem*)> m_onButton;
};

// Climbs from the changed row to the top and rebuilds each summary on the way. A change inside a
// blend item thus refreshes that item's row and then the row of its blend.
void RefreshSummary(CXTPPropertyGridItem* row)
{
    for (CXTPPropertyGridItem* item = row; item != nullptr; item = item->GetParentItem()) {
        if (auto* summary = dynamic_cast<CCustomBlendItemParentTextItem*>(item))
            summary->BuildSummary();
    }
}

// Returns the label's own array by reference, so changes made through it are changes to the label.
CSupplementElementArray& Items(CLabelOptionStore& options)
{
    return options.GetSupplementElementArray();
}

} // namespace

// ---- CSupplementFactsNutrientsPageXTP -----------------------------------------------------------

CSupplementFactsNutrientsPageXTP::CSupplementFactsNutrientsPageXTP(int templateId, CLabelInterface* label,
                                                                   const CKeyNameList* helpTexts)
    : CUlvoOptionsPageXTP(templateId, 0), m_label(label), m_helpTexts(helpTexts)
{
}

CSupplementFactsNutrientsPageXTP::~CSupplementFactsNutrientsPageXTP() = default;

void CSupplementFactsNutrientsPageXTP::CreateControls()
{
    // Must run first: it creates the vertical layout that the button row is appended to below, and
    // the cast there relies on its type.
    CUlvoOptionsPageXTP::CreateControls();
    // The height of the page's template. Its width is what the page asks
    // for (sizeHint), not a minimum: a sheet on a narrow screen shows the
    // page narrower rather than cut off at its edge.
    setMinimumHeight(mfc::MapDialogRect(this, 0, 0, 337, 230).height());
    // The buttons keep to the bottom left, below the grid.
    m_buttons = new QHBoxLayout();
    static_cast<QVBoxLayout*>(layout())->addLayout(m_buttons);
}

QSize CSupplementFactsNutrientsPageXTP::sizeHint() const
{
    // The template's width leaves the values of the rows room beside their
    // captions.
    return CUlvoOptionsPageXTP::sizeHint().expandedTo(mfc::MapDialogRect(this, 0, 0, 337, 230).size());
}

// There is nothing to refuse here, because OnGridNotify hands edits to the label's elements as
// they are made.
bool CSupplementFactsNutrientsPageXTP::ValidatePageData(CValidationError&)
{
    return true;
}

// Applies the nutrient selection as PopulateGrid last read it from the label. If the items were
// changed without a refresh, the older selection would be applied over them here.
bool CSupplementFactsNutrientsPageXTP::SavePage()
{
    ApplySelectionToLabel(m_selection);
    return true;
}

bool CSupplementFactsNutrientsPageXTP::OnSetActive()
{
    // The first showing has just filled the grid.
    if (!m_filledNow)
        RefreshGrid();
    // Cleared after the refresh and not before, because RefreshGrid fills the grid through
    // PopulateGrid, which sets the flag again.
    m_filledNow = false;
    return CUlvoOptionsPageXTP::OnSetActive();
}

// Calls CUlvoPropertyPageXTP directly and so passes over the OnOK of CUlvoOptionsPageXTP.
void CSupplementFactsNutrientsPageXTP::OnOK()
{
    CUlvoPropertyPageXTP::OnOK();
}

// Null when the page has no label; callers test for it before they touch the items.
CLabelOptionStore* CSupplementFactsNutrientsPageXTP::GetOptions() const
{
    return m_label != nullptr ? m_label->GetLabelOption() : nullptr;
}

// The first entry with the key wins. Without a list, or for a key it lacks, the result is empty
// and the row shows no help.
std::string CSupplementFactsNutrientsPageXTP::HelpText(int key) const
{
    if (m_helpTexts == nullptr)
        return {};
    for (int i = 0; i < m_helpTexts->GetCount(); ++i) {
        if (m_helpTexts->GetAt(i)->GetKey() == key)
            return m_helpTexts->GetAt(i)->GetName();
    }
    return {};
}

void CSupplementFactsNutrientsPageXTP::PopulateGrid(const std::string& caption)
{
    CLabelOptionStore* options = GetOptions();
    m_filledNow = true;
    // The available nutrients have to be set before any key is added, because AddNutrient refuses
    // keys that are not among them.
    InitAvailableNutrients();
    m_selection.Clear();
    if (options != nullptr) {
        // A copy limited to the types the nutrient selection covers. AddItemRows uses a mask of
        // its own, so a page can show items that are not part of the selection.
        CSupplementElementArray listed;
        Items(*options).CopyElements(listed, GetListedTypeMask());
        // Keys the nutrient table lacks are refused here, so leaving the page
        // takes their items off the label: the user is told, not surprised.
        int unknown = 0;
        for (int i = 0; i < listed.GetCount(); ++i) {
            if (!m_selection.AddNutrient(listed.GetAt(i)->GetItemKey().GetNutrientKey()))
                ++unknown;
        }
        if (unknown > 0)
            mfc::AfxMessageBox(
                std::to_string(unknown) +
                    " item(s) whose nutrient is no longer in the nutrient table will be removed "
                    "from the label.",
                mfc::MB_OK | mfc::MB_ICONINFORMATION, this);
    }
    // The category has to exist before AddItemRows, which adds nothing while it is null.
    m_category = GetGrid()->AddCategory(Q(caption));
    AddItemRows();
    // One handler serves the whole grid; OnGridNotify tells the rows apart by their ids.
    GetGrid()->SetNotifyHandler(
        [this](GridNotification code, CXTPPropertyGridItem* item) { return OnGridNotify(code, item); });
}

void CSupplementFactsNutrientsPageXTP::AddItemRows()
{
    CLabelOptionStore* options = GetOptions();
    // Row ids are positions in m_rowKeys, so the keys are dropped together with the old rows. Keys
    // left behind would shift the numbering; -1 means there is no item row yet.
    m_rowKeys.clear();
    m_lastRowId = -1;
    if (options == nullptr || m_category == nullptr)
        return;
    // May be null. The rows are still built then, and the description code reports the failure.
    _ConnectionPtr connection = OpenEditorConnection();
    CSupplementElementArray work;
    // Rows are built from this copy, which is gone when the function returns. Later edits
    // therefore look up the live element by its key and never keep a pointer into the copy.
    Items(*options).CopyElements(work, GetLoadTypeMask());
    std::vector<int> orphans;
    for (int i = 0; i < work.GetCount(); ++i) {
        CSupplementElement* element = work.GetAt(i);
        std::string caption;
        switch (element->GetSupplementTypeFlag()) {
        case kSupplementStandard:
        case kSupplementOther:
        case kSupplementLegacyOther:
            caption = vdk::GetNutrientDisplayName(element->GetItemKey().GetNutrientKey(), false, nullptr);
            break;
        case kSupplementBlend: {
            // For a blend, the nutrient key holds the food key of its recipe, which is looked up
            // among the label's ingredients.
            CFoodlistItem* item = m_label->FindIngredientByKey(element->GetItemKey().GetNutrientKey());
            if (item == nullptr) {
                // Only noted here. Removing the blend now would shift the positions the loop still
                // has to visit.
                orphans.push_back(i);
                continue;
            }
            // The star is the mark that the other-ingredients page explains with "* Denotes
            // Blend".
            caption = "* " + item->GetName();
            break;
        }
        default:
            continue;
        }
        auto* row = new CCustomBlendItemParentTextItem(Q(caption));
        // Numbers can have gaps, because the items of a blend draw from the same sequence. A
        // nutrient, a blend with two item rows and another nutrient get item rows 0, 1 and 4; the
        // blend's items take 2 and 3.
        const int n = RecordItemKey(*element);
        row->SetID(kSupplementItemRowBase + n);
        // Ends as the id of the last item row, which UpdateItemButtons needs to judge whether a
        // row can move down.
        m_lastRowId = row->GetID();
        m_category->AddChildItem(row);
        // The value of an item row is its summary, so it is not open to typing.
        row->SetReadOnly(true);
        FillItemGrid(connection, *element, row);
        row->BuildSummary();
    }
    // Orphans were noted in ascending order and are removed from the back, so earlier positions
    // stay valid: for 1 and 3, entry 3 goes first and then 1.
    if (!orphans.empty()) {
        // A blend whose recipe left the label cannot be shown; say so rather
        // than dropping it unseen.
        for (auto at = orphans.rbegin(); at != orphans.rend(); ++at)
            work.RemoveAt(*at);
        mfc::AfxMessageBox(std::to_string(orphans.size()) +
                               " blend(s) whose recipe is no longer on the label were removed.",
                           mfc::MB_OK | mfc::MB_ICONINFORMATION, this);
        // Carries the removal from the copy over to the label. The mask must be the one the copy
        // was taken with, so that Merge deals with the same types.
        Items(*options).Merge(work, GetLoadTypeMask());
    }
    m_category->Expand();
    GetGrid()->Refresh();
}

// Adds what an item needs on every page, its description. The page for other ingredients overrides
// this to add its further rows.
void CSupplementFactsNutrientsPageXTP::FillItemGrid(_ConnectionPtr connection, CSupplementElement& element,
                                                    CXTPPropertyGridItem* row)
{
    AddDescriptionRow(connection, element, row, "Description", kEnglish);
}

// The node brings in the item key and language and takes back the texts. On failure the user is
// told, false is returned and the node stays unchanged.
bool CSupplementFactsNutrientsPageXTP::LoadDescriptionList(_ConnectionPtr connection,
                                                           CSupplementDescriptionTreeLanguageNode& node)
{
    CSupplementDescriptionList list;
    list.SetItemKey(node.GetItemKey());
    list.SetLanguage(node.GetLanguage());
    std::string error;
    if (connection == nullptr) {
        error = "Failed to open database connection.";
    } else if (list.LoadFromDB(connection, error) == 0) {
        node.GetDescriptions() = list.GetDescriptions();
        // The order matters beyond looks: a choice in the drop-down is traced back to its
        // description by position in this list.
        node.GetDescriptions().SortByText();
        return true;
    }
    mfc::AfxMessageBox("Failed to initialize description list: " + error, mfc::MB_OK | mfc::MB_ICONERROR,
                       this);
    return false;
}

// Adds the row and records its description list in m_tree. If the list cannot be loaded, the item
// gets no description row and the tree is left alone.
void CSupplementFactsNutrientsPageXTP::AddDescriptionRow(_ConnectionPtr connection,
                                                         const CSupplementElement& element,
                                                         CXTPPropertyGridItem* parentRow,
                                                         const std::string& caption, int language)
{
    CSupplementDescriptionTreeLanguageNode node(element.GetItemKey(), language);
    if (!LoadDescriptionList(connection, node))
        return;
    QString value;
    CSupplementLanguageDescription own;
    CSupplementDescription listed;
    // The text is taken from the list just loaded, not from the element, so a description reworded
    // in the database shows its present wording. If its key is no longer listed, the row starts
    // empty.
    if (element.GetDescription(language, own) &&
        node.GetDescriptions().FindByKey(own.GetDescriptionKey(), &listed))
        value = Q(listed.GetText());
    auto* row = new CExpandButtonItem(Q(caption), value, [this, language](CXTPPropertyGridItem* item) {
        OnDescriptionButton(item, language);
    });
    parentRow->AddChildItem(row);
    row->SetID(kRowDescription);
    row->SetFlags(toolkit::kGridItemHasEdit | toolkit::kGridItemHasComboButton |
                  toolkit::kGridItemHasExpandButton);
    row->SetConstraintEdit(true);
    row->SetMaxLength(kMaxDescription);
    row->SetDescription(Q(HelpText(kHelpDescription)));
    FillDescriptionChoices(row, node.GetDescriptions());
    CSupplementDescriptionTreeNutrientNode nutrient(element.GetItemKey());
    nutrient.AddLanguageNode(node);
    // A count of -1 says the tree has no list for this item and language yet. After a refresh
    // there is one, and it is replaced instead of being added a second time.
    if (m_tree.GetDescriptionCount(element.GetItemKey(), language) == -1)
        m_tree.AddNutrientNode(nutrient);
    else
        m_tree.SetLanguageNode(element.GetItemKey(), node);
}

// "<NONE>" takes position 0 and entry i position i + 1, so OnDescriptionChanged subtracts 1 to get
// back to the tree. The list passed in must therefore be in the same order as the one in m_tree.
void CSupplementFactsNutrientsPageXTP::FillDescriptionChoices(CXTPPropertyGridItem* row,
                                                              const CSupplementDescriptionArray& list)
{
    CXTPPropertyGridItemConstraints* choices = row->GetConstraints();
    choices->RemoveAll();
    choices->AddConstraint(QStringLiteral("<NONE>"), 0);
    CSupplementDescription description;
    for (int i = 0; i < list.GetCount(); ++i) {
        list.GetAt(i, description);
        choices->AddConstraint(Q(description.GetText()), i + 1);
    }
}

// Returns the position of the key, which the caller adds to the base of the row's kind to form its
// id.
int CSupplementFactsNutrientsPageXTP::RecordItemKey(const CSupplementElement& element)
{
    m_rowKeys.push_back(element.GetItemKey());
    return static_cast<int>(m_rowKeys.size()) - 1;
}

// Turns a row id back into the label's own element. Returns null for ids that belong to no item
// row and for items that have left the label, so callers have to test the result.
CSupplementElement* CSupplementFactsNutrientsPageXTP::FindElementByRowId(int id) const
{
    CLabelOptionStore* options = GetOptions();
    if (options == nullptr)
        return nullptr;
    int entry = -1;
    // The item range lies above the blend-item range and is tested first, so blend-item ids must
    // stay below kSupplementItemRowBase. With the order reversed, item rows would be taken for
    // blend items.
    if (id >= kSupplementItemRowBase)
        entry = id - kSupplementItemRowBase;
    else if (id >= kSupplementBlendItemRowBase)
        entry = id - kSupplementBlendItemRowBase;
    // Ids below both ranges leave the entry at -1 and end here, as does a number beyond the
    // recorded keys.
    if (entry < 0 || entry >= static_cast<int>(m_rowKeys.size()))
        return nullptr;
    const CSupplementItemKey& key = m_rowKeys[static_cast<std::size_t>(entry)];
    const CSupplementElementArray& items = Items(*options);
    if (key.GetSupplementTypeFlag() == kSupplementBlendItem) {
        // A blend item's key holds its recipe item and that item's food.
        for (int i = 0; i < items.GetCount(); ++i) {
            auto* blend = dynamic_cast<CSupplementBlend*>(items.GetAt(i));
            if (blend == nullptr)
                continue;
            CSupplementBlendItem* item = blend->FindBlendItem(key.GetNutrientKey());
            if (item != nullptr && item->GetItemKey().GetBlendKey() == key.GetBlendKey())
                return item;
        }
        return nullptr;
    }
    for (int i = 0; i < items.GetCount(); ++i) {
        CSupplementElement* element = items.GetAt(i);
        if (element->GetItemKey().MatchesTypeAndNutrient(key))
            return element;
    }
    return nullptr;
}

// Looks at the direct parent only, so it suits rows placed right below an item or blend-item row.
// Rows nested deeper, such as the linear ones, need FindBlendForLinearRow.
CSupplementElement* CSupplementFactsNutrientsPageXTP::FindElementForChildRow(CXTPPropertyGridItem* row) const
{
    if (row == nullptr || row->GetParentItem() == nullptr)
        return nullptr;
    return FindElementByRowId(row->GetParentItem()->GetID());
}

CSupplementBlend* CSupplementFactsNutrientsPageXTP::FindBlendForLinearRow(CXTPPropertyGridItem* row) const
{
    // "Display as Linear" sits below "Blend Items"; the linear rows below it.
    for (CXTPPropertyGridItem* item = row; item != nullptr; item = item->GetParentItem()) {
        // The "Blend Items" group hangs directly below the blend's row, so its parent gives the
        // blend. From "Linear Override" the climb passes "Display as Linear" and reaches the group
        // on the third step.
        if (item->GetID() == kRowBlendItems)
            return dynamic_cast<CSupplementBlend*>(FindElementForChildRow(item));
    }
    return nullptr;
}

void CSupplementFactsNutrientsPageXTP::ApplySelectionToLabel(const CNutrientSelection& selection)
{
    if (CLabelOptionStore* options = GetOptions())
        ApplyNutrientSelection(*options, selection);
}

// Without preferences the categories stay hidden. The standard page overrides this with a dialog
// of its own.
std::unique_ptr<CNutrientSelectionDialog> CSupplementFactsNutrientsPageXTP::CreateNutrientSelectionDialog()
{
    const CPreferences* preferences = EditorPreferences();
    const int showCategories = preferences != nullptr ? preferences->ShowNutrientCategories : 0;
    return std::make_unique<CNutrientSelectionDialog>(m_selection, showCategories, 1, this);
}

void CSupplementFactsNutrientsPageXTP::OnNutrients()
{
    std::unique_ptr<CNutrientSelectionDialog> dialog = CreateNutrientSelectionDialog();
    if (dialog == nullptr) {
        mfc::AfxMessageBox("Failed to allocate select nutrients dialog.", mfc::MB_OK | mfc::MB_ICONERROR,
                           this);
    } else if (dialog->DoModal() == mfc::IDOK) {
        ApplySelectionToLabel(dialog->GetSelectedNutrients());
    }
    // Runs after Cancel as well. It rebuilds the rows and reads m_selection back from the label,
    // so SavePage later applies what the label really holds.
    RefreshGrid();
}

// These rows have no buttons that depend on the selection; the page with the move buttons
// overrides this.
void CSupplementFactsNutrientsPageXTP::UpdateItemButtons(CXTPPropertyGridItem*) {}

long CSupplementFactsNutrientsPageXTP::OnGridNotify(GridNotification code, CXTPPropertyGridItem* item)
{
    // Handled before the null test, because the selection can also become empty and the buttons
    // must then be updated too.
    if (code == GridNotification::SelectionChanged) {
        UpdateItemButtons(item);
        return 0;
    }
    if (item == nullptr)
        return 0;
    const int id = item->GetID();
    // The "..." buttons do their work in CExpandButtonItem, so there is nothing left to do for
    // them here.
    if (code == GridNotification::InplaceButtonDown)
        return 0;
    // Display names are stored with each keystroke: the text is read from the focused edit
    // control, cut to 60 characters and then treated as a finished value. Other rows wait for
    // ValueChanged.
    if (code == GridNotification::EditChanged) {
        if (id == kRowDisplayName || id == kRowBlendItemDisplayName) {
            auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            if (edit != nullptr)
                item->SetValue(edit->text().left(kMaxDisplayName));
            code = GridNotification::ValueChanged;
        } else {
            return 0;
        }
    }
    if (code != GridNotification::ValueChanged)
        return 0;
    // Null for the linear rows, whose parent is not an item row; their cases look up the blend
    // themselves. The casts below turn null, or an element of another type, into no action.
    CSupplementElement* element = FindElementForChildRow(item);
    const bool on = IsTrue(item->GetValue());
    switch (id) {
    case kRowDescription:
        if (element != nullptr)
            OnDescriptionChanged(kEnglish, *element, item);
        break;
    case kRowUnitOfMeasure: {
        const int current = item->GetConstraints()->GetCurrent();
        CXTPPropertyGridItemConstraint* chosen = item->GetConstraints()->GetAt(current);
        // The measure travels as the data of the choice: picking "mg" yields 16. Zero stands for
        // no choice, and the override is then left as it is.
        const int value = chosen != nullptr ? static_cast<int>(chosen->GetData()) : 0;
        if (element != nullptr && value > 0)
            element->SetUnitOfMeasureOverride(value);
        break;
    }
    case kRowIndent:
        // Text that is not a number gives level 0, as toInt returns 0 for it.
        if (auto* legacy = dynamic_cast<CSupplementLegacyNutrientOther*>(element))
            legacy->SetIndentLevel(item->GetValue().toInt());
        break;
    case kRowHideBlendAmount:
        if (auto* legacy = dynamic_cast<CSupplementLegacyNutrientOther*>(element))
            legacy->SetHideAmount(on);
        break;
    case kRowHideBlendPercentDV:
        if (auto* legacy = dynamic_cast<CSupplementLegacyNutrientOther*>(element))
            legacy->SetHidePercentDV(on);
        break;
    case kRowNameIsBold:
        if (auto* other = dynamic_cast<CSupplementNutrientOther*>(element))
            other->SetNutrientNameIsBold(on);
        break;
    case kRowDisplayName:
        if (auto* blend = dynamic_cast<CSupplementBlend*>(element))
            blend->SetBlendNameOverride(item->GetValue().left(kMaxDisplayName).toStdString());
        break;
    case kRowBlendItemDisplayName:
        if (auto* blendItem = dynamic_cast<CSupplementBlendItem*>(element))
            blendItem->SetBlendNameOverride(item->GetValue().left(kMaxDisplayName).toStdString());
        break;
    case kRowDisplayAsLinear:
        if (CSupplementBlend* blend = FindBlendForLinearRow(item))
            blend->SetShowLinearProprietaryBlend(on);
        break;
    case kRowLinearSpansColumns:
        if (CSupplementBlend* blend = FindBlendForLinearRow(item))
            blend->SetLinearTextSpansAllColumns(on);
        break;
    default:
        break;
    }
    // Keeps the summaries of the rows above in step, so the item shows the new value even when
    // collapsed.
    RefreshSummary(item);
    return 0;
}

// Resolves the row's text in three steps: nothing or "<NONE>" clears the description, a listed
// text links to it, and any other text is stored as a new one.
void CSupplementFactsNutrientsPageXTP::OnDescriptionChanged(int language, CSupplementElement& element,
                                                            CXTPPropertyGridItem* row)
{
    const CSupplementItemKey key = element.GetItemKey();
    const QString typed = row->GetValue();
    // A text of the list is the same as choosing it; the first one wins.
    CXTPPropertyGridItemConstraints* choices = row->GetConstraints();
    int chosen = -1;
    for (int i = 0; i < choices->GetCount(); ++i) {
        if (choices->GetAt(i)->GetText() == typed) {
            chosen = i;
            break;
        }
    }
    // The key -1 with an empty text is how an element records that it has no description in this
    // language.
    if (chosen == 0 || typed.isEmpty()) {
        element.SetDescription(CSupplementLanguageDescription(language, -1, ""));
        return;
    }
    CSupplementDescription description;
    // With "<NONE>", A and B offered, choosing B gives position 2 and entry 1 of the tree. If the
    // tree has no such entry, the text is treated as new.
    if (chosen > 0 && m_tree.GetDescriptionAt(key, language, chosen - 1, description)) {
        element.SetDescription(description);
        return;
    }
    // A new text: stored as a shared description at once, so that the other
    // items of this nutrient can choose it too.
    _ConnectionPtr connection = OpenEditorConnection();
    if (connection == nullptr) {
        mfc::AfxMessageBox("Failed to save new description to DB: Failed to open database connection.",
                           mfc::MB_OK | mfc::MB_ICONERROR, this);
        return;
    }
    std::string error;
    // Zero is success and fills in the stored description. After a failure the element keeps the
    // description it had.
    if (CreateAndSaveDescription(connection, key, language, typed.toStdString(), description, error) != 0) {
        mfc::AfxMessageBox(error, mfc::MB_OK | mfc::MB_ICONERROR, this);
        return;
    }
    // The tree and the drop-down are updated from the same sorted list. Changing one without the
    // other would make a later choice pick the wrong entry.
    CSupplementDescriptionTreeLanguageNode node(key, language);
    m_tree.GetLanguageNode(key, language, node);
    node.GetDescriptions().Add(description);
    node.GetDescriptions().SortByText();
    m_tree.SetLanguageNode(key, node);
    FillDescriptionChoices(row, node.GetDescriptions());
    element.SetDescription(description);
}

void CSupplementFactsNutrientsPageXTP::OnDescriptionButton(CXTPPropertyGridItem* row, int language)
{
    _ConnectionPtr connection = OpenEditorConnection();
    if (connection == nullptr) {
        mfc::AfxMessageBox("Failed to save description list: Failed to open database connection",
                           mfc::MB_OK | mfc::MB_ICONERROR, this);
        return;
    }
    CSupplementElement* element = FindElementForChildRow(row);
    if (element == nullptr)
        return;
    CSupplementLanguageDescription current;
    // The key -1 makes the dialog open with "<NONE>" selected.
    const int currentKey = element->GetDescription(language, current) ? current.GetDescriptionKey() : -1;
    CSupplementDescriptionTreeLanguageNode node(element->GetItemKey(), language);
    m_tree.GetLanguageNode(element->GetItemKey(), language, node);
    // The dialog adds to and removes from this copy; the tree is brought up to date below by a
    // fresh load.
    CSupplementDescriptionArray list = node.GetDescriptions();
    CSupplementDescriptionListDialog dialog(connection, language, element->GetItemKey(), currentKey, list,
                                            this);
    if (dialog.DoModal() == mfc::IDCANCEL)
        return;
    // Reads the texts back from the database, so that tree and drop-down agree with what is
    // stored. If that fails, the element keeps its old description.
    if (dialog.IsListChanged()) {
        CSupplementDescriptionTreeLanguageNode reloaded(element->GetItemKey(), language);
        if (!LoadDescriptionList(connection, reloaded))
            return;
        m_tree.SetLanguageNode(element->GetItemKey(), reloaded);
        FillDescriptionChoices(row, reloaded.GetDescriptions());
    }
    const CSupplementDescription chosen = dialog.GetSelectedDescription();
    element->SetDescription(
        CSupplementLanguageDescription(language, chosen.GetDescriptionKey(), chosen.GetText()));
    // Comes after the choices have been refilled. If the change is reported to OnGridNotify, the
    // text is looked up among them, and a text missing there would be stored a second time.
    row->OnValueChanged(Q(chosen.GetText()));
}

void CSupplementFactsNutrientsPageXTP::OnLinearOverrideButton(CXTPPropertyGridItem* row)
{
    CSupplementBlend* blend = FindBlendForLinearRow(row);
    if (blend == nullptr || m_label == nullptr)
        return;
    CBlendLinearOverrideDialog dialog(*blend, *m_label, this);
    if (dialog.DoModal() != mfc::IDOK)
        return;
    // The helper weighs reset, change and default text. Clear leaves the blend without an
    // override, Store keeps the dialog's text, and Keep changes neither blend nor row.
    switch (DecideLinearOverride(dialog.IsReset(), dialog.IsChanged(), dialog.GetText(),
                                 dialog.GetDefaultText())) {
    case ELinearOverrideAction::Clear:
        blend->ClearLinearTextOverride();
        row->SetValue(QString());
        break;
    case ELinearOverrideAction::Store:
        blend->SetLinearTextOverride(dialog.GetText());
        row->SetValue(Q(dialog.GetText()));
        break;
    case ELinearOverrideAction::Keep:
        break;
    }
    RefreshSummary(row);
}

// Returns the row so that further rows can be hung below it, as is done with "Display as Linear".
// A help key of 0 leaves the row without help.
CXTPPropertyGridItem* CSupplementFactsNutrientsPageXTP::AddCheckRow(CXTPPropertyGridItem* parent,
                                                                    const char* caption, int id, bool value,
                                                                    int helpKey)
{
    auto* row = new CXTPPropertyGridItemBool(QString::fromUtf8(caption), value);
    parent->AddChildItem(row);
    row->SetCheckBoxStyle(true);
    row->SetID(id);
    if (helpKey > 0)
        row->SetDescription(Q(HelpText(helpKey)));
    return row;
}

// A maximum length of 0 sets no limit, and a help key of 0 leaves the row without help.
CXTPPropertyGridItem* CSupplementFactsNutrientsPageXTP::AddTextRow(CXTPPropertyGridItem* parent,
                                                                   const char* caption, int id,
                                                                   const std::string& value, int maxLength,
                                                                   int helpKey)
{
    auto* row = new CXTPPropertyGridItem(QString::fromUtf8(caption), Q(value));
    parent->AddChildItem(row);
    row->SetID(id);
    row->SetFlags(toolkit::kGridItemHasEdit);
    if (maxLength > 0)
        row->SetMaxLength(maxLength);
    if (helpKey > 0)
        row->SetDescription(Q(HelpText(helpKey)));
    return row;
}

void CSupplementFactsNutrientsPageXTP::AddUnitRow(CXTPPropertyGridItem* parent,
                                                  const CSupplementElement& element)
{
    // The panel shows other ingredients in grams, milligrams or micrograms.
    static const struct
    {
        const char* text;
        // Stored as the data of the choice and written to the element as its unit override, so it
        // has to match the values used there.
        int measure;
    } kUnits[] = {{"g", 8}, {"mg", 16}, {"mcg", 17}};
    const int current = element.GetUnitOfMeasureOverride();
    auto* row = new CXTPPropertyGridItem(QStringLiteral("Unit of Measure"));
    parent->AddChildItem(row);
    row->SetID(kRowUnitOfMeasure);
    row->SetFlags(toolkit::kGridItemHasComboButton);
    for (const auto& unit : kUnits) {
        row->GetConstraints()->AddConstraint(QString::fromUtf8(unit.text), unit.measure);
        // The choice just added is the last one, so its position is the count less 1: with 16 as
        // current unit, "mg" is added second and position 1 becomes current. A unit outside the
        // table leaves the value empty.
        if (unit.measure == current) {
            row->GetConstraints()->SetCurrent(row->GetConstraints()->GetCount() - 1);
            row->SetValue(QString::fromUtf8(unit.text));
        }
    }
    row->SetDescription(Q(HelpText(kHelpUnit)));
}

// ---- CSupplementFactsStandardNutrientsPageXTP ---------------------------------------------------

CSupplementFactsStandardNutrientsPageXTP::CSupplementFactsStandardNutrientsPageXTP(
    CLabelInterface* label, const CKeyNameList* helpTexts)
    : CSupplementFactsNutrientsPageXTP(IDD_SUPPLEMENT_STANDARD_PAGE, label, helpTexts)
{
    SetCaption("Supplement Nutrients");
}

void CSupplementFactsStandardNutrientsPageXTP::CreateControls()
{
    // Must come first, because it creates the row that the button is added to.
    CSupplementFactsNutrientsPageXTP::CreateControls();
    auto* nutrients = new QPushButton(QStringLiteral("&Nutrients..."), this);
    KORVANA_SET_ID(nutrients, IDC_SUPPLEMENT_NUTRIENTS);
    ButtonRow()->addWidget(nutrients);
    ButtonRow()->addStretch(1);
    connect(nutrients, &QPushButton::clicked, this, [this] { OnNutrients(); });
}

void CSupplementFactsStandardNutrientsPageXTP::OnGridRefreshed()
{
    PopulateGrid("Standard Nutrients");
}

void CSupplementFactsStandardNutrientsPageXTP::InitAvailableNutrients()
{
    // Limits the selection to standard nutrients; keys outside this set are the ones PopulateGrid
    // counts as unknown.
    Selection().SetAvailableSubset(BuildStandardSupplementSubset());
}

void CSupplementFactsStandardNutrientsPageXTP::ApplyNutrientSelection(CLabelOptionStore& options,
                                                                      const CNutrientSelection& selection)
{
    ApplyStandardNutrientSelection(Items(options), selection.GetChosenKeys());
}

std::unique_ptr<CNutrientSelectionDialog>
CSupplementFactsStandardNutrientsPageXTP::CreateNutrientSelectionDialog()
{
    const CPreferences* preferences = EditorPreferences();
    const int showCategories = preferences != nullptr ? preferences->ShowNutrientCategories : 0;
    // Standard nutrients keep their panel order: no reordering.
    return std::make_unique<CSupplementNutrientsSelectionDialog>(0, GetNutrientSelection(), showCategories, 0,
                                                                 this);
}

// ---- CSupplementFactsOtherNutrientsPageXTP ------------------------------------------------------

CSupplementFactsOtherNutrientsPageXTP::CSupplementFactsOtherNutrientsPageXTP(CLabelInterface* label,
                                                                             const CKeyNameList* helpTexts)
    : CSupplementFactsNutrientsPageXTP(IDD_SUPPLEMENT_OTHER_PAGE, label, helpTexts)
{
    SetCaption("Supplement Dietary Ingredients");
}

void CSupplementFactsOtherNutrientsPageXTP::CreateControls()
{
    CSupplementFactsNutrientsPageXTP::CreateControls();
    // Placed at index 0 to stand above the grid; it explains the star that AddItemRows puts before
    // the names of blends.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, new QLabel(QStringLiteral("* Denotes Blend"), this));
    auto* nutrients = new QPushButton(QStringLiteral("&Nutrients..."), this);
    KORVANA_SET_ID(nutrients, IDC_SUPPLEMENT_NUTRIENTS);
    auto* blends = new QPushButton(QStringLiteral("&Blends..."), this);
    KORVANA_SET_ID(blends, IDC_SUPPLEMENT_BLENDS);
    m_up =
        new QPushButton(QIcon::fromTheme(QStringLiteral("go-up"), style()->standardIcon(QStyle::SP_ArrowUp)),
                        QString(), this);
    m_up->setToolTip(QStringLiteral("Move Up"));
    KORVANA_SET_ID(m_up, IDC_SUPPLEMENT_MOVE_UP);
    m_down = new QPushButton(
        QIcon::fromTheme(QStringLiteral("go-down"), style()->standardIcon(QStyle::SP_ArrowDown)), QString(),
        this);
    m_down->setToolTip(QStringLiteral("Move Down"));
    KORVANA_SET_ID(m_down, IDC_SUPPLEMENT_MOVE_DOWN);
    // Both start disabled, since no row is selected yet; UpdateItemButtons switches them as the
    // selection moves.
    m_up->setEnabled(false);
    m_down->setEnabled(false);
    for (QPushButton* button : {nutrients, blends, m_up, m_down})
        ButtonRow()->addWidget(button);
    ButtonRow()->addStretch(1);
    connect(nutrients, &QPushButton::clicked, this, [this] { OnNutrients(); });
    connect(m_up, &QPushButton::clicked, this, [this] { OnMoveUp(); });
    connect(m_down, &QPushButton::clicked, this, [this] { OnMoveDown(); });
    connect(blends, &QPushButton::clicked, this, [this] { OnBlends(); });
}

void CSupplementFactsOtherNutrientsPageXTP::OnGridRefreshed()
{
    PopulateGrid("Other Dietary Ingredients");
}

void CSupplementFactsOtherNutrientsPageXTP::InitAvailableNutrients()
{
    // Limits the selection to the other dietary ingredients, so that standard nutrients are
    // refused on this page.
    Selection().SetAvailableSubset(BuildOtherSupplementSubset());
}

void CSupplementFactsOtherNutrientsPageXTP::ApplyNutrientSelection(CLabelOptionStore& options,
                                                                   const CNutrientSelection& selection)
{
    ApplyOtherNutrientSelection(Items(options), selection.GetChosenKeys());
}

// Which rows appear depends on the element's class, found by casting. The element comes from the
// temporary copy, so it serves here to read the starting values.
void CSupplementFactsOtherNutrientsPageXTP::FillItemGrid(_ConnectionPtr connection,
                                                         CSupplementElement& element,
                                                         CXTPPropertyGridItem* row)
{
    auto* other = dynamic_cast<CSupplementNutrientOther*>(&element);
    auto* blend = dynamic_cast<CSupplementBlend*>(&element);
    if (blend != nullptr)
        AddTextRow(row, "Display Name", kRowDisplayName, blend->GetBlendNameOverride(), kMaxDisplayName,
                   kHelpDisplayName);
    if (other != nullptr)
        AddCheckRow(row, "Name is Bold", kRowNameIsBold, other->GetNutrientNameIsBold(), kHelpNameIsBold);
    // A blend without a connection gets one message and no description row. For other elements
    // AddDescriptionRow is called even then and reports the missing connection itself.
    if (blend != nullptr && connection == nullptr)
        mfc::AfxMessageBox("Failed to add description item because failed to open database connection.",
                           mfc::MB_OK | mfc::MB_ICONERROR, this);
    else
        AddDescriptionRow(connection, element, row, "Description", kEnglish);
    if (auto* legacy = dynamic_cast<CSupplementLegacyNutrientOther*>(&element)) {
        auto* indent =
            new CXTPPropertyGridItem(QStringLiteral("Indent"), QString::number(legacy->GetIndentLevel()));
        row->AddChildItem(indent);
        indent->SetID(kRowIndent);
        indent->SetFlags(toolkit::kGridItemHasComboButton);
        // Offers levels 0 to 3, each with the same number as its data.
        for (int level = 0; level <= 3; ++level)
            indent->GetConstraints()->AddConstraint(QString::number(level), level);
        AddCheckRow(row, "Hide Blend Amount", kRowHideBlendAmount, legacy->GetHideAmount(), 0);
        AddCheckRow(row, "Hide Blend Percent DV", kRowHideBlendPercentDV, legacy->GetHidePercentDV(), 0);
    }
    AddUnitRow(row, element);
    if (blend != nullptr)
        AddBlendItemRows(connection, *blend, row);
}

void CSupplementFactsOtherNutrientsPageXTP::AddBlendItemRows(_ConnectionPtr connection,
                                                             CSupplementBlend& blend,
                                                             CXTPPropertyGridItem* row)
{
    CFoodlist* recipe = nullptr;
    // Only the recipe handed back through the second argument is needed. It stays null if the
    // blend's food is not on the label, and the group is then left out.
    GetLabel()->FindIngredientByKey(blend.GetBlendFoodKey(), &recipe);
    if (recipe == nullptr || recipe->GetFoodlistItemCount() == 0)
        return;
    // Ingredients the blend does not know yet join the live blend too, so
    // that their rows edit something the label keeps.
    int index = -1;
    if (CLabelOptionStore* options = GetOptions()) {
        if (auto* live = dynamic_cast<CSupplementBlend*>(options->GetSupplementElementArray().FindElement(
                kSupplementBlend, blend.GetBlendFoodKey(), index)))
            live->AddMissingBlendItems(*recipe);
    }
    // The copy needs the new ingredients as well, because the loop below looks up each blend item
    // in it.
    blend.AddMissingBlendItems(*recipe);
    auto* group = new CXTPPropertyGridItem(QStringLiteral("Blend Items"));
    row->AddChildItem(group);
    // FindBlendForLinearRow climbs until it meets this id, so the linear rows have to stay below
    // this group.
    group->SetID(kRowBlendItems);
    group->SetReadOnly(true);
    CXTPPropertyGridItem* linear = AddCheckRow(group, "Display as Linear", kRowDisplayAsLinear,
                                               blend.GetShowLinearProprietaryBlend(), kHelpDisplayAsLinear);
    auto* linearOverride =
        new CExpandButtonItem(QStringLiteral("Linear Override"), Q(blend.GetLinearTextOverride()),
                              [this](CXTPPropertyGridItem* item) { OnLinearOverrideButton(item); });
    linear->AddChildItem(linearOverride);
    linearOverride->SetID(kRowLinearOverride);
    linearOverride->SetFlags(toolkit::kGridItemHasEdit | toolkit::kGridItemHasExpandButton);
    linearOverride->SetDescription(Q(HelpText(kHelpLinearOverride)));
    AddCheckRow(linear, "Linear Text Spans all Columns", kRowLinearSpansColumns,
                blend.GetLinearTextSpansAllColumns(), kHelpLinearSpans);
    // Gets no id, so it is a plain heading that does not show up in the blend's summary.
    auto* items = new CXTPPropertyGridItem(QStringLiteral("Items"));
    group->AddChildItem(items);
    items->SetReadOnly(true);
    if (connection == nullptr)
        mfc::AfxMessageBox(
            "Failed to add Blend Items descriptions because failed to open database connection.",
            mfc::MB_OK | mfc::MB_ICONERROR, this);
    // Follows the order of the recipe, not that of the blend. Entries without a food and
    // ingredients the blend does not hold get no row.
    for (int i = 0; i < recipe->GetFoodlistItemCount(); ++i) {
        const CFoodlistItem* recipeItem = recipe->GetFoodlistItem(i);
        if (recipeItem == nullptr || recipeItem->GetFood() == nullptr)
            continue;
        CSupplementBlendItem* blendItem = blend.FindBlendItem(recipeItem->GetFoodlistItemKey());
        if (blendItem == nullptr)
            continue;
        auto* itemRow = new CCustomBlendItemParentTextItem(Q(recipeItem->GetName()));
        const int n = RecordItemKey(*blendItem);
        // The separate range marks the row as part of a blend: FindElementByRowId accepts it,
        // while MoveItem turns it away.
        itemRow->SetID(kSupplementBlendItemRowBase + n);
        items->AddChildItem(itemRow);
        itemRow->SetReadOnly(true);
        AddTextRow(itemRow, "Display Name", kRowBlendItemDisplayName, blendItem->GetBlendNameOverride(),
                   kMaxDisplayName, kHelpDisplayName);
        // The missing connection was reported once above. Calling this anyway would show a further
        // message for each ingredient.
        if (connection != nullptr)
            AddDescriptionRow(connection, *blendItem, itemRow, "Description", kEnglish);
        itemRow->BuildSummary();
    }
}

// An empty selection is passed on as id 0. The id of the last item row goes along, since that row
// has nowhere further down to go.
void CSupplementFactsOtherNutrientsPageXTP::UpdateItemButtons(CXTPPropertyGridItem* selected)
{
    const SMoveButtonState state =
        GetMoveButtonState(selected != nullptr ? selected->GetID() : 0, GetLastRowId());
    if (m_up != nullptr)
        m_up->setEnabled(state.up);
    if (m_down != nullptr)
        m_down->setEnabled(state.down);
}

// The direction is added to the position, so -1 moves towards the top and 1 towards the bottom.
// The label's own array is changed and the grid rebuilt from it.
void CSupplementFactsOtherNutrientsPageXTP::MoveItem(int direction)
{
    CXTPPropertyGridItem* selected = GetGrid()->GetSelectedItem();
    CLabelOptionStore* options = GetOptions();
    if (selected == nullptr || options == nullptr)
        return;
    const CSupplementElement* element = FindElementByRowId(selected->GetID());
    // Blend-item rows lead to an element too but follow the recipe's order, so only rows of the
    // item range may move.
    if (element == nullptr || selected->GetID() < kSupplementItemRowBase)
        return;
    // The position is counted among the types this page loads, in a copy taken with the same mask
    // as the rows. In the full array, items of other types would be counted as well.
    CSupplementElementArray work;
    options->GetSupplementElementArray().CopyElements(work, GetLoadTypeMask());
    int index = -1;
    for (int i = 0; i < work.GetCount(); ++i) {
        if (work.GetAt(i)->GetItemKey().MatchesTypeAndNutrient(element->GetItemKey())) {
            index = i;
            break;
        }
    }
    // False means nothing was moved, so the grid and its selection can stay as they are.
    if (!MoveSupplementItem(options->GetSupplementElementArray(), index, direction))
        return;
    RefreshGrid();
    // Line 0 is the category.
    GetGrid()->SetCurSel(index + direction + 1);
    // Uses the new selection, so that a button goes off as soon as the item has reached that end
    // of the list.
    UpdateItemButtons(GetGrid()->GetSelectedItem());
    GetGrid()->setFocus();
}

void CSupplementFactsOtherNutrientsPageXTP::OnBlends()
{
    if (GetLabel() == nullptr)
        return;
    CBlendDialog dialog(*GetLabel(), this);
    if (dialog.DoModal() != mfc::IDOK)
        return;
    // The dialog works on its own candidates; the label changes here, after OK. The refresh then
    // gives added blends their rows and drops those of removed ones.
    ApplyBlendSelection(*GetLabel(), dialog.GetHandler().GetCandidates());
    RefreshGrid();
}
