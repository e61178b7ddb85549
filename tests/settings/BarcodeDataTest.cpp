/*
 * Checks CBarcodeData from the check digit up to the database row. The plain tests work in memory:
 * setters fill a record, ToText and FromText carry it through a comma-separated text, and
 * SetDefaults completes it from such a text or from built-in values. The storage tests save a
 * record, load it into a second one and compare. Save and Load return 0 on success; a refused Save
 * returns 1.
 */
#include "settings/BarcodeData.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using korvana::test::BackendTest;

namespace {

TEST(BarcodeData, UpcaCheckDigits)
{
    struct Case
    {
        const char* system;
        const char* manufacturer;
        const char* product;
        const char* check;
    };
    // Counting from the left, digits in odd places weigh three and the others one, and the check
    // digit lifts the sum to a multiple of ten. For 0 12345 67890 that is 20 * 3 + 25 = 85, so 5.
    // The last three rows have a part of the wrong length and give an empty string.
    const Case cases[] = {
        {"0", "12345", "67890", "5"}, {"0", "36000", "29145", "2"}, {"0", "00000", "00000", "0"},
        {"0", "1234", "67890", ""},   {"", "12345", "67890", ""},   {"0", "12345", "678901", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeUPCCheckDigit(c.system, c.manufacturer, c.product), c.check)
            << c.system << " " << c.manufacturer << " " << c.product;

    CBarcodeData data;
    data.SetProductType("0");
    data.SetManufacturerCode("12345");
    data.SetProductCode("67890");
    EXPECT_EQ(data.GetBarcodeText(), "012345678905");
}

TEST(BarcodeData, TextFormOfAFreshRecordAndItsReading)
{
    const CBarcodeData fresh;
    EXPECT_EQ(fresh.GetFormatCode(), -1);
    EXPECT_EQ(fresh.ToText(), ",,,||,||,||,||,||,||,4,4,1,,,0.125,0.2,0.125,0.2");

    CBarcodeData data;
    // Reading an empty text still counts as reading, so the format code goes from -1 to 0. The
    // scaling factor becomes -1.0, the mark for a number that is not set.
    data.FromText("");
    EXPECT_EQ(data.GetFormatCode(), 0);
    EXPECT_EQ(data.GetTopTextOrientation(), 4);
    EXPECT_EQ(data.GetScalingFactor(), -1.0);
    EXPECT_EQ(data.GetLeftMargin(), 0.125);
    EXPECT_EQ(data.GetTopMargin(), 0.2);

    CBarcodeData full;
    full.SetProductType("0");
    full.SetManufacturerCode("36000");
    full.SetProductCode("29145");
    full.SetFontDescriptionManufacturerProductCode("Arial,9,400,0,0,00");
    full.SetTopText("Net wt, 12 oz");
    full.SetTopTextOrientation(2);
    full.SetScalingFactor(1.5);
    full.SetStartingWidth(1.469);
    full.SetLeftMargin(0.3);
    // Fonts and free texts stand between bars because they may hold commas themselves, as the top
    // text does here. The height, which was not set, is written as nothing between two commas and
    // comes back as -1.0.
    const std::string text = full.ToText();
    EXPECT_EQ(
        text,
        "0,36000,29145,|Arial,9,400,0,0,00|,||,|Net wt, 12 oz|,||,||,||,2,4,1.5,1.469,,0.3,0.2,0.125,0.2");
    CBarcodeData back;
    back.FromText(text);
    EXPECT_EQ(back.GetTopText(), "Net wt, 12 oz");
    EXPECT_EQ(back.GetFontDescriptionManufacturerProductCode(false), "Arial,9,400,0,0,00");
    EXPECT_EQ(back.GetFontDescriptionManufacturerProductCode(true), "Arial,9");
    EXPECT_EQ(back.GetFontDescriptionTopText(true), ",");
    EXPECT_EQ(back.GetTopTextOrientation(), 2);
    EXPECT_EQ(back.GetStartingWidth(), 1.469);
    EXPECT_EQ(back.GetStartingHeight(), -1.0);
    EXPECT_EQ(back.GetLeftMargin(), 0.3);
    EXPECT_EQ(back.GetBarcodeText(), "036000291452");
}

TEST(BarcodeData, TextFieldsWithoutClosingBarTakeTheRest)
{
    std::string field = "unchanged";
    // The result is where the next field starts. Without a closing bar the field runs to the end,
    // so 6 is the length of the text, and a read from there yields -1 and leaves the output alone.
    // In the closed case, 4 lies past the bar and its comma, on the y.
    EXPECT_EQ(ReadBarcodeTextField("a,|b,c", 2, field), 6);
    EXPECT_EQ(field, "b,c");
    EXPECT_EQ(ReadBarcodeTextField("a,|b,c", 6, field), -1);
    EXPECT_EQ(field, "b,c");
    EXPECT_EQ(ReadBarcodeTextField("|x|,y", 0, field), 4);
    EXPECT_EQ(field, "x");
}

TEST(BarcodeData, DefaultsFillOnlyWhatIsNotSet)
{
    CBarcodeData data;
    data.SetDefaults("");
    EXPECT_EQ(data.GetFormatCode(), 0);
    EXPECT_EQ(data.GetProductType(), "0");
    EXPECT_EQ(data.GetManufacturerCode(), "");
    EXPECT_EQ(data.GetFontDescriptionManufacturerProductCode(false), "Arial,9,400,0,0,00");
    EXPECT_EQ(data.GetFontDescriptionProductTypeChecksum(false), "Arial,7,400,0,0,00");
    EXPECT_EQ(data.GetFontDescriptionTopText(false), "Arial,8,400,0,0,00");
    EXPECT_EQ(data.GetFontDescriptionBottomText(false), "Arial,8,400,0,0,00");
    EXPECT_EQ(data.GetScalingFactor(), 1.0);
    EXPECT_EQ(data.GetStartingWidth(), 1.469);
    EXPECT_EQ(data.GetStartingHeight(), 1.02);
    EXPECT_EQ(data.ToText(), "0,,,|Arial,9,400,0,0,00|,|Arial,7,400,0,0,00|,||,||,|Arial,8,400,0,0,00|,"
                             "|Arial,8,400,0,0,00|,4,4,1,1.469,1.02,0.125,0.2,0.125,0.2");

    // The company's saved defaults give the manufacturer code, never the product code.
    CBarcodeData saved;
    saved.SetProductType("3");
    saved.SetManufacturerCode("54321");
    saved.SetProductCode("99999");
    saved.SetStartingHeight(2.0);
    CBarcodeData item;
    item.SetProductCode("11111");
    // The saved text is used before the built-in values: the height 2.0 was saved, while the width
    // was not and falls back to 1.469.
    item.SetDefaults(saved.ToText());
    EXPECT_EQ(item.GetProductType(), "3");
    EXPECT_EQ(item.GetManufacturerCode(), "54321");
    EXPECT_EQ(item.GetProductCode(), "11111");
    EXPECT_EQ(item.GetStartingHeight(), 2.0);
    EXPECT_EQ(item.GetStartingWidth(), 1.469);
}

class BarcodeStorageTest : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip in the base set-up only returns from that function, so without this check the
        // lines below would still run in a skipped test.
        if (IsSkipped())
            return;
        Database().LoadSchema();
        conn_ = Connect();
        conn_->Execute(L"INSERT INTO BaseFoodName (PrimaryKey) VALUES (2000001)");
    }
    void TearDown() override
    {
        // Releases the connection before the base class tears down; after a skip it is still empty
        // and this does nothing.
        conn_.reset();
        BackendTest::TearDown();
    }
    long Rows()
    {
        return conn_->Query(L"SELECT * FROM BaseFoodBarcode WHERE PrimaryKey = 2000001")->GetRecordCount();
    }
    _ConnectionPtr conn_;
};

