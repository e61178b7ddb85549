// The item elements of the exchange files: each kind written byte for byte as
// its golden file holds it, and read back into a new item with the same
// content. Run with KORVANA_UPDATE_GOLDEN=1 to rewrite the golden files after
// a deliberate change of the format.

#include "exchange/XMLAdvancedLabel.h"
#include "exchange/XMLImportExport.h"
#include "exchange/XMLIngredient.h"
#include "exchange/XMLRecipe.h"
#include "tests/support/SourceTree.h"

#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/Ingredient.h"
#include "foodmodel/Recipe.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/text/DateText.h"
#include "foundation/types/AllergenStatementInfo.h"
#include "foundation/types/NutrientFormatOption.h"
#include "labelmodel/label/Label.h"
#include "labelmodel/label/LabelItem.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelmodel/options/LabelOptionValue.h"
#include "labelmodel/supplement/SupplementElement.h"
#include "labelpage/LabelPageLayout.h"
#include "labelpage/LabelPageLayoutList.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/NutrientInfo.h"
#include "settings/BarcodeData.h"
#include "tests/foodmodel/FoodModelFixture.h"
#include "tests/refdata/RefdataFixture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using refdata_test::RefdataTest;

namespace {

// ExpectGolden both reads from this folder and, under KORVANA_UPDATE_GOLDEN, writes to it, so an
// update run changes the fixtures in place.
const std::filesystem::path kGolden = korvana::test::SourcePath("/tests/fixtures/exchange/golden");

// Nutrient keys, apart from kGrams, which is a measure key. SetUp registers each of these
// nutrients; the test data and the golden files hold the same numbers, so changing one here breaks
// the byte comparison.
constexpr int kEnergy = 0;
constexpr int kFat = 17;
constexpr int kMoisture = 23;
constexpr int kProtein = 203;
constexpr int kWeight = 1001;
constexpr int kUserNutrient = 2000001;
constexpr int kGrams = 8;

// Binary mode keeps line ends as they are on disk, which a byte for byte comparison needs. A file
// that cannot be opened gives an empty string and no error, so a missing golden file shows up as a
// difference against empty text.
std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The time fields stay zero, so the value is the start of that local day turned into UTC. The UTC
// time differs with the time zone of the machine, but it stands for the same local calendar day
// everywhere.
SYSTEMTIME LocalMidnightAsUtc(int year, int month, int day)
{
    SYSTEMTIME local{};
    local.wYear = static_cast<WORD>(year);
    local.wMonth = static_cast<WORD>(month);
    local.wDay = static_cast<WORD>(day);
    return LocalSystemTimeToUtc(local);
}

// The abbreviation is the first four characters of the name, so "Total fat" gets "Tota" and
// "Beta-glucan" gets "Beta".
CNutrientInfo Nutrient(int key, const std::string& name)
{
    CNutrientInfo info;
    info.SetNutrientKey(key);
    info.SetName(name);
    info.SetAbbreviatedName(name.substr(0, 4));
    info.SetUnitOfMeasure("g");
    info.SetPrimaryGroup(CNutrientInfo::kNoCategory);
    // Keys above 2000000 count as user created: 2000001 does, 1001 does not. The ingredient
    // handler's list of user nutrient keys is checked against this in the first test.
    info.SetIsUserCreated(key > 2000000);
    return info;
}

// Asks for the value in 100 grams of the food instead of taking a stored number. Two items asked
// this way compare by what they contain, which is how an ingredient read back is held against its
// original.
double Per100g(CBaseFoodInterface& food, int key, int source = 1)
{
    CNutrientFormatOption request(100.0, kGrams, 6, source);
    return food.GetNutrientValue(key, request);
}

// Shared ground of the tests: the base class gives the database connection conn_, SetUp registers
// nutrients and item kinds, and the helpers make items, write them through a handler and read them
// back. What SetUp changes outside the fixture must be undone in TearDown, or it would leak into
// later tests of the same process.
class XMLItemElementsTest : public RefdataTest
{
protected:
    void SetUp() override
    {
        RefdataTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked again
        // here before the connection is used.
        if (IsSkipped())
            return;
        ASSERT_TRUE(folder.isValid());
        refdata_test::LoadReferenceRows(conn_, {"UBaseFoodGroupInfo", "UBaseFoodGroupTree"});
        for (const auto& [key, name] :
             std::vector<std::pair<int, std::string>>{{kEnergy, "Energy"},
                                                      {kFat, "Total fat"},
                                                      {kMoisture, "Moisture"},
                                                      {kProtein, "Protein"},
                                                      {kWeight, "Weight"},
                                                      {kUserNutrient, "Beta-glucan"}})
            vdk::AddNutrientInfo(Nutrient(key, name));
        // Registering returns the constructors that were in place before. They are kept because
        // the factory's register is static and outlives the fixture; TearDown puts them back.
        previousItemKinds_ = CLabelItemInterface::RegisterKinds();
        previousLabelKind_ = CLabel::RegisterKind();
        // Messages meant for the user are collected in shown, so a test can check that none
        // appeared. The lambda holds this, so it must not stay installed after the fixture is
        // gone.
        GetApplicationServices().SetMessageDisplay(
            [this](const std::string& text) { shown.push_back(text); });
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp. Without a connection there are no saved
        // constructors to restore, and putting back the empty members would overwrite good
        // registrations.
        if (conn_) {
            CBaseFoodInterfaceFactory::RegisterKind(CLabel::kDataType, previousLabelKind_);
            for (const auto& [kind, constructor] : previousItemKinds_)
                CBaseFoodInterfaceFactory::RegisterKind(kind, constructor);
            // An empty function replaces the lambda that points into this fixture.
            GetApplicationServices().SetMessageDisplay({});
        }
        // The base goes last, the reverse of SetUp, so that the connection and reference data
        // outlast what was built on them.
        RefdataTest::TearDown();
    }

