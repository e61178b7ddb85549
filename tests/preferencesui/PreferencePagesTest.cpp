// The pages' own rules, on settings that need no database: values out of
// range keep the page with the user's message, the report sections offered
// and moved, the search limit's "no limit", and the colour contrast.

#include "preferencesui/FoodlistEntryColsPage.h"
#include "preferencesui/PrefColorsPropertyPage.h"
#include "preferencesui/PrefGeneral.h"
#include "preferencesui/PrefPrintingReports.h"
#include "preferencesui/PreferencesSheet.h"
#include "settingsui/PropertyGridButtonItems.h"

#include "foundation/types/KeyNameList.h"
#include "platform/mfc/MessageBox.h"
#include "platform/toolkit/PropertyGrid.h"
#include "settings/KorvanaPreferences.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QByteArray>
#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <array>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

class PreferencePagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        preferences.ResetUserSettings();
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            boxes.push_back(request.text);
            return mfc::IDOK;
        });
        Reopen();
    }
    // A new sheet over the settings as they are now.
    void Reopen()
    {
        sheet.reset();
        sheet = std::make_unique<CPreferencesSheet>(preferences, &helpTexts, nullptr, 0);
        ASSERT_TRUE(sheet->Create());
        sheet->resize(900, 700);
        sheet->show();
    }
    void TearDown() override
    {
        sheet.reset();
        mfc::SetMessageBoxHandler({});
    }
    template <class Page>
    Page* Show(int index)
    {
        EXPECT_TRUE(sheet->SetActivePage(index));
        QApplication::processEvents();
        auto* page = dynamic_cast<Page*>(sheet->GetPage(index));
        EXPECT_NE(page, nullptr);
        return page;
    }

    CKeyNameList helpTexts;
    CKorvanaPreferences preferences;
    std::unique_ptr<CPreferencesSheet> sheet;
    std::vector<std::string> boxes;
};

TEST_F(PreferencePagesTest, TheSheetListsThePagesInTheirOrder)
{
    std::vector<std::string> captions;
    for (int i = 0; i < sheet->GetPageCount(); ++i)
        captions.push_back(sheet->GetPage(i)->GetCaption());
    EXPECT_EQ(captions,
              (std::vector<std::string>{"General", "Foodlist Entry Columns", "Reports", "Doreviv UDID",
                                        "Groups to Exclude", "Label", "Label Object Properties", "Colors",
                                        "Default Ingredients", "Default Recipes"}));
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Korvana Preferences Sheet"));
}

// A value out of range keeps the page with its message; a value at the
// edge of the range is taken.
TEST_F(PreferencePagesTest, RangeFailuresKeepThePage)
{
    auto* reports = Show<CPrefPrintingReports>(2);
    struct Case
    {
        int id;
        QString value;
        const char* message; // null: taken
        std::function<bool()> stored;
    };
    const Case cases[] = {
        {CPrefPrintingReports::kColumnCount, "300", nullptr,
         [this] { return preferences.ReportColCount == 300; }},
        {CPrefPrintingReports::kRightMargin, "4.6", "Right margin value must be between 0 and 4.5.", {}},
        {CPrefPrintingReports::kLeftMargin, "5.5", nullptr,
         [this] { return preferences.PrintLeftMargin == 5.5; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        boxes.clear();
        CXTPPropertyGridItem* row = reports->GetGrid()->FindItem(c.id);
        ASSERT_NE(row, nullptr);
        const QString previous = row->GetValue();
        if (auto* number = dynamic_cast<CXTPPropertyGridItemDouble*>(row))
            number->SetDouble(c.value.toDouble());
        else
            row->SetValue(c.value);
        EXPECT_EQ(reports->ApplyGridValues(), c.message == nullptr);
        if (c.stored) {
            EXPECT_TRUE(c.stored());
        }
        if (c.message != nullptr) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], c.message);
            EXPECT_FALSE(sheet->SetActivePage(0));
            EXPECT_EQ(sheet->GetActiveIndex(), 2);
        }
        row->SetValue(previous);
        if (auto* number = dynamic_cast<CXTPPropertyGridItemDouble*>(row))
            number->SetDouble(previous.toDouble());
    }

    // Counts past their range cannot be typed: the row holds its largest
    // value (the grid keeps a number within its spin range).
    const std::pair<int, QString> numbers[] = {{CPrefPrintingReports::kColumnCount, "300"}};
    for (const auto& [id, largest] : numbers) {
        CXTPPropertyGridItem* row = reports->GetGrid()->FindItem(id);
        row->SetValue("301");
        EXPECT_EQ(row->GetValue(), largest);
    }
    auto* general = Show<CPrefGeneral>(0);
    CXTPPropertyGridItem* decimals = general->GetGrid()->FindItem(CPrefGeneral::kDecimalPlaces);
    decimals->SetValue("7");
    EXPECT_EQ(decimals->GetValue(), QStringLiteral("6"));
    EXPECT_TRUE(general->ApplyGridValues());
    EXPECT_EQ(preferences.NumberOfDecimals, 6);
}

