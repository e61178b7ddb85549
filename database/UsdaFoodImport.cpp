#include "database/UsdaFoodImport.h"

#include "database/CsvReader.h"
#include "database/UsdaAllergenRules.h"
#include "platform/win/TextConversion.h"
#include "refdata/records/PackedNutrientValue.h"

#include <lzma.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace korvana::db {

namespace {

// Keys of the build, fixed so that every database numbers the maker's data alike.
constexpr long kItemGroupsHeading = 200000; // UBaseFoodGroupInfo: parent of the assignable groups
constexpr long kFoodGroupKeyBase = 50;      // + FdGrp_Cd / 100: 51 (0100) to 86 (3600)
constexpr long kLastMakerGroupKey = 99;
constexpr long kFirstHouseholdMeasureKey = 1000;
constexpr long kRawYield = 1;
constexpr int kFirstMajorAllergen = 401; // Milk ... 408 Soybeans, stored inverted
constexpr int kLastMajorAllergen = 408;
constexpr int kLastAllergen = 413; // 409 Sesame Seeds ... 413 Gluten, stored as they are
constexpr int kLactose = 213;      // SR28 Nutr_No, g
constexpr int kCholesterol = 601;  // SR28 Nutr_No, mg
constexpr int kIngredientType = 1;
constexpr int kGramWeightKey = 1001;
constexpr double kValuesPerGrams = 100.0; // SR28 values are per 100 g edible portion
constexpr std::size_t kRowsPerStatement = 200;

// ---------------------------------------------------------------------------
// Reading the SR28 files: fields separated by '^', texts wrapped in '~',
// CRLF line ends, Latin-1 text.

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw std::runtime_error("cannot read " + path.string());
    return bytes;
}

std::string Decompress(const std::string& packed, const fs::path& path)
{
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_stream_decoder(&stream, UINT64_MAX, 0) != LZMA_OK)
        throw std::runtime_error("cannot start decompressing " + path.string());
    std::unique_ptr<lzma_stream, void (*)(lzma_stream*)> guard(&stream, lzma_end);
    std::string out;
    out.resize(std::max<std::size_t>(packed.size() * 16, 1 << 16));
    stream.next_in = reinterpret_cast<const uint8_t*>(packed.data());
    stream.avail_in = packed.size();
    std::size_t used = 0;
    for (;;) {
        if (used == out.size())
            out.resize(out.size() * 2);
        stream.next_out = reinterpret_cast<uint8_t*>(out.data() + used);
        stream.avail_out = out.size() - used;
        const lzma_ret result = lzma_code(&stream, LZMA_FINISH);
        used = out.size() - stream.avail_out;
        if (result == LZMA_STREAM_END)
            break;
        if (result != LZMA_OK)
            throw std::runtime_error(path.string() + " is not a complete xz file (liblzma error " +
                                     std::to_string(static_cast<int>(result)) + ")");
    }
    out.resize(used);
    return out;
}

} // namespace

std::string ReadUsdaDataFile(const fs::path& folder, const std::string& name)
{
    const fs::path plain = folder / name;
    std::error_code ec;
    if (fs::exists(plain, ec))
        return ReadBytes(plain);
    const fs::path packed = folder / (name + ".xz");
    if (fs::exists(packed, ec))
        return Decompress(ReadBytes(packed), packed);
    throw std::runtime_error("cannot read " + plain.string() + " (nor " + packed.filename().string() + ")");
}

namespace {

std::string Latin1ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// One line's fields, '~' wrappers removed. Views into the file text.
class Sr28Lines
{
public:
    Sr28Lines(std::string text, std::string fileName) : text_(std::move(text)), file_(std::move(fileName)) {}

    // False at the end. Blank lines are passed over.
    bool Next(std::vector<std::string_view>& fields, std::size_t wanted)
    {
        while (pos_ < text_.size()) {
            std::size_t end = text_.find('\n', pos_);
            if (end == std::string::npos)
                end = text_.size();
            std::string_view line(text_.data() + pos_, end - pos_);
            pos_ = end + 1;
            ++line_;
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            if (line.find_first_not_of(" \t") == std::string_view::npos)
                continue;
            fields.clear();
            std::size_t start = 0;
            for (;;) {
                const std::size_t caret = line.find('^', start);
                std::string_view field = line.substr(
                    start, caret == std::string_view::npos ? std::string_view::npos : caret - start);
                if (field.size() >= 2 && field.front() == '~' && field.back() == '~')
                    field = field.substr(1, field.size() - 2);
                fields.push_back(field);
                if (caret == std::string_view::npos)
                    break;
                start = caret + 1;
            }
            if (fields.size() < wanted)
                Fail(std::to_string(fields.size()) + " fields where " + std::to_string(wanted) +
                     " are expected");
            return true;
        }
        return false;
    }

    [[noreturn]] void Fail(const std::string& what) const
    {
        throw std::runtime_error(file_ + " line " + std::to_string(line_) + ": " + what);
    }

    long Whole(std::string_view field, const char* what) const
    {
        long value = 0;
        const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
        if (ec != std::errc() || end != field.data() + field.size() || field.empty())
            Fail(std::string(what) + " \"" + std::string(field) + "\" is not a whole number");
        return value;
    }

