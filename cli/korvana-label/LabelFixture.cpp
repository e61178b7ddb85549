/*
 * Turns the JSON description of a label into a LabelFixture, or refuses it with one message that
 * names the field at fault. ReadLabelFixture parses the text, scans it for repeated names, then
 * hands each part to a reader together with the path of its field. The readers throw a Problem at
 * the first fault, which ReadLabelFixture catches and turns into its error text. Country, label
 * type and languages are read before the items and the supplement, because the checks of those
 * depend on them. Separate functions choose a serving text by language, supply default languages
 * and check option values.
 */
#include "cli/korvana-label/LabelFixture.h"

#include "foundation/types/Codes.h"
#include "platform/gdi/GdiObject.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QSet>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <set>
#include <string_view>

namespace korvana::label {

namespace {

// The first problem found, with the field it concerns.
struct Problem
{
    // Fail puts the field's path, a colon and the fault here; DuplicateKeyScanner throws the bare
    // path, and ReadLabelFixture adds the rest.
    std::string text;
};

// Never returns, which is why RequireCode and TextOrNumber can end in a call of it without a
// return value.
[[noreturn]] void Fail(const std::string& field, const std::string& what)
{
    throw Problem{field + ": " + what};
}

std::string Quoted(const QString& text)
{
    return "\"" + text.toStdString() + "\"";
}

// Builds the path of a member: "items[0]" and "name" give "items[0].name". An empty object stands
// for the root, whose members get no leading dot.
std::string Member(const std::string& object, const QString& name)
{
    return object.empty() ? name.toStdString() : object + "." + name.toStdString();
}

// Refuses members the format does not know, so that a misspelt name does not
// pass unnoticed.
void CheckMembers(const QJsonObject& object, const std::string& field,
                  std::initializer_list<const char*> known)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool found = false;
        for (const char* name : known)
            found = found || it.key() == QLatin1String(name);
        if (!found) {
            std::string list;
            for (const char* name : known)
                list += std::string(list.empty() ? "" : ", ") + name;
            // With "gram" in a food's serving the message reads "items[0].serving.gram: unknown
            // field (known here: grams, text)".
            Fail(Member(field, it.key()), "unknown field (known here: " + list + ")");
        }
    }
}

QJsonObject RequireObject(const QJsonValue& value, const std::string& field)
{
    if (!value.isObject())
        Fail(field, "must be an object");
    return value.toObject();
}

double RequireNumber(const QJsonValue& value, const std::string& field)
{
    // A member that is absent arrives as an undefined value, which is no number either, so it is
    // refused here too.
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        Fail(field, "must be a number");
    return value.toDouble();
}

int RequireInteger(const QJsonValue& value, const std::string& field)
{
    const double number = RequireNumber(value, field);
    // The bound lies below the largest 32-bit int, 2147483647, so the cast that follows cannot
    // overflow. The test is on the value and not the spelling: 3.0 passes as 3, and 3.5 is
    // refused.
    if (number != std::floor(number) || std::fabs(number) > 2'000'000'000)
        Fail(field, "must be a whole number");
    return static_cast<int>(number);
}

// The meaning completes the sentence of the message, as in "country: 2 is not a country (0 United
// States, 1 Canada, 3 Mexico)", so it must start with its article and list the same codes as
// allowed.
int RequireCode(const QJsonValue& value, const std::string& field, std::initializer_list<int> allowed,
                const char* meaning)
{
    const int code = RequireInteger(value, field);
    for (int a : allowed)
        if (code == a)
            return code;
    Fail(field, std::to_string(code) + " is not " + meaning);
}

// Refuses a text the panel could not print as written: a control character
// (a NUL would cut the text short, a line break or tab would move what
// follows), a character the label font has no glyph for (it would print as an
// empty box), or a text longer than any panel could hold.
void CheckText(const QString& text, const std::string& field)
{
    // Characters, not UTF-16 units: a character outside the basic plane
    // counts once.
    const QList<uint> characters = text.toUcs4();
    // A text of exactly the greatest length still passes.
    if (characters.size() > kMaxFixtureTextLength)
        Fail(field, "is " + std::to_string(characters.size()) +
                        " characters long; a label text may have at most " +
                        std::to_string(kMaxFixtureTextLength));
    for (const char32_t c : characters) {
        // The second range takes in DEL (0x7F) and the control characters up to 0x9F; the no-break
        // space, 0xA0, is the first character past it. A tab is reported as U+0009.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            Fail(field,
                 std::string("has the control character ") + code + "; a label text must not have one");
        }
    }
    const std::string utf8 = text.toStdString();
    // Zero means that no character lacks a glyph. It cannot be confused with a NUL in the text,
    // because the loop above has already refused that.
    if (const char32_t missing = gdi::FirstCharacterWithoutLabelGlyph(utf8); missing != 0) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(missing));
        Fail(field, std::string("has the character ") + code + " (\"" +
                        QString::fromUcs4(&missing, 1).toStdString() +
                        "\"), which the label font cannot draw");
    }
}

