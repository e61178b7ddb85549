// Closing a label window on a real display, the three ways a user closes a
// window: the window's close button, Ctrl+W and File > Close. A recipe's
// label (Reports > Label Display) is one of the recipe's report windows: it
// closes alone, asks nothing, and the changed recipe stays open until its
// own window is closed. A label document's label window is that document's
// own window: each way asks whether to save the label, Cancel keeps it open
// and No closes it.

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
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "labelmodel/label/Label.h"
#include "labelmodel/label/LabelItem.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelview/LabelView.h"
#include "labelview/LabelViewCommands.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "program/AdditionalReportsInstallation.h"
#include "reports/analysis/RecipeReport.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives one label window on screen through a real close gesture and checks what the program asked
// and which documents and windows are left. The fixture starts the program, imports a recipe file
// and keeps the recipe's key. A test then opens a window, dirties the document through ChangeLabel
// and hands a CloseWay to CloseActive, which acts on whichever window is active at that moment.
// Questions the program raises collect in env_.messages and are answered with env_.messageAnswer,
// so the answer must be set before the close and the list cleared between rounds.
enum class CloseWay
{
    Button,
    CtrlW,
    FileClose
};

// Gives SCOPED_TRACE a readable name, so a failure inside a loop over the ways tells which round
// it came from.
const char* Name(CloseWay way)
{
    switch (way) {
    case CloseWay::Button:
        return "close button";
    case CloseWay::CtrlW:
        return "Ctrl+W";
    case CloseWay::FileClose:
        return "File > Close";
    }
    return "";
}

// Where the window's close button stands in its title bar, as the style
// lays the title bar out.
QPoint CloseButtonCenter(QMdiSubWindow* window)
{
    // The title bar is painted by the style and its close button is no child widget to look up, so
    // the option is filled in by hand and the style is asked where it puts the button.
    QStyleOptionTitleBar option;
    option.initFrom(window);
    option.titleBarFlags = window->windowFlags();
    option.titleBarState = window->windowState();
    option.subControls = QStyle::SC_All;
    option.text = window->windowTitle();
    const int border = window->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
    const int height = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, window);
    // The bar lies inside the frame on three sides. With a width of 900, a border of 4 and a title
    // bar height of 24, the rectangle starts at (4, 4) and measures 892 by 20.
    option.rect = QRect(border, border, window->width() - 2 * border, height - border);
    const QRect button =
        window->style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarCloseButton, window);
    return button.center();
}

class LabelWindowCloseJourney : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here leaves app_ null, which is the case TearDown checks for.
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        app_ = std::make_unique<CKorvanaApp>();
        InstallRecipeReport(*app_);
        InstallLabelView(*app_);
        InstallAdditionalReports(*app_);
        ASSERT_TRUE(app_->InitInstance()) << (env_.messages.empty() ? "" : env_.messages.front());
        frame_ = dynamic_cast<CUlvoMainFrame*>(app_->GetMainWindow());
        ASSERT_NE(frame_, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_));
        frame_->resize(1400, 950);
        connection_ = app_->OpenDatabaseConnection(0);
        ASSERT_NE(connection_, nullptr);
        ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"),
                                   connection_, kImportReplace, true, nullptr));
        recipe_ = QueryKey(
            connection_,
            L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Apple butter'");
        ASSERT_GT(recipe_, 0);
        // The tests compare the whole message list, so anything said during start and import must
        // not stay in it.
        env_.messages.clear();
    }

    void TearDown() override
    {
        if (app_ == nullptr)
            return;
        CloseAllPopups();
        connection_.reset();
        // A test that stopped early may leave a changed document open; its save question is then
        // answered No while the program closes.
        env_.messageAnswer = mfc::IDNO;
        CloseJourneyProgram(*app_);
    }

    // The label view in front changes the document as the user does: the
    // panel one arrow step to the right.
    CLabelViewBase* ChangeLabel()
    {
        auto* view = dynamic_cast<CLabelViewBase*>(frame_->GetActiveView());
        EXPECT_NE(view, nullptr);
        // The function returns a value, and GoogleTest's ASSERT macros work only in void
        // functions, hence EXPECT followed by a return by hand.
        if (view == nullptr)
            return nullptr;
        EXPECT_NE(view->GetSelectedObject(), nullptr);
        TakeKeyboard(frame_);
        // The arrow key goes to the widget with the focus, so the canvas must get it after the
        // main window has taken the keyboard and before the key is pressed.
        view->GetCanvas()->setFocus();
        ::Press(Qt::Key_Right);
        EXPECT_TRUE(view->GetDocument()->IsModified());
        EXPECT_TRUE(frame_->MDIGetActive()->windowTitle().endsWith(QStringLiteral(" *")))
            << frame_->MDIGetActive()->windowTitle().toStdString();
        return view;
    }

    // Closes the active window the given way.
    void CloseActive(CloseWay way)
    {
        QMdiSubWindow* window = frame_->MDIGetActive();
        ASSERT_NE(window, nullptr);
        switch (way) {
        case CloseWay::Button: {
            // The pointer comes over the button, which lights up, and clicks.
            const QPoint button = CloseButtonCenter(window);
            // Starting 4 pixels to the left makes the second move a real change of position, and
            // the waits between the steps let the event loop deliver and paint them.
            QTest::mouseMove(window, button - QPoint(4, 0));
            QTest::qWait(50);
            QTest::mouseMove(window, button);
            QTest::qWait(50);
            QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, button);
            QTest::qWait(50);
            QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, button);
            break;
        }
        case CloseWay::CtrlW:
            // A fatal failure in a called function ends just that function; the wrapper ends this
            // one too, so no key is sent without the keyboard.
            ASSERT_NO_FATAL_FAILURE(TakeKeyboard(frame_));
            ::Press(Qt::Key_W, Qt::ControlModifier);
            break;
        case CloseWay::FileClose:
            ASSERT_NO_FATAL_FAILURE(TakeKeyboard(frame_));
            ::Press(Qt::Key_F, Qt::AltModifier);
            // The entry is named by its full action text, mnemonic and tab-separated shortcut
            // included.
            ChooseByArrows(QStringLiteral("&Close\tCtrl+W"));
            break;
        }
        // Runs the event loop so that the close and what follows from it can take place before the
        // caller checks.
        QTest::qWait(300);
    }

    // Members are destroyed in reverse order, so env_, declared before app_, outlives the program
    // that runs in it.
    CAppEnvironment env_;
    std::unique_ptr<CKorvanaApp> app_;
    CUlvoMainFrame* frame_ = nullptr;
    _ConnectionPtr connection_;
    long recipe_ = -1;
};

