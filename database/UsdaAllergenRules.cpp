/*
 * Decides which allergen groups from 401 to 413 a food is taken to hold, from its food group,
 * description, recipe footnote and nutrient values, by rules read from two CSV texts. Parse turns
 * the rows into an ordered rule list and a vocabulary of plain words, refusing a malformed row
 * with its file and line. Decide takes the first food or brand rule that fits, adds what the
 * names, carries and form rules bring, and ends on each way out in Freed, so that a free claim
 * outweighs whatever was added before. All matching runs on text made by Normalise, whose single
 * spaces and fixed offsets the phrase search, the masking of Except phrases and the brand search
 * rely on.
 */
#include "database/UsdaAllergenRules.h"

#include "database/CsvReader.h"
#include "database/ReferenceData.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string_view>

namespace korvana::db {

namespace {

// Both ends are included, thirteen groups in all: Parse refuses a number outside them, and Freed
// fills the whole range when it starts from an undecided food.
constexpr int kFirstAllergen = 401; // Milk
constexpr int kLastAllergen = 413;  // Gluten
constexpr int kMilk = 401;

// Lower case, every run of other characters than ASCII letters and digits one
// space, with a space at each end, so that " word " finds a whole word. With
// keepCase the letters keep their case, at the same places.
std::string Normalise(const std::string& text, bool keepCase = false)
{
    // The opening space also swallows separators at the start, as a run adds a space only after
    // something else. "Milk, 3.25%" becomes " milk 3 25 ", and a text without letters or digits
    // becomes a single space, which the callers test for.
    std::string out = " ";
    for (const char ch : text) {
        // The unsigned value keeps bytes from 0x80 up out of isalnum and tolower, which are
        // undefined for negative arguments; such bytes count as separators.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80 && std::isalnum(c) != 0)
            out += keepCase ? ch : static_cast<char>(std::tolower(c));
        else if (out.back() != ' ')
            out += ' ';
    }
    if (out.back() != ' ')
        out += ' ';
    return out;
}

std::string Trimmed(const std::string& text)
{
    // Full stops go with the blanks, so that the "1%." which closes a recipe reads as "1%". A text
    // of nothing else comes back empty.
    const std::size_t begin = text.find_first_not_of(" \t.");
    if (begin == std::string::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(" \t.") + 1 - begin);
}

constexpr std::string_view kRecipeOpening = "Recipe:";

std::vector<std::string> Split(const std::string& text, char separator)
{
    // There is one part more than there are separators, and empty parts are kept: an empty text
    // gives one empty part, "a;" gives "a" and "". The callers skip the empty ones themselves.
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
    // The leading space ties the phrase to the start of a word: "oat" is not found in " goat ".
    const std::string needle = " " + words;
    for (std::size_t at = text.find(needle, from); at != std::string::npos; at = text.find(needle, at + 1)) {
        std::size_t end = at + needle.size();
        // A prefix phrase takes in the rest of the word it begins: "shortening*" in " shortenings
        // " returns the range of the whole word, so that marking or masking covers all its
        // letters.
        if (prefix) {
            while (end < text.size() && text[end] != ' ')
                ++end;
            return {at + 1, end};
        }
        // Without the star the phrase must end where a word ends; otherwise the search goes on one
        // place further. The returned end is the space after the phrase, so a caller that searches
        // again from there still finds a phrase that follows directly, the one space serving both.
        if (end < text.size() && text[end] == ' ')
            return {at + 1, end};
    }
    return {std::string::npos, std::string::npos};
}

} // namespace

UsdaAllergenRules UsdaAllergenRules::Load(const std::filesystem::path& refdataDirectory)
{
    // Both texts must be readable and well formed before there is an object: a failure in either
    // leaves by exception, with no half-loaded rules.
    return Parse(ReadTextFile(refdataDirectory / kFileName), kFileName,
                 ReadTextFile(refdataDirectory / kPlainWordsFileName), kPlainWordsFileName);
}

UsdaAllergenRules UsdaAllergenRules::Parse(const std::string& rulesText, const std::string& rulesFileName,
                                           const std::string& plainWordsText,
                                           const std::string& plainWordsFileName)
{
    const std::string& fileName = rulesFileName;
    std::vector<CsvRecord> records;
    try {
        records = ParseCsv(rulesText);
    } catch (const CsvError& e) {
        throw std::runtime_error(fileName + " line " + std::to_string(e.Line()) + ": " + e.what());
    }
    static const std::vector<std::string> kHeader = {"Kind",   "FoodGroups", "Words",
                                                     "Except", "Allergens",  "Reason"};
    // The columns are read by position further down, so the header must agree in number, order and
    // spelling; an empty file fails here too.
    if (records.empty() || records[0].fields.size() != kHeader.size() ||
        !std::equal(kHeader.begin(), kHeader.end(), records[0].fields.begin(),
                    [](const std::string& name, const CsvField& field) { return name == field.text; }))
        throw std::runtime_error(fileName +
                                 ": the header is not Kind,FoodGroups,Words,Except,Allergens,Reason");

    UsdaAllergenRules rules;
    for (std::size_t r = 1; r < records.size(); ++r) {
        const CsvRecord& record = records[r];
        // It throws, so the code after a call to it may take the checked condition as met. The
        // line is the record's own from the parser, not its index.
        auto fail = [&](const std::string& what) {
            throw std::runtime_error(fileName + " line " + std::to_string(record.line) + ": " + what);
        };
        if (record.fields.size() != kHeader.size())
            fail(std::to_string(record.fields.size()) + " fields where 6 are expected");
        const auto field = [&](int i) { return record.fields[static_cast<std::size_t>(i)].text; };
        Rule rule;
        rule.line = record.line;
        // "food" sets nothing in this chain: such a rule keeps the kind a new Rule starts with,
        // and the last branch refuses words outside the list.
        if (field(0) == "names")
            rule.kind = Kind::Names;
        else if (field(0) == "brand")
            rule.kind = Kind::Brand;
        else if (field(0) == "part")
            rule.kind = Kind::Part;
        else if (field(0) == "plant")
            rule.kind = Kind::Plant;
        else if (field(0) == "values")
            rule.kind = Kind::Values;
        else if (field(0) == "carries")
            rule.kind = Kind::Carries;
        else if (field(0) == "free")
            rule.kind = Kind::Free;
        else if (field(0) == "form")
            rule.kind = Kind::Form;
        else if (field(0) != "food")
            fail("the kind \"" + field(0) +
                 "\" is none of food, names, brand, part, plant, values, carries, form and free");
        for (const std::string& group : Split(field(1), ' ')) {
            // Empty parts come from an empty field or from doubled spaces. A rule left with no
            // group applies to foods of every group, as InGroups reads it.
            if (group.empty())
                continue;
            if (group.size() != 4 || !std::all_of(group.begin(), group.end(), [](char c) {
                    return std::isdigit(static_cast<unsigned char>(c)) != 0;
                }))
                fail("the food group \"" + group + "\" is not an SR28 group code");
            rule.groups.push_back(group);
        }
        // The Words and Except columns share one syntax: phrases parted by semicolons, with a star
        // at the end for a prefix.
        for (auto [column, phrases] : {std::pair{2, &rule.words}, std::pair{3, &rule.except}}) {
            for (const std::string& part : Split(field(column), ';')) {
                Phrase phrase;
                std::string words = part;
                // The star counts only as the very last character of the part. Anywhere else,
                // before a trailing blank for instance, Normalise turns it into a space and the
                // phrase is matched as whole words.
                if (!words.empty() && words.back() == '*') {
                    phrase.prefix = true;
                    words.pop_back();
                }
                const std::string normalised = Normalise(words);
                // An empty part, from an empty field or a closing semicolon, is passed over; a
                // part that has characters but no letter or digit, such as "*" or "--", is
                // refused, as it would otherwise search for nothing.
                if (normalised == " ") {
                    if (!part.empty())
                        fail("the phrase \"" + part + "\" has no word");
                    continue;
                }
                // The bordering spaces come off because Find sets its own in front and checks the
                // one behind.
                phrase.words = normalised.substr(1, normalised.size() - 2);
                phrases->push_back(std::move(phrase));
            }
        }
        // The star means that the make-up is not settled, which is different from an empty column:
        // that one says the food is decided and the rule brings no allergen.
        if (field(4) == "*") {
            rule.undecided = true;
        } else {
            for (const std::string& key : Split(field(4), ' ')) {
                if (key.empty())
                    continue;
                const int group = std::atoi(key.c_str());
                // Comparing with the number written back refuses what atoi lets through: "401x"
                // and "0401" both read as 401 but do not equal "401". Text without a number reads
                // as 0 and falls out of the range.
                if (key != std::to_string(group) || group < kFirstAllergen || group > kLastAllergen)
                    fail("the allergen \"" + key + "\" is not a group from 401 to 413");
                rule.allergens.insert(group);
            }
        }
        if (rule.kind == Kind::Names && (rule.undecided || rule.allergens.empty() || rule.words.empty()))
            fail("a names rule needs words and the allergens they name");
        if (rule.kind == Kind::Brand && (!rule.undecided || !rule.words.empty()))
            fail("a brand rule has no words and keeps all thirteen (*)");
        // Part rules are matched against single ingredients, and Decide looks at no food group
        // there; a group in the row would have no effect, so it is refused.
        if (rule.kind == Kind::Part && (!rule.groups.empty() || rule.words.empty()))
            fail("a part rule needs words and no food group");
        if (rule.kind == Kind::Plant &&
            (rule.undecided || rule.allergens.empty() || (rule.groups.empty() && rule.words.empty())))
            fail("a plant rule needs food groups or words and the allergens an animal ingredient may bring");
        if (rule.kind == Kind::Values && (rule.undecided || !rule.allergens.empty() || rule.words.empty()))
            fail("a values rule needs words and no allergens");
        // A carries rule may add nothing: it says once, with its reason, that
        // the carrier it names brings none (an unnamed vegetable oil).
        if ((rule.kind == Kind::Carries || rule.kind == Kind::Free) &&
            (rule.undecided || (rule.kind == Kind::Free && rule.allergens.empty()) || rule.words.empty()))
            fail(rule.kind == Kind::Carries
                     ? std::string("a carries rule needs words and adds allergens or none, never *")
                     : std::string("a free rule needs words and the allergens it removes"));
        if (rule.kind == Kind::Form && (rule.words.empty() || (!rule.undecided && rule.allergens.empty())))
            fail("a form rule needs words and what its carrier brings (allergens, or * for all thirteen)");
        // The reason is required because it becomes part of the answer: Decide, Freed and
        // KeptByForm join the reasons of the rules that took part.
        if (field(5).empty())
            fail("the rule gives no reason");
        rule.reason = field(5);
        // The list keeps the order of the file, and the order has meaning: the search for a food
        // or brand rule, for a part rule and in FirstOfKind stops at the first that fits, so a
        // narrow rule must stand above a broad one.
        rules.rules_.push_back(std::move(rule));
    }
    // The vocabulary is read after the rules, so when both texts have errors the one in the rules
    // is reported.
    rules.ParsePlainWords(plainWordsText, plainWordsFileName);
    return rules;
}

void UsdaAllergenRules::ParsePlainWords(const std::string& text, const std::string& fileName)
{
    std::vector<CsvRecord> records;
    try {
        records = ParseCsv(text);
    } catch (const CsvError& e) {
        throw std::runtime_error(fileName + " line " + std::to_string(e.Line()) + ": " + e.what());
    }
    static const std::vector<std::string> kHeader = {"Word", "Class", "Reason"};
    if (records.empty() || records[0].fields.size() != kHeader.size() ||
        !std::equal(kHeader.begin(), kHeader.end(), records[0].fields.begin(),
                    [](const std::string& name, const CsvField& field) { return name == field.text; }))
        throw std::runtime_error(fileName + ": the header is not Word,Class,Reason");
    for (std::size_t r = 1; r < records.size(); ++r) {
        const CsvRecord& record = records[r];
        auto fail = [&](const std::string& what) {
            throw std::runtime_error(fileName + " line " + std::to_string(record.line) + ": " + what);
        };
        if (record.fields.size() != kHeader.size())
            fail(std::to_string(record.fields.size()) + " fields where 3 are expected");
        const std::string& word = record.fields[0].text;
        const std::string& wordClass = record.fields[1].text;
        if (wordClass.empty() || record.fields[2].text.empty())
            fail("the word \"" + word + "\" gives no class or no reason");
        // Such a row puts no word in the list; what its Word column holds is not looked at
        // further.
        if (wordClass == "number") {
            // The class stands for every word of digits only ("3" of "3.25%").
            plainNumbers_ = true;
            continue;
        }
        const std::string normalised = Normalise(word);
        // A star is refused here, as plain words have no prefixes: each must be spelled out as it
        // occurs.
        if (normalised == " " || word.find('*') != std::string::npos)
            fail("\"" + word + "\" is no word");
        const std::string words = normalised.substr(1, normalised.size() - 2);
        // The choice is made after normalising, so a hyphenated entry "a-b" becomes the phrase "a
        // b". It makes its words known only where they stand together; neither is known alone.
        if (words.find(' ') == std::string::npos)
            plainWords_.insert(words);
        else
            plainPhrases_.push_back(words);
    }
}

std::string UsdaAllergenRules::UnknownWord(const std::string& normalised,
                                           const std::vector<const Rule*>& deciding) const
{
    // A word inside a phrase of a deciding rule or of the plain phrases is
    // known there; each phrase is looked for in the whole text, so that
    // phrases that overlap ("fry shortening", "shortening*") each count.
    std::vector<bool> known(normalised.size(), false);
    // Marks the letters of each occurrence. The search runs on the full text, without masking, so
    // a phrase of a deciding rule counts as known even where that rule's Except phrases cover it.
    const auto mark = [&](const std::string& words, bool prefix) {
        for (auto [begin, end] = Find(normalised, words, prefix, 0); begin != std::string::npos;
             std::tie(begin, end) = Find(normalised, words, prefix, end)) {
            for (std::size_t i = begin; i < end; ++i)
                known[i] = true;
        }
    };
    for (const Rule* rule : deciding) {
        for (const Phrase& phrase : rule->words)
            mark(phrase.words, phrase.prefix);
    }
    for (const std::string& phrase : plainPhrases_)
        mark(phrase, false);
    // Starts behind the opening space and goes from word to word; the closing space guarantees an
    // end for each. A text of one space has no words and gives no unknown one.
    for (std::size_t begin = 1; begin < normalised.size();) {
        const std::size_t end = normalised.find(' ', begin);
        const std::string word = normalised.substr(begin, end - begin);
        const bool digits = std::all_of(word.begin(), word.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
        });
        // Looking at the first letter is enough, since Find returns whole words and so a word is
        // marked from its start or not at all. The first unknown word is returned, and Decide
        // quotes it in the reason.
        if (!known[begin] && plainWords_.count(word) == 0 && !(plainNumbers_ && digits))
            return word;
        begin = end + 1;
    }
    return {};
}