std::string RequireText(const QJsonValue& value, const std::string& field)
{
    if (!value.isString())
        Fail(field, "must be a text in quotes");
    // Checked before it is converted, so a text that comes back from here can be printed as it
    // stands.
    CheckText(value.toString(), field);
    return value.toString().toStdString();
}

// A text, or a number written as its shortest text ("6" for 6).
std::string TextOrNumber(const QJsonValue& value, const std::string& field)
{
    if (value.isString()) {
        CheckText(value.toString(), field);
        return value.toString().toStdString();
    }
    if (value.isDouble()) {
        char buffer[32];
        // Fifteen significant digits bring back what was written: 0.1 gives "0.1", where seventeen
        // would give "0.10000000000000001". The longest result, with sign, point and a three-digit
        // exponent, is 22 characters and fits the buffer.
        std::snprintf(buffer, sizeof buffer, "%.15g", value.toDouble());
        return buffer;
    }
    Fail(field, "must be a text or a number");
}

// A key written as text: a whole number of 0 or more and nothing else.
int ParseKey(const QString& text, const std::string& field, const char* what)
{
    const std::string s = text.toStdString();
    int key = -1;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), key);
    // from_chars stops at the first character that does not belong to the number, so "12a" is
    // caught by comparing the end. It accepts a minus sign, hence the test for a negative key, and
    // it reports a number too large for an int as an error.
    if (s.empty() || error != std::errc() || end != s.data() + s.size() || key < 0)
        Fail(field, std::string("is not ") + what);
    return key;
}

// The order of the list is kept, the primary language first: [1, 3] is English with Spanish
// second, and [3, 1] the reverse.
std::vector<int> ReadLanguages(const QJsonValue& value, const std::string& field)
{
    if (!value.isArray())
        Fail(field, "must be a list of one or two language codes, e.g. [1, 3]");
    const QJsonArray list = value.toArray();
    if (list.isEmpty() || list.size() > 2)
        Fail(field, "must name one language (monolingual) or two (primary, secondary)");
    std::vector<int> languages;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const std::string at = field + "[" + std::to_string(i) + "]";
        languages.push_back(
            RequireCode(list[i], at, {1, 2, 3}, "a language (1 English, 2 French, 3 Spanish)"));
    }
    if (languages.size() == 2 && languages[0] == languages[1])
        Fail(field, "names the same language twice");
    return languages;
}

std::vector<FixtureOption> ReadOptions(const QJsonValue& value, const std::string& field)
{
    const QJsonObject object = RequireObject(value, field);
    std::vector<FixtureOption> options;
    // Qt keeps the members of an object sorted by name, so the options come out in the order of
    // their key texts and not as written: "3011" stands before "505".
    for (auto it = object.begin(); it != object.end(); ++it) {
        FixtureOption option;
        option.field = field + "." + Quoted(it.key());
        const QString key = it.key();
        const qsizetype slash = key.indexOf(u'/');
        // Without a slash the whole name is the key. "40/7" splits into option 40 and nutrient 7,
        // while "40/" and "/7" are refused because one half is empty.
        option.optionKey = ParseKey(slash < 0 ? key : key.left(slash), option.field,
                                    "an option key (a whole number, or KEY/NUTRIENT)");
        if (slash >= 0) {
            option.nutrientKey =
                ParseKey(key.mid(slash + 1), option.field,
                         "an option key with its nutrient (KEY/NUTRIENT, both whole numbers)");
            // Zero is a valid nutrient key, so this flag, not the value of the key, tells that a
            // nutrient was named.
            option.nutrientGiven = true;
        }
        option.text = TextOrNumber(it.value(), option.field);
        options.push_back(std::move(option));
    }
    return options;
}

