/*
 * Holds what a quantity of a measure weighs, converts amounts to grams from that, and keeps the
 * measures of a food in a list. Weight and volume measures are treated by type, so one entry
 * stands for all units of that type, while measures of type kOther are told apart by key. Costs
 * reuse the measure class with the price in the place of the gram weight. A negative number means
 * unknown throughout the weights and conversions. List searches copy the entry found into the
 * caller's measure and reset that measure when nothing is found.
 */
#include "foodmodel/BaseFoodMeasure.h"

#include "foundation/services/ApplicationServices.h"
#include "foundation/text/DisplayText.h"
#include "foundation/types/Quantity.h"

#include <cmath>
#include <string>

CBaseFoodMeasure::CBaseFoodMeasure(double quantity, int measureKey, double gramWeight, bool userAdded,
                                   bool servingSize)
    : m_amount(quantity, measureKey), m_gramWeight(gramWeight), m_userAdded(userAdded),
      m_servingSize(servingSize)
{
}

// The serving size flag is left as it was; only the constructor and Reset set it among the methods
// here.
void CBaseFoodMeasure::Set(double quantity, int measureKey, double gramWeight, bool userAdded)
{
    m_amount.Set(quantity, measureKey);
    m_gramWeight = gramWeight;
    m_userAdded = userAdded;
}

void CBaseFoodMeasure::GetValues(CQuantity& quantity, CMeasureInfo& measure, double& gramWeight) const
{
    quantity = m_amount.GetQuantity();
    measure = m_amount.GetMeasureInfo();
    gramWeight = m_gramWeight;
}

void CBaseFoodMeasure::Reset()
{
    m_amount.Reset();
    // -1 marks the weight as missing, which differs from a known weight of 0.
    m_gramWeight = -1;
    m_userAdded = false;
    m_servingSize = false;
}

bool CBaseFoodMeasure::IsValid() const
{
    // A gram weight is a number in range, or missing (negative) for a measure of type 3.
    if (!std::isfinite(m_gramWeight) || m_gramWeight > CQuantity::kMaxValue)
        return false;
    // A weight of -1 passes for a measure of type kOther but makes a volume measure invalid, since
    // one volume weight serves to convert every volume unit.
    return m_amount.IsValid() && (m_gramWeight >= 0 || GetMeasureType() == CMeasureInfo::kOther);
}

std::string CBaseFoodMeasure::GetErrorText() const
{
    // The tests below go from quantity to measure to weight, and the first that applies gives the
    // text. The last return is the answer when none of them does.
    if (IsValid())
        return {};
    const std::string most = FormatNumberText(CQuantity::kMaxValue, 0, true);
    const double quantity = GetQuantity();
    if (!std::isfinite(quantity) || quantity > CQuantity::kMaxValue)
        return "The quantity is larger than " + most + ", the most the program can hold.";
    if (!m_amount.IsQuantityValid())
        return "The quantity is not a number of 0 or more.";
    if (!m_amount.GetMeasureInfo().IsValid())
        return "The measure is not known.";
    if (!std::isfinite(m_gramWeight) || m_gramWeight > CQuantity::kMaxValue)
        return "The weight is larger than " + most + " g, the most the program can hold.";
    return "The weight is missing.";
}

bool CBaseFoodMeasure::IsMissingGramWeight() const
{
    return GetMeasureType() == CMeasureInfo::kOther && m_gramWeight < 0;
}

double CBaseFoodMeasure::GetGramsPerUnit() const
{
    // A quantity of 2 weighing 60 g gives 30 g per unit. The test also keeps a quantity of 0 from
    // being a divisor.
    const double quantity = GetQuantity();
    if (quantity <= 0 || m_gramWeight < 0)
        return -1;
    return m_gramWeight / quantity;
}

double CBaseFoodMeasure::GetGramsPerVolumeUnit() const
{
    // The conversion factor brings the quantity to a common volume unit. With quantity 2, factor
    // 250 and weight 515 g there are 500 units, so the answer is 1.03 g per unit. Writing the test
    // as !(units > 0) also turns away a NaN.
    const double units = GetQuantity() * m_amount.GetConversionFactor();
    if (!(units > 0) || GetQuantity() <= 0 || m_gramWeight < 0)
        return -1;
    return m_gramWeight / units;
}

