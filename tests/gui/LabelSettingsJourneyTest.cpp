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
#include "resources/resource.h"
#include "settingsui/GeneralLabelSettings.h"
#include "settingsui/LabelSettingsCommands.h"
#include "settingsui/LabelSettingsSheet.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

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

// Runs the sheet that trigger opens; the step drives it.
void RunSheet(const std::function<void()>& trigger, const std::function<void(CLabelSettingsSheetXTP&)>& step)
{
    bool opened = false;
    mfc::SetDialogRunner([&](mfc::CDialog& dialog) {
        auto* sheet = dynamic_cast<CLabelSettingsSheetXTP*>(&dialog);
        ASSERT_NE(sheet, nullptr);
        opened = true;
        QTest::qWait(100);
        step(*sheet);
    });
    trigger();
    mfc::SetDialogRunner({});
    EXPECT_TRUE(opened);
    QTest::qWait(200);
}

// Opens Settings from the view's context menu; the sheet is driven by the step.
void RunSettings(CLabelViewBase* view, const std::function<void(CLabelSettingsSheetXTP&)>& step)
{
    std::unique_ptr<QMenu> menu(view->CreateContextMenu());
    QAction* settings = FindAction(menu.get(), QStringLiteral("&Settings..."));
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(settings->isEnabled());
    RunSheet([settings] { settings->trigger(); }, step);
}

// The grid of the page on show has its captions, values and headings whole,
// and its captions' column ends after the widest caption.
void ExpectWholeTexts(CLabelSettingsSheetXTP& sheet)
{
    auto* page = dynamic_cast<CLabelGridPageXTP*>(sheet.GetActivePage());
    if (page == nullptr || page->GetGrid() == nullptr)
        return;
    CXTPPropertyGrid* grid = page->GetGrid();
    EXPECT_LE(grid->GetWidthForWholeTexts(), grid->width())
        << page->GetCaption() << " at " << sheet.width() << "x" << sheet.height();
    const QAbstractItemView* lines = grid->GetView();
    const QTreeView* tree = grid->GetView();
    EXPECT_EQ(grid->GetView()->horizontalScrollBar()->maximum(), 0)
        << page->GetCaption() << ": the lines are wider than the grid at " << sheet.width() << " (captions "
        << tree->header()->sectionSize(0) << ", values " << tree->header()->sectionSize(1) << ")";
    const int slack = sheet.fontMetrics().averageCharWidth() * 3;
    EXPECT_LE(tree->header()->sectionSize(0),
              std::max(lines->sizeHintForColumn(0), tree->header()->minimumSectionSize()) + slack)
        << page->GetCaption() << ": the captions' column is wider than its captions";
    // The headings span the grid, in bold, indented by their level.
    QFont bold = tree->font();
    bold.setBold(true);
    const QFontMetrics headings(bold);
    std::vector<std::pair<QModelIndex, int>> pending{{QModelIndex(), 1}};
    while (!pending.empty()) {
        const auto [parent, level] = pending.back();
        pending.pop_back();
        if (parent.isValid() && !tree->isExpanded(parent))
            continue;
        for (int row = 0; row < tree->model()->rowCount(parent); ++row) {
            const QModelIndex index = tree->model()->index(row, 0, parent);
            const QString text = index.data().toString();
            if (tree->isFirstColumnSpanned(row, parent)) {
                EXPECT_LE(level * tree->indentation() + headings.horizontalAdvance(text),
                          tree->viewport()->width())
                    << page->GetCaption() << ": the heading " << text.toStdString() << " is cut";
            }
            pending.emplace_back(index, level + 1);
        }
    }
}

// The sheet opened on its page: wide enough for the page's texts, and the
// grid no wider than its captions, values and headings need unless the
// sheet is at its smallest.
// The texts of the page on show are whole, and the sheet is no wider than
// the widest texts it has had to show (widest, kept from opening to opening:
// the sheet keeps its width from page to page and reopens as wide as it was).
void ExpectOpenedAsWideAsTexts(CLabelSettingsSheetXTP& sheet, const std::string& country, int& widest)
{
    // The supplement nutrients' pages are lists of their own, not grids.
    auto* page = dynamic_cast<CLabelGridPageXTP*>(sheet.GetActivePage());
    if (page == nullptr)
        return;
    CXTPPropertyGrid* grid = page->GetGrid();
    ASSERT_NE(grid, nullptr);
    ExpectWholeTexts(sheet);
    widest = std::max(widest, grid->GetWidthForCaptionsAndValues());
    const int slack = sheet.fontMetrics().averageCharWidth() * 3;
    const bool smallest = sheet.width() <= std::max(sheet.minimumWidth(), sheet.minimumSizeHint().width());
    EXPECT_TRUE(grid->width() <= widest + slack || smallest)
        << country << ", " << page->GetCaption() << ": the sheet opens " << sheet.width()
        << " wide, its grid " << grid->width() << " for texts of at most " << widest << " on a screen "
        << sheet.screen()->availableGeometry().width() << " wide";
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

// The app with the Apple butter recipe shown as its label, maximized.
class LabelSettingsJourney : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        app.AddCommandTarget(std::make_unique<CLabelSettingsCommands>());
        InstallLabelView(app);
        ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
        frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        frame->resize(1400, 1000);
        connection = app.OpenDatabaseConnection(0);
        ASSERT_NE(connection, nullptr);
        ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"),
                                   connection, kImportReplace, true, nullptr));
        recipe = QueryKey(
            connection,
            L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Apple butter'");
        ASSERT_GT(recipe, 0);
        ASSERT_EQ(app.OpenSelectedItems({CItemKey(recipe, 1, 2)}, 2), 1);
        ASSERT_TRUE(mfc::RouteCommand(frame, labelview::ID_VIEW_RECIPE_LABEL));
        QTest::qWait(200);
        view = dynamic_cast<CLabelProxyView*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr);
        frame->MDIGetActive()->showMaximized();
    }

    void TearDown() override
    {
        connection.reset();
        if (frame != nullptr)
            ExitJourneyProgram(app, frame);
    }

    CAppEnvironment env;
    CKorvanaApp app;
    CUlvoMainFrame* frame = nullptr;
    _ConnectionPtr connection;
    long recipe = 0;
    CLabelProxyView* view = nullptr;
};

