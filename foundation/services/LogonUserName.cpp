#include "foundation/services/LogonUserName.h"

#include "platform/win/WorkstationIdentity.h"

std::string GetLogonUserName()
{
    std::string name = win::GetWorkstationLogonName();
    if (name.empty())
        name = std::to_string(win::GetVolumeSerialNumber());
    return name;
}
