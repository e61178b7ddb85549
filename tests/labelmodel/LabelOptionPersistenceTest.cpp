// A label's options in the database, on both backends: every kind of value,
// the voluntary nutrients, comments and texts saved and loaded back; the older
// wide row read and replaced by the first save without losing a setting; a
// save that fails half-way changing nothing.

#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/types/Codes.h"
#include "labelmodel/options/DisplayRules.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelmodel/options/LabelOptionRules.h"
#include "labelmodel/supplement/SupplementElement.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

using korvana::test::SchemaTest;

namespace {

// Both keys must match the BaseFoodName rows that SetUp inserts. Options are saved under the first
// only; the second shows that a save does not touch another label.
constexpr long kLabelKey = 2000001;
constexpr long kOtherKey = 2000002;

// Every option the store knows, in its rule set, with the code's display
// defaults; the registry is emptied again afterwards.
class OptionRows : public SchemaTest
{
protected:
    // The options' definitions have to be registered before a test creates or loads a label, since
    // display defaults are taken from them.
    void SetUp() override
    {
        SchemaTest::SetUp();
        // A skip in the base SetUp returns from that function only, so this one has to stop by
        // itself before it uses conn_.
        if (IsSkipped())
            return;
        // The array is indexed by rule key below, so the order must stay United States 0, Canada
        // 1, common 2, Mexico 3.
        std::unique_ptr<CLabelDisplayRules> rules[4] = {CreateDisplayRules(kRuleKeyUS, "United States"),
                                                        CreateDisplayRules(kRuleKeyCanada, "Canada"),
                                                        CreateDisplayRules(kRuleKeyCommon, "All Countries"),
                                                        CreateDisplayRules(kRuleKeyMexico, "Mexico")};
        // Keys are found by trying each number; type 0 marks a number that is no option. An option
        // with a key of 10000 or more would need a higher bound.
        for (int key = 0; key < 10000; ++key) {
            if (const int type = GetStoreOptionDataType(key); type != 0)
                rules[GetRuleKeyOfOption(key)]->AddOption(CreateDisplayOption(key, type, -1, "option"));
        }
        // Ownership moves to the registry, so the entries of rules are null from here on.
        for (auto& set : rules)
            GetAllDisplayRules().Add(std::move(set));
        conn_->ExecuteScript(LR"(
            INSERT INTO BaseFoodName (PrimaryKey) VALUES (2000001);
            INSERT INTO BaseFoodName (PrimaryKey) VALUES (2000002);
        )");
    }
    void TearDown() override
    {
        // The registry is shared by the whole process: without this the next test would add its
        // four sets to the ones already there. TearDown also runs after a skipped SetUp, when
        // there is nothing to remove.
        GetAllDisplayRules().Clear();
        SchemaTest::TearDown();
    }

    // Counts what is stored for one label in any table that has a PrimaryKey column, read from the
    // database and not from an option object.
    long Rows(const std::wstring& table, long key = kLabelKey)
    {
        return daxLayer::SelectFromTable(conn_, key, table, L"PrimaryKey", ado::adLockReadOnly)
            ->GetRecordCount();
    }

    // The option object of the stored kind, loaded.
    std::unique_ptr<CLabelOptionStore> Load(long key = kLabelKey)
    {
        // Loading takes two steps, because the country and label type decide which class to create
        // and must be known before that object can read its own options.
        std::string error;
        int country = -1;
        int labelType = -1;
        EXPECT_EQ(CPersist::LoadLabelOptionRules(conn_, key, country, labelType, error), 0) << error;
        std::unique_ptr<CLabelOptionStore> options = CreateLabelOption(country, labelType);
        EXPECT_EQ(options->LoadFromDB(conn_, key, error), 0) << error;
        // Success also means that no step has left a message behind.
        EXPECT_EQ(error, "");
        return options;
    }

