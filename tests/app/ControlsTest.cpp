// Small controls, font texts, the splash screen, the busy box and the About box.

#include "ShellTestSupport.h"

#include "app/SmallControls.h"
#include "app/SplashDialogs.h"
#include "platform/mfc/DialogUnits.h"
#include "resources/resource.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every text of the window shows whole: each visible label lies inside the
// window, has the room its text needs and covers no other label, nor the
// area given (a picture).
void ExpectTextsFit(QWidget* window, const QRect& keepClear = QRect())
{
    // Each label is compared with those before it and added only afterwards, so every pair is
    // checked once and no label is compared with itself.
    std::vector<std::pair<QLabel*, QRect>> shown;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        // isVisibleTo asks whether the label would show along with its window, so the check also
        // works while the window itself is not on screen.
        if (!label->isVisibleTo(window) || label->text().isEmpty())
            continue;
        const std::string text = label->text().toStdString();
        // A label may sit inside another widget, where its own position says nothing about the
        // window. Mapping brings all areas into the same coordinates.
        const QRect area(label->mapTo(window, QPoint(0, 0)), label->size());
        EXPECT_TRUE(window->rect().contains(area)) << "\"" << text << "\" lies outside its window";
        // The height a wrapped text needs depends on the width it was given, so only that height
        // is asked for. An unwrapped text needs its full hint in both directions.
        if (label->wordWrap()) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "\"" << text << "\" is cut";
        } else {
            EXPECT_GE(label->width(), label->sizeHint().width()) << "\"" << text << "\" is cut";
            EXPECT_GE(label->height(), label->sizeHint().height()) << "\"" << text << "\" is cut";
        }
        // The default area is a null rectangle, which intersects nothing, so windows without a
        // picture pass this check.
        EXPECT_FALSE(area.intersects(keepClear)) << "\"" << text << "\" lies over the picture";
        for (const auto& [other, otherArea] : shown)
            EXPECT_FALSE(area.intersects(otherArea))
                << "\"" << text << "\" and \"" << other->text().toStdString() << "\" overlap";
        shown.emplace_back(label, area);
    }
    // Without a minimum count, a window whose labels were all hidden or missing would pass
    // unchecked.
    EXPECT_GE(shown.size(), 3u) << "the window's texts were looked at";
}

