#include "search/SearchParameters.h"
#include "search/NutrientSearchCriterion.h"

#include "platform/win/TextConversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "name=value" per parameter, in order.
std::vector<std::string> Texts(const CSearchParameterList& list)
{
    std::vector<std::string> texts;
    for (const CSearchParameter& p : list) {
        std::string value = p.value.Type() == ado::VT_BSTR ? win::WideToUtf8(p.value.String()) : "";
        if (p.value.Type() != ado::VT_BSTR) {
            std::int64_t i = 0;
            p.value.ToInt64(i);
            value = std::to_string(i);
        }
        texts.push_back(win::WideToUtf8(p.name) + "=" + value);
    }
    return texts;
}

using Names = std::vector<std::string>;

TEST(SearchParameters, NameProcedures)
{
    CSelectionCriteria criteria;
    criteria.AddItemType(2);
    criteria.AddItemType(1);
    const struct
    {
        const wchar_t* procedure;
        std::string text;
        int orSearch;
        Names expected;
    } cases[] = {
        {search::kName,
         "Apple Pie, Baked/Sliced",
         0,
         {"@strType=2,1", "@strTop=380", "@strCrit1=apple", "@strCrit2=pie", "@strCrit3=baked",
          "@strCrit4=sliced"}},
        {search::kWholeName,
         "Apple Pie, Baked/Sliced",
         0,
         {"@strType=2,1", "@strTop=380", "@strCrit1=Apple Pie, Baked/Sliced"}},
        {search::kName,
         "one two three four five",
         1,
         {"@strType=2,1", "@strTop=380", "@strCrit1=one", "@strCrit2=two", "@strCrit3=three",
          "@strCrit4=four", "@bitISORSearch=-1"}},
        {search::kUserAdded, " , ,, ", 0, {"@strType=2,1", "@strTop=380"}},
        {search::kFrequency,
         "pie",
         0,
         {"@strType=2,1", "@strTop=8", "@strCrit1=pie", "@strFreqCount=1", "@strPriorityCeiling=20"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        criteria.SetORSearch(c.orSearch);
        EXPECT_EQ(Texts(search::NameProcedureParameters(criteria, c.procedure, c.text, nullptr, "380")),
                  c.expected);
    }

    // Groups, and the frequency search's own top only while it is switched on.
    criteria.SetORSearch(0);
    CLongVector groups;
    groups.Add(10);
    groups.Add(11);
    criteria.SetIncludedGroups(groups);
    criteria.SetExcludedGroups(groups);
    criteria.SetFrequencySearch(0);
    EXPECT_EQ(Texts(search::NameProcedureParameters(criteria, search::kFrequency, "", nullptr, "7")),
              (Names{"@strType=2,1", "@strTop=7", "@strGroupInc=10,11", "@strGroupExc=10,11",
                     "@strFreqCount=1", "@strPriorityCeiling=20"}));
}

TEST(SearchParameters, NutrientCriteria)
{
    CNutrientSearchCriterionList nutrients;
    nutrients.FromText("17,>,10:60,<=,2.5:3,=,12.3456789:4,<,1;");
    nutrients.AddValues(5, 1, -5);
    CSelectionCriteria criteria;
    const Names texts =
        Texts(search::NameProcedureParameters(criteria, search::kHiLo, "", &nutrients, "1000"));
    EXPECT_EQ(texts, (Names{"@strTop=1000", "@strNutKey1=17", "@strNutSymbol1=>", "@strNutValue1=10",
                            "@strNutKey2=60", "@strNutSymbol2=<=", "@strNutValue2=2.5", "@strNutKey3=3",
                            "@strNutSymbol3==", "@strNutValue3=12.3457"}));

    CNutrientSearchCriterionList negative;
    negative.AddValues(5, 1, -5);
    EXPECT_EQ(Texts(search::NameProcedureParameters(criteria, search::kHiLo, "", &negative, "1")).back(),
              "@strNutValue1=");
}

TEST(SearchParameters, TypesAndSizes)
{
    CSelectionCriteria criteria;
    criteria.SetMode(4);
    const CSearchParameterList items = search::ItemSearchParameters(criteria, "Crème");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].type, ado::adBSTR);
    EXPECT_EQ(items[0].size, 5) << "characters, not bytes";
    EXPECT_EQ(items[2].name, L"@strCritType");
    EXPECT_EQ(items[2].type, ado::adTinyInt);
    EXPECT_EQ(items[2].size, 2);
    EXPECT_EQ(items[2].value.Type(), ado::VT_I2);

    const CSearchParameterList deletables = search::DeletablesParameters(criteria, "", true);
    ASSERT_EQ(Texts(deletables), (Names{"@strTop=500", "@bIsUserCode=-1"}));
    EXPECT_EQ(deletables[1].type, ado::adBoolean);
    EXPECT_EQ(deletables[1].size, 1);
    criteria.SetSearchLimit(0);
    EXPECT_EQ(Texts(search::DeletablesParameters(criteria, "a b", false)),
              (Names{"@strCrit1=a", "@strCrit2=b"}));

    EXPECT_EQ(Texts(search::CodeProcedureParameters(criteria, L"@strEC", "")), (Names{"@strEC="}));
    const CSearchParameterList key = search::PrimaryKeyParameters(2, 42);
    EXPECT_EQ(Texts(key), (Names{"@iType=2", "@iPK=42"}));
    EXPECT_EQ(key[0].type, ado::adInteger);
    EXPECT_EQ(key[0].size, 0);

    CExtendedSearchFlags flags;
    flags.allowBlanks = false;
    flags.hasNotes = true;
    criteria.SetText(0, "1/2/2020");
    EXPECT_EQ(Texts(search::ExtendedParameters(criteria, "pie", flags)),
              (Names{"@strCrit1=pie", "@strCreateStart=1/2/2020", "@iAllowBlanks=0", "@iHasUserCode=0",
                     "@iHasCost=0", "@iHasNotes=-1", "@iHasIngStmt=0"}));
}

} // namespace