TEST_F(LabelSettingsJourney, CountryVoluntaryNutrientAndCancelFromTheLabelView)
{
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
}

// The sheet opens on the page it was left on: opened on each page in turn,
// for a label of each country, it is as wide as the texts it has shown need.
TEST_F(LabelSettingsJourney, OpensOnEachPageAsWideAsItsTexts)
{
    const std::pair<int, std::string> countries[] = {{0, "United States"}, {1, "Canada"}, {3, "Mexico"}};
    int widest = 0;
    for (const auto& [country, name] : countries) {
        int pages = 0;
        // The recipe's Label Settings command opens the sheet on the page it
        // was left on (the view's own opens on its selected object's).
        const auto command = [this] { ASSERT_TRUE(mfc::RouteCommand(frame, ID_RECIPE_LABEL_SETTINGS)); };
        RunSheet(command, [&](CLabelSettingsSheetXTP& sheet) {
            ChooseCountry(sheet, country);
            pages = sheet.GetPageCount();
            sheet.PressButton(mfc::PSBTN_OK);
        });
        ASSERT_EQ(view->GetLabelInterface()->GetCountry(), country);
        ASSERT_GT(pages, 1);
        for (int page = 0; page < pages; ++page) {
            RunSheet(command, [&](CLabelSettingsSheetXTP& sheet) {
                ASSERT_EQ(sheet.GetActiveIndex(), page) << name;
                SaveShot(&sheet, QStringLiteral("label-settings-opened-%1-%2")
                                     .arg(QString::fromStdString(name).replace(u' ', u'-').toLower())
                                     .arg(page));
                ExpectOpenedAsWideAsTexts(sheet, name, widest);
                if (page + 1 < pages) {
                    ASSERT_TRUE(sheet.SetActivePage(page + 1));
                }
                sheet.PressButton(mfc::PSBTN_OK);
            });
        }
    }
    // The next sheet (of another test, too) opens on the General page again.
    RunSheet([this] { ASSERT_TRUE(mfc::RouteCommand(frame, ID_RECIPE_LABEL_SETTINGS)); },
             [](CLabelSettingsSheetXTP& sheet) {
                 ASSERT_TRUE(sheet.SetActivePage(0));
                 sheet.PressButton(mfc::PSBTN_OK);
             });
    EXPECT_TRUE(env.errors.empty()) << env.errors.front().headline;
}

// A dialog keeps its size and place while it is open and reopens where it
// was: the user puts the sheet aside and turns every page, back and forth and
// with Tab in a grid; it stays where it was put, as large, and opens there
// again (it grew and shrank with each page's texts, and opened in the middle
// again each time).
TEST_F(LabelSettingsJourney, KeepsItsSizeAndPlaceFromPageToPageAndReopensWhereItWas)
{
    const auto command = [this] { ASSERT_TRUE(mfc::RouteCommand(frame, ID_RECIPE_LABEL_SETTINGS)); };
    QRect placed;
    const auto turnEveryPage = [&placed](CLabelSettingsSheetXTP& sheet, const char* when) {
        for (int page : {1, 2, 3, 4, 5, 0, 3, 1, 0}) {
            if (page >= sheet.GetPageCount())
                continue;
            ASSERT_TRUE(sheet.SetActivePage(page));
            QTest::qWait(50);
            EXPECT_EQ(sheet.geometry(), placed) << when << ", page " << page;
            ExpectWholeTexts(sheet);
        }
        if (auto* grid = dynamic_cast<CLabelGridPageXTP*>(sheet.GetActivePage())) {
            grid->GetGrid()->setFocus();
            for (int tab = 0; tab < 4; ++tab)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::qWait(50);
            EXPECT_EQ(sheet.geometry(), placed) << when << ", after Tab";
        }
    };
    RunSheet(command, [&](CLabelSettingsSheetXTP& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(0));
        sheet.move(sheet.screen()->availableGeometry().topLeft() + QPoint(60, 40));
        QTest::qWait(100);
        // The first time round the sheet widens where a page's texts need it.
        for (int page = 0; page < sheet.GetPageCount(); ++page)
            ASSERT_TRUE(sheet.SetActivePage(page));
        ASSERT_TRUE(sheet.SetActivePage(0));
        QTest::qWait(100);
        placed = sheet.geometry();
        turnEveryPage(sheet, "first opening");
        sheet.PressButton(mfc::PSBTN_OK);
    });
    RunSheet(command, [&](CLabelSettingsSheetXTP& sheet) {
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_EQ(sheet.geometry(), placed) << "reopened";
        SaveShot(&sheet, QStringLiteral("label-settings-reopened"));
        turnEveryPage(sheet, "reopened");
        ASSERT_TRUE(sheet.SetActivePage(0));
        sheet.PressButton(mfc::PSBTN_CANCEL);
    });
    EXPECT_TRUE(env.errors.empty()) << env.errors.front().headline;
}

} // namespace
