#include "settingsui/LabelSettingsSheet.h"

#include "app/FramePlacement.h"
#include "app/UlvoApp.h"
#include "app/ValidationError.h"
#include "editors/SupplementFactsPages.h"
#include "foundation/types/Codes.h"
#include "foundation/types/MeasuredQuantity.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/label/LabelItem.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "labelpage/LabelPageLayoutList.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/MessageBox.h"
#include "platform/toolkit/PropertyGrid.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/NutrientInfo.h"
#include "resources/resource.h"
#include "searchui/SelectDocumentDlg.h"
#include "settingsui/GeneralLabelSettings.h"
#include "settingsui/LabelItemProperties.h"
#include "settingsui/LabelOptionPages.h"
#include "settingsui/LabelPreferencePages.h"
#include "settingsui/ObjectPropertiesPages.h"
#include "settingsui/PropertyGridItems.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMargins>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <utility>

using toolkit::GridNotification;

// ---- the sheets --------------------------------------------------------------------

CLabelSettingsSheetXTP::CLabelSettingsSheetXTP(CLabelInterface* label, const std::string& caption,
                                               QWidget* parent, int selectPage)
    : mfc::CPropertySheet(caption, parent, selectPage), m_label(label),
      m_placementEntry(caption + " Placement")
{
    SetNoApplyButton(true);
    SetNavigator(Navigator::List, 175);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
}

CLabelSettingsSheetXTP::~CLabelSettingsSheetXTP()
{
    // The pages go before the sheet that shows them: the others first, the
    // one shown last. Taking away the page shown shows another, which builds
    // a page never opened (its grid from the display rules) only for it to
    // go at once: closing the sheet built every page.
    mfc::CPropertyPage* shown = GetActivePage();
    for (int i = GetPageCount() - 1; i >= 0; --i)
        if (GetPage(i) != shown)
            RemovePage(GetPage(i));
    while (GetPageCount() > 0)
        RemovePage(GetPage(0));
    m_ownedPages.clear();
}

void CLabelSettingsSheetXTP::AddOwnedPage(std::unique_ptr<mfc::CPropertyPage> page)
{
    AddPage(page.get());
    m_ownedPages.push_back(std::move(page));
}

void CLabelSettingsSheetXTP::AddPages(bool groupsPage)
{
    AddOwnedPage(std::make_unique<CLabelSettingsFormatOptionXTP>());
    AddOwnedPage(std::make_unique<CLabelSettingsNutrientOptionsXTP>());
    AddOwnedPage(std::make_unique<CLabelSettingsVoluntaryXTP>());
    AddOwnedPage(std::make_unique<CLabelSettingsObjectPropertiesLabelXTP>());
    if (groupsPage)
        AddOwnedPage(std::make_unique<CAdvancedLabelGroupsPageXTP>(false, 0));
    AddOwnedPage(std::make_unique<CLabelSettingsSupplementFactsXTP>());
    AddOwnedPage(std::make_unique<CSupplementFactsStandardNutrientsPageXTP>(GetLabel(), nullptr));
    AddOwnedPage(std::make_unique<CSupplementFactsOtherNutrientsPageXTP>(GetLabel(), nullptr));
}

bool CLabelSettingsSheetXTP::OnInitDialog()
{
    TakeSnapshot();
    const bool result = mfc::CPropertySheet::OnInitDialog();
    // Room for a page of rows; the width comes from the page it opens on, and
    // the user may make it smaller, to the minimum.
    // A label document's sheet shows its recipe list under the general
    // rows: room for both, not the rows squeezed into a strip.
    const bool recipeList =
        GetPageCount() > 0 && dynamic_cast<CLabelSettingsAdvancedXTP*>(GetPage(0)) != nullptr;
    int wanted = fontMetrics().height() * (recipeList ? 44 : 32);
    if (const QScreen* shown = screen())
        wanted = std::min(wanted, shown->availableGeometry().height() * 9 / 10);
    resize(width(), std::max(height(), wanted));
    // Where it was, as large as it was, when it last closed: it reopens
    // there, only wider where the page it opens on needs more room.
    if (CUlvoApp* app = GetUlvoApp()) {
        const std::string placement =
            app->GetProfileString(kPlacementSection, m_placementEntry, std::string());
        if (!placement.empty())
            SetPlacementFromText(this, placement);
    }
    FitActivePage();
    return result;
}