TEST_P(BarcodeStorageTest, SaveAndLoadKeepEverySetting)
{
    CBarcodeData data;
    data.SetDefaults("");
    data.SetManufacturerCode("12345");
    data.SetProductCode("67890");
    // An apostrophe would end a quoted SQL literal early if it went in unescaped, so it has to
    // survive the round trip.
    data.SetBottomText("it's here");
    data.SetBottomTextOrientation(7);
    data.SetRightMargin(0.5);
    std::string error;
    ASSERT_EQ(data.Save(conn_, 2000001, error), 0) << error;
    EXPECT_EQ(conn_->Query(L"SELECT Barcode FROM BaseFoodBarcode WHERE PrimaryKey = 2000001")
                  ->GetValue(L"Barcode")
                  .String(),
              L"012345678905");

    CBarcodeData back;
    ASSERT_EQ(back.Load(conn_, 2000001, error), 0) << error;
    EXPECT_EQ(back, data);

    // A food without a row keeps what it had.
    CBarcodeData fresh;
    ASSERT_EQ(fresh.Load(conn_, 42, error), 0) << error;
    EXPECT_EQ(fresh.GetFormatCode(), -1);
}

TEST_P(BarcodeStorageTest, IncompleteCodesKeepTheirSettingsAndMalformedCodesAreRefused)
{
    CBarcodeData partial;
    partial.SetDefaults("");
    // All three code parts are now empty, yet the remaining settings are enough for Save to write
    // a row.
    partial.SetProductType("");
    partial.SetTopText("top");
    std::string error;
    ASSERT_EQ(partial.Save(conn_, 2000001, error), 0) << error;
    CBarcodeData back;
    ASSERT_EQ(back.Load(conn_, 2000001, error), 0) << error;
    EXPECT_FALSE(back.IsComplete());
    EXPECT_EQ(back.GetTopText(), "top");
    EXPECT_EQ(back.GetStartingWidth(), 1.469);

    // A four-digit manufacturer code would be stored as ten characters and read
    // back split at the wrong places.
    CBarcodeData shortCode;
    shortCode.SetProductType("0");
    shortCode.SetManufacturerCode("1234");
    shortCode.SetProductCode("56789");
    EXPECT_EQ(shortCode.GetCheckDigit(), "");
    EXPECT_EQ(shortCode.GetBarcodeText(), "0123456789");
    EXPECT_EQ(shortCode.Save(conn_, 2000001, error), 1);
    EXPECT_NE(error.find(" CBarcodeData::Save "), std::string::npos);
    EXPECT_EQ(Rows(), 1) << "the stored row stays as it was";

    CBarcodeData letters;
    letters.SetProductType("0");
    letters.SetManufacturerCode("12A45");
    letters.SetProductCode("56789");
    EXPECT_EQ(letters.Save(conn_, 2000001, error), 1);

    CBarcodeData empty;
    // Saving an empty record succeeds and removes the row left by the partial one, so this must
    // come after the row count above.
    ASSERT_EQ(empty.Save(conn_, 2000001, error), 0);
    EXPECT_EQ(Rows(), 0) << "nothing set, nothing stored";
}

KORVANA_ON_BOTH_BACKENDS(BarcodeStorageTest);

} // namespace
