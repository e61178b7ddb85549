// Loading and saving a label's options: the selected-option rows (one row per
// value, with two rows that name the label's country and type), the voluntary
// nutrients, the nutrient comments, the per-language texts and the
// supplement-facts elements; and reading the older wide LabelOption row,
// which the first save removes.

#include "labelmodel/options/LabelOptionStore.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "foundation/persist/ScopedTransaction.h"
#include "foundation/services/ApplicationServices.h"
#include "labelmodel/options/DisplayRules.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using CPersist::detail::AppendFailure;

const std::wstring kSelectedTable = L"LabelOptionSelected";
const std::wstring kWideTable = L"LabelOption";
const std::wstring kNutrientTable = L"LabelOptionNutrient";
const std::wstring kCommentTable = L"LabelOptionNutrientComment";
const std::wstring kLanguageTable = L"LabelOptionLanguage";

// The two rows that carry the label's kind rather than a value.
constexpr int kCountryRowKey = 513;
constexpr int kLabelTypeRowKey = 514;
// The Nutrition Facts kind a Supplement Facts label left (a row only for a
// label that did).
constexpr int kKindLeftRowKey = 8000;

ado::Variant Key(long value)
{
    return ado::Variant::FromI4(static_cast<std::int32_t>(value));
}

// Runs a step's body; a failure appends its cause (or the fixed text), the
// step's name and the connection's database errors, and answers 1.
template <typename Body>
int Step(const _ConnectionPtr& connection, std::string& error, const char* fixedText, const char* name,
         Body&& body)
{
    try {
        return body();
    } catch (...) {
        AppendFailure(error, fixedText);
    }
    error += name;
    error += TraceADOErrors(connection);
    return 1;
}

// The supplement elements' routines lead their text with a blank even when
// they have nothing to say.
void AppendUnlessBlank(std::string& error, const std::string& text)
{
    if (text.find_first_not_of(' ') != std::string::npos)
        error += text;
}

bool HasRow(const _RecordsetPtr& rs)
{
    return !rs->GetEndOfFile();
}

long ReadLong(const _RecordsetPtr& rs, const wchar_t* column)
{
    long value = -1;
    daxLayer::GetField(rs, column, value, -1L);
    return value;
}

short ReadShort(const _RecordsetPtr& rs, const wchar_t* column)
{
    short value = -1;
    daxLayer::GetField(rs, column, value, static_cast<short>(-1));
    return value;
}

double ReadDouble(const _RecordsetPtr& rs, const wchar_t* column)
{
    double value = -1.0;
    daxLayer::GetField(rs, column, value, -1.0);
    return value;
}

bool ReadBool(const _RecordsetPtr& rs, const wchar_t* column)
{
    bool value = false;
    daxLayer::GetField(rs, column, value, false);
    return value;
}

// Columns of the wide row and the options they hold, in reading order.
struct SWideColumn
{
    const wchar_t* column;
    int optionKey;
};

constexpr SWideColumn kWideBooleans[] = {
    {L"ProgramCalculatesLabelSize", kOptProgramCalculatesLabelSize},
    {L"HideInsignificantFootnote", kOptHideInsignificantFootnote},
    {L"CalcPercentDVFromRaw", kOptCalcPercentDVFromRaw},
    {L"HideGramWeight", kOptHideGramWeight},
    {L"Bilingual", kOptBilingual},
    {L"NoBoldingLinear", kOptNoBoldingLinear},
};

constexpr SWideColumn kWideLaterBooleans[] = {
    {L"HideServingsPerContainer", kOptHideServingsPerContainer},
    {L"VitMinPercentInColumn", kOptVitMinPercentInColumn},
    {L"Hide449Footnote", kOptHide449Footnote},
    {L"HideVitsACCalciumIron", kOptHideVitsACCalciumIron},
    {L"UseAbbreviations", kOptUseAbbreviations},
};

