// Loading the display rules and a label's kind from the database, on both
// backends: small hand-made rows for the loaders' rules, and a database built
// the way the program builds its own for the shipped rows.

#include "labelmodel/options/DisplayRuleLoading.h"
#include "database/DatabaseBuilder.h"
#include "foundation/persist/ReportImages.h"
#include "labelmodel/options/LabelOptionRules.h"
#include "labelmodel/options/SelectedOption.h"
#include "refdata/lookups/StartupTables.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <set>

using korvana::test::BackendTest;
using korvana::test::SchemaTest;

namespace {

// Leaves the program-wide registry and application texts empty afterwards.
class DisplayRuleLoading : public SchemaTest
{
protected:
    // The registry and the texts outlive a single test, so rows left in them would be visible to
    // the next test or to the same test on the other backend.
    void TearDown() override
    {
        GetAllDisplayRules().Clear();
        vdk::GetApplicationTexts().RemoveAll();
        SchemaTest::TearDown();
    }

    // Each odd row serves a check. Rule set 5 is unknown to the loader, and options 1500 and 1501
    // have an unsupported and a NULL data type. Option 2008 has a NULL nutrient and description.
    // The choices of 1024 and 2008 are interleaved, so they must be matched by option key and not
    // by position. Option 3000 has a choice although its type takes none. Only 1024 and 3000 have
    // application texts.
    void InsertRules()
    {
        conn_->ExecuteScript(LR"(
            INSERT INTO ULabelDisplayRule (RuleKey, RuleDescription) VALUES (0, 'United States');
            INSERT INTO ULabelDisplayRule (RuleKey, RuleDescription) VALUES (2, 'All Countries');
            INSERT INTO ULabelDisplayRule (RuleKey, RuleDescription) VALUES (5, 'Nowhere');
            INSERT INTO ULabelDisplayRule (RuleKey, RuleDescription) VALUES (3, 'Mexico');
            INSERT INTO ULabelDisplayOption (RuleKey, OptionKey, OptionDataType, NutrientKey, OptionDescription)
                VALUES (0, 1024, 1, -1, '%DV Heading');
            INSERT INTO ULabelDisplayOption (RuleKey, OptionKey, OptionDataType, NutrientKey, OptionDescription)
                VALUES (0, 3000, 3, 1, 'PDCAAS');
            INSERT INTO ULabelDisplayOption (RuleKey, OptionKey, OptionDataType, NutrientKey, OptionDescription)
                VALUES (0, 1500, 7, -1, 'unknown type');
            INSERT INTO ULabelDisplayOption (RuleKey, OptionKey, OptionDataType, NutrientKey, OptionDescription)
                VALUES (0, 1501, NULL, -1, 'no type');
            INSERT INTO ULabelDisplayOption (RuleKey, OptionKey, OptionDataType, NutrientKey, OptionDescription)
                VALUES (0, 2008, 2, NULL, NULL);
            INSERT INTO ULabelDisplayOption (RuleKey, OptionKey, OptionDataType, NutrientKey, OptionDescription)
                VALUES (2, 505, 4, -1, 'Bilingual');
            INSERT INTO ULabelDisplayOption (RuleKey, OptionKey, OptionDataType, NutrientKey, OptionDescription)
                VALUES (5, 505, 4, -1, 'Bilingual elsewhere');
            INSERT INTO ULabelDisplayEnum (OptionKey, EnumKey, EnumDescription) VALUES (1024, 0, '% Daily Value');
            INSERT INTO ULabelDisplayEnum (OptionKey, EnumKey, EnumDescription) VALUES (2008, 3, 'third');
            INSERT INTO ULabelDisplayEnum (OptionKey, EnumKey, EnumDescription) VALUES (1024, 1, '% DV');
            INSERT INTO ULabelDisplayEnum (OptionKey, EnumKey, EnumDescription) VALUES (2008, 0, NULL);
            INSERT INTO ULabelDisplayEnum (OptionKey, EnumKey, EnumDescription) VALUES (3000, 0, 'never read');
            INSERT INTO UApplicationText (TextCategory, Text) VALUES (1024, 'The heading <NEED wording>');
            INSERT INTO UApplicationText (TextCategory, Text) VALUES (3000, 'The protein score.');
        )");
    }
};

TEST_P(DisplayRuleLoading, RowsBecomeRuleSetsOptionsAndChoices)
{
    InsertRules();
    std::string error;
    CKeyNameList texts;
    // The texts are read first because the rule loader takes its options' extended descriptions
    // from this list.
    ASSERT_EQ(CPersist::LoadApplicationTexts(conn_, texts, error), 0) << error;
    CAllDisplayRules registry;
    // A rule set already in the registry must be gone after loading, which the lookup of key 1
    // below confirms.
    registry.Add(CreateDisplayRules(1, "stale"));
    // Returns 0 even though one rule set is rejected. A non-empty error therefore does not mean
    // failure, and the return value has to be checked separately.
    ASSERT_EQ(CPersist::LoadLabelDisplayRules(conn_, registry, error, texts), 0) << error;
    EXPECT_NE(error.find("Unknown rule set 5"), std::string::npos) << error;

    ASSERT_EQ(registry.GetCount(), 3);
    EXPECT_EQ(registry.GetAt(0)->GetRuleKey(), 0);
    EXPECT_EQ(registry.GetAt(1)->GetRuleKey(), 2);
    EXPECT_EQ(registry.GetAt(2)->GetRuleKey(), 3);
    // A rule set without options is kept as an empty one. It is dropped only when its options
    // cannot be read, as the next test shows.
    EXPECT_EQ(registry.GetAt(2)->GetOptionCount(), 0);
    EXPECT_EQ(registry.FindRules(1), nullptr);

    const CLabelDisplayRules* us = registry.FindRules(0);
    EXPECT_EQ(us->GetDescription(), "United States");
    ASSERT_EQ(us->GetOptionCount(), 3); // the rows of data types 7 and NULL are skipped
    // The options keep the order of their rows and are not sorted by key: 3000 comes before 2008.
    EXPECT_EQ(us->GetOptionAt(0)->GetOptionKey(), 1024);
    EXPECT_EQ(us->GetOptionAt(1)->GetOptionKey(), 3000);
    EXPECT_EQ(us->GetOptionAt(2)->GetOptionKey(), 2008);

    const CLabelDisplayOption* heading = us->FindOption(1024);
    EXPECT_EQ(heading->GetDescription(), "%DV Heading");
    // The stored text contains a <NEED ...> marker, and such unfinished wording is replaced by
    // three dots.
    EXPECT_EQ(heading->GetExtendedDescription(), "...");
    ASSERT_EQ(heading->GetEnumCount(), 2);
    EXPECT_EQ(heading->GetEnumAt(0)->GetEnumDescription(), "% Daily Value");
    EXPECT_EQ(heading->GetEnumAt(1)->GetEnumDescription(), "% DV");

    const CLabelDisplayOption* protein = us->FindOption(3000);
    EXPECT_EQ(protein->GetNutrientKey(), 1);
    EXPECT_EQ(protein->GetExtendedDescription(), "The protein score.");
    EXPECT_EQ(protein->GetEnumCount(), 0); // choices are read for enumerations and roundings only

    const CLabelDisplayOption* fiber = us->FindOption(2008);
    // A NULL nutrient is read as -1, the same value that options without a nutrient store, and a
    // NULL description becomes an empty string.
    EXPECT_EQ(fiber->GetNutrientKey(), -1);
    EXPECT_EQ(fiber->GetDescription(), "");
    ASSERT_EQ(fiber->GetEnumCount(), 2);
    // Choice 3 was inserted before choice 0, and that order is kept too. A position in the list is
    // therefore not an enum key.
    EXPECT_EQ(fiber->GetEnumAt(0)->GetEnumKey(), 3);
    EXPECT_EQ(fiber->GetEnumAt(1)->GetEnumDescription(), "");
    // An option without an application text gets a single blank, and the text
    // list keeps the entry it gained.
    EXPECT_EQ(fiber->GetExtendedDescription(), " ");
    EXPECT_EQ(texts.FindOrAdd(2008)->GetName(), " ");
    // The skipped options 1500 and 1501 add no entry. Key 505 is added once, although the rejected
    // rule set 5 also has an option with that key.
    EXPECT_EQ(texts.GetCount(), 4); // 1024, 3000, then 2008 and 505 added

    EXPECT_EQ(registry.FindRules(2)->FindOption(505)->GetDescription(), "Bilingual");
}

// The tables are dropped one after another, from the choices up to the rule sets, so each step
// also runs without the tables dropped before it.
TEST_P(DisplayRuleLoading, FailuresLeaveOutWhatCouldNotLoad)
{
    InsertRules();
    CKeyNameList texts;
    CAllDisplayRules registry;
    std::string error;

    // Without choices, only the options that need none load.
    conn_->Execute(L"DROP TABLE ULabelDisplayEnum");
    // Still 0: losing the choices costs the options of data types 1 and 2 but not the load, and
    // the problem is reported through the error text.
    ASSERT_EQ(CPersist::LoadLabelDisplayRules(conn_, registry, error, texts), 0);
    EXPECT_FALSE(error.empty());
    ASSERT_EQ(registry.GetCount(), 3);
    EXPECT_EQ(registry.FindOption(0, 1024), nullptr);
    EXPECT_EQ(registry.FindOption(0, 2008), nullptr);
    EXPECT_NE(registry.FindOption(0, 3000), nullptr);

    // Without options, every rule set is left out.
    error.clear();
    conn_->Execute(L"DROP TABLE ULabelDisplayOption");
    ASSERT_EQ(CPersist::LoadLabelDisplayRules(conn_, registry, error, texts), 0);
    EXPECT_FALSE(error.empty());
    // The three rule sets from the previous load are gone as well, including the one that had no
    // options to lose.
    EXPECT_EQ(registry.GetCount(), 0);

    // Without rule sets the load itself fails, and so does the start-up entry.
    error = "earlier text";
    conn_->Execute(L"DROP TABLE ULabelDisplayRule");
    registry.Add(CreateDisplayRules(0, "stale"));
    EXPECT_EQ(CPersist::LoadLabelDisplayRules(conn_, registry, error, texts), 1);
    EXPECT_EQ(error.find("earlier text"), std::string::npos) << error;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(registry.GetCount(), 0);
    error.clear();
    EXPECT_FALSE(vdk::LoadDisplayRules(conn_, error));
    EXPECT_FALSE(error.empty());
}

TEST_P(DisplayRuleLoading, TheKindOfAStoredLabel)
{
    // Labels 2000001 to 2000004 keep their kind in LabelOption, while 2000005 and 2000006 keep it
    // as selected options, where 513 is the country and 514 the label type. Label 2000007 has
    // neither.
    conn_->ExecuteScript(LR"(
        INSERT INTO BaseFoodName (PrimaryKey) VALUES (2000001);
        INSERT INTO BaseFoodName (PrimaryKey) VALUES (2000002);
        INSERT INTO BaseFoodName (PrimaryKey) VALUES (2000003);
        INSERT INTO BaseFoodName (PrimaryKey) VALUES (2000004);
        INSERT INTO BaseFoodName (PrimaryKey) VALUES (2000005);
        INSERT INTO BaseFoodName (PrimaryKey) VALUES (2000006);
        INSERT INTO BaseFoodName (PrimaryKey) VALUES (2000007);
        INSERT INTO LabelOption (PrimaryKey, CountryKey, StyleFormat) VALUES (2000001, 1, 19);
        INSERT INTO LabelOption (PrimaryKey, CountryKey, StyleFormat) VALUES (2000002, 0, 2);
        INSERT INTO LabelOption (PrimaryKey, CountryKey, StyleFormat) VALUES (2000003, 3, 6);
        INSERT INTO LabelOption (PrimaryKey, CountryKey, StyleFormat) VALUES (2000004, NULL, NULL);
        INSERT INTO LabelOptionSelected (PrimaryKey, RuleKey, OptionKey, OptionDataType, NutrientKey, OptionData)
            VALUES (2000005, 2, 513, 5, -1, '3');
        INSERT INTO LabelOptionSelected (PrimaryKey, RuleKey, OptionKey, OptionDataType, NutrientKey, OptionData)
            VALUES (2000005, 2, 514, 5, -1, '6');
        INSERT INTO LabelOptionSelected (PrimaryKey, RuleKey, OptionKey, OptionDataType, NutrientKey, OptionData)
            VALUES (2000006, 2, 513, 5, -1, '1');
        INSERT INTO LabelOptionSelected (PrimaryKey, RuleKey, OptionKey, OptionDataType, NutrientKey, OptionData)
            VALUES (2000006, 0, 514, 5, -1, '7');
        INSERT INTO LabelOptionSelected (PrimaryKey, RuleKey, OptionKey, OptionDataType, NutrientKey, OptionData)
            VALUES (2000006, 2, 505, 4, -1, '1');
    )");
    // A kind that cannot be determined gives result 1 and label type 1, but keeps the country that
    // was read. Country 3 with style 6 gives 3 and 1, and NULL columns give country -1. For
    // 2000005 the stored texts '3' and '6' become country 3 and type 6. Label 2000006 fails with
    // an empty error text, so the result and not the text tells failure. A label with nothing
    // stored is no failure and gets country 0 and type 1.
    const struct
    {
        long key;
        int result;
        int country;
        int labelType;
        const char* error;
    } cases[] = {
        {2000001, 0, 1, 11, ""},
        {2000002, 0, 0, 1, ""},
        {2000003, 1, 3, 1, " Unknown style in LoadLabelOptionRulesFat "},
        {2000004, 1, -1, 1, " Unknown style in LoadLabelOptionRulesFat "},
        {2000005, 0, 3, 6, ""},
        {2000006, 1, 1, 1, ""}, // 514 of another rule set does not count
        {2000007, 0, 0, 1, ""}, // nothing stored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // A value that occurs in no expected row, so an output the loader leaves unset is noticed.
        int country = 99;
        int labelType = 99;
        std::string error;
        EXPECT_EQ(CPersist::LoadLabelOptionRules(conn_, c.key, country, labelType, error), c.result);
        EXPECT_EQ(country, c.country);
        EXPECT_EQ(labelType, c.labelType);
        EXPECT_EQ(error, c.error);
    }

    int country = 0;
    int labelType = 0;
    std::string error;
    // Label 2000007 loaded without error before. With the table gone, the same label must fail, so
    // a failed query is not mistaken for a label with nothing stored.
    conn_->Execute(L"DROP TABLE LabelOptionSelected");
    EXPECT_EQ(CPersist::LoadLabelOptionRules(conn_, 2000007, country, labelType, error), 1);
    EXPECT_FALSE(error.empty());
}

// A TEST_P body runs only for the parameters its fixture is instantiated with, so the tests above
// depend on this line.
KORVANA_ON_BOTH_BACKENDS(DisplayRuleLoading);

// The option keys the label model reads, by data type and rule set.
struct KeyRange
{
    // Both ends are inclusive, and a single key has first equal to last.
    int first;
    int last;
    int dataType;
    int ruleKey;
};

// The gaps are deliberate boundaries of the check: a key between two ranges, such as 1019 or 1022,
// is not required to exist. A key that the label model starts to read belongs here under its data
// type and rule set.
const KeyRange kLabelModelKeys[] = {
    {1000, 1018, 1, 0}, {1020, 1021, 1, 0}, {1023, 1024, 1, 0}, {4000, 4005, 1, 1}, {4007, 4023, 1, 1},
    {7000, 7000, 1, 3}, {2000, 2010, 2, 0}, {5000, 5009, 2, 1}, {507, 510, 3, 2},   {3000, 3001, 3, 0},
    {500, 506, 4, 2},   {515, 519, 4, 2},   {3002, 3002, 4, 0}, {3004, 3010, 4, 0}, {3014, 3016, 4, 0},
    {3018, 3024, 4, 0}, {3034, 3035, 4, 0}, {3037, 3038, 4, 0}, {6000, 6000, 4, 1}, {6003, 6003, 4, 1},
    {9002, 9003, 4, 3}, {511, 514, 5, 2},   {3011, 3013, 5, 0}, {3017, 3017, 5, 0}, {3036, 3036, 5, 0},
    {6001, 6002, 5, 1}, {9000, 9001, 5, 3}, {3025, 3033, 6, 0},
};

// A database built from the shipped files, as the program builds its own.
class ShippedDisplayRules : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // set-up would go on to connect to a backend that is to be skipped.
        if (IsSkipped())
            return;
        conn_ = Connect();
        korvana::db::BuildDatabase(conn_, {}, korvana::test::SourcePath("/tests/fixtures/database"));
        std::string error;
        // The texts come before the rules, because an option whose text is not loaded gets a
        // single blank, which the first test below rejects.
        ASSERT_TRUE(vdk::LoadApplicationTexts(conn_, error)) << error;
        ASSERT_TRUE(vdk::LoadDisplayRules(conn_, error)) << error;
        // Loading can succeed and still report rows it left out, so the shipped rows must also
        // produce no message.
        EXPECT_EQ(error, "");
    }
    void TearDown() override
    {
        GetAllDisplayRules().Clear();
        vdk::GetApplicationTexts().RemoveAll();
        // The connection is released before the base class takes down what it set up. This also
        // runs after a skipped set-up, when no connection was made.
        conn_.reset();
        BackendTest::TearDown();
    }

    _ConnectionPtr conn_;
};

