/*
 * Builds the tabbed editors for recipes, ingredients and persons and runs them as modal dialogs.
 * Each sheet adds its pages in tab order, and MakeSheet picks the sheet for a kind of item. A
 * document's item is edited through a clone that is copied back only after OK; the runner given to
 * the application works directly on the item it is handed, and a preview loads an item of its own.
 * Document edits remember the last page in front per kind in one shared map. InstallItemEditors
 * connects these paths to the application and has to run before the application can use them.
 */
#include "editors/FoodEditorSheets.h"

#include "app/BaseFoodGroupsPageXTP.h"
#include "app/UlvoApp.h"
#include "app/UlvoDialogHandler.h"
#include "app/UlvoDocument.h"
#include "app/UlvoPropertyPages.h"
#include "editors/AllergensPage.h"
#include "editors/BaseDocAuditsPageXTP.h"
#include "editors/BaseFoodNotesPageXTP.h"
#include "editors/CostPages.h"
#include "editors/EditorServices.h"
#include "editors/IngredientInfoPage.h"
#include "editors/IngredientStatementPage.h"
#include "editors/NutrientsPage.h"
#include "editors/RecipeCompareToProfilePageXTP.h"
#include "editors/RecipeHACCPPageXTP.h"
#include "editors/RecipeInfoPageXTP.h"
#include "editors/RecipeItemsPage.h"
#include "editors/RecipeMethodPageXTP.h"
#include "editors/SaveAsDialogs.h"
#include "editors/ServingInfoPages.h"
#include "editors/YieldsPages.h"
#include "foodmodel/BaseFoodMeasure.h"
#include "foodmodel/Recipe.h"
#include "foundation/errors/ErrorHandler.h"
#include "foundation/types/MeasuredQuantity.h"
#include "persons/Person.h"
#include "personsui/PersonClientPage.h"
#include "personsui/PersonInfoPageXTP.h"
#include "personsui/PersonMedicalPage.h"
#include "personsui/PersonRecommendationsPage.h"
#include "personsui/PersonWeightGainLossPage.h"
#include "platform/mfc/Dialog.h"
#include "resources/resource.h"
#include "searchui/SelectBaseFoodDialog.h"

#include <QKeySequence>
#include <QLayout>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>
#include <map>

namespace {

constexpr int kServingMeasure = 31;
// These numbers are compared with an item's GetDataType and with the type the application passes
// in, and they are the keys of the remembered pages. SheetKind uses 0 for an item without a sheet,
// so no kind may take that value.
constexpr int kRecipeType = 2;
constexpr int kIngredientType = 1;
constexpr int kPersonType = 3;

} // namespace

// Without a running application the analysis override keeps the default of the options type.
CEditorSheetOptions CEditorSheetOptions::FromApplication()
{
    CEditorSheetOptions options;
    options.auditTrail = EditorAuditTrailEnabled();
    // This product shows the ingredient's statement and allergen pages.
    options.ingredientLabelPages = true;
    if (const CUlvoApp* app = GetUlvoApp())
        options.analysisOverride = app->GetAnalysisOverrideOption();
    return options;
}

// ---- CFoodEditorSheet ----------------------------------------------------------------------------

CFoodEditorSheet::CFoodEditorSheet(int captionId, CBaseFoodInterface* item, bool preview, QWidget* parent,
                                   int firstPage)
    : CBaseFoodPropertySheetXTP(captionId, 0, item, parent, firstPage), m_preview(preview)
{
    SetNoApplyButton(true);
    SetNavigator(Navigator::List);
}

// The pages go before the sheet's window does. The page in front goes last:
// removing it while others remain would bring another forward and fill it
// from an item that may already be gone (a document closed before its
// window is deleted).
CFoodEditorSheet::~CFoodEditorSheet()
{
    // With three pages and page 1 in front, page 2 goes first, then page 0, because the last index
    // is now the active one, and the page in front goes last.
    while (GetPageCount() > 0) {
        int index = GetPageCount() - 1;
        if (index == GetActiveIndex() && index > 0)
            --index;
        RemovePage(GetPage(index));
    }
    // The page objects are destroyed only after the sheet has let go of all of them, and from the
    // last one back.
    while (!m_ownedPages.empty())
        m_ownedPages.pop_back();
}

