#pragma once
// Recipes brought in from plain text: one line per recipe item, 17
// comma-separated fields (a field may be enclosed in "|" to hold commas),
// the recipe's own data on the first line of each recipe. Each recipe is
// built whole in memory, its items resolved against the database, before
// anything is written; it is then written in a transaction of its own, so a
// recipe that cannot be read or built leaves the database (and a stored
// recipe it would have replaced) as it was, and recipes written before a
// cancel stay. The matching policy, the question and the log and counters
// are those of the exchange-file import.

#include "exchange/ImportPolicy.h"
#include "foundation/services/ProgressDisplay.h"
#include "platform/ado/Ado.h"

#include <istream>
#include <memory>
#include <string>
#include <vector>

class CBaseFoodInterface;
class CProxyBaseFoodList;
class CRecipe;

// One item line of a recipe as read.
struct CImportRecipeItemRecord
{
    std::string m_name;
    std::string m_userCode;
    std::string m_ulvoCode;
    double m_quantity = 1.0;
    std::string m_measure;
    bool m_isRecipe = false;
};

// One recipe as read: its own fields from its first line and its items.
struct CImportRecipeRecord
{
    std::string m_name;
    std::string m_userCode;
    std::string m_createDate;
    std::string m_modifyDate;
    std::vector<CImportRecipeItemRecord> m_items;
    double m_servingSize = -1;
    bool m_servingSizeIsNumber = false;
    int m_volumeUnit = -1;
    double m_volumeAmount = -1;
    double m_volumeGramWeight = -1;
    std::string m_notes;
    // Read and not used.
    std::string m_ingredientStatement;

    void Clear() { *this = CImportRecipeRecord(); }
};

class CImportText
{
public:
    // The connection the import reads and writes through; the progress
    // display (may be null) shows the status and is asked for cancels.
    CImportText(_ConnectionPtr connection, CIProgressDisplay* progress);
    CImportText(const CImportText&) = delete;
    CImportText& operator=(const CImportText&) = delete;
    virtual ~CImportText();

    // A new item of the importer's kind built from the record, or null with
    // the reason in error. Nothing is written to the database.
    virtual std::unique_ptr<CBaseFoodInterface>
    CreateItem(_ConnectionPtr connection, const CImportRecipeRecord& record, std::string& error) = 0;
    // Fills the new item from the record; false with the reason in error.
    virtual bool FindItem(_ConnectionPtr connection, const CImportRecipeRecord& record,
                          CBaseFoodInterface& item, std::string& error) = 0;
    virtual int GetDataType() const = 0;
    // Reads every line of the file and imports what it describes under the
    // policy (an EImportPolicy).
    virtual void ParseFile(std::istream& file, int policy, bool firstLineIsHeadings) = 0;

    // False when the file cannot be opened for reading, or is no text of
    // one encoding (GetReadProblem says why, with the line). A file of
    // nothing but blanks is reported as "File is empty." (IsEmptyFile).
    // Otherwise the text is read as the settings file is (UTF-16 or UTF-8 by
    // its mark, UTF-8, else Windows-1252, which the log's first line says),
    // and ParseFile reads it.
    bool ImportFromFile(const std::string& path, int policy, bool firstLineIsHeadings);
    bool IsEmptyFile() const { return m_empty; }
    // Why the file read is no text (empty when it is, or was not there).
    const std::string& GetReadProblem() const { return m_readProblem; }

    // Cuts the next field off the front of rest. A field opening with "|"
    // ends at the first "," after its closing "|"; one leading and one
    // trailing "|" are removed. The last field is the whole rest. False
    // (nothing cut) when no separating comma (or closing "|") follows.
    static bool CutField(std::string& rest, std::string& field, bool last);
    // Splits the text into lines: a carriage return, a line feed or both
    // (in that order) end a line and are not part of it.
    static bool ReadLine(std::istream& file, std::string& line);

    const std::vector<std::string>& GetLog() const { return m_log; }
    bool HasLogLines() const { return !m_log.empty(); }
    CImportCounters GetCounters() const;
    bool WasCancelled() const { return m_cancelled; }
    // Hands the counters and the log to the application's summary display.
    void ShowSummary() const;

