// The item editor sheets on a real display. The user makes a new recipe from
// the New menu: the recipe sheet opens on its first page, the user goes
// through its pages to the preparation method (typing the times), to HACCP
// (ticking a point in the Edit HACCP dialog) and to Notes, confirms, and
// saves the recipe. Opened again, the recipe's sheet shows what was typed
// and its Audits page lists the recipe's stored audit entries. The other
// editor windows (the ingredient sheet in preview, the person sheet, both
// Save As dialogs) are shown once, to look at and to check that their
// controls fit.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"

#include "app/GroupTreeCtrls.h"
#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/UlvoMainFrame.h"
#include "editors/BaseDocAuditsPageXTP.h"
#include "editors/EditHACCPDialog.h"
#include "editors/FoodEditorSheets.h"
#include "editors/RecipeHACCPPageXTP.h"
#include "editors/SaveAsDialogs.h"
#include "foodmodel/AuditList.h"
#include "foodmodel/Ingredient.h"
#include "foodmodel/Recipe.h"
#include "persons/Person.h"
#include "platform/mfc/Frames.h"
#include "resources/resource.h"
#include "searchui/SelectBaseFoodDialog.h"
#include "settings/Preferences.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

// Starts the whole program on a real X display with the item editors installed, then drives its
// modal windows through env.dialogAction, a callback that is handed each dialog as it runs.
// Because a modal window holds up the call that opened it, a test sets the callback first, opens
// the window, and checks results once that call returns. SetUp also turns the audit trail on and
// adds the HACCP points that the first test ticks, while the fixture's own connection lets a test
// compare what the windows showed with what was stored. TearDown undoes the shared state in a
// fixed order so that the next test starts fresh.
class CJourneyAuditList : public CAuditList
{
public:
    std::string GetDateFormat() const override { return "%m/%d/%Y"; }
    // The format passed in is ignored; the text is fixed as month/day/year and a 24-hour time. 3
    // July 2024, five past nine, gives "07/03/2024 09:05".
    std::string FormatDateTime(const SYSTEMTIME& t, const std::string&) const override
    {
        // SYSTEMTIME fields are 16-bit, so even five digits in each of the five fields plus four
        // separators make 29 characters, which fits with the terminator.
        char text[40];
        std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d", t.wMonth, t.wDay, t.wYear, t.wHour,
                      t.wMinute);
        return text;
    }
    // Returns the same class, so a list made from this one keeps these date formats instead of
    // falling back to the base class.
    std::unique_ptr<CAuditList> CreateNew() const override { return std::make_unique<CJourneyAuditList>(); }
};

// Reads one number from the first row. The SQL must name its column N, hence the "AS N" in the
// callers. With no row the result is -1, which neither a count nor a stored key can be.
long QueryLong(_ConnectionPtr connection, const std::wstring& sql)
{
    _RecordsetPtr rs = connection->Execute(sql, nullptr, 0);
    std::int64_t value = -1;
    if (rs != nullptr && !rs->GetEndOfFile())
        rs->GetValue(L"N").ToInt64(value);
    return static_cast<long>(value);
}

// Shows the window's present state on the screen before it is pictured.
void Look(QWidget* window, const QString& name)
{
    // A fatal assertion in this helper leaves only the helper; the calling test goes on without
    // the picture.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Runs the event loop for a moment so that pending layout and painting are done before the
    // controls are measured and the picture is taken.
    QTest::qWait(120);
    ExpectControlsInside(window);
    SaveShot(window, name);
}

// Makes a page caption usable as part of a file name. A slash would otherwise be taken as a folder
// separator; each character is replaced by itself, so "Notes / Tips" becomes "notes---tips".
QString ShotName(const std::string& caption)
{
    QString name = QString::fromStdString(caption).toLower();
    name.replace(u' ', u'-');
    name.replace(u'/', u'-');
    return name;
}

