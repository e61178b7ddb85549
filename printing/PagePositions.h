#pragma once
// Where the print preferences put a page's texts: positions named "Top Left",
// "Bottom Center" … and the numbered positions 0 left, 1 centre, 2 right, as
// text alignments.

#include "platform/gdi/DC.h"

#include <algorithm>
#include <string>

namespace printpos {

inline bool IsTop(const std::string& position)
{
    return position.rfind("Top", 0) == 0;
}

// The alignment word after "Top " or "Bottom ".
inline UINT Alignment(const std::string& position, UINT fallback)
{
    const std::string rest = position.substr(std::min(position.size(), IsTop(position) ? std::size_t{4} : 7));
    if (rest == "Left")
        return gdi::DT_LEFT;
    if (rest == "Center")
        return gdi::DT_CENTER;
    if (rest == "Right")
        return gdi::DT_RIGHT;
    return fallback;
}

inline UINT TextPos(int position)
{
    return position == 1 ? gdi::DT_CENTER : position == 2 ? gdi::DT_RIGHT : gdi::DT_LEFT;
}

} // namespace printpos
