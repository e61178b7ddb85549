// What the label settings take is what a save of their window stores: in a
// recipe's Label > Settings (its General page's serving texts, a Format
// Options choice and check box, a Nutrient Options rounding choice and
// number, the Supplement Facts page, the two supplement item pages) and in an
// advanced label's settings (its General page, its groups page, the Label
// Item Properties of its recipe opened from the recipe list), each kind of
// control changed as a user does (a text typed into a cell, a choice from a
// cell's list, a check box pressed and by the space bar), OK pressed, then
// the window saved by Save As, File > Save and the question of Close answered
// Yes. Each is read back through a connection of the test's own and shown by
// the sheet again, before and after the window is opened again.

#include "tests/app/AppEnvironment.h"
#include "tests/app/SaveSweepSupport.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestDatabase.h"

#include "app/CheckBoxTreeCtrl.h"
#include "app/DocumentMenus.h"
#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "database/DatabaseBuilder.h"
#include "editors/FoodEditorSheets.h"
#include "editors/ServingInfoPages.h"
#include "editors/SupplementFactsPages.h"
#include "editors/SupplementPageRules.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foundation/types/ItemKey.h"
#include "foundation/types/LongVector.h"
#include "labelgen/core/LabelProxy.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/label/LabelItem.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "labelmodel/supplement/SupplementElement.h"
#include "labelmodel/supplement/SupplementItemKey.h"
#include "labelview/LabelViewCommands.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/toolkit/PropertyGrid.h"
#include "platform/win/TextConversion.h"
#include "refdata/lookups/NutrientMap.h"
#include "reports/analysis/RecipeReport.h"
#include "resources/resource.h"
#include "searchui/UlvoOptionsPage.h"
#include "settingsui/GeneralLabelSettings.h"
#include "settingsui/LabelItemProperties.h"
#include "settingsui/LabelPreferencePages.h"
#include "settingsui/LabelSettingsCommands.h"
#include "settingsui/LabelSettingsSheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace label_settings_save {

constexpr int kRecipe = 2;
constexpr int kLabel = 18;
// The rows' ids: option keys, the English serving texts of the General page.
constexpr int kHideGramWeight = 501;
constexpr int kUseAbbreviations = 502;
constexpr int kPercentHeading = 1024;
constexpr int kCaloriesBelowFive = 2000;
constexpr int kProteinQuality = 3000;
constexpr int kAmountsInAColumn = 3009;
constexpr int kSupplementDecimals = 3017;
constexpr int kEnglishServingSize = labelsettings::kRowServingSize + 1;
constexpr int kEnglishServingsPerContainer = labelsettings::kRowServingsPerContainer + 1;

using korvana::test::CSweptApp;
using korvana::test::EndApp;
using korvana::test::Press;
using korvana::test::ShowPage;

CXTPPropertyGridItem* FindChild(CXTPPropertyGridItem* parent, int id)
{
    if (parent == nullptr)
        return nullptr;
    CXTPPropertyGridItems* children = parent->GetChilds();
    for (int i = 0; i < children->GetCount(); ++i)
        if (children->GetAt(i)->GetID() == id)
            return children->GetAt(i);
    return nullptr;
}

// Where a row stands: the page's caption, the row's id and, for the rows of
// a supplement item, the id of the item's row.
struct RowPlace
{
    std::string page;
    int id;
    int itemRow = 0;
};

// The page of the place shown with its grid, and the row there; null when
// either is missing.
CXTPPropertyGridItem* ShowRow(mfc::CPropertySheet& sheet, const RowPlace& place, CXTPPropertyGrid*& grid)
{
    grid = nullptr;
    mfc::CPropertyPage* page = ShowPage(sheet, place.page);
    if (page == nullptr)
        return nullptr;
    QApplication::processEvents();
    if (auto* labelPage = dynamic_cast<CLabelGridPageXTP*>(page))
        grid = labelPage->GetGrid();
    else if (auto* optionsPage = dynamic_cast<CUlvoOptionsPageXTP*>(page))
        grid = optionsPage->GetGrid();
    if (grid == nullptr)
        return nullptr;
    CXTPPropertyGridItem* row =
        place.itemRow != 0 ? FindChild(grid->FindItem(place.itemRow), place.id) : grid->FindItem(place.id);
    if (row == nullptr)
        return nullptr;
    for (CXTPPropertyGridItem* parent = row->GetParentItem(); parent != nullptr;
         parent = parent->GetParentItem())
        parent->Expand();
    QApplication::processEvents();
    row->Select();
    grid->GetView()->scrollTo(grid->GetView()->currentIndex());
    QApplication::processEvents();
    return row;
}

// What a row shows: a check box on or off, the data of its choice, its text.
enum class RowKind
{
    Check,
    Choice,
    Text,
};

std::string RowShows(CXTPPropertyGridItem* row, RowKind kind)
{
    if (row == nullptr)
        return "<no row>";
    switch (kind) {
    case RowKind::Check: {
        auto* check = dynamic_cast<CXTPPropertyGridItemBool*>(row);
        return check == nullptr ? "<no check box>" : check->GetBool() ? "on" : "off";
    }
    case RowKind::Choice: {
        const int at = row->GetConstraints()->FindConstraint(row->GetValue());
        return at < 0 ? "<no choice: " + row->GetValue().toStdString() + ">"
                      : std::to_string(row->GetConstraints()->GetAt(at)->GetData());
    }
    case RowKind::Text:
        break;
    }
    return row->GetValue().toStdString();
}

