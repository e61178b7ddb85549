#pragma once
// What the save sweeps of the item windows share: the application they start
// on the test's database, the sheet's page they go to, a user's press of a
// button, the application's end that answers No to every question, and a
// number read back from the database.

#include "tests/app/AppEnvironment.h"

#include "app/KorvanaApp.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/PropertySheet.h"

#include <QApplication>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

namespace korvana::test {

// The program as it starts on the test's database: beside other instances,
// without the splash screen.
class CSweptApp : public CKorvanaApp
{
public:
    std::wstring connection;
    bool CheckSingleInstance() override { return false; }
    void ShowSplashScreen() override {}
    bool ConnectToDatabase(bool) override { return ConnectWithString(connection, false) == 1; }
};

// The sheet's page of the caption made the active one; null when there is none.
inline mfc::CPropertyPage* ShowPage(mfc::CPropertySheet& sheet, const std::string& caption)
{
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
        if (sheet.GetPage(i)->GetCaption() == caption && sheet.SetActivePage(i))
            return sheet.GetPage(i);
    }
    return nullptr;
}

// A press on the dialog's button of the name, as a user's click.
inline void Press(mfc::CDialog& dialog, const char* name)
{
    if (auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(name)))
        QTest::mouseClick(button, Qt::LeftButton);
}

// The number the query gives in its column N, through the test's own
// connection; -1 when it gives none.
inline long QueryLong(const _ConnectionPtr& connection, const std::wstring& sql)
{
    _RecordsetPtr rs = connection->Execute(sql, nullptr, 0);
    std::int64_t value = -1;
    if (rs != nullptr && !rs->GetEndOfFile())
        rs->GetValue(L"N").ToInt64(value);
    return static_cast<long>(value);
}

// Ends the application with No to every question its windows ask, its main
// window gone; nothing when it was not started.
inline void EndApp(std::unique_ptr<CSweptApp>& app, CAppEnvironment& env)
{
    if (app == nullptr)
        return;
    env.messageAnswer = mfc::IDNO;
    env.dialogAction = {};
    if (QWidget* window = app->GetMainWidget()) {
        window->close();
        QApplication::processEvents();
        delete window;
        app->m_pMainWnd = nullptr;
    }
    app->ExitInstance();
    app.reset();
}

} // namespace korvana::test
