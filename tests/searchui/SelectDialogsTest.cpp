// The open and select dialogs over a fixture database on both backends:
// searching, the search modes the text and the function keys choose, the
// nutrient search and its columns, access refusals and what the caller gets.

#include "SearchUiFixture.h"

#include "platform/mfc/Controls.h"
#include "resources/resource.h"
#include "searchui/MoreSearchDialog.h"
#include "searchui/NutrientSearchDialog.h"
#include "searchui/SelectDocumentDlg.h"
#include "settings/Preferences.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

namespace {

using searchui::test::kChickenBreastKeys;
using searchui::test::kProteinKey;
using searchui::test::kProteinRichChickenBreastKeys;
using searchui::test::SearchUiTest;

// Opens the select dialogs through the same entry points the program uses, types and clicks as a
// user would, and compares the rows found, the messages shown and the keys handed back to the
// caller. Most tests store an action under the dialog's template id, call RunOpenDocumentDialog or
// DoModal, and check afterwards what the action copied into local variables, since the dialog
// exists only during the call. Nested dialogs work the same way: their action runs while the outer
// one is still in progress. Tests that change preferences restore them themselves, because the
// shared fixture does not.
class SelectDialogs : public SearchUiTest
{
protected:
    // The keys of the item rows of the tree, in row order.
    static std::vector<int> ItemKeys(CSelectBaseFoodDialog& dialog)
    {
        std::vector<int> keys;
        CSelectBaseFoodTreeReportControl* tree = dialog.GetTreeControl();
        for (int i = 0; i < tree->GetRowCount(); ++i) {
            CXTPReportRow* row = tree->GetRows()->GetAt(i);
            // Rows below depth 0 are children of an item and would make the list of keys longer
            // than the list of items found.
            if (row->GetTreeDepth() == 0)
                keys.push_back(tree->GetRowItemData(row)->GetKey());
        }
        return keys;
    }
    static void Type(CSelectBaseFoodDialog& dialog, const QString& text)
    {
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_SELECT_SEARCH_TEXT"));
        // The old text is removed first, so a second call replaces it instead of adding to it; the
        // new text then arrives key by key.
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    static void Click(QWidget& dialog, const char* name)
    {
        auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
        // A failed ASSERT returns from this helper alone. The test carries on, but is marked as
        // failed with the button's name.
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

TEST_P(SelectDialogs, OpenIngredientWaitsThenSearchesAndReturnsTheChosenItems)
{
    std::vector<int> before;
    std::vector<int> found;
    std::string total;
    actions[IDD_SELECT_BASE_FOOD] = [&](mfc::CDialog& d) {
        auto& dialog = static_cast<CSelectBaseFoodDialog&>(d);
        before = ItemKeys(dialog);
        Type(dialog, QStringLiteral("chicken breast"));
        Click(dialog, "IDC_SELECT_SEARCH");
        found = ItemKeys(dialog);
        total = dialog.GetTotalText();
        CSelectBaseFoodTreeReportControl* tree = dialog.GetTreeControl();
        tree->SelectRow(0);
        // Adds row 2 to the selection made in row 0, leaving row 1 out. The caller must get
        // exactly these two, in row order.
        tree->GetSelectedRows()->Add(tree->GetRows()->GetAt(2));
        Click(dialog, "IDOK");
    };
    const std::vector<CItemKey> chosen = RunOpenDocumentDialog(kKindIngredient, nullptr);
    EXPECT_TRUE(before.empty()) << "opening an ingredient waits for the search text";
    // A copy is sorted for comparing with the fixture's keys. The original keeps its row order,
    // because the chosen items are checked against rows 0 and 2 of it.
    std::vector<int> sorted = found;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, kChickenBreastKeys);
    EXPECT_EQ(total, "Total Items = " + std::to_string(found.size()));
    // Stops here on a wrong size, as the lines below index the first two entries.
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0].GetKey(), found[0]);
    EXPECT_EQ(chosen[0].GetYieldKey(), 1);
    EXPECT_EQ(chosen[0].GetDataType(), 1);
    EXPECT_EQ(chosen[1].GetKey(), found[2]);
    EXPECT_TRUE(messages.empty());
}

// Preview shows the chosen item through the preview the program installs;
// without one the button stays greyed rather than doing nothing.
TEST_P(SelectDialogs, PreviewIsOfferedOnlyWhenTheProgramCanShowTheItem)
{
    // The same action runs twice, first without a preview function and then with one, so the
    // entries are expected as false and then true.
    std::vector<bool> enabled;
    std::vector<int> previewed;
    actions[IDD_SELECT_BASE_FOOD] = [&](mfc::CDialog& d) {
        auto& dialog = static_cast<CSelectBaseFoodDialog&>(d);
        Type(dialog, QStringLiteral("chicken breast"));
        Click(dialog, "IDC_SELECT_SEARCH");
        dialog.GetTreeControl()->SelectRow(0);
        auto* preview = dialog.findChild<QPushButton*>(QStringLiteral("IDC_SELECT_PREVIEW"));
        ASSERT_NE(preview, nullptr);
        enabled.push_back(preview->isEnabled());
        if (preview->isEnabled())
            Click(dialog, "IDC_SELECT_PREVIEW");
        Click(dialog, "IDCANCEL");
    };
    RunOpenDocumentDialog(kKindIngredient, nullptr);
    CSelectBaseFoodDialog::SetPreviewFunction(
        [&previewed](const CItemKey& item, QWidget*) { previewed.push_back(item.GetKey()); });
    RunOpenDocumentDialog(kKindIngredient, nullptr);
    // The function is set for the class, not for one dialog, and refers to a local vector, so it
    // must be removed before the test ends.
    CSelectBaseFoodDialog::SetPreviewFunction({});
    EXPECT_EQ(enabled, (std::vector<bool>{false, true}));
    ASSERT_EQ(previewed.size(), 1u);
    // The test does not rely on which food stands in the first row, so any key of the fixture's
    // chicken breast foods is accepted.
    EXPECT_NE(std::find(kChickenBreastKeys.begin(), kChickenBreastKeys.end(), previewed[0]),
              kChickenBreastKeys.end());
}

// Print List puts the shown columns and rows on paper; a list longer than a
// page repeats the captions on every page.
TEST_P(SelectDialogs, PrintListPrintsTheShownRowsWithTheCaptionsOnEveryPage)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        FAIL() << "pdftotext is not installed (tools/install-deps installs it)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<QString> names;
    QString text;
    bool printed = false;
    actions[IDD_SELECT_BASE_FOOD] = [&](mfc::CDialog& d) {
        auto& dialog = static_cast<CSelectBaseFoodDialog&>(d);
        QPrinter empty(QPrinter::HighResolution);
        empty.setOutputFormat(QPrinter::PdfFormat);
        empty.setOutputFileName(dir.filePath(QStringLiteral("empty.pdf")));
        // An ingredient dialog opens without rows, so there is nothing to print and PrintList has
        // to report that by returning false.
        EXPECT_FALSE(dialog.PrintList(empty)) << "nothing found yet";
        Type(dialog, QStringLiteral("chicken breast"));
        Click(dialog, "IDC_SELECT_SEARCH");
        CSelectBaseFoodTreeReportControl* tree = dialog.GetTreeControl();
        for (int i = 0; i < tree->GetRowCount(); ++i) {
            CXTPReportRow* row = tree->GetRows()->GetAt(i);
            // The captions are collected from the list as shown, so the printed text is compared
            // with what the user saw and not with the database.
            if (row->GetTreeDepth() == 0)
                names.push_back(row->GetRecord()->GetItem(0)->GetCaption(nullptr));
        }
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("list.pdf")));
        // A short page, so the list runs over several.
        printer.setPageSize(QPageSize(QSizeF(200, 40), QPageSize::Millimeter));
        // Margins of 5 mm leave 190 by 30 mm for printing, little enough height for the few rows
        // found to need a second page.
        printer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
        printed = dialog.PrintList(printer);
        Click(dialog, "IDCANCEL");
    };
    RunOpenDocumentDialog(kKindIngredient, nullptr);
    ASSERT_TRUE(printed);
    ASSERT_GE(names.size(), 2u);
    QProcess process;
    // The raw option keeps the text in the order it was drawn, and the final dash sends it to
    // standard output, where the test reads it.
    process.start(pdftotext,
                  {QStringLiteral("-raw"), dir.filePath(QStringLiteral("list.pdf")), QStringLiteral("-")});
    ASSERT_TRUE(process.waitForFinished(30000));
    text = QString::fromUtf8(process.readAllStandardOutput());
    // pdftotext ends a page with a form feed, so splitting there gives one entry per page; the
    // empty piece after the last one is dropped.
    const QStringList pages = text.split(QChar(u'\f'), Qt::SkipEmptyParts);
    EXPECT_GE(pages.size(), 2) << text.toStdString();
    for (const QString& page : pages) {
        if (!page.trimmed().isEmpty()) {
            EXPECT_TRUE(page.contains(QStringLiteral("Item Name"))) << page.toStdString();
        }
    }
    // A name too long for its column is cut short with an ellipsis: its
    // beginning is printed.
    const QString shown = text.simplified();
    // Twelve characters are compared because the end of a long name may have been cut off on
    // paper.
    for (const QString& name : names)
        EXPECT_TRUE(shown.contains(name.simplified().left(12))) << name.toStdString();
}

