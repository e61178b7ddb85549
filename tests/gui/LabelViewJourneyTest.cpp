// The label view on a real display: the user opens a stored recipe, shows it
// as its label, moves the nutrition-facts panel with the mouse and with the
// arrow keys, zooms to 200 % from the view's context menu, prints the page to
// a PDF file from the toolbar (the view marks, and the print asks about, the
// servings per container the recipe does not state) and saves the recipe.
// The PDF holds the panel's texts and the statements; the moved place is
// stored with the recipe's label layout.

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
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "labeldialogs/ISEdit.h"
#include "labeldialogs/StatementCommands.h"
#include "labelgen/core/LabelProxy.h"
#include "labelmodel/label/Label.h"
#include "labelmodel/label/LabelItem.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelpage/LabelPageLayoutList.h"
#include "labelview/LabelNutritionFacts.h"
#include "labelview/LabelView.h"
#include "labelview/LabelViewCommands.h"
#include "labelview/UPCABarcodeHandler.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "platform/toolkit/CommandBars.h"
#include "resources/resource.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

double QueryDouble(_ConnectionPtr connection, const std::wstring& sql)
{
    _RecordsetPtr rs = connection->Execute(sql, nullptr, 0);
    double value = -1;
    if (rs != nullptr && !rs->GetEndOfFile())
        rs->GetValue(L"N").ToDouble(value);
    return value;
}

// The entry by its name, its letter left out.
QAction* FindAction(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (QString(action->text()).remove(u'&') == text)
            return action;
        if (action->menu() != nullptr) {
            if (QAction* inner = FindAction(action->menu(), text))
                return inner;
        }
    }
    return nullptr;
}

// The program started with the label view and the fixture's recipes
// imported; recipe is Apple butter's key.
void StartWithTheFixtureRecipes(CKorvanaApp& app, const CAppEnvironment& env, CUlvoMainFrame*& frame,
                                _ConnectionPtr& connection, long& recipe)
{
    InstallLabelView(app);
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    frame->resize(1400, 1000);
    connection = app.OpenDatabaseConnection(0);
    ASSERT_NE(connection, nullptr);
    ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"), connection,
                               kImportReplace, true, nullptr));
    recipe =
        QueryKey(connection,
                 L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Apple butter'");
    ASSERT_GT(recipe, 0);
}

