// Items copied, cut, pasted and dragged between recipe windows: the XML the
// clipboard carries, what a paste makes of it (fresh keys, the amounts and
// notes kept, a recipe never inside itself), meals and intake days of a diet
// log pasted into a recipe, and moves within one window keeping the items.

#include "reports/framework/ItemClipboard.h"
#include "app/ItemDocuments.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "foodmodel/FoodlistItemFactory.h"
#include "labelgen/core/LabelProxy.h"
#include "persons/Person.h"
#include "persons/PersonDietLog.h"
#include "persons/PersonMeal.h"
#include "platform/mfc/MessageBox.h"
#include "platform/xml/XmlDom.h"
#include "reports/framework/DocumentReportHandler.h"
#include "reports/framework/FoodlistColumns.h"
#include "reports/framework/FoodlistDocumentPanes.h"
#include "reports/framework/FoodlistDocumentReportView.h"
#include "reports/framework/FoodlistRecords.h"
#include "reports/framework/RecipeItemsReport.h"
#include "reports/framework/ReportContextMenus.h"
#include "reports/framework/ReportSectionList.h"
#include "resources/StringTable.h"
#include "resources/resource.h"
#include "tests/reports/framework/ReportPreferencesScope.h"
#include "tests/reports/framework/StoredRecipes.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace reports_test;
using korvana::test::BackendTest;

namespace {

// The tests drive copy, cut, paste and drop of recipe and diet-log items through the list controls
// and their clipboard handlers. The fixture stores three recipes and opens each in a window; a
// test then selects rows or builds XML, pastes it, and compares names, keys, fields and recorded
// messages. Diet logs are built in memory as PersonWindow objects, whose rows are rebuilt whenever
// the edit handler asks for a refresh. Questions are answered by handlers installed outside the
// test objects, so they have to be removed before the objects they capture go away.
constexpr int kCup = 3;
// Meal types.
constexpr int kBreakfast = 1;
constexpr int kLunch = 3;
constexpr int kDinner = 5;
// Items take their names from the database when they are loaded, so the lists are compared with
// these full names.
const std::string kApples = "Apples, raw, with skin";
const std::string kWholeMilk = "Milk, whole, 3.25% milkfat, with added vitamin D";
const std::string kSalted = "Butter, salted";
const std::string kFlourName = "Wheat flour, white, all-purpose, enriched, bleached";

// One open recipe window.
struct Window
{
    // Declared before the view, so that the view goes first when a Window is destroyed; TearDown
    // keeps the same order.
    std::unique_ptr<CRecipeDoc> document;
    std::unique_ptr<CRecipeItemsReportView> view;

    // Needs a window that Open has filled, since nothing on the way to the list is checked.
    CFoodlist& List() { return *document->GetBaseFood()->GetFoodlist(); }
    CFoodlistDocumentReportControl* Control() { return view->GetItemsControl(); }
    // The names of the top-level items, in order.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (int i = 0; i < List().GetFoodlistItemCount(); ++i)
            names.push_back(List().GetFoodlistItem(i)->GetName());
        return names;
    }
    // These are the keys of the entries in the list, not of the foods. Two entries of the same
    // food share GetKey but differ in GetFoodlistItemKey, so equal key lists mean that the very
    // same entries are still there.
    std::vector<int> Keys()
    {
        std::vector<int> keys;
        for (int i = 0; i < List().GetFoodlistItemCount(); ++i)
            keys.push_back(List().GetFoodlistItem(i)->GetFoodlistItemKey());
        return keys;
    }
    // The indexes count the items of the recipe, not the rows on screen. They are turned into keys
    // first, so the selection is right even when the rows are sorted or sub-recipes are open.
    void SelectTopLevel(const std::vector<int>& indexes)
    {
        CLongVector keys;
        for (int index : indexes)
            keys.Add(List().GetFoodlistItem(index)->GetFoodlistItemKey());
        Control()->SelectItemsByKey(keys);
    }
};

// The map sorts the attributes by name, so it serves for looking up values; a check of their order
// has to read GetAttributes itself.
std::map<std::string, std::string> Attributes(const xmldom::Element& element)
{
    std::map<std::string, std::string> attributes;
    for (const auto& [name, value] : element.GetAttributes())
        attributes[name] = value;
    return attributes;
}

// A breakfast item whose food the database does not hold.
const std::string kGoneFood = "<Item itemDataType=\"1\" itemKey=\"1999999\" itemYieldKey=\"1\" "
                              "itemQuantityText=\"1\" itemMeasureKey=\"8\" mealType=\"1\" itemMemo=\"\"/>";

// The diet-log kinds, entered for the length of a test.
struct PersonKinds
{
    // Registering returns the constructors that were there before, and the destructor puts them
    // back. Tests declare this object before any PersonWindow, so the kinds outlast the windows
    // that use them.
    PersonKinds() : previous(CPersonDietLog::RegisterKinds()) {}
    ~PersonKinds() { CPersonDietLog::RestoreKinds(previous); }
    std::map<int, CBaseFoodInterfaceFactory::KindConstructor> previous;
};

// The item editing of a person's diet log: the log is the document's
// foodlist, and what is pasted becomes meal items.
class DietLogEdit : public CFoodlistDocumentReportHandler
{
public:
    // Keeps a reference only, so the person has to outlive the edit handler; PersonWindow declares
    // them in that order.
    explicit DietLogEdit(CPerson& person) : m_person(person) {}
    // With the log as the foodlist, the editing code written for recipes works on days, meals and
    // foods without knowing about persons.
    CFoodlist* GetFoodlist() override { return m_person.GetDietLog(); }
    CFoodlistItemFactory* GetItemFactory() override { return &m_factory; }

private:
    CPerson& m_person;
    CPersonMealItemFactory m_factory;
};

// An item list that differs from a recipe's in its clipboard handler. The inherited commands ask
// for that handler, so Paste and a drop follow the diet-log rules of days and meals.
class DietLogControl : public CFoodlistDocumentReportControl
{
public:
    using CFoodlistDocumentReportControl::CFoodlistDocumentReportControl;
    IFoodlistDocumentReportCutCopyPasteHandler* GetCutCopyPasteHandler() override { return &m_clipboard; }
    // A drop as the toolkit hands it over when the mouse lets go over a row.
    void Drop(QDropEvent* event) { dropEvent(event); }

private:
    CPersonReportCutCopyPasteHandler m_clipboard;
};

// The window of a diet log's rows: its item list of the person kind takes
// drops through the view, as the person window's list does.
class DietLogView : public CFoodlistDocumentReportView
{
public:
    // The list is built on the parameter and not on m_edit, because the base class is constructed
    // before the members.
    explicit DietLogView(CFoodlistDocumentReportHandler& edit)
        : CFoodlistDocumentReportView(std::make_unique<DietLogControl>(&edit), -1, 0), m_edit(edit)
    {
    }
    CFoodlistDocumentReportHandler* GetFoodlistReportHandler() override { return &m_edit; }

private:
    CFoodlistDocumentReportHandler& m_edit;
};

// A person built in code with the rows of its diet log (days, meals, foods)
// in an item list of the person kind.
struct PersonWindow
{
    // The members are built in the order of their declaration, and each needs the ones before it:
    // the edit handler and the rows refer to the person, the view to the edit handler, and the
    // control is taken out of the finished view.
    PersonWindow(const _ConnectionPtr& connection, int key)
        : person(CItemKey(key, 1, CPerson::kDataType)), edit(person), rows(&person),
          view(std::make_unique<DietLogView>(edit)), control(*view->GetItemsControl())
    {
        // The person starts without lists; they have to exist before a day can be added or the log
        // be shown.
        EXPECT_TRUE(person.CreateLists());
        edit.SetConnection(connection);
        // The refresh keeps a pointer to this object, so a PersonWindow must stay where it was
        // built and not be copied or moved.
        edit.SetRefresh([this] { Rebuild(); });
        // One column is enough, and it is the one whose cell the drop test aims at.
        rows.SetDisplayColumns({kFoodlistColumnItemName});
    }
    // Brings the rows into line with the log: columns first, then records, then the rows made from
    // them. Items added straight to the person have no row until this has run.
    void Rebuild()
    {
        rows.UpdateColumns(&control);
        rows.UpdateRecords(&control);
        control.Populate();
        // One pass for each level of days, meals and foods, so that the food rows can be found and
        // selected.
        for (int i = 0; i < 3; ++i)
            control.ExpandAll();
    }
    CPersonDietLog& Log() { return *person.GetDietLog(); }
    CFoodlistItem* Day(int index) { return Log().GetFoodlistItem(index); }
    // The day's meal entry of the type.
    CFoodlistItem* Meal(int day, int mealType)
    {
        // Filled by the search and not used here.
        int index = -1;
        return Day(day)->GetFoodlist()->FindFoodlistItemByMealType(mealType, index, false);
    }
    // The day must have the meal; the index counts the foods inside it.
    CFoodlistItem* Food(int day, int mealType, int index)
    {
        return Meal(day, mealType)->GetFoodlist()->GetFoodlistItem(index);
    }
    // A day of the name on 3 March 2012 with the foods (food key, quantity
    // typed, measure, meal type).
    CFoodlistItem* AddDay(const std::string& name,
                          const std::vector<std::tuple<int, std::string, int, int>>& foods)
    {
        SYSTEMTIME date{};
        date.wYear = 2012;
        date.wMonth = 3;
        date.wDay = 3;
        date.wHour = 12;
        CFoodlistItem* day = person.AddDay(name, date);
        EXPECT_NE(day, nullptr);
        for (const auto& [key, quantity, measure, mealType] : foods) {
            std::unique_ptr<CFoodlistItem> food = CPersonMealItemFactory().CreateNewItem();
            // The three numbers are the food's key, its yield key and its data type, 1 being an
            // ingredient.
            food->SetItemKey(key, 1, 1);
            // The quantity goes in as text, so "1 1/2" is kept as typed and comes back in that
            // form from GetText.
            CQuantity amount;
            amount.SetText(quantity);
            food->SetQuantity(amount);
            food->SetAmountMeasureKey(measure);
            food->SetMealType(mealType);
            // The intake key ties the food to its day and the meal type to a meal of that day.
            // Both have to be set before the food is added, because the person sorts it in by
            // them.
            food->SetIntakeKey(day->GetKey());
            EXPECT_TRUE(person.AddDietLogItem(food, 0, -1));
        }
        return day;
    }
    // Each day as "name | meal: food quantity ... | ...".
    std::vector<std::string> Content()
    {
        // The lookup throws for any other food, so one that a test does not expect makes it fail
        // instead of being passed over.
        const std::map<int, std::string> names = {{kMilk, "milk"}, {kApple, "apples"}, {kButter, "butter"}};
        std::vector<std::string> days;
        for (int d = 0; d < Log().GetFoodlistItemCount(); ++d) {
            std::string text = Day(d)->GetName();
            CFoodlist* meals = Day(d)->GetFoodlist();
            for (int m = 0; m < meals->GetFoodlistItemCount(); ++m) {
                CFoodlistItem* meal = meals->GetFoodlistItem(m);
                // Meals are written in the order of the log, so the text also shows where a new
                // meal was put: foods without a meal, "No Meal", stand before the breakfast.
                text += " | " + CMeal::GetMealTypeText(meal->GetMealType()) + ":";
                for (int f = 0; f < meal->GetFoodlist()->GetFoodlistItemCount(); ++f) {
                    CFoodlistItem* food = meal->GetFoodlist()->GetFoodlistItem(f);
                    text += " " + names.at(food->GetKey()) + " " + food->GetAmountQuantity().GetText();
                }
            }
            days.push_back(text);
        }
        return days;
    }
    // Selects the row of the item (none for key 0).
    void Select(int key)
    {
        // Items added since the last refresh get their rows here; without it their keys would not
        // be found.
        Rebuild();
        control.GetSelectedRows()->Clear();
        if (key == 0)
            return;
        CLongVector keys;
        keys.Add(key);
        control.SelectItemsByKey(keys);
        // A wrong selection would send a later paste to another day, so it is checked here and not
        // left to show up in the content.
        ASSERT_EQ(edit.GetSelectedItem(&control, 0)->GetFoodlistItemKey(), key);
    }
    // Goes to the handler directly, past the system clipboard. The handler fills the returned list
    // with its answers: the key of what was pasted, or -1 for something that was refused.
    CLongVector Paste(const std::string& text)
    {
        CLongVector keys;
        control.GetCutCopyPasteHandler()->Paste(&control, edit, text, keys, -1);
        return keys;
    }

