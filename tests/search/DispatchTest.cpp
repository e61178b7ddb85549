// Which procedures a search runs, with which parameters, and what it makes
// of their answers: the search procedures are replaced by recorders for the
// length of each test.

#include "SearchRowsTest.h"
#include "tests/support/TestDatabase.h"

#include "search/Database.h"
#include "search/SearchParameters.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using korvana::test::Backend;
using korvana::test::TestDatabase;
using search_test::Row;
using search_test::Rows;

// One run of a replaced procedure, as its recorder saw it. Tests read these in the order in which
// the procedures ran.
struct Call
{
    std::wstring procedure;
    std::map<std::wstring, std::wstring> inputs; // by folded name; only those sent
    long timeout = 0;                            // the command timeout it ran with
};

// Swaps the bodies of the search procedures in the shared catalogue for recorders, while the
// searches run over a real SQLite connection. A recorder notes the call in calls and replies with
// the rows that answers holds for its name. Tests fill answers first, search, and then read calls;
// where a test searches more than once, it clears calls in between.
class Dispatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The real definitions have to be registered first, because each fake is a copy of one
        // that keeps its parameters and changes only the body.
        search::RegisterSearchProcedures();
        for (const std::wstring& name : Procedures()) {
            // Find's result is used unchecked, so each name in Procedures() must be one that
            // RegisterSearchProcedures registers.
            ado::ProcedureDefinition fake = *ado::ProcedureCatalogue::Instance().Find(name);
            // The body keeps a pointer to the running test, so it must not stay in the catalogue
            // once the test is over. The name is copied because the loop variable ends with its
            // round.
            fake.body = [this, name](ado::ProcedureCall& call) -> _RecordsetPtr {
                Call recorded{name, {}, call.GetConnection().GetCommandTimeout()};
                for (const auto& p : ado::ProcedureCatalogue::Instance().Find(name)->parameters) {
                    const ado::Variant& v = call.In(ado::FoldName(p.name));
                    // Parameters that are empty or null are left out of the record, so looking one
                    // up in inputs then gives an empty text.
                    if (!v.IsEmptyOrNull())
                        recorded.inputs[ado::FoldName(p.name)] = call.InString(ado::FoldName(p.name));
                }
                calls.push_back(recorded);
                const auto answer = answers.find(name);
                // A procedure without an entry in answers returns no rows and no error, so a chain
                // of searches goes on to its next step.
                return Rows(answer != answers.end() ? answer->second : std::vector<Row>{});
            };
            ado::ProcedureCatalogue::Instance().Register(fake);
        }
        db_ = std::make_unique<TestDatabase>(Backend::SQLite);
        conn_ = db_->Connect();
    }
    void TearDown() override
    {
        // The connection is let go before the database that made it.
        conn_.reset();
        db_.reset();
        search::RegisterSearchProcedures(); // the real ones again
    }

    // The procedures that get a recorder. search::kNutrientValues is not among them, so a test
    // that wants to watch it must replace it itself.
    static std::vector<std::wstring> Procedures()
    {
        return {search::kWholeName,  search::kName,
                search::kFrequency,  search::kUserAdded,
                search::kHiLo,       search::kUlvoCode,
                search::kUSDACode,   search::kUserCode,
                search::kUPC,        search::kDeletables,
                search::kItemSearch, search::kPrimaryKey,
                search::kExtended,   search::kActivitySubstring};
    }

    // The names in the order of the runs, with repeats kept, so a comparison also catches a
    // procedure that ran twice or too early.
    std::vector<std::wstring> Ran() const
    {
        std::vector<std::wstring> names;
        for (const Call& c : calls)
            names.push_back(c.procedure);
        return names;
    }

    std::vector<Call> calls;
    // Looked up when the procedure runs, so a test can change the rows between two searches
    // without registering anything again.
    std::map<std::wstring, std::vector<Row>> answers;
    std::unique_ptr<TestDatabase> db_;
    _ConnectionPtr conn_;
};

