#include "resources/StringTable.h"

#include "resources/resource.h"

#include <algorithm>
#include <iterator>

namespace {

struct StringEntry
{
    int id;
    const char* text;
};

// Kept in ascending id order (checked when compiling).
constexpr StringEntry kStrings[] = {
    {IDS_OPEN_DATABASE_FAILED, "Failed to open the database connection."},
};

constexpr bool IsSortedById()
{
    for (std::size_t i = 1; i < std::size(kStrings); ++i) {
        if (kStrings[i - 1].id >= kStrings[i].id) {
            return false;
        }
    }
    return true;
}
static_assert(IsSortedById(), "string table entries must be in ascending, unique id order");

} // namespace

std::string LoadResourceString(int id)
{
    const auto* it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                      [](const StringEntry& entry, int key) { return entry.id < key; });
    if (it == std::end(kStrings) || it->id != id) {
        return {};
    }
    return it->text;
}