constexpr SWideColumn kWideRoundings[] = {
    {L"RR_US_Calories", 2000},
    {L"RR_US_CaloriesFromFat", 2001},
    {L"RR_US_Cholesterol", 2002},
    {L"RR_US_Carbohydrates", 2003},
    {L"RR_US_OtherCarbohydrates", 2004},
    {L"RR_US_Sugars", 2005},
    {L"RR_US_Protein", 2006},
    {L"RR_US_VitaminsAndMinerals", 2007},
    {L"RR_US_FiberDietary", 2008},
    {L"RR_US_FiberSoluble", 2009},
    {L"RR_US_FiberInsoluble", 2010},
    {L"RR_Canada_Calories", 5000},
    {L"RR_Canada_CaloriesFromFat", 5007},
    {L"RR_Canada_CaloriesFromSatFatPlusTransFat", 5008},
    {L"RR_Canada_TotalFat", 5001},
    {L"RR_Canada_SatFat", 5002},
    {L"RR_Canada_TransFat", 5003},
    {L"RR_Canada_Cholesterol", 5004},
    {L"RR_Canada_Potassium", 5006},
    {L"RR_Canada_Sodium", 5005},
    {L"RR_Canada_VitaminsAndMinerals", 5009},
};

constexpr SWideColumn kWideUSNames[] = {
    {L"DO_US_Calories", 1000},     {L"DO_US_CaloriesFromFat", 1007}, {L"DO_US_Fat", 1002},
    {L"DO_US_FatSat", 1003},       {L"DO_US_FatPoly", 1004},         {L"DO_US_FatMono", 1005},
    {L"DO_US_Carbohydrate", 1001}, {L"AvailableOption2", 1006},
};

constexpr SWideColumn kWideCanadaNames[] = {
    {L"DO_Canada_ServingSize", 4000}, {L"DO_Canada_PercentDVFootnote", 4020},
    {L"DO_Canada_Calories", 4002},    {L"DO_Canada_TotalFat", 4005},
    {L"DO_Canada_SatFat", 4023},      {L"DO_Canada_TransFat", 4021},
};

constexpr SWideColumn kWideLaterCanadaNames[] = {
    {L"DO_Canada_Carbohydrate", 4011},
    {L"DO_Canada_Fibre", 4012},
    {L"DO_Canada_Vitamins", 4016},
    {L"DO_Canada_ServingsPerContainer", 4001},
    {L"DO_Canada_Kilojoules", 4003},
    {L"DO_Canada_CalsFromFat", 4004},
    {L"DO_Canada_CalsFromSatFatPlusTransFattyAcids", 4022},
    {L"DO_Canada_PolyUnsatFatAcids", 4007},
    {L"DO_Canada_Omega6PolySatFatAcids", 4008},
    {L"DO_Canada_Omega3PolySatFatAcids", 4009},
    {L"DO_Canada_MonoUnsatFatAcids", 4010},
    {L"DO_Canada_SolubleFiber", 4013},
    {L"DO_Canada_InSolubleFiber", 4014},
    {L"DO_Canada_SugarAlcohols", 4015},
    {L"DO_Canada_Thiamin", 4017},
    {L"DO_Canada_Riboflavin", 4018},
    {L"DO_Canada_PantothenicAcid", 4019},
};

// A language column of the wide row; anything but 1 to 3 counts as not given
// (0), so that an empty column never becomes a language no label has.
int WideLanguage(short value)
{
    return value >= 1 && value <= 3 ? value : 0;
}

} // namespace

// ---- load ----

