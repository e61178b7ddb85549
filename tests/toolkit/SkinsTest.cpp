/*
 * Checks how theme lists are parsed and how the shared skin manager changes the look of the whole
 * application. A package path goes through CXTPSkinManagerResourceFile to its Themes.ini text,
 * ParseThemesIni turns that text into entries, and an entry's INI name goes to LoadSkin, whose
 * effect is read back from QApplication's palette and style. That look is global state, so the
 * fixture records it before a test and compares it after unloading. The last test also draws a
 * title bar with the loaded style and measures its colour.
 */
#include "platform/toolkit/Skins.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

namespace {

using toolkit::ParseThemesIni;
using toolkit::XTPSkinThemeEntry;

// An entry is due once a section has both keys, in either order. The part after "File." keeps its
// case and gains ".ini", so "[file.NormalBlue]" gives "NormalBlue.ini" although the prefix is in
// lower case. A value is taken whole, so "NormalSize, LargeFonts" stays one string.
TEST(ThemesIniTest, FileSectionsGiveOneEntryEach)
{
    struct Case
    {
        const char* name;
        const char* text;
        std::vector<XTPSkinThemeEntry> entries;
    };
    const Case cases[] = {
        {"one section",
         "[File.Normal]\nColorSchemes = Blue\nSizes = Normal\n",
         {{"Normal.ini", "Blue", "Normal"}}},
        {"two sections, case and blanks, CRLF",
         "  [file.NormalBlue]\r\n  colorschemes=Default (blue)\r\nSIZES= NormalSize, LargeFonts\r\n"
         "[File.Metallic]\r\nSizes=Normal\r\nColorSchemes=Silver\r\n",
         {{"NormalBlue.ini", "Default (blue)", "NormalSize, LargeFonts"},
          {"Metallic.ini", "Silver", "Normal"}}},
        {"a second pair in one section starts no entry",
         "[File.Normal]\nColorSchemes=Blue\nSizes=Normal\nColorSchemes=Olive\nSizes=Large\n",
         {{"Normal.ini", "Blue", "Normal"}}},
        {"comments are skipped",
         "; [File.Commented]\n[File.Normal]\n;ColorSchemes=No\nColorSchemes=Blue\nSizes=Normal\n",
         {{"Normal.ini", "Blue", "Normal"}}},
        {"another header ends the section",
         "[File.Normal]\nColorSchemes=Blue\n[Documentation]\nSizes=Normal\n",
         {}},
        {"lines outside a file section are skipped", "ColorSchemes=Blue\nSizes=Normal\n", {}},
        {"a key without a value before '=' is no setting", "[File.Normal]\n=Blue\nColorSchemes=Blue\n", {}},
        {"empty text", "", {}},
    };
    // A failed expectation does not stop the loop, so one run reports every broken row by its
    // name.
    for (const Case& c : cases) {
        EXPECT_EQ(ParseThemesIni(QString::fromUtf8(c.text)), c.entries) << c.name;
    }
}

// A failed assertion returns from this helper alone and the caller carries on. The file is flushed
// and closed when the local QFile goes out of scope, so the text is on disk once the helper
// returns.
void WriteFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Every test leaves the program's look as it found it.
class SkinManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Taken before a test loads a skin, because TearDown compares against these two values.
        originalWindow = QApplication::palette().color(QPalette::Window);
        originalStyle = QApplication::style()->name();
        ASSERT_TRUE(folder.isValid());
        package = folder.filePath("Harvest.cjstyles");
        ASSERT_TRUE(QDir().mkpath(package));
        WriteFile(package + "/Themes.ini",
                  "[Documentation]\nAuthor=Us\n[File.Wheat]\nColorSchemes=Wheat\nSizes=Normal\n"
                  "[File.WheatLarge]\nColorSchemes=Wheat\nSizes=Large\n");
        // The tests read this entry back through kSkinDisplayNameString.
        WriteFile(package + "/Strings.ini", "[Strings]\n5000=Harvest\n");
        // The name on disk is in lower case while Themes.ini says "File.Wheat", so loading
        // "Wheat.ini" has to match file names without regard to case, even on a file system that
        // tells them apart.
        WriteFile(package + "/wheat.ini",
                  "[Palette]\nWindow=#f5deb3\nHighlight=#8b4513\n[Metrics]\nStyle=Fusion\n");
        // The style sheet path climbs out of the package folder, which makes this theme one that
        // LoadSkin must refuse.
        WriteFile(package + "/WheatLarge.ini",
                  "[Palette]\nWindow=#f5deb3\n[Metrics]\nFontSize=14\n[StyleSheet]\nFile=../outside.qss\n");
    }
    void TearDown() override
    {
        // The manager is shared by all tests and its options outlast a test, so the full set is
        // put back here. GoogleTest runs this even after a failed assertion in the test body.
        XTPSkinManager()->SetApplyOptions(toolkit::xtpSkinApplyMetrics | toolkit::xtpSkinApplyFrame |
                                          toolkit::xtpSkinApplyColors);
        XTPSkinManager()->UnloadSkin();
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), originalWindow);
        EXPECT_EQ(QApplication::style()->name(), originalStyle);
    }

    QColor originalWindow;
    QString originalStyle;
    // Each test gets a new fixture object, hence a new folder, which is deleted with its packages
    // when the object is destroyed.
    QTemporaryDir folder;
    QString package;
};

