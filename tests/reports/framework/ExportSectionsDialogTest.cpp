// "Export Report Sections" on a started application with a recipe open in
// its document report: the dialog lists the sections the export may write,
// ticked as the print-and-export choice says; OK needs a destination and a
// ticked section; the clipboard and the text file get the ticked sections'
// text and nothing else; replacing a file is asked only when a file is
// written; Bar Graph asks for the recipe's profile.

#include "tests/app/StartedApp.h"

#include "app/ExportFileDialog.h"
#include "app/MainMenus.h"
#include "foodmodel/Recipe.h"
#include "reports/framework/RecipeItemsReport.h"
#include "settings/Preferences.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

CLongVector Ids(std::initializer_list<int> ids)
{
    CLongVector list;
    for (const int id : ids)
        list.Add(id);
    return list;
}

std::vector<int> Vector(const CLongVector& ids)
{
    std::vector<int> out;
    for (int i = 0; i < ids.GetCount(); ++i)
        out.push_back(ids.GetAt(i));
    return out;
}

// The list as the user reads it: each title, "+" when ticked.
std::vector<std::string> Listed(QFileDialog& dialog)
{
    std::vector<std::string> listed;
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("IDC_EXPORT_SECTIONS"));
    if (list == nullptr)
        return listed;
    for (int row = 0; row < list->count(); ++row)
        listed.push_back(list->item(row)->text().toStdString() +
                         (list->item(row)->checkState() == Qt::Checked ? "+" : ""));
    return listed;
}

// Ticks exactly the named sections.
void Tick(QFileDialog& dialog, const std::vector<std::string>& titles)
{
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("IDC_EXPORT_SECTIONS"));
    ASSERT_NE(list, nullptr);
    for (int row = 0; row < list->count(); ++row) {
        const bool on =
            std::find(titles.begin(), titles.end(), list->item(row)->text().toStdString()) != titles.end();
        list->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

// Sets a destination check as a click does.
void SetDestination(QFileDialog& dialog, const char* name, bool on)
{
    auto* box = dialog.findChild<QCheckBox*>(QString::fromLatin1(name));
    ASSERT_NE(box, nullptr) << name;
    if (box->isChecked() != on)
        box->click();
}

QPushButton* Accept(QFileDialog& dialog)
{
    auto* box = dialog.findChild<QDialogButtonBox*>();
    for (QAbstractButton* button : box->buttons()) {
        if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
            return qobject_cast<QPushButton*>(button);
    }
    return nullptr;
}

class ExportSectionsDialog : public korvana::test::StartedApp
{
protected:
    void SetUp() override
    {
        // As the started application of the app tests, with the recipe's
        // document report installed before the start (the document
        // templates take it then): its text is the ticked sections'.
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        conn_ = Connect();
        korvana::db::BuildDatabase(conn_, {}, korvana::test::SourcePath("/tests/fixtures/database"));
        env_ = std::make_unique<CAppEnvironment>();
        env_->WriteIni({{"Provider", "SQLite"}, {"DatabaseName", "fixture"}});
        app_ = std::make_unique<korvana::test::CStartedTestApp>();
        app_->connection = Database().ConnectionString();
        InstallRecipeItemsReport(*app_);
        ASSERT_TRUE(app_->InitInstance()) << (env_->messages.empty() ? "" : env_->messages.front());
        ASSERT_EQ(app_->IsConnected(), 1);
        ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"), conn_,
                                   kImportReplace, true, nullptr));
        env_->messages.clear();
        env_->errors.clear();
        preferences_ = app_->GetPreferences();
        ASSERT_NE(preferences_, nullptr);
        CReportSectionChoice choice;
        choice.Ordered = Ids({31, 32, 33, 34, 35, 39, 46, 51});
        choice.Selected = Ids({31, 32, 34, 46});
        preferences_->SetReportSectionList(2, 1, choice);
        preferences_->ShowCost = 0;
        preferences_->ExportReportFlags = 1;
        document_ = OpenRecipe(RecipeKey(L"Apple butter"));
        ASSERT_NE(document_, nullptr);
        ASSERT_NE(dynamic_cast<CRecipeItemsReportView*>(app_->FindReportView(document_, 2)), nullptr);
        folder_ = QString::fromStdString(env_->Path("export.d"));
        ASSERT_TRUE(QDir().mkpath(folder_));
        savedClipboard_ = QGuiApplication::clipboard()->text();
    }
    void TearDown() override
    {
        if (!IsSkipped())
            QGuiApplication::clipboard()->setText(savedClipboard_);
        StartedApp::TearDown();
    }

    // Runs the export command with the answer given to its dialog.
    int Export(const std::function<int(CFileDialog&, QFileDialog&)>& answer)
    {
        SetFileDialogRunner(answer);
        const int done = app_->ExportReportText(document_);
        SetFileDialogRunner({});
        return done;
    }

    // The recipe view's export text for exactly these sections, as the
    // command writes it.
    std::string TextOf(std::initializer_list<int> sections)
    {
        CReportSectionChoice choice = preferences_->GetReportSectionList(2, 1);
        const CReportSectionChoice saved = choice;
        choice.Selected = Ids(sections);
        preferences_->SetReportSectionList(2, 1, choice);
        std::string text;
        app_->FindReportView(document_, 2)->AppendExportText(text, 0);
        preferences_->SetReportSectionList(2, 1, saved);
        return text + "\r\n";
    }

    CPreferences* preferences_ = nullptr;
    CBaseFoodDocument* document_ = nullptr;
    QString folder_;
    QString savedClipboard_;
};

