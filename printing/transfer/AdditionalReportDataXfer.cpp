/*
 * Writes the rows of one report, identified by a report key and an owner id, into the shared
 * report tables. CreateAdditionalReportDataXfer picks the transfer object for a data type, and its
 * Transfer clears the old rows, writes rows built from the export provider's values, and then lets
 * the document object add its own. That order matters because the clearing covers the document
 * tables too. Values come from the provider one nutrient at a time, as display text that is turned
 * back into numbers where a ratio is needed. A transfer that can fail returns false before the
 * document rows are written. The person pass of the pyramid transfer differs: it keeps the rows of
 * the pass before it.
 */
#include "printing/transfer/AdditionalReportDataXfer.h"

#include "foodmodel/BaseFoodInterface.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/text/NumberText.h"
#include "printing/MyPyramidInfo.h"
#include "printing/export/ExportFieldProviders.h"
#include "refdata/lookups/FieldInfoList.h"
#include "refdata/lookups/NutrientMap.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

// The tables that DeleteReportRows empties for a report. Each needs the columns ReportKey and
// OwnerId, since the delete selects on both. A new table that holds rows per report belongs in
// this list, or its old rows survive the next transfer.
constexpr const wchar_t* kReportTables[] = {
    L"ReportHeader",   L"ReportDetails", L"ReportDocumentRecipe", L"ReportDocumentPerson",
    L"ReportAnalysis", L"ReportLabel",   L"ReportImage"};

// Separates the two kinds of key that share one field list. Keys from 10000 to 2000000, both ends
// included, are export fields, and everything outside that range is looked up as a nutrient: 1001
// is a nutrient, 10000 a field.
bool IsExportFieldKey(long key)
{
    return key >= 10000 && key <= 2'000'000;
}

// The text's leading number; 0 when it has none.
double LeadingNumber(const std::string& text)
{
    // strtod stops at the first character that can't belong to a number, so a unit after the value
    // does no harm: "3.5 oz equivalent" gives 3.5. Empty text gives 0, so a caller that must tell
    // missing from zero has to test the text itself.
    return std::strtod(text.c_str(), nullptr);
}

// Gets the values of a single nutrient. The record must be built from the nutrient's info before
// the call, because that is how the provider knows which nutrient to fill in.
CAnalysisValueRecord AnalysisValues(CExportInterface& provider, int nutrientKey)
{
    CAnalysisValueRecord record(vdk::GetNutrientInfo(nutrientKey));
    provider.GetAnalysisValues(record);
    return record;
}

// Formats one whole number. The value is narrowed to int because the callers' formats, "%i" and
// "%d", read an int; a format with another conversion would not match the argument.
std::string Printed(const char* format, long value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, static_cast<int>(value));
    return buffer;
}

} // namespace

// Removes the rows of this report key and owner from every table in kReportTables, leaving other
// reports and other owners alone. It has to run before any new row is written, since it can't tell
// new rows from old ones.
void CAdditionalReportDataXfer::DeleteReportRows(_ConnectionPtr connection, long reportKey, long ownerId)
{
    for (const wchar_t* table : kReportTables)
        daxLayer::DeleteFromTable(connection, reportKey, ownerId, L"ReportKey", L"OwnerId", table);
}

// Adds one ReportAnalysis row per nutrient key of the provider's field list, in list order. An
// empty list, or one with export fields only, adds no rows.
void CAdditionalReportDataXfer::TransferAnalysis(_ConnectionPtr connection, long reportKey, long ownerId,
                                                 CExportInterface& provider)
{
    _RecordsetPtr rs = OpenReportRows(connection, L"ReportAnalysis", reportKey, ownerId);
    const CLongVector& keys = provider.GetOptions().GetFieldKeys();
    for (int position = 0; position < keys.GetCount(); ++position) {
        const long key = keys.GetAt(position);
        // Export fields such as a name or code have no analysis values, so they get no row here.
        if (IsExportFieldKey(key))
            continue;
        CNutrientInfo nutrient = vdk::GetNutrientInfo(static_cast<int>(key));
        CAnalysisValueRecord record(nutrient);
        provider.GetAnalysisValues(record);
        rs->AddNew();
        daxLayer::SetField(rs, L"Description", nutrient.GetNameWithUnit());
        daxLayer::SetField(rs, L"ReportKey", reportKey);
        daxLayer::SetField(rs, L"OwnerId", ownerId);
        daxLayer::SetField(rs, L"NutrientKey", static_cast<long>(nutrient.GetNutrientKey()));
        daxLayer::SetField(rs, L"NutrientType", static_cast<long>(record.Type));
        daxLayer::SetField(rs, L"DisplayValue", record.DisplayValue);
        daxLayer::SetField(rs, L"Per100gValue", record.Per100gValue);
        daxLayer::SetField(rs, L"LabelValue", record.LabelValue);
        daxLayer::SetField(rs, L"LabelPercent", record.LabelPercent);
        daxLayer::SetField(rs, L"RDI", record.Recommendation);
        daxLayer::SetField(rs, L"PercentRDI", record.PercentRecommendation);
        rs->Update();
    }
    rs->Close();
}

