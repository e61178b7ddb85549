/*
 * Decides what an import does with an item that is already stored, and words its results and
 * failures for the log and the user. DecideOnDuplicate applies the chosen policy, and asks through
 * the installed callbacks when the policy says so; ImportItemInUse reports whether a window or
 * another user holds the stored item. The failure texts first ask whether somebody held the
 * record, then fall back on the database's own words. The callbacks are one set shared by the
 * whole program, and where one is not installed the code goes on without it.
 */
#include "exchange/ImportPolicy.h"

#include "foundation/errors/FailureText.h"
#include "foundation/persist/Frame.h"
#include "foundation/persist/RecordLocks.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/services/IPreferences.h"
#include "foundation/services/LogonUserName.h"
#include "foundation/text/DateText.h"
#include "foundation/types/LockedRecordInfo.h"
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionState.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/ServerWait.h"
#include "platform/win/TextConversion.h"
#include "platform/win/WorkstationIdentity.h"

#include <QString>

#include <cstdio>
#include <exception>
#include <string>
#include <utility>

namespace {

// The single set of callbacks, created empty on first use. Install replaces it and Get reads it.
CImportCallbacks& HeldCallbacks()
{
    static CImportCallbacks callbacks;
    return callbacks;
}

// The user's date format, or the default one without settings.
std::string UserDateFormat()
{
    const IPreferences* preferences = GetApplicationServices().GetPreferences();
    return preferences != nullptr ? preferences->GetDateFormat() : std::string(kDefaultDateFormat);
}

} // namespace

std::string FormatImportSummary(const CImportCounters& counters)
{
    // The fixed text is about 100 characters and five numbers take at most 20 each, so the buffer
    // holds the longest result.
    char text[256];
    std::snprintf(
        text, sizeof text,
        "Import Summary:\n\tTotal Items: %ld\n\tSuccessfully imported: %ld\n\tUpdated: %ld\n\tSkipped: "
        "%ld\n\tErrors on import: %ld\n\t",
        counters.processed, counters.imported, counters.updated, counters.skipped, counters.failed);
    // The text ends in a line break and a tab, so each optional line starts indented and has to
    // end the same way.
    std::string summary = text;
    // Said only when it happened, below the counts every summary has.
    if (counters.keptShipped > 0)
        summary += "Shipped items kept as the release has them (the log says what): " +
                   std::to_string(counters.keptShipped) + "\n\t";
    if (counters.inUse > 0)
        summary += "Not replaced, in use: " + std::to_string(counters.inUse) + "\n\t";
    return summary;
}

std::string JoinImportLog(const std::vector<std::string>& log)
{
    std::string joined;
    for (const std::string& line : log)
        joined += line + "\r\n";
    return joined;
}

std::string ImportStoppedText(const std::string& name, long itemsAfter)
{
    // The count leaves out the named item itself: 0 gives "that item was", 1 gives "that item and
    // the 1 item after it were", and 3 uses "items".
    const std::string left = itemsAfter <= 0 ? std::string("that item was")
                                             : "that item and the " + std::to_string(itemsAfter) +
                                                   (itemsAfter == 1 ? " item" : " items") + " after it were";
    return "The import was stopped at " + name + ": " + left + " not imported (counted as skipped).";
}

// Gives the value of a connection string entry in quotes with a space in front, so that callers
// can put it straight into a sentence. Without a value it is empty and the sentence still reads
// well.
std::string NamedInConnection(const _ConnectionPtr& connection, const wchar_t* key)
{
    if (connection == nullptr)
        return {};
    try {
        const ado::ConnectionString cs = ado::ConnectionString::Parse(connection->GetConnectionString());
        QString named = QString::fromStdWString(cs.GetOr(key, L""));
        // The port is added only when the server is asked for: server "db" with port 5000 gives
        // "db:5000", and a port alone gives "port 5000".
        if (const std::wstring port = cs.GetOr(L"port", L""); std::wstring(key) == L"server" && !port.empty())
            named += (named.isEmpty() ? QStringLiteral("port ") : QStringLiteral(":")) +
                     QString::fromStdWString(port);
        return named.isEmpty() ? std::string() : " \"" + named.toStdString() + "\"";
    } catch (const std::exception&) {
        // The name only adds detail to a failure message, so a string that cannot be parsed must
        // not cause a second failure.
        return {};
    }
}

// A database without room counts as lost too, since in both cases no further item can be written.
// ImportConnectionLostText tells the two apart again.
bool ImportConnectionLost(const _ConnectionPtr& connection)
{
    return connection != nullptr &&
           (ado::IsConnectionLost(*connection) || !ado::DescribeMissingRoom(*connection).empty());
}

