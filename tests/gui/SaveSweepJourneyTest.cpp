// "Saved" means stored, on a real display, once per database engine and in
// one start of the program as its executable puts it together: in the
// ingredient's window (its Name, Common Name and User Code, a Nutrients cell)
// the recipe's window (its notes, and its Edit Recipe sheet) and the label's
// window (its name in Label > Settings) the user
// types a new value and, without leaving the field, saves by each way there
// is: the window's own Save button, Ctrl+S, File > Save, the toolbar's Save,
// Save As, and the questions of Close (Ctrl+W) and File > Close All answered
// Yes. After each the item is read back through a connection of the test's
// own and compared with what the window showed, then opened again and
// compared once more. Last, a change typed and left in its field goes with
// File > Exit answered Yes.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/gui/JourneyQueries.h"
#include "tests/gui/MenuKeys.h"
#include "tests/gui/WholeProgram.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestDatabase.h"

#include "app/CheckBoxTreeCtrl.h"
#include "app/DocumentMenus.h"
#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/UlvoMainFrame.h"
#include "database/DatabaseBuilder.h"
#include "editors/FoodEditorSheets.h"
#include "editors/NutrientsPage.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foundation/types/NutrientFormatOption.h"
#include "labelmodel/label/LabelInterface.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/toolkit/CommandBars.h"
#include "platform/toolkit/PropertyGrid.h"
#include "program/ProgramInstallation.h"
#include "reports/items/IngredientReport.h"
#include "resources/resource.h"
#include "settingsui/GeneralLabelSettings.h"
#include "settingsui/LabelSettingsSheet.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace save_sweep {

constexpr int kIngredient = 1;
constexpr int kRecipe = 2;
constexpr int kLabel = 18;
constexpr int kProtein = 1;
constexpr int kWholeItem = 99;
constexpr int kRecipesGroup = 10;

// The item's membership of the Recipes group, as the sweep compares it.
QString Membership(const CBaseFoodInterface& item)
{
    CLongVector groups;
    item.GetGroups(groups);
    return groups.HasKey(kRecipesGroup) ? QStringLiteral("in Recipes") : QStringLiteral("not in Recipes");
}

class CSweepApp : public CKorvanaApp
{
public:
    std::wstring connection;

    bool CheckSingleInstance() override { return false; }
    void ShowSplashScreen() override {}
    bool ConnectToDatabase(bool) override { return ConnectWithString(connection, false) == 1; }
};

class SaveSweepJourney;

// A place the user types into: how the text is typed there (the focus left
// in it), what the window shows there, and what the item read back holds.
struct Field
{
    const char* name;
    int dataType;
    std::function<void(SaveSweepJourney&, const QString&)> type;
    std::function<QString(SaveSweepJourney&)> shown;
    std::function<QString(SaveSweepJourney&, CBaseFoodInterface&)> stored;
    // Save As names the copy itself: the field's text is not what it stores.
    bool isName = false;
    // A box ticked, not a text typed: what it shows is its tick.
    bool ticks = false;
};

// A way of saving; closes: the window goes with it.
struct Path
{
    const char* name;
    std::function<void(SaveSweepJourney&)> save;
    bool closes = false;
    bool savesAs = false;
    bool formOnly = false;
};