TEST(LabelViewJourney, ARecipesLabelIsMovedZoomedPrintedToPdfAndStored)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CAppEnvironment env;
    CKorvanaApp app;
    // The program's statement commands, as it starts with them.
    app.AddCommandTarget(std::make_unique<CStatementCommands>());
    CStatementCommands::SetActiveRecipeSource(&CStatementCommands::ActiveRecipeDocument);
    struct SourceReset
    {
        ~SourceReset() { CStatementCommands::SetActiveRecipeSource({}); }
    } sourceReset;
    CUlvoMainFrame* frame = nullptr;
    _ConnectionPtr connection;
    long recipe = 0;
    StartWithTheFixtureRecipes(app, env, frame, connection, recipe);
    ASSERT_FALSE(HasFatalFailure());

    // The recipe opens as the Open dialog opens it; "Label" shows it as its
    // label in a window of its own.
    ASSERT_EQ(app.OpenSelectedItems({CItemKey(recipe, 1, 2)}, 2), 1);
    // The recipe carries its UPC-A code, as the bar code dialog sets it.
    auto* opened = dynamic_cast<CRecipeDoc*>(frame->GetActiveDocument());
    ASSERT_NE(opened, nullptr);
    CBarcodeData code;
    code.SetDefaults({});
    std::string refusal;
    ASSERT_TRUE(CUPCABarcodeHandler::SetCodeFromDigits("036000291452", code, refusal)) << refusal;
    opened->GetBaseFood()->SetBarcodeData(code);
    ASSERT_TRUE(mfc::RouteCommand(frame, labelview::ID_VIEW_RECIPE_LABEL));
    QTest::qWait(200);
    auto* document = dynamic_cast<CRecipeDoc*>(frame->GetActiveDocument());
    ASSERT_NE(document, nullptr);
    auto* view = dynamic_cast<CLabelProxyView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(frame->MDIGetActive()->windowTitle(), QStringLiteral("Label: Apple butter"));
    // An export of the panel is proposed under the window's title, the blank
    // after its colon kept, and the object's kind.
    EXPECT_EQ(view->ProposedExportName(), " Apple butter Label");
    frame->MDIGetActive()->showMaximized();
    QTest::qWait(300);
    EXPECT_TRUE(env.errors.empty()) << env.errors.front().headline;
    EXPECT_TRUE(env.messages.empty()) << env.messages.front();
    SaveShot(frame, QStringLiteral("label-view-100"));
    ExpectControlsInside(view);
    // The recipe states no servings per container: below the page the view
    // says what the label tool's check says, and where the number is typed.
    auto* mark = view->findChild<QLabel*>(QStringLiteral("LabelPageFaults"));
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->isVisible());
    EXPECT_TRUE(mark->text().startsWith(
        QStringLiteral("\"Servings Per Container\" is printed without its value: item 1 has no servings per "
                       "container in English. Type the number in Label > Settings")))
        << mark->text().toStdString();
    // The window reaches below the screen's edge: the view is pictured by
    // itself, mark and status bar included.
    if (const QString shots = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !shots.isEmpty())
        view->grab().save(QDir(shots).filePath(QStringLiteral("label-view-caption-mark.png")));

    // The panel is selected; the mouse moves it half an inch right and a
    // quarter down, the arrow keys two steps of 1/32 inch further right.
    CLabelViewObject* panel = view->GetSelectedObject();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetObjectType(), kLabelObjectLabel);
    const double left = panel->GetLeft();
    const double top = panel->GetTop();
    QWidget* canvas = view->GetCanvas();
    const QPoint start = view->GetDeviceRect(*panel).center();
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(canvas, start + QPoint(24, 12));
    QTest::mouseMove(canvas, start + QPoint(48, 24));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, start + QPoint(48, 24));
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Right);
    panel = view->GetSelectedObject();
    ASSERT_NE(panel, nullptr);
    EXPECT_NEAR(panel->GetLeft(), left + 0.5 + 2.0 / 32, 1.0 / 96);
    EXPECT_NEAR(panel->GetTop(), top + 0.25, 1.0 / 96);
    EXPECT_EQ(frame->MDIGetActive()->windowTitle(), QStringLiteral("Label: Apple butter *"));

    // 200 % from the context menu.
    std::unique_ptr<QMenu> menu(view->CreateContextMenu());
    QAction* zoom = FindAction(menu.get(), QStringLiteral("200%"));
    ASSERT_NE(zoom, nullptr);
    // The statement dialogs of the recipe are offered there too.
    QAction* statementItem = FindAction(menu.get(), QStringLiteral("Ingredient Statement..."));
    ASSERT_NE(statementItem, nullptr);
    EXPECT_TRUE(statementItem->isEnabled());
    zoom->trigger();
    menu.reset();
    QTest::qWait(200);
    EXPECT_EQ(view->GetPaneText(102), QStringLiteral("Zoom:  200%"));
    SaveShot(frame, QStringLiteral("label-view-200"));

    // Print to PDF from the Standard toolbar.
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("Apple butter.pdf"));
    SetFileDialogRunner([&](CFileDialog& dialog, QFileDialog& shown) {
        EXPECT_EQ(dialog.GetDefaultExt(), "pdf");
        shown.selectFile(pdf);
        return mfc::IDOK;
    });
    // The print asks first, in the program's own message box: the user
    // reads it and prints anyway.
    mfc::SetMessageBoxHandler({});
    QString question;
    QTimer answer;
    answer.setInterval(50);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        answer.stop();
        QTest::qWait(150);
        SaveShot(box, QStringLiteral("label-print-caption-question"));
        ExpectControlsInside(box);
        question = box->text();
        QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    });
    answer.start();
    ASSERT_TRUE(mfc::RouteCommand(frame, shell::ID_PRINT_TO_PDF));
    answer.stop();
    mfc::SetMessageBoxHandler([&env](mfc::MessageBoxRequest& request) {
        env.messages.push_back(request.text);
        return env.messageAnswer;
    });
    SetFileDialogRunner({});
    EXPECT_TRUE(
        question.startsWith(QStringLiteral("The label's panel prints a caption without its value:\n"
                                           "\"Servings Per Container\" is printed without its value")))
        << question.toStdString();
    EXPECT_TRUE(question.endsWith(QStringLiteral("Print anyway?"))) << question.toStdString();
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(process.waitForFinished(20000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput()).simplified();
    std::string statement;
    document->GetLabelProxy()->GetIngredientStatementText(statement, 1, false, false, false, true);
    ASSERT_FALSE(statement.empty());
    const QString firstWords = QString::fromStdString(statement).simplified().left(20);
    for (const QString& expected :
         {QStringLiteral("Nutrition Facts"), QStringLiteral("Calories"), QStringLiteral("Total Fat"),
          QStringLiteral("Apple butter"), firstWords}) {
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " not in " << text.toStdString();
    }

    // With the number typed in the label's settings the view says nothing of
    // the count; what it still says is the statement's: the recipe's foods
    // have no ingredient statement names of their own.
    document->GetLabelProxy()->SetServingsPerContainer("12", 1);
    view->OnUpdate(nullptr, 0, nullptr);
    QTest::qWait(100);
    const std::string remaining = view->GetPageFaultText().toStdString();
    EXPECT_EQ(remaining.find("Servings Per Container"), std::string::npos) << remaining;
    EXPECT_TRUE(remaining.starts_with("The English ingredient statement prints \"")) << remaining;
    EXPECT_EQ(mark->isVisible(), !remaining.empty());

    // The recipe as an exchange file, from the label window.
    const QString qvx = folder.filePath(QStringLiteral("Apple butter.qvx"));
    SetFileDialogRunner([&](CFileDialog& dialog, QFileDialog& shown) {
        EXPECT_EQ(dialog.GetDefaultExt(), "qvx");
        shown.selectFile(qvx);
        return mfc::IDOK;
    });
    ASSERT_TRUE(mfc::RouteCommand(frame, labelview::ID_EXPORT_ITEM));
    SetFileDialogRunner({});
    EXPECT_EQ(env.messages, std::vector<std::string>{"Export succeeded."});
    QFile exported(qvx);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_TRUE(exported.readAll().contains("Apple butter"));
    env.messages.clear();

    // Saved from the Standard toolbar's Save: the recipe's layout holds the
    // place.
    const double movedLeft = panel->GetLeft();
    ASSERT_TRUE(mfc::RouteCommand(frame, shell::ID_FILE_SAVE));
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(frame->MDIGetActive()->windowTitle(), QStringLiteral("Label: Apple butter"));
    const double stored =
        QueryDouble(connection, L"SELECT LabelObjectLeft AS N FROM LabelPageLayout WHERE PrimaryKey = " +
                                    std::to_wstring(recipe) + L" AND LabelObjectType = 2");
    EXPECT_NEAR(stored, movedLeft, 1e-6);

    connection.reset();
    ExitJourneyProgram(app, frame);
}

