/*
 * Answers the label-content menu commands: a handler looks up the active recipe or food afresh,
 * returns quietly when there is none, and runs a modal dialog. Yield adjustments and claims are
 * edited on a clone that is copied back after OK, while scaling and the bar code apply the
 * dialog's result to the live object. After such a change the handler calls the source's modified
 * callback, if it has one. The export changes nothing in the recipe: it builds a separate
 * ingredient and writes it to a file. Preferences are reached through Services(), which looks them
 * up again for the application's own instance.
 */
#include "labeldialogs/LabelContentCommands.h"

#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "app/UlvoApp.h"
#include "exchange/XMLImportExport.h"
#include "foodmodel/ItemHelpers.h"
#include "foodmodel/Recipe.h"
#include "foundation/text/DisplayText.h"
#include "foundation/text/NumberText.h"
#include "foundation/util/FileHelpers.h"
#include "labeldialogs/BarcodeDialog.h"
#include "labeldialogs/ExportAsIngredientDialog.h"
#include "labeldialogs/NutrientContentDialog.h"
#include "labeldialogs/ScaleRecipeIngredientsDialog.h"
#include "labeldialogs/StatementCommands.h"
#include "labeldialogs/YieldAdjustmentsDialog.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/WaitCursor.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <cstdio>
#include <utility>

namespace {

constexpr int kWholeItem = 99;

// The connection is a callback, so the application is looked up when a connection is wanted and
// not while this object is built. The preferences are not set here; Services() supplies them at
// the time of use. Without an application the callback gives a null connection, which the export
// reports to the user.
CStatementServices ApplicationServices()
{
    CStatementServices services;
    services.openConnection = [] {
        CUlvoApp* app = GetUlvoApp();
        return app != nullptr ? app->OpenDatabaseConnection(0) : _ConnectionPtr();
    };
    return services;
}

// A function-local static is created at its first use, so a source can be installed at any point
// of the program's start. It is one source for all command targets.
CLabelContentCommands::ActiveLabelSource& LabelSource()
{
    static CLabelContentCommands::ActiveLabelSource source;
    return source;
}

// A null food in the result means there is no label to edit. A missing application or frame, a
// document of another type and a read-only document all end that way, which also greys the bar
// code command.
CActiveFood ActiveLabelDocument()
{
    CActiveFood active;
    CUlvoApp* app = GetUlvoApp();
    mfc::CMDIFrameWnd* frame = app != nullptr ? app->GetMainWindow() : nullptr;
    auto* document = frame != nullptr ? dynamic_cast<CLabelDoc*>(frame->GetActiveDocument()) : nullptr;
    if (document == nullptr || document->IsReadOnly())
        return active;
    active.food = document->GetBaseFood();
    // The dialog ends before anything could close the document.
    active.modified = [document] {
        document->SetModifiedFlag(true);
        document->UpdateAllViews(nullptr);
    };
    // The application cannot be null here, since the document was reached through its frame.
    active.parent = app->GetMainWidget();
    return active;
}

// Clone() answers a base pointer, so the type has to be checked before the result can be owned as
// a recipe. Null is returned when the cast fails, and the callers then give up without opening a
// dialog.
std::unique_ptr<CRecipe> CloneRecipe(const CRecipe& recipe)
{
    std::unique_ptr<CBaseFoodInterface> clone = recipe.Clone();
    auto* typed = dynamic_cast<CRecipe*>(clone.get());
    if (typed == nullptr)
        return nullptr;
    // Ownership is given up only after the cast succeeded; before that the base pointer still
    // frees the clone. Releasing and wrapping follow directly, so the object has exactly one owner
    // afterwards.
    clone.release();
    return std::unique_ptr<CRecipe>(typed);
}

// The document takes the edited copy: modified, views updated.
void Accept(const CActiveRecipe& active, const CRecipe& edited)
{
    // The content is copied into the existing object, so pointers to the active recipe stay valid.
    active.recipe->CopyFrom(edited);
    if (active.modified)
        active.modified();
}

// The claims as the recipe would store them: the flag, the reference and
// each claim nutrient's item unless it merely repeats what the evaluation
// gives (such items are never stored).
bool SameStoredClaims(CRecipe& left, CRecipe& right)
{
    if (left.GetHasSpecialProcessing() != right.GetHasSpecialProcessing() ||
        left.GetReferenceAmtRecipeKey() != right.GetReferenceAmtRecipeKey())
        return false;
    // Reduces an item to its stored form. An item that equals the default, or that has no nutrient
    // key (-1), is reset, so both compare alike. If the dialog entered an earned claim in the
    // clone and the original has no entry, both sides become empty items and the recipe counts as
    // unchanged.
    const auto stored = [](CRecipe& recipe, int key) {
        CNutrientContentClaimItem item;
        if (recipe.GetClaimItem(key, item) && recipe.GetNutrientContentClaims().IsDefault(recipe, item))
            item.Reset();
        else if (item.GetNutrientKey() == -1)
            item.Reset();
        return item;
    };
    for (int index = 0; index < kClaimNutrientCount; ++index) {
        const int key = GetClaimNutrientKey(index);
        if (!(stored(left, key) == stored(right, key)))
            return false;
    }
    return true;
}

// Replaces the first "%s" only and inserts the text as it is, so percent signs in an item name or
// a database error are not read as format codes. A pattern without "%s" comes back unchanged.
std::string Format(const char* pattern, const std::string& text)
{
    std::string result = pattern;
    const std::size_t at = result.find("%s");
    if (at != std::string::npos)
        result.replace(at, 2, text);
    return result;
}

} // namespace

