/*
 * Turns a person's diet log into report rows: one row in ReportDocumentPerson that sums up the
 * person, and rows in ReportDetails for what was eaten. TransferDetails walks days, meals, items
 * and the parts of composite items, and hands each leaf to TransferDetailRow, which first collects
 * names and cells in a CReportDetailsRow and then copies them into the open recordset.
 * TransferDocument works on its own recordset and takes its wording from the text helpers above
 * it. The two transfers share only the key pair and the provider, so neither depends on the other
 * having run.
 */
#include "printing/transfer/PersonReportDataXfer.h"

#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/text/NumberText.h"
#include "persons/Person.h"
#include "printing/export/PersonFieldProvider.h"

#include <cstdio>

namespace {

constexpr long kMeasureFieldKey = 12003;

// The provider must be a CExportPersonAnalysis: the reference cast throws std::bad_cast for
// anything else. TransferDetails turns that into its error text, while TransferDocument lets it
// reach the caller.
CExportPersonAnalysis& PersonProvider(CExportInterface& provider)
{
    return dynamic_cast<CExportPersonAnalysis&>(provider);
}

// Zero and negative values become an empty text, so a height of exactly 72 inches has "6" before
// "ft." and no digit before "in.".
std::string PositivePart(long value)
{
    return value > 0 ? std::to_string(value) : std::string();
}

// "All Days", "s of n Days", or the names of the one analysed day.
std::string DaysText(CFoodlist* log)
{
    const int days = log != nullptr ? log->GetFoodlistItemCount() : 0;
    int analysed = 0;
    std::string list;
    for (int index = 0; index < days; ++index) {
        CFoodlistItem* day = log->GetFoodlistItem(index);
        if (day->IsIncludedInAnalysis()) {
            // The separator follows every name, including the last; TransferDocument trims the one
            // left at the end.
            list += day->GetNameOfKind(0) + " | ";
            ++analysed;
        }
    }
    // Tested first, so a missing or empty log (0 of 0) also reads "All Days", as does a one-day
    // log whose day is included.
    if (analysed == days)
        return "All Days";
    if (analysed > 1)
        return std::to_string(analysed) + " of " + std::to_string(days) + " Days";
    // Reached with one included day or none: the list is then that day's name with its separator,
    // or empty.
    return list;
}

} // namespace

std::string PersonAgeText(double years)
{
    if (years < 1) {
        const long months = static_cast<long>(years * 12);
        return (months < 1 ? std::string("1") : std::to_string(months)) + " mo.";
    }
    if (years < 5) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", years);
        return std::string(text) + " yrs.";
    }
    return std::to_string(static_cast<long>(years)) + " yrs.";
}

std::string PersonHeightText(double centimetres, int standard)
{
    if (standard == 0) {
        // The small addition keeps a quotient that lands just under a whole inch from being cut to
        // the inch below. 180 cm is 70.87 inches, cut to 70, which gives "5 ft. 10 in.".
        const long inches = static_cast<long>(centimetres / 2.54 + 0.001);
        return PositivePart(inches / 12) + " ft. " + PositivePart(inches % 12) + " in.";
    }
    return PositivePart(static_cast<long>(centimetres + 0.001)) + " cm.";
}

void CPersonReportDataXfer::TransferDocument(_ConnectionPtr connection, long reportKey, long ownerId,
                                             CExportInterface& provider)
{
    // The row is added without looking for an existing one, so earlier rows of the key pair have
    // to be cleared beforehand. Exceptions are not caught here.
    _RecordsetPtr rs = OpenReportRows(connection, L"ReportDocumentPerson", reportKey, ownerId);
    CPerson& person = PersonProvider(provider).GetPerson();
    const CExportOptions& options = provider.GetOptions();
    const CPersonProfile& profile = person.GetProfile();
    std::string name = person.GetName() + " | " + DaysText(person.GetDietLog());
    // Removes the separators DaysText can leave: "Ann | Monday | " becomes "Ann | Monday", and
    // with no day included "Ann | " becomes "Ann". The empty test keeps back() valid when
    // everything is stripped.
    while (!name.empty() && (name.back() == ' ' || name.back() == '|'))
        name.pop_back();
    const int standard = options.DisplayOption.StandardOfMeasure;
    std::string weight;
    // The unit chosen here and the suffix written to the Weight field test the same standard and
    // must change together.
    FormatNumber(weight, profile.GetCurrentWeight().Get(standard == 0 ? 0 : 1), options.GetPrecision(),
                 options.GetNoDataText());
    std::string bmi;
    FormatNumber(bmi, profile.GetBMI(), options.GetPrecision(), options.GetNoDataText());
    rs->AddNew();
    daxLayer::SetField(rs, L"ReportKey", reportKey);
    daxLayer::SetField(rs, L"OwnerId", ownerId);
    daxLayer::SetField(rs, L"Name", name);
    daxLayer::SetField(rs, L"GenderKey", static_cast<long>(profile.GetGender().GetRawValue()));
    daxLayer::SetField(rs, L"Age", PersonAgeText(profile.GetAge().GetYears()));
    daxLayer::SetField(rs, L"Height", PersonHeightText(profile.GetHeight().GetRawValue(), standard));
    daxLayer::SetField(rs, L"Weight", weight + (standard == 0 ? " lb." : " kg."));
    daxLayer::SetField(rs, L"ActivityLevelKey", static_cast<long>(profile.GetActivityLevel().GetValue()));
    daxLayer::SetField(rs, L"BMI", bmi);
    rs->Update();
    rs->Close();
}