    // -1 for an empty field.
    double Decimal(std::string_view field, const char* what) const
    {
        if (field.empty())
            return -1.0;
        double value = 0;
        const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
        if (ec != std::errc() || end != field.data() + field.size())
            Fail(std::string(what) + " \"" + std::string(field) + "\" is not a number");
        return value;
    }

private:
    std::string text_;
    std::string file_;
    std::size_t pos_ = 0;
    int line_ = 0;
};

std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string Trim(std::string_view text)
{
    const auto b = text.find_first_not_of(" \t");
    if (b == std::string_view::npos)
        return {};
    const auto e = text.find_last_not_of(" \t");
    return std::string(text.substr(b, e - b + 1));
}

// ---------------------------------------------------------------------------
// Nutrients: SR28 number → our key and the factor from the SR28 unit to ours.

struct NutrientTarget
{
    int key = 0;
    double factor = 1.0;
};

// Grams in one unit of a mass unit; 0 for other units.
double GramsPerUnit(const std::string& unit)
{
    if (unit == "g")
        return 1.0;
    if (unit == "mg")
        return 1e-3;
    if (unit == "mcg" || unit == "µg" || unit == "ug")
        return 1e-6;
    return 0.0;
}

std::map<int, NutrientTarget> NutrientTargets(const fs::path& refdataDirectory,
                                              const std::string& nutrientDefinitions)
{
    const std::string fileName = "UNutrientInfo.csv";
    const std::vector<CsvRecord> records = ParseCsv(ReadTextFile(refdataDirectory / fileName));
    if (records.empty())
        throw std::runtime_error(fileName + ": the file has no header row");
    int keyColumn = -1, unitColumn = -1, sourceColumn = -1;
    for (std::size_t c = 0; c < records[0].fields.size(); ++c) {
        const std::string name = Lower(Trim(records[0].fields[c].text));
        if (name == "nutrientkey")
            keyColumn = static_cast<int>(c);
        else if (name == "unitofmeasure")
            unitColumn = static_cast<int>(c);
        else if (name == "source")
            sourceColumn = static_cast<int>(c);
    }
    if (keyColumn < 0 || unitColumn < 0 || sourceColumn < 0)
        throw std::runtime_error(fileName + ": the header lacks NutrientKey, UnitOfMeasure or Source");

    // Our unit of each SR28 number that the table names.
    static const std::regex kSource(R"(^\s*USDA SR28 (\d+)\b)");
    struct Named
    {
        int key;
        std::string unit;
        int line;
    };
    std::map<int, Named> named;
    for (std::size_t r = 1; r < records.size(); ++r) {
        const auto& fields = records[r].fields;
        if (fields.size() <= static_cast<std::size_t>(std::max({keyColumn, unitColumn, sourceColumn})))
            continue; // the reference-data load reports short lines
        std::smatch match;
        const std::string& source = fields[static_cast<std::size_t>(sourceColumn)].text;
        if (!std::regex_search(source, match, kSource))
            continue;
        const int number = std::stoi(match[1].str());
        const int key = std::stoi(fields[static_cast<std::size_t>(keyColumn)].text);
        if (!named
                 .emplace(number, Named{key, Trim(fields[static_cast<std::size_t>(unitColumn)].text),
                                        records[r].line})
                 .second)
            throw std::runtime_error(fileName + " line " + std::to_string(records[r].line) +
                                     ": SR28 nutrient " + std::to_string(number) + " is named twice");
    }

    std::map<int, NutrientTarget> targets;
    Sr28Lines lines(nutrientDefinitions, "NUTR_DEF.txt");
    std::vector<std::string_view> f;
    while (lines.Next(f, 2)) {
        const int number = static_cast<int>(lines.Whole(f[0], "Nutr_No"));
        const auto it = named.find(number);
        if (it == named.end())
            continue;
        const std::string theirs = Latin1ToUtf8(f[1]);
        const std::string& ours = it->second.unit;
        double factor = 1.0;
        if (theirs != ours) {
            const double from = GramsPerUnit(theirs);
            const double to = GramsPerUnit(ours);
            if (from == 0 || to == 0)
                throw std::runtime_error(fileName + " line " + std::to_string(it->second.line) +
                                         ": nutrient " + std::to_string(it->second.key) + " is in " + ours +
                                         ", SR28 " + std::to_string(number) + " in " + theirs +
                                         ", which cannot be converted");
            factor = from / to;
        }
        targets[number] = NutrientTarget{it->second.key, factor};
    }
    for (const auto& [number, n] : named) {
        if (targets.count(number) == 0)
            throw std::runtime_error(fileName + " line " + std::to_string(n.line) + ": SR28 nutrient " +
                                     std::to_string(number) + " is not in NUTR_DEF.txt");
    }
    return targets;
}

// ---------------------------------------------------------------------------
// Label nutrients that SR28 does not hold under our keys, derived from each
// food's SR28 values with the published conversions. A derivation has
// required inputs, without which nothing is stored (a missing value stays
// missing, never a guess), and minor inputs that add where SR28 lists them for
// the food and add nothing where it does not: a value made without a minor
// input may be low, never high, which is the side a declared vitamin may err
// on. A derivation of minor inputs only is the sum of those SR28 lists for the
// food, and missing when it lists none of them. Factors convert from the SR28
// unit of the input to our unit of the key; the units are checked against
// NUTR_DEF.txt and UNutrientInfo.csv.

struct DerivationInput
{
    int number;       // SR28 Nutr_No
    const char* unit; // its SR28 unit
    double factor;    // to our unit of the derived nutrient
    bool required;
};

struct Derivation
{
    int key;          // our nutrient key
    const char* unit; // our unit of it
    std::vector<DerivationInput> inputs;
    // An SR28 number that may hold an unlisted input undifferentiated: when
    // the food lists it above 0 and the listed inputs add up to 0, the value
    // is missing rather than a made-up 0.
    int undifferentiated = 0;
};

const std::vector<Derivation>& Derivations()
{
    static const std::vector<Derivation> kDerivations = {
        // Vitamin A in retinol equivalents (FAO/WHO 1967; NRC RDA 1989):
        // 1 RE = 1 µg retinol = 6 µg beta-carotene = 12 µg of the other
        // provitamin-A carotenoids (alpha-carotene, beta-cryptoxanthin).
        // Retinol plus the carotenoids SR28 lists: retinol alone for the
        // animal foods that list no carotenoid, the carotenoids alone for
        // the plants that list no retinol.
        {26,
         "mcg",
         {{319, "µg", 1.0, false},
          {321, "µg", 1.0 / 6.0, false},
          {322, "µg", 1.0 / 12.0, false},
          {334, "µg", 1.0 / 12.0, false}}},
        // Niacin equivalents (NRC RDA 1989; IOM DRI 1998): 1 mg NE = 1 mg
        // niacin = 60 mg tryptophan; SR28 gives tryptophan in grams.
        {33, "mg", {{406, "mg", 1.0, true}, {501, "g", 1000.0 / 60.0, true}}},
        // Vitamin E in IU (USP; IOM DRI 2000): 1 IU = 0.67 mg RRR-alpha-
        // tocopherol, so 1 mg = 1.49 IU. SR28's alpha-tocopherol counts as the
        // natural RRR form, also in fortified foods: their added part (573) is
        // part of 323, in mg of 2R-alpha-tocopherol, which from synthetic
        // all-rac would be 1 / 0.45 = 2.22 IU per mg; the natural factor gives
        // the lower figure, so a fortified food is never overstated.
        {41, "IU", {{323, "mg", 1.49, true}}},
        // Vitamin E in alpha-tocopherol equivalents (NRC RDA 1989; FAO/WHO
        // 2002): mg alpha-tocopherol + 0.5 x beta-tocopherol + 0.1 x
        // gamma-tocopherol + 0.3 x alpha-tocotrienol. delta-tocopherol and the
        // other tocotrienols have no factor in that set and add nothing.
        {42,
         "mg",
         {{323, "mg", 1.0, true}, {341, "mg", 0.5, false}, {342, "mg", 0.1, false}, {344, "mg", 0.3, false}}},
        // Omega-3 fat: the sum of the n-3 fatty acids SR28 lists for the food
        // as such: alpha-linolenic acid (18:3 n-3 c,c,c, 851), 20:3 n-3, EPA
        // (20:5), DPA (22:5) and DHA (22:6). An 18:3 given only
        // undifferentiated (619) mixes n-3, n-6 and trans isomers and is not
        // counted, so a fish that lists no 851 gets its long-chain n-3 (the
        // larger part, and the value may be low, never high); a food whose
        // listed n-3 add up to 0 beside an undifferentiated 18:3 above 0 (a
        // nut, an apple) gets none rather than a false 0.
        {91,
         "g",
         {{851, "g", 1.0, false},
          {852, "g", 1.0, false},
          {629, "g", 1.0, false},
          {631, "g", 1.0, false},
          {621, "g", 1.0, false}},
         619},
        // Omega-6 fat: the n-6 fatty acids SR28 names as such, linoleic acid
        // (18:2 n-6 c,c) required; 18:3 n-6, 20:2 n-6, 20:3 n-6 and 20:4 n-6
        // add. An undifferentiated 18:2 (618) is not counted, as for omega-3.
        {92,
         "g",
         {{675, "g", 1.0, true},
          {685, "g", 1.0, false},
          {672, "g", 1.0, false},
          {853, "g", 1.0, false},
          {855, "g", 1.0, false}}},
    };
    return kDerivations;
}

// The derived value from a food's listed inputs (SR28 number → value in its
// SR28 unit), or -1 when a required input, or every input, is not listed.
double Derive(const Derivation& derivation, const std::map<int, double>& listed)
{
    double sum = 0.0;
    bool any = false;
    for (const DerivationInput& input : derivation.inputs) {
        const auto it = listed.find(input.number);
        if (it == listed.end()) {
            if (input.required)
                return -1.0;
            continue;
        }
        any = true;
        sum += it->second * input.factor;
    }
    if (!any)
        return -1.0;
    if (derivation.undifferentiated != 0 && sum == 0) {
        const auto it = listed.find(derivation.undifferentiated);
        if (it != listed.end() && it->second > 0)
            return -1.0;
    }
    return sum;
}

// Checks that the units the factors assume are those of the files.
void CheckDerivationUnits(const fs::path& refdataDirectory, const std::string& nutrientDefinitions)
{
    std::map<int, std::string> theirs;
    Sr28Lines lines(nutrientDefinitions, "NUTR_DEF.txt");
    std::vector<std::string_view> f;
    while (lines.Next(f, 2))
        theirs[static_cast<int>(lines.Whole(f[0], "Nutr_No"))] = Latin1ToUtf8(f[1]);

    const std::string fileName = "UNutrientInfo.csv";
    const std::vector<CsvRecord> records = ParseCsv(ReadTextFile(refdataDirectory / fileName));
    std::map<int, std::string> ours;
    int keyColumn = -1, unitColumn = -1;
    for (std::size_t c = 0; !records.empty() && c < records[0].fields.size(); ++c) {
        const std::string name = Lower(Trim(records[0].fields[c].text));
        if (name == "nutrientkey")
            keyColumn = static_cast<int>(c);
        else if (name == "unitofmeasure")
            unitColumn = static_cast<int>(c);
    }
    for (std::size_t r = 1; keyColumn >= 0 && unitColumn >= 0 && r < records.size(); ++r) {
        const auto& fields = records[r].fields;
        if (fields.size() > static_cast<std::size_t>(std::max(keyColumn, unitColumn)))
            ours[std::atoi(fields[static_cast<std::size_t>(keyColumn)].text.c_str())] =
                Trim(fields[static_cast<std::size_t>(unitColumn)].text);
    }

    for (const Derivation& d : Derivations()) {
        const auto it = ours.find(d.key);
        if (it == ours.end() || it->second != d.unit)
            throw std::runtime_error(fileName + ": nutrient " + std::to_string(d.key) + " is derived in " +
                                     d.unit + ", the file gives " +
                                     (it == ours.end() ? std::string("no such nutrient") : it->second));
        for (const DerivationInput& input : d.inputs) {
            const auto unit = theirs.find(input.number);
            if (unit == theirs.end() || unit->second != input.unit)
                throw std::runtime_error(
                    "NUTR_DEF.txt: nutrient " + std::to_string(input.number) + " is expected in " +
                    input.unit + " to derive nutrient " + std::to_string(d.key) + ", the file gives " +
                    (unit == theirs.end() ? std::string("no such nutrient") : unit->second));
        }
    }
}

// Checks that SR28 gives lactose in grams and cholesterol in milligrams, as
// the allergen check of the values reads them.
void CheckAllergenValueUnits(const std::string& nutrientDefinitions)
{
    Sr28Lines lines(nutrientDefinitions, "NUTR_DEF.txt");
    std::vector<std::string_view> f;
    while (lines.Next(f, 2)) {
        const long number = lines.Whole(f[0], "Nutr_No");
        const char* wanted = number == kLactose ? "g" : number == kCholesterol ? "mg" : nullptr;
        if (wanted != nullptr && f[1] != wanted)
            lines.Fail("nutrient " + std::to_string(number) + " is expected in " + wanted +
                       " to check the allergens a food's values show, the file gives " + Latin1ToUtf8(f[1]));
    }
}

// ---------------------------------------------------------------------------
// Inserting many rows: statements of up to kRowsPerStatement rows.

class BatchInsert
{
public:
    BatchInsert(const _ConnectionPtr& connection, const std::wstring& table,
                const std::vector<std::wstring>& columns)
        : connection_(connection), columns_(columns.size())
    {
        std::wstring names;
        for (const auto& c : columns)
            names += (names.empty() ? L"" : L", ") + c;
        head_ = L"INSERT INTO " + table + L" (" + names + L") VALUES ";
        row_ = L"(";
        for (std::size_t i = 0; i < columns.size(); ++i)
            row_ += i == 0 ? L"?" : L", ?";
        row_ += L")";
        values_.reserve(columns_ * kRowsPerStatement);
    }

