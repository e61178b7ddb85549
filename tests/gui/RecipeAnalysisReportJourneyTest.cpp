// A recipe's analysis sections on a real display: the user opens a stored
// recipe of USDA foods, chooses Print to PDF, names the file and prints the
// sections the preferences tick: the recipe's information, its spreadsheet
// and its label. The spreadsheet's serving row holds the amounts that the
// USDA files give for the recipe's grams of the food; the label has a page
// of its own with the panel's texts as the recipe's label shows them; the
// recipe's yields, preparation method and ingredient statement follow. The
// recipe's window shows its form above the items with the recipe's lines,
// its notes and the function-key legend below.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/gui/JourneyExit.h"
#include "tests/gui/JourneyQueries.h"
#include "tests/support/SourceTree.h"

#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/UlvoMainFrame.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "foodmodel/Recipe.h"
#include "foundation/text/DisplayText.h"
#include "labelgen/core/LabelProxy.h"
#include "platform/mfc/Frames.h"
#include "reports/analysis/RecipeReport.h"
#include "reports/analysis/RecipeReportWindow.h"
#include "reports/analysis/SpreadsheetWindows.h"
#include "settings/Preferences.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

namespace {

// Every line of a legend field lies whole inside the field: none runs past
// its right edge or below its bottom.
void ExpectLegendWhole(const QPlainTextEdit& legend)
{
    ASSERT_TRUE(legend.isVisible());
    const int margin = static_cast<int>(legend.document()->documentMargin());
    int lines = 0;
    for (QTextBlock block = legend.document()->begin(); block.isValid(); block = block.next()) {
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            ++lines;
            EXPECT_LE(block.layout()->lineAt(i).naturalTextWidth() + margin, legend.viewport()->width())
                << block.text().toStdString();
        }
    }
    EXPECT_GE(lines, 2);
    EXPECT_LE(lines * legend.fontMetrics().lineSpacing() + margin, legend.viewport()->height())
        << lines << " lines in " << legend.viewport()->height() << " pixels";
    // The field is not cut by its pane either.
    QWidget* pane = legend.parentWidget();
    ASSERT_NE(pane, nullptr);
    EXPECT_GE(pane->height(), legend.geometry().bottom() + 1);
}

// The USDA value per 100 g of a food's nutrient number, from the fixture's
// copy of the USDA files.
double UsdaValue(const QString& food, const QString& number)
{
    QProcess xz;
    xz.start(QStringLiteral("xz"),
             {QStringLiteral("-dc"), QString::fromStdString(korvana::test::SourcePath(
                                         "/tests/fixtures/database/usda-sr28/NUT_DATA.txt.xz"))});
    EXPECT_TRUE(xz.waitForFinished(30000));
    const QByteArray prefix = "~" + food.toLatin1() + "~^~" + number.toLatin1() + "~^";
    for (const QByteArray& line : xz.readAllStandardOutput().split('\n')) {
        if (line.startsWith(prefix))
            return line.split('^')[2].toDouble();
    }
    return -1;
}