std::string ImportConnectionLostText(const std::string& name, long itemsAfter,
                                     const _ConnectionPtr& connection)
{
    // Missing room is looked at first because it needs other advice than a lost server. Without a
    // connection the server text is used.
    const std::string room = connection != nullptr ? ado::DescribeMissingRoom(*connection) : std::string();
    if (!room.empty()) {
        const std::string left = itemsAfter <= 0 ? std::string()
                                                 : " The " + std::to_string(itemsAfter) +
                                                       (itemsAfter == 1 ? " item" : " items") + " after it " +
                                                       (itemsAfter == 1 ? "was" : "were") +
                                                       " not imported (counted as skipped).";
        return "The import stopped at " + name + ": the database file" +
               NamedInConnection(connection, L"data source") + " cannot be written, " + room +
               ", so nothing more could be written." + left +
               " The items imported before it are stored; make room (or raise the limit) and import the "
               "file again.";
    }
    // Empty when the named item was the last one. For 1 it says "The 1 item after it was", for 2
    // "The 2 items after it were".
    const std::string left =
        itemsAfter <= 0
            ? std::string()
            : " The " + std::to_string(itemsAfter) + (itemsAfter == 1 ? " item" : " items") + " after it " +
                  (itemsAfter == 1 ? "was" : "were") + " not imported (counted as skipped).";
    return "The import stopped at " + name + ": the connection to the database was lost (its server" +
           NamedInConnection(connection, L"server") +
           " stopped, or stopped answering), so nothing more could be written." + left +
           " The items imported before it are stored; import the file again once the database server "
           "answers.";
}

// Shortens a log line to the part worth showing: everything up to and including the marker is
// kept, and what follows is replaced by the database's own words. Lines without the marker pass
// through unchanged.
std::string ImportFailureLine(const std::string& line)
{
    static const std::string failed = "Errors during import: ";
    const std::size_t at = line.find(failed);
    if (at == std::string::npos)
        return line;
    const std::string rest = line.substr(at + failed.size());
    const std::string words = DatabaseWordsIn(rest);
    // A line without the layers' wrapping stays as it was written.
    if (words == QString::fromStdString(rest).simplified().toStdString())
        return line;
    return line.substr(0, at + failed.size()) +
           (words.empty() ? "the database could not be written." : words);
}

std::string ImportCommitFailureText(const _ConnectionPtr& connection, const std::string& reason)
{
    // A database file's commit that fails is undone whole, and says so; only
    // a server can fail to answer after it took the commit.
    if (connection != nullptr && !ado::IsServerConnectionString(connection->GetConnectionString()))
        return reason;
    // A null connection ends up here as well: its kind is not known, so the outcome is reported as
    // uncertain.
    return ImportCommitUnansweredText(reason);
}

// Explains a failure caused by waiting for somebody else's hold on the data. An empty result means
// the failure had another cause, and callers then use their general wording.
std::string ImportHeldItemText(const std::string& failure)
{
    // The session the import waited on, as the server named it during the
    // wait (where the program's waiting looked at it).
    const HeldBy held = WhoHeldTheWrite(failure);
    if (held == HeldBy::Nobody)
        return {};
    // The holder's name is taken only once the failure is known to be such a wait. It may be
    // empty, so each sentence below has a general word to use instead.
    const std::string heldBy = win::WideToUtf8(ado::TakeLastWaitHolder());
    const std::string session = heldBy.empty() ? std::string("another session") : heldBy;
    // The program that held the database file, where the system named it.
    if (held == HeldBy::Program)
        return (heldBy.empty() ? std::string("another program") : heldBy) +
               " held the database file for longer than the import may wait. Import it again in a moment.";
    // A wait cut short because the program is ending did not run into the time limit, so it must
    // not be explained with the seconds below.
    if (ado::IsGivingUpLockWaits())
        return "the program was asked to end while " + session + " held it.";
    return session + " held it for longer than the import may wait (" +
           std::to_string(ado::GetWaitLimits().commandSeconds) + " s). Import it again once it has let go.";
}

std::string ImportDeleteFailureText(const _ConnectionPtr& connection, const std::string& error)
{
    // The stored item makes room for the imported one in the same
    // transaction: a delete that fails leaves it as it was, which the line
    // says, with who held it or the database's words for why.
    const std::string failure = error + "\n" + (connection != nullptr ? TraceADOErrors(connection) : "");
    const std::string held = ImportHeldItemText(failure);
    if (!held.empty())
        return "Error: the item was not replaced: " + held + " The stored item is kept as it was.";
    const std::string said = DatabaseWordsIn(failure);
    std::string reason = said;
    // The sentence adds its own full stop, so "Disk full. " is cut to "Disk full" first. If
    // nothing remains, the text says that no reason was given.
    while (!reason.empty() && (reason.back() == '.' || reason.back() == ' '))
        reason.pop_back();
    return "Error: the item was not replaced: the stored item could not be removed to make room for it" +
           (reason.empty() ? std::string(", and the database gave no reason for it.")
                           : "; the database said: " + reason + ".") +
           " The stored item is kept as it was.";
}

std::string ImportErrorsText(const std::string& error)
{
    const std::string held = ImportHeldItemText(error);
    // The first wording must match the marker ImportFailureLine searches for, or that function
    // would no longer shorten these lines. The held wording lacks the marker and passes through it
    // as it is.
    return held.empty() ? "Errors during import: " + error : "Error: the item was not imported: " + held;
}