// A serving text: a text (or, for a count, a number) for every language of
// the label, or an object of a text per language code ({"1": "1 bar", "2":
// "1 barre"}). Whether the languages are the label's is checked once the
// whole fixture is read.
FixtureText ReadServingText(const QJsonValue& value, const std::string& field, bool numberAllowed)
{
    FixtureText text;
    text.field = field;
    if (!value.isObject()) {
        // Where numbers are not allowed, anything but a string stops here, so the call below then
        // sees strings alone. Where they are allowed, TextOrNumber refuses the other kinds, such
        // as true or null.
        if (!value.isString() && !numberAllowed)
            Fail(field, "must be a text in quotes, or an object of a text per language code "
                        "({\"1\": \"1 bar\", \"2\": \"1 barre\"})");
        text.text = TextOrNumber(value, field);
        return text;
    }
    // Set before the members are read, so an empty object also counts as given by language;
    // CheckServingLanguages then refuses it for the languages it leaves out.
    text.perLanguage = true;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string at = field + "." + Quoted(it.key());
        const int language = ParseKey(it.key(), at, "a language code (1 English, 2 French, 3 Spanish)");
        // CheckServingLanguages uses these keys as indexes into kLanguageNames, which ends at 3,
        // so a code outside 1 to 3 must not get through.
        if (language < 1 || language > 3)
            Fail(at, "is not a language code (1 English, 2 French, 3 Spanish)");
        text.byLanguage[language] =
            numberAllowed ? TextOrNumber(it.value(), at) : RequireText(it.value(), at);
    }
    return text;
}

// Reads a food given by its own values. The caller has checked the item's member names, so only
// the inner objects are checked here.
FixtureFood ReadFood(const QJsonObject& item, const std::string& field)
{
    FixtureFood food;
    const std::string nutrientsField = field + ".nutrientsPer100g";
    const QJsonObject nutrients = RequireObject(item.value("nutrientsPer100g"), nutrientsField);
    for (auto it = nutrients.begin(); it != nutrients.end(); ++it) {
        const std::string at = nutrientsField + "." + Quoted(it.key());
        const int key = ParseKey(it.key(), at, "a nutrient key (a whole number)");
        const double amount = RequireNumber(it.value(), at);
        // Zero is a real amount and is kept; a nutrient the fixture does not name gets no entry in
        // the map. An object without members is accepted and gives a food with no values.
        if (amount < 0)
            Fail(at, "must not be negative (leave a missing value out)");
        food.nutrientsPer100g[key] = amount;
    }
    const std::string servingField = field + ".serving";
    if (!item.contains("serving"))
        Fail(servingField, "is missing: give {\"grams\": G, \"text\": \"...\"}");
    const QJsonObject serving = RequireObject(item.value("serving"), servingField);
    CheckMembers(serving, servingField, {"grams", "text"});
    if (!serving.contains("grams"))
        Fail(servingField + ".grams", "is missing");
    food.servingGrams = RequireNumber(serving.value("grams"), servingField + ".grams");
    if (food.servingGrams <= 0)
        Fail(servingField + ".grams", "must be more than 0");
    // The path is stored even when no text is given, so that a later message about the text can
    // still name its place.
    food.servingText.field = servingField + ".text";
    if (serving.contains("text"))
        food.servingText = ReadServingText(serving.value("text"), food.servingText.field, false);
    food.servingsPerContainer.field = field + ".servingsPerContainer";
    // A count may be written as a number here: 8 and "8" both end up as the text "8".
    if (item.contains("servingsPerContainer"))
        food.servingsPerContainer =
            ReadServingText(item.value("servingsPerContainer"), food.servingsPerContainer.field, true);
    return food;
}

