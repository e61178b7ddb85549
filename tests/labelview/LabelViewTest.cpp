// The label view of a label document, driven as the user drives it: zoom,
// selection, the tracker's handles with and without the aspect ratio, the
// arrow keys, the status bar, the commands' enabling, text and PDF export.

#include "tests/labelview/LabelPageFixture.h"

#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "foodmodel/Recipe.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/types/AllergenStatementInfo.h"
#include "labelgen/core/PanelCaptions.h"
#include "labelview/LabelNutritionFacts.h"
#include "labelview/LabelView.h"
#include "labelview/LabelViewCommands.h"
#include "platform/mfc/AppPrinter.h"
#include "platform/mfc/Clipboard.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/PrintDialog.h"
#include "platform/mfc/PrintFile.h"
#include "platform/mfc/WinApp.h"
#include "refdata/lookups/GroupTrees.h"
#include "refdata/records/BaseFoodGroupInfo.h"
#include "settings/Preferences.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/PdfPages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QImageReader>
#include <QLabel>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>

#include <QProcess>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace labelview_test;
using namespace labelview;

// Drives a shown label view over a label document and checks what reaches the label, the document,
// the clipboard and the files. Set-up hands the fixture's label to a document and keeps plain
// pointers to label and view. The tests then send mouse and key events to the canvas, or route
// commands through the view, and read the state back. Message boxes, file dialogs and print
// dialogs are answered by installed handlers. Set-up's message handler records each text and
// tear-down expects none, so a test that installs its own must put the recording one back before
// it ends.
class LabelViewTest : public LabelPageTest
{
protected:
    void SetUp() override
    {
        LabelPageTest::SetUp();
        // A message box would wait for a user who is not there: each is
        // recorded, and none is expected.
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            messages.push_back(request.text);
            return mfc::IDOK;
        });
        // The plain pointer is taken before the label moves into the document below. After the
        // move m_label no longer leads to the label, while the tests still change it through this
        // pointer.
        label = m_label.get();
        // A label whose panel says all it introduces, in each language a
        // test makes it in.
        for (const int language : {1, 2, 3})
            label->SetServingsPerContainer("6", language);
        document = std::make_unique<CLabelDoc>();
        document->SetBaseFood(std::move(m_label));
        // Cleared after the label is handed over and before the view opens, so that a flag found
        // set later comes from the view or from the test itself.
        document->SetModifiedFlag(false);
        view = new CLabelReportView;
        document->AddView(view);
        view->resize(1000, 800);
        view->show();
        view->OnInitialUpdate();
    }
    // The order matters. The view goes first and takes the document with it, which is why the
    // document's pointer is released and not reset: a reset would delete the document a second
    // time. The handler goes before the fixture's own tear-down, since it captures this object.
    void TearDown() override
    {
        // The document closes itself with its last view.
        delete view;
        (void)document.release();
        mfc::SetMessageBoxHandler({});
        // The streamed text is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(messages.empty()) << messages.front();
        LabelPageTest::TearDown();
    }

    // Looks the panel up in the report handler at each call, so a test gets the handler's present
    // object and not one kept from before an update.
    CLabelViewObject& Panel() { return *view->GetReportHandler()->FindObject(kLabelObjectLabel); }
    QWidget* Canvas() { return view->GetCanvas(); }
    // Asks as a menu does before it opens: a command item with the id is passed through the view's
    // update handlers, and what they left in it is the answer.
    bool Enabled(int id)
    {
        mfc::CCmdUI ui(id);
        mfc::UpdateCommandUI(view, ui);
        return ui.IsEnabled();
    }
    // Both points are canvas pixels, so at 100% zoom a drag of 96 is one inch on paper. The move
    // goes by way of the middle point, so that the tracker sees movement under a held button and
    // not just a jump at the release. The modifiers go with the press and the release.
    void Drag(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(Canvas(), Qt::LeftButton, modifiers, from);
        QTest::mouseMove(Canvas(), (from + to) / 2);
        QTest::mouseMove(Canvas(), to);
        QTest::mouseRelease(Canvas(), Qt::LeftButton, modifiers, to);
    }

    // Not owned here: the document holds the label from set-up on, so this pointer is good only
    // while the document lives.
    CLabel* label = nullptr;
    std::unique_ptr<CLabelDoc> document;
    // Made with new in set-up and deleted by tear-down, which also ends the document.
    CLabelReportView* view = nullptr;
    // The texts of boxes shown while the recording handler is installed. Tear-down fails the test
    // if one is left, so a test that expects questions clears the list afterwards.
    std::vector<std::string> messages;
};

TEST_F(LabelViewTest, ThePanelIsSelectedAtFirstAndTheStatusBarShowsItsPlace)
{
    // Asserted and not just expected, because the position and width panes read below describe the
    // selected object.
    ASSERT_EQ(view->GetSelectedObject(), &Panel());
    EXPECT_EQ(view->GetPaneText(102), QStringLiteral("Zoom:  100%"));
    const CLabelPageLayout& entry = Entry(kLabelObjectLabel);
    EXPECT_EQ(view->GetPaneText(103), QStringLiteral("Horz Pos:  %1").arg(entry.GetLeft(), 0, 'f', 4));
    EXPECT_EQ(view->GetPaneText(104), QStringLiteral("Vert Pos:  %1").arg(entry.GetTop(), 0, 'f', 4));
    EXPECT_EQ(view->GetPaneText(105), QStringLiteral("Width:  %1").arg(Panel().GetWidth(), 0, 'f', 4));
    // Opening the view, laying out the page and selecting the panel must not count as a change, or
    // the user would be asked to save a label only looked at.
    EXPECT_FALSE(document->IsModified());
}

TEST_F(LabelViewTest, ZoomScalesThePageAndChecksItsMenuItem)
{
    // Letter paper at 96 pixels to the inch: 8.5 inches are 816 pixels and 11 inches are 1056. The
    // 12 pixels beyond the paper scale with the zoom too, to 24 at 200% and 6 at 50%.
    EXPECT_EQ(Canvas()->size(), QSize(816 + 12, 1056 + 12));
    const QRect at100 = view->GetDeviceRect(Panel());
    ASSERT_TRUE(mfc::RouteCommand(view, ID_ZOOM_200));
    EXPECT_EQ(Canvas()->size(), QSize(1632 + 24, 2112 + 24));
    EXPECT_EQ(view->GetPaneText(102), QStringLiteral("Zoom:  200%"));
    const QRect at200 = view->GetDeviceRect(Panel());
    // Device rectangles hold whole pixels, so a rounding of up to one pixel at 100% becomes two
    // when doubled. That is the tolerance here.
    EXPECT_NEAR(at200.width(), 2 * at100.width(), 2);
    EXPECT_NEAR(at200.left(), 2 * at100.left(), 2);
    // The zoom items act as a group: choosing one must check it and leave the others unchecked, so
    // the item for the chosen zoom and the one for the zoom left behind are both asked.
    mfc::CCmdUI checked(ID_ZOOM_200);
    mfc::UpdateCommandUI(view, checked);
    EXPECT_EQ(checked.GetCheck(), 1);
    mfc::CCmdUI unchecked(ID_ZOOM_100);
    mfc::UpdateCommandUI(view, unchecked);
    EXPECT_EQ(unchecked.GetCheck(), 0);
    ASSERT_TRUE(mfc::RouteCommand(view, ID_ZOOM_50));
    EXPECT_EQ(Canvas()->size(), QSize(408 + 6, 528 + 6));
}

TEST_F(LabelViewTest, AnotherPrinterMeasuresThePageAgainAt100Percent)
{
    // Starts away from 100%, so that the 100% found after the printer change is the refresh's work
    // and not the zoom the view opened with.
    ASSERT_TRUE(mfc::RouteCommand(view, ID_ZOOM_200));
    // A legal-size printer: 8.5 by 14 inches.
    const PrinterPageInfoSource letter = SetPrinterPageInfoSource([] {
        PrinterPageInfo legal = LetterPrinter();
        // At 600 dots to the inch 8400 dots are 14 inches, which gives the 1344 pixels expected
        // below. The printable height is 300 dots less than the paper.
        legal.physicalSize.cy = 8400;
        legal.vertRes = 8100;
        return legal;
    });
    // The view must measure while the legal printer is still installed. The earlier source is put
    // back right afterwards, and the sizes checked below show that the view keeps what it
    // measured.
    view->RefreshForPrinter();
    SetPrinterPageInfoSource(letter);
    EXPECT_EQ(view->GetPaneText(102), QStringLiteral("Zoom:  100%"));
    EXPECT_EQ(Canvas()->size(), QSize(816 + 12, 1344 + 12));
    EXPECT_EQ(view->GetSelectedObject(), &Panel());
}

// The user's picture 1: a file of 192 by 96 pixels at 96 dots per inch is
// two inches by one; Reset Bitmap Size gives the object that size back.
TEST_F(LabelViewTest, APictureOfTheSettingsShowsAndTakesItsOwnSizeAgain)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("logo.png"));
    QImage logo(192, 96, QImage::Format_RGB32);
    logo.fill(Qt::black);
    // The resolution is stored in the file and decides the picture's own size: 3780 dots per metre
    // times 0.0254 is 96.012 dots per inch, so 192 pixels come to 1.99975 inches. That is why the
    // sizes at the end are compared within a thousandth.
    logo.setDotsPerMeterX(3780);
    logo.setDotsPerMeterY(3780);
    ASSERT_TRUE(logo.save(path));
    CPreferences preferences;
    preferences.BitmaPath1 = path.toStdString();
    // The preferences are a local of this test, so the services may point at them only for a
    // while. The earlier pointer is kept, the settings are reloaded and the page updated with the
    // local ones, and then the pointer goes back.
    IPreferences* previous = GetApplicationServices().GetPreferences();
    GetApplicationServices().SetPreferences(&preferences);
    view->GetReportHandler()->ReloadSettings();
    Entry(kLabelObjectBitmap1).SetHideLabelObject(false);
    Entry(kLabelObjectBitmap1).SetRect(CLabelObjectRect(5.0, 7.0, 1.0, 1.5));
    view->OnUpdate(nullptr, 0, nullptr);
    GetApplicationServices().SetPreferences(previous);

    auto* picture =
        dynamic_cast<CGenericLabelBitmap*>(view->GetReportHandler()->FindObject(kLabelObjectBitmap1));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetLoadedPath(), path.toStdString());
    // The picture to its rectangle, black on the white paper.
    const QRect rect = view->GetDeviceRect(*picture);
    // The rectangle set above is 1.0 by 1.5 inches, so 96 by 144 pixels at 100%. The picture is
    // twice as wide as high and is stretched to a rectangle higher than wide, which leaves Reset
    // Bitmap Size something to undo.
    EXPECT_EQ(rect.width(), 96);
    EXPECT_EQ(rect.height(), 144);
    const QImage page = Canvas()->grab().toImage();
    EXPECT_EQ(qGray(page.pixel(rect.center())), 0);

    // Selected through the canvas, not by a call, so the click also proves that the picture is hit
    // where it is drawn. The two commands checked next swap with the selection: one is for
    // pictures, the other is off for them.
    QTest::mouseClick(Canvas(), Qt::LeftButton, Qt::NoModifier, rect.center());
    ASSERT_EQ(view->GetSelectedObject(), picture);
    EXPECT_TRUE(Enabled(ID_RESET_BITMAP_SIZE));
    EXPECT_FALSE(Enabled(ID_DEFAULT_LAYOUT));
    // Placing and updating the picture may have set the flag, so it is cleared to let the last
    // check speak for the command alone.
    document->SetModifiedFlag(false);
    ASSERT_TRUE(mfc::RouteCommand(view, ID_RESET_BITMAP_SIZE));
    // 3780 dots per metre is 96.01 dots per inch.
    EXPECT_NEAR(Entry(kLabelObjectBitmap1).GetWidth(), 2.0, 1e-3);
    EXPECT_NEAR(Entry(kLabelObjectBitmap1).GetHeight(), 1.0, 1e-3);
    EXPECT_TRUE(document->IsModified());
}