bool CSpreadsheetAdditionalReportDataXfer::Transfer(_ConnectionPtr connection, long dataType, long reportKey,
                                                    long ownerId, CExportInterface& provider,
                                                    std::string& error)
{
    // The header and the details both follow the provider's field list, so the list must not
    // change between the two calls. If the details fail, error comes from TransferDetails and the
    // document rows are left out.
    DeleteReportRows(connection, reportKey, ownerId);
    TransferHeader(connection, dataType, reportKey, ownerId, provider);
    if (!Document().TransferDetails(connection, dataType, reportKey, ownerId, provider, error))
        return false;
    Document().TransferDocument(connection, reportKey, ownerId, provider);
    return true;
}

// Writes the single ReportHeader row with the column captions. The captions are first collected as
// cells in a CReportDetailsRow, then copied to numbered columns, so the position of a key in the
// field list decides its column.
void CSpreadsheetAdditionalReportDataXfer::TransferHeader(_ConnectionPtr connection, long dataType,
                                                          long reportKey, long ownerId,
                                                          CExportInterface& provider)
{
    CReportDetailsRow row;
    row.Init(reportKey, ownerId, dataType);
    const CLongVector& keys = provider.GetOptions().GetFieldKeys();
    for (int position = 0; position < keys.GetCount(); ++position) {
        const long key = keys.GetAt(position);
        if (!IsExportFieldKey(key)) {
            // Nutrient captions use the abbreviated name with its unit and the cell kind 0; export
            // fields pass on their own data type as the kind.
            row.AddCell(
                CReportCell(vdk::GetNutrientInfo(static_cast<int>(key)).GetAbbreviatedNameWithUnit(), 0));
        } else {
            // An unknown key reads as "Undefined".
            const CEPFieldInfo info = vdk::GetFieldInfo(key);
            row.AddCell(CReportCell(info.GetDescription(), static_cast<int>(info.GetDataType())));
        }
    }
    _RecordsetPtr rs = OpenReportRows(connection, L"ReportHeader", reportKey, ownerId);
    rs->AddNew();
    daxLayer::SetField(rs, L"ReportKey", reportKey);
    daxLayer::SetField(rs, L"OwnerId", ownerId);
    daxLayer::SetField(rs, L"ColumnCount", static_cast<short>(row.GetCellCount()));
    // Cells count from 0 and columns from 1, so cell 0 goes to Col1 and Col1_type. The second
    // bound stops the loop at the last numbered column when the field list is longer than
    // kReportColumnCount.
    for (int k = 0; k < row.GetCellCount() && k < kReportColumnCount; ++k) {
        const std::wstring column = L"Col" + std::to_wstring(k + 1);
        daxLayer::SetField(rs, column, row.GetCell(k).GetText());
        daxLayer::SetField(rs, column + L"_type", static_cast<short>(row.GetCell(k).GetKind()));
    }
    rs->Update();
    rs->Close();
}

// Has no failure result of its own: the error parameter is unnamed and the return value is always
// true, so a database failure that is thrown here goes on to the caller.
bool CAnalysisAdditionalReportDataXfer::Transfer(_ConnectionPtr connection, long, long reportKey,
                                                 long ownerId, CExportInterface& provider, std::string&)
{
    DeleteReportRows(connection, reportKey, ownerId);
    TransferAnalysis(connection, reportKey, ownerId, provider);
    Document().TransferDocument(connection, reportKey, ownerId, provider);
    Document().Transfer(connection, reportKey, ownerId, provider);
    return true;
}

bool CSingleNutrientAdditionalReportDataXfer::Transfer(_ConnectionPtr connection, long dataType,
                                                       long reportKey, long ownerId,
                                                       CExportInterface& provider, std::string& error)
{
    // The rows of the spreadsheet, for the field list of the one nutrient:
    // each item's amount, measure and amount of the nutrient.
    CSpreadsheetAdditionalReportDataXfer rows(Document());
    // The helper works on the same document object and does the clearing, the header, the details
    // and the document rows itself. Clearing or writing the document rows here as well would
    // repeat that work.
    return rows.Transfer(connection, dataType, reportKey, ownerId, provider, error);
}

