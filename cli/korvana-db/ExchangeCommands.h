#pragma once
// The exchange-file commands of korvana-db.

#include <functional>
#include <string>
#include <vector>

namespace korvana::db {

// Reports a misuse (the reason) with the usage text; answers the exit code 2.
using UsageFunction = std::function<int(const char* problem)>;

// Imports the exchange file into the database the connection string names,
// under the policy "replace", "leave", "recent" or "ask" (answered on the
// standard input, which interactive says may be read), taking the item
// types named ("recipes", "ingredients", "labels"; all when none). Prints
// the summary and the log. 0 when every item was imported, skipped or
// updated, 1 on a failed item or an error, 2 on misuse.
//
// A text file of recipes (.txt) goes to the text import instead, its first
// line skipped as field headings when firstLineIsHeadings is set; item
// types do not apply to it.
int RunImport(const std::string& file, const std::string& connectionString, const std::string& policyName,
              const std::vector<std::string>& types, bool interactive, const UsageFunction& usage,
              bool firstLineIsHeadings = false);
// Writes every user item (itemKey -1) or the item of the key with the foods
// it uses into the file. 0 when written, 1 otherwise.
int RunExport(const std::string& connectionString, const std::string& file, long itemKey);

bool StandardInputIsTerminal();

} // namespace korvana::db