void CLabelSettingsSheetXTP::hideEvent(QHideEvent* event)
{
    if (CUlvoApp* app = GetUlvoApp())
        app->WriteProfileString(kPlacementSection, m_placementEntry, GetPlacementText(this));
    mfc::CPropertySheet::hideEvent(event);
}

void CLabelSettingsSheetXTP::FitActivePage()
{
    // A grid page fits its grid; another page gets the room its controls
    // ask for, never less than its minimum: a page wider than the room it is
    // given is cut off at the sheet's edge.
    mfc::CPropertyPage* page = GetActivePage();
    if (auto* grid = dynamic_cast<CLabelGridPageXTP*>(page))
        FitGrid(grid->GetGrid());
    else if (page != nullptr)
        FitPage(page, page->sizeHint().expandedTo(page->minimumSize()).width());
}

void CLabelSettingsSheetXTP::FitGrid(CXTPPropertyGrid* grid)
{
    // Wide enough for the captions and the values, no wider: the caption
    // column ends after the widest caption and the values take the rest.
    QWidget* page = grid != nullptr ? grid->parentWidget() : nullptr;
    if (page == nullptr || page->layout() == nullptr)
        return;
    const QMargins margins = page->layout()->contentsMargins();
    FitPage(page, grid->GetWidthForCaptionsAndValues() + margins.left() + margins.right());
    grid->FitDividerToCaptions();
}

void CLabelSettingsSheetXTP::FitPage(QWidget* page, int wanted)
{
    const QWidget* stack = page != nullptr ? page->parentWidget() : nullptr;
    if (stack == nullptr || layout() == nullptr)
        return;
    // Before the sheet is first shown it gets no resize events, so its layout
    // is run here to place the page stack at the sheet's present width (the
    // page in it is placed only when shown). Below the layout's own minimum
    // the stack is not where the width says: a second pass measures again at
    // the width the first one gave.
    layout()->activate();
    for (int pass = 0; pass < 2; ++pass) {
        layout()->setGeometry(contentsRect());
        int sheet = width() + wanted - stack->contentsRect().width();
        if (const QScreen* shown = screen())
            sheet = std::min(sheet, shown->availableGeometry().width() * 9 / 10);
        if (sheet <= width())
            break;
        resize(sheet, height());
    }
    layout()->setGeometry(contentsRect());
}

void CLabelSettingsSheetXTP::UpdateCaption()
{
    mfc::CPropertySheet::UpdateCaption();
    // A grid page fits its grid as it becomes active.
    mfc::CPropertyPage* page = GetActivePage();
    if (page != nullptr && dynamic_cast<CLabelGridPageXTP*>(page) == nullptr)
        FitActivePage();
}

void CLabelSettingsSheetXTP::OnOK()
{
    m_activePageAtOK = GetActiveIndex();
    mfc::CPropertySheet::OnOK();
    if (GetModalResult() != mfc::IDOK)
        m_activePageAtOK = 0;
}

void CLabelSettingsSheetXTP::OnCancel()
{
    RestoreSnapshot();
    mfc::CPropertySheet::OnCancel();
}

void CLabelSettingsSheetXTP::TakeSnapshot()
{
    m_savedOptions.reset();
    if (m_label == nullptr)
        return;
    m_savedName = m_label->GetName();
    m_savedBarcode = m_label->GetBarcodeData();
    m_savedLayout.reset();
    if (const CLabelPageLayoutList* layout = m_label->GetPageLayoutList())
        m_savedLayout = layout->Clone();
    if (const CLabelOptionStore* options = m_label->GetLabelOption()) {
        m_savedOptions = CreateLabelOption(options->GetCountry(), options->GetLabelType());
        if (m_savedOptions)
            m_savedOptions->CopyFrom(*options);
    }
}