class EditorSheetsJourney : public ::testing::Test
{
protected:
    // Installs the editors and the audit list maker before InitInstance starts the program. When
    // an assertion here fails, googletest skips the test body but still calls TearDown, so the
    // members may be only partly set by then.
    void SetUp() override
    {
        // Exposure, mouse presses and pictures are checked on a shown window, so another Qt
        // platform plugin, such as offscreen, stops the test here.
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        InstallItemEditors(app);
        app.SetAuditListMaker([] { return std::make_unique<CJourneyAuditList>(); });
        ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
        frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        app.GetPreferences()->ShowAuditTrail = 1;
        // The script run on this connection makes heading 2100010 (text 2100001, "Cooking") the
        // parent of points 2100011 (text 2100002, "Cook until...") and 2100012 (text 2100003). The
        // test looks for 2100011 in the tree and later in the stored rows.
        connection = app.OpenDatabaseConnection(0);
        ASSERT_NE(connection, nullptr);
        // The company's own HACCP points, as its users added them.
        connection->ExecuteScript(LR"(
            INSERT INTO HACCP (HACCPtxtID, Name) VALUES (2100001, 'Cooking');
            INSERT INTO HACCP (HACCPtxtID, Name) VALUES (2100002, 'Cook until the centre of the cake reaches 95 C');
            INSERT INTO HACCP (HACCPtxtID, Name) VALUES (2100003, 'Cool below 5 C within two hours');
            INSERT INTO URecipeHACCPInfo (HACCPKey, IsHeading, HACCPType, HACCPtxtID) VALUES (2100010, TRUE, 1, 2100001);
            INSERT INTO URecipeHACCPInfo (HACCPKey, IsHeading, HACCPType, HACCPtxtID) VALUES (2100011, FALSE, 1, 2100002);
            INSERT INTO URecipeHACCPInfo (HACCPKey, IsHeading, HACCPType, HACCPtxtID) VALUES (2100012, FALSE, 1, 2100003);
            INSERT INTO URecipeHACCPTree (ParentKey, ChildKey) VALUES (2100010, 2100011);
            INSERT INTO URecipeHACCPTree (ParentKey, ChildKey) VALUES (2100010, 2100012);
        )");
    }

    void TearDown() override
    {
        connection.reset();
        // The callback refers to local variables of the test body, which are gone by now; a dialog
        // opened during exit would otherwise reach them.
        env.dialogAction = {};
        // Null when SetUp stopped before it found the main window; then there is nothing to close,
        // but ExitInstance still runs.
        if (frame != nullptr) {
            // Answers No to a save question raised on exit, so leaving does not store changes.
            env.messageAnswer = mfc::IDNO;
            mfc::RouteCommand(frame, shell::ID_APP_EXIT);
            delete frame;
            // The window has just been deleted, so the program's pointer to it is cleared before
            // ExitInstance can use it.
            app.m_pMainWnd = nullptr;
        }
        app.ExitInstance();
        // What the editors installed and remembered goes with the program.
        CSelectBaseFoodDialog::SetPreviewFunction({});
        // The first test expects its sheet to open on page 0; a page remembered from an earlier
        // run would break that.
        ForgetLastActivePages();
    }

    // Picks the item documents out of the open ones. The pointers are borrowed, so a result must
    // not be used after one of its documents has closed.
    std::vector<CBaseFoodDocument*> OpenDocuments() const
    {
        std::vector<CBaseFoodDocument*> documents;
        for (mfc::CDocument* document : app.GetOpenDocuments())
            if (auto* item = dynamic_cast<CBaseFoodDocument*>(document))
                documents.push_back(item);
        return documents;
    }

    // Members are destroyed in reverse order: the connection first, then the program, and the
    // environment last, so that it outlives the program using it.
    CAppEnvironment env;
    CKorvanaApp app;
    CUlvoMainFrame* frame = nullptr;
    _ConnectionPtr connection;
};

} // namespace