// A stored count above the old spin range of the column row comes back
// unchanged when the page is only looked at.
TEST_F(PreferencePagesTest, ShowingThePagesKeepsStoredValues)
{
    preferences.ReportColCount = 150;
    preferences.SearchLimit = CPrefGeneral::kNoSearchLimit;
    Reopen();
    const std::map<std::string, std::string> before = preferences.GetUserSettingTexts();
    for (int i = 0; i < sheet->GetPageCount(); ++i)
        ASSERT_TRUE(sheet->SetActivePage(i));
    ASSERT_TRUE(sheet->SetActivePage(0));
    for (const auto& [key, text] : preferences.GetUserSettingTexts())
        EXPECT_EQ(text, before.at(key)) << key;
}

// A stored limit of 65000 shows 0; 0 or nothing stores 65000; 1 stores 1.
TEST_F(PreferencePagesTest, SearchLimitZeroMeansNoLimit)
{
    preferences.SearchLimit = CPrefGeneral::kNoSearchLimit;
    Reopen();
    auto* general = Show<CPrefGeneral>(0);
    CXTPPropertyGridItem* row = general->GetGrid()->FindItem(CPrefGeneral::kSearchLimit);
    EXPECT_EQ(row->GetValue(), QStringLiteral("0"));
    const std::pair<QString, int> cases[] = {{"1", 1}, {"0", 65000}, {"", 65000}, {"400", 400}};
    for (const auto& [text, stored] : cases) {
        row->SetValue(text);
        if (text.isEmpty())
            row->CXTPPropertyGridItem::SetValue(text);
        ASSERT_TRUE(general->ApplyGridValues());
        EXPECT_EQ(preferences.SearchLimit, stored) << text.toStdString();
    }
}

