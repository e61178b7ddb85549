// "Scale Ingredients" and "Export As In&gredient" on a stored recipe, driven
// as a user does, on both backends.

#include "DialogDriving.h"
#include "LabelContentFixture.h"
#include "tests/support/SourceTree.h"

#include "app/FileDialog.h"
#include "exchange/ImportPolicy.h"
#include "exchange/XMLImportExport.h"
#include "labeldialogs/ExportAsIngredientDialog.h"
#include "labeldialogs/ScaleRecipeIngredientsDialog.h"
#include "resources/resource.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>

namespace label_content_test {
namespace {

using statement_test::Click;
using statement_test::DialogScript;
using statement_test::Find;
using statement_test::Type;

// Key of a measure in the measure table; its conversion factor gives the weight in grams.
constexpr int kPound = 9;

// Adds nothing to the base fixture but a suite name of its own, under which these tests are
// registered and instantiated.
class ScaleAndExport : public LabelContentDatabase
{
};

// Gives the items' weights in list order and all in grams, so two results can be compared index by
// index whatever unit an item was entered in.
std::vector<double> ItemGrams(CRecipe& recipe)
{
    std::vector<double> grams;
    for (int i = 0; i < recipe.GetFoodlistItemCount(); ++i)
        grams.push_back(recipe.GetFoodlistItem(i)->GetAmount().GetGrams());
    return grams;
}

TEST_P(ScaleAndExport, NewTotalWeightFollowsTheChoiceAndRefusesWhatGivesNoWeight)
{
    CRecipe& recipe = OpenDocument(4);
    const double servingWeight = recipe.GetServingWeight(CNutrientFormatOption::kPlain);
    // Pins the recipe's serving weight, so the expected totals are known: 8 servings make 600
    // grams and "2,5" servings make 187.5.
    ASSERT_NEAR(servingWeight, 75, 1e-9);
    const double pound = vdk::GetMeasureInfo(kPound).GetConversionFactor();
    ASSERT_GT(pound, 0);
    struct Case
    {
        const char* choice;
        const char* servings;
        const char* amount;
        int measure;
        // Doubles as the expected outcome: a positive number means the dialog closes with that
        // total, and 0 means it refuses, in which case the message has to contain the text in the
        // next field.
        double expected; // 0: the dialog stays open and says why
        const char* said;
    } const cases[] = {
        {"IDC_SCALE_MAKES", "8", "", kGrams, 8 * servingWeight, nullptr},
        {"IDC_SCALE_MAKES", "0", "", kGrams, 0, "number of servings the recipe is to make"},
        {"IDC_SCALE_MAKES", "2,5", "", kGrams, 2.5 * servingWeight, nullptr},
        {"IDC_SCALE_WEIGHS", "", "2", kPound, 2 * pound, nullptr},
        {"IDC_SCALE_WEIGHS", "", "1.5.0", kGrams, 0, "weight the recipe is to have"},
        {"IDC_SCALE_WEIGHS", "", "abc", kGrams, 0, "weight the recipe is to have"},
        {"IDC_SCALE_WEIGHS", "", "0", kGrams, 0, "weight the recipe is to have"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.choice) + " " + c.servings + c.amount);
        // Messages pile up in the fixture, so each case has to start with an empty list for the
        // count of one to mean its own refusal.
        messages_.clear();
        // Starts at -1, which no case expects, so a script that never ran cannot pass for a
        // refusal, whose total is 0.
        double result = -1;
        bool closed = false;
        DialogScript script({[&](mfc::CDialog& dialog) {
            Click(dialog, c.choice);
            Type(dialog, "IDC_SCALE_SERVINGS", QString::fromLatin1(c.servings));
            Type(dialog, "IDC_SCALE_AMOUNT", QString::fromLatin1(c.amount));
            // The unit is selected by its measure key and not by its position, which leaves the
            // order of the list free to change.
            auto* units = Find<QComboBox>(dialog, "IDC_SCALE_MEASURE");
            units->setCurrentIndex(units->findData(c.measure));
            Click(dialog, "IDOK");
            // Read straight after the click, because a refused OK leaves the dialog open and the
            // result something other than IDOK.
            closed = dialog.GetModalResult() == mfc::IDOK;
            result = static_cast<CScaleRecipeIngredientsDialog&>(dialog).GetNewTotalWeight();
        }});
        CScaleRecipeIngredientsDialog dialog(recipe);
        dialog.DoModal();
        EXPECT_EQ(closed, c.expected > 0);
        EXPECT_NEAR(result, c.expected, 1e-9);
        if (c.said == nullptr) {
            EXPECT_TRUE(messages_.empty()) << messages_.front();
        } else {
            // A refusal speaks once; the size is asserted first because front() on an empty vector
            // is undefined.
            ASSERT_EQ(messages_.size(), 1u);
            EXPECT_NE(messages_.front().find(c.said), std::string::npos) << messages_.front();
        }
    }
    messages_.clear();
}

TEST_P(ScaleAndExport, EachChoicesLetterChoosesItAndPutsTheKeyboardInItsBox)
{
    // A recipe with a serving weight (the second row chosen) and one of a
    // number of servings (the first): each row's letter is pressed from the
    // other row.
    struct Case
    {
        double servingGrams;
        Qt::Key letter;
        const char* choice;
        const char* box;
        // Zero means that the total is worked out below as three servings of the recipe; 3 is the
        // typed number itself, since the amount is in grams until another unit is chosen.
        double expected;
    } const cases[] = {
        {150, Qt::Key_M, "IDC_SCALE_MAKES", "IDC_SCALE_SERVINGS", 0},
        {-1, Qt::Key_W, "IDC_SCALE_WEIGHS", "IDC_SCALE_AMOUNT", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        // A positive weight opens a recipe defined by its serving weight, and -1 one defined by
        // four servings. That decides which row the dialog starts on, and the weight in the name
        // keeps the two recipes apart.
        CRecipe& recipe = OpenDocument(c.servingGrams > 0 ? 1 : 4, c.servingGrams,
                                       "Crumble " + std::to_string(c.servingGrams));
        const double expected =
            c.expected > 0 ? c.expected : 3 * recipe.GetServingWeight(CNutrientFormatOption::kPlain);
        ASSERT_GT(expected, 0);
        double result = -1;
        DialogScript script({[&](mfc::CDialog& dialog) {
            auto* box = Find<QLineEdit>(dialog, c.box);
            // The box has to be greyed at the start, or the letter would not be shown to change
            // rows.
            ASSERT_FALSE(box->isEnabled());
            // Sent to whichever widget holds the keyboard, as a real key press would be, so that
            // the shortcut and not the target box does the work.
            QTest::keyClick(QApplication::focusWidget(), c.letter, Qt::AltModifier);
            // Chosen at once, and what is typed next replaces the box's text.
            EXPECT_TRUE(Find<QAbstractButton>(dialog, c.choice)->isChecked());
            EXPECT_EQ(QApplication::focusWidget(), box);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
            // Exactly "3" and not "3" joined to older text, which shows that the box's content was
            // selected when the focus arrived.
            EXPECT_EQ(box->text(), QStringLiteral("3"));
            Click(dialog, "IDOK");
            result = static_cast<CScaleRecipeIngredientsDialog&>(dialog).GetNewTotalWeight();
        }});
        CScaleRecipeIngredientsDialog dialog(recipe);
        dialog.DoModal();
        EXPECT_NEAR(result, expected, 1e-9);
    }
    messages_.clear();
}

TEST_P(ScaleAndExport, ServingTypeChoosesTheRowAndTheOtherRowIsGreyed)
{
    struct Case
    {
        double servingGrams;
        // The one flag settles both rows: the serving box has the opposite state to the amount and
        // its unit, so that they are never all enabled or all greyed.
        bool servingsEnabled;
    } const cases[] = {{-1, true}, {150, false}};
    for (const Case& c : cases) {
        CRecipe& recipe = OpenDocument(c.servingGrams > 0 ? 1 : 4, c.servingGrams,
                                       "Crumble " + std::to_string(c.servingGrams));
        DialogScript script({[&](mfc::CDialog& dialog) {
            EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_SCALE_MAKES), c.servingsEnabled ? 1 : 0);
            EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_SCALE_WEIGHS), c.servingsEnabled ? 0 : 1);
            EXPECT_EQ(dialog.GetDlgItem(IDC_SCALE_SERVINGS)->isEnabled(), c.servingsEnabled);
            EXPECT_EQ(dialog.GetDlgItem(IDC_SCALE_AMOUNT)->isEnabled(), !c.servingsEnabled);
            EXPECT_EQ(dialog.GetDlgItem(IDC_SCALE_MEASURE)->isEnabled(), !c.servingsEnabled);
            // Grams come first among the weights offered.
            EXPECT_EQ(Find<QComboBox>(dialog, "IDC_SCALE_MEASURE")->currentData().toInt(), kGrams);
            // The keyboard is in the chosen row's box, its text selected, so
            // that the number typed replaces it.
            auto* box = qobject_cast<QLineEdit*>(
                dialog.GetDlgItem(c.servingsEnabled ? IDC_SCALE_SERVINGS : IDC_SCALE_AMOUNT));
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(QApplication::focusWidget(), box);
            // If nothing were selected, the first digit typed would be added to the number already
            // in the box instead of replacing it.
            EXPECT_EQ(box->selectedText(), box->text());
        }});
        CScaleRecipeIngredientsDialog dialog(recipe);
        dialog.DoModal();
    }
}

