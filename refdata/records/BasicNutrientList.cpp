/*
 * Stores a food's nutrient values and answers reads by key, working out five of the keys from
 * other entries on each read. The entry sequence owns the entries and fixes their order, while
 * m_index holds plain pointers into it, so a change to one needs a matching change to the other.
 * Single reads go through LookupValue, which picks a formula or the stored entry; GetValues
 * repeats the same formulas in one pass over the entries. Writes come down to AddValue and Remove,
 * except in MergeAdd, which builds a new sequence and index and swaps them in. Each non-const
 * method calls NoteModelChange, even when it then changes nothing.
 */
#include "refdata/records/BasicNutrientList.h"

#include "foundation/types/ModelRevision.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {

constexpr int kCalories = 0;
constexpr int kKilojoules = 129;
constexpr double kKilojoulesPerKilocalorie = 4.184;
constexpr int kCaloriesFromFat = 1004;
constexpr int kCaloriesFromSaturatedFat = 1005;
constexpr int kCaloriesFromTransFat = 1015;
constexpr int kAvailableCarbohydrate = 1016;
constexpr int kTotalFat = 17;
constexpr int kSaturatedFat = 18;
constexpr int kTransFat = 21;
constexpr int kCarbohydrate = 2;
constexpr int kFiber = 3;
constexpr int kSugarAlcohol = 116;
constexpr double kCaloriesPerGramOfFat = 9.0;

// The sum of two values where a missing one (-1) adds nothing; missing when both are.
double SumUnlessMissing(double a, double b)
{
    // Key 0 is only a carrier here, since the sum uses the values alone. Values 3 and -1 give 3;
    // -1 and -1 give -1.
    CNutrientValueEntry sum(0, a);
    sum.Accumulate(CNutrientValueEntry(0, b));
    return sum.GetValue();
}

// The computed keys' arithmetic, on values that are -1 when missing; the
// caller stores the answer through an entry (a negative answer is missing).
double Kilojoules(double calories)
{
    // 100 kcal gives 418.4; the missing marker must not be multiplied, or it would come out as
    // -4.184.
    return calories == CNutrientValueEntry::kMissing ? -1.0 : calories * kKilojoulesPerKilocalorie;
}

// Nine calories per gram of the source, capped by a cap above 0; an absent
// cap is no cap.
double CappedEnergy(double source, double cap)
{
    // 10 g of fat gives 90. A cap of 80 lowers that to 80, while a cap of 0 or -1 leaves 90. A
    // missing source stays at -1, because no cap above 0 is below it.
    const double energy = source >= 0 ? kCaloriesPerGramOfFat * source : -1.0;
    return cap > 0 && cap < energy ? cap : energy;
}

// Carbohydrate less fiber and sugar alcohol (a missing one takes nothing).
double AvailableCarbohydrate(double carbohydrate, double fiber, double sugarAlcohol)
{
    const double f = fiber >= 0 ? fiber : 0.0;
    const double s = sugarAlcohol >= 0 ? sugarAlcohol : 0.0;
    // Carbohydrate 10 with fiber 3 and no sugar alcohol gives 7. Carbohydrate 2 with fiber 3 would
    // give -1, and any other negative result is turned into -1 as well.
    const double available = carbohydrate - (f + s);
    return available >= 0 ? available : -1.0;
}

} // namespace

// A list that goes, or whose entries move to another, takes its values from
// the food that held it.
CBasicNutrientList::~CBasicNutrientList()
{
    ulvo::NoteModelChange();
}

CBasicNutrientList::CBasicNutrientList(CBasicNutrientList&& other) noexcept
    : m_entries(std::move(other.m_entries)), m_index(std::move(other.m_index))
{
    // The source is left without an entry sequence, so it refuses new entries until CreateEntries
    // is called on it again.
    ulvo::NoteModelChange();
}

CBasicNutrientList& CBasicNutrientList::operator=(CBasicNutrientList&& other) noexcept
{
    m_entries = std::move(other.m_entries);
    m_index = std::move(other.m_index);
    ulvo::NoteModelChange();
    return *this;
}

