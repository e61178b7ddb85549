// The bar-code dialog: the check digit as the user types, the refusals of
// partial codes, the product-type box, Clear, Save Defaults carried to the
// next food, the preview, and the "Barcode..." command on a stored recipe.

#include "DialogDriving.h"
#include "LabelContentFixture.h"

#include "labeldialogs/BarcodeDialog.h"
#include "labelmodel/label/Label.h"
#include "labelview/UPCABarcodeHandler.h"
#include "platform/gdi/DC.h"
#include "resources/resource.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace label_content_test {
namespace {

using statement_test::Click;
using statement_test::DialogScript;
using statement_test::Find;
using statement_test::Type;

// Drives the bar-code dialog on bare CBarcodeData and then through the ID_BARCODE command, on a
// recipe and on a label. Steps type into the controls while the dialog is open, and the tests then
// compare the data, the collected messages and the count of modifications. The dialog writes into
// the data it was given while the user types, so several checks hold even though the script ends
// the dialog with Cancel. Preferences carry saved defaults from one dialog to the next, while the
// font chooser is a static hook that must be removed after each test.
class BarcodeDialogTest : public LabelContentDatabase
{
protected:
    void TearDown() override
    {
        CBarcodeDialog::InstallFontChooser({});
        LabelContentDatabase::TearDown();
    }
};

// Reads a control by id name, trying an edit first and then a label, since the dialog shows some
// values in each kind. The explicit failure matters: the empty string returned for an unknown name
// would otherwise satisfy a comparison with an empty QString.
QString Text(mfc::CDialog& dialog, const char* name)
{
    if (auto* edit = dialog.findChild<QLineEdit*>(QString::fromLatin1(name)))
        return edit->text();
    if (auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name)))
        return label->text();
    ADD_FAILURE() << name;
    return QString();
}

// Types over the selected text without pressing Delete first, unlike Type. A refused character
// therefore leaves the old digit in place, which the product-type test depends on. Keys go to the
// inner line edit, because the combo box itself is not one.
void TypeProductType(mfc::CDialog& dialog, const QString& text)
{
    auto* box = Find<QComboBox>(dialog, "IDC_BC_PRODUCT_TYPE");
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), text);
}

