/*
 * Tests writing food items to an XML exchange file and reading them back, along with packed
 * nutrient values, user nutrient tables, old or malformed input, database loading and audit
 * entries. A small ingredient handler and a factory defined here plug into CXMLImportExport:
 * writing goes from the handler's AppendItemNode into the writer's root and then to a file, and
 * reading goes from LoadFile through ReadFirstItem to the handler's CreateObject. The fixture
 * supplies the database connection, the registered nutrients, a temporary folder and a list of the
 * messages shown. Handlers collect user nutrient keys while items are appended, so the nutrient
 * table has to be written after the items.
 */
#include "exchange/XMLBaseFood.h"
#include "exchange/XMLImportExport.h"

#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/BaseFoodMeasure.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/Ingredient.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/persist/Owners.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/text/DateText.h"
#include "foundation/types/IngredientStatementInfo.h"
#include "foundation/util/SystemHelpers.h"
#include "refdata/lookups/LookupLists.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/lookups/ProductSupplierNames.h"
#include "refdata/records/NutrientInfo.h"
#include "settings/BarcodeData.h"
#include "tests/foodmodel/FoodModelFixture.h"
#include "tests/refdata/RefdataFixture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <tuple>

using refdata_test::RefdataTest;

namespace {

constexpr int kProtein = 203;
constexpr int kUserNutrient = 2000001;

// The ingredient element as the ingredient handler will write it: the common
// part followed by the nutrient values.
class CTestIngredientHandler : public CXMLBaseFood
{
public:
    // Fills the item passed in, or creates one when the pointer is null, so a caller can read into
    // an existing object. A wrong element name is refused before the item or the connection is
    // touched.
    bool CreateObject(std::unique_ptr<CBaseFoodInterface>& item, CXMLDataNode& element,
                      _ConnectionPtr connection, std::string& error) override
    {
        if (element.GetName() != GetElementName())
            return false;
        SetConnection(std::move(connection));
        if (!item)
            item = CBaseFoodInterfaceFactory().CreateNew(GetDataType());
        // The pointer form of the cast gives null for an item that is not a CBaseFood, which
        // becomes a plain false. AppendItemNode uses the reference form, which throws
        // std::bad_cast instead.
        auto* food = dynamic_cast<CBaseFood*>(item.get());
        if (food == nullptr)
            return false;
        // This must come before the nutrient values: whether a value is packed depends on the
        // food's key, ulvo code and groups, and ReadNutrientData can only apply the right rule
        // once those are set.
        ReadNode(element, *food, error);
        // The ingredient's own part carries the weight its values are for.
        food->SetNutrientListWeight(100);
        // FindNextChild takes only a name, so the element itself remembers the position of the
        // search. Starting another search on the same element inside this loop could disturb it.
        for (CXMLDataNode* value = element.FindFirstChild("nutrientData"); value != nullptr;
             value = element.FindNextChild("nutrientData"))
            ReadNutrientData(*value, *food);
        return true;
    }
    bool AppendItemNode(CBaseFoodInterface& item, CXMLDataNode& parent, std::string&) override
    {
        auto& food = dynamic_cast<CBaseFood&>(item);
        // The node is created without a name. In the finished file it is called "ingredient", so
        // the name is given while the node is being written.
        auto node = std::make_unique<CXMLDataNode>();
        WriteNode(*node, food);
        WriteNutrientData(*node, food);
        // The parent takes ownership here, so the node has to be complete first; the local pointer
        // is empty afterwards.
        parent.AddChild(std::move(node));
        return true;
    }
    // CreateObject compares this text exactly, case included. An element spelled "Ingredient" is
    // therefore turned away by this handler, and the test of unknown kinds relies on that.
    std::string GetElementName() const override { return "ingredient"; }
    // Written to the item's version attribute, where the file layout test expects to find it
    // again.
    std::string GetCurrentVersion() const override { return "2.2.0"; }
    int GetDataType() const override { return 1; }
};

class CTestFactory : public CXMLBaseFoodFactory
{
protected:
    // Knows ingredients only. Null for another type is what makes ReadFirstItem report that a
    // recipe, type 2, cannot be read by this version.
    std::unique_ptr<CXMLBaseFood> CreateHandler(int dataType) override
    {
        return dataType == 1 ? std::make_unique<CTestIngredientHandler>() : nullptr;
    }
};

// Binary mode keeps line ends and the Windows-1252 bytes as they are on disk. A file that cannot
// be opened gives an empty string, so the searches in the caller fail rather than this function.
std::string ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Exchange dates are written as local calendar days while the model is given UTC. Starting from
// local midnight means 4 March 2019 is written as 03/04/2019 in whatever time zone the test runs,
// and no time of day is there to be lost.
SYSTEMTIME LocalMidnightAsUtc(int year, int month, int day)
{
    SYSTEMTIME local{};
    local.wYear = static_cast<WORD>(year);
    local.wMonth = static_cast<WORD>(month);
    local.wDay = static_cast<WORD>(day);
    return LocalSystemTimeToUtc(local);
}

// The unit is fixed at "mg", which matters where nutrients are matched by name and unit. The short
// name is the first four characters, so "Protein" becomes "Prot"; a shorter name is used whole.
CNutrientInfo Nutrient(int key, const std::string& name, bool user)
{
    CNutrientInfo info;
    info.SetNutrientKey(key);
    info.SetName(name);
    info.SetAbbreviatedName(name.substr(0, 4));
    info.SetUnitOfMeasure("mg");
    info.SetPrimaryGroup(CNutrientInfo::kNoCategory);
    info.SetIsUserCreated(user);
    return info;
}

class XMLBaseFoodTest : public RefdataTest
{
protected:
    void SetUp() override
    {
        RefdataTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be checked
        // here before the connection is used.
        if (IsSkipped())
            return;
        ASSERT_TRUE(folder.isValid());
        refdata_test::LoadReferenceRows(conn_, {"UBaseFoodGroupInfo", "UBaseFoodGroupTree", "UAllergenText"});
        // One ordinary and one user nutrient are registered, because the user one also has to
        // appear in the file's nutrient table and is not packed like the other.
        vdk::AddNutrientInfo(Nutrient(kProtein, "Protein", false));
        vdk::AddNutrientInfo(Nutrient(kUserNutrient, "Caffeine extra", true));
        // The callback holds a pointer to this fixture, so it must be removed before the fixture
        // is destroyed; TearDown does so.
        GetApplicationServices().SetMessageDisplay(
            [this](const std::string& text) { shown.push_back(text); });
    }
    void TearDown() override
    {
        // googletest runs TearDown after a skipped or failed SetUp too, so this may clear a
        // display that was never set. It comes before the base TearDown so that nothing reported
        // there reaches this fixture.
        GetApplicationServices().SetMessageDisplay({});
        RefdataTest::TearDown();
    }