std::string UsdaAllergenRules::PassedOver(const Rule& rule, const std::string& normalised)
{
    // Works on a copy and replaces letter by letter, so that offsets still agree with the original
    // and with the cased text. With "butter beans" excepted, " butter beans butter " becomes "
    // ~~~~~~ ~~~~~ butter ", where a phrase "butter" matches the last word alone.
    std::string text = normalised;
    for (const Phrase& phrase : rule.except) {
        for (auto [begin, end] = Find(text, phrase.words, phrase.prefix, 0); begin != std::string::npos;
             std::tie(begin, end) = Find(text, phrase.words, phrase.prefix, end)) {
            for (std::size_t i = begin; i < end; ++i) {
                // The spaces stay, because Find needs one before the word that follows. A tilde
                // cannot come out of Normalise, so a masked word matches no phrase.
                if (text[i] != ' ')
                    text[i] = '~';
            }
        }
    }
    return text;
}

bool UsdaAllergenRules::Matches(const Rule& rule, const std::string& normalised)
{
    // A rule without words speaks for its food groups as a whole and fits any description; its
    // Except phrases are not consulted on this path.
    if (rule.words.empty())
        return true;
    const std::string text = PassedOver(rule, normalised);
    return std::any_of(rule.words.begin(), rule.words.end(), [&](const Phrase& phrase) {
        return Find(text, phrase.words, phrase.prefix, 0).first != std::string::npos;
    });
}

