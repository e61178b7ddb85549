/*
 * Drives the rows of a preferences property grid the way a user would and checks what reaches the
 * preferences object. The plain tests add a row to a visible grid, look up its children by id,
 * change values through OnValueChanged or the in-place edit, and then call SaveToPreferences,
 * because the checked settings are written at that step. The database tests click the button rows
 * instead, with the host's callbacks replaced by ones that log their calls and hand out the test
 * connection. Both kinds share PreferenceGrid, which answers message boxes from a queue, so
 * answers have to be queued before the click that raises the boxes.
 */
#include "settingsui/PreferenceGridItems.h"

#include "foundation/persist/PreferenceRows.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/types/KeyNameList.h"
#include "platform/mfc/MessageBox.h"
#include "settings/KorvanaPreferences.h"
#include "tests/support/TestDatabase.h"

#include "tests/settingsui/GridEditing.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QTreeView>

#include <memory>
#include <string>
#include <vector>

namespace {

using toolkit::GridNotification;

// The page's help texts: each key's text is "help <key>".
std::unique_ptr<CKeyNameList> HelpTexts()
{
    auto list = std::make_unique<CKeyNameList>();
    // The upper bound is exclusive, so keys 10000 to 10109 get a text; the highest one the tests
    // look up is 10103.
    for (int key = 10000; key < 10110; ++key) {
        list->Add(std::make_unique<CKeyNameEntry>(key, "help " + std::to_string(key)));
    }
    return list;
}

// A grid on screen that records the page's notifications; message boxes are
// answered from a queue and recorded.
class PreferenceGrid
{
public:
    PreferenceGrid()
    {
        grid.resize(420, 600);
        // This handler and the message box handler below capture this, so the object has to stay
        // at one address for as long as they are installed.
        grid.SetNotifyHandler([this](GridNotification code, CXTPPropertyGridItem* item) -> long {
            notes.emplace_back(code, item);
            return 0;
        });
        category = grid.AddCategory("Reports");
        grid.show();
        // The tests type and click through real widgets, so the window must be on screen before a
        // test body starts.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            boxes.push_back(request.text);
            captions.push_back(request.caption);
            // An empty queue answers OK, so a test needs to queue answers only where the choice
            // matters.
            if (answers.empty()) {
                return mfc::IDOK;
            }
            // Answers are used up in the order the boxes appear: {IDYES, IDOK} answers the
            // question first and the closing notice second.
            const int answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        });
    }
    // The message box handler is set through a free function and outlives this object unless it is
    // cleared; a later box would then call into a destroyed grid.
    ~PreferenceGrid() { mfc::SetMessageBoxHandler({}); }

    // Counts only notes that match both the code and the exact item, so a notification sent for a
    // child does not count for its parent.
    int ValueChanges(const CXTPPropertyGridItem* item) const
    {
        int count = 0;
        for (const auto& note : notes) {
            count += note.first == GridNotification::ValueChanged && note.second == item ? 1 : 0;
        }
        return count;
    }

    // Returns whether the typed text was accepted; after a refusal the row still has its former
    // value.
    bool TypeAndCommit(CXTPPropertyGridItem* item, const QString& text)
    {
        return settingsui_test::TypeAndCommit(grid, item, text);
    }

    CXTPPropertyGrid grid;
    CXTPPropertyGridItem* category = nullptr;
    // The item pointers are only compared, never followed, so an entry does no harm if its item is
    // gone.
    std::vector<std::pair<GridNotification, CXTPPropertyGridItem*>> notes;
    std::vector<std::string> boxes;
    std::vector<std::string> captions;
    // Tests assign a whole new list before each click, which also drops any answers left from the
    // previous one.
    std::vector<int> answers;
};

class PreferenceGridItemsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Starts from the reset state, so a test sets only the preferences it is about.
        preferences.ResetUserSettings();
        help = HelpTexts();
    }
    // The preferences and the help texts are declared before page and so are destroyed after it;
    // the rows in the grid were given raw pointers to both.
    CKorvanaPreferences preferences;
    std::unique_ptr<CKeyNameList> help;
    PreferenceGrid page;
};