// The sections not offered never show, 73 and 74 go together under one row,
// and the move buttons follow the selected child.
TEST_F(PreferencePagesTest, SectionRowsOfferGroupAndMove)
{
    auto* reports = Show<CPrefPrintingReports>(2);
    ASSERT_EQ(reports->GetSectionRows().size(), 2u); // recipe and ingredient, no persons here
    CPreferencesReportItem* recipe = reports->GetSectionRows()[0];
    CPreferencesReportItem* ingredient = reports->GetSectionRows()[1];
    for (int i = 0; i < recipe->GetChilds()->GetCount(); ++i)
        EXPECT_FALSE(CPreferencesReportItem::IsOmittedSection(recipe->GetChilds()->GetAt(i)->GetID()));
    CXTPPropertyGridItem* yields = nullptr;
    for (int i = 0; i < ingredient->GetChilds()->GetCount(); ++i)
        if (ingredient->GetChilds()->GetAt(i)->GetID() == CPreferencesReportItem::kYieldsGroupId)
            yields = ingredient->GetChilds()->GetAt(i);
    ASSERT_NE(yields, nullptr);
    EXPECT_EQ(yields->GetCaption(), QStringLiteral("Yields Measures and Costs"));
    ASSERT_EQ(yields->GetChilds()->GetCount(), 2);
    EXPECT_EQ(yields->GetChilds()->GetAt(1)->GetID(), 74);

    // The group moves up with both its sections, which stay together.
    const int position = [&] {
        for (int i = 0; i < ingredient->GetChilds()->GetCount(); ++i)
            if (ingredient->GetChilds()->GetAt(i) == yields)
                return i;
        return -1;
    }();
    ASSERT_GT(position, 0);
    yields->Select();
    reports->OnSelectionChanged(yields);
    auto* up = ingredient->GetInplaceButtons()->Find(CPropertyGridUpButton::kId);
    auto* down = ingredient->GetInplaceButtons()->Find(CPropertyGridDownButton::kId);
    EXPECT_TRUE(up->GetEnabled());
    EXPECT_FALSE(recipe->GetInplaceButtons()->Find(CPropertyGridUpButton::kId)->GetEnabled());
    ingredient->OnInplaceButtonDown(up);
    EXPECT_EQ(ingredient->GetChilds()->GetAt(position - 1), yields);
    ASSERT_TRUE(reports->ApplyGridValues());
    const CLongVector ordered = preferences.GetReportSectionList(1, 0).Ordered;
    int at73 = -1;
    for (int i = 0; i < ordered.GetCount(); ++i)
        if (ordered.GetAt(i) == 73)
            at73 = i;
    ASSERT_GE(at73, 0);
    EXPECT_EQ(ordered.GetAt(at73 + 1), 74);

    // Checking the row checks every section, the grouped ones too; clearing
    // it clears them.
    for (const QString& value : {QStringLiteral("True"), QStringLiteral("False")}) {
        ingredient->OnValueChanged(value);
        ASSERT_TRUE(reports->ApplyGridValues());
        const CReportSectionChoice choice = preferences.GetReportSectionList(1, 0);
        EXPECT_EQ(choice.Selected.GetCount(), value == "True" ? choice.Ordered.GetCount() : 0)
            << value.toStdString();
    }

    // The first child: up disabled, down enabled.
    CXTPPropertyGridItem* first = ingredient->GetChilds()->GetAt(0);
    first->Select();
    reports->OnSelectionChanged(first);
    EXPECT_FALSE(up->GetEnabled());
    EXPECT_TRUE(down->GetEnabled());
    EXPECT_FALSE(ingredient->MoveChild(first, true));
}

// F1 on the columns page: the columns' topic from the lists and Edit...
TEST_F(PreferencePagesTest, ColumnsHelpFromTheListsAndEditOnly)
{
    auto* columns = Show<CFoodlistEntryColsPage>(1);
    const std::pair<QWidget*, int> cases[] = {
        {columns->GetPrimaryList(), 201},
        {columns->GetNutrientList(), 201},
        {columns->findChild<QWidget*>("IDC_PREF_EDIT_NUTRIENTS"), 201},
        {columns->findChild<QWidget*>("IDC_PREF_COLUMNS_GROUP"), 0},
        {nullptr, 0},
    };
    for (const auto& [focus, topic] : cases)
        EXPECT_EQ(columns->HelpTopicFor(focus), topic)
            << (focus != nullptr ? focus->objectName().toStdString() : "none");
}