// A check-box row pressed on its box, or by the space bar.
void PressCheck(CXTPPropertyGrid& grid, CXTPPropertyGridItem* row, bool space)
{
    QTreeView* view = grid.GetView();
    if (space) {
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Space);
    } else {
        const QPoint box(view->header()->sectionPosition(1) + 8, row->GetItemRect().center().y());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box);
    }
    QApplication::processEvents();
}

// Typed key by key, a character outside ASCII as the text of a key event.
void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 128)
            QTest::keyClick(widget, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// The text typed into the row's cell and Enter pressed; false when the cell
// did not take it.
bool TypeInCell(CXTPPropertyGrid& grid, CXTPPropertyGridItem* row, const QString& text)
{
    if (!grid.EditItem(row))
        return false;
    QPointer<QLineEdit> edit;
    for (QLineEdit* candidate : grid.GetView()->viewport()->findChildren<QLineEdit*>())
        if (candidate->isVisible())
            edit = candidate;
    if (edit == nullptr)
        return false;
    edit->setFocus();
    edit->selectAll();
    TypeText(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    if (edit != nullptr && edit->isVisible()) {
        QTest::keyClick(edit, Qt::Key_Escape);
        QApplication::processEvents();
        return false;
    }
    return true;
}

// The row's list opened in its cell and the next choice (the one before when
// it is the last) taken with an arrow key and Enter, as a user does.
bool ChooseOther(CXTPPropertyGrid& grid, CXTPPropertyGridItem* row)
{
    if (!grid.EditItem(row))
        return false;
    QComboBox* combo = nullptr;
    for (QComboBox* candidate : grid.GetView()->viewport()->findChildren<QComboBox*>())
        if (candidate->isVisible())
            combo = candidate;
    if (combo == nullptr || combo->count() < 2)
        return false;
    combo->setFocus();
    QTest::keyClick(combo, combo->currentIndex() + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(combo, Qt::Key_Return);
    QApplication::processEvents();
    return true;
}

class LabelSettingsSave : public korvana::test::BackendTest
{
public:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        conn_ = Connect();
        korvana::db::BuildDatabase(conn_, {}, korvana::test::SourcePath("/tests/fixtures/database"));
        // A group of the company's own, which a label may be put in.
        conn_->ExecuteScript(LR"(
            INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, IsHeading, GroupType) VALUES (2100050, 'Seasonal labels', FALSE, 2);
            INSERT INTO UBaseFoodGroupTree (ParentKey, ChildKey) VALUES (200000, 2100050);
        )");
        env_ = std::make_unique<CAppEnvironment>();
        env_->WriteIni({{"Provider", "SQLite"}, {"DatabaseName", "fixture"}});
        app_ = std::make_unique<CSweptApp>();
        app_->connection = Database().ConnectionString();
        app_->AddCommandTarget(std::make_unique<CLabelSettingsCommands>());
        app_->SetLabelSettingsRunner(&CLabelSettingsCommands::ShowLabelSettings);
        InstallItemEditors(*app_);
        InstallLabelView(*app_);
        InstallRecipeReport(*app_);
        ASSERT_TRUE(app_->InitInstance()) << (env_->messages.empty() ? "" : env_->messages.front());
        ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"), conn_,
                                   kImportReplace, true, nullptr));
        keys_[kRecipe] = QueryLong(L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND "
                                   L"Description = 'Apple butter'");
        ASSERT_GT(keys_[kRecipe], 0);
        app_->SetSaveAsDialogRunner([this](CBaseFoodDocument&, std::string& name, int&, int&, long& newKey) {
            name = saveAsName_;
            newKey = -1;
            return mfc::IDOK;
        });
        env_->dialogAction = [](mfc::CDialog& dialog) { dialog.OnOK(); };

        // The recipe's label lists a standard supplement nutrient and another
        // dietary ingredient, so that the supplement pages have rows.
        CBaseFoodDocument* recipe = Window(kRecipe);
        ASSERT_NE(recipe, nullptr);
        CLabelProxy label(static_cast<int>(keys_[kRecipe]), 1, kRecipe, recipe->GetBaseFood());
        ASSERT_NE(label.GetLabelOption(), nullptr);
        for (const int key : GetStandardSupplementNutrientKeys())
            if (vdk::GetNutrientInfo(key).GetNutrientKey() == key) {
                standard_ = key;
                break;
            }
        const CAvailableNutrientsSubset others = BuildOtherSupplementSubset();
        if (others.GetCount() > 0)
            other_ = others.GetNutrientInfoAt(0).GetNutrientKey();
        ASSERT_GE(standard_, 0);
        ASSERT_GE(other_, 0);
        CSupplementElementArray& items = label.GetLabelOption()->GetSupplementElementArray();
        items.Add(CreateSupplementElement(kSupplementStandard, standard_, -1));
        items.Add(CreateSupplementElement(kSupplementOther, other_, -1));
        recipe->SetModifiedFlag(true);
        ASSERT_TRUE(recipe->SaveItem());

        // The user's advanced label of the recipe, made new and stored.
        env_->dialogAction = [](mfc::CDialog& dialog) {
            if (dialog.GetDialogTemplateId() == IDD_NEW_ITEM_NAME)
                dialog.SetDlgItemText(IDC_NEW_ITEM_NAME, "Apple butter label");
            dialog.OnOK();
        };
        CBaseFoodDocument* labelDocument = app_->NewDocumentOfType(kLabel);
        ASSERT_NE(labelDocument, nullptr);
        env_->dialogAction = [](mfc::CDialog& dialog) { dialog.OnOK(); };
        auto* advanced = dynamic_cast<CLabelInterface*>(labelDocument->GetBaseFood());
        ASSERT_NE(advanced, nullptr);
        ASSERT_TRUE(advanced->AddFoodItem(*recipe->GetBaseFood()));
        // Its first save asks for its name as Save As does.
        saveAsName_ = "Apple butter label";
        ASSERT_TRUE(labelDocument->SaveItem())
            << (env_->errors.empty() ? (env_->messages.empty() ? "" : env_->messages.back())
                                     : env_->errors.front().message);
        keys_[kLabel] = labelDocument->GetBaseFood()->GetKey();
        ASSERT_GE(keys_[kLabel], 2000000);
        CloseAll();
        env_->dialogAction = {};
        env_->messages.clear();
        env_->errors.clear();
    }

    void TearDown() override
    {
        if (env_ != nullptr)
            EndApp(app_, *env_);
        ForgetLastActivePages();
        env_.reset();
        conn_.reset();
        BackendTest::TearDown();
    }

    mfc::CMDIFrameWnd* Frame() const { return dynamic_cast<mfc::CMDIFrameWnd*>(app_->GetMainWindow()); }

    CBaseFoodDocument* Document(int dataType) const
    {
        for (mfc::CDocument* open : app_->GetOpenDocuments())
            if (auto* document = dynamic_cast<CBaseFoodDocument*>(open);
                document != nullptr && document->GetBaseFood() != nullptr &&
                document->GetBaseFood()->GetDataType() == dataType)
                return document;
        return nullptr;
    }

    // The item's window in front, opened when it is not; null when it does not open.
    CBaseFoodDocument* Window(int dataType)
    {
        CBaseFoodDocument* document = Document(dataType);
        if (document == nullptr)
            document = app_->OpenDocumentByKey(CItemKey(static_cast<int>(keys_[dataType]), 1, dataType));
        if (document == nullptr || document->GetViews().empty())
            return nullptr;
        if (auto* child = dynamic_cast<mfc::CMDIChildWnd*>(document->GetViews().front()->GetParentFrame()))
            Frame()->MDIActivate(child);
        QApplication::processEvents();
        return document;
    }

    void CloseAll()
    {
        env_->messageAnswer = mfc::IDNO;
        while (QMdiSubWindow* window = Frame()->MDIGetActive()) {
            window->close();
            Settle();
        }
    }

    static void Settle()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Label > Settings of the window in front: its sheet handed to work, then
    // OK (Cancel when ok is false). Dialogs the work opens go to inner_. With
    // groups, the label window's sheet is made the way the command makes it,
    // asked for its groups page. False when the sheet did not show.
    bool Edit(const std::function<void(CLabelSettingsSheetXTP&)>& work, bool ok, bool groups = false)
    {
        bool shown = false;
        bool opened = false;
        env_->dialogAction = [&](mfc::CDialog& dialog) {
            auto* sheet = dynamic_cast<CLabelSettingsSheetXTP*>(&dialog);
            if (opened || sheet == nullptr) {
                if (inner_)
                    inner_(dialog);
                return;
            }
            opened = true;
            dialog.show();
            static_cast<void>(QTest::qWaitForWindowExposed(&dialog));
            QApplication::setActiveWindow(&dialog);
            shown = true;
            work(*sheet);
            sheet->PressButton(ok ? mfc::PSBTN_OK : mfc::PSBTN_CANCEL);
        };
        if (groups) {
            CBaseFoodDocument* document = Document(kLabel);
            auto* label =
                document != nullptr ? dynamic_cast<CLabelInterface*>(document->GetBaseFood()) : nullptr;
            if (label != nullptr) {
                CLabelDocumentLabelPropertySheetXTP sheet(label, app_->GetMainWidget());
                sheet.AddPages(true);
                if (sheet.DoModal() == mfc::IDOK) {
                    label->RebuildNutrientRows();
                    document->SetModifiedFlag(true);
                    document->UpdateAllViews(nullptr);
                }
            }
        } else {
            mfc::RouteCommand(Frame(), shell::ID_LABEL_MENU_SETTINGS);
        }
        env_->dialogAction = {};
        inner_ = {};
        Settle();
        return shown;
    }

    // The label the database holds for the item of the kind: a recipe's as
    // its window makes it, a label document's its own. Null when it cannot
    // be loaded.
    struct Stored
    {
        std::unique_ptr<CBaseFoodInterface> food;
        std::unique_ptr<CLabelProxy> proxy;
        CLabelInterface* label = nullptr;
    };
    Stored Load(int dataType) const
    {
        Stored stored;
        CBaseFoodInterfaceFactory factory;
        int status = -1;
        stored.food = factory.AllocAndLoadFromDB(CItemKey(static_cast<int>(keys_.at(dataType)), 1, dataType),
                                                 false, conn_, status, nullptr);
        EXPECT_NE(stored.food, nullptr) << factory.GetErrorText();
        if (stored.food == nullptr)
            return stored;
        if (dataType == kRecipe) {
            stored.proxy = std::make_unique<CLabelProxy>(static_cast<int>(keys_.at(dataType)), 1, dataType,
                                                         stored.food.get());
            stored.label = stored.proxy.get();
        } else {
            stored.label = dynamic_cast<CLabelInterface*>(stored.food.get());
        }
        return stored;
    }

    long QueryLong(const std::wstring& sql) const { return korvana::test::QueryLong(conn_, sql); }

    // The text of a stored supplement description; empty for none.
    std::string DescriptionText(int key) const
    {
        if (key <= 0)
            return std::string();
        _RecordsetPtr rs = conn_->Query(
            L"SELECT Description FROM SupplementLabelDescription WHERE SupplementLabelDescriptionKey = ?",
            {ado::Variant::FromI4(key)});
        if (rs == nullptr || rs->GetEndOfFile())
            return "<description " + std::to_string(key) + " not stored>";
        return win::WideToUtf8(rs->GetValue(L"Description").String());
    }

    std::unique_ptr<CAppEnvironment> env_;
    std::unique_ptr<CSweptApp> app_;
    _ConnectionPtr conn_;
    std::function<void(mfc::CDialog&)> inner_;
    std::string saveAsName_;
    std::map<int, long> keys_;
    int standard_ = -1;
    int other_ = -1;
};

