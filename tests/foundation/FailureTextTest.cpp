// The database's words out of a failure text as the data layers hand it on:
// the texts the tools printed bare before, each with what a user reads.

#include "foundation/errors/FailureText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(FailureText, TheDatabasesWordsAloneOnceEach)
{
    struct Case
    {
        const char* failure;
        const char* words;
    };
    const std::vector<Case> cases = {
        // A nested failure whose reason the layer did not keep.
        {"dax SelectFromTable : Unknown error", ""},
        {"dax SelectFromTable : Unknown error\n\tADO Errors: 0\r\n", ""},
        // A model's function and its catch-all before the connection's list;
        // libpq's lines, one going on with the sentence before it.
        {"vdk::LoadPrimaryAllergenGroupUnknown error.ADO Errors: 1\r\n\tserver closed the connection "
         "unexpectedly\n\tThis probably means the server terminated abnormally\n\tbefore or while processing "
         "the request.\n\t-2147467259\r\n",
         "server closed the connection unexpectedly; This probably means the server terminated abnormally "
         "before or while processing the request."},
        {"The operation failed for an unspecified reason. CLabelOption::SaveToDBThinADO Errors: 1\r\n\tdisk "
         "I/O error ()\t-2147467259\r\n",
         "disk I/O error"},
        // A loader's name before the database's words; a name the database
        // quotes stays.
        {"LoadClaimNutrientsList\nno such table: UClaimNutrientInfo", "no such table: UClaimNutrientInfo"},
        {"LoadFatBlendList\nERROR: column \"LoadFactor\" does not exist",
         "ERROR: column \"LoadFactor\" does not exist"},
        {"The database server did not answer within the time allowed. Error loading FoodlistItem",
         "The database server did not answer within the time allowed."},
        // A bare SQL state; the same words before the list and in it.
        {"FATAL: terminating connection due to administrator command (57P01)",
         "FATAL: terminating connection due to administrator command"},
        {"dax SaveItem : duplicate key value violates unique constraint\n\tADO Errors: 1\r\n\tduplicate key "
         "value violates unique constraint\t-2147217873\r\n",
         "duplicate key value violates unique constraint"},
        // A sentence of the program's own, its numbers included, as it is.
        {"the value \"x\" of Yield/yieldKey is not a number from -32768 to 2147483647.",
         "the value \"x\" of Yield/yieldKey is not a number from -32768 to 2147483647."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        EXPECT_EQ(DatabaseWordsIn(c.failure), c.words);
    }
}

} // namespace