TEST_P(ExportSectionsDialog, ListsTheExportableSectionsAsTheChoiceTicksThem)
{
    const struct
    {
        int showCost;
        std::vector<std::string> listed;
    } cases[] = {
        // Recipe Items (33) and Label Display (46) have no place here; the
        // cost preference changes nothing for a recipe, whose report has no
        // Costs section.
        {0, {"Recipe Info+", "Foodlist+", "Nutrients+", "Yields and Measures", "Notes", "Bar Graph"}},
        {1, {"Recipe Info+", "Foodlist+", "Nutrients+", "Yields and Measures", "Notes", "Bar Graph"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.showCost);
        preferences_->ShowCost = c.showCost;
        std::vector<std::string> listed;
        std::string title;
        EXPECT_EQ(Export([&](CFileDialog&, QFileDialog& shown) {
                      listed = Listed(shown);
                      title = shown.windowTitle().toStdString();
                      // Its picture, to look at, when a folder is named.
                      const QString shots = qEnvironmentVariable("KORVANA_GUI_SHOTS");
                      if (!shots.isEmpty()) {
                          shown.show();
                          QTest::qWait(100);
                          QDir().mkpath(shots);
                          shown.grab().save(QDir(shots).filePath(
                              QStringLiteral("export-sections-offscreen-%1.png").arg(c.showCost)));
                          shown.hide();
                      }
                      return mfc::IDCANCEL;
                  }),
                  0);
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(title, "Export Report Sections");
    }
}

TEST_P(ExportSectionsDialog, OkNeedsADestinationAndATickedSection)
{
    bool checked = false;
    Export([&](CFileDialog& dialog, QFileDialog& shown) {
        auto* exportDialog = dynamic_cast<CExportFileDialog*>(&dialog);
        QPushButton* ok = Accept(shown);
        auto* toFile = shown.findChild<QCheckBox*>(QStringLiteral("IDC_EXPORT_SINGLE_TEXT_FILE"));
        auto* toClipboard = shown.findChild<QCheckBox*>(QStringLiteral("IDC_EXPORT_CLIPBOARD"));
        EXPECT_TRUE(exportDialog != nullptr && ok != nullptr && toFile != nullptr && toClipboard != nullptr);
        if (exportDialog == nullptr || ok == nullptr || toFile == nullptr || toClipboard == nullptr)
            return mfc::IDCANCEL;
        // The last export's destination: the text file.
        EXPECT_TRUE(toFile->isChecked());
        EXPECT_FALSE(toClipboard->isChecked());
        shown.selectFile(folder_ + "/report");
        EXPECT_TRUE(ok->isEnabled());

        // No section ticked: no OK, even when a name is typed again.
        Tick(shown, {});
        EXPECT_FALSE(ok->isEnabled());
        shown.selectFile(folder_ + "/other");
        EXPECT_FALSE(ok->isEnabled());
        // Every change is in the working choice at once; Label Display,
        // which is not listed, keeps its flag.
        EXPECT_EQ(Vector(preferences_->GetSelectedReportSectionIds(2)), std::vector<int>{46});
        Tick(shown, {"Notes"});
        EXPECT_TRUE(ok->isEnabled());
        EXPECT_EQ(Vector(preferences_->GetSelectedReportSectionIds(2)), (std::vector<int>{39, 46}));

        // No destination: no OK.
        toFile->click();
        EXPECT_FALSE(ok->isEnabled());
        // The clipboard alone: OK, and no question about replacing a file.
        toClipboard->click();
        EXPECT_TRUE(ok->isEnabled());
        EXPECT_EQ(dialog.m_ofn.Flags & OFN_OVERWRITEPROMPT, 0u);
        toFile->click();
        EXPECT_NE(dialog.m_ofn.Flags & OFN_OVERWRITEPROMPT, 0u);

        // Select all ticks every section; Bar Graph asks for the recipe's
        // profile, and without one (the question answered No) is left out.
        auto* all = shown.findChild<QCheckBox*>(QStringLiteral("IDC_EXPORT_SELECT_ALL"));
        EXPECT_NE(all, nullptr);
        if (all != nullptr)
            all->click();
        EXPECT_EQ(Listed(shown), (std::vector<std::string>{"Recipe Info+", "Foodlist+", "Nutrients+",
                                                           "Yields and Measures+", "Notes+", "Bar Graph"}));
        checked = true;
        return mfc::IDCANCEL;
    });
    EXPECT_TRUE(checked);
}

TEST_P(ExportSectionsDialog, TheClipboardAndTheFileGetTheTickedSectionsOnly)
{
    const std::string nutrientsOnly = TextOf({34});
    const std::string infoAndFoodlist = TextOf({31, 32});
    ASSERT_NE(nutrientsOnly, infoAndFoodlist);
    ASSERT_NE(nutrientsOnly.find("Nutrients\r\n"), std::string::npos) << nutrientsOnly;
    ASSERT_NE(infoAndFoodlist.find("Recipe Info\r\n"), std::string::npos) << infoAndFoodlist;

    // Nutrients to the clipboard only; the name chosen is an existing file,
    // which is neither asked about nor written.
    const QString existing = folder_ + "/kept.txt";
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    EXPECT_EQ(Export([&](CFileDialog&, QFileDialog& shown) {
                  Tick(shown, {"Nutrients"});
                  SetDestination(shown, "IDC_EXPORT_SINGLE_TEXT_FILE", false);
                  SetDestination(shown, "IDC_EXPORT_CLIPBOARD", true);
                  shown.selectFile(existing);
                  return mfc::IDOK;
              }),
              CExportFileDialog::kExportToClipboard);
    const std::string copied = QGuiApplication::clipboard()->text().toStdString();
    EXPECT_EQ(copied, nutrientsOnly);
    EXPECT_EQ(copied.find("Recipe Info"), std::string::npos);
    EXPECT_EQ(copied.find("Foodlist"), std::string::npos);
    EXPECT_TRUE(env_->messages.empty()) << env_->messages.front();
    QFile kept(existing);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("kept"));
    kept.close();
    EXPECT_EQ(preferences_->ExportReportFlags, 2u);

    // The next time the clipboard is ticked at start. Recipe Info and
    // Foodlist to the file only, over the existing file once allowed.
    env_->messageAnswer = mfc::IDYES;
    bool clipboardAtStart = false;
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    EXPECT_EQ(Export([&](CFileDialog&, QFileDialog& shown) {
                  clipboardAtStart =
                      shown.findChild<QCheckBox*>(QStringLiteral("IDC_EXPORT_CLIPBOARD"))->isChecked();
                  Tick(shown, {"Recipe Info", "Foodlist"});
                  SetDestination(shown, "IDC_EXPORT_SINGLE_TEXT_FILE", true);
                  SetDestination(shown, "IDC_EXPORT_CLIPBOARD", false);
                  shown.selectFile(folder_ + "/kept.doc");
                  return mfc::IDOK;
              }),
              CExportFileDialog::kExportToFile);
    EXPECT_TRUE(clipboardAtStart);
    EXPECT_EQ(env_->messages, (std::vector<std::string>{existing.toStdString() +
                                                            " already exists.\nDo you want to replace it?",
                                                        "Export completed successfully"}));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const std::string written = kept.readAll().toStdString();
    EXPECT_EQ(written, infoAndFoodlist);
    EXPECT_EQ(written.find("\r\nNutrients\r\n"), std::string::npos);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_EQ(preferences_->ExportReportFlags, 1u);
    EXPECT_FALSE(QFile::exists(folder_ + "/kept.doc"));
}