FixtureRecipe ReadRecipe(const QJsonValue& value, const std::string& field)
{
    const QJsonObject object = RequireObject(value, field);
    CheckMembers(object, field, {"items", "servings", "yieldAdjustments"});
    FixtureRecipe recipe;
    const std::string itemsField = field + ".items";
    // An absent member is no array, so a missing list, a wrong type and an empty list share one
    // message.
    if (!object.value("items").isArray() || object.value("items").toArray().isEmpty())
        Fail(itemsField, "must be a list of one or more foods, e.g. [{\"food\": 1001, \"grams\": 50}]");
    const QJsonArray items = object.value("items").toArray();
    for (qsizetype i = 0; i < items.size(); ++i) {
        FixtureRecipeLine line;
        line.field = itemsField + "[" + std::to_string(i) + "]";
        const QJsonObject entry = RequireObject(items[i], line.field);
        CheckMembers(entry, line.field, {"food", "grams", "amount", "measure"});
        if (!entry.contains("food"))
            Fail(line.field + ".food", "is missing (the food's maker code)");
        line.food = RequireInteger(entry.value("food"), line.field + ".food");
        const bool grams = entry.contains("grams");
        // Either half of the pair counts, so that a line with just one of them passes the test
        // below and is then told which half is missing.
        const bool amount = entry.contains("amount") || entry.contains("measure");
        // Equal means both or neither. {"food": 1001, "grams": 50, "measure": "cup"} is refused
        // here, and so is a line with a food alone.
        if (grams == amount)
            Fail(line.field, "give either \"grams\" or \"amount\" with \"measure\"");
        if (grams) {
            line.grams = RequireNumber(entry.value("grams"), line.field + ".grams");
            if (line.grams < 0)
                Fail(line.field + ".grams", "must not be negative");
        } else {
            // From here on at least one of the two members is present, so at most one of these
            // messages can apply.
            if (!entry.contains("amount"))
                Fail(line.field + ".amount", "is missing");
            if (!entry.contains("measure"))
                Fail(line.field + ".measure", "is missing");
            line.amount = RequireNumber(entry.value("amount"), line.field + ".amount");
            if (line.amount < 0)
                Fail(line.field + ".amount", "must not be negative");
            line.measure = RequireText(entry.value("measure"), line.field + ".measure");
        }
        recipe.lines.push_back(std::move(line));
    }
    if (!object.contains("servings"))
        Fail(field + ".servings", "is missing");
    // Read as a number and not as a whole one, so a recipe may make 2.5 servings.
    recipe.servings = RequireNumber(object.value("servings"), field + ".servings");
    if (recipe.servings <= 0)
        Fail(field + ".servings", "must be more than 0");
    if (object.contains("yieldAdjustments")) {
        const std::string adjustmentsField = field + ".yieldAdjustments";
        if (!object.value("yieldAdjustments").isArray())
            Fail(adjustmentsField, "must be a list");
        const QJsonArray adjustments = object.value("yieldAdjustments").toArray();
        std::set<int> types;
        for (qsizetype i = 0; i < adjustments.size(); ++i) {
            FixtureYieldAdjustment adjustment;
            adjustment.field = adjustmentsField + "[" + std::to_string(i) + "]";
            const QJsonObject entry = RequireObject(adjustments[i], adjustment.field);
            CheckMembers(entry, adjustment.field, {"type", "class", "value", "measure"});
            for (const char* name : {"type", "class", "value"})
                if (!entry.contains(name))
                    Fail(adjustment.field + "." + name, "is missing");
            adjustment.type = RequireCode(entry.value("type"), adjustment.field + ".type", {0, 1, 2},
                                          "a yield adjustment type (0 moisture, 1 fat, 2 processing)");
            // insert reports false when the type is already in the set. With three types allowed
            // and none repeated, the list can hold three adjustments at most.
            if (!types.insert(adjustment.type).second)
                Fail(adjustment.field + ".type", "a recipe has one adjustment of each type");
            adjustment.adjustmentClass = RequireInteger(entry.value("class"), adjustment.field + ".class");
            adjustment.value = RequireNumber(entry.value("value"), adjustment.field + ".value");
            // The measure is the one member that may be left out; the adjustment then keeps its
            // initial value.
            if (entry.contains("measure"))
                adjustment.measure = RequireInteger(entry.value("measure"), adjustment.field + ".measure");
            recipe.yieldAdjustments.push_back(adjustment);
        }
    }
    return recipe;
}

// An item that comes back has exactly one of food and recipe set. ReadLabelFixture relies on it
// when it reads the recipe of an item without a food.
FixtureItem ReadItem(const QJsonValue& value, const std::string& field)
{
    FixtureItem item;
    item.field = field;
    const QJsonObject object = RequireObject(value, field);
    CheckMembers(object, field, {"name", "nutrientsPer100g", "serving", "servingsPerContainer", "recipe"});
    if (!object.contains("name"))
        Fail(field + ".name", "is missing");
    item.name = RequireText(object.value("name"), field + ".name");
    if (item.name.empty())
        Fail(field + ".name", "must not be empty");
    const bool food = object.contains("nutrientsPer100g");
    const bool recipe = object.contains("recipe");
    // Both false or both true: the item names no source of its values, or two that could
    // contradict each other.
    if (food == recipe)
        Fail(field, "give either \"nutrientsPer100g\" (a food by its values) or \"recipe\" (a recipe of the "
                    "database's foods)");
    if (food) {
        item.food = ReadFood(object, field);
    } else {
        item.recipe = ReadRecipe(object.value("recipe"), field + ".recipe");
        // The label item's texts, as for a food; the weight of a serving is
        // the recipe's.
        FixtureRecipe& read = *item.recipe;
        read.servingText.field = field + ".serving.text";
        if (object.contains("serving")) {
            const QJsonObject serving = RequireObject(object.value("serving"), field + ".serving");
            // Tested before CheckMembers, which would also refuse "grams" but only as an unknown
            // field, without saying where a recipe's serving weight comes from.
            if (serving.contains("grams"))
                Fail(field + ".serving.grams", "a recipe's serving weighs what \"recipe\".\"servings\" "
                                               "makes of it; give the serving's \"text\" alone");
            CheckMembers(serving, field + ".serving", {"text"});
            if (serving.contains("text"))
                read.servingText = ReadServingText(serving.value("text"), read.servingText.field, false);
        }
        read.servingsPerContainer.field = field + ".servingsPerContainer";
        if (object.contains("servingsPerContainer"))
            read.servingsPerContainer =
                ReadServingText(object.value("servingsPerContainer"), read.servingsPerContainer.field, true);
    }
    return item;
}

