#pragma once
// The exercise model's own class tree, apart from the food model: activities
// (with their METs), exercise days (lists of activities with durations) and
// the exercise log (a list of days), and the list items that join them. Every
// object is made by data type through the factory, which it also embeds to
// duplicate itself:
//    6 activity, 14 exercise log, 15 log item, 16 exercise day, 17 day item.
//
// Calories follow the person's resting energy expenditure (kcal per day):
// an activity of m METs for d minutes burns m x d x (resting / 1440) kcal in
// total, of which the resting share is what the body would have burnt anyway.

#include "foundation/services/ProgressDisplay.h"
#include "foundation/types/ItemKey.h"
#include "platform/ado/Ado.h"
#include "platform/win/WinTypes.h"

#include <memory>
#include <string>

class CBaseExerciseInterface;

class CBaseExerciseInterfaceFactory
{
public:
    CBaseExerciseInterfaceFactory() = default;
    virtual ~CBaseExerciseInterfaceFactory() = default;

    // A key below 1 is replaced by a fresh random key (yield key 1), and the
    // object is marked as holding a temporary key. Null for any other data
    // type than 6, 14, 15, 16 and 17.
    std::unique_ptr<CBaseExerciseInterface> Create(int dataType, CItemKey itemKey);
    // Create for a fresh key, yield key 1 and the data type of the object
    // that the new one refers to (a log item refers to a day, 16; a day item
    // to an activity, 6).
    std::unique_ptr<CBaseExerciseInterface> CreateNew(int dataType);
    static int ReferenceDataTypeForNew(int dataType);

    // The object of the key's data type: new (InitializeNew) when isNew is
    // set, else loaded with the duration. Null on failure, the reasons in
    // GetErrorText (which starts with the operation's name).
    virtual std::unique_ptr<CBaseExerciseInterface> AllocAndLoadFromDB(int duration, const CItemKey& itemKey,
                                                                       bool isNew, _ConnectionPtr connection,
                                                                       CIProgressDisplay* progress = nullptr);
    std::string GetErrorText() const { return m_errorText; }

protected:
    std::string m_errorText;
};

class CBaseExerciseInterface
{
public:
    CBaseExerciseInterface() = default;
    CBaseExerciseInterface(const CBaseExerciseInterface&) = delete;
    CBaseExerciseInterface& operator=(const CBaseExerciseInterface&) = delete;
    virtual ~CBaseExerciseInterface() = default;

    // Takes the other's values; false when the other is of another family or
    // a part cannot be copied.
    virtual bool Copy(const CBaseExerciseInterface& other) = 0;
    virtual int GetDataType() const = 0;
    virtual std::string GetName() const = 0;
    virtual void SetName(const std::string& name) = 0;
    virtual CItemKey GetItemKey() const = 0;
    virtual void SetItemKey(const CItemKey& itemKey) = 0;
    virtual void SetKey(long key) = 0;
    virtual long GetKey() const = 0;
    // Dates are UTC; a date outside the years 1891 to 2999 is not valid.
    virtual SYSTEMTIME GetCreateDate() const = 0;
    virtual void SetCreateDate(const SYSTEMTIME& date) = 0;
    virtual SYSTEMTIME GetModifyDate() const = 0;
    virtual void SetModifyDate(const SYSTEMTIME& date) = 0;
    virtual void InitializeNew() {}
    virtual bool IsLoaded() const = 0;
    virtual bool HasData() const = 0;
    virtual bool IsValid(bool checkDuration) const = 0;
    virtual bool IsList() const = 0;
    // 0 for success, 1 for failure (reasons appended to error).
    virtual int LoadFromDB(int duration, _ConnectionPtr connection, std::string& error,
                           CIProgressDisplay* progress = nullptr) = 0;
    virtual void SetDuration(int minutes) = 0;
    virtual int GetDuration() const = 0;
    virtual double GetMETs() const = 0;
    virtual double GetRestingCalories(double restingEnergy) const = 0;
    virtual double GetNetCalories(double restingEnergy) const = 0;
    virtual double GetTotalCalories(double restingEnergy) const = 0;

    // Set on an object whose key was drawn at random and never stored: its
    // first save draws a key that its table does not hold instead.
    bool HasTemporaryKey() const { return m_temporaryKey; }
    void SetTemporaryKey(bool temporary) { m_temporaryKey = temporary; }

    CBaseExerciseInterfaceFactory& GetFactory() const { return m_factory; }
    // An object of the same data type and item key, filled by Copy; null
    // when either fails.
    std::unique_ptr<CBaseExerciseInterface> Duplicate() const;

    // A date is valid when its year lies in 1891 to 2999.
    static bool IsValidDate(const SYSTEMTIME& date);

private:
    mutable CBaseExerciseInterfaceFactory m_factory;
    bool m_temporaryKey = false;
};