TEST_F(LabelWindowCloseJourney, ARecipesLabelWindowClosesAloneAndTheRecipeAsksWhenItsOwnWindowCloses)
{
    ASSERT_EQ(app_->OpenSelectedItems({CItemKey(static_cast<int>(recipe_), 1, 2)}, 2), 1);
    auto* document = dynamic_cast<CRecipeDoc*>(frame_->GetActiveDocument());
    ASSERT_NE(document, nullptr);
    // QPointer turns null when Qt deletes the window, so it can still be tested after a close
    // where a plain pointer would dangle.
    const QPointer<QMdiSubWindow> recipeWindow(frame_->MDIGetActive());
    // The recipe is not saved between the rounds, so it enters the second and third already
    // changed.
    for (const CloseWay way : {CloseWay::Button, CloseWay::CtrlW, CloseWay::FileClose}) {
        SCOPED_TRACE(Name(way));
        // Reports > Label Display by the menu's keys.
        ASSERT_NO_FATAL_FAILURE(TakeKeyboard(frame_));
        ::Press(Qt::Key_P, Qt::AltModifier);
        ChooseByArrows(QStringLiteral("Label Display"));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return dynamic_cast<CLabelProxyView*>(frame_->GetActiveView()) != nullptr; }, 5000));
        const QPointer<QMdiSubWindow> labelWindow(frame_->MDIGetActive());
        // A maximized MDI window has no title bar of its own to click, so the window is brought to
        // normal size first.
        labelWindow->showNormal();
        labelWindow->resize(900, 700);
        QTest::qWait(200);
        ASSERT_NE(ChangeLabel(), nullptr);
        EXPECT_EQ(labelWindow->windowTitle(), QStringLiteral("Label: Apple butter *"));
        if (way == CloseWay::Button)
            SaveShot(frame_, QStringLiteral("recipe-label-window-changed"));

        ASSERT_NO_FATAL_FAILURE(CloseActive(way));
        // Only the label's window went; nothing was asked, the recipe keeps
        // its change and its window.
        EXPECT_TRUE(labelWindow.isNull() || !labelWindow->isVisible());
        EXPECT_TRUE(env_.messages.empty()) << env_.messages.front();
        env_.messages.clear();
        // Fatal because document is a plain pointer: the next line may use it only while the
        // recipe is still open.
        ASSERT_EQ(app_->CountOpenDocuments(), 1);
        EXPECT_TRUE(document->IsModified());
        ASSERT_FALSE(recipeWindow.isNull());
        EXPECT_TRUE(recipeWindow->isVisible());
        // The recipe's window must be active again, since the next round's menu keys and the final
        // Ctrl+W act on the active window.
        EXPECT_EQ(frame_->MDIGetActive(), recipeWindow.data());
        EXPECT_EQ(recipeWindow->windowTitle(), QStringLiteral("Recipe: Apple butter *"));
    }
    SaveShot(frame_, QStringLiteral("recipe-after-label-closed"));

    // The recipe's own window asks; No closes the recipe unsaved.
    env_.messageAnswer = mfc::IDNO;
    ASSERT_NO_FATAL_FAILURE(CloseActive(CloseWay::CtrlW));
    // Exactly one question is expected, and it names the document without the change mark " *" of
    // the window title.
    EXPECT_EQ(env_.messages, std::vector<std::string>{"Save changes to Recipe: Apple butter?"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return app_->CountOpenDocuments() == 0; }, 3000));
    EXPECT_TRUE(frame_->GetChildFrames().empty());
}

