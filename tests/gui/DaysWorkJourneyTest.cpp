// A day's work on the real display, through menus and keys only, in the
// program put together as its executable puts it together: File > New >
// Recipe and its name; two foods added by name through Recipe > Search and
// Add > Name Only and F4, each with its quantity and measure typed; Ctrl+S;
// the label from the Reports menu; the country changed to Canada through
// Label > Settings; the label printed to a PDF through File; then every
// report of the Reports menu opened in turn. Every window on the way is
// pictured (KORVANA_GUI_SHOTS) to be looked at.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/gui/JourneyExit.h"
#include "tests/gui/JourneyQueries.h"
#include "tests/gui/MenuKeys.h"
#include "tests/gui/WholeProgram.h"

#include "app/DocumentMenus.h"
#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/UlvoMainFrame.h"
#include "editors/FoodEditorSheets.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "foundation/text/DisplayText.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelview/LabelView.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Frames.h"
#include "platform/toolkit/PropertyGrid.h"
#include "program/ProgramInstallation.h"
#include "reports/framework/ModifyFoodlistItemDialog.h"
#include "resources/resource.h"
#include "searchui/SelectDocumentDlg.h"
#include "settingsui/GeneralLabelSettings.h"
#include "settingsui/LabelSettingsSheet.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the user types for each food: the search text, the quantity and the
// measure's name, and the food's name the search finds.
struct TypedItem
{
    QString search;
    QString quantity;
    QString measure;
    std::string food;
};

QString ShotName(const QString& text)
{
    QString name;
    for (const QChar c : text.toLower())
        name += c.isLetterOrNumber() ? c : QChar(u'-');
    while (name.contains(QStringLiteral("--")))
        name.replace(QStringLiteral("--"), QStringLiteral("-"));
    return name;
}