bool UsdaAllergenRules::HoldsBrand(const Rule& rule, const std::string& normalised, const std::string& cased)
{
    // The Except phrases are passed over as in Matches; a brand is then any
    // other word of two or more letters, all of them capitals.
    const std::string text = PassedOver(rule, normalised);
    for (std::size_t begin = 1; begin < cased.size();) {
        const std::size_t end = cased.find(' ', begin);
        int letters = 0;
        // The two texts have the same offsets, so the mask in one tells whether the word in the
        // other is passed over. Digits neither count nor disqualify: "AB3" is a brand with two
        // letters, "B12" has only one.
        bool capitals = text[begin] != '~';
        for (std::size_t i = begin; i < end && capitals; ++i) {
            const auto c = static_cast<unsigned char>(cased[i]);
            if (std::islower(c) != 0)
                capitals = false;
            else if (std::isupper(c) != 0)
                ++letters;
        }
        if (capitals && letters >= 2)
            return true;
        begin = end + 1;
    }
    return false;
}

bool UsdaAllergenRules::Negated(const std::string& normalised, std::size_t begin, std::size_t end)
{
    // "without peanuts", "no cheese", "non-soy" and "egg-free" say the food
    // lacks the word's food: they name nothing.
    const std::size_t before = begin >= 2 ? normalised.rfind(' ', begin - 2) : std::string::npos;
    const std::string previous =
        before == std::string::npos ? std::string{} : normalised.substr(before + 1, begin - 2 - before);
    // end is the space after the phrase, so the next word starts at end + 1: in " egg free " the
    // phrase ends at 4 and "free" runs from 5 to the space at 9. A phrase that closes the text has
    // no next word.
    const std::size_t after = normalised.find(' ', end + 1);
    const std::string next =
        after == std::string::npos ? std::string{} : normalised.substr(end + 1, after - end - 1);
    return previous == "without" || previous == "no" || previous == "non" || next == "free";
}

