/*
 * Turns a field key into the text of one analysed person, for reports and exports. A query first
 * finds the key's field description; a nutrient key then gets its intake, recommendation and
 * percent worked out together, and the field's class picks one of the three texts. Other keys go
 * by class to the base food's fields or to the switch over the person's own data. The ASCII
 * variant runs the same query and afterwards encloses text fields in the qualifier, relying on the
 * description that the query left in info.
 */
#include "printing/export/PersonFieldProvider.h"

#include "foundation/text/NumberText.h"
#include "persons/Person.h"
#include "refdata/lookups/LookupLists.h"
#include "refdata/lookups/NutrientMap.h"

namespace {

std::string Whole(double value)
{
    // The cast cuts the fraction off and does not round: 70.9 gives 70.
    return std::to_string(static_cast<long>(value));
}

} // namespace

CExportPersonAnalysis::CExportPersonAnalysis(CPerson& person, CExportOptions& options, int nameKind)
    : CExportBaseFoodAnalysis(person, options), m_person(&person), m_nameKind(nameKind)
{
}

bool CExportPersonAnalysis::GetFieldValue(long key, std::string& text, CEPFieldInfo& info)
{
    text.clear();
    // A field that does not apply still counts as answered: the text is empty, and info stays as
    // the caller passed it.
    if (!IsFieldApplicable(key))
        return true;
    // Keys in the variant 3 range are looked up by their offset from the base of that range; the
    // others go in unchanged.
    info = key >= kVariant3Base && key < kVariant4Base ? GetRcmdFieldInfo(key - kVariant3Base)
                                                       : GetEPFieldInfo(key);
    long nutrientKey = -1;
    const bool nutrientRange = IsNutrientFieldKey(key) || (key >= kVariant1Base && key < kVariantEnd);
    // Both tests must hold. A key in the range whose description names no nutrient goes on to the
    // class checks below.
    if (nutrientRange && info.GetNutrientKey(nutrientKey)) {
        // The record carries all three texts, so one field costs the full calculation; a caller
        // that needs several can call GetAnalysisValues once.
        CAnalysisValueRecord record(vdk::GetNutrientInfo(static_cast<int>(nutrientKey)));
        GetAnalysisValues(record);
        switch (info.GetClassType()) {
        case CEPFieldInfo::kNutrientClass:
            text = record.DisplayValue;
            break;
        case CEPFieldInfo::kRecommendationClass:
            text = record.Recommendation;
            break;
        case CEPFieldInfo::kVariant4Class:
            text = record.PercentRecommendation;
            break;
        default:
            text = "??";
            break;
        }
        return true;
    }
    const CPerson& person = *m_person;
    const CPersonProfile& profile = person.GetProfile();
    const int classType = static_cast<int>(info.GetClassType());
    // Class 0 is left to the base food, and its result, false included, is passed on.
    if (classType == 0)
        return CExportBaseFood::GetFieldValue(key, text, info);
    // Only classes 9 and 10 reach the switch; the text Undefined goes with a false result.
    if (classType != 9 && classType != 10) {
        text = "Undefined";
        return false;
    }
    const SYSTEMTIME birth = person.GetBirthDate();
    switch (key) {
    case 15000:
        text = person.GetFirstName();
        break;
    case 15001:
        text = person.GetLastName();
        break;
    case 15002:
        text = person.GetUserCode();
        break;
    case 15003:
        text = std::to_string(person.GetKey());
        break;
    case 16000:
        text = Whole(profile.GetAge().GetYears());
        break;
    case 16001:
        text = vdk::GetGenderInfo(profile.GetGender().GetRawValue()).GetName();
        break;
    case 16002:
        text = vdk::GetActivityLevelInfo(profile.GetActivityLevel().GetValue()).GetName();
        break;
    case 16003:
        text = Whole(profile.GetHeight().Get(0));
        break;
    case 16004:
        text = Whole(profile.GetHeight().Get(1));
        break;
    case 16005:
        text = Whole(profile.GetCurrentWeight().Get(0));
        break;
    case 16006:
        text = Whole(profile.GetCurrentWeight().Get(1));
        break;
    case 16007:
        text = person.GetAddressLine1();
        break;
    case 16008:
        text = person.GetAddressLine2();
        break;
    case 16009:
        text = person.GetCity();
        break;
    case 16010:
        text = person.GetState();
        break;
    case 16011:
        text = person.GetZIPCode();
        break;
    case 16012:
        text = person.GetCountry();
        break;
    case 16013:
        text = person.GetPhone();
        break;
    case 16014:
        text = person.GetFax();
        break;
    case 16015:
        text = person.GetEmail();
        break;
    case 16016:
        text = std::to_string(birth.wMonth);
        break;
    case 16017:
        text = std::to_string(birth.wDay);
        break;
    case 16018:
        text = std::to_string(birth.wYear);
        break;
    case 16019:
        text = person.GetPhysicianNames();
        break;
    case 16020:
        text = person.GetAllergies();
        break;
    case 16021:
        text = person.GetDietaryRestrictions();
        break;
    case 16022:
        text = Whole(profile.GetDesiredWeight().Get(0));
        break;
    case 16023:
        text = Whole(profile.GetDesiredWeight().Get(1));
        break;
    case 16024:
        text = Whole(profile.GetGainLossWeight().Get(0));
        break;
    case 16025:
        text = Whole(profile.GetGainLossWeight().Get(1));
        break;
    case 16026:
        text = person.GetNotes();
        break;
    default:
        // A key the switch does not know still counts as a field in class 9, with a placeholder
        // text, but as no field in class 10.
        if (classType == 9) {
            text = "??";
            return true;
        }
        text = "Undefined";
        return false;
    }
    return true;
}

void CExportPersonAnalysis::GetAnalysisValues(CAnalysisValueRecord& record)
{
    const int key = record.Nutrient.GetNutrientKey();
    const double intake = m_person->GetDailyIntakeValue(key, -1, GetOptions().NutrientRequest);
    // A negative intake gives the percent -1, as a recommendation of 0 or less does. An intake of
    // 30 against 60 gives 50.
    const double recommendation = m_person->GetRecommendationValue(key, CPerson::kOverrideOrCalculated);
    // A recommendation of 0 gives no percent rather than a division by it.
    const double percent = intake >= 0 && recommendation > 0 ? intake / recommendation * 100.0 : -1.0;
    record.DisplayValue = Number(intake);
    record.Recommendation = Number(recommendation);
    record.PercentRecommendation = Number(percent);
}

double CExportPersonAnalysis::GetItemNumber()
{
    return m_person->GetRecommendationValue(0, CPerson::kOverrideOrCalculated);
}

void CExportPersonAnalysis::GetItemText(std::string& text)
{
    text = m_person->GetName();
}

bool CExportPersonAnalysisToASCII::GetFieldValue(long key, std::string& text, CEPFieldInfo& info)
{
    if (!CExportPersonAnalysis::GetFieldValue(key, text, info))
        return false;
    if (IsTextField(info))
        text = GetOptions().QualifyText(text);
    return true;
}