    void Add(std::initializer_list<ado::Variant> row)
    {
        values_.insert(values_.end(), row);
        if (values_.size() == columns_ * kRowsPerStatement) {
            if (!full_)
                full_ = connection_->Prepare(Statement(kRowsPerStatement));
            full_->Execute(values_);
            values_.clear();
        }
    }

    void Finish()
    {
        if (values_.empty())
            return;
        connection_->Prepare(Statement(values_.size() / columns_))->Execute(values_);
        values_.clear();
    }

private:
    std::wstring Statement(std::size_t rows) const
    {
        std::wstring sql = head_;
        for (std::size_t r = 0; r < rows; ++r)
            sql += (r == 0 ? L"" : L", ") + row_;
        return sql;
    }

    _ConnectionPtr connection_;
    std::size_t columns_;
    std::wstring head_;
    std::wstring row_;
    std::vector<ado::Variant> values_;
    std::shared_ptr<ado::PreparedStatement> full_;
};

ado::Variant Int(long v)
{
    return ado::Variant::FromI4(static_cast<std::int32_t>(v));
}

ado::Variant Text(const std::string& utf8)
{
    return ado::Variant::FromUtf8(utf8);
}

// Now in UTC as an OLE date, to the second.
double NowAsOleDate()
{
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    constexpr double kUnixEpochAsOleDate = 25569.0; // 1970-01-01
    return kUnixEpochAsOleDate + static_cast<double>(seconds) / 86400.0;
}

// ---------------------------------------------------------------------------
// Household measures: a description that names a measure of the table (its
// name or abbreviation, ignoring case, also without a plural "s") is that
// measure; every other description becomes a measure of its own.

class MeasureNames
{
public:
    explicit MeasureNames(const _ConnectionPtr& connection)
    {
        _RecordsetPtr rs =
            connection->Query(L"SELECT MeasureKey, Name, AbbreviatedName, Type FROM UMeasureInfo");
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            std::int64_t key = 0;
            std::int64_t type = 0;
            rs->GetValue(L"MeasureKey").ToInt64(key);
            rs->GetValue(L"Type").ToInt64(type);
            types_[static_cast<long>(key)] = static_cast<int>(type);
            for (const wchar_t* column : {L"Name", L"AbbreviatedName"}) {
                const ado::Variant v = rs->GetValue(column);
                if (v.Type() == ado::VT_BSTR && !v.String().empty())
                    known_.emplace(Lower(win::WideToUtf8(v.String())), static_cast<long>(key));
            }
        }
    }

