// The members of a physical connection that concern the thread its
// statements run on (see ServerWait.h).

#include "platform/ado/Backend.h"

#include "platform/ado/ConnectionState.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ado::detail {

std::shared_ptr<Physical> Physical::Open(const ConnectionString& cs, const std::wstring& registryKey,
                                         Registry& registry)
{
    if (registry.thread == nullptr && GetWaitPresenter() != nullptr)
        registry.thread = std::make_shared<StatementThread>();
    const auto open = [&] { return std::make_shared<Physical>(cs, registryKey, registry, registry.thread); };
    if (registry.thread == nullptr)
        return open();
    const bool server = cs.GetProvider() == Provider::PostgreSQL;
    const WaitLimits limits = GetWaitLimits();
    return registry.thread->Run(open, L"to connect",
                                server ? static_cast<double>(limits.connectSeconds + limits.graceSeconds) : 0,
                                server);
}

void Physical::RunSettled()
{
    std::vector<std::pair<std::function<void(bool)>, bool>> settled;
    settled.swap(settled_);
    for (auto& [action, committed] : settled)
        action(committed);
}

double Physical::StatementLimit(long seconds) const
{
    if (provider_ != Provider::PostgreSQL)
        return 0;
    const WaitLimits limits = GetWaitLimits();
    return static_cast<double>((seconds > 0 ? seconds : limits.commandSeconds) + limits.graceSeconds);
}

} // namespace ado::detail
