#pragma once
// What the importers share: how a duplicate found in the database is
// resolved (the user's matching policy, the question asked for each match
// under "ask"), the counters and log of a run, and the callbacks through which
// the application answers the question and shows the summary and messages.
// The model never shows anything itself; without an installed callback a
// question is answered "No" (the stored item stays) and texts go nowhere
// but the log.

#include "foundation/types/DuplicateItemInfo.h"
#include "platform/ado/Ado.h"
#include "platform/win/WinTypes.h"

#include <functional>
#include <string>
#include <vector>

// The user's choice for an item that matches a stored one (the values are
// those the setting XMLImportOverwrite keeps).
enum EImportPolicy
{
    kImportReplace = 0,    // "Always replace the database item with the imported item."
    kImportLeave = 1,      // "Always leave the database item unchanged."
    kImportMostRecent = 2, // "Use the most recent of the two items."
    kImportAsk = 3,        // "Ask each time."
    // Not a choice of the user: every element marked as an update record is
    // merged into the stored item of its key, whatever the policy.
    kImportUpdate = 4,
};

// The answers to "Replace Database Item" (the ids of its buttons).
enum EReplaceAnswer
{
    kReplaceCancel = 2,
    kReplaceYes = 6,
    kReplaceNo = 7,
    kReplaceYesToAll = 8,
    kReplaceNoToAll = 9,
};

// The stored item a duplicate check found (key, data type, maker code,
// creation and modification dates in UTC).
using DuplicateInfo = CDuplicateItemInfo;

// The five counters of an import run.
struct CImportCounters
{
    long processed = 0; // items of the chosen kinds met
    long imported = 0;  // new items written
    long updated = 0;   // stored items the import changed (replaced or updated)
    long skipped = 0;
    long failed = 0;
    long keptShipped = 0; // shipped items whose allergens or measures a record would have changed
    // Of the skipped, stored items the import was to replace that another
    // user, copy or window held: nothing of them was replaced.
    long inUse = 0;
};

// The summary text shown above the log: "Import Summary:" and one
// tab-indented line per counter (the items left as they were because they
// were in use only when there are some).
std::string FormatImportSummary(const CImportCounters& counters);
// The log lines, each followed by a carriage return and a line feed.
std::string JoinImportLog(const std::vector<std::string>& log);

// The log line of an import stopped (a cancelled question or progress) at
// the item of the name, with the given number of the file's items after it:
// those items are counted as skipped, so that the summary adds up to the file.
std::string ImportStoppedText(const std::string& name, long itemsAfter);
// Whether every further item would fail the same way: the connection to the
// database server is gone (the server stopped, ended the session, or let a
// wait run out), or the database file has no room to grow (a full disk, a
// file-size limit). An import stops at the item that met it.
bool ImportConnectionLost(const _ConnectionPtr& connection);
// The connection's "server" (with its port) or "data source" (a file) as
// written, quoted after a blank, for a message; empty when it names none.
std::string NamedInConnection(const _ConnectionPtr& connection, const wchar_t* key);
// The log line of an import that stopped so at the item of the name, with
// the given number of the file's items after it (counted as skipped, as for
// a stopped import): the connection was lost, or, when the connection's file
// says so, which room ran out.
std::string ImportConnectionLostText(const std::string& name, long itemsAfter,
                                     const _ConnectionPtr& connection = nullptr);
