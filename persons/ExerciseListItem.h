#pragma once
// An entry of an exercise list: it refers to another exercise object (a day
// item to an activity, a log item to an exercise day) by its item key, and
// owns that object once it is loaded. Until then its own name, reference and
// duration stand in; afterwards name, key, dates and duration go to the
// object.

#include "persons/BaseExerciseInterface.h"

#include <cstdio>
#include <memory>
#include <string>

class CExerciseListItem;

class CExerciseListItemFactory : public CBaseExerciseInterfaceFactory
{
public:
    // An empty item with a fresh reference key.
    virtual std::unique_ptr<CExerciseListItem> CreateItem() = 0;
    // An item for the reference.
    virtual std::unique_ptr<CExerciseListItem> CreateItemFor(const CItemKey& itemKey) = 0;
};

class CExerciseDayItemFactory : public CExerciseListItemFactory
{
public:
    std::unique_ptr<CExerciseListItem> CreateItem() override;
    std::unique_ptr<CExerciseListItem> CreateItemFor(const CItemKey& itemKey) override;
};

class CExerciseLogItemFactory : public CExerciseListItemFactory
{
public:
    std::unique_ptr<CExerciseListItem> CreateItem() override;
    std::unique_ptr<CExerciseListItem> CreateItemFor(const CItemKey& itemKey) override;
};

class CExerciseListItem : public CBaseExerciseInterface
{
public:
    // Parent and day key -1, name "ExerciseListItem", a fresh own record key,
    // display order and duration -1, nothing loaded.
    explicit CExerciseListItem(const CItemKey& reference);
    ~CExerciseListItem() override = default;

    // Duplicates the other's referenced object, then takes its values (its own
    // record key included).
    bool Copy(const CBaseExerciseInterface& other) override;
    std::string GetName() const override;
    void SetName(const std::string& name) override;
    CItemKey GetItemKey() const override;
    void SetItemKey(const CItemKey& itemKey) override;
    void SetKey(long key) override;
    long GetKey() const override;
    SYSTEMTIME GetCreateDate() const override;
    void SetCreateDate(const SYSTEMTIME& date) override;
    SYSTEMTIME GetModifyDate() const override;
    void SetModifyDate(const SYSTEMTIME&) override {}
    bool IsLoaded() const override { return m_object != nullptr; }
    bool HasData() const override { return m_object && m_object->HasData(); }
    bool IsValid(bool checkDuration) const override;
    bool IsList() const override { return m_object && m_object->IsList(); }
    // Loads the referenced object through the factory. A reference that
    // cannot be loaded leaves the item without an object and is not a
    // failure (result 0); the factory's reasons are appended to error.
    int LoadFromDB(int duration, _ConnectionPtr connection, std::string& error,
                   CIProgressDisplay* progress = nullptr) override;
    void SetDuration(int minutes) override;
    int GetDuration() const override;
    double GetMETs() const override { return m_object ? m_object->GetMETs() : -1; }
    double GetRestingCalories(double restingEnergy) const override;
    double GetNetCalories(double restingEnergy) const override;
    double GetTotalCalories(double restingEnergy) const override;

    // LoadFromDB again with the item's own duration.
    int Reload(_ConnectionPtr connection, std::string& error);
    virtual CExerciseListItemFactory& GetItemFactory() = 0;
    virtual int SaveItem(_ConnectionPtr) { return 1; }
    virtual void Dump(std::FILE*) const {}
    // The name, prefixed "NO DATA:  " when the item has no data.
    std::string GetDisplayName() const;

    long GetPrimaryKey() const { return m_primaryKey; }
    void SetPrimaryKey(long key) { m_primaryKey = key; }
    long GetParentKey() const { return m_parentKey; }
    void SetParentKey(long key) { m_parentKey = key; }
    long GetDayKey() const { return m_dayKey; }
    void SetDayKey(long key) { m_dayKey = key; }
    int GetDisplayOrder() const { return m_displayOrder; }
    void SetDisplayOrder(int order) { m_displayOrder = order; }
    CBaseExerciseInterface* GetReferencedObject() const { return m_object.get(); }
    // The item owns the object; with deleteOld the object held so far goes.
    // (Without it the old object is handed back to the caller.)
    std::unique_ptr<CBaseExerciseInterface>
    SetReferencedObject(std::unique_ptr<CBaseExerciseInterface> object, bool deleteOld = true);

protected:
    long m_parentKey = -1;
    long m_dayKey = -1;
    std::string m_name = "ExerciseListItem";
    CItemKey m_reference;
    long m_primaryKey;
    std::unique_ptr<CBaseExerciseInterface> m_object;
    int m_displayOrder = -1;
    int m_duration = -1;
};

// The entry of an exercise day: one activity.
class CExerciseDayItem : public CExerciseListItem
{
public:
    static constexpr int kDataType = 17;
    using CExerciseListItem::CExerciseListItem;
    int GetDataType() const override { return kDataType; }
    CExerciseListItemFactory& GetItemFactory() override { return m_itemFactory; }

private:
    CExerciseDayItemFactory m_itemFactory;
};

// The entry of the exercise log: one exercise day.
class CExerciseLogItem : public CExerciseListItem
{
public:
    static constexpr int kDataType = 15;
    using CExerciseListItem::CExerciseListItem;
    int GetDataType() const override { return kDataType; }
    CExerciseListItemFactory& GetItemFactory() override { return m_itemFactory; }

private:
    CExerciseLogItemFactory m_itemFactory;
};

// Orders list items: whether a goes before b.
class CCompareExerciseListItemBase
{
public:
    explicit CCompareExerciseListItemBase(bool ascending = true) : m_ascending(ascending) {}
    virtual ~CCompareExerciseListItemBase() = default;
    bool operator()(const CExerciseListItem* a, const CExerciseListItem* b) const
    {
        const int r = Compare(*a, *b);
        return m_ascending ? r < 0 : r > 0;
    }
    // -1, 0 or 1.
    virtual int Compare(const CExerciseListItem& a, const CExerciseListItem& b) const = 0;

private:
    bool m_ascending;
};

class CCompareExerciseListItemDisplayOrder : public CCompareExerciseListItemBase
{
public:
    using CCompareExerciseListItemBase::CCompareExerciseListItemBase;
    int Compare(const CExerciseListItem& a, const CExerciseListItem& b) const override;
};

// By calendar date of the create dates (time of day ignored).
class CCompareExerciseListItemCreateDate : public CCompareExerciseListItemBase
{
public:
    using CCompareExerciseListItemBase::CCompareExerciseListItemBase;
    int Compare(const CExerciseListItem& a, const CExerciseListItem& b) const override;
};
