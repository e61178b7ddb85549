// Loading and saving a person: the base food's rows, the Person row, the
// diet log, the exercise log, the clinical record and the overrides.

#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "foundation/persist/ItemDeletes.h"
#include "foundation/persist/ScopedTransaction.h"
#include "persons/Person.h"
#include "refdata/records/NutrientValueEntry.h"

namespace {

constexpr int kCentimetres = 1;
constexpr int kKilograms = 1;
constexpr int kWholeItem = 99;

short ReadShort(_RecordsetPtr& rs, const wchar_t* column)
{
    short value = -1;
    daxLayer::GetField(rs, column, value, static_cast<short>(-1));
    return value;
}

double ReadDouble(_RecordsetPtr& rs, const wchar_t* column)
{
    double value = -1;
    daxLayer::GetField(rs, column, value, -1.0);
    return value;
}

std::string ReadText(_RecordsetPtr& rs, const wchar_t* column)
{
    std::string value;
    daxLayer::GetField(rs, column, value, std::string());
    return value;
}

} // namespace

void CPerson::ReadPersonRow(_RecordsetPtr rs)
{
    SetFirstName(ReadText(rs, L"FirstName"));
    SetLastName(ReadText(rs, L"LastName"));
    // A refused age holds the marker of a refused entry (the profile is then invalid).
    m_profile.GetAge().Set(ReadDouble(rs, L"AgeInMonths") / 12.0);
    m_profile.GetHeight().Set(ReadDouble(rs, L"HeightInCms"), kCentimetres);
    m_profile.GetCurrentWeight().Set(ReadDouble(rs, L"CurrentWeightInKgs"), kKilograms);
    m_profile.GetDesiredWeight().Set(ReadDouble(rs, L"DesiredWeightInKgs"), kKilograms);
    m_profile.GetGainLossWeight().Set(ReadDouble(rs, L"GainLossWeight"), kKilograms);
    m_profile.SetGain(ReadShort(rs, L"GainLossIsGain") != 0);
    m_profile.GetActivityLevel().SetValue(ReadShort(rs, L"ActivityLevelKey"));
    m_profile.GetGender().SetRawValue(ReadShort(rs, L"GenderKey"));
    m_profile.SetRecommendationMethod(ReadShort(rs, L"RecommendationMethod"));
    CEnergyDistribution& split = m_profile.GetEnergyDistribution();
    split.SetProteinPercent(ReadShort(rs, L"PercentProtein"));
    split.SetCarbPercent(ReadShort(rs, L"PercentCarb"));
    split.SetFatPercent(ReadShort(rs, L"PercentFat"));
    split.SetSatPercent(ReadShort(rs, L"PercentFatSat"));
    split.SetMonoPercent(ReadShort(rs, L"PercentFatMono"));
    split.SetPolyPercent(ReadShort(rs, L"PercentFatPoly"));
    m_profile.SetCalcProteinByWeight(ReadShort(rs, L"CalcProteinByWeight") != 0);
    SetAddressLine1(ReadText(rs, L"AddressLine1"));
    SetAddressLine2(ReadText(rs, L"AddressLine2"));
    SetCity(ReadText(rs, L"City"));
    SetState(ReadText(rs, L"State"));
    SetZIPCode(ReadText(rs, L"ZIPCode"));
    SetCountry(ReadText(rs, L"Country"));
    SetPhone(ReadText(rs, L"Phone"));
    SetFax(ReadText(rs, L"Fax"));
    SetEmail(ReadText(rs, L"Email"));
    SYSTEMTIME birthDate;
    daxLayer::GetField(rs, L"BirthDate", birthDate);
    SetBirthDate(birthDate);
    SetPhysicianNames(ReadText(rs, L"PhysicianNames"));
    SetAllergies(ReadText(rs, L"Allergies"));
    SetDietaryRestrictions(ReadText(rs, L"DietaryRestrictions"));
}

