#include "platform/win/FileSearch.h"

#include <filesystem>

namespace win {

bool ListFolder(const std::string& folder, std::vector<FoundEntry>& entries)
{
    entries.clear();
    std::error_code error;
    std::filesystem::directory_iterator it(
        folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder), error);
    if (error) {
        return false;
    }
    for (const std::filesystem::directory_entry& entry : it) {
        std::error_code typeError;
        entries.push_back(FoundEntry{entry.path().filename().string(), entry.path().string(),
                                     entry.is_directory(typeError)});
    }
    return true;
}

} // namespace win