    // Every stored value of the object: rule set, option, nutrient, text.
    static std::map<std::string, std::string> Values(const CLabelOptionStore& options)
    {
        // A map makes the comparison independent of the order in which the sets hold their values.
        // Voluntary nutrients, comments and language texts are not among these values, so the
        // tests compare them separately.
        std::map<std::string, std::string> values;
        const CSelectedOptionAll& sets = options.GetSelectedOptions();
        for (int i = 0; i < sets.GetCount(); ++i) {
            for (int j = 0; j < sets.GetAt(i)->GetCount(); ++j) {
                int optionKey = -1;
                int nutrientKey = -1;
                std::string text;
                sets.GetAt(i)->GetAt(j)->GetFields(optionKey, nutrientKey, text);
                // The parts are rule, option and nutrient, as in "0/3036/-1", where -1 means that
                // the value belongs to no nutrient.
                values[std::to_string(sets.GetAt(i)->GetRuleKey()) + "/" + std::to_string(optionKey) + "/" +
                       std::to_string(nutrientKey)] = text;
            }
        }
        return values;
    }

    // The value rows of a kind row's option key: (rule, type, nutrient, data).
    std::vector<std::string> KindRows(int optionKey)
    {
        // Reads the table directly, so that duplicate or misplaced rows show up which the loading
        // code might hide. A row reads like "2,5,-1,1": common rule set, type 5, no nutrient,
        // value 1.
        std::vector<std::string> rows;
        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
            conn_, L"SELECT * FROM LabelOptionSelected WHERE PrimaryKey = ? AND OptionKey = ?",
            ado::adLockReadOnly, {ado::Variant::FromI4(kLabelKey), ado::Variant::FromI4(optionKey)});
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            long rule = 0, type = 0, nutrient = 0;
            std::string data;
            // The fallbacks -9 and "?" are unlike the expected values, so an empty column cannot
            // pass for a correct one.
            daxLayer::GetField(rs, L"RuleKey", rule, -9L);
            daxLayer::GetField(rs, L"OptionDataType", type, -9L);
            daxLayer::GetField(rs, L"NutrientKey", nutrient, -9L);
            daxLayer::GetField(rs, L"OptionData", data, std::string("?"));
            rows.push_back(std::to_string(rule) + "," + std::to_string(type) + "," +
                           std::to_string(nutrient) + "," + data);
        }
        return rows;
    }
};