TEST_P(ScaleAndExport, ScaleCommandDoublesEveryItemAndTheSavedRecipeKeepsIt)
{
    CRecipe& recipe = OpenDocument(4);
    CLabelContentCommands commands(services_);
    // Taken before either run, as the yardstick for the cancelled command, the scaled recipe and
    // the reloaded one.
    const std::vector<double> before = ItemGrams(recipe);
    const double total = recipe.GetTotalWeight(CNutrientFormatOption::kPlain);
    {
        // Cancel changes nothing.
        DialogScript script({[](mfc::CDialog&) {}});
        ASSERT_TRUE(Run(commands, ID_SCALE_INGREDIENTS));
        // Compared exactly, with no tolerance: a cancelled dialog must not recompute the weights
        // at all, not even to nearly the same numbers.
        EXPECT_EQ(ItemGrams(recipe), before);
        EXPECT_EQ(modifiedCount_, 0);
    }
    DialogScript script({[&](mfc::CDialog& dialog) {
        Click(dialog, "IDC_SCALE_WEIGHS");
        // Twice the current total makes the factor 2. The unit is left alone because the list
        // starts on grams, the unit of the total.
        Type(dialog, "IDC_SCALE_AMOUNT", QString::number(2 * total));
        Click(dialog, "IDOK");
    }});
    ASSERT_TRUE(Run(commands, ID_SCALE_INGREDIENTS));
    // Scaling changes several items but reports one modification for the whole command.
    EXPECT_EQ(modifiedCount_, 1);
    const std::vector<double> after = ItemGrams(recipe);
    // Stops here if the number of items differs, since the loop indexes both vectors.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_NEAR(after[i], 2 * before[i], 1e-9);
    std::string error;
    ASSERT_EQ(recipe.SaveToDB(conn_, error), 0) << error;
    // Read back from the database as a new object, so a scaling that lived only in memory would
    // show up as the old weights.
    std::unique_ptr<CRecipe> stored = Load(recipe.GetKey());
    ASSERT_NE(stored, nullptr);
    const std::vector<double> reloaded = ItemGrams(*stored);
    ASSERT_EQ(reloaded.size(), before.size());
    for (std::size_t i = 0; i < reloaded.size(); ++i)
        EXPECT_NEAR(reloaded[i], 2 * before[i], 1e-9);
}

