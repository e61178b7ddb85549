#pragma once
// The name of the user at this workstation as the program stores it: record
// locks carry it and lock holders are compared with it, audit entries name
// it as their owner.

#include <string>

// "host\login" of the operating-system user; when the login cannot be found,
// the serial number of the current folder's volume in decimal, so that the
// name is never empty on a readable volume. Asked anew on every call.
std::string GetLogonUserName();
