// A recipe's window by the keys alone, in the program put together as its
// executable puts it together: F1 shows the recipe window's topic, that of
// the Ingredient Statement dialog and that of the recipe's label, Escape
// closes the help, Ctrl+P opens the print dialog, Alt+R with B opens the
// bar code, and Enter on no size in Scale Ingredients says what it needs.
// Then a new user's first recipe as the README tells it: File > New >
// Recipe, a food through Search For, Save, Label Display, Print to PDF.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/gui/JourneyExit.h"
#include "tests/gui/JourneyQueries.h"
#include "tests/gui/MenuKeys.h"
#include "tests/support/SourceTree.h"

#include "app/FileDialog.h"
#include "app/KorvanaApp.h"
#include "app/UlvoMainFrame.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "labelview/LabelView.h"
#include "platform/help/Help.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Frames.h"
#include "program/ProgramInstallation.h"
#include "reports/analysis/RecipeReport.h"
#include "reports/framework/PrintReportDialog.h"
#include "resources/resource.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace {

class RecipeWindowKeysJourney : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        app_ = std::make_unique<CKorvanaApp>();
        InstallProgram(*app_);
        env_.messageAnswer = mfc::IDNO;
        ASSERT_TRUE(app_->InitInstance()) << (env_.messages.empty() ? "" : env_.messages.front());
        frame_ = dynamic_cast<CUlvoMainFrame*>(app_->GetMainWindow());
        ASSERT_NE(frame_, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_));
        frame_->resize(1400, 950);
        connection_ = app_->OpenDatabaseConnection(0);
        ASSERT_NE(connection_, nullptr);
        ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"),
                                   connection_, kImportReplace, true, nullptr));
        env_.messages.clear();
    }

    void TearDown() override
    {
        CPrintReportDialog::SetRunner({});
        SetFileDialogRunner({});
        if (help::CHelpWindow* open = help::GetHelpWindow())
            open->close();
        if (app_ == nullptr)
            return;
        CloseAllPopups();
        connection_.reset();
        env_.messageAnswer = mfc::IDNO;
        CloseJourneyProgram(*app_);
    }

    // F1 where the keyboard is: the help window shows the topic, then
    // Escape in the help closes it and only it.
    void ExpectHelpTopic(int topic, const QString& shot)
    {
        if (help::CHelpWindow* open = help::GetHelpWindow())
            open->close();
        QWidget* asked = QApplication::activeWindow();
        ASSERT_NE(asked, nullptr);
        Press(Qt::Key_F1);
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return help::GetHelpWindow() != nullptr && help::GetHelpWindow()->isVisible(); }, 5000))
            << "F1 shows no help";
        QPointer<help::CHelpWindow> window = help::GetHelpWindow();
        EXPECT_EQ(window->GetShownTopic(), topic);
        const help::Topic* shown = help::FindTopic(window->GetShownTopic());
        EXPECT_TRUE(shown != nullptr && shown->contextId != 0) << "F1 shows the contents";
        QTest::qWait(150);
        SaveShot(window, shot);
        ASSERT_NO_FATAL_FAILURE(TakeKeyboard(window));
        Press(Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull() || !window->isVisible(); }, 3000))
            << "Escape leaves the help open";
        EXPECT_TRUE(asked->isVisible()) << "Escape in the help closed the window it came from";
        ASSERT_NO_FATAL_FAILURE(TakeKeyboard(asked));
    }

    CAppEnvironment env_;
    std::unique_ptr<CKorvanaApp> app_;
    CUlvoMainFrame* frame_ = nullptr;
    _ConnectionPtr connection_;
};