std::string ImportCommitUnansweredText(const std::string& reason)
{
    return "the database did not answer when the item was committed (" + reason +
           "), so whether it was stored is not known: it is stored whole or not at all. Look for it "
           "in the database before importing it again.";
}

std::string FormatReplaceItemText(const std::string& name, const SYSTEMTIME& localDate)
{
    // A year of 0 stands for a missing date. The date must already be local time, as it is not
    // converted here.
    const std::string date = localDate.wYear == 0 ? std::string("not available.")
                                                  : FormatDate(DateOnly(localDate), UserDateFormat());
    return name + "\nlast modified " + date;
}

// Returns why the stored item cannot be replaced now, worded to follow the item's name, or an
// empty string when nothing here holds it up. The windows are asked before the lock record,
// because only they can tell whether there are unsaved changes.
std::string ImportItemInUse(const _ConnectionPtr& connection, long key, int dataType, std::string* freed,
                            const std::string& itemName)
{
    if (freed != nullptr)
        freed->clear();
    const CImportCallbacks::OpenItemQuery& openItem = CImportCallbacks::Get().openItem;
    if (openItem) {
        switch (openItem(key, dataType)) {
        case kItemOpenChanged:
            return "it is open in a window with unsaved changes";
        case kItemOpen:
            return "it is open in a window";
        default:
            break;
        }
    }
    CLockedRecordInfo lock;
    lock.Key = key;
    lock.DataType = dataType;
    bool locked = false;
    if (CPersist::GetItemLock(connection, lock, locked) != 0)
        return std::string();
    if (freed != nullptr)
        *freed = CPersist::DescribeFreedLock(lock, itemName);
    if (!locked)
        return std::string();
    // When the windows were asked, a lock of this run belongs to none of them
    // (one left behind); without them, it is taken for a window's.
    if (CPersist::HoldsLock(lock, GetLogonUserName(), win::GetProgramRunId()))
        return openItem ? std::string() : "it is open in a window";
    return CPersist::DescribeOtherHolder(
        CPersist::DescribeLockHolder(lock, CPersist::OwnLockLogin(connection)));
}

CImportCallbacks CImportCallbacks::Install(CImportCallbacks callbacks)
{
    // The previous set is handed back, so a caller can install its own for a while and then put
    // the old one back.
    return std::exchange(HeldCallbacks(), std::move(callbacks));
}

const CImportCallbacks& CImportCallbacks::Get()
{
    return HeldCallbacks();
}

void CImportCallbacks::TellStored(const std::string& name, bool updated)
{
    if (const ItemStored& stored = Get().stored)
        stored(name, updated);
}

// The policy is passed by reference because an answer "to all" rewrites it: the next duplicates
// decided with the same variable are then handled without a question. Replace and skip are set
// through the two small helpers so that every case leaves the same combination of flags.
CDuplicateDecision DecideOnDuplicate(int& policy, const DuplicateInfo& stored, const std::string& storedName,
                                     const std::string& importedName, const SYSTEMTIME& importedModifyDate,
                                     std::vector<std::string>& log)
{
    CDuplicateDecision decision;
    auto replace = [&] { decision.replace = true; };
    auto skip = [&] {
        decision.skip = true;
        decision.write = false;
    };
    switch (policy) {
    case kImportReplace:
        replace();
        break;
    case kImportLeave:
        skip();
        break;
    case kImportMostRecent: {
        // Both as local calendar dates: the file carries dates only.
        const SYSTEMTIME storedDate = DateOnly(UTCToLocalSystemTime(stored.ModifyDate));
        // Equal dates keep the stored item, as only a later calendar day counts as more recent.
        // Two changes on the same day cannot be told apart here.
        if (CompareSystemTimeDates(storedDate, DateOnly(importedModifyDate)) >= 0)
            skip();
        else
            replace();
        break;
    }
    case kImportAsk: {
        const CImportCallbacks::ReplaceQuestion& question = CImportCallbacks::Get().replaceQuestion;
        // Starts as No, so without an installed question the stored item is kept and the log says
        // why.
        int answer = kReplaceNo;
        if (question)
            answer = question(FormatReplaceItemText(storedName, UTCToLocalSystemTime(stored.ModifyDate)),
                              FormatReplaceItemText(importedName, importedModifyDate));
        else
            log.push_back(importedName + " : No one could be asked whether to replace the database item; it "
                                         "was left unchanged.");
        switch (answer) {
        case kReplaceYes:
            replace();
            break;
        case kReplaceYesToAll:
            replace();
            // The changed policy takes effect from the next duplicate on; this one is already
            // decided by the line above.
            policy = kImportReplace;
            break;
        case kReplaceNoToAll:
            skip();
            policy = kImportLeave;
            break;
        case kReplaceCancel:
            // Cancel is kept apart from skip so that the caller can tell ending the import from
            // passing over one item. The policy stays as it was.
            decision.cancel = true;
            decision.write = false;
            break;
        default: // No, and anything that is not an answer of the question
            skip();
            break;
        }
        break;
    }
    default:
        // An unknown policy value sets neither replace, skip nor cancel, so the decision keeps its
        // initial values.
        break;
    }
    return decision;
}