// Recipe > Ingredient Statement > Edit...: "Program generated" unticked, the
// English text typed, the French and Spanish tabs left as they came. On the
// Canadian label the French statement is the program's text of the foods'
// English descriptions: the view marks it and the print asks; with French
// typed as well, the Mexican label marks and asks about the Spanish one;
// with the English typed into the French tab too, the Canadian label marks
// and asks about English printed under the French heading.
// The printed pages go to the pictures of the journeys.
TEST(LabelViewJourney, AStatementTypedInOneLanguageLeavesTheOthersMarkedAsBuiltText)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CAppEnvironment env;
    CKorvanaApp app;
    app.AddCommandTarget(std::make_unique<CStatementCommands>());
    CStatementCommands::SetActiveRecipeSource(&CStatementCommands::ActiveRecipeDocument);
    struct SourceReset
    {
        ~SourceReset()
        {
            CStatementCommands::SetActiveRecipeSource({});
            mfc::SetDialogRunner({});
            SetFileDialogRunner({});
        }
    } sourceReset;
    CUlvoMainFrame* frame = nullptr;
    _ConnectionPtr connection;
    long recipe = 0;
    StartWithTheFixtureRecipes(app, env, frame, connection, recipe);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(app.OpenSelectedItems({CItemKey(recipe, 1, 2)}, 2), 1);
    auto* document = dynamic_cast<CRecipeDoc*>(frame->GetActiveDocument());
    ASSERT_NE(document, nullptr);
    CBaseFoodInterface* food = document->GetBaseFood();
    ASSERT_NE(food, nullptr);

    // The statement dialog from the Recipe menu, its Edit..., the typed tabs.
    const auto typeStatement = [&](const std::vector<std::pair<int, QString>>& typed) {
        mfc::SetDialogRunner([&](mfc::CDialog& dialog) {
            if (auto* edit = dynamic_cast<CISEditRecipe*>(&dialog)) {
                auto* generated =
                    edit->findChild<QAbstractButton*>(QStringLiteral("IDC_IS_PROGRAM_GENERATED"));
                ASSERT_NE(generated, nullptr);
                if (generated->isChecked())
                    QTest::mouseClick(generated, Qt::LeftButton, {}, QPoint(8, generated->height() / 2));
                auto* tabs = edit->findChild<QTabBar*>(QStringLiteral("IDC_IS_LANGUAGE_TABS"));
                auto* text = edit->findChild<QPlainTextEdit*>(QStringLiteral("IDC_IS_TEXT"));
                ASSERT_NE(tabs, nullptr);
                ASSERT_NE(text, nullptr);
                for (const auto& [tab, words] : typed) {
                    tabs->setCurrentIndex(tab);
                    text->setFocus();
                    text->selectAll();
                    QTest::keyClick(text, Qt::Key_Delete);
                    QTest::keyClicks(text, words);
                }
                // The screen shows what was typed once it has repainted.
                QTest::qWait(150);
                SaveShot(edit, QStringLiteral("statement-typed-in-%1-languages").arg(typed.size()));
                QTest::mouseClick(edit->findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
                return;
            }
            auto* edit = dialog.findChild<QPushButton*>(QStringLiteral("IDC_ISD_EDIT"));
            ASSERT_NE(edit, nullptr);
            QTest::mouseClick(edit, Qt::LeftButton);
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
        });
        ASSERT_TRUE(mfc::RouteCommand(frame, ID_INGREDIENT_STATEMENT));
        mfc::SetDialogRunner({});
        ASSERT_TRUE(food->GetUseStaticIngredientStatement());
    };

    const struct Print
    {
        const char* name;
        int country;
        std::vector<std::pair<int, QString>> typed;
        const char* heading;
        QString mark;
    } prints[] = {
        {"canada",
         1,
         {{0, QStringLiteral("Apples, sugar, cinnamon")}},
         "INGRÉDIENTS: ",
         QStringLiteral("The French ingredient statement prints")},
        {"mexico",
         3,
         {{0, QStringLiteral("Apples, sugar, cinnamon")}, {1, QStringLiteral("Pommes, sucre, cannelle")}},
         "INGREDIENTES: ",
         QStringLiteral("The Spanish ingredient statement prints")},
        // The English typed into the French tab as well: English under the
        // French heading.
        {"canada-english-in-french",
         1,
         {{0, QStringLiteral("Apples, sugar, cinnamon")}, {1, QStringLiteral("Apples, sugar, cinnamon")}},
         "INGRÉDIENTS: ",
         QStringLiteral("is its English text: the label prints English under the French heading")},
    };
    QTemporaryDir folder;
    for (const Print& print : prints) {
        SCOPED_TRACE(print.name);
        typeStatement(print.typed);
        CLabelInterface* label = document->GetLabelProxy();
        ASSERT_NE(label, nullptr);
        label->SetCountryAndLabelType(print.country, 1);
        label->SetBilingual(true);
        for (const int language : {1, 2, 3})
            label->SetServingsPerContainer("12", language);
        ASSERT_TRUE(mfc::RouteCommand(frame, labelview::ID_VIEW_RECIPE_LABEL));
        QTest::qWait(200);
        auto* view = dynamic_cast<CLabelProxyView*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr);
        view->OnUpdate(nullptr, 0, nullptr);
        frame->MDIGetActive()->showMaximized();
        QTest::qWait(200);
        const QString marks = view->GetPageFaultText();
        EXPECT_TRUE(marks.contains(print.mark)) << marks.toStdString();
        EXPECT_TRUE(marks.contains(QStringLiteral("Recipe > Ingredient Statement...")))
            << marks.toStdString();
        EXPECT_FALSE(marks.contains(QStringLiteral("The English ingredient statement")))
            << marks.toStdString();
        if (const QString shots = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !shots.isEmpty())
            view->grab().save(QDir(shots).filePath(QStringLiteral("statement-mark-%1.png").arg(print.name)));

        const QString pdf = folder.filePath(QStringLiteral("%1.pdf").arg(print.name));
        SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
            shown.selectFile(pdf);
            return mfc::IDOK;
        });
        std::vector<std::string> asked;
        mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
            asked.push_back(request.text);
            return mfc::IDYES;
        });
        ASSERT_TRUE(mfc::RouteCommand(frame, shell::ID_PRINT_TO_PDF));
        mfc::SetMessageBoxHandler([&env](mfc::MessageBoxRequest& request) {
            env.messages.push_back(request.text);
            return env.messageAnswer;
        });
        SetFileDialogRunner({});
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_NE(asked[0].find(print.mark.toStdString()), std::string::npos) << asked[0];
        QProcess process;
        process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        ASSERT_TRUE(process.waitForFinished(20000));
        const QString text = QString::fromUtf8(process.readAllStandardOutput()).simplified();
        EXPECT_TRUE(text.contains(QStringLiteral("Apples, sugar, cinnamon"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(print.heading))) << text.toStdString();
        if (const QString shots = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !shots.isEmpty()) {
            QProcess pages;
            pages.start(QStringLiteral("pdftoppm"),
                        {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), pdf,
                         QDir(shots).filePath(QStringLiteral("statement-print-%1").arg(print.name))});
            EXPECT_TRUE(pages.waitForFinished(20000));
        }
    }
    connection.reset();
    ExitJourneyProgram(app, frame);
}