// A log line of an item that failed ("NAME : Errors during import: ..."),
// with the database's words alone after the program's, the data layers'
// wrapping (function names, "Unknown error", "ADO Errors: 1", result
// numbers) left out; "the database could not be written." when nothing is
// left. Other lines are returned as they are.
std::string ImportFailureLine(const std::string& line);
// The line of a replacing import that could not delete the stored item it
// replaces (the delete's failure in error): that the item was not replaced,
// and who held the item and for how long the import waited, where the
// database's words say it was held, or else the database's words.
std::string ImportDeleteFailureText(const _ConnectionPtr& connection, const std::string& error);
// Who held the item and for how long the import waited, where the failure's
// words say another session held its row or another program the database
// file; empty otherwise.
std::string ImportHeldItemText(const std::string& failure);
// "Errors during import: " and the failure, or, where the item was held
// elsewhere, who held it and the limit.
std::string ImportErrorsText(const std::string& error);
// Why an item's commit failed: on a server, ImportCommitUnansweredText; a
// database file's failed commit is undone whole, and its words say why.
std::string ImportCommitFailureText(const _ConnectionPtr& connection, const std::string& reason);
// Why an item failed whose commit got no answer from the database (the
// database's words in reason): the item is stored whole or not at all, but
// which of the two is not known.
std::string ImportCommitUnansweredText(const std::string& reason);
// "%s\nlast modified %s": the name and the date (date only); "not available."
// in place of the date when there is none (year 0).
std::string FormatReplaceItemText(const std::string& name, const SYSTEMTIME& localDate);

// The decisions taken for one element.
struct CDuplicateDecision
{
    bool write = true;
    bool replace = false;
    bool skip = false;
    bool cancel = false; // the user cancelled the whole import
};

// Whether a window of the program holds a stored item.
enum EOpenItemState
{
    kItemNotOpen = 0,
    kItemOpen = 1,
    kItemOpenChanged = 2, // the window holds changes not yet saved
};

// What the application installs for imports.
struct CImportCallbacks
{
    // Asks "Replace Database Item" with the database item's text and the
    // imported item's text (FormatReplaceItemText); answers an EReplaceAnswer.
    using ReplaceQuestion =
        std::function<int(const std::string& databaseItemText, const std::string& importedItemText)>;
    // Shows the summary of a finished run: the counters and the joined log.
    using SummaryDisplay = std::function<void(const CImportCounters& counters, const std::string& log)>;
    // A message box with an OK button ("Error reading %s.", "No items found in file %s.").
    using MessageDisplay = std::function<void(const std::string& text)>;
    // Whether a window of the program holds the stored item of the key and
    // data type, and whether with unsaved changes.
    using OpenItemQuery = std::function<EOpenItemState(long key, int dataType)>;
    // Told of each item the run stored: its name, and whether it took the
    // place of an item the database held (updated) or is a new one.
    using ItemStored = std::function<void(const std::string& name, bool updated)>;

    ReplaceQuestion replaceQuestion;
    SummaryDisplay summary;
    MessageDisplay message;
    OpenItemQuery openItem;
    ItemStored stored;

    // Tells the installed ItemStored, if any.
    static void TellStored(const std::string& name, bool updated);

    // Installs the callbacks for every later import; answers those held before.
    static CImportCallbacks Install(CImportCallbacks callbacks);
    static const CImportCallbacks& Get();
};

// Why the stored item may not be replaced or changed by an import, as Delete
// refuses it: a window of this program holds it (the installed open-item
// query answers; a lock of this run says so when none is installed), or
// another user or another copy of the program has it open (its record
// lock). Empty when the item is free. The look frees the lock of a holder
// that has ended (a copy killed); freed, when given, becomes the line that
// says so (CPersist::DescribeFreedLock), empty when it freed none.
std::string ImportItemInUse(const _ConnectionPtr& connection, long key, int dataType,
                            std::string* freed = nullptr, const std::string& itemName = std::string());

// Resolves a found duplicate under the policy. Replace and leave decide at
// once; most recent compares the stored modification date (UTC, from the
// duplicate check) with the imported one (a local date, year 0 when the item
// carries none): the stored item stays when its date is the same or later;
// ask puts the question (before any transaction is opened: the caller must
// not hold one) with storedName and importedName. "Yes to all" and "No to
// all" change the policy for the rest of the run to replace and leave. No
// question installed: the answer is "No", noted in log.
CDuplicateDecision DecideOnDuplicate(int& policy, const DuplicateInfo& stored, const std::string& storedName,
                                     const std::string& importedName, const SYSTEMTIME& importedModifyDate,
                                     std::vector<std::string>& log);
