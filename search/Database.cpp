/*
 * Runs the program's item and activity searches as stored procedures and turns the returned rows
 * into lists of light item records. DoSearch picks a search from the mode held in m_criteria; each
 * one builds its parameters, passes through Execute and ends in FillProxyList, which merges rows
 * into items and applies the row limit. With nutrient conditions, a second round of reads fetches
 * the values for the collected items. Database errors are caught inside, stored with
 * SetErrorMessage and reported as false, so callers check the result first and the message after.
 */
#include "search/Database.h"

#include "foundation/dataaccess/APIException.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/persist/Frame.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/services/IPreferences.h"
#include "foundation/text/NumberText.h"
#include "foundation/types/SearchText.h"
#include "platform/win/TextConversion.h"
#include "refdata/records/BasicNutrientList.h"
#include "refdata/records/NutrientLoading.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace {

// The gram weight is stored like a nutrient, under this key. LoadProxyNutrientValues always asks
// for it along with the wanted nutrients and then takes it out again, so that it becomes the
// item's weight and never appears among its nutrient values.
constexpr int kGramWeightKey = 1001;
// A longer code matches nothing, so SearchUlvoCode answers it with an empty success and does not
// query the database.
constexpr int kMaxUlvoCodeLength = 7;
// Nutrient sets whose values one read asks for (a bound parameter each).
constexpr std::size_t kNutrientSetsPerRead = 500;
const char* const kNoRecords = "No records returned.";

// The leading decimal integer of a text (blanks skipped), 0 when it has none.
int LeadingInteger(const std::string& text)
{
    // Whatever follows the digits is ignored, so "42abc" gives 42. The fixed base 10 keeps a
    // leading zero from switching to octal: "010" gives 10, not 8.
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

} // namespace

// Passes no nutrient conditions. Mode 11 still works this way, but its items then come back
// without nutrient values, because FillProxyList loads them only when it is given a condition
// list.
bool CDatabase::Search(_ConnectionPtr connection, std::string text, CProxyBaseFoodList* results,
                       bool* truncated)
{
    return DoSearch(std::move(connection), std::move(text), nullptr, results, truncated);
}

// Picks the search for the current criteria. The flag truncated is written only once rows are
// being read in FillProxyList; a rejected text, an unknown mode or a failed command leaves it as
// passed in, so the caller should set it beforehand. Results are added to the list and the list is
// not emptied first.
bool CDatabase::DoSearch(_ConnectionPtr connection, std::string text,
                         const CNutrientSearchCriterionList* nutrients, CProxyBaseFoodList* results,
                         bool* truncated)
{
    // The item search takes precedence over the mode: when it is on, the mode is not looked at and
    // none of the text checks below apply.
    if (m_criteria.GetItemSearch())
        return SearchItems(connection, text, results, truncated);

    // Despite its name this counts the rows already returned, starting from zero. What is still
    // allowed is the search limit minus this number.
    int rowBudget = 0;
    switch (m_criteria.GetMode()) {
    case 0:
        return SearchNames(connection, text, results, truncated);
    case 1:
        // A numeric text goes to the plain name procedure, any other text, and the empty one, to
        // the whole-name procedure.
        return RunNameProcedure(connection,
                                !text.empty() && IsNumericText(text) ? search::kName : search::kWholeName,
                                text, &rowBudget, results, truncated);
    case 2:
        // Modes 2 and 3 check the text here although the called methods check it again, because
        // those return false without setting a message. Without this step the user would see a
        // failure with no reason.
        if (!text.empty() && !IsDigitsOnly(text)) {
            SetErrorMessage(text + " is not a valid Ulvo code ");
            return false;
        }
        return SearchUlvoCode(connection, text, results, truncated);
    case 3:
        if (!text.empty() && !IsNumericText(text)) {
            SetErrorMessage(text + " is not a valid Government code ");
            return false;
        }
        return SearchUSDACode(connection, text, results, truncated);
    case 4:
        return SearchUserCode(connection, text, results, truncated);
    case 5:
        return SearchDeletables(connection, text, results, false, truncated);
    case 6:
        return SearchDeletables(connection, text, results, true, truncated);
    case 7:
        // Text without a leading number becomes key 0, and the search still runs with it.
        return SearchPrimaryKey(connection, LeadingInteger(text), results, truncated);
    case 8:
        // Unlike modes 2 and 3, a text that cannot be a UPC is no error: the search succeeds and
        // adds nothing. Mode 10 treats non-numeric text the same way. An empty text passes this
        // check and is searched.
        if (!text.empty() && !IsValidUPCSearchText(text))
            return true;
        return SearchUPC(connection, text, results, truncated);
    case 9:
        return SearchAllFields(connection, text, results, truncated);
    case 10:
        if (!text.empty() && !IsNumericText(text))
            return true;
        return SearchCodes(connection, text, results, truncated);
    case 11:
        return RunCriteriaProcedure(connection, search::kHiLo, text, nutrients, &rowBudget, results,
                                    truncated);
    default:
        return true;
    }
}