TEST_F(Dispatch, ModesChooseProcedures)
{
    const struct
    {
        // In mode 1 the text decides: 12 runs kName, while "12 oz" and an empty text run
        // kWholeName. Mode 9 tries the codes first and then the names; ab cannot be an Ulvo code,
        // so kUlvoCode drops out for it.
        int mode;
        std::string text;
        // False goes with an error message in this table. A text can also be passed over quietly:
        // eight digits in mode 2, or 12345 in mode 8, run nothing and still return true.
        bool answer;
        // In running order. An empty text in mode 0 skips the whole-name and frequency searches
        // and leaves the other two.
        std::vector<std::wstring> ran;
        // Left empty where the search must not touch the message that was set before it.
        std::string error;
    } cases[] = {
        {0,
         "apple pie",
         true,
         {search::kWholeName, search::kFrequency, search::kUserAdded, search::kName},
         ""},
        {0, "", true, {search::kUserAdded, search::kName}, ""},
        {1, "12", true, {search::kName}, ""},
        {1, "12 oz", true, {search::kWholeName}, ""},
        {1, "", true, {search::kWholeName}, ""},
        {2, "12a", false, {}, "12a is not a valid Ulvo code "},
        {2, "12345678", true, {}, ""},
        {2, "1234567", true, {search::kUlvoCode}, ""},
        {3, "1.5", true, {search::kUSDACode}, ""},
        {3, "1,5", true, {search::kUSDACode}, ""},
        {3, "1.5.1", false, {}, "1.5.1 is not a valid Government code "},
        {4, "ab", true, {search::kUserCode}, ""},
        {5, "ab", true, {search::kDeletables}, ""},
        {8, "12345", true, {}, ""},
        {8, "123*", true, {search::kUPC}, ""},
        {9,
         "12",
         true,
         {search::kUlvoCode, search::kUserCode, search::kUPC, search::kWholeName, search::kFrequency,
          search::kUserAdded, search::kName},
         ""},
        {9,
         "ab",
         true,
         {search::kUserCode, search::kUPC, search::kWholeName, search::kFrequency, search::kUserAdded,
          search::kName},
         ""},
        {10, "abc", true, {}, ""},
        {10, "1.5", true, {search::kUserCode}, ""}, // the maker's code refuses 1.5 silently
        {11, "", true, {search::kHiLo}, ""},
        {12, "abc", true, {}, ""},
    };
    // No answers are set, so each procedure returns nothing and no chain ends early because its
    // row limit is reached.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.text);
        // The recorders add to a list that outlives the case, so the runs of earlier cases would
        // be counted again.
        calls.clear();
        CSelectionCriteria criteria;
        criteria.SetMode(c.mode);
        criteria.AddItemType(2);
        CDatabase search(criteria);
        // A known message from before the search. Finding it afterwards proves that Search neither
        // clears nor replaces the message when it has nothing to report.
        search.SetErrorMessage("earlier");
        CProxyBaseFoodList list;
        bool truncated = false;
        EXPECT_EQ(search.Search(conn_, c.text, &list, &truncated), c.answer);
        EXPECT_EQ(Ran(), c.ran);
        EXPECT_EQ(search.GetErrorMessage(), c.error.empty() ? "earlier" : c.error);
    }
}

// Every search waits on its database for the search's command timeout (the
// preferences' CommandTimeout) and no longer, whatever procedures it runs.
TEST_F(Dispatch, EverySearchRunsWithTheSearchsCommandTimeout)
{
    constexpr int kTimeout = 7; // none of the data layer's own limits
    // Checks the runs since calls was last cleared. With no runs it passes without checking
    // anything, which is why ran is counted beside it.
    const auto check = [&](const std::string& what) {
        for (const Call& call : calls)
            EXPECT_EQ(call.timeout, kTimeout)
                << what << ": " << std::string(call.procedure.begin(), call.procedure.end());
    };
    std::size_t ran = 0;
    // Goes through the modes twice, first with their own procedures and then with the item search
    // flag, which sends them to kItemSearch.
    for (const bool items : {false, true}) {
        for (int mode = 0; mode <= 11; ++mode) {
            calls.clear();
            CSelectionCriteria criteria;
            criteria.SetMode(mode);
            criteria.AddItemType(1);
            criteria.AddItemType(2);
            criteria.SetItemSearch(items);
            criteria.SetCommandTimeout(kTimeout);
            CDatabase search(criteria);
            CProxyBaseFoodList list;
            bool truncated = false;
            // The result is ignored, because with empty answers some modes fail, such as the
            // search by primary key; only the timeouts matter here.
            search.Search(conn_, "12", &list, &truncated);
            check("mode " + std::to_string(mode) + (items ? " within items" : ""));
            ran += calls.size();
        }
    }
    CSelectionCriteria criteria;
    criteria.SetCommandTimeout(kTimeout);
    CDatabase search(criteria);
    calls.clear();
    CProxyBaseFoodList list;
    bool truncated = false;
    // These two searches have methods of their own and are not chosen by a mode, so the loop above
    // does not cover them.
    search.SearchExtended(conn_, "12", CExtendedSearchFlags(), &list, &truncated);
    CProxyActivityList activities;
    search.SearchActivities(conn_, "walk", &activities);
    EXPECT_EQ(Ran(), (std::vector<std::wstring>{search::kExtended, search::kActivitySubstring}));
    check("the extended and the activity searches");
    // Proves that the 24 searches of the loop did run procedures, so that the timeout checks were
    // not all made on empty lists.
    EXPECT_GT(ran, 12u);
}

