/*
 * Imports recipes from a comma-separated text file: one line per recipe item, with the recipe's
 * own columns on its first line. ImportFromFile decodes the bytes, ParseFile gathers neighbouring
 * lines into one record, and SaveRecipe stores a record when the next recipe begins or the file
 * ends. Storing builds the recipe through CreateItem, FindItem, ImportRecipeItems and ResolveItem,
 * then adds it or puts it in place of the stored one in a transaction of its own. The steps share
 * the counters and the log; a result of 2 from SaveRecipe ends the run, and the recipes left over
 * are counted as skipped.
 */
#include "exchange/ImportText.h"

#include "exchange/ImportPolicy.h"

#include "exchange/XMLBaseFood.h"
#include "exchange/XMLDataNode.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/BaseFoodMeasure.h"
#include "foodmodel/FoodlistItem.h"
#include "foodmodel/ProxyBaseFood.h"
#include "foodmodel/Recipe.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/persist/BaseFoodInfo.h"
#include "foundation/persist/DuplicateChecks.h"
#include "foundation/persist/ItemDeletes.h"
#include "foundation/persist/ScopedTransaction.h"
#include "foundation/persist/SecurityGroups.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/text/DateText.h"
#include "foundation/text/NumberText.h"
#include "foundation/text/StringHelpers.h"
#include "foundation/types/SelectionCriteria.h"
#include "platform/ado/AdoEnums.h"
#include "platform/ado/ServerWait.h"
#include "platform/ado/Variant.h"
#include "platform/win/SettingsText.h"
#include "refdata/lookups/MeasureMap.h"
#include "search/Database.h"

#include <QByteArray>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// The data type ResolveItem expects for a line not marked as a recipe; a stored item of another
// type is refused.
constexpr int kIngredientType = 1;
constexpr int kGramMeasure = 8;
constexpr int kServingMeasure = 31;
// The major allergen groups, whose membership means "does not contain".
constexpr int kFirstMajorAllergen = 401;
constexpr int kLastMajorAllergen = 408;
// Stored recipes with a smaller key are refused for replacement: 1,999,999 is refused, 2,000,000
// goes on to the permission check.
constexpr long kFirstUserKey = 2'000'000;
// The lowest permission level with which SaveRecipeOnce replaces a stored recipe.
constexpr long kFullAccess = 2;
constexpr int kSearchModeUlvoCode = 2;
constexpr int kSearchModeUserCode = 4;

std::string LinePrefix(int line)
{
    return "Line " + std::to_string(line) + " : ";
}

// Compares the text as it stands, so " T" is not true; the Is Recipe column is trimmed before it
// gets here.
bool IsTrue(const std::string& text)
{
    return text == "T" || text == "t";
}

std::string Trimmed(std::string text)
{
    StringTrimBlanks(text);
    return text;
}

// A finite decimal number written in "C" conventions, blanks around it
// allowed ("0x10", "inf" and "1e400" are no numbers of a recipe file).
bool ParseReal(const std::string& text, double& value)
{
    return CXMLDataNode::ParseDecimal(Trimmed(text), value);
}

// The first control character of the line (a tab is a blank), or -1.
int FirstControlCharacter(const std::string& line, std::size_t& column)
{
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Without the cast, bytes from 0x80 up, as in UTF-8 letters, could be negative and pass
        // for control characters.
        const auto c = static_cast<unsigned char>(line[i]);
        if ((c < 0x20 && c != '\t') || c == 0x7F) {
            // The position is counted from 1 and in bytes, and is set only when a control
            // character is found.
            column = i + 1;
            return c;
        }
    }
    return -1;
}

// Takes digits and a minus sign only, so "8" and " -3 " pass while "8.0", "+8" and "1e3" are
// refused. On failure the value keeps what it held, and the caller drops the recipe.
bool ParseWhole(const std::string& text, int& value)
{
    const std::string number = Trimmed(text);
    double real = 0;
    if (number.empty() || number.find_first_not_of("-0123456789") != std::string::npos ||
        !ParseStrictNumber(number.c_str(), real) || real != std::floor(real) ||
        std::fabs(real) > 2147483647.0)
        return false;
    // The range test above must come first: converting a double that does not fit an int is
    // undefined.
    value = static_cast<int>(real);
    return true;
}

// Compares byte by byte, so codes of different length differ at once. The casts are needed because
// tolower is undefined for negative values other than EOF.
bool SameCodeIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The search of one code mode among the item kinds of the bits; the user-code
// search matches codes from their start, so only whole codes are kept.
bool SearchCode(_ConnectionPtr connection, int mode, const std::string& code, int itemKindBits,
                CProxyBaseFoodList& found, std::string& error)
{
    CSelectionCriteria criteria;
    InitSelectionCriteria(criteria, mode, itemKindBits);
    CDatabase search(criteria);
    CProxyBaseFoodList results;
    bool truncated = false;
    if (!search.Search(std::move(connection), code, &results, &truncated)) {
        error = search.GetErrorMessage();
        // A search that fails without words of its own is reported as a code that is not valid, so
        // that the error is not left empty.
        if (error.empty())
            error = "\"" + code + "\" is not a valid code.";
        return false;
    }
    // A user-code search for "12" can also bring "123"; the comparison drops it here, so that the
    // callers can take a single hit as the item meant. Other modes keep every hit read.
    for (int i = 0; i < results.GetCount(); ++i) {
        CProxyBaseFood proxy;
        results.GetAt(i, proxy);
        if (mode != kSearchModeUserCode || SameCodeIgnoringCase(proxy.GetUserCode(), code))
            found.Add(proxy);
    }
    return true;
}

std::string KindName(int dataType)
{
    return dataType == CImportTextRecipe::kDataType ? "a recipe" : "an ingredient";
}

} // namespace

// The progress display may be null; the code here tests the pointer before using it.
CImportText::CImportText(_ConnectionPtr connection, CIProgressDisplay* progress)
    : m_connection(std::move(connection)), m_progress(progress)
{
}