TEST_F(LabelWindowCloseJourney, ALabelDocumentsWindowAsksEachWayAndClosesTheLabel)
{
    // Advanced Labels: a label stored with the recipe on it.
    long labelKey = -1;
    {
        CBaseFoodInterfaceFactory factory;
        auto label =
            std::unique_ptr<CLabel>(dynamic_cast<CLabel*>(factory.CreateNew(CLabel::kDataType).release()));
        ASSERT_NE(label, nullptr);
        label->SetName("Apple butter jar");
        label->SetLabelOption(CreateLabelOption(0, 1).release());
        // Starts at -1 so that the check for 0 passes only if the load has written its result.
        int status = -1;
        auto item =
            std::make_unique<CLabelItem>(recipe_, 1, 2,
                                         factory.AllocAndLoadFromDB(CItemKey(static_cast<int>(recipe_), 1, 2),
                                                                    false, connection_, status, nullptr));
        ASSERT_EQ(status, 0) << factory.GetErrorText();
        item->CreateLists();
        ASSERT_TRUE(label->AddLabelItem(std::move(item)));
        std::string error;
        ASSERT_EQ(label->SaveToDB(connection_, error), 0) << error;
        // Read after the save and kept outside the block, because the label object itself is gone
        // before the stored label is opened by this key.
        labelKey = label->GetKey();
    }
    ASSERT_EQ(app_->OpenSelectedItems({CItemKey(static_cast<int>(labelKey), 1, CLabel::kDataType)},
                                      CLabel::kDataType),
              1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return dynamic_cast<CLabelReportView*>(frame_->GetActiveView()) != nullptr; }, 5000));
    // A plain pointer, used below only in the rounds answered Cancel, after the open document has
    // been counted.
    mfc::CDocument* document = frame_->GetActiveDocument();
    const QPointer<QMdiSubWindow> labelWindow(frame_->MDIGetActive());
    labelWindow->showNormal();
    labelWindow->resize(900, 700);
    QTest::qWait(200);
    // One change serves all three rounds, as a cancelled close must leave the document modified.
    ASSERT_NE(ChangeLabel(), nullptr);
    SaveShot(frame_, QStringLiteral("label-document-window-changed"));

    // Each way asks; Cancel keeps the label and its change, No closes it.
    for (const CloseWay way : {CloseWay::Button, CloseWay::CtrlW, CloseWay::FileClose}) {
        SCOPED_TRACE(Name(way));
        // The way that answers No must be the last in the list, because it closes the window the
        // others need: the button and Ctrl+W get Cancel, File > Close gets No.
        const bool last = way == CloseWay::FileClose;
        env_.messageAnswer = last ? mfc::IDNO : mfc::IDCANCEL;
        ASSERT_NO_FATAL_FAILURE(CloseActive(way));
        EXPECT_EQ(env_.messages, std::vector<std::string>{"Save changes to Label: Apple butter jar?"});
        // Without this the second round would find two questions and fail the comparison with one.
        env_.messages.clear();
        if (!last) {
            ASSERT_FALSE(labelWindow.isNull());
            EXPECT_TRUE(labelWindow->isVisible());
            ASSERT_EQ(app_->CountOpenDocuments(), 1);
            EXPECT_TRUE(document->IsModified());
        }
    }
    // Polls for up to 3 seconds, so the document need not be gone the moment CloseActive returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return app_->CountOpenDocuments() == 0; }, 3000));
    EXPECT_TRUE(labelWindow.isNull() || !labelWindow->isVisible());
}

} // namespace
