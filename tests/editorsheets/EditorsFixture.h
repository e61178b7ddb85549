#pragma once
// What the editor tests share: message boxes recorded (and answered) instead
// of shown, sheets and dialogs run through a runner that drives them, the
// settings the pages read, and a throw-away database on both backends that
// the editors reach as the data layer's first connection. Everything is put
// back afterwards.

#include "foodmodel/AuditList.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/services/ApplicationServices.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/MessageBox.h"
#include "settings/Preferences.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace editors_test {

// Audit entries kept in memory; dates shown as the list makes them.
class CMemoryAuditList : public CAuditList
{
public:
    std::string GetDateFormat() const override { return "%m/%d/%Y"; }
    std::string FormatDateTime(const SYSTEMTIME& t, const std::string&) const override
    {
        char text[32];
        std::snprintf(text, sizeof text, "%02d/%02d/%04d", t.wMonth, t.wDay, t.wYear);
        return text;
    }
    std::unique_ptr<CAuditList> CreateNew() const override { return std::make_unique<CMemoryAuditList>(); }
};

inline CAuditItem AuditEntry(const std::string& date, const std::string& owner, const std::string& comment)
{
    CAuditItem entry;
    entry.SetDateText(date);
    entry.SetOwnerName(owner);
    entry.SetComment(comment);
    entry.SetStored(true);
    return entry;
}

// Runs the dialog (a sheet is one) modally through the step, which drives it
// while it is shown; dialogs it opens in turn go to others. Answers the
// dialog's result.
template <class Dialog>
int RunModal(Dialog& dialog, const std::function<void(Dialog&)>& step,
             const std::function<void(mfc::CDialog&)>& others = {})
{
    mfc::SetDialogRunner([&dialog, &step, &others](mfc::CDialog& shown) {
        if (&shown != &dialog) {
            if (others)
                others(shown);
            return;
        }
        QApplication::setActiveWindow(&dialog);
        step(dialog);
    });
    const int result = dialog.DoModal();
    mfc::SetDialogRunner({});
    return result;
}

// Message boxes recorded and answered; the settings the pages read.
class EditorEnvironment
{
public:
    EditorEnvironment()
    {
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            messages.push_back(request.text);
            styles.push_back(request.style);
            return answer;
        });
        previousPreferences_ = GetApplicationServices().GetPreferences();
        GetApplicationServices().SetPreferences(&preferences);
    }
    ~EditorEnvironment()
    {
        GetApplicationServices().SetPreferences(previousPreferences_);
        mfc::SetDialogRunner({});
        mfc::SetMessageBoxHandler({});
    }
    EditorEnvironment(const EditorEnvironment&) = delete;
    EditorEnvironment& operator=(const EditorEnvironment&) = delete;

    CPreferences preferences;
    std::vector<std::string> messages;
    std::vector<unsigned> styles;
    int answer = mfc::IDOK;

private:
    IPreferences* previousPreferences_ = nullptr;
};

// The schema on both backends, reached by the editors as connection 0.
class EditorDatabase : public korvana::test::SchemaTest
{
protected:
    void SetUp() override
    {
        SchemaTest::SetUp();
        if (IsSkipped())
            return;
        CPersist::RegisterDatabaseProcedures();
        savedConnection_ = daxLayer::GetConnectionString(0);
        daxLayer::SetConnectionString(0, Database().ConnectionString());
        env_ = std::make_unique<EditorEnvironment>();
    }
    void TearDown() override
    {
        env_.reset();
        if (!IsSkipped())
            daxLayer::SetConnectionString(0, savedConnection_);
        SchemaTest::TearDown();
    }

    void Item(long key, const std::wstring& name, int type, long supplier = -1, long product = -1)
    {
        conn_->Execute(L"INSERT INTO BaseFoodName (PrimaryKey, Description, Type, SupplierKey, ProductKey) "
                       L"VALUES (?, ?, ?, ?, ?)",
                       {ado::Variant::FromI4(key), ado::Variant::FromString(name), ado::Variant::FromI4(type),
                        supplier == -1 ? ado::Variant::Null() : ado::Variant::FromI4(supplier),
                        product == -1 ? ado::Variant::Null() : ado::Variant::FromI4(product)});
    }

    std::unique_ptr<EditorEnvironment> env_;

private:
    std::wstring savedConnection_;
};

} // namespace editors_test