bool CDairyDensityAdditionalReportDataXfer::Transfer(_ConnectionPtr connection, long, long reportKey,
                                                     long ownerId, CExportInterface& provider,
                                                     std::string& error)
{
    DeleteReportRows(connection, reportKey, ownerId);
    if (!TransferDairyDensity(connection, reportKey, ownerId, provider, error))
        return false;
    Document().TransferDocument(connection, reportKey, ownerId, provider);
    return true;
}

// Writes one ReportDetails row with the three values in the order of kKeys: fat in Col1, moisture
// in Col2, the gram weight in Col3. All three are required. The first missing one drops the whole
// row and is named in error.
bool CDairyDensityAdditionalReportDataXfer::TransferDairyDensity(_ConnectionPtr connection, long reportKey,
                                                                 long ownerId, CExportInterface& provider,
                                                                 std::string& error)
{
    try {
        _RecordsetPtr rs = OpenReportRows(connection, L"ReportDetails", reportKey, ownerId);
        rs->AddNew();
        daxLayer::SetField(rs, L"ReportKey", reportKey);
        daxLayer::SetField(rs, L"OwnerId", ownerId);
        daxLayer::SetField(rs, L"Item", provider.GetItem()->GetNameOfKind(0));
        daxLayer::SetField(rs, L"Component", std::string("Dairy Density Values"));
        constexpr std::array<int, 3> kKeys{17, 23, 1001}; // fat, moisture, the gram weight
        for (std::size_t i = 0; i < kKeys.size(); ++i) {
            const CAnalysisValueRecord record = AnalysisValues(provider, kKeys[i]);
            // Only empty text counts as missing; a displayed "0" is a real value and is accepted.
            if (record.DisplayValue.empty()) {
                error = "Missing required data for " + record.Nutrient.GetName() + ".";
                // The row begun by AddNew is still pending, and ADO refuses to close a recordset
                // in the middle of an edit, so the row is cancelled before Close.
                rs->CancelUpdate();
                rs->Close();
                return false;
            }
            daxLayer::SetField(rs, L"Col" + std::to_wstring(i + 1), record.DisplayValue);
        }
        rs->Update();
        rs->Close();
        return true;
    } catch (...) {
        // Database errors arrive as exceptions. They are turned into the general failure text and
        // a false result, so the caller handles them like missing data.
        error = ReportTransferFailureText();
    }
    return false;
}

bool CProteinQualityAdditionalReportDataXfer::Transfer(_ConnectionPtr connection, long, long reportKey,
                                                       long ownerId, CExportInterface& provider, std::string&)
{
    DeleteReportRows(connection, reportKey, ownerId);
    TransferAnalysis(connection, reportKey, ownerId, provider);
    Document().TransferDocument(connection, reportKey, ownerId, provider);
    return true;
}

// Writes nine rows that compare amino acid amounts with reference amounts per gram of protein.
// DisplayValue holds the mg per g of protein, LabelValue the reference and LabelPercent the first
// as a percentage of the second.
void CProteinQualityAdditionalReportDataXfer::TransferAnalysis(_ConnectionPtr connection, long reportKey,
                                                               long ownerId, CExportInterface& provider)
{
    struct Group
    {
        int key;
        // A second nutrient whose amount and name are added to the first, for references that
        // cover a pair. The row still carries the key and type of the first nutrient.
        int addedKey;     // 0: none
        double reference; // mg per g of protein
    };
    static constexpr std::array<Group, 9> kGroups{{{99, 0, 18},
                                                   {100, 0, 25},
                                                   {101, 0, 55},
                                                   {102, 0, 51},
                                                   {103, 96, 25},
                                                   {104, 109, 47},
                                                   {107, 0, 27},
                                                   {108, 0, 7},
                                                   {110, 0, 32}}};
    _RecordsetPtr rs = OpenReportRows(connection, L"ReportAnalysis", reportKey, ownerId);
    const int precision = provider.GetOptions().GetPrecision();
    // Read once, as each group divides by it. Missing protein reads as 0, which the test in the
    // loop catches.
    const double protein = LeadingNumber(AnalysisValues(provider, 1).DisplayValue);
    for (const Group& group : kGroups) {
        const CAnalysisValueRecord first = AnalysisValues(provider, group.key);
        double amount = LeadingNumber(first.DisplayValue);
        std::string description = first.Nutrient.GetName();
        if (group.addedKey != 0) {
            const CAnalysisValueRecord added = AnalysisValues(provider, group.addedKey);
            description += " + " + added.Nutrient.GetName();
            amount += LeadingNumber(added.DisplayValue);
        }
        double ratio = 0;
        std::string display = "0";
        // Guards the division. Without protein or without an amount the row is still written, with
        // "0" as its value and 0 percent, so the report has nine rows in any case.
        if (amount > 0 && protein > 0) {
            // The factor 1000 turns grams into milligrams. For the group with key 102, 1.2 g in 20
            // g of protein gives 1.2 * 1000 / 20 = 60 mg per g.
            ratio = amount * 1000.0 / protein;
            FormatNumber(display, ratio, precision, std::string());
        }
        rs->AddNew();
        daxLayer::SetField(rs, L"Description", description);
        daxLayer::SetField(rs, L"ReportKey", reportKey);
        daxLayer::SetField(rs, L"OwnerId", ownerId);
        daxLayer::SetField(rs, L"NutrientKey", static_cast<long>(first.Nutrient.GetNutrientKey()));
        daxLayer::SetField(rs, L"NutrientType", static_cast<long>(first.Type));
        daxLayer::SetField(rs, L"DisplayValue", display);
        daxLayer::SetField(rs, L"LabelValue", Printed("%i", static_cast<long>(group.reference)));
        // Uses the unrounded ratio, not the display text, and the cast cuts off the decimals: 60
        // against a reference of 51 is 117.6 and is written as 117.
        daxLayer::SetField(rs, L"LabelPercent",
                           Printed("%i", static_cast<long>(ratio / group.reference * 100.0)));
        rs->Update();
    }
    rs->Close();
}

