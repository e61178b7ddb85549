#pragma once
// Who is logged on at this workstation, in the terms the program stores:
// the host name stands where a Windows network has its logon domain, so the
// logon name reads "host\login". Every call asks the system again.

#include "platform/win/WinTypes.h"

#include <string>

namespace win {

// The host name of this machine (UTF-8); empty when the system cannot say.
std::string GetWorkstationName();

// The login of the process's user, from the user database (not from the
// environment, which any process can change); empty when it has none.
std::string GetWorkstationLoginName();

// "host\login"; empty when the login is unknown.
std::string GetWorkstationLogonName();

// A 32-bit number identifying the file system that holds the current
// folder (the stand-in for a volume's serial number); 0 when unreadable.
DWORD GetVolumeSerialNumber();

} // namespace win