TEST_F(Dispatch, ItemSearchFlagTakesEveryMode)
{
    CSelectionCriteria criteria;
    criteria.SetMode(2);
    // Without the flag, mode 2 would refuse 12a as an Ulvo code and run nothing. With it the text
    // goes through unchecked, and the mode travels along as @strcrittype.
    criteria.SetItemSearch(true);
    CDatabase search(criteria);
    CProxyBaseFoodList list;
    bool truncated = false;
    EXPECT_TRUE(search.Search(conn_, "12a", &list, &truncated));
    ASSERT_EQ(Ran(), std::vector<std::wstring>{search::kItemSearch});
    EXPECT_EQ(calls[0].inputs[L"@strcrit1"], L"12a");
    EXPECT_EQ(calls[0].inputs[L"@strcrittype"], L"2");
    // No limit was set on these criteria, and the procedure is still asked for 500 rows.
    EXPECT_EQ(calls[0].inputs[L"@strtop"], L"500");
}

TEST_F(Dispatch, NameChainSharesTheRowBudget)
{
    CSelectionCriteria criteria;
    criteria.SetSearchLimit(500);
    // The whole-name search fills the limit: nothing else runs.
    answers[search::kWholeName] = search_test::Items(500);
    {
        CDatabase search(criteria);
        CProxyBaseFoodList list;
        // Starts as true, so the false expected below must have been written by the search.
        bool truncated = true;
        EXPECT_TRUE(search.Search(conn_, "pie", &list, &truncated));
        EXPECT_EQ(Ran(), std::vector<std::wstring>{search::kWholeName});
        EXPECT_EQ(list.GetCount(), 500);
        // Exactly as many rows as the limit allows does not count as truncated.
        EXPECT_FALSE(truncated);
    }
    // 120 rows leave 380 for the next; the frequency search asks for its own
    // limit; an item that two procedures return is listed once, first place.
    calls.clear();
    answers[search::kWholeName] = search_test::Items(120);
    // Item 5 is already among the 120 rows of the whole-name search and 121 is new, so 122
    // returned rows make 121 listed items.
    answers[search::kName] = {Row{121}, Row{5}};
    CDatabase search(criteria);
    CProxyBaseFoodList list;
    bool truncated = true;
    EXPECT_TRUE(search.Search(conn_, "apple pie", &list, &truncated));
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].inputs[L"@strtop"], L"500");
    EXPECT_EQ(calls[0].inputs[L"@strcrit1"], L"apple pie");
    // The frequency search asks for 8 rows, whatever is left of the 500.
    EXPECT_EQ(calls[1].inputs[L"@strtop"], L"8");
    EXPECT_EQ(calls[1].inputs[L"@strfreqcount"], L"1");
    EXPECT_EQ(calls[1].inputs[L"@strpriorityceiling"], L"20");
    // 500 less the 120 rows found. The frequency and user-added searches return nothing, so the
    // last search is offered 380 as well.
    EXPECT_EQ(calls[2].inputs[L"@strtop"], L"380");
    EXPECT_EQ(calls[3].inputs[L"@strtop"], L"380");
    // The name search gets the words one by one, where the whole-name search got "apple pie" in a
    // single parameter.
    EXPECT_EQ(calls[3].inputs[L"@strcrit2"], L"pie");
    EXPECT_EQ(list.GetCount(), 121);
    CProxyBaseFood proxy;
    list.GetAt(4, proxy);
    // Index 4 is where the whole-name search put item 5; the later repeat did not move it.
    EXPECT_EQ(proxy.GetKey(), 5);
}

