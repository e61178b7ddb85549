// Dialog, page and sheet bases: accelerators and help, pictures, validation,
// wizard buttons.

#include "ShellTestSupport.h"

#include "app/ShellAccelerators.h"
#include "app/UlvoDialog.h"
#include "app/UlvoPropertyPages.h"
#include "app/UlvoPropertySheetXTP.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/types/MeasuredQuantity.h"
#include "platform/mfc/Accelerators.h"
#include "platform/mfc/Controls.h"
#include "resources/resource.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Runs the dialog, property page and sheet bases modally with no user present. A test builds its
// windows, installs a runner with mfc::SetDialogRunner where input is needed, and calls DoModal.
// The runner then types, presses buttons and switches pages while the window is up. Some results
// are checked inside the runner, because they hold only while the window is open, and the rest
// after DoModal returns. The help topics and message texts collected by the fixture are what the
// tests compare, so handlers and accelerator tables must be in place before DoModal.
constexpr int kTemplate = 9001;
constexpr int IDC_AMOUNT = 1100;

class AmountDialog : public CUlvoDialog
{
public:
    // A picture id of 0 asks for no picture; the picture test passes other values.
    AmountDialog(int templateId, int pictureId) : CUlvoDialog(templateId, pictureId, nullptr) {}

protected:
    void CreateControls() override
    {
        auto* layout = new QVBoxLayout(this);
        auto* edit = new QLineEdit(this);
        // The tests look the edit up by the spelling of this constant, so renaming it means
        // changing the strings given to Find as well.
        KORVANA_SET_ID(edit, IDC_AMOUNT);
        layout->addWidget(edit);
    }
};

class DialogBasesTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The display is set on the class, not on one dialog, and it captures this fixture. It
        // therefore has to be removed in TearDown, before helpTopics goes away.
        CUlvoDialogHandler::SetHelpDisplay([this](int contextId) { helpTopics.push_back(contextId); });
    }
    void TearDown() override
    {
        CUlvoDialogHandler::SetHelpDisplay({});
        // Tests register their tables under the same template id, so a table left here would give
        // the next test's dialog keys it did not ask for. The call also runs after tests that
        // registered none.
        mfc::UnregisterAcceleratorTable(kTemplate);
        ShellTest::TearDown();
    }
    std::vector<int> helpTopics;
};

TEST_F(DialogBasesTest, F1OpensTheTemplatesTopicOnlyWithItsTable)
{
    // The order matters: the first pass registers the table and the second removes it again. F1
    // then gives {9001} on the first pass and an empty list on the second.
    for (const bool withTable : {true, false}) {
        helpTopics.clear();
        if (withTable) {
            RegisterHelpAccelerators(kTemplate);
        } else {
            mfc::UnregisterAcceleratorTable(kTemplate);
        }
        AmountDialog dialog(kTemplate, 0);
        mfc::SetDialogRunner([](mfc::CDialog& d) {
            QLineEdit* edit = Find<QLineEdit>(&d, "IDC_AMOUNT");
            QTest::keyClick(edit, Qt::Key_F1);
            QTest::keyClick(edit, Qt::Key_5);
        });
        dialog.DoModal();
        EXPECT_EQ(helpTopics, withTable ? std::vector<int>{kTemplate} : std::vector<int>{});
        // The dialog lives on the stack and outlasts DoModal, so its edit can still be read here.
        // The text is "5" on both passes, which shows that F1 typed nothing.
        EXPECT_EQ(Find<QLineEdit>(&dialog, "IDC_AMOUNT")->text(), "5") << "other keys reach the control";
    }
}

