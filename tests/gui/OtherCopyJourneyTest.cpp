// Another program stores what an open window shows: korvana-db imports a
// changed Granola Bar (a piece of salmon added) while the program shows the
// label of the Fruit Yogurt Cup, which holds the bar. When the user comes
// back to the label (from another window, by Ctrl+Tab) it shows what is
// stored: it declares the fish, without being opened again.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/gui/JourneyExit.h"
#include "tests/gui/JourneyQueries.h"
#include "tests/gui/MenuKeys.h"
#include "tests/support/SourceTree.h"

#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/UlvoMainFrame.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "labelgen/core/LabelProxy.h"
#include "labelview/LabelViewCommands.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Frames.h"
#include "reports/analysis/RecipeReport.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string OtherCopyContainsSentence(CRecipeDoc& document)
{
    std::string text;
    if (document.GetLabelProxy() != nullptr)
        document.GetLabelProxy()->GetAllergenStatementText(text, 1, false, false);
    return text;
}

TEST(OtherCopyJourney, AToolsImportReachesTheOpenWindowsWhenTheUserComesBackToThem)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CAppEnvironment env;
    CKorvanaApp app;
    InstallLabelView(app);
    InstallRecipeReport(app);
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    frame->resize(1400, 1000);
    _ConnectionPtr connection = app.OpenDatabaseConnection(0);
    ASSERT_NE(connection, nullptr);

    // Honey, a user's ingredient the bar holds: the sugar's data under its own name.
    const long sugar =
        QueryKey(connection, L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 1 AND UlvoCode = 19335");
    ASSERT_GT(sugar, 0);
    {
        CBaseFoodInterfaceFactory factory;
        int status = -1;
        std::unique_ptr<CBaseFoodInterface> honey = factory.AllocAndLoadFromDB(
            CItemKey(static_cast<int>(sugar), 1, 1), false, connection, status, nullptr);
        ASSERT_NE(honey, nullptr);
        honey->SetKey(-1);
        honey->SetName("Honey");
        honey->SetUlvoCode(0);
        honey->SetUSDACode(0);
        std::string error;
        connection->BeginTrans();
        ASSERT_EQ(honey->SaveToDB(connection, error), 0) << error;
        connection->CommitTrans();
    }
    const std::string fixturePath = korvana::test::SourcePath("/tests/fixtures/exchange/breakfast-box.txt");
    ASSERT_TRUE(ImportTextFile(fixturePath, connection, kImportReplace, true, nullptr));
    const long cup = QueryKey(
        connection,
        L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Fruit Yogurt Cup'");
    const long bar =
        QueryKey(connection,
                 L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Granola Bar'");
    ASSERT_GT(cup, 0);
    ASSERT_GT(bar, 0);
    env.messages.clear();

    // An ingredient's window, then the cup's label in a window of its own.
    ASSERT_EQ(app.OpenSelectedItems({CItemKey(sugar, 1, 1)}, 1), 1);
    ASSERT_EQ(app.OpenSelectedItems({CItemKey(cup, 1, 2)}, 2), 1);
    ASSERT_TRUE(mfc::RouteCommand(frame, labelview::ID_VIEW_RECIPE_LABEL));
    QTest::qWait(300);
    auto* cupDocument = dynamic_cast<CRecipeDoc*>(frame->GetActiveDocument());
    ASSERT_NE(cupDocument, nullptr);
    QMdiSubWindow* label = frame->MDIClient()->activeSubWindow();
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->windowTitle(), QStringLiteral("Label: Fruit Yogurt Cup"));
    label->showMaximized();
    QTest::qWait(300);
    const std::string before = OtherCopyContainsSentence(*cupDocument);
    ASSERT_EQ(before.find("Fish"), std::string::npos) << before;
    SaveShot(frame, QStringLiteral("other-copy-label-before"));

    // korvana-db, another program on the same database file, stores the bar
    // with a piece of salmon in it.
    QFile fixture(QString::fromStdString(fixturePath));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    // The bar's rows alone, the salmon after its honey.
    QString text;
    for (const QString& line : QString::fromUtf8(fixture.readAll()).split(u'\n')) {
        if (text.isEmpty() || line.startsWith(QStringLiteral("Granola Bar,")))
            text += line + u'\n';
        if (line.startsWith(QStringLiteral("Granola Bar,GB1,Honey,")))
            text += QStringLiteral("Granola Bar,GB1,|Fish, salmon, Atlantic, wild, raw|,,15076,,10,g,\r\n");
    }
    ASSERT_NE(text.indexOf(QStringLiteral("salmon")), -1);
    QTemporaryDir folder;
    const QString changed = folder.filePath(QStringLiteral("granola-bar-with-salmon.txt"));
    {
        QFile out(changed);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
    }
    QProcess tool;
    tool.start(QString::fromStdString(korvana::test::DbToolPath()),
               {QStringLiteral("import"), changed, QString::fromStdString(app.GetDatabaseName()),
                QStringLiteral("--policy"), QStringLiteral("replace"), QStringLiteral("--headings")});
    ASSERT_TRUE(tool.waitForFinished(120000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString()
                                  << tool.readAllStandardOutput().toStdString();
    // Nothing tells a reader of a database file until it looks.
    QTest::qWait(400);
    EXPECT_EQ(OtherCopyContainsSentence(*cupDocument), before);

    // The user comes back to the label from the other window, by keys.
    ASSERT_NO_FATAL_FAILURE(TakeKeyboard(frame));
    Press(Qt::Key_Tab, Qt::ControlModifier);
    QTest::qWait(300);
    EXPECT_NE(frame->MDIClient()->activeSubWindow(), label);
    Press(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::qWait(100);
    EXPECT_EQ(frame->MDIClient()->activeSubWindow(), label);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return OtherCopyContainsSentence(*cupDocument).find("Fish") != std::string::npos; }, 5000))
        << OtherCopyContainsSentence(*cupDocument);
    EXPECT_FALSE(cupDocument->IsModified());
    EXPECT_TRUE(env.messages.empty()) << env.messages.front();
    QTest::qWait(300);
    SaveShot(frame, QStringLiteral("other-copy-label-after"));
    ExitJourneyProgram(app, frame);
}

} // namespace