// One key press is three screen pixels. At 100% that is 3/96 = 0.03125 inch, at 200% it is 3/192 =
// 0.015625 inch. Shift grows the object on the side the arrow points to, Ctrl shrinks it from the
// opposite side, and both together only move it.
TEST_F(LabelViewTest, ArrowKeysMoveGrowAndShrinkBySteps)
{
    CLabelViewObject& panel = Panel();
    panel.SetPosition(1.0, 1.0, 2.0, 4.0);
    // The table below expects the sizes given to SetPosition to hold, so the program must not size
    // the panel itself.
    label->SetProgramCalculatesLabelSize(false);
    const struct
    {
        // The zoom belongs to each case because the step is measured on screen: the same key moves
        // half as far on paper at 2.0 as at 1.0.
        double zoom;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // The place and size expected after one key, from a start of 1.0, 1.0, 2.0, 4.0. Shift and
        // Left, for example, takes the left edge to 0.96875 and the width to 2.03125, so the right
        // edge stays at 3.0.
        double left, top, width, height;
    } cases[] = {
        {1.0, Qt::Key_Right, Qt::NoModifier, 1.03125, 1.0, 2.0, 4.0},
        {1.0, Qt::Key_Down, Qt::NoModifier, 1.0, 1.03125, 2.0, 4.0},
        {2.0, Qt::Key_Left, Qt::NoModifier, 0.984375, 1.0, 2.0, 4.0},
        {1.0, Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier, 1.03125, 1.0, 2.0, 4.0},
        {1.0, Qt::Key_Right, Qt::ShiftModifier, 1.0, 1.0, 2.03125, 4.0},
        {1.0, Qt::Key_Left, Qt::ShiftModifier, 0.96875, 1.0, 2.03125, 4.0},
        {1.0, Qt::Key_Up, Qt::ShiftModifier, 1.0, 0.96875, 2.0, 4.03125},
        {1.0, Qt::Key_Left, Qt::ControlModifier, 1.0, 1.0, 1.96875, 4.0},
        {1.0, Qt::Key_Right, Qt::ControlModifier, 1.03125, 1.0, 1.96875, 4.0},
        {1.0, Qt::Key_Down, Qt::ControlModifier, 1.0, 1.03125, 2.0, 3.96875},
    };
    for (const auto& c : cases) {
        // Each case starts from the same rectangle, or the steps of earlier cases would add up.
        panel.SetPosition(1.0, 1.0, 2.0, 4.0);
        view->ApplyZoom(c.zoom);
        // Cleared after the placing and the zoom, so that only the key can set it again.
        document->SetModifiedFlag(false);
        QTest::keyClick(Canvas(), c.key, c.modifiers);
        double left = 0;
        double top = 0;
        double width = 0;
        double height = 0;
        panel.GetPosition(left, top, width, height);
        const std::string name = std::to_string(c.key) + "/" + std::to_string(c.modifiers.toInt());
        // Steps of 1/32 and 1/64 inch have exact binary values, so the sums carry no rounding and
        // can be compared as equal doubles.
        EXPECT_DOUBLE_EQ(left, c.left) << name;
        EXPECT_DOUBLE_EQ(top, c.top) << name;
        EXPECT_DOUBLE_EQ(width, c.width) << name;
        EXPECT_DOUBLE_EQ(height, c.height) << name;
        // A key that moved the object is a change that closing must not lose.
        EXPECT_TRUE(document->IsModified()) << name;
    }
    // At the paper's top an object goes no higher, and nothing changes.
    view->ApplyZoom(1.0);
    panel.SetPosition(1.0, 0.0, 2.0, 4.0);
    document->SetModifiedFlag(false);
    // Called directly, not by a key event, because the return value is wanted: false says that
    // nothing moved, and the document then stays unmodified.
    EXPECT_FALSE(view->MoveSelectedByKey(Qt::Key_Up, 1, false, false));
    EXPECT_EQ(panel.GetTop(), 0.0);
    EXPECT_FALSE(document->IsModified());
    // Nor beyond the printable width on the right.
    panel.SetPosition(5.99, 1.0, 2.0, 4.0);
    // A whole step would take the left edge from 5.99 to 6.02125. With a width of 2.0 the right
    // edge would pass the 8.0 inches that can be printed, so the move stops at 6.0.
    QTest::keyClick(Canvas(), Qt::Key_Right);
    EXPECT_NEAR(panel.GetLeft(), 8.0 - 2.0, 1e-9);
}

// At 100% the drag of 48 by 24 pixels is 0.5 by 0.25 inch, which takes the panel from 1.0, 1.0 to
// 1.5, 1.25. The place is read from the label's layout entry, not just from the object on screen,
// and may be off by one pixel.
TEST_F(LabelViewTest, DraggingMovesThePanelAndStoresItsPlaceInTheLabel)
{
    label->SetProgramCalculatesLabelSize(false);
    Panel().SetPosition(1.0, 1.0, 2.0, 4.0);
    view->ApplyZoom(1.0);
    // Read back after the placing, so that the comparison below is with the size the panel really
    // took.
    const double width = Panel().GetWidth();
    const double height = Panel().GetHeight();
    const QRect rect = view->GetDeviceRect(Panel());
    Drag(rect.center(), rect.center() + QPoint(48, 24));
    EXPECT_NEAR(Entry(kLabelObjectLabel).GetLeft(), 1.5, 1.0 / 96);
    EXPECT_NEAR(Entry(kLabelObjectLabel).GetTop(), 1.25, 1.0 / 96);
    EXPECT_NEAR(Panel().GetWidth(), width, 1e-9);
    EXPECT_NEAR(Panel().GetHeight(), height, 1.0 / 96);
    EXPECT_TRUE(document->IsModified());
    // A move must not hand the sizing back to the program: the setting made at the start has to
    // survive the drag.
    EXPECT_FALSE(label->GetProgramCalculatesLabelSize());
    EXPECT_EQ(view->GetPaneText(103), QStringLiteral("Horz Pos:  %1").arg(Panel().GetLeft(), 0, 'f', 4));
}

// A side handle changes one dimension. The drag goes 48 pixels right and 30 down, and only the 48
// count, as 0.5 inch of width. The 30 would show in the height if it were taken for more.
TEST_F(LabelViewTest, TheRightHandleSetsThePanelsLayoutWidthWithoutTheRatio)
{
    // Starts with the program sizing the panel, so that the drag itself must switch this off: a
    // width the user chose would otherwise be replaced at the next layout.
    label->SetProgramCalculatesLabelSize(true);
    const double height = Panel().GetHeight();
    ASSERT_GT(height, 1.0);
    CLabelTracker& tracker = view->GetTracker();
    const QPoint handle = tracker.GetHandleRect(mfc::CRectTracker::hitRight).center();
    const double width = Panel().GetWidth();
    Drag(handle, handle + QPoint(48, 30));
    EXPECT_FALSE(label->GetProgramCalculatesLabelSize());
    EXPECT_NEAR(label->GetSpacingWidth(), width + 0.5, 1.0 / 48);
    EXPECT_NEAR(Panel().GetWidth(), width + 0.5, 1.0 / 48);
    // The panel was laid out again at the new width: its height is what the
    // generator made of it, stored as the label's panel height.
    auto& facts = dynamic_cast<CLabelNutritionFacts&>(Panel());
    // The generator measures in 1440ths of an inch, so an extent of 5760 would be 4 inches. The
    // label's stored height, the panel object's height and this extent must agree after the new
    // layout.
    EXPECT_DOUBLE_EQ(label->GetPanelHeight(), facts.GetPanel().GetExtentHeight() / 1440.0);
    EXPECT_DOUBLE_EQ(Panel().GetHeight(), label->GetPanelHeight());
}

// The corner is pulled 96 pixels, one inch, to the right and not down at all. From 2 by 4 inches
// the kept ratio makes 3 by 6, while with Ctrl held only the width follows the mouse and it
// becomes 3 by 4.
TEST_F(LabelViewTest, CornerHandlesKeepTheAspectRatioUnlessCtrlIsHeld)
{
    label->SetProgramCalculatesLabelSize(false);
    for (bool control : {false, true}) {
        // Placed again for each round, since the first drag leaves the panel 3 by 6 inches. The
        // handle's position is then asked for anew, as it moves with the panel.
        Panel().SetPosition(1.0, 1.0, 2.0, 4.0);
        view->ApplyZoom(1.0);
        CLabelTracker& tracker = view->GetTracker();
        const QPoint corner = tracker.GetHandleRect(mfc::CRectTracker::hitBottomRight).center();
        Drag(corner, corner + QPoint(96, 0), control ? Qt::ControlModifier : Qt::NoModifier);
        EXPECT_NEAR(Entry(kLabelObjectLabel).GetWidth(), 3.0, 1.0 / 48) << control;
        EXPECT_NEAR(Entry(kLabelObjectLabel).GetHeight(), control ? 4.0 : 6.0, 1.0 / 48) << control;
    }
}

