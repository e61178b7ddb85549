/*
 * Exercises the helpers that fill and search combo boxes, check typed numbers, show messages and
 * place a tab sheet on a dialog, all against real Qt widgets. Message boxes never wait for a user
 * here: a recorder object installs itself as the handler, gives a fixed answer and keeps each
 * request, so that the tests can check texts, styles and how many boxes came up. Tests that use
 * the measure table or the list of stopped messages open a services scope first, and the helpers
 * then work on the state behind it.
 */
#include "app/ControlHelpers.h"

#include "platform/mfc/Controls.h"
#include "platform/mfc/MessageBox.h"
#include "tests/foundation/MeasureFixture.h"
#include "tests/foundation/ServicesFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// Answers message boxes in place of the user and records them.
class MessageBoxRecorder
{
public:
    // The handler keeps a pointer to this object, so it must stay where it was built for as long
    // as boxes can appear.
    explicit MessageBoxRecorder(int answer = mfc::IDOK, bool tick = false)
    {
        mfc::SetMessageBoxHandler([this, answer, tick](mfc::MessageBoxRequest& request) {
            // The request is stored before the tick is set, so the recorded copy shows the check
            // box as the caller passed it.
            shown.push_back(request);
            request.checked = tick;
            return answer;
        });
    }
    // An empty handler is installed, not the one that was there before. Two recorders must
    // therefore not overlap: when the inner one ends, the outer one no longer receives anything.
    ~MessageBoxRecorder() { mfc::SetMessageBoxHandler({}); }
    // A copy would not be the object the handler points to, and its destructor would remove the
    // handler while the first recorder still needs it.
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    std::vector<mfc::MessageBoxRequest> shown;
};

// Lists the data of the entries from top to bottom, so one comparison checks both content and
// order. Data that is not a number would read as 0.
std::vector<int> DataOf(const QComboBox& combo)
{
    std::vector<int> data;
    for (int i = 0; i < combo.count(); ++i) {
        data.push_back(combo.itemData(i).toInt());
    }
    return data;
}

TEST(ComboHelpers, FindSelectAndFallback)
{
    QComboBox combo;
    // The repeated values make the search direction visible: 5 sits at indexes 1 and 3, 9 at 2 and
    // 5, and 7 at 4.
    for (int data : {-1, 5, 9, 5, 7, 9}) {
        combo.addItem(QString::number(data), data);
    }
    // The first match wins, so the 5 at index 3 is not reported.
    EXPECT_EQ(FindComboIndexByData(&combo, 5), 1);
    EXPECT_EQ(FindComboIndexByData(&combo, 3), -1);

    // The wanted value comes before the fallback: 7 is found at index 4 although a 9 follows at
    // index 5.
    EXPECT_EQ(SelectComboByData(&combo, 7, 9), 4);
    EXPECT_EQ(GetSelectedComboData(&combo), 7);
    EXPECT_EQ(SelectComboByData(&combo, 3, 9), 5);   // the later fallback entry
    // Neither value leads to a selection, -1 although entry 0 carries it and 3 because no entry
    // has it. The selection left at index 5 by the call before is cleared.
    EXPECT_EQ(SelectComboByData(&combo, -1, 3), -1); // data -1 is never chosen
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(GetSelectedComboData(&combo), -1);
}

TEST(ComboHelpers, LanguageComboByCountry)
{
    QComboBox combo;
    FillLanguageCombo(&combo, 0);
    EXPECT_EQ(DataOf(combo), (std::vector<int>{1, 3}));
    EXPECT_EQ(combo.itemText(1), "Spanish");
    // The combo is not emptied between the calls, so these exact lists also show that each fill
    // replaces the earlier entries.
    FillLanguageCombo(&combo, 1);
    EXPECT_EQ(DataOf(combo), (std::vector<int>{1, 2}));
    FillLanguageCombo(&combo, 2);
    EXPECT_EQ(DataOf(combo), (std::vector<int>{1}));
}

TEST(ComboHelpers, MeasureComboWithPercentFirst)
{
    CServicesScope scope;
    InstallTestMeasureTable();
    QComboBox combo;
    // The third argument decides the selection and the result is the index of the fourth. No entry
    // has 99, so the first one, Percent, is current, while 16 is found at index 4.
    EXPECT_EQ(FillMeasureComboBox(&combo, 8 | 1, 99, 16), 4);
    EXPECT_EQ(DataOf(combo), (std::vector<int>{kPercentMeasureData, 6, 7, 8, 16}));
    EXPECT_EQ(combo.itemText(0), "Percent");
    EXPECT_EQ(combo.currentIndex(), 0);

    // Here it is the other way round: 3 is present and gets selected, while 99 is absent and gives
    // -1. Without the bits 8 and 1 no percent entry leads the list.
    EXPECT_EQ(FillMeasureComboBox(&combo, 2 | 4, 3, 99), -1);
    EXPECT_EQ(DataOf(combo), (std::vector<int>{2, 3, 18}));
    EXPECT_EQ(GetSelectedComboData(&combo), 3);
}

