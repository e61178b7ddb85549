// Database > Import under "Always replace" while a window holds a recipe of
// the file: the window's recipe is skipped and named in the summary's log,
// as Delete refuses it; the stored recipe and the window keep what they
// had. A recipe no window holds is replaced as usual.

#include "tests/app/StartedApp.h"

#include "app/UlvoDocument.h"
#include "exchange/XMLImportExport.h"
#include "exchangeui/ExchangeCommands.h"
#include "exchangeui/XMLImportDialogs.h"
#include "exchangeui/XMLImportInstructionsDlg.h"
#include "foodmodel/FoodlistItem.h"
#include "foodmodel/Recipe.h"
#include "foundation/types/ItemKey.h"
#include "foundation/types/MeasuredQuantity.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/Frames.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class ImportIntoOpenWindows : public korvana::test::StartedApp
{
protected:
    // The first item's amount of the stored recipe.
    double StoredFirstAmount(long key)
    {
        CXMLImportExport loader;
        auto stored = loader.LoadItemFromDB(key, CRecipe::kDataType, conn_);
        EXPECT_NE(stored, nullptr) << loader.GetLastError();
        auto* recipe = dynamic_cast<CRecipe*>(stored.get());
        return recipe != nullptr && recipe->GetFoodlistItemCount() > 0
                   ? recipe->GetFoodlistItem(0)->GetAmount().GetQuantity().GetValue()
                   : -1;
    }

    // An exchange file of the two stored recipes, each with its first
    // amount multiplied.
    std::string WriteChangedFile(const std::vector<long>& keys, double factor)
    {
        const std::string path = folder_.filePath(QStringLiteral("recipes.qvx")).toStdString();
        CXMLImportExport writer;
        for (long key : keys) {
            CXMLImportExport loader;
            auto item = loader.LoadItemFromDB(key, CRecipe::kDataType, conn_);
            EXPECT_NE(item, nullptr) << loader.GetLastError();
            if (item == nullptr)
                return path;
            CFoodlistItem* first = dynamic_cast<CRecipe&>(*item).GetFoodlistItem(0);
            const CMeasuredQuantity amount = first->GetAmount();
            first->SetAmount(
                CMeasuredQuantity(amount.GetQuantity().GetValue() * factor, amount.GetMeasureKey()));
            std::string error;
            EXPECT_TRUE(writer.AppendItem(*item, conn_, error)) << error;
        }
        EXPECT_TRUE(writer.WriteFile(path)) << writer.GetLastError();
        return path;
    }

    // Runs Database > Import on the file with "Always replace"; answers the
    // summary's log.
    std::string ImportReplacing(const std::string& path)
    {
        std::string log;
        env_->dialogAction = [&log](mfc::CDialog& dialog) {
            if (dynamic_cast<CXMLImportInstructionsDlg*>(&dialog) != nullptr) {
                auto* replace =
                    dialog.findChild<QAbstractButton*>(QStringLiteral("IDC_IMPORT_POLICY_REPLACE"));
                ASSERT_NE(replace, nullptr);
                QTest::mouseClick(replace, Qt::LeftButton, Qt::NoModifier, QPoint(6, replace->height() / 2));
                dialog.findChild<QAbstractButton*>(QStringLiteral("IDOK"))->click();
                return;
            }
            ASSERT_NE(dynamic_cast<CXMLImportSummaryDlg*>(&dialog), nullptr);
            // The errors, then the items skipped under their own heading.
            log = (dialog.findChild<QPlainTextEdit*>(QStringLiteral("IDC_IMPORT_LOG"))->toPlainText() +
                   QLatin1Char('\n') +
                   dialog.findChild<QPlainTextEdit*>(QStringLiteral("ImportSkippedLog"))->toPlainText())
                      .toStdString();
            dialog.findChild<QAbstractButton*>(QStringLiteral("IDOK"))->click();
        };
        CExchangeCommands commands;
        commands.ImportFile(path);
        env_->dialogAction = {};
        return log;
    }

    QTemporaryDir folder_;
};

TEST_P(ImportIntoOpenWindows, ARecipeAWindowHoldsIsSkippedAndNamedTheOtherIsReplaced)
{
    struct Case
    {
        const char* what;
        bool changeInWindow;
        const char* line;
    };
    const Case cases[] = {
        {"changed in its window", true,
         "Apple butter : Skipped; it is open in a window with unsaved changes."},
        {"unchanged in its window", false, "Apple butter : Skipped; it is open in a window."},
    };
    const long butter = RecipeKey(L"Apple butter");
    const long pasta = RecipeKey(L"Pasta, Large");
    ASSERT_GT(butter, 0);
    ASSERT_GT(pasta, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double storedButter = StoredFirstAmount(butter);
        const double storedPasta = StoredFirstAmount(pasta);
        const std::string path = WriteChangedFile({butter, pasta}, 2);

        CBaseFoodDocument* document = OpenRecipe(butter);
        ASSERT_NE(document, nullptr);
        CFoodlistItem* first = dynamic_cast<CRecipe&>(*document->GetBaseFood()).GetFoodlistItem(0);
        const CMeasuredQuantity opened = first->GetAmount();
        const double inWindow =
            c.changeInWindow ? opened.GetQuantity().GetValue() * 3 : opened.GetQuantity().GetValue();
        if (c.changeInWindow) {
            first->SetAmount(CMeasuredQuantity(inWindow, opened.GetMeasureKey()));
            document->SetModifiedFlag(true);
        }

        const std::string log = ImportReplacing(path);
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        EXPECT_TRUE(env_->errors.empty())
            << env_->errors.front().headline << " " << env_->errors.front().details;
        // Neither the stored recipe nor the window's changed; the other
        // recipe took the file's amount.
        EXPECT_DOUBLE_EQ(StoredFirstAmount(butter), storedButter);
        EXPECT_DOUBLE_EQ(StoredFirstAmount(pasta), storedPasta * 2);
        EXPECT_EQ(document->IsModified(), c.changeInWindow);
        EXPECT_DOUBLE_EQ(dynamic_cast<CRecipe&>(*document->GetBaseFood())
                             .GetFoodlistItem(0)
                             ->GetAmount()
                             .GetQuantity()
                             .GetValue(),
                         inWindow);

        // Closed without saving, the window lets the next import replace it.
        env_->messageAnswer = mfc::IDNO;
        auto* child = dynamic_cast<mfc::CMDIChildWnd*>(document->GetViews().front()->GetParentFrame());
        ASSERT_NE(child, nullptr);
        EXPECT_TRUE(child->close());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        ASSERT_TRUE(app_->GetOpenDocuments().empty());
        env_->messages.clear();
    }
    // No window holds it now: the file's recipe replaces it.
    const double storedButter = StoredFirstAmount(butter);
    const std::string log = ImportReplacing(WriteChangedFile({butter}, 2));
    EXPECT_EQ(log.find("Skipped"), std::string::npos) << log;
    EXPECT_DOUBLE_EQ(StoredFirstAmount(butter), storedButter * 2);
}

KORVANA_ON_BOTH_BACKENDS(ImportIntoOpenWindows);

} // namespace