TEST_P(OptionRows, EveryKindOfSettingRoundTrips)
{
    // Country 1 with label type 6 is the Canadian dual label, which the loaded object's class must
    // show again.
    std::unique_ptr<CLabelOptionStore> saved = CreateLabelOption(1, 6);
    // The settings cover each way of storing: enumerations, rounding choices, decimals, booleans,
    // integers and strings, across several rule sets.
    saved->SetEnumerationOption(4002, 2);
    saved->SetEnumerationOption(1024, 4);
    saved->SetRoundingOption(2002, 1);
    saved->SetRoundingOption(5004, 1);
    saved->SetSpacingWidth(3.25);
    saved->SetProteinQualityScore(0.85);
    saved->SetBilingual(true);
    saved->SetOption6003(true);
    saved->SetBooleanOption(9002, false);
    saved->SetLabelElementType(1);
    saved->SetFootnoteOrientation(2);
    saved->SetIntegerOption(kOptTitleSize, 14);
    // The arguments are language, position and country: French first and English second for
    // Canada. GetLanguage takes only position and country.
    saved->SetLanguage(2, 1, 1);
    saved->SetLanguage(1, 2, 1);
    // Accented letters and the ligature check that text keeps its encoding on the way through both
    // backends.
    saved->SetStringOption(3025, "Contient : lait, œufs");
    // 30 is selected before 27 on purpose: the order of selection must survive, not be replaced by
    // the order of the keys.
    saved->SetVoluntaryNutrient(30, true);
    saved->SetVoluntaryNutrient(27, true);
    saved->SetNutrientComment(20, "see note");
    saved->SetNutrientComment(3, "from the supplier");
    saved->SetNutrientComment(1, "ä ö ü");
    saved->SetServingSize("1 cup (250 mL)", 1);
    saved->SetServingSize("1 tasse (250 mL)", 2);
    saved->SetAlternateHeading("Valeur nutritive", 2);
    saved->AddSupplementElement(CreateSupplementElement(kSupplementStandard, 37, -1));

    std::string error;
    ASSERT_EQ(saved->SaveToDB(conn_, kLabelKey, error), 0) << error;
    EXPECT_EQ(error, "");
    // The kind rows, once each, and no value rows for their keys.
    EXPECT_EQ(KindRows(513), std::vector<std::string>{"2,5,-1,1"});
    // Options 513 and 514 hold the country and the label type, here 1 and 6. They are stored under
    // the common rule key, whatever the label's country.
    EXPECT_EQ(KindRows(514), std::vector<std::string>{"2,5,-1,6"});
    EXPECT_EQ(Rows(L"LabelOptionNutrientComment"), 3);
    EXPECT_EQ(Rows(L"LabelOptionNutrient"), 2);
    // One row per language, not per text: the serving size and the alternate heading in French
    // share a row.
    EXPECT_EQ(Rows(L"LabelOptionLanguage"), 2);
    // A save writes the thin tables only and never creates a wide row.
    EXPECT_EQ(Rows(L"LabelOption"), 0);
    EXPECT_EQ(Rows(L"LabelOptionSelected", kOtherKey), 0);

    std::unique_ptr<CLabelOptionStore> loaded = Load();
    const CLabelOptionStore& loadedRef = *loaded;
    // typeid on a reference to a polymorphic class gives the class of the object itself, so this
    // checks which class the stored kind led to.
    EXPECT_EQ(typeid(loadedRef), typeid(CLabelOptionCanadaDual));
    // Compares the stored values as a whole; the getters below then check that each kind of value
    // is also read back as its own type.
    EXPECT_EQ(Values(*loaded), Values(*saved));
    EXPECT_EQ(loaded->GetEnumerationOption(4002), 2);
    EXPECT_EQ(loaded->GetEnumerationOption(1024), 4);
    EXPECT_EQ(loaded->GetRoundingOption(2002), 1);
    EXPECT_EQ(loaded->GetSpacingWidth(), 3.25);
    EXPECT_EQ(loaded->GetProteinQualityScore(), 0.85);
    EXPECT_TRUE(loaded->IsBilingual());
    EXPECT_TRUE(loaded->GetOption6003());
    EXPECT_FALSE(loaded->GetBooleanOption(9002));
    EXPECT_EQ(loaded->GetLabelElementType(), 1);
    EXPECT_EQ(loaded->GetFootnoteOrientation(), 2);
    EXPECT_EQ(loaded->GetIntegerOption(kOptTitleSize), 14);
    EXPECT_EQ(loaded->GetPrimaryLanguage(), 2);
    EXPECT_EQ(loaded->GetSecondaryLanguage(), 1);
    EXPECT_EQ(loaded->GetStringOption(3025), "Contient : lait, œufs");
    CLongVector voluntary;
    loaded->GetVoluntaryNutrients(voluntary);
    // Stops here if the count is wrong, as the two reads after it need both entries.
    ASSERT_EQ(voluntary.GetCount(), 2);
    EXPECT_EQ(voluntary.GetAt(0), 30);
    EXPECT_EQ(voluntary.GetAt(1), 27);
    EXPECT_EQ(loaded->GetNutrientComments(), saved->GetNutrientComments());
    EXPECT_EQ(loaded->GetServingSize(2), "1 tasse (250 mL)");
    EXPECT_EQ(loaded->GetAlternateHeading(2), "Valeur nutritive");
    // The displayed rows are not stored. Equal counts show that they were worked out again from
    // the loaded options.
    EXPECT_EQ(loaded->GetDisplayedRowCount(), saved->GetDisplayedRowCount());
    ASSERT_EQ(loaded->GetSupplementElementCount(), 1);
    EXPECT_EQ(loaded->GetSupplementElement(0)->GetItemKey().GetNutrientKey(), 37);

    // A second save leaves exactly the object's state: what was removed is gone.
    loaded->SetVoluntaryNutrient(30, false);
    loaded->RemoveNutrientComment(3);
    loaded->SetServingSize("", 1);
    ASSERT_EQ(loaded->SaveToDB(conn_, kLabelKey, error), 0) << error;
    // The three tables go from 2, 3 and 2 rows to 1, 2 and 1: a save replaces the label's rows and
    // does not merely add to them.
    EXPECT_EQ(Rows(L"LabelOptionNutrient"), 1);
    EXPECT_EQ(Rows(L"LabelOptionNutrientComment"), 2);
    EXPECT_EQ(Rows(L"LabelOptionLanguage"), 1);
    // The kind row is replaced too; a second one would leave two countries for one label.
    EXPECT_EQ(KindRows(513).size(), 1u);
    std::unique_ptr<CLabelOptionStore> again = Load();
    // The removals touched none of the option values, so these still equal those of the first
    // object.
    EXPECT_EQ(Values(*again), Values(*saved));
    EXPECT_FALSE(again->IsVoluntaryNutrientSelected(30));
    EXPECT_TRUE(again->IsVoluntaryNutrientSelected(27));
    std::string comment;
    EXPECT_FALSE(again->GetNutrientComment(3, comment));
}