CImportText::~CImportText() = default;

// ImportFromFile resets before it decodes, and ParseFile resets again: the first covers files that
// are refused or empty and so do not reach ParseFile.
void CImportText::ResetCounters()
{
    m_importedCount = 0;
    m_processedCount = 0;
    m_failedCount = 0;
    m_skippedCount = 0;
    m_inUseCount = 0;
    m_updatedCount = 0;
    m_noticeCount = 0;
}

// Notices have no counter of their own here: a defaulted quantity is part of failed although its
// recipe can still be stored. So failed may be above 0 for a run that ImportTextFile reports as a
// success. Nothing here sets keptShipped, which stays 0.
CImportCounters CImportText::GetCounters() const
{
    CImportCounters counters;
    counters.processed = m_processedCount;
    counters.imported = m_importedCount;
    counters.updated = m_updatedCount;
    counters.skipped = m_skippedCount;
    counters.failed = m_failedCount;
    counters.inUse = m_inUseCount;
    return counters;
}

void CImportText::ShowSummary() const
{
    if (const CImportCallbacks::SummaryDisplay& summary = CImportCallbacks::Get().summary)
        summary(GetCounters(), JoinImportLog(m_log));
}

// Turns SaveToDB's zero for success into true. SaveRecipeOnce calls it inside its transaction, so
// a false answer leaves the commit undone.
bool CImportText::WriteItemToDB(_ConnectionPtr connection, CBaseFoodInterface& item, std::string& error)
{
    return item.SaveToDB(std::move(connection), error) == 0;
}