TEST_F(DialogBasesTest, F1WithoutAHelpWindowSaysHelpIsNotAvailable)
{
    // Replaces the fixture's display with an empty one. F1 is still an accelerator of the dialog,
    // but with nothing to show the topic it ends in a message, and helpTopics stays empty.
    CUlvoDialogHandler::SetHelpDisplay({});
    RegisterHelpAccelerators(kTemplate);
    AmountDialog dialog(kTemplate, 0);
    mfc::SetDialogRunner(
        [](mfc::CDialog& d) { QTest::keyClick(Find<QLineEdit>(&d, "IDC_AMOUNT"), Qt::Key_F1); });
    dialog.DoModal();
    EXPECT_EQ(messages, std::vector<std::string>{kHelpNotAvailableText});
    EXPECT_TRUE(helpTopics.empty());
}

TEST_F(DialogBasesTest, AcceleratorKeysAreShortcutsOfTheDialogWindow)
{
    // Return (and the keypad's Enter) run the command and never reach the
    // edit; a key the edit claims for typing stays with the edit.
    mfc::RegisterAcceleratorTable(kTemplate, {{QKeyCombination(Qt::Key_Return), ID_HELP_CONTEXT},
                                              {QKeyCombination(Qt::Key_7), ID_HELP_CONTEXT}});
    AmountDialog dialog(kTemplate, 0);
    int returnsSeen = 0;
    mfc::SetDialogRunner([&returnsSeen](mfc::CDialog& d) {
        auto* edit = Find<QLineEdit>(&d, "IDC_AMOUNT");
        QObject::connect(edit, &QLineEdit::returnPressed, [&returnsSeen] { ++returnsSeen; });
        // A shortcut with window context fires only while its window is active, so the key clicks
        // below would prove nothing in an inactive dialog.
        EXPECT_EQ(QApplication::activeWindow(), &d) << "the runner drives an active dialog";
        QTest::keyClick(edit, Qt::Key_Return);
        // The table names only Return, yet the keypad's Enter must run the same command. These two
        // clicks account for the two topics expected after DoModal.
        QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
        // QLineEdit claims printable keys before Qt matches shortcuts, so 7 is typed although the
        // table lists it, and no third topic appears.
        QTest::keyClick(edit, Qt::Key_7);
    });
    dialog.DoModal();
    EXPECT_EQ(helpTopics, (std::vector<int>{kTemplate, kTemplate}));
    EXPECT_EQ(returnsSeen, 0);
    EXPECT_EQ(Find<QLineEdit>(&dialog, "IDC_AMOUNT")->text(), "7");
    // The dialog's keys are its own window's: Qt's shortcuts, no filter of
    // every event of the application.
    const QList<QShortcut*> shortcuts = dialog.findChildren<QShortcut*>();
    // Two table rows give two shortcuts, so the keypad's Enter adds no third one. ASSERT is used
    // because the next line indexes the list.
    ASSERT_EQ(shortcuts.size(), 2);
    EXPECT_EQ(shortcuts[0]->context(), Qt::WindowShortcut);
}

TEST_F(DialogBasesTest, PicturesLoadOnlyWhenAskedAndMissingOnesAreReported)
{
    struct Case
    {
        int pictureId;
        bool loaded;
        bool failure;
    };
    // Ids 0 and -1 both mean no picture and pass quietly. 4242 is asked for but cannot be loaded,
    // so it ends in the failure message.
    const Case cases[] = {
        {0, false, false}, {-1, false, false}, {IDB_ABOUT, true, false}, {4242, false, true}};
    for (const Case& c : cases) {
        // The fixture gathers messages for the whole test, so they are emptied for each case;
        // otherwise one case's failure would count against the next.
        messages.clear();
        AmountDialog dialog(kTemplate, c.pictureId);
        dialog.DoModal();
        EXPECT_EQ(dialog.IsPictureLoaded(), c.loaded) << c.pictureId;
        EXPECT_EQ(messages, c.failure ? std::vector<std::string>{"Failed to initialize dialog."}
                                      : std::vector<std::string>{})
            << c.pictureId;
        if (c.loaded) {
            // QRect takes left, top, width and height: the picture starts at (10, 10) and its last
            // pixel is at 10 + 170 - 1 = 179 across and 10 + 185 - 1 = 194 down.
            EXPECT_EQ(dialog.GetPictureRect(), QRect(10, 10, 170, 185));
        }
    }
    // A handler made without arguments has template id -1 and still initialises, since it has no
    // picture to load.
    CUlvoDialogHandler defaultHandler;
    EXPECT_EQ(defaultHandler.GetTemplateId(), -1);
    EXPECT_TRUE(defaultHandler.Initialize());
    EXPECT_FALSE(defaultHandler.IsPictureLoaded());
}