    std::unique_ptr<CIngredient> NewIngredient()
    {
        auto made = CBaseFoodInterfaceFactory().CreateNew(1);
        // release() hands the object to the new pointer without a gap in ownership. The
        // static_cast is unchecked and relies on data type 1 producing a CIngredient.
        return std::unique_ptr<CIngredient>(static_cast<CIngredient*>(made.release()));
    }

    // A user's ingredient with every field of the common element filled.
    std::unique_ptr<CIngredient> FullIngredient()
    {
        auto food = NewIngredient();
        // With a key in the user range, ulvo code 0 and no membership of group 110, this food's
        // nutrient values are written unpacked, as in the "user food" case of the packing test.
        food->SetKey(2000123);
        food->SetName("Crème fraîche");
        food->SetCommonName("Sour cream");
        food->SetUserCode("CF-7");
        food->SetUSDACode(1056);
        food->SetUlvoCode(0);
        food->SetNutrientRefNum(4711);
        food->SetGlycemicIndex(42.5);
        food->SetNotes("Keep cold.\r\nUse within 5 days.");
        // The same variable receives the product key and then the supplier key, so each must be
        // copied into the food before the next lookup overwrites it.
        long key = -1;
        // The ASSERT macros return without a value and so cannot be used in a function that
        // returns a pointer; EXPECT records the failure and goes on.
        EXPECT_TRUE(CPersist::FindOrAddProduct(conn_, "Dairy line", key, true));
        food->SetProductKey(static_cast<int>(key));
        EXPECT_TRUE(CPersist::FindOrAddSupplier(conn_, "Alpine Farms", key, true));
        food->SetSupplierKey(static_cast<int>(key));
        long owner = 0;
        std::string error;
        EXPECT_EQ(CPersist::AddOwner(conn_, "KITCHEN\\ana", owner, error), 0) << error;
        food->SetOwnerId(static_cast<int>(owner));
        food->SetCreateDate(LocalMidnightAsUtc(2019, 3, 4));
        food->SetModifyDate(LocalMidnightAsUtc(2024, 11, 30));
        food->SetInGroup(10, true);
        // CreateObject sets the same weight of 100 when reading, so the values can be compared
        // without rescaling: 2.75 written must be 2.75 read.
        food->SetNutrientListWeight(100);
        food->SetNutrientValue(kProtein, 2.75);
        food->SetNutrientValue(kUserNutrient, 12.5);
        auto cooked = std::make_unique<CBaseFoodProperty>();
        cooked->Initialize(2);
        cooked->SetCookedYield(CCookedYield(85, 5));
        // The round trip looks this measure up again by its key 2 and expects the gram weight 230.
        cooked->AddMeasure(1, 2, 230, false, false);
        CCost cost;
        cost.Set(1, 2, 3.25);
        cooked->SetCost(cost);
        food->AddProperty(cooked);
        CIngredientStatementInfo statement;
        statement.SetKey(55);
        // The accented second text, like the food's name, has to survive being stored in a
        // Windows-1252 file.
        statement.SetLanguageData(1, true, "Cream", "Cream, cultures");
        statement.SetLanguageData(2, true, "Crème", "Crème, ferments");
        food->SetIngredientStatementInfo(statement);
        CBarcodeData barcode;
        barcode.SetFormatCode(0);
        barcode.SetProductType("0");
        barcode.SetManufacturerCode("12345");
        barcode.SetProductCode("67890");
        food->SetBarcodeData(barcode);
        return food;
    }