// A click or a double-click without a move, in the panel or on a handle,
// leaves its place and size exactly as they were.
TEST_F(LabelViewTest, AClickWithoutAMoveChangesNothing)
{
    label->SetProgramCalculatesLabelSize(false);
    struct Case
    {
        const char* what;
        // Otherwise a hit code of the tracker, which names the handle to click on.
        int hit; // -1: the middle
        bool twice;
    };
    const Case cases[] = {{"click", -1, false},
                          {"double-click", -1, true},
                          {"double-click on the bottom handle", mfc::CRectTracker::hitBottom, true},
                          {"double-click on a corner", mfc::CRectTracker::hitBottomRight, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The height is chosen to lie between pixels: 4.2958 inches are 412.4 pixels at 100%. Had
        // the click stored the tracker's whole pixels, 412 would come back as 4.2917 inches. The
        // exact comparisons below would show it.
        Panel().SetPosition(1.0, 1.0, 2.1875, 4.2958);
        view->ApplyZoom(1.0);
        document->SetModifiedFlag(false);
        const CLabelPageLayout& entry = Entry(kLabelObjectLabel);
        const std::vector<double> before{entry.GetLeft(), entry.GetTop(), entry.GetWidth(),
                                         entry.GetHeight()};
        const QPoint at = c.hit < 0 ? view->GetDeviceRect(Panel()).center()
                                    : view->GetTracker().GetHandleRect(c.hit).center();
        // A double-click reaches a widget after a first click, so the plain click is sent in both
        // kinds of case and the double-click follows it.
        QTest::mouseClick(Canvas(), Qt::LeftButton, Qt::NoModifier, at);
        if (c.twice)
            QTest::mouseDClick(Canvas(), Qt::LeftButton, Qt::NoModifier, at);
        const CLabelPageLayout& after = Entry(kLabelObjectLabel);
        EXPECT_EQ((std::vector<double>{after.GetLeft(), after.GetTop(), after.GetWidth(), after.GetHeight()}),
                  before);
        // The layout entry and the panel object each hold a height, so the object is checked as
        // well as the entry.
        EXPECT_EQ(Panel().GetHeight(), 4.2958);
        EXPECT_FALSE(document->IsModified());
    }
}

// Goes from the panel selected, to nothing selected, and back to the panel. Commands that act on
// the selected object must go off without one, while those for the whole page stay on.
TEST_F(LabelViewTest, CommandsFollowTheSelection)
{
    EXPECT_TRUE(Enabled(ID_DEFAULT_LAYOUT));
    EXPECT_FALSE(Enabled(ID_RESET_BITMAP_SIZE));
    EXPECT_TRUE(Enabled(ID_EXPORT_TEXT_CLIPBOARD));
    ASSERT_TRUE(mfc::RouteCommand(view, ID_EXPORT_TEXT_CLIPBOARD));
    // rfind with a start of 0 tests only the beginning of the text, so this means that the
    // clipboard starts with these lines, ended by carriage return and line feed.
    EXPECT_EQ(mfc::GetClipboardText().rfind("Oat Bar\r\n\r\nNutrition Facts\r\n", 0), 0u);

    // A click on bare paper selects nothing: nothing to export or copy.
    QTest::mouseClick(Canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(800, 1040));
    // The click was at 800, 1040 on a paper of 816 by 1056 pixels, so in its lower right corner,
    // away from the label's objects. The position pane must then be blank and not keep the last
    // object's place.
    EXPECT_EQ(view->GetSelectedObject(), nullptr);
    EXPECT_EQ(view->GetPaneText(103), QString());
    for (int id : {ID_EXPORT_IMAGE_FILE, ID_EXPORT_IMAGE_CLIPBOARD, ID_EDIT_COPY, ID_EXPORT_TEXT_FILE,
                   ID_EXPORT_TEXT_CLIPBOARD, ID_DEFAULT_LAYOUT})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(ID_PRINT_AS_VECTOR));
    EXPECT_TRUE(Enabled(ID_ZOOM_75));

    // Default Layout lets the program size the panel again.
    QTest::mouseClick(Canvas(), Qt::LeftButton, Qt::NoModifier, view->GetDeviceRect(Panel()).center());
    EXPECT_EQ(view->GetSelectedObject(), &Panel());
    // Switched off first, because the panel may already be sized by the program and the command
    // would then have nothing to show.
    label->SetProgramCalculatesLabelSize(false);
    ASSERT_TRUE(mfc::RouteCommand(view, ID_DEFAULT_LAYOUT));
    EXPECT_TRUE(label->GetProgramCalculatesLabelSize());
    EXPECT_TRUE(document->IsModified());
    // The clipboard outlives the test, so the copied text is taken away from the tests that
    // follow.
    mfc::SetClipboardText(std::string());
}

TEST_F(LabelViewTest, PrintToPdfWritesThePageWithThePanelsTexts)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("oat bar.pdf"));
    ASSERT_TRUE(view->PrintToPdf(path.toStdString()));
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    ASSERT_TRUE(process.waitForFinished(20000));
    // Line breaks in the extracted text depend on how the panel wraps. simplified() makes each run
    // of white space one blank, so a phrase is found even when it runs over two lines.
    const QString text = QString::fromUtf8(process.readAllStandardOutput()).simplified();
    for (const char* expected :
         {"Nutrition Facts", "Total Fat 12g", "Oats, honey, almonds", "Contains: almonds"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected)))
            << expected << " not in " << text.toStdString();
    // The PDF page is the printer's paper.
    process.start(QStringLiteral("pdfinfo"), {path});
    ASSERT_TRUE(process.waitForFinished(20000));
    // PDF points are 72 to the inch, so 8.5 by 11 inches are 612 by 792.
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardOutput()).contains(QStringLiteral("612 x 792 pts")));
}

// A disk that runs out of room under File > Print to PDF or a text export
// over an old file: the old file keeps its bytes, nothing is left beside it,
// the user is told which file and why, and the folder is not kept as the
// last good one for PDF files.
TEST_F(LabelViewTest, AFileCutOffByAFullDiskLeavesTheOldOneAndSaysSo)
{
    mfc::CWinApp app; // its settings, in memory
    const QByteArray oldBytes("the file the user had\n");
    std::vector<std::string> said;
    // This handler stands in for the user for the whole test. The low four bits of the style hold
    // the kind of buttons, so a yes or no question is told from a plain message, whatever icon
    // bits are set with it.
    mfc::SetMessageBoxHandler([&said](mfc::MessageBoxRequest& request) {
        said.push_back(request.text);
        // Yes to "already exists. Do you want to replace it?".
        return (request.style & 0xF) == mfc::MB_YESNO ? mfc::IDYES : mfc::IDOK;
    });
    QString chosen;
    // The runner is installed once and reads the path when a dialog opens, so each case only has
    // to set the path before it sends its command.
    SetFileDialogRunner([&chosen](CFileDialog&, QFileDialog& shown) {
        shown.selectFile(chosen);
        return mfc::IDOK;
    });
    const struct
    {
        const char* name;
        int command;
        const char* file;
    } cases[] = {
        {"File > Print to PDF", ID_PRINT_TO_PDF, "old.pdf"},
        {"the panel's text to a file", ID_EXPORT_TEXT_FILE, "old.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        chosen = folder.filePath(QString::fromLatin1(c.file));
        {
            QFile old(chosen);
            // Written in a scope of its own, so that the old file is closed and its bytes are on
            // disk before the command tries to replace it.
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write(oldBytes);
        }
        said.clear();
        {
            // The limit holds only inside these braces. It ends before the old file is opened
            // again and before the checks, so that it bears on the export alone.
            ScopedFileSizeLimit limit(100);
            ASSERT_TRUE(limit.IsSet());
            ASSERT_TRUE(mfc::RouteCommand(view, c.command));
        }
        QFile old(chosen);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), oldBytes);
        // Hidden entries are listed as well, so a temporary file left beside the old one would
        // show up even under a name starting with a dot.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QString::fromLatin1(c.file)});
        ASSERT_FALSE(said.empty());
        // The last message is the one that counts, because an export over an existing file may
        // first have asked whether to replace it.
        EXPECT_NE(said.back().find(chosen.toStdString() +
                                   " could not be written: the file is larger than the system allows. The "
                                   "old file was left as it was."),
                  std::string::npos)
            << said.back();
        EXPECT_EQ(CFileDialog::GetRememberedFolder(kPdfFileKind), std::string());
        EXPECT_EQ(mfc::GetLastPdfFolder(), std::string());
    }
    SetFileDialogRunner({});
    // The handler in use refers to a list that ends with this test, so the recording one goes back
    // before the function returns. Tear-down deletes the view with a handler still installed.
    mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return mfc::IDOK;
    });
}