// The supplement elements: a list of {"kind": K, "nutrient": KEY}.
std::vector<FixtureSupplementElement> ReadSupplement(const QJsonValue& value, const std::string& field,
                                                     const LabelFixture& read)
{
    // Judges the country and label type gathered so far in read, so both must have been read
    // before this is called.
    if (read.country != ulvo::kCountryUnitedStates || !ulvo::IsSupplementLabelType(read.labelType))
        Fail(field, "only a supplement label (country 0, label type 7 to 11) lists supplement elements");
    if (!value.isArray())
        Fail(field, "must be a list of elements, e.g. [{\"kind\": 1, \"nutrient\": 37}]");
    std::vector<FixtureSupplementElement> elements;
    const QJsonArray list = value.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        FixtureSupplementElement element;
        element.field = field + "[" + std::to_string(i) + "]";
        const QJsonObject entry = RequireObject(list[i], element.field);
        CheckMembers(entry, element.field, {"kind", "nutrient"});
        // An element without a kind keeps the one FixtureSupplementElement starts with.
        if (entry.contains("kind"))
            element.kind = RequireCode(entry.value("kind"), element.field + ".kind", {1, 2, 256},
                                       "a supplement element kind (1 nutrient with a daily value, 2 other "
                                       "dietary ingredient, 256 other ingredient)");
        if (!entry.contains("nutrient"))
            Fail(element.field + ".nutrient", "is missing (the nutrient's key)");
        element.nutrient = RequireInteger(entry.value("nutrient"), element.field + ".nutrient");
        if (element.nutrient < 0)
            Fail(element.field + ".nutrient", "must not be negative");
        elements.push_back(std::move(element));
    }
    return elements;
}

// The voluntary nutrients the label declares: a list of nutrient keys, each
// once.
std::vector<int> ReadDeclared(const QJsonValue& value, const std::string& field)
{
    // Unlike the items, this list may be empty.
    if (!value.isArray())
        Fail(field, "must be a list of nutrient keys, e.g. [30, 31, 61]");
    std::vector<int> keys;
    const QJsonArray list = value.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const std::string at = field + "[" + std::to_string(i) + "]";
        const int key = RequireInteger(list[i], at);
        if (key < 0)
            Fail(at, "must not be negative");
        // A plain search through the keys read so far, which keeps them in the order the fixture
        // gives.
        if (std::find(keys.begin(), keys.end(), key) != keys.end())
            Fail(at, "nutrient " + std::to_string(key) + " is given twice");
        keys.push_back(key);
    }
    return keys;
}

// ---- languages, option keys and magnitudes ----

const char* const kLanguageNames[] = {"", "English", "French", "Spanish"};

// The languages a country's labels are made in, as the label settings offer
// them (the United States English and Spanish, Canada English and French,
// Mexico Spanish and English, alone or both in either order): a label in
// another would print a panel nobody can set up, its languages' lines
// never laid out side by side.
void CheckLanguagesOfCountry(const LabelFixture& read)
{
    static const std::map<int, std::pair<std::set<int>, const char*>> kLanguages = {
        {0, {{1, 3}, "English or Spanish"}},
        {1, {{1, 2}, "English or French"}},
        {3, {{1, 3}, "Spanish or English"}}};
    // at throws for a country without a row, and ReadLabelFixture does not catch that exception.
    // The rows must therefore cover each country code it lets in, today 0, 1 and 3.
    const auto& [allowed, names] = kLanguages.at(read.country);
    for (std::size_t i = 0; i < read.languages.size(); ++i) {
        const int language = read.languages[i];
        // For Canada with [1, 3], English passes and the message names languages[1], Spanish.
        if (allowed.count(language) == 0)
            Fail("languages[" + std::to_string(i) + "]", std::string(kLanguageNames[language]) +
                                                             " is not a language of the country's labels (" +
                                                             names + ")");
    }
}

