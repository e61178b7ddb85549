/*
 * Fills the tables before each test, hands the dialogs their preferences and connection through
 * services_, and records the message boxes in messages_. A test changes rows or preferences, runs
 * a dialog or command, and then reads the outcome back with the query helpers. Those go straight
 * through conn_, so they still work when a test replaces the connection the dialogs get.
 */
#pragma once
// A throw-away database on both backends with a few stored ingredient
// statements and the foods that use them, and the services the statement
// dialogs take, pointing at it.

#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/persist/IngredientStatements.h"
#include "labeldialogs/StatementServices.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/MessageBox.h"
#include "settings/Preferences.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace statement_test {

// Narrows to 32 bits, as long may be wider; the keys used here are far below that limit.
inline ado::Variant Int(long v)
{
    return ado::Variant::FromI4(static_cast<std::int32_t>(v));
}

// Foods of the fixture: two share statement 10, one uses 30 alone.
constexpr long kSauceA = 2000001;
constexpr long kSauceB = 2000002;
constexpr long kSoup = 2000003;
constexpr long kShared = 10;
constexpr long kSimilar = 20;
constexpr long kAlone = 30;
constexpr long kUnused = 40;

// Statement 10 is stored in two languages and the others in one. No food links to 20 or 40.
class StatementDatabase : public korvana::test::SchemaTest
{
protected:
    void SetUp() override
    {
        SchemaTest::SetUp();
        // A skip in the base class returns only from the base SetUp, so without this check the
        // inserts below would run on a skipped test.
        if (IsSkipped())
            return;
        CPersist::RegisterDatabaseProcedures();
        Statement(kShared, 1, L"Tomato sauce", L"Tomatoes, water, salt");
        Statement(kShared, 2, L"Sauce tomate", L"Tomates, eau, sel");
        Statement(kSimilar, 1, L"TOMATO SAUCE", L"Tomatoes, sugar");
        Statement(kAlone, 1, L"Soup", L"Water, leeks");
        Statement(kUnused, 1, L"Old blend", L"Spices");
        Food(kSauceA, kShared, L"Sauce A");
        Food(kSauceB, kShared, L"Sauce B");
        Food(kSoup, kAlone, L"Leek soup");
        preferences_.ShowFrench = 1;
        preferences_.ShowSpanish = 0;
        services_.preferences = &preferences_;
        // Shares the test's own connection, so the dialogs and the checks see the same rows.
        services_.openConnection = [this] { return conn_; };
        // A box no test expects is recorded instead of waiting for a user.
        RecordMessages(mfc::IDOK);
    }
    void TearDown() override
    {
        // The message handler captures this fixture, so it has to be removed before the fixture is
        // destroyed.
        mfc::SetDialogRunner({});
        mfc::SetMessageBoxHandler({});
        SchemaTest::TearDown();
    }

    // Adds one row, which is one language of a statement; calls with the same key and other
    // languages build up a single statement.
    void Statement(long key, long language, const std::wstring& name, const std::wstring& text)
    {
        conn_->Execute(L"INSERT INTO BaseFoodIngredientStatement (IngStmtKey, LanguageEnum, IngStmtAltName, "
                       L"IngStmtText, UserAdded) VALUES (?, ?, ?, ?, ?)",
                       {Int(key), Int(language), ado::Variant::FromString(name),
                        ado::Variant::FromString(text), ado::Variant::FromBool(true)});
    }
    void Food(long key, long statement, const std::wstring& name)
    {
        conn_->Execute(
            L"INSERT INTO BaseFoodName (PrimaryKey, IngStmtKey, Description, Type) VALUES (?, ?, ?, 1)",
            {Int(key), Int(statement), ado::Variant::FromString(name)});
    }
    // The statement key the food's row links to.
    long LinkOf(long food)
    {
        _RecordsetPtr rs =
            conn_->Query(L"SELECT IngStmtKey FROM BaseFoodName WHERE PrimaryKey = ?", {Int(food)});
        // Stays -1 when the food has no row, the same value the tests expect for a cleared link.
        std::int64_t key = -1;
        if (!rs->GetEndOfFile())
            rs->GetValue(L"IngStmtKey").ToInt64(key);
        return static_cast<long>(key);
    }
    CIngredientStatementInfo Stored(long key)
    {
        CIngredientStatementInfo statement;
        std::string error;
        // A key without rows is not an error: the load still gives 0 and the statement keeps key
        // -1, which tests use to show that it is gone.
        EXPECT_EQ(CPersist::LoadIngredientStatement(conn_, key, statement, error), 0) << error;
        return statement;
    }
    long StatementCount()
    {
        // DISTINCT counts statements and not languages: the fixture's five rows give 4.
        _RecordsetPtr rs =
            conn_->Query(L"SELECT COUNT(DISTINCT IngStmtKey) AS N FROM BaseFoodIngredientStatement");
        std::int64_t n = 0;
        rs->GetValue(L"N").ToInt64(n);
        return static_cast<long>(n);
    }
    // Message boxes answer Yes and are recorded.
    void RecordMessages(int answer = mfc::IDYES)
    {
        mfc::SetMessageBoxHandler([this, answer](mfc::MessageBoxRequest& request) {
            messages_.push_back(request.text);
            return answer;
        });
    }

    CPreferences preferences_;
    CStatementServices services_;
    std::vector<std::string> messages_;
};

} // namespace statement_test