TEST(EditHelpers, ValidateRangeEdit)
{
    QDialog dialog;
    auto* edit = new QLineEdit(&dialog);
    double value = 0;

    edit->setText(".5");
    EXPECT_TRUE(ValidateRangeEdit(edit, 0, 1, true, value, 1));
    EXPECT_EQ(value, 0.5);

    // A whole number followed by a fraction is read as their sum, 1 + 1/2 = 1.5.
    edit->setText("1 1/2");
    EXPECT_TRUE(ValidateRangeEdit(edit, 0, 2, false, value, 0));
    EXPECT_EQ(value, 1.5);

    MessageBoxRecorder boxes;
    // The leading 0.5 would lie within 0.25 to 100, so it is the trailing letter that gets the
    // text refused.
    edit->setText(".5x");
    EXPECT_FALSE(ValidateRangeEdit(edit, 0.25, 100, true, value, 1));
    // A refused entry sets the value to -1, which lies below the range asked for, instead of
    // leaving the 1.5 of the call before.
    EXPECT_EQ(value, -1);
    EXPECT_EQ(edit->text(), "0.5x"); // the corrected text, selected
    EXPECT_EQ(edit->selectedText(), "0.5x");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Please enter a number between 0.25 and 100.");
    // The mask 0xF0 cuts the icon out of the style, so the button bits do not matter to the
    // comparison.
    EXPECT_EQ(boxes.shown[0].style & 0xF0, mfc::MB_ICONWARNING);

    edit->setText("3");
    EXPECT_FALSE(ValidateRangeEdit(edit, 0, 2, false, value, 0));
    // 3 exceeds the upper limit of 2, but the count stays at one: with these last arguments the
    // entry is refused without a message.
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST(EditHelpers, RevertNonNumericEditAndDefaultButton)
{
    QLineEdit edit;
    // The string holds the last accepted text. A refused entry is overwritten from it, and an
    // accepted one such as 13.5 replaces it.
    std::string value = "12";
    edit.setText("12a");
    RevertNonNumericEdit(value, &edit);
    EXPECT_EQ(value, "12");
    EXPECT_EQ(edit.text(), "12");
    edit.setText("13.5");
    RevertNonNumericEdit(value, &edit);
    EXPECT_EQ(value, "13.5");
    edit.setText("");
    RevertNonNumericEdit(value, &edit);
    EXPECT_EQ(value, "");

    QPushButton button;
    SetDefaultButton(&button, true);
    EXPECT_TRUE(IsDefaultButton(&button));
    SetDefaultButton(&button, false);
    EXPECT_FALSE(IsDefaultButton(&button));
    EXPECT_FALSE(IsDefaultButton(nullptr));
}

TEST(Messages, ValidationMessageFocusesTheEdit)
{
    QDialog dialog;
    auto* label = new QLabel("x", &dialog);
    auto* edit = new QLineEdit("abc", &dialog);
    // The message names its control by number, so both widgets need one before it is shown.
    mfc::SetDlgCtrlID(label, 1001);
    mfc::SetDlgCtrlID(edit, 1002);
    dialog.show();
    // hasFocus is true only inside the active window, so the dialog must be shown and activated
    // first.
    QApplication::setActiveWindow(&dialog);

    MessageBoxRecorder boxes;
    ShowValidationMessage(&dialog, CValidationMessage{135, "", mfc::MB_ICONWARNING, 1002});
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Failed to open the database connection.");
    EXPECT_EQ(edit->selectedText(), "abc");
    EXPECT_TRUE(edit->hasFocus());

    // The selection is removed so that the next check can tell whether a message for the label,
    // 1001, touches the edit.
    edit->deselect();
    // A message's own text takes precedence over the one that number 135 brought up before.
    ShowValidationMessage(&dialog, CValidationMessage{135, "Own text", mfc::MB_OK, 1001});
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text, "Own text");
    EXPECT_EQ(edit->selectedText(), "");

    ShowValidationMessage(&dialog, CValidationMessage{});
    EXPECT_EQ(boxes.shown.size(), 2u);
}

