#pragma once
// A database on each backend with the schema and the shipped reference rows
// of the tables a test asks for (read from database/refdata/<table>.csv),
// the program's procedures registered, the program-wide lists and trees
// emptied before and after, and the error reporter's displays recorded.

#include "platform/ado/Ado.h"
#include "tests/support/TestDatabase.h"

#include "foundation/errors/ErrorHandler.h"

#include <string>
#include <vector>

namespace refdata_test {

// Inserts the rows of the reference file of each table, in order.
void LoadReferenceRows(const _ConnectionPtr& connection, const std::vector<std::string>& tables);

// Empties every program-wide list and tree of the reference data.
void ClearProgramWideLists();

class RefdataTest : public korvana::test::BackendTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    _ConnectionPtr conn_;
    std::vector<CErrorMessage> shownErrors_;
};

} // namespace refdata_test