bool CFoodEditorSheet::OnInitDialog()
{
    const bool result = CBaseFoodPropertySheetXTP::OnInitDialog();
    // The editors may be made smaller than the other sheets; their pages'
    // layouts still keep every control readable.
    QSize least(kEditorMinimumWidth, kEditorMinimumHeight);
    // expandedTo takes the larger width and the larger height separately, so neither the editor
    // minimum nor the layout's need is undercut.
    if (layout() != nullptr)
        least = least.expandedTo(layout()->minimumSize());
    setMinimumSize(least);
    // They open at the size of the other sheets, so the pages have room.
    resize(size().expandedTo(QSize(kMinimumWidth, kMinimumHeight)).expandedTo(least));
    // F1 shows the help topic of the page in front. A sheet set inside a
    // document window leaves the key to that window's own help: two keys of
    // one window would cancel each other and F1 would do nothing.
    const QString helpKey = QStringLiteral("EditorHelpKey");
    // The search by object name keeps a repeated OnInitDialog from adding a second F1 key, which
    // would make the key ambiguous.
    if (isWindow() && findChild<QShortcut*>(helpKey, Qt::FindDirectChildrenOnly) == nullptr) {
        auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
        help->setObjectName(helpKey);
        help->setContext(Qt::WindowShortcut);
        connect(help, &QShortcut::activated, this, [this] { ShowActivePageHelp(); });
    }
    return result;
}

// ---- CRecipePropertySheetXTP ---------------------------------------------------------------------

CRecipePropertySheetXTP::CRecipePropertySheetXTP(CRecipe* recipe, int captionId, CLabelInterface* label,
                                                 bool started, bool preview, QWidget* parent, int firstPage,
                                                 const CEditorSheetOptions& options)
    : CFoodEditorSheet(captionId, recipe, preview, parent, firstPage)
{
    // The pages are added during construction, so a caller can choose one by its id before
    // DoModal.
    AddPages(label, started, options);
}

// The recipe sheet's pages, in tab order.
void CRecipePropertySheetXTP::AddPages(CLabelInterface* label, bool started,
                                       const CEditorSheetOptions& options)
{
    (void)started;
    AddOwnedPage<CRecipeInfoPageXTP>(m_preview)->SetBaseFood(GetItem());
    // Only a preview gets the items page, so every later page sits one position further back there
    // than in the editor. A page index from one form does not fit the other.
    if (m_preview)
        AddOwnedPage<CRecipeItemsPage>(m_preview)->SetBaseFood(GetItem());
    AddOwnedPage<CRecipeNutrientsPageXTP>(m_preview, 0, GetItem(), options.analysisOverride);
    AddOwnedPage<CRecipeYieldsPageXTP>(m_preview)->SetBaseFood(GetItem());
    AddOwnedPage<CRecipeCostPageXTP>(m_preview)->SetBaseFood(GetItem());
    AddOwnedPage<CRecipeGroupsPageXTP>(m_preview);
    // Kept so that RunItemSheet can reach the page and ask for a comparison before the sheet
    // opens.
    m_compareTo = AddOwnedPage<CRecipeCompareToProfilePageXTP>(m_preview, false);
    // The serving page of a label needs the label itself; MakeSheet and PreviewItemInSheet pass
    // none, so their sheets go without it.
    if (label != nullptr) {
        AddOwnedPage<CRecipeLabelServingInfoPageXTP>(IDD_LABEL_SERVING_INFO_PAGE, 0, label, m_preview);
    }
    AddOwnedPage<CRecipeMethodPageXTP>(m_preview, false);
    AddOwnedPage<CRecipeNotesPageXTP>(m_preview, false);
    AddOwnedPage<CRecipeHACCPPageXTP>(m_preview, false);
    if (options.auditTrail)
        AddOwnedPage<CBaseDocAuditsPageXTP>(m_preview, false);
}

// Gives null when the sheet's item is missing or is not a recipe.
CRecipe* CRecipePropertySheetXTP::GetRecipe() const
{
    return dynamic_cast<CRecipe*>(GetItem());
}

