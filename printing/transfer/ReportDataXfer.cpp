/*
 * Writes a recipe's report rows: the document row, one detail row per ingredient and the label row
 * with its statements. It also holds the helpers for document transfers: OpenReportRows opens a
 * table on the rows of one key pair, and ReportTransferFailureText words the exception being
 * handled. The recipe methods each open and close their own recordset and reach the recipe by
 * casting the provider. Transfer leads to the label row alone, so the document and detail rows
 * need their own calls.
 */
#include "printing/transfer/ReportDataXfer.h"

#include "foodmodel/FoodlistItem.h"
#include "foodmodel/Recipe.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/text/DisplayText.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "printing/export/ExportFieldProviders.h"
#include "refdata/lookups/MeasureMap.h"

#include <exception>

namespace {

constexpr int kGramMeasure = 8;
constexpr long kMeasureFieldKey = 12003;

// Throws std::bad_cast when the provider is not a recipe analysis. Only TransferDetails catches
// it; the document and label transfers pass it on.
CExportRecipeAnalysis& RecipeProvider(CExportInterface& provider)
{
    return dynamic_cast<CExportRecipeAnalysis&>(provider);
}

// The result of the lookup is not checked, so a field the provider does not fill comes back as an
// empty text.
std::string FieldText(CExportInterface& provider, long key)
{
    std::string text;
    CEPFieldInfo info;
    provider.GetFieldValue(key, text, info);
    return text;
}

} // namespace

// Call this only from inside a catch block: it rethrows the current exception to find its type,
// and a bare throw with no exception in flight ends the program through std::terminate.
std::string ReportTransferFailureText()
{
    try {
        throw;
    } catch (const daxLayer::CAPIException& failure) {
        const std::string text = failure.GetAPIExceptionText();
        // An exception without text still gets a message, so a failure does not reach the caller
        // with an empty error.
        return text.empty() ? "Unknown CAPIException" : text;
    } catch (...) {
        return "Unknown exception";
    }
}

// Assigning a fresh row first drops names and cells of an earlier use, so the keys have to be set
// after it.
void CReportDetailsRow::Init(long reportKey, long ownerId, long dataType)
{
    *this = CReportDetailsRow();
    m_reportKey = reportKey;
    m_ownerId = ownerId;
    m_dataType = dataType;
}

_RecordsetPtr OpenReportRows(_ConnectionPtr connection, const wchar_t* table, long reportKey, long ownerId)
{
    // The recordset is opened with optimistic locking rather than read-only because the callers
    // add rows through it.
    return daxLayer::SelectFromTable(connection, reportKey, ownerId, table, L"ReportKey", L"OwnerId",
                                     ado::adLockOptimistic);
}

// Does nothing by default, so a document kind without a label row, such as the person document,
// need not override it.
void CDocReportDataXfer::Transfer(_ConnectionPtr, long, long, CExportInterface&) {}

void CRecipeReportDataXfer::Transfer(_ConnectionPtr connection, long reportKey, long ownerId,
                                     CExportInterface& provider)
{
    TransferLabel(connection, reportKey, ownerId, provider);
}

void CRecipeReportDataXfer::TransferDocument(_ConnectionPtr connection, long reportKey, long ownerId,
                                             CExportInterface& provider)
{
    _RecordsetPtr rs = OpenReportRows(connection, L"ReportDocumentRecipe", reportKey, ownerId);
    CExportRecipeAnalysis& analysis = RecipeProvider(provider);
    CRecipe& recipe = analysis.GetRecipe();
    const std::string name = recipe.GetNameOfKind(analysis.GetAnalysisArgument());
    CRecipeSummaryValues summary;
    CNutrientFormatOption whole(1.0, 31, 6, 1);
    // The figures are gathered before AddNew, and the two text helpers word them for the row. The
    // weight is read in two forms because the summary has a field for each.
    summary.servings = recipe.GetNumberOfServings(whole);
    summary.weight = recipe.GetTotalWeight(6);
    summary.plainWeight = recipe.GetTotalWeight(1);
    rs->AddNew();
    daxLayer::SetField(rs, L"ReportKey", reportKey);
    daxLayer::SetField(rs, L"OwnerId", ownerId);
    daxLayer::SetField(rs, L"Name", name);
    daxLayer::SetField(rs, L"ServingSize", GetRecipeServingsText(summary));
    daxLayer::SetField(rs, L"Weight", GetRecipeWeightText(summary));
    rs->Update();
    rs->Close();
}