void CLabelSettingsSheetXTP::RestoreSnapshot()
{
    if (m_label == nullptr)
        return;
    // The pages wrote into the label as they were left: it gets back what it
    // had, and with the options its displayed rows.
    if (m_label->GetName() != m_savedName)
        m_label->SetName(m_savedName);
    if (m_label->GetBarcodeData() != m_savedBarcode)
        m_label->SetBarcodeData(m_savedBarcode);
    if (m_savedLayout != nullptr && m_label->GetPageLayoutList() != nullptr)
        m_label->GetPageLayoutList()->CopyFrom(*m_savedLayout);
    if (m_savedOptions) {
        m_label->SetLabelOption(m_savedOptions.release());
        m_label->RebuildNutrientRows();
    }
}

CLabelDocumentLabelPropertySheetXTP::CLabelDocumentLabelPropertySheetXTP(CLabelInterface* label,
                                                                         QWidget* parent)
    : CLabelSettingsSheetXTP(label, "Advanced Label Settings", parent, 0)
{
}

void CLabelDocumentLabelPropertySheetXTP::AddPages(bool groupsPage)
{
    AddOwnedPage(std::make_unique<CLabelSettingsAdvancedXTP>());
    CLabelSettingsSheetXTP::AddPages(groupsPage);
}

CRecipeDocumentLabelPropertySheetXTP::CRecipeDocumentLabelPropertySheetXTP(CLabelInterface* label,
                                                                           QWidget* parent)
    : CLabelSettingsSheetXTP(label, "Recipe Label Settings", parent, 0)
{
}

void CRecipeDocumentLabelPropertySheetXTP::AddPages(bool groupsPage)
{
    AddOwnedPage(std::make_unique<CLabelSettingsGeneralXTP>());
    CLabelSettingsSheetXTP::AddPages(groupsPage);
}

// ---- the grid page -------------------------------------------------------------------

CLabelGridPageXTP::CLabelGridPageXTP(int templateId, const std::string& caption, int frameId, int gridId,
                                     bool expanded)
    : CUlvoPropertyPageXTP(templateId, 0), m_frameId(frameId), m_gridId(gridId), m_expanded(expanded)
{
    SetCaption(caption);
}

CLabelGridPageXTP::~CLabelGridPageXTP() = default;

CLabelInterface* CLabelGridPageXTP::GetLabel() const
{
    auto* sheet = dynamic_cast<CLabelSettingsSheetXTP*>(GetParentSheet());
    return sheet != nullptr ? sheet->GetLabel() : nullptr;
}

void CLabelGridPageXTP::CreateControls()
{
    m_layout = new QVBoxLayout(this);
    m_frame = new QWidget(this);
    mfc::SetDlgCtrlID(m_frame, m_frameId, "IDC_LS_GRID_FRAME");
    m_frame->hide();
    m_layout->addWidget(m_frame);
    m_buttons = new QHBoxLayout;
    m_expandButton = new QPushButton(GetExpandCollapseCaption(true), this);
    KORVANA_SET_ID(m_expandButton, IDC_LS_EXPAND_ALL);
    connect(m_expandButton, &QPushButton::clicked, this, [this] { OnExpandAll(); });
    m_buttons->addWidget(m_expandButton);
    m_buttons->addStretch(1);
    m_layout->addLayout(m_buttons);
}

