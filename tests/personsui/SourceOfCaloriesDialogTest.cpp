// The source-of-calories dialog: the distribution's checks at OK and at
// "&Set As Default", the program defaults, protein by weight and the
// read-only form. It touches no database.

#include "tests/labeldialogs/DialogDriving.h"

#include "persons/EnergyDistribution.h"
#include "persons/Person.h"
#include "personsui/SourceOfCaloriesDialog.h"
#include "platform/mfc/MessageBox.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using statement_test::Click;
using statement_test::DialogScript;
using statement_test::Type;

// Refusals at OK and at "&Set As Default" share this text, and the tests compare it whole, so a
// change of wording in the dialog must be made here too.
constexpr const char* kInvalid =
    "Protein, Carbohydrate and Fat percentages must total 100 % and Saturated, Mono "
    "and Poly Fat must total the Fat percentage total.";

// Message boxes are answered with IDOK and their texts kept, so a refusal can be read back and no
// box waits for a user.
class SourceOfCaloriesDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            messages_.push_back(request.text);
            return mfc::IDOK;
        });
    }
    void TearDown() override
    {
        // The message handler captures this fixture, so it must be gone before the fixture is.
        mfc::SetDialogRunner({});
        mfc::SetMessageBoxHandler({});
    }
    // Texts gather here in the order shown; a test that loops over cases clears them after each
    // one.
    std::vector<std::string> messages_;
    CPreferences preferences_;
};

// Takes protein first, whereas CEnergyDistribution::Set and the stored preference begin with
// carbohydrate and end with protein.
void Enter(mfc::CDialog& dialog, int protein, int carbohydrate, int fat, int saturated, int mono, int poly)
{
    Type(dialog, "IDC_SOC_PROTEIN", QString::number(protein));
    Type(dialog, "IDC_SOC_CARBOHYDRATE", QString::number(carbohydrate));
    Type(dialog, "IDC_SOC_FAT", QString::number(fat));
    Type(dialog, "IDC_SOC_SATURATED", QString::number(saturated));
    Type(dialog, "IDC_SOC_MONO", QString::number(mono));
    Type(dialog, "IDC_SOC_POLY", QString::number(poly));
}

TEST_F(SourceOfCaloriesDialogTest, OkTakesOnlyADistributionThatAddsUp)
{
    // One rule is broken at a time: 10+10+9 is 29 against a fat of 30, while 20+50+31 is 101
    // although 11+10+10 does match its fat. A split with no fat at all is valid.
    struct Case
    {
        int protein, carbohydrate, fat, saturated, mono, poly;
        bool accepted;
    } const cases[] = {
        {20, 50, 30, 10, 10, 10, true},
        {20, 50, 30, 10, 10, 9, false},
        {20, 50, 31, 11, 10, 10, false},
        {0, 100, 0, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.protein) + "/" + std::to_string(c.carbohydrate) + "/" +
                     std::to_string(c.fat));
        CPerson person(CItemKey(-1, -1, CPerson::kDataType));
        DialogScript script({[&](mfc::CDialog& dialog) {
            // Protein must be open for typing first: while it is reckoned by weight its entry is
            // greyed, as the restore test shows.
            Click(dialog, "IDC_SOC_PROTEIN_BY_WEIGHT");
            Enter(dialog, c.protein, c.carbohydrate, c.fat, c.saturated, c.mono, c.poly);
            Click(dialog, "IDOK");
        }});
        CSourceOfCaloriesDialog dialog(&person, false, &preferences_);
        // A refused OK must not end the dialog as accepted, so DoModal is expected to report
        // IDCANCEL.
        EXPECT_EQ(dialog.DoModal(), c.accepted ? mfc::IDOK : mfc::IDCANCEL);
        EXPECT_EQ(messages_, c.accepted ? std::vector<std::string>{} : std::vector<std::string>{kInvalid});
        messages_.clear();
        if (c.accepted) {
            EXPECT_EQ(dialog.m_protein, c.protein);
            EXPECT_EQ(dialog.m_poly, c.poly);
        }
    }
}