TEST_F(DialogBasesTest, ResizableDialogGetsItsBorderOnlyWhenInitialised)
{
    // 0 initialises without a picture, while 4242 makes initialising fail, and the dialog then
    // stays without its resizable border.
    for (const int picture : {0, 4242}) {
        CUlvoResizeDialog dialog(kTemplate, picture, nullptr);
        dialog.DoModal();
        EXPECT_EQ(dialog.IsResizable(), picture == 0) << picture;
    }
}

// ---- Editing pages -------------------------------------------------------------

class AmountPage : public CUlvoPropertyPageXTP
{
public:
    explicit AmountPage(int templateId) : CUlvoPropertyPageXTP(templateId, 0) {}
    // The text in the edit picks the outcome: "bad" fails with a message, "quiet" fails without
    // one, and anything else passes, including an empty edit.
    bool ValidatePageData(CValidationError& error) override
    {
        const QString text = Find<QLineEdit>(this, "IDC_AMOUNT")->text();
        if (text == "bad") {
            error.Set(IDC_AMOUNT, "The amount must be a number.", mfc::MB_ICONWARNING);
            return false;
        }
        if (text == "quiet") {
            // Only the control is named and no text is set, so the sheet has nothing to show but
            // must still refuse to leave the page.
            error.controlId = IDC_AMOUNT;
            return false;
        }
        return true;
    }

protected:
    void CreateControls() override
    {
        auto* layout = new QVBoxLayout(this);
        auto* edit = new QLineEdit(this);
        KORVANA_SET_ID(edit, IDC_AMOUNT);
        layout->addWidget(edit);
    }
};

TEST_F(DialogBasesTest, InvalidEditingPageCannotBeLeft)
{
    mfc::CPropertySheet sheet("Edit");
    // The sheet is given only the addresses of these pages. Being declared after it, they are
    // destroyed before it.
    AmountPage first(501), second(502);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    // Asked before DoModal, while neither page has been shown.
    EXPECT_TRUE(second.ValidatePage(true)) << "a page never shown always validates";
    mfc::SetDialogRunner([&](mfc::CDialog&) {
        Find<QLineEdit>(&first, "IDC_AMOUNT")->setText("bad");
        EXPECT_FALSE(sheet.SetActivePage(1));
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        // A refused page change puts the focus on the control named in the error and selects its
        // text, so that typing replaces the wrong value.
        EXPECT_TRUE(first.focusWidget() == Find<QLineEdit>(&first, "IDC_AMOUNT"));
        EXPECT_EQ(Find<QLineEdit>(&first, "IDC_AMOUNT")->selectedText(), "bad");
        sheet.PressButton(mfc::PSBTN_OK);
        // -1 means that no result is set yet: OK on an invalid page leaves the sheet open. This
        // attempt adds the second of the two messages expected at the end.
        EXPECT_EQ(sheet.GetModalResult(), -1);
        Find<QLineEdit>(&first, "IDC_AMOUNT")->setText("quiet");
        EXPECT_FALSE(sheet.SetActivePage(1)) << "no message, but the page stays";
        Find<QLineEdit>(&first, "IDC_AMOUNT")->setText("12");
        EXPECT_TRUE(sheet.SetActivePage(1));
        // The second page is active now and its edit is empty, which validates, so OK closes the
        // sheet.
        sheet.PressButton(mfc::PSBTN_OK);
    });
    EXPECT_EQ(sheet.DoModal(), mfc::IDOK);
    EXPECT_EQ(messages,
              (std::vector<std::string>{"The amount must be a number.", "The amount must be a number."}));
}