TEST_F(EditorSheetsJourney, ANewRecipeGoesThroughItsSheetAndIsStoredWithItsMethodAndHACCPPoints)
{
    bool auditCommentGiven = false;
    int sheets = 0;
    // This one callback serves all the dialogs of the journey and is entered again while it is
    // still running: pressing Edit on the HACCP page opens a second dialog inside the sheet's own
    // turn. It therefore tells dialogs apart by type or template number before it treats one as
    // the recipe sheet.
    env.dialogAction = [&](mfc::CDialog& dialog) {
        if (auto* haccp = dynamic_cast<CEditHACCPDialog*>(&dialog)) {
            Look(haccp, QStringLiteral("edit-haccp"));
            CSelectHACCPTreeCtrl* tree = haccp->GetTree();
            QTreeWidgetItem* point = tree->FindItemByKey(2100011);
            ASSERT_NE(point, nullptr);
            // A press on the point's box ticks it.
            tree->scrollToItem(point);
            // The rectangle is in viewport coordinates, so the press goes to the viewport and not
            // to the tree. Eight pixels in from the row's left edge falls on the check box, and
            // scrolling first brings the row into view.
            const QRect row = tree->visualItemRect(point);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 8, row.center().y()));
            EXPECT_TRUE(tree->IsKeyChecked(2100011));
            QTest::mouseClick(haccp->findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
            return;
        }
        if (dialog.GetDialogTemplateId() == 474) {
            // The save asks for the audit comment when the audit trail is on.
            if (auto* comment = dialog.findChild<QPlainTextEdit*>())
                QTest::keyClicks(comment, QStringLiteral("Created"));
            auditCommentGiven = true;
            Look(&dialog, QStringLiteral("new-audit-entry"));
            dialog.OnOK();
            return;
        }
        auto* sheet = dynamic_cast<CRecipePropertySheetXTP*>(&dialog);
        if (sheet == nullptr) {
            // The save's own questions (the name of a new item) keep what they propose.
            Look(&dialog, QStringLiteral("save-dialog-") + QString::number(dialog.GetDialogTemplateId()));
            dialog.OnOK();
            return;
        }
        ++sheets;
        EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Edit Recipe"));
        EXPECT_EQ(sheet->GetActiveIndex(), 0);
        // Every page once, in the order of the list beside them.
        for (int i = 0; i < sheet->GetPageCount(); ++i) {
            // A failed assertion here ends the callback, not the test, so the checks after the
            // menu command still run.
            ASSERT_TRUE(sheet->SetActivePage(i));
            Look(sheet, QStringLiteral("recipe-sheet-") + ShotName(sheet->GetPage(i)->GetCaption()));
        }
        ASSERT_TRUE(sheet->SetActivePageById(IDD_RECIPE_METHOD_PAGE));
        mfc::CPropertyPage* method = sheet->GetActivePage();
        QTest::keyClicks(method->GetDlgItem(IDC_METHOD_PREPARATION_TIME), QStringLiteral("20 min"));
        // This exact text is looked for again in the Recipe row and in the reopened sheet.
        QTest::keyClicks(method->GetDlgItem(IDC_METHOD_COOK_TIME), QStringLiteral("45 min"));
        QTest::keyClicks(method->GetDlgItem(IDC_METHOD_PAN_SIZE), QStringLiteral("9 inch round"));
        QTest::keyClicks(method->GetDlgItem(IDC_METHOD_INSTRUCTIONS), QStringLiteral("Cream the butter."));
        Look(sheet, QStringLiteral("recipe-sheet-method-typed"));

        ASSERT_TRUE(sheet->SetActivePageById(IDD_RECIPE_HACCP_PAGE));
        auto* haccpPage = dynamic_cast<CRecipeHACCPPageXTP*>(sheet->GetActivePage());
        ASSERT_NE(haccpPage, nullptr);
        // The press returns only after the Edit HACCP dialog has been answered by the first branch
        // above, so the page's list can be read straight away.
        QTest::mouseClick(qobject_cast<QPushButton*>(haccpPage->GetDlgItem(IDC_HACCP_PAGE_EDIT)),
                          Qt::LeftButton);
        // A point is listed indented under its heading; "Cook until" begins the text of point
        // 2100011.
        EXPECT_NE(haccpPage->GetListText().find("    - Cook until"), std::string::npos)
            << haccpPage->GetListText();
        Look(sheet, QStringLiteral("recipe-sheet-haccp-chosen"));

        ASSERT_TRUE(sheet->SetActivePage(sheet->GetPageIndex(sheet->GetPage(sheet->GetPageCount() - 1))));
        QTest::mouseClick(sheet->GetButton(mfc::PSBTN_OK), Qt::LeftButton);
    };
    // Does not return until the sheet has been closed, so the count and the new document can be
    // checked right after it.
    mfc::RouteCommand(frame, shell::ID_NEW_RECIPE);
    EXPECT_EQ(sheets, 1);
    ASSERT_EQ(OpenDocuments().size(), 1u);
    CBaseFoodDocument* document = OpenDocuments().front();
    EXPECT_EQ(document->GetItemName(), "New Recipe");

    // Closing asks to save; Yes stores it.
    env.messageAnswer = mfc::IDYES;
    // The close goes through the child window, as a user's would, which is what raises the save
    // question.
    auto* child = dynamic_cast<mfc::CMDIChildWnd*>(document->GetViews().front()->GetParentFrame());
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->close());
    // Qt does not carry out deleteLater requests in every round of event processing, so they are
    // sent explicitly. The document and child pointers are not used after this.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(100);
    const long key =
        QueryLong(connection,
                  L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'New Recipe'");
    // Keys of user items start at 2000000. The check also catches the -1 of a recipe that was not
    // stored, and it is fatal because the queries below need the key.
    ASSERT_GE(key, 2000000);
    EXPECT_EQ(
        QueryLong(connection, L"SELECT COUNT(*) AS N FROM Recipe WHERE CookTime = '45 min' AND RecipeKey = " +
                                  std::to_wstring(key)),
        1);
    // Reads the first row, the point ticked in the dialog; with no point stored the result would
    // be -1.
    EXPECT_EQ(QueryLong(connection, L"SELECT HACCPKey AS N FROM BaseFoodHACCP WHERE PrimaryKey = " +
                                        std::to_wstring(key)),
              2100011);
    const long storedAudits =
        QueryLong(connection,
                  L"SELECT COUNT(*) AS N FROM DocumentAuditTrail WHERE PrimaryKey = " + std::to_wstring(key));
    // An entry is demanded only if the save did ask for a comment; the count itself is compared
    // with the Audits page in either case.
    if (auditCommentGiven) {
        EXPECT_GE(storedAudits, 1);
    }

    // Opened again and edited: the sheet shows the method as typed, and the
    // Audits page lists what is stored of the recipe's audit trail.
    CBaseFoodDocument* reopened = app.OpenDocumentByKey(CItemKey(static_cast<int>(key), 1, 2));
    ASSERT_NE(reopened, nullptr);
    // A count cannot be -1, so the last comparison fails if the sheet never reached its Audits
    // page.
    int auditRows = -1;
    // Nothing is saved this time, so a dialog other than the recipe sheet is a failure.
    env.dialogAction = [&](mfc::CDialog& dialog) {
        auto* sheet = dynamic_cast<CRecipePropertySheetXTP*>(&dialog);
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(sheet->SetActivePageById(IDD_RECIPE_METHOD_PAGE));
        EXPECT_EQ(qobject_cast<QLineEdit*>(sheet->GetActivePage()->GetDlgItem(IDC_METHOD_COOK_TIME))->text(),
                  QStringLiteral("45 min"));
        // The HACCP page shows the stored point as it opens.
        ASSERT_TRUE(sheet->SetActivePageById(IDD_RECIPE_HACCP_PAGE));
        auto* haccpList =
            qobject_cast<QPlainTextEdit*>(sheet->GetActivePage()->GetDlgItem(IDC_HACCP_PAGE_LIST));
        ASSERT_NE(haccpList, nullptr);
        QTest::qWait(100);
        EXPECT_TRUE(haccpList->toPlainText().contains(QStringLiteral("    - Cook until")))
            << haccpList->toPlainText().toStdString();
        Look(sheet, QStringLiteral("recipe-sheet-haccp-reopened"));
        ASSERT_TRUE(sheet->SetActivePageById(IDD_DOC_AUDITS_PAGE));
        auto* audits = dynamic_cast<CBaseDocAuditsPageXTP*>(sheet->GetActivePage());
        ASSERT_NE(audits, nullptr);
        auditRows = audits->GetList()->GetRecords()->GetCount();
        Look(sheet, QStringLiteral("recipe-sheet-audits-stored"));
        sheet->PressButton(mfc::PSBTN_CANCEL);
    };
    // The sheet was left with Cancel, so the editor must report that nothing was accepted.
    EXPECT_FALSE(app.GetItemEditor()(*reopened, false));
    EXPECT_EQ(auditRows, storedAudits);
}