    std::string Path(const char* name) const { return (folder.path() + "/" + name).toStdString(); }

    foodmodel_test::MeasureTableScope measures;
    QTemporaryDir folder;
    // Texts given to the message display, oldest first. They pile up during a test, so a test that
    // wants a fresh count clears the list itself.
    std::vector<std::string> shown;
};

// Compares the food before writing with the one read from disk. The writer lives in its own block,
// so the reader shares nothing with it but the file and the database.
TEST_P(XMLBaseFoodTest, IngredientWrittenToAFileReadsBackWithTheSameFields)
{
    auto food = FullIngredient();
    {
        CXMLImportExport writer(std::make_unique<CTestFactory>());
        std::string error;
        // The factory keeps the handler, so this pointer is good only as long as the writer.
        CXMLBaseFood* handler = writer.GetFactory().GetHandler(1, conn_);
        ASSERT_NE(handler, nullptr);
        ASSERT_TRUE(handler->AppendItemNode(*food, writer.GetRoot(), error)) << error;
        ASSERT_TRUE(writer.WriteFile(Path("one.xml")));
    }

    CXMLImportExport reader(std::make_unique<CTestFactory>());
    ASSERT_TRUE(reader.LoadFile(Path("one.xml"), {"*"}));
    auto item = reader.ReadFirstItem(conn_);
    ASSERT_NE(item, nullptr) << reader.GetLastError();
    auto& back = dynamic_cast<CBaseFood&>(*item);

    // Values are held as text so that one loop can compare strings, numbers, dates and barcodes,
    // and name the attribute that differs. Doubles pass through std::to_string with six decimals,
    // so 42.5 is compared as "42.500000".
    struct Field
    {
        const char* attribute;
        std::string written;
        std::string read;
    };
    auto date = [](const SYSTEMTIME& t) { return CXMLDataNode::FormatDateTime(t); };
    const auto barcodeText = [](const CBaseFood& f) { return f.GetBarcodeData().ToText(); };
    // Product and owner are stored in the file by name, for example "Dairy line". Equal keys here
    // therefore show that reading found the existing database rows again instead of adding new
    // ones.
    const std::vector<Field> fields = {
        {"description", food->GetName(), back.GetName()},
        {"commonName", food->GetCommonName(), back.GetCommonName()},
        {"primaryKey", std::to_string(food->GetKey()), std::to_string(back.GetKey())},
        {"nutrientRefNum", std::to_string(food->GetNutrientRefNum()),
         std::to_string(back.GetNutrientRefNum())},
        {"ulvoCode", std::to_string(food->GetUlvoCode()), std::to_string(back.GetUlvoCode())},
        {"userCode", food->GetUserCode(), back.GetUserCode()},
        {"usdaCode", std::to_string(food->GetUSDACode()), std::to_string(back.GetUSDACode())},
        {"glycemicIndex", std::to_string(food->GetGlycemicIndex(2, nullptr)),
         std::to_string(back.GetGlycemicIndex(2, nullptr))},
        {"memo", food->GetNotes(), back.GetNotes()},
        {"product", std::to_string(food->GetProductKey()), std::to_string(back.GetProductKey())},
        {"supplier", std::to_string(food->GetSupplierKey()), std::to_string(back.GetSupplierKey())},
        {"ownerName", std::to_string(food->GetOwnerId()), std::to_string(back.GetOwnerId())},
        {"createDate", date(food->GetCreateDate(false)), date(back.GetCreateDate(false))},
        {"modifyDate", date(food->GetModifyDate(false)), date(back.GetModifyDate(false))},
        {"GroupData", std::to_string(food->IsInGroup(10)), std::to_string(back.IsInGroup(10))},
        {"UPCABarcodeData", barcodeText(*food), barcodeText(back)},
        {"ingredientStmt 1", food->GetIngredientStatementInfo().GetAltName(1),
         back.GetIngredientStatementInfo().GetAltName(1)},
        {"ingredientStmt 2", food->GetIngredientStatementInfo().GetAltName(2),
         back.GetIngredientStatementInfo().GetAltName(2)},
    };
    for (const Field& field : fields)
        EXPECT_EQ(field.read, field.written) << field.attribute;

    CNutrientFormatOption whole(1.0, 99, 6, 1);
    EXPECT_DOUBLE_EQ(back.GetNutrientValue(kProtein, whole), 2.75);
    EXPECT_DOUBLE_EQ(back.GetNutrientValue(kUserNutrient, whole), 12.5);

    // The property is found by yield key 2, the one given to Initialize in FullIngredient. The
    // null check has to stop the test because the pointer is used right after.
    const CBaseFoodProperty* cooked = back.GetPropertyByYieldKey(2);
    ASSERT_NE(cooked, nullptr);
    EXPECT_EQ(cooked->GetCookedYield().GetCookedYieldPercent(), 85);
    EXPECT_EQ(cooked->GetCookedYield().GetPercentRefuse(), 5);
    EXPECT_DOUBLE_EQ(cooked->GetCost().GetCost(), 3.25);
    CBaseFoodMeasure cup;
    ASSERT_TRUE(cooked->FindMeasure(2, cup));
    EXPECT_DOUBLE_EQ(cup.GetGramWeight(), 230);
    // A good file must be read without showing the user a message.
    EXPECT_TRUE(shown.empty());
}

// Checks the layout of the file itself, first as raw bytes and then as a node tree, so that a
// mistake made alike by writer and reader cannot hide behind a successful round trip.
TEST_P(XMLBaseFoodTest, TheFileHasADataRootWithItemsAndTheUserNutrientTable)
{
    auto food = FullIngredient();
    CXMLImportExport writer(std::make_unique<CTestFactory>());
    std::string error;
    CXMLBaseFood* handler = writer.GetFactory().GetHandler(1, conn_);
    ASSERT_TRUE(handler->AppendItemNode(*food, writer.GetRoot(), error));
    // A second request gives the same handler with the keys it has collected.
    EXPECT_EQ(writer.GetFactory().GetHandler(1, conn_), handler);
    // The food has two nutrients, but only the user one is collected; protein, key 203, needs no
    // entry in the table.
    ASSERT_EQ(handler->GetUserNutrientKeys().GetCount(), 1);
    EXPECT_EQ(handler->GetUserNutrientKeys().GetAt(0), kUserNutrient);
    // Uses the keys collected by AppendItemNode, so calling it earlier would leave out the item's
    // nutrients. It also puts "nutrientNode" after the item in the root.
    writer.WriteNutrientTable();
    ASSERT_TRUE(writer.WriteFile(Path("table.xml")));

    const std::string bytes = ReadBytes(Path("table.xml"));
    // rfind with start position 0 can only match at the very beginning, so this is a prefix test:
    // the XML declaration must be the first thing in the file.
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"Windows-1252\"?>", 0), 0u) << bytes.substr(0, 80);
    EXPECT_NE(bytes.find("<data program=\""), std::string::npos);
    // The program's version in the three parts the format has.
    const std::string version = GetAppVersionString(2);
    EXPECT_NE(bytes.find("programVersion=\"" + version + "\""), std::string::npos);
    // Two dots mean three parts, which guards against the version helper giving a different number
    // of parts while the search above still succeeds.
    EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 2) << version;
    EXPECT_NE(bytes.find("<memo><![CDATA[Keep cold."), std::string::npos);

    // No factory is needed to load a file and look at its nodes; it matters only for turning them
    // into items.
    CXMLImportExport reader;
    ASSERT_TRUE(reader.LoadFile(Path("table.xml"), {"*"}));
    std::vector<std::string> names;
    for (const auto& child : reader.GetRoot().Children())
        names.push_back(child->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"ingredient", "nutrientNode"}));
    CXMLDataNode& item = *reader.GetRoot().Children()[0];
    std::vector<std::string> children;
    for (const auto& child : item.Children())
        children.push_back(child->GetName());
    // Order counts as well as number. FullIngredient sets one cooked yield and two statement
    // languages, yet two Yield and three ingredientStmt elements are expected, so the writer also
    // puts out entries that were not set there.
    EXPECT_EQ(children,
              (std::vector<std::string>{"memo", "GroupData", "Yield", "Yield", "ingredientStmt",
                                        "ingredientStmt", "ingredientStmt", "nutrientData", "nutrientData"}));
    EXPECT_EQ(item.GetAttribute("version"), "2.2.0");
    EXPECT_EQ(item.GetAttribute("ownerName"), "KITCHEN\\ana");
    EXPECT_EQ(item.GetAttribute("product"), "Dairy line");
    EXPECT_EQ(item.GetAttribute("createDate"), "03/04/2019");
    EXPECT_EQ(reader.GetFirstItemNumber("primaryKey"), 2000123);
    // A missing attribute on an existing item gives 0, while a document without an item gives -1,
    // as checked at the end of this test. Callers can tell the two apart.
    EXPECT_EQ(reader.GetFirstItemNumber("noSuchAttribute"), 0);
    EXPECT_EQ(reader.GetFirstItemType(), 1);
    CXMLDataNode* table = reader.GetRoot().FindFirstChild("nutrientNode");
    ASSERT_EQ(table->CountChildren("nutrient"), 1);
    CXMLDataNode* entry = table->FindFirstChild("nutrient");
    EXPECT_EQ(entry->GetAttribute("nutrientKey"), "2000001");
    EXPECT_EQ(entry->GetAttribute("fullName"), "Caffeine extra");

    CXMLImportExport empty;
    EXPECT_EQ(empty.GetFirstItemNumber("primaryKey"), -1);
    EXPECT_EQ(empty.GetFirstItemType(), 0);
}