TEST_F(PreferenceGridItemsTest, AutoOpenReportsFollowTheirChildren)
{
    // The row works on a flag list read from the preferences, not on the preferences themselves,
    // which is why SaveToPreferences takes them as an argument below.
    auto* item = new CPrefsGeneralAutoOpenReportGridItem(
        "Auto Open Reports", CPrefsGeneralAutoOpenReportGridItem::ReadFromPreferences(preferences));
    page.category->AddChildItem(item);
    EXPECT_EQ(item->GetValue(), "") << "no report selected";
    ASSERT_EQ(item->GetChilds()->GetCount(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(item->GetChilds()->GetAt(i)->GetCaption(),
                  CPrefsGeneralAutoOpenReportGridItem::kReportNames[static_cast<std::size_t>(i)]);
    }

    // The parent's text is rebuilt from the selected children in child order, not click order:
    // Label (7) is chosen first, yet Spreadsheet (0) comes before it. Names are joined with a bar,
    // and the text ends in a blank.
    item->GetChild(7)->OnValueChanged("True"); // Label
    EXPECT_EQ(item->GetValue(), "Label ");
    item->GetChild(0)->OnValueChanged("True"); // Spreadsheet
    EXPECT_EQ(item->GetValue(), "Spreadsheet | Label ");
    // Two children changed once each, and both changes were reported with the parent as the item.
    EXPECT_EQ(page.ValueChanges(item), 2) << "the page hears of the parent";
    item->GetChild(7)->OnValueChanged("False");
    EXPECT_EQ(item->GetValue(), "Spreadsheet ");

    // Written back by position into the preferences' open-with-document flags.
    item->SaveToPreferences(preferences);
    // The stored text has three groups of 11 flags, each closed by a semicolon. Spreadsheet is
    // child 0 in the grid but position 2 in the list, so the third flag of the first group is T;
    // Label was switched off again and stays F.
    EXPECT_EQ(preferences.ReportInfoList,
              " F, F, T, F, F, F, F, F, F, F, F; F, F, F, F, F, F, F, F, F, F, F; F, F, "
              "F, F, F, F, F, F, F, F, F;");
    EXPECT_EQ(CPrefsGeneralAutoOpenReportGridItem::ReadFromPreferences(preferences).GetName(2),
              "Spreadsheet");
}

TEST_F(PreferenceGridItemsTest, PrintedDateAndPageNumbersReadAndWriteTheirSettings)
{
    // One row starts on and the other off, so the editable and the locked state of a position
    // child are both covered.
    preferences.PrintDate = 1;
    preferences.DatePos = "Top Left";
    preferences.PrintPageNumbers = 0;
    preferences.PageNumbersPos = "Bottom Right";
    auto* date = new CCustomItemPrintDate("Print Date", help.get(), &preferences);
    auto* pages = new CCustomItemPrintPageNumbers("Print Page Numbers", help.get(), &preferences);
    page.category->AddChildItem(date);
    page.category->AddChildItem(pages);

    EXPECT_EQ(date->GetValue(), "TRUE");
    EXPECT_EQ(pages->GetValue(), "FALSE");
    EXPECT_TRUE(date->IsExpanded());
    // Children are found by id anywhere in the grid, and the cast also proves that the position
    // row is an enum row.
    auto* position = dynamic_cast<CXTPPropertyGridItemEnum*>(page.grid.FindItem(10034));
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->GetCaption(), "Date Position");
    EXPECT_EQ(position->GetValue(), "Top Left");
    // The enum number is found from the stored text: "Top Left" selects the entry numbered 4.
    EXPECT_EQ(position->GetEnum(), 4);
    // A child's id and its help key are different numbers: row 10034 shows text 10028, and row
    // 10036 shows text 10030.
    EXPECT_EQ(position->GetDescription(), "help 10028");
    EXPECT_FALSE(position->GetReadOnly());
    ASSERT_NE(page.grid.FindItem(10036), nullptr);
    EXPECT_TRUE(page.grid.FindItem(10036)->GetReadOnly()) << "children of a FALSE row are read-only";
    EXPECT_EQ(page.grid.FindItem(10036)->GetDescription(), "help 10030");

    position->OnValueChanged("Bottom Right");
    // A change in the grid stays in the row until this call copies it to the preferences.
    date->SaveToPreferences();
    EXPECT_EQ(preferences.DatePos, "Bottom Right");
    EXPECT_EQ(preferences.PrintDate, 1);

    // Switched off: the position stays as stored and becomes read-only.
    date->OnValueChanged("FALSE");
    EXPECT_TRUE(position->GetReadOnly());
    // SetValue changes the row although it is read-only. The save then writes PrintDate as 0 but
    // skips the position, so DatePos is still "Bottom Right" while the row holds "Top Center".
    position->SetValue("Top Center");
    date->SaveToPreferences();
    EXPECT_EQ(preferences.PrintDate, 0);
    EXPECT_EQ(preferences.DatePos, "Bottom Right");

    pages->OnValueChanged("TRUE");
    EXPECT_FALSE(page.grid.FindItem(10036)->GetReadOnly());
    page.grid.FindItem(10036)->OnValueChanged("Top Right");
    pages->SaveToPreferences();
    EXPECT_EQ(preferences.PrintPageNumbers, 1);
    EXPECT_EQ(preferences.PageNumbersPos, "Top Right");
}