bool CLabelGridPageXTP::OnInitDialog()
{
    CUlvoPropertyPageXTP::OnInitDialog();
    delete m_grid;
    m_grid = new CXTPPropertyGrid(this);
    mfc::SetDlgCtrlID(m_grid, m_gridId, m_gridId == IDC_LS_GRID ? "IDC_LS_GRID" : "IDC_LS_GRID_NUTRIENT");
    m_grid->SetTheme(3);
    m_grid->ShowHelp(true);
    m_layout->insertWidget(m_layout->indexOf(m_frame), m_grid, 1);
    m_grid->SetNotifyHandler([this](GridNotification code, CXTPPropertyGridItem* item) {
        const long handled = OnGridNotify(code, item);
        // A choice may bring longer texts (another country's label types).
        if (code == GridNotification::ValueChanged)
            if (auto* sheet = dynamic_cast<CLabelSettingsSheetXTP*>(GetParentSheet()))
                sheet->FitGrid(m_grid);
        return handled;
    });
    if (CanFillGrid())
        FillGrid();
    m_grid->Refresh();
    // Where the user last put the divider between captions and values.
    m_grid->KeepViewDivider(QStringLiteral("Page %1").arg(GetTemplateId()));
    UpdateExpandButton();
    return true;
}

bool CLabelGridPageXTP::OnSetActive()
{
    const bool result = CUlvoPropertyPageXTP::OnSetActive();
    if (auto* sheet = dynamic_cast<CLabelSettingsSheetXTP*>(GetParentSheet()))
        sheet->FitGrid(m_grid);
    return result;
}

long CLabelGridPageXTP::OnGridNotify(GridNotification, CXTPPropertyGridItem*)
{
    return 0;
}

void CLabelGridPageXTP::UpdateExpandButton()
{
    // The button names what it does next.
    if (m_expandButton != nullptr)
        m_expandButton->setText(GetExpandCollapseCaption(!m_expanded));
}

void CLabelGridPageXTP::OnExpandAll()
{
    m_expanded = !m_expanded;
    if (m_grid != nullptr) {
        ExpandCollapseAllItems(m_grid->GetCategories(), m_expanded);
        m_grid->Refresh();
    }
    UpdateExpandButton();
}

// ---- the general page ------------------------------------------------------------------

namespace {

// The Country row changed: the Category row offers what the country has and
// follows the label's current type.
void CountryChanged(CXTPPropertyGrid& grid, CLabelInterface& label, bool multi)
{
    CXTPPropertyGridItem* country = grid.FindItem(labelsettings::kRowCountry);
    auto* category = dynamic_cast<CXTPPropertyGridItemEnum*>(grid.FindItem(labelsettings::kRowCategory));
    if (country == nullptr || category == nullptr)
        return;
    const auto code = static_cast<CXTPPropertyGridItemEnum*>(country)->GetEnum();
    FillCategoryList(static_cast<int>(code), *category);
    const int type = label.GetLabelType();
    category->SetEnum(code == 0 && type >= 7 && type <= 11 ? 1 : 0);
    RefreshLabelTypeLists(grid, multi);
}

std::intptr_t EnumValue(CXTPPropertyGrid& grid, int id)
{
    auto* row = dynamic_cast<CXTPPropertyGridItemEnum*>(grid.FindItem(id));
    return row != nullptr ? row->GetEnum() : 0;
}

// The recipes a dual panel shows: the food as packaged and as prepared.
constexpr int kDualLabelItems = 2;
constexpr const char* kDualLabelItemsText =
    "A dual label shows two recipes: the first as packaged, the second as prepared.  Remove the "
    "recipes after the second, or choose another label type, before proceeding.";

} // namespace

CLabelSettingsGeneralXTP::CLabelSettingsGeneralXTP()
    : CLabelGridPageXTP(IDD_LABEL_SETTINGS_GENERAL, "General", IDC_LS_GRID_FRAME_GENERAL, IDC_LS_GRID, false)
{
}

void CLabelSettingsGeneralXTP::FillGrid()
{
    AddGeneralLabelSettings(*GetGrid(), *GetLabel());
    RefreshLabelTypeLists(*GetGrid(), false);
}

void CLabelSettingsGeneralXTP::OnOK()
{
    if (GetGrid() != nullptr && GetLabel() != nullptr)
        ApplyAllGeneralLabelSettings(*GetGrid(), *GetLabel());
}