// A serving text given by language is given for exactly the label's
// languages: a text left out would leave its caption without a value on the
// panel ("Portions par contenant:" and no number), a text for another
// language would never be printed.
void CheckServingLanguages(const FixtureText& text, const std::vector<int>& languages)
{
    // A single text serves whichever languages the label has, so there is nothing to compare.
    if (!text.perLanguage)
        return;
    // Texts too many are looked for before texts missing: on a label in English and French, a text
    // for 1 and 3 is refused for its Spanish, not for the French it lacks.
    for (const auto& [language, value] : text.byLanguage)
        if (std::find(languages.begin(), languages.end(), language) == languages.end())
            Fail(text.field + ".\"" + std::to_string(language) + "\"",
                 std::string(kLanguageNames[language]) + " is not a language of this label");
    for (const int language : languages)
        if (text.byLanguage.count(language) == 0)
            Fail(text.field,
                 std::string("gives no text for ") + kLanguageNames[language] + ", a language of this label");
}

// The largest amount a label prints; above it a number has no text.
constexpr double kLargestPrintedAmount = 9.99e13;

// Refuses amounts a label cannot print: a value per 100 g, a serving or the
// amount per serving they give above the largest printed amount.
void CheckMagnitude(double value, const std::string& field, const char* what)
{
    // The limit itself still passes.
    if (value > kLargestPrintedAmount)
        Fail(field, std::string(what) + " is more than a label can print (9.99e13)");
}

void CheckFoodMagnitudes(const FixtureFood& food, const std::string& field)
{
    CheckMagnitude(food.servingGrams, field + ".serving.grams", "the serving");
    for (const auto& [key, amount] : food.nutrientsPer100g) {
        const std::string at = field + ".nutrientsPer100g.\"" + std::to_string(key) + "\"";
        CheckMagnitude(amount, at, "the amount");
        // Two amounts within the limit can go over it together: 5e13 per 100 g with a serving of
        // 300 g makes 1.5e14.
        CheckMagnitude(amount * food.servingGrams / 100.0, at, "the amount per serving (with serving.grams)");
    }
}

void CheckRecipeMagnitudes(const FixtureRecipe& recipe, const std::string& field)
{
    double grams = 0;
    for (const FixtureRecipeLine& line : recipe.lines) {
        CheckMagnitude(line.grams, line.field + ".grams", "the weight");
        CheckMagnitude(line.amount, line.field + ".amount", "the amount");
        // Weights given in the fixture are never negative. A line given by amount keeps its
        // initial weight, and the maximum prevents a negative one from lowering the sum.
        grams += std::max(line.grams, 0.0);
    }
    // The sum is checked as well, because many lines that pass one by one can exceed the limit
    // together.
    CheckMagnitude(grams, field + ".items", "the recipe's weight");
    CheckMagnitude(recipe.servings, field + ".servings", "the number of servings");
}

// Finds the first member name given twice in one object of the JSON text
// (which the parser has accepted): the parser keeps the last of them, so a
// fixture that says a thing twice would be read as saying it once.
class DuplicateKeyScanner
{
public:
    // Keeps a reference, so the text must outlive the scanner.
    explicit DuplicateKeyScanner(const std::string& json) : m_json(json) {}

    // The field of the repeated member ("items[0].name"); empty when none.
    std::string Find()
    {
        // The exception serves as the way out of however many nested calls of Value are open when
        // a repeat is found. The cursor is not set back, so a scanner is good for one search.
        try {
            Value("");
        } catch (const Problem& problem) {
            return problem.text;
        }
        return {};
    }

private:
    void Blanks()
    {
        // These four are the blanks JSON allows between its parts.
        while (m_at < m_json.size() &&
               (m_json[m_at] == ' ' || m_json[m_at] == '\t' || m_json[m_at] == '\n' || m_json[m_at] == '\r'))
            ++m_at;
    }

    // A string at the cursor, decoded, so that "a" and "\u0061" are one name.
    QString String()
    {
        const std::size_t start = m_at;
        ++m_at;
        while (m_at < m_json.size() && m_json[m_at] != '"')
            m_at += m_json[m_at] == '\\' ? 2 : 1;
        ++m_at;
        // The quoted piece is put in brackets because a JSON document in Qt holds an array or an
        // object, not a bare string. The parser then does the decoding.
        const QJsonDocument one = QJsonDocument::fromJson(
            QByteArray::fromStdString("[" + m_json.substr(start, m_at - start) + "]"));
        return one.array().at(0).toString();
    }

