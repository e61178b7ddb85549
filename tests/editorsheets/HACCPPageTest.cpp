// The HACCP page and the Edit HACCP dialog over a HACCP tree stored on both
// backends: the list groups the recipe's points under headings of the chosen
// depth and wraps long points; the dialog ticks points on a copy of the
// recipe that only OK brings back.

#include "EditorsFixture.h"

#include "app/GroupTreeCtrls.h"
#include "editors/EditHACCPDialog.h"
#include "editors/FoodEditorSheets.h"
#include "editors/RecipeHACCPPageXTP.h"
#include "foodmodel/Recipe.h"
#include "refdata/lookups/GroupTrees.h"
#include "resources/resource.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <string>
#include <vector>

using namespace editors_test;

namespace {

// Stores a small HACCP tree in a test database and drives the recipe sheet's HACCP page and edit
// dialog over it. SetUp writes the rows, then gives a recipe held in memory two selected points
// and sets the preferred heading level. OnHACCPPage opens the sheet on that page, hands it to the
// test's step and presses OK. Results are read from the page's text, split by Lines, and from the
// recipe's own key list, through SelectedKeys.
const char* const kLongPoint =
    "Check the temperature of every delivery before it is stored away in the cold room";

// Receiving > Storage > {12 the long point, 14 Label}; Cooking > 21 Cook to 75 C.
class HACCPPage : public EditorDatabase
{
protected:
    void SetUp() override
    {
        EditorDatabase::SetUp();
        // On a skipped backend the base class returns before it makes env_, so nothing below may
        // run.
        if (IsSkipped())
            return;
        // Widens the text character by character, which is enough because it is plain ASCII.
        const std::wstring point(kLongPoint, kLongPoint + std::char_traits<char>::length(kLongPoint));
        // Two kinds of number are in play: HACCPtxtID names a text and HACCPKey a node of the
        // tree. Node 14 shows text 4, "Label", and hangs under node 11, "Storage". The tests
        // select and tick by node key.
        conn_->ExecuteScript(LR"(
            INSERT INTO HACCP (HACCPtxtID, Name) VALUES (1, 'Receiving');
            INSERT INTO HACCP (HACCPtxtID, Name) VALUES (2, 'Storage');
            INSERT INTO HACCP (HACCPtxtID, Name) VALUES (4, 'Label');
            INSERT INTO HACCP (HACCPtxtID, Name) VALUES (5, 'Cooking');
            INSERT INTO HACCP (HACCPtxtID, Name) VALUES (6, 'Cook to 75 C');
            INSERT INTO URecipeHACCPInfo (HACCPKey, IsHeading, HACCPType, HACCPtxtID) VALUES (10, TRUE, 1, 1);
            INSERT INTO URecipeHACCPInfo (HACCPKey, IsHeading, HACCPType, HACCPtxtID) VALUES (11, TRUE, 1, 2);
            INSERT INTO URecipeHACCPInfo (HACCPKey, IsHeading, HACCPType, HACCPtxtID) VALUES (12, FALSE, 1, 3);
            INSERT INTO URecipeHACCPInfo (HACCPKey, IsHeading, HACCPType, HACCPtxtID) VALUES (14, FALSE, 1, 4);
            INSERT INTO URecipeHACCPInfo (HACCPKey, IsHeading, HACCPType, HACCPtxtID) VALUES (20, TRUE, 2, 5);
            INSERT INTO URecipeHACCPInfo (HACCPKey, IsHeading, HACCPType, HACCPtxtID) VALUES (21, FALSE, 2, 6);
            INSERT INTO URecipeHACCPTree (ParentKey, ChildKey) VALUES (10, 11);
            INSERT INTO URecipeHACCPTree (ParentKey, ChildKey) VALUES (11, 12);
            INSERT INTO URecipeHACCPTree (ParentKey, ChildKey) VALUES (11, 14);
            INSERT INTO URecipeHACCPTree (ParentKey, ChildKey) VALUES (20, 21);
        )");
        // Node 12 refers to this text. Passing the constant as a parameter keeps the stored text
        // and the one the tests compare with the same.
        conn_->Execute(L"INSERT INTO HACCP (HACCPtxtID, Name) VALUES (3, ?)",
                       {ado::Variant::FromString(point)});
        recipe_ = std::make_unique<CRecipe>(-1, 1, 2);
        recipe_->GetSelectedHACCPsList().SetKeys(Keys({12, 14}));
        env_->preferences.HACCPHeadingLevel = 1;
    }
    void TearDown() override
    {
        // The tree and the recipe go first, while the connection and env_ still exist; the base
        // class then takes those down. After a skipped SetUp recipe_ is null and the reset does
        // nothing.
        vdk::ClearHACCPTree();
        recipe_.reset();
        EditorDatabase::TearDown();
    }