TEST_F(SkinManagerTest, PackageIsReadAndItsThemeApplied)
{
    CXTPSkinManagerResourceFile file;
    ASSERT_TRUE(file.Open(package));
    EXPECT_EQ(file.LoadString(toolkit::kSkinDisplayNameString), "Harvest");
    QString themes;
    ASSERT_TRUE(file.ReadThemesIni(themes));
    // "Wheat" and "WheatLarge" count, while the "[Documentation]" section adds no entry.
    ASSERT_EQ(ParseThemesIni(themes).size(), 2U);
    EXPECT_FALSE(file.Open(folder.filePath("Missing.cjstyles")));
    // The folder exists but is not a package, so existence alone is not enough for Open.
    EXPECT_FALSE(file.Open(folder.path()));

    CXTPSkinManager* skins = XTPSkinManager();
    ASSERT_TRUE(skins->LoadSkin(package, "Wheat.ini"));
    EXPECT_TRUE(skins->IsLoaded());
    EXPECT_EQ(skins->GetResourcePath(), package);
    // The name reported is the theme's "Wheat.ini", not the "wheat.ini" found on disk.
    EXPECT_EQ(skins->GetIniFileName(), "Wheat.ini");
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor("#f5deb3"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), QColor("#8b4513"));

    // Without the colours option the palette is the program's own again.
    skins->SetApplyOptions(toolkit::xtpSkinApplyMetrics);
    // New options take effect at once on the loaded skin, with no second LoadSkin.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), originalWindow);
    skins->SetApplyOptions(toolkit::xtpSkinApplyMetrics | toolkit::xtpSkinApplyColors);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor("#f5deb3"));

    // An INI the package lacks, or a style sheet outside it, loads nothing
    // and keeps the skin that was loaded.
    EXPECT_FALSE(skins->LoadSkin(package, "Missing.ini"));
    EXPECT_FALSE(skins->LoadSkin(package, "WheatLarge.ini"));
    EXPECT_EQ(skins->GetIniFileName(), "Wheat.ini");

    // An empty path unloads.
    ASSERT_TRUE(skins->LoadSkin(QString()));
    EXPECT_FALSE(skins->IsLoaded());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), originalWindow);
}