bool UsdaAllergenRules::Names(const Rule& rule, const std::string& normalised)
{
    const std::string text = PassedOver(rule, normalised);
    return std::any_of(rule.words.begin(), rule.words.end(), [&](const Phrase& phrase) {
        // A negated occurrence does not settle the matter, as a later one may still name the food:
        // "no cheese, cheese flavor" passes over the first "cheese" and counts the second.
        for (auto [begin, end] = Find(text, phrase.words, phrase.prefix, 0); begin != std::string::npos;
             std::tie(begin, end) = Find(text, phrase.words, phrase.prefix, end)) {
            if (!Negated(text, begin, end))
                return true;
        }
        return false;
    });
}

void UsdaAllergenRules::AddNamed(const std::string& normalised, std::set<int>& allergens) const
{
    // All names rules that fit add their allergens, unlike the food rules, where the first one
    // wins. What the set already holds stays.
    for (const Rule& rule : rules_) {
        if (rule.kind == Kind::Names && Names(rule, normalised))
            allergens.insert(rule.allergens.begin(), rule.allergens.end());
    }
}

std::set<int> UsdaAllergenRules::Named(const std::string& text) const
{
    std::set<int> allergens;
    AddNamed(Normalise(text), allergens);
    return allergens;
}

const UsdaAllergenRules::Rule* UsdaAllergenRules::FirstOfKind(Kind kind, const std::string& foodGroup,
                                                              const std::string& normalised) const
{
    const auto rule = std::find_if(rules_.begin(), rules_.end(), [&](const Rule& r) {
        return r.kind == kind &&
               (r.groups.empty() ||
                std::find(r.groups.begin(), r.groups.end(), foodGroup) != r.groups.end()) &&
               Matches(r, normalised);
    });
    // The pointer leads into rules_, so it holds only as long as that list is unchanged. Null
    // means that no rule of the kind fits.
    return rule == rules_.end() ? nullptr : &*rule;
}

