#include "platform/mfc/SystemEnd.h"

#include <cstdio>

namespace mfc {

namespace {

int g_ends = 0;

} // namespace

bool IsEndingForTheSystem()
{
    return g_ends > 0;
}

CSystemEnd::CSystemEnd()
{
    ++g_ends;
}

CSystemEnd::~CSystemEnd()
{
    --g_ends;
}

void WriteForTheSystemEnd(const char* kind, const std::string& text)
{
    std::fprintf(stderr, "[%s] %s\n", kind, text.c_str());
    std::fflush(stderr);
}

} // namespace mfc