CLabelContentCommands::CLabelContentCommands() : CLabelContentCommands(ApplicationServices())
{
    // Makes Services() look up the preferences at every call. An object made with the other
    // constructor keeps the preferences it was given.
    m_applicationSettings = true;
}

CLabelContentCommands::CLabelContentCommands(CStatementServices services) : m_services(std::move(services))
{
    BeginMessageMap();
    OnCommand(ID_SCALE_INGREDIENTS, [this] { OnScaleIngredients(); });
    OnCommand(ID_YIELD_ADJUSTMENTS, [this] { OnYieldAdjustments(); });
    OnCommand(ID_NUTRIENT_CONTENT_CLAIMS, [this] { OnNutrientContentClaims(); });
    OnCommand(ID_BARCODE, [this] { OnBarcode(); });
    OnCommand(ID_EXPORT_AS_INGREDIENT, [this] { OnExportAsIngredient(); });
    // The closures run at each update of the menu, so they ask for the active recipe every time
    // instead of keeping a pointer that could go stale.
    const auto enable = [this](mfc::CCmdUI* ui) {
        ui->Enable(CStatementCommands::ActiveRecipe().recipe != nullptr && Services().preferences != nullptr);
    };
    for (int id : {ID_SCALE_INGREDIENTS, ID_NUTRIENT_CONTENT_CLAIMS, ID_EXPORT_AS_INGREDIENT})
        OnUpdateCommandUI(id, enable);
    // Asks for a food and not a recipe, since a label document in front is enough for a bar code.
    OnUpdateCommandUI(ID_BARCODE, [this](mfc::CCmdUI* ui) {
        ui->Enable(ActiveFood().food != nullptr && Services().preferences != nullptr);
    });
    // Adjustments need a recipe whose servings weigh something.
    OnUpdateCommandUI(ID_YIELD_ADJUSTMENTS, [this](mfc::CCmdUI* ui) {
        CRecipe* recipe = CStatementCommands::ActiveRecipe().recipe;
        // The null test has to stay first: the serving weight is read through the same pointer.
        ui->Enable(recipe != nullptr && Services().preferences != nullptr &&
                   recipe->GetServingWeight(CNutrientFormatOption::kPlain) > 0);
    });
}

void CLabelContentCommands::SetActiveLabelSource(ActiveLabelSource source)
{
    LabelSource() = std::move(source);
}

