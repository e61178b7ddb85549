// A person's window on a real display. No menu of the program opens a
// person, so the person is made in code and opened in the window as the
// person documents of other parts are. The user searches a stored food
// into the diet log, finds it in the Diet table under its day and meal,
// adds a day from the table's right-click menu, deletes the food with the
// Delete key (its meal goes with it) and looks at the Clinical table's menu;
// the notes and function-key panes stand below with their captions.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/gui/JourneyExit.h"
#include "tests/gui/JourneyQueries.h"

#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/UlvoMainFrame.h"
#include "editors/FoodEditorSheets.h"
#include "persons/Person.h"
#include "platform/mfc/Frames.h"
#include "platform/toolkit/DockingPanes.h"
#include "platform/toolkit/ReportControl.h"
#include "reports/framework/ModifyFoodlistItemDialog.h"
#include "reports/items/PersonDietReport.h"
#include "reports/items/PersonReportForm.h"
#include "reports/items/PersonReportView.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

// The entries of the next right-click menu (id → enabled), choosing the
// command given (0: none).
std::map<int, bool> RightClick(CReportControl* control, int choose, QString* menuName = nullptr)
{
    std::map<int, bool> states;
    CReportControl::SetContextMenuRunner([&](QMenu& menu) -> QAction* {
        if (menuName != nullptr)
            *menuName = menu.objectName();
        QAction* chosen = nullptr;
        for (QAction* action : menu.actions()) {
            if (action->isSeparator())
                continue;
            states[action->data().toInt()] = action->isEnabled();
            if (action->data().toInt() == choose)
                chosen = action;
        }
        return chosen;
    });
    control->ShowContextMenu({5, 5});
    CReportControl::SetContextMenuRunner({});
    return states;
}

} // namespace