TEST_P(ShippedDisplayRules, HoldEveryOptionTheLabelModelReads)
{
    const CAllDisplayRules& registry = GetAllDisplayRules();
    ASSERT_EQ(registry.GetCount(), 4);
    for (int ruleKey = 0; ruleKey <= 3; ++ruleKey) {
        // Fatal together with the count above, since the shipped rule sets must stand at the
        // positions equal to their keys for this loop to index them.
        ASSERT_EQ(registry.GetAt(ruleKey)->GetRuleKey(), ruleKey);
        EXPECT_TRUE(registry.GetAt(ruleKey)->IsValid()) << ruleKey;
        EXPECT_FALSE(registry.GetAt(ruleKey)->GetDescription().empty());
    }
    for (const KeyRange& range : kLabelModelKeys) {
        for (int key = range.first; key <= range.last; ++key) {
            SCOPED_TRACE(key);
            const CLabelDisplayOption* option = registry.FindOption(range.ruleKey, key);
            ASSERT_NE(option, nullptr);
            EXPECT_EQ(option->GetDataType(), range.dataType);
            EXPECT_FALSE(option->GetDescription().empty());
            // Every option has its own help text.
            EXPECT_NE(option->GetExtendedDescription(), " ");
            EXPECT_NE(option->GetExtendedDescription(), "...");
            // Data types 1 and 2 are the ones that load choices, and a choice between fewer than
            // two values would be none.
            if (range.dataType <= 2) {
                EXPECT_GE(option->GetEnumCount(), 2);
            }
        }
    }
    // Each option key once in all rule sets.
    std::set<int> seen;
    for (int i = 0; i < registry.GetCount(); ++i) {
        for (int j = 0; j < registry.GetAt(i)->GetOptionCount(); ++j)
            EXPECT_TRUE(seen.insert(registry.GetAt(i)->GetOptionAt(j)->GetOptionKey()).second);
    }
}