void CRecipePropertySheetXTP::GetDefaultQuantity(CMeasuredQuantity& quantity) const
{
    quantity.Set(1.0, kServingMeasure);
}

// ---- CIngredientFormPropertySheet ----------------------------------------------------------------

CIngredientFormPropertySheet::CIngredientFormPropertySheet(CBaseFoodInterface* ingredient, int captionId,
                                                           int mode, bool preview, QWidget* parent,
                                                           int firstPage, const CEditorSheetOptions& options)
    : CFoodEditorSheet(captionId, ingredient, preview, parent, firstPage), m_mode(mode), m_options(options)
{
}

// The ingredient sheet's pages, in tab order.
void CIngredientFormPropertySheet::AddPages()
{
    // Both the code that creates the sheet and OnInitDialog call this, and without the flag the
    // second call would add every page twice.
    if (m_pagesAdded)
        return;
    m_pagesAdded = true;
    // The handler is looked up when a page reports a change, not here, so it may be set after the
    // pages have been added.
    const auto modified = [this] { NotifyItemModified(); };
    AddOwnedPage<CIngredientInfoPage>(m_preview)->SetBaseFood(GetItem());
    AddOwnedPage<CIngredientNutrientsPageXTP>(m_preview, m_mode, GetItem());
    AddOwnedPage<CIngredientYieldsPageXTP>(m_preview)->SetBaseFood(GetItem());
    AddOwnedPage<CIngredientCostPageXTP>(m_preview)->SetBaseFood(GetItem());
    AddOwnedPage<CIngredientGroupsPageXTP>(m_preview)->SetModifiedHandler(modified);
    AddOwnedPage<CIngredientNotesPageXTP>(m_preview, false);
    if (m_options.ingredientLabelPages) {
        AddOwnedPage<CIngredientIngrStmtPage>(m_preview, m_mode, GetItem())->SetModifiedHandler(modified);
        AddOwnedPage<CAllergensGroupsPageXTP>(m_preview, GetItem())->SetModifiedHandler(modified);
    }
    if (m_options.auditTrail)
        AddOwnedPage<CBaseDocAuditsPageXTP>(m_preview, false);
    // When the window already exists, the first page has to be brought forward here, since the
    // opening of the sheet is past.
    if (GetPageCount() > 0 && IsWindowCreated())
        SetActivePageWithoutLeaving(0);
}

// Adds the pages, if the creator has not done so, before the base class sets up the window and
// measures its layout.
bool CIngredientFormPropertySheet::OnInitDialog()
{
    AddPages();
    const bool result = CFoodEditorSheet::OnInitDialog();
    // A preview has nothing to confirm, so only one button remains, and it reads Close.
    if (m_preview) {
        if (QPushButton* ok = GetButton(mfc::PSBTN_OK))
            ok->hide();
        if (QPushButton* cancel = GetButton(mfc::PSBTN_CANCEL))
            cancel->setText(QStringLiteral("Close"));
    }
    return result;
}

// Does nothing as long as no handler has been set.
void CIngredientFormPropertySheet::NotifyItemModified()
{
    if (m_onModified)
        m_onModified();
}

// ---- the person sheets ---------------------------------------------------------------------------

CPersonPropertySheetXTP::CPersonPropertySheetXTP(CBaseFoodInterface* person, int captionId, int mode,
                                                 bool preview, QWidget* parent, int firstPage)
    : CFoodEditorSheet(captionId, person, preview, parent, firstPage), m_mode(mode)
{
}

// Gives null when the item is missing or is not a person; the form sheet relies on this to leave
// pages out.
CPerson* CPersonPropertySheetXTP::GetPerson() const
{
    return dynamic_cast<CPerson*>(GetItem());
}

void CPersonPropertySheetXTP::GetDefaultQuantity(CMeasuredQuantity& quantity) const
{
    quantity.Set(1.0, kServingMeasure);
}