// The Nutrition Facts kind a Supplement Facts label left goes with its
// options: copied with them (a settings dialog works on a copy), stored and
// read back, so that the way back gives that kind after the dialog closed
// and after the recipe was saved and opened again (it came back adult). A
// label that never left a kind stores no row for it.
TEST_P(OptionRows, TheKindASupplementLabelLeftIsCopiedStoredAndReadBack)
{
    std::unique_ptr<CLabelOptionStore> plain = CreateLabelOption(0, ulvo::kLabelStandardAdult);
    std::string error;
    ASSERT_EQ(plain->SaveToDB(conn_, kLabelKey, error), 0) << error;
    EXPECT_EQ(KindRows(8000), std::vector<std::string>{});
    // 0 means that the label has not left a Nutrition Facts kind.
    EXPECT_EQ(Load()->GetNutritionFactsKindLeft(), 0);

    std::unique_ptr<CLabelOptionStore> supplement = CreateLabelOption(0, ulvo::kLabelSupplementFacts);
    supplement->SetNutritionFactsKindLeft(ulvo::kLabelChildren1To4);
    std::unique_ptr<CLabelOptionStore> copy = CreateLabelOption(0, ulvo::kLabelSupplementFacts);
    // It is the copy that is saved below, so a kind lost in CopyFrom would be missing from the
    // database as well.
    copy->CopyFrom(*supplement);
    EXPECT_EQ(copy->GetNutritionFactsKindLeft(), ulvo::kLabelChildren1To4);
    ASSERT_EQ(copy->SaveToDB(conn_, kLabelKey, error), 0) << error;
    // Row 8000 is shaped like the rows for country and type: common rule set, type 5, no nutrient,
    // and the kind, 2, as its value.
    EXPECT_EQ(KindRows(8000), std::vector<std::string>{"2,5,-1,2"});
    std::unique_ptr<CLabelOptionStore> loaded = Load();
    EXPECT_EQ(loaded->GetNutritionFactsKindLeft(), ulvo::kLabelChildren1To4);
    // The row is no option value: the values read are the ones saved.
    EXPECT_EQ(Values(*loaded), Values(*copy));
}

