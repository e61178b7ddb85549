#pragma once
// A client or patient (data type 3): a base food, so that documents,
// selection, groups, the exchange files and the reports handle it like any
// other database item, holding a physical profile, contact and medical
// texts, a birth date, a diet log, an exercise log, the user's overrides of
// the recommended intakes and a dated clinical record.
//
// The person's key is also the key of its diet log, its exercise log and its
// clinical record, and the owner key of its override rows; SetKey keeps them
// in step. The four lists exist from CreateLists on (the factory runs it
// right after construction); every operation that reaches them checks that
// they do.
//
// A save writes the base food, the Person row, the diet log, the exercise
// log, the clinical record and the overrides in one transaction: it is
// stored whole or not at all.

#include "foodmodel/BaseFood.h"
#include "persons/ExerciseLog.h"
#include "persons/PersonDietLog.h"
#include "persons/PersonProfile.h"
#include "persons/PersonTrackingList.h"

#include <memory>
#include <string>

class CNutrientValueEntry;

class CPerson : public CBaseFood
{
public:
    static constexpr int kDataType = 3;

    // Recommendation sources: the override, else the calculated value; the
    // override only; the calculated value only.
    static constexpr int kOverrideOrCalculated = 1;
    static constexpr int kOverrideOnly = 2;
    static constexpr int kCalculatedOnly = 4;

    explicit CPerson(const CItemKey& itemKey);
    ~CPerson() override;

    // Enters the person kind (data type 3) in the model-object factory; the
    // answer is the constructor held before, for a caller that restores it.
    static CBaseFoodInterfaceFactory::KindConstructor RegisterKind();

    // Base operations.
    bool CopyFrom(const CBaseFoodInterface& other) override;
    int GetDataType() const override { return kDataType; }
    int LoadFromDB(const CMeasuredQuantity& amount, _ConnectionPtr connection, std::string& error,
                   CIProgressDisplay* progress) override;
    int Refresh(_ConnectionPtr connection, std::string& error, CIProgressDisplay* progress) override;
    void ScaleToAmount(const CMeasuredQuantity&) override {}
    void ScaleBy(double) override {}
    double GetDefaultNutrientValue(int, int, bool*, bool*) override { return -1; }
    bool CreateLists() override;
    void Dump(std::FILE*) const override {}
    void SetKey(int key) override;
    std::string GetNameOfKind(int) const override { return GetName(); }
    // First and last name, without leading commas and blanks and trailing
    // blanks and commas.
    std::string GetName() const override;
    // Trimmed, stored as the base food's name and given to both logs; first
    // and last name stay as they are.
    void SetName(const std::string& name) override;
    bool Validate() override;
    bool HasWeight() const override { return true; }
    bool IsFoodlist() const override { return false; }
    // The diet log (null before CreateLists).
    CFoodlist* GetFoodlist() override { return m_dietLog.get(); }
    bool ContainsFoodlists() const override { return false; }
    void SetUlvoCode(int code) override;
    bool HasCost() const override { return false; }
    double CalculateCostForYield(int) override { return 0; }
    double CalculateCost() override { return CalculateCostForYield(GetItemKey().GetYieldKey()); }
    int SaveToDB(_ConnectionPtr connection, std::string& error) override;
    bool GetUseStaticIngredientStatement() const override { return true; }
    void SetUseStaticIngredientStatement(bool) override {}
    void ClearIngredientStatement() override {}
    double GetGlycemicLoad() override { return -1; }
    int LoadLabelOption(_ConnectionPtr, std::string&) override { return 0; }
    int SaveLabelOption(_ConnectionPtr, std::string&) override { return 0; }

    // Texts and birth date.
    std::string GetFirstName() const { return m_firstName; }
    // Trimmed of white space; both logs take the new full name.
    void SetFirstName(std::string name);
    std::string GetLastName() const { return m_lastName; }
    void SetLastName(std::string name);
    std::string GetAddressLine1() const { return m_addressLine1; }
    void SetAddressLine1(std::string text) { m_addressLine1 = std::move(text); }
    std::string GetAddressLine2() const { return m_addressLine2; }
    void SetAddressLine2(std::string text) { m_addressLine2 = std::move(text); }
    std::string GetCity() const { return m_city; }
    void SetCity(std::string text) { m_city = std::move(text); }
    std::string GetState() const { return m_state; }
    void SetState(std::string text) { m_state = std::move(text); }
    std::string GetZIPCode() const { return m_zipCode; }
    void SetZIPCode(std::string text) { m_zipCode = std::move(text); }
    std::string GetCountry() const { return m_country; }
    void SetCountry(std::string text) { m_country = std::move(text); }
    std::string GetPhone() const { return m_phone; }
    void SetPhone(std::string text) { m_phone = std::move(text); }
    std::string GetFax() const { return m_fax; }
    void SetFax(std::string text) { m_fax = std::move(text); }
    std::string GetEmail() const { return m_email; }
    void SetEmail(std::string text) { m_email = std::move(text); }
    // All zero: no birth date.
    SYSTEMTIME GetBirthDate() const { return m_birthDate; }
    void SetBirthDate(const SYSTEMTIME& date) { m_birthDate = date; }
    std::string GetPhysicianNames() const { return m_physicianNames; }
    void SetPhysicianNames(std::string text) { m_physicianNames = std::move(text); }
    std::string GetAllergies() const { return m_allergies; }
    void SetAllergies(std::string text) { m_allergies = std::move(text); }
    std::string GetDietaryRestrictions() const { return m_dietaryRestrictions; }
    void SetDietaryRestrictions(std::string text) { m_dietaryRestrictions = std::move(text); }