void CPerson::WritePersonRow(_RecordsetPtr rs)
{
    const CEnergyDistribution& split = m_profile.GetEnergyDistribution();
    daxLayer::SetField(rs, L"FirstName", m_firstName);
    daxLayer::SetField(rs, L"LastName", m_lastName);
    daxLayer::SetField(rs, L"AgeInMonths", m_profile.GetAge().GetMonths());
    daxLayer::SetField(rs, L"HeightInCms", m_profile.GetHeight().Get(kCentimetres));
    daxLayer::SetField(rs, L"CurrentWeightInKgs", m_profile.GetCurrentWeight().Get(kKilograms));
    daxLayer::SetField(rs, L"DesiredWeightInKgs", m_profile.GetDesiredWeight().Get(kKilograms));
    daxLayer::SetField(rs, L"GainLossWeight", m_profile.GetGainLossWeight().Get(kKilograms));
    daxLayer::SetField(rs, L"GainLossIsGain", static_cast<short>(m_profile.IsGain() ? 1 : 0));
    daxLayer::SetField(rs, L"ActivityLevelKey", static_cast<short>(m_profile.GetActivityLevel().GetValue()));
    daxLayer::SetField(rs, L"GenderKey", static_cast<short>(m_profile.GetGender().GetRawValue()));
    daxLayer::SetField(rs, L"RecommendationMethod", static_cast<short>(m_profile.GetRecommendationMethod()));
    daxLayer::SetField(rs, L"PercentProtein", static_cast<short>(split.GetProtein()));
    daxLayer::SetField(rs, L"PercentCarb", static_cast<short>(split.GetCarbohydrate()));
    daxLayer::SetField(rs, L"PercentFat", static_cast<short>(split.GetFat()));
    daxLayer::SetField(rs, L"PercentFatSat", static_cast<short>(split.GetSaturatedFat()));
    daxLayer::SetField(rs, L"PercentFatMono", static_cast<short>(split.GetMonounsaturatedFat()));
    daxLayer::SetField(rs, L"PercentFatPoly", static_cast<short>(split.GetPolyunsaturatedFat()));
    daxLayer::SetField(rs, L"CalcProteinByWeight",
                       static_cast<short>(m_profile.GetCalcProteinByWeight() ? 1 : 0));
    daxLayer::SetField(rs, L"AddressLine1", m_addressLine1);
    daxLayer::SetField(rs, L"AddressLine2", m_addressLine2);
    daxLayer::SetField(rs, L"City", m_city);
    daxLayer::SetField(rs, L"State", m_state);
    daxLayer::SetField(rs, L"ZIPCode", m_zipCode);
    daxLayer::SetField(rs, L"Country", m_country);
    daxLayer::SetField(rs, L"Phone", m_phone);
    daxLayer::SetField(rs, L"Fax", m_fax);
    daxLayer::SetField(rs, L"Email", m_email);
    daxLayer::SetField(rs, L"BirthDate", m_birthDate);
    daxLayer::SetField(rs, L"PhysicianNames", m_physicianNames);
    daxLayer::SetField(rs, L"Allergies", m_allergies);
    daxLayer::SetField(rs, L"DietaryRestrictions", m_dietaryRestrictions);
}

int CPerson::LoadFromDB(const CMeasuredQuantity& amount, _ConnectionPtr connection, std::string& error,
                        CIProgressDisplay* progress)
{
    if (GetKey() < 0) {
        error += "Ulvo Error: Object key is less than 0. ";
        return 1;
    }
    std::string local;
    if (const int result = CBaseFood::LoadFromDB(amount, connection, local, progress)) {
        error += local;
        return result;
    }
    return LoadPersonRecords(std::move(connection), error, progress);
}

int CPerson::LoadPersonRecords(_ConnectionPtr connection, std::string& error, CIProgressDisplay* progress)
{
    if (!HasLists()) {
        error += " Person lists are missing.";
        return 1;
    }
    std::string local;
    try {
        _RecordsetPtr rs =
            daxLayer::SelectFromTable(connection, GetKey(), L"Person", L"PrimaryKey", ado::adLockOptimistic);
        if (rs->GetRecordCount() != 1) {
            rs->Close();
            error += "Ulvo Error: Person record count does not equal 1";
            return 1;
        }
        ReadPersonRow(rs);
        rs->Close();
        if (const int result =
                m_dietLog->LoadFromDB(CMeasuredQuantity(1, kWholeItem), connection, error, progress)) {
            error += local;
            return result;
        }
        if (m_exerciseLog->LoadFromDB(-1, connection, error, progress) != 0 ||
            m_trackingList->LoadFromDB(connection, error, progress) != 0 ||
            LoadRecommendations(connection, local) != 0) {
            error += local;
            return 1;
        }
        m_dietLog->UpdateParentKeys();
        m_exerciseLog->UpdateParentKeys();
        return 0;
    } catch (...) {
        CPersist::detail::AppendFailure(error);
    }
    return 1;
}

int CPerson::Refresh(_ConnectionPtr connection, std::string& error, CIProgressDisplay* progress)
{
    if (!HasLists()) {
        error += " Person lists are missing.";
        return 1;
    }
    std::string buffer;
    int result = 0;
    if (m_dietLog->Refresh(connection, buffer, progress) != 0) {
        error += "Refresh failed" + buffer;
        result = 1;
    }
    if (m_exerciseLog->Refresh(std::move(connection), buffer) != 0) {
        error += buffer;
        result = 1;
    }
    return result;
}

