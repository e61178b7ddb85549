// The label settings on a real display: the user shows a stored recipe as its
// label, opens Settings from the label view's context menu, switches the
// country from the United States to Canada and presses OK: the panel turns
// bilingual. A voluntary nutrient ticked on its page shows as a row of the
// panel. A second change that is cancelled leaves the stored options as they
// were.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/gui/JourneyExit.h"
#include "tests/gui/JourneyQueries.h"
#include "tests/support/SourceTree.h"

#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/UlvoMainFrame.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "labelgen/core/LabelProxy.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelview/LabelView.h"
#include "labelview/LabelViewCommands.h"
#include "platform/mfc/Frames.h"
#include "platform/toolkit/PropertyGrid.h"
#include "platform/win/TextConversion.h"
#include "refdata/lookups/NutrientMap.h"
#include "settingsui/GeneralLabelSettings.h"
#include "settingsui/LabelSettingsCommands.h"
#include "settingsui/LabelSettingsSheet.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Every stored option row of the item, as sorted texts.
std::vector<std::string> OptionRows(const _ConnectionPtr& connection, long key)
{
    std::vector<std::string> rows;
    for (const wchar_t* table :
         {L"LabelOptionSelected", L"LabelOptionNutrient", L"LabelOptionLanguage", L"LabelOption"}) {
        _RecordsetPtr rs =
            connection->Query(std::wstring(L"SELECT * FROM ") + table + L" WHERE PrimaryKey = ?",
                              {ado::Variant::FromI4(static_cast<std::int32_t>(key))});
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            std::string row = win::WideToUtf8(table) + ":";
            ado::Fields* fields = rs->GetFields();
            for (long i = 0; i < fields->GetCount(); ++i) {
                const std::string name = win::WideToUtf8(fields->GetItem(i)->GetName());
                if (name == "RowId")
                    continue;
                const ado::Variant value = fields->GetItem(i)->GetValue();
                double number = 0;
                std::string text;
                if (value.Type() == ado::VT_BSTR)
                    text = win::WideToUtf8(value.String());
                else if (value.ToDouble(number))
                    text = std::to_string(number);
                row += " " + name + "=" + text;
            }
            rows.push_back(row);
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

QAction* FindAction(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Opens Settings from the view's context menu; the sheet is driven by the step.
void RunSettings(CLabelViewBase* view, const std::function<void(CLabelSettingsSheetXTP&)>& step)
{
    std::unique_ptr<QMenu> menu(view->CreateContextMenu());
    QAction* settings = FindAction(menu.get(), QStringLiteral("&Settings..."));
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(settings->isEnabled());
    mfc::SetDialogRunner([&](mfc::CDialog& dialog) {
        auto* sheet = dynamic_cast<CLabelSettingsSheetXTP*>(&dialog);
        ASSERT_NE(sheet, nullptr);
        QTest::qWait(100);
        step(*sheet);
    });
    settings->trigger();
    mfc::SetDialogRunner({});
    QTest::qWait(200);
}

// The grid of the page on show has its captions and values whole.
void ExpectWholeTexts(CLabelSettingsSheetXTP& sheet)
{
    auto* page = dynamic_cast<CLabelGridPageXTP*>(sheet.GetActivePage());
    if (page == nullptr || page->GetGrid() == nullptr)
        return;
    CXTPPropertyGrid* grid = page->GetGrid();
    EXPECT_LE(grid->GetWidthForWholeTexts(), grid->width())
        << page->GetCaption() << " at " << sheet.width() << "x" << sheet.height();
    // And no wider: the captions' column ends after the widest caption, and
    // the grid is no wider than its captions and values unless the sheet is
    // at the width it opens at for its pages.
    const QAbstractItemView* lines = grid->GetView();
    const QTreeView* tree = grid->GetView();
    const int slack = sheet.fontMetrics().averageCharWidth() * 3;
    EXPECT_LE(tree->header()->sectionSize(0),
              std::max(lines->sizeHintForColumn(0), tree->header()->minimumSectionSize()) + slack)
        << page->GetCaption() << ": the captions' column is wider than its captions";
    const int needed = lines->sizeHintForColumn(0) + lines->sizeHintForColumn(1) + 2 * lines->frameWidth() +
                       lines->verticalScrollBar()->sizeHint().width();
    const QRect screen = sheet.screen()->availableGeometry();
    EXPECT_TRUE(sheet.width() < screen.width() * 9 / 10 || grid->width() <= needed + slack)
        << page->GetCaption() << ": the sheet is " << sheet.width() << " wide for texts of " << needed;
}

void ChooseCountry(CLabelSettingsSheetXTP& sheet, int country)
{
    // The sheet opens on the page it was left on last time.
    ASSERT_TRUE(sheet.SetActivePage(0));
    auto* general = dynamic_cast<CLabelSettingsGeneralXTP*>(sheet.GetPage(0));
    ASSERT_NE(general, nullptr);
    CXTPPropertyGridItem* row = general->GetGrid()->FindItem(labelsettings::kRowCountry);
    const int index = row->GetConstraints()->FindConstraintByData(country);
    ASSERT_GE(index, 0);
    row->OnValueChanged(row->GetConstraints()->GetAt(index)->GetText());
}

TEST(LabelSettingsJourney, CountryVoluntaryNutrientAndCancelFromTheLabelView)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CAppEnvironment env;
    CKorvanaApp app;
    app.AddCommandTarget(std::make_unique<CLabelSettingsCommands>());
    InstallLabelView(app);
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    frame->resize(1400, 1000);
    _ConnectionPtr connection = app.OpenDatabaseConnection(0);
    ASSERT_NE(connection, nullptr);
    ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"), connection,
                               kImportReplace, true, nullptr));
    const long recipe =
        QueryKey(connection,
                 L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Apple butter'");
    ASSERT_GT(recipe, 0);
    ASSERT_EQ(app.OpenSelectedItems({CItemKey(recipe, 1, 2)}, 2), 1);
    ASSERT_TRUE(mfc::RouteCommand(frame, labelview::ID_VIEW_RECIPE_LABEL));
    QTest::qWait(200);
    auto* view = dynamic_cast<CLabelProxyView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    frame->MDIGetActive()->showMaximized();
    CLabelInterface* label = view->GetLabelInterface();
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->GetCountry(), 0);
    EXPECT_EQ(label->GetNutritionFactsHeading().find(" / "), std::string::npos);

    // United States to Canada, OK: the panel is Canada's, in two languages.
    RunSettings(view, [&](CLabelSettingsSheetXTP& sheet) {
        EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Recipe Label Settings"));
        ChooseCountry(sheet, 1);
        QTest::qWait(100);
        SaveShot(&sheet, QStringLiteral("label-settings-general"));
        ExpectControlsInside(&sheet);
        ExpectWholeTexts(sheet);
        sheet.PressButton(mfc::PSBTN_OK);
    });
    label = view->GetLabelInterface();
    EXPECT_EQ(label->GetCountry(), 1);
    EXPECT_TRUE(label->IsBilingual());
    EXPECT_NE(label->GetNutritionFactsHeading().find(" / "), std::string::npos);
    SaveShot(frame, QStringLiteral("label-settings-canada"));

    // A voluntary nutrient of Canada's panel that it does not show yet.
    int voluntary = -1;
    for (int i = 0; i < vdk::GetNutrientInfoCount() && voluntary < 0; ++i) {
        const int key = vdk::GetNutrientInfoAt(i).GetNutrientKey();
        CLabelNutrientRow row;
        if (label->GetLabelOption()->IsVoluntaryRow(key) && !label->IsVoluntaryNutrient(key) &&
            !label->GetNutrientRow(row, key))
            voluntary = key;
    }
    ASSERT_GE(voluntary, 0);
    RunSettings(view, [&](CLabelSettingsSheetXTP& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(3));
        auto* page = dynamic_cast<CLabelSettingsVoluntaryXTP*>(sheet.GetPage(3));
        ASSERT_NE(page, nullptr);
        QTest::qWait(100);
        SaveShot(&sheet, QStringLiteral("label-settings-voluntary"));
        ExpectControlsInside(&sheet);
        ExpectWholeTexts(sheet);
        CXTPPropertyGridItem* found = nullptr;
        for (int c = 0; c < 4 && found == nullptr; ++c)
            found = page->GetGrid()->GetCategories()->GetAt(c)->GetChilds()->FindItem(voluntary);
        auto* check = dynamic_cast<CXTPPropertyGridItemBool*>(found);
        ASSERT_NE(check, nullptr);
        check->SetBool(true);
        sheet.PressButton(mfc::PSBTN_OK);
    });
    label = view->GetLabelInterface();
    EXPECT_TRUE(label->IsVoluntaryNutrient(voluntary));
    CLabelNutrientRow shown;
    EXPECT_TRUE(label->GetNutrientRow(shown, voluntary));

    // Saved; then a change to Mexico that is cancelled leaves the stored rows.
    ASSERT_TRUE(mfc::RouteCommand(frame, shell::ID_FILE_SAVE));
    const std::vector<std::string> stored = OptionRows(connection, recipe);
    ASSERT_FALSE(stored.empty());
    RunSettings(view, [&](CLabelSettingsSheetXTP& sheet) {
        ChooseCountry(sheet, 3);
        // Every page on the way, as the user sees it.
        const char* shots[] = {"",
                               "label-settings-format",
                               "label-settings-nutrient",
                               "",
                               "label-settings-object-properties",
                               "label-settings-supplement"};
        for (int page : {1, 2, 4, 5}) {
            ASSERT_TRUE(sheet.SetActivePage(page));
            QTest::qWait(100);
            SaveShot(&sheet, QString::fromLatin1(shots[page]));
            ExpectControlsInside(&sheet);
            ExpectWholeTexts(sheet);
        }
        ASSERT_TRUE(sheet.SetActivePage(3));
        sheet.PressButton(mfc::PSBTN_CANCEL);
    });
    EXPECT_EQ(view->GetLabelInterface()->GetCountry(), 1);
    auto* document = dynamic_cast<CRecipeDoc*>(frame->GetActiveDocument());
    ASSERT_NE(document, nullptr);
    document->SetModifiedFlag(true);
    ASSERT_TRUE(mfc::RouteCommand(frame, shell::ID_FILE_SAVE));
    EXPECT_EQ(OptionRows(connection, recipe), stored);
    EXPECT_TRUE(env.errors.empty()) << env.errors.front().headline;

    connection.reset();
    ExitJourneyProgram(app, frame);
}

} // namespace