    long m_importedCount = 0;
    long m_processedCount = 0;
    long m_failedCount = 0;
    long m_skippedCount = 0;
    long m_inUseCount = 0; // of the skipped, items held elsewhere
    long m_updatedCount = 0;
    // The notices among the errors counted that left their item whole (a
    // warning about a recipe field, a default amount or measure): a file
    // with nothing but these imported every recipe.
    long m_noticeCount = 0;

protected:
    // Saves the item (the model's own save); false with its reason in error.
    static bool WriteItemToDB(_ConnectionPtr connection, CBaseFoodInterface& item, std::string& error);
    void Log(const std::string& line) { m_log.push_back(ImportFailureLine(line)); }
    void ParseFileText(const std::string& text, int policy, bool firstLineIsHeadings,
                       const std::string& encodingNote);
    void ResetCounters();

    _ConnectionPtr m_connection;
    CIProgressDisplay* m_progress;
    std::vector<std::string> m_log;
    bool m_cancelled = false;
    // The import stopped because the connection to the database was lost.
    bool m_connectionLost = false;
    bool m_empty = false;
    std::string m_readProblem;
};

// What the importers of base foods share: finding the stored items a line
// names by maker's code, user code or name.
class CImportTextBaseFood : public CImportText
{
public:
    using CImportText::CImportText;

    // The stored items whose user code is the code (letter case aside) among
    // the item kinds of the search bits (2 recipes, 4 ingredients). False
    // with the reason in error when the search fails.
    static bool FindByUserCode(_ConnectionPtr connection, const std::string& userCode, int itemKindBits,
                               CProxyBaseFoodList& found, std::string& error);
    // The stored ingredients of the maker's code.
    static bool FindByUlvoCode(_ConnectionPtr connection, const std::string& ulvoCode,
                               CProxyBaseFoodList& found, std::string& error);
};

class CImportTextRecipe : public CImportTextBaseFood
{
public:
    static constexpr int kDataType = 2;

    using CImportTextBaseFood::CImportTextBaseFood;

    std::unique_ptr<CBaseFoodInterface>
    CreateItem(_ConnectionPtr connection, const CImportRecipeRecord& record, std::string& error) override;
    bool FindItem(_ConnectionPtr connection, const CImportRecipeRecord& record, CBaseFoodInterface& item,
                  std::string& error) override;
    int GetDataType() const override { return kDataType; }
    void ParseFile(std::istream& file, int policy, bool firstLineIsHeadings) override;

    // Resolves the record against the stored recipes, applies the policy and
    // writes the recipe: 1 done (written, skipped or failed, as logged and
    // counted), 2 when the user cancelled before it was done or when it failed
    // because the connection to the database was lost (the import stops:
    // every further recipe would fail alike). The policy may change ("Yes
    // to all", "No to all").
    int SaveRecipe(_ConnectionPtr connection, const CImportRecipeRecord& record, int& policy);

private:
    // One try; raced (when given) is set, with nothing written, logged or
    // counted, when the stored recipe the record matches is no longer the
    // one it matched before its transaction (another writer stored or
    // removed it in the meantime): the next try decides on what is there.
    int SaveRecipeOnce(_ConnectionPtr connection, const CImportRecipeRecord& record, int& policy,
                       bool* raced);
    // Adds the record's items to the recipe; false with the reason in error
    // when an item cannot be resolved or measured.
    bool ImportRecipeItems(_ConnectionPtr connection, const CImportRecipeRecord& record, CRecipe& recipe,
                           std::string& error);
    // The key and data type of the stored food the item names; false with
    // the reason in error when none (or no single one) is found.
    bool ResolveItem(_ConnectionPtr connection, const CImportRecipeRecord& record,
                     const CImportRecipeItemRecord& item, long& key, int& dataType, std::string& error);
    // The stored recipe the record matches, by user code then by name.
    int FindDuplicateRecipe(_ConnectionPtr connection, const CImportRecipeRecord& record,
                            DuplicateInfo& duplicate, std::string& duplicateName, std::string& error);
    bool IsCancelled() const { return m_progress != nullptr && m_progress->IsCancelled(); }
};

// Imports the recipes of the text file at path under the policy (an
// EImportPolicy), the first line skipped as field headings when asked. A
// file that cannot be opened is reported as "Error reading %s. File does not
// exist."; otherwise, when a recipe was met or something logged, the summary
// is shown; both through the installed import callbacks. True when the file
// was read, every recipe was imported or skipped (notices that left their
// recipe whole count as errors in the summary but fail nothing) and the user
// did not cancel; the counters and log are copied out when asked for.
bool ImportTextFile(const std::string& path, _ConnectionPtr connection, int policy, bool firstLineIsHeadings,
                    CIProgressDisplay* progress, CImportCounters* counters = nullptr,
                    std::vector<std::string>* log = nullptr);