// One rule decides packing for writer and reader: what is packed comes back
// as the number written.
TEST_P(XMLBaseFoodTest, PackedValuesComeBackAsWritten)
{
    // The three fields key, ulvoCode and group110 describe the food and decide, together with the
    // nutrient, whether the value is packed. Packing multiplies by 800000: 1 is written as
    // 800000.000000 and 12.5 as 10000000.000000. A user nutrient stays unpacked even in a maker's
    // food, and a user food is packed only when it is in group 110.
    struct Case
    {
        const char* what;
        int key;
        int ulvoCode;
        bool group110;
        int nutrient;
        double value;
        const char* written;
    };
    const Case cases[] = {
        {"maker's food, 1", 100, 5, false, kProtein, 1, "800000.000000"},
        {"maker's food, 12.5", 100, 5, false, kProtein, 12.5, "10000000.000000"},
        {"maker's food, 0", 100, 5, false, kProtein, 0, "0.000000"},
        {"maker's food, user nutrient", 100, 5, false, kUserNutrient, 1, "1.000000"},
        {"user food in group 110", 2000050, 0, true, kProtein, 1, "800000.000000"},
        {"user food", 2000050, 0, false, kProtein, 1, "1.000000"},
    };
    for (const Case& c : cases) {
        auto food = NewIngredient();
        food->SetKey(c.key);
        food->SetUlvoCode(c.ulvoCode);
        food->SetInGroup(110, c.group110);
        food->SetNutrientListWeight(100);
        food->SetNutrientValue(c.nutrient, c.value);
        CTestIngredientHandler handler;
        CXMLDataNode node("ingredient");
        handler.WriteNutrientData(node, *food);
        CXMLDataNode* data = node.FindFirstChild("nutrientData");
        ASSERT_NE(data, nullptr) << c.what;
        EXPECT_EQ(data->GetAttribute("value"), c.written) << c.what;

        // The element does not say whether its value is packed, so the receiving food needs the
        // same key, ulvo code and group before the value is read. Without group 110, the user
        // food's 800000 would be taken as it stands instead of coming back as 1.
        auto back = NewIngredient();
        back->SetKey(c.key);
        back->SetUlvoCode(c.ulvoCode);
        back->SetInGroup(110, c.group110);
        back->SetNutrientListWeight(100);
        EXPECT_TRUE(handler.ReadNutrientData(*data, *back)) << c.what;
        CNutrientFormatOption whole(1.0, 99, 6, 1);
        EXPECT_DOUBLE_EQ(back->GetNutrientValue(c.nutrient, whole), c.value) << c.what;
    }
}