int CLabelOptionStore::LoadFromDB(_ConnectionPtr connection, long itemKey, std::string& error)
{
    if (itemKey < 0) {
        error += "The label has no key. CLabelOption::LoadFromDB ";
        return 1;
    }
    long wideRows = 0;
    const int found = Step(connection, error, "Unknown error", " CLabelOption::LoadFromDB ", [&] {
        _RecordsetPtr rs =
            daxLayer::SelectFromTable(connection, itemKey, kWideTable, L"PrimaryKey", ado::adLockReadOnly);
        wideRows = rs->GetRecordCount();
        rs->Close();
        return 0;
    });
    if (found != 0)
        return 1;

    int result = 0;
    if (wideRows == 0) {
        result = LoadFromDB_Thin(connection, itemKey, error);
    } else if (wideRows == 1) {
        result = LoadFromDB_Fat(connection, itemKey, error);
    } else {
        error += "The label has " + std::to_string(wideRows) +
                 " rows of options in the older form where one is expected. CLabelOption::LoadFromDB ";
        return 1;
    }
    if (result == 0)
        result = LoadNutrientOption(connection, itemKey, error);
    if (result == 0)
        result = m_texts.LoadFromDB(connection, kLanguageTable, itemKey, error);
    if (result == 0)
        result = LoadNutrientComment(connection, itemKey, error);
    if (result == 0) {
        std::string supplementError;
        result = m_supplementElements.LoadFromDB(connection, itemKey, *this, supplementError);
        AppendUnlessBlank(error, supplementError);
    }
    if (result != 0)
        return result;
    NormalizeStoredOptions();
    BuildNutrientRows();
    return 0;
}

int CLabelOptionStore::LoadFromDB_Thin(_ConnectionPtr connection, long itemKey, std::string& error)
{
    if (itemKey < 0) {
        error += "The label has no key. CLabelOption::LoadFromDB_Thin ";
        return 1;
    }
    std::string replaced;
    const int result = Step(connection, error, "Unknown error", " CLabelOption::LoadFromDB_Thin ", [&] {
        // Options without a row read their getters' defaults, not the
        // display defaults of a new label.
        m_selected->Clear();
        m_nutritionFactsKindLeft = 0;
        const CAllDisplayRules& registry = GetAllDisplayRules();
        for (int i = 0; i < registry.GetCount(); ++i) {
            const int ruleKey = registry.GetAt(i)->GetRuleKey();
            _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
                connection,
                L"SELECT * FROM LabelOptionSelected WHERE RuleKey = ? AND PrimaryKey = ? ORDER BY RowId",
                ado::adLockReadOnly, {Key(ruleKey), Key(itemKey)});
            if (!HasRow(rs)) {
                rs->Close();
                continue;
            }
            std::unique_ptr<CSelectedOption> set = CreateSelectedOption(ruleKey, nullptr);
            for (; HasRow(rs); rs->MoveNext()) {
                const long optionKey = ReadLong(rs, L"OptionKey");
                if (ruleKey == kRuleKeyCommon && optionKey == kKindLeftRowKey) {
                    std::string kind;
                    daxLayer::GetField(rs, L"OptionData", kind, std::string());
                    m_nutritionFactsKindLeft = std::atoi(kind.c_str());
                    continue;
                }
                if (optionKey == kCountryRowKey || optionKey == kLabelTypeRowKey || !set)
                    continue;
                const long dataType = ReadLong(rs, L"OptionDataType");
                const long nutrientKey = ReadLong(rs, L"NutrientKey");
                std::string text;
                daxLayer::GetField(rs, L"OptionData", text, std::string());
                std::unique_ptr<CLOInterface> value =
                    CreateLabelOptionValue(static_cast<int>(optionKey), static_cast<int>(dataType),
                                           static_cast<int>(nutrientKey), text, &replaced);
                if (value)
                    set->Add(value);
            }
            rs->Close();
            if (set)
                m_selected->Add(std::move(set));
        }
        return 0;
    });
    // A stored value the option cannot take is replaced by its default, which
    // changes what the label prints: the user is told of each.
    if (!replaced.empty())
        GetApplicationServices().ReportError("load the options of label " + std::to_string(itemKey), replaced,
                                             "CLabelOption::LoadFromDB_Thin", 1);
    return result;
}

