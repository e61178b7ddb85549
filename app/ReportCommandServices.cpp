/*
 * Answers two questions for the report commands: which single nutrient to show, and whether a
 * recipe has a profile to be compared with. The nutrient comes from the active document's views
 * first and from the settings' list after that. The profile check starts from the command's guard
 * message, looks at the active document, and asks the user only when a recipe has no comparison
 * yet.
 */
#include "app/ReportCommandServices.h"

#include "app/UlvoApp.h"
#include "app/UlvoDocument.h"
#include "foodmodel/Recipe.h"
#include "foundation/types/Codes.h"
#include "foundation/types/LongVector.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/MessageBox.h"
#include "refdata/records/NutrientListOrder.h"
#include "settings/Preferences.h"

int FindSingleNutrientKey(const mfc::CDocument* active, const CLongVector& nutrientsToView, int none)
{
    if (active != nullptr) {
        // The views are tried in the document's order, and the first with a key of 0 or more wins;
        // 0 is a real nutrient, so only negative keys count as no choice.
        for (const mfc::CView* view : active->GetViews()) {
            const auto* report = dynamic_cast<const ISingleNutrientReportView*>(view);
            // A report whose form has no nutrient yet leaves the choice to the list.
            if (report != nullptr && report->GetShownNutrientKey() >= 0)
                return report->GetShownNutrientKey();
        }
    }
    for (int i = 0; i < nutrientsToView.GetCount(); ++i) {
        if (!IsNutrientCategoryKey(nutrientsToView.GetAt(i)))
            return nutrientsToView.GetAt(i);
    }
    return none;
}

int CUlvoApp::GetCurrentSingleNutrientKey()
{
    // Without preferences the keys are requested without categories. Any heading keys in the list
    // are skipped by the search.
    const bool byCategory = m_preferences != nullptr && m_preferences->ShowNutrientCategories == 1;
    return FindSingleNutrientKey(GetActiveDocument(),
                                 GetNutrientsToView().GetNutrientKeys(byCategory, nullptr));
}

namespace {

bool HasCompareProfile(const CBaseFoodDocument& document)
{
    const auto* recipe = dynamic_cast<const CRecipe*>(document.GetBaseFood());
    int kind = 0;
    // Only the success of the call matters here; the kind it fills in is not used. A document
    // without a food gives a null recipe and so false.
    return recipe != nullptr && recipe->GetCompareType(kind);
}

} // namespace

bool AskToSelectProfile(CBaseFoodDocument& document, const std::string& message,
                        const std::function<bool(CBaseFoodDocument&)>& selector)
{
    if (dynamic_cast<const CRecipe*>(document.GetBaseFood()) == nullptr)
        return false;
    if (HasCompareProfile(document))
        return true;
    if (mfc::AfxMessageBox(message + " Would you like to select a profile?", mfc::MB_YESNO) != mfc::IDYES)
        return false;
    // The selector is tested before the call because calling an empty std::function throws.
    if (!selector || !selector(document))
        return false;
    // The recipe is checked again, since a confirmed selector alone does not prove that a profile
    // was chosen.
    return HasCompareProfile(document);
}

std::string ProfileGuardMessage(int commandId)
{
    // The text doubles as the test for a guard: callers take an empty message to mean that the
    // command may run freely.
    switch (commandId) {
    case 10057:
        return "You must select a profile to view the Bar Graph report.";
    case 10072:
        return "You must select a profile to view the MyPlate report.";
    default:
        return std::string();
    }
}

bool CUlvoApp::CheckReportProfile(int commandId)
{
    const std::string message = ProfileGuardMessage(commandId);
    if (message.empty())
        return true;
    auto* document = dynamic_cast<CBaseFoodDocument*>(GetActiveDocument());
    // With no active document, or one of another type, the command is refused without any message.
    if (document == nullptr)
        return false;
    // A person is measured against its own recommendations.
    if (document->GetDocumentType() == ulvo::kDataPerson)
        return true;
    return AskToSelectProfile(*document, message, m_profileSelector);
}