bool CRecipeReportDataXfer::TransferDetails(_ConnectionPtr connection, long dataType, long reportKey,
                                            long ownerId, CExportInterface& provider, std::string& error)
{
    try {
        _RecordsetPtr rs = OpenReportRows(connection, L"ReportDetails", reportKey, ownerId);
        CExportRecipeAnalysis& analysis = RecipeProvider(provider);
        CRecipe& recipe = analysis.GetRecipe();
        // The recipe's own amount is its raw serving weight; the rows are
        // written for it as it stands, without a temporary item that would
        // take the document's recipe into its keeping.
        const int nameKind = analysis.GetAnalysisArgument();
        CExportOptions& options = provider.GetOptions();
        // A recipe without items writes no rows and still returns true. Each item gets its own
        // provider and a freshly initialised row, so no cell carries over to the next one.
        for (int index = 0; index < recipe.GetFoodlistItemCount(); ++index) {
            CFoodlistItem& item = *recipe.GetFoodlistItem(index);
            CExportRecipeItem itemProvider(options, item);
            CReportDetailsRow row;
            row.Init(reportKey, ownerId, dataType);
            row.SetItem(recipe.GetNameOfKind(nameKind));
            row.SetComponent(item.GetDisplayName(nameKind));
            row.SetRowType(1);
            row.SetRowOrder(item.GetDisplayOrder());
            const CLongVector& keys = options.GetFieldKeys();
            for (int position = 0; position < keys.GetCount(); ++position) {
                const long key = keys.GetAt(position);
                std::string text;
                CEPFieldInfo info;
                if (!itemProvider.GetFieldValue(key, text, info))
                    continue;
                // The measure column shows the abbreviated name in place of the provider's text,
                // as in the person's detail rows.
                if (key == kMeasureFieldKey)
                    text = item.GetAmountMeasure().GetAbbreviatedName();
                row.AddCell(CReportCell(text, static_cast<int>(info.GetDataType())));
            }
            rs->AddNew();
            daxLayer::SetField(rs, L"ReportKey", reportKey);
            daxLayer::SetField(rs, L"OwnerId", ownerId);
            daxLayer::SetField(rs, L"RowType", static_cast<short>(row.GetRowType()));
            daxLayer::SetField(rs, L"RowOrder", row.GetRowOrder());
            daxLayer::SetField(rs, L"Item", recipe.GetNameOfKind(nameKind));
            daxLayer::SetField(rs, L"Component", item.GetDisplayName(nameKind));
            // Cell 0 goes to Col1, and cells beyond the table's column count are not written. The
            // cell's kind stays in memory; only its text is stored.
            for (int k = 0; k < row.GetCellCount() && k < kReportColumnCount; ++k)
                daxLayer::SetField(rs, L"Col" + std::to_wstring(k + 1), row.GetCell(k).GetText());
            rs->Update();
        }
        rs->Close();
        return true;
    } catch (...) {
        // The text has to be fetched inside the handler, while the exception is still current.
        // Rows updated before the failure are not removed here.
        error = ReportTransferFailureText();
    }
    return false;
}

void CRecipeReportDataXfer::TransferLabel(_ConnectionPtr connection, long reportKey, long ownerId,
                                          CExportInterface& provider)
{
    _RecordsetPtr rs = OpenReportRows(connection, L"ReportLabel", reportKey, ownerId);
    rs->AddNew();
    daxLayer::SetField(rs, L"ReportKey", reportKey);
    daxLayer::SetField(rs, L"OwnerId", ownerId);
    const std::string notes = FieldText(provider, 10080);
    // These defaults hold when the recipe has no label option or one of another type, as the
    // pointer cast then gives null: language 1 alone, where a secondary of 0 means no second
    // language.
    int primary = 1;
    int secondary = 0;
    CRecipe& recipe = RecipeProvider(provider).GetRecipe();
    if (const auto* store = dynamic_cast<const CLabelOptionStore*>(recipe.GetLabelOption())) {
        primary = store->GetPrimaryLanguage();
        secondary = store->IsBilingual() ? store->GetSecondaryLanguage() : 0;
    }
    // Picks the field key by language: 1 English, 2 French, 3 Spanish, and 10090 for any other,
    // whichever statement is asked for. The parameter order matters, as the keys are not in
    // sequence: the ingredient statement has 10077 for French and 10076 for Spanish.
    auto keyOf = [](int language, long english, long french, long spanish) {
        return language == 1 ? english : language == 2 ? french : language == 3 ? spanish : 10090L;
    };
    auto statement = [&](long english, long french, long spanish, bool allergen) {
        auto read = [&](int language) {
            // Only allergen statements in languages 1 to 3 are built from the recipe's parts;
            // everything else is read as field text.
            if (!allergen || language < 1 || language > 3)
                return FieldText(provider, keyOf(language, english, french, spanish));
            // The two sentences each on a line of their own, taken apart by
            // the recipe rather than split from the joined field text.
            const CAllergenStatementParts parts =
                RecipeProvider(provider).GetAllergenStatementParts(language);
            return parts.mayContain.empty() ? parts.contains : parts.contains + "\r\n" + parts.mayContain;
        };
        std::string text = read(primary);
        // The second language follows after a blank line. If it has no text, the separator is left
        // out too, so the statement does not end in empty lines.
        if (secondary != 0) {
            if (const std::string second = read(secondary); !second.empty())
                text += "\r\n\r\n" + second;
        }
        return text;
    };
    daxLayer::SetField(rs, L"Notes", notes);
    // The statements differ only in their keys and the allergen flag; language choice and joining
    // are the same for all of them.
    daxLayer::SetField(rs, L"IngredientStatement", statement(10075, 10077, 10076, false));
    daxLayer::SetField(rs, L"AllergenStatement", statement(11004, 11005, 11006, true));
    daxLayer::SetField(rs, L"NutrientContentClaim", statement(11020, 11021, 11022, false));
    rs->Update();
    rs->Close();
}