// Runs up to four name procedures that share one row count, so the earlier ones have first claim
// on the limit. With a limit of 500 and 120 rows from the first, the second is asked for at most
// 380. Once the limit is used up, the remaining calls return true without a query.
bool CDatabase::SearchNames(_ConnectionPtr connection, const std::string& text, CProxyBaseFoodList* results,
                            bool* truncated)
{
    int rowBudget = 0;
    bool ok = true;
    if (!text.empty()) {
        // The call stands to the left of "&& ok" so that it runs even after an earlier failure.
        // The other way round, one failed procedure would suppress all that follow. The result is
        // true only if every procedure that ran succeeded.
        ok = RunNameProcedure(connection, search::kWholeName, text, &rowBudget, results, truncated) && ok;
        if (m_criteria.GetFrequencySearch() != 0)
            ok = RunNameProcedure(connection, search::kFrequency, text, &rowBudget, results, truncated) && ok;
    }
    ok = RunNameProcedure(connection, search::kUserAdded, text, &rowBudget, results, truncated) && ok;
    ok = RunNameProcedure(connection, search::kName, text, &rowBudget, results, truncated) && ok;
    return ok;
}

bool CDatabase::SearchAllFields(_ConnectionPtr connection, const std::string& text,
                                CProxyBaseFoodList* results, bool* truncated)
{
    bool ok = true;
    // SearchUlvoCode returns false for text that is not all digits, which would turn a search for
    // an ordinary name into a failure here, so it is called only when it can succeed.
    if (IsDigitsOnly(text))
        ok = SearchUlvoCode(connection, text, results, truncated) && ok;
    ok = SearchUserCode(connection, text, results, truncated) && ok;
    ok = SearchUPC(connection, text, results, truncated) && ok;
    ok = SearchNames(connection, text, results, truncated) && ok;
    return ok;
}

bool CDatabase::SearchCodes(_ConnectionPtr connection, const std::string& text, CProxyBaseFoodList* results,
                            bool* truncated)
{
    // Both searches are run into variables before they are combined; written directly as a || b, a
    // success of the first would skip the second. One success is enough, because a text can pass
    // as numeric without being digits only, and the Ulvo search then returns false by itself.
    const bool byUlvoCode = SearchUlvoCode(connection, text, results, truncated);
    const bool byUserCode = SearchUserCode(connection, text, results, truncated);
    return byUlvoCode || byUserCode;
}

