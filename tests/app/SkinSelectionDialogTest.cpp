// The Skins and Styles dialog: the skins of the program's styles folder and
// the built-in ones, their colour schemes and sizes from Themes.ini, and the
// look applied the moment it is chosen. Each test unloads the skin it loaded.

#include "ShellTestSupport.h"

#include "app/SkinSelectionDialog.h"
#include "settings/PreferenceFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

class SkinSelectionTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        SetProgramFolderOverride(folder.path().toStdString() + "/");
        const QString package = folder.filePath(QStringLiteral("Styles/Test.cjstyles"));
        ASSERT_TRUE(QDir().mkpath(package));
        Write(package + "/Strings.ini", "[Strings]\n5000=Test skin\n");
        Write(package + "/Themes.ini", "; the test skin\n"
                                       "[File.Normal]\n"
                                       "  ColorSchemes = Blue\n"
                                       "Sizes = Normal\n"
                                       "ColorSchemes = Green\n"
                                       "[Documentation]\n"
                                       "ColorSchemes = Red\n"
                                       "Sizes = Huge\n"
                                       "[file.Large]\n"
                                       "ColorSchemes=Blue\n"
                                       "Sizes=Large\n");
        Write(package + "/Normal.ini", "[Palette]\nWindow=#102030\n");
        Write(package + "/Large.ini", "[Palette]\nWindow=#405060\n");
        // A package without themes is left out.
        const QString empty = folder.filePath(QStringLiteral("Styles/Empty.cjstyles"));
        ASSERT_TRUE(QDir().mkpath(empty));
        Write(empty + "/Strings.ini", "[Strings]\n5000=Empty skin\n");
        Write(empty + "/Themes.ini", "[Documentation]\nColorSchemes=Blue\nSizes=Normal\n");
    }
    void TearDown() override
    {
        XTPSkinManager()->UnloadSkin();
        XTPColorManager()->SetLunaTheme(6);
        SetProgramFolderOverride("");
        ShellTest::TearDown();
    }
    static void Write(const QString& path, const char* text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    static QStringList Texts(const QListWidget& list)
    {
        QStringList texts;
        for (int row = 0; row < list.count(); ++row)
            texts << list.item(row)->text();
        return texts;
    }
    static QStringList Texts(const QComboBox& combo)
    {
        QStringList texts;
        for (int i = 0; i < combo.count(); ++i)
            texts << combo.itemText(i);
        return texts;
    }
    static void Select(QListWidget& list, const QString& text)
    {
        const QList<QListWidgetItem*> found = list.findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        list.setCurrentItem(found.front());
    }
    static void Choose(QComboBox& combo, const QString& text)
    {
        const int index = combo.findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo.setCurrentIndex(index);
        emit combo.activated(index);
    }
    QTemporaryDir folder;
};

TEST_F(SkinSelectionTest, ThemesOfTheChosenSkinAreAppliedAtOnce)
{
    CSkinSelectionPropertyPage dialog(nullptr);
    mfc::SetDialogRunner([](mfc::CDialog& shown) {
        auto& skins = dynamic_cast<CSkinSelectionPropertyPage&>(shown);
        QListWidget& list = *skins.GetList();
        QComboBox& colors = *skins.GetColorCombo();
        QComboBox& sizes = *skins.GetSizeCombo();
        EXPECT_EQ(Texts(list), (QStringList{"Fusion", "Office 2007", "Test skin", "Vista", "Windows XP Luna",
                                            "Windows XP Royale"}))
            << "sorted, the themeless package left out";
        // No skin in use: the program's own look, and no skin of the list.
        EXPECT_TRUE(list.selectedItems().isEmpty());
        EXPECT_FALSE(colors.isEnabled());
        EXPECT_TRUE(shown.findChild<QRadioButton*>("IDC_SKINS_DEFAULT")->isChecked());
        EXPECT_TRUE(shown.findChild<QRadioButton*>("IDC_SKINS_THEME_NATIVE")->isChecked());

        // One entry per file section; the second scheme line and the lines
        // outside a section make none.
        Select(list, "Test skin");
        EXPECT_EQ(Texts(colors), QStringList{"Blue"});
        EXPECT_EQ(Texts(sizes), (QStringList{"Normal", "Large"}));
        EXPECT_TRUE(colors.isEnabled());
        EXPECT_EQ(XTPSkinManager()->GetIniFileName(), "Normal.ini");
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor("#102030"));
        Choose(sizes, "Large");
        EXPECT_EQ(XTPSkinManager()->GetIniFileName(), "Large.ini");
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor("#405060"));
        // Without metrics the size is not matched: the first Blue theme.
        shown.findChild<QCheckBox*>("IDC_SKINS_APPLY_METRICS")->click();
        EXPECT_FALSE(sizes.isEnabled());
        Choose(colors, "Blue");
        EXPECT_EQ(XTPSkinManager()->GetIniFileName(), "Normal.ini");

        // Fusion in dark colours, then back to the program's own look.
        Select(list, "Fusion");
        EXPECT_EQ(Texts(colors), (QStringList{"Light", "Dark"}));
        Choose(colors, "Dark");
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor("#353535"));
        EXPECT_EQ(QApplication::palette().color(QPalette::WindowText), QColor("#f0f0f0"));
        shown.findChild<QRadioButton*>("IDC_SKINS_DEFAULT")->click();
        EXPECT_FALSE(XTPSkinManager()->IsLoaded());
        shown.findChild<QRadioButton*>("IDC_SKINS_LUNA")->click();
        EXPECT_TRUE(XTPSkinManager()->GetResourcePath().endsWith("WinXP.Luna.cjstyles"));

        // The command bars' colours: Olive is system theme 2.
        shown.findChild<QRadioButton*>("IDC_SKINS_THEME_OLIVE")->click();
        EXPECT_EQ(XTPColorManager()->GetCurrentSystemTheme(), 2);
        shown.findChild<QRadioButton*>("IDC_SKINS_THEME_OFFICE2003")->click();
        EXPECT_EQ(XTPColorManager()->GetCurrentSystemTheme(), 6);

        // Qt's own styles in place of the folder's skins.
        shown.findChild<QRadioButton*>("IDC_SKINS_SYSTEM_STYLES")->click();
        EXPECT_TRUE(Texts(list).contains("Fusion"));
        EXPECT_FALSE(Texts(list).contains("Test skin"));
        EXPECT_EQ(colors.count(), 0);
    });
    dialog.DoModal();
}