// Reads a sparse element into a food that already has values. An absent attribute leaves the old
// value, an empty memo element clears the notes, a year before 1900 is raised to 1900, and an
// unreadable date is ignored.
TEST_P(XMLBaseFoodTest, ReadingKeepsWhatTheElementLacksAndWarnsOfOldDates)
{
    const char* xml = "<data><ingredient version=\"1.0\" description=\"Oat base\" createDate=\"01/15/1850\""
                      " modifyDate=\"not a date\"><memo/>"
                      "<Yield yieldKey=\"3\" cookedYield=\"-5\" percentRefuse=\"0\"/>"
                      "<nutrientData nutrientId=\"999999\" value=\"1\"/></ingredient></data>";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before LoadFile opens it.
    std::ofstream(Path("old.xml")) << xml;
    CXMLImportExport reader(std::make_unique<CTestFactory>());
    ASSERT_TRUE(reader.LoadFile(Path("old.xml"), {"*"}));
    CXMLDataNode& element = *reader.GetRoot().Children()[0];

    auto food = NewIngredient();
    food->SetCommonName("kept");
    food->SetNotes("to be cleared");
    // Taken before reading, because the unreadable modifyDate must leave exactly this date in
    // place.
    const SYSTEMTIME modified = food->GetModifyDate(false);
    CTestIngredientHandler handler;
    std::string log;
    EXPECT_TRUE(handler.ReadNode(element, *food, log));
    EXPECT_EQ(food->GetName(), "Oat base");
    EXPECT_EQ(food->GetCommonName(), "kept");
    EXPECT_EQ(food->GetNotes(), "");
    EXPECT_EQ(food->GetCreateDate(true).wYear, 1900);
    EXPECT_EQ(CXMLDataNode::FormatDateTime(food->GetModifyDate(false)),
              CXMLDataNode::FormatDateTime(modified));
    // The whole log is compared, trailing blank included, so the unreadable modify date and the
    // rejected yield must not add a warning of their own.
    EXPECT_EQ(log, "Warning: Creation date year imported is less than 1900. Year was changed to 1900. ");
    // The yield with key 3 has a cooked yield of -5, and no property may be created from it.
    EXPECT_EQ(food->GetPropertyByYieldKey(3), nullptr);
    // The element says version 1.0, but calling ReadNode directly does not record it in the
    // handler.
    EXPECT_TRUE(handler.GetReadVersion().empty());
    // Nutrient 999999 is not among the registered ones, so its value is refused with false rather
    // than stored.
    EXPECT_FALSE(handler.ReadNutrientData(*element.FindFirstChild("nutrientData"), *food));
}