    // Members (the person keeps ownership; null before CreateLists).
    CPersonProfile& GetProfile() { return m_profile; }
    const CPersonProfile& GetProfile() const { return m_profile; }
    void SetProfile(const CPersonProfile& profile) { m_profile = profile; }
    CPersonDietLog* GetDietLog() const { return m_dietLog.get(); }
    CExerciseLog* GetExerciseLog() const { return m_exerciseLog.get(); }
    CPersonTrackingList* GetTrackingList() const { return m_trackingList.get(); }
    CNutrientList* GetRecommendationOverrides() const { return m_overrides.get(); }

    // Diet log: the day entries.
    int GetIntakeCount() const;
    // Null outside 0 .. count - 1.
    CFoodlistItem* GetIntakeItem(int position) const;
    // The day's foodlist; null outside the list or when not loaded.
    CFoodlist* GetIntake(int position) const;
    // Day entries whose include-in-analysis flag is set.
    int GetIncludedIntakeCount() const;
    // The diet log's placement (days, meals and foods).
    bool AddDietLogItem(std::unique_ptr<CFoodlistItem>& item, int mode, int index);
    // A new day of the name and date, appended; null when it cannot be made
    // or placed.
    CFoodlistItem* AddDay(const std::string& name, const SYSTEMTIME& date);
    // AddDay with the name and date of the next day.
    CFoodlistItem* AddNewDay();
    // The removed position, or -1.
    int RemoveIntakeAt(int position);
    // Days (SetDayDisplayMode) or the meals of every day (SetMealDisplayMode)
    // show expanded (display mode 0) when the flag is set, else collapsed (1).
    void SetDayDisplayMode(bool expanded);
    void SetMealDisplayMode(bool expanded);
    // The log's average per counted day for a day index outside
    // 0 .. number of days, else the whole log's value (value source 1), whose
    // stored-value and incomplete flags go into the request; -1 without days.
    double GetDailyIntakeValue(int nutrientKey, int dayIndex, CNutrientFormatOption& request);

    // Exercise log: the day entries.
    int GetExerciseDayCount() const;
    // Null outside 0 .. count - 1.
    CExerciseListItem* GetExerciseItemAt(int position) const;
    // The exercise day of the entry; null when it is not loaded or outside the list.
    CExerciseDay* GetExerciseDay(int position) const;
    bool AddExerciseItem(std::unique_ptr<CExerciseListItem>& item, int mode, int index);
    void RemoveExerciseItemAt(int position);
    // A day named and dated after the last one, appended; null when it cannot
    // be made or placed.
    CExerciseListItem* AddNewExerciseDay();

    // Clinical record: the list takes the entry.
    bool AddTrackingItem(std::unique_ptr<CPersonTrackingItem> entry);

    // Recommendations. The entry carries the nutrient key in and gets the
    // value; answeredBy becomes 2 when an override answered, 1 when the
    // calculator did.
    bool GetRecommendation(CNutrientValueEntry& entry, int source, int* answeredBy = nullptr) const;
    // -1 when there is none.
    double GetRecommendationValue(int nutrientKey, int source, int* answeredBy = nullptr) const;
    double GetRecommendationOverride(int nutrientKey) const;
    // A negative value is refused. With a tolerance (percent) above 0, a
    // value within it of the calculated one removes the override instead.
    // Calculated nutrients are passed over (true).
    bool SetRecommendationOverride(int nutrientKey, double value, double tolerancePercent);
    bool RemoveRecommendationOverride(int nutrientKey);
    void ClearRecommendationOverrides();
    // Recomputes the overrides that follow the energy (protein, carbohydrate,
    // fibre, the fats, thiamin, riboflavin, niacin, then vitamin B6 from the
    // protein) from the energy recommendation.
    bool UpdateCalorieDependentNutrients(double tolerancePercent);
    bool GetEAR(CNutrientValueEntry& entry) const;
    double GetEARValue(int nutrientKey) const;

    // Storage of the overrides (PersonRecommendations).
    int LoadRecommendations(_ConnectionPtr connection, std::string& error);
    int SaveRecommendations(_ConnectionPtr connection, std::string& error);

    // The person's own records: the Person row, the diet log, the exercise
    // log, the clinical record and the overrides (the base food's rows are the
    // base food's). SaveToDB and LoadFromDB run them after the base food;
    // each runs in a transaction of its own inside the caller's.
    int SavePersonRecords(_ConnectionPtr connection, std::string& error);
    int LoadPersonRecords(_ConnectionPtr connection, std::string& error, CIProgressDisplay* progress);

private:
    bool HasLists() const { return m_dietLog && m_exerciseLog && m_overrides && m_trackingList; }
    void RenameLogs();
    void ReadPersonRow(_RecordsetPtr recordset);
    void WritePersonRow(_RecordsetPtr recordset);

    CPersonProfile m_profile;
    std::unique_ptr<CPersonDietLog> m_dietLog;
    std::unique_ptr<CExerciseLog> m_exerciseLog;
    std::unique_ptr<CNutrientList> m_overrides;
    std::string m_firstName;
    std::string m_lastName;
    std::string m_addressLine1;
    std::string m_addressLine2;
    std::string m_city;
    std::string m_state;
    std::string m_zipCode;
    std::string m_country;
    std::string m_phone;
    std::string m_fax;
    std::string m_email;
    SYSTEMTIME m_birthDate;
    std::string m_physicianNames;
    std::string m_allergies;
    std::string m_dietaryRestrictions;
    std::unique_ptr<CPersonTrackingList> m_trackingList;
};