// The width in inches from the first to the last bar the preview drew
// (columns with a dark run far taller than a line of text); 0 without bars.
double PreviewBarsWidth(CBarcodeDialog& dialog)
{
    // A fixed size keeps the measurement independent of the space the layout happened to give the
    // preview.
    dialog.GetPreview()->resize(dialog.GetPreview()->minimumSize());
    const QImage image = dialog.GetPreview()->Render();
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        int run = 0;
        int longest = 0;
        for (int y = 0; y < image.height(); ++y) {
            // Counts consecutive dark pixels down the column; one light pixel starts the count
            // again, so stacked lines of text do not add up to a bar.
            run = qGray(image.pixel(x, y)) < 64 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        // A column counts as a bar when its dark run exceeds a quarter of the image height. The
        // first hit fixes the left edge and each later one moves the right edge.
        if (longest > image.height() / 4) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    gdi::CDC screen;
    screen.CreateCompatibleDC(nullptr);
    // Both end columns are included. At 96 pixels per inch, bars from column 10 to column 123 are
    // 114 pixels wide, which gives 1.1875 inches.
    return first < 0 ? 0 : static_cast<double>(last - first + 1) / screen.GetDeviceCaps(gdi::LOGPIXELSX);
}

TEST_P(BarcodeDialogTest, CheckDigitFollowsTheCodesAndOnlyWholeCodesReachTheSettings)
{
    // The check digit is expected only when both codes have five digits. For 0-12345-67890 the
    // digits in odd places add up to 20, times 3 is 60; those in even places add up to 25; 85
    // needs 5 to reach the next multiple of ten.
    struct Case
    {
        const char* type;
        const char* manufacturer;
        const char* product;
        const char* check;
    } const cases[] = {
        {"0", "12345", "67890", "5"},
        {"0", "36000", "29145", "2"},
        {"0", "3600", "29145", ""},
        {"7", "12345", "6789", ""},
        {"0", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "-" + c.manufacturer + "-" + c.product);
        CBarcodeData data;
        double barsWidth = 0;
        DialogScript script({[&](mfc::CDialog& dialog) {
            TypeProductType(dialog, QString::fromLatin1(c.type));
            Type(dialog, "IDC_BC_MANUFACTURER_CODE", QString::fromLatin1(c.manufacturer));
            Type(dialog, "IDC_BC_PRODUCT_CODE", QString::fromLatin1(c.product));
            EXPECT_EQ(Text(dialog, "IDC_BC_CHECKSUM"), QString::fromLatin1(c.check));
            barsWidth = PreviewBarsWidth(static_cast<CBarcodeDialog&>(dialog));
        }});
        CBarcodeDialog dialog(data, &preferences_);
        // The step does not press OK, so this ends with Cancel, and the checks below show that the
        // data was filled during typing.
        dialog.DoModal();
        const bool whole = std::string(c.check).size() == 1;
        // At printed size: 95 modules from the first guard bar to the last.
        // The drawer makes a module a whole number of 1440ths of an inch, 18
        // for the nominal 1.469-inch symbol (0.3175 mm, 96 % of 0.33 mm), so
        // the bars span 1.1875 inches; the screen rounds to a pixel or two.
        if (whole)
            EXPECT_NEAR(barsWidth, 95.0 * 18 / 1440, 0.025);
        else
            EXPECT_EQ(barsWidth, 0);
        EXPECT_EQ(data.GetProductType(), c.type);
        // Each code is judged by itself: with 3600 and 29145 the manufacturer code stays empty
        // while the product code is stored. The product type is stored in every row.
        EXPECT_EQ(data.GetManufacturerCode(), std::string(c.manufacturer).size() == 5 ? c.manufacturer : "");
        EXPECT_EQ(data.GetProductCode(), std::string(c.product).size() == 5 ? c.product : "");
        EXPECT_EQ(data.GetCheckDigit(), c.check);
    }
}

TEST_P(BarcodeDialogTest, OkRefusesAPartialCodeAndAcceptsNone)
{
    // Two partial codes bring up one message, the one about the manufacturer, so that code is
    // checked first. Leaving both empty is allowed and means the food has no bar code.
    struct Case
    {
        const char* manufacturer;
        const char* product;
        const char* message; // empty: the dialog closes
    } const cases[] = {
        {"1234", "", "You must enter a valid manufacturer code of 5 digits."},
        {"1234", "12", "You must enter a valid manufacturer code of 5 digits."},
        {"12345", "9", "You must enter a valid product code of 5 digits."},
        {"", "", ""},
        {"12345", "67890", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.manufacturer) + "/" + c.product);
        CBarcodeData data;
        DialogScript script({[&](mfc::CDialog& dialog) {
            Type(dialog, "IDC_BC_MANUFACTURER_CODE", QString::fromLatin1(c.manufacturer));
            Type(dialog, "IDC_BC_PRODUCT_CODE", QString::fromLatin1(c.product));
            Click(dialog, "IDOK");
        }});
        CBarcodeDialog dialog(data, &preferences_);
        // A refusal keeps the dialog open after the click on OK, so the script's closing Cancel
        // becomes the result.
        EXPECT_EQ(dialog.DoModal(), *c.message == 0 ? mfc::IDOK : mfc::IDCANCEL);
        EXPECT_EQ(messages_,
                  *c.message == 0 ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        // The messages pile up across rows, so they are cleared before the next comparison.
        messages_.clear();
    }
}

TEST_P(BarcodeDialogTest, ProductTypeTakesOneDigitAndClearEmptiesTheCodes)
{
    CBarcodeData data;
    DialogScript script({[&](mfc::CDialog& dialog) {
        auto* box = Find<QComboBox>(dialog, "IDC_BC_PRODUCT_TYPE");
        EXPECT_EQ(box->currentText(), QStringLiteral("0"));
        TypeProductType(dialog, QStringLiteral("3"));
        EXPECT_EQ(box->currentText(), QStringLiteral("3"));
        TypeProductType(dialog, QStringLiteral("x"));
        EXPECT_EQ(box->currentText(), QStringLiteral("3"));
        // Typed without selecting the 3 first, so this would be a second digit, and the box turns
        // it down.
        QTest::keyClicks(box->lineEdit(), QStringLiteral("4"));
        EXPECT_EQ(box->currentText(), QStringLiteral("3"));
        // The code edits take digits only, five at most.
        Type(dialog, "IDC_BC_MANUFACTURER_CODE", QStringLiteral("12a3456"));
        // The letter is skipped and 1, 2, 3, 4, 5 fill the edit, so the final 6 no longer fits.
        EXPECT_EQ(Text(dialog, "IDC_BC_MANUFACTURER_CODE"), QStringLiteral("12345"));
        Type(dialog, "IDC_BC_PRODUCT_CODE", QStringLiteral("67890"));
        // Shows that the 3 had already reached the data, so the 0 found after closing comes from
        // Clear and not from a type that was never stored.
        EXPECT_EQ(data.GetProductType(), "3");
        Click(dialog, "IDC_BC_CLEAR");
        EXPECT_EQ(Text(dialog, "IDC_BC_MANUFACTURER_CODE"), QString());
        EXPECT_EQ(Text(dialog, "IDC_BC_CHECKSUM"), QString());
        Click(dialog, "IDOK");
    }});
    CBarcodeDialog dialog(data, &preferences_);
    EXPECT_EQ(dialog.DoModal(), mfc::IDOK);
    EXPECT_EQ(data.GetProductType(), "0");
    EXPECT_EQ(data.GetManufacturerCode(), "");
    EXPECT_EQ(data.GetProductCode(), "");
}

TEST_P(BarcodeDialogTest, SavedDefaultsGiveTheNextFoodTypeManufacturerAndFontsButNotTheProduct)
{
    // Stands in for the font dialog, which would otherwise wait for a user. Returning true accepts
    // the choice. The data keeps the whole description, while the dialog shows only its first two
    // fields, the face and the size.
    CBarcodeDialog::InstallFontChooser([](const std::string&, std::string& chosen) {
        chosen = "Liberation Serif,12,700,0,0,00";
        return true;
    });
    {
        CBarcodeData first;
        DialogScript script({[&](mfc::CDialog& dialog) {
            // A food without a bar code starts from the built-in fonts.
            EXPECT_EQ(Text(dialog, "IDC_BC_CODE_FONT_TEXT"), QStringLiteral("Arial,9"));
            EXPECT_EQ(Text(dialog, "IDC_BC_CHECKSUM_FONT_TEXT"), QStringLiteral("Arial,7"));
            EXPECT_EQ(Text(dialog, "IDC_BC_TOP_FONT_TEXT"), QStringLiteral("Arial,8"));
            EXPECT_EQ(Text(dialog, "IDC_BC_BOTTOM_FONT_TEXT"), QStringLiteral("Arial,8"));
            TypeProductType(dialog, QStringLiteral("8"));
            Type(dialog, "IDC_BC_MANUFACTURER_CODE", QStringLiteral("36000"));
            Type(dialog, "IDC_BC_PRODUCT_CODE", QStringLiteral("29145"));
            Type(dialog, "IDC_BC_TOP_TEXT", QStringLiteral("Keep cool"));
            Click(dialog, "IDC_BC_CODE_FONT");
            EXPECT_EQ(Text(dialog, "IDC_BC_CODE_FONT_TEXT"), QStringLiteral("Liberation Serif,12"));
            // Saving happens at this click and goes to the preferences, the only thing the two
            // dialogs in this test share.
            Click(dialog, "IDC_BC_SAVE_DEFAULTS");
            Click(dialog, "IDOK");
        }});
        CBarcodeDialog dialog(first, &preferences_);
        ASSERT_EQ(dialog.DoModal(), mfc::IDOK);
        EXPECT_EQ(first.GetTopText(), "Keep cool");
        EXPECT_EQ(first.GetFontDescriptionManufacturerProductCode(false), "Liberation Serif,12,700,0,0,00");
    }
    EXPECT_FALSE(preferences_.DefaultUPCABarcodeDataString.empty());
    CBarcodeData second;
    // Only the opening values matter here, so the step presses nothing and the dialog ends with
    // Cancel. Product code and top text belong to one food and must come up empty.
    DialogScript script({[&](mfc::CDialog& dialog) {
        EXPECT_EQ(Find<QComboBox>(dialog, "IDC_BC_PRODUCT_TYPE")->currentText(), QStringLiteral("8"));
        EXPECT_EQ(Text(dialog, "IDC_BC_MANUFACTURER_CODE"), QStringLiteral("36000"));
        EXPECT_EQ(Text(dialog, "IDC_BC_PRODUCT_CODE"), QString());
        EXPECT_EQ(Text(dialog, "IDC_BC_TOP_TEXT"), QString());
        EXPECT_EQ(Text(dialog, "IDC_BC_CODE_FONT_TEXT"), QStringLiteral("Liberation Serif,12"));
    }});
    CBarcodeDialog dialog(second, &preferences_);
    dialog.DoModal();
}

TEST_P(BarcodeDialogTest, CommandStoresTheCodeOnOkAndCancelLeavesTheRecipe)
{
    CRecipe& recipe = OpenDocument();
    CLabelContentCommands commands(services_);
    // Builds a step that enters a whole code and presses OK only on request; otherwise the dialog
    // is left open and ends with Cancel. The flag is captured by value because the step runs after
    // this lambda has returned.
    const auto enter = [](bool ok) {
        return [ok](mfc::CDialog& dialog) {
            TypeProductType(dialog, QStringLiteral("0"));
            Type(dialog, "IDC_BC_MANUFACTURER_CODE", QStringLiteral("12345"));
            Type(dialog, "IDC_BC_PRODUCT_CODE", QStringLiteral("67890"));
            if (ok)
                Click(dialog, "IDOK");
        };
    };
    {
        DialogScript script({enter(false)});
        // A cancelled dialog still counts as a handled command; what must not happen is a change
        // to the recipe or a report of one.
        ASSERT_TRUE(Run(commands, ID_BARCODE));
        EXPECT_EQ(recipe.GetBarcodeData().GetBarcodeText(), "");
        EXPECT_EQ(modifiedCount_, 0);
    }
    DialogScript script({enter(true)});
    ASSERT_TRUE(Run(commands, ID_BARCODE));
    EXPECT_EQ(modifiedCount_, 1);
    // Product type 0, manufacturer 12345, product 67890 and check digit 5, joined into twelve
    // digits.
    EXPECT_EQ(recipe.GetBarcodeData().GetBarcodeText(), "012345678905");
    std::string error;
    ASSERT_EQ(recipe.SaveToDB(conn_, error), 0) << error;
    // Reads a separate recipe back from the database, so the comparison cannot be met by the
    // object still in memory.
    std::unique_ptr<CRecipe> stored = Load(recipe.GetKey());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetBarcodeData().GetBarcodeText(), "012345678905");
    EXPECT_EQ(CUPCABarcodeHandler::GetRefusal(stored->GetBarcodeData()), "");
}

