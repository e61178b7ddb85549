#pragma once
// Who is logged on at this workstation, in the terms the program stores:
// the host name stands where a Windows network has its logon domain, so the
// logon name reads "host\login". Every call asks the system again.

#include "platform/win/WinTypes.h"

#include <optional>
#include <string>

namespace win {

// The host name of this machine (UTF-8); empty when the system cannot say.
std::string GetWorkstationName();

// The login of the process's user, from the user database (not from the
// environment, which any process can change); empty when it has none.
std::string GetWorkstationLoginName();

// "host\login"; empty when the login is unknown.
std::string GetWorkstationLogonName();

// This run of the program on this workstation: "host|boot|pid|start", the
// machine's boot, the process id and the time the process started (so that a
// later process given the same id is another run). Record locks name the run
// that holds them.
std::string GetProgramRunId();
// The run id of the process with that id on this workstation; empty when no
// such process runs.
std::string ProgramRunIdOf(long pid);
// Whether the run a run id names still runs: true or false for a run of this
// workstation, nullopt for another workstation's run or a text that is no
// run id (nobody here can tell).
std::optional<bool> IsProgramRunAlive(const std::string& runId);

// A 32-bit number identifying the file system that holds the current
// folder (the stand-in for a volume's serial number); 0 when unreadable.
DWORD GetVolumeSerialNumber();

} // namespace win