class SaveSweepJourney : public korvana::test::BackendTest
{
public:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        conn_ = Connect();
        korvana::db::BuildDatabase(conn_, {}, korvana::test::SourcePath("/tests/fixtures/database"));
        env_ = std::make_unique<CAppEnvironment>();
        env_->WriteIni({{"Provider", "SQLite"}, {"DatabaseName", "fixture"}});
        // Audit entries and other dialogs a save may bring are confirmed.
        env_->dialogAction = [](mfc::CDialog& dialog) { dialog.OnOK(); };
        app_ = std::make_unique<CSweepApp>();
        app_->connection = Database().ConnectionString();
        InstallProgram(*app_);
        ASSERT_TRUE(app_->InitInstance()) << (env_->messages.empty() ? "" : env_->messages.front());
        frame_ = dynamic_cast<CUlvoMainFrame*>(app_->GetMainWindow());
        ASSERT_NE(frame_, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_));
        frame_->resize(1300, 1000);
        app_->SetSaveAsDialogRunner(
            [this](CBaseFoodDocument& document, std::string& name, int&, int&, long& newKey) {
                name = document.GetItemName() + " " + std::to_string(++copies_);
                newKey = -1;
                return mfc::IDOK;
            });
        ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"), conn_,
                                   kImportReplace, true, nullptr));
        keys_[kRecipe] = QueryKey(
            conn_,
            L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Apple butter'");
        ASSERT_GT(keys_[kRecipe], 0);
        // The user's ingredient, made new and stored as the user makes it.
        env_->dialogAction = [](mfc::CDialog& dialog) {
            if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_INFO_NAME")))
                edit->setText(QStringLiteral("Sweep cheese"));
            if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_INFO_QUANTITY")))
                edit->setText(QStringLiteral("100"));
            dialog.OnOK();
        };
        CBaseFoodDocument* ingredient = app_->NewDocumentOfType(kIngredient);
        ASSERT_NE(ingredient, nullptr);
        env_->dialogAction = [](mfc::CDialog& dialog) { dialog.OnOK(); };
        ASSERT_TRUE(ingredient->SaveItem());
        keys_[kIngredient] = ingredient->GetBaseFood()->GetKey();
        ASSERT_GE(keys_[kIngredient], 2000000);
        ingredient->GetViews().front()->GetParentFrame()->GetFrameWidget()->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Document(kIngredient) == nullptr; }, 3000));
        // The user's label of the recipe, made new and stored.
        ASSERT_NO_FATAL_FAILURE(Open(kRecipe));
        env_->dialogAction = [](mfc::CDialog& dialog) {
            if (dialog.GetDialogTemplateId() == IDD_NEW_ITEM_NAME)
                dialog.SetDlgItemText(IDC_NEW_ITEM_NAME, "Sweep label");
            dialog.OnOK();
        };
        CBaseFoodDocument* label = app_->NewDocumentOfType(kLabel);
        ASSERT_NE(label, nullptr);
        env_->dialogAction = [](mfc::CDialog& dialog) { dialog.OnOK(); };
        auto* labelItem = dynamic_cast<CLabelInterface*>(label->GetBaseFood());
        ASSERT_NE(labelItem, nullptr);
        labelItem->AddFoodItem(*Document(kRecipe)->GetBaseFood());
        ASSERT_TRUE(label->SaveItem());
        keys_[kLabel] = label->GetBaseFood()->GetKey();
        ASSERT_GE(keys_[kLabel], 2000000);
        label->GetViews().front()->GetParentFrame()->GetFrameWidget()->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Document(kLabel) == nullptr; }, 3000));
        env_->messages.clear();
    }

    void TearDown() override
    {
        if (app_ != nullptr) {
            env_->messageAnswer = mfc::IDNO;
            env_->dialogAction = [](mfc::CDialog& dialog) { dialog.OnCancel(); };
            if (QWidget* window = app_->GetMainWidget()) {
                app_->CloseAllDocuments();
                window->close();
                QApplication::processEvents();
                delete window;
            }
            app_->m_pMainWnd = nullptr;
            app_->ExitInstance();
            app_.reset();
        }
        ForgetLastActivePages();
        env_.reset();
        conn_.reset();
        BackendTest::TearDown();
    }

    // The document of the kind that is open, or null.
    CBaseFoodDocument* Document(int dataType) const
    {
        for (mfc::CDocument* open : app_->GetOpenDocuments())
            if (auto* document = dynamic_cast<CBaseFoodDocument*>(open);
                document != nullptr && document->GetBaseFood() != nullptr &&
                document->GetBaseFood()->GetDataType() == dataType)
                return document;
        return nullptr;
    }

    // The item's window in front, opened when it is not, with the keyboard.
    void Open(int dataType)
    {
        CBaseFoodDocument* document = Document(dataType);
        if (document == nullptr)
            document = app_->OpenDocumentByKey(CItemKey(static_cast<int>(keys_[dataType]), 1, dataType));
        ASSERT_NE(document, nullptr);
        auto* child = dynamic_cast<mfc::CMDIChildWnd*>(document->GetViews().front()->GetParentFrame());
        ASSERT_NE(child, nullptr);
        frame_->MDIActivate(child);
        child->showMaximized();
        ASSERT_NO_FATAL_FAILURE(TakeKeyboard(frame_));
        QTest::qWait(100);
    }

    CIngredientReportFormView* Form() const
    {
        CBaseFoodDocument* document = Document(kIngredient);
        for (mfc::CView* view : document != nullptr ? document->GetViews() : std::vector<mfc::CView*>{})
            if (auto* form = dynamic_cast<CIngredientReportFormView*>(view))
                return form;
        return nullptr;
    }

    template <typename Widget>
    Widget* InWindow(const QString& name) const
    {
        QMdiSubWindow* window = frame_->MDIGetActive();
        return window != nullptr ? window->findChild<Widget*>(name) : nullptr;
    }

    // The ingredient's sheet on its page, turned as the user turns it.
    void IngredientPage(int page)
    {
        CIngredientReportFormView* form = Form();
        ASSERT_NE(form, nullptr);
        form->GetSheet()->SetActivePage(page);
        QTest::qWait(50);
    }

    // Clicks into the field, selects what it holds and types over it.
    void TypeInto(QWidget* field, const QString& text)
    {
        ASSERT_NE(field, nullptr);
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(5, field->height() / 2));
        ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 2000));
        Press(Qt::Key_A, Qt::ControlModifier);
        Type(text);
        // The command bars follow on their idle round.
        QTest::qWait(250);
    }

    CNutrientsListReportCtrlXTP* NutrientList() const
    {
        CIngredientReportFormView* form = Form();
        auto* page = form != nullptr
                         ? dynamic_cast<CBaseFoodNutrientsPageXTP*>(form->GetSheet()->GetActivePage())
                         : nullptr;
        return page != nullptr ? page->GetList() : nullptr;
    }

    // Chooses the menu-bar entry of the command by mouse.
    void ClickCommand(int id)
    {
        const QString name = QStringLiteral("CommandBarControl%1").arg(id);
        QMenuBar* bar = frame_->menuBar();
        for (QAction* title : bar->actions()) {
            QMenu* menu = title->menu();
            if (menu == nullptr || !title->isVisible())
                continue;
            // The entry as the menu shows it (opening it builds its entries anew).
            const auto entry = [&]() -> QAction* {
                for (QAction* action : menu->actions())
                    if (action->objectName() == name && action->isVisible())
                        return action;
                return nullptr;
            };
            emit menu->aboutToShow();
            if (entry() == nullptr)
                continue;
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == menu; }, 3000));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
            QAction* shown = entry();
            ASSERT_NE(shown, nullptr);
            ASSERT_TRUE(shown->isEnabled()) << "greyed: " << shown->text().toStdString();
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(shown).center());
            QTest::qWait(100);
            return;
        }
        FAIL() << "no menu entry for command " << id;
    }

    void ClickToolbarSave()
    {
        QToolButton* save = nullptr;
        for (QToolBar* bar : frame_->findChildren<QToolBar*>())
            for (QAction* action : bar->actions())
                if (action->objectName() == QStringLiteral("CommandBarControl%1").arg(shell::ID_FILE_SAVE))
                    save = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        ASSERT_NE(save, nullptr);
        ASSERT_TRUE(save->isEnabled()) << "the toolbar's Save is greyed";
        QTest::mouseClick(save, Qt::LeftButton);
        QTest::qWait(100);
    }

    // The item as stored under the key, loaded through the test's connection.
    std::unique_ptr<CBaseFoodInterface> Load(int dataType, long key) const
    {
        CBaseFoodInterfaceFactory factory;
        int status = -1;
        std::unique_ptr<CBaseFoodInterface> item = factory.AllocAndLoadFromDB(
            CItemKey(static_cast<int>(key), 1, dataType), false, conn_, status, nullptr);
        EXPECT_EQ(status, 0) << factory.GetErrorText();
        return item;
    }

    static QString Protein(CBaseFoodInterface& item)
    {
        CNutrientFormatOption whole(CMeasuredQuantity(1.0, kWholeItem), 1, 1);
        // The ingredient is 100 grams: its cells show the amounts of its whole.
        return QString::number(item.GetNutrientValue(kProtein, whole));
    }

    _ConnectionPtr conn_;
    std::unique_ptr<CAppEnvironment> env_;
    std::unique_ptr<CSweepApp> app_;
    QPointer<CUlvoMainFrame> frame_;
    std::map<int, long> keys_;
    int copies_ = 0;
    WholeProgramRunnersReset runners_;
};