// One change: the window it is made in, how it is made on the sheet (what
// the sheet then shows, empty when it could not be made), how the sheet
// shows it and what the label read from the database holds of it.
struct Change
{
    const char* name;
    int dataType;
    std::function<std::string(LabelSettingsSave&, CLabelSettingsSheetXTP&, int step)> make;
    std::function<std::string(LabelSettingsSave&, CLabelSettingsSheetXTP&)> shown;
    std::function<std::string(LabelSettingsSave&, CLabelInterface&)> stored;
    // The sheet asked for its groups page.
    bool groups = false;
};

// The label item of an advanced label, as Label Item Properties shows it and
// as the item holds it.
std::string ItemShows(const CLabelItemInterface& item)
{
    return std::string(item.GetOverrideRecipeSettings() ? "own serving " : "recipe's serving ") +
           item.GetAmount().GetQuantityText() + " in " + std::to_string(item.GetAmountMeasureKey()) +
           (item.GetHideServingSizeGramWeight() ? ", grams hidden" : ", grams shown") + ", \"" +
           item.GetServingSize(1) + "\" / \"" + item.GetServingsPerContainer(1) + "\", Spanish \"" +
           item.GetServingSize(3) + "\"";
}

std::string DialogShows(mfc::CDialog& dialog)
{
    auto* override = dialog.findChild<QCheckBox*>(QStringLiteral("IDC_LIP_OVERRIDE"));
    auto* quantity = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_LIP_QUANTITY"));
    auto* measures = dialog.findChild<QComboBox*>(QStringLiteral("IDC_LIP_MEASURE"));
    auto* hide = dialog.findChild<QCheckBox*>(QStringLiteral("IDC_LIP_HIDE_GRAM_WEIGHT"));
    auto* properties = dynamic_cast<CLabelItemProperties*>(&dialog);
    if (override == nullptr || quantity == nullptr || measures == nullptr || hide == nullptr ||
        properties == nullptr)
        return "<no field>";
    const auto text = [properties](int language, const char* field) {
        mfc::CPropertyPage* page = properties->GetLanguagePage(language);
        if (page != nullptr)
            properties->GetLanguageSheet()->SetActivePage(page);
        auto* edit = page != nullptr ? page->findChild<QPlainTextEdit*>(QString::fromLatin1(field)) : nullptr;
        return edit != nullptr ? edit->toPlainText().toStdString() : std::string("<no field>");
    };
    return std::string(override->isChecked() ? "own serving " : "recipe's serving ") +
           quantity->text().toStdString() + " in " + std::to_string(measures->currentData().toInt()) +
           (hide->isChecked() ? ", grams hidden" : ", grams shown") + ", \"" +
           text(1, "IDC_SERVING_LANGUAGE_SIZE") + "\" / \"" + text(1, "IDC_SERVING_LANGUAGE_PER_CONTAINER") +
           "\", Spanish \"" + text(3, "IDC_SERVING_LANGUAGE_SIZE") + "\"";
}