TEST_P(XMLBaseFoodTest, MalformedFilesAndUnknownKindsAreRefusedWithAMessage)
{
    std::ofstream(Path("bad.xml")) << "<data><ingredient description=\"x\"></data>";
    CXMLImportExport bad;
    EXPECT_FALSE(bad.LoadFile(Path("bad.xml"), {"*"}));
    // One failed load must give exactly one message. The list is cleared afterwards so that later
    // checks see only their own messages.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Data Document Load Error:\n", 0), 0u) << shown[0];
    EXPECT_EQ(bad.GetLastError(), shown[0]);
    shown.clear();

    struct Case
    {
        const char* xml;
        const char* message;
    };
    // Each case stops at a different stage. A recipe has a known type, but the factory has no
    // handler for it. "Ingredient" is recognised regardless of case and gets a handler, whose
    // exact name check in CreateObject then fails. "food" matches no type, so there is no item to
    // open.
    const Case cases[] = {
        {"<data><recipe description=\"Soup\"/></data>",
         "Items of the kind \"recipe\" cannot be read by this version."},
        {"<data><Recipe description=\"Soup\"/></data>",
         "Items of the kind \"Recipe\" cannot be read by this version."},
        {"<data><Ingredient description=\"Soup\"/></data>", "The item \"Ingredient\" could not be read."},
        {"<data><food description=\"Soup\"/></data>", "The file holds no item that can be opened."},
    };
    for (const Case& c : cases) {
        std::ofstream(Path("kind.xml"), std::ios::trunc) << c.xml;
        CXMLImportExport reader(std::make_unique<CTestFactory>());
        ASSERT_TRUE(reader.LoadFile(Path("kind.xml"), {"*"})) << c.xml;
        EXPECT_EQ(reader.ReadFirstItem(conn_), nullptr) << c.xml;
        EXPECT_EQ(reader.GetLastError(), c.message);
        ASSERT_FALSE(shown.empty());
        // Messages from earlier cases are still in the list, so only the last one belongs to this
        // case.
        EXPECT_EQ(shown.back(), c.message);
    }
    CXMLDataNode recipe("Recipe");
    EXPECT_EQ(CXMLImportExport::GetElementType(recipe), 2);
    CXMLImportExport disabled(std::make_unique<CTestFactory>());
    disabled.SetTypeEnabled(1, false);
    CXMLDataNode ingredient("ingredient");
    EXPECT_FALSE(disabled.IsTypeEnabled(ingredient));
}