namespace {

Field InfoField(const char* name, const char* id, bool isName,
                std::function<std::string(CBaseFoodInterface&)> stored)
{
    return {name,
            kIngredient,
            [id](SaveSweepJourney& test, const QString& text) {
                ASSERT_NO_FATAL_FAILURE(test.IngredientPage(0));
                test.TypeInto(test.Form()->GetSheet()->findChild<QLineEdit*>(QString::fromLatin1(id)), text);
            },
            [id](SaveSweepJourney& test) {
                auto* edit = test.Form() != nullptr
                                 ? test.Form()->GetSheet()->findChild<QLineEdit*>(QString::fromLatin1(id))
                                 : nullptr;
                if (edit != nullptr && !edit->isVisible())
                    test.IngredientPage(0);
                return edit != nullptr ? edit->text() : QStringLiteral("<no window>");
            },
            [stored](SaveSweepJourney&, CBaseFoodInterface& item) {
                return QString::fromStdString(stored(item));
            },
            isName};
}

std::vector<Field> Fields()
{
    std::vector<Field> fields = {
        InfoField("Ingredient > Name", "IDC_INFO_NAME", true,
                  [](CBaseFoodInterface& item) { return item.GetName(); }),
        InfoField("Ingredient > Common Name", "IDC_INFO_COMMON_NAME", false,
                  [](CBaseFoodInterface& item) { return item.GetCommonName(); }),
        InfoField("Ingredient > User Code", "IDC_INFO_USER_CODE", false,
                  [](CBaseFoodInterface& item) { return item.GetUserCode(); }),
    };
    // A Nutrients cell whose editor is still open: what the window shows of
    // it is the protein of the item it holds, which the store must hold too.
    fields.push_back(
        {"Nutrients > Protein cell", kIngredient,
         [](SaveSweepJourney& test, const QString& text) {
             ASSERT_NO_FATAL_FAILURE(test.IngredientPage(1));
             CNutrientsListReportCtrlXTP* list = test.NutrientList();
             ASSERT_NE(list, nullptr);
             CXTPReportRow* row = list->FindRow(kProtein);
             ASSERT_NE(row, nullptr);
             const QRect cell = list->GetCellRect(row, list->GetColumns()->GetAt(list->GetValueColumn()));
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
             if (!list->IsEditing())
                 QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
             ASSERT_TRUE(QTest::qWaitFor([&] { return list->IsEditing(); }, 2000));
             Press(Qt::Key_A, Qt::ControlModifier);
             Type(QString::number(text.mid(text.lastIndexOf(u' ') + 1).toInt() % 50 + 3));
             QTest::qWait(250);
         },
         [](SaveSweepJourney& test) {
             // The open editor's text, else the cell's, as a number.
             CNutrientsListReportCtrlXTP* list = test.Form() != nullptr ? test.NutrientList() : nullptr;
             if (list == nullptr)
                 return QStringLiteral("<no window>");
             if (list->IsEditing())
                 if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
                     return QString::number(editor->text().toDouble());
             CXTPReportRow* row = list->FindRow(kProtein);
             return row != nullptr ? QString::number(row->GetRecord()
                                                         ->GetItem(list->GetValueColumn())
                                                         ->GetCaption(nullptr)
                                                         .toDouble())
                                   : QStringLiteral("<no row>");
         },
         [](SaveSweepJourney&, CBaseFoodInterface& item) { return SaveSweepJourney::Protein(item); }});
    fields.push_back({"Recipe window > Notes", kRecipe,
                      [](SaveSweepJourney& test, const QString& text) {
                          test.TypeInto(test.InWindow<QPlainTextEdit>(QString::number(IDC_RECIPE_NOTES)),
                                        text);
                      },
                      [](SaveSweepJourney& test) {
                          auto* notes = test.InWindow<QPlainTextEdit>(QString::number(IDC_RECIPE_NOTES));
                          return notes != nullptr ? notes->toPlainText() : QStringLiteral("<no window>");
                      },
                      [](SaveSweepJourney&, CBaseFoodInterface& item) {
                          return QString::fromStdString(item.GetNotes());
                      }});
    // The Edit Recipe sheet: the name typed and OK pressed with the focus
    // still in it; the window's title shows it.
    fields.push_back(
        {"Edit Recipe sheet > Name", kRecipe,
         [](SaveSweepJourney& test, const QString& text) {
             test.env_->dialogAction = [&test, text](mfc::CDialog& dialog) {
                 auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_INFO_NAME"));
                 auto* sheet = dynamic_cast<mfc::CPropertySheet*>(&dialog);
                 if (name == nullptr || sheet == nullptr) {
                     dialog.OnOK();
                     return;
                 }
                 dialog.show();
                 static_cast<void>(QTest::qWaitForWindowExposed(&dialog));
                 name->setFocus();
                 name->selectAll();
                 QTest::keyClicks(name, text);
                 sheet->PressButton(mfc::PSBTN_OK);
             };
             test.ClickCommand(ID_EDIT_RECIPE);
             test.env_->dialogAction = [](mfc::CDialog& dialog) { dialog.OnOK(); };
             // The sheet gone, the window takes the keyboard back.
             ASSERT_NO_FATAL_FAILURE(TakeKeyboard(test.frame_));
             QTest::qWait(250);
         },
         [](SaveSweepJourney& test) {
             CBaseFoodDocument* document = test.Document(kRecipe);
             return document != nullptr ? QString::fromStdString(document->GetItemName())
                                        : QStringLiteral("<no window>");
         },
         [](SaveSweepJourney&, CBaseFoodInterface& item) { return QString::fromStdString(item.GetName()); },
         true});
    // The Edit Recipe sheet's Groups page: the Recipes group turned over by a
    // press on its box and by the space bar, then OK; what the window holds
    // is the recipe's membership.
    for (const bool space : {false, true}) {
        fields.push_back(
            {space ? "Edit Recipe sheet > Groups, space bar" : "Edit Recipe sheet > Groups, pressed", kRecipe,
             [space](SaveSweepJourney& test, const QString&) {
                 test.env_->dialogAction = [space](mfc::CDialog& dialog) {
                     auto* sheet = dynamic_cast<mfc::CPropertySheet*>(&dialog);
                     if (sheet == nullptr) {
                         dialog.OnOK();
                         return;
                     }
                     dialog.show();
                     static_cast<void>(QTest::qWaitForWindowExposed(&dialog));
                     for (int page = 0; page < sheet->GetPageCount(); ++page) {
                         if (sheet->GetPage(page)->GetCaption() == "Groups") {
                             ASSERT_TRUE(sheet->SetActivePage(page));
                         }
                     }
                     auto* tree =
                         dialog.findChild<CCheckBoxTreeCtrl*>(QStringLiteral("IDC_ITEM_GROUPS_TREE"));
                     ASSERT_NE(tree, nullptr);
                     QTreeWidgetItem* item = tree->FindItemByKey(kRecipesGroup);
                     ASSERT_NE(item, nullptr);
                     tree->scrollToItem(item);
                     QTest::qWait(50);
                     if (space) {
                         tree->setFocus();
                         tree->setCurrentItem(item);
                         QTest::keyClick(tree, Qt::Key_Space);
                     } else {
                         const QRect row = tree->visualItemRect(item);
                         QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                                           QPoint(row.left() + 8, row.center().y()));
                     }
                     sheet->PressButton(mfc::PSBTN_OK);
                 };
                 test.ClickCommand(ID_EDIT_RECIPE);
                 test.env_->dialogAction = [](mfc::CDialog& dialog) { dialog.OnOK(); };
                 ASSERT_NO_FATAL_FAILURE(TakeKeyboard(test.frame_));
                 QTest::qWait(250);
             },
             [](SaveSweepJourney& test) {
                 CBaseFoodDocument* document = test.Document(kRecipe);
                 return document != nullptr ? Membership(*document->GetBaseFood())
                                            : QStringLiteral("<no window>");
             },
             [](SaveSweepJourney&, CBaseFoodInterface& item) { return Membership(item); }, false, true});
    }
    // Label > Settings, its Voluntary page: the first nutrient's check box
    // turned over by a press and by the space bar, then OK; what the window
    // holds is whether the label lists that nutrient.
    auto voluntary = std::make_shared<int>(-1);
    const auto listed = [voluntary](CBaseFoodInterface* item) {
        const auto* label = dynamic_cast<const CLabelInterface*>(item);
        if (label == nullptr || *voluntary < 0)
            return QStringLiteral("<no label>");
        return label->IsVoluntaryNutrient(*voluntary) ? QStringLiteral("listed")
                                                      : QStringLiteral("not listed");
    };
    for (const bool space : {false, true}) {
        fields.push_back(
            {space ? "Label Settings > Voluntary, space bar" : "Label Settings > Voluntary, pressed", kLabel,
             [space, voluntary](SaveSweepJourney& test, const QString&) {
                 test.env_->dialogAction = [space, voluntary](mfc::CDialog& dialog) {
                     auto* sheet = dynamic_cast<CLabelSettingsSheetXTP*>(&dialog);
                     if (sheet == nullptr) {
                         dialog.OnOK();
                         return;
                     }
                     dialog.show();
                     static_cast<void>(QTest::qWaitForWindowExposed(&dialog));
                     CLabelSettingsVoluntaryXTP* page = nullptr;
                     for (int i = 0; i < sheet->GetPageCount() && page == nullptr; ++i) {
                         page = dynamic_cast<CLabelSettingsVoluntaryXTP*>(sheet->GetPage(i));
                         if (page != nullptr) {
                             ASSERT_TRUE(sheet->SetActivePage(i));
                         }
                     }
                     ASSERT_NE(page, nullptr) << "no Voluntary page";
                     ASSERT_NE(page->GetGrid(), nullptr);
                     // The first nutrient's check box of the first category that lists any.
                     CXTPPropertyGridItem* row = nullptr;
                     CXTPPropertyGridItems* categories = page->GetGrid()->GetCategories();
                     for (int c = 0; c < categories->GetCount() && row == nullptr; ++c) {
                         CXTPPropertyGridItems* rows = categories->GetAt(c)->GetChilds();
                         for (int r = 0; r < rows->GetCount() && row == nullptr; ++r)
                             if (rows->GetAt(r)->GetCheckBoxState() >= 0)
                                 row = rows->GetAt(r);
                     }
                     ASSERT_NE(row, nullptr) << "no nutrient to list";
                     row->Select();
                     QTest::qWait(50);
                     *voluntary = row->GetID();
                     QTreeView* view = page->GetGrid()->GetView();
                     if (space) {
                         view->setFocus();
                         QTest::keyClick(view, Qt::Key_Space);
                     } else {
                         const QPoint box(view->header()->sectionPosition(1) + 8,
                                          row->GetItemRect().center().y());
                         QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box);
                     }
                     QTest::qWait(50);
                     sheet->PressButton(mfc::PSBTN_OK);
                 };
                 test.ClickCommand(shell::ID_LABEL_MENU_SETTINGS);
                 test.env_->dialogAction = [](mfc::CDialog& dialog) { dialog.OnOK(); };
                 ASSERT_NO_FATAL_FAILURE(TakeKeyboard(test.frame_));
                 QTest::qWait(250);
             },
             [listed](SaveSweepJourney& test) {
                 CBaseFoodDocument* document = test.Document(kLabel);
                 return document != nullptr ? listed(document->GetBaseFood()) : QStringLiteral("<no window>");
             },
             [listed](SaveSweepJourney&, CBaseFoodInterface& item) { return listed(&item); }, false, true});
    }
    // Label > Settings: the label's name typed into its row of the General
    // page, OK pressed with the row's editor still open.
    fields.push_back(
        {"Label Settings > Name", kLabel,
         [](SaveSweepJourney& test, const QString& text) {
             test.env_->dialogAction = [&test, text](mfc::CDialog& dialog) {
                 auto* sheet = dynamic_cast<CLabelSettingsSheetXTP*>(&dialog);
                 if (sheet == nullptr) {
                     dialog.OnOK();
                     return;
                 }
                 dialog.show();
                 static_cast<void>(QTest::qWaitForWindowExposed(&dialog));
                 // The page whose grid has the Name row (the first, General).
                 CLabelGridPageXTP* general = nullptr;
                 CXTPPropertyGridItem* row = nullptr;
                 for (int page = 0; page < sheet->GetPageCount() && row == nullptr; ++page) {
                     ASSERT_TRUE(sheet->SetActivePage(page));
                     general = dynamic_cast<CLabelGridPageXTP*>(sheet->GetPage(page));
                     if (general != nullptr && general->GetGrid() != nullptr)
                         row = general->GetGrid()->FindItem(labelsettings::kRowName);
                 }
                 ASSERT_NE(row, nullptr) << "no Name row";
                 QTest::qWait(100);
                 QTreeView* view = general->GetGrid()->GetView();
                 const QPoint value(view->header()->sectionPosition(1) + 8, row->GetItemRect().center().y());
                 QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, value);
                 QTest::qWait(100);
                 auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                 if (editor == nullptr) {
                     QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, value);
                     QTest::qWait(100);
                     editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                 }
                 ASSERT_NE(editor, nullptr) << "no editor in the Name row";
                 editor->selectAll();
                 QTest::keyClicks(editor, text);
                 sheet->PressButton(mfc::PSBTN_OK);
             };
             test.ClickCommand(shell::ID_LABEL_MENU_SETTINGS);
             test.env_->dialogAction = [](mfc::CDialog& dialog) { dialog.OnOK(); };
             ASSERT_NO_FATAL_FAILURE(TakeKeyboard(test.frame_));
             QTest::qWait(250);
         },
         [](SaveSweepJourney& test) {
             CBaseFoodDocument* document = test.Document(kLabel);
             return document != nullptr ? QString::fromStdString(document->GetItemName())
                                        : QStringLiteral("<no window>");
         },
         [](SaveSweepJourney&, CBaseFoodInterface& item) { return QString::fromStdString(item.GetName()); },
         true});
    return fields;
}