// A nutrient search of 1,201 items reads their values in three reads (of
// 500, 500 and 201 nutrient sets), not one per item, and each item gets the
// values of its own set.
TEST_F(Dispatch, NutrientSearchReadsTheValuesOfAllItemsInFewReads)
{
    answers[search::kHiLo] = search_test::Items(1201);
    std::vector<std::vector<long>> reads;
    std::vector<std::wstring> keys;
    // This procedure has no recorder from the fixture, so the test puts in its own. The body
    // refers to local variables of the test and must not run after the test has ended.
    ado::ProcedureDefinition values = *ado::ProcedureCatalogue::Instance().Find(search::kNutrientValues);
    values.body = [&](ado::ProcedureCall& call) -> _RecordsetPtr {
        std::vector<long> sets;
        // All sets of one read arrive in a single text with commas between them, which is split
        // back into numbers here.
        std::wstringstream in(call.InString(L"@strRNs"));
        for (std::wstring set; std::getline(in, set, L',');)
            sets.push_back(std::stol(set));
        reads.push_back(sets);
        keys.push_back(call.InString(L"@strNutIDs"));
        // Set n holds n grams and n / 10 of fat; the odd sets no fat.
        ado::detail::Snapshot s;
        s.columns = {
            {L"NutrientRefNum", ado::VT_I4}, {L"NutrientKey", ado::VT_I4}, {L"NutrientValue", ado::VT_R8}};
        for (const long set : sets) {
            if (set % 2 == 0)
                s.rows.push_back(
                    {ado::Variant::FromI4(set), ado::Variant::FromI4(17), ado::Variant::FromR8(set / 10.0)});
            // The value under key 1001 comes back as the item's gram weight and not as a nutrient.
            // That is why items with an even key end up with one nutrient value and the others
            // with none.
            s.rows.push_back(
                {ado::Variant::FromI4(set), ado::Variant::FromI4(1001), ado::Variant::FromR8(set)});
        }
        return ado::Recordset::FromSnapshot(std::move(s), nullptr);
    };
    ado::ProcedureCatalogue::Instance().Register(values);

    CSelectionCriteria criteria;
    criteria.SetMode(11);
    // Far above 1201, so that the row limit cuts nothing off and all three reads are needed.
    criteria.SetSearchLimit(65000);
    CNutrientSearchCriterionList nutrients;
    // One condition: nutrient 17 above 1. The replaced kHiLo does not apply it, so item 2 stays in
    // the list although its fat is only 0.2.
    nutrients.FromText("17,>,1;");
    CDatabase search(criteria);
    CProxyBaseFoodList list;
    bool truncated = true;
    ASSERT_TRUE(search.DoSearch(conn_, "", &nutrients, &list, &truncated)) << search.GetErrorMessage();
    ASSERT_EQ(reads.size(), 3u);
    EXPECT_EQ(reads[0].size(), 500u);
    EXPECT_EQ(reads[1].size(), 500u);
    EXPECT_EQ(reads[2].size(), 201u);
    EXPECT_EQ(reads[2].back(), 1201);
    // The weight's key is asked for together with the nutrient of the condition, so the weights
    // need no read of their own.
    EXPECT_EQ(keys[0], L"1001,17");
    ASSERT_EQ(list.GetCount(), 1201);
    // The first two and the last two items, and both sides of the border between the first and
    // second read: index 499 is the last of its 500 sets and 500 starts the next. Odd and even
    // keys are both among them.
    for (const int index : {0, 1, 499, 500, 1199, 1200}) {
        SCOPED_TRACE(index);
        CProxyBaseFood item;
        ASSERT_TRUE(list.GetAt(index, item));
        EXPECT_EQ(item.GetKey(), index + 1);
        EXPECT_DOUBLE_EQ(item.GetGramWeight(), index + 1);
        if (item.GetKey() % 2 == 0) {
            ASSERT_EQ(item.GetNutrientValueCount(), 1);
            EXPECT_EQ(item.GetNutrientValueAt(0).first, 17);
            EXPECT_DOUBLE_EQ(item.GetNutrientValueAt(0).second, (index + 1) / 10.0);
        } else {
            EXPECT_EQ(item.GetNutrientValueCount(), 0);
        }
    }
}