// Answers grams, or -1 when they cannot be worked out, so callers must test the sign before adding
// results up. The amount's own measure is not compared with this one; the caller has to pick a
// fitting measure first, for example with FindForMeasure.
double CBaseFoodMeasure::ConvertToGrams(const CMeasuredQuantity& amount) const
{
    const double quantity = amount.GetQuantityValue();
    if (quantity < 0)
        return -1;
    switch (GetMeasureType()) {
    case CMeasureInfo::kVolume: {
        // The amount may be in another volume unit than this measure: 3 of a unit with factor 15,
        // at 1.03 g per common unit, gives 3 * 15 * 1.03 = 46.35 g.
        const double factor = amount.GetConversionFactor();
        const double perUnit = GetGramsPerVolumeUnit();
        if (!(factor > 0) || perUnit < 0)
            return -1;
        return quantity * factor * perUnit;
    }
    case CMeasureInfo::kOther: {
        const double perUnit = GetGramsPerUnit();
        return perUnit >= 0 ? quantity * perUnit : -1;
    }
    default:
        return -1;
    }
}

bool CBaseFoodMeasure::MatchesMeasure(const CMeasureInfo& measure) const
{
    switch (GetMeasureType()) {
    case CMeasureInfo::kWeight:
    case CMeasureInfo::kVolume:
        return measure.GetType() == GetMeasureType();
    case CMeasureInfo::kOther:
        // Key 99 fits any measure of type kOther; other keys must be equal.
        return measure.GetKey() == 99 || measure.GetKey() == GetMeasureKey();
    default:
        return false;
    }
}

void CBaseFoodMeasure::Dump(std::FILE* file) const
{
    std::fprintf(file, "GramWeight: %.2f  ", m_gramWeight);
    m_amount.Dump(file);
    std::fprintf(file, "\n");
}

void CCost::Set(double quantity, int measureKey, double cost)
{
    // The cost travels in the gram weight argument, so the range limits and the -1 for missing
    // apply to it as well. A cost is always entered as user added.
    CBaseFoodMeasure::Set(quantity, measureKey, cost, true);
}

bool CCost::HasCost() const
{
    // A cost of 0 counts as a cost here; a negative one means that none was given.
    return GetCost() >= 0 && GetQuantity() >= 0 && GetMeasureKey() > 0;
}

bool CCost::IsValid() const
{
    if (!std::isfinite(GetCost()) || GetCost() > CQuantity::kMaxValue)
        return false;
    return m_amount.IsValid() && (GetMeasureType() == CMeasureInfo::kOther || GetCost() >= 0);
}

void CCookedYield::GetValues(double& cookedYieldPercent, double& percentRefuse) const
{
    cookedYieldPercent = m_cookedYieldPercent;
    percentRefuse = m_percentRefuse;
}

// Combines what cooking leaves with what remains after refuse: cooked 80 and refuse 10 give 100 *
// 0.8 * 0.9 = 72. A negative cooked yield counts as 100 percent and a refuse outside 0 to 100 as
// none, so a figure comes out even for values IsValid refuses.
double CCookedYield::GetEffectiveYieldPercent() const
{
    const double cooked = m_cookedYieldPercent >= 0 ? m_cookedYieldPercent / 100 : 1;
    const double kept = m_percentRefuse >= 0 && m_percentRefuse <= 100 ? 1 - m_percentRefuse / 100 : 1;
    return 100 * cooked * kept;
}

bool CCookedYield::IsValid() const
{
    return m_cookedYieldPercent >= 0 && m_cookedYieldPercent <= kMaxCookedYieldPercent &&
           m_percentRefuse >= 0 && m_percentRefuse <= 100;
}

void CCookedYield::Reset()
{
    // These are the neutral values: nothing lost in cooking and no refuse, for an effective yield
    // of 100.
    m_cookedYieldPercent = 100;
    m_percentRefuse = 0;
}