std::vector<Path> Paths()
{
    return {
        {"the window's Save button",
         [](SaveSweepJourney& test) {
             auto* button = test.Form()->findChild<QPushButton*>(QStringLiteral("IDC_SHEET_SAVE"));
             ASSERT_NE(button, nullptr);
             ASSERT_TRUE(button->isEnabled()) << "the window's Save is greyed";
             QTest::mouseClick(button, Qt::LeftButton);
         },
         false, false, true},
        {"Ctrl+S", [](SaveSweepJourney&) { Press(Qt::Key_S, Qt::ControlModifier); }},
        {"File > Save", [](SaveSweepJourney& test) { test.ClickCommand(shell::ID_FILE_SAVE); }},
        {"the toolbar's Save", [](SaveSweepJourney& test) { test.ClickToolbarSave(); }},
        {"File > Save As", [](SaveSweepJourney& test) { test.ClickCommand(shell::ID_FILE_SAVE_AS); }, false,
         true},
        {"Close (Ctrl+W), Yes", [](SaveSweepJourney&) { Press(Qt::Key_W, Qt::ControlModifier); }, true},
        {"File > Close All, Yes", [](SaveSweepJourney& test) { test.ClickCommand(shell::ID_CLOSE_ALL); },
         true},
    };
}

} // namespace