// Runs a procedure that takes the full criteria and a row limit. The limit is sent as text and is
// what remains after the rows counted so far, so the database itself stops early. RunItemProcedure
// then adds the new rows to the count.
bool CDatabase::RunCriteriaProcedure(_ConnectionPtr connection, const std::wstring& procedure,
                                     const std::string& text, const CNutrientSearchCriterionList* nutrients,
                                     int* rowBudget, CProxyBaseFoodList* results, bool* truncated)
{
    const int limit = m_criteria.GetSearchLimit();
    if (*rowBudget >= limit)
        return true;
    const CSearchParameterList parameters = search::NameProcedureParameters(
        m_criteria, procedure, text, nutrients, std::to_string(limit - *rowBudget));
    // Only the high/low procedure hands its conditions on to the row reader, which sets off the
    // extra reads for nutrient values. The names are compared after folding, so differences that
    // FoldName removes do not matter.
    const bool withValues = ado::FoldName(procedure) == ado::FoldName(search::kHiLo);
    return RunItemProcedure(connection, procedure, parameters, m_criteria.GetCommandTimeout(), rowBudget,
                            withValues ? nutrients : nullptr, results, truncated);
}

bool CDatabase::RunNameProcedure(_ConnectionPtr connection, const std::wstring& procedure,
                                 const std::string& text, int* rowBudget, CProxyBaseFoodList* results,
                                 bool* truncated)
{
    return RunCriteriaProcedure(connection, procedure, text, nullptr, rowBudget, results, truncated);
}

bool CDatabase::SearchUlvoCode(_ConnectionPtr connection, const std::string& text,
                               CProxyBaseFoodList* results, bool* truncated)
{
    if (!text.empty() && !IsDigitsOnly(text))
        return false;
    if (text.size() > kMaxUlvoCodeLength)
        return true;
    // The code searches pass -1 as timeout, which makes Execute use the configured one, and a null
    // row counter, so their rows do not reduce what the name searches may return. SearchAllFields
    // relies on this when it mixes both kinds.
    return RunItemProcedure(connection, search::kUlvoCode,
                            search::CodeProcedureParameters(m_criteria, L"@strEC", text), -1, nullptr,
                            nullptr, results, truncated);
}

bool CDatabase::SearchUSDACode(_ConnectionPtr connection, const std::string& text,
                               CProxyBaseFoodList* results, bool* truncated)
{
    if (!text.empty() && !IsNumericText(text))
        return false;
    return RunItemProcedure(connection, search::kUSDACode,
                            search::CodeProcedureParameters(m_criteria, L"@strSC", text), -1, nullptr,
                            nullptr, results, truncated);
}

bool CDatabase::SearchUserCode(_ConnectionPtr connection, const std::string& text,
                               CProxyBaseFoodList* results, bool* truncated)
{
    return RunItemProcedure(connection, search::kUserCode,
                            search::CodeProcedureParameters(m_criteria, L"@strUC", text), -1, nullptr,
                            nullptr, results, truncated);
}

bool CDatabase::SearchUPC(_ConnectionPtr connection, const std::string& text, CProxyBaseFoodList* results,
                          bool* truncated)
{
    return RunItemProcedure(connection, search::kUPC,
                            search::CodeProcedureParameters(m_criteria, L"@strUPC", text), -1, nullptr,
                            nullptr, results, truncated);
}

bool CDatabase::SearchItems(_ConnectionPtr connection, const std::string& text, CProxyBaseFoodList* results,
                            bool* truncated)
{
    return RunItemProcedure(connection, search::kItemSearch, search::ItemSearchParameters(m_criteria, text),
                            -1, nullptr, nullptr, results, truncated);
}

bool CDatabase::SearchDeletables(_ConnectionPtr connection, const std::string& text,
                                 CProxyBaseFoodList* results, bool isUserCode, bool* truncated)
{
    return RunItemProcedure(connection, search::kDeletables,
                            search::DeletablesParameters(m_criteria, text, isUserCode), -1, nullptr, nullptr,
                            results, truncated);
}