// The same words find the same items on both engines: every backend must
// give this table's answers.
TEST_P(SelectDialogs, SearchWordsFindTheSameItems)
{
    // Both added items hold the words "chicken" and "breast" but differ in type, 2 for a recipe
    // and 1 for an ingredient, so each may turn up in one kind of dialog only. The capitals in the
    // second name also test that case is ignored.
    AddItem(2000001, L"Chicken breast sandwich", 2);
    AddItem(2000002, L"Grilled chicken BREAST strips", 1);
    // Words match separately and in any case: "BREAST skinless" finds 5062 and 5314. The last row
    // has no result and is the one case that must bring up a message.
    const struct
    {
        int kind;
        const char* text;
        std::vector<int> keys;
    } cases[] = {
        {kKindIngredient, "chicken breast", {5057, 5060, 5062, 5064, 5314, 5327, 5342, 7933, 2000002}},
        {kKindIngredient, "BREAST skinless", {5062, 5314}},
        {kKindIngredient, "tenders", {5327}},
        {kKindIngredient, "5062", {5062}}, // a number in an ingredient dialog: codes only
        {kKindRecipe, "chicken breast", {2000001}},
        {kKindRecipe, "", {2000001}}, // an empty text lists every recipe
        {kKindIngredient, "no such food", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<int> found;
        actions[IDD_SELECT_BASE_FOOD] = [&](mfc::CDialog& d) {
            auto& dialog = static_cast<CSelectBaseFoodDialog&>(d);
            Type(dialog, QString::fromLatin1(c.text));
            // F8 starts the search from the keyboard; the key goes to the dialog, not to the text
            // field.
            QTest::keyClick(&dialog, Qt::Key_F8);
            found = ItemKeys(dialog);
        };
        // Cleared for each case, because the check below asks whether this search alone gave a
        // message.
        messages.clear();
        RunOpenDocumentDialog(c.kind, nullptr);
        // The order of the rows is not part of what is tested, so both sides are sorted before
        // they are compared.
        std::sort(found.begin(), found.end());
        std::vector<int> expected = c.keys;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected);
        EXPECT_EQ(messages.empty(), !expected.empty()) << "\"No Items Found\" only for no result";
    }
}

