// The editor sheets: which pages each shows in which order and the preview
// variants.

#include "EditorsFixture.h"

#include "editors/FoodEditorSheets.h"
#include "foodmodel/Ingredient.h"
#include "foodmodel/Recipe.h"
#include "persons/Person.h"
#include "resources/resource.h"

#include <QPushButton>

#include <algorithm>
#include <string>
#include <vector>

using namespace editors_test;

namespace {

// Builds the recipe, ingredient and person editor sheets over items held in memory and checks
// which pages and buttons they offer. Captions turns a sheet's pages into a list of names;
// ExpectInOrder holds that list against a master order, and Has asks for a single page. The tests
// repeat these checks over the preview, audit trail and person mode variants. An EditorEnvironment
// is made before the sheets and outlives them, because it supplies the preferences and answers
// message boxes.
std::vector<std::string> Captions(const mfc::CPropertySheet& sheet)
{
    std::vector<std::string> captions;
    for (int i = 0; i < sheet.GetPageCount(); ++i)
        captions.push_back(sheet.GetPage(i)->GetCaption());
    return captions;
}

bool Has(const std::vector<std::string>& captions, const std::string& caption)
{
    return std::find(captions.begin(), captions.end(), caption) != captions.end();
}

// The captions appear in the sheet's order: every page the sheet shows is
// one of its kind, at its place.
void ExpectInOrder(const std::vector<std::string>& captions, const std::vector<std::string>& order)
{
    // The iterator moves forward only, so gaps are allowed but swaps and repeats are not. With
    // "Recipe" and "Compare To" it finds index 0, goes on from 1 and finds index 6; a second
    // "Recipe" would be searched from index 7 and reach the end.
    auto next = order.begin();
    for (const std::string& caption : captions) {
        next = std::find(next, order.end(), caption);
        // Stops before the increment below could step past the end. The assertion leaves this
        // function, not the test that called it.
        ASSERT_NE(next, order.end()) << caption << " is out of order or unknown";
        ++next;
    }
}

CEditorSheetOptions Options(bool audits)
{
    CEditorSheetOptions options;
    options.auditTrail = audits;
    return options;
}

// The longest possible sheet, not the expected one: pages a variant leaves out are still listed. A
// new page has to be entered here at its place, or its caption counts as unknown.
const std::vector<std::string> kRecipeOrder = {"Recipe",
                                               "Items",
                                               "Nutrients",
                                               "Measures",
                                               "Cost",
                                               "Groups",
                                               "Compare To",
                                               "Label Serving Information",
                                               "Preparation Method",
                                               "Notes",
                                               "HACCP",
                                               "Audits"};
const std::vector<std::string> kIngredientOrder = {
    "Ingredient",           "Nutrients", "Yields/Measures", "Cost", "Groups", "Notes",
    "Ingredient Statement", "Allergens", "Audits"};
const std::vector<std::string> kPersonOrder = {"Personal",         "Client", "Medical", "Recommendations",
                                               "Weight Gain/Loss", "Groups", "Notes",   "Audits"};

} // namespace

TEST(EditorSheets, TheRecipeSheetsPagesFollowPreviewAndTheAuditTrail)
{
    EditorEnvironment env;
    CRecipe recipe(-1, 1, 2);
    for (const bool preview : {false, true}) {
        for (const bool audits : {false, true}) {
            // Names the failing variant by two digits: "01" is no preview with the audit trail on.
            SCOPED_TRACE(std::to_string(preview) + std::to_string(audits));
            CRecipePropertySheetXTP sheet(&recipe, IDS_RECIPE_INFORMATION, nullptr, true, preview, nullptr, 0,
                                          Options(audits));
            const std::vector<std::string> captions = Captions(sheet);
            ExpectInOrder(captions, kRecipeOrder);
            for (const char* always : {"Compare To", "Preparation Method", "Notes"})
                EXPECT_TRUE(Has(captions, always)) << always;
            EXPECT_EQ(Has(captions, "Audits"), audits);
            // The items page is the preview's; the serving-info page needs a label.
            if (!preview) {
                EXPECT_FALSE(Has(captions, "Items"));
            }
            EXPECT_FALSE(Has(captions, "Label Serving Information"));
            // Without the label page the method page follows Compare To.
            const auto compare = std::find(captions.begin(), captions.end(), "Compare To");
            // Compare To as the last caption would make the next line read past the end of the
            // list.
            ASSERT_NE(compare + 1, captions.end());
            EXPECT_EQ(*(compare + 1), "Preparation Method");
        }
    }
}