// Reads the key once for each item type in the criteria, since one number can exist under several
// types. Each read fills a list of its own that is appended only on success. A type without rows
// sets the "no records" message even if another type is found, so the message means something only
// when the result is false.
bool CDatabase::SearchPrimaryKey(_ConnectionPtr connection, int key, CProxyBaseFoodList* results,
                                 bool* truncated)
{
    const CLongVector& types = m_criteria.GetItemTypes();
    bool found = false;
    try {
        for (int i = 0; i < types.GetCount(); ++i) {
            CProxyBaseFoodList ofType;
            if (SearchPrimaryKeyOfType(connection, key, static_cast<int>(types.GetAt(i)), &ofType,
                                       truncated)) {
                results->Append(ofType);
                found = true;
            }
        }
    } catch (...) {
        // The handler is here because SearchPrimaryKeyOfType lets exceptions from Execute through.
        // A failure ends the loop, and items of types read before it stay in the list.
        SetErrorMessage(FailureText() + TraceADOErrors(connection));
        return false;
    }
    return found;
}

bool CDatabase::SearchPrimaryKeyOfType(_ConnectionPtr connection, int key, int dataType,
                                       CProxyBaseFoodList* results, bool* truncated)
{
    _RecordsetPtr rs =
        Execute(connection, search::kPrimaryKey, search::PrimaryKeyParameters(dataType, key), -1);
    if (rs->GetRecordCount() > 0)
        return ReadProxyRows(rs, results, truncated);
    SetErrorMessage(kNoRecords);
    return false;
}

// Reads activities, joining neighbouring rows that have the same key into one entry. Rows with the
// keys 7, 7, 9 give two: 7 is added when 9 appears, and 9 after the loop. Equal keys have to
// arrive next to each other for this to work.
bool CDatabase::SearchActivities(_ConnectionPtr connection, const std::string& text,
                                 CProxyActivityList* activities)
{
    try {
        _RecordsetPtr rs =
            Execute(connection, search::kActivitySubstring, search::ActivityParameters(text), -1);
        CProxyActivity work;
        long currentKey = -1;
        bool pending = false;
        while (!rs->GetEndOfFile()) {
            std::string name;
            long activityKey = -1;
            double mets = -1.0;
            daxLayer::GetField(rs, L"Name", name, "");
            daxLayer::GetField(rs, L"ActivityKey", activityKey, -1L);
            daxLayer::GetField(rs, L"METs", mets, -1.0);
            if (activityKey != currentKey || currentKey == -1) {
                if (currentKey >= 0) {
                    activities->Add(work);
                    work.Clear();
                }
                work.SetActivityKey(static_cast<int>(activityKey));
                work.SetName(name);
                work.SetMETs(mets);
                currentKey = activityKey;
                pending = true;
            }
            rs->MoveNext();
        }
        // The loop adds an activity only when the next one starts, so the last has to be added
        // here. With no rows, pending stays false and the list is left unchanged.
        if (pending)
            activities->Add(work);
        return true;
    } catch (...) {
        SetErrorMessage(FailureText() + TraceADOErrors(connection));
        return false;
    }
}

bool CDatabase::SearchExtended(_ConnectionPtr connection, const std::string& text,
                               const CExtendedSearchFlags& flags, CProxyBaseFoodList* results,
                               bool* truncated)
{
    _RecordsetPtr rs;
    try {
        rs = Execute(connection, search::kExtended, search::ExtendedParameters(m_criteria, text, flags), -1);
        // Here an empty result counts as a failure with a message, whereas the searches that go
        // through RunItemProcedure return true with nothing added.
        if (rs->GetRecordCount() == 0) {
            SetErrorMessage(kNoRecords);
            return false;
        }
    } catch (...) {
        SetErrorMessage(FailureText() + TraceADOErrors(connection));
        return false;
    }
    // Stands outside the try block because FillProxyList catches its own errors and sets the
    // message itself.
    return ReadProxyRows(rs, results, truncated);
}