// A recipe takes precedence over any label. The second pair of parentheses in LabelSource()()
// calls the installed function; the first only fetches it. The food pointer is borrowed, not
// owned.
CActiveFood CLabelContentCommands::ActiveFood()
{
    const CActiveRecipe recipe = CStatementCommands::ActiveRecipe();
    if (recipe.recipe != nullptr)
        return CActiveFood{recipe.recipe, recipe.modified, recipe.parent};
    return LabelSource() ? LabelSource()() : ActiveLabelDocument();
}

// The returned reference is to the member itself, so a later call can change the preferences seen
// through it.
CStatementServices& CLabelContentCommands::Services()
{
    // The application makes its settings when it starts, after its targets.
    if (m_applicationSettings) {
        CUlvoApp* app = GetUlvoApp();
        m_services.preferences = app != nullptr ? app->GetPreferences() : nullptr;
    }
    return m_services;
}

void CLabelContentCommands::OnScaleIngredients()
{
    const CActiveRecipe active = CStatementCommands::ActiveRecipe();
    if (active.recipe == nullptr)
        return;
    CRecipe& recipe = *active.recipe;
    // Read before the dialog opens, because it is the divisor of the scale factor. Going from 500
    // to 750 gives 750 / 500 = 1.5. A recipe without weight has no such factor, so the dialog's
    // result is then not applied.
    const double oldWeight = recipe.GetTotalWeight(CNutrientFormatOption::kPlain);
    CScaleRecipeIngredientsDialog dialog(recipe, active.parent);
    if (dialog.DoModal() != mfc::IDOK || oldWeight <= 0)
        return;
    recipe.ScaleBy(dialog.GetNewTotalWeight() / oldWeight);
    const CPreferences* preferences = Services().preferences;
    // The amounts in the measures and wording a cook would use.
    if (preferences != nullptr && preferences->RoundWhenResizing != 0)
        recipe.NormalizeItemQuantityTexts();
    if (active.modified)
        active.modified();
}

void CLabelContentCommands::OnYieldAdjustments()
{
    const CActiveRecipe active = CStatementCommands::ActiveRecipe();
    if (active.recipe == nullptr)
        return;
    std::unique_ptr<CRecipe> clone = CloneRecipe(*active.recipe);
    if (clone == nullptr)
        return;
    CYieldAdjustmentsDialog dialog(*clone, Services().preferences, active.parent);
    if (dialog.DoModal() == mfc::IDOK)
        Accept(active, *clone);
}

void CLabelContentCommands::OnNutrientContentClaims()
{
    const CActiveRecipe active = CStatementCommands::ActiveRecipe();
    if (active.recipe == nullptr)
        return;
    std::unique_ptr<CRecipe> clone;
    {
        // The inner block ends the wait cursor before the dialog opens; only the cloning is
        // covered by it.
        const mfc::CWaitCursor wait;
        clone = CloneRecipe(*active.recipe);
    }
    if (clone == nullptr)
        return;
    CNutrientContentDialog dialog(*clone, Services(), active.parent);
    // Opening the dialog enters the claims the recipe earns; that alone is no
    // change the user has to save.
    if (dialog.DoModal() == mfc::IDOK && !SameStoredClaims(*active.recipe, *clone))
        Accept(active, *clone);
}

void CLabelContentCommands::OnBarcode()
{
    const CActiveFood active = ActiveFood();
    if (active.food == nullptr)
        return;
    // The dialog works on this local value, and the food receives it only after OK.
    CBarcodeData data = active.food->GetBarcodeData();
    CBarcodeDialog dialog(data, Services().preferences, active.parent);
    if (dialog.DoModal() != mfc::IDOK)
        return;
    active.food->SetBarcodeData(data);
    if (active.modified)
        active.modified();
}

// The two statement options count as off without preferences. Only the new ingredient is renamed
// and scaled; the recipe keeps its name and amount.
std::unique_ptr<CBaseFoodInterface> CLabelContentCommands::BuildIngredient(CRecipe& recipe,
                                                                           const std::string& name,
                                                                           double quantity, int measureKey,
                                                                           const CPreferences* preferences)
{
    const bool minor = preferences != nullptr && preferences->IngredientStmtLessThan2Pct != 0;
    const bool upper = preferences != nullptr && preferences->IngredientStmtForceUpperCase != 0;
    std::unique_ptr<CBaseFoodInterface> ingredient =
        CreateIngredientFromFood(1, kWholeItem, &recipe, minor, upper);
    if (ingredient == nullptr)
        return nullptr;
    ingredient->SetName(name);
    ingredient->ScaleToAmount(CMeasuredQuantity(quantity, measureKey));
    return ingredient;
}

