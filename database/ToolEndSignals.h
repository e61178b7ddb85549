#pragma once
// The system's requests to end a tool (SIGTERM from `kill` or `timeout`,
// SIGHUP when its terminal goes, SIGINT from Ctrl+C), taken as the program
// takes them: the first one cuts every wait on the database short (within
// the seconds an end the system asks for may take) and the command stops at
// its next item, says in one line what it did not finish and ends with 128
// and the signal's number. A command that cannot stop by then (a step that
// does not look up), and a second request, end the tool at once, with the
// words the command keeps ready and what it holds put away.

#include <chrono>
#include <functional>
#include <string>

namespace korvana::db {

// From a first request to the end of a tool, whatever its command is doing.
inline constexpr std::chrono::milliseconds kToolEndLimit{2500};
// The waits on the database under way at a first request end within this.
inline constexpr std::chrono::seconds kToolEndWaitLimit{2};

// Takes the three signals from now on, for the rest of the process (a close
// after the command waits on the database too). Called by RunToolCommand.
void InstallToolEndSignals();

// The command's work ended with this status (its file written, its summary
// said): a request that comes in the close after it (the connection's last
// statements as the command returns) is said of work that was done.
// RunToolCommand notes it too, as the command returns.
void NoteToolWorkDone(int status);
// The first request's signal; 0 while none came.
int ToolEndSignal();
// Readable from the first request on: a wait for input (an answer on the
// terminal) looks at it beside its own descriptor. -1 before InstallToolEndSignals.
int ToolEndDescriptor();
// "SIGTERM", "SIGHUP", "SIGINT", or "signal N".
std::string ToolSignalName(int signal);

// What the command did not finish when the tool ends now, in words after
// "ended by SIGTERM: ". Called with atOnce false after the command returned
// (with its status), and with atOnce true from another thread when the tool
// ends at once (status -1): the function guards what it reads. Empty
// (nothing set) says only that the command stopped.
using ToolEndWords = std::function<std::string(bool atOnce, int status)>;
void SetToolEndWords(ToolEndWords words);
// Put away when the tool ends at once (a half-built file removed); from
// another thread, just before the process ends.
void SetToolEndCleanup(std::function<void()> cleanup);

// Said once: the one line of the end, "tool: ended by SIGTERM: words", for
// the command that returned with status; returns the exit status (128 and
// the signal's number).
int SayToolEnd(const char* tool, int status);

} // namespace korvana::db