// A size the recipe cannot hold keeps the dialog open and says why; the
// recipe stays as it was, in the window and in the model alike.
TEST_P(ScaleAndExport, ASizeTheRecipeCannotHoldIsRefusedWithAMessage)
{
    CRecipe& recipe = OpenDocument(4);
    CLabelContentCommands commands(services_);
    const std::vector<double> before = ItemGrams(recipe);
    // Remembered along with the item weights, because a refused scaling must leave the serving
    // count alone as well.
    const double servings = recipe.GetNumberOfServings(CNutrientFormatOption::kPlain);
    const double total = recipe.GetTotalWeight(CNutrientFormatOption::kPlain);
    ASSERT_GT(total, 0);
    // Starts as true, the failing value, so the check below also catches a script that did not run
    // to the end.
    bool closed = true;
    DialogScript script({[&](mfc::CDialog& dialog) {
        Click(dialog, "IDC_SCALE_WEIGHS");
        Type(dialog, "IDC_SCALE_AMOUNT", QStringLiteral("100000000000"));
        Click(dialog, "IDOK");
        closed = dialog.GetModalResult() == mfc::IDOK;
        // Runs only when the environment variable names a folder. It then repeats the refused OK
        // with the real message box to save a picture; otherwise the recorded message is all there
        // is.
        if (const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !folder.isEmpty()) {
            // The real box, pictured and closed as a user would.
            mfc::SetMessageBoxHandler({});
            // The timer has to be armed before the click, because the message box runs its own
            // event loop and the click does not return until the box is closed. The folder is
            // captured by value, as the callback runs later.
            QTimer::singleShot(200, [folder] {
                if (QWidget* box = QApplication::activeModalWidget()) {
                    box->grab().save(
                        QDir(folder).filePath(QStringLiteral("scale-ingredients-too-large.png")));
                    box->close();
                }
            });
            Click(dialog, "IDOK");
            // Puts a recording handler back so that later messages are collected again. The
            // pictured box was not recorded, which is why exactly one message is still expected
            // below.
            mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
                messages_.push_back(request.text);
                return answer_;
            });
        }
    }});
    ASSERT_TRUE(Run(commands, ID_SCALE_INGREDIENTS));
    EXPECT_FALSE(closed);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("cannot be scaled to this size"), std::string::npos) << messages_[0];
    EXPECT_NE(messages_[0].find("Enter a smaller size"), std::string::npos) << messages_[0];
    EXPECT_EQ(ItemGrams(recipe), before);
    EXPECT_EQ(modifiedCount_, 0);

    // Whoever scales the model by such a factor gets the recipe back whole,
    // not a serving count kept and items grown past what can be stored.
    const double factor = 1e11 / total;
    EXPECT_FALSE(recipe.CanScaleBy(factor));
    EXPECT_TRUE(recipe.CanScaleBy(2));
    // The model guards itself and does not count on its caller having asked CanScaleBy: with a
    // factor it cannot hold, the call changes neither the items nor the serving count.
    recipe.ScaleBy(factor);
    EXPECT_EQ(ItemGrams(recipe), before);
    EXPECT_DOUBLE_EQ(recipe.GetNumberOfServings(CNutrientFormatOption::kPlain), servings);
}

