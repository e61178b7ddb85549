// An ingredient's window and a recipe's card on a real display: the user
// opens a stored USDA food as an ingredient; its edit sheet stands at the
// top with the five buttons under it and the report below; Print Preview
// shows the report's pages. Then a recipe is opened, its card is opened from
// the report command, and the card is printed to PDF: the file holds the
// recipe's name. Last a person's recommendations open in the multi-column
// report's window.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/gui/JourneyExit.h"
#include "tests/gui/JourneyQueries.h"
#include "tests/gui/MenuKeys.h"
#include "tests/support/SourceTree.h"

#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/UlvoMainFrame.h"
#include "app/UlvoPropertyPages.h"
#include "editors/FoodEditorSheets.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "foodmodel/BaseFoodInterface.h"
#include "persons/Person.h"
#include "platform/help/Help.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/PrintPreview.h"
#include "reports/analysis/RecipeReport.h"
#include "reports/items/IngredientReport.h"
#include "reports/items/PersonReportForm.h"
#include "reports/items/PersonReportView.h"
#include "reports/items/RecipeCardView.h"
#include "reports/items/RecommendationsReportView.h"
#include "reports/lists/MultiColumnReportWindow.h"
#include "resources/resource.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(IngredientWindowJourney, AFoodOpensAsAnIngredientAndARecipeCardIsPrintedToPdf)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CAppEnvironment env;
    CKorvanaApp app;
    InstallItemEditors(app);
    InstallRecipeReport(app);
    InstallIngredientReport(app);
    app.AddCommandTarget(std::make_unique<CRecipeCardCommands>());
    app.AddCommandTarget(std::make_unique<CRecommendationsReportCommands>());
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    frame->resize(1400, 1100);
    _ConnectionPtr connection = app.OpenDatabaseConnection(0);
    ASSERT_NE(connection, nullptr);
    const long food = QueryKey(
        connection, L"SELECT MIN(PrimaryKey) AS N FROM BaseFoodName WHERE Type = 1 AND PrimaryKey < 2000000");
    ASSERT_GT(food, 0);

    // The food opens as the Open dialog opens it: the ingredient's window.
    ASSERT_EQ(app.OpenSelectedItems({CItemKey(food, 1, 1)}, 1), 1);
    QTest::qWait(300);
    auto* view = dynamic_cast<CIngredientReportView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    auto* document = dynamic_cast<CBaseFoodDocument*>(view->GetDocument());
    ASSERT_NE(document, nullptr);
    const QString name = QString::fromStdString(document->GetBaseFood()->GetNameOfKind(0));
    EXPECT_TRUE(frame->MDIGetActive()->windowTitle().startsWith(QStringLiteral("Ingredient: ") + name))
        << frame->MDIGetActive()->windowTitle().toStdString();
    frame->MDIGetActive()->showMaximized();
    QTest::qWait(300);
    CIngredientReportFormView* form = view->GetIngredientFormView();
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->GetSheet(), nullptr);
    EXPECT_TRUE(form->GetSheet()->isVisible());
    EXPECT_EQ(form->GetDocument(), view->GetDocument());
    // The buttons stand in a centred row under the sheet, Save disabled
    // until something changes.
    const char* buttons[] = {"IDC_SHEET_SAVE", "IDC_SHEET_SAVE_AS", "IDC_SHEET_PRINT", "IDC_SHEET_EXPORT",
                             "IDC_SHEET_CLOSE"};
    int previousRight = -1;
    for (const char* id : buttons) {
        auto* button = form->findChild<QPushButton*>(QString::fromLatin1(id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_TRUE(button->isVisible()) << id;
        EXPECT_GT(button->geometry().top(), form->GetSheet()->geometry().bottom()) << id;
        EXPECT_GT(button->geometry().left(), previousRight) << id;
        previousRight = button->geometry().right();
    }
    EXPECT_FALSE(form->findChild<QPushButton*>(QStringLiteral("IDC_SHEET_SAVE"))->isEnabled());
    const QRect first = form->findChild<QPushButton*>(QStringLiteral("IDC_SHEET_SAVE"))->geometry();
    EXPECT_NEAR(first.left(), form->width() - previousRight - 1, 4) << "the row is centred";
    // The report below the sheet shows the ingredient's information lines.
    CReportControl* control = view->GetReportControl();
    EXPECT_TRUE(control->isVisible());
    ASSERT_GE(control->GetRecords()->GetCount(), 1);
    EXPECT_EQ(control->GetRecords()->GetAt(0)->GetItem(0)->GetCaption(nullptr), name);
    EXPECT_GT(control->mapTo(frame, QPoint(0, 0)).y(), form->mapTo(frame, QPoint(0, 0)).y());
    SaveShot(frame, QStringLiteral("ingredient-window"));
    ExpectControlsInside(form);

    // Print Preview shows the report's pages.
    int previewPages = 0;
    mfc::SetPrintPreviewRunner({});
    QTimer::singleShot(800, [&] {
        QWidget* preview = QApplication::activeModalWidget();
        ASSERT_NE(preview, nullptr);
        if (auto* pages = preview->findChild<QPrintPreviewWidget*>())
            previewPages = pages->pageCount();
        SaveShot(preview, QStringLiteral("ingredient-report-preview"));
        preview->close();
    });
    ASSERT_TRUE(mfc::RouteCommand(frame, shell::ID_FILE_PRINT_PREVIEW));
    EXPECT_GE(previewPages, 1);

    // Export under the sheet writes the report's sections as text.
    QTemporaryDir exportFolder;
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
        EXPECT_EQ(shown.windowTitle(), QStringLiteral("Export Report Sections"));
        shown.selectFile(exportFolder.filePath(QStringLiteral("butter")));
        return mfc::IDOK;
    });
    env.messages.clear();
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("IDC_SHEET_EXPORT")), Qt::LeftButton);
    SetFileDialogRunner({});
    const QStringList written = QDir(exportFolder.path()).entryList({QStringLiteral("*.txt")}, QDir::Files);
    ASSERT_EQ(written.size(), 1) << (env.messages.empty() ? "" : env.messages.front());
    QFile exported(exportFolder.filePath(written.front()));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QString exportedText = QString::fromUtf8(exported.readAll());
    for (const QString& expected : {QStringLiteral("Ingredient Info"), QStringLiteral("Nutrients"), name})
        EXPECT_TRUE(exportedText.contains(expected)) << expected.toStdString();

    // A common name typed on the first page: the document is changed, Save
    // comes on, and once the user turns to the next page the report shows it.
    // The sheet opens on the page last used (another journey may have left
    // it elsewhere), so the user clicks the first page first.
    auto* pages = form->GetSheet()->findChild<QListWidget*>();
    ASSERT_NE(pages, nullptr);
    QTest::mouseClick(pages->viewport(), Qt::LeftButton, {}, pages->visualItemRect(pages->item(0)).center());
    QTest::qWait(100);
    ASSERT_EQ(form->GetSheet()->GetActiveIndex(), 0);
    auto* commonName = form->GetSheet()->findChild<QLineEdit*>(QStringLiteral("IDC_INFO_COMMON_NAME"));
    ASSERT_NE(commonName, nullptr);
    commonName->setFocus();
    QTest::keyClicks(commonName, QStringLiteral("Creamery"));
    QTest::qWait(100);
    EXPECT_TRUE(document->IsModified());
    EXPECT_TRUE(form->findChild<QPushButton*>(QStringLiteral("IDC_SHEET_SAVE"))->isEnabled());
    QTest::mouseClick(pages->viewport(), Qt::LeftButton, {}, pages->visualItemRect(pages->item(1)).center());
    QTest::qWait(200);
    EXPECT_EQ(form->GetSheet()->GetActiveIndex(), 1);
    EXPECT_EQ(control->GetRecords()->GetAt(1)->GetItem(0)->GetCaption(nullptr),
              QStringLiteral("Common Name: Creamery"));
    EXPECT_TRUE(frame->MDIGetActive()->windowTitle().endsWith(QStringLiteral(" *")));
    SaveShot(frame, QStringLiteral("ingredient-window-changed"));

    // F1 on each page of the window: the page's own topic (Groups,
    // Allergens, ...), the item window's for a page without one; Escape
    // closes the help.
    CIngredientFormPropertySheet* sheet = form->GetSheet();
    for (int index = 0; index < sheet->GetPageCount(); ++index) {
        const auto* page = dynamic_cast<CUlvoPropertyPageXTP*>(sheet->GetPage(index));
        ASSERT_NE(page, nullptr);
        SCOPED_TRACE(page->GetTemplateId());
        QTest::mouseClick(pages->viewport(), Qt::LeftButton, {},
                          pages->visualItemRect(pages->item(index)).center());
        QTest::qWait(100);
        ASSERT_EQ(sheet->GetActiveIndex(), index);
        TakeKeyboard(frame);
        Press(Qt::Key_F1);
        // The help window goes when it is closed.
        const QPointer<help::CHelpWindow> shown = help::GetHelpWindow();
        ASSERT_FALSE(shown.isNull());
        ASSERT_TRUE(shown->isVisible());
        const std::vector<help::Topic> topics = help::GetTopics();
        const bool ownTopic = std::any_of(topics.begin(), topics.end(), [page](const help::Topic& topic) {
            return topic.contextId == page->GetTemplateId();
        });
        EXPECT_EQ(shown->GetShownTopic(), ownTopic ? page->GetTemplateId() : IDD_DOC_PROPERTY_SHEET_VIEW);
        QTest::keyClick(shown, Qt::Key_Escape);
        QTest::qWait(100);
        EXPECT_TRUE(shown.isNull() || !shown->isVisible());
        pages->setFocus();
    }

    // Close keeps the sheet's page for the editor's next opening; the change
    // is not saved.
    env.messageAnswer = mfc::IDNO;
    form->GetSheet()->SetActivePage(2);
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("IDC_SHEET_CLOSE")), Qt::LeftButton);
    QTest::qWait(300);
    EXPECT_EQ(GetLastActivePage(1), 2);
    EXPECT_EQ(dynamic_cast<CIngredientReportView*>(frame->GetActiveView()), nullptr);
    SetLastActivePage(1, 0);

    // A recipe, its card opened by the report command and printed to PDF.
    ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"), connection,
                               kImportReplace, true, nullptr));
    const long recipe =
        QueryKey(connection,
                 L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Apple butter'");
    ASSERT_GT(recipe, 0);
    ASSERT_EQ(app.OpenSelectedItems({CItemKey(recipe, 1, 2)}, 2), 1);
    QTest::qWait(200);
    ASSERT_TRUE(mfc::RouteCommand(frame, items::ID_REPORT_RECIPE_CARD));
    QTest::qWait(300);
    auto* card = dynamic_cast<CRecipeCardView*>(frame->GetActiveView());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(frame->MDIGetActive()->windowTitle(), QStringLiteral("Recipe Card: Apple butter"));
    SaveShot(frame, QStringLiteral("recipe-card"));
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("Apple butter card.pdf"));
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
        shown.selectFile(pdf);
        return mfc::IDOK;
    });
    ASSERT_TRUE(mfc::RouteCommand(frame, shell::ID_PRINT_TO_PDF));
    SetFileDialogRunner({});
    if (const QByteArray shots = qgetenv("KORVANA_GUI_SHOTS"); !shots.isEmpty())
        QFile::copy(pdf, QString::fromLocal8Bit(shots) + QStringLiteral("/recipe-card.pdf"));
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardOutput()).contains(QStringLiteral("Apple butter")));

    // A person's recommendations. No menu opens a person here, so the
    // person's document is made in code and shown in the person's window;
    // from that window the report command opens the recommendations in the
    // multi-column report's window, and asked again from there brings the
    // same view forward.
    const auto recommendationsEnabled = [frame] {
        mfc::CCmdUI ui(items::ID_REPORT_PERSON_RECOMMENDATIONS);
        mfc::UpdateCommandUI(frame, ui);
        return ui.IsEnabled();
    };
    EXPECT_FALSE(recommendationsEnabled());
    auto* personDocument = new CPersonDoc;
    {
        auto person = std::make_unique<CPerson>(CItemKey(2'000'101, 1, CPerson::kDataType));
        ASSERT_TRUE(person->CreateLists());
        person->SetFirstName("Anna");
        person->SetLastName("Berg");
        person->GetProfile().Set(-1, 30, 177, 70, 0, 1, 0);
        ASSERT_TRUE(person->SetRecommendationOverride(1, 65, 0));
        personDocument->SetBaseFood(std::move(person));
    }
    personDocument->SetTitle("Anna Berg");
    CPersonReportView* personView = OpenPersonReport(*personDocument);
    ASSERT_NE(personView, nullptr);
    QTest::qWait(300);
    EXPECT_EQ(frame->GetActiveView(), personView);
    EXPECT_EQ(frame->MDIGetActive()->windowTitle(), QStringLiteral("Person: Anna Berg"));
    ASSERT_NE(personView->GetFormView(), nullptr);
    EXPECT_TRUE(personView->GetFormView()->isVisible());
    EXPECT_EQ(personView->GetShownSection(), 5);
    auto* personTabs =
        personView->GetFormView()->findChild<QTabBar*>(QString::number(items::IDC_PERSON_TABS));
    ASSERT_NE(personTabs, nullptr);
    EXPECT_EQ(personTabs->count(), 3);
    EXPECT_TRUE(personTabs->isVisible());
    EXPECT_GT(personTabs->height(), 10);
    SaveShot(frame, QStringLiteral("person-window"));
    mfc::CMDIChildWnd* personFrame = frame->MDIGetActive();
    EXPECT_TRUE(recommendationsEnabled());
    ASSERT_TRUE(mfc::RouteCommand(frame, items::ID_REPORT_PERSON_RECOMMENDATIONS));
    QTest::qWait(300);
    auto* recommendations = dynamic_cast<CRecommendationsReportView*>(frame->GetActiveView());
    ASSERT_NE(recommendations, nullptr);
    EXPECT_EQ(frame->GetActiveView(), recommendations);
    EXPECT_EQ(frame->MDIGetActive()->windowTitle(), QStringLiteral("Recommendations: Anna Berg"));
    EXPECT_TRUE(recommendationsEnabled());
    ASSERT_TRUE(mfc::RouteCommand(frame, items::ID_REPORT_PERSON_RECOMMENDATIONS));
    EXPECT_EQ(frame->GetActiveView(), recommendations);
    // The option pane above shows only the group count.
    auto* options = dynamic_cast<CMultiColumnReportChildFrame*>(frame->MDIGetActive());
    ASSERT_NE(options, nullptr);
    ASSERT_NE(options->GetFormView(), nullptr);
    EXPECT_TRUE(options->GetFormView()->isVisible());
    for (const int hidden : {IDC_MULTICOL_PER_SERVING, IDC_MULTICOL_PER_100G, IDC_MULTICOL_RECOMMENDATION})
        EXPECT_FALSE(options->GetFormView()->findChild<QWidget*>(QString::number(hidden))->isVisible())
            << hidden;
    EXPECT_TRUE(
        options->GetFormView()->findChild<QWidget*>(QString::number(IDC_MULTICOL_COUNT_SPIN))->isVisible());
    // The protein row holds the person's own amount, named as the user reads it.
    const std::string text = recommendations->GetReportText('\t');
    EXPECT_EQ(text.rfind("Nutrients\tRcmd", 0), 0u) << text;
    EXPECT_NE(text.find("Protein (g)\t65.00"), std::string::npos) << text;
    frame->MDIGetActive()->resize(760, 640);
    QTest::qWait(200);
    SaveShot(frame, QStringLiteral("recommendations"));
    frame->MDIGetActive()->close();
    QTest::qWait(200);
    personFrame->close();
    QTest::qWait(200);

    connection.reset();
    ExitJourneyProgram(app, frame);
}