long CLabelSettingsGeneralXTP::OnGridNotify(GridNotification code, CXTPPropertyGridItem* item)
{
    CLabelInterface* label = GetLabel();
    if (code != GridNotification::ValueChanged || item == nullptr || label == nullptr)
        return 0;
    CXTPPropertyGrid& grid = *GetGrid();
    switch (item->GetID()) {
    case labelsettings::kRowCountry:
        CountryChanged(grid, *label, false);
        break;
    case labelsettings::kRowCategory:
    case labelsettings::kRowLabelType:
        // The kind the rows now show is the label's at once, as its type row
        // would make it: a supplement panel is seeded with the elements it
        // must declare when its category is chosen, and the Supplement
        // Nutrients page shows them.
        RefreshLabelTypeLists(grid, false);
        ChangeCountryAndLabelType(*label, static_cast<int>(EnumValue(grid, labelsettings::kRowCountry)),
                                  static_cast<int>(EnumValue(grid, labelsettings::kRowLabelType)));
        break;
    case labelsettings::kRowStyle: {
        const auto style = static_cast<std::int32_t>(EnumValue(grid, labelsettings::kRowStyle));
        if (label->GetLabelElementType() != style) {
            label->SetLabelElementType(style);
            label->SetProgramCalculatesLabelSize(true);
            // A tabular panel puts its footnote at the top right.
            if (style == 1)
                label->SetFootnoteOrientation(2);
        }
        break;
    }
    default:
        return 0;
    }
    grid.Refresh();
    return 1;
}

// ---- the advanced page -----------------------------------------------------------------

CLabelSettingsAdvancedXTP::CLabelSettingsAdvancedXTP()
    : CLabelGridPageXTP(IDD_LABEL_SETTINGS_ADVANCED, "General", IDC_LS_GRID_FRAME, IDC_LS_GRID, false)
{
}

void CLabelSettingsAdvancedXTP::CreateControls()
{
    CLabelGridPageXTP::CreateControls();
    GetExpandButton()->hide();
    auto* caption = new QLabel(QStringLiteral("Recipe List:"), this);
    KORVANA_SET_ID(caption, IDC_LS_RECIPE_LIST_LABEL);
    m_list = new QListWidget(this);
    KORVANA_SET_ID(m_list, IDC_LS_RECIPE_LIST);
    m_list->setMaximumHeight(fontMetrics().height() * 6);
    GetPageLayout()->insertWidget(GetPageLayout()->count() - 1, caption);
    GetPageLayout()->insertWidget(GetPageLayout()->count() - 1, m_list);
    m_add = new QPushButton(QStringLiteral("&Add..."), this);
    KORVANA_SET_ID(m_add, IDC_LS_ADD_RECIPE);
    m_remove = new QPushButton(QStringLiteral("&Remove"), this);
    KORVANA_SET_ID(m_remove, IDC_LS_REMOVE_RECIPE);
    m_edit = new QPushButton(QStringLiteral("&Edit..."), this);
    KORVANA_SET_ID(m_edit, IDC_LS_EDIT_RECIPE);
    GetButtonRow()->insertWidget(0, m_edit);
    GetButtonRow()->insertWidget(0, m_remove);
    GetButtonRow()->insertWidget(0, m_add);
    connect(m_remove, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnEdit(); });
    connect(m_add, &QPushButton::clicked, this, [this] { OnAdd(); });
}

void CLabelSettingsAdvancedXTP::FillGrid()
{
    AddGeneralLabelSettings(*GetGrid(), *GetLabel());
    RefreshLabelTypeLists(*GetGrid(), true);
    FillRecipeList(0);
}