// Opens four windows one after another on items made in memory, replacing the callback before each
// kind of window. The items and sheets are locals, and each callback refers to them, so it must
// not be used past its own window.
TEST_F(EditorSheetsJourney, TheOtherEditorWindowsFitTheirControls)
{
    CIngredient ingredient(-1, 1, 1);
    ingredient.SetName("Cake flour");
    ingredient.SetNotes("Keep dry.");
    CIngredientFormPropertySheet ingredientSheet(&ingredient, IDS_INGREDIENT_INFORMATION, 0, true, frame);
    ingredientSheet.setWindowTitle(QStringLiteral("Edit Ingredient"));
    ingredientSheet.AddPages();
    env.dialogAction = [&](mfc::CDialog&) {
        for (int i = 0; i < ingredientSheet.GetPageCount(); ++i) {
            ASSERT_TRUE(ingredientSheet.SetActivePage(i)) << ingredientSheet.GetActivePage()->GetCaption();
            Look(&ingredientSheet,
                 QStringLiteral("ingredient-preview-") + ShotName(ingredientSheet.GetPage(i)->GetCaption()));
        }
        // In preview there is nothing to confirm: OK is hidden and the remaining button reads
        // "Close".
        EXPECT_FALSE(ingredientSheet.GetButton(mfc::PSBTN_OK)->isVisible());
        EXPECT_EQ(ingredientSheet.GetButton(mfc::PSBTN_CANCEL)->text(), QStringLiteral("Close"));
    };
    ingredientSheet.DoModal();

    CPerson person(CItemKey(-1, 1, 3));
    person.SetFirstName("Ann");
    person.SetLastName("Lee");
    CPersonFormPropertySheetXTP personSheet(&person, IDS_PERSON_INFORMATION,
                                            CPersonPropertySheetXTP::kEditMode, false, frame);
    personSheet.setWindowTitle(QStringLiteral("Edit Person"));
    env.dialogAction = [&](mfc::CDialog&) {
        for (int i = 0; i < personSheet.GetPageCount(); ++i) {
            ASSERT_TRUE(personSheet.SetActivePageWithoutLeaving(i));
            Look(&personSheet,
                 QStringLiteral("person-sheet-") + ShotName(personSheet.GetPage(i)->GetCaption()));
        }
    };
    personSheet.DoModal();

    env.dialogAction = [&](mfc::CDialog& dialog) { Look(&dialog, QStringLiteral("save-as")); };
    CBaseFoodSaveAsDialog saveAs("Lemon Cake", -1, -1, IDD_SAVE_AS_NAME, frame);
    saveAs.DoModal();
    env.dialogAction = [&](mfc::CDialog& dialog) { Look(&dialog, QStringLiteral("save-person")); };
    CPersonSaveAsDialog savePerson("Ann", "Lee", -1, -1, frame);
    savePerson.DoModal();
}