// Covers a switch row whose children follow it twice over: FALSE both collapses and locks them,
// TRUE expands and unlocks them.
TEST_F(PreferenceGridItemsTest, OverrideBitmapSizeCollapsesAndLocksItsSizes)
{
    preferences.OverrideHeaderBitmapSize = 0;
    // A negative size is displayed as zero, while the height shows that a positive one is kept and
    // padded to two decimals.
    preferences.OverrideHeaderBitmapInchWidth = -1;
    preferences.OverrideHeaderBitmapInchHeight = 2.5;
    auto* size = new CCustomItemOverrideBitmapSize("Override Bitmap Size", help.get(), &preferences);
    page.category->AddChildItem(size);
    EXPECT_FALSE(size->IsExpanded()) << "collapsed after its children were added";
    CXTPPropertyGridItem* width = page.grid.FindItem(10046);
    CXTPPropertyGridItem* height = page.grid.FindItem(10047);
    ASSERT_NE(width, nullptr);
    ASSERT_NE(height, nullptr);
    EXPECT_EQ(width->GetValue(), "0.00") << "-1 shows as zero with two decimals";
    EXPECT_EQ(height->GetValue(), "2.50");
    EXPECT_EQ(width->GetDescription(), "help 10040");
    EXPECT_TRUE(width->GetReadOnly() && height->GetReadOnly());

    size->OnValueChanged("TRUE");
    EXPECT_TRUE(size->IsExpanded());
    EXPECT_FALSE(width->GetReadOnly() || height->GetReadOnly());
    // The sizes stop at 12 inches.
    QString text = "12.5";
    // Calls the check directly, without the in-place edit: 12.5 is above the limit of 12, whereas
    // 11.75 typed below is accepted.
    EXPECT_FALSE(width->OnAfterEdit(text));
    EXPECT_TRUE(page.TypeAndCommit(width, "11.75"));
    // The refused text leaves 2.50 in the row, which is why the height saved below is still 2.5.
    EXPECT_FALSE(page.TypeAndCommit(height, "100.5"));
    size->SaveToPreferences();
    EXPECT_EQ(preferences.OverrideHeaderBitmapSize, 1);
    EXPECT_DOUBLE_EQ(preferences.OverrideHeaderBitmapInchWidth, 11.75);
    EXPECT_DOUBLE_EQ(preferences.OverrideHeaderBitmapInchHeight, 2.5);

    size->OnValueChanged("FALSE");
    EXPECT_FALSE(size->IsExpanded());
    EXPECT_TRUE(width->GetReadOnly() && height->GetReadOnly());
}