    // Makes an item through the factory, as the registered kinds build it, and gives it a fixed
    // key and dates. The data type and T must agree: 1 goes with CIngredient, 2 with CRecipe, 18
    // with CLabel. The key also serves as the nutrient reference number.
    template <typename T>
    std::unique_ptr<T> New(int dataType, int key)
    {
        auto made = CBaseFoodInterfaceFactory().CreateNew(dataType);
        auto* typed = dynamic_cast<T*>(made.get());
        EXPECT_NE(typed, nullptr);
        // The factory's pointer must let go before item takes the same object, or both would
        // delete it.
        made.release();
        std::unique_ptr<T> item(typed);
        item->SetKey(key);
        item->SetNutrientRefNum(key);
        // Fixed dates keep the day of the test run out of the item, and so out of the bytes
        // compared with the golden file.
        item->SetCreateDate(LocalMidnightAsUtc(2021, 5, 6));
        item->SetModifyDate(LocalMidnightAsUtc(2025, 1, 20));
        return item;
    }

    // An ingredient with a user key and five nutrient values, one of them for the user created
    // nutrient. The fractions 1.5, 89.25 and 0.35 show whether decimals survive the trip. The
    // weight nutrient is not set by key here.
    std::unique_ptr<CIngredient> UserIngredient()
    {
        auto food = New<CIngredient>(1, 2000201);
        food->SetName("Oat drink");
        food->SetUserCode("OD-1");
        food->SetNutrientListWeight(100);
        food->SetNutrientValue(kEnergy, 46);
        food->SetNutrientValue(kFat, 1.5);
        food->SetNutrientValue(kMoisture, 89.25);
        food->SetNutrientValue(kProtein, 1);
        food->SetNutrientValue(kUserNutrient, 0.35);
        return food;
    }

    // The element the handler writes, saved in a file of its own, from the
    // item element's start tag to the end of the file.
    std::string Written(CXMLBaseFood& handler, CBaseFoodInterface& item, const char* file)
    {
        // A fresh writer for each call, so its root holds this one item and nothing from an
        // earlier call.
        CXMLImportExport writer;
        std::string error;
        EXPECT_TRUE(handler.AppendItemNode(item, writer.GetRoot(), error)) << error;
        const std::string path = (folder.path() + "/" + file).toStdString();
        EXPECT_TRUE(writer.WriteFile(path));
        // Cuts off what stands before the item element, the root's start tag included, but keeps
        // the root's end tag. ReadBack therefore puts only a start tag in front. If the element is
        // not found, the whole file is returned, so the failed comparison shows what was written.
        const std::string bytes = ReadBytes(path);
        const std::string start = "<" + handler.GetElementName();
        const auto at = bytes.find(start);
        return at == std::string::npos ? bytes : bytes.substr(at);
    }

    // The file name has no part for the backend, so the test must produce the same bytes on each
    // backend it runs on.
    void ExpectGolden(const std::string& written, const char* name)
    {
        const std::filesystem::path path = kGolden / name;
        // Only the presence of the variable counts: set to 0 or to nothing it still rewrites the
        // file.
        if (std::getenv("KORVANA_UPDATE_GOLDEN") != nullptr) {
            std::filesystem::create_directories(kGolden);
            // The stream is a temporary and closes at the end of this statement, so the comparison
            // below reads the complete file. In an update run that comparison only checks that the
            // file could be written.
            std::ofstream(path, std::ios::binary) << written;
        }
        EXPECT_EQ(written, ReadBytes(path)) << name;
    }

    // The written element read back by a fresh handler into a new item.
    std::unique_ptr<CBaseFoodInterface> ReadBack(int dataType, const std::string& written, std::string& log)
    {
        // The name is the same on each call and opening the stream empties the old file, so a test
        // can read back several times, one after the other.
        const std::string path = (folder.path() + "/back.xml").toStdString();
        // Only the declaration and the opening data tag are added here; the text passed in must
        // bring the closing data tag. Output of Written has it already, hand-written XML has to
        // append it.
        std::ofstream(path, std::ios::binary)
            << "<?xml version=\"1.0\" encoding=\"Windows-1252\"?><data>" << written;
        CXMLImportExport reader;
        EXPECT_TRUE(reader.LoadFile(path, {"*"}));
        // An empty root is reported as a failure and then answered with null, because the first
        // child is taken below without a further check. Callers test the result with ASSERT_NE
        // before using it.
        EXPECT_FALSE(reader.GetRoot().Children().empty());
        if (reader.GetRoot().Children().empty())
            return nullptr;
        std::unique_ptr<CBaseFoodInterface> item;
        // The handler comes from the reader's own factory, not from the test, so nothing the
        // writing handler still remembers can help the reading succeed.
        CXMLBaseFood* handler = reader.GetFactory().GetHandler(dataType, conn_);
        // Success and an empty log are two things: a read can succeed and still name dropped parts
        // in log. Tests that care about losses must look at the log as well.
        EXPECT_TRUE(handler->CreateObject(item, *reader.GetRoot().Children()[0], conn_, log)) << log;
        return item;
    }