void CLabelSettingsAdvancedXTP::FillRecipeList(int selection)
{
    CLabelInterface* label = GetLabel();
    if (m_list == nullptr || label == nullptr)
        return;
    m_list->clear();
    const int count = label->GetLabelItemCount();
    for (int i = 0; i < count; ++i) {
        CLabelItemInterface* item = label->GetLabelItem(i);
        item->SetDisplayOrder(i + 1);
        m_list->addItem(QString::fromStdString(item->GetName()));
    }
    m_remove->setEnabled(count > 0);
    m_edit->setEnabled(count > 0);
    if (count > 0) {
        // An index past the end goes to the first line; the index of the
        // count itself selects nothing.
        if (selection > count)
            selection = 0;
        m_list->setCurrentRow(selection < count ? selection : -1);
    }
}

void CLabelSettingsAdvancedXTP::OnRemove()
{
    CLabelInterface* label = GetLabel();
    const int line = m_list != nullptr ? m_list->currentRow() : -1;
    if (label == nullptr || line < 0)
        return;
    label->RemoveLabelItem(line);
    FillRecipeList(line);
}

namespace {

CLabelSettingsAdvancedXTP::RecipeChooser& ChooserSlot()
{
    static CLabelSettingsAdvancedXTP::RecipeChooser chooser = [](QWidget* parent, CItemKey& chosen) {
        CSelectDocumentDlg dialog("Select Recipe", kKindRecipe, std::string(), parent);
        if (dialog.DoModal() != mfc::IDOK || dialog.GetSelectedCount() < 1)
            return false;
        chosen = dialog.GetSelectedItemKey(0);
        return true;
    };
    return chooser;
}

CLabelSettingsAdvancedXTP::RecipeLoader& LoaderSlot()
{
    static CLabelSettingsAdvancedXTP::RecipeLoader loader = [](const CItemKey& key,
                                                               std::unique_ptr<CBaseFoodInterface>& recipe) {
        CUlvoApp* app = GetUlvoApp();
        _ConnectionPtr connection = app != nullptr ? app->OpenDatabaseConnection(0) : nullptr;
        if (!connection)
            return -1;
        return app->LoadRecipe(connection, key, false, true, recipe);
    };
    return loader;
}

} // namespace

CLabelSettingsAdvancedXTP::RecipeChooser CLabelSettingsAdvancedXTP::SetRecipeChooser(RecipeChooser chooser)
{
    return std::exchange(ChooserSlot(), std::move(chooser));
}

CLabelSettingsAdvancedXTP::RecipeLoader CLabelSettingsAdvancedXTP::SetRecipeLoader(RecipeLoader loader)
{
    return std::exchange(LoaderSlot(), std::move(loader));
}

void CLabelSettingsAdvancedXTP::OnAdd()
{
    CLabelInterface* label = GetLabel();
    if (label == nullptr)
        return;
    // A dual panel has two columns, as packaged and as prepared: a third
    // recipe would never be printed. Add changes the label at once, whatever
    // the sheet ends with, so the type shown and the type stored both count.
    const bool dual = label->GetLabelType() == ulvo::kLabelDual ||
                      (GetGrid() != nullptr && GetGrid()->FindItem(labelsettings::kRowLabelType) != nullptr &&
                       EnumValue(*GetGrid(), labelsettings::kRowLabelType) == ulvo::kLabelDual);
    if (dual && label->GetLabelItemCount() >= kDualLabelItems) {
        mfc::AfxMessageBox(kDualLabelItemsText, mfc::MB_OK | mfc::MB_ICONWARNING, this);
        return;
    }
    CItemKey key;
    if (!ChooserSlot() || !ChooserSlot()(this, key) || key.GetDataType() != ulvo::kDataRecipe)
        return;
    std::unique_ptr<CBaseFoodInterface> recipe;
    if (!LoaderSlot() || LoaderSlot()(key, recipe) != 0 || !recipe)
        return;
    const CMeasuredQuantity amount = recipe->GetAmount();
    auto item =
        std::make_unique<CLabelItem>(key.GetKey(), key.GetYieldKey(), key.GetDataType(), std::move(recipe));
    item->CreateLists();
    const int language = label->GetPrimaryLanguage();
    item->SetAlternateHeading(label->GetAlternateHeading(language), language);
    item->SetServingSize(label->GetServingSize(language), language);
    item->SetHideServingSizeGramWeight(label->GetBooleanOption(501));
    // An amount the recipe cannot weigh would leave the item without its
    // recipe: the item then keeps its one serving.
    if (amount.IsValid() && item->GetFood()->CanConvertAmount(amount))
        item->SetAmount(amount);
    item->SetServingsPerContainer(label->GetServingsPerContainer(language), language);
    item->ScaleToServing();
    label->AddLabelItem(std::move(item));
    // Focus first: a list that gains the focus makes its first line current,
    // and the new count as the selection selects nothing.
    m_list->setFocus();
    FillRecipeList(label->GetLabelItemCount());
}