TEST_F(PreferenceGridItemsTest, HeaderRowsOfTheAdditionalReports)
{
    // The bitmap and its size override are on and the text is off, so the table below expects the
    // first six children to be editable and the last three to be locked. The negative numbers are
    // there to show up as 0.00.
    preferences.AdditionalRptsHdrShowBitmap = 1;
    preferences.AdditionalRptsHdrBmpFilepath = "/pictures/header.png";
    preferences.AdditionalRptsHdrBitmapInchTop = 0.25;
    preferences.AdditionalRptsHdrBitmapInchLeft = -3;
    preferences.AdditionalRptsOverrideHeaderBitmapSize = 1;
    preferences.AdditionalRptsOverrideHeaderBitmapInchWidth = 4;
    preferences.AdditionalRptsHdrShowText = 0;
    preferences.AdditionalRptsHdrText = "Test kitchen";
    preferences.AdditionalRptsOverrideHeaderBitmapInchHeight = -2;
    preferences.AdditionalRptsHdrTextInchTop = 0;
    preferences.AdditionalRptsHdrTextInchWidth = -1;
    auto* bitmap = new CCustomItemShowHeaderBitmap("Show Header Bitmap", help.get(), &preferences);
    auto* text = new CCustomItemShowHeaderText("Show Header Text", help.get(), &preferences);
    page.category->AddChildItem(bitmap);
    page.category->AddChildItem(text);

    struct Child
    {
        int id;
        const char* caption;
        const char* value;
        const char* help;
        bool readOnly;
    };
    // Columns are id, caption, value, help text and read-only state. The distance between id and
    // help key varies (10052 uses 10046, 10055 uses 10055, 10056 uses 10102), so each pair is
    // spelled out rather than computed.
    const Child children[] = {
        {10052, "File Path", "/pictures/header.png", "help 10046", false},
        {10053, "Top (inches)", "0.25", "help 10047", false},
        {10054, "Left (inches)", "0.00", "help 10048", false},
        {10055, "Override Bitmap Size", "TRUE", "help 10055", false},
        {10056, "Width (inches)", "4.00", "help 10102", false},
        {10057, "Height (inches)", "0.00", "help 10103", false},
        {10059, "Text", "Test kitchen", "help 10050", true},
        {10060, "Top (inches)", "0.00", "help 10051", true},
        {10063, "Width (inches)", "0.00", "help 10054", true},
    };
    for (const Child& child : children) {
        CXTPPropertyGridItem* item = page.grid.FindItem(child.id);
        ASSERT_NE(item, nullptr) << child.id;
        EXPECT_EQ(item->GetCaption(), child.caption) << child.id;
        EXPECT_EQ(item->GetValue(), child.value) << child.id;
        EXPECT_EQ(item->GetDescription(), child.help) << child.id;
        EXPECT_EQ(item->GetReadOnly(), child.readOnly) << child.id;
    }
    // The path and the text need rows of their own classes; the captions and values checked above
    // would not reveal a plain row in their place.
    EXPECT_NE(dynamic_cast<CCustomItemFileItem*>(page.grid.FindItem(10052)), nullptr);
    EXPECT_NE(dynamic_cast<CCustomItemEditTextItem*>(page.grid.FindItem(10059)), nullptr);
    EXPECT_TRUE(bitmap->IsExpanded());
    EXPECT_FALSE(bitmap->GetOverrideItem()->IsExpanded()) << "collapsed after its children were added";

    // The text children are locked while their parent is FALSE, so it is switched on before
    // anything is entered in them.
    text->OnValueChanged("TRUE");
    page.grid.FindItem(10059)->OnValueChanged("Our kitchen");
    EXPECT_TRUE(page.TypeAndCommit(page.grid.FindItem(10062), "1.5"));
    page.grid.FindItem(10057)->OnValueChanged("3");
    page.grid.FindItem(10052)->OnValueChanged("/pictures/other.png");
    // Saving the bitmap row also saves the sizes nested in its override row: the 3 entered in row
    // 10057 arrives as 3.0.
    bitmap->SaveToPreferences();
    text->SaveToPreferences();
    EXPECT_EQ(preferences.AdditionalRptsHdrShowText, 1);
    EXPECT_EQ(preferences.AdditionalRptsHdrText, "Our kitchen");
    EXPECT_DOUBLE_EQ(preferences.AdditionalRptsHdrTextInchHeight, 1.5);
    EXPECT_DOUBLE_EQ(preferences.AdditionalRptsOverrideHeaderBitmapInchHeight, 3.0);
    // This row was never edited, yet the save replaced the stored -3 with the 0.00 that was
    // displayed.
    EXPECT_DOUBLE_EQ(preferences.AdditionalRptsHdrBitmapInchLeft, 0.0);
    EXPECT_EQ(preferences.AdditionalRptsHdrBmpFilepath, "/pictures/other.png");
}

// The value may be empty or a complete number from 0 up to the maximum, which is 100 until
// SetMaximum changes it.
TEST_F(PreferenceGridItemsTest, StringDoubleAcceptsEmptyAndRangeOnly)
{
    auto* item = new CCustomItemStringDouble("Tolerance", "5");
    page.category->AddChildItem(item);
    // Only the first entry names std::pair; the others take over its type, a const char* and a
    // bool. The limit itself passes, also when written as 1e2, and a leading blank is allowed, but
    // trailing letters are not.
    for (const auto& [text, accepted] : {std::pair{"", true},
                                         {"100", true},
                                         {"1e2", true},
                                         {" 7", true},
                                         {"100.5", false},
                                         {"12abc", false},
                                         {"-0.5", false},
                                         {"abc", false}}) {
        QString value = QString::fromLatin1(text);
        EXPECT_EQ(item->OnAfterEdit(value), accepted) << text;
    }
    // With the maximum at 200 the 100.5 refused above is accepted. The limit goes back to 100
    // afterwards because the in-place edits below expect the same text to be refused.
    item->SetMaximum(200);
    QString value = "100.5";
    EXPECT_TRUE(item->OnAfterEdit(value));
    item->SetMaximum(100);
    // Through the in-place edit: a refused text keeps the old value.
    EXPECT_FALSE(page.TypeAndCommit(item, "12abc"));
    EXPECT_FALSE(page.TypeAndCommit(item, "100.5"));
    EXPECT_EQ(item->GetValue(), "5");
    EXPECT_TRUE(page.TypeAndCommit(item, "100"));
    EXPECT_EQ(item->GetValue(), "100");
}