TEST_F(Dispatch, PrimaryKeyRunsOncePerType)
{
    CSelectionCriteria criteria;
    criteria.SetMode(7);
    criteria.AddItemType(1);
    criteria.AddItemType(2);
    // Only the recorder of type 2 answers with a row.
    ado::ProcedureDefinition byType = *ado::ProcedureCatalogue::Instance().Find(search::kPrimaryKey);
    // Replaces the fixture's recorder for this procedure, because answers goes by name alone and
    // cannot give a different reply for each item type.
    byType.body = [this](ado::ProcedureCall& call) -> _RecordsetPtr {
        calls.push_back({search::kPrimaryKey,
                         {{L"@itype", call.InString(L"@itype")}, {L"@ipk", call.InString(L"@ipk")}}});
        return Rows(call.InLong(L"@itype") == 2 && call.InLong(L"@ipk") == 42 ? std::vector<Row>{Row{42}}
                                                                              : std::vector<Row>{});
    };
    ado::ProcedureCatalogue::Instance().Register(byType);

    CDatabase search(criteria);
    CProxyBaseFoodList list;
    bool truncated = true;
    // Only the leading number of the text counts, so "42 and more" looks for key 42.
    EXPECT_TRUE(search.Search(conn_, "42 and more", &list, &truncated));
    EXPECT_EQ(list.GetCount(), 1);
    // The message is set although the search succeeds and lists the item: one of the two types
    // found nothing. Callers must go by the result and not by the message.
    EXPECT_EQ(search.GetErrorMessage(), "No records returned.");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].inputs[L"@itype"], L"1");
    EXPECT_EQ(calls[1].inputs[L"@ipk"], L"42");

    calls.clear();
    // A text that does not start with a number is looked up as key 0 and not refused beforehand.
    EXPECT_FALSE(search.Search(conn_, "abc", &list, &truncated)) << "key 0 is nowhere";
    EXPECT_EQ(calls[0].inputs[L"@ipk"], L"0");

    CSelectionCriteria noTypes;
    noTypes.SetMode(7);
    CDatabase withoutTypes(noTypes);
    // With no item type there is nothing to look in. The search fails as well, but leaves the
    // message empty.
    EXPECT_FALSE(withoutTypes.Search(conn_, "42", &list, &truncated));
    EXPECT_EQ(withoutTypes.GetErrorMessage(), "");
}

TEST_F(Dispatch, ProcedureFailureIsReported)
{
    ado::ProcedureDefinition failing = *ado::ProcedureCatalogue::Instance().Find(search::kUserCode);
    // Throws from inside the procedure, to show that the search turns the exception into a false
    // result and a message and does not let it out.
    failing.body = [](ado::ProcedureCall&) -> _RecordsetPtr { throw std::runtime_error("disk on fire"); };
    ado::ProcedureCatalogue::Instance().Register(failing);
    CSelectionCriteria criteria;
    criteria.SetMode(4);
    CDatabase search(criteria);
    CProxyBaseFoodList list;
    bool truncated = true;
    EXPECT_FALSE(search.Search(conn_, "x", &list, &truncated));
    // Looks for the text anywhere in the message, so that words added around it do not matter.
    EXPECT_NE(search.GetErrorMessage().find("disk on fire"), std::string::npos) << search.GetErrorMessage();
    // Mode 10: the user-code failure does not fail the chain when the code search ran.
    criteria.SetMode(10);
    CDatabase codes(criteria);
    // The failing user-code procedure is still registered here. The text 12 can be read as a code,
    // unlike 1.5 in the table of modes, so the other search of this mode has something to run
    // with.
    EXPECT_TRUE(codes.Search(conn_, "12", &list, &truncated));
}

} // namespace