// The colour buttons, Undo Last, Define Colors... and Restore Defaults, and
// what leaving the page stores.
TEST_F(PreferencePagesTest, ColourButtonsUndoDefineAndRestore)
{
    auto* colors = Show<CPrefColorsPropertyPage>(7);
    QTreeWidget* tree = colors->GetTree();
    auto* undo = colors->findChild<QPushButton*>("IDC_PREF_UNDO_LAST");
    const auto select = [tree](int number) {
        for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it)
            if ((*it)->data(0, Qt::UserRole).toInt() == number)
                tree->setCurrentItem(*it);
    };
    const std::array<std::uint32_t, 17> palette = colors->GetPalette();

    // A group row: the buttons do nothing.
    tree->setCurrentItem(tree->topLevelItem(0));
    EXPECT_EQ(colors->GetSelectedEntry(), nullptr);
    colors->OnColorButton(0);
    EXPECT_FALSE(undo->isEnabled());

    // Background of "Ulvo Recipe", then undone.
    select(1);
    const CPrefColorEntry original = *colors->GetSelectedEntry();
    colors->OnColorButton(2);
    EXPECT_EQ(colors->GetSelectedEntry()->backgroundColor, palette[2]);
    EXPECT_EQ(colors->GetSelectedEntry()->textColor, original.textColor);
    EXPECT_TRUE(undo->isEnabled());
    colors->OnUndoLast();
    EXPECT_EQ(colors->GetSelectedEntry()->backgroundColor, original.backgroundColor);
    EXPECT_FALSE(undo->isEnabled());

    // A chart slice ignores the Text choice: background, and its contrast as text.
    select(10);
    colors->findChild<QRadioButton*>("IDC_PREF_COLOR_TEXT")->setChecked(true);
    colors->OnColorButton(9); // dark blue
    EXPECT_EQ(colors->GetSelectedEntry()->backgroundColor, palette[9]);
    EXPECT_EQ(colors->GetSelectedEntry()->textColor, CPrefColorsPropertyPage::ContrastColor(palette[9]));

    // Define Colors...: Cancel changes nothing; OK changes the palette and the
    // last colour, not the entry.
    const CPrefColorEntry protein = *colors->GetSelectedEntry();
    bool answer = false;
    const auto previous = CPrefColorsPropertyPage::SetColorChooser(
        [&answer](QColor& color, std::array<std::uint32_t, 16>& custom, QWidget*) {
            custom[0] = MakeColor(1, 2, 3);
            color = QColor(10, 20, 30);
            return answer;
        });
    colors->OnDefineColors();
    EXPECT_EQ(colors->GetPalette(), palette);
    answer = true;
    colors->OnDefineColors();
    CPrefColorsPropertyPage::SetColorChooser(previous);
    EXPECT_EQ(colors->GetPalette()[0], MakeColor(1, 2, 3));
    EXPECT_EQ(colors->GetPalette()[16], MakeColor(10, 20, 30));
    EXPECT_EQ(colors->GetSelectedEntry()->backgroundColor, protein.backgroundColor);

    // Leaving the page stores the entries and the palette.
    ASSERT_TRUE(sheet->SetActivePage(0));
    EXPECT_EQ(preferences.ProteinColor, palette[9]);
    EXPECT_EQ(preferences.GetCustomColors()[0], MakeColor(1, 2, 3));
    EXPECT_EQ(preferences.LastColor, MakeColor(10, 20, 30));

    // Restore Defaults gives every entry its default; the palette stays.
    Show<CPrefColorsPropertyPage>(7);
    colors->OnRestoreDefaults();
    ASSERT_TRUE(sheet->SetActivePage(0));
    EXPECT_EQ(preferences.ProteinColor, MakeColor(136, 199, 232));
    EXPECT_EQ(preferences.UlvoRecipeBackgroundColor, MakeColor(220, 190, 220));
    EXPECT_EQ(preferences.GetCustomColors()[0], MakeColor(1, 2, 3));
}

// The clinical columns (a sheet of its own: this product has no persons):
// reordered and all unticked, leaving the page shows the new first column.
TEST_F(PreferencePagesTest, ClinicalColumnsKeepOneShown)
{
    // The page goes before its sheet, as in the sheets of the program.
    auto own = std::make_unique<CUlvoPropertySheetXTP>("Clinical", nullptr);
    auto page = std::make_unique<CPersonClinicalColsPage>(&preferences);
    own->AddPage(page.get());
    ASSERT_TRUE(own->Create());
    own->show();
    QApplication::processEvents();
    CDisplayColsCheckListBox* list = page->GetList();
    ASSERT_EQ(list->count(), CClinicalDisplayColsInfo::kColumnCount);
    const int moved = list->item(5)->data(Qt::UserRole).toInt();
    list->insertItem(0, list->takeItem(5));
    for (int row = 0; row < list->count(); ++row)
        list->item(row)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(page->OnKillActive());
    const CClinicalDisplayColsInfo& stored = preferences.ClinicalDisplayColsInfo;
    EXPECT_EQ(stored.GetColumnAt(0), moved);
    EXPECT_EQ(stored.GetCheckedCount(), 1);
    EXPECT_EQ(stored.GetChecked(moved), 1);
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    own->RemovePage(page.get());
    page.reset();
    own.reset();
}