std::set<int> UsdaAllergenRules::ShownByValues(const std::string& foodGroup, const std::string& normalised,
                                               const Decision& decision, const Values& values) const
{
    std::set<int> shown;
    // An undecided food gets nothing from its values, as a single allergen shown would look like a
    // complete answer.
    if (!decision.decided)
        return shown;
    if (values.lactoseGrams >= kLactoseShowingMilk && decision.allergens.count(kMilk) == 0)
        shown.insert(kMilk);
    // Plants make no cholesterol: in a food of plants it shows an animal
    // ingredient, unless the food already declares one.
    if (values.cholesterolMilligrams > 0) {
        // One allergen shared with the plant rule is enough to explain the cholesterol, and
        // nothing is added; with none shared, all that the rule lists are added, since the value
        // does not tell which animal food it came from.
        const Rule* plant = FirstOfKind(Kind::Plant, foodGroup, normalised);
        if (plant != nullptr && std::none_of(plant->allergens.begin(), plant->allergens.end(),
                                             [&](int group) { return decision.allergens.count(group) != 0; }))
            shown.insert(plant->allergens.begin(), plant->allergens.end());
    }
    // A values rule that fits the food sets aside what the lactose and the cholesterol showed,
    // both together.
    if (!shown.empty() && FirstOfKind(Kind::Values, foodGroup, normalised) != nullptr)
        shown.clear();
    return shown;
}