TEST_P(ScaleAndExport, ExportDialogOffersWeightsAndVolumesByTheRecipeAmountAndRefusesAText)
{
    struct Case
    {
        // Type 1 offers weights only, while type 2 adds volumes; the same number 2 marks a volume
        // in the measure table, which the loop over the units looks for.
        int measureType;
        bool volumes;
    } const cases[] = {{1, false}, {2, true}};
    for (const Case& c : cases) {
        bool sawVolume = false;
        bool stayedOpen = false;
        int chosen = 0;
        DialogScript script({[&](mfc::CDialog& dialog) {
            auto* units = Find<QComboBox>(dialog, "IDC_EAI_UNITS");
            EXPECT_EQ(units->currentData().toInt(), kGrams);
            for (int i = 0; i < units->count(); ++i)
                sawVolume |= vdk::GetMeasureInfo(units->itemData(i).toInt()).GetType() == 2;
            EXPECT_EQ(Find<QLineEdit>(dialog, "IDC_EAI_NAME")->text(), QStringLiteral("Soup (Ingr.)"));
            // The first OK is pressed on text that is no number and has to leave the dialog open,
            // with a modal result of -1. The second, with 100, closes the same dialog.
            Type(dialog, "IDC_EAI_QUANTITY", QStringLiteral("a lot"));
            Click(dialog, "IDOK");
            stayedOpen = dialog.GetModalResult() == -1;
            Type(dialog, "IDC_EAI_QUANTITY", QStringLiteral("100"));
            Click(dialog, "IDOK");
            chosen = static_cast<CExportAsIngredientDialog&>(dialog).GetMeasureKey();
        }});
        CExportAsIngredientDialog dialog;
        dialog.m_name = "Soup (Ingr.)";
        // The name and the measure type have to be set before DoModal, as the dialog fills its box
        // and its list of units from them.
        dialog.m_measureInfo.SetType(c.measureType);
        EXPECT_EQ(dialog.DoModal(), mfc::IDOK);
        EXPECT_EQ(sawVolume, c.volumes);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(chosen, kGrams);
        EXPECT_DOUBLE_EQ(dialog.m_quantity, 100);
        // The one message belongs to "a lot"; the accepted quantity must not add another.
        EXPECT_EQ(messages_.size(), 1u);
        messages_.clear();
    }
}

