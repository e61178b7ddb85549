#pragma once
// The food editor pages and dialogs over a database built from the fixture's
// USDA foods, with the program-wide lists the pages read (measures, yields,
// products, suppliers) and message boxes and nested dialogs recorded or
// answered instead of waiting for a user. Everything is put back after.

#include "editors/FoodPageServices.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/MessageBox.h"
#include "refdata/lookups/LookupLists.h"
#include "settings/Preferences.h"
#include "tests/reports/framework/StoredRecipes.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace editors_test {

using namespace reports_test;

template <typename Control>
Control* Find(QWidget* parent, const char* name)
{
    auto* control = parent->findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// Replaces the edit's text as typing does.
inline void Type(QWidget* parent, const char* name, const QString& text)
{
    auto* edit = Find<QLineEdit>(parent, name);
    if (edit == nullptr)
        return;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

inline void Click(QWidget* parent, const char* name)
{
    if (auto* button = Find<QAbstractButton>(parent, name))
        button->click();
}

// One step per dialog that opens inside the one under test; a dialog no
// step is left for ends with Cancel.
class DialogScript
{
public:
    using Step = std::function<void(mfc::CDialog&)>;
    explicit DialogScript(std::vector<Step> steps) : steps_(std::move(steps))
    {
        mfc::SetDialogRunner([this](mfc::CDialog& dialog) {
            titles.push_back(dialog.windowTitle().toStdString());
            if (next_ < steps_.size())
                steps_[next_++](dialog);
        });
    }
    ~DialogScript() { mfc::SetDialogRunner({}); }
    std::vector<std::string> titles;

private:
    std::vector<Step> steps_;
    std::size_t next_ = 0;
};

class EditorDatabase : public korvana::test::BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        stored.Open(Connect());
        std::string error;
        ASSERT_TRUE(vdk::LoadProductList(stored.conn, error)) << error;
        ASSERT_TRUE(vdk::LoadSupplierList(stored.conn, error)) << error;
        preferences.NumberOfDecimals = 2;
        preferences.ShowCost = 1;
        services().preferences = &preferences;
        services().openConnection = [this] { return stored.conn; };
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            messages.push_back(request.text);
            return answer;
        });
    }
    void TearDown() override
    {
        mfc::SetMessageBoxHandler({});
        mfc::SetDialogRunner({});
        ResetFoodPageServices();
        vdk::ClearProductList();
        vdk::ClearSupplierList();
        stored.Close();
        BackendTest::TearDown();
    }
    static CFoodPageServices& services() { return GetFoodPageServices(); }

    StoredRecipes stored;
    CPreferences preferences;
    std::vector<std::string> messages;
    int answer = mfc::IDOK;
};

} // namespace editors_test

// Suites whose windows touch no SQL of their own run on SQLite only.
#define KORVANA_ON_SQLITE(Suite)                                                                             \
    INSTANTIATE_TEST_SUITE_P(SQLite, Suite, ::testing::Values(::korvana::test::Backend::SQLite),             \
                             ::korvana::test::BackendParamName)