    foodmodel_test::MeasureTableScope measures;
    QTemporaryDir folder;
    // Texts the code under test passed to the message display, in order.
    std::vector<std::string> shown;
    // The constructors that the registration in SetUp replaced, by kind; TearDown registers them
    // again.
    std::map<int, CBaseFoodInterfaceFactory::KindConstructor> previousItemKinds_;
    CBaseFoodInterfaceFactory::KindConstructor previousLabelKind_;
};

// Follows a user's ingredient out and back: all its values are written, it is not marked as a
// reference record, and the copy answers the same amounts per 100 grams.
TEST_P(XMLItemElementsTest, UserIngredientCarriesEveryNutrientValueAndReadsBack)
{
    auto food = UserIngredient();
    CXMLIngredient handler;
    handler.SetConnection(conn_);
    const std::string written = Written(handler, *food, "user.xml");
    ExpectGolden(written, "user-ingredient.xml");
    // Without a recordType the element stands for the full item, in contrast to the maker's
    // ingredient in the next test.
    EXPECT_EQ(written.find("recordType"), std::string::npos);

    std::string log;
    auto back = ReadBack(1, written, log);
    ASSERT_NE(back, nullptr) << log;
    EXPECT_EQ(back->GetName(), "Oat drink");
    EXPECT_EQ(back->GetKey(), 2000201);
    for (int key : {kEnergy, kFat, kMoisture, kProtein, kUserNutrient})
        EXPECT_DOUBLE_EQ(Per100g(*back, key), Per100g(*food, key)) << key;
    // This is the handler that wrote the item. Of the five nutrients set, only 2000001 is user
    // created, so it has collected one key.
    EXPECT_EQ(handler.GetUserNutrientKeys().GetCount(), 1);
}

// An ingredient whose key 1234 is also its Ulvo code is written as an update record. Put into the
// group for packed values, the same ingredient is written without that mark and with its nutrient
// values.
TEST_P(XMLItemElementsTest, MakersIngredientTravelsAsAReferenceRecord)
{
    auto food = New<CIngredient>(1, 1234);
    food->SetName("Wheat flour");
    food->SetUlvoCode(1234);
    food->SetNutrientListWeight(100);
    food->SetNutrientValue(kProtein, 10.3);
    CXMLIngredient handler;
    handler.SetConnection(conn_);
    const std::string written = Written(handler, *food, "maker.xml");
    ExpectGolden(written, "maker-reference-record.xml");
    EXPECT_NE(written.find("recordType=\"update\""), std::string::npos);
    // The weight of 100 is not written as a plain number but in the packed form. The read below
    // must turn it into 100 again.
    EXPECT_NE(written.find("<nutrientData nutrientId=\"1001\" value=\"80000000.000000\"/>"),
              std::string::npos);

    std::string log;
    auto back = ReadBack(1, written, log);
    ASSERT_NE(back, nullptr) << log;
    // The weight is asked for one unit of measure 99, not through Per100g, whose request is for
    // 100 grams.
    CNutrientFormatOption whole(1.0, 99, 6, 1);
    EXPECT_DOUBLE_EQ(back->GetNutrientValue(kWeight, whole), 100);
    EXPECT_EQ(back->GetUlvoCode(), 1234);

    // In group 110 the same ingredient carries all its values, packed.
    food->SetInGroup(CXMLBaseFood::kPackedValuesGroupKey, true);
    // WriteNode fills a node directly, so this part needs no file. A missing attribute reads as an
    // empty string, which is how the absence of recordType is checked.
    CXMLDataNode node;
    ASSERT_TRUE(handler.WriteNode(node, *food));
    EXPECT_EQ(node.GetAttribute("recordType"), "");
    EXPECT_GE(node.CountChildren("nutrientData"), 1);

    // A recipe element is refused by the ingredient handler.
    CXMLDataNode recipe("recipe");
    // The element carries nothing but its name, and that is enough for it to be refused. The
    // reason comes back through the error text.
    std::unique_ptr<CBaseFoodInterface> none;
    std::string error;
    EXPECT_FALSE(handler.CreateObject(none, recipe, conn_, error));
    EXPECT_EQ(error, "Not an ingredient.");
}

// Each kind of key has a number range of its own, such as 20008xx for supplement label items and
// 20009xx for food list items. A reader or writer that mixed up two of them would fail a
// comparison instead of passing by chance.
TEST_P(XMLItemElementsTest, LabelWithTwoItemsAndASupplementBlendReadsBack)
{
    auto label = New<CLabel>(18, 2000701);
    label->SetName("Protein bar label");
    CXMLBaseFood::GiveNewItemLabelDefaults(*label);
    // The label takes over the released pointer. The reference to the options is taken only after
    // this call, because it has to point into the new store and not the one the defaults gave.
    label->SetLabelOption(CreateLabelOption(0, 7).release());
    CLabelOptionStore& options = *label->GetLabelOption();
    options.SetServingSize("1 bar (60 g)", 1);
    options.SetVoluntaryNutrient(kProtein, true);
    options.SetRoundingOption(5004, 2);
    options.SetStringOption(3025, "Adults");
    options.SetBooleanOption(3014, true);
    // Added before the blend, so it must come back as element 0 and the blend as element 1.
    auto standard = std::make_unique<CSupplementNutrientStandard>(kProtein);
    // Keys are set by hand throughout. An element without one gets a key from the allocator while
    // it is written, and that would make the golden bytes depend on the database.
    standard->SetSupplementLabelItemKey(2000801);
    options.AddSupplementElement(std::move(standard));
    auto blend = std::make_unique<CSupplementBlend>(2000301);
    blend->SetSupplementLabelItemKey(2000802);
    blend->SetBlendNameOverride("Energy blend");
    blend->SetShowLinearProprietaryBlend(true);
    // The second pass makes the item with the keys 2000502 and 2000602 and the label item key
    // 2000804; the check of item 1 at the end looks for the first two.
    for (int i = 0; i < 2; ++i) {
        auto item = std::make_unique<CSupplementBlendItem>(2000501 + i, 2000601 + i);
        item->SetSupplementLabelItemKey(2000803 + i);
        // The items name the blend they belong to by its food key, the 2000301 given to the
        // blend's constructor.
        item->SetBlendKey(2000301);
        blend->AddBlendItem(std::move(item));
    }
    // The items have to be in the blend by this point, since the pointer is empty after the move.
    options.AddSupplementElement(std::move(blend));
    label->GetPageLayoutList()->FindByType(kLabelObjectLabel)->SetWidth(2.75);
    CBarcodeData barcode;
    barcode.SetFormatCode(0);
    barcode.SetProductType("0");
    barcode.SetManufacturerCode("12345");
    barcode.SetProductCode("67890");
    label->SetBarcodeData(barcode);
    for (int i = 0; i < 2; ++i) {
        auto item = std::make_unique<CLabelItem>(2000301 + i, 1, 2);
        item->CreateLists();
        item->SetFoodlistItemKey(2000901 + i);
        // One amount is a fraction on purpose. "1/2" has to come back as the same text as well as
        // the same value 0.5, so a writer that stored only the number would be noticed.
        item->SetAmount(CMeasuredQuantity(CQuantity(i == 0 ? "1/2" : "60"), kGrams));
        item->SetServingSize(i == 0 ? "Half bar" : "One bar", 1);
        item->SetAlternateHeading("Barre", 2);
        item->SetHideServingSizeGramWeight(i == 1);
        ASSERT_TRUE(label->AddLabelItem(std::move(item)));
    }

    CXMLAdvancedLabel handler;
    handler.SetConnection(conn_);
    const std::string written = Written(handler, *label, "label.xml");
    ExpectGolden(written, "label-two-items-blend.xml");

    std::string log;
    auto item = ReadBack(18, written, log);
    ASSERT_NE(item, nullptr) << log;
    // A cast to a reference throws if the item is of another kind, which ends the test as a
    // failure.
    auto& back = dynamic_cast<CLabel&>(*item);
    ASSERT_EQ(back.GetLabelItemCount(), 2);
    for (int i = 0; i < 2; ++i) {
        CLabelItemInterface& original = *label->GetLabelItem(i);
        CLabelItemInterface& read = *back.GetLabelItem(i);
        EXPECT_EQ(read.GetKey(), original.GetKey());
        EXPECT_EQ(read.GetFoodlistItemKey(), original.GetFoodlistItemKey());
        EXPECT_EQ(read.GetAmount().GetQuantityText(), original.GetAmount().GetQuantityText());
        EXPECT_DOUBLE_EQ(read.GetAmount().GetQuantity().GetValue(),
                         original.GetAmount().GetQuantity().GetValue());
        EXPECT_EQ(read.GetServingSize(1), original.GetServingSize(1));
        EXPECT_EQ(read.GetAlternateHeading(2), "Barre");
        EXPECT_EQ(read.GetHideServingSizeGramWeight(), i == 1);
    }
    EXPECT_EQ(back.GetBarcodeData().ToText(), barcode.ToText());
    CLabelOptionStore& readOptions = *back.GetLabelOption();
    EXPECT_EQ(readOptions.GetLabelType(), 7);
    EXPECT_EQ(readOptions.GetServingSize(1), "1 bar (60 g)");
    EXPECT_TRUE(readOptions.IsVoluntaryNutrientSelected(kProtein));
    // Options older files never carried travel both ways now.
    EXPECT_EQ(readOptions.GetRoundingOption(5004), 2);
    EXPECT_EQ(readOptions.GetStringOption(3025), "Adults");
    EXPECT_TRUE(readOptions.GetBooleanOption(3014));
    EXPECT_DOUBLE_EQ(back.GetPageLayoutList()->FindByType(kLabelObjectLabel)->GetWidth(), 2.75);
    // The count is asserted before the elements are taken by index, so a lost element ends the
    // test here and not in an invalid access.
    ASSERT_EQ(readOptions.GetSupplementElementCount(), 2);
    EXPECT_EQ(readOptions.GetSupplementElement(0)->GetSupplementLabelItemKey(), 2000801);
    const auto* readBlend = dynamic_cast<const CSupplementBlend*>(readOptions.GetSupplementElement(1));
    ASSERT_NE(readBlend, nullptr);
    EXPECT_EQ(readBlend->GetBlendFoodKey(), 2000301);
    EXPECT_EQ(readBlend->GetBlendNameOverride(), "Energy blend");
    EXPECT_TRUE(readBlend->GetShowLinearProprietaryBlend());
    ASSERT_EQ(readBlend->GetItemCount(), 2);
    EXPECT_EQ(readBlend->GetItemAt(1)->GetItemKey(),
              CSupplementItemKey(kSupplementBlendItem, 2000502, 2000602));
    EXPECT_EQ(readBlend->GetItemAt(1)->GetBlendKey(), 2000301);
    // This counts what the writing handler dropped. Reading used a handler of its own, whose
    // losses are seen through the missing parts and the log.
    EXPECT_EQ(handler.GetDroppedCount(), 0);
}

TEST_P(XMLItemElementsTest, RecipeWithAdjustmentClaimsHACCPAndItemsReadsBack)
{
    // A small HACCP tree: heading 10 "Cooking" with the point 12 "Reach 74 C" below it. The names
    // sit in a table of their own and are joined by their text keys 1 and 2.
    conn_->ExecuteScript(LR"(
        INSERT INTO HACCP (HACCPtxtID, Name) VALUES (1, 'Cooking');
        INSERT INTO HACCP (HACCPtxtID, Name) VALUES (2, 'Reach 74 C');
        INSERT INTO URecipeHACCPInfo (HACCPKey, IsHeading, HACCPType, HACCPtxtID) VALUES (10, TRUE, 1, 1);
        INSERT INTO URecipeHACCPInfo (HACCPKey, IsHeading, HACCPType, HACCPtxtID) VALUES (12, FALSE, 1, 2);
        INSERT INTO URecipeHACCPTree (ParentKey, ChildKey) VALUES (10, 12);
    )");
    auto recipe = New<CRecipe>(2, 2000401);
    recipe->SetName("Porridge");
    CXMLBaseFood::GiveNewItemLabelDefaults(*recipe);
    recipe->GetPropertyByYieldKey(1)->AddMeasure(1, CRecipe::kServingMeasure, 175, false, false);
    recipe->SetPreparationTime("5 min");
    recipe->SetCookMethod("Simmer");
    // The CR LF is deliberate: XML parsing turns a raw CR LF into a plain LF, or into spaces
    // inside an attribute. The instructions must come back with the break unchanged.
    recipe->SetPreparationInstructions("Stir often.\r\nServe hot.");
    recipe->SetUseStaticAllergenStatement(true);
    recipe->SetHACCPHeadingLevel(1);
    // Only the point is selected, not its heading. The writer has to find the heading through the
    // tree to write the chain of names.
    recipe->GetSelectedHACCPsList().Add(12);
    CAllergenStatementInfo statements;
    statements.SetAllergenStatement("Contains oats.", 1);
    recipe->SetAllergenStatementInfo(statements);
    // A return value of 0 means the adjustment was accepted: 12.5 percent of the moisture is lost.
    ASSERT_EQ(recipe->GetYieldAdjustments().SetAdjustment(CYield::kMoisture, CYield::kAmountLost, 12.5,
                                                          CYield::kPercentMeasure),
              0);
    // Claims are stored under a nutrient key that is looked up for claim nutrient 1, so the same
    // lookup result is used for writing and for checking.
    const int claimNutrient = GetClaimNutrientKey(1);
    recipe->GetNutrientContentClaims().SetContentClaimId(claimNutrient, 3);
    recipe->GetNutrientContentClaims().SetShowClaim(claimNutrient, true);
    const struct
    {
        int food;
        const char* name;
        const char* quantity;
        int measure;
    } items[] = {{2000201, "Oat drink", "250", kGrams}, {2000202, "Rolled oats", "1/2", kGrams}};
    for (const auto& entry : items) {
        std::unique_ptr<CFoodlistItem> item = recipe->CreateNewFoodlistItem();
        item->SetItemKey(entry.food, 1, 1);
        item->SetName(entry.name);
        item->SetAmount(CMeasuredQuantity(CQuantity(entry.quantity), entry.measure));
        item->SetNote(std::string("from ") + entry.name);
        // Gives 2001201 and 2001202, which differ from the food keys, so that the two cannot be
        // confused unnoticed.
        item->SetFoodlistItemKey(entry.food + 1000);
        // Appending keeps the order of the table above, which the comparison by index at the end
        // relies on.
        ASSERT_TRUE(recipe->AddFoodlistItem(item, CFoodlist::kAppend, -1));
    }

    // Checked before writing, so that a faulty test recipe is reported as such and not as a
    // difference from the golden file.
    ASSERT_TRUE(recipe->Validate()) << recipe->GetErrorText();
    CXMLRecipe handler;
    handler.SetConnection(conn_);
    const std::string written = Written(handler, *recipe, "recipe.xml");
    ExpectGolden(written, "recipe-adjustment-claims-haccp-items.xml");
    // The file carries the points as nested names and not as keys 10 and 12, because those keys
    // belong to one database only.
    EXPECT_NE(written.find("<HACCPData><HACCP HACCPString=\"Cooking\"><HACCP HACCPString=\"Reach 74 C\"/>"),
              std::string::npos);

    std::string log;
    auto item = ReadBack(2, written, log);
    ASSERT_NE(item, nullptr) << log;
    auto& back = dynamic_cast<CRecipe&>(*item);
    EXPECT_EQ(back.GetPreparationTime(), "5 min");
    EXPECT_EQ(back.GetCookMethod(), "Simmer");
    EXPECT_EQ(back.GetPreparationInstructions(), recipe->GetPreparationInstructions());
    EXPECT_TRUE(back.GetUseStaticAllergenStatement());
    EXPECT_EQ(back.GetAllergenStatementInfo().GetAllergenStatement(1, false), "Contains oats.");
    EXPECT_EQ(back.GetHACCPHeadingLevel(), 1);
    // The chain of names leads to the point of this database's tree.
    ASSERT_EQ(back.GetSelectedHACCPsList().GetCount(), 1);
    // The names "Cooking" and "Reach 74 C" were followed down the tree to key 12.
    EXPECT_EQ(back.GetSelectedHACCPsList().GetAt(0), 12);
    EXPECT_EQ(log.find("HACCP"), std::string::npos) << log;
    // A point the database lacks is named in the log; the others come in.
    {
        // The new point is inserted right after the closed "Reach 74 C" element and so still lies
        // inside "Cooking". The log must therefore name it with its heading, as "Cooking > Hold
        // above 60 C", while point 12 is kept.
        std::string other = written;
        const std::string chain = "<HACCP HACCPString=\"Reach 74 C\"/>";
        const std::size_t at = other.find(chain);
        ASSERT_NE(at, std::string::npos);
        other.insert(at + chain.size(), "<HACCP HACCPString=\"Hold above 60 C\"/>");
        std::string otherLog;
        auto read = ReadBack(2, other, otherLog);
        ASSERT_NE(read, nullptr) << otherLog;
        const CSelectedHACCPsList& points = dynamic_cast<CRecipe&>(*read).GetSelectedHACCPsList();
        ASSERT_EQ(points.GetCount(), 1);
        EXPECT_EQ(points.GetAt(0), 12);
        EXPECT_NE(otherLog.find("The HACCP point \"Cooking > Hold above 60 C\" is not in this database"),
                  std::string::npos)
            << otherLog;
    }
    int adjustmentClass = -1;
    double value = -1;
    int measure = 0;
    ASSERT_TRUE(back.GetYieldAdjustments().GetAdjustment(CYield::kMoisture, adjustmentClass, value, measure));
    EXPECT_EQ(adjustmentClass, CYield::kAmountLost);
    EXPECT_DOUBLE_EQ(value, 12.5);
    EXPECT_EQ(measure, CYield::kPercentMeasure);
    CNutrientContentClaimItem claim;
    ASSERT_TRUE(back.GetClaimItem(claimNutrient, claim));
    EXPECT_EQ(claim.GetContentClaimId(), 3);
    EXPECT_TRUE(claim.GetShowClaim());
    ASSERT_EQ(back.GetFoodlistItemCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const CFoodlistItem& original = *recipe->GetFoodlistItem(i);
        const CFoodlistItem& read = *back.GetFoodlistItem(i);
        EXPECT_EQ(read.GetKey(), original.GetKey());
        EXPECT_EQ(read.GetItemDataType(), 1);
        EXPECT_EQ(read.GetAmount().GetQuantityText(), original.GetAmount().GetQuantityText());
        EXPECT_EQ(read.GetAmountMeasureKey(), kGrams);
        EXPECT_EQ(read.GetNote(), original.GetNote());
    }
    // Nothing was sent to the message display in the whole trip; what the reader has to say goes
    // into the log.
    EXPECT_TRUE(shown.empty());
}

// Faults of older readers: items they could not take vanished silently.
TEST_P(XMLItemElementsTest, DroppedItemsAreNamedAndCounted)
{
    // Three faults in one recipe: the item "Salt" that cannot be taken, a supplement whose
    // identifier type is 0, and a blend with an ingredient of key 7 that cannot be taken. The text
    // leaves out the closing data tag, which is appended in the call below.
    const char* xml =
        "<recipe description=\"Soup\"><Yield yieldKey=\"1\" cookedYield=\"100\" percentRefuse=\"0\">"
        "<measure quantity=\"1\" measureKey=\"31\" gramWeight=\"250\"/></Yield><RecipeItem ItemName=\"Salt\" "
        "itemKey=\"2000201\" itemDataType=\"1\"/>"
        "<labelOption labelPrimaryRule=\"0\" labelSecondaryRule=\"7\"><supplements>"
        "<supplement supplementIdentifierType=\"0\" supplementIdentifierKey=\"5\"/>"
        "<supplement supplementIdentifierType=\"4\" supplementIdentifierKey=\"2000301\" "
        "supplementBlendKey=\"2000301\"><supplementItems>"
        "<supplementItem supplementIdentifierType=\"16\" supplementIdentifierKey=\"7\"/>"
        "</supplementItems></supplement></supplements></labelOption></recipe>";
    std::string log;
    auto item = ReadBack(2, std::string(xml) + "</data>", log);
    ASSERT_NE(item, nullptr) << log;
    auto& recipe = dynamic_cast<CRecipe&>(*item);
    EXPECT_EQ(recipe.GetFoodlistItemCount(), 0);
    EXPECT_NE(log.find("recipe item \"Salt\""), std::string::npos) << log;
    EXPECT_NE(log.find("a blend ingredient with key 7"), std::string::npos) << log;
    EXPECT_NE(log.find("without kind or key"), std::string::npos) << log;
    // The supplement without a kind is gone, but the blend stays even though its only ingredient
    // was dropped.
    ASSERT_EQ(dynamic_cast<CLabelOptionStore*>(recipe.GetLabelOption())->GetSupplementElementCount(), 1);
}

// Older files name country and label type in one code, labelDVStandard. Each row gives the
// attributes and the country and type that must come out of them.
TEST_P(XMLItemElementsTest, LegacyLabelStandardCodesChooseCountryAndType)
{
    struct Case
    {
        const char* attributes;
        int country;
        int labelType;
    };
    // Code 4 decides the country even against labelPrimaryRule 3, and the unknown code 9 falls
    // back to country 0 and type 1, as does an element without attributes. Where the code is
    // missing, labelPrimaryRule gives the country.
    const Case cases[] = {
        {"labelDVStandard=\"1\"", 0, 1},
        {"labelDVStandard=\"2\"", 0, 2},
        {"labelDVStandard=\"3\"", 1, 1},
        {"labelDVStandard=\"4\" labelPrimaryRule=\"3\"", 1, 1},
        {"labelDVStandard=\"5\"", 0, 3},
        {"labelDVStandard=\"6\"", 0, 4},
        {"labelDVStandard=\"9\"", 0, 1},
        {"labelPrimaryRule=\"1\"", 1, 1},
        {"", 0, 1},
    };
    for (const Case& c : cases) {
        CXMLDataNode element("labelOption");
        std::string text = c.attributes;
        // Splits the text into names and values. In the row with two attributes the first "=" is
        // at 15, the value starts at 17 and its closing quote is at 18, so the next name starts at
        // 20, past the quote and the space. Names and values must be separated exactly this way;
        // an empty text skips the loop.
        for (std::size_t at = 0; at < text.size();) {
            const auto eq = text.find('=', at);
            if (eq == std::string::npos)
                break;
            const auto end = text.find('"', eq + 2);
            element.SetAttribute(text.substr(at, eq - at), text.substr(eq + 2, end - eq - 2));
            at = end + 2;
        }
        auto option = CXMLBaseFood::CreateLabelOptionFromNode(element);
        ASSERT_NE(option, nullptr) << c.attributes;
        EXPECT_EQ(option->GetCountry(), c.country) << c.attributes;
        EXPECT_EQ(option->GetLabelType(), c.labelType) << c.attributes;
    }
}

TEST_P(XMLItemElementsTest, SupplementWithoutKeyGetsOneFromTheAllocatorAndKeepsIt)
{
    auto label = New<CLabel>(18, 2000702);
    label->SetLabelOption(CreateLabelOption(0, 7).release());
    auto other = std::make_unique<CSupplementNutrientOther>(kSupplementOther, kProtein);
    // The element moves into the option store in the next line; this pointer stays valid as long
    // as the label keeps these options.
    CSupplementElement* element = other.get();
    label->GetLabelOption()->AddSupplementElement(std::move(other));
    CXMLAdvancedLabel handler;
    handler.SetConnection(conn_);
    CXMLDataNode first;
    // Writing is not read-only here: the key from the allocator is stored in the element itself,
    // where the next line finds it.
    ASSERT_TRUE(handler.WriteNode(first, *label));
    const int key = element->GetSupplementLabelItemKey();
    EXPECT_GE(key, 2000000);
    CXMLDataNode second;
    // A second write must use the stored key. Were a new one drawn each time, the same supplement
    // would have a different key in each file.
    ASSERT_TRUE(handler.WriteNode(second, *label));
    CXMLDataNode* supplement =
        second.FindFirstChild("labelOption")->FindFirstChild("supplements")->FindFirstChild("supplement");
    EXPECT_EQ(supplement->GetAttribute("supplementItemKey"), std::to_string(key));
    // What the kind does not carry is written neutral.
    EXPECT_EQ(supplement->GetAttribute("supplementIndentLevel"), "-1");
    EXPECT_EQ(supplement->GetAttribute("supplementHideBlendAmount"), "false");
    EXPECT_EQ(supplement->GetAttribute("supplementBlendKey"), "-1");
}

// Every option of the attribute table is written and read back, the ones
// older writers left out or older readers ignored included.
TEST_P(XMLItemElementsTest, EveryOptionOfTheTableTravelsBothWays)
{
    auto recipe = New<CRecipe>(2, 2000410);
    recipe->SetLabelOption(CreateLabelOption(1, 1).release());
    CLabelOptionStore& options = *dynamic_cast<CLabelOptionStore*>(recipe->GetLabelOption());
    const auto attributes = CXMLBaseFood::GetLabelOptionAttributes();
    // Gives each option a value according to its data type. Strings contain the attribute's own
    // name, so two string options that were swapped would be noticed.
    for (const auto& [name, key] : attributes) {
        switch (GetStoreOptionDataType(key)) {
        case kLODataTypeBoolean:
            options.SetBooleanOption(key, true);
            break;
        case kLODataTypeInteger:
            options.SetIntegerOption(key, 2);
            break;
        case kLODataTypeDouble:
            options.SetDoubleOption(key, 0.75);
            break;
        case kLODataTypeString:
            options.SetStringOption(key, "text " + name);
            break;
        case kLODataTypeRounding:
            options.SetRoundingOption(key, 3);
            break;
        case kLODataTypeEnumeration:
            options.SetEnumerationOption(key, 1);
            break;
        default:
            // The one display option of the format that the store keeps no value of.
            EXPECT_EQ(key, 4006) << name;
        }
    }
    CXMLRecipe handler;
    CXMLDataNode node;
    ASSERT_TRUE(handler.WriteLabelOption(node, *recipe));
    CXMLDataNode* element = node.FindFirstChild("labelOption");
    ASSERT_NE(element, nullptr);
    // This runs over the whole table, so option 4006 must be written too, although no value was
    // set for it above.
    for (const auto& [name, key] : attributes)
        EXPECT_FALSE(element->GetAttribute(name).empty()) << name;

    auto target = New<CRecipe>(2, 2000411);
    // The target starts with country 0 while the source has country 1, so the country checked
    // below can only come from the element.
    target->SetLabelOption(CreateLabelOption(0, 1).release());
    std::string log;
    handler.ReadLabelOption(node, *target, log);
    // The store is fetched again after each read, because reading can put a new one in place of
    // the old; a reference from before the read must not be used.
    CLabelOptionStore& back = *dynamic_cast<CLabelOptionStore*>(target->GetLabelOption());
    EXPECT_EQ(back.GetCountry(), 1);
    for (const auto& [name, key] : attributes) {
        switch (GetStoreOptionDataType(key)) {
        case kLODataTypeBoolean:
            EXPECT_EQ(back.GetBooleanOption(key), options.GetBooleanOption(key)) << name;
            break;
        case kLODataTypeInteger:
            EXPECT_EQ(back.GetIntegerOption(key), options.GetIntegerOption(key)) << name;
            break;
        case kLODataTypeDouble:
            // The two shares travel as the class answers them.
            if (key == kOptNutrFactsAreaPercent)
                EXPECT_DOUBLE_EQ(back.GetNutritionFactsAreaPercent(), options.GetNutritionFactsAreaPercent());
            else if (key == kOptFirstColPercent)
                EXPECT_DOUBLE_EQ(back.GetFirstColumnPercent(), options.GetFirstColumnPercent());
            else
                EXPECT_DOUBLE_EQ(back.GetDoubleOption(key), options.GetDoubleOption(key)) << name;
            break;
        case kLODataTypeString:
            EXPECT_EQ(back.GetStringOption(key), options.GetStringOption(key)) << name;
            break;
        case kLODataTypeRounding:
            EXPECT_EQ(back.GetRoundingOption(key), options.GetRoundingOption(key)) << name;
            break;
        default:
            EXPECT_EQ(back.GetEnumerationOption(key), options.GetEnumerationOption(key)) << name;
        }
    }

    // showStandardFootnote carries option 516 negated; voUSFootnotePosition
    // comes after labelFootnoteOrientation and wins without its limit.
    element->SetAttribute("showStandardFootnote", true);
    // Orientation 2 is followed by position 7, and the result is orientation 1: the later
    // attribute decides, and its 7 is not kept as it stands. Written again, the position is 1.
    element->SetAttribute("labelFootnoteOrientation", 2);
    element->SetAttribute("voUSFootnotePosition", 7);
    handler.ReadLabelOption(node, *target, log);
    CLabelOptionStore& again = *dynamic_cast<CLabelOptionStore*>(target->GetLabelOption());
    EXPECT_FALSE(again.GetBooleanOption(kOptStandardFootnoteHidden));
    EXPECT_EQ(again.GetFootnoteOrientation(), 1);
    CXMLDataNode written;
    handler.WriteLabelOption(written, *target);
    EXPECT_EQ(written.FindFirstChild("labelOption")->GetAttribute("voUSFootnotePosition"), "1");

    // No labelOption child: the options stay as they are.
    CLabelOptionStore* before = dynamic_cast<CLabelOptionStore*>(target->GetLabelOption());
    CXMLDataNode empty("recipe");
    EXPECT_TRUE(handler.ReadLabelOption(empty, *target, log));
    EXPECT_EQ(target->GetLabelOption(), before);

    // The older code 4 gives Canadian options copied from the current ones.
    CXMLDataNode legacy("recipe");
    legacy.AddChild(std::make_unique<CXMLDataNode>("labelOption"))->SetAttribute("labelDVStandard", 4);
    // Back to country 0, since the target has had country 1 from the reads above and the change
    // could not be seen. The serving size is the mark that shows the old options were copied.
    target->SetLabelOption(CreateLabelOption(0, 1).release());
    dynamic_cast<CLabelOptionStore*>(target->GetLabelOption())->SetServingSize("1 cup", 1);
    handler.ReadLabelOption(legacy, *target, log);
    CLabelOptionStore& canadian = *dynamic_cast<CLabelOptionStore*>(target->GetLabelOption());
    EXPECT_EQ(canadian.GetCountry(), 1);
    EXPECT_EQ(canadian.GetLabelType(), 1);
    EXPECT_EQ(canadian.GetServingSize(1), "1 cup");
}

TEST_P(XMLItemElementsTest, PageLayoutEntriesChangeOnlyWhereTheFileSaysSo)
{
    auto label = New<CLabel>(18, 2000703);
    CXMLBaseFood::GiveNewItemLabelDefaults(*label);
    // The reference is kept across the read, so the checks below also require that the reader
    // changes this entry in place and does not replace it.
    CLabelPageLayout& panel = *label->GetPageLayoutList()->FindByType(kLabelObjectLabel);
    const double top = panel.GetTop();
    const double width = panel.GetWidth();
    const int count = label->GetPageLayoutList()->GetCount();
    CXMLDataNode node("label");
    CXMLDataNode* entry = node.AddChild(std::make_unique<CXMLDataNode>("labelPageLayout"));
    entry->SetAttribute("labelPageObjectType", static_cast<int>(kLabelObjectLabel));
    // The four measures cover the rules for ignoring a value: a top of -1 and a width of 0 leave
    // the panel as it was, while a left of 0 and a height of 3.5 are taken over.
    entry->SetAttribute("labelPageObjectTop", -1.0);
    entry->SetAttribute("labelPageObjectLeft", 0.0);
    entry->SetAttribute("labelPageObjectWidth", 0.0);
    entry->SetAttribute("labelPageObjectHeight", 3.5);
    entry->SetAttribute("labelPageLayoutHideFrame", true);
    entry->SetAttribute("labelPageLayoutFontDesc", "Helvetica,9,700");
    // The list has no layout of type 42. The entry is passed over without an error and without
    // adding a layout, so the count stays the same.
    node.AddChild(std::make_unique<CXMLDataNode>("labelPageLayout"))->SetAttribute("labelPageObjectType", 42);
    CXMLAdvancedLabel handler;
    ASSERT_TRUE(handler.ReadPageLayout(node, *label));
    EXPECT_DOUBLE_EQ(panel.GetTop(), top);
    EXPECT_DOUBLE_EQ(panel.GetLeft(), 0.0);
    EXPECT_DOUBLE_EQ(panel.GetWidth(), width);
    EXPECT_DOUBLE_EQ(panel.GetHeight(), 3.5);
    EXPECT_TRUE(panel.GetHideLabelObjectFrame());
    EXPECT_EQ(panel.GetFont(), "Helvetica,9,700");
    EXPECT_EQ(label->GetPageLayoutList()->GetCount(), count);
}

// Descriptions are found or made in the receiving database, once per text.
TEST_P(XMLItemElementsTest, SupplementDescriptionsAreFoundOrCreated)
{
    // Two supplements of different identifier types share one description text. The first makes
    // the description in the database, and the second has to find it.
    const std::string xml = "<labelOption labelPrimaryRule=\"0\" labelSecondaryRule=\"7\"><supplements>"
                            "<supplement supplementItemKey=\"2000811\" supplementIdentifierType=\"1\" "
                            "supplementIdentifierKey=\"203\" supplementOrder=\"0\" "
                            "supplementDescriptionString=\"from whey\"/>"
                            "<supplement supplementItemKey=\"2000812\" supplementIdentifierType=\"2\" "
                            "supplementIdentifierKey=\"203\" supplementOrder=\"1\" "
                            "supplementDescriptionString=\"from whey\"/>"
                            "</supplements></labelOption>";
    const std::string path = (folder.path() + "/descriptions.xml").toStdString();
    std::ofstream(path, std::ios::binary) << "<data><label>" << xml << "</label></data>";
    CXMLImportExport reader;
    ASSERT_TRUE(reader.LoadFile(path, {"*"}));
    auto label = New<CLabel>(18, 2000704);
    label->SetLabelOption(CreateLabelOption(0, 7).release());
    CXMLAdvancedLabel handler;
    handler.SetConnection(conn_);
    std::string log;
    // ReadLabelOption gets the label element, the parent, and looks for the labelOption child
    // itself.
    EXPECT_TRUE(handler.ReadLabelOption(*reader.GetRoot().Children()[0], *label, log)) << log;
    CLabelOptionStore& options = *label->GetLabelOption();
    ASSERT_EQ(options.GetSupplementElementCount(), 2) << log;
    CSupplementLanguageDescription first;
    CSupplementLanguageDescription second;
    ASSERT_TRUE(options.GetSupplementElement(0)->GetDescription(1, first));
    ASSERT_TRUE(options.GetSupplementElement(1)->GetDescription(1, second));
    EXPECT_EQ(first.GetText(), "from whey");
    // Equal keys show that both elements refer to the same description. The row count below
    // confirms it in the database, and it relies on the table being empty when the test starts.
    EXPECT_EQ(second.GetDescriptionKey(), first.GetDescriptionKey());
    std::int64_t rows = 0;
    conn_->Query(L"SELECT COUNT(*) AS N FROM SupplementLabelDescription")->GetValue(L"N").ToInt64(rows);
    EXPECT_EQ(rows, 1);
}

// A TEST_P suite runs only where it is instantiated, so without this line none of the tests above
// would run.
KORVANA_ON_BOTH_BACKENDS(XMLItemElementsTest);

} // namespace