bool CDatabase::RunItemProcedure(_ConnectionPtr connection, const std::wstring& procedure,
                                 const CSearchParameterList& parameters, long timeout, int* rowBudget,
                                 const CNutrientSearchCriterionList* nutrients, CProxyBaseFoodList* results,
                                 bool* truncated)
{
    _RecordsetPtr rs;
    try {
        rs = Execute(connection, procedure, parameters, timeout);
        // Counts the rows the database returned, not the items built from them, to match the limit
        // that RunCriteriaProcedure sends. An item with three yields uses three.
        if (rowBudget != nullptr)
            *rowBudget += static_cast<int>(rs->GetRecordCount());
    } catch (...) {
        SetErrorMessage(FailureText() + TraceADOErrors(connection));
        return false;
    }
    // The connection is passed on only when nutrient values have to be read afterwards; in the
    // other case the recordset alone is enough.
    return FillProxyList(rs, nutrients != nullptr ? connection : nullptr, results, nutrients, truncated);
}

// Sends one stored procedure call and returns its rows. Nothing is caught here, so every caller
// needs a handler of its own or one further up, as SearchPrimaryKeyOfType has in SearchPrimaryKey.
_RecordsetPtr CDatabase::Execute(_ConnectionPtr connection, const std::wstring& procedure,
                                 const CSearchParameterList& parameters, long timeout)
{
    _CommandPtr command = daxLayer::GetSPCommand(connection, procedure);
    // Makes ADO match parameters by name. Without it they are matched by position, and the
    // procedures would depend on the order in which the parameter lists are built.
    command->PutNamedParameters(true);
    // A search that names no timeout of its own waits as long as every search
    // does: the search's command timeout, which the preferences set.
    long limit = timeout > 0 ? timeout : m_criteria.GetCommandTimeout();
    // Last step of the fallback: with a timeout of -1, none in the criteria and 90 in the
    // preferences, the command gets 90. If no source gives a positive value, the timeout is not
    // set and the command keeps its own default.
    if (limit <= 0) {
        const IPreferences* preferences = GetApplicationServices().GetPreferences();
        limit = preferences != nullptr ? preferences->GetCommandTimeout() : 0;
    }
    if (limit > 0)
        command->PutCommandTimeout(limit);
    for (const CSearchParameter& p : parameters)
        command->GetParameters()->Append(
            command->CreateParameter(p.name, p.type, ado::adParamInput, p.size, p.value));
    return command->Execute(nullptr, ado::adCmdStoredProc);
}

// Turns the exception being handled into text by throwing it again and sorting it by type. It may
// be called only from inside a catch block; with no exception active, the bare throw ends the
// program. A COM error without a description gives an empty text.
std::string CDatabase::FailureText()
{
    try {
        throw;
    } catch (const daxLayer::CAPIException& e) {
        return e.GetAPIExceptionText();
    } catch (const ado::ComError& e) {
        return e.Description() ? win::WideToUtf8(*e.Description()) : std::string();
    } catch (...) {
        return "Unhandled error.";
    }
}

bool CDatabase::ReadProxyRows(_RecordsetPtr recordset, CProxyBaseFoodList* results, bool* truncated)
{
    return FillProxyList(std::move(recordset), nullptr, results, nullptr, truncated);
}