// Labels are laid out and printed on the paper of the program's printer set-up
// (what Print Setup chose), both through Print and Print to PDF.
TEST_F(LabelViewTest, LabelsPrintOnThePaperOfTheProgramsPrinterSetup)
{
    // With a real printer the paper would come from that device and not from the set-up made
    // below, so the test stops here and says why.
    ASSERT_FALSE(mfc::HasInstalledPrinter()) << "a printer is installed, though the tests ask a print server "
                                                "that is not there (tests/support/TestMain.cpp)";
    // The tests otherwise measure a made-up printer. Here the program's own measuring is under
    // test, so it is installed for the test and the fixture's source is kept to be put back at the
    // end.
    const PrinterPageInfoSource fixture = SetPrinterPageInfoSource(GetLabelPrinterPageInfo);
    QTemporaryDir folder;
    const struct
    {
        QPageSize::PageSizeId paper;
        QPageLayout::Orientation orientation;
        // A4 landscape, for example: 297 mm are 11.693 inches, so 7016 dots at 600 to the inch and
        // 841.9 points at 72. Its 210 mm make 4961 dots and 595.3 points.
        SIZE measured; // the paper at 600 dots per inch
        QSizeF points;
    } cases[] = {
        {QPageSize::Letter, QPageLayout::Portrait, {5100, 6600}, {612, 792}},
        {QPageSize::A4, QPageLayout::Landscape, {7016, 4961}, {841.9, 595.3}},
        {QPageSize::Legal, QPageLayout::Portrait, {5100, 8400}, {612, 1008}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QPageSize(c.paper).name().toStdString() +
                     (c.orientation == QPageLayout::Landscape ? " landscape" : ""));
        mfc::AppPrinter().setPageLayout(QPageLayout(QPageSize(c.paper), c.orientation,
                                                    QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
        const PrinterPageInfo info = GetLabelPrinterPageInfo();
        EXPECT_EQ(info.physicalSize, c.measured);
        // The margins of 0.25 inch are 150 dots at 600 to the inch. Taken from both sides they
        // leave the printable width 300 dots less than the paper.
        EXPECT_EQ(info.printingOffset, (POINT{150, 150}));
        EXPECT_DOUBLE_EQ(info.horzRes, c.measured.cx - 300);
        view->RefreshForPrinter();
        // The page on screen is the paper: 96 pixels to the inch and the margin.
        EXPECT_NEAR(Canvas()->width(), c.measured.cx * 96 / 600 + 12, 1);
        EXPECT_NEAR(Canvas()->height(), c.measured.cy * 96 / 600 + 12, 1);

        const QString exported = folder.filePath(QStringLiteral("exported.pdf"));
        ASSERT_TRUE(view->PrintToPdf(exported.toStdString()));
        const QString printed = folder.filePath(QStringLiteral("printed.pdf"));
        QPageLayout offered;
        // In place of the dialog: notes the page layout the printer arrives with, which must
        // already be the program's, and then sends the job into a file so that its page can be
        // measured.
        mfc::SetPrintDialogRunner([&](mfc::CPrintDialog&, QPrinter* printer) {
            offered = printer->pageLayout();
            printer->setOutputFileName(printed);
            return mfc::IDOK;
        });
        ASSERT_TRUE(mfc::RouteCommand(view, ID_FILE_PRINT));
        mfc::SetPrintDialogRunner({});
        EXPECT_EQ(offered.pageSize().id(), c.paper);
        EXPECT_EQ(offered.orientation(), c.orientation);
        // Print and Print to PDF must end on the same paper, so both files go through the same
        // checks: one page, of the expected size within one point.
        for (const QString& pdf : {exported, printed}) {
            SCOPED_TRACE(pdf.toStdString());
            const std::vector<QSizeF> pages = korvana::test::PdfPageSizes(pdf);
            ASSERT_EQ(pages.size(), 1U);
            EXPECT_NEAR(pages.front().width(), c.points.width(), 1.0);
            EXPECT_NEAR(pages.front().height(), c.points.height(), 1.0);
        }
    }
    // The application's printer is shared by the whole program, so its set-up is undone along with
    // the source. The view is then measured again on the fixture's printer.
    mfc::ResetAppPrinter();
    SetPrinterPageInfoSource(fixture);
    view->RefreshForPrinter();
}

// What the page cannot hold is said whole below the page: every fault, wrapped
// at the view's width, never cut at the window's edge; the tooltip holds the
// same faults.
TEST_F(LabelViewTest, ThePageFaultsShowWholeAtTheViewsWidth)
{
    auto& recipe = dynamic_cast<CStatementRecipe&>(*label->GetLabelItem(0)->GetFood());
    // The statement and the frame's setting are kept, so that the last part can bring back a page
    // that holds everything within the same test.
    const std::string before = recipe.ingredients[1];
    const bool autoSized = Entry(kLabelObjectIngredientStatement).GetAutoSizeHeight();
    std::string statement = "INGREDIENTS: ";
    // Repeats the phrase until the text has at least 4000 characters, far more than the frame on
    // the page can show.
    while (statement.size() < 4000)
        statement += "Enriched wheat flour (niacin, reduced iron, thiamin mononitrate), ";
    recipe.ingredients[1] = statement;
    // A frame of fixed height cannot hold it, and the text below is pushed
    // off the page: two faults.
    Entry(kLabelObjectIngredientStatement).SetAutoSizeHeight(false);
    auto* faults = view->findChild<QLabel*>(QStringLiteral("LabelPageFaults"));
    ASSERT_NE(faults, nullptr);
    for (const int width : {1000, 700}) {
        SCOPED_TRACE(width);
        // Order matters here: the new width first, then the update that writes the message, then
        // the waiting events, which let the label take its place before its rectangle is measured.
        view->resize(width, 800);
        view->OnUpdate(nullptr, 0, nullptr);
        QApplication::processEvents();
        const std::vector<std::string> expected = view->GetReportHandler()->GetPageFaults();
        // Guards the loop below: with no faults it would check nothing and pass.
        ASSERT_FALSE(expected.empty());
        const QString shown = view->GetPageFaultText();
        EXPECT_TRUE(shown.startsWith(QStringLiteral("The page cannot hold everything: ")))
            << shown.toStdString();
        for (const std::string& fault : expected) {
            EXPECT_TRUE(shown.contains(QString::fromStdString(fault))) << fault;
            EXPECT_TRUE(faults->toolTip().contains(QString::fromStdString(fault))) << fault;
        }
        // The message leaves the view the width it is given, and wrapped at
        // the label's width it fits in the label.
        EXPECT_EQ(view->width(), width);
        ASSERT_TRUE(faults->isVisible());
        // The text is measured again with the label's own font and wrapped at its inner width, in
        // a rectangle so high that the height sets no limit. The needed height must fit the
        // label's real one, or the last lines would be cut off.
        const QRect room = faults->contentsRect();
        const QRect needed =
            faults->fontMetrics().boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, shown);
        EXPECT_LE(needed.width(), room.width());
        EXPECT_LE(needed.height(), room.height());
        EXPECT_LE(faults->geometry().right(), view->width());
        // A picture is saved only when the environment names a folder for it. An ordinary run
        // writes none.
        if (const QString shots = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !shots.isEmpty())
            view->grab().save(shots + QStringLiteral("/label-view-page-faults-%1.png").arg(width));
    }
    // A page that holds everything says nothing.
    recipe.ingredients[1] = before;
    // Both changes are undone before the update, since either one alone could leave a fault on the
    // page.
    Entry(kLabelObjectIngredientStatement).SetAutoSizeHeight(autoSized);
    view->OnUpdate(nullptr, 0, nullptr);
    EXPECT_EQ(view->GetPageFaultText(), QString());
    EXPECT_FALSE(faults->isVisible());
}

// What the printed page will not hold is asked before the page prints: No
// gives the print up and leaves the file there was byte for byte, Yes
// prints it; nothing is said after the file is written.
TEST_F(LabelViewTest, APageThatCannotHoldEverythingIsAskedAboutBeforeItPrints)
{
    auto& recipe = dynamic_cast<CStatementRecipe&>(*label->GetLabelItem(0)->GetFood());
    const std::string before = recipe.ingredients[1];
    const bool autoSized = Entry(kLabelObjectIngredientStatement).GetAutoSizeHeight();
    std::string statement = "INGREDIENTS: ";
    while (statement.size() < 4000)
        statement += "Enriched wheat flour (niacin, reduced iron, thiamin mononitrate), ";
    recipe.ingredients[1] = statement;
    Entry(kLabelObjectIngredientStatement).SetAutoSizeHeight(false);
    view->OnUpdate(nullptr, 0, nullptr);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("label.pdf"));
    const QByteArray old("the label the user printed before\n");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    // Returns the file's bytes, or an empty array when it cannot be opened, so a missing file
    // compares unequal to the old one.
    const auto read = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    for (const int answer : {mfc::IDNO, mfc::IDYES}) {
        SCOPED_TRACE(answer == mfc::IDNO ? "No" : "Yes");
        messages.clear();
        QByteArray atQuestion;
        mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
            messages.push_back(request.text);
            // Reads the file while the question is still open. This is how the test can tell that
            // the program asks before it writes, and not after.
            atQuestion = read();
            return answer;
        });
        EXPECT_EQ(view->PrintToPdf(path.toStdString()), answer == mfc::IDYES);
        // PrintToPdf returns false for No, and this flag then tells that the user gave the print
        // up.
        EXPECT_EQ(view->IsPrintDeclined(), answer == mfc::IDNO);
        // Exactly one box for either answer: asking twice, or reporting after the file is written,
        // would make it two.
        ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
        EXPECT_EQ(messages[0].rfind("The printed label page does not hold everything:\n", 0), 0u)
            << messages[0];
        EXPECT_NE(messages[0].find("\n\nPrint anyway?"), std::string::npos) << messages[0];
        // Asked while the old file was still all there was.
        EXPECT_EQ(atQuestion, old);
        if (answer == mfc::IDNO)
            EXPECT_EQ(read(), old);
        else
            EXPECT_TRUE(read().startsWith("%PDF"));
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("label.pdf")});
    }
    // The questions were expected, so they are removed before tear-down looks at the list. The
    // handler goes too, since it refers to locals of this test.
    messages.clear();
    mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return mfc::IDOK;
    });
    recipe.ingredients[1] = before;
    Entry(kLabelObjectIngredientStatement).SetAutoSizeHeight(autoSized);
    view->OnUpdate(nullptr, 0, nullptr);
}