TEST_P(ShippedDisplayRules, GiveANewLabelItsDefaults)
{
    CSelectedOptionAll defaults(&GetAllDisplayRules());
    ASSERT_EQ(defaults.GetCount(), 4);
    EXPECT_TRUE(defaults.IsValid());
    const struct
    {
        int ruleKey;
        int optionKey;
        const char* text;
    } cases[] = {
        {0, 3012, "1"}, {0, 3013, "3"}, {1, 6001, "1"}, {1, 6002, "2"}, {3, 9000, "3"},  {3, 9001, "1"},
        {2, 506, "1"},  {2, 505, "0"},  {2, 507, "2"},  {2, 508, "1"},  {2, 509, "1"},   {2, 510, "1"},
        {0, 3036, "0"}, {0, 3011, "0"}, {1, 4021, "2"}, {1, 4023, "2"}, {0, 3000, "-1"}, {0, 3009, "1"},
        {0, 3035, "1"}, {1, 6000, "1"}, {3, 9002, "1"}, {0, 2007, "0"}, {0, 3025, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.optionKey);
        const CLOInterface* value = defaults.Find(c.ruleKey)->Find(c.optionKey);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->GetValueText(), c.text);
    }
    // Every display option but country and label type gives a value: no
    // label-wide option carries a nutrient, and every default is well formed.
    int options = 0;
    int values = 0;
    for (int i = 0; i < 4; ++i) {
        options += GetAllDisplayRules().GetAt(i)->GetOptionCount();
        values += defaults.GetAt(i)->GetCount();
    }
    EXPECT_EQ(values, options - 2);
    // These two are the options left out of the count. LoadLabelOptionRules reads them apart from
    // the other values to determine a label's kind.
    EXPECT_EQ(defaults.Find(2)->Find(513), nullptr);
    EXPECT_EQ(defaults.Find(2)->Find(514), nullptr);
}