    // Steps over one value and leaves the cursor just behind it, calling itself for nested ones.
    // The syntax has been accepted already, so it is not checked again; the tests against the size
    // keep the cursor from being read past the end.
    void Value(const std::string& field)
    {
        Blanks();
        if (m_at >= m_json.size())
            return;
        const char c = m_json[m_at];
        if (c == '{') {
            ++m_at;
            // A new set for each object, so two items may both have a "name", and only a repeat
            // within one object counts.
            QSet<QString> names;
            for (Blanks(); m_at < m_json.size() && m_json[m_at] != '}'; Blanks()) {
                // A comma just costs one more turn of the loop, which skips the blanks behind it.
                if (m_json[m_at] == ',') {
                    ++m_at;
                    continue;
                }
                const QString name = String();
                const std::string member = Member(field, name);
                if (names.contains(name))
                    throw Problem{member};
                names.insert(name);
                // Blanks may stand before the colon as well; without this step the cursor would
                // pass a blank in place of the colon.
                Blanks();
                ++m_at; // the colon
                Value(member);
            }
            ++m_at;
        } else if (c == '[') {
            ++m_at;
            int index = 0;
            for (Blanks(); m_at < m_json.size() && m_json[m_at] != ']'; Blanks()) {
                if (m_json[m_at] == ',') {
                    ++m_at;
                    continue;
                }
                // The index moves on with each value, so a repeat in the second item is reported
                // under "items[1]".
                Value(field + "[" + std::to_string(index++) + "]");
            }
            ++m_at;
        } else if (c == '"') {
            String();
        } else {
            // A number, true, false or null: it runs up to the next comma, bracket, brace or blank
            // and holds no names.
            while (m_at < m_json.size() &&
                   std::string_view(",]} \t\r\n").find(m_json[m_at]) == std::string::npos)
                ++m_at;
        }
    }

    const std::string& m_json;
    // Counts bytes, not characters, and only ever moves forward.
    std::size_t m_at = 0;
};

// The limits of what a panel on a package can carry.
void CheckItemCount(const QJsonArray& items)
{
    if (items.size() > kMaxFixtureItems)
        Fail("items", "lists " + std::to_string(items.size()) + " items; a label shows at most " +
                          std::to_string(kMaxFixtureItems));
}

} // namespace

std::string FixtureText::For(int language) const
{
    if (!perLanguage)
        return text;
    // For a language without a text the answer is empty. In a fixture that ReadLabelFixture
    // accepted, this does not happen for the label's own languages.
    const auto found = byLanguage.find(language);
    return found != byLanguage.end() ? found->second : std::string();
}

// An empty list means that the fixture named no languages. ReadLabelFixture also calls this with a
// half-read fixture, so the country has to be in place by then.
std::vector<int> LanguagesOfFixture(const LabelFixture& fixture)
{
    if (!fixture.languages.empty())
        return fixture.languages;
    // The primary language of the country's labels.
    return {fixture.country == ulvo::kCountryMexico ? 3 : 1};
}

// Ties an option key to the fixture member that covers the same setting, and gives nullptr for a
// key without one. The names must match those ReadLabelFixture accepts at the root.
const char* FixtureFieldOfOption(int optionKey)
{
    switch (optionKey) {
    case 505:  // bilingual
    case 3012: // the primary and secondary languages of the United States,
    case 3013: // Canada and Mexico
    case 6001:
    case 6002:
    case 9000:
    case 9001:
        return "languages";
    case 511:
        return "elementType";
    case 512:
        return "styleFormat";
    case 513:
        return "country";
    case 514:
        return "labelType";
    default:
        return nullptr;
    }
}

// An option with a list of choices must match one of them; without a list, the ranges below apply.
// An option with neither is accepted as it is, and error is written only on refusal.
bool CheckFixtureOptionValue(const FixtureOption& option, const std::vector<int>& choices, std::string& error)
{
    // The whole-number options the model reads within limits: a value
    // outside them would be printed as another.
    static const std::map<int, std::pair<int, int>> kRanges = {
        {3011, {1, 3}}, // footnote orientation
        {3017, {0, 4}}, // supplement decimal places
    };
    long long value = 0;
    const auto [end, ec] =
        std::from_chars(option.text.data(), option.text.data() + option.text.size(), value);
    // "2.5" stops at the point and "4 " at the blank, so neither is whole. A number too large for
    // value sets ec and is not whole either.
    const bool whole = ec == std::errc() && end == option.text.data() + option.text.size();
    if (!choices.empty()) {
        if (whole && std::find(choices.begin(), choices.end(), value) != choices.end())
            return true;
        std::string list;
        for (const int choice : choices)
            list += (list.empty() ? "" : ", ") + std::to_string(choice);
        error = option.field + ": \"" + option.text + "\" is not one of the option's choices (" + list + ")";
        return false;
    }
    // Both ends belong to the range: for option 3017 the text "4" passes and "5" is refused.
    if (const auto range = kRanges.find(option.optionKey);
        range != kRanges.end() && whole && (value < range->second.first || value > range->second.second)) {
        error = option.field + ": " + option.text + " is outside the option's range (" +
                std::to_string(range->second.first) + " to " + std::to_string(range->second.second) + ")";
        return false;
    }
    return true;
}