// ---- Toolkit sheet bases -------------------------------------------------------

TEST_F(DialogBasesTest, ToolkitSheetFindsPagesByTheLowBitsOfTheirTemplateAndStopsAt640By480)
{
    CUlvoPropertySheetXTP sheet("Preferences", nullptr);
    AmountPage general(13105), colors(1595);
    sheet.AddPage(&general);
    sheet.AddPage(&colors);
    mfc::SetDialogRunner([&](mfc::CDialog&) {
        // 0 reports failure, and the active page must stay as it was.
        EXPECT_EQ(sheet.SetActivePageById(4242), 0) << "no page has that template";
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        // 0x10000 + 1595 is 67131; its low 16 bits are 1595 again, the template of the second
        // page, so index 1 becomes active.
        EXPECT_NE(sheet.SetActivePageById(0x10000 + 1595), 0) << "flags above the low 16 bits are ignored";
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        // Qt holds a resize to the minimum size, so asking for 300 by 200 must leave at least the
        // floor in both directions.
        sheet.resize(300, 200);
        EXPECT_GE(sheet.width(), CUlvoPropertySheetXTP::kMinimumWidth);
        EXPECT_GE(sheet.height(), CUlvoPropertySheetXTP::kMinimumHeight);
        EXPECT_EQ(sheet.minimumSize(), QSize(640, 480)) << "small pages do not raise the floor";
        sheet.PressButton(mfc::PSBTN_CANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), mfc::IDCANCEL);
}

class RecipeLikeSheet : public CBaseFoodPropertySheetXTP
{
public:
    RecipeLikeSheet() : CBaseFoodPropertySheetXTP(0, 7, nullptr, nullptr) {}
    // Stands for a sheet that starts new entries with 100 of measure 1 in place of the base's
    // default.
    void GetDefaultQuantity(CMeasuredQuantity& quantity) const override { quantity.Set(100.0, 1); }
};

TEST_F(DialogBasesTest, ItemSheetsStartNewEntriesWithTheWholeItemUnlessTheyOverride)
{
    // The shell fixture loads no measure table; a small one lets the keys show.
    GetApplicationServices().SetMeasureLookup(
        [](int key) { return CMeasureInfo(key, key == 1 ? CMeasureInfo::kWeight : 0, 1.0, "m", "m"); });
    CBaseFoodPropertySheetXTP plain(0, 0, nullptr, nullptr);
    // Starts with values that differ from the default, so the checks below show that both the
    // amount and the measure were overwritten.
    CMeasuredQuantity quantity(3.0, 1);
    plain.GetDefaultQuantity(quantity);
    EXPECT_DOUBLE_EQ(quantity.GetQuantityValue(), 1.0);
    EXPECT_EQ(quantity.GetMeasureKey(), 99);

    RecipeLikeSheet recipe;
    // Calling through the base reference shows that the override is reached by virtual dispatch.
    const CBaseFoodPropertySheetXTP& asBase = recipe;
    asBase.GetDefaultQuantity(quantity);
    EXPECT_DOUBLE_EQ(quantity.GetQuantityValue(), 100.0);
    EXPECT_EQ(quantity.GetMeasureKey(), 1);
    GetApplicationServices().SetMeasureLookup({});
}

// ---- Wizard sheet --------------------------------------------------------------

class WizardPage : public CUlvoPropertyPage
{
public:
    explicit WizardPage(int templateId) : CUlvoPropertyPage(templateId, 0, true, 0) {}
    // The test switches the valid flag while the sheet is open. Control id -1 names no control, as
    // the trouble concerns the whole page.
    bool ValidatePageData(CValidationError& error) override
    {
        if (!valid) {
            error.Set(-1, "Fill in the page.", mfc::MB_ICONERROR);
        }
        return valid;
    }
    void OnOK() override { ++finished; }
    bool valid = true;
    int finished = 0;
};

TEST_F(DialogBasesTest, WizardButtonsFollowThePages)
{
    CUlvoPropertySheet sheet("Wizard", CUlvoPropertySheet::kWizardMode, nullptr);
    WizardPage first(601), second(602), third(603);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    sheet.AddPage(&third);
    // Masks out the Finish bits, so the checks using it look at Back and Next alone.
    const unsigned backNext = mfc::PSWIZB_BACK | mfc::PSWIZB_NEXT;
    mfc::SetDialogRunner([&](mfc::CDialog&) {
        EXPECT_EQ(sheet.GetWizardButtons(), mfc::PSWIZB_NEXT | mfc::PSWIZB_DISABLEDFINISH);
        EXPECT_FALSE(sheet.GetButton(mfc::PSBTN_BACK)->isEnabled());
        EXPECT_TRUE(sheet.GetButton(mfc::PSBTN_NEXT)->isEnabled());
        EXPECT_FALSE(sheet.GetButton(mfc::PSBTN_FINISH)->isEnabled());
        QTest::mouseClick(sheet.GetButton(mfc::PSBTN_NEXT), Qt::LeftButton);
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_EQ(sheet.GetCurrentPage(), 1);
        EXPECT_TRUE(first.WasNextPressed());
        EXPECT_EQ(sheet.GetWizardButtons() & backNext, backNext);
        // Takes effect on the last page: there the buttons become Back and Finish, with Finish
        // enabled and Next gone.
        sheet.SetFinishEnabled(true);
        sheet.PressButton(mfc::PSBTN_NEXT);
        EXPECT_EQ(sheet.GetWizardButtons(), mfc::PSWIZB_BACK | mfc::PSWIZB_FINISH);
        third.valid = false;
        sheet.PressButton(mfc::PSBTN_FINISH);
        EXPECT_EQ(sheet.GetModalResult(), -1) << "an invalid page cannot finish";
        third.valid = true;
        QTest::mouseClick(sheet.GetButton(mfc::PSBTN_FINISH), Qt::LeftButton);
    });
    EXPECT_EQ(sheet.DoModal(), mfc::ID_WIZFINISH);
    EXPECT_TRUE(third.WasFinishPressed());
    // Finish was pressed twice, but the refused attempt must not reach OnOK, so the count is one.
    EXPECT_EQ(third.finished, 1);
    EXPECT_EQ(messages, std::vector<std::string>{"Fill in the page."});

    CUlvoPropertySheet single("Wizard", CUlvoPropertySheet::kWizardMode, nullptr);
    WizardPage only(604);
    single.AddPage(&only);
    mfc::SetDialogRunner([&](mfc::CDialog&) {
        EXPECT_EQ(single.GetWizardButtons() & backNext, 0u) << "one page: neither Back nor Next";
    });
    single.DoModal();
}

TEST_F(DialogBasesTest, ApplyMovesToTheFirstInvalidPage)
{
    CUlvoPropertySheet sheet("Tree", CUlvoPropertySheet::kTreeMode, nullptr);
    WizardPage first(701), second(702);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    mfc::SetDialogRunner([&](mfc::CDialog&) {
        // ASSERT leaves only the runner lambda, so the checks after DoModal still run if it fails.
        ASSERT_TRUE(sheet.SetActivePage(1));
        first.valid = false;
        // Apply on the second page checks the other pages too: the first is invalid, so Apply
        // fails and the sheet moves from index 1 to 0.
        EXPECT_FALSE(second.OnApply());
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_TRUE(messages.empty()) << "ValidateAllPages shows no message";
        first.valid = true;
        EXPECT_TRUE(second.OnApply());
    });
    sheet.DoModal();
    EXPECT_EQ(CUlvoPropertySheet::SwapSheetMode(1), 2);
    EXPECT_EQ(CUlvoPropertySheet::SwapSheetMode(2), 1);
    EXPECT_EQ(sheet.GetPageCaptionColor(), 0x00311E93u);
}

} // namespace