bool CMyPyramidRcmdAdditionalReportDataXfer::Transfer(_ConnectionPtr connection, long, long reportKey,
                                                      long ownerId, CExportInterface& provider,
                                                      std::string& error)
{
    // The first pass clears everything and writes the recommendation rows. The person pass skips
    // both, because clearing all tables again would delete the ReportDetails rows it is meant to
    // add to.
    if (!m_personPass) {
        DeleteReportRows(connection, reportKey, ownerId);
        if (!TransferRecommendations(connection, reportKey, ownerId, provider, error))
            return false;
    }
    // On the person pass these two deletes are the only clearing, so they must come before
    // TransferDocument. On the first pass the tables are already empty for this report.
    daxLayer::DeleteFromTable(connection, reportKey, ownerId, L"ReportKey", L"OwnerId",
                              L"ReportDocumentPerson");
    daxLayer::DeleteFromTable(connection, reportKey, ownerId, L"ReportKey", L"OwnerId", L"ReportAnalysis");
    Document().TransferDocument(connection, reportKey, ownerId, provider);
    return true;
}

// Writes five ReportDetails rows, one per food group, with intake, recommendation and percentages.
// It takes two loops, because the percentages need the largest recommendation of all groups, which
// is known only after the first.
bool CMyPyramidRcmdAdditionalReportDataXfer::TransferRecommendations(_ConnectionPtr connection,
                                                                     long reportKey, long ownerId,
                                                                     CExportInterface& provider,
                                                                     std::string& error)
{
    struct Group
    {
        int groupId;
        int nutrientKey;
        // Begins with a space because it is appended directly to the number.
        const char* unit;
    };
    static constexpr std::array<Group, 5> kGroups{{{1, 524, " oz equivalent"},
                                                   {2, 525, " cup equivalent"},
                                                   {3, 510, " cup equivalent"},
                                                   {4, 521, " cup equivalent"},
                                                   {5, 526, " oz equivalent"}}};
    try {
        _RecordsetPtr rs = OpenReportRows(connection, L"ReportDetails", reportKey, ownerId);
        const std::string component = "Pyramid Recommendation Values";
        // A provider of another class makes this cast throw std::bad_cast, which the catch below
        // turns into the failure text and a false result.
        auto& analysis = dynamic_cast<CExportBaseFoodAnalysis&>(provider);
        const double calories = analysis.GetItemNumber();
        std::string patternName;
        const int pattern = CMyPyramidInfo::GetCaloriePattern(calories, patternName);
        std::array<std::string, 5> intakes;
        std::array<bool, 5> measured{};
        std::array<std::string, 5> names;
        std::array<double, 5> recommended{};
        double maximum = 0;
        for (std::size_t g = 0; g < kGroups.size(); ++g) {
            const CAnalysisValueRecord record = AnalysisValues(provider, kGroups[g].nutrientKey);
            // An amount no food gives stays missing: its row says so and
            // gets no percent, instead of reading as a measured 0.
            measured[g] = !record.DisplayValue.empty();
            intakes[g] = measured[g] ? record.DisplayValue + kGroups[g].unit
                                     : std::string(CMyPyramidInfo::kNoGroupData);
            const std::string name = record.Nutrient.GetName();
            // Drops the first ten characters of the nutrient's name and keeps the rest for the
            // captions. The length test gives a name of ten characters or fewer an empty caption
            // and keeps substr from throwing on a shorter one.
            names[g] = name.size() > 10 ? name.substr(10) : std::string();
            recommended[g] = CMyPyramidInfo::GetPatternAmount(kGroups[g].groupId, pattern);
            maximum = std::max(maximum, recommended[g]);
        }
        // A recommendation or maximum of 0 gives a percent of 0.
        auto percent = [](double part, double whole, bool capped) {
            // Avoids dividing by zero. The literal is 0L because both returns of the lambda must
            // have the same type, long.
            if (whole <= 0)
                return 0L;
            // Adding 0.5 before the cast rounds to the nearest whole percent: 2.5 of 6 is 41.67
            // and becomes 42.
            const long value = static_cast<long>(part / whole * 100.0 + 0.5);
            return capped ? std::min(value, 100L) : value;
        };
        std::string itemText;
        analysis.GetItemText(itemText);
        for (std::size_t g = 0; g < kGroups.size(); ++g) {
            // The unit after the number is ignored by LeadingNumber. For a group without data this
            // reads the placeholder text, but the result is not used, as Col2 and Col3 are then
            // left empty.
            const double intake = LeadingNumber(intakes[g]);
            std::string recommendation;
            FormatNumber(recommendation, recommended[g], kPrecisionShort, std::string());
            char level[64];
            std::snprintf(level, sizeof level, "%f", calories);
            rs->AddNew();
            daxLayer::SetField(rs, L"ReportKey", reportKey);
            daxLayer::SetField(rs, L"OwnerId", ownerId);
            // Counts from 0 to 4 in the order of kGroups, so it is one less than the groupId.
            daxLayer::SetField(rs, L"RowType", static_cast<short>(g));
            daxLayer::SetField(rs, L"Item", itemText);
            daxLayer::SetField(rs, L"Component", component);
            daxLayer::SetField(rs, L"Col1", names[g] + " Intake");
            // Percent of the group's own recommendation, without a cap, so it can pass 100: an
            // intake of 3 against 2.5 gives 120.
            daxLayer::SetField(rs, L"Col2",
                               measured[g] ? Printed("%d", percent(intake, recommended[g], false))
                                           : std::string());
            // Percent of the largest recommendation, the same scale as Col6, so the two can be
            // compared across groups. With a maximum of 6, an intake of 3 gives 50, and an intake
            // of 8 is held at 100.
            daxLayer::SetField(rs, L"Col3",
                               measured[g] ? Printed("%i", percent(intake, maximum, true)) : std::string());
            daxLayer::SetField(rs, L"Col4", intakes[g]);
            daxLayer::SetField(rs, L"Col5", names[g] + " Recommended");
            daxLayer::SetField(rs, L"Col6", Printed("%i", percent(recommended[g], maximum, true)));
            daxLayer::SetField(rs, L"Col7", recommendation + kGroups[g].unit);
            daxLayer::SetField(rs, L"Col8", std::string(level));
            rs->Update();
        }
        rs->Close();
        return true;
    } catch (...) {
        error = ReportTransferFailureText();
    }
    return false;
}

// Returns a new object that the caller owns, or null for a data type outside 1 to 8, so the result
// must be tested before use.
std::unique_ptr<CAdditionalReportDataXfer> CreateAdditionalReportDataXfer(long dataType,
                                                                          CDocReportDataXfer& document)
{
    switch (dataType) {
    case 1:
        return std::make_unique<CSpreadsheetAdditionalReportDataXfer>(document);
    case 2:
        return std::make_unique<CAnalysisAdditionalReportDataXfer>(document);
    case 3:
        return std::make_unique<CSingleNutrientAdditionalReportDataXfer>(document);
    case 4:
        return std::make_unique<CRecipeCardAdditionalReportDataXfer>(document);
    case 5:
        return std::make_unique<CBarGraphAdditionalReportDataXfer>(document);
    case 6:
        return std::make_unique<CDairyDensityAdditionalReportDataXfer>(document);
    case 7:
        // The false selects the first pass, which clears the tables and writes the
        // recommendations.
        return std::make_unique<CMyPyramidRcmdAdditionalReportDataXfer>(document, false);
    case 8:
        return std::make_unique<CProteinQualityAdditionalReportDataXfer>(document);
    default:
        return nullptr;
    }
}