TEST_P(ScaleAndExport, ExportedIngredientImportsWithTheRecipesValuesPer100Grams)
{
    CRecipe& recipe = OpenDocument(4);
    CLabelContentCommands commands(services_);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::string offeredName;
    // The runner replaces the user in the file dialog. It captures locals by reference and stays
    // installed until it is replaced, so it is reset right after the command, while they still
    // exist.
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
        // Read before another file is selected, since selectFile would overwrite the name the
        // command proposed.
        offeredName = shown.selectedFiles().value(0).toStdString();
        shown.selectFile(folder.filePath(QStringLiteral("crumble.qvx")));
        return mfc::IDOK;
    });
    std::string shownName;
    double shownQuantity = -1;
    DialogScript script({[&](mfc::CDialog& dialog) {
        shownName = Find<QLineEdit>(dialog, "IDC_EAI_NAME")->text().toStdString();
        shownQuantity = Find<QLineEdit>(dialog, "IDC_EAI_QUANTITY")->text().toDouble();
        Click(dialog, "IDOK");
    }});
    ASSERT_TRUE(Run(commands, ID_EXPORT_AS_INGREDIENT));
    SetFileDialogRunner({});
    EXPECT_EQ(shownName, "Apple crumble (Ingr.)");
    // The quantity offered is the recipe's serving weight, the 75 grams of a recipe opened with
    // four servings.
    EXPECT_NEAR(shownQuantity, 75, 1e-9);
    EXPECT_NE(offeredName.find("Apple crumble (Ingr.).qvx"), std::string::npos) << offeredName;
    ASSERT_EQ(messages_,
              std::vector<std::string>{"Item Apple crumble (Ingr.) exported successfully as ingredient."});
    EXPECT_EQ(modifiedCount_, 0);

    // A second database of the same foods takes the file.
    korvana::test::TestDatabase second(GetParam());
    _ConnectionPtr other = second.Connect();
    korvana::db::BuildDatabase(other, {}, korvana::test::SourcePath("/tests/fixtures/database"));
    ASSERT_TRUE(ImportXMLFile(folder.filePath(QStringLiteral("crumble.qvx")).toStdString(), other,
                              kImportReplace, CXMLImportTypes(), nullptr));
    // The ingredient is looked up by its description because its key is given out in the second
    // database and is not known here.
    _RecordsetPtr rs = other->Query(L"SELECT PrimaryKey FROM BaseFoodName WHERE Description = ? AND Type = 1",
                                    {ado::Variant::FromString(L"Apple crumble (Ingr.)")});
    ASSERT_FALSE(rs->GetEndOfFile());
    std::int64_t key = -1;
    // The key starts at -1, so a conversion that failed would lead to a load that finds nothing,
    // and not to some other food.
    rs->GetValue(L"PrimaryKey").ToInt64(key);
    CBaseFoodInterfaceFactory factory;
    int status = -1;
    std::unique_ptr<CBaseFoodInterface> ingredient =
        factory.AllocAndLoadFromDB(CItemKey(static_cast<long>(key), 1, 1), false, other, status, nullptr);
    ASSERT_EQ(status, 0) << factory.GetErrorText();
    // Both sides are asked for 100 grams, which makes the recipe and the ingredient comparable
    // although the export was made for 75.
    for (int nutrient : {0, 1, 17, 18, 60, 23}) {
        CNutrientFormatOption per100(100, kGrams, CNutrientFormatOption::kPlain,
                                     CNutrientFormatOption::kStoredElseComputed);
        CNutrientFormatOption same = per100;
        const double expected = recipe.GetNutrientValue(nutrient, per100);
        // A nutrient of zero would agree with an ingredient that had lost its values, so every one
        // compared has to be present. The tolerance grows with the value: for 10 it is 0.000105.
        ASSERT_GT(expected, 0) << nutrient;
        // The file carries six decimals.
        EXPECT_NEAR(ingredient->GetNutrientValue(nutrient, same), expected, 1e-5 * expected + 5e-6)
            << nutrient;
    }
    other.reset();
}