TEST_F(PreferenceGridItemsTest, ReportChildKeepsItsValueAndArrowsPointTheirWay)
{
    // The child starts as true, so reading false after the change proves that the text "False" was
    // taken over.
    auto* child = new CPreferencesReportsChildGridItem("Nutrient Analysis", true);
    page.category->AddChildItem(child);
    child->OnValueChanged("False");
    EXPECT_FALSE(child->GetCurrentValue());

    auto* row = page.category->AddChildItem(new CXTPPropertyGridItem("Recipe"));
    // AddButton returns the button it was given, by now attached to the row, as the GetItem check
    // shows.
    CXTPPropertyGridInplaceButton* up = row->GetInplaceButtons()->AddButton(new CPropertyGridUpButton());
    CXTPPropertyGridInplaceButton* down = row->GetInplaceButtons()->AddButton(new CPropertyGridDownButton());
    EXPECT_EQ(up->GetID(), 200);
    EXPECT_EQ(down->GetID(), 201);
    EXPECT_EQ(up->GetItem(), row);

    // Drawn in a 20 x 20 square: the triangle's tip at the top for up and at
    // the bottom for down; the stem is 2 pixels wide.
    const auto draw = [](const CXTPPropertyGridInplaceButton* button) {
        QImage image(20, 20, QImage::Format_ARGB32);
        // Starting from full transparency means that any pixel with alpha above zero was drawn by
        // the button.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        button->Draw(&painter, image.rect(), true);
        return image;
    };
    const QImage upImage = draw(up);
    const QImage downImage = draw(down);
    const auto inked = [](const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)) > 0; };
    // Centre (9, 9): up spans rows 5..12, the triangle on rows 5..8.
    EXPECT_TRUE(inked(upImage, 9, 6));
    EXPECT_FALSE(inked(upImage, 6, 6));
    EXPECT_TRUE(inked(upImage, 6, 8) || inked(upImage, 7, 8));
    EXPECT_TRUE(inked(upImage, 9, 11));
    EXPECT_FALSE(inked(upImage, 6, 11));
    EXPECT_TRUE(inked(downImage, 9, 11));
    // Fails only if (6, 11) is drawn while (7, 10), one row up and nearer the centre, is not; that
    // would be a triangle growing wider towards the bottom.
    EXPECT_FALSE(inked(downImage, 6, 11) && !inked(downImage, 7, 10));
    EXPECT_FALSE(inked(downImage, 6, 6));
}

// ---------------------------------------------------------------- the button rows on a database

class PreferenceButtonsTest : public korvana::test::SchemaTest
{
protected:
    void SetUp() override
    {
        SchemaTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked here.
        // page then stays null, which tells TearDown that there is nothing to restore.
        if (IsSkipped()) {
            return;
        }
        // The host and the stopped messages are shared by the whole program, so copies are kept
        // and put back after each test.
        savedHost = GetPreferenceGridHost();
        savedStopped = GetApplicationServices().GetStoppedMessages();
        page = std::make_unique<PreferenceGrid>();
        CPreferenceGridHost& host = GetPreferenceGridHost();
        // Gives the button code the test's own connection and owner 7, so its changes can be
        // queried through conn_ afterwards.
        host.openConnection = [this](_ConnectionPtr& connection, long& ownerId) {
            calls.push_back("connection");
            connection = conn_;
            ownerId = kOwner;
            return true;
        };
        host.preferences = [this] { return &application; };
        host.restoreMainWindowPlacement = [this] { calls.push_back("placement"); };
        host.updateAllDocuments = [this] { calls.push_back("documents"); };
        host.closeSheetCancelled = [this] { calls.push_back("close"); };
    }
    void TearDown() override
    {
        if (page != nullptr) {
            // The grid goes first, while the host its rows use is still in place; restoring the
            // host then removes the callbacks that capture this fixture.
            page.reset();
            GetPreferenceGridHost() = savedHost;
            GetApplicationServices().GetStoppedMessages() = savedStopped;
        }
        SchemaTest::TearDown();
    }
    // Places the row in the grid and clicks its button.
    void Click(CCustomItemGridButton* row)
    {
        // Pending events are handled first so that the newly added row can be laid out and have
        // its button.
        QApplication::processEvents();
        // A failed ASSERT leaves only this helper, and the calling test carries on with its next
        // line.
        ASSERT_NE(row->GetButton(), nullptr);
        QTest::mouseClick(row->GetButton(), Qt::LeftButton);
    }
    long Rows(long owner)
    {
        return conn_->Query(L"SELECT * FROM UPreferences WHERE OwnerId = ?", {ado::Variant::FromI4(owner)})
            ->GetRecordCount();
    }