// With no rows there are no sets at all, and each getter falls back on its own default. These can
// differ from the display defaults of a newly created label.
TEST_P(OptionRows, ALabelWithoutRowsReadsTheGettersDefaults)
{
    std::unique_ptr<CLabelOptionStore> loaded = Load();
    EXPECT_EQ(loaded->GetSelectedOptions().GetCount(), 0);
    EXPECT_EQ(loaded->GetIntegerOption(kOptTitleSize), 18);
    EXPECT_EQ(loaded->GetFootnoteOrientation(), 1);
    EXPECT_EQ(loaded->GetSpacingWidth(), 2.0);
    EXPECT_EQ(loaded->GetPrimaryLanguage(), 1);

    // A rule set with rows gets a set holding those rows only; a row whose
    // text is not a value of its type gives the option's display default.
    conn_->ExecuteScript(LR"(
        INSERT INTO LabelOptionSelected (PrimaryKey, RuleKey, OptionKey, OptionDataType, NutrientKey, OptionData)
            VALUES (2000001, 2, 513, 5, -1, '0');
        INSERT INTO LabelOptionSelected (PrimaryKey, RuleKey, OptionKey, OptionDataType, NutrientKey, OptionData)
            VALUES (2000001, 2, 514, 5, -1, '1');
        INSERT INTO LabelOptionSelected (PrimaryKey, RuleKey, OptionKey, OptionDataType, NutrientKey, OptionData)
            VALUES (2000001, 0, 3036, 5, -1, '12');
        INSERT INTO LabelOptionSelected (PrimaryKey, RuleKey, OptionKey, OptionDataType, NutrientKey, OptionData)
            VALUES (2000001, 0, 3004, 4, -1, 'yes');
    )");
    // The replaced value is reported, naming the option and the stored text.
    std::vector<CErrorMessage> reported;
    // Collects the messages in place of showing them. The handler outlives this test and the
    // lambda refers to a local vector, so the display is reset straight after the load.
    GetApplicationServices().GetErrorHandler().SetDisplay(
        [&reported](const CErrorMessage& message) { reported.push_back(message); });
    loaded = Load();
    GetApplicationServices().GetErrorHandler().SetDisplay({});
    // Only the unreadable text of option 3004 is reported; the three good rows give no message.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].headline, "Failed to load the options of label 2000001");
    EXPECT_NE(reported[0].message.find("Option 3004: the stored text \"yes\""), std::string::npos)
        << reported[0].message;
    // The kind rows make an empty common set.
    ASSERT_EQ(loaded->GetSelectedOptions().GetCount(), 2);
    EXPECT_EQ(loaded->GetSelectedOptions().GetAt(0)->GetRuleKey(), kRuleKeyUS);
    // The US set holds the two rows stored for it, 3036 and 3004, and is not filled up with the
    // defaults of other options.
    EXPECT_EQ(loaded->GetSelectedOptions().GetAt(0)->GetCount(), 2);
    EXPECT_EQ(loaded->GetSelectedOptions().GetAt(1)->GetRuleKey(), kRuleKeyCommon);
    EXPECT_EQ(loaded->GetSelectedOptions().GetAt(1)->GetCount(), 0);
    // The stored 12 replaces the getter's 18 seen before the rows were inserted.
    EXPECT_EQ(loaded->GetIntegerOption(kOptTitleSize), 12);
    // The text "yes" is not taken as true: the option gets its display default, which is false.
    EXPECT_FALSE(loaded->GetHideInsignificantFootnote());
}