CBaseFoodMeasureList& CBaseFoodMeasureList::operator=(const CBaseFoodMeasureList& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

void CBaseFoodMeasureList::Assign(const CBaseFoodMeasureList& other)
{
    // Without this test RemoveAll would empty the source before it is copied.
    if (this == &other)
        return;
    RemoveAll();
    // Each measure is copied into a new object, so the two lists share nothing.
    for (const auto& measure : other.m_measures)
        AddOrReplace(*measure);
}

void CBaseFoodMeasureList::ResetAll()
{
    for (auto& measure : m_measures)
        measure->Reset();
}

// Decides which entry counts as the same measure: at most one for weight, one for volume and one
// per key for kOther. With one volume measure held, another volume unit finds that entry although
// the keys differ. Any other type finds nothing, so AddOrReplace appends it.
int CBaseFoodMeasureList::FindReplaceable(const CBaseFoodMeasure& measure) const
{
    const int type = measure.GetMeasureType();
    for (std::size_t i = 0; i < m_measures.size(); ++i) {
        const CBaseFoodMeasure& held = *m_measures[i];
        if ((type == CMeasureInfo::kWeight || type == CMeasureInfo::kVolume) && held.GetMeasureType() == type)
            return static_cast<int>(i);
        if (type == CMeasureInfo::kOther && held.GetMeasureType() == CMeasureInfo::kOther &&
            held.GetMeasureKey() == measure.GetMeasureKey())
            return static_cast<int>(i);
    }
    return -1;
}

bool CBaseFoodMeasureList::AddOrReplace(const CBaseFoodMeasure& measure)
{
    const int index = FindReplaceable(measure);
    if (index >= 0) {
        // Overwrites the held object, which keeps its place in the list.
        m_measures[static_cast<std::size_t>(index)]->CopyFrom(measure);
        return true;
    }
    m_measures.push_back(std::make_unique<CBaseFoodMeasure>(measure));
    return true;
}

bool CBaseFoodMeasureList::Remove(const CBaseFoodMeasure& measure)
{
    // The match is by type or key, not by amount: passing any volume measure removes the one held.
    // Finding nothing still answers true.
    const int index = FindReplaceable(measure);
    if (index >= 0)
        m_measures.erase(m_measures.begin() + index);
    return true;
}

bool CBaseFoodMeasureList::FindByType(int type, CBaseFoodMeasure& measure) const
{
    for (const auto& held : m_measures) {
        if (held->GetMeasureType() == type) {
            measure.CopyFrom(*held);
            return true;
        }
    }
    measure.Reset();
    return false;
}

// Compares the key alone, so a volume measure is found only under the unit it was entered in.
// FindForMeasure is the search that accepts another unit of the same type.
bool CBaseFoodMeasureList::FindByKey(int measureKey, CBaseFoodMeasure& measure) const
{
    for (const auto& held : m_measures) {
        if (held->GetMeasureKey() == measureKey) {
            measure.CopyFrom(*held);
            return true;
        }
    }
    measure.Reset();
    return false;
}

bool CBaseFoodMeasureList::FindForMeasure(const CMeasureInfo& record, CBaseFoodMeasure& measure) const
{
    switch (record.GetType()) {
    case CMeasureInfo::kWeight:
    case CMeasureInfo::kVolume:
        return FindByType(record.GetType(), measure);
    case CMeasureInfo::kOther:
        return FindByKey(record.GetKey(), measure);
    default:
        measure.Reset();
        return false;
    }
}

bool CBaseFoodMeasureList::FindForMeasureKey(int measureKey, CBaseFoodMeasure& measure) const
{
    return FindForMeasure(GetApplicationServices().GetMeasureInfo(measureKey), measure);
}

// When several entries carry the flag, the first in list order is taken.
bool CBaseFoodMeasureList::FindServingSize(CBaseFoodMeasure& measure) const
{
    for (const auto& held : m_measures) {
        if (held->IsServingSize()) {
            measure.CopyFrom(*held);
            return true;
        }
    }
    measure.Reset();
    return false;
}

// Wider than FindForMeasure for key 99: here it fits any kOther entry, while FindByKey wants an
// entry with key 99 itself.
bool CBaseFoodMeasureList::HasMatchingMeasure(const CMeasureInfo& record) const
{
    for (const auto& held : m_measures) {
        if (held->MatchesMeasure(record))
            return true;
    }
    return false;
}

bool CBaseFoodMeasureList::IsMissingGramWeight(int measureKey) const
{
    CBaseFoodMeasure measure;
    // False also when the list has no entry under this key, so it does not tell that a weight is
    // known.
    return FindByKey(measureKey, measure) && measure.IsMissingGramWeight();
}