// Advanced Labels: a label of two recipes on a standard panel prints the
// first one's panel and statements alone. The view says which recipe it
// leaves out, and Print to PDF asks once; No writes no file.
TEST(LabelViewJourney, AnAdvancedLabelOfTwoRecipesSaysWhatItsKindDoesNotPrint)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CAppEnvironment env;
    CKorvanaApp app;
    struct RunnerReset
    {
        ~RunnerReset() { SetFileDialogRunner({}); }
    } runnerReset;
    CUlvoMainFrame* frame = nullptr;
    _ConnectionPtr connection;
    long recipe = 0;
    StartWithTheFixtureRecipes(app, env, frame, connection, recipe);
    ASSERT_FALSE(HasFatalFailure());
    const long pasta =
        QueryKey(connection,
                 L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Pasta, Large'");
    ASSERT_GT(pasta, 0);
    long labelKey = -1;
    {
        CBaseFoodInterfaceFactory factory;
        auto label =
            std::unique_ptr<CLabel>(dynamic_cast<CLabel*>(factory.CreateNew(CLabel::kDataType).release()));
        ASSERT_NE(label, nullptr);
        label->SetName("Breakfast pair");
        label->SetLabelOption(CreateLabelOption(0, 1).release());
        for (const long key : {recipe, pasta}) {
            int status = -1;
            auto item = std::make_unique<CLabelItem>(
                key, 1, 2,
                factory.AllocAndLoadFromDB(CItemKey(key, 1, 2), false, connection, status, nullptr));
            ASSERT_EQ(status, 0) << factory.GetErrorText();
            item->CreateLists();
            ASSERT_TRUE(label->AddLabelItem(std::move(item)));
        }
        std::string error;
        ASSERT_EQ(label->SaveToDB(connection, error), 0) << error;
        labelKey = label->GetKey();
    }
    ASSERT_EQ(app.OpenSelectedItems({CItemKey(labelKey, 1, CLabel::kDataType)}, CLabel::kDataType), 1);
    QTest::qWait(200);
    auto* view = dynamic_cast<CLabelReportView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    frame->MDIGetActive()->showMaximized();
    QTest::qWait(300);
    const QString marks = view->GetPageFaultText();
    EXPECT_TRUE(
        marks.contains(QStringLiteral("The label's kind shows the first of its 2 recipes: \"Pasta, Large\" "
                                      "is not printed, neither panel nor statements.")))
        << marks.toStdString();
    SaveShot(frame, QStringLiteral("label-document-two-recipes"));

    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("pair.pdf"));
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
        shown.selectFile(pdf);
        return mfc::IDOK;
    });
    std::vector<std::string> asked;
    mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
        asked.push_back(request.text);
        return mfc::IDNO;
    });
    mfc::RouteCommand(frame, shell::ID_PRINT_TO_PDF);
    mfc::SetMessageBoxHandler([&env](mfc::MessageBoxRequest& request) {
        env.messages.push_back(request.text);
        return env.messageAnswer;
    });
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("\"Pasta, Large\" is not printed"), std::string::npos) << asked[0];
    EXPECT_TRUE(asked[0].ends_with("Print anyway?")) << asked[0];
    EXPECT_FALSE(QFile::exists(pdf));

    connection.reset();
    ExitJourneyProgram(app, frame);
}

