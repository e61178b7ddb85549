#pragma once
// The exercise objects with a key, a name, dates and a duration, and the one
// leaf kind, the activity of the activity table with its METs.

#include "persons/BaseExerciseInterface.h"

class CBaseExercise : public CBaseExerciseInterface
{
public:
    // Duration -1 (not set); both dates now (UTC).
    explicit CBaseExercise(const CItemKey& itemKey);

    bool Copy(const CBaseExerciseInterface& other) override;
    // Trailing white space removed.
    std::string GetName() const override;
    void SetName(const std::string& name) override { m_name = name; }
    CItemKey GetItemKey() const override { return m_itemKey; }
    void SetItemKey(const CItemKey& itemKey) override { m_itemKey = itemKey; }
    void SetKey(long key) override { m_itemKey.SetKey(static_cast<int>(key)); }
    long GetKey() const override { return m_itemKey.GetKey(); }
    // A stored date that is not valid is first replaced by now (UTC).
    SYSTEMTIME GetCreateDate() const override;
    // A date that is not valid is replaced by now (UTC).
    void SetCreateDate(const SYSTEMTIME& date) override;
    SYSTEMTIME GetModifyDate() const override;
    void SetModifyDate(const SYSTEMTIME& date) override;
    bool IsLoaded() const override { return true; }
    bool HasData() const override { return false; }
    bool IsValid(bool) const override { return true; }
    bool IsList() const override { return false; }
    void SetDuration(int minutes) override { m_duration = minutes; }
    int GetDuration() const override { return m_duration; }

    std::string GetErrorText() const { return m_errorText; }
    void SetErrorText(const std::string& text) { m_errorText = text; }

protected:
    CItemKey m_itemKey;
    std::string m_name;
    mutable SYSTEMTIME m_createDate;
    mutable SYSTEMTIME m_modifyDate;
    std::string m_errorText;
    int m_duration = -1;
};

class CActivity : public CBaseExercise
{
public:
    static constexpr int kDataType = 6;

    explicit CActivity(const CItemKey& itemKey) : CBaseExercise(itemKey) {}

    bool Copy(const CBaseExerciseInterface& other) override;
    int GetDataType() const override { return kDataType; }
    bool HasData() const override { return IsLoaded(); }
    // The activity's row of UActivityInfo; the duration argument becomes the
    // duration.
    int LoadFromDB(int duration, _ConnectionPtr connection, std::string& error,
                   CIProgressDisplay* progress = nullptr) override;
    double GetMETs() const override { return m_mets; }
    void SetMETs(double mets) { m_mets = mets; }
    // Below 1 MET the whole activity counts as resting, so nothing is net.
    double GetRestingCalories(double restingEnergy) const override;
    double GetNetCalories(double restingEnergy) const override;
    double GetTotalCalories(double restingEnergy) const override;

    // IsValid and a name; an empty name sets the error text.
    bool IsValidActivity();

private:
    double BaseCalories(double restingEnergy) const;

    double m_mets = -1;
};
