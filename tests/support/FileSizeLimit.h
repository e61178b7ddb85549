#pragma once
// A disk that runs out of room, where tests cannot mount one: while this
// lives, no file this process writes grows past the limit (a write past it
// fails with EFBIG, as one fails on a full disk, rather than ending the
// process). The limit and the signal's action there were are put back.

#include <csignal>
#include <sys/resource.h>

class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        m_signal = ::sigaction(SIGXFSZ, &ignore, &m_oldAction) == 0;
        m_limit = m_signal && ::getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        if (m_limit) {
            rlimit limit = m_old;
            limit.rlim_cur = bytes;
            m_limit = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        }
    }
    ~ScopedFileSizeLimit()
    {
        if (m_limit)
            ::setrlimit(RLIMIT_FSIZE, &m_old);
        if (m_signal)
            ::sigaction(SIGXFSZ, &m_oldAction, nullptr);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

    bool IsSet() const { return m_limit; }

private:
    struct sigaction m_oldAction = {};
    rlimit m_old = {};
    bool m_signal = false;
    bool m_limit = false;
};