bool UsdaAllergenRules::HoldsExcept(const Rule& rule, const std::string& normalised)
{
    // Stricter than the masking in Matches: an Except phrase anywhere in the text counts, even
    // when the rule's own words stand elsewhere too. Decide uses it to keep a carries or form rule
    // from applying at all.
    return std::any_of(rule.except.begin(), rule.except.end(), [&](const Phrase& phrase) {
        return Find(normalised, phrase.words, phrase.prefix, 0).first != std::string::npos;
    });
}

bool UsdaAllergenRules::InGroups(const Rule& rule, const std::string& foodGroup)
{
    return rule.groups.empty() ||
           std::find(rule.groups.begin(), rule.groups.end(), foodGroup) != rule.groups.end();
}

UsdaAllergenRules::Decision UsdaAllergenRules::Freed(const std::string& foodGroup,
                                                     const std::string& normalised, Decision decision) const
{
    // A food named free of an allergen holds none of it by its claim,
    // whatever else it may hold.
    for (const Rule& rule : rules_) {
        if (rule.kind != Kind::Free || !InGroups(rule, foodGroup) || !Matches(rule, normalised))
            continue;
        // Taking away needs a full set to start from: an undecided food becomes all thirteen, less
        // what the rule frees. With 413 freed, 401 to 412 remain. A second free rule finds the
        // food decided and only removes more.
        if (!decision.decided) {
            decision.decided = true;
            for (int group = kFirstAllergen; group <= kLastAllergen; ++group)
                decision.allergens.insert(group);
        }
        for (const int group : rule.allergens)
            decision.allergens.erase(group);
        // The reasons are joined with a bar; a food that no rule had decided has none yet and
        // starts without one.
        decision.reason += (decision.reason.empty() ? "" : " | ") + rule.reason;
        decision.named = true;
    }
    return decision;
}

bool UsdaAllergenRules::IsRecipe(const std::string& footnote)
{
    // The opening word alone is not enough. Without an ingredient the loop in Decide would have
    // nothing to check and would settle the food as holding no allergen from its recipe.
    return Trimmed(footnote).rfind(kRecipeOpening, 0) == 0 && !RecipeIngredients(footnote).empty();
}

std::vector<std::string> UsdaAllergenRules::RecipeIngredients(const std::string& footnote)
{
    // "Recipe:  Potatoes, 63%; whole milk, 19%; ...; salt, butter, and black
    // pepper, 1%.": each ingredient is followed by its share or by another
    // ingredient; "and" joins the last.
    std::vector<std::string> ingredients;
    const std::string text = Trimmed(footnote);
    if (text.rfind(kRecipeOpening, 0) != 0)
        return ingredients;
    for (const std::string& share : Split(text.substr(kRecipeOpening.size()), ';')) {
        for (std::string part : Split(share, ',')) {
            part = Trimmed(part);
            // Only a leading "and" is taken off. "salt and pepper" between two commas stays one
            // ingredient and has to match a part rule as such.
            if (part.rfind("and ", 0) == 0)
                part = Trimmed(part.substr(4));
            // A share is digits and points up to a closing percent sign, so "63%" is dropped while
            // "2% milk" stays an ingredient.
            const bool percent =
                !part.empty() && part.back() == '%' && std::all_of(part.begin(), part.end() - 1, [](char c) {
                    return std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '.';
                });
            if (!part.empty() && !percent)
                ingredients.push_back(part);
        }
    }
    return ingredients;
}