class DaysWorkJourney : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        // The program's windows and commands as its executable installs them.
        app_ = std::make_unique<CKorvanaApp>();
        InstallProgram(*app_);
        env_.dialogAction = [this](mfc::CDialog& dialog) { Answer(dialog); };
        ASSERT_TRUE(app_->InitInstance()) << (env_.messages.empty() ? "" : env_.messages.front());
        frame_ = dynamic_cast<CUlvoMainFrame*>(app_->GetMainWindow());
        ASSERT_NE(frame_, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_));
        frame_->resize(1400, 950);
        ASSERT_NO_FATAL_FAILURE(Activate());
        connection_ = app_->OpenDatabaseConnection(0);
        ASSERT_NE(connection_, nullptr);
    }

    void TearDown() override
    {
        SetFileDialogRunner({});
        if (app_ == nullptr)
            return;
        CloseAllPopups();
        env_.dialogAction = {};
        env_.messageAnswer = mfc::IDNO;
        CloseJourneyProgram(*app_);
    }

    // The main window takes the keyboard back (MenuKeys.h).
    void Activate() { TakeKeyboard(frame_); }

    // Every modal dialog of the journey: pictured, then answered by keys as
    // the step that opened it expects.
    void Answer(mfc::CDialog& dialog)
    {
        QTest::qWait(150);
        ExpectControlsInside(&dialog);
        shown_.push_back(dialog.windowTitle());
        SaveShot(&dialog, QStringLiteral("days-work-%1-%2")
                              .arg(shown_.size(), 2, 10, QChar(u'0'))
                              .arg(ShotName(dialog.windowTitle())));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return KeyTarget() != nullptr && KeyTarget()->window() == &dialog; }, 3000))
            << dialog.windowTitle().toStdString() << " does not have the keyboard";
        if (auto* select = dynamic_cast<CSelectRecipeOrIngredientDialog*>(&dialog)) {
            PickFood(*select);
        } else if (auto* modify = dynamic_cast<CModifyFoodlistItemDialog*>(&dialog)) {
            TypeAmount(*modify);
        } else if (auto* settings = dynamic_cast<CLabelSettingsSheetXTP*>(&dialog)) {
            ChooseCanada(*settings);
        } else if (answer_) {
            answer_(dialog);
        } else {
            ADD_FAILURE() << "unexpected dialog " << dialog.windowTitle().toStdString();
            Press(Qt::Key_Escape);
        }
    }

    // The search box holds the name typed (or what the recipe window gave
    // it); Enter searches, Down goes into the found rows, Enter takes the
    // food.
    void PickFood(CSelectRecipeOrIngredientDialog& dialog)
    {
        auto* search = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_SELECT_SEARCH_TEXT"));
        ASSERT_NE(search, nullptr);
        // Search For's mnemonic takes the user to the search box.
        Press(Qt::Key_F, Qt::AltModifier);
        ASSERT_EQ(QApplication::focusWidget(), search);
        Press(Qt::Key_A, Qt::ControlModifier);
        Type(typing_.search);
        Press(Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.GetResultList().GetCount() > 0; }, 5000))
            << "nothing found for " << typing_.search.toStdString();
        SaveShot(&dialog, QStringLiteral("days-work-search-") + ShotName(typing_.search));
        Press(Qt::Key_Down);
        Press(Qt::Key_Return);
    }

    // The quantity, Tab, the measure's name; the measure field shows the
    // measure whose name begins with what was typed; Enter for OK.
    void TypeAmount(CModifyFoodlistItemDialog& dialog)
    {
        auto* quantity = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_MFI_QUANTITY"));
        auto* measure = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_MFI_MEASURE"));
        ASSERT_NE(quantity, nullptr);
        ASSERT_NE(measure, nullptr);
        ASSERT_EQ(QApplication::focusWidget(), quantity);
        Press(Qt::Key_A, Qt::ControlModifier);
        Type(typing_.quantity);
        Press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), measure);
        Type(typing_.measure);
        EXPECT_EQ(measure->text(), typing_.measure);
        SaveShot(&dialog, QStringLiteral("days-work-amount-") + ShotName(typing_.search));
        Press(Qt::Key_Return);
    }

    // The General page's Country row by the keyboard: F2 opens its list, "C"
    // picks Canada, Enter for OK.
    void ChooseCanada(CLabelSettingsSheetXTP& sheet)
    {
        auto* general = dynamic_cast<CLabelSettingsGeneralXTP*>(sheet.GetActivePage());
        ASSERT_NE(general, nullptr) << "the sheet opens on its General page";
        CXTPPropertyGrid* grid = general->GetGrid();
        CXTPPropertyGridItem* country = grid->FindItem(labelsettings::kRowCountry);
        ASSERT_NE(country, nullptr);
        // Keys only: Tab into the grid (on its General heading), Down to the
        // Country row, F2 edits its value.
        for (int tabs = 0; tabs < 5 && QApplication::focusWidget() != grid->GetView(); ++tabs)
            Press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), grid->GetView());
        Press(Qt::Key_Down);
        ASSERT_TRUE(QTest::qWaitFor([&] { return country->IsSelected(); }, 2000));
        Press(Qt::Key_F2);
        Type(QStringLiteral("C"));
        SaveShot(&sheet, QStringLiteral("days-work-settings-country-chosen"));
        // The list closes on the letter that chose; an edit still open takes Enter.
        if (qobject_cast<QComboBox*>(QApplication::focusWidget()) != nullptr)
            Press(Qt::Key_Return);
        EXPECT_EQ(country->GetValue(), QStringLiteral("Canada"));
        SaveShot(&sheet, QStringLiteral("days-work-settings-canada"));
        Press(Qt::Key_Return);
    }

    CRecipeDoc* ActiveRecipe() const { return dynamic_cast<CRecipeDoc*>(frame_->GetActiveDocument()); }

    CAppEnvironment env_;
    WholeProgramRunnersReset runners_;
    std::unique_ptr<CKorvanaApp> app_;
    CUlvoMainFrame* frame_ = nullptr;
    _ConnectionPtr connection_;
    std::vector<QString> shown_;
    TypedItem typing_;
    std::function<void(mfc::CDialog&)> answer_;
};

