// What the report commands ask of the application: the nutrient the
// single-nutrient reports show (the open single-nutrient window's choice,
// else the first nutrient to view that is no category heading), and the
// profile the bar-graph and MyPlate reports need.

#include "tests/app/AppEnvironment.h"

#include "app/ReportCommandServices.h"
#include "app/UlvoDocument.h"
#include "foodmodel/Ingredient.h"
#include "foodmodel/Recipe.h"

#include "foundation/types/LongVector.h"
#include "platform/mfc/DocView.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A view that also answers as a single-nutrient report, with a key fixed when it is made. The
// search has to recognise it by this second interface, as the plain view in the test lacks it.
class CShownNutrientView : public mfc::CView, public ISingleNutrientReportView
{
public:
    explicit CShownNutrientView(int key) : m_key(key) {}
    int GetShownNutrientKey() const override { return m_key; }

private:
    int m_key;
};

// The key comes from an open report view if it has one, then from the list, and last from the
// caller's fallback.
TEST(SingleNutrientKey, TheOpenReportsChoiceElseTheFirstNutrientToViewThatIsNoHeading)
{
    // In the third case 60001 and 60014 are passed over as the two ends of the heading range and
    // 301 is taken, although 208 follows. A list with nothing but headings counts as empty.
    const struct
    {
        const char* toView;
        int expected;
    } cases[] = {
        {"", 0},
        {"208,203", 208},
        // Headings of the categories (60001-60014) are skipped.
        {"60001,60014,301,208", 301},
        {"60001,60002", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toView);
        // Without a document there is no view to ask, so the list alone decides.
        EXPECT_EQ(FindSingleNutrientKey(nullptr, CLongVector(c.toView)), c.expected);
        // Energy's key is 0: a caller that must tell it from "none" asks for -1.
        EXPECT_EQ(FindSingleNutrientKey(nullptr, CLongVector(c.toView), -1),
                  c.expected == 0 ? -1 : c.expected);
    }

    mfc::CDocument document;
    // The document is a local variable, so it must not delete itself when its views are gone.
    document.m_bAutoDelete = false;
    auto plain = std::make_unique<mfc::CView>();
    document.AddView(plain.get());
    // A view that shows no single nutrient is passed over, and the list gives 203 after its
    // heading.
    EXPECT_EQ(FindSingleNutrientKey(&document, CLongVector("60001,203")), 203);
    auto report = std::make_unique<CShownNutrientView>(307);
    document.AddView(report.get());
    // The open report's 307 wins over 203 in the list, even though the plain view was added first.
    EXPECT_EQ(FindSingleNutrientKey(&document, CLongVector("60001,203")), 307);
    EXPECT_EQ(FindSingleNutrientKey(&document, CLongVector()), 307);
    // Taken out so that the view without a nutrient is the sole report view in the next check.
    document.RemoveView(report.get());
    // A report whose form has no nutrient yet leaves the choice to the list.
    auto unset = std::make_unique<CShownNutrientView>(-1);
    document.AddView(unset.get());
    EXPECT_EQ(FindSingleNutrientKey(&document, CLongVector("60001,203")), 203);
    document.RemoveView(unset.get());
    // The views belong to the smart pointers here, so they are detached from the document before
    // those delete them.
    document.RemoveView(plain.get());
}

// The guard passes if the recipe has a compare kind other than 0, either from the start or after
// the user was asked and chose one.
TEST(ReportProfileGuard, ARecipeWithoutAProfileReportsOnlyOnceTheUserChoseOne)
{
    CAppEnvironment env;
    EXPECT_EQ(ProfileGuardMessage(10057), "You must select a profile to view the Bar Graph report.");
    EXPECT_EQ(ProfileGuardMessage(10072), "You must select a profile to view the MyPlate report.");
    // An empty text means that the command needs no profile.
    EXPECT_EQ(ProfileGuardMessage(10066), "");
    // The cases differ in how far the guard gets: no question, a question answered with No, or a
    // question followed by the selector. An ingredient is refused without being asked.
    const struct
    {
        const char* what;
        bool recipe;
        int startKind;
        int answer;
        // What the selector does: -1 not confirmed, else the kind it chooses.
        int choose;
        bool asked;
        bool selected;
        bool passes;
    } cases[] = {
        {"an ingredient", false, 0, mfc::IDYES, 1, false, false, false},
        {"a recipe with a profile", true, 1, mfc::IDYES, 1, false, false, true},
        {"a recipe compared with a person", true, 2, mfc::IDYES, 1, false, false, true},
        {"No", true, 0, mfc::IDNO, 1, true, false, false},
        {"Yes, the editor cancelled", true, 0, mfc::IDYES, -1, true, true, false},
        {"Yes, OK without a profile", true, 0, mfc::IDYES, 0, true, true, false},
        {"Yes, a profile chosen", true, 0, mfc::IDYES, 1, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        env.messages.clear();
        // The answer that the environment gives to the message box, in place of a user.
        env.messageAnswer = c.answer;
        CBaseFoodDocument document;
        document.m_bAutoDelete = false;
        if (c.recipe) {
            auto recipe = std::make_unique<CRecipe>(-1, 0, 2);
            recipe->SetCompareKind(c.startKind);
            document.SetBaseFood(std::move(recipe));
        } else {
            document.SetBaseFood(std::make_unique<CIngredient>(-1, 0, 1));
        }
        bool selected = false;
        const bool passes =
            AskToSelectProfile(document, ProfileGuardMessage(10057), [&](CBaseFoodDocument& d) {
                // Noted before the choice, so a cancelled selector still counts as called.
                selected = true;
                // With -1 the recipe stays as it was and the selector reports a cancel. With 0 it
                // reports OK but the kind is still 0, and the guard must refuse: a confirmed
                // editor is not enough.
                if (c.choose >= 0)
                    dynamic_cast<CRecipe*>(d.GetBaseFood())->SetCompareKind(c.choose);
                return c.choose >= 0;
            });
        EXPECT_EQ(passes, c.passes);
        EXPECT_EQ(selected, c.selected);
        // Comparing the whole list checks the number of questions too. The guard adds the question
        // to the text it was given.
        EXPECT_EQ(
            env.messages,
            c.asked
                ? std::vector<std::string>{"You must select a profile to view the Bar Graph report. Would "
                                           "you like to select a profile?"}
                : std::vector<std::string>{});
    }
}

} // namespace