TEST_F(PreferencePagesTest, ChartColoursTakeTheContrastOfTheirBackground)
{
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {MakeColor(128, 128, 128), MakeColor(255, 255, 255)}, // 384: still white
        {MakeColor(128, 128, 129), MakeColor(0, 0, 0)},
        {MakeColor(0, 0, 0), MakeColor(255, 255, 255)},
        {MakeColor(255, 255, 255), MakeColor(0, 0, 0)},
    };
    for (const auto& [color, contrast] : cases)
        EXPECT_EQ(CPrefColorsPropertyPage::ContrastColor(color), contrast) << color;
}

} // namespace

namespace {

// How many pixels of the picture's rectangle lie near the colour.
int PixelsNear(const QImage& image, const QRect& rect, const QColor& color)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - color.red()) + std::abs(pixel.green() - color.green()) +
                    std::abs(pixel.blue() - color.blue()) <
                60)
                ++count;
        }
    }
    return count;
}

} // namespace

// A selected row keeps its own text and background colours, so its name
// stays readable (a group row's black on white, a white-ground entry's red
// text, a dark slice's white text); the selection shows in the style's
// highlight colour around it.
TEST_F(PreferencePagesTest, ASelectedColourRowStaysReadableInItsOwnColours)
{
    auto* colors = Show<CPrefColorsPropertyPage>(7);
    QTreeWidget* tree = colors->GetTree();
    tree->setFocus();
    const auto row = [tree](int number, const QString& text) -> QTreeWidgetItem* {
        for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it)
            if ((*it)->data(0, Qt::UserRole).toInt() == number && (*it)->text(0) == text)
                return *it;
        return nullptr;
    };
    struct Case
    {
        int number;
        const char* text;
        QColor foreground;
        QColor background;
    };
    const Case cases[] = {
        {0, "Recipe", Qt::black, Qt::white},
        {3, "Yield Adjustment", QColor(255, 0, 0), Qt::white},
        {13, "Alcohol", Qt::white, QColor(23, 84, 117)},
        {1, "Ulvo Recipe", Qt::black, QColor(220, 190, 220)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QTreeWidgetItem* item = row(c.number, QString::fromLatin1(c.text));
        ASSERT_NE(item, nullptr);
        tree->setCurrentItem(item);
        ASSERT_TRUE(item->isSelected());
        QApplication::processEvents();
        const QImage shot = tree->viewport()->grab().toImage();
        const QRect cell = tree->visualItemRect(item).adjusted(3, 3, -3, -3);
        const int area = cell.width() * cell.height();
        EXPECT_GT(PixelsNear(shot, cell, c.background), area / 2) << "the row's own background";
        EXPECT_GT(PixelsNear(shot, cell, c.foreground), 10) << "the name in the row's own text colour";
        const QRect frame = tree->visualItemRect(item);
        EXPECT_GT(PixelsNear(shot, QRect(frame.left() + 2, frame.top(), frame.width() - 4, 1),
                             tree->palette().color(QPalette::Active, QPalette::Highlight)),
                  frame.width() / 2)
            << "the selection frame along the row's top";
    }
    if (const QByteArray shots = qgetenv("KORVANA_GUI_SHOTS"); !shots.isEmpty())
        colors->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/colors-page.png"));
}