TEST_P(SelectDialogs, TheSearchTextChoosesTheMode)
{
    // Digits alone do not settle the mode: "012345678905" gives 8 but the short "1234" gives 10,
    // and a star after a short number gives 8 again. A decimal point makes "12.5" count as
    // ordinary text with mode 9, and in a recipe dialog even "1234" stays at 9.
    const struct
    {
        int kind;
        const char* text;
        int mode;
    } cases[] = {
        {kKindIngredient, "012345678905", 8}, {kKindIngredient, "0123*", 8},   {kKindIngredient, "1234", 10},
        {kKindIngredient, "12.5", 9},         {kKindIngredient, "chicken", 9}, {kKindRecipe, "1234", 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // No case expects -1, so an action that did not run fails the test.
        int mode = -1;
        actions[IDD_SELECT_BASE_FOOD] = [&](mfc::CDialog& d) {
            auto& dialog = static_cast<CSelectDocumentDlg&>(d);
            Type(dialog, QString::fromLatin1(c.text));
            CSelectionCriteria criteria;
            // The criteria are built straight from the typed text; no search is run, so the case
            // depends on nothing in the database.
            dialog.BuildSelectionCriteria(criteria);
            mode = criteria.GetMode();
        };
        RunOpenDocumentDialog(c.kind, nullptr);
        EXPECT_EQ(mode, c.mode);
    }
}

TEST_P(SelectDialogs, FunctionKeysAndTheirRefusals)
{
    // This recipe matches "chicken breast". If F7 were honoured in the ingredient dialog, it would
    // appear there and the check for an empty list would fail.
    AddItem(2000003, L"Chicken breast salad", 2);
    std::vector<int> govCodeLetters;
    std::vector<int> recipeOnly;
    std::vector<int> nameOnly;
    actions[IDD_SELECT_BASE_FOOD] = [&](mfc::CDialog& d) {
        auto& dialog = static_cast<CSelectBaseFoodDialog&>(d);
        Type(dialog, QStringLiteral("chicken breast"));
        QTest::keyClick(&dialog, Qt::Key_F7); // recipes only, in an ingredient dialog: refused
        EXPECT_TRUE(ItemKeys(dialog).empty());
        QTest::keyClick(&dialog, Qt::Key_F4); // the whole text as one piece of the name
        nameOnly = ItemKeys(dialog);
        // Type replaces the earlier words, so F11 sees three letters and no digits.
        Type(dialog, QStringLiteral("abc"));
        QTest::keyClick(&dialog, Qt::Key_F11); // Gov. code of letters: no query
        govCodeLetters = ItemKeys(dialog);
    };
    RunOpenDocumentDialog(kKindIngredient, nullptr);
    std::sort(nameOnly.begin(), nameOnly.end());
    // The fixture has eight chicken breast foods, but in six of them the two words do not stand
    // side by side, so F4 leaves two.
    EXPECT_EQ(nameOnly, (std::vector<int>{5327, 7933}))
        << "the names that hold \"chicken breast\" as one piece";
    EXPECT_TRUE(govCodeLetters.empty());
    // A single message for three key presses: F4 found items, and of F7 and F11, which left the
    // list empty, just one may speak.
    EXPECT_EQ(messages, std::vector<std::string>{"No Items Found"});

    // The same key in a recipe dialog is accepted, which shows that the refusal above depends on
    // the kind of dialog and not on the key.
    actions[IDD_SELECT_BASE_FOOD] = [&](mfc::CDialog& d) {
        auto& dialog = static_cast<CSelectBaseFoodDialog&>(d);
        Type(dialog, QStringLiteral("chicken"));
        QTest::keyClick(&dialog, Qt::Key_F7);
        recipeOnly = ItemKeys(dialog);
    };
    RunOpenDocumentDialog(kKindRecipe, nullptr);
    EXPECT_EQ(recipeOnly, std::vector<int>{2000003});
}

TEST_P(SelectDialogs, NutrientSearchShowsItsColumnsUntilTheNextSearch)
{
    // Gives "1,>,20;", which the nutrient search dialog reads back as its one criterion when it
    // opens. The fixture restores the remembered search after the test.
    searchui::Remembered().nutrientSearchCriteria =
        std::to_string(kProteinKey) + ",>,20;"; // protein above 20 g per 100 g
    QStringList captions;
    QStringList after;
    std::vector<int> found;
    std::vector<double> proteins;
    // Runs inside the F5 key press further down, while the select dialog is still open, and its OK
    // lets that search go on.
    actions[IDD_NUTRIENT_SEARCH] = [&](mfc::CDialog& d) {
        auto& dialog = static_cast<CNutrientSearchDialog&>(d);
        ASSERT_EQ(dialog.GetNutrientCriteria().GetCount(), 1);
        // The words typed in the outer dialog must have been carried over, so the nutrient
        // condition narrows the same text search.
        EXPECT_EQ(dialog.GetDlgItemText(IDC_NUTSEARCH_SEARCH_TEXT), "chicken breast");
        // A value that is no amount is refused with the reason and kept until
        // Escape; the search keeps the value it had.
        CNutrientSearchReportCtrl* grid = dialog.GetGrid();
        // Column 2 of the grid holds the amount, 20 at this point.
        ASSERT_TRUE(grid->StartEdit(grid->GetRows()->GetAt(0), grid->GetColumns()->GetAt(2)));
        // Hidden editors are left out, since a closed one may still exist for a while. A null
        // result means that there is not exactly one open editor, so an editor opened twice is
        // noticed as well.
        auto openEditor = [grid]() -> QLineEdit* {
            QList<QLineEdit*> edits = grid->viewport()->findChildren<QLineEdit*>();
            edits.removeIf([](QLineEdit* edit) { return !edit->isVisible(); });
            return edits.size() == 1 ? edits.front() : nullptr;
        };
        QLineEdit* edit = openEditor();
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        // The second character is the letter O, not a zero, so the text looks like the old amount
        // but cannot be read as a number.
        QTest::keyClicks(edit, QStringLiteral("2O"));
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(messages, std::vector<std::string>{"The value is invalid.\n\n\"2O\" is not a number."});
        messages.clear();
        // The same pointer is expected: the refused editor stays open with its text, and is not
        // closed and opened again.
        ASSERT_EQ(openEditor(), edit);
        EXPECT_EQ(edit->text(), QStringLiteral("2O"));
        QTest::keyClick(edit, Qt::Key_Escape);
        QApplication::processEvents();
        // Escape drops the typed text, so both the criterion and the caption in the grid must be
        // back at 20.
        EXPECT_EQ(dialog.GetNutrientCriteria().GetAt(0)->GetValue(), 20);
        EXPECT_EQ(grid->GetRows()->GetAt(0)->GetRecord()->GetItem(2)->GetCaption(nullptr),
                  QStringLiteral("20"));
        Click(dialog, "IDOK");
    };
    actions[IDD_SELECT_BASE_FOOD] = [&](mfc::CDialog& d) {
        auto& dialog = static_cast<CSelectBaseFoodDialog&>(d);
        Type(dialog, QStringLiteral("chicken breast"));
        // The key press returns after the nested dialog has been closed and the search has run, so
        // the columns and rows can be read right away.
        QTest::keyClick(&dialog, Qt::Key_F5);
        CSelectBaseFoodTreeReportControl* tree = dialog.GetTreeControl();
        for (int i = 0; i < tree->GetColumns()->GetCount(); ++i)
            captions << tree->GetColumns()->GetAt(i)->GetCaption();
        found = ItemKeys(dialog);
        for (int i = 0; i < tree->GetRowCount(); ++i) {
            // The cast gives null for a row that carries another kind of data; such a row adds no
            // protein value.
            auto* data = dynamic_cast<CBaseFoodItemData*>(tree->GetRowItemData(tree->GetRows()->GetAt(i)));
            CProxyBaseFood::NutrientValue value;
            if (data != nullptr && data->FindNutrientValue(value, kProteinKey))
                proteins.push_back(value.second);
            // Column 2 is the Protein column, as the captions checked below show, so this asks for
            // a visible amount in each row and not just for a value in its data.
            EXPECT_EQ(tree->GetRows()->GetAt(i)->GetRecord()->GetItem(2)->GetCaption(nullptr).isEmpty(),
                      false);
        }
        // An ordinary search follows in the same dialog; it must take the weight column away
        // again.
        Click(dialog, "IDC_SELECT_SEARCH");
        for (int i = 0; i < tree->GetColumns()->GetCount(); ++i)
            after << tree->GetColumns()->GetAt(i)->GetCaption();
    };
    RunOpenDocumentDialog(kKindIngredient, nullptr);
    ASSERT_GE(captions.size(), 3);
    EXPECT_EQ(captions.mid(0, 3), (QStringList{"Item Name", "Weight (g)", "Protein"}));
    std::sort(found.begin(), found.end());
    // Six of the eight chicken breast foods remain: 5327 and 7933 do not have more than 20 g of
    // protein.
    EXPECT_EQ(found, kProteinRichChickenBreastKeys);
    for (double protein : proteins)
        EXPECT_GT(protein, 20);
    EXPECT_FALSE(after.contains(QStringLiteral("Weight (g)")));
    EXPECT_EQ(searchui::Remembered().nutrientSearchLimit, 1000);
}

TEST_P(SelectDialogs, AnItemTheUserMayNotOpenKeepsTheDialogOpen)
{
    // Level 0 refuses the one item 5060; every other key gets level 2. The fixture's TearDown
    // removes the function.
    searchui::SetAccessLevelFunction([](_ConnectionPtr, long key) { return key == 5060 ? 0 : 2; });
    std::vector<CItemKey> before;
    int result = -1;
    actions[IDD_SELECT_BASE_FOOD] = [&](mfc::CDialog& d) {
        auto& dialog = static_cast<CSelectBaseFoodDialog&>(d);
        Type(dialog, QStringLiteral("chicken breast roasted"));
        Click(dialog, "IDC_SELECT_SEARCH");
        CSelectBaseFoodTreeReportControl* tree = dialog.GetTreeControl();
        // All rows found are selected, so the refused item stands among permitted ones. One
        // refusal must hold back the whole choice and not just drop that item.
        for (int i = 0; i < tree->GetRowCount(); ++i)
            tree->GetSelectedRows()->Add(tree->GetRows()->GetAt(i));
        dialog.OnOK();
        result = dialog.GetModalResult();
        // The selection handed to callers must be empty as well, so nobody can pick up the
        // permitted items from a refused OK.
        EXPECT_EQ(dialog.GetSelectedCount(), 0);
    };
    EXPECT_TRUE(RunOpenDocumentDialog(kKindIngredient, nullptr).empty());
    EXPECT_NE(result, mfc::IDOK);
    // Exactly one message, although several items were selected.
    EXPECT_EQ(messages, std::vector<std::string>{"You do not have access to this item."});
}

// A server out of reach is never shown as an empty result: the Open dialog
// whose first list cannot be read is not shown at all, and a search that fails
// in it leaves no count of items.
TEST_P(SelectDialogs, AnOutageIsNotShownAsAnEmptyList)
{
    const std::wstring reachable = daxLayer::GetConnectionString(0);
    // Points to a port on the local machine that no database is expected to serve, so opening a
    // connection fails without waiting for a remote host.
    const std::wstring gone = L"Provider=PostgreSQL;Server=127.0.0.1;Port=1;Database=gone";
    bool shown = false;
    actions[IDD_SELECT_BASE_FOOD] = [&](mfc::CDialog&) { shown = true; };
    ASSERT_EQ(daxLayer::SetConnectionString(0, gone), 1);
    // A recipe dialog reads its list while opening, unlike an ingredient dialog, which waits for a
    // search. That makes it the kind that meets the outage before it is shown.
    EXPECT_TRUE(RunOpenDocumentDialog(kKindRecipe, nullptr).empty());
    daxLayer::SetConnectionString(0, reachable);
    EXPECT_FALSE(shown) << "the dialog opened on a list the database never gave";

    std::string before;
    std::string after;
    messages.clear();
    actions[IDD_SELECT_BASE_FOOD] = [&](mfc::CDialog& d) {
        auto& dialog = static_cast<CSelectBaseFoodDialog&>(d);
        before = dialog.GetTotalText();
        // The connection is broken after the first list has been read, so this part covers a
        // search failing in a dialog that is already open.
        daxLayer::SetConnectionString(0, gone);
        Type(dialog, QStringLiteral("chicken"));
        Click(dialog, "IDC_SELECT_SEARCH");
        after = dialog.GetTotalText();
        daxLayer::SetConnectionString(0, reachable);
        dialog.OnCancel();
    };
    RunOpenDocumentDialog(kKindRecipe, nullptr);
    // Set once more outside the action, so the connection is back even if the action did not run
    // to its end.
    daxLayer::SetConnectionString(0, reachable);
    // Searching backwards from position 0 can match at the start only, so this tests that the text
    // begins with "Total Items = ".
    EXPECT_EQ(before.rfind("Total Items = ", 0), 0u) << before;
    EXPECT_EQ(after.find("Total Items"), std::string::npos) << after;
    EXPECT_NE(after.find("failed"), std::string::npos) << after;
    // Other messages about the failure are allowed; what must not appear is the text for a search
    // that worked and found nothing.
    for (const std::string& text : messages)
        EXPECT_EQ(text.find("No Items Found"), std::string::npos) << text;
}

TEST_P(SelectDialogs, LabelDialogsOfferNoCodeColumnsAndNoMoreSearch)
{
    CPreferences& prefs = searchui::Preferences();
    // A copy, because prefs refers to the shared settings. They are put back after the dialog has
    // closed and before the checks.
    const CPreferences saved = prefs;
    // All three columns are switched on, so a label dialog that leaves out product and supplier
    // does so on its own account. The user code shows that the preferences are still followed
    // where they apply.
    prefs.ShowProductChecked = 1;
    prefs.ShowSupplierChecked = 1;
    prefs.ShowUserCodeChecked = 1;
    std::vector<int> commands;
    // Starts as true, the opposite of what is expected, so an action that did not run cannot pass.
    bool moreVisible = true;
    actions[IDD_SELECT_BASE_FOOD] = [&](mfc::CDialog& d) {
        auto& dialog = static_cast<CSelectBaseFoodDialog&>(d);
        for (const auto& entry : dialog.GetTreeControl()->GetContextMenuEntries())
            commands.push_back(entry.command);
        int ulvo = 0, gov = 0, product = 0, supplier = 0, user = 0;
        dialog.GetTreeControl()->GetColumnFlags(ulvo, gov, product, supplier, user);
        // One sum covers the four columns: it is 0 when none of them is switched on.
        EXPECT_EQ(product + supplier + ulvo + gov, 0);
        EXPECT_EQ(user, 1);
        moreVisible = dialog.findChild<QPushButton*>(QStringLiteral("IDC_SELECT_MORE"))->isVisible();
    };
    RunOpenDocumentDialog(kKindLabel, nullptr);
    prefs = saved;
    EXPECT_EQ(commands, (std::vector<int>{ID_TREE_USER_CODE, 0, ID_TREE_CLEAR_SORT}));
    EXPECT_FALSE(moreVisible);
}

// Columns the fixture leaves empty (product, supplier) stay as narrow as
// their captions; the item name takes the rest of the list's width.
TEST_P(SelectDialogs, EmptyColumnsStayNarrowAndTheNameTakesTheRoom)
{
    CPreferences& prefs = searchui::Preferences();
    const CPreferences saved = prefs;
    prefs.ShowProductChecked = 1;
    prefs.ShowSupplierChecked = 1;
    std::map<QString, int> widths;
    int viewport = 0;
    int captionRoom = 0;
    actions[IDD_SELECT_BASE_FOOD] = [&](mfc::CDialog& d) {
        auto& dialog = static_cast<CSelectBaseFoodDialog&>(d);
        Type(dialog, QStringLiteral("chicken breast"));
        Click(dialog, "IDC_SELECT_SEARCH");
        CSelectBaseFoodTreeReportControl* tree = dialog.GetTreeControl();
        // Widths are stored by caption, so the checks do not depend on the position of a column.
        for (int i = 0; i < tree->GetColumns()->GetCount(); ++i)
            widths[tree->GetColumns()->GetAt(i)->GetCaption()] = tree->header()->sectionSize(i);
        viewport = tree->viewport()->width();
        // The room for the longer caption, "Supplier", with two average characters as padding and
        // the space for the sort mark. The same limit serves for "Product".
        captionRoom = QFontMetrics(tree->header()->font()).horizontalAdvance(QStringLiteral("Supplier")) +
                      QFontMetrics(tree->header()->font()).averageCharWidth() * 2 +
                      tree->style()->pixelMetric(QStyle::PM_HeaderMarkSize);
        Click(dialog, "IDCANCEL");
    };
    RunOpenDocumentDialog(kKindIngredient, nullptr);
    prefs = saved;
    // Looking up a missing caption in the map would add it with width 0, and that would pass the
    // upper limits below. So the three columns must be present first.
    ASSERT_EQ(widths.count("Product"), 1u);
    ASSERT_EQ(widths.count("Supplier"), 1u);
    ASSERT_EQ(widths.count("Item Name"), 1u);
    EXPECT_LE(widths["Product"], captionRoom);
    EXPECT_LE(widths["Supplier"], captionRoom);
    int total = 0;
    for (const auto& [caption, width] : widths)
        total += width;
    // Two pixels of difference are tolerated.
    EXPECT_GE(total, viewport - 2) << "the columns fill the list";
    // The name has to be more than one and a half times as wide as the two empty columns together:
    // if they took 60 and 70 pixels, it would need more than 195.
    EXPECT_GT(widths["Item Name"], 3 * (widths["Product"] + widths["Supplier"]) / 2);
}

// Every column stays at least as wide as its caption, however narrow the
// list (a column cut to a sliver tells nothing); the dialog opens as wide as
// the names need beside them within its screen, and the names take the rest.
// A width the user dragged stays.
TEST_P(SelectDialogs, ColumnsKeepTheirCaptionsAndTheDialogOpensWideEnoughForTheNames)
{
    const QString name = QStringLiteral(
        "Beverages, carbonated, low calorie, other than cola or pepper, with aspartame, contains caffeine");
    // Inserted directly because AddItem writes -1 into both code columns, while this test wants
    // real values in them.
    Exec(L"INSERT INTO BaseFoodName (PrimaryKey, NutrientRefNum, Description, UlvoCode, USDACode, Type, "
         L"ProductKey, SupplierKey) VALUES (?, ?, ?, ?, ?, 1, 0, 0)",
         {Int(14146), Int(14146), ado::Variant::FromString(name.toStdWString()), Int(14146), Int(14146)});
    CPreferences& prefs = searchui::Preferences();
    const CPreferences saved = prefs;
    prefs.ShowUserCodeChecked = 1;
    prefs.ShowUlvoCodeChecked = 1;
    prefs.ShowUSDACodeChecked = 1;
    prefs.ShowProductChecked = 1;
    prefs.ShowSupplierChecked = 1;
    actions[IDD_SELECT_BASE_FOOD] = [&](mfc::CDialog& d) {
        auto& dialog = static_cast<CSelectBaseFoodDialog&>(d);
        // Shown and laid out for real, since the widths measured below depend on the window's
        // actual size and fonts.
        dialog.show();
        QApplication::processEvents();
        CSelectBaseFoodTreeReportControl* tree = dialog.GetTreeControl();
        CXTPReportColumns* columns = tree->GetColumns();
        const QFontMetrics cells(tree->font());
        const QFontMetrics captions(tree->header()->font());
        // The room the name needs in its cell: its text width and two average characters of
        // padding.
        const int text = cells.horizontalAdvance(name) + cells.averageCharWidth() * 2;
        // A tree that draws branch marks uses part of the first column for them, and that part is
        // not available to the name.
        const int indent = tree->rootIsDecorated() ? tree->indentation() : 0;
        auto captionOf = [&](int i) { return captions.horizontalAdvance(columns->GetAt(i)->GetCaption()); };
        // Computed anew at each call, because the widths change with every resize.
        auto others = [&] {
            int sum = 0;
            for (int i = 1; i < columns->GetCount(); ++i)
                sum += tree->header()->sectionSize(i);
            return sum;
        };
        auto expectReadable = [&] {
            // The name and the five columns switched on above. The loop starts at 1, so the name
            // column is not held to its caption's width.
            ASSERT_EQ(columns->GetCount(), 6);
            for (int i = 1; i < columns->GetCount(); ++i)
                EXPECT_GE(tree->header()->sectionSize(i), captionOf(i))
                    << columns->GetAt(i)->GetCaption().toStdString();
            EXPECT_GE(others() + tree->header()->sectionSize(0), tree->viewport()->width() - 2)
                << "the columns fill the list";
        };
        // As it opens, with the longest name of the first list in it.
        {
            SCOPED_TRACE("open");
            expectReadable();
            const QRect screen = dialog.screen()->availableGeometry();
            EXPECT_LE(dialog.frameGeometry().width(), screen.width());
            // What the other columns and the indent leave for the names.
            const int names = tree->viewport()->width() - others() - indent;
            int longest = 0;
            const std::vector<std::vector<QString>> table = tree->GetTableTexts();
            // Row 0 of the table is skipped because it holds the captions; the rows after it give
            // the longest name shown.
            for (std::size_t r = 1; r < table.size(); ++r) {
                if (!table[r].empty())
                    longest = std::max(longest, cells.horizontalAdvance(table[r][0]));
            }
            // Either the longest name fits or the dialog already takes nine tenths of the screen:
            // at least 1728 pixels of 1920, for example.
            EXPECT_TRUE(names >= longest || dialog.frameGeometry().width() >= screen.width() * 9 / 10)
                << "the names of the list show in full, or the dialog is as wide as its screen: " << names
                << " < " << longest << ", " << dialog.frameGeometry().width() << " of " << screen.width();
        }
        Type(dialog, QStringLiteral("carbonated"));
        Click(dialog, "IDC_SELECT_SEARCH");
        // The added beverage is the one item found, so row 0 is known to hold the long name.
        ASSERT_EQ(tree->GetRowCount(), 1);
        auto fitTo = [&](int viewport) {
            // The viewport's width cannot be set directly, so the dialog grows or shrinks by the
            // difference between the wanted and the present width.
            dialog.resize(dialog.width() + viewport - tree->viewport()->width(), dialog.height());
            QApplication::processEvents();
        };
        const int roomy = text + indent + others() + 40;
        struct Case
        {
            const char* what;
            int viewport;
            bool whole;
        };
        // The three widths are worked out before the first resize. "cut" lacks twice the width of
        // the first code column's caption, "roomy" has 40 pixels to spare, and "narrow" has half
        // the room the other columns take, so they cannot all fit and still must not shrink below
        // their captions.
        for (const Case& c : {Case{"cut", text + indent + others() - 2 * captionOf(1), false},
                              Case{"roomy", roomy, true}, Case{"narrow", others() / 2, false}}) {
            SCOPED_TRACE(c.what);
            fitTo(c.viewport);
            expectReadable();
            if (c.whole) {
                EXPECT_GE(tree->visualRect(tree->model()->index(0, 0)).width(), text)
                    << "the whole name is shown";
            }
        }
        // A picture is written only when the variable names a folder; the checks do not depend on
        // it.
        if (const char* shot = std::getenv("KORVANA_SCREENSHOT_DIR"))
            dialog.grab().save(QString::fromLocal8Bit(shot) + QStringLiteral("/selection-list-narrow.png"));
        // The user drags a column wider: it keeps that width.
        const int dragged = tree->header()->sectionSize(1) + 30;
        // Stands for the user's drag. The list is then made wider and much narrower, since either
        // change would alter a column that is still sized automatically.
        tree->header()->resizeSection(1, dragged);
        fitTo(roomy + 60);
        fitTo(roomy / 2);
        EXPECT_EQ(tree->header()->sectionSize(1), dragged);
        Click(dialog, "IDCANCEL");
    };
    RunOpenDocumentDialog(kKindIngredient, nullptr);
    prefs = saved;
}

// The editing dialogs' picker: its kinds come from the caller's criteria, its
// first search uses them unchanged, and starting with a more search that is
// cancelled ends the whole dialog.
TEST_P(SelectDialogs, RecipeOrIngredientPickerFollowsTheCallersCriteria)
{
    AddItem(2000004, L"Chicken breast soup", 2);
    CSelectionCriteria criteria;
    criteria.SetMode(1);
    // Only type 2 is allowed, so the dialog must offer recipes alone. The search text has the
    // words of the added name in the wrong order, which mode 1 cannot match.
    criteria.AddItemType(2);
    std::vector<int> first;
    std::vector<int> kinds;
    actions[IDD_SELECT_BASE_FOOD] = [&](mfc::CDialog& d) {
        auto& dialog = static_cast<CSelectBaseFoodDialog&>(d);
        // No search is started here: the rows come from the dialog's own first search with the
        // caller's text and criteria.
        first = ItemKeys(dialog);
        kinds = dialog.GetKinds();
        Click(dialog, "IDOK");
    };
    CSelectRecipeOrIngredientDialog picker("Select Recipe or Ingredient", "soup breast", criteria, 0, 0);
    EXPECT_NE(picker.DoModal(), mfc::IDOK) << "OK on an empty list keeps the dialog open";
    EXPECT_EQ(kinds, std::vector<int>{kKindRecipe});
    EXPECT_TRUE(first.empty()) << "mode 1 takes \"soup breast\" as one piece of the name";
    EXPECT_EQ(picker.GetSelectedCount(), 0);

    // Mode 0 matches the words separately, so the same "soup breast" now finds the added recipe.
    // The type is added to the criteria already used, which then hold both types.
    criteria.SetMode(0);
    criteria.AddItemType(1);
    CSelectRecipeOrIngredientDialog both("Select Recipe or Ingredient", "soup breast", criteria, 0, 0);
    ASSERT_EQ(both.DoModal(), mfc::IDOK);
    // The action selects no row itself, yet OK returns the one item found, with yield key 1 and
    // type 2.
    EXPECT_TRUE(both.GetSelectedItemKey(0).IsEqual(CItemKey(2000004, 1, 2)));
    // Asking past the end of the selection gives the key -1.
    EXPECT_EQ(both.GetSelectedItemKey(1).GetKey(), -1);
    // Ingredient comes first although the recipe type was added first.
    EXPECT_EQ(kinds, (std::vector<int>{kKindIngredient, kKindRecipe}));
    EXPECT_EQ(first, std::vector<int>{2000004});

    actions[IDD_MORE_SEARCH] = [](mfc::CDialog& d) { d.OnCancel(); };
    bool reachedTheList = false;
    actions[IDD_SELECT_BASE_FOOD] = [&](mfc::CDialog&) { reachedTheList = true; };
    // The 1 in fourth place starts the picker with the more search, which the action above cancels
    // at once.
    CSelectRecipeOrIngredientDialog cancelled("Select Recipe or Ingredient", "", criteria, 1, 0);
    // The result is 0, and WasMoreSearchCancelled lets the caller tell this ending from others.
    EXPECT_EQ(cancelled.DoModal(), 0);
    EXPECT_EQ(cancelled.WasMoreSearchCancelled(), 1);
}

KORVANA_ON_BOTH_BACKENDS(SelectDialogs);

} // namespace