UsdaAllergenRules::Decision UsdaAllergenRules::Decide(const std::string& foodGroup,
                                                      const std::string& description,
                                                      const std::string& recipeFootnote) const
{
    return Decide(foodGroup, description, recipeFootnote, Values{});
}

UsdaAllergenRules::Decision UsdaAllergenRules::Decide(const std::string& foodGroup,
                                                      const std::string& description,
                                                      const std::string& recipeFootnote,
                                                      const Values& values) const
{
    // Both forms come from the same description and agree place by place, which HoldsBrand needs
    // to compare masked words with their capitals.
    const std::string text = Normalise(description);
    const std::string cased = Normalise(description, true);
    Decision decision;
    // Food and brand rules compete in one pass in file order, so a brand rule above a food rule
    // decides first when both fit.
    const auto food = std::find_if(rules_.begin(), rules_.end(), [&](const Rule& rule) {
        if (rule.kind != Kind::Food && rule.kind != Kind::Brand)
            return false;
        if (!rule.groups.empty() &&
            std::find(rule.groups.begin(), rule.groups.end(), foodGroup) == rule.groups.end())
            return false;
        return rule.kind == Kind::Brand ? HoldsBrand(rule, text, cased) : Matches(rule, text);
    });
    // No food rule fits: the decision goes on as it started, and a free rule is the one thing that
    // can still change it.
    if (food == rules_.end())
        return Freed(foodGroup, text, std::move(decision));
    decision.ruleLine = food->line;
    decision.reason = food->reason;
    // A rule that fits by its food group alone has not recognised the food by name. Carriers and
    // free claims further on can still set this.
    decision.named = !food->words.empty();
    if (food->undecided) {
        // A food of several foods keeps all eight unless SR28 lists its
        // recipe: then it holds what its ingredients hold, and one ingredient
        // of unstated make-up (or one no rule knows) keeps all eight.
        if (!IsRecipe(recipeFootnote))
            return Freed(foodGroup, text, std::move(decision));
        std::set<int> allergens;
        std::vector<std::string> parts;
        for (const std::string& ingredient : RecipeIngredients(recipeFootnote)) {
            const std::string part = Normalise(ingredient);
            const auto rule = std::find_if(rules_.begin(), rules_.end(), [&](const Rule& r) {
                return r.kind == Kind::Part && Matches(r, part);
            });
            // Leaving here drops the allergens gathered from earlier ingredients, which are held
            // in a local set until the whole recipe is known; a partial list is not handed out.
            if (rule == rules_.end() || rule->undecided)
                return Freed(foodGroup, text, std::move(decision));
            allergens.insert(rule->allergens.begin(), rule->allergens.end());
            AddNamed(part, allergens);
            parts.push_back(part);
        }
        decision.decided = true;
        decision.recipe = recipeFootnote;
        // Replaces the reason of the undecided rule, as the recipe is now what the answer rests
        // on.
        decision.reason = "its SR28 recipe: " + Trimmed(recipeFootnote);
        decision.named = true;
        decision.allergens = std::move(allergens);
        AddNamed(text, decision.allergens);
        // A carrier is the ingredient, wherever it is named: the lemon juice
        // of a recipe brings what bottled lemon juice does, as it would in a
        // description. Each carrier adds its reason once.
        parts.push_back(text);
        for (const Rule& rule : rules_) {
            if ((rule.kind != Kind::Carries && rule.kind != Kind::Form) || !InGroups(rule, foodGroup))
                continue;
            if (std::any_of(parts.begin(), parts.end(), [&](const std::string& part) {
                    return Matches(rule, part) && !HoldsExcept(rule, part);
                })) {
                // One carrier of unstated make-up undoes the recipe's result, including what
                // earlier rules in this loop added.
                if (rule.undecided)
                    return KeptByForm(foodGroup, text, rule, std::move(decision));
                decision.allergens.insert(rule.allergens.begin(), rule.allergens.end());
                decision.reason += " | " + rule.reason;
            }
        }
    } else {
        decision.decided = true;
        decision.allergens = food->allergens;
        AddNamed(text, decision.allergens);
        // What the food commonly carries though its description does not say.
        std::vector<const Rule*> deciding = {&*food};
        for (const Rule& rule : rules_) {
            const bool adds = rule.kind == Kind::Carries || rule.kind == Kind::Form;
            // A carrier must match and hold none of its Except phrases, while a free rule keeps
            // the masking of Matches and may match beside one.
            if ((adds || rule.kind == Kind::Free) && InGroups(rule, foodGroup) && Matches(rule, text) &&
                !(adds && HoldsExcept(rule, text))) {
                // A form of a carrier of unstated make-up is of a kind the
                // rules keep at all thirteen, whatever its words.
                if (rule.undecided)
                    return KeptByForm(foodGroup, text, rule, std::move(decision));
                // Free rules are listed so that their words count as known to UnknownWord; their
                // allergens are taken out later, in Freed.
                deciding.push_back(&rule);
                if (adds) {
                    decision.allergens.insert(rule.allergens.begin(), rule.allergens.end());
                    decision.reason += " | " + rule.reason;
                    decision.named = true;
                }
            }
        }
        // Names rules are not among the deciding ones: a word that only they know must also stand
        // in the plain words, or the food is kept undecided.
        decision.unknownWord = UnknownWord(text, deciding);
        if (!decision.unknownWord.empty()) {
            // A word no list knows may bring anything: all thirteen stay.
            decision.decided = false;
            decision.allergens.clear();
            decision.named = false;
            decision.reason = "\"" + decision.unknownWord + "\" is not a word of " + kPlainWordsFileName +
                              " nor of the rule that decided";
            return Freed(foodGroup, text, std::move(decision));
        }
    }
    // Comes after the names and carriers, because ShownByValues adds only what the decision does
    // not hold yet. The additions are kept apart in byValues as well as joined to the set.
    decision.byValues = ShownByValues(foodGroup, text, decision, values);
    decision.allergens.insert(decision.byValues.begin(), decision.byValues.end());
    return Freed(foodGroup, text, std::move(decision));
}

