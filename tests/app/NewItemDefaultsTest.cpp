// What a document takes from the user's settings when it is made or opened,
// on both backends: a new item's default groups without the ones the user
// may not write (and the user told so), and the reports marked to open by
// themselves with a recipe document.

#include "tests/app/StartedApp.h"

#include "app/ItemDocuments.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/LabelOption.h"
#include "foodmodel/Recipe.h"
#include "foundation/types/LongVector.h"
#include "labelgen/core/LabelProxy.h"
#include "persons/ExerciseListItem.h"
#include "persons/Person.h"
#include "platform/mfc/CmdTarget.h"
#include "refdata/lookups/GroupTrees.h"
#include "settings/Preferences.h"
#include "settings/ReportInfoList.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <vector>

namespace {

using NewItemDefaults = korvana::test::StartedApp;

// With security on and the check asked for, a default group that the user may not write is left
// out of the new item, and one message names it. In the two other cases both defaults stay and no
// message appears.
TEST_P(NewItemDefaults, DefaultGroupsTheUserMayNotWriteStayOffANewItem)
{
    for (const auto& [key, name] :
         std::vector<std::pair<int, std::wstring>>{{900100, L"Open to all"}, {900101, L"Read only here"}}) {
        conn_->Execute(
            L"INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, IsHeading, GroupType) VALUES (?, ?, ?, ?)",
            {ado::Variant::FromI4(key), ado::Variant::FromString(name), ado::Variant::FromBool(false),
             ado::Variant::FromI2(4)});
    }
    // Just one of the two groups gets a permission row. The other has none and is expected to stay
    // on the item, so a missing row does not count as a refusal.
    conn_->Execute(
        L"INSERT INTO GroupPermissions (GroupID, RoleName, Permission) VALUES (?, ?, ?)",
        {ado::Variant::FromI4(900101), ado::Variant::FromString(L"readers"), ado::Variant::FromI4(1)});
    vdk::ClearPrimaryBasefoodGroup(true);
    CLongVector defaults;
    defaults.Add(900100);
    defaults.Add(900101);
    // The preference is set once and holds for the three cases below. The loads work from it, and
    // the third case still gets both groups after the first one dropped 900101 from its item.
    app_->GetPreferences()->DefaultNewRecipeGroups = defaults;

    const struct
    {
        bool enabled;
        bool checked;
        std::vector<long> groups;
        bool told;
    } cases[] = {
        {true, true, {900100}, true},
        // Security off, or not asked for: the defaults as they are.
        {false, true, {900100, 900101}, false},
        {true, false, {900100, 900101}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.enabled) + " " + std::to_string(c.checked));
        // The old row goes first, so that the table holds a single security setting per case.
        conn_->Execute(L"DELETE FROM USecurity");
        conn_->Execute(L"INSERT INTO USecurity (IsEnabled, DefaultAccessLevel) VALUES (?, ?)",
                       {ado::Variant::FromBool(c.enabled), ado::Variant::FromI2(2)});
        // The environment collects messages across loads. Without this, the message of the first
        // case would still be there when the second expects none.
        env_->messages.clear();
        std::unique_ptr<CBaseFoodInterface> item;
        // Key -1 with the following true asks for a new recipe instead of a stored one. The fourth
        // argument asks for the permission check, and 0 means success with the item handed over in
        // the last argument.
        ASSERT_EQ(app_->LoadRecipe(conn_, CItemKey(-1, 1, 2), true, c.checked, item), 0);
        ASSERT_NE(item, nullptr);
        CLongVector groups;
        item->GetGroups(groups);
        std::vector<long> keys;
        // The security groups (the allergen flags 401 to 408 are groups too).
        for (int i = 0; i < groups.GetCount(); ++i) {
            // Both test keys lie above this limit and the allergen flags far below it. A list of
            // 401, 900100 and 900101 is reduced to the last two before the comparison.
            if (groups.GetAt(i) >= 900000)
                keys.push_back(groups.GetAt(i));
        }
        // Sorting makes the comparison independent of the order in which the item gives its
        // groups.
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(keys, c.groups);
        if (c.told) {
            // This must stop the test when it fails, because front() on an empty list is
            // undefined.
            ASSERT_EQ(env_->messages.size(), 1u);
            EXPECT_EQ(env_->messages.front(),
                      "This item belongs to one or more groups that you do not have security permissions to "
                      "access.  \n\nThe following groups were removed from the item:\nRead only here\n");
        } else {
            EXPECT_TRUE(env_->messages.empty());
        }
    }
    conn_->Execute(L"DELETE FROM USecurity");
    vdk::ClearPrimaryBasefoodGroup(true);
}

// Records the report commands that reach the application.
class CReportCommandRecorder : public mfc::CCmdTarget
{
public:
    // The handlers keep a reference to the caller's vector, so it has to be alive whenever one of
    // these commands is dispatched to the recorder.
    explicit CReportCommandRecorder(std::vector<int>& received)
    {
        BeginMessageMap();
        // The id is captured by value, so each handler records its own command. A reference to the
        // loop variable would dangle once the constructor is done.
        for (const int id : {10032, 10055, 10057, 10069})
            OnCommand(id, [&received, id] { received.push_back(id); });
    }
};