// Every page of the label settings a user changes, by each kind of control
// they have, saved by every way a window has, Save As too: what the sheet
// took is what the database holds and what it shows when opened again.
TEST_P(LabelSettingsSave, EverySettingsChangeIsStoredByEverySavePathAndShownWhenOpenedAgain)
{
    const auto started = std::chrono::steady_clock::now();
    // A grid row of the place: changed by the change, read as the kind.
    const auto rowShown = [](RowPlace place, RowKind kind) {
        return [place, kind](LabelSettingsSave&, CLabelSettingsSheetXTP& sheet) {
            CXTPPropertyGrid* grid = nullptr;
            return RowShows(ShowRow(sheet, place, grid), kind);
        };
    };
    const auto check = [](RowPlace place, bool space) {
        return [place, space](LabelSettingsSave&, CLabelSettingsSheetXTP& sheet, int) {
            CXTPPropertyGrid* grid = nullptr;
            CXTPPropertyGridItem* row = ShowRow(sheet, place, grid);
            if (row == nullptr || row->GetCheckBoxState() < 0)
                return std::string();
            const std::string before = RowShows(row, RowKind::Check);
            PressCheck(*grid, row, space);
            const std::string after = RowShows(row, RowKind::Check);
            return after != before ? after : std::string();
        };
    };
    const auto choose = [](RowPlace place) {
        return [place](LabelSettingsSave&, CLabelSettingsSheetXTP& sheet, int) {
            CXTPPropertyGrid* grid = nullptr;
            CXTPPropertyGridItem* row = ShowRow(sheet, place, grid);
            if (row == nullptr)
                return std::string();
            const std::string before = RowShows(row, RowKind::Choice);
            if (!ChooseOther(*grid, row))
                return std::string();
            const std::string after = RowShows(row, RowKind::Choice);
            return after != before ? after : std::string();
        };
    };
    // Typed into the row's cell, a character outside ASCII among it.
    const auto type = [](RowPlace place, const char* words) {
        return [place, words](LabelSettingsSave&, CLabelSettingsSheetXTP& sheet, int step) {
            CXTPPropertyGrid* grid = nullptr;
            CXTPPropertyGridItem* row = ShowRow(sheet, place, grid);
            if (row == nullptr)
                return std::string();
            const QString text = QString::fromUtf8(words).arg(step);
            if (!TypeInCell(*grid, row, text))
                return std::string();
            return RowShows(row, RowKind::Text);
        };
    };
    const auto option = [](int key, RowKind kind) {
        return [key, kind](LabelSettingsSave&, CLabelInterface& label) {
            switch (kind) {
            case RowKind::Check:
                return std::string(label.GetBooleanOption(key) ? "on" : "off");
            case RowKind::Choice:
                return std::to_string(label.GetEnumOption(key));
            case RowKind::Text:
                break;
            }
            return std::string("<not a stored kind>");
        };
    };
    const auto rounding = [](int key) {
        return [key](LabelSettingsSave&, CLabelInterface& label) {
            return std::to_string(label.GetRoundingOption(key));
        };
    };
    // The supplement item of the page, by its nutrient.
    const auto element = [](CLabelInterface& label, int nutrient) -> CSupplementElement* {
        CLabelOptionStore* options = label.GetLabelOption();
        if (options == nullptr)
            return nullptr;
        CSupplementElementArray& items = options->GetSupplementElementArray();
        for (int i = 0; i < items.GetCount(); ++i)
            if (items.GetAt(i)->GetItemKey().GetNutrientKey() == nutrient)
                return items.GetAt(i);
        return nullptr;
    };
    const auto description = [element](bool standard) {
        return [element, standard](LabelSettingsSave& test, CLabelInterface& label) {
            CSupplementElement* item = element(label, standard ? test.standard_ : test.other_);
            CSupplementLanguageDescription own;
            if (item == nullptr)
                return std::string("<no item>");
            if (!item->GetDescription(1, own))
                return std::string();
            return test.DescriptionText(own.GetDescriptionKey());
        };
    };
    const auto bold = [element](LabelSettingsSave& test, CLabelInterface& label) {
        auto* item = dynamic_cast<CSupplementNutrientOther*>(element(label, test.other_));
        return item == nullptr ? std::string("<no item>") : item->GetNutrientNameIsBold() ? "on" : "off";
    };
    const RowPlace servingSize{"General", kEnglishServingSize};
    const RowPlace perContainer{"General", kEnglishServingsPerContainer};
    const RowPlace hideGrams{"Format Options", kHideGramWeight};
    const RowPlace abbreviations{"Format Options", kUseAbbreviations};
    const RowPlace percentHeading{"Format Options", kPercentHeading};
    const RowPlace caloriesBelowFive{"Nutrient Options", kCaloriesBelowFive};
    const RowPlace proteinQuality{"Nutrient Options", kProteinQuality};
    const RowPlace amountsInAColumn{"Supplement Facts", kAmountsInAColumn};
    const RowPlace decimals{"Supplement Facts", kSupplementDecimals};
    const RowPlace standardDescription{"Supplement Nutrients", kRowDescription, kSupplementItemRowBase};
    const RowPlace otherBold{"Supplement Dietary Ingredients", kRowNameIsBold, kSupplementItemRowBase};
    const RowPlace otherDescription{"Supplement Dietary Ingredients", kRowDescription,
                                    kSupplementItemRowBase};

    // The advanced label's groups page: the first group a user may tick,
    // pressed or by the space bar; what it shows is that group's tick.
    auto group = std::make_shared<int>(-1);
    const auto groupsTree = [](CLabelSettingsSheetXTP& sheet) -> CCheckBoxTreeCtrl* {
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            if (dynamic_cast<CAdvancedLabelGroupsPageXTP*>(sheet.GetPage(i)) != nullptr &&
                sheet.SetActivePage(i))
                return sheet.GetPage(i)->findChild<CCheckBoxTreeCtrl*>(
                    QStringLiteral("IDC_ITEM_GROUPS_TREE"));
        return nullptr;
    };
    const auto groupShown = [groupsTree, group](LabelSettingsSave&, CLabelSettingsSheetXTP& sheet) {
        CCheckBoxTreeCtrl* tree = groupsTree(sheet);
        if (tree == nullptr || *group < 0)
            return std::string("<no tree>");
        return std::to_string(*group) + (tree->IsKeyChecked(*group) ? " ticked" : " not ticked");
    };
    const auto tickGroup = [groupsTree, group, groupShown](bool space) {
        return [groupsTree, group, groupShown, space](LabelSettingsSave& test, CLabelSettingsSheetXTP& sheet,
                                                      int) {
            CCheckBoxTreeCtrl* tree = groupsTree(sheet);
            if (tree == nullptr)
                return std::string();
            QTreeWidgetItem* item = nullptr;
            if (*group < 0) {
                for (QTreeWidgetItemIterator it(tree); *it != nullptr && item == nullptr; ++it)
                    if ((*it)->childCount() == 0 && CCheckBoxTreeCtrl::CheckState(*it) <= 2)
                        item = *it;
                if (item != nullptr)
                    *group = CCheckBoxTreeCtrl::ItemKey(item);
            } else {
                item = tree->FindItemByKey(*group);
            }
            if (item == nullptr)
                return std::string();
            tree->scrollToItem(item);
            const std::string before = groupShown(test, sheet);
            if (space) {
                tree->setFocus();
                tree->setCurrentItem(item);
                QTest::keyClick(tree, Qt::Key_Space);
            } else {
                const QRect row = tree->visualItemRect(item);
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                                  QPoint(row.left() + 8, row.center().y()));
            }
            const std::string after = groupShown(test, sheet);
            return after != before ? after : std::string();
        };
    };
    const auto groupStored = [group](LabelSettingsSave&, CLabelInterface& label) {
        CLongVector groups;
        if (label.GetFood() == nullptr)
            return std::string("<no food>");
        label.GetFood()->GetGroups(groups);
        return std::to_string(*group) + (groups.HasKey(*group) ? " ticked" : " not ticked");
    };

    // Label Item Properties of the advanced label's recipe, opened by Edit...
    // of its recipe list: what the work does there, then OK (Cancel when ok
    // is false). Cancelled, what the dialog showed; after OK what it shows
    // when opened again (the item takes the serving of its recipe when the
    // override is off), empty when that is what it showed before the work.
    // Empty too when it did not open.
    const auto itemProperties = [](LabelSettingsSave& test, CLabelSettingsSheetXTP& sheet,
                                   const std::function<void(mfc::CDialog&)>& work, bool ok) {
        auto* page = dynamic_cast<CLabelSettingsAdvancedXTP*>(ShowPage(sheet, "General"));
        auto* edit = sheet.findChild<QPushButton*>(QStringLiteral("IDC_LS_EDIT_RECIPE"));
        if (page == nullptr || edit == nullptr || page->GetRecipeList()->count() < 1)
            return std::string();
        page->GetRecipeList()->setCurrentRow(0);
        std::string before;
        std::string shown;
        test.inner_ = [&](mfc::CDialog& dialog) {
            if (dynamic_cast<CLabelItemProperties*>(&dialog) == nullptr) {
                dialog.OnOK();
                return;
            }
            dialog.show();
            static_cast<void>(QTest::qWaitForWindowExposed(&dialog));
            before = DialogShows(dialog);
            work(dialog);
            shown = DialogShows(dialog);
            // The dialog's own buttons, not the hidden ones of its language tabs.
            auto* buttons = dialog.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
            if (QPushButton* button =
                    buttons != nullptr ? buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
                                       : nullptr)
                QTest::mouseClick(button, Qt::LeftButton);
            else
                shown.clear();
        };
        QTest::mouseClick(edit, Qt::LeftButton);
        if (!ok || shown.empty())
            return shown;
        std::string again;
        test.inner_ = [&again](mfc::CDialog& dialog) {
            if (dynamic_cast<CLabelItemProperties*>(&dialog) == nullptr) {
                dialog.OnOK();
                return;
            }
            again = DialogShows(dialog);
            dialog.OnCancel();
        };
        QTest::mouseClick(edit, Qt::LeftButton);
        return again != before ? again : std::string();
    };
    const auto itemShown = [itemProperties](LabelSettingsSave& test, CLabelSettingsSheetXTP& sheet) {
        return itemProperties(
            test, sheet, [](mfc::CDialog&) {}, false);
    };
    const auto itemStored = [](LabelSettingsSave&, CLabelInterface& label) {
        CLabelItemInterface* item = label.GetLabelItemCount() > 0 ? label.GetLabelItem(0) : nullptr;
        return item != nullptr ? ItemShows(*item) : std::string("<no item>");
    };
    const auto itemCheck = [itemProperties](const char* field, bool space) {
        return [itemProperties, field, space](LabelSettingsSave& test, CLabelSettingsSheetXTP& sheet, int) {
            return itemProperties(
                test, sheet,
                [field, space](mfc::CDialog& dialog) {
                    auto* box = dialog.findChild<QCheckBox*>(QString::fromLatin1(field));
                    if (box == nullptr)
                        return;
                    if (space) {
                        box->setFocus();
                        QTest::keyClick(box, Qt::Key_Space);
                    } else {
                        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
                    }
                },
                true);
        };
    };
    const auto itemText = [itemProperties](int language, const char* field, const char* words) {
        return [itemProperties, language, field, words](LabelSettingsSave& test,
                                                        CLabelSettingsSheetXTP& sheet, int step) {
            return itemProperties(
                test, sheet,
                [language, field, words, step](mfc::CDialog& dialog) {
                    auto* properties = dynamic_cast<CLabelItemProperties*>(&dialog);
                    mfc::CPropertyPage* page =
                        properties != nullptr ? properties->GetLanguagePage(language) : nullptr;
                    auto* edit = page != nullptr
                                     ? page->findChild<QPlainTextEdit*>(QString::fromLatin1(field))
                                     : nullptr;
                    if (edit == nullptr)
                        return;
                    properties->GetLanguageSheet()->SetActivePage(page);
                    edit->setFocus();
                    edit->selectAll();
                    TypeText(edit, QString::fromUtf8(words).arg(step));
                },
                true);
        };
    };

    // OK makes the sheet open on the page it was on the next time; the last
    // change is made on the first page, so that the sheet opens there again
    // when the test is done, as it did before.
    const Change changes[] = {
        // A recipe's Label > Settings.
        {"Recipe, General, the serving size typed", kRecipe, type(servingSize, "%1 tbsp caf\u00e9"),
         rowShown(servingSize, RowKind::Text),
         [](LabelSettingsSave&, CLabelInterface& label) { return label.GetServingSize(1); }},
        {"Recipe, General, the servings per container typed", kRecipe, type(perContainer, "about %1"),
         rowShown(perContainer, RowKind::Text),
         [](LabelSettingsSave&, CLabelInterface& label) { return label.GetServingsPerContainer(1); }},
        {"Recipe, Format Options, Hide Serving Size Gram Weight pressed", kRecipe, check(hideGrams, false),
         rowShown(hideGrams, RowKind::Check), option(kHideGramWeight, RowKind::Check)},
        {"Recipe, Format Options, Use Abbreviations by the space bar", kRecipe, check(abbreviations, true),
         rowShown(abbreviations, RowKind::Check), option(kUseAbbreviations, RowKind::Check)},
        {"Recipe, Format Options, the %DV heading chosen from its list", kRecipe, choose(percentHeading),
         rowShown(percentHeading, RowKind::Choice), option(kPercentHeading, RowKind::Choice)},
        {"Recipe, Nutrient Options, Calories Below 5 chosen from its list", kRecipe,
         choose(caloriesBelowFive), rowShown(caloriesBelowFive, RowKind::Choice),
         rounding(kCaloriesBelowFive)},
        {"Recipe, Nutrient Options, the protein quality typed", kRecipe, type(proteinQuality, "0.%1"),
         rowShown(proteinQuality, RowKind::Text),
         [](LabelSettingsSave&, CLabelInterface& label) {
             const double value = label.GetDoubleOption(kProteinQuality);
             return value >= 0 ? QString::number(value, 'f', 2).toStdString() : std::string();
         }},
        {"Recipe, Supplement Facts, Amounts in a Column by the space bar", kRecipe,
         check(amountsInAColumn, true), rowShown(amountsInAColumn, RowKind::Check),
         option(kAmountsInAColumn, RowKind::Check)},
        {"Recipe, Supplement Facts, the decimal places chosen from their list", kRecipe, choose(decimals),
         rowShown(decimals, RowKind::Choice),
         [](LabelSettingsSave&, CLabelInterface& label) {
             return label.GetLabelOption() != nullptr
                        ? std::to_string(label.GetLabelOption()->GetSupplementDecimalPlaces())
                        : std::string("<no options>");
         }},
        {"Recipe, Supplement Nutrients, a description typed", kRecipe,
         type(standardDescription, "from lime %1"), rowShown(standardDescription, RowKind::Text),
         description(true)},
        {"Recipe, Supplement Dietary Ingredients, Name is Bold pressed", kRecipe, check(otherBold, false),
         rowShown(otherBold, RowKind::Check), bold},
        {"Recipe, Supplement Dietary Ingredients, Name is Bold by the space bar", kRecipe,
         check(otherBold, true), rowShown(otherBold, RowKind::Check), bold},
        {"Recipe, Supplement Dietary Ingredients, a description typed", kRecipe,
         type(otherDescription, "extract %1"), rowShown(otherDescription, RowKind::Text), description(false)},
        // An advanced label's settings.
        {"Label, General, the serving size typed", kLabel, type(servingSize, "%1 slices"),
         rowShown(servingSize, RowKind::Text),
         [](LabelSettingsSave&, CLabelInterface& label) { return label.GetServingSize(1); }},
        {"Label, Format Options, Hide Serving Size Gram Weight by the space bar", kLabel,
         check(hideGrams, true), rowShown(hideGrams, RowKind::Check),
         option(kHideGramWeight, RowKind::Check)},
        {"Label, groups page, a group pressed", kLabel, tickGroup(false), groupShown, groupStored, true},
        {"Label, groups page, a group by the space bar", kLabel, tickGroup(true), groupShown, groupStored,
         true},
        {"Label, Label Item Properties, the recipe's serving overridden with a quantity and measure", kLabel,
         [itemProperties](LabelSettingsSave& test, CLabelSettingsSheetXTP& sheet, int step) {
             return itemProperties(
                 test, sheet,
                 [step](mfc::CDialog& dialog) {
                     auto* override = dialog.findChild<QCheckBox*>(QStringLiteral("IDC_LIP_OVERRIDE"));
                     auto* quantity = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_LIP_QUANTITY"));
                     auto* measures = dialog.findChild<QComboBox*>(QStringLiteral("IDC_LIP_MEASURE"));
                     if (override == nullptr || quantity == nullptr || measures == nullptr ||
                         measures->count() < 2)
                         return;
                     if (!override->isChecked())
                         QTest::mouseClick(override, Qt::LeftButton, {}, QPoint(6, override->height() / 2));
                     quantity->setFocus();
                     quantity->selectAll();
                     QTest::keyClicks(quantity, QString::number(20 + step));
                     // The first weight measure and the next by turns.
                     measures->setFocus();
                     QTest::keyClick(measures, Qt::Key_Home);
                     if (step % 2 == 0)
                         QTest::keyClick(measures, Qt::Key_Down);
                 },
                 true);
         },
         itemShown, itemStored},
        {"Label, Label Item Properties, Hide Gram Weight pressed", kLabel,
         itemCheck("IDC_LIP_HIDE_GRAM_WEIGHT", false), itemShown, itemStored},
        {"Label, Label Item Properties, Hide Gram Weight by the space bar", kLabel,
         itemCheck("IDC_LIP_HIDE_GRAM_WEIGHT", true), itemShown, itemStored},
        {"Label, Label Item Properties, the override by the space bar", kLabel,
         itemCheck("IDC_LIP_OVERRIDE", true), itemShown, itemStored},
        {"Label, Label Item Properties, the English serving size typed", kLabel,
         itemText(1, "IDC_SERVING_LANGUAGE_SIZE", "%1 cr\u00eapes"), itemShown, itemStored},
        {"Label, Label Item Properties, the servings per container typed", kLabel,
         itemText(1, "IDC_SERVING_LANGUAGE_PER_CONTAINER", "about %1"), itemShown, itemStored},
        {"Label, Label Item Properties, the Spanish serving size typed", kLabel,
         itemText(3, "IDC_SERVING_LANGUAGE_SIZE", "%1 porci\u00f3n"), itemShown, itemStored},
    };
    struct Path
    {
        const char* name;
        std::function<void(LabelSettingsSave&)> save;
        bool closes = false;
        bool savesAs = false;
    };
    const Path paths[] = {
        {"Save As", [](LabelSettingsSave& test) { mfc::RouteCommand(test.Frame(), shell::ID_FILE_SAVE_AS); },
         false, true},
        {"File > Save",
         [](LabelSettingsSave& test) { mfc::RouteCommand(test.Frame(), shell::ID_FILE_SAVE); }},
        {"Close, Yes", [](LabelSettingsSave& test) { test.Frame()->MDIGetActive()->close(); }, true},
    };
    // What the sheet shows of the change, read and then cancelled.
    const auto shownAgain = [this](const Change& change) {
        std::string shown = "<no sheet>";
        Edit([&](CLabelSettingsSheetXTP& sheet) { shown = change.shown(*this, sheet); }, false,
             change.groups);
        return shown;
    };
    // Every change by Save As, and by File > Save and Close's Yes by turns:
    // each kind of change (a recipe's settings, a label's, its item's) goes
    // by every path.
    int step = 0;
    int row = 0;
    for (const Change& change : changes) {
        ++row;
        for (const Path* chosen : {&paths[0], &paths[1 + row % 2]}) {
            const Path& path = *chosen;
            SCOPED_TRACE(std::string(change.name) + " / " + path.name);
            ++step;
            CBaseFoodDocument* document = Window(change.dataType);
            ASSERT_NE(document, nullptr);
            std::string shown;
            ASSERT_TRUE(Edit([&](CLabelSettingsSheetXTP& sheet) { shown = change.make(*this, sheet, step); },
                             true, change.groups));
            ASSERT_FALSE(shown.empty()) << "the change could not be made";
            ASSERT_TRUE(document->IsModified());
            env_->messages.clear();
            env_->messageAnswer = mfc::IDYES;
            env_->dialogAction = [](mfc::CDialog& dialog) { dialog.OnOK(); };
            saveAsName_ =
                (change.dataType == kRecipe ? "Apple butter " : "Apple butter label ") + std::to_string(step);
            path.save(*this);
            Settle();
            env_->dialogAction = {};
            EXPECT_TRUE(env_->errors.empty()) << env_->errors.front().message;
            env_->errors.clear();
            if (path.closes) {
                EXPECT_EQ(Document(change.dataType), nullptr);
            } else {
                ASSERT_NE(Document(change.dataType), nullptr);
                EXPECT_FALSE(Document(change.dataType)->IsModified());
                if (path.savesAs) {
                    const long copy = Document(change.dataType)->GetBaseFood()->GetKey();
                    EXPECT_NE(copy, keys_[change.dataType]);
                    keys_[change.dataType] = copy;
                }
                // The sheet still shows what the window stored.
                EXPECT_EQ(shownAgain(change), shown);
            }

            {
                Stored stored = Load(change.dataType);
                ASSERT_NE(stored.label, nullptr);
                EXPECT_EQ(change.stored(*this, *stored.label), shown);
            }

            // Opened again, the sheet shows it once more.
            if (Document(change.dataType) != nullptr) {
                env_->messageAnswer = mfc::IDNO;
                Frame()->MDIGetActive()->close();
                Settle();
                ASSERT_EQ(Document(change.dataType), nullptr);
            }
            ASSERT_NE(Window(change.dataType), nullptr);
            EXPECT_EQ(shownAgain(change), shown);
            CloseAll();
        }
    }
    std::printf("%d saves in %.1f s\n", step,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

KORVANA_ON_BOTH_BACKENDS(LabelSettingsSave);

} // namespace label_settings_save