// The two Reset rows of the General page carry push buttons that look like
// buttons: the style's frame around a face set off from the grid's cells,
// with the caption inside.
TEST_F(PreferencePagesTest, TheResetRowsLookLikeButtons)
{
    auto* general = Show<CPrefGeneral>(0);
    CXTPPropertyGrid* grid = general->GetGrid();
    for (const int id : {CPrefGeneral::kResetWarnings, CPrefGeneral::kResetPreferences}) {
        SCOPED_TRACE(id);
        auto* row = dynamic_cast<CCustomItemButton*>(grid->FindItem(id));
        ASSERT_NE(row, nullptr);
        // On screen, and not selected (the selection's colour is no frame).
        grid->GetView()->scrollToBottom();
        QApplication::processEvents();
        ASSERT_FALSE(row->IsSelected());
        QPushButton* button = row->GetButton();
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        EXPECT_EQ(button->text(), QStringLiteral("Reset"));
        const QImage face = button->grab().toImage();
        const QColor cell = grid->GetView()->palette().color(QPalette::Base);
        // The button's top and bottom edges (past its rounded corners): a
        // frame line in the outer three pixels, not the cell's ground.
        int framed = 0;
        int edge = 0;
        for (int x = 4; x < face.width() - 4; ++x) {
            for (const int top : {0, face.height() - 3}) {
                ++edge;
                framed += PixelsNear(face, QRect(x, top, 1, 3), cell) < 3 ? 1 : 0;
            }
        }
        EXPECT_GT(framed, edge * 9 / 10) << "a frame along the top and bottom edges";
        if (const QByteArray shots = qgetenv("KORVANA_GUI_SHOTS"); !shots.isEmpty())
            general->grab().save(QString::fromLocal8Bit(shots) +
                                 QStringLiteral("/general-page-%1.png").arg(id));
    }
}

// Every grid page of the sheet, at the size the sheet opens at: each flag is
// a check box (not the word "TRUE" or "FALSE") and each caption shown stands
// whole, the deepest ones with their indentation ("Header Bitmap P...").
TEST_F(PreferencePagesTest, FlagsAreCheckBoxesAndCaptionsStandWhole)
{
    sheet->resize(sheet->sizeHint());
    for (int index = 0; index < sheet->GetPageCount(); ++index) {
        ASSERT_TRUE(sheet->SetActivePage(index));
        QApplication::processEvents();
        // The grid declares no meta-object of its own: found by its type.
        CXTPPropertyGrid* grid = nullptr;
        for (QWidget* child : sheet->GetPage(index)->findChildren<QWidget*>()) {
            if (grid == nullptr)
                grid = dynamic_cast<CXTPPropertyGrid*>(child);
        }
        if (grid == nullptr)
            continue;
        const std::string page = sheet->GetPage(index)->GetCaption();
        std::function<void(CXTPPropertyGridItems*)> flags = [&](CXTPPropertyGridItems* items) {
            for (int i = 0; i < items->GetCount(); ++i) {
                CXTPPropertyGridItem* item = items->GetAt(i);
                if (auto* flag = dynamic_cast<CXTPPropertyGridItemBool*>(item)) {
                    EXPECT_TRUE(flag->IsCheckBoxStyle()) << page << ": " << item->GetCaption().toStdString();
                }
                flags(item->GetChilds());
            }
        };
        flags(grid->GetCategories());
        QTreeView* view = grid->GetView();
        const QFontMetrics metrics(view->font());
        std::function<void(const QModelIndex&)> captions = [&](const QModelIndex& parent) {
            for (int row = 0; row < view->model()->rowCount(parent); ++row) {
                const QModelIndex caption = view->model()->index(row, 0, parent);
                const QString text = caption.data(Qt::DisplayRole).toString();
                const QRect cell = view->visualRect(caption);
                if (!text.isEmpty() && cell.isValid() && cell.intersects(view->viewport()->rect())) {
                    EXPECT_LE(metrics.horizontalAdvance(text), cell.width())
                        << page << ": \"" << text.toStdString() << "\" is cut";
                }
                if (view->isExpanded(caption))
                    captions(caption);
            }
        };
        captions(QModelIndex());
    }
}
