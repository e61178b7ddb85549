#pragma once
// What the report commands and report sections ask of the application.
//
// Which single nutrient the reports show: the nutrient of the active
// document's single-nutrient report window when one is open (its form picks
// it), else the first of the nutrients to view that is not a category
// heading. The single-nutrient report sections ask for it when they print.

#include <functional>
#include <string>

class CLongVector;

namespace mfc {
class CDocument;
} // namespace mfc

// What a single-nutrient report view tells of itself.
class ISingleNutrientReportView
{
public:
    virtual ~ISingleNutrientReportView() = default;
    // The key of the nutrient the view's form shows.
    virtual int GetShownNutrientKey() const = 0;
};

// The key for the document (may be null) and the nutrients to view in the
// order the settings give; `none` when the list holds only category keys or
// none. The application answers 0 there; callers that must tell that from
// the nutrient whose key is 0 (energy) pass -1.
int FindSingleNutrientKey(const mfc::CDocument* active, const CLongVector& nutrientsToView, int none = 0);

class CBaseFoodDocument;

// The profile guard of the bar-graph (10057) and MyPlate (10072) reports of a
// recipe: true when the document's recipe is compared with a profile or a
// person; otherwise the message with " Would you like to select a profile?"
// is asked (Yes and No) and, on Yes, the selector lets the user choose one
// (the recipe's editor on its comparison page; true when confirmed); true
// when the recipe has one then. False for anything but a recipe document.
bool AskToSelectProfile(CBaseFoodDocument& document, const std::string& message,
                        const std::function<bool(CBaseFoodDocument&)>& selector);
// The guard's message of the command; empty for commands without a guard.
std::string ProfileGuardMessage(int commandId);