    static constexpr long kOwner = 7;
    CKorvanaPreferences application;
    std::unique_ptr<PreferenceGrid> page;
    std::vector<std::string> calls;
    CPreferenceGridHost savedHost;
    std::vector<std::string> savedStopped;
};

TEST_P(PreferenceButtonsTest, GridRowsRoundTripThroughTheUserSettings)
{
    std::string error;
    ASSERT_EQ(application.LoadUserSettings(conn_, kOwner, error), 1) << error;
    // The rows edit a clone, so the values loaded at the end can only have come through the
    // database and not from application.
    std::unique_ptr<CPreferences> copy = application.Clone();
    auto help = HelpTexts();
    auto* date = new CCustomItemPrintDate("Print Date", help.get(), copy.get());
    auto* text = new CCustomItemShowHeaderText("Show Header Text", help.get(), copy.get());
    auto* reports = new CPrefsGeneralAutoOpenReportGridItem(
        "Auto Open Reports", CPrefsGeneralAutoOpenReportGridItem::ReadFromPreferences(*copy));
    page->category->AddChildItem(date);
    page->category->AddChildItem(text);
    page->category->AddChildItem(reports);
    EXPECT_EQ(page->grid.FindItem(10034)->GetValue(), "Bottom Left") << "the stored default";
    date->OnValueChanged("TRUE");
    page->grid.FindItem(10034)->OnValueChanged("Top Center");
    text->OnValueChanged("TRUE");
    // The quotation marks check that the text survives being stored and read back unchanged.
    page->grid.FindItem(10059)->OnValueChanged("Header for \"all\" reports");
    page->grid.FindItem(10061)->OnValueChanged("2.75");
    // Bar Graph is child 4 in the grid but position 1 in the flag list, which is where the loaded
    // list is checked below.
    reports->GetChild(4)->OnValueChanged("True"); // Bar Graph
    date->SaveToPreferences();
    text->SaveToPreferences();
    reports->SaveToPreferences(*copy);
    ASSERT_EQ(copy->SaveUserSettings(conn_, kOwner, error), 1) << error;

    CKorvanaPreferences loaded;
    ASSERT_EQ(loaded.LoadUserSettings(conn_, kOwner, error), 1) << error;
    EXPECT_EQ(loaded.DatePos, "Top Center");
    EXPECT_EQ(loaded.AdditionalRptsHdrShowText, 1);
    EXPECT_EQ(loaded.AdditionalRptsHdrText, "Header for \"all\" reports");
    EXPECT_DOUBLE_EQ(loaded.AdditionalRptsHdrTextInchLeft, 2.75);
    const CReportInfoList list = CPrefsGeneralAutoOpenReportGridItem::ReadFromPreferences(loaded);
    EXPECT_TRUE(list.GetFlag(1, 0)) << list.GetName(1);
    EXPECT_EQ(list.GetName(1), "Bar Graph");
}