// Runs in a fixed order: ask for name and amount, build the ingredient, connect, compose the
// content, ask for the path, write. A failed step shows its message and ends the export, while a
// cancelled dialog ends it silently. The document is not marked as modified.
void CLabelContentCommands::OnExportAsIngredient()
{
    const CActiveRecipe active = CStatementCommands::ActiveRecipe();
    if (active.recipe == nullptr)
        return;
    CRecipe& recipe = *active.recipe;
    const CPreferences* preferences = Services().preferences;

    CExportAsIngredientDialog dialog(active.parent);
    dialog.m_name = recipe.GetNameOfKind(0) + " (Ingr.)";
    dialog.m_measureInfo = recipe.GetAmount().GetMeasureInfo();
    CNutrientFormatOption serving(1.0, CRecipe::kServingMeasure, CNutrientFormatOption::kPlain,
                                  CNutrientFormatOption::kStoredElseComputed);
    // The serving's weight as the user sees it, so that it carries only the
    // shown decimals.
    double shown = 0;
    // The weight goes to text and back to a number. If the text for 28.3495 reads 28.35, the
    // dialog starts with 28.35. A weight of zero or a text that cannot be parsed leaves the
    // dialog's own starting quantity.
    const double weight = recipe.GetWeight(serving);
    if (weight > 0 && ParseNumber(FormatNumberText(weight, -1, false), shown))
        dialog.m_quantity = shown;
    if (dialog.DoModal() != mfc::IDOK)
        return;

    std::unique_ptr<CBaseFoodInterface> ingredient =
        BuildIngredient(recipe, dialog.m_name, dialog.m_quantity, dialog.GetMeasureKey(), preferences);
    if (ingredient == nullptr) {
        mfc::AfxMessageBox(
            Format("Error exporting item: %s", "the ingredient cannot be made from the recipe."),
            mfc::MB_OK | mfc::MB_ICONERROR, active.parent);
        return;
    }
    _ConnectionPtr connection = m_services.Connect();
    if (connection == nullptr) {
        mfc::AfxMessageBox(Format("Error exporting item: %s", "no database connection."),
                           mfc::MB_OK | mfc::MB_ICONERROR, active.parent);
        return;
    }
    // The file's content first: a failure is told before the user picks a file.
    CXMLImportExport writer;
    std::string error;
    bool built = false;
    {
        const mfc::CWaitCursor wait;
        built = writer.AppendItem(*ingredient, connection, error);
    }
    if (!built) {
        mfc::AfxMessageBox(Format("Error exporting item: %s", error), mfc::MB_OK | mfc::MB_ICONERROR,
                           active.parent);
        return;
    }
    const std::string extension = GetDefaultFileExtension(kFileTypeData);
    // The first argument, false, asks for a save dialog instead of an open dialog. The suggested
    // name comes from the ingredient, so it follows what the user typed in the export dialog and
    // not the recipe's name.
    CFileDialog file(false, extension, MakeValidFileName(ingredient->GetNameOfKind(0), '_') + "." + extension,
                     OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, GetFileFilter(kFileTypeXml | kFileTypeData, 1),
                     active.parent);
    if (file.DoModal() != mfc::IDOK)
        return;
    if (!writer.WriteFile(file.GetPathName())) {
        mfc::AfxMessageBox(Format("Error exporting item: %s", writer.GetLastError()),
                           mfc::MB_OK | mfc::MB_ICONERROR, active.parent);
        return;
    }
    mfc::AfxMessageBox(Format("Item %s exported successfully as ingredient.", ingredient->GetNameOfKind(0)),
                       mfc::MB_OK | mfc::MB_ICONINFORMATION, active.parent);
}