int CLabelOptionStore::LoadFromDB_Fat(_ConnectionPtr connection, long itemKey, std::string& error)
{
    if (itemKey < 0) {
        error += "The label has no key. CLabelOption::LoadFromDB_Fat ";
        return 1;
    }
    return Step(connection, error, "Unknown error", " CLabelOption::LoadFromDB_Fat ", [&] {
        _RecordsetPtr rs =
            daxLayer::SelectFromTable(connection, itemKey, kWideTable, L"PrimaryKey", ado::adLockReadOnly);
        if (rs->GetRecordCount() != 1) {
            rs->Close();
            return 0;
        }
        const long elementType = ReadLong(rs, L"LabelElementType");
        SetLabelElementType(elementType == -1 ? 0 : static_cast<std::int32_t>(elementType));
        // The wide row's style format also codes the label type; only full
        // and simplified are style formats of their own.
        const long styleFormat = ReadLong(rs, L"StyleFormat");
        SetStyleFormat(styleFormat == -1 || styleFormat > 2 ? 0 : static_cast<std::int32_t>(styleFormat));
        SetFootnoteOrientation(ReadShort(rs, L"FootnoteOrientation"));

        int primary = WideLanguage(ReadShort(rs, L"PrimaryLanguageEnum"));
        int secondary = WideLanguage(ReadShort(rs, L"SecondaryLanguageEnum"));
        int otherPrimary = WideLanguage(ReadShort(rs, L"AvailableOption3"));
        int otherSecondary = WideLanguage(ReadShort(rs, L"AvailableOption4"));
        constexpr int kFrench = 2;
        constexpr int kSpanish = 3;
        if (primary == kFrench || secondary == kFrench) {
            SetLanguage(primary, 1, 1);
            SetLanguage(secondary, 2, 1);
            if (otherPrimary == 0 || otherSecondary == 0) {
                otherPrimary = 1;
                otherSecondary = 3;
            }
            SetLanguage(otherPrimary, 1, 0);
            SetLanguage(otherSecondary, 2, 0);
        } else if (primary == kSpanish || secondary == kSpanish) {
            SetLanguage(primary, 1, 0);
            SetLanguage(secondary, 2, 0);
            if (otherPrimary == 0 || otherSecondary == 0) {
                otherPrimary = 1;
                otherSecondary = 2;
            }
            SetLanguage(otherPrimary, 1, 1);
            SetLanguage(otherSecondary, 2, 1);
        }

        SetFirstColPercent(ReadShort(rs, L"FirstColPercent") / 100.0);
        SetNutrFactsAreaPercent(ReadShort(rs, L"NutrFactsAreaPercent") / 100.0);
        SetSpacingWidth(ReadDouble(rs, L"SpacingWidth"));
        SetWrapTextPercent(ReadShort(rs, L"WrapTextPercent") / 100.0);
        for (const SWideColumn& column : kWideBooleans)
            SetBooleanOption(column.optionKey, ReadBool(rs, column.column));
        SetShowStandardFootnote(ReadBool(rs, L"ShowStandardFootnote"));
        SetShowProteinPercentDV(ReadBool(rs, L"ShowProteinPercentDV"));
        SetOption6000(ReadShort(rs, L"AvailableOption1") != 0);
        for (const SWideColumn& column : kWideLaterBooleans)
            SetBooleanOption(column.optionKey, ReadBool(rs, column.column));
        for (const SWideColumn& column : kWideRoundings)
            SetRoundingOption(column.optionKey, ReadShort(rs, column.column));
        for (const SWideColumn& column : kWideUSNames)
            SetEnumerationOption(column.optionKey, ReadShort(rs, column.column));
        SetProteinQualityScore(ReadDouble(rs, L"DO_US_ProteinQualityScore") / 100.0);
        SetProteinScorePER(ReadDouble(rs, L"VO_US_ProteinScorePER"));
        for (const SWideColumn& column : kWideCanadaNames)
            SetEnumerationOption(column.optionKey, ReadShort(rs, column.column));
        // One column held both the saturated and the trans fat wording.
        int saturated = 2;
        int trans = 2;
        switch (ReadShort(rs, L"DO_Canada_SatFatPlusTransFat")) {
        case 0:
            saturated = trans = 0;
            break;
        case 1:
            saturated = trans = 1;
            break;
        case 3:
            saturated = 3;
            break;
        default:
            break;
        }
        SetEnumerationOption(4023, saturated);
        SetEnumerationOption(4021, trans);
        for (const SWideColumn& column : kWideLaterCanadaNames)
            SetEnumerationOption(column.optionKey, ReadShort(rs, column.column));
        rs->Close();
        return 0;
    });
}

