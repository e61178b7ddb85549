// korvana-db import and export: the exchange-file import and export driven
// without a user interface, over a database named as korvana-db create
// names it.

#include "cli/korvana-db/ExchangeCommands.h"

#include "database/ToolDatabase.h"
#include "database/ToolEndSignals.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "exchange/XMLImportExport.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/persist/DuplicateChecks.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/services/ProgressDisplay.h"
#include "foundation/types/SelectionCriteria.h"
#include "labelmodel/label/Label.h"
#include "labelmodel/label/LabelItem.h"
#include "labelmodel/options/DisplayRuleLoading.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "platform/ado/ConnectionString.h"
#include "platform/win/TextConversion.h"
#include "refdata/lookups/LookupLists.h"
#include "refdata/lookups/MeasureMap.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/lookups/SharedLists.h"
#include "refdata/lookups/StartupTables.h"
#include "search/SearchParameters.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace korvana::db {

namespace {

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string ExtensionOf(const std::string& path)
{
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    return Lower(path.substr(dot + 1));
}

// What the model needs of the database before items are read or written:
// the procedures, the nutrient and measure tables, the lookups, the
// allergen groups (a recipe's sentences the program builds are written as
// its allergens give them) and the label model's kinds.
bool LoadExchangeModel(const _ConnectionPtr& connection, std::string& error)
{
    CPersist::RegisterDatabaseProcedures();
    search::RegisterSearchProcedures();
    if (!vdk::LoadApplicationTexts(connection, error) || !vdk::LoadDisplayRules(connection, error) ||
        !vdk::LoadNutrientInfoList(connection, error, nullptr) ||
        !vdk::LoadMeasureInfoList(connection, error) || !vdk::LoadProductList(connection, error) ||
        !vdk::LoadSupplierList(connection, error) ||
        !vdk::LoadStartupAllergenTree(connection, nullptr, error))
        return false;
    vdk::InstallMeasureServices();
    InstallLabelOptionMaker();
    CLabelItemInterface::RegisterKinds();
    CLabel::RegisterKind();
    return true;
}

// A failure said on the error stream: one that a request to end brought
// about (a wait it cut short) is said by the end's one line instead.
void SayFailure(const std::string& text)
{
    if (ToolEndSignal() == 0)
        std::fprintf(stderr, "korvana-db: %s\n", text.c_str());
}

// The database checked as the program checks it before anything can write
// (korvana-db import) or opened for reading only (export), and the model
// read from it. False with the message printed.
bool Open(const std::string& connectionString, DatabaseUse use, const std::string& command,
          _ConnectionPtr& connection)
{
    OpenedDatabase opened = OpenToolDatabase(connectionString, use, "korvana-db " + command);
    if (!opened.connection) {
        SayFailure(opened.problem);
        return false;
    }
    if (!opened.note.empty())
        std::fprintf(stderr, "korvana-db: %s\n", opened.note.c_str());
    connection = opened.connection;
    std::string error;
    if (!LoadExchangeModel(connection, error)) {
        SayFailure(DescribeToolFailure(connection, "The database's tables could not be read", error));
        return false;
    }
    return true;
}

// Where an import or an export is, for the line a request to end says: the
// item under way and whether the command stopped at it. The item's name is
// read from the status text the importers give ("Importing 3 of 9: NAME",
// "Importing NAME"). Asked for cancels, it answers with the request.
class CToolProgress : public CIProgressDisplay
{
public:
    void SetText(std::string text) override
    {
        const std::lock_guard lock(m_mutex);
        m_item = ItemOf(text);
        ++m_items;
    }
    bool IsCancelled() override { return Stopping(); }
    bool ConfirmCancel(std::string text) override
    {
        {
            const std::lock_guard lock(m_mutex);
            if (const std::string item = ItemOf(text); item != m_item) {
                m_item = item;
                ++m_items;
            }
        }
        return Stopping();
    }
    void CountWritten()
    {
        const std::lock_guard lock(m_mutex);
        ++m_written;
    }
    void SetStopped()
    {
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
    }

    struct Where
    {
        std::string item; // empty before the first
        long items = 0;   // those begun, the one under way included
        long written = 0; // imported or updated
        bool stopped = false;
    };
    Where Get() const
    {
        const std::lock_guard lock(m_mutex);
        return {m_item, m_items, m_written, m_stopped};
    }

private:
    bool Stopping()
    {
        if (ToolEndSignal() == 0)
            return false;
        SetStopped();
        return true;
    }
    static std::string ItemOf(std::string text)
    {
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        for (const char* prefix : {"Importing ", "Exporting item "})
            if (text.rfind(prefix, 0) == 0) {
                text.erase(0, std::string(prefix).size());
                break;
            }
        // "3 of 9: NAME", "3 of 9 : NAME"
        if (const std::size_t colon = text.find(": "); colon != std::string::npos && colon > 0 &&
                                                       std::isdigit(static_cast<unsigned char>(text[0])) &&
                                                       text.find(" of ") < colon)
            text.erase(0, colon + 2);
        return text;
    }