    static CLongVector Keys(std::initializer_list<int> keys)
    {
        CLongVector vector;
        for (int key : keys)
            vector.Add(key);
        return vector;
    }
    std::vector<int> SelectedKeys() const
    {
        CLongVector keys;
        recipe_->GetSelectedHACCPsList().GetKeys(keys);
        std::vector<int> list;
        for (int i = 0; i < keys.GetCount(); ++i)
            list.push_back(keys.GetAt(i));
        return list;
    }
    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::size_t start = 0;
        // A line counts only when a newline ends it: "a\nb\n" gives "a" and "b", while "a\nb"
        // gives just "a". An empty text gives an empty list, so callers check the size before they
        // index.
        for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }

    // Runs the recipe sheet on the HACCP page; the step gets the page.
    void OnHACCPPage(bool preview, const std::function<void(CRecipeHACCPPageXTP&)>& step,
                     const std::function<void(mfc::CDialog&)>& dialogs = {})
    {
        CEditorSheetOptions options;
        // The sheet opens on the HACCP page: the pages before it ask for a stored recipe.
        int haccpPage = 0;
        {
            // A page's index depends on which pages the variant shows, so a first sheet is built
            // just to find it by template id. It is destroyed at the end of this block, before the
            // real sheet is built on the same recipe.
            CRecipePropertySheetXTP probe(recipe_.get(), IDS_RECIPE_INFORMATION, nullptr, true, preview,
                                          nullptr, 0, options);
            for (int i = 0; i < probe.GetPageCount(); ++i) {
                if (probe.GetPage(i)->GetDialogTemplateId() == IDD_RECIPE_HACCP_PAGE)
                    haccpPage = i;
            }
        }
        CRecipePropertySheetXTP sheet(recipe_.get(), IDS_RECIPE_INFORMATION, nullptr, true, preview, nullptr,
                                      haccpPage, options);
        // The sheet's width decides the list's width and so where lines break; the long point must
        // need more than one line here.
        sheet.resize(520, 480);
        RunModal<CRecipePropertySheetXTP>(
            sheet,
            [&](CRecipePropertySheetXTP& s) {
                ASSERT_TRUE(s.SetActivePageById(IDD_RECIPE_HACCP_PAGE));
                auto* page = dynamic_cast<CRecipeHACCPPageXTP*>(s.GetActivePage());
                ASSERT_NE(page, nullptr);
                step(*page);
                // The step is followed by the sheet's OK, so what a test checks after this method
                // returns includes whatever the sheet writes back on closing.
                s.PressButton(mfc::PSBTN_OK);
            },
            dialogs);
    }

    std::unique_ptr<CRecipe> recipe_;
};

} // namespace

TEST_P(HACCPPage, TheListGroupsPointsUnderHeadingsOfTheChosenDepthAndWrapsLongPoints)
{
    OnHACCPPage(false, [&](CRecipeHACCPPageXTP& page) {
        auto* list = qobject_cast<QPlainTextEdit*>(page.GetDlgItem(IDC_HACCP_PAGE_LIST));
        auto* level = qobject_cast<QSpinBox*>(page.GetDlgItem(IDC_HACCP_PAGE_LEVEL));
        ASSERT_TRUE(list != nullptr && level != nullptr);
        // The recipe's points show as the page opens, laid out for the
        // width the list has.
        const std::vector<std::string> opened = Lines(list->toPlainText().toStdString());
        // Three lines are the least possible: the heading, the long point and Label.
        ASSERT_GE(opened.size(), 3u) << list->toPlainText().toStdString();
        EXPECT_EQ(opened.front(), "Storage : ");
        EXPECT_EQ(opened.back(), "    - Label");
        // Widths are measured in pixels with the list's own font, because a character count says
        // little about the space a line takes.
        for (const std::string& line : opened)
            EXPECT_LE(list->fontMetrics().horizontalAdvance(QString::fromStdString(line)),
                      list->viewport()->width())
                << line;
        EXPECT_EQ(level->value(), 1);
        EXPECT_EQ(level->maximum(), 5);

        level->setValue(2);
        std::vector<std::string> lines = Lines(page.GetListText());
        ASSERT_GE(lines.size(), 4u) << page.GetListText();
        // The level counts headings upwards from the point: 1 gives "Storage" alone, 2 puts its
        // parent "Receiving" in front.
        EXPECT_EQ(lines.front(), "Receiving : Storage : ");
        EXPECT_EQ(lines.back(), "    - Label");
        // The long point breaks at blanks onto lines that start with six blanks.
        std::string joined = lines[1].substr(6);
        ASSERT_EQ(lines[1].rfind("    - ", 0), 0u);
        // Runs from the second line of the long point to the one before Label. Each break took the
        // place of one blank, so joining with a blank must give back the stored text.
        for (std::size_t i = 2; i + 1 < lines.size(); ++i) {
            ASSERT_EQ(lines[i].rfind("      ", 0), 0u) << lines[i];
            joined += " " + lines[i].substr(6);
        }
        EXPECT_GT(lines.size(), 3u) << "the point fits one line: the list is wider than the test expects";
        EXPECT_EQ(joined, kLongPoint);
        const int widest = list->viewport()->width();
        for (const std::string& line : lines)
            EXPECT_LE(list->fontMetrics().horizontalAdvance(QString::fromStdString(line)), widest) << line;
        EXPECT_EQ(list->toPlainText().toStdString(), page.GetListText());

        // The level is the recipe's and the user's default for the next one.
        level->setValue(1);
        EXPECT_EQ(Lines(page.GetListText()).front(), "Storage : ");
    });
    EXPECT_EQ(recipe_->GetHACCPHeadingLevel(), 1);
    EXPECT_EQ(env_->preferences.HACCPHeadingLevel, 1);
}