TEST_P(ExportSectionsDialog, BarGraphWithoutAProfileIsUntickedUnlessOneIsChosen)
{
    auto* recipe = dynamic_cast<CRecipe*>(document_->GetBaseFood());
    ASSERT_NE(recipe, nullptr);
    const std::string asked = "You must select a profile to view the Bar Graph and/or the MyPlate report. "
                              "Would you like to select a profile?";
    const struct
    {
        const char* name;
        int answer;
        bool setsProfile;
        int selectorCalls;
        bool ticked;
    } cases[] = {{"declined", mfc::IDNO, false, 0, false},
                 {"editor cancelled", mfc::IDYES, false, 1, false},
                 {"profile chosen", mfc::IDYES, true, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recipe->SetCompareProfile(CItemKey(-1, 1, 5));
        env_->messages.clear();
        env_->messageAnswer = c.answer;
        int calls = 0;
        app_->SetProfileSelector([&](CBaseFoodDocument& chosen) {
            ++calls;
            EXPECT_EQ(&chosen, document_);
            if (c.setsProfile)
                recipe->SetCompareProfile(CItemKey(100, 1, 5));
            return c.setsProfile;
        });
        std::vector<std::string> listed;
        Export([&](CFileDialog&, QFileDialog& shown) {
            Tick(shown, {"Nutrients", "Bar Graph"});
            listed = Listed(shown);
            return mfc::IDCANCEL;
        });
        EXPECT_EQ(env_->messages, std::vector<std::string>{asked});
        EXPECT_EQ(calls, c.selectorCalls);
        EXPECT_EQ(std::find(listed.begin(), listed.end(), "Bar Graph+") != listed.end(), c.ticked);
        EXPECT_EQ(preferences_->GetSelectedReportSectionIds(2).HasKey(51), c.ticked);
    }
    app_->SetProfileSelector({});
    recipe->SetCompareProfile(CItemKey(-1, 1, 5));
}

KORVANA_ON_BOTH_BACKENDS(ExportSectionsDialog);

} // namespace