// A picture of the window to look at, when KORVANA_GUI_SHOTS names a folder.
void SaveShot(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    // The format of the picture is chosen by the ending of the file name.
    window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

TEST(FontDescriptionTest, TextFormReadsAndWrites)
{
    // The expected heights hold only at this resolution: 12 points are 12 * 96 / 72 = 16 pixels, 9
    // are 12, and 10 are 13.3, rounded to 13. The minus sign is the LOGFONT way of giving the
    // character height without the internal leading.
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
    // Zeros after the size take no place, so what follows moves up. That is why 400,0,0,0 is
    // accepted as a weight alone, while 400,1,5 leaves one number too many and the whole text is
    // refused. A refused text leaves an empty face and zeros.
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
    // Writing turns the pixel height back into points and always adds the italic field, even if
    // the text read had none.
    EXPECT_EQ(CFontDescription("Arial,12,400").ToString(), "Arial,12,400,0");
    // lfFaceName has room for 32 characters including the terminating zero, so 31 of the 40
    // remain.
    CFontDescription longName(std::string(40, 'x') + ",10");
    EXPECT_EQ(std::string(longName.GetLogFont().lfFaceName), std::string(31, 'x'));
}

TEST(NumericEditTest, OnlyNumbersAreTyped)
{
    // The separator is taken from the system, so the test also holds where decimals are written
    // with a comma.
    const QChar separator = QLocale::system().decimalPoint().at(0);
    CNumericEdit edit;
    // With a point as separator the keys are 12a.5.- and the letter, the second point and the
    // minus are dropped, leaving 12.5.
    QTest::keyClicks(&edit, QStringLiteral("12a") + separator + "5" + separator + "-");
    EXPECT_EQ(edit.text(), QStringLiteral("12") + separator + "5") << "one separator, no minus, no letters";
    edit.selectAll();
    EXPECT_TRUE(edit.AcceptsCharacter(separator)) << "the selected separator is about to be replaced";
    // The separator is the eleventh character here, beyond the part that is searched, so a second
    // one is let through.
    edit.setText(QStringLiteral("1234567890") + separator);
    // Nothing may be selected at this point, or the separator could be accepted for the reason
    // tested just above.
    edit.deselect();
    EXPECT_TRUE(edit.AcceptsCharacter(separator)) << "only the first nine characters are searched";

    CNumericEdit digits;
    // With these options the separator is refused as well as the minus, so 4 and 2 close up to 42.
    digits.SetOptions(0xFFFE);
    QTest::keyClicks(&digits, QStringLiteral("4") + separator + "2-");
    EXPECT_EQ(digits.text(), "42");
    digits.SetOptions(0x0001);
    EXPECT_TRUE(digits.AcceptsCharacter('-'));
}

TEST(OwnerDrawListItemTest, MissingColoursFollowTheSystem)
{
    // Fixed palette colours keep the result independent of the desktop's theme.
    QPalette palette;
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Highlight, Qt::blue);
    COwnerDrawListItem item("Protein", 0);
    EXPECT_EQ(item.BackgroundColor(false, palette), QColor(Qt::white));
    EXPECT_EQ(item.BackgroundColor(true, palette), QColor(Qt::blue));
    item.m_background = 0x00C60000; // blue 198 as 0x00BBGGRR
    EXPECT_EQ(item.BackgroundColor(false, palette), QColor(0, 0, 198));
    // A new QImage has undefined contents, so the colour read below must have been painted by
    // Draw.
    QImage image(80, 16, QImage::Format_RGB32);
    QPainter painter(&image);
    item.Draw(&painter, image.rect(), false, false, palette);
    painter.end();
    // The bottom right pixel is the far corner from where a left-aligned text starts, and it shows
    // that the fill reaches the edge of the rectangle.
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
    // Each tick moves on by one frame, so 21 ticks go once round the 20 frames and one further:
    // from frame 0 back to 0 and then to 1.
    for (int tick = 0; tick < 21; ++tick) {
        splash.OnTimer();
    }
    EXPECT_EQ(splash.GetAnimation().GetFrame(), (frame + 1) % 20) << "20 frames, then the first again";
    EXPECT_FALSE(splash.IsCancelled());

    // A click on the splash itself is enough to close it; the question whether to cancel comes
    // only with ConfirmCancel.
    QTest::mouseClick(&splash, Qt::LeftButton);
    EXPECT_TRUE(splash.IsClosed());
    splash.SetText("Closing...");
    EXPECT_EQ(splash.GetStatusText(), "Loading nutrients...") << "later texts are ignored";
    // This is the reply the fixture gives to the question that ConfirmCancel asks.
    answer = mfc::IDNO;
    EXPECT_FALSE(splash.ConfirmCancel("Loading claims..."));
    EXPECT_FALSE(splash.IsClosed()) << "a cancel not confirmed is withdrawn";
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(ShellTest, SplashTextsFitBesideEachOtherUnderThePicture)
{
    CKorvanaSplashDialog splash;
    ASSERT_TRUE(splash.Create(1596, nullptr));
    splash.SetText("Loading nutrient categories list...");
    QCoreApplication::processEvents();
    EXPECT_EQ(splash.GetDlgItemText(1928), "9.4.8");
    ExpectTextsFit(&splash);
    // The picture keeps its area at the top (it is painted down to just
    // above the legal lines), and the animation has its place below it.
    const QWidget* legal = splash.GetDlgItem(IDC_LEGAL_LINE);
    ASSERT_NE(legal, nullptr);
    // The 120 is in dialog units, which grow with the dialog's font, so it is converted to pixels
    // before the comparison.
    EXPECT_GE(legal->geometry().top(), mfc::MapDialogRect(&splash, 0, 0, 0, 120).height());
    const QWidget* animation = splash.GetDlgItem(IDC_ANIMATION);
    ASSERT_NE(animation, nullptr);
    // Together the two checks place the animation no higher than the legal lines and entirely to
    // the left of them.
    EXPECT_GE(animation->geometry().top(), legal->geometry().top());
    EXPECT_LT(animation->geometry().right(), legal->geometry().left());
    SaveShot(&splash, QStringLiteral("splash"));
    splash.DestroyWindow();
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
    // Destroying the box is what enables the parent again; as long as it stands, the main window
    // takes no input.
    box.DestroyWindow();
    EXPECT_TRUE(main.isEnabled());

    // The same object can be shown again after it was destroyed. The last argument decides whether
    // the Cancel button appears.
    ASSERT_TRUE(box.Show(&main, "korvana", true));
    QPushButton* cancel = Find<QPushButton>(&box, "IDCANCEL");
    ASSERT_FALSE(cancel->isHidden());
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(box.WasCancelled());
    // The cast is not checked at run time, so it relies on the dialog creating its Cancel button
    // as a CNotifyButton.
    EXPECT_EQ(static_cast<CNotifyButton*>(cancel)->m_clicked, 1);
    // Cancelling gives the parent back at once, without waiting for DestroyWindow.
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(ShellTest, AboutBoxShowsTheFourPartVersion)
{
    CKorvanaAboutDialog about;
    // The runner is called from DoModal in place of waiting for a user, so the checks happen while
    // the dialog is up.
    mfc::SetDialogRunner([&about](mfc::CDialog& d) {
        const std::string version = d.GetDlgItemText(1928);
        // Four parts are separated by three dots.
        EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 3) << version;
        QCoreApplication::processEvents();
        // The texts beside the picture, none cut or over another.
        ExpectTextsFit(&d, about.GetPictureRect());
        SaveShot(&d, QStringLiteral("about"));
        // The runner returns nothing itself; the IDOK that DoModal gives back comes from this
        // click.
        QTest::mouseClick(Find<QPushButton>(&d, "IDOK"), Qt::LeftButton);
    });
    EXPECT_EQ(about.DoModal(), mfc::IDOK);
    EXPECT_TRUE(about.IsPictureLoaded());
    EXPECT_TRUE(messages.empty());
}

} // namespace