void CLabelSettingsAdvancedXTP::OnEdit()
{
    CLabelInterface* label = GetLabel();
    const int line = m_list != nullptr ? m_list->currentRow() : -1;
    if (label == nullptr || line < 0 || label->GetLabelItem(line) == nullptr)
        return;
    CLabelItemProperties dialog(label, label->GetLabelItem(line), this);
    // The sheet's country reaches the label only at OK: the tabs follow the
    // country chosen now.
    if (GetGrid() != nullptr && GetGrid()->FindItem(labelsettings::kRowCountry) != nullptr)
        dialog.SetCountry(static_cast<int>(EnumValue(*GetGrid(), labelsettings::kRowCountry)));
    dialog.DoModal();
}

bool CLabelSettingsAdvancedXTP::ValidatePageData(CValidationError& error)
{
    CLabelInterface* label = GetLabel();
    if (label == nullptr || GetGrid() == nullptr)
        return true;
    if (!ApplyAllGeneralLabelSettings(*GetGrid(), *label)) {
        error.Set(0, std::string(), mfc::MB_ICONWARNING);
        return false;
    }
    std::string message;
    const std::size_t length = QString::fromStdString(label->GetName()).size();
    if (length == 0 || length > 60)
        message = "Enter a valid name before proceeding.";
    if (label->GetLabelType() == ulvo::kLabelDual && label->GetLabelItemCount() > kDualLabelItems)
        message = kDualLabelItemsText;
    if (label->GetLabelItemCount() == 0)
        message = "The Recipe List is empty.  Please add item(s) before proceeding";
    if (message.empty())
        return true;
    error.Set(0, message, mfc::MB_ICONWARNING);
    return false;
}

long CLabelSettingsAdvancedXTP::OnGridNotify(GridNotification code, CXTPPropertyGridItem* item)
{
    CLabelInterface* label = GetLabel();
    if (code != GridNotification::ValueChanged || item == nullptr || label == nullptr)
        return 0;
    CXTPPropertyGrid& grid = *GetGrid();
    switch (item->GetID()) {
    case labelsettings::kRowCountry:
        CountryChanged(grid, *label, true);
        break;
    case labelsettings::kRowCategory:
    case labelsettings::kRowLabelType:
        RefreshLabelTypeLists(grid, true);
        break;
    case labelsettings::kRowName: {
        // The outcome shows when the page is left.
        CValidationError ignored;
        ValidatePageData(ignored);
        return 0;
    }
    default:
        return 0;
    }
    grid.Refresh();
    return 1;
}

// ---- the voluntary nutrients page -----------------------------------------------------

const char* const CLabelSettingsVoluntaryXTP::kCategories[4] = {"Shared Voluntary Nutrients", "US Only",
                                                                "Canada Only", "Mexico Only"};

bool IsVoluntaryCandidate(const CLabelOptionStore& options, int nutrientKey)
{
    return options.HasNutrientRow(nutrientKey) && !options.IsMandatoryRow(nutrientKey);
}

int VoluntaryCategoryOf(bool us, bool canada, bool mexico)
{
    const int count = (us ? 1 : 0) + (canada ? 1 : 0) + (mexico ? 1 : 0);
    if (count >= 2)
        return 0;
    if (us)
        return 1;
    if (canada)
        return 2;
    if (mexico)
        return 3;
    return -1;
}