TEST_P(SaveSweepJourney, WhatEveryWindowShowsIsStoredByEveryWayOfSaving)
{
    int step = 0;
    int rows = 0;
    for (const Field& field : Fields()) {
        for (const Path& path : Paths()) {
            if (path.formOnly && field.dataType != kIngredient)
                continue;
            SCOPED_TRACE(std::string(field.name) + " / " + path.name);
            ASSERT_NO_FATAL_FAILURE(Open(field.dataType));
            const QString typed = QStringLiteral("Sweep %1").arg(++step);
            ASSERT_NO_FATAL_FAILURE(field.type(*this, typed));
            ASSERT_FALSE(HasFailure());
            const QString shown = field.shown(*this);
            env_->messages.clear();
            env_->errors.clear();
            env_->messageAnswer = mfc::IDYES;
            ASSERT_NO_FATAL_FAILURE(path.save(*this));
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    CBaseFoodDocument* document = Document(field.dataType);
                    return document == nullptr || !document->IsModified();
                },
                5000))
                << "still changed";
            EXPECT_TRUE(env_->errors.empty()) << env_->errors.front().message;
            const bool asked =
                std::any_of(env_->messages.begin(), env_->messages.end(),
                            [](const std::string& text) { return text.rfind("Save changes to ", 0) == 0; });
            EXPECT_EQ(asked, path.closes);
            EXPECT_TRUE(
                std::any_of(env_->messages.begin(), env_->messages.end(), [](const std::string& text) {
                    return text.find("saved successfully") != std::string::npos;
                }));
            if (path.savesAs) {
                CBaseFoodDocument* document = Document(field.dataType);
                ASSERT_NE(document, nullptr);
                ASSERT_NE(document->GetBaseFood()->GetKey(), keys_[field.dataType]);
                keys_[field.dataType] = document->GetBaseFood()->GetKey();
            }
            // What the window showed is what the database holds.
            std::unique_ptr<CBaseFoodInterface> stored = Load(field.dataType, keys_[field.dataType]);
            ASSERT_NE(stored, nullptr);
            if (!path.savesAs || !field.isName) {
                EXPECT_EQ(field.stored(*this, *stored).toStdString(), shown.toStdString());
                if (std::string(field.name).find("Protein") == std::string::npos && !field.ticks) {
                    EXPECT_EQ(shown.toStdString(), typed.toStdString());
                }
            }
            if (!path.closes) {
                EXPECT_EQ(field.shown(*this).toStdString(), field.stored(*this, *stored).toStdString());
            }
            // Opened again, the window shows it.
            if (!path.closes) {
                // Saved, the window closes by Ctrl+W without a question.
                env_->messages.clear();
                QTest::qWait(50);
                ASSERT_NO_FATAL_FAILURE(TakeKeyboard(frame_));
                Press(Qt::Key_W, Qt::ControlModifier);
                ASSERT_TRUE(QTest::qWaitFor([&] { return Document(field.dataType) == nullptr; }, 3000));
                EXPECT_TRUE(env_->messages.empty()) << env_->messages.front();
            }
            ASSERT_NO_FATAL_FAILURE(Open(field.dataType));
            if (std::string(field.name).find("Protein") != std::string::npos) {
                ASSERT_NO_FATAL_FAILURE(IngredientPage(1));
            }
            EXPECT_EQ(field.shown(*this).toStdString(), field.stored(*this, *stored).toStdString());
            ++rows;
        }
    }
    std::printf("The sweep saved %d times.\n", rows);

    // File > Exit with the typing not yet left, Yes: stored before the program ends.
    ASSERT_NO_FATAL_FAILURE(Open(kIngredient));
    ASSERT_NO_FATAL_FAILURE(Fields()[1].type(*this, QStringLiteral("Typed before Exit")));
    env_->messages.clear();
    env_->messageAnswer = mfc::IDYES;
    ClickCommand(shell::ID_APP_EXIT);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app_->CountOpenDocuments() == 0; }, 5000));
    EXPECT_TRUE(std::any_of(env_->messages.begin(), env_->messages.end(),
                            [](const std::string& text) { return text.rfind("Save changes to ", 0) == 0; }));
    std::unique_ptr<CBaseFoodInterface> stored = Load(kIngredient, keys_[kIngredient]);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetCommonName(), "Typed before Exit");
}