// These texts go onto the printed label, so a changed wording in the shipped rows would change
// what is printed. FindEnum takes the rule set, the option and the enum key, in that order.
TEST_P(ShippedDisplayRules, PrintedChoiceTexts)
{
    const CAllDisplayRules& registry = GetAllDisplayRules();
    EXPECT_EQ(registry.FindEnum(0, 1024, 0)->GetEnumDescription(), "% Daily Value");
    for (int dvWording : {1, 2, 4})
        EXPECT_NE(registry.FindEnum(0, 1024, dvWording)->GetEnumDescription().find("DV"), std::string::npos);
    // Choice 3 is the one wording among 0 to 4 tested here for having no DV, so code that looks
    // for that abbreviation cannot count on finding it.
    EXPECT_EQ(registry.FindEnum(0, 1024, 3)->GetEnumDescription().find("DV"), std::string::npos);
    EXPECT_EQ(registry.FindEnum(0, 1023, 0)->GetEnumDescription(), "†");
    EXPECT_EQ(registry.FindEnum(0, 1023, 1)->GetEnumDescription(), "**");
    EXPECT_EQ(registry.FindEnum(0, 1018, 0)->GetEnumDescription(), "< 1");
    EXPECT_EQ(registry.FindEnum(0, 1018, 1)->GetEnumDescription(), "Less than 1");
    EXPECT_NE(registry.FindEnum(0, 1021, 1)->GetEnumDescription().find("Infants"), std::string::npos);
    // Options that concern one nutrient say which.
    EXPECT_EQ(registry.FindOption(0, 2008)->GetNutrientKey(), 3);
    EXPECT_EQ(registry.FindOption(1, 5003)->GetNutrientKey(), 21);
    // Option 2007 concerns no single nutrient and so has -1, unlike its neighbour 2008.
    EXPECT_EQ(registry.FindOption(0, 2007)->GetNutrientKey(), -1);
}

KORVANA_ON_BOTH_BACKENDS(ShippedDisplayRules);

} // namespace