bool CBasicNutrientList::CreateEntries()
{
    ulvo::NoteModelChange();
    try {
        // The new sequence is allocated before the old one is let go, so a failed allocation
        // leaves both entries and index as they were. On success the old entries are freed, and
        // the index must be emptied because it pointed at them.
        m_entries = std::make_unique<EntrySequence>();
        m_index.clear();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

int CBasicNutrientList::GetCount() const
{
    return m_entries ? static_cast<int>(m_entries->size()) : 0;
}

// The list keeps ownership: the pointer is good only until the entry is removed, replaced or
// cleared, or the list is merged into. Without a sequence the count is 0, so every position gives
// null.
const CNutrientValueEntry* CBasicNutrientList::GetAt(int position) const
{
    if (position < 0 || position >= GetCount())
        return nullptr;
    return (*m_entries)[static_cast<std::size_t>(position)].get();
}

int CBasicNutrientList::IndexOf(int key) const
{
    int found = -1;
    for (int i = 0; i < GetCount(); ++i) {
        if ((*m_entries)[static_cast<std::size_t>(i)]->GetKey() == key)
            found = i;
    }
    return found;
}

bool CBasicNutrientList::LookupStored(CNutrientValueEntry& entry) const
{
    // An absent key leaves the caller's entry untouched, which lets callers preset the value they
    // want for that case.
    const auto it = m_index.find(entry.GetKey());
    if (it == m_index.end())
        return false;
    entry.SetKey(it->second->GetKey());
    entry.SetValue(it->second->GetValue());
    return true;
}

// Source and cap are read through LookupValue, not LookupStored, because the cap may itself be
// computed: 1005 is capped by 1004, which is in turn capped by key 0. A source that is present but
// missing succeeds with a missing value.
bool CBasicNutrientList::LookupCappedEnergy(CNutrientValueEntry& entry, int sourceKey, int capKey) const
{
    CNutrientValueEntry source(sourceKey);
    if (!LookupValue(source))
        return false;
    CNutrientValueEntry cap(capKey);
    LookupValue(cap); // an absent cap keeps -1: no cap
    entry.SetValue(CappedEnergy(source.GetValue(), cap.GetValue()));
    return true;
}

bool CBasicNutrientList::LookupAvailableCarbohydrate(CNutrientValueEntry& entry) const
{
    CNutrientValueEntry carbohydrate(kCarbohydrate);
    if (!LookupValue(carbohydrate))
        return false;
    if (carbohydrate.IsMissing())
        return true; // present, and the entry keeps the value it came with
    // An absent fiber or sugar alcohol keeps -1: nothing taken.
    CNutrientValueEntry fiber(kFiber);
    CNutrientValueEntry sugarAlcohol(kSugarAlcohol);
    LookupValue(fiber);
    LookupValue(sugarAlcohol);
    entry.SetValue(AvailableCarbohydrate(carbohydrate.GetValue(), fiber.GetValue(), sugarAlcohol.GetValue()));
    return true;
}

// The computed keys are caught before the stored lookup, so an entry held under one of them would
// never be read. The recursion ends because the formulas lead only to stored keys: 1005 and 1015
// go to 1004, and 1004 to 17 and 0.
bool CBasicNutrientList::LookupValue(CNutrientValueEntry& entry) const
{
    switch (entry.GetKey()) {
    case kKilojoules: {
        CNutrientValueEntry calories(kCalories);
        if (!LookupValue(calories))
            return false;
        entry.SetValue(Kilojoules(calories.GetValue()));
        return true;
    }
    case kCaloriesFromFat:
        return LookupCappedEnergy(entry, kTotalFat, kCalories);
    case kCaloriesFromSaturatedFat:
        return LookupCappedEnergy(entry, kSaturatedFat, kCaloriesFromFat);
    case kCaloriesFromTransFat:
        return LookupCappedEnergy(entry, kTransFat, kCaloriesFromFat);
    case kAvailableCarbohydrate:
        return LookupAvailableCarbohydrate(entry);
    default:
        return LookupStored(entry);
    }
}

double CBasicNutrientList::GetValue(int key) const
{
    // The preset -1 is the answer whenever the lookup fails, and also for 1016 when carbohydrate
    // is present but missing, since that lookup leaves the entry's value alone.
    CNutrientValueEntry entry(key, -1.0);
    LookupValue(entry);
    return entry.GetValue();
}

bool CBasicNutrientList::GetValueTable(std::vector<double>& values, int keyLimit) const
{
    // The table must have room for the computed keys even when the list is empty, so it has at
    // least 1017 slots and a keyLimit below 1016 fails in every case.
    int largest = std::max({kKilojoules, kCaloriesFromFat, kCaloriesFromSaturatedFat, kCaloriesFromTransFat,
                            kAvailableCarbohydrate});
    // The map is sorted by key, so its last element has the largest stored key.
    if (!m_index.empty())
        largest = std::max(largest, m_index.rbegin()->first);
    if (largest > keyLimit)
        return false;
    values.assign(static_cast<std::size_t>(largest) + 1, -1.0);
    std::vector<std::pair<int, double>> listed;
    GetValues(listed);
    // GetValues leaves out negative keys, and none it lists is above largest, so each index falls
    // inside the table.
    for (const auto& [key, value] : listed)
        values[static_cast<std::size_t>(key)] = value;
    return true;
}

// Gathers the sources during the pass and computes only afterwards, so the order of the entries
// does not matter. The formulas must stay in step with LookupValue, or GetValue and this list
// would disagree.
void CBasicNutrientList::GetValues(std::vector<std::pair<int, double>>& values) const
{
    values.clear();
    // The computed keys' sources as GetValue reads them (-1 when absent).
    double calories = -1;
    double carbohydrate = -1;
    double fiber = -1;
    double totalFat = -1;
    double saturatedFat = -1;
    double transFat = -1;
    double sugarAlcohol = -1;
    if (m_entries) {
        for (const auto& entry : *m_entries) {
            const int key = entry->GetKey();
            const double value = entry->GetValue();
            switch (key) {
            case kKilojoules:
            case kCaloriesFromFat:
            case kCaloriesFromSaturatedFat:
            case kCaloriesFromTransFat:
            case kAvailableCarbohydrate:
                continue; // always computed, never read from an entry
            case kCalories:
                calories = value;
                break;
            case kCarbohydrate:
                carbohydrate = value;
                break;
            case kFiber:
                fiber = value;
                break;
            case kTotalFat:
                totalFat = value;
                break;
            case kSaturatedFat:
                saturatedFat = value;
                break;
            case kTransFat:
                transFat = value;
                break;
            case kSugarAlcohol:
                sugarAlcohol = value;
                break;
            default:
                break;
            }
            if (key >= 0)
                values.emplace_back(key, value);
        }
    }
    auto add = [&values](int key, double value) {
        values.emplace_back(key, CNutrientValueEntry(key, value).GetValue());
    };
    add(kKilojoules, Kilojoules(calories));
    add(kCaloriesFromFat, CappedEnergy(totalFat, calories));
    // Must be read right after 1004 is added, while that pair is still last. It takes the value as
    // the entry stored it, the same cap LookupCappedEnergy sees. With calories 80 and total fat
    // 10, 1004 is 80, so saturated fat 9 gives 80 instead of 81.
    const double fatCalories = values.back().second;
    add(kCaloriesFromSaturatedFat, CappedEnergy(saturatedFat, fatCalories));
    add(kCaloriesFromTransFat, CappedEnergy(transFat, fatCalories));
    add(kAvailableCarbohydrate, carbohydrate == CNutrientValueEntry::kMissing
                                    ? -1.0
                                    : AvailableCarbohydrate(carbohydrate, fiber, sugarAlcohol));
}

bool CBasicNutrientList::HasKey(int key) const
{
    // A stored entry whose value is missing still counts as present.
    CNutrientValueEntry entry(key, -1.0);
    return LookupValue(entry);
}

const CNutrientValueEntry* CBasicNutrientList::AddValue(int key, double value)
{
    ulvo::NoteModelChange();
    if (HasKey(key) || !m_entries)
        return nullptr;
    std::unique_ptr<CNutrientValueEntry> entry;
    try {
        entry = std::make_unique<CNutrientValueEntry>(key, value);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (entry->IsCalculated())
        return nullptr;
    // The raw pointer stays good when the vector grows, because only the owning pointers move and
    // not the entries themselves.
    CNutrientValueEntry* stored = entry.get();
    try {
        m_entries->push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        return nullptr; // the entry is freed with its owner
    }
    try {
        m_index[key] = stored;
    } catch (const std::bad_alloc&) {
        // Takes the entry out again so that the sequence never holds one the index does not know.
        m_entries->pop_back();
        return nullptr;
    }
    return stored;
}

const CNutrientValueEntry* CBasicNutrientList::AddEntry(const CNutrientValueEntry& entry)
{
    ulvo::NoteModelChange();
    return AddValue(entry.GetKey(), entry.GetValue());
}

bool CBasicNutrientList::Remove(int key)
{
    ulvo::NoteModelChange();
    if (!m_entries)
        return false;
    const auto it = m_index.find(key);
    if (it == m_index.end())
        return true;
    // The entry is matched by address, and the sequence still owns it after the index lets go, so
    // the pointer is valid until the erase frees it.
    const CNutrientValueEntry* target = it->second;
    m_index.erase(it);
    for (auto e = m_entries->begin(); e != m_entries->end(); ++e) {
        if (e->get() == target) {
            m_entries->erase(e);
            break;
        }
    }
    return true;
}

// Removal has to come first because AddValue refuses a key that is present. The new entry goes to
// the end of the sequence, so positions and key order change; if the add fails, the old entry is
// already gone.
bool CBasicNutrientList::ReplaceEntry(const CNutrientValueEntry& entry)
{
    ulvo::NoteModelChange();
    // Without the copy, Remove could free the very entry that is about to be added.
    const CNutrientValueEntry copy = entry; // the entry may be one of this list's own
    const bool removed = Remove(copy.GetKey());
    return removed && AddEntry(copy) != nullptr;
}

bool CBasicNutrientList::SetNutrientValue(int key, double value)
{
    ulvo::NoteModelChange();
    const CNutrientValueEntry entry(key, value);
    if (entry.IsCalculated())
        return true;
    if (HasKey(key))
        return ReplaceEntry(entry);
    return AddEntry(entry) != nullptr;
}

// Empties the sequence but keeps it, so the list can still store entries afterwards.
void CBasicNutrientList::Clear()
{
    ulvo::NoteModelChange();
    if (m_entries)
        m_entries->clear();
    m_index.clear();
}

bool CBasicNutrientList::CopyFrom(const CBasicNutrientList& other)
{
    ulvo::NoteModelChange();
    // Copying from itself must stop here, because Clear would empty the source. On a later refusal
    // the entries copied so far stay in the list.
    if (&other == this)
        return true;
    Clear();
    for (int i = 0; i < other.GetCount(); ++i) {
        if (AddEntry(*other.GetAt(i)) == nullptr)
            return false;
    }
    RebuildIndex();
    return true;
}

void CBasicNutrientList::RebuildIndex()
{
    ulvo::NoteModelChange();
    m_index.clear();
    if (!m_entries)
        return;
    // The index only borrows the entries. If a key occurred twice, the later entry would win,
    // which agrees with IndexOf.
    for (const auto& entry : *m_entries)
        m_index[entry->GetKey()] = entry.get();
}

void CBasicNutrientList::ScaleValues(double factor)
{
    ulvo::NoteModelChange();
    if (factor < 0)
        return;
    if (!m_entries)
        return;
    // The gram weight under 1001 is scaled along with the rest, which RescaleToGramWeight relies
    // on. Computed keys need no step here, as they follow from their sources on the next read.
    for (const auto& entry : *m_entries)
        entry->ScaleUnlessMissing(factor);
}

bool CBasicNutrientList::HasGramWeight() const
{
    CNutrientValueEntry weight(kGramWeightKey);
    return LookupValue(weight) && weight.GetValue() > 0;
}

double CBasicNutrientList::GetGramWeight() const
{
    CNutrientValueEntry weight(kGramWeightKey);
    return LookupValue(weight) ? weight.GetValue() : -1.0;
}

bool CBasicNutrientList::SetGramWeight(double weight)
{
    ulvo::NoteModelChange();
    // This also sets the first weight, since Remove reports success for an absent key. It fails
    // when there is no entry sequence.
    return ReplaceEntry(CNutrientValueEntry(kGramWeightKey, weight));
}

// Going from 100 g to 50 g scales by 0.5: a value of 8 becomes 4 and key 1001 becomes 50. A weight
// of 0 turns the present values to 0, the gram weight included, so later calls do nothing.
void CBasicNutrientList::RescaleToGramWeight(double weight)
{
    ulvo::NoteModelChange();
    if (!HasGramWeight() || weight < 0)
        return;
    const double current = GetGramWeight();
    if (current > 0)
        ScaleValues(weight / current);
}

// Covers stored entries only, for example "2,3,17"; computed keys do not appear, and an empty list
// gives an empty text.
std::string CBasicNutrientList::GetKeyListText() const
{
    std::string text;
    for (int i = 0; i < GetCount(); ++i) {
        if (i > 0)
            text += ',';
        text += std::to_string(GetAt(i)->GetKey());
    }
    return text;
}

template <typename List>
std::unique_ptr<List> CBasicNutrientList::CloneAs() const
{
    try {
        auto copy = std::make_unique<List>();
        // The sequence must exist before CopyFrom, which could not store an entry without it. A
        // source with no sequence therefore yields a copy with an empty one.
        if (!copy->CreateEntries())
            return nullptr;
        if (!copy->CopyFrom(*this))
            return nullptr;
        copy->RebuildIndex();
        return copy;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<CNutrientList> CBasicNutrientList::CloneAsNutrientList() const
{
    return CloneAs<CNutrientList>();
}

std::unique_ptr<CBasicNutrientList> CBasicNutrientList::CloneAsBasicList() const
{
    return CloneAs<CBasicNutrientList>();
}

bool CBasicNutrientList::AccumulateEntry(const CNutrientValueEntry& entry)
{
    ulvo::NoteModelChange();
    // Asks the index and not HasKey, because only a stored entry can be added to. Stored 3 plus 2
    // becomes 5, and the replaced entry moves to the end.
    if (m_index.count(entry.GetKey()) == 0)
        return AddEntry(entry) != nullptr;
    CNutrientValueEntry stored(entry.GetKey());
    if (!LookupValue(stored))
        return false;
    return ReplaceEntry(
        CNutrientValueEntry(entry.GetKey(), SumUnlessMissing(stored.GetValue(), entry.GetValue())));
}

bool CBasicNutrientList::MergeAdd(const CBasicNutrientList& other)
{
    ulvo::NoteModelChange();
    try {
        // The result is built aside and moved in last, so running out of memory leaves this list
        // as it was. With 2:10 and 3:4 here and 3:1 and 17:5 in the other, the outcome is 2:10,
        // 3:5, 17:5. The gram weight is summed like any other key.
        auto merged = std::make_unique<EntrySequence>();
        for (int i = 0; i < GetCount(); ++i) {
            const CNutrientValueEntry* mine = GetAt(i);
            if (other.m_index.count(mine->GetKey()) == 0)
                merged->push_back(std::make_unique<CNutrientValueEntry>(*mine));
        }
        for (int i = 0; i < other.GetCount(); ++i) {
            const CNutrientValueEntry* theirs = other.GetAt(i);
            double value = theirs->GetValue();
            if (const auto mine = m_index.find(theirs->GetKey()); mine != m_index.end())
                value = SumUnlessMissing(value, mine->second->GetValue());
            merged->push_back(std::make_unique<CNutrientValueEntry>(theirs->GetKey(), value));
        }
        std::map<int, CNutrientValueEntry*> index;
        for (const auto& entry : *merged)
            index[entry->GetKey()] = entry.get();
        // Both moves belong together: the first frees the old entries, which the old index still
        // points at until the second. A list that had no sequence gains one here.
        m_entries = std::move(merged);
        m_index = std::move(index);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void CBasicNutrientList::Dump(std::FILE*) const {}