// False means that the file could not be opened or its bytes could not be decoded; only the second
// puts a text in m_readProblem, by which ImportTextFile chooses its message. A file with nothing
// but blanks returns true with m_empty set. Failures of single recipes do not show in the result,
// only in the counters.
bool CImportText::ImportFromFile(const std::string& path, int policy, bool firstLineIsHeadings)
{
    // Binary mode keeps line-end translation away from the bytes, which would damage UTF-16 before
    // it is decoded. ReadLine deals with the different line ends itself.
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file.is_open())
        return false;
    const std::string read((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    m_empty = false;
    m_readProblem.clear();
    ResetCounters();
    // Read as the settings file is: UTF-8 or UTF-16 by its mark, UTF-8,
    // else the Windows-1252 the format was first written in (the log says
    // so); bytes of no one encoding are said, with the line.
    std::string bytes;
    win::SettingsEncoding encoding = win::SettingsEncoding::Utf8;
    std::string problem;
    if (!win::DecodeSettingsBytes(QByteArray::fromStdString(read), bytes, encoding, problem)) {
        m_readProblem = "The file \"" + path + "\" cannot be read as text: " + problem + ".";
        return false;
    }
    if (bytes.find_first_not_of(" \t\r\n") == std::string::npos) {
        // Nothing to import is no success: the user chose the wrong file.
        m_empty = true;
        if (const CImportCallbacks::MessageDisplay& message = CImportCallbacks::Get().message)
            message("File is empty.");
        return true;
    }
    // Each record's name check seeks the folded-name index, which an older
    // database gains here.
    daxLayer::UpgradeSchema(m_connection);
    ParseFileText(bytes, policy, firstLineIsHeadings,
                  encoding == win::SettingsEncoding::Windows1252
                      ? "The file is not UTF-8 text: it was read as Windows-1252."
                      : std::string());
    return true;
}

// Runs the parse over text already in UTF-8. The policy is passed by value, so a "to all" answer
// holds for the rest of this text and does not reach the caller.
void CImportText::ParseFileText(const std::string& text, int policy, bool firstLineIsHeadings,
                                const std::string& encodingNote)
{
    std::istringstream stream(text);
    ParseFile(stream, policy, firstLineIsHeadings);
    // Put at the front after the parse, so that the note stands above the lines the recipes
    // logged.
    if (!encodingNote.empty())
        m_log.insert(m_log.begin(), encodingNote);
}

// Cuts the next field off rest. A field that starts with a bar runs to its closing bar and may
// hold commas: from "|Soup, hot|,12" the field is "Soup, hot" and rest becomes "12". A field other
// than the last needs a comma after it; without one, or without the closing bar, the result is
// false and both strings stay as they were.
bool CImportText::CutField(std::string& rest, std::string& field, bool last)
{
    std::string cut;
    if (last) {
        // The last field takes all that remains, commas included, and cannot fail.
        cut = rest;
        rest.clear();
    } else {
        std::size_t from = 0;
        if (!rest.empty() && rest[0] == '|') {
            // The search for the comma starts at the closing bar, so commas between the bars do
            // not end the field.
            from = rest.find('|', 1);
            if (from == std::string::npos)
                return false;
        }
        const std::size_t comma = rest.find(',', from);
        if (comma == std::string::npos)
            return false;
        cut = rest.substr(0, comma);
        rest.erase(0, comma + 1);
    }
    // The two ends are stripped one after the other, each tested for emptiness: a lone "|" is
    // already empty when the second test comes.
    if (!cut.empty() && cut.front() == '|')
        cut.erase(0, 1);
    if (!cut.empty() && cut.back() == '|')
        cut.pop_back();
    field = std::move(cut);
    return true;
}

// Ends a line at LF, CR LF or a lone CR. False means that nothing was left to read, so a last line
// without a line end is still returned, while "a\n" gives one line and not a second, empty one. An
// empty line returns true with empty text.
bool CImportText::ReadLine(std::istream& file, std::string& line)
{
    line.clear();
    std::istream::int_type c = file.get();
    if (c == std::istream::traits_type::eof())
        return false;
    for (; c != std::istream::traits_type::eof(); c = file.get()) {
        if (c == '\n')
            return true;
        if (c == '\r') {
            // Peeking first keeps a lone CR from swallowing the first character of the next line.
            if (file.peek() == '\n')
                file.get();
            return true;
        }
        line.push_back(static_cast<char>(c));
    }
    return true;
}

// Gives the items whose whole code matches, whatever the case. Several items may share a code, so
// the callers use the name to choose among the hits.
bool CImportTextBaseFood::FindByUserCode(_ConnectionPtr connection, const std::string& userCode,
                                         int itemKindBits, CProxyBaseFoodList& found, std::string& error)
{
    return SearchCode(std::move(connection), kSearchModeUserCode, userCode, itemKindBits, found, error);
}

// Looks among ingredients only, and trims the code first.
bool CImportTextBaseFood::FindByUlvoCode(_ConnectionPtr connection, const std::string& ulvoCode,
                                         CProxyBaseFoodList& found, std::string& error)
{
    return SearchCode(std::move(connection), kSearchModeUlvoCode, Trimmed(ulvoCode), kSearchIngredients,
                      found, error);
}

// A recipe is a run of lines with the same name or code. It is held in record and saved when a
// line of another recipe arrives, so errors found on a line concern the recipe being gathered, not
// those already saved. The policy is this run's own copy: SaveRecipe may change it for the recipes
// that follow.
void CImportTextRecipe::ParseFile(std::istream& file, int policy, bool firstLineIsHeadings)
{
    ResetCounters();
    m_cancelled = false;
    m_connectionLost = false;
    if (!m_connection) {
        GetApplicationServices().ReportError("open the database connection",
                                             "Failed to open the database connection.", "", 1);
        return;
    }
    int lineNumber = 0;
    std::string line;
    if (firstLineIsHeadings) {
        if (!ReadLine(file, line)) {
            if (const CImportCallbacks::MessageDisplay& message = CImportCallbacks::Get().message)
                message("File is empty.");
            return;
        }
        lineNumber = 1;
    }
    // Paired with the PopText at the end; the early returns stand before it, and the loop below
    // leaves by break or its condition, not by return.
    if (m_progress != nullptr)
        m_progress->PushText("Import File Document");

    CImportRecipeRecord record;
    std::string currentName = "NO NAME";
    std::string currentCode = "NO USER CODE";
    // Until the first recipe begins, the names above are placeholders; this flag keeps a recipe
    // really named "NO NAME" from being taken as a continuation.
    bool started = false;
    // True while there is no recipe to save: before the first one, and after an error dropped the
    // current one. It starts true so that the first recipe line does not save an empty record.
    bool skip = true;
    bool cancelled = false;
    // When the import stops: the recipes it had counted but neither written,
    // skipped nor failed, and the name of the first of them.
    long unsettled = 0;
    std::string stoppedAt;
    while (!cancelled && ReadLine(file, line)) {
        ++lineNumber;
        // A line with nothing on it holds no item (files often end with one).
        if (IsBlankString(line))
            continue;
        std::string rest = line;
        const std::string prefix = LinePrefix(lineNumber);
        // Counts one failure but leaves the recipe's fate to the caller: those that pass "Error"
        // set skip, while the "Warning" for the trailing columns keeps the recipe.
        auto formatError = [&](const char* level, const char* column) {
            Log(prefix + level + " Format invalid: " + column + " missing");
            ++m_failedCount;
        };
        auto notNumber = [&](const char* column, const std::string& text) {
            Log(prefix + "Error Format invalid: " + column + " is not a number: " + text);
            ++m_failedCount;
        };

        std::string name;
        std::string code;
        if (!CutField(rest, name, false)) {
            formatError("Error", "Recipe name");
            // The broken line may belong to the recipe being gathered, so that recipe is dropped
            // too instead of being stored with an item missing.
            skip = true;
            continue;
        }
        if (!CutField(rest, code, false)) {
            formatError("Error", "User code");
            skip = true;
            continue;
        }
        if (name.empty() && code.empty()) {
            Log(prefix + "Recipe name and user code missing.");
            ++m_failedCount;
            skip = true;
            continue;
        }
        if (name.empty())
            name = "Missing Name User code = " + code;

        // One match is enough: after "Soup" with code "S1", a line with only the name "Soup" and a
        // line with only the code "S1" both continue it. An empty code matches nothing, or all
        // recipes without a code would run together.
        const bool continues =
            started && ((!code.empty() && code == currentCode) || (!name.empty() && name == currentName));
        if (continues) {
            // The later lines of a dropped recipe are passed over unchecked, so their columns add
            // no further failures.
            if (skip)
                continue;
        } else {
            // The new recipe is counted before the one before it is saved. If that save stops the
            // run, the new one is already among the processed, and unsettled has to include it.
            ++m_processedCount;
            if (!skip) {
                // Three ways to stop here. A cancel after a finished save leaves only the new
                // recipe open: 1, stopped at the new one. A cancel within the save leaves both
                // open: 2, stopped at the one being saved. A lost connection has failed that one
                // already: 1, stopped at it.
                const bool settled = SaveRecipe(m_connection, record, policy) != 2;
                if (!settled || IsCancelled()) {
                    cancelled = true;
                    // A recipe that lost the connection failed: it is counted already.
                    unsettled = settled || m_connectionLost ? 1 : 2;
                    stoppedAt = settled ? name : record.m_name;
                    // With the new recipe made current, the count of the remaining lines below
                    // does not take its further lines for another recipe.
                    currentName = name;
                    currentCode = code;
                    break;
                }
            }
            record.Clear();
            record.m_name = name;
            record.m_userCode = code;
            currentName = name;
            currentCode = code;
            started = true;
            skip = false;
        }
        const bool firstLine = !continues;
        // A control character (a NUL that would cut a name short) is no
        // part of a recipe: the line's recipe is dropped.
        std::size_t column = 0;
        // Checked only after the recipe before has been saved and this line's recipe begun, so
        // that the skip falls on the recipe of this line.
        if (const int control = FirstControlCharacter(line, column); control >= 0) {
            char code[16];
            std::snprintf(code, sizeof code, "0x%02X", control);
            Log(prefix + "Error Format invalid: control character " + code + " at position " +
                std::to_string(column));
            ++m_failedCount;
            skip = true;
            continue;
        }

        CImportRecipeItemRecord item;
        if (!CutField(rest, item.m_name, false)) {
            formatError("Error", "Item name");
            skip = true;
            continue;
        }
        if (!CutField(rest, item.m_userCode, false)) {
            formatError("Error", "Item user code");
            skip = true;
            continue;
        }
        if (!CutField(rest, item.m_ulvoCode, false)) {
            formatError("Error", "Item Ulvo code");
            skip = true;
            continue;
        }
        // ResolveItem searches by these three alone, so at least one must be given.
        if (item.m_name.empty() && item.m_userCode.empty() && item.m_ulvoCode.empty()) {
            Log(prefix + "Item name, user code and Ulvo Code missing.");
            ++m_failedCount;
            skip = true;
            continue;
        }
        std::string text;
        if (!CutField(rest, text, false)) {
            formatError("Error", "Is Recipe");
            skip = true;
            continue;
        }
        // Only T or F (either case) or nothing: any other word may mean
        // either, and a wrong guess turns an ingredient into a recipe.
        if (const std::string flag = Trimmed(text);
            !flag.empty() && !IsTrue(flag) && flag != "F" && flag != "f") {
            Log(prefix + "Error Format invalid: Is Recipe is neither T nor F: " + text);
            ++m_failedCount;
            skip = true;
            continue;
        }
        // An empty flag gives false, so the item is taken as an ingredient.
        item.m_isRecipe = IsTrue(Trimmed(text));
        if (!CutField(rest, text, false)) {
            formatError("Error", "Quantity");
            skip = true;
            continue;
        }
        // Only an empty field gets the default; text that is not a number drops the recipe below.
        if (text.empty()) {
            Log(prefix + "Item " + item.m_name + " is missing quantity. Default 1.0 added.");
            ++m_failedCount;
            // Failed and notices rise together. ImportTextFile compares the two at the end, so a
            // quantity filled in by default does not by itself turn the import into a failure.
            ++m_noticeCount;
            text = "1.0";
        }
        if (!ParseReal(text, item.m_quantity)) {
            notNumber("Quantity", text);
            skip = true;
            continue;
        }
        // Read as a field that is not the last: a comma must follow the measure even on a line
        // with no further columns.
        if (!CutField(rest, item.m_measure, false)) {
            formatError("Error", "Measure");
            skip = true;
            continue;
        }
        if (item.m_measure.empty()) {
            Log(prefix + "Item " + item.m_name + " is missing measure. Default each added.");
            ++m_failedCount;
            ++m_noticeCount;
            item.m_measure = "each";
        }

        // The recipe's own columns are read from its first line only; on later lines whatever
        // follows the measure is not looked at.
        if (firstLine) {
            // In the order of the file, and the position of a name is its case number in the
            // switch below. Both must be changed together.
            static const char* const kColumns[] = {
                "Serving size",         "Serving size is number of servings",
                "Volume unit",          "Volume amount",
                "Volume gram weight",   "Notes",
                "Ingredient statement", "Creation date",
                "Modified date"};
            constexpr int kCount = static_cast<int>(std::size(kColumns));
            for (int column = 0; column < kCount && !skip; ++column) {
                // Columns may be left off at the end: the first one missing gives a single warning
                // and ends the loop, and the recipe keeps what was read. Each column but the last
                // needs its comma, so a serving size of "100" with nothing after it is reported as
                // missing.
                if (!CutField(rest, text, column == kCount - 1)) {
                    formatError("Warning", kColumns[column]);
                    ++m_noticeCount;
                    break;
                }
                bool number = true;
                switch (column) {
                case 0:
                    // An empty column leaves the record's initial value in place; FindItem takes
                    // -1 as not given.
                    if (!text.empty())
                        number = ParseReal(text, record.m_servingSize);
                    break;
                case 1:
                    record.m_servingSizeIsNumber = IsTrue(text);
                    break;
                case 2:
                    if (!text.empty())
                        number = ParseWhole(text, record.m_volumeUnit);
                    break;
                case 3:
                    if (!text.empty())
                        number = ParseReal(text, record.m_volumeAmount);
                    break;
                case 4:
                    if (!text.empty())
                        number = ParseReal(text, record.m_volumeGramWeight);
                    break;
                case 5:
                    record.m_notes = text;
                    break;
                case 6:
                    record.m_ingredientStatement = text;
                    break;
                case 7:
                    record.m_createDate = text;
                    break;
                default:
                    record.m_modifyDate = text;
                    break;
                }
                if (!number) {
                    notNumber(kColumns[column], text);
                    skip = true;
                } else if (column == 0 && !text.empty() && !(record.m_servingSize > 0.0)) {
                    // Refusing it here also keeps a written -1 from reaching FindItem, which would
                    // take it for a size the file left out.
                    Log(prefix + "Error Format invalid: Serving size is not above 0: " + text);
                    ++m_failedCount;
                    skip = true;
                }
            }
            if (skip)
                continue;
        }
        // The item joins the record only after its whole line was accepted.
        record.m_items.push_back(std::move(item));
        // The recipe in hand is counted but not written, so it alone is unsettled, and the save
        // after the loop does not run.
        if (IsCancelled()) {
            cancelled = true;
            unsettled = 1;
            stoppedAt = record.m_name;
        }
    }
    // No further line comes to trigger the save of the last recipe. When it loses the connection
    // it is counted as failed, so nothing is left unsettled.
    if (!cancelled && !skip && started && SaveRecipe(m_connection, record, policy) == 2) {
        cancelled = true;
        unsettled = m_connectionLost ? 0 : 1;
        stoppedAt = record.m_name;
    }
    if (cancelled) {
        // The summary still adds up to the file: the recipes of the rest of
        // the file, found by their names and codes alone, are skipped with
        // those the import had begun.
        long after = 0;
        while (ReadLine(file, line)) {
            std::string rest = line;
            std::string name;
            std::string code;
            if (IsBlankString(line) || !CutField(rest, name, false) || !CutField(rest, code, false) ||
                (name.empty() && code.empty()))
                continue;
            if (name.empty())
                name = "Missing Name User code = " + code;
            // The same grouping as in the main loop, so each remaining recipe counts once however
            // many lines it has.
            if ((!code.empty() && code == currentCode) || name == currentName)
                continue;
            currentName = name;
            currentCode = code;
            ++after;
        }
        // Say a question is cancelled at the second of five recipes, once the third has been met:
        // processed is 3, unsettled 2, after 2. Processed becomes 5, skipped grows by 4, and the
        // log names the second recipe with 2 - 1 + 2 = 3 items after it. On a lost connection the
        // second has failed and unsettled is 1, which again gives 3 items after it.
        m_processedCount += after;
        m_skippedCount += unsettled + after;
        Log(m_connectionLost ? ImportConnectionLostText(stoppedAt, unsettled + after, m_connection)
                             : ImportStoppedText(stoppedAt, unsettled - 1 + after));
    }
    // Also true when the connection was lost, so ImportTextFile reports no success for either.
    m_cancelled = cancelled;
    if (m_progress != nullptr)
        m_progress->PopText();
}

// Looks for the stored item that the record would duplicate, by user code and then by name.
// Returns 1 with the error text when a look-up fails and 2 when an item was found. SaveRecipeOnce
// calls it twice, before and within its transaction, and compares the answers.
int CImportTextRecipe::FindDuplicateRecipe(_ConnectionPtr connection, const CImportRecipeRecord& record,
                                           DuplicateInfo& duplicate, std::string& duplicateName,
                                           std::string& error)
{
    duplicate = DuplicateInfo();
    duplicateName.clear();
    if (!record.m_userCode.empty()) {
        CProxyBaseFoodList hits;
        if (!FindByUserCode(connection, record.m_userCode, kSearchRecipes, hits, error))
            return 1;
        CProxyBaseFood hit;
        bool taken = false;
        // A single hit is taken even when its name differs from the file's, so a renamed recipe is
        // still met by its code. Among several hits only one of the same name counts; without one,
        // the name check below decides.
        if (hits.GetCount() == 1) {
            taken = hits.GetAt(0, hit);
        } else {
            for (int i = 0; i < hits.GetCount() && !taken; ++i)
                taken = hits.GetAt(i, hit) && hit.GetName() == record.m_name;
        }
        if (taken) {
            std::string message;
            const int result = CPersist::CheckDuplicateKey(connection, hit.GetKey(), message, &duplicate);
            if (result == 1) {
                error = message;
                return 1;
            }
            // The key and type are those of the search hit; the check above is called for the rest
            // of the stored item's data, such as its dates.
            duplicate.PrimaryKey = hit.GetKey();
            duplicate.DataType = hit.GetDataType();
            duplicateName = hit.GetName();
            return 2;
        }
    }
    std::string message;
    // The match need not be a recipe: SaveRecipeOnce refuses to replace an item of another type.
    const int result = CPersist::CheckDuplicateName(connection, record.m_name, 0, 0, message, &duplicate);
    if (result == 1) {
        error = message;
        return 1;
    }
    if (result == 2)
        duplicateName = record.m_name;
    return result;
}

// Returns 2 when the whole import must stop and 1 when the recipe is settled, be it stored,
// skipped or failed. Exceptions end here as logged failures of this recipe, so the next one can
// still be tried.
int CImportTextRecipe::SaveRecipe(_ConnectionPtr connection, const CImportRecipeRecord& record, int& policy)
{
    // Compared afterwards to see whether this recipe failed, whichever path counted it.
    const long failedBefore = m_failedCount;
    int result = 1;
    try {
        // Another import (or a save) storing the same recipe at the same
        // moment is met once: the next try finds its recipe and decides on
        // it by the policy, as if it had been there before.
        for (int attempt = 0;; ++attempt) {
            bool raced = false;
            // The first three tries may report a race and be repeated. The fourth gets no pointer
            // and skips that check, so the loop ends after four tries at the latest.
            result = SaveRecipeOnce(connection, record, policy, attempt < 3 ? &raced : nullptr);
            if (!raced)
                break;
        }
    } catch (const std::exception& e) {
        // The look-ups before the recipe's transaction read the database too.
        Log(record.m_name + " : " + ImportErrorsText(e.what()));
        ++m_failedCount;
    } catch (...) {
        Log(record.m_name + " : Errors during import: the database could not be read.");
        ++m_failedCount;
    }
    // Asked only after a failure. The recipe stays counted as failed although 2 is returned, which
    // is why ParseFile looks at m_connectionLost when it adds up the unsettled recipes.
    if (m_failedCount > failedBefore && ImportConnectionLost(connection)) {
        m_connectionLost = true;
        return 2;
    }
    return result;
}

// One try at storing the recipe. The order matters: the duplicate, the user's answer and the
// permission are settled and the recipe is built before the transaction opens; within it the
// duplicate is looked up again, the old recipe deleted, the new one saved and the whole committed.
// Returns 2 for a cancel. When raced is set, 1 means that nothing was stored or counted as failed
// and the caller should try again.
int CImportTextRecipe::SaveRecipeOnce(_ConnectionPtr connection, const CImportRecipeRecord& record,
                                      int& policy, bool* raced)
{
    const std::string& name = record.m_name;
    // Logs and counts the failure in one place. Returning its result from within the transaction
    // leaves without the commit.
    auto fail = [&](const std::string& text) {
        Log(name + " : " + text);
        ++m_failedCount;
        return 1;
    };
    ado::TakeLastWaitHolder(); // a holder of an earlier item's wait is none of this one's
    DuplicateInfo duplicate;
    std::string duplicateName;
    std::string error;
    const int found = FindDuplicateRecipe(connection, record, duplicate, duplicateName, error);
    if (found == 1)
        return fail(ImportErrorsText(error));
    // A cancel is not counted here; ParseFile adds the recipe to the skipped ones.
    if (m_progress != nullptr && m_progress->ConfirmCancel("Importing " + name + "\n"))
        return 2;

    CDuplicateDecision decision;
    if (found == 2) {
        // The file's date is a local calendar date; none, or one that is not
        // a date, counts as the zero date.
        SYSTEMTIME fileDate{};
        // A bad date does not fail the recipe yet: it only counts as none for the comparison. If
        // the recipe is to be written, FindItem refuses that date.
        if (!record.m_modifyDate.empty() && !CXMLDataNode::ParseDateTime(record.m_modifyDate, fileDate))
            fileDate = SYSTEMTIME{};
        // A recipe a window holds is left as it is, as Delete leaves it.
        if (policy != kImportLeave && duplicate.DataType == kDataType) {
            std::string freed;
            const std::string inUse =
                ImportItemInUse(connection, duplicate.PrimaryKey, kDataType, &freed, name);
            if (!freed.empty())
                Log(freed);
            if (!inUse.empty()) {
                Log(name + " : Skipped; " + inUse + ".");
                // Such a recipe counts twice on purpose of the summary: among the skipped, and in
                // inUse, which is a part of them.
                ++m_skippedCount;
                ++m_inUseCount;
                return 1;
            }
        }
        // May change policy for the recipes still to come. It stands before the transaction
        // because a question can wait for the user.
        decision = DecideOnDuplicate(policy, duplicate, duplicateName, name, fileDate, m_log);
        if (decision.cancel)
            return 2;
        if (decision.skip) {
            Log(name + " : Skipped; existing item of this name.");
            ++m_skippedCount;
            return 1;
        }
    }
    const bool replace = decision.replace;
    if (replace) {
        if (duplicate.DataType != kDataType)
            return fail("Error: duplicates name of a different item type.");
        if (duplicate.PrimaryKey < kFirstUserKey)
            return fail("Error: the database item is one of the maker's items and is never replaced.");
        long level = 0;
        std::string denied;
        // A permission that cannot be read denies the replacement just as a level that is too low
        // does.
        if (CPersist::GetItemPermission(connection, duplicate.PrimaryKey, std::string(), level, denied) !=
                0 ||
            level < kFullAccess)
            return fail("Access denied.");
    }
    if (IsCancelled())
        return 2;

    // Built with all its item look-ups before the transaction, so a recipe that cannot be built
    // does not touch the stored one.
    std::unique_ptr<CBaseFoodInterface> recipe = CreateItem(connection, record, error);
    if (!recipe)
        return fail(ImportErrorsText(error));
    // The last look at a cancel: from here on the recipe runs through to success or failure.
    if (IsCancelled())
        return 2;

    // The stored recipe goes only together with the new one's save: a failure
    // of either leaves it as it was. The new recipe keeps the stored key, so
    // recipes and labels that use it stay whole.
    try {
        CPersist::detail::ScopedTransaction transaction(connection);
        if (raced != nullptr) {
            // The name check holds the name until the recipe is stored (see
            // spRET_SEARCH_DupeNameCheck), so this look is the last word.
            DuplicateInfo now;
            std::string nowName;
            const int foundNow = FindDuplicateRecipe(connection, record, now, nowName, error);
            if (foundNow == 1)
                return fail(ImportErrorsText(error));
            // Something changed since the first look: a recipe of this name or code appeared,
            // went, or is now another one. The decision above no longer fits, so the try is given
            // up without a commit.
            if (foundNow != found || (found == 2 && now.PrimaryKey != duplicate.PrimaryKey)) {
                *raced = true;
                return 1;
            }
            // The stored recipe is held until this one replaces it: another
            // import replacing it at the same moment is waited for, and the
            // recipe it stored in its place is then the one this import
            // meets (the row held is gone). SQLite's transactions hold the
            // whole database from their start.
            if (replace && connection->GetProvider() == ado::Provider::PostgreSQL &&
                connection
                    ->Query(L"SELECT PrimaryKey FROM BaseFoodName WHERE PrimaryKey = ? FOR UPDATE",
                            {ado::Variant::FromI4(static_cast<std::int32_t>(duplicate.PrimaryKey))})
                    ->GetEndOfFile()) {
                *raced = true;
                return 1;
            }
        }
        SYSTEMTIME replacedStamp{};
        if (replace) {
            std::string name;
            std::string stampError;
            // Read before the delete, because afterwards the stored date is gone; MarkItemReplaced
            // needs it below.
            CPersist::GetBaseFoodModifyDate(connection, duplicate.PrimaryKey, replacedStamp, name,
                                            stampError);
            ado::TakeLastWaitHolder(); // a holder of an earlier wait is none of this delete's
            // The delete comes before the save because both recipes use the same key.
            if (CPersist::DeleteRecipe(connection, duplicate.PrimaryKey, error) != 0)
                return fail(ImportDeleteFailureText(connection, error));
            recipe->SetKey(static_cast<int>(duplicate.PrimaryKey));
            recipe->SetTemporaryKey(false);
            recipe->MakeUserItem();
        }
        if (!WriteItemToDB(connection, *recipe, error))
            return fail(ImportErrorsText(error));
        // A window that loaded the stored recipe must not save it back.
        if (replace)
            CPersist::MarkItemReplaced(connection, duplicate.PrimaryKey, replacedStamp, "an import");
        // Caught apart from the other failures, because a commit that fails on a server may leave
        // it unknown whether the recipe was stored, and the text has to say so.
        try {
            transaction.Commit();
        } catch (const std::exception& e) {
            return fail("Errors during import: " + ImportCommitFailureText(connection, e.what()));
        }
    } catch (const std::exception& e) {
        return fail(ImportErrorsText(e.what()));
    } catch (...) {
        return fail("Errors during import: the database could not be written.");
    }
    // A replaced recipe is one the database held: it counts as updated.
    ++(replace ? m_updatedCount : m_importedCount);
    CImportCallbacks::TellStored(name, replace);
    return 1;
}

// Makes an empty recipe, gives it the defaults of a new item and has FindItem fill it from the
// record. Returns null with the reason in error; a half-filled recipe is freed with its pointer.
// Nothing is written to the database here.
std::unique_ptr<CBaseFoodInterface> CImportTextRecipe::CreateItem(_ConnectionPtr connection,
                                                                  const CImportRecipeRecord& record,
                                                                  std::string& error)
{
    std::unique_ptr<CBaseFoodInterface> item = CBaseFoodInterfaceFactory().CreateNew(kDataType);
    auto* recipe = dynamic_cast<CRecipe*>(item.get());
    if (recipe == nullptr) {
        error = "Unable to create new Recipe object.";
        return nullptr;
    }
    CXMLBaseFood::GiveNewItemLabelDefaults(*recipe);
    // As for a recipe made in the windows: the recipe declares none of the
    // major allergens itself, so that its allergens are those of its items.
    for (int group = kFirstMajorAllergen; group <= kLastMajorAllergen; ++group)
        recipe->SetGroupFlag(group, false);
    if (!FindItem(std::move(connection), record, *item, error))
        return nullptr;
    return item;
}

// Fills the given recipe from the record: name and code, measures, notes, dates, then the items.
// The first part that is refused ends it with false and a text in error, and the recipe must then
// not be saved.
bool CImportTextRecipe::FindItem(_ConnectionPtr connection, const CImportRecipeRecord& record,
                                 CBaseFoodInterface& item, std::string& error)
{
    auto* recipe = dynamic_cast<CRecipe*>(&item);
    if (recipe == nullptr) {
        error = "Unable to create new Recipe object.";
        return false;
    }
    recipe->SetName(record.m_name);
    recipe->SetUserCode(record.m_userCode);

    CBaseFoodMeasure serving;
    // With the flag set, a size of 4 means four servings, whose weight is left open as -1. Without
    // it, a size of 250 is a weight: one serving of 250 grams.
    if (record.m_servingSizeIsNumber) {
        serving = CBaseFoodMeasure(record.m_servingSize, kServingMeasure, -1.0, true, true);
    } else {
        const double grams = CMeasuredQuantity(record.m_servingSize, kGramMeasure).GetGrams();
        serving = CBaseFoodMeasure(1.0, kServingMeasure, grams, true, true);
    }
    // A serving size the file gives is one a recipe can hold, or refused.
    if (record.m_servingSize != -1 && !serving.IsValid()) {
        char size[64];
        std::snprintf(size, sizeof size, "%g", record.m_servingSize);
        error = std::string("The serving size ") + size + " is not valid.";
        return false;
    }
    // A serving that is not valid gets here only when the file gave no size; the recipe then goes
    // without this measure.
    if (serving.IsValid() && !recipe->AddMeasure(serving)) {
        error = "The serving size was not accepted.";
        return false;
    }
    // The volume measure needs all three values; with one of them left out it is not added, and
    // that is no error.
    if (record.m_volumeAmount != -1 && record.m_volumeUnit != -1 && record.m_volumeGramWeight != -1) {
        const CBaseFoodMeasure volume(record.m_volumeAmount, record.m_volumeUnit, record.m_volumeGramWeight,
                                      true, false);
        if (!volume.IsValid() || !recipe->AddMeasure(volume)) {
            error = "The volume measure was not accepted.";
            return false;
        }
    }
    if (!record.m_notes.empty())
        recipe->SetNotes(record.m_notes);
    // A date the file leaves out is the date of the import, as for a recipe
    // made in the program.
    const SYSTEMTIME now = CurrentUtcSystemTime();
    for (const auto& [text, column] : {std::pair{&record.m_createDate, "Creation date"},
                                       std::pair{&record.m_modifyDate, "Modified date"}}) {
        SYSTEMTIME date = now;
        if (!text->empty()) {
            SYSTEMTIME local{};
            if (!CXMLDataNode::ParseDateTime(*text, local)) {
                error = std::string(column) + " \"" + *text + "\" is not a date.";
                return false;
            }
            // The file's dates are local, while the stored ones they are later compared with are
            // in UTC.
            date = LocalSystemTimeToUtc(local);
        }
        // Compares the addresses, not the texts, so that equal creation and modified dates still
        // go to their own setters.
        if (text == &record.m_createDate)
            recipe->SetCreateDate(date);
        else
            recipe->SetModifyDate(date);
    }

    if (!ImportRecipeItems(connection, record, *recipe, error))
        return false;
    // Validated last, when the measures, dates and items are all in place.
    if (!recipe->Validate()) {
        error = recipe->GetErrorText();
        return false;
    }
    return true;
}

// Finds the stored item a line means: by Ulvo code, then by user code, then by name, each tried
// only while no key was found. A key of -1 stands for none. Returns false with a text in error
// when a look-up fails, nothing fits, or the item found is of the wrong kind.
bool CImportTextRecipe::ResolveItem(_ConnectionPtr connection, const CImportRecipeRecord& record,
                                    const CImportRecipeItemRecord& item, long& key, int& dataType,
                                    std::string& error)
{
    key = -1;
    dataType = item.m_isRecipe ? kDataType : kIngredientType;
    int foundType = dataType;
    bool ambiguous = false;
    CProxyBaseFood hit;
    if (!item.m_ulvoCode.empty()) {
        CProxyBaseFoodList hits;
        if (!FindByUlvoCode(connection, item.m_ulvoCode, hits, error))
            return false;
        // Several hits settle nothing here, and the search goes on with the user code.
        if (hits.GetCount() == 1 && hits.GetAt(0, hit)) {
            key = hit.GetKey();
            foundType = hit.GetDataType();
        }
    }
    if (key == -1 && !item.m_userCode.empty()) {
        CProxyBaseFoodList hits;
        if (!FindByUserCode(connection, item.m_userCode, kSearchRecipes | kSearchIngredients, hits, error))
            return false;
        if (hits.GetCount() == 1 && hits.GetAt(0, hit)) {
            key = hit.GetKey();
            foundType = hit.GetDataType();
        } else if (hits.GetCount() > 1) {
            // If two items share the code "12", the one with the line's name is taken.
            for (int i = 0; i < hits.GetCount() && key == -1; ++i) {
                if (hits.GetAt(i, hit) && hit.GetName() == item.m_name) {
                    key = hit.GetKey();
                    foundType = hit.GetDataType();
                }
            }
            // Only remembered for the message: the search by name may still find the item.
            ambiguous = key == -1;
        }
    }
    if (key == -1 && !item.m_name.empty()) {
        DuplicateInfo stored;
        std::string message;
        const int result = CPersist::CheckDuplicateName(connection, item.m_name, 0, 0, message, &stored);
        if (result == 1) {
            error = message;
            return false;
        }
        if (result == 2) {
            key = stored.PrimaryKey;
            foundType = static_cast<int>(stored.DataType);
        }
    }
    const std::string label = "Item \"" + item.m_name + "\"";
    if (key == -1) {
        if (ambiguous) {
            Log("There were multiple items in the database with the imported user code for Recipe " +
                record.m_name + " Item " + item.m_name);
            ++m_failedCount;
            error = label + " matches several stored items.";
        } else {
            error = label + " was not found in the database.";
        }
        return false;
    }
    // The item must be of the kind the Is Recipe column says, however it was found; a code that
    // leads to an ingredient does not fill a line marked as a recipe.
    if (foundType != dataType) {
        error = label + " is " + KindName(foundType) + " in the database, the file says " +
                KindName(dataType) + ".";
        return false;
    }
    return true;
}

// Adds the record's items to the recipe in the order of the file. The first item that fails ends
// the loop and fails the whole recipe, so none is stored with items missing.
bool CImportTextRecipe::ImportRecipeItems(_ConnectionPtr connection, const CImportRecipeRecord& record,
                                          CRecipe& recipe, std::string& error)
{
    if (m_progress != nullptr)
        m_progress->PushText("Import Recipe Items");
    // Failures leave the loop through this flag and a break instead of a return, so that PopText
    // still runs after PushText.
    bool ok = true;
    for (const CImportRecipeItemRecord& line : record.m_items) {
        // An item the line names by a code alone is named by that code.
        const std::string label = !line.m_name.empty()       ? "Item \"" + line.m_name + "\""
                                  : !line.m_userCode.empty() ? "The item of user code " + line.m_userCode
                                  : !line.m_ulvoCode.empty() ? "The item of Ulvo code " + line.m_ulvoCode
                                                             : std::string("An item without a name");
        long key = -1;
        int dataType = 0;
        if (!ResolveItem(connection, record, line, key, dataType, error)) {
            ok = false;
            break;
        }
        const CMeasureInfo measure = vdk::FindMeasureInfoByName(line.m_measure);
        // A key of 0 marks a measure name that was not found.
        if (measure.GetKey() == 0) {
            error = label + ": the measure \"" + line.m_measure + "\" is not known.";
            ok = false;
            break;
        }
        const CMeasuredQuantity amount(line.m_quantity, measure.GetKey());
        CItemKey reference(static_cast<int>(key), 1, dataType);
        std::unique_ptr<CFoodlistItem> made = recipe.GetItemFactory().CreateItem(reference);
        if (!made) {
            error = label + ": unable to create the recipe item.";
            ok = false;
            break;
        }
        if (!line.m_name.empty())
            made->SetName(line.m_name);
        if (!amount.IsValid()) {
            error = label + ": the amount is not valid.";
            ok = false;
            break;
        }
        // Set before Refresh, which needs the measure to tell whether the food can be weighed in
        // it.
        made->SetAmount(amount);
        // Loading takes the food away again when it cannot be weighed in the
        // item's measure.
        std::string loadError;
        if (made->Refresh(connection, loadError, nullptr) != 0 || !made->HasData()) {
            // Without words from the load, the missing weight is given as the reason.
            error = loadError.empty() ? label + " has no weight for the measure \"" + line.m_measure + "\"."
                                      : label + " could not be loaded: " + loadError;
            ok = false;
            break;
        }
        if (!made->Validate() || !recipe.AddFoodlistItem(made, CFoodlist::kAppend, -1)) {
            error = label + " is not a valid recipe item.";
            ok = false;
            break;
        }
    }
    if (m_progress != nullptr)
        m_progress->PopText();
    return ok;
}

// Runs one import and shows its outcome. True means that recipes or log lines came up, nothing
// failed beyond notices, and the run was not stopped. Counters and log, where asked for, are
// filled once a file with content was read, even if the result is false; a file that is unreadable
// or empty leaves them as they were.
bool ImportTextFile(const std::string& path, _ConnectionPtr connection, int policy, bool firstLineIsHeadings,
                    CIProgressDisplay* progress, CImportCounters* counters, std::vector<std::string>* log)
{
    CImportTextRecipe importer(std::move(connection), progress);
    if (!importer.ImportFromFile(path, policy, firstLineIsHeadings)) {
        if (const CImportCallbacks::MessageDisplay& message = CImportCallbacks::Get().message)
            message(importer.GetReadProblem().empty() ? "Error reading " + path + ". File does not exist."
                                                      : importer.GetReadProblem());
        return false;
    }
    // ImportFromFile has already shown the message for an empty file.
    if (importer.IsEmptyFile())
        return false;
    if (counters != nullptr)
        *counters = importer.GetCounters();
    if (log != nullptr)
        *log = importer.GetLog();
    // A file whose every line failed before a recipe began still has its
    // log shown.
    if (importer.m_processedCount > 0 || importer.HasLogLines())
        importer.ShowSummary();
    else {
        // Only headings, or lines that hold no recipe: said as for an
        // exchange file without items, and no success, as an empty file is not.
        if (const CImportCallbacks::MessageDisplay& message = CImportCallbacks::Get().message)
            message("No items found in file " + path + ".");
        return false;
    }
    // One quantity filled in by default gives 1 failed and 1 notice, a success. A line with a
    // broken number besides makes it 2 against 1, and the result is false.
    return importer.m_failedCount == importer.m_noticeCount && !importer.WasCancelled();
}