int CLabelOptionStore::LoadNutrientOption(_ConnectionPtr connection, long itemKey, std::string& error)
{
    return Step(connection, error, "Unknown error", " CLabelOption::LoadNutrientOption ", [&] {
        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
            connection, L"SELECT * FROM LabelOptionNutrient WHERE PrimaryKey = ? ORDER BY RowId",
            ado::adLockReadOnly, {Key(itemKey)});
        for (; HasRow(rs); rs->MoveNext())
            SetVoluntaryNutrient(static_cast<int>(ReadLong(rs, L"NutrientKey")), true);
        rs->Close();
        return 0;
    });
}

int CLabelOptionStore::LoadNutrientComment(_ConnectionPtr connection, long itemKey, std::string& error)
{
    return Step(connection, error, "Unknown error", " CLabelOption::LoadNutrientComment ", [&] {
        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
            connection, L"SELECT * FROM LabelOptionNutrientComment WHERE PrimaryKey = ? ORDER BY RowId",
            ado::adLockReadOnly, {Key(itemKey)});
        for (; HasRow(rs); rs->MoveNext()) {
            const long nutrientKey = ReadLong(rs, L"NutrientKey");
            std::string comment;
            daxLayer::GetField(rs, L"Comment", comment, std::string());
            SetNutrientComment(static_cast<int>(nutrientKey), comment);
        }
        rs->Close();
        return 0;
    });
}

// ---- save ----

int CLabelOptionStore::SaveToDB(_ConnectionPtr connection, long itemKey, std::string& error)
{
    if (itemKey < 0) {
        error += "The label has no key. CLabelOption::SaveToDB";
        return 1;
    }
    int result = 1;
    try {
        // All rows of the key change together or not at all.
        CPersist::detail::ScopedTransaction transaction(connection);
        daxLayer::DeleteFromTable(connection, itemKey, kWideTable, L"PrimaryKey");
        result = SaveToDBThin(connection, itemKey, error);
        if (result == 0)
            result = SaveVoluntaryNutrient(connection, itemKey, error);
        if (result == 0)
            result = m_texts.SaveToDB(connection, kLanguageTable, itemKey, error);
        if (result == 0)
            result = SaveNutrientComment(connection, itemKey, error);
        if (result == 0) {
            std::string supplementError;
            result = m_supplementElements.SaveToDB(connection, itemKey, supplementError);
            AppendUnlessBlank(error, supplementError);
        }
        if (result != 0)
            return 1;
        transaction.Commit();
        return 0;
    } catch (...) {
        AppendFailure(error, "Unknown error");
    }
    error += " CLabelOption::SaveToDB";
    error += TraceADOErrors(connection);
    return 1;
}