bool CPersonReportDataXfer::TransferDetails(_ConnectionPtr connection, long dataType, long reportKey,
                                            long ownerId, CExportInterface& provider, std::string& error)
{
    // Rows already updated when an exception strikes are not taken back here; the caller only gets
    // false and the error text.
    try {
        _RecordsetPtr rs = OpenReportRows(connection, L"ReportDetails", reportKey, ownerId);
        // A person without a diet log is no error: the loop does not run and the result is true.
        CFoodlist* log = PersonProvider(provider).GetPerson().GetDietLog();
        for (int d = 0; log != nullptr && d < log->GetFoodlistItemCount(); ++d) {
            CFoodlistItem& day = *log->GetFoodlistItem(d);
            // A day left out of the analysis gets a null meal list, which skips the inner loops.
            CFoodlist* meals = day.IsIncludedInAnalysis() ? day.GetFoodlist() : nullptr;
            for (int m = 0; meals != nullptr && m < meals->GetFoodlistItemCount(); ++m) {
                CFoodlist* meal = meals->GetFoodlistItem(m)->GetFoodlist();
                for (int i = 0; meal != nullptr && i < meal->GetFoodlistItemCount(); ++i) {
                    CFoodlistItem& item = *meal->GetFoodlistItem(i);
                    // A composite item is written as its parts, one row each and none for the item
                    // itself, so a composite with an empty list yields no row.
                    CFoodlist* parts = item.IsFoodlist() ? item.GetFoodlist() : nullptr;
                    if (parts == nullptr) {
                        TransferDetailRow(rs, dataType, reportKey, ownerId, provider, day, *meal, item,
                                          nullptr);
                        continue;
                    }
                    for (int s = 0; s < parts->GetFoodlistItemCount(); ++s)
                        TransferDetailRow(rs, dataType, reportKey, ownerId, provider, day, *meal, item,
                                          parts->GetFoodlistItem(s));
                }
            }
        }
        rs->Close();
        return true;
    } catch (...) {
        error = ReportTransferFailureText();
    }
    return false;
}

void CPersonReportDataXfer::TransferDetailRow(_RecordsetPtr rs, long dataType, long reportKey, long ownerId,
                                              CExportInterface& provider, CFoodlistItem& day, CFoodlist& meal,
                                              CFoodlistItem& item, CFoodlistItem* subItem)
{
    CExportOptions& options = provider.GetOptions();
    // Amounts, nutrients and the row order come from the part when there is one; the enclosing
    // item then supplies only its name.
    CFoodlistItem& subject = subItem != nullptr ? *subItem : item;
    const int nameKind = PersonProvider(provider).GetAnalysisArgument();
    CReportDetailsRow row;
    row.Init(reportKey, ownerId, dataType);
    CExportFoodlistItem itemProvider(subject, options);
    row.SetRowOrder(subject.GetDisplayOrder());
    row.SetPerson(PersonProvider(provider).GetPerson().GetName());
    row.SetDayName(day.GetName());
    row.SetMeal(meal.GetName());
    if (subItem != nullptr) {
        row.SetItem(item.GetDisplayName(nameKind));
        row.SetComponent(subItem->GetDisplayName(nameKind));
    } else {
        row.SetComponent(item.GetDisplayName(nameKind));
    }
    row.SetRowType(1);
    const CLongVector& keys = options.GetFieldKeys();
    for (int position = 0; position < keys.GetCount(); ++position) {
        const long key = keys.GetAt(position);
        // A field without a value keeps this text and still gets a cell, so the cell at position k
        // always belongs to the field key at position k.
        std::string text = "Unknown";
        int kind = 0;
        const CEPFieldInfo info = GetEPFieldInfo(key);
        long nutrientKey = -1;
        const bool nutrientRange = IsNutrientFieldKey(key) || (key >= kVariant1Base && key < kVariantEnd);
        // Both tests must hold for the value to be computed from the subject; a key in the range
        // that yields no nutrient key falls through to the item provider.
        if (nutrientRange && info.GetNutrientKey(nutrientKey)) {
            CNutrientFormatOption request(subject.GetAmount(), 6, 1);
            FormatNumber(text, subject.GetNutrientValue(static_cast<int>(nutrientKey), request),
                         options.GetPrecision(), options.GetNoDataText());
        } else {
            std::string value;
            CEPFieldInfo described;
            if (itemProvider.GetFieldValue(key, value, described)) {
                // The provider still has to know the measure field, but its text is replaced by
                // the abbreviated measure name.
                text = key == kMeasureFieldKey ? subject.GetAmountMeasure().GetAbbreviatedName() : value;
                kind = described.GetDataType() != 0 ? 1 : 0;
            }
        }
        row.AddCell(CReportCell(text, kind));
    }
    rs->AddNew();
    daxLayer::SetField(rs, L"ReportKey", reportKey);
    daxLayer::SetField(rs, L"OwnerId", ownerId);
    daxLayer::SetField(rs, L"RowType", static_cast<short>(row.GetRowType()));
    daxLayer::SetField(rs, L"RowOrder", row.GetRowOrder());
    daxLayer::SetField(rs, L"Person", row.GetPerson());
    daxLayer::SetField(rs, L"DayName", row.GetDayName());
    daxLayer::SetField(rs, L"Meal", row.GetMeal());
    daxLayer::SetField(rs, L"Item", row.GetItem());
    daxLayer::SetField(rs, L"Component", row.GetComponent());
    // Cells count from 0 and columns from 1, so cell 0 goes to Col1. Cells past the table's column
    // count are dropped.
    for (int k = 0; k < row.GetCellCount() && k < kReportColumnCount; ++k)
        daxLayer::SetField(rs, L"Col" + std::to_wstring(k + 1), row.GetCell(k).GetText());
    rs->Update();
}