// A panel that prints "Servings Per Container" without a number is marked
// below the page with the label tool's own fault and where the number is
// typed, and printing or exporting it asks first: No gives the job up and
// leaves what there was, Yes goes on. Another object exports without a word;
// with the line hidden, or the number typed, nothing is marked or asked.
TEST_F(LabelViewTest, ACaptionPrintedWithoutItsValueIsMarkedAndAskedAboutFirst)
{
    // The number is kept for each language, so it is emptied in all three. The marks then show
    // that only the language the panel prints, English here, is reported.
    for (const int language : {1, 2, 3})
        label->SetServingsPerContainer("", language);
    view->OnUpdate(nullptr, 0, nullptr);
    QApplication::processEvents();
    auto& facts = dynamic_cast<CLabelNutritionFacts&>(Panel());
    // The check is also run directly on the generated panel, and its text becomes the base of the
    // expected mark and question. A change in its wording then shows at the assertion below and
    // not in each later comparison.
    const std::vector<std::string> check = CheckServingCaptions(*label, *facts.GetPanel().GetRoot());
    ASSERT_EQ(check,
              (std::vector<std::string>{"\"Servings Per Container\" is printed without its value: item "
                                        "1 has no servings per container in English"}));
    const std::string where = "Type the number in Label > Settings, General, Servings Per Container, or hide "
                              "the line there with Format Options, Hide Servings Per Container.";
    const QString mark = view->GetPageFaultText();
    // The view puts together the check's fault, a full stop and the place where the number is
    // typed. The tooltip must hold the same text.
    EXPECT_EQ(mark, QString::fromStdString(check[0] + ". " + where));
    auto* faults = view->findChild<QLabel*>(QStringLiteral("LabelPageFaults"));
    ASSERT_NE(faults, nullptr);
    EXPECT_TRUE(faults->isVisible());
    EXPECT_EQ(faults->toolTip(), mark);
    if (const QString shots = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !shots.isEmpty())
        view->grab().save(shots + QStringLiteral("/label-view-caption-without-value.png"));

    QTemporaryDir folder;
    const auto read = [&folder](const char* name) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray old("the label the user printed before\n");
    {
        QFile file(folder.filePath(QStringLiteral("label.pdf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    // Counts the file dialogs opened, so that the test can show that after No the user is not even
    // asked for a file name.
    int dialogs = 0;
    SetFileDialogRunner([&](CFileDialog& dialog, QFileDialog& shown) {
        ++dialogs;
        // One runner serves both exports and tells them apart by the default extension the dialog
        // came with: txt for the text, anything else for the picture.
        shown.selectFile(folder.filePath(dialog.GetDefaultExt() == "txt" ? QStringLiteral("panel.txt")
                                                                         : QStringLiteral("panel.png")));
        return mfc::IDOK;
    });
    const std::string before = "what the user copied before";
    // Each job: how it is started, the question's last words, and what it
    // wrote (empty while it wrote nothing).
    const struct
    {
        const char* name;
        std::function<void()> start;
        const char* question;
        // Tells what the job put out, in one form for files and clipboard: empty means nothing.
        // For the PDF the old file's bytes count as nothing, and for the clipboard text the words
        // placed there before the job do.
        std::function<QByteArray()> written;
    } jobs[] = {
        {"print to PDF",
         [&] { view->PrintToPdf(folder.filePath(QStringLiteral("label.pdf")).toStdString()); },
         "\n\nPrint anyway?", [&] { return read("label.pdf") == old ? QByteArray() : read("label.pdf"); }},
        {"picture to a file", [&] { mfc::RouteCommand(view, ID_EXPORT_IMAGE_FILE); }, "\n\nExport anyway?",
         [&] { return read("panel.png"); }},
        {"picture to the clipboard", [&] { mfc::RouteCommand(view, ID_EXPORT_IMAGE_CLIPBOARD); },
         "\n\nCopy anyway?",
         [&] { return mfc::GetClipboardImage().isNull() ? QByteArray() : QByteArray("a picture"); }},
        {"text to a file", [&] { mfc::RouteCommand(view, ID_EXPORT_TEXT_FILE); }, "\n\nExport anyway?",
         [&] { return read("panel.txt"); }},
        {"text to the clipboard", [&] { mfc::RouteCommand(view, ID_EXPORT_TEXT_CLIPBOARD); },
         "\n\nCopy anyway?",
         [&] {
             const std::string text = mfc::GetClipboardText();
             return text == before ? QByteArray() : QByteArray::fromStdString(text);
         }},
    };
    // The part of the question common to all five jobs. Each job adds its own last words: print,
    // export or copy anyway.
    const std::string asked =
        "The label's panel prints a caption without its value:\n" + check[0] + ". " + where;
    // All the jobs are answered No before one is answered Yes. The other way round, files left by
    // a Yes would make a later No look as if it had written something.
    for (const int answer : {mfc::IDNO, mfc::IDYES}) {
        for (const auto& job : jobs) {
            SCOPED_TRACE(std::string(job.name) + (answer == mfc::IDNO ? ", No" : ", Yes"));
            // Put back before each job. It also replaces a picture left on the clipboard, so that
            // one found afterwards is this job's own.
            mfc::SetClipboardText(before);
            messages.clear();
            mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
                messages.push_back(request.text);
                return answer;
            });
            const int dialogsBefore = dialogs;
            job.start();
            ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
            EXPECT_EQ(messages[0], asked + job.question);
            if (answer == mfc::IDNO) {
                EXPECT_TRUE(job.written().isEmpty());
                // The question comes before the file dialog, so after No the count of dialogs has
                // not moved.
                EXPECT_EQ(dialogs, dialogsBefore);
            } else {
                EXPECT_FALSE(job.written().isEmpty());
            }
        }
    }
    EXPECT_TRUE(read("label.pdf").startsWith("%PDF"));
    EXPECT_TRUE(read("panel.txt").startsWith("Oat Bar\r\n"));

    messages.clear();
    mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return mfc::IDOK;
    });
    // The ingredient statement carries no caption.
    view->SelectObject(view->GetReportHandler()->FindObject(kLabelObjectIngredientStatement));
    // The command acts on the selected object, now the ingredient statement. The recording handler
    // is in place again, so a question here would fail the test at tear-down.
    ASSERT_TRUE(mfc::RouteCommand(view, ID_EXPORT_TEXT_CLIPBOARD));
    EXPECT_EQ(mfc::GetClipboardText(), "Oats, honey, almonds");
    view->SelectObject(&Panel());

    // The line hidden, then the number typed: nothing marked, nothing asked.
    label->GetLabelOption()->SetHideServingsPerContainer(true);
    // Hiding the line takes the caption itself away, so there is nothing left without a value even
    // though the number is still empty.
    view->OnUpdate(nullptr, 0, nullptr);
    EXPECT_EQ(view->GetPageFaultText(), QString());
    EXPECT_FALSE(faults->isVisible());
    EXPECT_TRUE(view->PrintToPdf(folder.filePath(QStringLiteral("hidden.pdf")).toStdString()));
    label->GetLabelOption()->SetHideServingsPerContainer(false);
    // Only language 1 gets its number back, and that is enough: the label prints in English alone,
    // and the other two stay empty without being marked.
    label->SetServingsPerContainer("6", 1);
    view->OnUpdate(nullptr, 0, nullptr);
    EXPECT_EQ(view->GetPageFaultText(), QString());
    EXPECT_TRUE(view->PrintToPdf(folder.filePath(QStringLiteral("typed.pdf")).toStdString()));
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {folder.filePath(QStringLiteral("typed.pdf")), QStringLiteral("-")});
    ASSERT_TRUE(process.waitForFinished(20000));
    // The caption and its number are looked for together, as proof that the typed number reached
    // the printed page and did not merely silence the mark.
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardOutput())
                    .simplified()
                    .contains(QStringLiteral("Servings Per Container 6")));
    SetFileDialogRunner({});
    mfc::SetClipboardText(std::string());
}

// A count of only blanks or a tab is no count: the caption is marked and
// asked about before it prints, as with an empty one.
TEST_F(LabelViewTest, ABlankCountIsMarkedAndAskedAboutAsAnEmptyOne)
{
    const std::string fault =
        "\"Servings Per Container\" is printed without its value: item 1 has no servings "
        "per container in English. Type the number in Label > Settings, General, Servings "
        "Per Container, or hide the line there with Format Options, Hide Servings Per "
        "Container.";
    QTemporaryDir folder;
    for (const char* blank : {"", " ", "   ", "\t"}) {
        // Printed in quotes and with escapes, so that a failure shows whether the count was one
        // blank, three or a tab.
        SCOPED_TRACE(::testing::PrintToString(std::string(blank)));
        label->SetServingsPerContainer(blank, 1);
        view->OnUpdate(nullptr, 0, nullptr);
        EXPECT_EQ(view->GetPageFaultText(), QString::fromStdString(fault));
        std::vector<std::string> asked;
        mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
            asked.push_back(request.text);
            return mfc::IDNO;
        });
        const QString path = folder.filePath(QStringLiteral("blank.pdf"));
        view->PrintToPdf(path.toStdString());
        // Compared as a whole list, which checks both the words and that the question came only
        // once.
        EXPECT_EQ(asked, std::vector<std::string>{"The label's panel prints a caption without its value:\n" +
                                                  fault + "\n\nPrint anyway?"});
        // All four rounds use the same path. Each answers No, so the file must not exist after any
        // of them.
        EXPECT_FALSE(QFile::exists(path));
    }
    mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return mfc::IDOK;
    });
    // A real number ends the marking, which shows that the blank text was the cause.
    label->SetServingsPerContainer("6", 1);
    view->OnUpdate(nullptr, 0, nullptr);
    EXPECT_EQ(view->GetPageFaultText(), QString());
}

// The question as its box shows it, saved to the path to be looked at.
void SaveQuestionShot(const std::string& text, const QString& path)
{
    // With a handler installed no real box would open, so there would be nothing to photograph.
    // The handler stays cleared on return, and the caller has to install one again.
    mfc::SetMessageBoxHandler({});
    // AfxMessageBox does not return until the box is closed, so the work is queued first and runs
    // in the box's own event loop. Holding the path by reference is right for the same reason: the
    // caller is still waiting.
    QTimer::singleShot(0, [&path] {
        QWidget* box = QApplication::activeModalWidget();
        if (box == nullptr || !QTest::qWaitForWindowExposed(box))
            return;
        // Gives the box a moment to paint its text and icon after it appears.
        QTest::qWait(200);
        box->grab().save(path);
        // Closing the box ends its event loop, and the call that opened it can return.
        box->close();
    });
    mfc::AfxMessageBox(text, mfc::MB_YESNO | mfc::MB_ICONWARNING);
}