    // The order of these members matters both ways: they are built from top to bottom and
    // destroyed from bottom to top, so none is left referring to one that is gone.
    CPerson person;
    DietLogEdit edit;
    CFoodlistItemsReportHandler rows;
    std::unique_ptr<DietLogView> view;
    // Refers into the list owned by the view and is valid as long as the view is.
    CFoodlistDocumentReportControl& control;
};

// Answers the replace, merge or add question with the named button and
// keeps the questions asked.
struct ReplaceMergeAddAnswers
{
    ReplaceMergeAddAnswers()
    {
        // The runner takes the place of showing the dialog, so the question is answered at once
        // and the paste goes on without waiting for a user.
        mfc::SetDialogRunner([this](mfc::CDialog& dialog) {
            // The text is read before the click, while the dialog still stands as it was asked. A
            // dialog without this label is recorded as "?", which no expected question matches.
            auto* text = dialog.findChild<QLabel*>(QStringLiteral("IDC_REPLACE_MERGE_ADD_TEXT"));
            questions.push_back(text != nullptr ? text->text().toStdString() : std::string("?"));
            auto* button = dialog.findChild<QAbstractButton*>(QString::fromLatin1(this->button));
            ASSERT_NE(button, nullptr) << this->button;
            // Qt's check boxes and radio buttons take clicks only over their mark and text, so the
            // centre of a wide one can miss. A point 6 pixels from the left edge does not depend
            // on the width.
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
        });
    }
    // The runner captures this object and would outlive it, so it is removed here.
    ~ReplaceMergeAddAnswers() { mfc::SetDialogRunner({}); }
    // A question that a test did not prepare for is cancelled, and still recorded.
    const char* button = "IDCANCEL";
    std::vector<std::string> questions;
};

// Holds three stored recipes, each in a window of its own: the apple bowl with apples, milk and
// the topping; the flour mix with flour and sugar; and the topping with butter and sugar. Message
// boxes are recorded in messages and answered with answer, so no test waits for a user.
class ItemClipboard : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        stored.Open(Connect());
        prefs = std::make_unique<ReportPreferencesScope>();
        // The topping is saved first, because the bowl refers to it by the key it gets from the
        // database.
        std::unique_ptr<CRecipe> topping = stored.Make("Butter topping", {{kButter, 50}, {kSugar, 20}}, 35);
        std::unique_ptr<CBaseFoodInterface> savedTopping = stored.SaveAndLoad(*topping);
        ASSERT_NE(savedTopping, nullptr);
        toppingKey = savedTopping->GetKey();
        // A negative key in the list of parts stands for a recipe, so the third part is 30 of the
        // topping and not of a food.
        std::unique_ptr<CRecipe> bowl =
            stored.Make("Apple bowl", {{kApple, 200}, {kMilk, 120}, {-toppingKey, 30}}, 175);
        std::unique_ptr<CRecipe> mix = stored.Make("Flour mix", {{kFlour, 100}, {kSugar, 50}}, 150);
        Open(first, stored.SaveAndLoad(*bowl));
        Open(second, stored.SaveAndLoad(*mix));
        // The topping moves into its window last; its key was read before.
        Open(toppingWindow, std::move(savedTopping));
        // Every message box ends up here. Tests compare the whole list of messages, so a box
        // nobody expected makes them fail too.
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            messages.push_back(request.text);
            return answer;
        });
        // The clipboard outlives a test, and items left on it would enable Paste where a test
        // expects it to be disabled.
        QApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        if (QApplication::clipboard() != nullptr)
            QApplication::clipboard()->clear();
        // The handler captures this fixture, so it must not remain after the test.
        mfc::SetMessageBoxHandler({});
        for (Window* window : {&first, &second, &toppingWindow}) {
            // The view was added to the document and works on it, so it goes first.
            window->view.reset();
            window->document.reset();
        }
        prefs.reset();
        stored.Close();
        BackendTest::TearDown();
    }
    // Takes over the recipe and builds the window around it. The document gets its recipe, and the
    // edit handler its connection, before OnInitialUpdate fills the view. A missing recipe ends
    // only this function with a failure.
    void Open(Window& window, std::unique_ptr<CBaseFoodInterface> recipe)
    {
        ASSERT_NE(recipe, nullptr);
        window.document = std::make_unique<CRecipeDoc>();
        // The Window owns the document through a unique_ptr, so the document must not delete
        // itself when its last view is gone.
        window.document->m_bAutoDelete = false;
        window.document->SetBaseFood(std::move(recipe));
        window.view = std::make_unique<CRecipeItemsReportView>();
        window.document->AddView(window.view.get());
        window.view->GetItemsEditHandler().SetConnection(stored.conn);
        window.view->OnInitialUpdate();
    }
    // Reads the items' own format only; a clipboard holding nothing or plain text gives an empty
    // string.
    std::string ClipboardText()
    {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        return data != nullptr ? data->data(kItemClipboardFormat).toStdString() : std::string();
    }
    // Pastes the text into the window's recipe at the position.
    CLongVector PasteText(Window& window, const std::string& text, int position = -1)
    {
        // Like the diet log's Paste, this skips the clipboard and the list's own command, so the
        // answers of the handler can be looked at. Position -1 appends.
        CLongVector keys;
        window.Control()->GetCutCopyPasteHandler()->Paste(
            window.Control(), window.view->GetItemsEditHandler(), text, keys, position);
        return keys;
    }
    // Builds a complete document of one item with the seven attributes. The item sits between
    // "<root>" with 6 characters and "</root>" with 7, and tests that join several items cut
    // exactly these off, so the frame must not change without them.
    static std::string ItemXml(int type, int key, const std::string& quantity = "1", int measure = kGram)
    {
        return "<root><Item itemDataType=\"" + std::to_string(type) + "\" itemKey=\"" + std::to_string(key) +
               "\" itemYieldKey=\"1\" itemQuantityText=\"" + quantity + "\" itemMeasureKey=\"" +
               std::to_string(measure) + "\" mealType=\"0\" itemMemo=\"\"/></root>";
    }

    StoredRecipes stored;
    std::unique_ptr<ReportPreferencesScope> prefs;
    // The apple bowl: apples at index 0, milk at 1, topping at 2.
    Window first;
    // The flour mix: flour at index 0, sugar at 1. Most pastes go here, so a first pasted item
    // lands at index 2.
    Window second;
    Window toppingWindow;
    int toppingKey = 0;
    std::vector<std::string> messages;
    // Tests that want a question refused set IDNO before the paste.
    int answer = mfc::IDYES;
};