// On success fixture is replaced and error left alone; on refusal error is set and fixture keeps
// what it held.
bool ReadLabelFixture(const std::string& json, LabelFixture& fixture, std::string& error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = "not JSON: " + parseError.errorString().toStdString() + " at character " +
                std::to_string(parseError.offset);
        return false;
    }
    if (!document.isObject()) {
        error = "the fixture must be one JSON object";
        return false;
    }
    // Works on the raw text, since the parsed document no longer shows a repeat. It runs after the
    // parser because the scanner counts on well-formed JSON.
    if (const std::string repeated = DuplicateKeyScanner(json).Find(); !repeated.empty()) {
        error = repeated + ": is given twice";
        return false;
    }
    try {
        const QJsonObject root = document.object();
        CheckMembers(root, "",
                     {"country", "labelType", "elementType", "styleFormat", "languages", "options", "items",
                      "supplement", "declared"});
        // Members the fixture leaves out keep the initial values of LabelFixture; of the root's
        // members, only "items" is required.
        LabelFixture read;
        if (root.contains("country"))
            read.country = RequireCode(root.value("country"), "country", {0, 1, 3},
                                       "a country (0 United States, 1 Canada, 3 Mexico)");
        if (root.contains("labelType"))
            read.labelType = RequireCode(root.value("labelType"), "labelType",
                                         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, "a label type (1 to 11)");
        if (root.contains("elementType"))
            read.elementType = RequireCode(root.value("elementType"), "elementType", {0, 1, 2},
                                           "an element type (0 standard, 1 tabular, 2 linear)");
        if (root.contains("styleFormat"))
            read.styleFormat = RequireCode(root.value("styleFormat"), "styleFormat", {0, 1},
                                           "a style format (0 full, 1 simplified)");
        if (root.contains("languages")) {
            read.languages = ReadLanguages(root.value("languages"), "languages");
            // The country has been read above, so the order of the members in the JSON text makes
            // no difference.
            CheckLanguagesOfCountry(read);
        }
        if (root.contains("options"))
            read.options = ReadOptions(root.value("options"), "options");
        if (!root.value("items").isArray() || root.value("items").toArray().isEmpty())
            Fail("items", "must be a list of one or more items");
        const QJsonArray items = root.value("items").toArray();
        // The count is checked before any item is read, so an overlong list is refused for its
        // length and not for a fault in one of its items.
        CheckItemCount(items);
        for (qsizetype i = 0; i < items.size(); ++i) {
            read.items.push_back(ReadItem(items[i], "items[" + std::to_string(i) + "]"));
            // Refers into the vector and holds only until the next item is added, which is within
            // this turn of the loop.
            const FixtureItem& item = read.items.back();
            if (item.food) {
                CheckFoodMagnitudes(*item.food, item.field);
                // The default languages count here too: on a Mexican label that names none, a
                // serving text given by language must be for Spanish alone.
                CheckServingLanguages(item.food->servingText, LanguagesOfFixture(read));
                CheckServingLanguages(item.food->servingsPerContainer, LanguagesOfFixture(read));
            } else {
                CheckRecipeMagnitudes(*item.recipe, item.field + ".recipe");
                CheckServingLanguages(item.recipe->servingText, LanguagesOfFixture(read));
                CheckServingLanguages(item.recipe->servingsPerContainer, LanguagesOfFixture(read));
            }
        }
        // An empty list on a label that is no supplement is still refused, as the label type is
        // judged first.
        if (root.contains("supplement"))
            read.supplement = ReadSupplement(root.value("supplement"), "supplement", read);
        if (root.contains("declared"))
            read.declared = ReadDeclared(root.value("declared"), "declared");
        // The last step, so a fault in any part leaves nothing half read with the caller.
        fixture = std::move(read);
        return true;
    } catch (const Problem& problem) {
        error = problem.text;
        return false;
    }
}

} // namespace korvana::label