// A label with no recipe behind its panel (none added, or an item whose
// recipe is gone) prints blank serving lines and "--" for every value: the
// view marks it with where a recipe is added, and printing, exporting or
// copying the panel asks first; No does nothing.
TEST_F(LabelViewTest, APanelWithoutARecipeIsMarkedAndAskedAboutFirst)
{
    const std::string prints =
        ", so its panel prints the serving lines blank and every value as \"--\". Add a recipe "
        "with Label > Settings...: on the General page, Add... beside the Recipe List.";
    const struct
    {
        const char* what;
        // Brings the label into the state under test. It runs inside the loop, so the second case
        // starts by clearing the items again and adding its own.
        std::function<void()> make;
        std::string fault;
    } cases[] = {
        {"no recipe added", [this] { label->RemoveAllLabelItems(); }, "The label has no recipe" + prints},
        {"an item whose recipe is gone",
         [this] {
             label->RemoveAllLabelItems();
             // Made without the recipe that the constructor can take as its last argument, so the
             // item names a food by its key but has none to give.
             auto item = std::make_unique<CLabelItem>(2'000'100, 0, 2);
             item->CreateLists();
             label->AddLabelItem(std::move(item));
         },
         "Item 1 of the label has no recipe" + prints},
    };
    QTemporaryDir folder;
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
        shown.selectFile(folder.filePath(QStringLiteral("panel.png")));
        return mfc::IDOK;
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        view->OnUpdate(nullptr, 0, nullptr);
        QApplication::processEvents();
        const QString mark = view->GetPageFaultText();
        // Only the beginning is compared: further text may follow the fault in the mark.
        EXPECT_TRUE(mark.startsWith(QString::fromStdString(c.fault))) << mark.toStdString();
        auto* faults = view->findChild<QLabel*>(QStringLiteral("LabelPageFaults"));
        ASSERT_NE(faults, nullptr);
        EXPECT_TRUE(faults->isVisible());
        if (const QString shots = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !shots.isEmpty())
            view->grab().save(shots + QStringLiteral("/label-view-without-recipe.png"));

        std::vector<std::string> asked;
        mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
            asked.push_back(request.text);
            return mfc::IDNO;
        });
        // The fault is said once, in the words of the mark, then the question.
        const std::string& question = c.fault;
        const QString pdf = folder.filePath(QStringLiteral("label.pdf"));
        view->PrintToPdf(pdf.toStdString());
        mfc::SetClipboardText("what the user copied before");
        mfc::RouteCommand(view, ID_EXPORT_TEXT_CLIPBOARD);
        mfc::RouteCommand(view, ID_EXPORT_IMAGE_FILE);
        // Three jobs, three questions: the print, the text to the clipboard and the picture to a
        // file, in the order sent. Asserted because the entries are read by index below.
        ASSERT_EQ(asked.size(), 3u) << ::testing::PrintToString(asked);
        EXPECT_TRUE(asked[0].starts_with(question + "\n\n")) << asked[0];
        EXPECT_TRUE(asked[0].ends_with("\n\nPrint anyway?")) << asked[0];
        // Searches for a second "no recipe" after the first. Finding none shows that the fault is
        // not repeated by the different checks that could each report it.
        EXPECT_EQ(asked[0].find("no recipe", asked[0].find("no recipe") + 1), std::string::npos)
            << "said once: " << asked[0];
        EXPECT_TRUE(asked[1].starts_with(question + "\n\n")) << asked[1];
        EXPECT_TRUE(asked[1].ends_with("\n\nCopy anyway?")) << asked[1];
        EXPECT_TRUE(asked[2].ends_with("\n\nExport anyway?")) << asked[2];
        EXPECT_FALSE(QFile::exists(pdf));
        EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("panel.png"))));
        EXPECT_EQ(mfc::GetClipboardText(), "what the user copied before");
        if (const QString shots = qEnvironmentVariable("KORVANA_GUI_SHOTS");
            !shots.isEmpty() && !asked.empty())
            SaveQuestionShot(asked[0], shots + QStringLiteral("/label-view-without-recipe-question.png"));
    }
    // Needed after SaveQuestionShot as well, which leaves no handler at all behind.
    mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return mfc::IDOK;
    });
    SetFileDialogRunner({});
    mfc::SetClipboardText(std::string());
}

// A line the panel prints without a value, or as a sum that left out a food
// without the value, is marked in each country's panel and language, and
// print, export and copy ask once, naming the line and the food; No does
// nothing. With a caption also without its value, the one question says both.
TEST_F(LabelViewTest, ALineItsFoodsDoNotHoldIsMarkedAndAskedAboutOnce)
{
    const struct
    {
        const char* kind;
        // A function and not an object, so that new options are made each time a kind is put on
        // the label.
        std::function<CLabelOptionStore*()> options;
        bool bilingual;
        // The caption expected in the mark, as the panel prints it. A bilingual label gives both
        // languages with the primary one first, so Mexico has the Spanish word before the English.
        const char* line;
    } kinds[] = {
        {"United States", [] { return new CLabelOptionUSAdult; }, false, "Sugars"},
        {"United States, English and Spanish", [] { return new CLabelOptionUSAdult; }, true,
         "Sugars / Azúcares"},
        {"Canada", [] { return new CLabelOptionCanadaAdult; }, false, "Sugars"},
        {"Canada, English and French", [] { return new CLabelOptionCanadaAdult; }, true, "Sugars / Sucres"},
        {"Mexico", [] { return new CLabelOptionMXAdult; }, false, "Azúcares"},
        {"Mexico, Spanish and English", [] { return new CLabelOptionMXAdult; }, true, "Azúcares / Sugars"},
    };
    const std::string where = ". Type the value on the food's Nutrients page, or print the label as it is.";
    const struct
    {
        const char* fault;
        std::function<void(CStatementRecipe&)> make;
        std::string says;
    } faults[] = {
        {"missing", [](CStatementRecipe& recipe) { recipe.perServing.erase(6); },
         " is printed without a value: \"oat bar\" has no value of it"},
        {"summed without a food", [](CStatementRecipe& recipe) { recipe.summedWithout = {6}; },
         " is printed as the sum of the other foods alone: \"oat bar\" has no value of it"},
    };
    auto& recipe = dynamic_cast<CStatementRecipe&>(*label->GetLabelItem(0)->GetFood());
    // Canada and Mexico declare vitamin A in retinol equivalents.
    recipe.perServing[26] = 60;
    // A copy of the complete values, from which each round repairs the recipe after its fault.
    const std::map<int, double> whole = recipe.perServing;
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("label.pdf"));
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
        shown.selectFile(folder.filePath(QStringLiteral("panel.png")));
        return mfc::IDOK;
    });
    for (const auto& kind : kinds) {
        label->SetLabelOption(kind.options());
        label->SetBilingual(kind.bilingual);
        for (const int language : {1, 2, 3})
            label->SetServingsPerContainer("6", language);
        // The nutrient rows depend on the label's kind and languages, so they are built again
        // after those are set and before the view is updated.
        label->RebuildNutrientRows();
        for (const auto& fault : faults) {
            SCOPED_TRACE(std::string(kind.kind) + ", " + fault.fault);
            fault.make(recipe);
            view->OnUpdate(nullptr, 0, nullptr);
            QApplication::processEvents();
            const std::string mark = "\"" + std::string(kind.line) + "\"" + fault.says + where;
            // The whole text must match, so this also shows that no other line of the panel is
            // marked, in any of the six kinds.
            EXPECT_EQ(view->GetPageFaultText().toStdString(), mark);
            auto* shown = view->findChild<QLabel*>(QStringLiteral("LabelPageFaults"));
            ASSERT_NE(shown, nullptr);
            EXPECT_TRUE(shown->isVisible());

            std::vector<std::string> asked;
            mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
                asked.push_back(request.text);
                return mfc::IDNO;
            });
            view->PrintToPdf(pdf.toStdString());
            mfc::RouteCommand(view, ID_EXPORT_IMAGE_FILE);
            mfc::SetClipboardText("what the user copied before");
            mfc::RouteCommand(view, ID_EXPORT_IMAGE_CLIPBOARD);
            const std::string question =
                "The label's panel prints values its foods' data does not hold:\n" + mark;
            // The print, the picture to a file and the picture to the clipboard must ask in the
            // same words and differ only in the last line. The text put on the clipboard before
            // the copy must still be there afterwards.
            EXPECT_EQ(asked, (std::vector<std::string>{question + "\n\nPrint anyway?",
                                                       question + "\n\nExport anyway?",
                                                       question + "\n\nCopy anyway?"}));
            EXPECT_FALSE(QFile::exists(pdf));
            EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("panel.png"))));
            EXPECT_EQ(mfc::GetClipboardText(), "what the user copied before");
            // The texts are compared by address, which works here because the fault is an element
            // of the same array. Of the twelve rounds only one saves its pictures.
            if (const QString shots = qEnvironmentVariable("KORVANA_GUI_SHOTS");
                !shots.isEmpty() && kind.bilingual && fault.fault == faults[1].fault &&
                std::string(kind.kind).starts_with("Canada")) {
                view->grab().save(shots + QStringLiteral("/label-view-value-summed-without-a-food.png"));
                SaveQuestionShot(asked.front(), shots + QStringLiteral("/label-view-value-question.png"));
            }

            // With the count's caption blank as well: one question says both.
            label->SetServingsPerContainer("", label->GetPrimaryLanguage());
            view->OnUpdate(nullptr, 0, nullptr);
            asked.clear();
            mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
                asked.push_back(request.text);
                return mfc::IDNO;
            });
            view->PrintToPdf(pdf.toStdString());
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_TRUE(asked[0].starts_with("The label's panel prints a caption without its value:\n"))
                << asked[0];
            // The caption's part comes first and the values' part second, with a blank line
            // between, and the closing question stands once at the end of both.
            EXPECT_TRUE(asked[0].ends_with("\n\n" + question + "\n\nPrint anyway?")) << asked[0];
            label->SetServingsPerContainer("6", label->GetPrimaryLanguage());

            // Every value held again: nothing marked, nothing asked.
            recipe.perServing = whole;
            recipe.summedWithout.clear();
            // Installed again before the repaired label is printed, so that a question asked then
            // is recorded and makes the test fail.
            mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
                messages.push_back(request.text);
                return mfc::IDOK;
            });
            view->OnUpdate(nullptr, 0, nullptr);
            EXPECT_EQ(view->GetPageFaultText().toStdString(), "");
            EXPECT_TRUE(view->PrintToPdf(pdf.toStdString()));
            // The next round checks that No leaves no PDF, so the one just printed has to go
            // first.
            QFile::remove(pdf);
        }
    }
    SetFileDialogRunner({});
    mfc::SetClipboardText(std::string());
}

