// The rule that settles an edited statement's key before it is saved: for
// each way in (a stored statement shared or not, a new one similar to stored
// ones or not) and each answer of the user, the answer to the caller, the
// resulting key and the texts that will be saved.

#include "labeldialogs/StatementKeyResolution.h"

#include "tests/labeldialogs/StatementFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace statement_test;

namespace {

class ScriptedChooser : public IStatementKeyChooser
{
public:
    explicit ScriptedChooser(int answer, long chosen = -1) : answer_(answer), chosen_(chosen) {}
    int ChooseSharing(const CLongVector& foods) override
    {
        // Overwrites the "-" mark, so a dialog opened with an empty list still differs from one
        // that never opened.
        sharing_ = foods.ToString();
        return answer_;
    }
    int ChooseSimilar(const CLongVector& statements, long& chosen) override
    {
        std::vector<int> keys;
        for (int i = 0; i < statements.GetCount(); ++i)
            keys.push_back(statements.GetAt(i));
        // Sorted so that the expected "10,20" does not depend on the order in which the similar
        // statements were found.
        std::sort(keys.begin(), keys.end());
        // Drops the "-" mark first; otherwise the first key would be joined to it as "-,10".
        similar_.clear();
        for (const int key : keys)
            similar_ += (similar_.empty() ? "" : ",") + std::to_string(key);
        // Written whatever the answer is, so the "create new" and cancel rows hand back -1 as the
        // chosen key.
        chosen = chosen_;
        return answer_;
    }
    void ShowError(const std::string& text) override { errors_ += text; }

    int answer_;
    long chosen_;
    std::string sharing_ = "-";
    std::string similar_ = "-";
    std::string errors_;
};

struct ResolutionCase
{
    const char* what;
    long incomingKey;
    long food;
    const char* englishName;
    const char* englishText;
    int answer; // the user's choice in whichever dialog opens
    long chosen;
    int expectedResult;
    // -1 means the caller will save a new statement.
    long expectedKey;
    const char* expectedSharing; // "-": the shared dialog did not open
    const char* expectedSimilar; // "-": the duplicate dialog did not open
    const char* expectedText;    // English text the caller will save
};

// Adds nothing to the fixture; it gives these tests a suite name of their own to instantiate.
class StatementKeyResolution : public StatementDatabase
{
};

TEST_P(StatementKeyResolution, SharedAndIncomingKeyAndAnswerGiveTheKey)
{
    // Answers are 1000 for update all or use selected, 1001 for update one or create new, 2 for
    // cancel. Most rows that expect no dialog answer 2, so one opening by mistake would also
    // cancel and turn the expected 1 into 0. In the nameless rows, "Tomatoes, w and more" is cut
    // to "Tomatoes, ", which the stored "Tomatoes, sugar" also starts with, while "Tomato, wa"
    // matches nothing.
    const ResolutionCase cases[] = {
        {"shared, update all", kShared, kSauceA, "Tomato sauce", "New text", 1000, -1, 1, kShared, "2000002",
         "-", "New text"},
        {"shared, update one", kShared, kSauceA, "Tomato sauce", "New text", 1001, -1, 1, -1, "2000002", "-",
         "New text"},
        {"shared, cancel", kShared, kSauceA, "Tomato sauce", "New text", 2, -1, 0, kShared, "2000002", "-",
         "New text"},
        {"used by the edited food alone", kAlone, kSoup, "Soup", "New text", 2, -1, 1, kAlone, "-", "-",
         "New text"},
        {"stored key, similar names never asked", kAlone, kSoup, "Tomato sauce", "x", 2, -1, 1, kAlone, "-",
         "-", "x"},
        {"new, similar, use selected", -1, kSoup, "tomato SAUCE", "Typed", 1000, kSimilar, 1, kSimilar, "-",
         "10,20", "Tomatoes, sugar"},
        {"new, similar, create new", -1, kSoup, "Tomato sauce", "Typed", 1001, -1, 1, -1, "-", "10,20",
         "Typed"},
        {"new, similar, cancel", -1, kSoup, "Tomato sauce", "Typed", 2, -1, 0, -1, "-", "10,20", "Typed"},
        {"new, nothing similar", -1, kSoup, "Unique name", "Typed", 2, -1, 1, -1, "-", "-", "Typed"},
        {"new without a name: the first ten characters", -1, kSoup, "", "Tomatoes, w and more", 1001, -1, 1,
         -1, "-", "10,20", "Tomatoes, w and more"},
        {"new without a name, other first characters", -1, kSoup, "", "Tomato, water", 2, -1, 1, -1, "-", "-",
         "Tomato, water"},
    };
    for (const ResolutionCase& c : cases) {
        SCOPED_TRACE(c.what);
        CIngredientStatementInfo statement;
        statement.SetKey(c.incomingKey);
        statement.SetLanguageData(1, true, c.englishName, c.englishText);
        ScriptedChooser chooser(c.answer, c.chosen);
        EXPECT_EQ(ResolveIngredientStatementKey(conn_, c.food, statement, chooser), c.expectedResult);
        EXPECT_EQ(statement.GetKey(), c.expectedKey);
        EXPECT_EQ(chooser.sharing_, c.expectedSharing);
        EXPECT_EQ(chooser.similar_, c.expectedSimilar);
        EXPECT_EQ(statement.GetStatementText(1), c.expectedText);
        EXPECT_EQ(chooser.errors_, "");
    }
}

TEST_P(StatementKeyResolution, UpdateOneSavesANewStatementAndTheOtherFoodKeepsTheOld)
{
    // Loaded whole from the database, so the French text is present to carry over when only
    // English is replaced.
    CIngredientStatementInfo statement = Stored(kShared);
    statement.SetText("Tomatoes, basil", 1);
    ScriptedChooser chooser(1001);
    // Must succeed before saving: a statement still holding kShared would be saved under the
    // shared key.
    ASSERT_EQ(ResolveIngredientStatementKey(conn_, kSauceA, statement, chooser), 1);
    std::string error;
    ASSERT_EQ(statement.SaveToDB(conn_, error), 0) << error;
    EXPECT_GE(statement.GetKey(), 2000000) << "a new key for the edited food alone";
    EXPECT_EQ(Stored(statement.GetKey()).GetStatementText(1), "Tomatoes, basil");
    EXPECT_EQ(Stored(statement.GetKey()).GetStatementText(2), "Tomates, eau, sel")
        << "other languages carry over";
    EXPECT_EQ(Stored(kShared).GetStatementText(1), "Tomatoes, water, salt") << "the shared statement is kept";
}

// 987654 is no stored key, so taking over the chosen statement fails; the user is told and the
// typed text survives.
TEST_P(StatementKeyResolution, AChosenStatementThatIsGoneStopsTheSave)
{
    CIngredientStatementInfo statement;
    statement.SetLanguageData(1, true, "Tomato sauce", "Typed");
    ScriptedChooser chooser(1000, 987654);
    EXPECT_EQ(ResolveIngredientStatementKey(conn_, kSoup, statement, chooser), 0);
    EXPECT_NE(chooser.errors_, "");
    EXPECT_EQ(statement.GetStatementText(1), "Typed");
}

// A TEST_P body runs only once its suite is instantiated, so this line is what makes the tests
// above run.
KORVANA_ON_BOTH_BACKENDS(StatementKeyResolution);

} // namespace
