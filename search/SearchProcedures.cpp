// The search procedures, one implementation for every backend. Every value a
// caller sends (words, codes, key lists, row counts, nutrient conditions)
// is parsed here into typed values and bound as a parameter; the SQL text
// is built only from this file's constants.
//
// Matching rules, alike on SQLite and PostgreSQL:
// - Names: a word matches wherever it occurs in the item's name, also inside
//   a longer word ("chick" finds "Chicken"); every given word must occur, in
//   any order. Letter case is ignored for every alphabet (both backends
//   lower-case through the same Unicode rules), accents are not: "creme" does
//   not find "Crème". Quotes, "%" and "_" match only themselves. No words
//   match every name.
// - The whole-name search looks for the text as one piece; names that begin
//   with it come first.
// - Codes: maker's and government codes are whole numbers compared exactly;
//   user codes match from their start, ignoring case; bar codes of twelve
//   digits match exactly, a "*" stands for any run of characters.
// - Item types, groups: an item's type must be one of the listed types; with
//   included groups it must be in every one of them (in any one of them for
//   an OR search); it must be in none of the excluded groups.
// - Results come one row per item and yield (items without stored yields
//   get their default yield 1), the rows of an item together, by name
//   (ignoring case) unless a procedure says otherwise; a row limit counts
//   rows.

#include "search/SearchParameters.h"

#include "foundation/text/NumberText.h"
#include "platform/ado/Ado.h"
#include "platform/win/OleDate.h"
#include "platform/win/TextConversion.h"

#include <cwctype>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace search {