// A statement built from foods without a statement name of their own in a
// language of the label prints their database descriptions: it is marked in
// each language, and print and copying the statement ask once, naming the
// foods; No does nothing. A food with its own names is no fault.
TEST_F(LabelViewTest, AStatementOfDatabaseDescriptionsIsMarkedAndAskedAboutOnce)
{
    auto& recipe = dynamic_cast<CStatementRecipe&>(*label->GetLabelItem(0)->GetFood());
    // Filled so that the Canadian and Mexican panels, which print this value, do not add a mark of
    // their own to the text compared below.
    recipe.perServing[26] = 60;
    // Ten grams of a food that has a name and one nutrient value but no ingredient statement name.
    // The statement therefore has only the name to print, and that is what must be marked.
    std::unique_ptr<CFoodlistItem> butter = foodlist_test::MakeItem(
        foodlist_test::MakeIngredient(2'000'700, {.name = "Butter, salted", .values = {{17, 81}}}), 10,
        CLabelItemInterface::kGramMeasure);
    ASSERT_TRUE(recipe.AddFoodlistItem(butter, CFoodlist::kAppend, -1));
    // The advanced label's window has no Recipe menu: the mark says where the
    // recipe is opened.
    const std::string where = ". Open the recipe with File > Open > Recipe... and type the statement in "
                              "Recipe > Ingredient Statement..., or print the label as it is.";
    // Builds the expected mark for one language, which is named twice in it. For a bilingual label
    // the marks stand on separate lines, primary language first.
    const auto fault = [&](const char* language) {
        return std::string("The ") + language +
               " ingredient statement prints \"Butter, salted\", which has no "
               "ingredient statement name in " +
               language + " of its own" + where;
    };
    const struct
    {
        const char* kind;
        std::function<CLabelOptionStore*()> options;
        bool bilingual;
        std::string mark;
    } kinds[] = {
        {"United States", [] { return new CLabelOptionUSAdult; }, false, fault("English")},
        {"Canada, English and French", [] { return new CLabelOptionCanadaAdult; }, true,
         fault("English") + "\n" + fault("French")},
        {"Mexico, Spanish and English", [] { return new CLabelOptionMXAdult; }, true,
         fault("Spanish") + "\n" + fault("English")},
    };
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("label.pdf"));
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.kind);
        label->SetLabelOption(kind.options());
        label->SetBilingual(kind.bilingual);
        for (const int language : {1, 2, 3})
            label->SetServingsPerContainer("6", language);
        label->RebuildNutrientRows();
        view->OnUpdate(nullptr, 0, nullptr);
        QApplication::processEvents();
        EXPECT_EQ(view->GetPageFaultText().toStdString(), kind.mark);

        std::vector<std::string> asked;
        mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
            asked.push_back(request.text);
            return mfc::IDNO;
        });
        view->PrintToPdf(pdf.toStdString());
        // The text command copies the selected object, so the statement is selected for it. The
        // print before it needs no selection, as it puts out the whole page.
        view->SelectObject(view->GetReportHandler()->FindObject(kLabelObjectIngredientStatement));
        mfc::SetClipboardText("what the user copied before");
        mfc::RouteCommand(view, ID_EXPORT_TEXT_CLIPBOARD);
        view->SelectObject(&Panel());
        const std::string question =
            "The label's ingredient statement prints names its foods do not give:\n" + kind.mark;
        // One question for each job, although a bilingual label has two marks: both stand in the
        // same question.
        EXPECT_EQ(asked,
                  (std::vector<std::string>{question + "\n\nPrint anyway?", question + "\n\nCopy anyway?"}));
        EXPECT_FALSE(QFile::exists(pdf));
        EXPECT_EQ(mfc::GetClipboardText(), "what the user copied before");
        if (const QString shots = qEnvironmentVariable("KORVANA_GUI_SHOTS");
            !shots.isEmpty() && std::string(kind.kind).starts_with("Canada")) {
            view->grab().save(shots + QStringLiteral("/label-view-statement-names.png"));
            SaveQuestionShot(asked.front(), shots + QStringLiteral("/label-view-statement-question.png"));
        }
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            messages.push_back(request.text);
            return mfc::IDOK;
        });
    }
    // Without the food, nothing is marked or asked.
    ASSERT_EQ(recipe.RemoveFoodlistItemAt(0), 0);
    // The label is still the bilingual Mexican one of the last round, so both languages are shown
    // to be free of the mark once the food is gone.
    view->OnUpdate(nullptr, 0, nullptr);
    EXPECT_EQ(view->GetPageFaultText().toStdString(), "");
    EXPECT_TRUE(view->PrintToPdf(pdf.toStdString()));
    mfc::SetClipboardText(std::string());
}

// An advanced label of two recipes whose kind shows one prints the first
// recipe's panel and statements alone: the view says so, and Print to PDF
// and copying the panel ask once, No putting nothing out; an aggregate
// label shows a column for each and says nothing of it.
TEST_F(LabelViewTest, RecipesTheLabelsKindDoesNotShowAreMarkedAndAskedAboutOnce)
{
    CStatementRecipe& second = AddItem("rye bar", "Rye, honey", "Contains: rye", 2'000'101);
    // The second recipe gets the first one's nutrient values, so that no missing value is marked
    // and the mark can be compared whole.
    second.perServing = dynamic_cast<CStatementRecipe&>(*label->GetLabelItem(0)->GetFood()).perServing;
    const std::string mark = "The label's kind shows the first of its 2 recipes: \"rye bar\" is not printed, "
                             "neither panel nor statements. Choose Label > Settings..., General, Label: "
                             "Aggregate to print a column for each, or print the label as it is.";
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("label.pdf"));
    const struct
    {
        const char* kind;
        std::function<CLabelOptionStore*()> options;
        bool marked;
    } kinds[] = {
        {"standard", [] { return new CLabelOptionUSAdult; }, true},
        {"aggregate", [] { return new CLabelOptionUSAggregate; }, false},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.kind);
        label->SetLabelOption(kind.options());
        for (const int language : {1, 2, 3})
            label->SetServingsPerContainer("6", language);
        label->RebuildNutrientRows();
        view->OnUpdate(nullptr, 0, nullptr);
        QApplication::processEvents();
        // The aggregate label is only checked for the absence of this mark. It is not printed,
        // because the page may still be marked for lack of room and would then raise a question of
        // its own.
        if (!kind.marked) {
            // The test's page is laid out for one column: only what the
            // columns do not fit is said.
            EXPECT_EQ(view->GetPageFaultText().toStdString().find("kind shows"), std::string::npos);
            continue;
        }
        EXPECT_EQ(view->GetPageFaultText().toStdString(), mark);
        std::vector<std::string> asked;
        mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
            asked.push_back(request.text);
            return mfc::IDNO;
        });
        // The handler answers No, so the print must report that it made no file.
        EXPECT_FALSE(view->PrintToPdf(pdf.toStdString()));
        view->SelectObject(&Panel());
        mfc::SetClipboardText("what the user copied before");
        mfc::RouteCommand(view, ID_EXPORT_TEXT_CLIPBOARD);
        // Here the mark itself opens the question, without a heading line before it.
        EXPECT_EQ(asked, (std::vector<std::string>{mark + "\n\nPrint anyway?", mark + "\n\nCopy anyway?"}));
        EXPECT_FALSE(QFile::exists(pdf));
        EXPECT_EQ(mfc::GetClipboardText(), "what the user copied before");
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            messages.push_back(request.text);
            return mfc::IDOK;
        });
    }
    mfc::SetClipboardText(std::string());
}

// A recipe's French allergen sentence, by every writer, while the recipe
// holds eggs: stored by an older version for milk, typed by the user without
// the eggs, read from a file in English: the view marks each, naming what it
// leaves out, and Print to PDF, copying the statement's text and its picture
// each ask once; No puts nothing out. Typed naming the eggs, it is neither.
TEST_F(LabelViewTest, AnAllergenSentenceOfOtherAllergensIsMarkedAndAskedAboutOnce)
{
    // The tree of allergen groups is shared by the program, so what an earlier test left is
    // cleared before this test builds its own with only milk and eggs.
    vdk::ClearAllergenGroupTree();
    auto root = std::make_unique<CBaseFoodGroupInfo>(CBaseFoodGroupInfo::kAllergenRootKey, "Allergens", true,
                                                     CBaseFoodGroupInfo::kAllergenGroupType);
    for (const auto& [key, english, french] :
         {std::tuple{401, "Milk", "Lait"}, std::tuple{402, "Eggs", "\u0152ufs"}}) {
        auto group =
            std::make_unique<CBaseFoodGroupInfo>(key, english, false, CBaseFoodGroupInfo::kAllergenGroupType);
        group->SetAllergenDescription(1, english);
        group->SetAllergenDescription(2, french);
        // AddChild is given a named pointer of the base type, so the group is first moved into
        // one. AddAllergenGroup below gets the root by the same step.
        std::unique_ptr<CTreeItemInfo> child = std::move(group);
        root->AddChild(child);
    }
    std::unique_ptr<CTreeItemInfo> top = std::move(root);
    vdk::AddAllergenGroup(std::move(top));
    // Clears the shared tree in a destructor, so that it also happens when an assertion leaves the
    // test early.
    struct TreeReset
    {
        ~TreeReset() { vdk::ClearAllergenGroupTree(); }
    } treeReset;

    auto recipe = std::make_unique<CRecipe>(2'000'300, 1, CRecipe::kDataType);
    recipe->CreateLists();
    recipe->SetName("Custard");
    // Sets each flag from 401 to 408 and not just the eggs', so the recipe plainly holds eggs and
    // none of the others.
    for (int group = 401; group <= 408; ++group)
        recipe->SetGroupFlag(group, group == 402);
    recipe->SetUseStaticAllergenStatement(true);
    // Taken before the recipe moves into the label's item, since the loop below goes on changing
    // its stored statement.
    CRecipe& custard = *recipe;
    label->RemoveLabelItem(0);
    auto item = std::make_unique<CLabelItem>(2'000'300, 0, 2, std::move(recipe));
    item->CreateLists();
    label->AddLabelItem(std::move(item));
    label->SetLabelOption(new CLabelOptionCanadaAdult);
    label->SetBilingual(true);
    for (const int language : {1, 2, 3})
        label->SetServingsPerContainer("6", language);
    label->RebuildNutrientRows();

    const std::string where =
        ". Open the recipe with File > Open > Recipe... and type the statement in Recipe > "
        "Allergen Statement..., or print the label as it is.";
    const struct
    {
        const char* name;
        const char* french;
        // Decides how the same words are judged. "Contient Lait." of unknown origin is taken for
        // the program's own sentence from other allergens, while as typed text it is only blamed
        // for not naming the eggs.
        CASData::Origin origin;
        std::string fault; // the mark, or none
    } writers[] = {
        {"stored by an older version", "Contient Lait.", CASData::kOriginUnknown,
         "The French allergen statement of \"Custard\" prints \"Contient Lait.\", the "
         "program's sentence for other allergens than the recipe has now, which give "
         "\"Contient \u0152ufs.\"" +
             where},
        {"typed without the eggs", "Contient Lait.", CASData::kTypedText,
         "The French allergen statement of \"Custard\" prints \"Contient Lait.\", which does not name "
         "Eggs (\u0152ufs), which the recipe holds" +
             where},
        {"read from a file in English", "Contains eggs.", CASData::kOriginUnknown,
         "The French allergen statement of \"Custard\" prints \"Contains eggs.\", which is English, not "
         "French, and does not name Eggs (\u0152ufs), which the recipe holds" +
             where},
        {"typed naming the eggs", "Contient des \u0153ufs.", CASData::kTypedText, ""},
    };
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("label.pdf"));
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.name);
        // Means that no fault is expected, which holds for the last writer alone. The second
        // writer's sentence is typed too but has a fault, so for it this is false.
        const bool typed = writer.fault.empty();
        const std::string& fault = writer.fault;
        CAllergenStatementInfo stored;
        // The English sentence is right in each round, so only the French one can raise the mark.
        stored.SetAllergenStatement("Contains eggs.", 1);
        stored.SetAllergenStatement(writer.french, 2);
        stored.SetOrigins(2, writer.origin, CASData::kOriginUnknown);
        custard.SetAllergenStatementInfo(stored);
        view->OnUpdate(nullptr, 0, nullptr);
        QApplication::processEvents();
        const std::string marks = view->GetPageFaultText().toStdString();
        // The marks are searched and not compared whole, because this recipe has no nutrient
        // values set and the panel may be marked for that as well.
        if (typed)
            EXPECT_EQ(marks.find("allergen statement of"), std::string::npos) << marks;
        else
            EXPECT_NE(marks.find(fault), std::string::npos) << marks;

        std::vector<std::string> asked;
        mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
            asked.push_back(request.text);
            return mfc::IDNO;
        });
        // The statement is selected for the two copies, and the panel again before the print. The
        // questions therefore come in the order text, picture, print, which the indexes below rely
        // on.
        view->SelectObject(view->GetReportHandler()->FindObject(kLabelObjectAllergenStatement));
        mfc::SetClipboardText("what the user copied before");
        mfc::RouteCommand(view, ID_EXPORT_TEXT_CLIPBOARD);
        mfc::RouteCommand(view, ID_EXPORT_IMAGE_CLIPBOARD);
        view->SelectObject(&Panel());
        view->PrintToPdf(pdf.toStdString());
        const std::string said =
            "The label's allergen statement prints what the recipe's allergens do not give now:";
        // One entry for each question asked: true if it speaks of the allergen statement.
        // Questions about other marks give false, so they do not disturb the case where the
        // sentence is in order.
        std::vector<bool> allergenQuestions;
        for (const std::string& question : asked)
            allergenQuestions.push_back(question.find(said) != std::string::npos);
        if (typed) {
            EXPECT_EQ(allergenQuestions, (std::vector<bool>(asked.size(), false)));
        } else {
            ASSERT_EQ(asked.size(), 3u);
            EXPECT_EQ(allergenQuestions, (std::vector<bool>{true, true, true}));
            EXPECT_TRUE(asked[0].ends_with("Copy anyway?")) << asked[0];
            EXPECT_TRUE(asked[2].ends_with("Print anyway?")) << asked[2];
            EXPECT_EQ(mfc::GetClipboardText(), "what the user copied before");
            EXPECT_FALSE(QFile::exists(pdf));
        }
        // The file must be gone before another writer's round can check that No left none.
        QFile::remove(pdf);
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            messages.push_back(request.text);
            return mfc::IDOK;
        });
    }
    mfc::SetClipboardText(std::string());
}