// The person sheet's pages, in tab order.
CPersonFormPropertySheetXTP::CPersonFormPropertySheetXTP(CBaseFoodInterface* person, int captionId, int mode,
                                                         bool preview, QWidget* parent, int firstPage,
                                                         const CEditorSheetOptions& options)
    : CPersonPropertySheetXTP(person, captionId, mode, preview, parent, firstPage)
{
    // The base class is already constructed here, so GetPerson can read the item. When it gives
    // null, the five pages that need a person are left out, and the groups and notes pages follow
    // as usual.
    CPerson* owner = GetPerson();
    if (owner != nullptr) {
        AddOwnedPage<CPersonInfoPageXTP>(m_preview, owner, OpenEditorConnection(), EditorPreferences());
        AddOwnedPage<CPersonClientPage>(m_preview, owner);
        AddOwnedPage<CPersonMedicalPage>(m_preview, owner);
        AddOwnedPage<CPersonRecommendationsPage>(m_preview, owner, EditorPreferences());
        AddOwnedPage<CPersonWeightGainLossPage>(m_preview, owner, EditorPreferences());
    }
    AddOwnedPage<CPersonGroupsPageXTP>(m_preview, IsNewPerson());
    AddOwnedPage<CPersonNotesPageXTP>(m_preview, IsNewPerson());
    // A new person gets no audit page, even when the audit trail is switched on.
    if (options.auditTrail && !IsNewPerson())
        AddOwnedPage<CBaseDocAuditsPageXTP>(m_preview, IsNewPerson());
}

// ---- running a sheet on a document's item --------------------------------------------------------