CLabelSettingsVoluntaryXTP::CLabelSettingsVoluntaryXTP()
    : CLabelGridPageXTP(IDD_LABEL_SETTINGS_VOLUNTARY, "Voluntary Nutrients", IDC_LS_GRID_FRAME,
                        IDC_LS_GRID_NUTRIENT, true)
{
}

void CLabelSettingsVoluntaryXTP::FillGrid()
{
    CLabelInterface& label = *GetLabel();
    CXTPPropertyGrid& grid = *GetGrid();
    grid.SetPropertySort(toolkit::PropertySort::Alphabetical);
    std::array<CXTPPropertyGridItem*, 4> categories{};
    for (int i = 0; i < 4; ++i)
        categories[static_cast<std::size_t>(i)] = grid.AddCategory(QString::fromLatin1(kCategories[i]));
    // Adult panels of the three countries say which nutrients each allows.
    std::array<std::unique_ptr<CLabelOptionStore>, 3> references{
        CreateLabelOption(0, 1), CreateLabelOption(1, 1), CreateLabelOption(3, 1)};
    for (auto& reference : references)
        if (reference)
            reference->BuildNutrientRows();
    const auto candidate = [&references](std::size_t country, int key) {
        return references[country] && IsVoluntaryCandidate(*references[country], key);
    };
    for (int i = 0; i < vdk::GetNutrientInfoCount(); ++i) {
        const CNutrientInfo info = vdk::GetNutrientInfoAt(i);
        const int key = info.GetNutrientKey();
        const int category = VoluntaryCategoryOf(candidate(0, key), candidate(1, key), candidate(2, key));
        if (category < 0)
            continue;
        auto* row = new CXTPPropertyGridItemBool(QString::fromStdString(info.GetName()),
                                                 label.IsVoluntaryNutrient(key));
        row->SetCheckBoxStyle(true);
        row->SetID(key);
        categories[static_cast<std::size_t>(category)]->AddChildItem(row);
    }
    for (CXTPPropertyGridItem* category : categories)
        category->Collapse();
    categories[0]->Expand();
    const int country = label.GetCountry();
    const int own = country == ulvo::kCountryUnitedStates ? 1
                    : country == ulvo::kCountryCanada     ? 2
                    : country == ulvo::kCountryMexico     ? 3
                                                          : -1;
    if (own > 0)
        categories[static_cast<std::size_t>(own)]->Expand();
}

bool CLabelSettingsVoluntaryXTP::ApplyCategory(CXTPPropertyGridItem& category)
{
    CLabelInterface* label = GetLabel();
    CXTPPropertyGridItems* rows = category.GetChilds();
    for (int i = 0; i < rows->GetCount(); ++i) {
        auto* row = dynamic_cast<CXTPPropertyGridItemBool*>(rows->GetAt(i));
        if (row != nullptr && label != nullptr && label->IsVoluntaryNutrient(row->GetID()) != row->GetBool())
            label->SetVoluntaryNutrient(row->GetID(), row->GetBool());
    }
    return true;
}

bool CLabelSettingsVoluntaryXTP::SaveProperties()
{
    CLabelInterface* label = GetLabel();
    if (GetGrid() == nullptr || label == nullptr)
        return true;
    CXTPPropertyGridItems* categories = GetGrid()->GetCategories();
    for (int i = 0; i < categories->GetCount(); ++i)
        ApplyCategory(*categories->GetAt(i));
    label->RebuildNutrientRows();
    return true;
}

bool CLabelSettingsVoluntaryXTP::OnKillActive()
{
    SaveProperties();
    return CLabelGridPageXTP::OnKillActive();
}

void CLabelSettingsVoluntaryXTP::OnOK()
{
    SaveProperties();
    CLabelGridPageXTP::OnOK();
}

bool CLabelSettingsVoluntaryXTP::OnWizardFinish()
{
    SaveProperties();
    return CLabelGridPageXTP::OnWizardFinish();
}