int CLabelOptionStore::SaveToDBThin(_ConnectionPtr connection, long itemKey, std::string& error)
{
    return Step(connection, error, "Unknown error", " CLabelOption::SaveToDBThin", [&] {
        struct SRow
        {
            long ruleKey;
            long optionKey;
            long dataType;
            long nutrientKey;
            std::string text;
        };
        std::vector<SRow> rows;
        rows.push_back(
            {kRuleKeyCommon, kCountryRowKey, kLODataTypeInteger, -1, std::to_string(GetCountry())});
        rows.push_back(
            {kRuleKeyCommon, kLabelTypeRowKey, kLODataTypeInteger, -1, std::to_string(GetLabelType())});
        if (m_nutritionFactsKindLeft != 0)
            rows.push_back({kRuleKeyCommon, kKindLeftRowKey, kLODataTypeInteger, -1,
                            std::to_string(m_nutritionFactsKindLeft)});
        for (int i = 0; i < m_selected->GetCount(); ++i) {
            const CSelectedOption* set = m_selected->GetAt(i);
            for (int j = 0; j < set->GetCount(); ++j) {
                const CLOInterface* value = set->GetAt(j);
                int optionKey = -1;
                int nutrientKey = -1;
                std::string text;
                value->GetFields(optionKey, nutrientKey, text);
                rows.push_back({set->GetRuleKey(), optionKey, value->GetDataType(), nutrientKey, text});
            }
        }
        // The stored rows are read in their order and the options are laid
        // over them in the same order: a row that holds what it should stays
        // as it is, one that differs is rewritten, rows beyond the options go
        // and options beyond the rows are added. A save after one option
        // changed then writes that one row, and the rows keep the order the
        // loader reads them in.
        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
            connection, L"SELECT * FROM LabelOptionSelected WHERE PrimaryKey = ? ORDER BY RowId",
            ado::adLockOptimistic, {Key(itemKey)});
        std::size_t next = 0;
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            if (next == rows.size()) {
                rs->Delete();
                continue;
            }
            const SRow& row = rows[next++];
            bool changed = false;
            auto put = [&](const wchar_t* column, long value) {
                if (ReadLong(rs, column) != value) {
                    daxLayer::SetField(rs, column, value);
                    changed = true;
                }
            };
            put(L"RuleKey", row.ruleKey);
            put(L"OptionKey", row.optionKey);
            put(L"OptionDataType", row.dataType);
            put(L"NutrientKey", row.nutrientKey);
            std::string stored;
            daxLayer::GetField(rs, L"OptionData", stored, std::string());
            if (stored != row.text) {
                daxLayer::SetField(rs, L"OptionData", row.text);
                changed = true;
            }
            if (changed)
                rs->Update();
        }
        for (; next < rows.size(); ++next) {
            const SRow& row = rows[next];
            rs->AddNew();
            daxLayer::SetField(rs, L"PrimaryKey", itemKey);
            daxLayer::SetField(rs, L"RuleKey", row.ruleKey);
            daxLayer::SetField(rs, L"OptionKey", row.optionKey);
            daxLayer::SetField(rs, L"OptionDataType", row.dataType);
            daxLayer::SetField(rs, L"NutrientKey", row.nutrientKey);
            daxLayer::SetField(rs, L"OptionData", row.text);
            rs->Update();
        }
        rs->Close();
        return 0;
    });
}

int CLabelOptionStore::SaveVoluntaryNutrient(_ConnectionPtr connection, long itemKey, std::string& error)
{
    return Step(connection, error, "Unknown error", " CLabelOption::SaveVoluntaryNutrient ", [&] {
        daxLayer::DeleteFromTable(connection, itemKey, kNutrientTable, L"PrimaryKey");
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, itemKey, kNutrientTable, L"PrimaryKey",
                                                     ado::adLockOptimistic);
        for (int i = 0; i < m_voluntaryNutrients.GetCount(); ++i) {
            rs->AddNew();
            daxLayer::SetField(rs, L"PrimaryKey", itemKey);
            daxLayer::SetField(rs, L"NutrientKey", static_cast<long>(m_voluntaryNutrients.GetAt(i)));
            rs->Update();
        }
        rs->Close();
        return 0;
    });
}

int CLabelOptionStore::SaveNutrientComment(_ConnectionPtr connection, long itemKey, std::string& error)
{
    return Step(connection, error, "Unknown error ", " CLabelOption::SaveNutrientComment ", [&] {
        daxLayer::DeleteFromTable(connection, itemKey, kCommentTable, L"PrimaryKey");
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, itemKey, kCommentTable, L"PrimaryKey",
                                                     ado::adLockOptimistic);
        for (const auto& [nutrientKey, comment] : m_comments) {
            rs->AddNew();
            daxLayer::SetField(rs, L"PrimaryKey", itemKey);
            daxLayer::SetField(rs, L"NutrientKey", static_cast<long>(nutrientKey));
            daxLayer::SetField(rs, L"Comment", comment);
            rs->Update();
        }
        rs->Close();
        return 0;
    });
}