    // The key of an existing measure the description names, or 0.
    long Existing(const std::string& description) const
    {
        std::string folded = Lower(description);
        if (const auto it = known_.find(folded); it != known_.end())
            return it->second;
        if (folded.size() > 1 && folded.back() == 's') {
            folded.pop_back();
            if (const auto it = known_.find(folded); it != known_.end())
                return it->second;
        }
        return 0;
    }

    // Registers a description that needs a measure of its own.
    void Want(const std::string& description)
    {
        const std::string folded = Lower(description);
        if (Existing(description) == 0 && wanted_.count(folded) == 0)
            wanted_.emplace(folded, description);
    }

    // Gives the wanted descriptions keys (in alphabetical order) and writes them.
    long Create(const _ConnectionPtr& connection)
    {
        BatchInsert insert(connection, L"UMeasureInfo",
                           {L"MeasureKey", L"Name", L"AbbreviatedName", L"Type", L"ConversionFactor"});
        long key = kFirstHouseholdMeasureKey;
        for (const auto& [folded, name] : wanted_) {
            insert.Add(
                {Int(key), Text(name), Text(name), ado::Variant::FromI2(3), ado::Variant::FromR8(1.0)});
            known_.emplace(folded, key);
            ++key;
        }
        insert.Finish();
        return key - kFirstHouseholdMeasureKey;
    }