// Opening a recipe document queues a command for each report marked in set 0, and these arrive
// when the event loop runs. They follow the order of the report list.
TEST_P(NewItemDefaults, TheMarkedReportsOpenAfterARecipeDocumentInTheListsOrder)
{
    std::vector<int> received;
    app_->AddCommandTarget(std::make_unique<CReportCommandRecorder>(received));
    // The positions are looked up by name, since the flags are set by index and the list depends
    // on the application type.
    CReportInfoList reports(app_->GetApplicationType());
    int spreadsheet = -1;
    int label = -1;
    for (int i = 0; i < reports.GetCount(); ++i) {
        if (reports.GetName(i) == "Spreadsheet")
            spreadsheet = i;
        if (reports.GetName(i) == "Label")
            label = i;
    }
    ASSERT_GE(spreadsheet, 0);
    // This also proves that Label was found, as -1 could not be greater. The order expected below
    // rests on it: Spreadsheet comes earlier in the list, so its command 10055 has to arrive
    // before 10032.
    ASSERT_GT(label, spreadsheet);
    // Marked in the other sets only: nothing opens by itself.
    reports.SetFlag(spreadsheet, 1, true);
    // SetFlag changes the local list alone. The application sees the marks once they are written
    // back as text.
    app_->GetPreferences()->ReportInfoList = reports.ToText();
    // A different recipe from the one below, because opening a document that is already open
    // starts no reports and would spoil the second half.
    ASSERT_NE(OpenRecipe(RecipeKey(L"Pasta, Large")), nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(received.empty());

    // Label is marked before Spreadsheet on purpose: the order of marking must not decide the
    // order of opening.
    reports.SetFlag(label, 0, true);
    reports.SetFlag(spreadsheet, 0, true);
    app_->GetPreferences()->ReportInfoList = reports.ToText();
    ASSERT_NE(OpenRecipe(RecipeKey(L"Apple butter")), nullptr);
    EXPECT_TRUE(received.empty()) << "they come after the opening command";
    QApplication::processEvents();
    EXPECT_EQ(received, (std::vector<int>{10055, 10032}));

    // Bringing an open recipe forward opens nothing again; an ingredient opens none.
    received.clear();
    ASSERT_NE(OpenRecipe(RecipeKey(L"Apple butter")), nullptr);
    // The ingredient's key is looked up by its code. The last part of the item key is the type, 1
    // here as in the query, where recipes use 2.
    const long butter =
        QueryLong(L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 1 AND UlvoCode = 1001");
    ASSERT_NE(app_->OpenDocumentByKey(CItemKey(static_cast<int>(butter), 1, 1)), nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(received.empty());
}

// After loading, the claim list is complete whatever the database holds: entries without a stored
// row are filled in from the evaluation. Saving must not turn those into rows.
TEST_P(NewItemDefaults, ALoadedRecipeHasAnEntryForEveryClaimNutrientThatIsNotStored)
{
    const long key = RecipeKey(L"Apple butter");
    // Counted before the load, to be compared with the count after the save.
    const long stored = QueryLong(L"SELECT COUNT(*) AS N FROM BaseFoodContentClaim WHERE PrimaryKey = ?",
                                  {ado::Variant::FromI4(static_cast<std::int32_t>(key))});
    std::unique_ptr<CBaseFoodInterface> item;
    ASSERT_EQ(app_->LoadRecipe(conn_, CItemKey(static_cast<int>(key), 1, 2), false, false, item), 0);
    auto* recipe = dynamic_cast<CRecipe*>(item.get());
    ASSERT_NE(recipe, nullptr);
    const auto& claims = recipe->GetNutrientContentClaims().GetClaimItems();
    EXPECT_EQ(claims.size(), 28u);
    for (const auto& [nutrient, claim] : claims) {
        EXPECT_FALSE(claim.GetShowClaim()) << nutrient;
        // The claim id must match what the recipe evaluates for the same nutrient now, so a
        // filled-in entry cannot differ from a fresh evaluation.
        EXPECT_EQ(claim.GetContentClaimId(), recipe->EvaluateClaim(nutrient)) << nutrient;
    }
    // Saving them adds nothing: they are what the evaluation gives.
    std::string error;
    // The save runs inside a transaction that the caller opens and commits.
    conn_->BeginTrans();
    ASSERT_EQ(recipe->SaveToDB(conn_, error), 0) << error;
    conn_->CommitTrans();
    EXPECT_EQ(QueryLong(L"SELECT COUNT(*) AS N FROM BaseFoodContentClaim WHERE PrimaryKey = ?",
                        {ado::Variant::FromI4(static_cast<std::int32_t>(key))}),
              stored);
}

// A person loaded with key -1 already has one intake day, so code that reads day 0 finds an item
// without adding one first.
TEST_P(NewItemDefaults, ANewPersonStartsWithItsFirstDay)
{
    std::unique_ptr<CBaseFoodInterface> item;
    ASSERT_EQ(app_->LoadPerson(conn_, CItemKey(-1, 1, 3), true, false, item), 0);
    auto* person = dynamic_cast<CPerson*>(item.get());
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->GetIntakeCount(), 1);
    EXPECT_NE(person->GetIntakeItem(0), nullptr);
}

// Three outcomes of the same call: a loaded activity, an item with nothing but its duration, and a
// failure that leaves no item.
TEST_P(NewItemDefaults, AnExerciseItemLoadsItsActivityOrIsNotMade)
{
    CExerciseDayItemFactory factory;
    std::unique_ptr<CExerciseListItem> item;
    ASSERT_EQ(app_->CreateExerciseItem(30, CItemKey(1015, 1, 6), false, factory, item), 0)
        << (env_->errors.empty() ? "" : env_->errors.front().details);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetDuration(), 30);
    EXPECT_EQ(item->GetName(), "Bicycling, general");
    EXPECT_TRUE(item->IsValid(true));

    // Not loaded when asked not to: the duration only.
    ASSERT_EQ(app_->CreateExerciseItem(45, CItemKey(1015, 1, 6), true, factory, item), 0);
    EXPECT_EQ(item->GetDuration(), 45);
    EXPECT_FALSE(item->IsLoaded());

    // An activity the database does not hold: no item, and the user is told.
    EXPECT_EQ(app_->CreateExerciseItem(30, CItemKey(99999999, 1, 6), false, factory, item), 1);
    EXPECT_EQ(item, nullptr);
    // Exactly one error also shows that the two successful calls reported none.
    ASSERT_EQ(env_->errors.size(), 1u);
    EXPECT_EQ(env_->errors.front().headline, "Failed to CreateExerciseItem");
    EXPECT_EQ(env_->errors.front().message, "Error loading Item");
}

// The working folder belongs to the whole process, so the test has to put back what it changes.
TEST_P(NewItemDefaults, AnItemFromAFileMakesItsFolderTheWorkingFolder)
{
    const QString before = QDir::currentPath();
    const QString folder = QString::fromStdString(env_->Path("exchange files"));
    // The folder must exist first, because QFile creates the file but not its folders.
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::string file = (folder + "/soup.qvx").toStdString();
    {
        // The inner block closes the file, which flushes the text to disk before the application
        // opens it.
        QFile out(QString::fromStdString(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<data program=\"korvana\" "
                  "programVersion=\"9.4.0\"><recipe description=\"Soup From File\" primaryKey=\"2000900\">"
                  "<Yield yieldKey=\"1\" cookedYield=\"100\" percentRefuse=\"0\"><measure quantity=\"1\" "
                  "measureKey=\"31\" gramWeight=\"250\"/></Yield></recipe></data>\n");
    }
    // A database item leaves the working folder alone.
    ASSERT_NE(OpenRecipe(RecipeKey(L"Apple butter")), nullptr);
    EXPECT_EQ(QDir::currentPath(), before);
    CBaseFoodDocument* document = app_->OpenDiskDocument(file);
    const QString now = QDir::currentPath();
    // Restored before the checks, since a failing ASSERT leaves the test at once and later tests
    // would run in the wrong folder.
    QDir::setCurrent(before);
    ASSERT_NE(document, nullptr) << (env_->messages.empty() ? "" : env_->messages.front());
    EXPECT_EQ(now, folder);
}

// The document is used through its label interface, which must lead back to the same document,
// item and proxy and not to copies.
TEST_P(NewItemDefaults, ARecipeDocumentShowsItsRecipeAsALabel)
{
    CBaseFoodDocument* document = OpenRecipe(RecipeKey(L"Apple butter"));
    auto* recipe = dynamic_cast<CRecipeDoc*>(document);
    ASSERT_NE(recipe, nullptr);
    ILabelDisplayObj& display = *recipe;
    EXPECT_EQ(display.GetDisplayOwner(), document);
    EXPECT_EQ(display.GetDisplayItem(), document->GetBaseFood());
    EXPECT_EQ(display.GetDisplayItemName(), "Apple butter");
    ASSERT_NE(recipe->GetLabelProxy(), nullptr);
    // The cast turns the proxy into the base class that the interface returns, so both sides
    // compare as the same pointer type.
    EXPECT_EQ(display.GetLabelInterface(), static_cast<CLabelInterface*>(recipe->GetLabelProxy()));
    // The label's options are the recipe's.
    EXPECT_EQ(display.GetLabelInterface()->GetCountry(),
              document->GetBaseFood()->GetLabelOption()->GetCountry());
}

// Parameterized tests run only when they are instantiated. This line creates the runs for both
// backends.
KORVANA_ON_BOTH_BACKENDS(NewItemDefaults);

} // namespace