TEST_P(PreferenceButtonsTest, RestorePreferencesDeletesTheUsersRowsAndEndsTheSheet)
{
    std::string error;
    application.HeaderText = "Our header";
    application.SearchLimit = 55;
    ASSERT_EQ(application.SaveUserSettings(conn_, kOwner, error), 1) << error;
    // A second owner gets the same settings, so the test can tell a delete limited to one user
    // from one that empties the table.
    ASSERT_EQ(application.SaveUserSettings(conn_, kOwner + 1, error), 1) << error;
    // Without this check the later count of zero would also pass if nothing had been saved.
    ASSERT_GT(Rows(kOwner), 0);

    auto* row = new CCustomItemGridRestorePrefsButton("Reset Default Preferences", "Reset", "Reset", true);
    page->category->AddChildItem(row);

    // No: nothing happens.
    page->answers = {mfc::IDNO};
    Click(row);
    // The question comes before any work: after No not even the connection was opened.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(application.HeaderText, "Our header");
    ASSERT_EQ(page->boxes.size(), 1U);
    EXPECT_EQ(page->boxes[0],
              "This will restore the Preferences for the entire application to their default states "
              "and then close the Preferences Dialog.\n\nProceed with the restore?");

    page->answers = {mfc::IDYES, mfc::IDOK};
    Click(row);
    EXPECT_EQ(Rows(kOwner), 0);
    EXPECT_GT(Rows(kOwner + 1), 0) << "other users keep their settings";
    // The preferences in memory are reset as well as the rows: the search limit goes from 55 back
    // to 400.
    EXPECT_EQ(application.HeaderText, "");
    EXPECT_EQ(application.SearchLimit, 400);
    // The order matters here: the sheet is closed last, after the window placement and the
    // documents have been dealt with.
    EXPECT_EQ(calls, (std::vector<std::string>{"connection", "placement", "documents", "close"}));
    // One box from the first click and two from the second, the question and the closing notice.
    ASSERT_EQ(page->boxes.size(), 3U);
    EXPECT_EQ(page->boxes[2], "The program settings have been reset to their original configuration.");
}

TEST_P(PreferenceButtonsTest, RestoreWarningsClearsTheStoppedMessagesWhenAsked)
{
    GetApplicationServices().GetStoppedMessages() = {"Save changes?", "Delete item?"};
    auto* row = new CCustomItemGridRestoreWarningButton("Reset Warning Dialogs", "Reset", "Reset", true);
    page->category->AddChildItem(row);
    // Cancel has to leave both messages in the list; only the OK queued for the second click
    // clears it.
    page->answers = {mfc::IDCANCEL};
    Click(row);
    EXPECT_EQ(GetApplicationServices().GetStoppedMessages().size(), 2U);
    page->answers = {mfc::IDOK, mfc::IDOK};
    Click(row);
    EXPECT_TRUE(GetApplicationServices().GetStoppedMessages().empty());
    ASSERT_EQ(page->boxes.size(), 3U);
    EXPECT_EQ(page->boxes[2], "All warning dialogs will now be shown.");
    EXPECT_TRUE(row->GetCheck()) << "the row's state is not what the button is for";
}

TEST_P(PreferenceButtonsTest, ApplyLabelSettingsWritesTheDefaultLayoutIntoEveryLabel)
{
    for (long label : {2000001, 2000002}) {
        conn_->Execute(L"INSERT INTO BaseFoodName (PrimaryKey, Description) VALUES (?, 'label')",
                       {ado::Variant::FromI4(label)});
        // A top of 9 marks a layout row as untouched; the default layouts use other values, so
        // counting the nines shows how many rows were left alone.
        conn_->Execute(L"INSERT INTO LabelPageLayout (PrimaryKey, LabelObjectType, LabelObjectTop, "
                       L"LabelObjectFont) VALUES (?, 2, 9, 'Old,1,1')",
                       {ado::Variant::FromI4(label)});
    }
    // The second text holds top, left, width and height in that order; the four numbers all
    // differ, so a mix-up would show in the checks below.
    application.SetDefaultLabelLayout(2,
                                      CLabelLayoutTexts{"2,1,0,1,1,\"\"", "1.25,0.5,3,4.75", "Arial,10,700"});
    auto* row = new CCustomItemGridApplyLabelPrefs("Apply to Labels", "Apply", "Apply", true);
    page->category->AddChildItem(row);

    page->answers = {mfc::IDNO};
    Click(row);
    EXPECT_EQ(conn_->Query(L"SELECT * FROM LabelPageLayout WHERE LabelObjectTop = 9")->GetRecordCount(), 2);
    ASSERT_EQ(page->captions.size(), 1U);
    EXPECT_EQ(page->captions[0], "Apply all Settings");
    EXPECT_EQ(page->boxes[0], "Would you like to apply all label settings to all existing Labels?");

    page->answers = {mfc::IDYES};
    Click(row);
    _RecordsetPtr rs = conn_->Query(L"SELECT * FROM LabelPageLayout WHERE LabelObjectType = 2");
    ASSERT_EQ(rs->GetRecordCount(), 2);
    for (; !rs->GetEndOfFile(); rs->MoveNext()) {
        EXPECT_DOUBLE_EQ(rs->GetValue(L"LabelObjectTop").R8(), 1.25);
        EXPECT_DOUBLE_EQ(rs->GetValue(L"LabelObjectLeft").R8(), 0.5);
        EXPECT_DOUBLE_EQ(rs->GetValue(L"LabelObjectWidth").R8(), 3.0);
        EXPECT_DOUBLE_EQ(rs->GetValue(L"LabelObjectHeight").R8(), 4.75);
        // Compared with zero rather than with one, so the check does not depend on which nonzero
        // number stands for true.
        EXPECT_NE(rs->GetValue(L"HideLabelObject").BoolRaw(), 0);
        EXPECT_EQ(rs->GetValue(L"HideLabelObjectFrame").BoolRaw(), 0);
        EXPECT_EQ(rs->GetValue(L"LabelObjectFont").String(), L"Arial,10,700");
    }
}