TEST_P(BarcodeDialogTest, WithoutARecipeTheCommandEditsTheLabelInFront)
{
    CLabelContentCommands commands(services_);
    // Asks for the command's state through the update message, the way a menu does before it is
    // shown.
    const auto enabled = [&commands] {
        mfc::CCmdUI ui(ID_BARCODE);
        commands.OnCmdMsg(ID_BARCODE, mfc::CmdMsg::Update, &ui);
        return ui.IsEnabled();
    };
    // A source that returns an active food with nothing in it leaves the command disabled.
    CLabelContentCommands::SetActiveLabelSource([] { return CActiveFood(); });
    EXPECT_FALSE(enabled());
    auto label = std::make_unique<CLabel>(-1, -1, CLabel::kDataType);
    // The source captures the label by reference and hands out a raw pointer, while this test
    // keeps ownership. It is static, so it is cleared below while the label still exists.
    CLabelContentCommands::SetActiveLabelSource([&] {
        CActiveFood active;
        active.food = label.get();
        active.modified = [this] { ++modifiedCount_; };
        return active;
    });
    EXPECT_TRUE(enabled());
    DialogScript script({[](mfc::CDialog& dialog) {
        Type(dialog, "IDC_BC_MANUFACTURER_CODE", QStringLiteral("36000"));
        Type(dialog, "IDC_BC_PRODUCT_CODE", QStringLiteral("29145"));
        Click(dialog, "IDOK");
    }});
    ASSERT_TRUE(Run(commands, ID_BARCODE));
    CLabelContentCommands::SetActiveLabelSource({});
    EXPECT_EQ(modifiedCount_, 1);
    // The product type was not typed and stays at 0; 36000 and 29145 follow, then the check digit
    // 2.
    EXPECT_EQ(label->GetBarcodeData().GetBarcodeText(), "036000291452");
}

KORVANA_ON_BOTH_BACKENDS(BarcodeDialogTest);

} // namespace
} // namespace label_content_test