TEST_F(SkinManagerTest, BuiltInSkinsAndSystemStyles)
{
    // The fixture's folder holds just Harvest.cjstyles, so the built-in packages named below have
    // no files behind them.
    CXTPSkinManager* skins = XTPSkinManager();
    // The program's numbered skins load from the styles folder even when
    // their packages are not there; the INI name is matched ignoring case.
    ASSERT_TRUE(skins->LoadSkin(folder.filePath("WinXP.Luna.cjstyles"), "NormalBlue.INI"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), QColor("#316ac5"));
    // No INI name: the package's first theme.
    ASSERT_TRUE(skins->LoadSkin(folder.filePath("Office2007.cjstyles")));
    EXPECT_EQ(skins->GetIniFileName(), "NormalBlue.ini");
    for (const char* name : {"WinXP.Royale.cjstyles", "Vista.cjstyles"}) {
        CXTPSkinManagerResourceFile file;
        ASSERT_TRUE(file.Open(folder.filePath(name))) << name;
        QString themes;
        ASSERT_TRUE(file.ReadThemesIni(themes));
        const auto entries = ParseThemesIni(themes);
        ASSERT_FALSE(entries.empty()) << name;
        // The path the resource file reports and the INI name from its own list must be accepted
        // by LoadSkin as they stand.
        EXPECT_TRUE(skins->LoadSkin(file.GetPath(), entries.front().iniName)) << name;
    }

    const QStringList styles = toolkit::GetSystemStyles();
    ASSERT_FALSE(styles.isEmpty());
    CXTPSkinManagerResourceFile style;
    // A system style is addressed like a package, by the prefix followed by the style's name.
    ASSERT_TRUE(style.Open(toolkit::kSystemStylePrefix + styles.front()));
    EXPECT_EQ(style.LoadString(toolkit::kSkinDisplayNameString), styles.front());
    // Copied now because the next line reuses the same object for an Open that fails.
    const QString path = style.GetPath();
    EXPECT_FALSE(style.Open(toolkit::kSystemStylePrefix + "NoSuchStyle"));
    ASSERT_TRUE(skins->LoadSkin(path, "Normal.ini"));
    // Both sides are lowered, since the listed name and the one the style reports may differ in
    // case.
    EXPECT_EQ(QApplication::style()->name().toLower(), styles.front().toLower());
}

// The luminance contrast of two colours, as the accessibility guidelines
// measure it.
double Contrast(const QColor& a, const QColor& b)
{
    // Relative luminance runs from 0 for black to 1 for white. Each channel is first turned from
    // its gamma-encoded value into linear light, with a straight line near black and a power curve
    // above it. The three weights add up to 1, and green counts most.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter, and 0.05
    // keeps the divisor above zero. White on black gives 1.05 / 0.05 = 21, and two equal colours
    // give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Under every theme of every built-in skin the active window's title, which
// the style writes in white, reads on its bar (Office 2007's was white on
// yellow): the bar as the program's style draws it is measured.
TEST_F(SkinManagerTest, EveryBuiltInSkinDrawsAnActiveTitleWhiteCanBeReadOn)
{
    CXTPSkinManager* skins = XTPSkinManager();
    for (const char* name : {"Office2007.cjstyles", "WinXP.Luna.cjstyles", "WinXP.Royale.cjstyles",
                             "Vista.cjstyles", "Fusion.cjstyles"}) {
        CXTPSkinManagerResourceFile file;
        ASSERT_TRUE(file.Open(folder.filePath(name))) << name;
        QString themes;
        ASSERT_TRUE(file.ReadThemesIni(themes));
        for (const auto& entry : ParseThemesIni(themes)) {
            // Adds the skin and theme to any failure below, as the same checks run for many
            // themes.
            SCOPED_TRACE(std::string(name) + " " + entry.iniName.toStdString());
            ASSERT_TRUE(skins->LoadSkin(file.GetPath(), entry.iniName));
            QImage bar(300, 24, QImage::Format_RGB32);
            bar.fill(Qt::black);
            QStyleOptionTitleBar option;
            option.rect = bar.rect();
            // Read after LoadSkin, so the option carries the colours of the theme under test.
            option.palette = QApplication::palette();
            option.state = QStyle::State_Active | QStyle::State_Enabled;
            option.titleBarState = QStyle::State_Active; // as a window in front sets it
            option.titleBarFlags = Qt::Window;
            // Just the label part is requested and no title text is set, so no button or letter
            // covers the pixel that is sampled.
            option.subControls = QStyle::SC_TitleBarLabel;
            {
                // The inner scope ends the painter before the image is read.
                QPainter painter(&bar);
                QApplication::style()->drawComplexControl(QStyle::CC_TitleBar, &option, &painter);
            }
            // The middle of the 300 by 24 bar, away from borders and rounded corners.
            const QColor drawn = bar.pixelColor(150, 12);
            // Against white, 4.5 means the bar's luminance may be at most 1.05 / 4.5 - 0.05, about
            // 0.183. The grey #767676 just passes and #777777 just fails.
            EXPECT_GE(Contrast(drawn, Qt::white), 4.5) << drawn.name().toStdString();
        }
    }
}

} // namespace
