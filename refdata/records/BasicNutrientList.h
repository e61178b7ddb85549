#pragma once
// The nutrient values of a food: (key, value) entries in insertion order with
// an index by key, at most one entry per key. Five keys are never stored but
// computed from others each time they are read:
//   129   kilojoules: kcal (0) x 4.184
//   1004  calories from fat: 9 x total fat (17), capped by calories (0)
//   1005  calories from saturated fat: 9 x saturated fat (18), capped by 1004
//   1015  calories from trans fat: 9 x trans fat (21), capped by 1004
//   1016  available carbohydrate: carbohydrate (2) less fiber (3) and sugar alcohol (116)
// Key 1001 holds the weight in grams to which the values refer.
//
// A list is made in two steps: construction, then CreateEntries; a list
// without its entry sequence refuses to store anything.

#include "refdata/records/NutrientValueEntry.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CNutrientList;

class CBasicNutrientList
{
public:
    using EntrySequence = std::vector<std::unique_ptr<CNutrientValueEntry>>;

    static constexpr int kGramWeightKey = 1001;

    CBasicNutrientList() = default;
    CBasicNutrientList(const CBasicNutrientList&) = delete;
    CBasicNutrientList& operator=(const CBasicNutrientList&) = delete;
    // Moving keeps the entries (they live on the heap), so the index stays valid.
    CBasicNutrientList(CBasicNutrientList&& other) noexcept;
    CBasicNutrientList& operator=(CBasicNutrientList&& other) noexcept;
    virtual ~CBasicNutrientList();

    // Creates the empty entry sequence; false when it cannot be allocated.
    bool CreateEntries();

    int GetCount() const;
    // The entry at a position, or null outside 0 .. count - 1. Entries change
    // only through the list, which keeps its index by key in step.
    const CNutrientValueEntry* GetAt(int position) const;
    // Position of the last entry with the key; -1 when none.
    int IndexOf(int key) const;

    // Reads the value of the entry's key (computed keys computed); on success
    // the entry receives the key and the value. False when the key is absent
    // (or, for a computed key, its source is).
    bool LookupValue(CNutrientValueEntry& entry) const;
    // The value of the key; -1 when absent or missing.
    double GetValue(int key) const;
    // Computed keys count as present whenever their computation succeeds.
    bool HasKey(int key) const;
    // What GetValue answers for every key from 0 up, in one pass: values[key]
    // for the keys below values.size(), -1 for every key above. False, with
    // the values unusable, when a stored key lies above keyLimit.
    bool GetValueTable(std::vector<double>& values, int keyLimit) const;
    // The same as (key, value) pairs: each key the list holds a value for, in
    // the entries' order, then the computed keys. No key appears twice;
    // GetValue answers -1 for every key not listed.
    void GetValues(std::vector<std::pair<int, double>>& values) const;

    // Stores a new entry; null when the key is present (HasKey), the nutrient
    // is calculated, there is no entry sequence, or memory runs out.
    const CNutrientValueEntry* AddValue(int key, double value);
    const CNutrientValueEntry* AddEntry(const CNutrientValueEntry& entry);
    // False without an entry sequence; true when the key is absent or removed.
    bool Remove(int key);
    bool ReplaceEntry(const CNutrientValueEntry& entry);
    // Adds or replaces the value; calculated nutrients are passed over (true).
    bool SetNutrientValue(int key, double value);
    void Clear();
    // Clear, then the other list's entries in its order; false at the first refusal.
    bool CopyFrom(const CBasicNutrientList& other);
    void RebuildIndex();

    // Multiplies every value by the factor (a negative factor changes
    // nothing); missing values stay missing.
    void ScaleValues(double factor);
    bool HasGramWeight() const;
    double GetGramWeight() const;
    bool SetGramWeight(double weight);
    // Scales the values so that they refer to the weight (1001 becomes it);
    // nothing without a gram weight above 0 or for a negative weight.
    void RescaleToGramWeight(double weight);

    // The keys in order, "%d" joined by "," (the key list of the nutrient loader).
    std::string GetKeyListText() const;

    // Copies of this list; null when the copy fails.
    std::unique_ptr<CNutrientList> CloneAsNutrientList() const;
    std::unique_ptr<CBasicNutrientList> CloneAsBasicList() const;

    // Adds the entry's value to the stored one (a missing value adds
    // nothing), or stores the entry when the key has none.
    bool AccumulateEntry(const CNutrientValueEntry& entry);
    // This list's entries that the other lacks, then one entry per entry of
    // the other with the sum of both values (a missing value adds nothing).
    // False, with nothing changed, when memory runs out.
    bool MergeAdd(const CBasicNutrientList& other);

    // The entry sequence; null before CreateEntries.
    const EntrySequence* GetEntries() const { return m_entries.get(); }
    bool IsValid() const { return true; }
    void Dump(std::FILE* file) const;

private:
    bool LookupStored(CNutrientValueEntry& entry) const;
    bool LookupCappedEnergy(CNutrientValueEntry& entry, int sourceKey, int capKey) const;
    bool LookupAvailableCarbohydrate(CNutrientValueEntry& entry) const;
    template <typename List>
    std::unique_ptr<List> CloneAs() const;

    std::unique_ptr<EntrySequence> m_entries;
    std::map<int, CNutrientValueEntry*> m_index;
};

// The form that foods hold and searches build.
class CNutrientList : public CBasicNutrientList
{
public:
    CNutrientList() = default;
    CNutrientList(CNutrientList&&) noexcept = default;
    CNutrientList& operator=(CNutrientList&&) noexcept = default;
    ~CNutrientList() override = default;
};