UsdaAllergenRules::Decision UsdaAllergenRules::KeptByForm(const std::string& foodGroup,
                                                          const std::string& normalised, const Rule& form,
                                                          Decision decision) const
{
    // What was gathered so far is discarded, but the reason is kept and extended, so the answer
    // shows both the rule that fitted and the form that overruled it. A free claim can still turn
    // the result into a decided one.
    decision.decided = false;
    decision.allergens.clear();
    decision.byValues.clear();
    decision.named = false;
    decision.reason += " | " + form.reason;
    return Freed(foodGroup, normalised, std::move(decision));
}

std::vector<UsdaAllergenRules::Form> UsdaAllergenRules::Forms() const
{
    std::vector<Form> forms;
    for (const Rule& rule : rules_) {
        if (rule.kind != Kind::Form)
            continue;
        Form form;
        form.line = rule.line;
        form.groups = rule.groups;
        // The phrases come out normalised, with the star put back on prefixes: "Non-Soy*" in the
        // file reads "non soy*" here.
        for (const Phrase& phrase : rule.words)
            form.words.push_back(phrase.words + (phrase.prefix ? "*" : ""));
        for (const Phrase& phrase : rule.except)
            form.except.push_back(phrase.words + (phrase.prefix ? "*" : ""));
        // brings is filled only for a form that lists its allergens; for one marked with the star
        // it stays as a new Form has it.
        if (!rule.undecided)
            form.brings = rule.allergens;
        form.reason = rule.reason;
        forms.push_back(std::move(form));
    }
    return forms;
}

} // namespace korvana::db