// Advanced Labels: a label stored with the recipe on it opens in the label
// view of label documents, with its panel selected and its page drawn.
TEST(LabelViewJourney, AStoredLabelOpensInTheLabelView)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CAppEnvironment env;
    CKorvanaApp app;
    CUlvoMainFrame* frame = nullptr;
    _ConnectionPtr connection;
    long recipe = 0;
    StartWithTheFixtureRecipes(app, env, frame, connection, recipe);
    ASSERT_FALSE(HasFatalFailure());
    long labelKey = -1;
    {
        CBaseFoodInterfaceFactory factory;
        auto label =
            std::unique_ptr<CLabel>(dynamic_cast<CLabel*>(factory.CreateNew(CLabel::kDataType).release()));
        ASSERT_NE(label, nullptr);
        label->SetName("Apple butter jar");
        label->SetLabelOption(CreateLabelOption(0, 1).release());
        int status = -1;
        auto item = std::make_unique<CLabelItem>(
            recipe, 1, 2,
            factory.AllocAndLoadFromDB(CItemKey(recipe, 1, 2), false, connection, status, nullptr));
        ASSERT_EQ(status, 0) << factory.GetErrorText();
        item->CreateLists();
        ASSERT_TRUE(label->AddLabelItem(std::move(item)));
        std::string error;
        ASSERT_EQ(label->SaveToDB(connection, error), 0) << error;
        labelKey = label->GetKey();
    }

    ASSERT_EQ(app.OpenSelectedItems({CItemKey(labelKey, 1, CLabel::kDataType)}, CLabel::kDataType), 1);
    QTest::qWait(200);
    auto* view = dynamic_cast<CLabelReportView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    frame->MDIGetActive()->showMaximized();
    QTest::qWait(300);
    EXPECT_TRUE(env.errors.empty()) << env.errors.front().headline;
    EXPECT_TRUE(env.messages.empty()) << env.messages.front();
    EXPECT_EQ(frame->MDIGetActive()->windowTitle(), QStringLiteral("Label: Apple butter jar"));
    CLabelViewObject* panel = view->GetSelectedObject();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetObjectType(), kLabelObjectLabel);
    const std::string text = panel->GetText();
    EXPECT_EQ(text.rfind("Apple butter jar\r\n\r\nNutrition Facts\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("Total Fat\t"), std::string::npos) << text;
    // The page on screen: the panel's heading in black where its entry is.
    const QImage page = view->GetCanvas()->grab().toImage();
    const QRect rect = view->GetDeviceRect(*panel);
    int dark = 0;
    for (int x = rect.left() + 4; x < rect.left() + 150; ++x)
        for (int y = rect.top() + 4; y < rect.top() + 28; ++y)
            dark += qGray(page.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(dark, 300);
    SaveShot(frame, QStringLiteral("label-document"));
    ExpectControlsInside(view);

    connection.reset();
    ExitJourneyProgram(app, frame);
}

} // namespace