    mutable std::mutex m_mutex;
    std::string m_item;
    long m_items = 0;
    long m_written = 0;
    bool m_stopped = false;
};

std::string ItemsText(long count)
{
    return std::to_string(count) + (count == 1 ? " item" : " items");
}

// The line of an import a request to end broke off: the item it stopped at
// and those after it were not imported; each item is written whole or not
// at all, so nothing of them is in the database.
std::string ImportEndWords(const std::string& file, const CToolProgress::Where& where, bool atOnce,
                           int status)
{
    const std::string of = "the import of \"" + file + "\"";
    const std::string before =
        where.written == 0 ? std::string(" No item was imported before it.")
                           : " The " + ItemsText(where.written) + " imported or updated before it stay.";
    if (where.items == 0)
        return of + " had not begun: nothing was imported.";
    if (!atOnce && !where.stopped)
        return of + (status == 0 ? " was done when it came: every item was handled as the summary says."
                                 : " had handled every item when it came, as the summary says.");
    return of + " stopped " + (atOnce ? "during" : "at") + " \"" + where.item + "\" (item " +
           std::to_string(where.items) +
           "): that item and the items after it were not imported, and nothing of them was written (an item "
           "is written whole or not at all)." +
           before;
}

// Whether a request to end cut the replace question short.
bool g_answerCutShort = false;

// A line of the standard input, read a byte at a time so that a request to
// end is seen while the question waits. False at the end of the input and
// on a request.
bool ReadAnswerLine(std::string& line)
{
    line.clear();
    for (;;) {
        pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {ToolEndDescriptor(), POLLIN, 0}};
        const int ready = ::poll(waits, waits[1].fd >= 0 ? 2 : 1, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ToolEndSignal() != 0) {
            g_answerCutShort = true;
            return false;
        }
        if (ready < 0)
            return false;
        char c = 0;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return !line.empty();
        if (c == '\n')
            return true;
        line += c;
    }
}

// The replace question answered on the terminal or from lines of the
// standard input: y(es), n(o), a(ll: yes to all), none (no to all), c(ancel).
// The end of the input cancels the import, as a request to end does.
int AskOnStandardStreams(const std::string& database, const std::string& imported)
{
    std::printf(
        "There is an item in the database with the same name as the item being imported.\n"
        "Would you like to replace the item in the database:\n%s\nwith this item in the import file:\n%s\n",
        database.c_str(), imported.c_str());
    for (;;) {
        std::printf("[y]es, [n]o, [a]ll (yes to all), none (no to all), [c]ancel? ");
        std::fflush(stdout);
        std::string line;
        if (!ReadAnswerLine(line)) {
            std::printf("\n");
            return kReplaceCancel;
        }
        line = Lower(line);
        if (line == "y" || line == "yes")
            return kReplaceYes;
        if (line == "n" || line == "no")
            return kReplaceNo;
        if (line == "a" || line == "all" || line == "yes to all")
            return kReplaceYesToAll;
        if (line == "none" || line == "no to all")
            return kReplaceNoToAll;
        if (line == "c" || line == "cancel")
            return kReplaceCancel;
    }
}

} // namespace