int CPerson::SaveToDB(_ConnectionPtr connection, std::string& error)
{
    error += "CPerson::SaveToDB ";
    if (!Validate()) {
        error += "Invalid Person " + m_errorText;
        return 1;
    }
    try {
        // Everything or nothing: a failing part leaves the stored person as it was.
        CPersist::detail::ScopedTransaction transaction(connection);
        std::string local;
        if (const int result = CBaseFood::SaveToDB(connection, local)) {
            error += local;
            return result;
        }
        if (const int result = SavePersonRecords(connection, error))
            return result;
        transaction.Commit();
        return 0;
    } catch (...) {
        CPersist::detail::AppendFailure(error);
    }
    return 1;
}

int CPerson::SavePersonRecords(_ConnectionPtr connection, std::string& error)
{
    const long key = GetKey();
    if (key <= 0) {
        error += "BaseFood key is less than 0";
        return 1;
    }
    if (!HasLists()) {
        error += " Person lists are missing.";
        return 1;
    }
    std::string local;
    try {
        const int result = CPersist::detail::Transacted(connection, [&] {
            _RecordsetPtr rs =
                daxLayer::SelectFromTable(connection, key, L"Person", L"PrimaryKey", ado::adLockOptimistic);
            const long rows = rs->GetRecordCount();
            if (rows > 1)
                return 1;
            if (rows == 0) {
                if (key <= kFirstUserKey && !IsUlvoItem()) {
                    error += " Ulvo Error: User Added key is in range of Ulvo codes.";
                    return 1;
                }
                rs->AddNew();
                daxLayer::SetField(rs, L"PrimaryKey", key);
            }
            WritePersonRow(rs);
            rs->Update();
            rs->Close();

            CPersist::DeleteDietLog(connection, key, local);
            if (m_dietLog->SaveToDB(connection, error) != 0)
                return 1;
            CPersist::DeleteExerciseLog(connection, key, local);
            if (m_exerciseLog->SaveToDB(connection, error) != 0)
                return 1;
            CPersist::DeletePersonTracking(connection, key, local);
            if (m_trackingList->SaveToDB(connection, error) != 0)
                return 1;
            return SaveRecommendations(connection, local);
        });
        if (result != 0)
            error += local;
        return result;
    } catch (...) {
        CPersist::detail::AppendFailure(error);
    }
    error += local;
    return 1;
}

int CPerson::SaveRecommendations(_ConnectionPtr connection, std::string& error)
{
    if (GetKey() < 0) {
        error = "Ulvo Error: PrimaryKey = -1";
        return 1;
    }
    try {
        daxLayer::DeleteFromTable(connection, GetKey(), L"PersonRecommendations", L"PrimaryKey");
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, GetKey(), L"PersonRecommendations",
                                                     L"PrimaryKey", ado::adLockOptimistic);
        for (int i = 0; m_overrides && i < m_overrides->GetCount(); ++i) {
            const CNutrientValueEntry* entry = m_overrides->GetAt(i);
            rs->AddNew();
            daxLayer::SetField(rs, L"PrimaryKey", static_cast<long>(GetKey()));
            daxLayer::SetField(rs, L"NutrientKey", static_cast<long>(entry->GetKey()));
            daxLayer::SetField(rs, L"NutrientValue", entry->GetValue());
            rs->Update();
        }
        rs->Close();
        return 0;
    } catch (...) {
        CPersist::detail::AppendFailure(error);
    }
    error += TraceADOErrors(connection);
    return 1;
}

int CPerson::LoadRecommendations(_ConnectionPtr connection, std::string& error)
{
    try {
        _RecordsetPtr rs =
            daxLayer::GetRecordsetPtr(connection, L"SELECT * FROM PersonRecommendations WHERE PrimaryKey=?",
                                      ado::adLockOptimistic, {ado::Variant::FromI4(GetKey())});
        const long count = rs->GetRecordCount();
        for (long row = 0; row < count; ++row, rs->MoveNext()) {
            long key = -1;
            double value = -1;
            daxLayer::GetField(rs, L"NutrientKey", key, -1L);
            daxLayer::GetField(rs, L"NutrientValue", value, -1.0);
            SetRecommendationOverride(static_cast<int>(key), value, -1);
        }
        rs->Close();
        return 0;
    } catch (...) {
        CPersist::detail::AppendFailure(error, "Unknown error in LoadRecommendations");
    }
    error += TraceADOErrors(connection);
    return 1;
}