TEST_F(RecipeWindowKeysJourney, HelpPrintAndTheRecipeCommandsAnswerTheirKeys)
{
    const long key = QueryKey(connection_, L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND "
                                           L"Description = 'Apple butter'");
    ASSERT_GT(key, 0);
    ASSERT_EQ(app_->OpenSelectedItems({CItemKey(static_cast<int>(key), 1, 2)}, 2), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame_->MDIGetActive() != nullptr; }, 3000));
    frame_->MDIGetActive()->showMaximized();
    ASSERT_NO_FATAL_FAILURE(TakeKeyboard(frame_));

    // F1 in the recipe window: its own topic.
    ASSERT_NO_FATAL_FAILURE(
        ExpectHelpTopic(IDD_RECIPE_REPORT_FORM, QStringLiteral("keys-help-recipe-window")));

    // Ctrl+P: the print dialog of the recipe's report.
    int printDialogs = 0;
    CPrintReportDialog::SetRunner([&](CPrintReportWindow& window) {
        ++printDialogs;
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        SaveShot(&window, QStringLiteral("keys-ctrl-p-print-dialog"));
        return static_cast<int>(QDialog::Rejected);
    });
    Press(Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return printDialogs == 1; }, 5000)) << "Ctrl+P prints nothing";
    CPrintReportDialog::SetRunner({});
    ASSERT_NO_FATAL_FAILURE(TakeKeyboard(frame_));

    // Alt+R, I: the Ingredient Statement dialog, where F1 shows its topic.
    env_.dialogs.clear();
    env_.dialogAction = [&](mfc::CDialog& dialog) {
        if (dialog.GetDialogTemplateId() != IDD_INGREDIENT_STATEMENT)
            return;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ASSERT_NO_FATAL_FAILURE(TakeKeyboard(&dialog));
        ExpectHelpTopic(IDD_INGREDIENT_STATEMENT, QStringLiteral("keys-help-ingredient-statement"));
        dialog.OnCancel();
    };
    Press(Qt::Key_R, Qt::AltModifier);
    Press(Qt::Key_I);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !env_.dialogs.empty(); }, 5000));
    EXPECT_EQ(env_.dialogs.front(), IDD_INGREDIENT_STATEMENT);
    ASSERT_NO_FATAL_FAILURE(TakeKeyboard(frame_));

    // Alt+R, B: the bar code.
    env_.dialogs.clear();
    env_.dialogAction = [](mfc::CDialog& dialog) { dialog.OnCancel(); };
    Press(Qt::Key_R, Qt::AltModifier);
    Press(Qt::Key_B);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !env_.dialogs.empty(); }, 5000)) << "Alt+R, B opens nothing";
    EXPECT_EQ(env_.dialogs.front(), IDD_BARCODE);
    ASSERT_NO_FATAL_FAILURE(TakeKeyboard(frame_));

    // Alt+R, S: Scale Ingredients; 0 servings and Enter says what it needs
    // and leaves the dialog open.
    env_.dialogs.clear();
    bool stayedOpen = false;
    env_.dialogAction = [&](mfc::CDialog& dialog) {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ASSERT_NO_FATAL_FAILURE(TakeKeyboard(&dialog));
        dialog.findChild<QRadioButton*>(QStringLiteral("IDC_SCALE_MAKES"))->click();
        auto* servings = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_SCALE_SERVINGS"));
        servings->setFocus();
        servings->selectAll();
        Type(QStringLiteral("0"));
        env_.messages.clear();
        Press(Qt::Key_Return);
        stayedOpen = dialog.GetModalResult() != mfc::IDOK;
        SaveShot(&dialog, QStringLiteral("keys-scale-zero-servings"));
        dialog.OnCancel();
    };
    Press(Qt::Key_R, Qt::AltModifier);
    Press(Qt::Key_S);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !env_.dialogs.empty(); }, 5000));
    EXPECT_EQ(env_.dialogs.front(), IDD_SCALE_INGREDIENTS);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(env_.messages.size(), 1u);
    EXPECT_NE(env_.messages.front().find("number of servings"), std::string::npos) << env_.messages.front();
    env_.dialogAction = {};
    ASSERT_NO_FATAL_FAILURE(TakeKeyboard(frame_));

    // The recipe's label (Reports, Label Display): F1 shows the label view's
    // topic.
    Press(Qt::Key_P, Qt::AltModifier);
    ChooseByArrows(QStringLiteral("Label Display"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return dynamic_cast<CLabelViewBase*>(frame_->GetActiveView()) != nullptr; }, 5000));
    ASSERT_NO_FATAL_FAILURE(TakeKeyboard(frame_));
    ASSERT_NO_FATAL_FAILURE(ExpectHelpTopic(IDD_LABEL_VIEW, QStringLiteral("keys-help-label-view")));
}