// A maker's ingredient saved as the user's copy from the File menu: while
// "Ingredient saved successfully." is on the screen, the sheet behind it
// shows the copy as the title does, its name and no maker's or government
// code (the copy has none). It showed the original's name and then "0".
TEST_P(SaveSweepJourney, SaveAsShowsTheCopyInTheSheetWhileTheSavedBoxShows)
{
    CBaseFoodDocument* document = app_->OpenDocumentByKey(CItemKey(1001, 1, kIngredient));
    ASSERT_NE(document, nullptr);
    ASSERT_NO_FATAL_FAILURE(Open(kIngredient));
    ASSERT_NO_FATAL_FAILURE(IngredientPage(0));
    QWidget* sheet = Form() != nullptr ? Form()->GetSheet() : nullptr;
    ASSERT_NE(sheet, nullptr);
    const auto shown = [sheet](const char* name) {
        if (auto* field = sheet->findChild<QLineEdit*>(QString::fromLatin1(name)))
            return field->text().toStdString();
        if (auto* label = sheet->findChild<QLabel*>(QString::fromLatin1(name)))
            return label->text().toStdString();
        return std::string("(no ") + name + ")";
    };
    ASSERT_EQ(shown("IDC_INFO_NAME"), "Butter, salted");
    ASSERT_EQ(shown("IDC_INFO_ULVO_CODE"), "1001");
    std::vector<std::string> behindTheBox;
    const auto answer = [this](mfc::MessageBoxRequest& request) {
        env_->messages.push_back(request.text);
        env_->messageDetails.push_back(request.details);
        return env_->messageAnswer;
    };
    mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
        if (request.text == "Ingredient saved successfully.")
            behindTheBox = {shown("IDC_INFO_NAME"), shown("IDC_INFO_ULVO_CODE"),
                            shown("IDC_ING_INFO_GOVERNMENT_CODE"), document->GetTitle()};
        return answer(request);
    });
    ClickCommand(shell::ID_FILE_SAVE_AS);
    mfc::SetMessageBoxHandler(answer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !behindTheBox.empty(); }, 5000));
    const std::string copy = document->GetItemName();
    ASSERT_EQ(copy.rfind("Butter, salted ", 0), 0u) << copy;
    EXPECT_EQ(behindTheBox, (std::vector<std::string>{copy, "", "", copy}));
    EXPECT_EQ(shown("IDC_INFO_NAME"), copy);
    EXPECT_EQ(shown("IDC_INFO_ULVO_CODE"), "");
}