TEST(PersonWindowJourney, AStoredFoodGoesIntoTheDietTableAndTheDeleteKeyTakesItOut)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CAppEnvironment env;
    CKorvanaApp app;
    InstallItemEditors(app);
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    frame->resize(1400, 1100);
    _ConnectionPtr connection = app.OpenDatabaseConnection(0);
    ASSERT_NE(connection, nullptr);
    const long food = QueryKey(
        connection, L"SELECT MIN(PrimaryKey) AS N FROM BaseFoodName WHERE Type = 1 AND PrimaryKey < 2000000");
    ASSERT_GT(food, 0);

    auto* document = new CPersonDoc;
    {
        auto person = std::make_unique<CPerson>(CItemKey(2'000'102, 1, CPerson::kDataType));
        ASSERT_TRUE(person->CreateLists());
        person->SetFirstName("Anna");
        person->SetLastName("Berg");
        person->GetProfile().Set(-1, 30, 177, 70, 0, 1, 0);
        SYSTEMTIME monday{};
        monday.wYear = 2024;
        monday.wMonth = 5;
        monday.wDay = 6;
        monday.wHour = 12;
        ASSERT_NE(person->AddDay("Monday", monday), nullptr);
        document->SetBaseFood(std::move(person));
    }
    document->SetTitle("Anna Berg");
    CPersonReportView* view = OpenPersonReport(*document);
    ASSERT_NE(view, nullptr);
    QTest::qWait(300);
    EXPECT_EQ(frame->GetActiveView(), view);
    mfc::CMDIChildWnd* personFrame = frame->MDIGetActive();
    personFrame->resize(1000, 760);
    QTest::qWait(200);
    CPerson* person = view->GetPersonReportHandler().GetPerson();

    // The panes: the form with the person's name as caption, the notes
    // below; the function keys join them once the preferences ask for
    // their legend, with the Diet table's keys.
    auto* panes = dynamic_cast<CPersonReportChildFrame*>(personFrame)->GetDockingPaneManager();
    CXTPDockingPane* formPane = panes->FindPane(items::IDD_PERSON_REPORT_FORM);
    ASSERT_NE(formPane, nullptr);
    ASSERT_NE(formPane->GetDockWidget(), nullptr);
    EXPECT_EQ(formPane->GetDockWidget()->windowTitle(), QStringLiteral("Name: Anna Berg"));
    CPreferences* preferences = app.GetPreferences();
    ASSERT_NE(preferences, nullptr);
    const int legendBefore = preferences->ShowFunctionKeysLegend;
    preferences->ShowNotes = 1;
    preferences->ShowFunctionKeysLegend = 1;
    document->UpdateAllViews(nullptr, 0);
    QTest::qWait(300);
    for (const auto& [id, title] :
         {std::pair{IDD_FOODLIST_NOTES, "Notes:"}, std::pair{IDD_FOODLIST_FKEYS, "Function Keys:"}}) {
        CXTPDockingPane* pane = panes->FindPane(id);
        ASSERT_NE(pane, nullptr) << id;
        ASSERT_NE(pane->GetDockWidget(), nullptr) << id;
        EXPECT_TRUE(pane->GetDockWidget()->isVisible()) << id;
        EXPECT_EQ(pane->GetDockWidget()->windowTitle(), QString::fromUtf8(title));
    }
    auto* legend = panes->FindPane(IDD_FOODLIST_FKEYS)->GetDockWidget()->findChild<QPlainTextEdit*>();
    ASSERT_NE(legend, nullptr);
    EXPECT_TRUE(legend->toPlainText().contains(QStringLiteral("F3"))) << legend->toPlainText().toStdString();

    // Search: the typed text goes to the item choice; the item dialog puts
    // the food into Monday's breakfast.
    CPersonDietEditHandler& diet = view->GetPersonReportHandler().GetDietEditHandler();
    std::string searched;
    diet.SetSelector([&](const std::string&, const CSelectionCriteria& criteria, CItemKey& chosen) {
        if (!searched.empty())
            return false;
        searched = criteria.GetText(0);
        chosen = CItemKey(food, 1, 1);
        return true;
    });
    env.dialogAction = [](mfc::CDialog& dialog) {
        for (auto* combo : dialog.findChildren<QComboBox*>()) {
            for (const QString& text : {QStringLiteral("Monday"), QStringLiteral("Breakfast")}) {
                if (combo->findText(text) >= 0)
                    combo->setCurrentIndex(combo->findText(text));
            }
        }
        auto* quantity = dialog.findChild<QLineEdit*>("IDC_MFI_QUANTITY");
        quantity->clear();
        QTest::keyClicks(quantity, "25");
        auto* measure = dialog.findChild<QLineEdit*>("IDC_MFI_MEASURE");
        measure->clear();
        QTest::keyClicks(measure, "g");
        dynamic_cast<CModifyFoodlistItemDialog&>(dialog).OnOK();
    };
    QWidget* form = view->GetFormView();
    auto* search = form->findChild<QLineEdit*>(QString::number(items::IDC_PERSON_SEARCH_TEXT));
    search->setFocus();
    QTest::keyClicks(search, "butter");
    QTest::mouseClick(form->findChild<QPushButton*>(QString::number(items::IDC_PERSON_SEARCH)),
                      Qt::LeftButton);
    QTest::qWait(300);
    diet.SetSelector({});
    env.dialogAction = {};
    EXPECT_EQ(searched, "butter");
    EXPECT_TRUE(search->text().isEmpty());
    CFoodlist* monday = person->GetIntake(0);
    ASSERT_NE(monday, nullptr);
    ASSERT_EQ(monday->GetFoodlistItemCount(), 1);
    CFoodlistItem* added = monday->GetFoodlistItem(0)->GetFoodlist()->GetFoodlistItem(0);
    ASSERT_NE(added, nullptr);
    const int addedKey = added->GetFoodlistItemKey();
    CReportControl* table = view->GetReportControl();
    EXPECT_EQ(table, view->GetDietControl());
    ASSERT_EQ(table->GetSelectedRows()->GetCount(), 1);
    EXPECT_EQ(static_cast<int>(table->GetSelectedRows()->GetAt(0)->GetRecord()->GetItem(0)->GetItemData()),
              addedKey);
    EXPECT_TRUE(document->IsModified());
    SaveShot(frame, QStringLiteral("person-diet"));

    // The right-click menu of the Diet table (the click puts the focus in
    // the table): Add Day adds a day.
    QApplication::setActiveWindow(frame);
    table->setFocus();
    QTest::qWait(50);
    QString menuName;
    const std::map<int, bool> states = RightClick(table, ID_PERSON_ADD_DAY, &menuName);
    QTest::qWait(200);
    EXPECT_EQ(menuName, QStringLiteral("ReportContextMenu%1").arg(IDR_PERSON_DIET_MENU));
    EXPECT_EQ(states.size(), 15U);
    for (const int enabled : {ID_EDIT_COPY, ID_FOODLIST_ADD_ITEM, ID_FOODLIST_DELETE_ITEM, ID_PERSON_ADD_DAY})
        EXPECT_TRUE(states.at(enabled)) << enabled;
    EXPECT_EQ(person->GetIntakeCount(), 2);

    // Without days shown there is no day to add, on any table.
    const auto addDayEnabled = [frame] {
        mfc::CCmdUI ui(ID_PERSON_ADD_DAY);
        mfc::UpdateCommandUI(frame, ui);
        return ui.IsEnabled();
    };
    EXPECT_TRUE(addDayEnabled());
    const int daysBefore = preferences->ShowPersonDays;
    preferences->ShowPersonDays = 0;
    EXPECT_FALSE(addDayEnabled());
    preferences->ShowPersonDays = daysBefore;

    // The food's row again, then Delete: asked, the food and its meal go.
    table = view->GetReportControl();
    for (int level = 0; level < 3; ++level)
        table->ExpandAll();
    ASSERT_TRUE(diet.SelectItemRow(table, addedKey));
    table->setFocus();
    env.messageAnswer = mfc::IDYES;
    env.messages.clear();
    QTest::keyClick(table, Qt::Key_Delete);
    QTest::qWait(200);
    ASSERT_EQ(env.messages.size(), 1U);
    EXPECT_EQ(env.messages.front(), "Are you sure you want to delete the selected item(s)?");
    EXPECT_EQ(person->GetIntake(0)->GetFoodlistItemCount(), 0) << "the meal left empty goes too";

    // Clinical: its own menu; the Search button adds.
    auto* tabs = form->findChild<QTabBar*>(QString::number(items::IDC_PERSON_TABS));
    tabs->setCurrentIndex(2);
    QTest::qWait(200);
    EXPECT_EQ(form->findChild<QPushButton*>(QString::number(items::IDC_PERSON_SEARCH))->text(),
              QStringLiteral("Add..."));
    EXPECT_EQ(legend->toPlainText(), QStringLiteral("F1 - Help")) << "the other tables have help only";
    RightClick(view->GetReportControl(), 0, &menuName);
    EXPECT_EQ(menuName, QStringLiteral("ReportContextMenu%1").arg(IDR_PERSON_CLINICAL_MENU));
    SaveShot(frame, QStringLiteral("person-clinical"));
    tabs->setCurrentIndex(0);
    QTest::qWait(100);

    preferences->ShowFunctionKeysLegend = legendBefore;
    env.messageAnswer = mfc::IDNO;
    document->SetModifiedFlag(false);
    personFrame->close();
    QTest::qWait(200);
    connection.reset();
    ExitJourneyProgram(app, frame);
}