// Builds items from rows in which an item takes one row per yield. Rows for the same item must be
// adjacent, because a change of key is what ends one item and starts the next. Items without a
// name are dropped. On failure it returns false, but items completed before it remain in the
// results.
bool CDatabase::FillProxyList(_RecordsetPtr recordset, _ConnectionPtr connection, CProxyBaseFoodList* results,
                              const CNutrientSearchCriterionList* nutrients, bool* truncated)
{
    // With nutrient conditions the items wait for their values, which are
    // read for all of them at once (a read per item made a long list slow).
    std::vector<CProxyBaseFood> waiting;
    // Called when an item is complete. With conditions the item is copied into the waiting list,
    // which is why work can be cleared right after; otherwise it goes straight to the results.
    const auto finish = [&](CProxyBaseFood& item) {
        if (nutrients != nullptr)
            waiting.push_back(item);
        else if (!item.GetName().empty())
            results->Add(item);
    };
    // Loads the values of all waiting items, then hands them over in the order they were read.
    // Emptying the list at the end means a later call, such as the one in the error handler, does
    // not add the same items twice.
    const auto addWaiting = [&] {
        if (waiting.empty())
            return;
        LoadProxyNutrientValues(connection, waiting, nutrients);
        for (const CProxyBaseFood& item : waiting) {
            if (!item.GetName().empty())
                results->Add(item);
        }
        waiting.clear();
    };
    try {
        const long rowCount = recordset->GetRecordCount();
        const int limit = m_criteria.GetSearchLimit();
        CProxyBaseFood work;
        long currentKey = -1;
        long rowsRead = 0;
        while (!recordset->GetEndOfFile()) {
            // The limit applies to rows, so it can cut an item off in the middle of its yields. If
            // 600 rows came back and the limit is 500, reading stops after 500 and truncated
            // becomes true; with exactly 500 rows it stays false.
            if (rowsRead >= limit)
                break;
            std::string name, commonName, yieldName, userCode, productName, supplierName;
            long primaryKey = -1, yieldKey = -1, ulvoCode = -1, usdaCode = -1, refNum = -1;
            long productKey = -1, supplierKey = -1;
            short dataType = -1;
            daxLayer::GetField(recordset, L"Name", name, "");
            daxLayer::GetField(recordset, L"CommonName", commonName, "");
            daxLayer::GetField(recordset, L"PrimaryKey", primaryKey, -1L);
            daxLayer::GetField(recordset, L"YieldKey", yieldKey, -1L);
            daxLayer::GetField(recordset, L"YieldName", yieldName, "");
            daxLayer::GetField(recordset, L"BaseFoodType", dataType, static_cast<short>(-1));
            daxLayer::GetField(recordset, L"UlvoCode", ulvoCode, -1L);
            daxLayer::GetField(recordset, L"USDACode", usdaCode, -1L);
            daxLayer::GetField(recordset, L"UserCode", userCode, "");
            daxLayer::GetField(recordset, L"NutrientRefNum", refNum, -1L);
            daxLayer::GetField(recordset, L"ProductKey", productKey, -1L);
            daxLayer::GetField(recordset, L"ProductName", productName, "");
            daxLayer::GetField(recordset, L"SupplierKey", supplierKey, -1L);
            daxLayer::GetField(recordset, L"SupplierName", supplierName, "");

            // The rows (10, yield 1), (10, yield 2), (11, yield 1) give two items. The first row
            // of an item supplies its fields and puts its yield into the item key; each further
            // row only adds a yield. The test for -1 makes the very first row start an item.
            if (primaryKey != currentKey || currentKey == -1) {
                if (currentKey >= 0) {
                    finish(work);
                    work.Clear();
                }
                work.SetItemKey(CItemKey(static_cast<int>(primaryKey), static_cast<int>(yieldKey), dataType));
                work.SetName(name);
                work.SetCommonName(commonName);
                work.SetUlvoCode(static_cast<int>(ulvoCode));
                work.SetUSDACode(static_cast<int>(usdaCode));
                work.SetNutrientRefNum(static_cast<int>(refNum));
                work.SetUserCode(userCode);
                // A product or supplier key of -1 (no value in the row) or 0 means there is none,
                // and the name is then left empty even if the row carries one.
                work.SetProductName(productKey != -1 && productKey != 0 ? productName : std::string());
                work.SetSupplierName(supplierKey != -1 && supplierKey != 0 ? supplierName : std::string());
                currentKey = primaryKey;
            } else {
                work.AddYield(CYieldInfo(static_cast<int>(yieldKey), yieldName));
            }
            ++rowsRead;
            recordset->MoveNext();
        }
        // The last item has no following row to complete it, so it is finished here, and this has
        // to happen before the waiting items are handed over.
        if (currentKey >= 0)
            finish(work);
        addWaiting();
        *truncated = rowCount > rowsRead;
        return true;
    } catch (...) {
        SetErrorMessage(FailureText());
        // The items read before the failure are kept, with their values.
        addWaiting();
        *truncated = false;
        return false;
    }
}