// Opened again, the dialog shows the look in use: the skin chosen last with
// its scheme and size, a default skin by its radio, and no skin of the list
// after the program's own look (which showed Vista).
TEST_F(SkinSelectionTest, ReopenedItShowsTheLookInUse)
{
    const struct
    {
        const char* what;
        std::function<void()> choose;
        const char* radio;    // checked, or null for none
        const char* selected; // the list's selected entry, or null
        const char* scheme;
        const char* size;
    } cases[] = {
        {"a theme of a skin of the folder",
         [this] { XTPSkinManager()->LoadSkin(folder.filePath("Styles/Test.cjstyles"), "Large.ini"); },
         nullptr, "Test skin", "Blue", "Large"},
        {"a default skin",
         [this] {
             XTPSkinManager()->LoadSkin(folder.filePath("Styles/WinXP.Luna.cjstyles"), "NormalBlue.INI");
         },
         "IDC_SKINS_LUNA", "Windows XP Luna", "Blue", "Normal"},
        {"another theme of a default skin",
         [this] {
             XTPSkinManager()->LoadSkin(folder.filePath("Styles/WinXP.Luna.cjstyles"), "NormalMetallic.ini");
         },
         nullptr, "Windows XP Luna", "Silver", "Normal"},
        {"the program's own look", [] { XTPSkinManager()->UnloadSkin(); }, "IDC_SKINS_DEFAULT", nullptr, "",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.choose();
        const QString pathBefore = XTPSkinManager()->GetResourcePath();
        CSkinSelectionPropertyPage dialog(nullptr);
        mfc::SetDialogRunner([&](mfc::CDialog& shown) {
            auto& skins = dynamic_cast<CSkinSelectionPropertyPage&>(shown);
            QListWidget& list = *skins.GetList();
            for (QRadioButton* radio : shown.findChildren<QRadioButton*>()) {
                // The default skins' radios, not the themes' or the sources'.
                if (radio->objectName().startsWith("IDC_SKINS_THEME") ||
                    radio->objectName().endsWith("_STYLES"))
                    continue;
                EXPECT_EQ(radio->isChecked(), c.radio != nullptr && radio->objectName() == c.radio)
                    << radio->objectName().toStdString();
            }
            if (c.selected == nullptr) {
                EXPECT_TRUE(list.selectedItems().isEmpty());
            } else {
                ASSERT_EQ(list.selectedItems().size(), 1);
                EXPECT_EQ(list.selectedItems().front()->text(), c.selected);
            }
            EXPECT_EQ(skins.GetColorCombo()->currentText(), c.scheme);
            EXPECT_EQ(skins.GetSizeCombo()->currentText(), c.size);
            EXPECT_EQ(skins.GetColorCombo()->isEnabled(), c.selected != nullptr);
            // Shown, not loaded again.
            EXPECT_EQ(XTPSkinManager()->GetResourcePath(), pathBefore);
            shown.EndDialog(mfc::IDCANCEL);
        });
        dialog.DoModal();
    }
}

// The option a menu draws an entry with.
class OpenMenu : public QMenu
{
public:
    using QMenu::initStyleOption;
};

// How far apart two colours are: the largest difference of a channel.
int Apart(const QColor& a, const QColor& b)
{
    return std::max(
        {std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// Whether the texts a disabled item is drawn with stand visibly apart from
// an enabled one's: as a Text, a WindowText and a ButtonText role.
std::string SameAsEnabled(const QPalette& enabled, const QPalette& disabled)
{
    std::string same;
    for (const auto& [role, name] :
         {std::pair{QPalette::Text, "Text"}, std::pair{QPalette::WindowText, "WindowText"},
          std::pair{QPalette::ButtonText, "ButtonText"}}) {
        if (Apart(enabled.color(role), disabled.color(role)) < 40)
            same += std::string(" ") + name + " " + disabled.color(role).name().toStdString();
    }
    return same;
}

// The texts of a disabled menu entry, toolbar button, push button and field
// in the look applied now, against the enabled ones'.
void ExpectGreyed(const std::string& look)
{
    QWidget window;
    OpenMenu menu;
    QAction* enabledAction = menu.addAction(QStringLiteral("&Save"));
    QAction* disabledAction = menu.addAction(QStringLiteral("&Close"));
    disabledAction->setEnabled(false);
    QStyleOptionMenuItem enabledItem;
    QStyleOptionMenuItem disabledItem;
    menu.initStyleOption(&enabledItem, enabledAction);
    menu.initStyleOption(&disabledItem, disabledAction);
    EXPECT_EQ(SameAsEnabled(enabledItem.palette, disabledItem.palette), "") << look << ": a menu entry";
    auto* tool = new QToolButton(&window);
    auto* button = new QPushButton(QStringLiteral("OK"), &window);
    auto* field = new QLineEdit(&window);
    for (QWidget* control :
         {static_cast<QWidget*>(tool), static_cast<QWidget*>(button), static_cast<QWidget*>(field)}) {
        QStyleOption enabled;
        enabled.initFrom(control);
        control->setEnabled(false);
        QStyleOption disabled;
        disabled.initFrom(control);
        EXPECT_EQ(SameAsEnabled(enabled.palette, disabled.palette), "")
            << look << ": a " << control->metaObject()->className();
    }
    // A disabled field cannot be typed into: it stands on the window's
    // colour, not on the white of one that takes typing (an empty one looked
    // editable).
    QStyleOption disabledField;
    disabledField.initFrom(field);
    EXPECT_EQ(disabledField.palette.color(QPalette::Base).name(),
              disabledField.palette.color(QPalette::Window).name())
        << look << ": a disabled field's background";
}

// Every look the dialog offers, each of its colour schemes, from the skins
// and from the system's styles, draws what is disabled greyed; and the
// program's own look comes back whole after them.
TEST_F(SkinSelectionTest, EveryLookDrawsDisabledItemsGreyed)
{
    const QPalette own = QApplication::palette();
    ASSERT_NO_FATAL_FAILURE(ExpectGreyed("the program's own look"));
    CSkinSelectionPropertyPage dialog(nullptr);
    mfc::SetDialogRunner([&](mfc::CDialog& shown) {
        auto& skins = dynamic_cast<CSkinSelectionPropertyPage&>(shown);
        QListWidget& list = *skins.GetList();
        QComboBox& colors = *skins.GetColorCombo();
        for (const char* source : {"IDC_SKINS_LOCAL_STYLES", "IDC_SKINS_SYSTEM_STYLES"}) {
            shown.findChild<QRadioButton*>(source)->click();
            ASSERT_GT(list.count(), 0) << source;
            for (const QString& look : Texts(list)) {
                Select(list, look);
                const QStringList schemes = Texts(colors);
                for (const QString& scheme : schemes.isEmpty() ? QStringList{QString()} : schemes) {
                    if (!scheme.isEmpty())
                        Choose(colors, scheme);
                    ASSERT_NO_FATAL_FAILURE(ExpectGreyed((look + " " + scheme).toStdString()));
                }
            }
        }
        shown.findChild<QRadioButton*>("IDC_SKINS_OFFICE2007")->click();
        shown.findChild<QRadioButton*>("IDC_SKINS_DEFAULT")->click();
        EXPECT_EQ(QApplication::palette(), own) << "the program's own colours after the skins";
        ExpectGreyed("the program's own look again");
    });
    dialog.DoModal();
}

} // namespace