TEST_P(PreferenceButtonsTest, ApplyLabelSettingsChangesEveryObjectTypeOrNone)
{
    // Two labels with two object types each give four rows, all starting with the marker value 9.
    for (long label : {2000001, 2000002}) {
        conn_->Execute(L"INSERT INTO BaseFoodName (PrimaryKey, Description) VALUES (?, 'label')",
                       {ado::Variant::FromI4(label)});
        for (int type : {2, 3}) {
            conn_->Execute(L"INSERT INTO LabelPageLayout (PrimaryKey, LabelObjectType, LabelObjectTop) "
                           L"VALUES (?, ?, 9)",
                           {ado::Variant::FromI4(label), ado::Variant::FromI4(type)});
        }
    }
    // The rows of the second object type refuse every change.
    if (GetParam() == korvana::test::Backend::SQLite) {
        // RAISE(ABORT) undoes only the failing statement and leaves the transaction open, so the
        // first type's update disappears only if the button's code rolls it back itself.
        conn_->Execute(L"CREATE TRIGGER LockType3 BEFORE UPDATE ON LabelPageLayout "
                       L"WHEN NEW.LabelObjectType = 3 BEGIN SELECT RAISE(ABORT, 'type 3 is locked'); END");
    } else {
        // PostgreSQL needs a separate trigger function, and it must return NEW for the other
        // types: a BEFORE row trigger that returns null would silently skip the update instead of
        // letting it through.
        conn_->Execute(L"CREATE FUNCTION LockType3() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       L"IF NEW.LabelObjectType = 3 THEN RAISE EXCEPTION 'type 3 is locked'; END IF; "
                       L"RETURN NEW; END $$");
        conn_->Execute(L"CREATE TRIGGER LockType3 BEFORE UPDATE ON LabelPageLayout "
                       L"FOR EACH ROW EXECUTE FUNCTION LockType3()");
    }
    application.SetDefaultLabelLayout(2,
                                      CLabelLayoutTexts{"2,1,0,1,1,\"\"", "1.25,0.5,3,4.75", "Arial,10,700"});
    application.SetDefaultLabelLayout(3, CLabelLayoutTexts{"3,0,0,1,1,\"\"", "2,0.5,3,1", "Arial,8,400"});
    std::vector<std::string> reported;
    // The display callback refers to a local vector and TearDown does not reset it, so it is
    // cleared right after the click.
    GetApplicationServices().GetErrorHandler().SetDisplay(
        [&reported](const CErrorMessage& texts) { reported.push_back(texts.headline); });
    auto* row = new CCustomItemGridApplyLabelPrefs("Apply to Labels", "Apply", "Apply", true);
    page->category->AddChildItem(row);
    page->answers = {mfc::IDYES};
    Click(row);
    GetApplicationServices().GetErrorHandler().SetDisplay({});
    EXPECT_EQ(conn_->Query(L"SELECT * FROM LabelPageLayout WHERE LabelObjectTop = 9")->GetRecordCount(), 4)
        << "the first type's change went back with the second's failure";
    EXPECT_EQ(reported, std::vector<std::string>{"Failed to apply the label settings"});
    // Checks that the failure left no transaction open on the shared connection.
    EXPECT_EQ(conn_->TransactionLevel(), 0);
}

// The TEST_P cases run only once they are instantiated; GetParam() then tells a test which backend
// it is on.
KORVANA_ON_BOTH_BACKENDS(PreferenceButtonsTest);

} // namespace