// Follows one item the whole way: typed values into the XML, the XML through the system clipboard,
// and a new item in another recipe. The amount must survive as the typed "1 1/2" and not turn into
// 1.5, and the note must keep its letters outside ASCII.
TEST_P(ItemClipboard, ACopiedItemIsOneElementOfSevenAttributesAndPastesAsAFreshItem)
{
    // The milk as the user typed it, with a note in another language.
    CFoodlistItem* milk = first.List().GetFoodlistItem(1);
    CQuantity typed;
    typed.SetText("1 1/2");
    milk->SetQuantity(typed);
    milk->SetAmountMeasureKey(kCup);
    milk->SetNote("für den Kuchen – très bien");
    first.SelectTopLevel({1});
    ASSERT_TRUE(first.Control()->CanCopy());
    ASSERT_TRUE(first.Control()->Copy());

    xmldom::Document document;
    ASSERT_TRUE(document.LoadXml(ClipboardText())) << ClipboardText();
    const std::vector<xmldom::Element> elements = document.GetDocumentElement().GetChildElements();
    ASSERT_EQ(elements.size(), 1U);
    EXPECT_EQ(elements[0].GetName(), "Item");
    std::vector<std::string> names;
    for (const auto& [name, value] : elements[0].GetAttributes())
        names.push_back(name);
    // The order of the attributes is part of the check, which is why the names are gathered in a
    // vector.
    EXPECT_EQ(names, (std::vector<std::string>{"itemDataType", "itemKey", "itemYieldKey", "itemQuantityText",
                                               "itemMeasureKey", "mealType", "itemMemo"}));
    const std::map<std::string, std::string> attributes = Attributes(elements[0]);
    EXPECT_EQ(attributes.at("itemDataType"), "1");
    EXPECT_EQ(attributes.at("itemKey"), std::to_string(kMilk));
    EXPECT_EQ(attributes.at("itemQuantityText"), "1 1/2");
    EXPECT_EQ(attributes.at("itemMeasureKey"), std::to_string(kCup));
    EXPECT_EQ(attributes.at("mealType"), "0");
    EXPECT_EQ(attributes.at("itemMemo"), "für den Kuchen – très bien");

    // Pasted into the other recipe: appended, its own key fresh.
    ASSERT_TRUE(second.Control()->CanPaste());
    ASSERT_TRUE(second.Control()->Paste());
    ASSERT_EQ(second.Names(), (std::vector<std::string>{kFlourName, "Sugars, granulated", kWholeMilk}));
    CFoodlistItem* pasted = second.List().GetFoodlistItem(2);
    // A key shared by two entries would make selecting and moving by key ambiguous, so a paste has
    // to give a new one.
    EXPECT_NE(pasted->GetFoodlistItemKey(), milk->GetFoodlistItemKey());
    EXPECT_EQ(pasted->GetAmountQuantity().GetText(), "1 1/2");
    EXPECT_EQ(pasted->GetAmountMeasureKey(), kCup);
    EXPECT_EQ(pasted->GetNote(), "für den Kuchen – très bien");
    EXPECT_TRUE(second.document->IsModified());
    // The pasted row is the selected one.
    ASSERT_EQ(second.Control()->GetSelectedRows()->GetCount(), 1);
    EXPECT_EQ(second.view->GetItemsEditHandler().GetSelectedItem(second.Control(), 0), pasted);
    // The source is untouched.
    EXPECT_EQ(first.List().GetFoodlistItemCount(), 3);
    // The milk was changed directly on the item above, which does not mark the document; the flag
    // would show a change made by Copy.
    EXPECT_FALSE(first.document->IsModified());
    EXPECT_TRUE(messages.empty());
}

// The XML names the sub-recipe by type 2 and its key. What it contains has to match the source
// food by food, while every entry inside gets a key of its own, just like the pasted entry itself.
TEST_P(ItemClipboard, ACopiedSubRecipeIsARecipeItemWhoseInnerItemsGetFreshKeys)
{
    first.SelectTopLevel({2});
    ASSERT_TRUE(first.Control()->Copy());
    xmldom::Document document;
    ASSERT_TRUE(document.LoadXml(ClipboardText()));
    const std::vector<xmldom::Element> elements = document.GetDocumentElement().GetChildElements();
    ASSERT_EQ(elements.size(), 1U);
    EXPECT_EQ(Attributes(elements[0]).at("itemDataType"), "2");
    EXPECT_EQ(Attributes(elements[0]).at("itemKey"), std::to_string(toppingKey));

    ASSERT_TRUE(second.Control()->Paste());
    ASSERT_EQ(second.List().GetFoodlistItemCount(), 3);
    CFoodlist* pastedInner = second.List().GetFoodlistItem(2)->GetFoodlist();
    CFoodlist* sourceInner = first.List().GetFoodlistItem(2)->GetFoodlist();
    ASSERT_NE(pastedInner, nullptr);
    ASSERT_EQ(pastedInner->GetFoodlistItemCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(pastedInner->GetFoodlistItem(i)->GetKey(), sourceInner->GetFoodlistItem(i)->GetKey());
        EXPECT_NE(pastedInner->GetFoodlistItem(i)->GetFoodlistItemKey(),
                  sourceInner->GetFoodlistItem(i)->GetFoodlistItemKey());
    }
}

TEST_P(ItemClipboard, MealsAndIntakeDaysOfADietLogPasteTheirItemsIntoARecipeAfterAsking)
{
    // The diet-log kinds are entered for this test only. The inner block ends the person's life
    // before they are taken out again.
    const std::map<int, CBaseFoodInterfaceFactory::KindConstructor> kinds = CPersonDietLog::RegisterKinds();
    {
        CPerson person(CItemKey(2'000'101, 1, CPerson::kDataType));
        ASSERT_TRUE(person.CreateLists());
        SYSTEMTIME date{};
        date.wYear = 2012;
        date.wMonth = 3;
        date.wDay = 3;
        date.wHour = 12;
        CFoodlistItem* day = person.AddDay("Day 2", date);
        ASSERT_NE(day, nullptr);
        // The foods use the yield key of an item already stored in the recipe.
        const int yieldKey = first.List().GetFoodlistItem(0)->GetYieldKey();
        const std::vector<std::tuple<int, std::string, int, std::string>> foods = {
            {kMilk, "1 1/2", kCup, "sliced"}, {kApple, "150", kGram, ""}};
        for (const auto& [key, quantity, measure, note] : foods) {
            std::unique_ptr<CFoodlistItem> food = CPersonMealItemFactory().CreateNewItem();
            food->SetItemKey(key, yieldKey, 1);
            CQuantity amount;
            amount.SetText(quantity);
            food->SetQuantity(amount);
            food->SetAmountMeasureKey(measure);
            food->SetMealType(1);
            food->SetIntakeKey(day->GetKey());
            food->SetNote(note);
            ASSERT_TRUE(person.AddDietLogItem(food, 0, -1));
        }
        // Adding the first food with meal type 1 created this breakfast entry, and the second food
        // joined it.
        CFoodlistItem* breakfast = person.GetIntake(0)->GetFoodlistItem(0);
        CPersonReportCutCopyPasteHandler writer;

        struct Case
        {
            const char* name;
            CFoodlistItem* row;
        };
        // The same two foods are written once inside their day and once as a bare meal; both forms
        // must paste alike.
        for (const Case& c : {Case{"day", day}, Case{"meal", breakfast}}) {
            SCOPED_TRACE(c.name);
            const std::string text = writer.BuildXml({c.row});
            xmldom::Document document;
            ASSERT_TRUE(document.LoadXml(text)) << text;
            xmldom::Element element = document.GetDocumentElement().GetChildElements().at(0);
            // A day wraps its meals, so one level is stepped down here and the checks below serve
            // both cases.
            if (c.row == day) {
                EXPECT_EQ(element.GetName(), "IntakeDay");
                EXPECT_EQ(Attributes(element).at("createDate"), "03/03/2012");
                EXPECT_EQ(Attributes(element).at("name"), "Day 2");
                ASSERT_EQ(element.GetChildElements().size(), 1U);
                element = element.GetChildElements()[0];
            }
            EXPECT_EQ(element.GetName(), "Meal");
            // A meal is named by the key of its own foodlist, not by the key of its entry in the
            // day.
            EXPECT_EQ(Attributes(element).at("itemKey"), std::to_string(breakfast->GetFoodlist()->GetKey()));
            const std::vector<xmldom::Element> items = element.GetChildElements();
            ASSERT_EQ(items.size(), 2U);
            EXPECT_EQ(Attributes(items[0]).at("itemKey"), std::to_string(kMilk));
            EXPECT_EQ(Attributes(items[0]).at("itemQuantityText"), "1 1/2");
            EXPECT_EQ(Attributes(items[0]).at("mealType"), "1");
            EXPECT_EQ(Attributes(items[0]).at("itemMemo"), "sliced");

            // No: the recipe stays as it was.
            messages.clear();
            // Refusing the question must leave no answers and no items, so the same text can be
            // pasted again right after it.
            answer = mfc::IDNO;
            CLongVector keys = PasteText(second, text);
            EXPECT_EQ(messages, std::vector<std::string>{PasteMealsIntoRecipeQuestion()});
            EXPECT_EQ(keys.GetCount(), 0);
            EXPECT_EQ(second.List().GetFoodlistItemCount(), 2);

            // Yes: the meal's items join the recipe, without meal types.
            answer = mfc::IDYES;
            keys = PasteText(second, text);
            // The meal is one element of the text and gets one answer, although two items were
            // made from it.
            ASSERT_EQ(keys.GetCount(), 1);
            ASSERT_EQ(second.List().GetFoodlistItemCount(), 4);
            CFoodlistItem* milk = second.List().GetFoodlistItem(2);
            CFoodlistItem* apples = second.List().GetFoodlistItem(3);
            EXPECT_EQ(keys.GetAt(0), apples->GetFoodlistItemKey()) << "the last item made answers";
            EXPECT_EQ(milk->GetName(), kWholeMilk);
            EXPECT_EQ(milk->GetAmountQuantity().GetText(), "1 1/2");
            EXPECT_EQ(milk->GetAmountMeasureKey(), kCup);
            EXPECT_EQ(milk->GetNote(), "sliced");
            // The XML said meal type 1, but a recipe knows no meals, so the type is cleared on the
            // way in.
            EXPECT_EQ(milk->GetMealType(), 0);
            EXPECT_EQ(apples->GetName(), kApples);
            EXPECT_DOUBLE_EQ(apples->GetAmountQuantity().GetValue(), 150);
            // Removed from the end, so index 2 still names the milk, and the next case starts from
            // two items again.
            second.List().RemoveFoodlistItemAt(3);
            second.List().RemoveFoodlistItemAt(2);
        }
    }
    CPersonDietLog::RestoreKinds(kinds);
}