TEST(Messages, StopShowMessagesKeyedByFirstLine)
{
    CServicesScope scope;
    {
        // The inner block ends this recorder before the next one is made; its destructor would
        // otherwise take away the handler of the second.
        MessageBoxRecorder ticked(mfc::IDOK, true);
        ShowStopShowInfoMessage("Labels were updated.\nThree labels changed.");
        ASSERT_EQ(ticked.shown.size(), 1u);
        EXPECT_EQ(ticked.shown[0].checkText, "&Don't show this again.");
        EXPECT_EQ(ticked.shown[0].style & 0xF, mfc::MB_OK);
    }
    MessageBoxRecorder boxes(mfc::IDNO, false);
    // Only the second line differs from the message that was ticked away, so no box appears.
    ShowStopShowInfoMessage("Labels were updated.\nFive labels changed.");
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(GetApplicationServices().GetStoppedMessages(),
              (std::vector<std::string>{"Labels were updated."}));

    // A question answered without ticking is asked again; a stopped one answers Yes.
    EXPECT_EQ(ShowStopShowYesNoMessage("Proceed?"), mfc::IDNO);
    EXPECT_EQ(ShowStopShowYesNoMessage("Proceed?"), mfc::IDNO);
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].style & 0xF, mfc::MB_YESNO);
    GetApplicationServices().GetStoppedMessages().push_back("Proceed?");
    // The recorder would answer No, so the Yes can only come from the stopped entry. The text
    // after the line break is not part of the key.
    EXPECT_EQ(ShowStopShowYesNoMessage("Proceed?\nmore"), mfc::IDYES);
    EXPECT_EQ(boxes.shown.size(), 2u);

    // The application's own dialog takes the place of the message box.
    SetStopShowDialog([](const std::string&, bool yesNo, bool& dontShowAgain) {
        dontShowAgain = true;
        return yesNo ? mfc::IDNO : mfc::IDOK;
    });
    // The answer of the moment is still No, but it is not remembered: once stopped, the question
    // answers Yes.
    EXPECT_EQ(ShowStopShowYesNoMessage("Delete all?"), mfc::IDNO);
    EXPECT_EQ(ShowStopShowYesNoMessage("Delete all?"), mfc::IDYES); // now stopped
    // The dialog is set for the whole program and would otherwise answer in later tests too.
    SetStopShowDialog({});
    EXPECT_EQ(boxes.shown.size(), 2u);
}

TEST(EmbeddedSheet, PlacedOverControlWithEveryPageCreated)
{
    QDialog dialog;
    dialog.resize(400, 300);
    auto* frame = new QLabel(&dialog);
    frame->setGeometry(20, 30, 200, 150);
    mfc::SetDlgCtrlID(frame, 1500);
    // The sheet starts without a parent. CreateEmbeddedSheet makes it a child of the dialog, which
    // from then on deletes it.
    auto* sheet = new QTabWidget;
    auto* first = new QWidget;
    auto* second = new QWidget;
    sheet->addTab(first, "One");
    sheet->addTab(second, "Two");
    // Starting on the second page shows that the visit to every page ends with the earlier choice
    // restored.
    sheet->setCurrentIndex(1);

    ASSERT_TRUE(CreateEmbeddedSheet(&dialog, sheet));
    EXPECT_EQ(sheet->parentWidget(), &dialog);
    EXPECT_FALSE(CreateEmbeddedSheet(nullptr, sheet));

    int activated = 0;
    // Connected only now, so that just the page changes of the placing are counted. Going from
    // page 1 to 0 and back makes at least two.
    QObject::connect(sheet, &QTabWidget::currentChanged, [&activated](int) { ++activated; });
    PlaceEmbeddedSheetAtControl(&dialog, sheet, 1500);
    // The sheet takes the frame's size and top, but its left edge lies 5 pixels further left, 20 -
    // 5 = 15.
    EXPECT_EQ(sheet->geometry(), QRect(15, 30, 200, 150));
    EXPECT_EQ(sheet->currentIndex(), 1);
    EXPECT_GE(activated, 2);

    PlaceEmbeddedSheetAtControl(&dialog, sheet, 9999); // no such control: nothing moves
    EXPECT_EQ(sheet->geometry(), QRect(15, 30, 200, 150));

    QWidget window;
    SetClientSize(&window, 320, 240);
    // QWidget::size leaves out the window frame, so it is the client area that is compared.
    EXPECT_EQ(window.size(), QSize(320, 240));
}

} // namespace