// Fills in the gram weight and nutrient values of all items with few reads: collect the wanted
// keys, collect the distinct nutrient sets, read them in batches, then give each item the rows of
// its set. It reports no failure; the items then simply keep no values.
void CDatabase::LoadProxyNutrientValues(_ConnectionPtr connection, std::vector<CProxyBaseFood>& items,
                                        const CNutrientSearchCriterionList* nutrients)
{
    // The gram weight, then the conditions' nutrients that are stored (a
    // computed one has no stored value).
    CBasicNutrientList wanted;
    wanted.CreateEntries();
    wanted.AddValue(kGramWeightKey, -1);
    for (int i = 0; nutrients != nullptr && i < nutrients->GetCount(); ++i) {
        const int key = nutrients->GetNutrientKeyAt(i);
        // Two conditions may name the same nutrient, for example a lower and an upper bound, and
        // its key should be asked for only once. The check also covers the gram weight key added
        // above.
        if (!wanted.HasKey(key))
            wanted.AddValue(key, -1);
    }
    std::vector<int> sets;
    for (const CProxyBaseFood& item : items)
        sets.push_back(item.GetNutrientRefNum());
    // Several items can refer to the same nutrient set. unique removes only neighbouring
    // duplicates, so the sort must come first: 8, 3, 8 becomes 3, 8, and each set is read once.
    std::sort(sets.begin(), sets.end());
    sets.erase(std::unique(sets.begin(), sets.end()), sets.end());
    // The rows of each set in the order of their keys.
    std::map<int, std::vector<std::pair<long, double>>> stored;
    try {
        // With 1200 sets this makes three reads, of 500, 500 and 200. Each sends its sets as a
        // comma-separated text such as "3,8,15". If any of them fails, the rows of the earlier
        // ones are not used either, since the method returns before giving out values.
        for (std::size_t first = 0; first < sets.size(); first += kNutrientSetsPerRead) {
            std::string list;
            for (std::size_t i = first; i < std::min(sets.size(), first + kNutrientSetsPerRead); ++i)
                list += (i == first ? "" : ",") + std::to_string(sets[i]);
            const CSearchParameterList parameters =
                search::NutrientValuesParameters(list, wanted.GetKeyListText());
            _RecordsetPtr rs =
                Execute(connection, search::kNutrientValues, parameters, m_criteria.GetCommandTimeout());
            for (; !rs->GetEndOfFile(); rs->MoveNext()) {
                long set = -1;
                long key = -1;
                double value = -1.0;
                daxLayer::GetField(rs, L"NutrientRefNum", set, -1L);
                daxLayer::GetField(rs, L"NutrientKey", key, -1L);
                daxLayer::GetField(rs, L"NutrientValue", value, -1.0);
                stored[static_cast<int>(set)].emplace_back(key, value);
            }
        }
    } catch (...) {
        // The items are listed without their values, as a failed read of
        // one item's values left it.
        return;
    }
    for (CProxyBaseFood& item : items) {
        // Each item gets a fresh list, even when items share a set, because the stored values are
        // applied with the item's own IsUlvoItem flag and can come out differently.
        CBasicNutrientList list;
        list.CreateEntries();
        const auto rows = stored.find(item.GetNutrientRefNum());
        if (rows != stored.end()) {
            for (const auto& [key, value] : rows->second)
                CPersist::SetStoredNutrientValue(list, key, value, item.IsUlvoItem());
        }
        const int gramIndex = list.IndexOf(kGramWeightKey);
        // -1 marks a weight that is not known, when the item's set has no gram weight entry.
        item.SetGramWeight(gramIndex >= 0 ? list.GetAt(gramIndex)->GetValue() : -1);
        for (int i = 0; i < list.GetCount(); ++i) {
            const CNutrientValueEntry* entry = list.GetAt(i);
            if (entry->GetKey() != kGramWeightKey)
                item.AddNutrientValue(entry->GetKey(), entry->GetValue());
        }
    }
}