// The grams of one of a food's household measures in the USDA files.
double UsdaWeight(const QString& food, const QString& measure)
{
    QFile file(
        QString::fromStdString(korvana::test::SourcePath("/tests/fixtures/database/usda-sr28/WEIGHT.txt")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('^');
        if (fields.size() > 4 && fields[0] == "~" + food.toLatin1() + "~" &&
            fields[3] == "~" + measure.toLatin1() + "~")
            return fields[4].toDouble() / fields[2].toDouble();
    }
    return -1;
}

CLongVector Ids(std::initializer_list<int> ids)
{
    CLongVector list;
    for (const int id : ids)
        list.Add(id);
    return list;
}

TEST(RecipeAnalysisReportJourney, TheSpreadsheetAndTheLabelOfARecipeArePrintedToPdf)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CAppEnvironment env;
    CKorvanaApp app;
    InstallRecipeReport(app);
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    frame->resize(1400, 1000);
    _ConnectionPtr connection = app.OpenDatabaseConnection(0);
    ASSERT_NE(connection, nullptr);
    ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"), connection,
                               kImportReplace, true, nullptr));
    const long recipeKey =
        QueryKey(connection,
                 L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Apple butter'");
    ASSERT_GT(recipeKey, 0);
    // The preferences tick the information, the spreadsheet and the label.
    CPreferences* preferences = app.GetPreferences();
    ASSERT_NE(preferences, nullptr);
    CReportSectionChoice choice;
    choice.Ordered = Ids({31, 32, 34, 35, 37, 42, 46, 47, 48});
    choice.Selected = Ids({31, 35, 37, 42, 46, 47});
    preferences->SetReportSectionList(2, 1, choice);
    preferences->ShowNotes = 1;
    preferences->ShowFunctionKeysLegend = 1;

    // The nutrients the user views: energy, fat, sodium and protein.
    CNutrientSelection& viewed = app.GetNutrientsToView();
    viewed.Clear();
    for (const int key : {0, 17, 60, 1})
        ASSERT_TRUE(viewed.AddNutrient(key));

    ASSERT_EQ(app.OpenSelectedItems({CItemKey(recipeKey, 1, 2)}, 2), 1);
    QTest::qWait(200);
    auto* view = dynamic_cast<CRecipeReportView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    // The function-key legend at the window's opening size and narrowed to
    // its smallest: every line whole in the pane.
    {
        mfc::CMDIChildWnd* child = frame->MDIGetActive();
        ASSERT_NE(child, nullptr);
        auto* legend = child->findChild<QPlainTextEdit*>(QStringLiteral("1239"));
        ASSERT_NE(legend, nullptr);
        for (const bool narrowed : {false, true}) {
            SCOPED_TRACE(narrowed ? "narrowed" : "opening size");
            if (narrowed) {
                child->resize(child->minimumWidth(), child->height());
                QTest::qWait(300);
            }
            ExpectLegendWhole(*legend);
            SaveShot(child,
                     narrowed ? QStringLiteral("recipe-legend-narrowed") : QStringLiteral("recipe-legend"));
        }
    }
    frame->MDIGetActive()->showMaximized();
    QTest::qWait(300);
    SaveShot(frame, QStringLiteral("recipe-report"));
    ExpectControlsInside(view);
    // The recipe's frame: the form above with the recipe's lines, the notes
    // and the legend below.
    auto* recipeFrame = dynamic_cast<CRecipeReportChildFrame*>(view->GetParentFrame());
    ASSERT_NE(recipeFrame, nullptr);
    CRecipeReportFormView* form = recipeFrame->GetFormView();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    ExpectControlsInside(form);
    SaveShot(form, QStringLiteral("recipe-report-form"));
    EXPECT_TRUE(form->GetServingsLabel()->text().startsWith(QStringLiteral("Number of Servings: ")))
        << form->GetServingsLabel()->text().toStdString();
    EXPECT_TRUE(form->GetWeightLabel()->text().startsWith(QStringLiteral("Weight: ")))
        << form->GetWeightLabel()->text().toStdString();
    EXPECT_NE(form->findChild<QLineEdit*>(QStringLiteral("1235")), nullptr);
    for (const int pane : {13124, 13122, 13123})
        EXPECT_TRUE(recipeFrame->GetDockingPaneManager()->FindPane(pane)->IsOpen()) << pane;
    EXPECT_GT(view->height(), 200);
    // The window's columns are the nutrients the user views (sodium is not
    // among the ones shown when nothing is chosen).
    QStringList captions;
    for (int i = 0; i < view->GetReportControl()->GetColumns()->GetCount(); ++i)
        captions << view->GetReportControl()->GetColumns()->GetAt(i)->GetCaption();
    EXPECT_TRUE(captions.join(QLatin1Char('|')).contains(QStringLiteral("Sodium")))
        << captions.join(QLatin1Char('|')).toStdString();
    auto* document = dynamic_cast<CRecipeDoc*>(view->GetDocument());
    ASSERT_NE(document, nullptr);
    auto* recipe = dynamic_cast<CRecipe*>(document->GetBaseFood());
    ASSERT_NE(recipe, nullptr);

    // The recipe's items by the USDA files: 2 cup slices of apples, 1 and
    // 1/2 tbsp of salted butter; servings of 100 g.
    const double servingGrams = recipe->GetRawServingWeight();
    ASSERT_EQ(servingGrams, 100);
    const double apples = 2 * UsdaWeight(QStringLiteral("09003"), QStringLiteral("cup slices"));
    const double butter = 1.5 * UsdaWeight(QStringLiteral("01001"), QStringLiteral("tbsp"));
    ASSERT_GT(apples, 0);
    ASSERT_GT(butter, 0);
    std::map<QString, QString> expected;
    for (const auto& [number, name] :
         std::map<QString, QString>{{QStringLiteral("208"), QStringLiteral("energy")},
                                    {QStringLiteral("204"), QStringLiteral("fat")},
                                    {QStringLiteral("307"), QStringLiteral("sodium")},
                                    {QStringLiteral("203"), QStringLiteral("protein")}}) {
        const double whole = (apples * UsdaValue(QStringLiteral("09003"), number) +
                              butter * UsdaValue(QStringLiteral("01001"), number)) /
                             100;
        expected[name] = QString::fromStdString(
            FormatNutrientValueText(whole * servingGrams / (apples + butter), -1, false));
    }

    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("Apple butter analysis.pdf"));
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
        shown.selectFile(pdf);
        return mfc::IDOK;
    });
    std::vector<QString> ticked;
    bool dialogSeen = false;
    QTimer::singleShot(300, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        dialogSeen = true;
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("IDC_PRD_SECTIONS"));
        ASSERT_NE(list, nullptr);
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->checkState() == Qt::Checked)
                ticked.push_back(list->item(row)->text());
        }
        QTest::qWait(200);
        SaveShot(dialog, QStringLiteral("recipe-analysis-print-dialog"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
    });
    // The fixture's foods have no statement names of their own: the report's
    // statement prints their descriptions, which the print asks about once
    // before it goes on.
    const int answerBefore = env.messageAnswer;
    env.messageAnswer = mfc::IDYES;
    env.messages.clear();
    ASSERT_TRUE(mfc::RouteCommand(frame, shell::ID_PRINT_TO_PDF));
    env.messageAnswer = answerBefore;
    SetFileDialogRunner({});
    ASSERT_TRUE(dialogSeen);
    ASSERT_EQ(env.messages.size(), 1u);
    EXPECT_EQ(
        env.messages[0].rfind("The Ingredient Statement section prints names its foods do not give:\n", 0),
        0u)
        << env.messages[0];
    EXPECT_TRUE(env.messages[0].ends_with("\n\nPrint anyway?")) << env.messages[0];
    EXPECT_EQ(ticked, (std::vector<QString>{
                          QStringLiteral("Recipe Info"), QStringLiteral("Yields and Measures"),
                          QStringLiteral("Preparation Method"), QStringLiteral("Ingredient Statement"),
                          QStringLiteral("Label Display"), QStringLiteral("Spreadsheet")}));

    if (const QByteArray shots = qgetenv("KORVANA_GUI_SHOTS"); !shots.isEmpty())
        QFile::copy(pdf, QString::fromLocal8Bit(shots) + QStringLiteral("/recipe-analysis-report.pdf"));
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(process.waitForFinished(20000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2) << text.toStdString();
    // The label's page holds the panel and nothing of the other sections.
    QString labelPage;
    QString spreadsheet;
    for (const QString& page : pages) {
        if (page.contains(QStringLiteral("Nutrition Facts")))
            labelPage = page;
        if (page.contains(QStringLiteral("Spreadsheet")))
            spreadsheet += page;
    }
    ASSERT_FALSE(labelPage.isEmpty()) << text.toStdString();
    EXPECT_FALSE(labelPage.contains(QStringLiteral("Number of Servings")));
    CLabelInterface* label = document->GetLabelProxy();
    ASSERT_NE(label, nullptr);
    for (const int key : {17, 60}) {
        std::string amount;
        std::string percentDV;
        label->FormatNutrient(key, 0, amount, percentDV, label->GetUseAbbreviations());
        EXPECT_TRUE(labelPage.contains(QString::fromStdString(amount))) << amount << "\n"
                                                                        << labelPage.toStdString();
    }
    for (const char* panelText : {"Calories", "Total Fat", "Sodium", "Protein"})
        EXPECT_TRUE(labelPage.contains(QString::fromUtf8(panelText))) << panelText;
    // The recipe's content sections, each under its title.
    for (const char* section : {"Yields and Measures", "Total Yield:", "Preparation Method",
                                "Cook Temperature", "Ingredient Statement", "English Alt. Name:"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(section))) << section << "\n" << text.toStdString();
    // The spreadsheet's serving row: the recipe's name and its amounts.
    ASSERT_FALSE(spreadsheet.isEmpty()) << text.toStdString();
    QString servingRow;
    for (const QString& line : spreadsheet.split(QLatin1Char('\n'))) {
        if (line.trimmed().startsWith(QStringLiteral("Apple butter")))
            servingRow += line + QLatin1Char(' ');
    }
    ASSERT_FALSE(servingRow.isEmpty()) << spreadsheet.toStdString();
    const QStringList cells = servingRow.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const auto& [name, value] : expected)
        EXPECT_TRUE(cells.contains(value))
            << name.toStdString() << " " << value.toStdString() << " not in " << servingRow.toStdString();

    // The label-rounded spreadsheet in a window of its own, from the Reports
    // command, with its switches below.
    app.AddCommandTarget(std::make_unique<CSpreadsheetCommands>());
    frame->MDIActivate(dynamic_cast<mfc::CMDIChildWnd*>(view->GetParentFrame()));
    QTest::qWait(100);
    ASSERT_TRUE(mfc::RouteCommand(frame, ID_REPORT_RECIPE_SPREADSHEET_LABEL_ROUNDED));
    QTest::qWait(300);
    auto* rounded = dynamic_cast<CRecipeSpreadsheetLabelRoundedReportView*>(frame->GetActiveView());
    ASSERT_NE(rounded, nullptr);
    auto* roundedFrame =
        dynamic_cast<CRecipeSpreadsheetLabelRoundedReportChildFrame*>(rounded->GetParentFrame());
    ASSERT_NE(roundedFrame, nullptr);
    ASSERT_NE(roundedFrame->GetFormView(), nullptr);
    EXPECT_TRUE(roundedFrame->GetFormView()->isVisible());
    roundedFrame->showMaximized();
    QTest::qWait(300);
    const bool totalRow = preferences->ShowTotalRow != 0;
    roundedFrame->GetFormView()->GetCheckBox(IDC_SPREADSHEET_SHOW_TOTAL_ROW)->click();
    QTest::qWait(100);
    EXPECT_EQ(preferences->ShowTotalRow != 0, !totalRow);
    SaveShot(frame, QStringLiteral("recipe-spreadsheet-label-rounded"));
    ExpectControlsInside(roundedFrame->GetFormView());
    QStringList roundedCaptions;
    for (int i = 0; i < rounded->GetReportControl()->GetColumns()->GetCount(); ++i)
        roundedCaptions << rounded->GetReportControl()->GetColumns()->GetAt(i)->GetCaption();
    EXPECT_TRUE(roundedCaptions.join(QLatin1Char('|')).contains(QStringLiteral("Sodium")))
        << roundedCaptions.join(QLatin1Char('|')).toStdString();

    connection.reset();
    ExitJourneyProgram(app, frame);
}

} // namespace