TEST_P(HACCPPage, EditTicksPointsOnACopyThatOnlyOkBringsBack)
{
    // Cancel has to come first: it leaves the recipe at 12 and 14, the state from which the OK run
    // also starts. The other way round, the second run would open with 12 and 21 ticked.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        std::vector<int> shownTicks;
        OnHACCPPage(
            false,
            [&](CRecipeHACCPPageXTP& page) {
                page.OnHeadingLevelChanged();
                const std::string before = page.GetListText();
                // The click returns after the edit dialog has closed. While it runs, the dialog is
                // handed to the second lambda below, so the lines after the click already see its
                // outcome.
                QTest::mouseClick(qobject_cast<QPushButton*>(page.GetDlgItem(IDC_HACCP_PAGE_EDIT)),
                                  Qt::LeftButton);
                if (!ok) {
                    EXPECT_EQ(page.GetListText(), before);
                    EXPECT_EQ(SelectedKeys(), (std::vector<int>{12, 14}));
                    return;
                }
                EXPECT_EQ(SelectedKeys(), (std::vector<int>{12, 21}));
                const std::vector<std::string> lines = Lines(page.GetListText());
                ASSERT_FALSE(lines.empty());
                EXPECT_EQ(lines.back(), "    - Cook to 75 C");
                EXPECT_EQ(lines[lines.size() - 2], "Cooking : ");
            },
            [&](mfc::CDialog& shown) {
                auto* dialog = dynamic_cast<CEditHACCPDialog*>(&shown);
                ASSERT_NE(dialog, nullptr);
                CSelectHACCPTreeCtrl* tree = dialog->GetTree();
                // The sign records the tick: a ticked 14 is kept as 14, an unticked 21 as -21.
                for (int key : {12, 14, 21})
                    shownTicks.push_back(tree->IsKeyChecked(key) ? key : -key);
                ASSERT_NE(tree->FindItemByKey(21), nullptr);
                tree->ToggleCheck(tree->FindItemByKey(14));
                tree->ToggleCheck(tree->FindItemByKey(21));
                if (ok)
                    dialog->OnOK();
                else
                    dialog->OnCancel();
            });
        EXPECT_EQ(shownTicks, (std::vector<int>{12, 14, -21}));
        // Checked again after the sheet's own OK, which must not bring in ticks that the dialog
        // had cancelled.
        EXPECT_EQ(SelectedKeys(), ok ? (std::vector<int>{12, 21}) : (std::vector<int>{12, 14}));
    }
}

TEST_P(HACCPPage, InPreviewTheListIsGreyAndTheTreeCannotBeChanged)
{
    // The checks on the dialog run only if it opens; this flag makes the test fail when it does
    // not.
    bool shown = false;
    OnHACCPPage(
        true,
        [&](CRecipeHACCPPageXTP& page) {
            // Preview disables the list but leaves the Edit button working, so the tree can still
            // be looked at.
            EXPECT_FALSE(page.GetDlgItem(IDC_HACCP_PAGE_LIST)->isEnabled());
            QTest::mouseClick(qobject_cast<QPushButton*>(page.GetDlgItem(IDC_HACCP_PAGE_EDIT)),
                              Qt::LeftButton);
        },
        [&](mfc::CDialog& dialog) {
            auto* edit = dynamic_cast<CEditHACCPDialog*>(&dialog);
            ASSERT_NE(edit, nullptr);
            shown = true;
            // The note says where new designations are made.
            auto* note = qobject_cast<QLabel*>(edit->GetDlgItem(IDC_EDIT_HACCP_NOTE));
            ASSERT_NE(note, nullptr);
            EXPECT_TRUE(note->text().contains(QStringLiteral("Database › Modify › HACCP")))
                << note->text().toStdString();
            QTreeWidgetItem* item = edit->GetTree()->FindItemByKey(21);
            ASSERT_NE(item, nullptr);
            EXPECT_FALSE(item->flags().testFlag(Qt::ItemIsEnabled));
            // OK on the unchanged tree must leave the recipe's points as they were, which the last
            // line checks.
            edit->OnOK();
        });
    EXPECT_TRUE(shown);
    EXPECT_EQ(SelectedKeys(), (std::vector<int>{12, 14}));
}

// The TEST_P bodies above are only patterns; they run through this instantiation, which supplies
// the backends.
KORVANA_ON_BOTH_BACKENDS(HACCPPage);