TEST_P(ScaleAndExport, RecipeCommandsAreGreyedWithoutARecipeAndAdjustmentsWithoutAServingWeight)
{
    CLabelContentCommands commands(services_);
    // The active label is made empty so that the states depend on the open document alone.
    CLabelContentCommands::SetActiveLabelSource([] { return CActiveFood(); });
    const int ids[] = {ID_SCALE_INGREDIENTS, ID_YIELD_ADJUSTMENTS, ID_NUTRIENT_CONTENT_CLAIMS, ID_BARCODE,
                       ID_EXPORT_AS_INGREDIENT};
    // Asks for each command's state as a menu would, through an update message. The result keeps
    // the order of the ids, so the second entry is the yield adjustments.
    const auto states = [&] {
        std::vector<bool> enabled;
        for (int id : ids) {
            mfc::CCmdUI ui(id);
            EXPECT_TRUE(commands.OnCmdMsg(id, mfc::CmdMsg::Update, &ui));
            enabled.push_back(ui.IsEnabled());
        }
        return enabled;
    };
    EXPECT_EQ(states(), std::vector<bool>(5, false));
    // A newly created recipe has no ingredients and therefore no serving weight. Yield adjustments
    // alone depend on one, so just that entry stays false.
    std::unique_ptr<CBaseFoodInterface> empty = CBaseFoodInterfaceFactory().CreateNew(CRecipe::kDataType);
    // Ownership passes from the base-class pointer to document_, which the fixture holds as a
    // recipe.
    document_.reset(dynamic_cast<CRecipe*>(empty.release()));
    ASSERT_NE(document_, nullptr);
    EXPECT_EQ(states(), std::vector<bool>({true, false, true, true, true}));
    OpenDocument();
    EXPECT_EQ(states(), std::vector<bool>(5, true));
    // Restores the static source, which would otherwise go on reporting an empty label to whatever
    // runs next.
    CLabelContentCommands::SetActiveLabelSource({});
}

TEST_P(ScaleAndExport, AFileThatCannotBeWrittenIsToldAndCancelWritesNothing)
{
    OpenDocument();
    CLabelContentCommands commands(services_);
    QTemporaryDir folder;
    struct Case
    {
        QString path; // empty: the file dialog is cancelled
        const char* message;
    } const cases[] = {
        {folder.filePath(QStringLiteral("missing/folder/crumble.qvx")), "Error exporting item: "},
        {QString(), nullptr},
    };
    for (const Case& c : cases) {
        // In both cases the ingredient dialog is accepted; the cancellation happens one step
        // later, in the file dialog. The runner refers to the loop's case and is therefore removed
        // before the next round.
        SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
            if (c.path.isEmpty())
                return mfc::IDCANCEL;
            shown.selectFile(c.path);
            return mfc::IDOK;
        });
        DialogScript script({[](mfc::CDialog& dialog) { Click(dialog, "IDOK"); }});
        ASSERT_TRUE(Run(commands, ID_EXPORT_AS_INGREDIENT));
        SetFileDialogRunner({});
        if (c.message == nullptr) {
            EXPECT_TRUE(messages_.empty());
        } else {
            ASSERT_EQ(messages_.size(), 1u);
            // Only the beginning is compared, as the rest of the text gives the reason for the
            // failure.
            EXPECT_EQ(messages_[0].rfind(c.message, 0), 0u) << messages_[0];
        }
        messages_.clear();
    }
    // Neither case may leave anything behind: no file after the cancellation, and no half-made
    // folder after the failed write.
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

// Runs every case of this suite once per database backend; the parameter is also what the second
// database above is created from.
KORVANA_ON_BOTH_BACKENDS(ScaleAndExport);

} // namespace
} // namespace label_content_test