// The README's "A first recipe and its label", step by step.
TEST_F(RecipeWindowKeysJourney, ANewUsersFirstRecipeIsSavedAndItsLabelPrintedToPdf)
{
    std::deque<std::function<void(mfc::CDialog&)>> steps;
    env_.dialogAction = [&](mfc::CDialog& dialog) {
        ASSERT_FALSE(steps.empty()) << "an unexpected dialog: " << dialog.windowTitle().toStdString();
        auto step = steps.front();
        steps.pop_front();
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ASSERT_NO_FATAL_FAILURE(TakeKeyboard(&dialog));
        step(dialog);
    };
    ASSERT_NO_FATAL_FAILURE(TakeKeyboard(frame_));

    // 1. File > New > Recipe...: the name and the servings, OK.
    steps.push_back([](mfc::CDialog& sheet) {
        EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Edit Recipe"));
        Press(Qt::Key_N, Qt::AltModifier);
        Press(Qt::Key_A, Qt::ControlModifier);
        Type(QStringLiteral("Baked apples"));
        Press(Qt::Key_Tab);
        Press(Qt::Key_A, Qt::ControlModifier);
        Type(QStringLiteral("4"));
        Press(Qt::Key_Return);
    });
    Press(Qt::Key_F, Qt::AltModifier);
    Press(Qt::Key_N);
    Press(Qt::Key_R);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return dynamic_cast<CRecipeReportView*>(frame_->GetActiveView()) != nullptr; }, 5000));
    ASSERT_TRUE(steps.empty());
    ASSERT_NO_FATAL_FAILURE(TakeKeyboard(frame_));

    // 2. A food through Search For: the list, then its quantity and measure.
    steps.push_back([](mfc::CDialog&) { Press(Qt::Key_Return); });
    steps.push_back([](mfc::CDialog&) {
        Press(Qt::Key_A, Qt::ControlModifier);
        Type(QStringLiteral("4"));
        Press(Qt::Key_Tab);
        Type(QStringLiteral("med"));
        Press(Qt::Key_Return);
    });
    Type(QStringLiteral("apples"));
    Press(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps.empty(); }, 5000)) << "the food was not offered";
    ASSERT_NO_FATAL_FAILURE(TakeKeyboard(frame_));
    mfc::CDocument* document = frame_->GetActiveDocument();
    ASSERT_NE(document, nullptr);

    // 3. File > Save (Ctrl+S): a new recipe is first named in Save As, with
    // its name offered; OK stores it.
    QString offered;
    steps.push_back([&](mfc::CDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Save As"));
        if (auto* name = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            offered = name->text();
        SaveShot(&dialog, QStringLiteral("readme-first-save-as"));
        Press(Qt::Key_Return);
    });
    env_.messages.clear();
    Press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !document->IsModified(); }, 5000)) << "Ctrl+S saved nothing";
    EXPECT_EQ(offered, QStringLiteral("Baked apples"));
    EXPECT_EQ(QueryKey(connection_,
                       L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE Type = 2 AND Description = "
                       L"'Baked apples'"),
              1);
    SaveShot(frame_, QStringLiteral("readme-first-recipe"));
    ASSERT_NO_FATAL_FAILURE(TakeKeyboard(frame_));

    // 4. Reports > Label Display: the recipe as its label.
    Press(Qt::Key_P, Qt::AltModifier);
    ChooseByArrows(QStringLiteral("Label Display"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return dynamic_cast<CLabelViewBase*>(frame_->GetActiveView()) != nullptr; }, 5000));
    frame_->MDIGetActive()->showMaximized();
    QTest::qWait(200);
    SaveShot(frame_, QStringLiteral("readme-first-label"));
    ASSERT_NO_FATAL_FAILURE(TakeKeyboard(frame_));

    // 5. File > Print to PDF... into the file named (Alt+F, T).
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("baked-apples-label.pdf"));
    int asked = 0;
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
        ++asked;
        shown.selectFile(pdf);
        return mfc::IDOK;
    });
    CPrintReportDialog::SetRunner([](CPrintReportWindow& window) {
        window.OnOK();
        return window.result();
    });
    env_.messages.clear();
    env_.messageAnswer = mfc::IDYES;
    Press(Qt::Key_F, Qt::AltModifier);
    Press(Qt::Key_T);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(pdf) && QFile(pdf).size() > 0; }, 10000))
        << "no PDF was written" << ::testing::PrintToString(env_.messages);
    // The new recipe has no servings per container yet: the print asks
    // first, and Yes prints the panel with the caption alone.
    ASSERT_EQ(env_.messages.size(), 1u);
    EXPECT_NE(env_.messages.front().find("without its value"), std::string::npos) << env_.messages.front();
    env_.messageAnswer = mfc::IDNO;
    EXPECT_EQ(asked, 1);
    QTest::qWait(300);
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(5).startsWith("%PDF"));
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        ASSERT_TRUE(text.waitForFinished(10000));
        EXPECT_TRUE(text.readAllStandardOutput().contains("Nutrition Facts")) << "the PDF holds no panel";
    }
    if (const QString shots = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !shots.isEmpty())
        QFile::copy(pdf, shots + QStringLiteral("/readme-first-label.pdf"));
}

} // namespace