namespace {

using ado::ProcedureCall;
using ado::ProcedureDefinition;
using ado::ProcedureParameter;
using ado::Variant;
namespace sql = ado::sql;

constexpr long kFirstUserKey = 2'000'000;

Variant Int(long v)
{
    return Variant::FromI4(static_cast<std::int32_t>(v));
}

std::string Utf8(const std::wstring& text)
{
    return win::WideToUtf8(text);
}

// A whole number written in decimal digits, with an optional leading "-";
// nothing else.
std::optional<long> ParseWhole(std::wstring text)
{
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    std::size_t start = text[0] == L'-' ? 1 : 0;
    if (start == text.size())
        return std::nullopt;
    for (std::size_t i = start; i < text.size(); ++i) {
        if (text[i] < L'0' || text[i] > L'9')
            return std::nullopt;
    }
    const long long value = std::stoll(text);
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<long>(value);
}

// "2,1,3,18": keys separated by ","; anything else is refused.
std::vector<long> ParseKeyList(const ProcedureCall& call, const wchar_t* name)
{
    const std::wstring text = call.InString(name);
    std::vector<long> keys;
    if (text.empty())
        return keys;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(L',', start);
        const auto key =
            ParseWhole(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (!key)
            throw std::invalid_argument(Utf8(std::wstring(name) + L" is not a list of keys: " + text));
        keys.push_back(*key);
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
    return keys;
}

// A row count; absent (or empty) means no limit.
std::optional<long> ParseCount(const ProcedureCall& call, const wchar_t* name)
{
    const std::wstring text = call.InString(name);
    if (text.empty())
        return std::nullopt;
    const auto count = ParseWhole(text);
    if (!count || *count < 0)
        throw std::invalid_argument(Utf8(std::wstring(name) + L" is not a row count: " + text));
    return count;
}

std::vector<std::wstring> Words(const ProcedureCall& call)
{
    std::vector<std::wstring> words;
    for (const wchar_t* name : {L"@strCrit1", L"@strCrit2", L"@strCrit3", L"@strCrit4"}) {
        const std::wstring word = call.InString(name);
        if (!word.empty())
            words.push_back(word);
    }
    return words;
}

// SQL text and its parameters, kept in the order of the text.
struct Fragment
{
    std::wstring text;
    std::vector<Variant> params;

    void Add(const std::wstring& more, std::vector<Variant> moreParams = {})
    {
        text += more;
        params.insert(params.end(), moreParams.begin(), moreParams.end());
    }
    void Add(const Fragment& other) { Add(other.text, other.params); }
};

ado::Provider ProviderOf(ProcedureCall& call)
{
    return call.GetConnection().GetProvider();
}

// The condition that the expression holds every word (tested on every row
// scanned, hence in the backend's quickest form).
Fragment HoldsEveryWord(const std::wstring& expression, const std::vector<std::wstring>& words,
                        ado::Provider provider)
{
    Fragment f{L"1 = 1", {}};
    for (const std::wstring& word : words)
        f.Add(L" AND " + sql::LikeInsensitive(expression, provider),
              {Variant::FromString(sql::ContainsPattern(word))});
    return f;
}

// The item rows of the items that satisfy a condition on b (BaseFoodName),
// with the caller's joins, order and row limit.
class ItemQuery
{
public:
    // Further tables joined to b (their parameters come before the conditions').
    void Join(const Fragment& join) { joins_.Add(L" " + join.text, join.params); }
    void Where(const Fragment& condition) { where_.Add(L" AND (" + condition.text + L")", condition.params); }
    void Where(const std::wstring& condition, std::vector<Variant> params = {})
    {
        Where(Fragment{condition, std::move(params)});
    }
    void OrderFirstBy(const Fragment& order) { order_.Add(order.text + L", ", order.params); }
    void Limit(std::optional<long> rows) { limit_ = rows; }

    void Types(const ProcedureCall& call)
    {
        const std::vector<long> types = ParseKeyList(call, L"@strType");
        if (types.empty())
            return;
        Fragment f{L"b.Type IN (", {}};
        for (std::size_t i = 0; i < types.size(); ++i)
            f.Add(i == 0 ? L"?" : L", ?", {Int(types[i])});
        f.Add(L")");
        Where(f);
    }

    void Groups(const ProcedureCall& call, bool withExcluded)
    {
        const std::vector<long> included = ParseKeyList(call, L"@strGroupInc");
        const bool anyOne = call.InLong(L"@bitISORSearch", 0) != 0;
        if (!included.empty()) {
            Fragment f;
            for (std::size_t i = 0; i < included.size(); ++i) {
                f.Add(std::wstring(i == 0 ? L"" : (anyOne ? L" OR " : L" AND ")) +
                          L"EXISTS (SELECT 1 FROM BaseFoodGroup g WHERE g.PrimaryKey = b.PrimaryKey AND "
                          L"g.GroupKey = ?)",
                      {Int(included[i])});
            }
            Where(f);
        }
        if (!withExcluded)
            return;
        const std::vector<long> excluded = ParseKeyList(call, L"@strGroupExc");
        if (!excluded.empty()) {
            Fragment f{L"NOT EXISTS (SELECT 1 FROM BaseFoodGroup g WHERE g.PrimaryKey = b.PrimaryKey AND "
                       L"g.GroupKey IN (",
                       {}};
            for (std::size_t i = 0; i < excluded.size(); ++i)
                f.Add(i == 0 ? L"?" : L", ?", {Int(excluded[i])});
            f.Add(L"))");
            Where(f);
        }
    }

    _RecordsetPtr Run(ado::Connection& connection) const
    {
        Fragment q{
            L"SELECT b.Description AS Name, cn.CommonName AS CommonName, b.PrimaryKey AS PrimaryKey, "
            L"COALESCE(y.YieldKey, 1) AS YieldKey, yi.Name AS YieldName, b.Type AS BaseFoodType, "
            L"b.UlvoCode AS UlvoCode, b.USDACode AS USDACode, uc.UserCode AS UserCode, "
            L"b.NutrientRefNum AS NutrientRefNum, b.ProductKey AS ProductKey, p.ProductName AS ProductName, "
            L"b.SupplierKey AS SupplierKey, s.SupplierName AS SupplierName "
            L"FROM BaseFoodName b",
            {}};
        q.Add(joins_);
        q.Add(L" LEFT JOIN BaseFoodCommonNameBridge cb ON cb.PrimaryKey = b.PrimaryKey"
              L" LEFT JOIN BaseFoodCommonName cn ON cn.CommonNameKey = cb.CommonNameKey"
              L" LEFT JOIN BaseFoodCookedYield y ON y.PrimaryKey = b.PrimaryKey"
              L" LEFT JOIN UYieldInfo yi ON yi.YieldKey = COALESCE(y.YieldKey, 1)"
              L" LEFT JOIN BaseFoodUserCode uc ON uc.PrimaryKey = b.PrimaryKey"
              L" LEFT JOIN ProductCode p ON p.ProductKey = b.ProductKey"
              L" LEFT JOIN Supplier s ON s.SupplierKey = b.SupplierKey WHERE 1 = 1");
        q.Add(where_);
        q.Add(L" ORDER BY ");
        q.Add(order_);
        q.Add(sql::FoldedName(L"BaseFoodName", L"Description", connection.GetProvider(), L"b") +
              L", b.PrimaryKey, COALESCE(y.YieldKey, 1)");
        if (limit_)
            q.Add(L" LIMIT ?", {Int(*limit_)});
        _RecordsetPtr rs = connection.Query(q.text, q.params);
        rs->CastColumn(L"BaseFoodType", ado::VT_I2);
        return rs;
    }

private:
    Fragment joins_;
    Fragment where_;
    Fragment order_;
    std::optional<long> limit_;
};

// The common part of the name procedures: types, groups, row limit.
ItemQuery NameQuery(const ProcedureCall& call)
{
    ItemQuery q;
    q.Types(call);
    q.Groups(call, true);
    q.Limit(ParseCount(call, L"@strTop"));
    return q;
}

_RecordsetPtr WholeName(ProcedureCall& call)
{
    ItemQuery q = NameQuery(call);
    const std::wstring text = call.InString(L"@strCrit1");
    if (!text.empty()) {
        q.Where(sql::LikeInsensitive(L"b.Description", ProviderOf(call)),
                {Variant::FromString(sql::ContainsPattern(text))});
        q.OrderFirstBy(
            {L"CASE WHEN " + sql::LikeInsensitive(L"b.Description", ProviderOf(call)) + L" THEN 0 ELSE 1 END",
             {Variant::FromString(sql::StartsWithPattern(text))}});
    }
    return q.Run(call.GetConnection());
}

_RecordsetPtr NameWords(ProcedureCall& call)
{
    ItemQuery q = NameQuery(call);
    q.Where(HoldsEveryWord(L"b.Description", Words(call), ProviderOf(call)));
    return q.Run(call.GetConnection());
}

_RecordsetPtr UserAdded(ProcedureCall& call)
{
    ItemQuery q = NameQuery(call);
    q.Where(L"b.PrimaryKey >= ?", {Int(kFirstUserKey)});
    q.Where(HoldsEveryWord(L"b.Description", Words(call), ProviderOf(call)));
    return q.Run(call.GetConnection());
}

// The most relevant few: items whose names hold every word and whose keyword
// index (the names of the item, its supplier and its product) holds at least
// @strFreqCount of the words as whole keywords at a priority no higher than
// @strPriorityCeiling; those matching the most words, then at the best
// priority, come first.
_RecordsetPtr Frequency(ProcedureCall& call)
{
    ItemQuery q = NameQuery(call);
    const std::vector<std::wstring> words = Words(call);
    const auto floor = ParseCount(call, L"@strFreqCount");
    const auto ceiling = ParseWhole(call.InString(L"@strPriorityCeiling"));
    if (words.empty() || !ceiling)
        q.Where(L"1 = 0");
    Fragment join{L"JOIN (SELECT k.PrimaryKey AS PrimaryKey, COUNT(DISTINCT w.KeywordKey) AS Hits, "
                  L"MIN(k.Priority) AS BestPriority FROM BaseFoodKeyword k "
                  L"JOIN UKeywordInfo w ON w.KeywordKey = k.KeywordKey WHERE k.Priority <= ? AND (1 = 0",
                  {Int(ceiling.value_or(0))}};
    for (const std::wstring& word : words)
        join.Add(L" OR " + sql::FoldedEquals(L"UKeywordInfo", L"Name", ProviderOf(call), L"w"),
                 {Variant::FromString(word)});
    join.Add(L") GROUP BY k.PrimaryKey) f ON f.PrimaryKey = b.PrimaryKey");
    q.Join(join);
    q.Where(L"f.Hits >= ?", {Int(floor.value_or(1))});
    q.Where(HoldsEveryWord(L"b.Description", words, ProviderOf(call)));
    q.OrderFirstBy({L"f.Hits DESC, f.BestPriority", {}});
    return q.Run(call.GetConnection());
}

// A stored nutrient value as a plain number: the maker's values of the
// maker's foods are packed (8 x mantissa + exponent code, the value being
// mantissa x 10^(code - 5)); a negative code means no value.
const wchar_t* const kStoredValue =
    L"(CASE WHEN d.NutrientValue IS NULL THEN NULL "
    L"WHEN NOT (b.PrimaryKey BETWEEN 1 AND 1999999 AND b.UlvoCode > 0 AND d.NutrientKey < 2000000) "
    L"THEN d.NutrientValue WHEN d.NutrientValue < 0 THEN NULL "
    L"ELSE CASE CAST(d.NutrientValue AS INTEGER) % 8 "
    L"WHEN 0 THEN (CAST(d.NutrientValue AS INTEGER) / 8) / 100000.0 "
    L"WHEN 1 THEN (CAST(d.NutrientValue AS INTEGER) / 8) / 10000.0 "
    L"WHEN 2 THEN (CAST(d.NutrientValue AS INTEGER) / 8) / 1000.0 "
    L"WHEN 3 THEN (CAST(d.NutrientValue AS INTEGER) / 8) / 100.0 "
    L"WHEN 4 THEN (CAST(d.NutrientValue AS INTEGER) / 8) / 10.0 "
    L"WHEN 5 THEN (CAST(d.NutrientValue AS INTEGER) / 8) * 1.0 "
    L"WHEN 6 THEN (CAST(d.NutrientValue AS INTEGER) / 8) * 10.0 "
    L"ELSE (CAST(d.NutrientValue AS INTEGER) / 8) * 100.0 END END)";

// Nutrient ranges: the name words as in the word search, and up to three
// conditions on the stored values (per 100 g for foods). A condition
// without a value asks only that the food has a stored value.
_RecordsetPtr HiLo(ProcedureCall& call)
{
    ItemQuery q = NameQuery(call);
    q.Where(HoldsEveryWord(L"b.Description", Words(call), ProviderOf(call)));
    for (int n = 1; n <= 3; ++n) {
        const std::wstring number = std::to_wstring(n);
        const std::wstring keyText = call.InString(L"@strNutKey" + number);
        const std::wstring symbol = call.InString(L"@strNutSymbol" + number);
        const std::wstring valueText = call.InString(L"@strNutValue" + number);
        if (keyText.empty() && symbol.empty() && valueText.empty())
            continue;
        const auto key = ParseWhole(keyText);
        if (!key)
            throw std::invalid_argument("the nutrient key " + Utf8(keyText) + " is not a number");
        Fragment f{L"EXISTS (SELECT 1 FROM BaseFoodNutrientData d WHERE d.NutrientRefNum = b.NutrientRefNum "
                   L"AND d.NutrientKey = ? AND ",
                   {Int(*key)}};
        if (valueText.empty()) {
            f.Add(std::wstring(kStoredValue) + L" IS NOT NULL)");
        } else {
            static const wchar_t* const kOperators[] = {L"=", L">", L"<", L">=", L"<="};
            const wchar_t* op = nullptr;
            for (const wchar_t* candidate : kOperators) {
                if (symbol == candidate)
                    op = candidate;
            }
            if (op == nullptr)
                throw std::invalid_argument("the comparison \"" + Utf8(symbol) + "\" is not known");
            double value = -1;
            if (!ParseNumber(Utf8(valueText), value))
                throw std::invalid_argument("the nutrient value " + Utf8(valueText) + " is not a number");
            f.Add(std::wstring(kStoredValue) + L" " + op + L" ?)", {Variant::FromR8(value)});
        }
        q.Where(f);
    }
    return q.Run(call.GetConnection());
}

// The stored values of the nutrients @strNutIDs of the nutrient sets
// @strRNs (both lists of keys), by set and nutrient: the values of a whole
// result list read at once, as stored (the caller unpacks the maker's).
_RecordsetPtr NutrientValues(ProcedureCall& call)
{
    const std::vector<long> sets = ParseKeyList(call, L"@strRNs");
    const std::vector<long> keys = ParseKeyList(call, L"@strNutIDs");
    Fragment q{L"SELECT NutrientRefNum, NutrientKey, NutrientValue FROM BaseFoodNutrientData WHERE ", {}};
    if (sets.empty() || keys.empty()) {
        q.Add(L"1 = 0");
    } else {
        q.Add(L"NutrientRefNum IN (");
        for (std::size_t i = 0; i < sets.size(); ++i)
            q.Add(i == 0 ? L"?" : L", ?", {Int(sets[i])});
        q.Add(L") AND NutrientKey IN (");
        for (std::size_t i = 0; i < keys.size(); ++i)
            q.Add(i == 0 ? L"?" : L", ?", {Int(keys[i])});
        q.Add(L")");
    }
    q.Add(L" ORDER BY NutrientRefNum, NutrientKey");
    return call.GetConnection().Query(q.text, q.params);
}

ItemQuery CodeQuery(const ProcedureCall& call)
{
    ItemQuery q;
    q.Types(call);
    q.Groups(call, true);
    return q;
}

// A code column compared with a whole number; no number matches nothing.
void WhereNumberEquals(ItemQuery& q, const wchar_t* column, const std::wstring& text)
{
    const auto code = ParseWhole(text);
    if (code)
        q.Where(std::wstring(column) + L" = ?", {Int(*code)});
    else
        q.Where(L"1 = 0");
}

_RecordsetPtr UlvoCode(ProcedureCall& call)
{
    ItemQuery q = CodeQuery(call);
    WhereNumberEquals(q, L"b.UlvoCode", call.InString(L"@strEC"));
    return q.Run(call.GetConnection());
}

_RecordsetPtr USDACode(ProcedureCall& call)
{
    ItemQuery q = CodeQuery(call);
    // "1.0" and "1,0" are the whole number 1 as well.
    double value = -1;
    std::wstring text;
    if (ParseNumber(Utf8(call.InString(L"@strSC")), value) && value == static_cast<long long>(value) &&
        value <= INT32_MAX)
        text = std::to_wstring(static_cast<long long>(value));
    WhereNumberEquals(q, L"b.USDACode", text);
    return q.Run(call.GetConnection());
}

// A user code that begins with the text; the empty text matches nothing.
Fragment UserCodeBeginsWith(const std::wstring& itemKey, const std::wstring& text, ado::Provider provider)
{
    if (text.empty())
        return {L"1 = 0", {}};
    return {L"EXISTS (SELECT 1 FROM BaseFoodUserCode u WHERE u.PrimaryKey = " + itemKey + L" AND " +
                sql::LikeInsensitive(L"u.UserCode", provider) + L")",
            {Variant::FromString(sql::StartsWithPattern(text))}};
}

_RecordsetPtr UserCode(ProcedureCall& call)
{
    ItemQuery q = CodeQuery(call);
    q.Where(UserCodeBeginsWith(L"b.PrimaryKey", call.InString(L"@strUC"), ProviderOf(call)));
    return q.Run(call.GetConnection());
}

_RecordsetPtr UPC(ProcedureCall& call)
{
    ItemQuery q = CodeQuery(call);
    const std::wstring text = call.InString(L"@strUPC");
    bool valid = !text.empty();
    std::wstring pattern;
    for (wchar_t ch : text) {
        if (ch == L'*')
            pattern += L'%';
        else if (ch >= L'0' && ch <= L'9')
            pattern += ch;
        else
            valid = false;
    }
    if (valid)
        q.Where(L"EXISTS (SELECT 1 FROM BaseFoodBarcode c WHERE c.PrimaryKey = b.PrimaryKey AND c.Barcode "
                L"LIKE ?)",
                {Variant::FromString(pattern)});
    else
        q.Where(L"1 = 0");
    return q.Run(call.GetConnection());
}

// The user's own items (keys from 2,000,000), by the words of their names
// or, with @bIsUserCode, of their user codes.
_RecordsetPtr Deletables(ProcedureCall& call)
{
    ItemQuery q = NameQuery(call);
    q.Where(L"b.PrimaryKey >= ?", {Int(kFirstUserKey)});
    const std::vector<std::wstring> words = Words(call);
    if (call.InLong(L"@bIsUserCode", 0) != 0) {
        if (!words.empty()) {
            q.Where(L"EXISTS (SELECT 1 FROM BaseFoodUserCode u WHERE u.PrimaryKey = b.PrimaryKey AND " +
                        HoldsEveryWord(L"u.UserCode", words, ProviderOf(call)).text + L")",
                    HoldsEveryWord(L"u.UserCode", words, ProviderOf(call)).params);
        }
    } else {
        q.Where(HoldsEveryWord(L"b.Description", words, ProviderOf(call)));
    }
    return q.Run(call.GetConnection());
}

// Search inside the items: the recipes and labels that hold an item found
// by the criteria type: 1 the words of its name, 2 its maker's code, 3 the
// beginning of its user code, 4 its government code.
_RecordsetPtr ItemSearch(ProcedureCall& call)
{
    ItemQuery q = NameQuery(call);
    const long type = call.InLong(L"@strCritType", 1);
    const std::wstring text = call.InString(L"@strCrit1");
    Fragment inner;
    switch (type) {
    case 2:
    case 4: {
        const auto code = ParseWhole(text);
        if (code)
            inner = {type == 2 ? L"i.UlvoCode = ?" : L"i.USDACode = ?", {Int(*code)}};
        else
            inner = {L"1 = 0", {}};
        break;
    }
    case 3:
        inner = UserCodeBeginsWith(L"i.PrimaryKey", text, ProviderOf(call));
        break;
    default:
        inner = HoldsEveryWord(L"i.Description", Words(call), ProviderOf(call));
        break;
    }
    Fragment f{L"b.PrimaryKey IN (SELECT r.RecipeKey FROM RecipeItem r JOIN BaseFoodName i ON i.PrimaryKey = "
               L"r.ItemKey WHERE ",
               {}};
    f.Add(inner);
    f.Add(L" UNION SELECT l.LabelKey FROM LabelItem l JOIN BaseFoodName i ON i.PrimaryKey = l.BaseFoodKey "
          L"WHERE ");
    f.Add(inner);
    f.Add(L")");
    q.Where(f);
    return q.Run(call.GetConnection());
}

_RecordsetPtr PrimaryKey(ProcedureCall& call)
{
    ItemQuery q;
    q.Where(L"b.PrimaryKey = ? AND b.Type = ?",
            {Int(call.InLong(L"@iPK", -1)), Int(call.InLong(L"@iType", -1))});
    return q.Run(call.GetConnection());
}

// A date of the extended search: "m/d/yyyy" or "yyyy-mm-dd"; the day's
// start, or with nextDay the next day's start.
Variant DateBound(const std::wstring& text, bool nextDay)
{
    int a = 0, b = 0, c = 0;
    wchar_t s1 = 0, s2 = 0;
    SYSTEMTIME t{};
    if (std::swscanf(text.c_str(), L"%d%lc%d%lc%d", &a, &s1, &b, &s2, &c) == 5 && s1 == s2 &&
        (s1 == L'/' || s1 == L'-')) {
        t.wYear = static_cast<WORD>(s1 == L'/' ? c : a);
        t.wMonth = static_cast<WORD>(s1 == L'/' ? a : b);
        t.wDay = static_cast<WORD>(s1 == L'/' ? b : c);
        double day = 0;
        if (win::SystemTimeToVariantTime(t, day))
            return Variant::FromDate(day + (nextDay ? 1 : 0));
    }
    throw std::invalid_argument("the date " + Utf8(text) + " is not a date");
}

// Names with dates of creation and change and the presence of user code,
// cost, notes and ingredient statement (unless blanks are allowed).
_RecordsetPtr Extended(ProcedureCall& call)
{
    ItemQuery q;
    q.Types(call);
    q.Groups(call, false);
    q.Where(HoldsEveryWord(L"b.Description", Words(call), ProviderOf(call)));
    const struct
    {
        const wchar_t* parameter;
        const wchar_t* condition;
        bool nextDay;
    } ranges[] = {{L"@strCreateStart", L"b.CreateDate >= ?", false},
                  {L"@strCreateEnd", L"b.CreateDate < ?", true},
                  {L"@strModifiedStart", L"b.ModifyDate >= ?", false},
                  {L"@strModifiedEnd", L"b.ModifyDate < ?", true}};
    for (const auto& range : ranges) {
        const std::wstring text = call.InString(range.parameter);
        if (!text.empty())
            q.Where(range.condition, {DateBound(text, range.nextDay)});
    }
    if (call.InLong(L"@iAllowBlanks", 1) == 0) {
        if (call.InLong(L"@iHasUserCode", 0) != 0)
            q.Where(L"uc.UserCode IS NOT NULL AND uc.UserCode <> ''");
        if (call.InLong(L"@iHasCost", 0) != 0)
            q.Where(
                L"EXISTS (SELECT 1 FROM BaseFoodCost c WHERE c.PrimaryKey = b.PrimaryKey AND c.Cost > 0)");
        if (call.InLong(L"@iHasNotes", 0) != 0)
            q.Where(
                L"EXISTS (SELECT 1 FROM BaseFoodMemo m WHERE m.PrimaryKey = b.PrimaryKey AND m.Memo <> '')");
        if (call.InLong(L"@iHasIngStmt", 0) != 0)
            q.Where(
                L"EXISTS (SELECT 1 FROM BaseFoodIngredientStatement i WHERE i.IngStmtKey = b.IngStmtKey AND "
                L"i.IngStmtText <> '')");
    }
    return q.Run(call.GetConnection());
}

// Activities (not their headings) whose names hold every word, by name.
_RecordsetPtr ActivitySubstring(ProcedureCall& call)
{
    const Fragment words = HoldsEveryWord(L"Name", Words(call), ProviderOf(call));
    std::vector<Variant> params = words.params;
    params.push_back(Variant::FromBool(true));
    return call.GetConnection().Query(L"SELECT Name, ActivityKey, METs FROM UActivityInfo WHERE " +
                                          words.text +
                                          L" AND (IsHeading IS NULL OR IsHeading <> ?) "
                                          L"ORDER BY " +
                                          sql::Fold(L"Name", ProviderOf(call)) + L", ActivityKey",
                                      params);
}

ProcedureParameter Optional(const wchar_t* name, ado::DataTypeEnum type = ado::adBSTR)
{
    // Copied from one null: GCC 12 at -O2 takes the destruction of a null
    // temporary for a free of a stack object (-Wfree-nonheap-object).
    static const Variant kNull = Variant::Null();
    return ProcedureParameter{name, type, ado::adParamInput, kNull};
}

std::vector<ProcedureParameter> Criteria()
{
    return {Optional(L"@strCrit1"), Optional(L"@strCrit2"), Optional(L"@strCrit3"), Optional(L"@strCrit4")};
}

std::vector<ProcedureParameter> NameParameters()
{
    std::vector<ProcedureParameter> p{Optional(L"@strType"), Optional(L"@strTop")};
    for (auto& c : Criteria())
        p.push_back(c);
    p.push_back(Optional(L"@strGroupInc"));
    p.push_back(Optional(L"@bitISORSearch", ado::adBoolean));
    p.push_back(Optional(L"@strGroupExc"));
    return p;
}

std::vector<ProcedureParameter> CodeParameters(const wchar_t* code)
{
    return {Optional(L"@strType"), Optional(code), Optional(L"@strGroupInc"), Optional(L"@strGroupExc")};
}

} // namespace

void RegisterSearchProcedures()
{
    auto& catalogue = ado::ProcedureCatalogue::Instance();
    catalogue.Register(ProcedureDefinition{kWholeName, NameParameters(), WholeName});
    catalogue.Register(ProcedureDefinition{kName, NameParameters(), NameWords});
    catalogue.Register(ProcedureDefinition{kUserAdded, NameParameters(), UserAdded});
    auto frequency = NameParameters();
    frequency.push_back(Optional(L"@strFreqCount"));
    frequency.push_back(Optional(L"@strPriorityCeiling"));
    catalogue.Register(ProcedureDefinition{kFrequency, frequency, Frequency});
    auto hiLo = NameParameters();
    for (int n = 1; n <= 3; ++n) {
        for (const wchar_t* stem : {L"@strNutKey", L"@strNutSymbol", L"@strNutValue"})
            hiLo.push_back(ProcedureParameter{stem + std::to_wstring(n), ado::adBSTR, ado::adParamInput,
                                              Variant::Null()});
    }
    catalogue.Register(ProcedureDefinition{kHiLo, hiLo, HiLo});
    catalogue.Register(ProcedureDefinition{
        kNutrientValues, {Optional(L"@strRNs"), Optional(L"@strNutIDs")}, NutrientValues});
    catalogue.Register(ProcedureDefinition{kUlvoCode, CodeParameters(L"@strEC"), UlvoCode});
    catalogue.Register(ProcedureDefinition{kUSDACode, CodeParameters(L"@strSC"), USDACode});
    catalogue.Register(ProcedureDefinition{kUserCode, CodeParameters(L"@strUC"), UserCode});
    catalogue.Register(ProcedureDefinition{kUPC, CodeParameters(L"@strUPC"), UPC});
    auto deletables = NameParameters();
    deletables.push_back(Optional(L"@bIsUserCode", ado::adBoolean));
    catalogue.Register(ProcedureDefinition{kDeletables, deletables, Deletables});
    auto itemSearch = NameParameters();
    itemSearch.push_back(
        ProcedureParameter{L"@strCritType", ado::adTinyInt, ado::adParamInput, Variant::FromI2(1)});
    catalogue.Register(ProcedureDefinition{kItemSearch, itemSearch, ItemSearch});
    catalogue.Register(
        ProcedureDefinition{kPrimaryKey,
                            {ProcedureParameter{L"@iType", ado::adInteger, ado::adParamInput, std::nullopt},
                             ProcedureParameter{L"@iPK", ado::adInteger, ado::adParamInput, std::nullopt}},
                            PrimaryKey});
    std::vector<ProcedureParameter> extended{Optional(L"@strType")};
    for (auto& c : Criteria())
        extended.push_back(c);
    for (const wchar_t* name :
         {L"@strGroupInc", L"@strCreateStart", L"@strCreateEnd", L"@strModifiedStart", L"@strModifiedEnd"})
        extended.push_back(Optional(name));
    extended.push_back(Optional(L"@bitISORSearch", ado::adBoolean));
    for (const wchar_t* name :
         {L"@iAllowBlanks", L"@iHasUserCode", L"@iHasCost", L"@iHasNotes", L"@iHasIngStmt"})
        extended.push_back(Optional(name, ado::adInteger));
    catalogue.Register(ProcedureDefinition{kExtended, extended, Extended});
    catalogue.Register(ProcedureDefinition{kActivitySubstring, Criteria(), ActivitySubstring});
}

} // namespace search