TEST_P(OptionRows, AWideRowIsReadAndTheFirstSaveReplacesItWithoutLoss)
{
    // A French Canadian label; the saturated-plus-trans column is empty.
    conn_->ExecuteScript(LR"(
        INSERT INTO LabelOption (PrimaryKey, CountryKey, StyleFormat, LabelElementType, FootnoteOrientation,
            PrimaryLanguageEnum, SecondaryLanguageEnum, AvailableOption1, AvailableOption2, AvailableOption3,
            AvailableOption4, FirstColPercent, NutrFactsAreaPercent, SpacingWidth, WrapTextPercent,
            ProgramCalculatesLabelSize, HideInsignificantFootnote, CalcPercentDVFromRaw, HideGramWeight,
            Bilingual, NoBoldingLinear, ShowStandardFootnote, ShowProteinPercentDV, HideServingsPerContainer,
            VitMinPercentInColumn, Hide449Footnote, HideVitsACCalciumIron, UseAbbreviations,
            RR_US_Cholesterol, RR_US_VitaminsAndMinerals, RR_Canada_Potassium, RR_Canada_Sodium,
            DO_US_Fat, DO_US_ProteinQualityScore, VO_US_ProteinScorePER, DO_Canada_ServingSize,
            DO_Canada_SatFat, DO_Canada_TransFat, DO_Canada_Thiamin, DO_Canada_PantothenicAcid)
        VALUES (2000001, 1, 1, 1, 3, 2, 1, 0, 2, 0, 0, 45, 80, 3.5, 60,
            TRUE, TRUE, FALSE, TRUE, TRUE, FALSE, TRUE, TRUE, TRUE, FALSE, TRUE, FALSE, TRUE,
            1, 1, 0, 1, 1, 85, 2.1, 2, 1, 0, 1, 2);
        INSERT INTO LabelOptionNutrient (PrimaryKey, NutrientKey) VALUES (2000001, 33);
        INSERT INTO LabelOptionNutrientComment (PrimaryKey, NutrientKey, Comment) VALUES (2000001, 5, 'old');
        INSERT INTO LabelOptionLanguage (PrimaryKey, LanguageEnum, ServingSize) VALUES (2000001, 2, '1 tasse');
    )");
    // The wide row is used when there are no thin rows for the label. The nutrient, comment and
    // language tables are the same for both forms and are read along with it.
    std::unique_ptr<CLabelOptionStore> wide = Load();
    const CLabelOptionStore& wideRef = *wide;
    EXPECT_EQ(typeid(wideRef), typeid(CLabelOptionCanadaAdult));
    EXPECT_EQ(wide->GetLabelElementType(), 1);
    EXPECT_EQ(wide->GetStyleFormat(), 1);
    EXPECT_EQ(wide->GetFootnoteOrientation(), 3);
    // The primary language is French, so the row's main pair of languages goes to Canada, and the
    // United States keep 1 and 3.
    EXPECT_EQ(wide->GetLanguage(1, 1), 2);
    EXPECT_EQ(wide->GetLanguage(2, 1), 1);
    EXPECT_EQ(wide->GetLanguage(1, 0), 1);
    EXPECT_EQ(wide->GetLanguage(2, 0), 3);
    // The wide columns hold whole percentages and the options hold fractions: 45 becomes 0.45, 80
    // becomes 0.8 and 60 becomes 0.6. The spacing width of 3.5 is taken over unchanged.
    EXPECT_DOUBLE_EQ(wide->GetDoubleOption(kOptFirstColPercent), 0.45);
    EXPECT_DOUBLE_EQ(wide->GetDoubleOption(kOptNutrFactsAreaPercent), 0.8);
    EXPECT_EQ(wide->GetSpacingWidth(), 3.5);
    EXPECT_DOUBLE_EQ(wide->GetWrapTextPercent(), 0.6);
    EXPECT_TRUE(wide->GetProgramCalculatesLabelSize());
    EXPECT_TRUE(wide->GetHideInsignificantFootnote());
    EXPECT_FALSE(wide->GetCalcPercentDVFromRaw());
    EXPECT_TRUE(wide->GetHideGramWeight());
    EXPECT_TRUE(wide->IsBilingual());
    EXPECT_FALSE(wide->GetNoBoldingLinear());
    EXPECT_TRUE(wide->GetShowStandardFootnote());
    EXPECT_TRUE(wide->GetBooleanOption(kOptShowProteinPercentDV));
    // The protein column sets only the option checked above; option 6000 stays off.
    EXPECT_FALSE(wide->GetOption6000());
    EXPECT_TRUE(wide->GetHideServingsPerContainer());
    EXPECT_FALSE(wide->GetVitMinPercentInColumn());
    EXPECT_TRUE(wide->GetHide449Footnote());
    EXPECT_FALSE(wide->GetHideVitsACCalciumIron());
    EXPECT_TRUE(wide->GetUseAbbreviations());
    EXPECT_EQ(wide->GetRoundingOption(2002), 1);
    EXPECT_EQ(wide->GetRoundingOption(2007), 1);
    // 0 is a stored choice and must stay distinct from the -1 that option 2000 answers.
    EXPECT_EQ(wide->GetRoundingOption(5006), 0);
    EXPECT_EQ(wide->GetRoundingOption(5005), 1);
    EXPECT_EQ(wide->GetRoundingOption(2000), -1);
    EXPECT_EQ(wide->GetEnumerationOption(1002), 1);
    EXPECT_EQ(wide->GetEnumerationOption(1006), 2);
    // The quality score is scaled like the percentages, 85 to 0.85, while the PER score stays 2.1.
    EXPECT_DOUBLE_EQ(wide->GetProteinQualityScore(), 0.85);
    EXPECT_DOUBLE_EQ(wide->GetProteinScorePER(), 2.1);
    EXPECT_EQ(wide->GetEnumerationOption(4000), 2);
    // The empty pair column gives 2 and 2 whatever the two single columns held.
    EXPECT_EQ(wide->GetEnumerationOption(4023), 2);
    EXPECT_EQ(wide->GetEnumerationOption(4021), 2);
    EXPECT_EQ(wide->GetEnumerationOption(4017), 1);
    EXPECT_EQ(wide->GetEnumerationOption(4019), 2);
    EXPECT_TRUE(wide->IsVoluntaryNutrientSelected(33));
    EXPECT_EQ(wide->GetServingSize(2), "1 tasse");
    // Options the row does not carry keep the display defaults of a new label.
    EXPECT_EQ(Values(*wide).count("0/3036/-1"), 1u);

    std::string error;
    // Saving the object just read moves the label to the new form: the option rows are written and
    // the wide row is removed in the same save.
    ASSERT_EQ(wide->SaveToDB(conn_, kLabelKey, error), 0) << error;
    EXPECT_EQ(Rows(L"LabelOption"), 0);
    EXPECT_EQ(KindRows(513), std::vector<std::string>{"2,5,-1,1"});
    EXPECT_EQ(KindRows(514), std::vector<std::string>{"2,5,-1,1"});
    // The next load takes the thin path and finds every setting again.
    std::unique_ptr<CLabelOptionStore> thin = Load();
    const CLabelOptionStore& thinRef = *thin;
    EXPECT_EQ(typeid(thinRef), typeid(CLabelOptionCanadaAdult));
    // Had a setting been left out or scaled twice on the way, the two maps would differ.
    EXPECT_EQ(Values(*thin), Values(*wide));
    EXPECT_TRUE(thin->IsVoluntaryNutrientSelected(33));
    EXPECT_EQ(thin->GetNutrientComments(), wide->GetNutrientComments());
    EXPECT_EQ(thin->GetServingSize(2), "1 tasse");
}

