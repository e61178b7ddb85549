// Exporting a recipe's report sections on a real display: the user opens a
// stored recipe, chooses Reports, "Export Report...", and in the "Export
// Report Sections" dialog unticks every section but Nutrients with the
// keyboard, clicks "Single Text File" off and "Clipboard" on, and saves. The
// clipboard holds the recipe's title and its Nutrients block, none of the
// other sections. (What the text file gets is tested offscreen.)

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/gui/JourneyQueries.h"
#include "tests/gui/MenuClicks.h"
#include "tests/support/SourceTree.h"

#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/UlvoMainFrame.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "platform/mfc/Frames.h"
#include "reports/analysis/RecipeReport.h"
#include "settings/Preferences.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

void Click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    QTest::qWait(50);
}

// Ticks exactly the named sections the way a keyboard user does: each row
// is clicked to select it and Space toggles its check when it must change.
void TickByKeys(QListWidget* list, const QStringList& ticked)
{
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        const bool wanted = ticked.contains(item->text());
        if ((item->checkState() == Qt::Checked) == wanted)
            continue;
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        QTest::keyClick(list, Qt::Key_Space);
        QTest::qWait(30);
    }
}

QPushButton* AcceptButton(QFileDialog& dialog)
{
    auto* box = dialog.findChild<QDialogButtonBox*>();
    for (QAbstractButton* button : box->buttons()) {
        if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
            return qobject_cast<QPushButton*>(button);
    }
    return nullptr;
}

TEST(ExportReportJourney, TheReportsMenuExportsTheTickedSectionsToTheClipboard)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CAppEnvironment env;
    CKorvanaApp app;
    InstallRecipeReport(app);
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    frame->resize(1400, 950);
    _ConnectionPtr connection = app.OpenDatabaseConnection(0);
    ASSERT_NE(connection, nullptr);
    ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"), connection,
                               kImportReplace, true, nullptr));
    const long recipe =
        QueryKey(connection,
                 L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Apple butter'");
    ASSERT_GT(recipe, 0);
    // The recipe report's usual choice: information, foodlist, nutrients
    // and notes; the text file was the last destination.
    CPreferences* preferences = app.GetPreferences();
    ASSERT_NE(preferences, nullptr);
    preferences->ExportReportFlags = 1;
    ASSERT_EQ(app.OpenSelectedItems({CItemKey(static_cast<int>(recipe), 1, 2)}, 2), 1);
    QTest::qWait(300);
    const QString savedClipboard = QGuiApplication::clipboard()->text();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    // The dialog as the user sees and uses it; what it leaves is checked
    // after it closes.
    std::function<void(QFileDialog&)> use;
    int shown = 0;
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& dialog) {
        ++shown;
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTest::qWait(150);
        use(dialog);
        QTest::qWait(100);
        return dialog.isVisible() || dialog.result() != QDialog::Accepted ? mfc::IDCANCEL : mfc::IDOK;
    });

    QStringList listedAtStart;
    use = [&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Export Report Sections"));
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("IDC_EXPORT_SECTIONS"));
        auto* toFile = dialog.findChild<QCheckBox*>(QStringLiteral("IDC_EXPORT_SINGLE_TEXT_FILE"));
        auto* toClipboard = dialog.findChild<QCheckBox*>(QStringLiteral("IDC_EXPORT_CLIPBOARD"));
        QPushButton* save = AcceptButton(dialog);
        ASSERT_TRUE(list != nullptr && toFile != nullptr && toClipboard != nullptr && save != nullptr);
        for (int row = 0; row < list->count(); ++row)
            listedAtStart << list->item(row)->text() +
                                 (list->item(row)->checkState() == Qt::Checked ? "+" : "");
        ExpectControlsInside(&dialog);
        SaveShot(&dialog, QStringLiteral("export-report-sections-dialog"));
        TickByKeys(list, {QStringLiteral("Nutrients")});
        Click(toFile);
        EXPECT_FALSE(save->isEnabled()) << "no destination";
        Click(toClipboard);
        EXPECT_TRUE(save->isEnabled());
        SaveShot(&dialog, QStringLiteral("export-report-sections-clipboard"));
        Click(save);
    };
    ASSERT_NO_FATAL_FAILURE(
        ClickMenuEntry(frame, QStringLiteral("Re&ports"), QStringLiteral("E&xport Report...")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown == 1; }, 5000));
    QTest::qWait(200);
    EXPECT_TRUE(listedAtStart.contains(QStringLiteral("Recipe Info+")))
        << listedAtStart.join(u'|').toStdString();
    EXPECT_TRUE(listedAtStart.contains(QStringLiteral("Nutrients+")))
        << listedAtStart.join(u'|').toStdString();
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("Recipe: Apple butter"))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("\r\nNutrients\r\n"))) << copied.toStdString();
    for (const char* other : {"Recipe Info", "Foodlist", "Notes"})
        EXPECT_FALSE(copied.contains(QString::fromLatin1(other))) << other << "\n" << copied.toStdString();
    EXPECT_TRUE(env.messages.empty()) << env.messages.front();

    SetFileDialogRunner({});

    QGuiApplication::clipboard()->setText(savedClipboard);
    env.messageAnswer = mfc::IDNO;
    app.CloseAllDocuments();
    if (QWidget* window = app.GetMainWidget()) {
        window->close();
        delete window;
    }
    app.m_pMainWnd = nullptr;
    app.ExitInstance();
}

} // namespace
