#include "database/UsdaAllergenRules.h"

#include "database/CsvReader.h"
#include "database/ReferenceData.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace korvana::db {

namespace {

constexpr int kFirstMajorAllergen = 401;
constexpr int kLastMajorAllergen = 408;

// Lower case, every run of other characters than ASCII letters and digits one
// space, with a space at each end, so that " word " finds a whole word.
std::string Normalise(const std::string& text)
{
    std::string out = " ";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80 && std::isalnum(c) != 0)
            out += static_cast<char>(std::tolower(c));
        else if (out.back() != ' ')
            out += ' ';
    }
    if (out.back() != ' ')
        out += ' ';
    return out;
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

// Where the phrase occurs in the normalised text at or after from: [begin,
// end) of its words, begin after a space; npos when it does not.
std::pair<std::size_t, std::size_t> Find(const std::string& text, const std::string& words, bool prefix,
                                         std::size_t from)
{
    const std::string needle = " " + words;
    for (std::size_t at = text.find(needle, from); at != std::string::npos; at = text.find(needle, at + 1)) {
        std::size_t end = at + needle.size();
        if (prefix) {
            while (end < text.size() && text[end] != ' ')
                ++end;
            return {at + 1, end};
        }
        if (end < text.size() && text[end] == ' ')
            return {at + 1, end};
    }
    return {std::string::npos, std::string::npos};
}

} // namespace

UsdaAllergenRules UsdaAllergenRules::Load(const std::filesystem::path& refdataDirectory)
{
    return Parse(ReadTextFile(refdataDirectory / kFileName), kFileName);
}

UsdaAllergenRules UsdaAllergenRules::Parse(const std::string& text, const std::string& fileName)
{
    std::vector<CsvRecord> records;
    try {
        records = ParseCsv(text);
    } catch (const CsvError& e) {
        throw std::runtime_error(fileName + " line " + std::to_string(e.Line()) + ": " + e.what());
    }
    static const std::vector<std::string> kHeader = {"Kind",   "FoodGroups", "Words",
                                                     "Except", "Allergens",  "Reason"};
    if (records.empty() || records[0].fields.size() != kHeader.size() ||
        !std::equal(kHeader.begin(), kHeader.end(), records[0].fields.begin(),
                    [](const std::string& name, const CsvField& field) { return name == field.text; }))
        throw std::runtime_error(fileName +
                                 ": the header is not Kind,FoodGroups,Words,Except,Allergens,Reason");

    UsdaAllergenRules rules;
    for (std::size_t r = 1; r < records.size(); ++r) {
        const CsvRecord& record = records[r];
        auto fail = [&](const std::string& what) {
            throw std::runtime_error(fileName + " line " + std::to_string(record.line) + ": " + what);
        };
        if (record.fields.size() != kHeader.size())
            fail(std::to_string(record.fields.size()) + " fields where 6 are expected");
        const auto field = [&](int i) { return record.fields[static_cast<std::size_t>(i)].text; };
        Rule rule;
        rule.line = record.line;
        if (field(0) == "names")
            rule.names = true;
        else if (field(0) != "food")
            fail("the kind \"" + field(0) + "\" is neither food nor names");
        for (const std::string& group : Split(field(1), ' ')) {
            if (group.empty())
                continue;
            if (group.size() != 4 || !std::all_of(group.begin(), group.end(), [](char c) {
                    return std::isdigit(static_cast<unsigned char>(c)) != 0;
                }))
                fail("the food group \"" + group + "\" is not an SR28 group code");
            rule.groups.push_back(group);
        }
        for (auto [column, phrases] : {std::pair{2, &rule.words}, std::pair{3, &rule.except}}) {
            for (const std::string& part : Split(field(column), ';')) {
                Phrase phrase;
                std::string words = part;
                if (!words.empty() && words.back() == '*') {
                    phrase.prefix = true;
                    words.pop_back();
                }
                const std::string normalised = Normalise(words);
                if (normalised == " ") {
                    if (!part.empty())
                        fail("the phrase \"" + part + "\" has no word");
                    continue;
                }
                phrase.words = normalised.substr(1, normalised.size() - 2);
                phrases->push_back(std::move(phrase));
            }
        }
        if (field(4) == "*") {
            rule.undecided = true;
        } else {
            for (const std::string& key : Split(field(4), ' ')) {
                if (key.empty())
                    continue;
                const int group = std::atoi(key.c_str());
                if (key != std::to_string(group) || group < kFirstMajorAllergen || group > kLastMajorAllergen)
                    fail("the allergen \"" + key + "\" is not a group from 401 to 408");
                rule.allergens.insert(group);
            }
        }
        if (rule.names && (rule.undecided || rule.allergens.empty() || rule.words.empty()))
            fail("a names rule needs words and the allergens they name");
        if (field(5).empty())
            fail("the rule gives no reason");
        rules.rules_.push_back(std::move(rule));
    }
    return rules;
}

bool UsdaAllergenRules::Matches(const Rule& rule, const std::string& normalised)
{
    if (rule.words.empty())
        return true;
    std::string text = normalised;
    for (const Phrase& phrase : rule.except) {
        for (auto [begin, end] = Find(text, phrase.words, phrase.prefix, 0); begin != std::string::npos;
             std::tie(begin, end) = Find(text, phrase.words, phrase.prefix, end)) {
            for (std::size_t i = begin; i < end; ++i) {
                if (text[i] != ' ')
                    text[i] = '~';
            }
        }
    }
    return std::any_of(rule.words.begin(), rule.words.end(), [&](const Phrase& phrase) {
        return Find(text, phrase.words, phrase.prefix, 0).first != std::string::npos;
    });
}

UsdaAllergenRules::Decision UsdaAllergenRules::Decide(const std::string& foodGroup,
                                                      const std::string& description) const
{
    const std::string text = Normalise(description);
    Decision decision;
    const auto food = std::find_if(rules_.begin(), rules_.end(), [&](const Rule& rule) {
        return !rule.names &&
               (rule.groups.empty() ||
                std::find(rule.groups.begin(), rule.groups.end(), foodGroup) != rule.groups.end()) &&
               Matches(rule, text);
    });
    if (food == rules_.end())
        return decision;
    decision.ruleLine = food->line;
    if (food->undecided)
        return decision;
    decision.decided = true;
    decision.allergens = food->allergens;
    for (const Rule& rule : rules_) {
        if (rule.names && Matches(rule, text))
            decision.allergens.insert(rule.allergens.begin(), rule.allergens.end());
    }
    return decision;
}

} // namespace korvana::db