// After File > Save As (its name dialog, then the saved box) and after
// Ctrl+S (the saved box), both shown as the program shows them and answered
// by keys, the keyboard is back in the field the user left it in, in the
// active window, with its focus mark: it was left in a window that was not
// the active one any more, and the field showed nothing of having it.
TEST_P(SaveSweepJourney, AfterASaveOrASaveAsTheKeyboardIsWhereTheUserLeftIt)
{
    struct Case
    {
        int dataType;
        bool saveAs;
    };
    const std::vector<Case> cases = {
        {kIngredient, true}, {kIngredient, false}, {kRecipe, true}, {kRecipe, false}};
    // The program's own dialogs and boxes, not the fixture's answers.
    app_->SetSaveAsDialogRunner({});
    mfc::SetDialogRunner({});
    mfc::SetMessageBoxHandler({});
    int step = 0;
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.dataType == kIngredient ? "ingredient" : "recipe") +
                     (row.saveAs ? ", Save As" : ", Ctrl+S"));
        ASSERT_NO_FATAL_FAILURE(Open(row.dataType));
        QMdiSubWindow* window = frame_->MDIGetActive();
        ASSERT_NE(window, nullptr);
        QLineEdit* field = nullptr;
        if (row.dataType == kIngredient) {
            ASSERT_NO_FATAL_FAILURE(IngredientPage(0));
            field = window->findChild<QLineEdit*>(QStringLiteral("IDC_INFO_COMMON_NAME"));
        } else {
            for (QLabel* caption : window->findChildren<QLabel*>())
                if (caption->text() == QStringLiteral("Search For:"))
                    field = qobject_cast<QLineEdit*>(caption->buddy());
        }
        ASSERT_NE(field, nullptr);
        // The ingredient's field changes the item; the recipe's search text
        // does not, so its Save is for a recipe changed by its name.
        ASSERT_NO_FATAL_FAILURE(TypeInto(field, QStringLiteral("Kept %1").arg(++step)));
        if (!row.saveAs && row.dataType == kRecipe)
            Document(kRecipe)->SetModifiedFlag(true);
        // Each box or dialog the save shows is answered by the keys a user
        // presses: the new name, then Enter.
        std::vector<std::string> shown;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || !modal->isVisible() || modal->property("answered").toBool())
                return;
            // The window that shows while the database works (a loaded
            // machine's server is slow) is no question of the save's.
            if (modal->objectName() == QStringLiteral("ServerWaitWindow"))
                return;
            modal->setProperty("answered", true);
            shown.push_back(modal->windowTitle().toStdString());
            if (auto* name = modal->findChild<QLineEdit*>(); name != nullptr && name->isVisible()) {
                name->selectAll();
                QTest::keyClicks(name, QStringLiteral("Keyboard copy %1").arg(step));
            }
            QTest::keyClick(modal, Qt::Key_Return);
        });
        answer.start(150);
        if (row.saveAs)
            ClickCommand(shell::ID_FILE_SAVE_AS);
        else
            Press(Qt::Key_S, Qt::ControlModifier);
        answer.stop();
        std::string boxes;
        for (const std::string& title : shown)
            boxes += "[" + title + "] ";
        ASSERT_FALSE(Document(row.dataType)->IsModified()) << "answered: " << boxes;
        ASSERT_GE(shown.size(), row.saveAs ? 2u : 1u) << "answered: " << boxes;
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }, 2000))
            << "the keyboard is on "
            << (QApplication::focusWidget() != nullptr
                    ? QApplication::focusWidget()->metaObject()->className() + std::string(" ") +
                          QApplication::focusWidget()->objectName().toStdString()
                    : std::string("no widget"));
        EXPECT_EQ(QApplication::activeWindow(), frame_.data());
        EXPECT_TRUE(field->hasFocus());
        EXPECT_EQ(frame_->MDIGetActive(), window);
        if (row.saveAs)
            keys_[row.dataType] = Document(row.dataType)->GetBaseFood()->GetKey();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, SaveSweepJourney,
                         ::testing::Values(korvana::test::Backend::SQLite,
                                           korvana::test::Backend::PostgreSQL),
                         korvana::test::BackendParamName);

} // namespace save_sweep