    long KeyOf(const std::string& description) const { return Existing(description); }

    // What a food can hold once: its one weight measure (-1), its one volume
    // measure (-2), or one measure of each other key.
    long Slot(long key) const
    {
        const auto it = types_.find(key);
        const int type = it == types_.end() ? 3 : it->second;
        return type == 1 ? -1 : type == 2 ? -2 : key;
    }

private:
    std::unordered_map<std::string, long> known_;
    std::map<std::string, std::string> wanted_; // folded → as first written
    std::map<long, int> types_;                 // key → type of the table's measures
};

} // namespace

UsdaImportSummary ImportUsdaFoods(const _ConnectionPtr& connection, const fs::path& sr28Directory,
                                  const fs::path& refdataDirectory, const Progress& progress)
{
    auto report = [&](const std::string& text) {
        if (progress)
            progress(text);
    };
    UsdaImportSummary summary;
    std::vector<std::string_view> f;

    const std::string nutrientDefinitions = ReadUsdaDataFile(sr28Directory, "NUTR_DEF.txt");
    const std::map<int, NutrientTarget> targets = NutrientTargets(refdataDirectory, nutrientDefinitions);
    CheckDerivationUnits(refdataDirectory, nutrientDefinitions);
    std::set<int> derivationInputs;
    for (const Derivation& d : Derivations()) {
        for (const auto& [number, target] : targets) {
            if (target.key == d.key)
                throw std::runtime_error("UNutrientInfo.csv: nutrient " + std::to_string(d.key) +
                                         " is derived at import and cannot also be SR28 nutrient " +
                                         std::to_string(number));
        }
        for (const DerivationInput& input : d.inputs)
            derivationInputs.insert(input.number);
        if (d.undifferentiated != 0)
            derivationInputs.insert(d.undifferentiated);
    }

    // Food groups.
    std::map<std::string, long> groupKeys; // FdGrp_Cd → group key
    {
        BatchInsert groups(connection, L"UBaseFoodGroupInfo",
                           {L"GroupKey", L"Name", L"IsHeading", L"GroupType"});
        BatchInsert tree(connection, L"UBaseFoodGroupTree", {L"ParentKey", L"ChildKey"});
        Sr28Lines lines(ReadUsdaDataFile(sr28Directory, "FD_GROUP.txt"), "FD_GROUP.txt");
        while (lines.Next(f, 2)) {
            const long code = lines.Whole(f[0], "FdGrp_Cd");
            const long key = kFoodGroupKeyBase + code / 100;
            if (code % 100 != 0 || key <= kFoodGroupKeyBase || key > kLastMakerGroupKey)
                lines.Fail("the food group code " + std::string(f[0]) + " has no group key");
            groupKeys[std::string(f[0])] = key;
            summary.allergensByGroup[std::string(f[0])].name = Latin1ToUtf8(f[1]);
            groups.Add(
                {Int(key), Text(Latin1ToUtf8(f[1])), ado::Variant::FromBool(false), ado::Variant::FromI2(2)});
            tree.Add({Int(kItemGroupsHeading), Int(key)});
            ++summary.groups;
        }
        groups.Finish();
        tree.Finish();
    }

    // Foods.
    std::set<long> foods;
    // What decides a food's allergens once its nutrient values are read.
    struct AllergenSource
    {
        long ndb;
        std::string group;
        std::string description;
    };
    std::vector<AllergenSource> allergenSources;
    {
        const ado::Variant now = ado::Variant::FromDate(NowAsOleDate());
        BatchInsert names(connection, L"BaseFoodName",
                          {L"PrimaryKey", L"NutrientRefNum", L"Description", L"UlvoCode", L"USDACode",
                           L"Type", L"ProductKey", L"SupplierKey", L"OwnerId", L"CreateDate", L"ModifyDate"});
        BatchInsert memberships(connection, L"BaseFoodGroup", {L"PrimaryKey", L"GroupKey"});
        BatchInsert yields(connection, L"BaseFoodCookedYield",
                           {L"PrimaryKey", L"YieldKey", L"PercentRefuse", L"CookedYield"});
        Sr28Lines lines(ReadUsdaDataFile(sr28Directory, "FOOD_DES.txt"), "FOOD_DES.txt");
        while (lines.Next(f, 9)) {
            const long ndb = lines.Whole(f[0], "NDB_No");
            if (ndb <= 0 || ndb >= 2000000 || !foods.insert(ndb).second)
                lines.Fail("the NDB number " + std::string(f[0]) + " is not a new maker's key");
            const auto group = groupKeys.find(std::string(f[1]));
            if (group == groupKeys.end())
                lines.Fail("the food group " + std::string(f[1]) + " is not in FD_GROUP.txt");
            const long refuse = f[8].empty() ? 0 : lines.Whole(f[8], "Refuse");
            if (refuse < 0 || refuse > 100)
                lines.Fail("the refuse " + std::string(f[8]) + " is not a percent");
            const ado::Variant key = Int(ndb);
            names.Add({key, key, Text(Latin1ToUtf8(f[2])), key, key, ado::Variant::FromI2(kIngredientType),
                       Int(0), Int(0), Int(0), now, now});
            memberships.Add({key, Int(group->second)});
            allergenSources.push_back({ndb, std::string(f[1]), Latin1ToUtf8(f[2])});
            yields.Add({key, Int(kRawYield), ado::Variant::FromI2(static_cast<std::int16_t>(refuse)),
                        ado::Variant::FromI2(100)});
        }
        names.Finish();
        memberships.Finish();
        yields.Finish();
        summary.foods = static_cast<long>(foods.size());
    }

    // Household measures.
    {
        struct Weight
        {
            long ndb;
            double amount;
            std::string description;
            double grams;
        };
        std::vector<Weight> weights;
        MeasureNames measureNames(connection);
        Sr28Lines lines(ReadUsdaDataFile(sr28Directory, "WEIGHT.txt"), "WEIGHT.txt");
        while (lines.Next(f, 5)) {
            Weight w{lines.Whole(f[0], "NDB_No"), lines.Decimal(f[2], "Amount"), Trim(Latin1ToUtf8(f[3])),
                     lines.Decimal(f[4], "Gm_Wgt")};
            if (foods.count(w.ndb) == 0)
                lines.Fail("the food " + std::string(f[0]) + " is not in FOOD_DES.txt");
            if (!(w.amount > 0) || w.grams < 0 || w.description.empty())
                lines.Fail("the measure has no amount, description or gram weight");
            measureNames.Want(w.description);
            weights.push_back(std::move(w));
        }
        summary.newMeasures = measureNames.Create(connection);

        BatchInsert measures(connection, L"BaseFoodMeasure",
                             {L"PrimaryKey", L"YieldKey", L"Quantity", L"MeasureKey", L"Weight", L"UserAdded",
                              L"IsServingSize"});
        // The food model keeps one weight measure, one volume measure and one
        // measure of each other key per yield; of several, the first in the
        // SR28 order (the primary household measure) is kept.
        std::set<std::pair<long, long>> seen; // (food, slot)
        for (const Weight& w : weights) {
            const long measureKey = measureNames.KeyOf(w.description);
            if (!seen.insert({w.ndb, measureNames.Slot(measureKey)}).second) {
                ++summary.skippedMeasures;
                continue;
            }
            measures.Add({Int(w.ndb), Int(kRawYield), ado::Variant::FromR8(w.amount), Int(measureKey),
                          ado::Variant::FromR8(w.grams), ado::Variant::FromBool(false),
                          ado::Variant::FromBool(false)});
            ++summary.measures;
        }
        measures.Finish();
    }

    // Nutrient values, packed.
    std::map<long, UsdaAllergenRules::Values> allergenValues; // what shows an allergen, by food
    {
        report("Reading the USDA nutrient values...");
        BatchInsert values(connection, L"BaseFoodNutrientData",
                           {L"NutrientRefNum", L"NutrientKey", L"NutrientValue"});
        const ado::Variant gramWeight = ado::Variant::FromR8(PackNutrientValue(kValuesPerGrams));
        for (const long ndb : foods) {
            values.Add({Int(ndb), Int(kGramWeightKey), gramWeight});
            ++summary.values;
        }
        std::map<long, std::map<int, double>> inputs; // food → SR28 number → listed value
        Sr28Lines lines(ReadUsdaDataFile(sr28Directory, "NUT_DATA.txt"), "NUT_DATA.txt");
        while (lines.Next(f, 3)) {
            const long ndb = lines.Whole(f[0], "NDB_No");
            const int number = static_cast<int>(lines.Whole(f[1], "Nutr_No"));
            if (number == kLactose || number == kCholesterol) {
                const double value = lines.Decimal(f[2], "Nutr_Val");
                UsdaAllergenRules::Values& listed = allergenValues[ndb];
                (number == kLactose ? listed.lactoseGrams : listed.cholesterolMilligrams) = value;
            }
            if (derivationInputs.count(number) != 0) {
                if (foods.count(ndb) == 0)
                    lines.Fail("the food " + std::string(f[0]) + " is not in FOOD_DES.txt");
                const double value = lines.Decimal(f[2], "Nutr_Val");
                if (value >= 0)
                    inputs[ndb][number] = value;
            }
            const auto target = targets.find(number);
            if (target == targets.end()) {
                ++summary.unstoredNutrients[number];
                continue;
            }
            if (foods.count(ndb) == 0)
                lines.Fail("the food " + std::string(f[0]) + " is not in FOOD_DES.txt");
            const double value = lines.Decimal(f[2], "Nutr_Val");
            const std::int32_t code = PackNutrientValue(value < 0 ? -1.0 : value * target->second.factor);
            if (code == -2)
                lines.Fail("the value " + std::string(f[2]) + " is too large to store");
            values.Add({Int(ndb), Int(target->second.key), ado::Variant::FromR8(code)});
            ++summary.values;
        }
        for (const auto& [ndb, listed] : inputs) {
            for (const Derivation& d : Derivations()) {
                const double value = Derive(d, listed);
                if (value < 0)
                    continue;
                const std::int32_t code = PackNutrientValue(value);
                if (code < 0)
                    throw std::runtime_error("NUT_DATA.txt: the derived nutrient " + std::to_string(d.key) +
                                             " of food " + std::to_string(ndb) + " is too large to store");
                values.Add({Int(ndb), Int(d.key), ado::Variant::FromR8(code)});
                ++summary.values;
                ++summary.derivedValues;
            }
        }
        values.Finish();
    }

    // Allergens, from the rules and the foods' own values.
    {
        CheckAllergenValueUnits(nutrientDefinitions);
        const UsdaAllergenRules allergenRules = UsdaAllergenRules::Load(refdataDirectory);
        // The recipes SR28 gives of some foods of several foods (footnotes of
        // type D on no nutrient): a release without FOOTNOTE.txt gives none.
        std::map<long, std::string> recipes;
        std::error_code noFootnotes;
        if (fs::exists(sr28Directory / "FOOTNOTE.txt", noFootnotes)) {
            Sr28Lines notes(ReadUsdaDataFile(sr28Directory, "FOOTNOTE.txt"), "FOOTNOTE.txt");
            while (notes.Next(f, 5)) {
                const std::string text = Latin1ToUtf8(f[4]);
                if (f[2] == "D" && f[3].empty() && UsdaAllergenRules::IsRecipe(text))
                    recipes.emplace(notes.Whole(f[0], "NDB_No"), text);
            }
        }
        // The major allergens are stored inverted (membership says the food
        // is free of one), the others as they are (membership: it carries
        // one); the foods they belong to are all written by now.
        BatchInsert memberships(connection, L"BaseFoodGroup", {L"PrimaryKey", L"GroupKey"});
        for (const AllergenSource& food : allergenSources) {
            const auto recipe = recipes.find(food.ndb);
            const auto values = allergenValues.find(food.ndb);
            const UsdaAllergenRules::Decision allergens = allergenRules.Decide(
                food.group, food.description, recipe == recipes.end() ? std::string() : recipe->second,
                values == allergenValues.end() ? UsdaAllergenRules::Values{} : values->second);
            UsdaImportSummary::GroupAllergens& inGroup = summary.allergensByGroup[food.group];
            ++(allergens.decided ? inGroup.decided : inGroup.undecided);
            if (allergens.decided) {
                if (allergens.recipe.empty())
                    ++summary.allergensDecided[allergens.ruleLine];
                else
                    ++summary.allergensByRecipe;
                if (!allergens.byValues.empty())
                    ++summary.allergensByValues;
            } else if (!allergens.unknownWord.empty()) {
                ++summary.allergensByUnknownWord;
            } else {
                ++summary.allergensUndecided[allergens.ruleLine];
            }
            for (int allergen = kFirstMajorAllergen; allergen <= kLastAllergen; ++allergen) {
                const bool carries = !allergens.decided || allergens.allergens.count(allergen) != 0;
                if (carries == (allergen > kLastMajorAllergen))
                    memberships.Add({Int(food.ndb), Int(allergen)});
            }
        }
        memberships.Finish();
    }

    connection->Execute(L"UPDATE UDatabaseVersion SET NutrientVersion = ?, NutrientDate = ?",
                        {Text("USDA SR28"), ado::Variant::FromDate(NowAsOleDate())});
    for (const std::string& line : DescribeImport(summary))
        report(line);
    report(DescribeAllergenRules(summary));
    return summary;
}