int RunImport(const std::string& file, const std::string& connectionString, const std::string& policyName,
              const std::vector<std::string>& types, bool interactive, const UsageFunction& usage,
              bool firstLineIsHeadings)
{
    int policy = kImportAsk;
    if (policyName == "replace")
        policy = kImportReplace;
    else if (policyName == "leave")
        policy = kImportLeave;
    else if (policyName == "recent")
        policy = kImportMostRecent;
    else if (policyName != "ask")
        return usage(("unknown policy \"" + policyName + "\" (replace, leave, recent or ask)").c_str());
    if (policy == kImportAsk && !interactive)
        return usage("--policy ask needs answers: give them on the standard input with --answers-from-stdin, "
                     "or run on a terminal");

    CXMLImportTypes chosen;
    if (!types.empty()) {
        chosen.recipes = chosen.ingredients = chosen.labels = false;
        for (const std::string& type : types) {
            if (type == "recipes")
                chosen.recipes = true;
            else if (type == "ingredients")
                chosen.ingredients = true;
            else if (type == "labels")
                chosen.labels = true;
            else
                return usage(("unknown item type \"" + type + "\" (recipes, ingredients or labels)").c_str());
        }
    }

    const std::string extension = ExtensionOf(file);
    // Text files of recipes.
    const bool textFile = extension == "txt";
    if (textFile && !types.empty())
        return usage("a text file holds recipes only: leave out the item types");
    if (!textFile && firstLineIsHeadings)
        return usage("--headings belongs to text files of recipes (.txt)");
    if (!textFile && extension != "xml" && extension != "qvx")
        return usage(("cannot import " + file +
                      ": only exchange files (.xml, .qvx) and text files of recipes "
                      "(.txt) are read")
                         .c_str());

    // A request to end stops the import at its next item, or cuts its
    // question short, and says where it stopped.
    auto progress = std::make_shared<CToolProgress>();
    SetToolEndWords([progress, file](bool atOnce, int status) {
        return ImportEndWords(file, progress->Get(), atOnce, status);
    });
    _ConnectionPtr connection;
    if (!Open(connectionString, DatabaseUse::Writing, "import", connection))
        return 1;
    CImportCallbacks callbacks;
    callbacks.replaceQuestion = AskOnStandardStreams;
    callbacks.message = [](const std::string& text) { std::printf("%s\n", text.c_str()); };
    // The log says what the run noted, then names every item it stored.
    auto stored = std::make_shared<std::string>();
    callbacks.stored = [stored, progress](const std::string& name, bool updated) {
        *stored += name + (updated ? " : Updated.\r\n" : " : Imported.\r\n");
        progress->CountWritten();
    };
    callbacks.summary = [stored](const CImportCounters& counters, const std::string& log) {
        std::printf("%s\n", FormatImportSummary(counters).c_str());
        // The log holds notes and skipped items as well as errors.
        if (!stored->empty() || !log.empty())
            std::printf("Import log:\n%s%s", log.c_str(), stored->c_str());
        stored->clear();
    };
    GetApplicationServices().SetMessageDisplay(
        [](const std::string& text) { std::printf("%s\n", text.c_str()); });
    CImportCallbacks::Install(std::move(callbacks));
    CImportCounters counters;
    const bool ok =
        textFile ? ImportTextFile(file, connection, policy, firstLineIsHeadings, progress.get(), &counters)
                 : ImportXMLFile(file, connection, policy, chosen, progress.get(), &counters);
    // A wait the request cut short lost the connection: the import stopped there.
    if (ToolEndSignal() != 0 && ((!ok && ImportConnectionLost(connection)) || g_answerCutShort))
        progress->SetStopped();
    std::fflush(stdout);
    // An item left as it was because it was in use was not imported as asked.
    const int status = ok && counters.inUse == 0 ? 0 : 1;
    NoteToolWorkDone(status);
    return status;
}

int RunExport(const std::string& connectionString, const std::string& file, long itemKey)
{
    // The file is written once every item is read: a request to end before
    // that leaves the file of the name as it was.
    auto progress = std::make_shared<CToolProgress>();
    SetToolEndWords([file](bool atOnce, int status) {
        if (!atOnce && status == 0)
            return "the export was done when it came: \"" + file + "\" was written whole.";
        return "the export stopped before \"" + file + "\" was written: no file was written (one of that " +
               "name is as it was).";
    });
    _ConnectionPtr connection;
    if (!Open(connectionString, DatabaseUse::Reading, "export", connection))
        return 1;
    std::string error;
    CImportCallbacks callbacks;
    callbacks.message = [](const std::string& text) { std::printf("%s\n", text.c_str()); };
    CImportCallbacks::Install(std::move(callbacks));
    GetApplicationServices().SetMessageDisplay(
        [](const std::string& text) { std::printf("%s\n", text.c_str()); });

    if (itemKey < 0) {
        CSelectionCriteria criteria;
        for (int type :
             {CXMLImportExport::kRecipeType, CXMLImportExport::kIngredientType, CXMLImportExport::kLabelType})
            criteria.AddItemType(type);
        std::string searchFailure;
        if (ExportUserItems(file, criteria, connection, progress.get(), CXMLImportTypes(), &searchFailure)) {
            NoteToolWorkDone(0);
            return 0;
        }
        // The search of what to write is said as the tool's, with the server.
        if (!searchFailure.empty())
            SayFailure(DescribeToolFailure(connection,
                                           "The list of the items to export could not be read from the "
                                           "database",
                                           searchFailure));
        return 1;
    }
    CDuplicateItemInfo found;
    std::string message;
    if (CPersist::CheckDuplicateKey(connection, itemKey, message, &found) != 2) {
        std::fprintf(stderr, "korvana-db: the database has no item %ld\n", itemKey);
        return 1;
    }
    CXMLImportExport driver;
    std::unique_ptr<CBaseFoodInterface> item = driver.LoadItemFromDB(itemKey, found.DataType, connection);
    if (!item) {
        SayFailure(DescribeToolFailure(connection,
                                       "The item " + std::to_string(itemKey) + " could not be loaded",
                                       driver.GetLastError()));
        return 1;
    }
    if (!driver.ExportItem(*item, connection, file, error)) {
        // The file's writer said why it could not be written, naming it:
        // once, and not as the database's fault (an export only reads it).
        if (driver.LastWriteFailed())
            return 1;
        SayFailure(DescribeToolFailure(
            connection, "The item " + std::to_string(itemKey) + " could not be exported", error));
        return 1;
    }
    // The same sentence as an export of every item.
    std::printf("Export completed successfully.\n");
    NoteToolWorkDone(0);
    return 0;
}

bool StandardInputIsTerminal()
{
    return isatty(STDIN_FILENO) != 0;
}

} // namespace korvana::db
