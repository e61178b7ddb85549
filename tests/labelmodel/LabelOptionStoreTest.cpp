// The label option store: the class of each country and label type, typed
// access with its routing, limits and defaults, languages, table-row queries,
// the displayed rows and copying between classes.

#include "labelmodel/options/DisplayRules.h"
#include "labelmodel/options/LabelOptionKinds.h"

#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

namespace {

// Rule sets 0 and 2 with a few options; the program-wide registry is emptied
// again afterwards.
class StoreWithRegistry : public ::testing::Test
{
protected:
    // The keys are given their data type by the same routing function the store uses, so a default
    // made here has the type the typed accessors expect. Tests declared with plain TEST do not run
    // this and make their labels without these defaults.
    void SetUp() override
    {
        auto us = CreateDisplayRules(kRuleKeyUS, "United States");
        for (int key : {3008, 3012, 3013, 3036})
            us->AddOption(CreateDisplayOption(key, GetStoreOptionDataType(key), -1, "us"));
        auto common = CreateDisplayRules(kRuleKeyCommon, "All Countries");
        for (int key : {505, 507, 508})
            common->AddOption(CreateDisplayOption(key, GetStoreOptionDataType(key), -1, "common"));
        // The registry takes over both rule sets, so neither pointer may be used after these
        // moves.
        GetAllDisplayRules().Add(std::move(us));
        GetAllDisplayRules().Add(std::move(common));
    }
    // GoogleTest runs this even after a failed ASSERT in the test body. Rule sets left behind
    // would give later labels stored defaults, while tests such as LimitsOfTheNamedAccessors count
    // on absent values.
    void TearDown() override { GetAllDisplayRules().Clear(); }
};

// Walks the displayed rows from the first to the last and returns their ids in display order. The
// reference is not const because the walk moves the store's own cursor, which is left behind the
// last row.
std::vector<int> DisplayedRowIds(CLabelOptionStore& options)
{
    std::vector<int> ids;
    CLabelNutrientRow row;
    options.ResetNutrientRowCursor();
    // A displayed row supplies the nutrient key, and the id is then looked up in the label's
    // table. The expected lists are therefore ids of table rows, not nutrient keys.
    while (options.GetNextDisplayedRow(row))
        ids.push_back(options.GetNutrientRow(row.nutrientKey).rowId);
    return ids;
}

TEST(LabelOptionFactory, ClassOfEachCountryAndLabelType)
{
    // The first two columns are the request, the rest what the made object says of itself. They
    // differ where the factory falls back: Canada with type 7 gives the United States supplement
    // class reporting country 0, Mexico with type 5 gives the adult class reporting type 1, and
    // the unknown country 2 gives the United States adult.
    const struct
    {
        int country;
        int labelType;
        // A type_info cannot be copied, so the case holds a reference. The object a typeid
        // expression refers to lives until the program ends.
        const std::type_info& type;
        int reportedCountry;
        int reportedLabelType;
        int tableType;
    } cases[] = {
        {0, 1, typeid(CLabelOptionUSAdult), 0, 1, 0},
        {0, 2, typeid(CLabelOptionUSChildToddlers), 0, 2, 1},
        {0, 3, typeid(CLabelOptionUSChildInfants), 0, 3, 2},
        {0, 4, typeid(CLabelOptionUSChildCombined), 0, 4, 2},
        {0, 5, typeid(CLabelOptionUSAggregate), 0, 5, 0},
        {0, 6, typeid(CLabelOptionUSDual), 0, 6, 0},
        {0, 7, typeid(CLabelOptionUSSupplementStandard), 0, 7, 0},
        {0, 8, typeid(CLabelOptionUSSupplementDualRecommendation), 0, 8, 0},
        {0, 9, typeid(CLabelOptionUSSupplementAggregate), 0, 9, 0},
        {0, 10, typeid(CLabelOptionUSSupplementSplit), 0, 10, 0},
        {0, 11, typeid(CLabelOptionUSSupplementLinear), 0, 11, 0},
        {0, 12, typeid(CLabelOptionUSAdult), 0, 1, 0},
        {0, 0, typeid(CLabelOptionUSAdult), 0, 1, 0},
        {1, 1, typeid(CLabelOptionCanadaAdult), 1, 1, 3},
        {1, 2, typeid(CLabelOptionCanadaAdult), 1, 1, 3},
        {1, 4, typeid(CLabelOptionCanadaAdult), 1, 1, 3},
        {1, 5, typeid(CLabelOptionCanadaAggregate), 1, 5, 3},
        {1, 6, typeid(CLabelOptionCanadaDual), 1, 6, 3},
        {1, 7, typeid(CLabelOptionUSSupplementStandard), 0, 7, 0},
        {1, 8, typeid(CLabelOptionUSSupplementDualRecommendation), 0, 8, 0},
        {1, 11, typeid(CLabelOptionUSSupplementLinear), 0, 11, 0},
        {1, 12, typeid(CLabelOptionCanadaAdult), 1, 1, 3},
        {3, 1, typeid(CLabelOptionMXAdult), 3, 1, 5},
        {3, 5, typeid(CLabelOptionMXAdult), 3, 1, 5},
        {3, 6, typeid(CLabelOptionMXAdult), 3, 1, 5},
        {3, 8, typeid(CLabelOptionMXAdult), 3, 1, 5},
        {2, 1, typeid(CLabelOptionUSAdult), 0, 1, 0},
        {-1, 6, typeid(CLabelOptionUSAdult), 0, 1, 0},
    };
    for (const auto& c : cases) {
        // Adds the requested pair to the message of a failure inside this pass of the loop.
        SCOPED_TRACE(testing::Message() << c.country << ", " << c.labelType);
        std::unique_ptr<CLabelOptionStore> options = CreateLabelOption(c.country, c.labelType);
        ASSERT_NE(options, nullptr);
        // Applied to a reference to a polymorphic class, typeid gives the class of the object
        // itself, not the declared base. The pointer must be checked for null first.
        const CLabelOptionStore& made = *options;
        EXPECT_EQ(typeid(made), c.type);
        EXPECT_EQ(options->GetCountry(), c.reportedCountry);
        EXPECT_EQ(options->GetLabelType(), c.reportedLabelType);
        EXPECT_EQ(options->GetNutrientRowTableType(), c.tableType);
        // A clone is of the same class.
        std::unique_ptr<CLabelOption> clone = options->Clone();
        ASSERT_NE(clone, nullptr);
        const CLabelOption& cloned = *clone;
        EXPECT_EQ(typeid(cloned), c.type);
    }
    // The two Mexican kinds only their own clones make.
    const std::unique_ptr<CLabelOption> mexicanDual = CLabelOptionMXDual().Clone();
    const CLabelOption& dual = *mexicanDual;
    EXPECT_EQ(typeid(dual), typeid(CLabelOptionMXDual));
    // Asked for type 5 the factory makes the adult class for Mexico, so this class is constructed
    // directly to see its own label type.
    EXPECT_EQ(CLabelOptionMXAggregate().GetLabelType(), 5);
}

TEST(LabelOptionFactory, KindHelpers)
{
    EXPECT_TRUE(IsSupplementLabelKind(0, 7));
    EXPECT_TRUE(IsSupplementLabelKind(0, 11));
    EXPECT_FALSE(IsSupplementLabelKind(0, 6));
    // The helper judges the pair as requested, not the class that results: (1, 8) is no supplement
    // kind here, although the factory answers it with a United States supplement class.
    EXPECT_FALSE(IsSupplementLabelKind(1, 8));
    EXPECT_FALSE(IsSupplementLabelKind(0, 12));
    // Covers the types on both sides of the limits: 1 and 5 must give false, 2, 3 and 4 true.
    for (int type = 0; type <= 12; ++type)
        EXPECT_EQ(IsChildLabelType(type), type >= 2 && type <= 4) << type;
    for (int key : {1018, 1021, 1023, 3009, 3010, 3017, 3018, 3025, 3035})
        EXPECT_TRUE(IsOptionHiddenInSettingsGrid(key)) << key;
    // Several of these keys lie directly beside hidden ones, such as 1017 before 1018, 1024 after
    // 1023 and 3019 after 3018, so a range widened by one key shows up here.
    for (int key : {1017, 1024, 3008, 3011, 3019, 3024, 3036, 505})
        EXPECT_FALSE(IsOptionHiddenInSettingsGrid(key)) << key;
}

// The food model makes a label's option through the maker installed here; the
// allergen prefixes and the element type reach it through the food model's
// own interface.
TEST(LabelOptionFactory, TheFoodModelMakesOptionsThroughTheInstalledMaker)
{
    // The maker is shared by the whole program. The one replaced is kept so that it can be put
    // back at the end of the test.
    CLabelOption::Maker previous = InstallLabelOptionMaker();
    const CLabelOption::Maker& maker = CLabelOption::GetMaker();
    // Both functions have to be set, and the test stops here if create is empty, because it is
    // called on the next line.
    ASSERT_TRUE(maker.create && maker.loadRules);
    const std::unique_ptr<CLabelOption> option = maker.create(1, 5);
    ASSERT_NE(option, nullptr);
    const CLabelOption& made = *option;
    EXPECT_EQ(typeid(made), typeid(CLabelOptionCanadaAggregate));
    // The maker returns the food model's base type. The downcast holds because the object is of a
    // class derived from the store, as the type check above confirms.
    auto& store = static_cast<CLabelOptionStore&>(*option);
    store.SetAllergenPrefixLowerCase(true);
    // The value was set through the store and is read through the base reference to the same
    // object. The additional prefix is a separate setting and keeps its false.
    EXPECT_TRUE(made.GetAllergenPrefixLowerCase());
    EXPECT_FALSE(made.GetAdditionalAllergenPrefixLowerCase());
    store.SetLabelElementType(2);
    EXPECT_EQ(made.GetLabelElementType(), 2);
    CLabelOption::InstallMaker(std::move(previous));
    // The restored maker is expected to be empty, so this test depends on nothing having installed
    // a maker before it in the same program.
    EXPECT_FALSE(CLabelOption::GetMaker().create);
}

TEST(LabelOptionStore, LimitsOfTheNamedAccessors)
{
    // No rule sets are registered here, so the label starts without stored defaults and the
    // getters answer with their own fallback values.
    CLabelOptionUSAdult options;
    // Absent values.
    EXPECT_EQ(options.GetSpacingWidth(), 2.0);
    EXPECT_EQ(options.GetWrapTextPercent(), 1.0);
    EXPECT_EQ(options.GetFirstColPercent(), 0.2);
    EXPECT_EQ(options.GetLabelElementType(), 0);
    EXPECT_EQ(options.GetStyleFormat(), 0);
    EXPECT_EQ(options.GetFootnoteOrientation(), 1);
    EXPECT_EQ(options.GetSupplementDecimalPlaces(), 0);
    EXPECT_EQ(options.GetIntegerOption(kOptTitleSize), 18);
    EXPECT_TRUE(options.GetShowStandardFootnote());
    // The score has no usable fallback, so -1 marks it as not set.
    EXPECT_EQ(options.GetProteinQualityScore(), -1.0);

    // The spacing is limited on reading: the -1 is stored as given, and the getter answers with
    // 2.0 instead.
    options.SetSpacingWidth(-1);
    EXPECT_EQ(options.GetDoubleOption(kOptSpacingWidth), -1.0);
    EXPECT_EQ(options.GetSpacingWidth(), 2.0);
    // The percentages are limited on writing, so the stored value itself changes. 0.3 becomes the
    // lower limit 0.49, and the 1.5 for the first column becomes 1.0.
    options.SetWrapTextPercent(0.3);
    EXPECT_EQ(options.GetDoubleOption(kOptWrapTextPercent), 0.49);
    options.SetFirstColPercent(1.5);
    EXPECT_EQ(options.GetDoubleOption(kOptFirstColPercent), 1.0);
    // A share that is too small is not raised to a lower limit but replaced by the whole, 1.0,
    // while 0.5 is stored unchanged.
    options.SetNutrFactsAreaPercent(0.1);
    EXPECT_EQ(options.GetDoubleOption(kOptNutrFactsAreaPercent), 1.0);
    options.SetNutrFactsAreaPercent(0.5);
    EXPECT_EQ(options.GetDoubleOption(kOptNutrFactsAreaPercent), 0.5);

    // The cases run in order on one label, and the result of 3 depends on the value before it.
    // After 1 it leaves 1, and after 2 it leaves 2, so setting 3 changes nothing. By contrast 7
    // and -1 reset the stored value to 0.
    const struct
    {
        int set;
        int stored;
    } elementTypes[] = {{1, 1}, {3, 1}, {7, 0}, {2, 2}, {3, 2}, {-1, 0}};
    for (const auto& c : elementTypes) {
        options.SetLabelElementType(c.set);
        EXPECT_EQ(options.GetIntegerOption(kOptLabelElementType), c.stored) << c.set;
    }

    // Of the formats set here 1 is kept, and 5 falls back to 0.
    options.SetStyleFormat(1);
    EXPECT_EQ(options.GetStyleFormat(), 1);
    options.SetStyleFormat(5);
    EXPECT_EQ(options.GetStyleFormat(), 0);
    // Setting 2 reads back as format 0 but has two side effects: the standard footnote becomes
    // hidden and option 3019 is switched on.
    options.SetStyleFormat(2);
    EXPECT_EQ(options.GetStyleFormat(), 0);
    EXPECT_TRUE(options.GetBooleanOption(kOptStandardFootnoteHidden));
    EXPECT_FALSE(options.GetShowStandardFootnote());
    EXPECT_TRUE(options.GetOption3019());

    options.SetFootnoteOrientation(5);
    EXPECT_EQ(options.GetFootnoteOrientation(), 1);
    options.SetFootnoteOrientation(3);
    EXPECT_EQ(options.GetFootnoteOrientation(), 3);
    // The orientation was 3 just before, so reading 1 shows that the 7 did not leave the old value
    // in place but led to the fallback.
    options.SetFootnoteOrientationValue(7);
    EXPECT_EQ(options.GetFootnoteOrientation(), 1);

    // The general integer accessor applies limits by key as well. Decimal places are held between
    // 0 and 4, so 9 reads as 4 and -2 as 0. A title size of zero or less reads as 18, while 12 is
    // returned as it is.
    const struct
    {
        int key;
        int set;
        int read;
    } integers[] = {{kOptSupplementDecimalPlaces, 9, 4},
                    {kOptSupplementDecimalPlaces, -2, 0},
                    {kOptSupplementDecimalPlaces, 3, 3},
                    {kOptTitleSize, 0, 18},
                    {kOptTitleSize, -4, 18},
                    {kOptTitleSize, 12, 12}};
    for (const auto& c : integers) {
        options.SetIntegerOption(c.key, c.set);
        EXPECT_EQ(options.GetIntegerOption(c.key), c.read) << c.key << " " << c.set;
    }

    // Texts are read up to 200 characters.
    options.SetStringOption(3025, std::string(150, 'a') + std::string(60, 'b'));
    // 210 characters were set. All 150 of the first letter and 50 of the second come back, so the
    // cut takes the last 10.
    EXPECT_EQ(options.GetStringOption(3025), std::string(150, 'a') + std::string(50, 'b'));
}

TEST(LabelOptionStore, AStoredStyleFormatTwoIsNormalisedOnceOnLoad)
{
    CLabelOptionUSAdult options;
    // Storing the value directly avoids the handling in SetStyleFormat, which would have turned
    // the 2 into 0 at once. This is the state of a label whose stored options still hold a 2.
    options.SetOptionValue(kRuleKeyCommon, kOptStyleFormat, kLODataTypeInteger, std::int32_t{2});
    // Reading changes nothing.
    EXPECT_EQ(options.GetStyleFormat(), 0);
    EXPECT_TRUE(options.GetShowStandardFootnote());
    EXPECT_FALSE(options.GetOption3019());
    // Starts with another value than the expected one, so the 2 read below can only come from the
    // store.
    CLOTypedValue stored = std::int32_t{0};
    ASSERT_TRUE(options.GetOptionValue(kRuleKeyCommon, kOptStyleFormat, stored));
    EXPECT_EQ(std::get<std::int32_t>(stored), 2);

    // After a load this call has to come before the footnote getters are relied on. It replaces
    // the stored 2 by 0 and carries its meaning over to the hidden footnote and option 3019, which
    // until then answer as if no 2 were there.
    options.NormalizeStoredOptions();
    ASSERT_TRUE(options.GetOptionValue(kRuleKeyCommon, kOptStyleFormat, stored));
    EXPECT_EQ(std::get<std::int32_t>(stored), 0);
    EXPECT_FALSE(options.GetShowStandardFootnote());
    EXPECT_TRUE(options.GetOption3019());
}

TEST(LabelOptionStore, EachTypedAccessorTakesOnlyItsKeys)
{
    CLabelOptionUSAdult options;
    // The key holds an integer, so the boolean getter answers false although 2 is stored. In the
    // other direction the boolean setter leaves the title size alone, and it still reads 18.
    options.SetIntegerOption(kOptFootnoteOrientation, 2);
    EXPECT_FALSE(options.GetBooleanOption(kOptFootnoteOrientation));
    options.SetBooleanOption(kOptTitleSize, true);
    EXPECT_EQ(options.GetIntegerOption(kOptTitleSize), 18);
    // Keys inside a range but not of the type, stored directly.
    options.SetOptionValue(kRuleKeyUS, 1019, kLODataTypeEnumeration, std::int32_t{3});
    options.SetOptionValue(kRuleKeyCanada, 4006, kLODataTypeEnumeration, std::int32_t{3});
    // Both keys hold a 3, but the routing does not count them as enumerations, so the typed getter
    // returns 0 instead of the stored number.
    EXPECT_EQ(options.GetEnumerationOption(1019), 0);
    EXPECT_EQ(options.GetEnumerationOption(4006), 0);
    // The typed setter refuses the key too. The direct read below still finds the 3 stored before,
    // not this 2.
    options.SetEnumerationOption(1019, 2);
    CLOTypedValue value = std::int32_t{0};
    ASSERT_TRUE(options.GetOptionValue(kRuleKeyUS, 1019, value));
    EXPECT_EQ(std::get<std::int32_t>(value), 3);
    // Country and label type are never option values.
    options.SetIntegerOption(513, 1);
    EXPECT_FALSE(options.GetOptionValue(kRuleKeyCommon, 513, value));

    // The routing sorts keys one by one, not by number range alone: 1024 has a type and 1022 has
    // none. Type 0 marks a key without a typed accessor, such as 513, whose setter stored nothing
    // above.
    const struct
    {
        int key;
        int dataType;
    } routes[] = {{1024, 1}, {4023, 1}, {7000, 1}, {2010, 2}, {5009, 2}, {510, 3},  {3001, 3},
                  {519, 4},  {3038, 4}, {6003, 4}, {9003, 4}, {512, 5},  {6002, 5}, {9001, 5},
                  {3033, 6}, {513, 0},  {514, 0},  {1022, 0}, {3003, 0}, {6004, 0}, {9004, 0}};
    for (const auto& r : routes)
        EXPECT_EQ(GetStoreOptionDataType(r.key), r.dataType) << r.key;

    // Each type round-trips through its own accessor.
    options.SetRoundingOption(2007, 1);
    EXPECT_EQ(options.GetRoundingOption(2007), 1);
    options.SetEnumerationOption(4002, 2);
    EXPECT_EQ(options.GetEnumerationOption(4002), 2);
    // Written by key and read through the named accessor, which shows that both reach the same
    // option.
    options.SetDoubleOption(3001, 2.5);
    EXPECT_EQ(options.GetProteinScorePER(), 2.5);
    options.SetBilingual(true);
    EXPECT_TRUE(options.IsBilingual());
    options.SetOption6003(true);
    EXPECT_TRUE(options.GetOption6003());
    options.SetBooleanOption(9002, true);
    EXPECT_TRUE(options.GetBooleanOption(9002));
    EXPECT_TRUE(options.IsValid());
}

TEST_F(StoreWithRegistry, ANewLabelStartsFromTheDisplayDefaults)
{
    // The defaults are taken over while the label is constructed, so the rule sets must be
    // registered before this line.
    CLabelOptionUSAdult fresh;
    // The display default of 3036 is 0, which reads as 18 points.
    CLOTypedValue value = std::int32_t{-5};
    // The variable starts at -5, so the 0 below is proof of a stored default. The direct read
    // gives that 0, and the typed getter turns it into 18.
    ASSERT_TRUE(fresh.GetOptionValue(kRuleKeyUS, kOptTitleSize, value));
    EXPECT_EQ(std::get<std::int32_t>(value), 0);
    EXPECT_EQ(fresh.GetIntegerOption(kOptTitleSize), 18);
    EXPECT_EQ(fresh.GetWrapTextPercent(), 1.0);
    // One set of selected options for each of the two registered rule sets.
    EXPECT_EQ(fresh.GetSelectedOptions().GetCount(), 2);

    CLOTypedValue flag = true;
    ASSERT_TRUE(fresh.GetOptionValue(kRuleKeyCommon, kOptBilingual, flag));
    EXPECT_FALSE(std::get<bool>(flag));

    // Without a set of a rule set (as after a load that found none), the first
    // value set in it brings back that set's defaults.
    EXPECT_EQ(fresh.GetSelectedOptions().Find(kRuleKeyMexico), nullptr);
    auto mexico = CreateDisplayRules(kRuleKeyMexico, "Mexico");
    for (int key : {9000, 9001, 9002})
        mexico->AddOption(CreateDisplayOption(key, GetStoreOptionDataType(key), -1, "mx"));
    // Registered after the label was made, so the label has no Mexican set yet. That is the
    // situation the next setter has to deal with.
    GetAllDisplayRules().Add(std::move(mexico));
    fresh.SetBooleanOption(9003, true);
    EXPECT_TRUE(fresh.GetBooleanOption(9003));
    ASSERT_NE(fresh.GetSelectedOptions().Find(kRuleKeyMexico), nullptr);
    // The three registered defaults 9000, 9001 and 9002 plus 9003, which has no default and was
    // added by the setter.
    EXPECT_EQ(fresh.GetSelectedOptions().Find(kRuleKeyMexico)->GetCount(), 4);
    CLOTypedValue language = std::int32_t{-5};
    EXPECT_TRUE(fresh.GetOptionValue(kRuleKeyMexico, kOptMexicoSecondaryLanguage, language));
}

TEST(LabelOptionStore, LanguagesPerCountry)
{
    // The languages are numbered 1 for English, 2 for French and 3 for Spanish. The Mexican label
    // is the one that starts with Spanish and has English second.
    const struct
    {
        int country;
        int labelType;
        int primary;
        int secondary;
    } defaults[] = {{0, 1, 1, 3}, {0, 3, 1, 3}, {1, 1, 1, 2}, {3, 1, 3, 1}};
    for (const auto& c : defaults) {
        std::unique_ptr<CLabelOptionStore> options = CreateLabelOption(c.country, c.labelType);
        EXPECT_EQ(options->GetPrimaryLanguage(), c.primary) << c.country;
        EXPECT_EQ(options->GetSecondaryLanguage(), c.secondary) << c.country;
        // The first argument chooses the primary language with 1 and the secondary with 2; the
        // second is the country.
        EXPECT_EQ(options->GetLanguage(1, c.country), c.primary);
        EXPECT_EQ(options->GetLanguage(2, c.country), c.secondary);
    }
    CLabelOptionCanadaAdult options;
    // A label holds the languages of the other countries too, so a Canadian label can answer for
    // Mexico.
    EXPECT_EQ(options.GetIntegerOption(kOptMexicoSecondaryLanguage), 1);
    EXPECT_EQ(options.GetIntegerOption(kOptCanadaSecondaryLanguage), 2);
    // An unknown country, here 2, and an unknown first argument, here 3, both give language 1.
    EXPECT_EQ(options.GetLanguage(1, 2), 1);
    EXPECT_EQ(options.GetLanguage(3, 0), 1);

    // The setter takes the language first, then 1 or 2 for primary or secondary, then the country.
    // The getter has no language in front, so the positions are easily confused.
    options.SetLanguage(3, 2, 1);
    EXPECT_EQ(options.GetSecondaryLanguage(), 3);
    // Language 0 brings back the default of that country and position: 2 for Canada's secondary
    // here, and below 1 for Canada's primary and 1 for Mexico's secondary.
    options.SetLanguage(0, 2, 1);
    EXPECT_EQ(options.GetIntegerOption(kOptCanadaSecondaryLanguage), 2);
    options.SetLanguage(2, 1, 1);
    EXPECT_EQ(options.GetPrimaryLanguage(), 2);
    options.SetLanguage(0, 1, 1);
    EXPECT_EQ(options.GetIntegerOption(kOptCanadaPrimaryLanguage), 1);
    options.SetLanguage(0, 2, 3);
    EXPECT_EQ(options.GetIntegerOption(kOptMexicoSecondaryLanguage), 1);
    // The checked setter does not make English the primary language of Mexico, which stays at 3.
    // For the United States it accepts 3.
    options.SetLanguageChecked(1, 1, 3);
    EXPECT_EQ(options.GetLanguage(1, 3), 3);
    options.SetLanguageChecked(3, 1, 0);
    EXPECT_EQ(options.GetLanguage(1, 0), 3);
    // Another country or another which changes nothing.
    options.SetLanguage(2, 1, 2);
    options.SetLanguage(2, 3, 0);
    EXPECT_EQ(options.GetLanguage(1, 0), 3);
    EXPECT_EQ(options.GetLanguage(2, 0), 3);
}

TEST(LabelOptionStore, UserTextsByLanguage)
{
    CMultiLingual texts;
    EXPECT_TRUE(texts.IsValid());
    texts.SetServingSize("1 cup (240mL)", 1);
    texts.SetServingsPerContainer("environ 4", 2);
    texts.SetAlternateHeading("Datos", 3);
    // Texts for a language outside 1 to 3 are dropped without an error.
    texts.SetServingSize("lost", 0);
    texts.SetServingSize("lost", 4);
    EXPECT_EQ(texts.GetServingSize(1), "1 cup (240mL)");
    EXPECT_EQ(texts.GetServingsPerContainer(2), "environ 4");
    EXPECT_EQ(texts.GetAlternateHeading(3), "Datos");
    // A known language without a text gives an empty string, an unknown one the word "Undefined".
    // Callers that print the result need to tell the two apart.
    EXPECT_EQ(texts.GetServingSize(2), "");
    EXPECT_EQ(texts.GetServingSize(4), "Undefined");
    EXPECT_EQ(texts.GetServingsPerContainer(0), "Undefined");
    EXPECT_EQ(texts.GetAlternateHeading(-1), "Undefined");
    EXPECT_FALSE(texts.IsEmpty(1));
    // An unknown language does not count as empty, so a false result is no proof that a text
    // exists.
    EXPECT_FALSE(texts.IsEmpty(4));
    EXPECT_TRUE(CMultiLingual().IsEmpty(2));

    CLabelOptionMXAdult options;
    options.SetServingSize("1 taza", 3);
    EXPECT_EQ(options.GetServingSize(3), "1 taza");
    EXPECT_EQ(options.GetServingSize(5), "Undefined");
    EXPECT_TRUE(options.GetTexts().IsEmpty(1));

    // A new record is not valid until it has been given a language.
    CUserLanguage record;
    EXPECT_FALSE(record.IsValid());
    record.SetLanguage(2);
    record.SetAlternateHeading("x");
    EXPECT_TRUE(record.IsValid());
    // Clearing removes the texts but keeps the language, so the record can be filled again for the
    // same one.
    record.Clear();
    EXPECT_TRUE(record.IsEmpty());
    EXPECT_EQ(record.GetLanguage(), 2);
    texts.Clear();
    EXPECT_TRUE(texts.IsEmpty(1) && texts.IsEmpty(2) && texts.IsEmpty(3));
}

TEST(LabelOptionStore, TableRowQueries)
{
    CLabelOptionUSAdult adult;
    // A key missing from the table yields a row whose key and daily value are both -1, so callers
    // need no null check.
    EXPECT_EQ(adult.GetNutrientRow(999).nutrientKey, -1);
    EXPECT_EQ(adult.GetNutrientRow(999).dailyValue, -1);
    EXPECT_EQ(adult.GetNutrientRow(18).rowId, 5);
    EXPECT_EQ(adult.GetNutrientRowAt(0).nutrientKey, 0);
    // Position 45 is the end row, and positions beyond it give an end row as well. A loop over
    // positions can stop at the first one.
    EXPECT_TRUE(adult.GetNutrientRowAt(45).IsEndRow());
    EXPECT_TRUE(adult.GetNutrientRowAt(80).IsEndRow());
    EXPECT_EQ(adult.GetDailyValue(60), 2400);
    EXPECT_EQ(CLabelOptionUSChildToddlers().GetDailyValue(60), -1);
    EXPECT_EQ(CLabelOptionUSChildInfants().GetDailyValue(60), -1);
    // A row that exists but has no daily value answers -1, just as a missing row does, so -1 alone
    // does not say whether the row is there.
    EXPECT_EQ(adult.GetDailyValue(0), -1);
    EXPECT_TRUE(adult.IsVoluntaryRow(58));
    EXPECT_FALSE(adult.IsVoluntaryRow(60));
    EXPECT_FALSE(adult.IsVoluntaryRow(999));
    EXPECT_TRUE(adult.HasNutrientRow(44));
    EXPECT_FALSE(CLabelOptionUSChildToddlers().HasNutrientRow(44));
    EXPECT_EQ(adult.GetNutrientRowDepth(4), 2);
    EXPECT_EQ(adult.GetNutrientRowDepth(1004), 1);
    EXPECT_EQ(adult.GetNutrientRowDepth(17), 0);
    EXPECT_TRUE(adult.IsMandatoryRow(1004));
    EXPECT_TRUE(adult.IsCalorieRow(1005));
    EXPECT_TRUE(adult.IsVitaminMineralRow(25));
    EXPECT_FALSE(adult.IsBoldRow(18));
    // The mask -1 has all bits set, so any flag would match. The missing row still gives false
    // because it carries none.
    EXPECT_FALSE(adult.RowHasFlag(999, -1));
    EXPECT_TRUE(CLabelOptionMXAdult().IsAlwaysDeclaredRow(21));
    EXPECT_FALSE(adult.IsAlwaysDeclaredRow(21));
    for (int country : {0, 1, 3}) {
        for (int labelType = 1; labelType <= 11; ++labelType)
            EXPECT_TRUE(CreateLabelOption(country, labelType)->RowHasFlag(0, 2048)) << country << labelType;
    }

    // A class whose table type has no table has no rows at all.
    CLabelOptionUSSupplementDualRecommendation none;
    // Type 4 has no table behind it. The queries then give end rows, -1 or false, and selecting a
    // voluntary nutrient adds no row.
    none.SetTableType(4);
    none.SetVoluntaryNutrient(58, true);
    EXPECT_EQ(none.GetDisplayedRowCount(), 0);
    EXPECT_TRUE(none.GetNutrientRow(0).IsEndRow());
    EXPECT_TRUE(none.GetNutrientRowAt(0).IsEndRow());
    EXPECT_EQ(none.GetDailyValue(60), -1);
    EXPECT_FALSE(none.RowHasFlag(0, 2048));
    EXPECT_EQ(CLabelOptionStore::GetNutrientRowTable(4), nullptr);
}

TEST(LabelOptionStore, DisplayedRowsFollowTheTable)
{
    CLabelOptionUSAdult adult;
    // Fills the list of displayed rows from the table. The voluntary rows are left out until they
    // are selected.
    adult.BuildNutrientRows();
    EXPECT_EQ(DisplayedRowIds(adult),
              (std::vector<int>{1, 2, 4, 5, 6, 10, 11, 13, 14, 17, 20, 21, 22, 23, 24}));
    // Selecting twice adds one row. It appears at its place in the table, id 12 between 11 and 13,
    // without another call to build the rows.
    adult.SetVoluntaryNutrient(58, true);
    adult.SetVoluntaryNutrient(58, true);
    EXPECT_EQ(DisplayedRowIds(adult),
              (std::vector<int>{1, 2, 4, 5, 6, 10, 11, 12, 13, 14, 17, 20, 21, 22, 23, 24}));
    CLongVector voluntary;
    adult.GetVoluntaryNutrients(voluntary);
    EXPECT_EQ(voluntary.ToString(), "58");
    // Deselecting takes the row out again at once, from 16 rows back to 15.
    adult.SetVoluntaryNutrient(58, false);
    EXPECT_EQ(adult.GetDisplayedRowCount(), 15);
    EXPECT_FALSE(adult.IsVoluntaryNutrientSelected(58));

    CLabelOptionMXAdult mexico;
    mexico.BuildNutrientRows();
    EXPECT_EQ(DisplayedRowIds(mexico), (std::vector<int>{1, 4, 5, 6, 8, 9, 10, 11, 12, 14, 15, 16, 17, 20}));

    // Walking a group; the cursor ends after the last row.
    adult.ResetNutrientRowCursor();
    CLabelNutrientRow row;
    std::vector<int> vitamins;
    // The walk passes over rows without the flag. Once it has returned false the cursor is at the
    // end, so the plain walk below finds nothing either until the cursor is reset.
    while (adult.GetNextDisplayedRowWithFlag(row, kRowFlagVitaminMineralGroup))
        vitamins.push_back(row.nutrientKey);
    EXPECT_EQ(vitamins, (std::vector<int>{25, 37, 47, 53}));
    EXPECT_FALSE(adult.GetNextDisplayedRow(row));
    adult.ResetNutrientRowCursor();
    // Flag 0 does not filter, so the first row is returned. The search for the nutrient group then
    // goes on from there, because both calls share one cursor.
    ASSERT_TRUE(adult.GetNextDisplayedRowWithFlag(row, 0));
    EXPECT_EQ(row.nutrientKey, 0);
    ASSERT_TRUE(adult.GetNextDisplayedRowWithFlag(row, kRowFlagNutrientGroup));
    EXPECT_EQ(row.nutrientKey, 17);

    // With 15 rows the valid positions are 0 to 14. Positions 15 and -1 return false.
    EXPECT_TRUE(adult.GetDisplayedRowAt(14, row));
    EXPECT_EQ(row.nutrientKey, 53);
    EXPECT_FALSE(adult.GetDisplayedRowAt(15, row));
    EXPECT_FALSE(adult.GetDisplayedRowAt(-1, row));
    // Nutrient 58 was deselected above. It is still in the table but no longer displayed, so there
    // is nothing to copy.
    EXPECT_FALSE(adult.CopyDisplayedRow(row, 58));
    EXPECT_EQ(adult.FindDisplayedRow(999), nullptr);
}

TEST(LabelOptionStore, DisplayedRowsCarryNamesIndentWeightAndComment)
{
    CLabelOptionCanadaAdult canada;
    ASSERT_TRUE(canada.SetNutrientComment(18, "incl. 0.5 g trans"));
    // An existing comment is not replaced: the call returns false and the first text stays. It has
    // to be removed before another can be set.
    EXPECT_FALSE(canada.SetNutrientComment(18, "second"));
    std::string comment;
    ASSERT_TRUE(canada.GetNutrientComment(18, comment));
    EXPECT_EQ(comment, "incl. 0.5 g trans");
    canada.BuildNutrientRows();
    CLabelNutrientRow row;
    ASSERT_TRUE(canada.CopyDisplayedRow(row, 18));
    // Canada names saturated fat by option 4023 (value 0 when unset).
    EXPECT_EQ(row.GetName(1), "Saturated Fat");
    EXPECT_EQ(row.GetName(2), "Lipides saturés");
    EXPECT_EQ(row.GetSentenceName(1), "saturated fat");
    // Saturated fat is indented one level and has the normal weight 400, while the total fat row,
    // key 17, is set in bold at 700.
    EXPECT_EQ(row.GetIndentLevel(), 1);
    EXPECT_EQ(row.fontWeight, 400);
    EXPECT_EQ(row.GetComment(), "incl. 0.5 g trans");
    EXPECT_EQ(row.primaryLanguage, 1);
    EXPECT_EQ(row.secondaryLanguage, 2);
    ASSERT_TRUE(canada.CopyDisplayedRow(row, 17));
    EXPECT_EQ(row.fontWeight, 700);

    CLabelOptionUSAdult us;
    // Set before the rows are built, so that the displayed rows carry the short names.
    us.SetUseAbbreviations(true);
    us.BuildNutrientRows();
    ASSERT_TRUE(us.CopyDisplayedRow(row, 1004));
    EXPECT_EQ(row.GetName(1), "Fat Cal.");
    EXPECT_EQ(row.GetName(3), "Cal. de Grasa");
    EXPECT_EQ(row.GetSentenceName(3), "cal. de grasa");
    EXPECT_EQ(row.secondaryLanguage, 3);

    canada.RemoveNutrientComment(18);
    EXPECT_FALSE(canada.GetNutrientComment(18, comment));
}

// The United States and Mexico tables hold no French: a label in French
// takes the Canadian names (the kinds of fat named as a fat of their own, the
// IU vitamins by their Canadian rows) and names the rows Canada lacks, so
// that no row prints an empty name.
TEST(LabelOptionStore, RowsOfTablesWithoutFrenchGetFrenchNames)
{
    CLabelOptionUSAdult us;
    // Voluntary rows are not displayed unless selected, and CopyDisplayedRow finds displayed rows
    // only.
    for (const int key : {1004, 20, 19, 58, 71, 16, 25, 38, 41, 32})
        us.SetVoluntaryNutrient(key, true);
    us.BuildNutrientRows();
    // The sentence form puts the first letter in lower case but keeps the letter of a vitamin:
    // "Vitamine A" becomes "vitamine A".
    const struct
    {
        int key;
        const char* name;
        const char* sentence;
    } cases[] = {{17, "Lipides", "lipides"},
                 {18, "Lipides saturés", "lipides saturés"},
                 {21, "Lipides trans", "lipides trans"},
                 {1004, "Calories des lipides", "calories des lipides"},
                 {22, "Cholestérol", "cholestérol"},
                 {2, "Glucides", "glucides"},
                 {1, "Protéines", "protéines"},
                 {71, "Acide stéarique", "acide stéarique"},
                 {16, "Autres glucides", "autres glucides"},
                 {25, "Vitamine A", "vitamine A"},
                 {41, "Vitamine E", "vitamine E"},
                 {32, "Niacine", "niacine"}};
    for (const auto& c : cases) {
        CLabelNutrientRow row;
        ASSERT_TRUE(us.CopyDisplayedRow(row, c.key)) << c.key;
        EXPECT_EQ(row.GetName(2), c.name) << c.key;
        EXPECT_EQ(row.GetSentenceName(2), c.sentence) << c.key;
    }
    // Every displayed row of a US label has a French name.
    for (int i = 0;; ++i) {
        CLabelNutrientRow row;
        // The index has no upper limit in the loop head. The first position behind the last row
        // returns false and ends it.
        if (!us.GetDisplayedRowAt(i, row))
            break;
        EXPECT_FALSE(row.GetName(2).empty()) << row.nutrientKey;
    }
}

TEST(LabelOptionStore, CopyingAcrossClasses)
{
    // Each value set here differs from what a new label has, so the checks on the target can tell
    // a copied value from an untouched one.
    CLabelOptionUSAdult source;
    source.SetBilingual(true);
    source.SetRoundingOption(2007, 1);
    source.SetVoluntaryNutrient(58, true);
    source.SetNutrientComment(58, "potassium");
    source.SetServingSize("1 cup", 1);
    source.SetMarkerFlag(true);
    source.SetStretchTitle(false);
    source.AddInsignificantNutrient(22);

    CLabelOptionCanadaAdult target;
    // Options, voluntary nutrients, comments, texts and the marker flag come over. The title
    // stretching and the insignificant nutrients do not, so the target keeps its own true and its
    // empty list.
    target.CopyFrom(source);
    EXPECT_TRUE(target.IsBilingual());
    EXPECT_EQ(target.GetRoundingOption(2007), 1);
    EXPECT_TRUE(target.IsVoluntaryNutrientSelected(58));
    std::string comment;
    EXPECT_TRUE(target.GetNutrientComment(58, comment));
    EXPECT_EQ(target.GetServingSize(1), "1 cup");
    EXPECT_TRUE(target.GetMarkerFlag());
    EXPECT_TRUE(target.GetStretchTitle());
    EXPECT_EQ(target.GetInsignificantNutrientCount(), 0);
    // The rows come from the receiving class's table: Canada's potassium row.
    CLabelNutrientRow row;
    // The row is available straight after the copy, without a separate call to build the rows.
    ASSERT_TRUE(target.CopyDisplayedRow(row, 58));
    EXPECT_EQ(row.GetName(2), "Potassium");
    EXPECT_EQ(row.GetComment(), "potassium");
    EXPECT_EQ(target.FindDisplayedRow(129), nullptr);

    // The copy is independent of its source.
    source.SetRoundingOption(2007, 0);
    EXPECT_EQ(target.GetRoundingOption(2007), 1);

    // Clones: the combined children's table is not copied, the dual
    // recommendation's is.
    CLabelOptionUSChildCombined combined;
    // The clone goes back to table type 2, the one the factory test expects for this class,
    // instead of taking over the 1.
    combined.SetTableType(1);
    auto combinedClone = combined.Clone();
    EXPECT_EQ(static_cast<CLabelOptionUSChildCombined&>(*combinedClone).GetTableType(), 2);
    CLabelOptionUSSupplementDualRecommendation dual;
    dual.SetTableType(2);
    dual.SetVoluntaryNutrient(47, true);
    auto dualClone = dual.Clone();
    auto& dualCopy = static_cast<CLabelOptionUSSupplementDualRecommendation&>(*dualClone);
    EXPECT_EQ(dualCopy.GetTableType(), 2);
    // The 600 is looked up in the copied table type 2, and nutrient 47 is already among the
    // clone's displayed rows.
    EXPECT_EQ(dualCopy.GetDailyValue(47), 600);
    EXPECT_NE(dualCopy.FindDisplayedRow(47), nullptr);
}

TEST(LabelOptionStore, RunTimeStateAndSmallRules)
{
    CLabelOptionUSAdult options;
    // Index 1 has the double symbol; 0 and 2 both give the single one.
    EXPECT_EQ(options.GetFootnoteSymbol(1), "**");
    EXPECT_EQ(options.GetFootnoteSymbol(0), "*");
    EXPECT_EQ(options.GetFootnoteSymbol(2), "*");
    EXPECT_FALSE(options.IsNutrientExcluded(18));
    EXPECT_TRUE(options.CanShowNutrient(18));
    EXPECT_TRUE(options.GetStretchTitle());
    // The repeated 22 is ignored and the order of adding is kept, so the count is 2 and position 1
    // holds 3.
    options.AddInsignificantNutrient(22);
    options.AddInsignificantNutrient(22);
    options.AddInsignificantNutrient(3);
    ASSERT_EQ(options.GetInsignificantNutrientCount(), 2);
    EXPECT_EQ(options.GetInsignificantNutrientAt(1), 3);
    options.ClearInsignificantNutrients();
    EXPECT_EQ(options.GetInsignificantNutrientCount(), 0);

    // Simplified is supported for element types 0 to 2 only; full never by the
    // base rule (which Canada keeps).
    CLabelOptionCanadaAdult base;
    base.SetStyleFormat(1);
    // The argument -1 stands for the label's own style format. It gives true while that is 1, and
    // false once it is set to 0 below.
    EXPECT_TRUE(base.SupportsFormat(-1));
    EXPECT_TRUE(base.SupportsFormat(1));
    EXPECT_FALSE(base.SupportsFormat(0));
    EXPECT_FALSE(base.SupportsFormat(2));
    base.SetStyleFormat(0);
    EXPECT_FALSE(base.SupportsFormat(-1));

    EXPECT_TRUE(CLabelOptionUSAdult().EncloseGramWeightInParentheses());
    EXPECT_TRUE(CLabelOptionCanadaAdult().EncloseGramWeightInParentheses());
    EXPECT_FALSE(CLabelOptionMXAdult().EncloseGramWeightInParentheses());
    EXPECT_TRUE(CLabelOptionUSAdult().HasLinearSeparator(false));
    EXPECT_FALSE(CLabelOptionCanadaAdult().HasLinearSeparator(false));
    // Canada has the separator only when the argument is true, whereas the United States and
    // Mexico have it with false as well.
    EXPECT_TRUE(CLabelOptionCanadaAdult().HasLinearSeparator(true));
    EXPECT_TRUE(CLabelOptionMXAdult().HasLinearSeparator(false));
}

} // namespace