TEST(EditorSheets, TheIngredientSheetInPreviewOnlyCloses)
{
    EditorEnvironment env;
    CIngredient ingredient(-1, 1, 1);
    for (const bool preview : {false, true}) {
        CIngredientFormPropertySheet sheet(&ingredient, IDS_INGREDIENT_INFORMATION, 0, preview, nullptr, 0,
                                           Options(true));
        // The pages come when the application asks for them.
        EXPECT_EQ(sheet.GetPageCount(), 0);
        // The recipe and person sheets have their pages after construction, but this one stays
        // empty until AddPages. Captions and back() below need it filled.
        sheet.AddPages();
        const std::vector<std::string> captions = Captions(sheet);
        ExpectInOrder(captions, kIngredientOrder);
        EXPECT_TRUE(Has(captions, "Notes"));
        EXPECT_EQ(captions.back(), "Audits");
        // The buttons are checked while the dialog runs, since isVisible is true for a widget only
        // once its window is shown.
        RunModal<CIngredientFormPropertySheet>(sheet, [&](CIngredientFormPropertySheet& s) {
            QPushButton* ok = s.GetButton(mfc::PSBTN_OK);
            QPushButton* cancel = s.GetButton(mfc::PSBTN_CANCEL);
            ASSERT_TRUE(ok != nullptr && cancel != nullptr);
            EXPECT_EQ(ok->isVisible(), !preview);
            EXPECT_EQ(cancel->text(), preview ? QStringLiteral("Close") : QStringLiteral("Cancel"));
            // An Apply button that does not exist and one that is hidden both count as not
            // offered; the null test comes first so that isVisible is not called on null.
            EXPECT_EQ(s.GetButton(mfc::PSBTN_APPLYNOW) != nullptr &&
                          s.GetButton(mfc::PSBTN_APPLYNOW)->isVisible(),
                      false);
            EXPECT_GE(s.minimumWidth(), CFoodEditorSheet::kEditorMinimumWidth);
            EXPECT_GE(s.minimumHeight(), CFoodEditorSheet::kEditorMinimumHeight);
        });
    }
}

TEST(EditorSheets, ANewPersonNeverShowsTheAudits)
{
    EditorEnvironment env;
    CPerson person(CItemKey(-1, 1, 3));
    for (const int mode : {CPersonPropertySheetXTP::kEditMode, CPersonPropertySheetXTP::kNewMode}) {
        // The audit trail option is on in both runs, so the mode alone decides whether the Audits
        // page appears.
        CPersonFormPropertySheetXTP sheet(&person, IDS_PERSON_INFORMATION, mode, false, nullptr, 0,
                                          Options(true));
        const std::vector<std::string> captions = Captions(sheet);
        ExpectInOrder(captions, kPersonOrder);
        for (const char* always :
             {"Personal", "Client", "Medical", "Recommendations", "Weight Gain/Loss", "Notes"})
            EXPECT_TRUE(Has(captions, always)) << always;
        EXPECT_EQ(Has(captions, "Audits"), mode == CPersonPropertySheetXTP::kEditMode);
        // The same address comes back, so the sheet refers to the caller's person, which must
        // outlive it.
        EXPECT_EQ(sheet.GetPerson(), &person);
    }
}