// User nutrient keys are local to a database: the file's nutrients are
// matched by name and unit, a key held here by another nutrient is given up
// for a new one, and nothing is stored before an item uses the nutrient.
TEST_P(XMLBaseFoodTest, TheNutrientTableMatchesUserNutrientsByNameAndUnit)
{
    // These two are saved so that the table has something to meet: "Ours" occupies key 2000002,
    // and "Taurine" exists under a key other than the one in the file.
    for (const CNutrientInfo& stored :
         {Nutrient(2000002, "Ours", true), Nutrient(2000005, "Taurine", true)}) {
        CNutrientInfo info = stored;
        std::string error;
        ASSERT_EQ(info.SaveToDB(conn_, error), 0) << error;
    }
    CXMLImportExport reader;
    CXMLDataNode* table = reader.GetRoot().AddChild(std::make_unique<CXMLDataNode>("nutrientNode"));
    // "Caffeine extra" has no match and its key is free, so it keeps 2000001. "Theirs" finds
    // 2000002 held by "Ours" and gets a new key above 2000005. "TAURINE" matches the stored
    // "Taurine" despite its case and maps to 2000005. "Ours" in g is not the stored one in mg, so
    // it keeps the free key 2000004.
    const std::vector<std::tuple<int, std::string, std::string>> entries = {{2000000, "Boundary", "mg"},
                                                                            {2000001, "Caffeine extra", "mg"},
                                                                            {2000002, "Theirs", "mg"},
                                                                            {2000003, "TAURINE", "mg"},
                                                                            {2000004, "Ours", "g"}};
    for (const auto& [key, name, unit] : entries) {
        CXMLDataNode* entry = table->AddChild(std::make_unique<CXMLDataNode>("nutrient"));
        entry->SetAttribute("nutrientKey", key);
        entry->SetAttribute("fullName", name);
        entry->SetAttribute("abbrName", name.substr(0, 3));
        entry->SetAttribute("unitOfMeasure", unit);
        entry->SetAttribute("nutrientCategory", 60000);
    }
    // Counts the rows in the database rather than the nutrients in memory, to show that reading
    // the table alone stores nothing.
    auto stored = [this] {
        return conn_->Query(L"SELECT COUNT(*) AS N FROM UNutrientInfo")->GetValue(L"N").I4();
    };
    const long before = stored();
    reader.ReadNutrientTable(conn_);
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(reader.GetImportedNutrientKey(2000001), 2000001);
    EXPECT_EQ(reader.GetImportedNutrientKey(2000003), 2000005);
    EXPECT_EQ(reader.GetImportedNutrientKey(2000004), 2000004);
    const int theirs = reader.GetImportedNutrientKey(2000002);
    EXPECT_GT(theirs, 2000005);
    EXPECT_EQ(vdk::GetNutrientInfo(2000002).GetName(), "Ours");
    // SetUp put this key in the nutrient list, yet it must be absent here: the reader knows how to
    // map the key, but the nutrient is not registered until an item uses it.
    EXPECT_FALSE(vdk::IsNutrientKey(2000001));
    // Only the changed key is worth a log line; matches, kept keys and the 2000000 entry add none.
    ASSERT_EQ(reader.GetLog().size(), 1u);
    EXPECT_NE(
        reader.GetLog()[0].find("\"Theirs\" (2000002) is imported under the key " + std::to_string(theirs)),
        std::string::npos)
        << reader.GetLog()[0];
    // Gives WriteNutrient a registered user nutrient to find. Of the three keys tried below, only
    // this one adds an element; 2000000 and 2000099 are passed over silently.
    vdk::AddNutrientInfo(Nutrient(2000003, "Taurine", true));

    CXMLDataNode parent("nutrientNode");
    CXMLImportExport::WriteNutrient(2000000, &parent);
    CXMLImportExport::WriteNutrient(2000099, &parent);
    EXPECT_EQ(parent.CountChildren("nutrient"), 0);
    CXMLImportExport::WriteNutrient(2000003, &parent);
    EXPECT_EQ(parent.CountChildren("nutrient"), 1);
}