TEST_F(SourceOfCaloriesDialogTest, RestoreDefaultGivesTheProgramsSplitWithProteinByWeight)
{
    CPerson person(CItemKey(-1, -1, CPerson::kDataType));
    // Starts as true so that a script that does not reach the reading fails the test.
    bool proteinEnabled = true;
    DialogScript script({[&](mfc::CDialog& dialog) {
        Click(dialog, "IDC_SOC_PROTEIN_BY_WEIGHT");
        Enter(dialog, 20, 50, 30, 10, 10, 10);
        Click(dialog, "IDC_SOC_RESTORE_DEFAULT");
        proteinEnabled = dialog.GetDlgItem(IDC_SOC_PROTEIN)->isEnabled();
        Click(dialog, "IDOK");
    }});
    CSourceOfCaloriesDialog dialog(&person, false, &preferences_);
    ASSERT_EQ(dialog.DoModal(), mfc::IDOK);
    EXPECT_EQ(messages_, std::vector<std::string>{
                             "The program settings have been reset to their original configuration."});
    EXPECT_FALSE(proteinEnabled);
    // 55+28+17 is 100 and 10+9+9 is 28, so the defaults pass the dialog's own check; the closing 1
    // is the by-weight flag.
    EXPECT_EQ(std::vector<int>({dialog.m_carbohydrate, dialog.m_fat, dialog.m_mono, dialog.m_poly,
                                dialog.m_saturated, dialog.m_protein, dialog.m_proteinByWeight}),
              std::vector<int>({55, 28, 10, 9, 9, 17, 1}));
}

TEST_F(SourceOfCaloriesDialogTest, SetAsDefaultStoresOnlyADistributionThatAddsUp)
{
    // A known earlier value shows that the refused case, with 10+10+9 against a fat of 30, left
    // the preference alone.
    preferences_.SourceOfCalories = "55 28 10 9 9 17";
    struct Case
    {
        int poly;
        const char* stored;
        const char* message;
    } const cases[] = {
        {9, "55 28 10 9 9 17", kInvalid},
        {10, "50 30 10 10 10 20", "The current settings have been saved as the program defaults."},
    };
    for (const Case& c : cases) {
        CPerson person(CItemKey(-1, -1, CPerson::kDataType));
        DialogScript script({[&](mfc::CDialog& dialog) {
            Click(dialog, "IDC_SOC_PROTEIN_BY_WEIGHT");
            Enter(dialog, 20, 50, 30, 10, 10, c.poly);
            Click(dialog, "IDC_SOC_SET_AS_DEFAULT");
        }});
        CSourceOfCaloriesDialog dialog(&person, false, &preferences_);
        // The result is not looked at, since the script presses no OK; what counts is the
        // preference and the message.
        dialog.DoModal();
        EXPECT_EQ(preferences_.SourceOfCalories, c.stored);
        EXPECT_EQ(messages_, std::vector<std::string>{c.message});
        messages_.clear();
    }
}

TEST_F(SourceOfCaloriesDialogTest, ReadOnlyShowsThePersonsValuesWithEveryEntryGreyed)
{
    CPerson person(CItemKey(-1, -1, CPerson::kDataType));
    CEnergyDistribution split;
    split.Set(50, 30, 10, 10, 10, 20);
    person.GetProfile().SetEnergyDistribution(split);
    // With by-weight on, protein would be greyed anyway; with it off, the greying can only come
    // from the read-only form.
    person.GetProfile().SetCalcProteinByWeight(false);
    DialogScript script({[&](mfc::CDialog& dialog) {
        EXPECT_EQ(dialog.GetDlgItemText(IDC_SOC_PROTEIN), "20");
        EXPECT_EQ(dialog.GetDlgItemText(IDC_SOC_FAT), "30");
        for (int id :
             {IDC_SOC_PROTEIN, IDC_SOC_CARBOHYDRATE, IDC_SOC_FAT, IDC_SOC_SATURATED, IDC_SOC_MONO,
              IDC_SOC_POLY, IDC_SOC_PROTEIN_BY_WEIGHT, IDC_SOC_SET_AS_DEFAULT, IDC_SOC_RESTORE_DEFAULT})
            EXPECT_FALSE(dialog.GetDlgItem(id)->isEnabled()) << id;
        EXPECT_TRUE(dialog.GetDlgItem(mfc::IDOK)->isEnabled());
        // isVisibleTo asks whether the control would show if the dialog did, so the answer does
        // not depend on the dialog being on screen.
        EXPECT_FALSE(dialog.GetDlgItem(IDC_SOC_METHOD)->isVisibleTo(&dialog));
        Click(dialog, "IDOK");
    }});
    CSourceOfCaloriesDialog dialog(&person, true, &preferences_);
    EXPECT_EQ(dialog.DoModal(), mfc::IDOK);
    EXPECT_EQ(dialog.m_proteinByWeight, 0);
}

} // namespace