TEST_F(DaysWorkJourney, ANewRecipeIsMadeSavedLabelledPrintedAndReportedThroughMenusAndKeys)
{
    SaveShot(frame_, QStringLiteral("days-work-00-main-window"));

    // File > New > Recipe...: the recipe's sheet, where the name is typed.
    answer_ = [&](mfc::CDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit Recipe"));
        // Name's mnemonic takes the user to the name.
        Press(Qt::Key_N, Qt::AltModifier);
        Press(Qt::Key_A, Qt::ControlModifier);
        Type(QStringLiteral("Shortbread"));
        SaveShot(&dialog, QStringLiteral("days-work-recipe-named"));
        Press(Qt::Key_Return);
    };
    Press(Qt::Key_F, Qt::AltModifier);
    Press(Qt::Key_N);
    Press(Qt::Key_R);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ActiveRecipe() != nullptr; }, 5000));
    CRecipeDoc* recipe = ActiveRecipe();
    EXPECT_EQ(recipe->GetItemName(), "Shortbread");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell::ShownMenuId(*frame_) == IDR_RECIPE_TEMPLATE; }, 3000));
    ASSERT_NO_FATAL_FAILURE(Activate());
    SaveShot(frame_, QStringLiteral("days-work-new-recipe"));

    // The flour through Recipe > Search and Add > Name Only; the butter by F4.
    answer_ = {};
    typing_ = {QStringLiteral("wheat flour"), QStringLiteral("2"), QStringLiteral("cup"),
               "Wheat flour, white, all-purpose, enriched, bleached"};
    Press(Qt::Key_R, Qt::AltModifier);
    Press(Qt::Key_H);
    Press(Qt::Key_N);
    ASSERT_NO_FATAL_FAILURE(Activate());
    typing_ = {QStringLiteral("butter"), QStringLiteral("100"), QStringLiteral("gram"), "Butter, salted"};
    Press(Qt::Key_F4);
    ASSERT_NO_FATAL_FAILURE(Activate());
    CFoodlist* list = recipe->GetBaseFood()->GetFoodlist();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetFoodlistItemCount(), 2);
    const std::vector<std::vector<std::string>> expected = {
        {"Wheat flour, white, all-purpose, enriched, bleached", "2", "cup"},
        {"Butter, salted", "100", "gram"}};
    for (int i = 0; i < 2; ++i) {
        CFoodlistItem* item = list->GetFoodlistItem(i);
        EXPECT_EQ(item->GetName(), expected[i][0]);
        EXPECT_EQ(item->GetAmountQuantity().GetText(), expected[i][1]);
        EXPECT_EQ(GetMeasureName(item->GetAmountMeasureKey()), expected[i][2]);
    }
    SaveShot(frame_, QStringLiteral("days-work-items-added"));

    // Ctrl+S stores it.
    answer_ = [](mfc::CDialog&) { Press(Qt::Key_Return); };
    Press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recipe->IsModified(); }, 5000));
    const long key =
        QueryKey(connection_, L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = "
                              L"'Shortbread'");
    EXPECT_GE(key, 2000000);
    ASSERT_NO_FATAL_FAILURE(Activate());

    // The label from the Reports menu.
    Press(Qt::Key_P, Qt::AltModifier);
    ChooseByArrows(QStringLiteral("Label Display"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return dynamic_cast<CLabelProxyView*>(frame_->GetActiveView()) != nullptr; }, 5000));
    auto* label = dynamic_cast<CLabelProxyView*>(frame_->GetActiveView());
    QTest::qWait(300);
    SaveShot(frame_, QStringLiteral("days-work-label"));
    ASSERT_NE(label->GetLabelInterface(), nullptr);
    EXPECT_EQ(label->GetLabelInterface()->GetNutritionFactsHeading().find(" / "), std::string::npos);

    // Label > Settings...: Canada; the panel's heading turns bilingual.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() != nullptr; }, 3000));
    Press(Qt::Key_L, Qt::AltModifier);
    Press(Qt::Key_S);
    ASSERT_NO_FATAL_FAILURE(Activate());
    label = dynamic_cast<CLabelProxyView*>(frame_->GetActiveView());
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->GetLabelInterface(), nullptr);
    EXPECT_EQ(label->GetLabelInterface()->GetCountry(), 1);
    EXPECT_NE(label->GetLabelInterface()->GetNutritionFactsHeading().find(" / "), std::string::npos)
        << label->GetLabelInterface()->GetNutritionFactsHeading();
    QTest::qWait(300);
    SaveShot(frame_, QStringLiteral("days-work-label-canada"));

    // File > Print to PDF: the file's name typed in the file dialog; the
    // page carries Canada's panel.
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("shortbread-label.pdf"));
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
        shown.setDirectory(folder.path());
        shown.show();
        static_cast<void>(QTest::qWaitForWindowExposed(&shown));
        shown.activateWindow();
        static_cast<void>(QTest::qWaitForWindowActive(&shown));
        QTest::qWait(150);
        SaveShot(&shown, QStringLiteral("days-work-print-to-pdf-file"));
        Press(Qt::Key_A, Qt::ControlModifier);
        Type(QStringLiteral("shortbread-label.pdf"));
        Press(Qt::Key_Return);
        return shown.result() == QDialog::Accepted ? mfc::IDOK : mfc::IDCANCEL;
    });
    // The new recipe states no servings per container in either language,
    // which the print asks about first; the user prints anyway.
    const std::size_t asked = env_.messages.size();
    env_.messageAnswer = mfc::IDYES;
    Press(Qt::Key_F, Qt::AltModifier);
    Press(Qt::Key_T);
    env_.messageAnswer = mfc::IDOK;
    SetFileDialogRunner({});
    ASSERT_EQ(env_.messages.size(), asked + 1);
    for (const char* caption : {"\"Servings Per Container\" is printed without its value",
                                "\"Portions par contenant\" is printed without its value", "Print anyway?"})
        EXPECT_NE(env_.messages.back().find(caption), std::string::npos) << env_.messages.back();
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished());
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* word : {"Nutrition Facts", "Valeur nutritive", "Calories"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(word))) << word << "\n" << printed.toStdString();
    if (const QByteArray shots = qgetenv("KORVANA_GUI_SHOTS"); !shots.isEmpty())
        QFile::copy(pdf, QString::fromLocal8Bit(shots) + QStringLiteral("/days-work-label.pdf"));
    ASSERT_NO_FATAL_FAILURE(Activate());

    // Every report of the Reports menu in turn, each in a window of its own.
    Press(Qt::Key_P, Qt::AltModifier);
    QMenu* reports = OpenPopup();
    ASSERT_NE(reports, nullptr);
    SaveShot(reports, QStringLiteral("days-work-reports-menu"));
    QStringList entries;
    for (const QString& entry : Entries(reports)) {
        if (!entry.startsWith(u'-') && !QString(entry).remove(u'&').startsWith(QStringLiteral("Export")))
            entries << entry;
    }
    CloseAllPopups();
    std::printf("reports %s\n", entries.join(u'|').toStdString().c_str());
    EXPECT_GE(entries.size(), 4);
    answer_ = [](mfc::CDialog&) { Press(Qt::Key_Escape); };
    for (const QString& entry : entries) {
        const std::size_t dialogsBefore = shown_.size();
        const std::size_t messagesBefore = env_.messages.size();
        QMdiSubWindow* before = frame_->MDIGetActive();
        ASSERT_NO_FATAL_FAILURE(Activate());
        Press(Qt::Key_P, Qt::AltModifier);
        ChooseByArrows(entry);
        // A window, a dialog (Configure...), or for the graphs that compare
        // with a profile the message that the recipe has none.
        const bool opened = QTest::qWaitFor(
            [&] {
                return frame_->MDIGetActive() != before || shown_.size() > dialogsBefore ||
                       env_.messages.size() > messagesBefore;
            },
            5000);
        EXPECT_TRUE(opened) << entry.toStdString() << " opened nothing";
        if (env_.messages.size() > messagesBefore) {
            EXPECT_NE(env_.messages.back().find("You must select a profile"), std::string::npos)
                << entry.toStdString() << ": " << env_.messages.back();
        }
        QTest::qWait(300);
        SaveShot(frame_, QStringLiteral("days-work-report-") + ShotName(entry));
        // The recipe is modified (its label's country changed): one mark.
        if (frame_->MDIGetActive() != before && frame_->MDIGetActive() != nullptr) {
            EXPECT_FALSE(frame_->MDIGetActive()->windowTitle().contains(QStringLiteral("* *")))
                << frame_->MDIGetActive()->windowTitle().toStdString();
        }
        EXPECT_TRUE(env_.errors.empty()) << entry.toStdString() << ": " << env_.errors.front().headline
                                         << ": " << env_.errors.front().message;
        env_.errors.clear();
    }
    for (const QString& title : shown_)
        std::printf("dialog %s\n", title.toStdString().c_str());
    EXPECT_TRUE(env_.errors.empty()) << env_.errors.front().headline << ": " << env_.errors.front().message;
}

} // namespace