// An item is loaded from the database through the model factory, with the
// user's audit list when the application gives one.
TEST_P(XMLBaseFoodTest, ItemsLoadFromTheDatabaseWithTheUsersAuditList)
{
    CPersist::RegisterDatabaseProcedures();
    auto food = NewIngredient();
    food->SetName("Oat flakes");
    food->SetNutrientListWeight(100);
    food->SetNutrientValue(kProtein, 13);
    std::string error;
    ASSERT_EQ(food->SaveToDB(conn_, error), 0) << error;
    // The food was created without a key of its own, so the key to load by is read after the save.
    const long key = food->GetKey();

    CXMLImportExport exchange;
    auto plain = exchange.LoadItemFromDB(key, CXMLImportExport::kIngredientType, conn_);
    ASSERT_NE(plain, nullptr) << exchange.GetLastError();
    EXPECT_EQ(plain->GetName(), "Oat flakes");
    EXPECT_FALSE(plain->GetAuditHandler().HasAuditList());

    // The maker is shared by all CXMLImportExport objects, so the earlier one is kept and put
    // back.
    auto previous = CXMLImportExport::InstallAuditListMaker(
        [] { return std::make_unique<foodmodel_test::CTestAuditList>(); });
    auto audited = exchange.LoadItemFromDB(key, CXMLImportExport::kIngredientType, conn_);
    // Restored before the assertions, since a failing ASSERT would leave the function and let the
    // test maker leak into other tests.
    CXMLImportExport::InstallAuditListMaker(previous);
    ASSERT_NE(audited, nullptr) << exchange.GetLastError();
    EXPECT_TRUE(audited->GetAuditHandler().HasAuditList());

    // A key with no row gives null and a reason in GetLastError, not an exception.
    EXPECT_EQ(exchange.LoadItemFromDB(key + 1000, CXMLImportExport::kIngredientType, conn_), nullptr);
    EXPECT_FALSE(exchange.GetLastError().empty());
}

// Parameterised tests run only through such an instantiation. googletest expands it at start-up,
// after the tests have been registered, so the audit test further down is covered as well.
KORVANA_ON_BOTH_BACKENDS(XMLBaseFoodTest);

} // namespace

namespace {

// Audit entries keep their key, owner, comment and day; the time of day is
// not carried.
TEST_P(XMLBaseFoodTest, AuditEntriesTravelWithTheirDay)
{
    auto food = NewIngredient();
    food->GetAuditHandler().SetAuditList(new foodmodel_test::CTestAuditList);
    CAuditItem entry;
    entry.SetKey(17);
    entry.SetOwnerName("KITCHEN\\ana");
    SYSTEMTIME local{};
    local.wYear = 2023;
    local.wMonth = 6;
    local.wDay = 9;
    local.wHour = 15;
    local.wMinute = 30;
    entry.SetModifyDate(LocalSystemTimeToUtc(local));
    entry.SetComment("Salt lowered");
    food->GetAuditHandler().AddAuditItem(entry);

    CTestIngredientHandler handler;
    // A handler that was never given a connection leaves the audit list out and writes the rest.
    // The same food is written again below with only the connection changed, so the difference
    // comes from that alone.
    CXMLDataNode withoutConnection("ingredient");
    handler.WriteNode(withoutConnection, *food);
    EXPECT_EQ(withoutConnection.FindFirstChild("auditList"), nullptr);

    handler.SetConnection(conn_);
    CXMLDataNode node("ingredient");
    handler.WriteNode(node, *food);
    ASSERT_NE(node.FindFirstChild("auditList"), nullptr);

    auto back = NewIngredient();
    // The receiving food needs an audit list of its own to hold the entries that are read.
    back->GetAuditHandler().SetAuditList(new foodmodel_test::CTestAuditList);
    std::string log;
    handler.ReadNode(node, *back, log);
    ASSERT_EQ(back->GetAuditHandler().GetAuditCount(), 1);
    CAuditItem read;
    back->GetAuditHandler().GetAuditItem(read, 0);
    EXPECT_EQ(read.GetKey(), 17);
    EXPECT_EQ(read.GetOwnerName(), "KITCHEN\\ana");
    EXPECT_EQ(read.GetComment(), "Salt lowered");
    // Turns the original 15:30 into the expected value: the entry must come back as local midnight
    // of 9 June 2023, converted to UTC.
    local.wHour = 0;
    local.wMinute = 0;
    EXPECT_EQ(CXMLDataNode::FormatDateTime(read.GetModifyDate()),
              CXMLDataNode::FormatDateTime(LocalSystemTimeToUtc(local)));
}

} // namespace