namespace {

// The page each kind of sheet had forward when it was last closed.
std::map<int, int>& LastActivePages()
{
    // Created on first use and kept until the program ends, so a page is remembered across
    // documents but not across program starts.
    static std::map<int, int> pages;
    return pages;
}

// A new item starts with a name the user can change, and a new recipe with a
// serving of the whole recipe until its info page sets another: an item in
// that state can always be stored.
void PrepareNewItem(CBaseFoodDocument& document, CBaseFoodInterface& item)
{
    // This changes the document's own item, before the sheet's copy is made, so the name and the
    // serving stay even when the user cancels. A type name of "Recipe" gives "New Recipe".
    if (item.GetName().empty())
        item.SetName("New " + document.GetTypeName());
    if (auto* recipe = dynamic_cast<CRecipe*>(&item); recipe != nullptr && recipe->GetServingSizeType() == 0)
        recipe->AddMeasure(CBaseFoodMeasure(1.0, CRecipe::kServingMeasure, -1.0, true, true));
}

// The type has to match the item, because the recipe sheet gets the result of a cast that is null
// for any other item. Both callers take the type from SheetKind or compare it with SheetKind
// first. An unknown type gives null.
std::unique_ptr<CFoodEditorSheet> MakeSheet(int type, CBaseFoodInterface& copy, bool newItem, QWidget* parent,
                                            int firstPage)
{
    switch (type) {
    case kRecipeType: {
        auto sheet = std::make_unique<CRecipePropertySheetXTP>(
            dynamic_cast<CRecipe*>(&copy), IDS_RECIPE_INFORMATION, nullptr, true, false, parent, firstPage);
        sheet->setWindowTitle(QStringLiteral("Edit Recipe"));
        return sheet;
    }
    case kIngredientType: {
        auto sheet = std::make_unique<CIngredientFormPropertySheet>(&copy, IDS_INGREDIENT_INFORMATION, 0,
                                                                    false, parent, firstPage);
        sheet->setWindowTitle(QStringLiteral("Edit Ingredient"));
        // The pages are needed now, because a caller may pick one by its id before DoModal;
        // OnInitDialog would add them too late for that.
        sheet->AddPages();
        return sheet;
    }
    case kPersonType: {
        auto sheet = std::make_unique<CPersonFormPropertySheetXTP>(
            &copy, IDS_PERSON_INFORMATION,
            newItem ? CPersonPropertySheetXTP::kNewMode : CPersonPropertySheetXTP::kEditMode, false, parent,
            firstPage);
        sheet->setWindowTitle(QStringLiteral("Edit Person"));
        return sheet;
    }
    default:
        return nullptr;
    }
}

// Recipes and persons are recognised by their class, ingredients by their data type number. Any
// other item gives 0, meaning that it has no sheet here.
int SheetKind(const CBaseFoodInterface& item)
{
    if (dynamic_cast<const CRecipe*>(&item) != nullptr)
        return kRecipeType;
    if (dynamic_cast<const CPerson*>(&item) != nullptr)
        return kPersonType;
    return item.GetDataType() == kIngredientType ? kIngredientType : 0;
}

// firstTemplateId: the page to open on (0: the remembered one); compare: the
// Compare To page starts with comparing on.
bool RunItemSheet(CBaseFoodDocument& document, bool newItem, int firstTemplateId, bool compare)
{
    // Returns true only when the user confirmed and the item took the changes over. A missing
    // item, a kind without a sheet, a failed copy and Cancel all give false.
    CBaseFoodInterface* item = document.GetBaseFood();
    if (item == nullptr)
        return false;
    const int kind = SheetKind(*item);
    if (kind == 0)
        return false;
    if (newItem)
        PrepareNewItem(document, *item);
    // The sheet edits a copy: Cancel leaves the item as it was.
    std::unique_ptr<CBaseFoodInterface> copy = item->Clone();
    if (copy == nullptr)
        return false;
    // A new item opens on its first page. For a kind not opened before, the map lookup creates an
    // entry of 0, which is the first page as well.
    const int firstPage = newItem ? 0 : LastActivePages()[kind];
    CUlvoApp* app = GetUlvoApp();
    // Declared after the copy, so on every way out the sheet and its pages are gone before the
    // item they show.
    std::unique_ptr<CFoodEditorSheet> sheet =
        MakeSheet(kind, *copy, newItem, app != nullptr ? app->GetMainWidget() : nullptr, firstPage);
    if (sheet == nullptr)
        return false;
    // A page asked for by its id wins over the remembered one.
    if (firstTemplateId != 0)
        sheet->SetActivePageById(firstTemplateId);
    // The request has to be made before DoModal, which does not return until the sheet is closed.
    // For other kinds the cast gives null and nothing happens.
    if (auto* recipeSheet = dynamic_cast<CRecipePropertySheetXTP*>(sheet.get());
        recipeSheet != nullptr && compare)
        recipeSheet->GetCompareToPage()->SetCompareRequested(true);
    const int result = sheet->DoModal();
    // Remembered after Cancel too. A negative index, meaning no active page, is stored as 0.
    LastActivePages()[kind] = std::max(0, sheet->GetActiveIndex());
    // The sheet goes before the copy is written back, so no page is left when the document updates
    // its views.
    sheet.reset();
    // Both codes count as confirmation; any other result leaves the document unmodified by the
    // sheet.
    if (result != mfc::IDOK && result != mfc::ID_WIZFINISH)
        return false;
    // The changes go into the existing item instead of replacing it, so pointers to the document's
    // item stay valid.
    if (!item->CopyFrom(*copy))
        return false;
    // This follows the copying because the title is taken from the new name. A null sender means,
    // as in MFC, that no view is left out of the update.
    document.SetTitle(item->GetName());
    document.SetModifiedFlag(true);
    document.UpdateAllViews(nullptr);
    return true;
}

} // namespace

bool EditItemInSheet(CBaseFoodDocument& document, bool newItem)
{
    return RunItemSheet(document, newItem, 0, false);
}

// A negative index is stored as 0, so the next sheet of that kind starts on its first page.
void SetLastActivePage(int dataType, int pageIndex)
{
    LastActivePages()[dataType] = std::max(0, pageIndex);
}

// Uses find rather than the index operator, so that asking about a kind does not add an entry for
// it.
int GetLastActivePage(int dataType)
{
    const auto found = LastActivePages().find(dataType);
    return found == LastActivePages().end() ? 0 : found->second;
}

void ForgetLastActivePages()
{
    LastActivePages().clear();
}

// The cast gives null both for a missing item and for one that is not a recipe, so one test covers
// both. The sheet then opens on the compare page, whichever page was remembered.
bool EditRecipeComparison(CBaseFoodDocument& document)
{
    if (dynamic_cast<CRecipe*>(document.GetBaseFood()) == nullptr)
        return false;
    return RunItemSheet(document, false, IDD_COMPARE_TO_PAGE, true);
}