// Each text here must leave the target exactly as it was, with its entries, their keys and its
// modified flag, and give exactly one message.
TEST_P(ItemClipboard, ARecipeIsNeverPastedIntoItselfAndForeignTextsPasteNothing)
{
    const std::string refused = LoadResourceString(IDS_FOODLIST_RECIPE_IN_ITSELF);
    const int bowlKey = first.document->GetBaseFood()->GetKey();
    // One message each: an item refused with its own says nothing more.
    const std::string unread = "The item was not pasted:\n1 item that could not be read.";
    const std::string amount = "The item was not pasted:\n1 item with a quantity that is not a number from 0 "
                               "to 1000000000, or without a measure.";
    struct Case
    {
        const char* name;
        Window* target;
        std::string text;
        std::string message;
    };
    // The bowl contains the topping, so pasting the bowl into the topping would close a circle
    // just as pasting it into itself would. The other cases fall into groups by reason: text that
    // is no item document, an item with type 9 or key -5 that cannot be read, a missing measure or
    // quantity, and a well-formed item whose food does not exist.
    const std::vector<Case> cases = {
        {"the recipe into itself", &first, ItemXml(2, bowlKey), refused},
        {"through its sub-recipe", &toppingWindow, ItemXml(2, bowlKey), refused},
        {"not XML", &second, "bowl of apples", ClipboardItemsUnreadableText()},
        {"another document", &second, "<list><Item itemDataType=\"1\"/></list>",
         ClipboardItemsUnreadableText()},
        {"an unknown kind", &second, ItemXml(9, kApple), unread},
        {"no key", &second, ItemXml(1, -5), unread},
        {"no measure", &second, ItemXml(1, kApple, "1", 0), amount},
        {"no quantity", &second, ItemXml(1, kApple, ""), amount},
        {"a key of no food", &second, ItemXml(1, 1'999'999),
         "The item was not pasted:\n1 item whose food is no longer in the database."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        const std::vector<int> before = c.target->Keys();
        const CLongVector keys = PasteText(*c.target, c.text);
        EXPECT_EQ(c.target->Keys(), before);
        // A refused text may give no answer at all or -1, but not a key, which would claim that
        // something was pasted.
        for (int i = 0; i < keys.GetCount(); ++i)
            EXPECT_EQ(keys.GetAt(i), -1);
        EXPECT_EQ(messages, std::vector<std::string>{c.message});
        EXPECT_FALSE(c.target->document->IsModified());
    }
}

// One bad item must not stop the others. The good ones are pasted in their order, and a single
// message at the end counts what was left out, with one line for each reason.
TEST_P(ItemClipboard, APasteTakesTheItemsItCanUseAndThenSaysOnceWhatWasLeftOutAndWhy)
{
    // Joins documents made by ItemXml into one. Each loses the 6 characters of "<root>" at the
    // front and the 7 of "</root>" at the end, 13 together, which leaves the bare item.
    const auto items = [](const std::vector<std::string>& elements) {
        std::string text = "<root>";
        for (const std::string& element : elements)
            text += element.substr(6, element.size() - 13);
        return text + "</root>";
    };
    const std::string amountLine =
        " with a quantity that is not a number from 0 to 1000000000, or without a measure.";
    struct Case
    {
        const char* name;
        std::string text;
        std::vector<std::string> pasted; // the names added to the flour mix
        std::vector<std::string> messages;
    };
    // In the first case "abc" is no number and 1e300 is above the limit, which makes two items of
    // one reason, and one food is gone: 3 of 5 are left out, in two lines. The last case shows
    // that the limit of 1000000000 itself is still taken. The wording changes with the count, from
    // "1 of the 2 items was" to "None of the 2 items was".
    const std::vector<Case> cases = {
        {"some of five",
         items({ItemXml(1, kApple, "150"), ItemXml(1, kMilk, "abc"), ItemXml(1, kMilk, "1e300"),
                ItemXml(1, 1'999'999), ItemXml(1, kMilk, "2")}),
         {kApples, kWholeMilk},
         {"3 of the 5 items were not pasted:\n2 items" + amountLine +
          "\n1 item whose food is no longer in the database."}},
        {"one of two",
         items({ItemXml(1, kApple, "-3"), ItemXml(1, kMilk, "2")}),
         {kWholeMilk},
         {"1 of the 2 items was not pasted:\n1 item" + amountLine}},
        {"none of two",
         items({ItemXml(1, 1'999'998), ItemXml(1, 1'999'999)}),
         {},
         {"None of the 2 items was pasted:\n2 items whose food is no longer in the database."}},
        {"all",
         items({ItemXml(1, kApple, "1 1/2"), ItemXml(1, kMilk, "1000000000")}),
         {kApples, kWholeMilk},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        const std::vector<std::string> before = second.Names();
        // Through the list's own Paste, as Edit > Paste does.
        QApplication::clipboard()->clear();
        // The clipboard takes ownership of the data in setMimeData, so it is not deleted here.
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(kItemClipboardFormat), QByteArray::fromStdString(c.text));
        QApplication::clipboard()->setMimeData(data);
        // Paste reports true even in the case where no item could be used; the message tells the
        // user about that.
        ASSERT_TRUE(second.Control()->Paste());
        std::vector<std::string> expected = before;
        expected.insert(expected.end(), c.pasted.begin(), c.pasted.end());
        EXPECT_EQ(second.Names(), expected);
        EXPECT_EQ(messages, c.messages);
        // Counts down so that removing an item does not shift the ones still to be removed, and
        // stops at the recipe's own items.
        for (int i = second.List().GetFoodlistItemCount() - 1; i >= static_cast<int>(before.size()); --i)
            second.List().RemoveFoodlistItemAt(i);
    }
}

TEST_P(ItemClipboard, ItemsPastedAtOnePositionStandInReverseOrder)
{
    // The same cut of 6 and 13 characters as above puts two items under one root.
    const std::string text = "<root>" + ItemXml(1, kApple).substr(6, ItemXml(1, kApple).size() - 13) +
                             ItemXml(1, kMilk).substr(6, ItemXml(1, kMilk).size() - 13) + "</root>";
    // Both items are inserted at index 1. The apples go in first, then the milk takes index 1 and
    // pushes them to 2, which gives flour, milk, apples, sugar.
    const CLongVector keys = PasteText(second, text, 1);
    ASSERT_EQ(keys.GetCount(), 2);
    EXPECT_EQ(second.Names(),
              (std::vector<std::string>{kFlourName, kWholeMilk, kApples, "Sugars, granulated"}));
}

// The items leave the first recipe without a question, and the paste into the second shows that
// they had reached the clipboard.
TEST_P(ItemClipboard, CutDeletesWithoutAskingAndOnlyWhatReachedTheClipboard)
{
    first.SelectTopLevel({0, 1});
    ASSERT_TRUE(first.Control()->Cut());
    EXPECT_TRUE(messages.empty()) << "cut does not ask";
    EXPECT_EQ(first.Names(), (std::vector<std::string>{"Butter topping"}));
    ASSERT_TRUE(second.Control()->Paste());
    EXPECT_EQ(second.Names(),
              (std::vector<std::string>{kFlourName, "Sugars, granulated", kApples, kWholeMilk}));
    // Nothing selected: nothing to cut or copy.
    first.Control()->GetSelectedRows()->Clear();
    // Cut is refused both as a menu state and when called directly, and the topping that is left
    // stays.
    EXPECT_FALSE(first.Control()->CanCut());
    EXPECT_FALSE(first.Control()->Cut());
    EXPECT_EQ(first.List().GetFoodlistItemCount(), 1);
}

// A move within one window does not go through XML. The entries themselves change places, so their
// keys stay valid and fields that no paste text mentions are kept.
TEST_P(ItemClipboard, AMoveWithinOneRecipeKeepsTheItemsAndTheirKeys)
{
    CFoodlistItem* apples = first.List().GetFoodlistItem(0);
    // A note and a cleared analysis flag mark the apples, so a copy made from scratch would be
    // noticed.
    apples->SetNote("kept");
    apples->SetIncludedInAnalysis(false);
    const std::vector<int> keys = first.Keys();
    // The apples and the milk after the topping (below its row's middle).
    ASSERT_TRUE(first.Control()->MoveItemsWithin({keys[0], keys[1]}, keys[2], false));
    // The list was apples, milk, topping. With the first two put behind the topping it is topping,
    // apples, milk, in which the moved items keep their order, unlike items pasted at one
    // position.
    EXPECT_EQ(first.Keys(), (std::vector<int>{keys[2], keys[0], keys[1]}));
    EXPECT_EQ(first.List().GetFoodlistItem(1)->GetNote(), "kept");
    EXPECT_FALSE(first.List().GetFoodlistItem(1)->IsIncludedInAnalysis());
    EXPECT_DOUBLE_EQ(first.List().GetFoodlistItem(2)->GetAmountQuantity().GetValue(), 120);
    // Back before the topping (above its row's middle).
    ASSERT_TRUE(first.Control()->MoveItemsWithin({keys[1]}, keys[2], true));
    EXPECT_EQ(first.Keys(), (std::vector<int>{keys[1], keys[2], keys[0]}));
    // Dropped on itself: nothing moves.
    ASSERT_TRUE(first.Control()->MoveItemsWithin({keys[1]}, keys[1], true));
    EXPECT_EQ(first.Keys(), (std::vector<int>{keys[1], keys[2], keys[0]}));
}

// The flag of DropItems tells on which side of the target row the items go: true puts them before
// it, false after it. The target is named by its key, so it is still found after the first drop
// has changed the list.
TEST_P(ItemClipboard, ADropPastesBeforeOrAfterTheTargetRowAndKeepsTheAnswersForTheSource)
{
    CPersonReportCutCopyPasteHandler writer;
    const std::string text = writer.BuildXml({first.List().GetFoodlistItem(1)});
    const int sugarKey = second.List().GetFoodlistItem(1)->GetFoodlistItemKey();
    // Lower half of the sugar row: after it.
    EXPECT_EQ(second.view->DropItems(sugarKey, false, text), 1);
    EXPECT_EQ(second.Names(), (std::vector<std::string>{kFlourName, "Sugars, granulated", kWholeMilk}));
    // The answers are read from the class and not from a window, since the list a drag comes from
    // is not the one that takes the drop. They show which originals may go.
    ASSERT_EQ(CFoodlistDocumentReportControl::GetLastDropAnswers().GetCount(), 1);
    EXPECT_EQ(CFoodlistDocumentReportControl::GetLastDropAnswers().GetAt(0),
              second.List().GetFoodlistItem(2)->GetFoodlistItemKey());
    // Upper half: before it.
    EXPECT_EQ(second.view->DropItems(sugarKey, true, text), 1);
    EXPECT_EQ(second.Names(),
              (std::vector<std::string>{kFlourName, kWholeMilk, "Sugars, granulated", kWholeMilk}));
    // Onto an item of a sub-recipe: the offer to open it, nothing pasted.
    first.Control()->ExpandAll();
    const int butterKey =
        first.List().GetFoodlistItem(2)->GetFoodlist()->GetFoodlistItem(0)->GetFoodlistItemKey();
    // The user declines the offer, so no other window is opened and the drop ends without a
    // change.
    answer = mfc::IDNO;
    EXPECT_EQ(first.view->DropItems(butterKey, true, text), 0);
    // One message in all also proves that the two drops before it said nothing.
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_NE(messages[0].find("Butter topping"), std::string::npos);
    EXPECT_EQ(first.List().GetFoodlistItemCount(), 3);
    // A refused item answers -1: its original must stay where it was.
    EXPECT_EQ(toppingWindow.view->DropItems(toppingWindow.List().GetFoodlistItem(0)->GetFoodlistItemKey(),
                                            true, ItemXml(2, first.document->GetBaseFood()->GetKey())),
              0);
    // The bowl contains the topping and cannot go into it. The drop counts as 0, and its answer of
    // -1 replaces the key left by the drops before.
    ASSERT_EQ(CFoodlistDocumentReportControl::GetLastDropAnswers().GetCount(), 1);
    EXPECT_EQ(CFoodlistDocumentReportControl::GetLastDropAnswers().GetAt(0), -1);
}

// With the topping open the rows are apples, milk, topping, butter and sugar. Rows 0 to 2 belong
// to the recipe, rows 3 and 4 to the topping, and a selection may not mix the two.
TEST_P(ItemClipboard, SelectionStaysAmongItemsOfOneLevelAndTheEditCommandsFollowIt)
{
    first.view->show();
    // Key presses and the edit commands go to the widget with the focus, so the window is made
    // active and the list focused first.
    QApplication::setActiveWindow(first.view.get());
    first.Control()->setFocus();
    first.Control()->ExpandAll();
    ASSERT_EQ(first.Control()->GetRows()->GetCount(), 5);
    CXTPReportRows* rows = first.Control()->GetRows();
    first.Control()->GetSelectedRows()->Select(rows->GetAt(0));
    // Ctrl+click on the topping's butter (another level) changes nothing.
    const QRect butter =
        first.Control()->GetCellRect(rows->GetAt(3), first.Control()->GetColumns()->GetAt(0));
    QTest::mouseClick(first.Control()->viewport(), Qt::LeftButton, Qt::ControlModifier, butter.center());
    EXPECT_EQ(first.Control()->GetSelectedRows()->GetCount(), 1);
    EXPECT_TRUE(rows->GetAt(0)->IsSelected());
    // Ctrl+Space: a row of another level does not join, one of the same
    // level does, and a selected one leaves.
    // Ctrl+arrows move the focus without selecting.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(first.Control(), Qt::Key_Down, Qt::ControlModifier);
    ASSERT_EQ(first.Control()->GetFocusedRow(), rows->GetAt(4));
    // Row 4 is the topping's sugar, so it must not join the selected apples.
    QTest::keyClick(first.Control(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(first.Control()->GetSelectedRows()->GetCount(), 1);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(first.Control(), Qt::Key_Up, Qt::ControlModifier);
    ASSERT_EQ(first.Control()->GetFocusedRow(), rows->GetAt(1));
    // Row 1 is the milk, which stands on the same level as the apples, so the selection grows to
    // two; the same key pressed again takes it out.
    QTest::keyClick(first.Control(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(first.Control()->GetSelectedRows()->GetCount(), 2);
    QTest::keyClick(first.Control(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(first.Control()->GetSelectedRows()->GetCount(), 1);
    first.Control()->setFocus();

    // Ctrl+C copies the selected item; Ctrl+V in the other window pastes it.
    const auto enabled = [](CRecipeItemsReportView& view, int command) {
        // Asks the view for the state of a command the way a menu does before it opens: the Update
        // message lets the view enable or disable the entry, and the state is read back.
        mfc::CCmdUI ui(command);
        view.OnCmdMsg(command, mfc::CmdMsg::Update, &ui);
        return ui.IsEnabled();
    };
    EXPECT_TRUE(enabled(*first.view, ID_EDIT_COPY));
    EXPECT_TRUE(enabled(*first.view, ID_EDIT_SELECT_ALL));
    EXPECT_FALSE(enabled(*first.view, ID_EDIT_PASTE)) << "the clipboard holds no items";
    QTest::keyClick(first.Control(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_NE(ClipboardText().find("itemKey=\"" + std::to_string(kApple) + "\""), std::string::npos);
    // The copy just made is what enables Paste; nothing else changed since it was disabled.
    EXPECT_TRUE(enabled(*first.view, ID_EDIT_PASTE));
    first.view->hide();
    second.view->show();
    QApplication::setActiveWindow(second.view.get());
    second.Control()->setFocus();
    QTest::keyClick(second.Control(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(second.Names(), (std::vector<std::string>{kFlourName, "Sugars, granulated", kApples}));
    // Select All, then it is disabled.
    QTest::keyClick(second.Control(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(second.Control()->GetSelectedRows()->GetCount(), second.Control()->GetRows()->GetCount());
    // With every row selected there is nothing left for Select All to do.
    EXPECT_FALSE(enabled(*second.view, ID_EDIT_SELECT_ALL));
    second.view->hide();
}

// Each function key starts the item search with its own settings. The search window is replaced by
// a function that notes what it was asked for.
TEST_P(ItemClipboard, TheQuickSearchKeysRunTheirSearches)
{
    struct Seen
    {
        int mode;
        std::vector<int> types;
        bool more;
        bool nutrient;
    };
    std::vector<Seen> seen;
    CFoodlistDocumentReportHandler& handler = first.view->GetItemsEditHandler();
    // The two flags are read inside the function, because they hold only while the search runs. It
    // captures local variables, so it has to be taken out before the test ends.
    handler.SetSelector([&](const std::string&, const CSelectionCriteria& criteria, CItemKey&) {
        std::vector<int> types;
        for (int i = 0; i < criteria.GetItemTypes().GetCount(); ++i)
            types.push_back(criteria.GetItemTypes().GetAt(i));
        seen.push_back({criteria.GetMode(), types, handler.IsStartWithMoreSearch(),
                        handler.IsStartWithNutrientSearch()});
        return false; // cancelled
    });
    struct Case
    {
        Qt::Key key;
        int mode;
        std::vector<int> types;
        bool more;
    };
    // F3 and F8 ask for the same mode and types and differ only in the flag for more choices; F7
    // is the one key that looks for recipes alone.
    const std::vector<Case> cases = {
        {Qt::Key_F3, 9, {2, 1}, true}, {Qt::Key_F4, 1, {2, 1}, false}, {Qt::Key_F6, 4, {2, 1}, false},
        {Qt::Key_F7, 0, {2}, false},   {Qt::Key_F8, 9, {2, 1}, false}, {Qt::Key_F11, 3, {2, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        seen.clear();
        QTest::keyClick(first.Control(), c.key);
        // One key press must run one search, neither none nor two.
        ASSERT_EQ(seen.size(), 1U);
        EXPECT_EQ(seen[0].mode, c.mode);
        EXPECT_EQ(seen[0].types, c.types);
        EXPECT_EQ(seen[0].more, c.more);
        EXPECT_FALSE(seen[0].nutrient);
        EXPECT_FALSE(handler.IsStartWithMoreSearch()) << "the flag holds for one search";
    }
    // All six searches were cancelled, so nothing was added to the recipe.
    EXPECT_EQ(first.List().GetFoodlistItemCount(), 3);
    handler.SetSelector({});
}

TEST_P(ItemClipboard, TheRightClickMenusOfTheControlsAndTheirCommands)
{
    struct Case
    {
        int menu;
        std::vector<int> ids;
    };
    // An id of 0 inside a list is a separator, while the menu number 0 means no menu and so has no
    // entries.
    const std::vector<Case> cases = {
        {IDR_FOODLIST_REPORT_MENU,
         {ID_REPORT_EXPAND_ALL, ID_REPORT_COLLAPSE_ALL, 0, ID_EXPORT_REPORT_TO_FILE,
          ID_EXPORT_REPORT_TO_CLIPBOARD, 0, ID_TREE_CLEAR_SORT}},
        {IDR_NUTRIENT_LIST_REPORT_MENU, {ID_EXPORT_REPORT_TO_FILE, ID_EXPORT_REPORT_TO_CLIPBOARD}},
        {0, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> ids;
        for (const ReportMenuEntry& entry : ReportContextMenuEntries(c.menu))
            ids.push_back(entry.id);
        EXPECT_EQ(ids, c.ids) << c.menu;
    }
    // The number of the menu belongs to the kind of list, so it can be asked of a control built
    // without a handler.
    EXPECT_EQ(CFoodlistReportControl(nullptr).GetContextMenuId(), IDR_FOODLIST_REPORT_MENU);
    EXPECT_EQ(CNutrientListReportControl(nullptr).GetContextMenuId(), IDR_NUTRIENT_LIST_REPORT_MENU);
    // A plain list has no menu, and it answers that none was shown.
    CReportControl plain(nullptr);
    EXPECT_FALSE(plain.ShowContextMenu({1, 1}));

    // The recipe window's menu: Copy enabled with a row selected, Paste not;
    // choosing Copy copies.
    first.SelectTopLevel({0});
    first.view->show();
    QApplication::setActiveWindow(first.view.get());
    first.Control()->setFocus();
    std::map<int, bool> states;
    // The runner stands in for showing the menu: it gets the finished menu and returns the entry
    // the user would pick, or null for none. Each entry carries its command id as data.
    CReportControl::SetContextMenuRunner([&](QMenu& menu) -> QAction* {
        QAction* copy = nullptr;
        for (QAction* action : menu.actions()) {
            if (action->isSeparator())
                continue;
            states[action->data().toInt()] = action->isEnabled();
            if (action->data().toInt() == ID_EDIT_COPY)
                copy = action;
        }
        return copy;
    });
    EXPECT_TRUE(first.Control()->ShowContextMenu({5, 5}));
    CReportControl::SetContextMenuRunner({});
    // Separators were passed over, so this counts commands only.
    EXPECT_EQ(states.size(), 14U);
    EXPECT_TRUE(states[ID_EDIT_COPY]);
    // The states were noted before the chosen Copy ran, when the clipboard was still empty.
    EXPECT_FALSE(states[ID_EDIT_PASTE]);
    EXPECT_TRUE(states[ID_FOODLIST_MODIFY_ITEM]);
    EXPECT_NE(ClipboardText().find("itemKey=\"" + std::to_string(kApple) + "\""), std::string::npos);
    first.view->hide();
}

// The user comes from another window and right-clicks the selected row of a
// recipe window that is not active yet: the window manager activates the
// window only after the click, but the click gave the list the focus, so
// Cut and Copy are offered on this first right-click already.
TEST_P(ItemClipboard, CutAndCopyAreOfferedOnTheFirstRightClickIntoAWindowNotYetActive)
{
    first.SelectTopLevel({0});
    first.view->resize(700, 400);
    first.view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first.view.get()));
    // A second window takes the active state, so the recipe window is visible but not active when
    // it is clicked.
    QWidget elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    ASSERT_FALSE(first.view->isActiveWindow());

    CFoodlistDocumentReportControl* control = first.Control();
    // The click aims at the row that is already selected, so the menu applies to it and the
    // selection has no reason to change.
    const QRect cell = control->GetCellRect(control->GetRows()->GetAt(0), control->GetColumns()->GetAt(0));
    std::map<int, bool> states;
    int menus = 0;
    CReportControl::SetContextMenuRunner([&](QMenu& menu) -> QAction* {
        ++menus;
        for (QAction* action : menu.actions()) {
            if (!action->isSeparator())
                states[action->data().toInt()] = action->isEnabled();
        }
        return nullptr;
    });
    // Press and release of the right button as the window system delivers
    // them: the press brings the menu.
    const QPoint at = control->viewport()->mapTo(first.view.get(), cell.center());
    // The click goes to the native window and not to the list widget, so Qt delivers it along the
    // usual way and moves the focus as for a real click. That is why the point is given in the
    // coordinates of the window.
    QTest::mouseClick(first.view->windowHandle(), Qt::RightButton, {}, at);
    CReportControl::SetContextMenuRunner({});
    // Press and release together bring one menu, not one each.
    EXPECT_EQ(menus, 1);
    EXPECT_TRUE(states[ID_EDIT_CUT]);
    EXPECT_TRUE(states[ID_EDIT_COPY]);
    EXPECT_EQ(control->GetSelectedRows()->GetCount(), 1) << "the click keeps the selected row";
    first.view->hide();
}

// The section that is current decides which commands the list offers, so the window has to start
// with the items section, number 32, as the current one.
TEST_P(ItemClipboard, TheWindowsReportIsInitializedOnItsDocumentWithTheItemsCurrent)
{
    CDocumentReportHandler* report = first.view->GetDocumentReportHandler();
    ASSERT_NE(report, nullptr);
    // Asked through the interface, the report must hand back the very same object.
    IDocumentReportHandler& asInterface = *report;
    EXPECT_EQ(asInterface.AsDocumentReportHandler(), report);
    EXPECT_EQ(report->GetDocument(), first.document.get());
    EXPECT_EQ(first.view->GetCurrentSectionId(), 32);
    // Cut and copy work on the items section only.
    first.SelectTopLevel({0});
    EXPECT_TRUE(first.Control()->CanCopy());
    // Another section is made current while the row stays selected, which shows that the selection
    // alone is not enough for Cut and Copy.
    report->GetSectionList().SetCurrentSectionId(34);
    EXPECT_FALSE(first.Control()->CanCopy());
    EXPECT_FALSE(first.Control()->CanCut());
    report->GetSectionList().SetCurrentSectionId(32);
}

// Sorting changes the rows and not the recipe, so clearing it can bring the recipe's order back.
// Rows closed before must not open again when the rows are rebuilt.
TEST_P(ItemClipboard, ClearSortOrderPutsTheRowsBackInTheRecipesOrderKeepingWhatWasOpen)
{
    CFoodlistDocumentReportControl* control = first.Control();
    // Rows with a parent are passed over, so the names compared are those of the recipe's own
    // items, whether the topping is open or not.
    const auto topRows = [control] {
        std::vector<std::string> names;
        for (int i = 0; i < control->GetRows()->GetCount(); ++i) {
            if (control->GetRows()->GetAt(i)->GetParentRow() == nullptr)
                names.push_back(
                    control->GetRows()->GetAt(i)->GetRecord()->GetItem(0)->GetCaption(nullptr).toStdString());
        }
        return names;
    };
    // The false asks for descending order: milk, butter topping, apples. The rows follow only
    // after Populate.
    control->SortBy(control->GetColumns()->GetAt(0), false);
    control->Populate();
    ASSERT_EQ(topRows(), (std::vector<std::string>{kWholeMilk, "Butter topping", kApples}));
    ASSERT_EQ(control->GetSortColumn(), 0);
    // The topping closed by the user stays closed.
    for (int i = 0; i < control->GetRows()->GetCount(); ++i) {
        // Closing a row takes its children out of the list, so the loop asks for the number of
        // rows on each pass.
        if (control->GetRows()->GetAt(i)->HasChildren())
            control->GetRows()->GetAt(i)->SetExpanded(false);
    }
    ASSERT_EQ(control->GetRows()->GetCount(), 3);
    ASSERT_TRUE(first.view->RunOwnCommand(ID_TREE_CLEAR_SORT));
    EXPECT_EQ(topRows(), (std::vector<std::string>{kApples, kWholeMilk, "Butter topping"}));
    // -1 stands for no sort column; the sort order of the columns has to be empty as well, or the
    // next Populate would sort again.
    EXPECT_EQ(control->GetSortColumn(), -1);
    EXPECT_TRUE(control->GetColumns()->GetSortOrder().empty());
    EXPECT_EQ(control->GetRows()->GetCount(), 3) << "the topping stays closed";
}

TEST_P(ItemClipboard, TheNotesPaneWritesTheNotesAtOnceAndTheLegendNamesTheKeys)
{
    // The notes are set before the pane first reads them, so it has something to show.
    first.document->GetBaseFood()->SetNotes("Serve warm");
    CFoodlistDocumentNotesFormView notes;
    notes.SetOwnerView(first.view.get());
    notes.OnInitialUpdate();
    EXPECT_EQ(notes.GetEdit()->toPlainText(), QStringLiteral("Serve warm"));
    EXPECT_FALSE(first.document->IsModified()) << "reading changes nothing";
    // Typed text goes to the cursor, so it is moved behind the existing words first.
    notes.GetEdit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(notes.GetEdit(), " or cold");
    // The recipe has the new text right after typing, without the pane losing the focus or the
    // document being saved.
    EXPECT_EQ(first.document->GetBaseFood()->GetNotes(), "Serve warm or cold");
    EXPECT_TRUE(first.document->IsModified());
    first.document->GetBaseFood()->SetNotes("Chill first");
    // Notes changed from outside do not appear by themselves in this test; the pane reads them
    // again when told to.
    notes.RefreshNotes();
    EXPECT_EQ(notes.GetEdit()->toPlainText(), QStringLiteral("Chill first"));

    CFoodlistDocumentFKeysFormView legend;
    EXPECT_TRUE(legend.GetEdit()->isReadOnly());
    const QStringList lines = legend.GetEdit()->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("F1 - Help")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("F5 - Nutrient Search")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("F6 - User Code")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("F12 - Open Ingredient")));
    // The pictures are for looking at and are saved only when the variable names a folder; no
    // check depends on them.
    if (const QString shots = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !shots.isEmpty()) {
        notes.resize(500, 80);
        legend.resize(legend.sizeHint().expandedTo(legend.minimumSizeHint()));
        notes.grab().save(shots + QStringLiteral("/foodlist-notes-pane.png"));
        legend.grab().save(shots + QStringLiteral("/foodlist-fkeys-pane.png"));
    }
}

// Moving between windows goes through XML both by clipboard and by drag, so a field missing from
// the text would be lost without notice. Two items travel there and back, and every field is
// compared after each leg.
TEST_P(ItemClipboard, AMoveBetweenTwoRecipesKeepsEveryItemField)
{
    struct Fields
    {
        std::string name;
        std::vector<int> reference; // data type, key, yield key
        double quantity;
        std::string typed;
        int measure;
        std::string note;
        bool included;
        int statementStyle;
        // Compares all fields, the quantity bit for bit, so a value rounded to its short text
        // would be noticed.
        bool operator==(const Fields&) const = default;
    };
    const auto fieldsOf = [](CFoodlistItem& item) {
        const CQuantity quantity = item.GetAmountQuantity();
        return Fields{item.GetName(),
                      {item.GetItemDataType(), item.GetKey(), item.GetYieldKey()},
                      quantity.GetValue(),
                      quantity.HasText() ? quantity.GetText() : std::string(),
                      item.GetAmountMeasureKey(),
                      item.GetNote(),
                      item.IsIncludedInAnalysis(),
                      item.GetIngredientStatementStyle()};
    };
    const auto show = [](const Fields& f) {
        return f.name + " " + std::to_string(f.quantity) + "/" + f.typed + " m" + std::to_string(f.measure) +
               " '" + f.note + "' in " + std::to_string(f.included) + " style " +
               std::to_string(f.statementStyle);
    };
    // The milk's amount was worked out (longer than its shortened text) and
    // it is left out of the analysis; the topping's statement lists it as a
    // sub-recipe of its own.
    CFoodlistItem* milk = first.List().GetFoodlistItem(1);
    // The value has more digits than the text shown for it, so it can only survive if the XML
    // carries it beside the text.
    milk->SetAmountQuantity(0.8357712345);
    milk->SetAmountMeasureKey(kCup);
    milk->SetNote("ohne Zucker");
    milk->SetIncludedInAnalysis(false);
    CFoodlistItem* topping = first.List().GetFoodlistItem(2);
    topping->SetIngredientStatementStyle(3);
    // The fields are copied out before the cut, which removes both items from the recipe; the two
    // pointers are not used after it.
    const std::vector<Fields> moved = {fieldsOf(*milk), fieldsOf(*topping)};
    const std::vector<int> originalKeys = {milk->GetFoodlistItemKey(), topping->GetFoodlistItemKey()};

    // Cut in one window, pasted in the other.
    first.SelectTopLevel({1, 2});
    ASSERT_TRUE(first.Control()->Cut());
    ASSERT_TRUE(second.Control()->Paste());
    ASSERT_EQ(first.List().GetFoodlistItemCount(), 1);
    ASSERT_EQ(second.List().GetFoodlistItemCount(), 4);
    for (int i = 0; i < 2; ++i) {
        CFoodlistItem* item = second.List().GetFoodlistItem(2 + i);
        EXPECT_EQ(fieldsOf(*item), moved[i]) << show(fieldsOf(*item)) << " instead of " << show(moved[i]);
        // The fields are the same but the entries are new, as after any paste.
        EXPECT_NE(item->GetFoodlistItemKey(), originalKeys[i]);
    }

    // Dragged back below the apples: the drop pastes what the drag carries.
    CFoodlistDocumentReportCutCopyPasteHandler* clipboard =
        dynamic_cast<CFoodlistDocumentReportCutCopyPasteHandler*>(second.Control()->GetCutCopyPasteHandler());
    // BuildXml is called on the derived handler, so the cast has to succeed before the drag text
    // can be made.
    ASSERT_NE(clipboard, nullptr);
    const std::string dragged =
        clipboard->BuildXml({second.List().GetFoodlistItem(2), second.List().GetFoodlistItem(3)});
    // The result is 1 for the drop as a whole, although it carries two items.
    EXPECT_EQ(first.view->DropItems(first.List().GetFoodlistItem(0)->GetFoodlistItemKey(), false, dragged),
              1);
    ASSERT_EQ(first.List().GetFoodlistItemCount(), 3);
    // Several items dropped at one position stand in reverse order.
    for (int i = 0; i < 2; ++i) {
        // Both went in right behind the apples, the milk first and then the topping before it. So
        // the milk is found at index 2 and the topping at index 1.
        CFoodlistItem* item = first.List().GetFoodlistItem(2 - i);
        EXPECT_EQ(fieldsOf(*item), moved[i]) << show(fieldsOf(*item)) << " instead of " << show(moved[i]);
    }
}

// An item may carry its exact fields in a child element beside the seven attributes. They are
// believed only where they fit the attributes, so a text edited by hand wins over a value that no
// longer belongs to it.
TEST_P(ItemClipboard, TheItemsOwnFieldsAreTakenOnlyWhenTheyAgreeWithTheSevenAttributes)
{
    struct Case
    {
        const char* name;
        std::string typed;
        std::string fields;
        double quantity;
        bool included;
        int statementStyle;
    };
    // 0.83577 is the short text of 0.8357712345, so the exact value is used. A text of "2" does
    // not fit that value and gives 2, and "1 1/2" beside a value of 9 gives 1.5. Values that
    // cannot be read fall back one by one to what an item without them gets: the quantity of the
    // text, included in the analysis, and statement style 2.
    const std::vector<Case> cases = {
        {"seven attributes only", "0.83577", "", 0.83577, true, 2},
        {"every field", "0.83577",
         "<ItemFields itemQuantityValue=\"0.8357712345\" itemIncludeInAnalysis=\"0\" "
         "itemIngrStmtStyle=\"3\"/>",
         0.8357712345, false, 3},
        {"a text changed on its own", "2", "<ItemFields itemQuantityValue=\"0.8357712345\"/>", 2, true, 2},
        {"a fraction typed", "1 1/2", "<ItemFields itemQuantityValue=\"9\"/>", 1.5, true, 2},
        {"values that do not read", "0.83577",
         "<ItemFields itemQuantityValue=\"0.8357712345x\" itemIncludeInAnalysis=\"no\" "
         "itemIngrStmtStyle=\"7\"/>",
         0.83577, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = "<root><Item itemDataType=\"1\" itemKey=\"" + std::to_string(kApple) +
                                 "\" itemYieldKey=\"1\" itemQuantityText=\"" + c.typed +
                                 "\" itemMeasureKey=\"" + std::to_string(kGram) +
                                 "\" mealType=\"0\" itemMemo=\"\">" + c.fields + "</Item></root>";
        const CLongVector keys = PasteText(second, text);
        ASSERT_EQ(keys.GetCount(), 1);
        ASSERT_EQ(second.List().GetFoodlistItemCount(), 3);
        CFoodlistItem* pasted = second.List().GetFoodlistItem(2);
        EXPECT_EQ(pasted->GetFoodlistItemKey(), keys.GetAt(0));
        // Compared exactly, since the point is that no digit is lost on the way through the text.
        EXPECT_EQ(pasted->GetAmountQuantity().GetValue(), c.quantity);
        EXPECT_EQ(pasted->IsIncludedInAnalysis(), c.included);
        EXPECT_EQ(pasted->GetIngredientStatementStyle(), c.statementStyle);
        // Each case expects to find its item at index 2 of three.
        second.List().RemoveFoodlistItemAt(2);
    }
}

// A day is known by its name. Without a day of that name the log takes it silently; with one the
// user chooses, and whatever is chosen, the answer tells the source whether its day was taken.
TEST_P(ItemClipboard, ADayPastedIntoADietLogJoinsItOrReplacesMergesOrAddsADayAsChosen)
{
    PersonKinds kinds;
    // The source and the targets are different persons, so a paste has to make entries of its own
    // and cannot lean on those of the source.
    PersonWindow source(stored.conn, 2'000'101);
    CFoodlistItem* day = source.AddDay("Day 1", {{kMilk, "1 1/2", kCup, kBreakfast},
                                                 {kApple, "150", kGram, kBreakfast},
                                                 {kButter, "10", kGram, kLunch}});
    // The flag is switched off so that it can be seen to travel with the day, and not to spread to
    // a day that was there before.
    day->SetIncludedInAnalysis(false);
    const std::string copied = CPersonReportCutCopyPasteHandler().BuildXml({day});
    const std::string dayOne = "Day 1 | Breakfast: milk 1 1/2 apples 150 | Lunch: butter 10";
    ReplaceMergeAddAnswers answers;

    // A log without a day of the name takes the day as it was, with its
    // date and its analysis flag, without asking; the foods are loaded anew.
    {
        PersonWindow target(stored.conn, 2'000'102);
        const CLongVector keys = target.Paste(copied);
        EXPECT_TRUE(answers.questions.empty());
        ASSERT_EQ(target.Content(), std::vector<std::string>{dayOne});
        ASSERT_EQ(keys.GetCount(), 1);
        EXPECT_EQ(keys.GetAt(0), target.Day(0)->GetFoodlistItemKey());
        const SYSTEMTIME date = target.Day(0)->GetCreateDate(false);
        EXPECT_EQ(std::vector<int>({date.wYear, date.wMonth, date.wDay}), std::vector<int>({2012, 3, 3}));
        EXPECT_FALSE(target.Day(0)->IsIncludedInAnalysis());
        CFoodlistItem* milk = target.Food(0, kBreakfast, 0);
        EXPECT_TRUE(milk->HasData());
        EXPECT_EQ(milk->GetAmountMeasureKey(), kCup);
        EXPECT_NE(milk->GetFoodlistItemKey(), source.Food(0, kBreakfast, 0)->GetFoodlistItemKey());
        // The food must belong to the new day; the intake key of the source would tie it to
        // another person's log.
        EXPECT_EQ(milk->GetIntakeKey(), target.Day(0)->GetKey());
    }

    // A log with a day of the name asks.
    struct Case
    {
        const char* button;
        std::vector<std::string> content;
        int answeringDay; // -1: nothing pasted
    };
    // Replacing drops the old dinner, merging keeps it behind the pasted meals, and adding makes a
    // second day. That one is named by the next number and the day after 3 March 2012, and since
    // "Day 1 | " has 8 characters, substr(8) leaves the meals alone.
    const std::vector<Case> cases = {
        {"IDC_REPLACE_DAY", {dayOne}, 0},
        {"IDC_MERGE_DAY",
         {"Day 1 | Breakfast: milk 1 1/2 apples 150 | Lunch: butter 10 | Dinner: apples 50"},
         0},
        {"IDC_ADD_DAY", {"Day 1 | Dinner: apples 50", "Day 2 (3/4/2012) | " + dayOne.substr(8)}, 1},
        {"IDCANCEL", {"Day 1 | Dinner: apples 50"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // A new log for each case, because the choices change it.
        PersonWindow target(stored.conn, 2'000'102);
        target.AddDay("Day 1", {{kApple, "50", kGram, kDinner}});
        answers.button = c.button;
        answers.questions.clear();
        const CLongVector keys = target.Paste(copied);
        EXPECT_EQ(answers.questions,
                  std::vector<std::string>{"Day 1 already exists. What would you like to do?"});
        EXPECT_EQ(target.Content(), c.content);
        ASSERT_EQ(keys.GetCount(), 1);
        // After adding, the answer is the key of the new day at index 1; after a cancel it is -1,
        // so a dragged day stays at its source.
        EXPECT_EQ(keys.GetAt(0), c.answeringDay < 0 ? -1 : target.Day(c.answeringDay)->GetFoodlistItemKey());
        EXPECT_TRUE(target.Day(0)->IsIncludedInAnalysis()) << "the log's own day keeps its flag";
    }

    EXPECT_TRUE(messages.empty());

    // A day of foods the database no longer holds: nothing is replaced,
    // merged or added, the answer lets a dragged day stay ("": into a log
    // without a day of the name), and the user is told why.
    for (const std::string button : {"IDC_REPLACE_DAY", "IDC_MERGE_DAY", "IDC_ADD_DAY", ""}) {
        SCOPED_TRACE(button);
        messages.clear();
        PersonWindow target(stored.conn, 2'000'102);
        // With no button there must be no day of the same name, so that the paste takes the way
        // without a question.
        const std::string held = button.empty() ? "Day 7" : "Day 1";
        target.AddDay(held, {{kApple, "50", kGram, kDinner}});
        answers.button = button.c_str();
        const CLongVector keys =
            target.Paste("<root><IntakeDay createDate=\"03/03/2012\" name=\"Day 1\"><Meal itemKey=\"5\">" +
                         kGoneFood + "</Meal></IntakeDay></root>");
        // Replacing has to find out that nothing can be pasted before it removes the old day, or
        // the dinner would be lost.
        EXPECT_EQ(target.Content(), std::vector<std::string>{held + " | Dinner: apples 50"});
        ASSERT_EQ(keys.GetCount(), 1);
        EXPECT_EQ(keys.GetAt(0), -1);
        EXPECT_EQ(messages, std::vector<std::string>{
                                "The item was not pasted:\n1 item whose food is no longer in the database."});
    }
}

// A meal has no day of its own in the XML, so the selected row decides where it goes. The question
// comes only if that day already has a meal of the type.
TEST_P(ItemClipboard, AMealPastedIntoADietLogJoinsTheSelectedDayOrAsksWhenItHasTheMeal)
{
    PersonKinds kinds;
    PersonWindow source(stored.conn, 2'000'101);
    source.AddDay("Day 1", {{kMilk, "1 1/2", kCup, kBreakfast},
                            {kApple, "150", kGram, kBreakfast},
                            {kButter, "5", kGram, kDinner}});
    CPersonReportCutCopyPasteHandler writer;
    // The texts are made once from the source and pasted into a new log for each case.
    const std::string breakfast = writer.BuildXml({source.Meal(0, kBreakfast)});
    const std::string dinner = writer.BuildXml({source.Meal(0, kDinner)});
    ReplaceMergeAddAnswers answers;

    struct Case
    {
        const char* name;
        const char* button; // null: no question
        std::string text;   // empty: the target's own breakfast
        bool selected;
        std::vector<std::string> content;
        int answeringDay; // -1: nothing pasted
        int answeringMeal;
    };
    const std::string unchanged = "Day 1 | Breakfast: apples 50 | Lunch: butter 10";
    // Merging puts the pasted foods behind those of the meal, even if a food then stands there
    // twice. Adding makes a new day that holds the pasted meal alone. When a meal would replace
    // itself, nothing is done and the answer is -1, since removing it first would lose the foods.
    const std::vector<Case> cases = {
        {"replaced",
         "IDC_REPLACE_DAY",
         breakfast,
         true,
         {"Day 1 | Breakfast: milk 1 1/2 apples 150 | Lunch: butter 10"},
         0,
         kBreakfast},
        {"merged",
         "IDC_MERGE_DAY",
         breakfast,
         true,
         {"Day 1 | Breakfast: apples 50 milk 1 1/2 apples 150 | Lunch: butter 10"},
         0,
         kBreakfast},
        {"on a day of its own",
         "IDC_ADD_DAY",
         breakfast,
         true,
         {unchanged, "Day 2 (3/4/2012) | Breakfast: milk 1 1/2 apples 150"},
         1,
         kBreakfast},
        {"cancelled", "IDCANCEL", breakfast, true, {unchanged}, -1, 0},
        {"replacing itself", "IDC_REPLACE_DAY", "", true, {unchanged}, -1, 0},
        {"replaced by foods no longer stored",
         "IDC_REPLACE_DAY",
         "<root><Meal itemKey=\"5\">" + kGoneFood + "</Meal></root>",
         true,
         {unchanged},
         -1,
         0},
        {"a meal the day lacks", nullptr, dinner, true, {unchanged + " | Dinner: butter 5"}, 0, kDinner},
        {"nothing selected", nullptr, breakfast, false, {unchanged}, -1, 0},
    };
    // What the user is told after the paste; no other case says a word (a
    // diet log takes meals without the recipe's question).
    const std::map<std::string, std::string> told = {
        {"replaced by foods no longer stored",
         "The item was not pasted:\n1 item whose food is no longer in the database."},
        {"nothing selected",
         "None of the 2 items was pasted:\n2 items with no day to go to (select a row of a day first)."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        PersonWindow target(stored.conn, 2'000'102);
        target.AddDay("Day 1", {{kApple, "50", kGram, kBreakfast}, {kButter, "10", kGram, kLunch}});
        // The case of a meal replacing itself needs the target's own breakfast, so its text can be
        // made only now that the target exists.
        const std::string text = c.text.empty() ? writer.BuildXml({target.Meal(0, kBreakfast)}) : c.text;
        // The lunch's butter is selected: the meal goes to its day.
        target.Select(c.selected ? target.Food(0, kLunch, 0)->GetFoodlistItemKey() : 0);
        // Where no question is expected the answer would be to cancel, and the recorded questions
        // have to be empty.
        answers.button = c.button != nullptr ? c.button : "IDCANCEL";
        answers.questions.clear();
        const CLongVector keys = target.Paste(text);
        if (c.button != nullptr)
            EXPECT_EQ(answers.questions,
                      std::vector<std::string>{"Breakfast already exists. What would you like to do?"});
        else
            EXPECT_TRUE(answers.questions.empty());
        EXPECT_EQ(target.Content(), c.content);
        ASSERT_EQ(keys.GetCount(), 1);
        // The key is that of the meal's entry in the day it ended up in, whether this is the old
        // meal or one newly made.
        EXPECT_EQ(keys.GetAt(0), c.answeringDay < 0
                                     ? -1
                                     : target.Meal(c.answeringDay, c.answeringMeal)->GetFoodlistItemKey());
        EXPECT_EQ(messages, told.count(c.name) != 0 ? std::vector<std::string>{told.at(c.name)}
                                                    : std::vector<std::string>{});
    }
}

// A single item carries no meal of its own here, so it takes the meal of the selected row: that of
// a food's meal, the meal itself, or none if the row is a day.
TEST_P(ItemClipboard, AnItemPastedIntoADietLogJoinsTheMealOfTheSelectedRow)
{
    PersonKinds kinds;
    PersonWindow target(stored.conn, 2'000'102);
    target.AddDay("Day 1", {{kApple, "50", kGram, kBreakfast}, {kButter, "10", kGram, kLunch}});
    // The recipe's milk as the user typed it.
    CFoodlistItem* milk = first.List().GetFoodlistItem(1);
    CQuantity typed;
    typed.SetText("1 1/2");
    milk->SetQuantity(typed);
    milk->SetAmountMeasureKey(kCup);
    first.SelectTopLevel({1});
    ASSERT_TRUE(first.Control()->Copy());
    // A recipe window wrote the clipboard, and the diet log accepts the same format.
    ASSERT_TRUE(target.control.CanPaste());

    struct Case
    {
        const char* name;
        // A function and not a number, so the key is looked up when the case is reached and the
        // log has the state left by the cases before it.
        std::function<int()> selected; // the key of the selected row, 0 for none
        std::vector<std::string> content;
        int mealType; // of the pasted item; -1 nothing pasted
    };
    const std::string noDay =
        "The item was not pasted:\n1 item with no day to go to (select a row of a day first).";
    // The cases build on each other in one log, so each content repeats what was pasted earlier.
    // An item pasted on the day itself gets meal type 0 and stands first under "No Meal"; with
    // nothing selected the text stays as it was.
    const std::vector<Case> cases = {
        {"a food of the lunch",
         [&] { return target.Food(0, kLunch, 0)->GetFoodlistItemKey(); },
         {"Day 1 | Breakfast: apples 50 | Lunch: butter 10 milk 1 1/2"},
         kLunch},
        {"the breakfast",
         [&] { return target.Meal(0, kBreakfast)->GetFoodlistItemKey(); },
         {"Day 1 | Breakfast: apples 50 milk 1 1/2 | Lunch: butter 10 milk 1 1/2"},
         kBreakfast},
        {"the day",
         [&] { return target.Day(0)->GetFoodlistItemKey(); },
         {"Day 1 | No Meal: milk 1 1/2 | Breakfast: apples 50 milk 1 1/2 | Lunch: butter 10 milk 1 1/2"},
         0},
        {"nothing",
         [] { return 0; },
         {"Day 1 | No Meal: milk 1 1/2 | Breakfast: apples 50 milk 1 1/2 | Lunch: butter 10 milk 1 1/2"},
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        target.Select(c.selected());
        // Cleared so that the flag afterwards speaks only of this paste and not of an earlier one.
        target.edit.SetModified(false);
        messages.clear();
        // The list's own Paste: the pasted row is selected afterwards.
        ASSERT_TRUE(target.control.Paste());
        EXPECT_EQ(target.Content(), c.content);
        EXPECT_EQ(target.edit.IsModified(), c.mealType >= 0);
        EXPECT_EQ(messages, c.mealType >= 0 ? std::vector<std::string>{} : std::vector<std::string>{noDay});
        if (c.mealType < 0)
            continue;
        // The pasted item is reached through the selection, which shows at the same time that its
        // row was made and selected.
        CFoodlistItem* pasted = target.edit.GetSelectedItem(&target.control, 0);
        ASSERT_NE(pasted, nullptr);
        EXPECT_EQ(pasted->GetKey(), kMilk);
        EXPECT_EQ(pasted->GetMealType(), c.mealType);
        EXPECT_EQ(pasted->GetIntakeKey(), target.Day(0)->GetKey());
        // The meal type on the item and the meal that really holds it are separate facts and have
        // to agree.
        EXPECT_EQ(target.Log().FindMealContaining(pasted)->GetMealType(), c.mealType);
    }
}

// A drop follows the row under the mouse and not the selection. The two point to different days
// here, so a paste into the wrong one would show.
TEST_P(ItemClipboard, ItemsDroppedOnADietLogRowJoinTheDayAndMealOfThatRow)
{
    PersonKinds kinds;
    PersonWindow target(stored.conn, 2'000'102);
    target.AddDay("Day 1", {{kApple, "50", kGram, kBreakfast}});
    target.AddDay("Day 2", {{kButter, "10", kGram, kLunch}});
    target.view->resize(600, 400);
    target.view->show();
    // The first day's apples are selected; the recipe's milk is dropped on
    // the lower half of the second day's butter.
    target.Select(target.Food(0, kBreakfast, 0)->GetFoodlistItemKey());
    CXTPReportRow* butter =
        target.edit.FindRowByKey(&target.control, target.Food(1, kLunch, 0)->GetFoodlistItemKey());
    ASSERT_NE(butter, nullptr);
    const QRect rect = target.control.GetCellRect(butter, target.control.GetColumns()->GetAt(0));
    // The event only refers to the data, so the data is declared first and stays with the test.
    QMimeData data;
    data.setData(QString::fromLatin1(kFoodlistDragFormat),
                 QByteArray::fromStdString(
                     CRecipeReportCutCopyPasteHandler().BuildXml({first.List().GetFoodlistItem(1)})));
    // One pixel above the bottom edge is in the lower half of the row, so the milk goes behind the
    // butter.
    QDropEvent drop(QPointF(rect.center().x(), rect.bottom() - 1), Qt::CopyAction, &data, Qt::LeftButton,
                    Qt::NoModifier);
    // The view was built around a DietLogControl, so the cast is valid; it opens the way to the
    // protected drop handling.
    static_cast<DietLogControl&>(target.control).Drop(&drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(target.Content(), (std::vector<std::string>{"Day 1 | Breakfast: apples 50",
                                                          "Day 2 | Lunch: butter 10 milk 120"}));
    // The selection has moved from the apples of the first day to the dropped milk.
    CFoodlistItem* milk = target.edit.GetSelectedItem(&target.control, 0);
    ASSERT_NE(milk, nullptr);
    EXPECT_EQ(milk->GetKey(), kMilk);
    EXPECT_EQ(milk->GetMealType(), kLunch);
    target.view->hide();
}

// Without this line the tests above would have no backend to run on.
KORVANA_ON_BOTH_BACKENDS(ItemClipboard);

} // namespace