// A Canadian and a Mexican bilingual label of a recipe with allergens print
// every allergen line of both languages, none of them covered: the page
// whole, with no note of faults in the status bar and no warning.
TEST_F(LabelViewTest, BilingualCanadianAndMexicanLabelsPrintEveryAllergenLine)
{
    const struct
    {
        const char* country;
        int secondLanguage;
        CLabelOptionStore* options;
        // The whole line expected for each language the label prints, by language number: 1 is
        // English, 2 French and 3 Spanish.
        std::map<int, std::string> allergens;
    } cases[] = {
        {"Canada",
         2,
         new CLabelOptionCanadaAdult,
         {{1, "Contains: Milk, Peanuts, Soy, Tree nuts, Wheat."},
          {2, "Contient: Lait, Arachides, Soja, Noix, Blé."}}},
        {"Mexico",
         1,
         new CLabelOptionMXAdult,
         {{3, "Contiene: Leche, Cacahuate, Soya, Nueces, Trigo."},
          {1, "Contains: Milk, Peanuts, Soy, Tree nuts, Wheat."}}},
    };
    auto& recipe = dynamic_cast<CStatementRecipe&>(*label->GetLabelItem(0)->GetFood());
    // Both panels declare vitamin A in retinol equivalents: the recipe holds
    // every value they print.
    recipe.perServing[26] = 60;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.country);
        label->SetLabelOption(c.options);
        label->SetBilingual(true);
        for (const int language : {1, 2, 3})
            label->SetServingsPerContainer("6", language);
        ASSERT_TRUE(label->IsBilingual());
        // Makes sure that the kind of label pairs the languages the case assumes, before the lines
        // of both are looked for.
        ASSERT_EQ(label->GetSecondaryLanguage(), c.secondLanguage);
        recipe.allergens = c.allergens;
        recipe.ingredients = {{1, "Wheat flour, milk, peanuts, soy lecithin, almonds"},
                              {2, "Farine de blé, lait, arachides, lécithine de soja, amandes"},
                              {3, "Harina de trigo, leche, cacahuate, lecitina de soya, almendras"}};
        label->RebuildNutrientRows();
        view->OnUpdate(nullptr, 0, nullptr);
        // An empty text means that nothing is marked: no value missing, no caption blank and no
        // object without room, although both languages take up space.
        EXPECT_EQ(view->GetPageFaultText().toStdString(), "");
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("label.pdf"));
        ASSERT_TRUE(view->PrintToPdf(path.toStdString()));
        QProcess process;
        process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        ASSERT_TRUE(process.waitForFinished(20000));
        const QString text = QString::fromUtf8(process.readAllStandardOutput()).simplified();
        // Each line is looked for whole, down to its full stop, so one cut short or covered by
        // another object would be missed in the page's text.
        for (const auto& [language, line] : c.allergens)
            EXPECT_TRUE(text.contains(QString::fromStdString(line)))
                << line << " not in " << text.toStdString();
    }
}

// The print dialog and the save dialogs answered as the user would: the
// printer prints into a PDF file, the dialogs choose names in a folder.
TEST_F(LabelViewTest, PrintPrintAsVectorAndExportsGoThroughTheirDialogs)
{
    QTemporaryDir folder;
    int printed = 0;
    // The counter goes up with each dialog, so the two jobs write to different files, and its
    // final value shows that both commands went through the dialog.
    mfc::SetPrintDialogRunner([&](mfc::CPrintDialog&, QPrinter* printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(folder.filePath(QStringLiteral("printed%1.pdf").arg(++printed)));
        return mfc::IDOK;
    });
    ASSERT_TRUE(mfc::RouteCommand(view, ID_FILE_PRINT_DIRECT));
    ASSERT_TRUE(mfc::RouteCommand(view, ID_PRINT_AS_VECTOR));
    mfc::SetPrintDialogRunner({});
    ASSERT_EQ(printed, 2);
    for (const QString& name : {QStringLiteral("printed1.pdf"), QStringLiteral("printed2.pdf")}) {
        QProcess process;
        process.start(QStringLiteral("pdftotext"), {folder.filePath(name), QStringLiteral("-")});
        ASSERT_TRUE(process.waitForFinished(20000));
        const QString text = QString::fromUtf8(process.readAllStandardOutput()).simplified();
        EXPECT_TRUE(text.contains(QStringLiteral("Nutrition Facts"))) << name.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Oats, honey, almonds"))) << name.toStdString();
    }
    // The preview shows the one page.
    int previewPages = -1;
    // The preview is modal and the command does not return while it is open, so the timer reads
    // the page count from inside its event loop. It then closes the preview, or the test would
    // wait for ever. A count still at -1 means that no preview was found.
    QTimer::singleShot(300, [&previewPages] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (preview == nullptr)
            return;
        if (auto* pages = preview->findChild<QPrintPreviewWidget*>())
            previewPages = pages->pageCount();
        preview->reject();
    });
    ASSERT_TRUE(mfc::RouteCommand(view, labelview::ID_FILE_PRINT_PREVIEW));
    EXPECT_EQ(previewPages, 1);

    // After the vector job the panel is a picture on screen again.
    EXPECT_EQ(dynamic_cast<CLabelNutritionFacts&>(Panel()).GetDrawingMode(), 0);

    // The panel's picture and its text, each under the name the user types.
    std::vector<std::string> proposed;
    QString chosen;
    // Notes the extension each dialog proposes, then types the name set just before the command,
    // so one runner serves both exports.
    SetFileDialogRunner([&](CFileDialog& dialog, QFileDialog& shown) {
        proposed.push_back(dialog.GetDefaultExt());
        shown.selectFile(folder.filePath(chosen));
        return mfc::IDOK;
    });
    chosen = QStringLiteral("panel.png");
    ASSERT_TRUE(mfc::RouteCommand(view, ID_EXPORT_IMAGE_FILE));
    chosen = QStringLiteral("panel.txt");
    ASSERT_TRUE(mfc::RouteCommand(view, ID_EXPORT_TEXT_FILE));
    SetFileDialogRunner({});
    // The picture dialog proposes bmp, but the name typed ends in .png. The format read from the
    // file's contents below shows that the typed ending decides.
    EXPECT_EQ(proposed, (std::vector<std::string>{"bmp", "txt"}));
    QImageReader picture(folder.filePath(QStringLiteral("panel.png")));
    EXPECT_EQ(picture.format(), QByteArray("png"));
    const QImage image = picture.read();
    // The panel's size at 600 dots per inch, each side raised to the next
    // multiple of 4.
    EXPECT_NEAR(image.width(), Panel().GetWidth() * 600, 4);
    // A panel 4.01 inches high would be 2406 dots, raised to 2408. Rounding up to a multiple of 4
    // adds less than 4, which is the tolerance.
    EXPECT_NEAR(image.height(), Panel().GetHeight() * 600, 4);
    QFile text(folder.filePath(QStringLiteral("panel.txt")));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_TRUE(text.readAll().startsWith("Oat Bar\r\n\r\nNutrition Facts\r\n"));
}

} // namespace