// Loads the item afresh by its key and shows it in a preview sheet. The result of DoModal is
// ignored, nothing is written back and the remembered pages are left alone.
void PreviewItemInSheet(const CItemKey& key, QWidget* parent)
{
    CUlvoApp* app = GetUlvoApp();
    if (app == nullptr)
        return;
    _ConnectionPtr connection = app->OpenDatabaseConnection(0);
    if (connection == nullptr) {
        app->GetErrorHandler().DisplayError(1);
        return;
    }
    int status = 0;
    // This function owns the loaded item. It is declared before the sheet and so outlives it,
    // which the pages need because they point to it.
    std::unique_ptr<CBaseFoodInterface> item =
        app->CreateAndLoadItem(connection, key, false, true, status, nullptr, false);
    if (item == nullptr)
        return;
    std::unique_ptr<CFoodEditorSheet> sheet;
    // Recipes and ingredients have a preview; for a person or any other kind the function returns
    // without showing anything.
    if (auto* recipe = dynamic_cast<CRecipe*>(item.get())) {
        sheet = std::make_unique<CRecipePropertySheetXTP>(recipe, IDS_RECIPE_INFORMATION, nullptr, true, true,
                                                          parent);
        sheet->setWindowTitle(QStringLiteral("Recipe Information"));
    } else if (SheetKind(*item) == kIngredientType) {
        auto ingredient = std::make_unique<CIngredientFormPropertySheet>(
            item.get(), IDS_INGREDIENT_INFORMATION, 0, true, parent);
        ingredient->setWindowTitle(QStringLiteral("Ingredient Information"));
        ingredient->AddPages();
        sheet = std::move(ingredient);
    } else {
        return;
    }
    sheet->DoModal();
}

// Sets the application's hooks for preview, Save As, running a sheet and editing a document. The
// functions set here look up the application when they run, so they hold no reference to the one
// passed in.
void InstallItemEditors(CUlvoApp& application)
{
    CSelectBaseFoodDialog::SetPreviewFunction(&PreviewItemInSheet);
    // Save As asks for the name in the item's own dialog.
    application.SetSaveAsDialogRunner(&RunItemSaveAsDialog);
    // Edit Recipe (and its kin) run the kind's sheet on the copy the
    // application hands over, on the page asked for or the one last left.
    application.SetEditSheetRunner([](int dataType, CBaseFoodInterface& item, bool newItem, int pageId,
                                      int& position) {
        // MakeSheet needs a type that matches the item, so a mismatch is turned away here with
        // position untouched.
        if (SheetKind(item) != dataType)
            return false;
        CUlvoApp* app = GetUlvoApp();
        // No clone is made on this path: the pages work on the item passed in, and the caller
        // decides by the result whether to keep it.
        std::unique_ptr<CFoodEditorSheet> sheet = MakeSheet(
            dataType, item, newItem, app != nullptr ? app->GetMainWidget() : nullptr, std::max(0, position));
        if (sheet == nullptr)
            return false;
        if (pageId > 0)
            sheet->SetActivePageById(pageId);
        const int result = sheet->DoModal();
        // Handed back after Cancel too, so the caller can reopen the sheet on the page last left.
        // This path uses the caller's position and not the shared map.
        position = std::max(0, sheet->GetActiveIndex());
        return result == mfc::IDOK || result == mfc::ID_WIZFINISH;
    });
    // Items without a sheet of their own (labels) keep the editor they had.
    CUlvoApp::ItemEditor previous = application.GetItemEditor();
    // The old editor is captured by value, because the local variable is gone when this runs. With
    // no old editor, an item without a sheet gives false.
    application.SetItemEditor([previous](CBaseFoodDocument& document, bool newItem) {
        const CBaseFoodInterface* item = document.GetBaseFood();
        if (item != nullptr && SheetKind(*item) != 0)
            return EditItemInSheet(document, newItem);
        return previous ? previous(document, newItem) : false;
    });
}