namespace {

constexpr const char* kAllergenRuleDetailOpening = "Foods per allergen rule (line of ";

// The text in lines of at most kReportWidth characters, broken at spaces;
// the first line begins with first, the others with indent.
std::vector<std::string> Wrapped(const std::string& text, const std::string& indent,
                                 const std::string& first = {})
{
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t space = text.find(' ', at);
        const std::string word = text.substr(at, space == std::string::npos ? std::string::npos : space - at);
        at = space == std::string::npos ? text.size() : space + 1;
        if (word.empty())
            continue;
        const std::string& lead = lines.empty() ? first : indent;
        if (!line.empty() && lead.size() + line.size() + 1 + word.size() > kReportWidth) {
            lines.push_back(lead + line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty())
        lines.push_back((lines.empty() ? first : indent) + line);
    return lines;
}

} // namespace

std::vector<std::string> DescribeImport(const UsdaImportSummary& summary)
{
    std::string text =
        "Imported " + std::to_string(summary.foods) + " USDA foods with " + std::to_string(summary.values) +
        " nutrient values (" + std::to_string(summary.derivedValues) + " derived) and " +
        std::to_string(summary.measures) + " household measures (" + std::to_string(summary.newMeasures) +
        " new measure names, " + std::to_string(summary.skippedMeasures) +
        " left out: a food holds one weight, one volume and one of each other measure) in " +
        std::to_string(summary.groups) + " food groups";
    if (summary.unstoredNutrients.empty()) {
        text += "; every SR28 nutrient was stored.";
    } else {
        text += "; SR28 nutrients not stored (number: values):";
        for (const auto& [number, count] : summary.unstoredNutrients)
            text += " " + std::to_string(number) + ": " + std::to_string(count);
        text += ".";
    }
    std::vector<std::string> lines = Wrapped(text, "  ");
    lines.push_back("Allergens by food group (foods decided; foods that declare all thirteen):");
    for (const auto& [code, group] : summary.allergensByGroup) {
        if (group.decided + group.undecided == 0)
            continue;
        const std::string counts =
            ": " + std::to_string(group.decided) + "; " + std::to_string(group.undecided);
        std::string name = group.name;
        const std::size_t room = kReportWidth - 2 - code.size() - 1 - counts.size();
        if (name.size() > room)
            name = name.substr(0, room - 3) + "...";
        lines.push_back("  " + code + " " + name + counts);
    }
    long decided = summary.allergensByRecipe, undecided = summary.allergensByUnknownWord;
    for (const auto& [line, count] : summary.allergensDecided)
        decided += count;
    for (const auto& [line, count] : summary.allergensUndecided)
        undecided += count;
    for (const std::string& line : Wrapped(
             "In all: the allergens decided for " + std::to_string(decided) +
                 " foods (by their SR28 "
                 "recipe footnote: " +
                 std::to_string(summary.allergensByRecipe) +
                 "; with more their own lactose or cholesterol shows: " +
                 std::to_string(summary.allergensByValues) + "), " + std::to_string(undecided) +
                 " undecided, all thirteen declared (for a word " + UsdaAllergenRules::kPlainWordsFileName +
                 " does not hold: " + std::to_string(summary.allergensByUnknownWord) + ").",
             "  "))
        lines.push_back(line);
    return lines;
}

std::string DescribeAllergenRules(const UsdaImportSummary& summary)
{
    std::string text = std::string(kAllergenRuleDetailOpening) + UsdaAllergenRules::kFileName + ": foods)";
    for (const auto& [title, counts] : {std::pair{"decided", &summary.allergensDecided},
                                        std::pair{"all thirteen kept", &summary.allergensUndecided}}) {
        text += "\n  " + std::string(title) + ":";
        // A count stays on the line of its rule.
        std::string line = "   ";
        for (const auto& [rule, count] : *counts) {
            const std::string entry = (rule == 0 ? std::string("no rule") : "line " + std::to_string(rule)) +
                                      ": " + std::to_string(count);
            if (line.size() + 1 + entry.size() + 1 > kReportWidth) {
                text += "\n" + line;
                line = "   ";
            }
            line += " " + entry + ",";
        }
        if (counts->empty())
            line += " none,";
        line.pop_back();
        text += "\n" + line;
    }
    return text;
}

bool IsAllergenRuleDetail(const std::string& step)
{
    return step.rfind(kAllergenRuleDetailOpening, 0) == 0;
}

} // namespace korvana::db
