// Small controls, font texts, the splash screen, the busy box and the About box.

#include "ShellTestSupport.h"

#include "app/SmallControls.h"
#include "app/SplashDialogs.h"

#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QTest>

namespace {

TEST(FontDescriptionTest, TextFormReadsAndWrites)
{
    ASSERT_EQ(CFontDescription::ScreenPixelsPerInch(), 96) << "tests run at 96 pixels per inch";
    struct Case
    {
        const char* text;
        bool ok;
        const char* face;
        int height;
        int weight;
        int italic;
    };
    const Case cases[] = {
        {"Arial,12", true, "Arial", -16, 0, 0},
        {"Arial,12,700,1", true, "Arial", -16, 700, 1},
        {"Arial,12,0,1", true, "Arial", -16, 1, 0}, // the zero weight is dropped
        {"Arial,9,400,0,0,0", true, "Arial", -12, 400, 0},
        {"Times New Roman,10,400", true, "Times New Roman", -13, 400, 0},
        {"Arial", false, "", 0, 0, 0},
        {"Arial,12,400,1,5", false, "", 0, 0, 0},
        {"", false, "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        CFontDescription font;
        EXPECT_EQ(font.FromString(c.text), c.ok) << c.text;
        const LOGFONT& lf = font.GetLogFont();
        EXPECT_STREQ(lf.lfFaceName, c.face) << c.text;
        EXPECT_EQ(lf.lfHeight, c.height) << c.text;
        EXPECT_EQ(lf.lfWeight, c.weight) << c.text;
        EXPECT_EQ(lf.lfItalic, c.italic) << c.text;
        EXPECT_EQ(font.IsValid(), c.ok) << c.text;
    }
    EXPECT_EQ(CFontDescription("Arial,12,400").ToString(), "Arial,12,400,0");
    CFontDescription longName(std::string(40, 'x') + ",10");
    EXPECT_EQ(std::string(longName.GetLogFont().lfFaceName), std::string(31, 'x'));
}

TEST(NumericEditTest, OnlyNumbersAreTyped)
{
    const QChar separator = QLocale::system().decimalPoint().at(0);
    CNumericEdit edit;
    QTest::keyClicks(&edit, QStringLiteral("12a") + separator + "5" + separator + "-");
    EXPECT_EQ(edit.text(), QStringLiteral("12") + separator + "5") << "one separator, no minus, no letters";
    edit.selectAll();
    EXPECT_TRUE(edit.AcceptsCharacter(separator)) << "the selected separator is about to be replaced";
    edit.setText(QStringLiteral("1234567890") + separator);
    edit.deselect();
    EXPECT_TRUE(edit.AcceptsCharacter(separator)) << "only the first nine characters are searched";

    CNumericEdit digits;
    digits.SetOptions(0xFFFE);
    QTest::keyClicks(&digits, QStringLiteral("4") + separator + "2-");
    EXPECT_EQ(digits.text(), "42");
    digits.SetOptions(0x0001);
    EXPECT_TRUE(digits.AcceptsCharacter('-'));
}

TEST(OwnerDrawListItemTest, MissingColoursFollowTheSystem)
{
    QPalette palette;
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Highlight, Qt::blue);
    COwnerDrawListItem item("Protein", 0);
    EXPECT_EQ(item.BackgroundColor(false, palette), QColor(Qt::white));
    EXPECT_EQ(item.BackgroundColor(true, palette), QColor(Qt::blue));
    item.m_background = 0x00C60000; // blue 198 as 0x00BBGGRR
    EXPECT_EQ(item.BackgroundColor(false, palette), QColor(0, 0, 198));
    QImage image(80, 16, QImage::Format_RGB32);
    QPainter painter(&image);
    item.Draw(&painter, image.rect(), false, false, palette);
    painter.end();
    EXPECT_EQ(image.pixelColor(79, 15), QColor(0, 0, 198));
}

TEST_F(ShellTest, SplashTakesTextsUntilTheUserClosesIt)
{
    CKorvanaSplashDialog splash;
    splash.SetPictureSource("/nonexistent/KorvanaSplash.bmp", 299);
    ASSERT_TRUE(splash.Create(1596, nullptr));
    EXPECT_TRUE(splash.GetPicture().IsLoaded()) << "the resource stands in for a missing file";
    EXPECT_EQ(splash.GetDlgItemText(1928).find('.'), 1u);
    splash.SetText("Loading nutrients...");
    EXPECT_EQ(splash.GetStatusText(), "Loading nutrients...");
    const int frame = splash.GetAnimation().GetFrame();
    for (int tick = 0; tick < 21; ++tick) {
        splash.OnTimer();
    }
    EXPECT_EQ(splash.GetAnimation().GetFrame(), (frame + 1) % 20) << "20 frames, then the first again";
    EXPECT_FALSE(splash.IsCancelled());

    QTest::mouseClick(&splash, Qt::LeftButton);
    EXPECT_TRUE(splash.IsClosed());
    splash.SetText("Closing...");
    EXPECT_EQ(splash.GetStatusText(), "Loading nutrients...") << "later texts are ignored";
    answer = mfc::IDNO;
    EXPECT_FALSE(splash.ConfirmCancel("Loading claims..."));
    EXPECT_FALSE(splash.IsClosed()) << "a cancel not confirmed is withdrawn";
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(ShellTest, BusyBoxDisablesItsParentWhileShown)
{
    QWidget main;
    main.show();
    CMessageDialog box;
    ASSERT_TRUE(box.Show(&main, "korvana", false));
    EXPECT_FALSE(main.isEnabled());
    EXPECT_EQ(box.windowTitle(), "korvana");
    EXPECT_TRUE(Find<QPushButton>(&box, "IDCANCEL")->isHidden());
    box.SetText("Connecting to database...");
    EXPECT_EQ(box.GetText(), "Connecting to database...");
    box.DestroyWindow();
    EXPECT_TRUE(main.isEnabled());

    ASSERT_TRUE(box.Show(&main, "korvana", true));
    QPushButton* cancel = Find<QPushButton>(&box, "IDCANCEL");
    ASSERT_FALSE(cancel->isHidden());
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(box.WasCancelled());
    EXPECT_EQ(static_cast<CNotifyButton*>(cancel)->m_clicked, 1);
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(ShellTest, AboutBoxShowsTheFourPartVersion)
{
    CKorvanaAboutDialog about;
    mfc::SetDialogRunner([](mfc::CDialog& d) {
        const std::string version = d.GetDlgItemText(1928);
        EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 3) << version;
        QTest::mouseClick(Find<QPushButton>(&d, "IDOK"), Qt::LeftButton);
    });
    EXPECT_EQ(about.DoModal(), mfc::IDOK);
    EXPECT_TRUE(about.IsPictureLoaded());
    EXPECT_TRUE(messages.empty());
}

} // namespace