// Covers how the wide row's single style number splits into label type and style format, and how
// its one pair of languages is given to a country.
TEST_P(OptionRows, WideRowLanguagesStylesAndTheSaturatedTransPair)
{
    const struct
    {
        const char* name;
        // The values are in the order of the INSERT below: country, style, primary and secondary
        // language, AvailableOption3 and 4, and the saturated-plus-trans column.
        const wchar_t* row;
        // Style 1 is type 1 with format 1; styles 0, 5 and 16 become types 1, 7 and 8 with format
        // 0.
        int labelType;
        int styleFormat;
        int usLanguages[2];
        int canadaLanguages[2];
        // One column sets two options: 3 gives 3 and 2, 0 gives 0 and 0, 1 gives 1 and 1, and 7
        // gives 2 and 2.
        int saturated;
        int trans;
    } cases[] = {
        // Spanish United States label: Canada takes the other two columns.
        {"spanish", L"0, 5, 3, 1, 2, 1, 3", 7, 0, {3, 1}, {2, 1}, 3, 2},
        // Spanish secondary, the other columns empty: Canada gets 1 and 2.
        {"spanish second", L"0, 1, 1, 3, NULL, NULL, 0", 1, 1, {1, 3}, {1, 2}, 0, 0},
        // Neither French nor Spanish: no language is written.
        {"english", L"0, 0, 1, 1, 2, 2, 1", 1, 0, {1, 3}, {1, 2}, 1, 1},
        // A French label without a secondary language: Canada's default.
        {"french alone", L"1, 16, 2, NULL, 0, 0, 7", 8, 0, {1, 3}, {2, 2}, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old row is deleted first so that the label has one wide row. Nothing is saved in the
        // loop, so each pass reads the wide form again.
        conn_->ExecuteScript(L"DELETE FROM LabelOption; INSERT INTO LabelOption (PrimaryKey, CountryKey, "
                             L"StyleFormat, PrimaryLanguageEnum, SecondaryLanguageEnum, AvailableOption3, "
                             L"AvailableOption4, DO_Canada_SatFatPlusTransFat) VALUES (2000001, " +
                             std::wstring(c.row) + L");");
        std::unique_ptr<CLabelOptionStore> options = Load();
        EXPECT_EQ(options->GetLabelType(), c.labelType);
        EXPECT_EQ(options->GetStyleFormat(), c.styleFormat);
        EXPECT_EQ(options->GetLanguage(1, 0), c.usLanguages[0]);
        EXPECT_EQ(options->GetLanguage(2, 0), c.usLanguages[1]);
        EXPECT_EQ(options->GetLanguage(1, 1), c.canadaLanguages[0]);
        EXPECT_EQ(options->GetLanguage(2, 1), c.canadaLanguages[1]);
        // Mexico's languages never come from the wide row.
        EXPECT_EQ(options->GetLanguage(1, 3), 3);
        EXPECT_EQ(options->GetEnumerationOption(4023), c.saturated);
        EXPECT_EQ(options->GetEnumerationOption(4021), c.trans);
    }
}

TEST_P(OptionRows, AFailedSaveLeavesTheStoredOptionsAsTheyWere)
{
    // The starting state is a wide row and one voluntary nutrient, so a save that is not undone
    // would show both in the old form and in the new one.
    conn_->ExecuteScript(LR"(
        INSERT INTO LabelOption (PrimaryKey, CountryKey, StyleFormat, Bilingual) VALUES (2000001, 1, 0, TRUE);
        INSERT INTO LabelOptionNutrient (PrimaryKey, NutrientKey) VALUES (2000001, 33);
    )");
    // The options are loaded before the table is renamed, because Load expects each step to
    // succeed.
    std::unique_ptr<CLabelOptionStore> options = Load();
    options->SetVoluntaryNutrient(40, true);
    options->SetNutrientComment(5, "new");
    // The last step's table is gone: the rows written before it are undone.
    conn_->ExecuteScript(L"ALTER TABLE LabelOptionNutrientComment RENAME TO CommentsElsewhere;");
    // The text already in the string must stay in front: the save adds its message to what the
    // caller has put there.
    std::string error = "Saving the label. ";
    EXPECT_EQ(options->SaveToDB(conn_, kLabelKey, error), 1);
    EXPECT_EQ(error.rfind("Saving the label. ", 0), 0u) << error;
    // The message comes partly from the database, so the table name is looked for without regard
    // to letter case.
    std::string lower = error;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(lower.find("labeloptionnutrientcomment"), std::string::npos) << error;
    EXPECT_NE(error.find(" CLabelOption::SaveNutrientComment "), std::string::npos) << error;
    // The wide row is back, no option rows remain, and nutrient 33 is alone again without the
    // newly selected 40.
    EXPECT_EQ(Rows(L"LabelOption"), 1);
    EXPECT_EQ(Rows(L"LabelOptionSelected"), 0);
    EXPECT_EQ(Rows(L"LabelOptionNutrient"), 1);

    // A failing load step says which step and why.
    error.clear();
    // The comment table is still renamed, so this load fails at the step that reads the comments.
    std::unique_ptr<CLabelOptionStore> reloaded = CreateLabelOption(1, 1);
    EXPECT_EQ(reloaded->LoadFromDB(conn_, kLabelKey, error), 1);
    EXPECT_NE(error.find(" CLabelOption::LoadNutrientComment "), std::string::npos) << error;
    error.clear();
    // With key -1 the message names LoadFromDB itself and not one of its steps.
    EXPECT_EQ(reloaded->LoadFromDB(conn_, -1, error), 1);
    EXPECT_NE(error.find("CLabelOption::LoadFromDB"), std::string::npos) << error;
}

// Tests declared with TEST_P run only once they are instantiated; this line does so for the whole
// fixture.
KORVANA_ON_BOTH_BACKENDS(OptionRows);

} // namespace
