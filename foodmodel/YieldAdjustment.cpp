/*
 * Holds one yield object per adjustment type and turns each into grams or a share of an amount
 * taken away. Callers address a slot by type, and GetYield maps that type to its member, so an
 * unknown type ends as null there and the other methods give a neutral answer. A loss runs from
 * GetAdjustmentLoss through GetNutrientChange to GetLoss, which asks GetAdjustmentGrams only for
 * amounts that are not percentages. CheckAdjustment uses that same conversion to compare an
 * adjustment with the recipe before it is applied. LoadFromDB2 and SaveToDB move the same slots to
 * and from the table, one row per type.
 */
#include "foodmodel/YieldAdjustment.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"

namespace {

constexpr const wchar_t* kTable = L"RecipeYieldAdjustment";
// Each entry must have a slot in GetYield: ScaleBy, IsValid, LoadFromDB2 and SaveToDB use the
// returned pointer without a null test.
constexpr int kTypes[] = {CYield::kMoisture, CYield::kFat, CYield::kProcessing};

// The nutrient whose amount each type adjusts: water, fat, the weight.
int AdjustedKey(int type)
{
    // Processing takes the default branch. An unknown type would land there too, but
    // GetAdjustmentLoss turns those away before it asks for the key.
    switch (type) {
    case CYield::kMoisture:
        return 23;
    case CYield::kFat:
        return 17;
    default:
        return 1001;
    }
}

} // namespace

CYield* CYieldAdjustment::GetYield(int type)
{
    // Delegates to the const overload so that the type mapping exists once. The cast only takes
    // off the const added on this line, as this overload runs on a non-const object.
    return const_cast<CYield*>(static_cast<const CYieldAdjustment*>(this)->GetYield(type));
}

const CYield* CYieldAdjustment::GetYield(int type) const
{
    switch (type) {
    case CYield::kMoisture:
        return &m_moisture;
    case CYield::kFat:
        return &m_fat;
    case CYield::kProcessing:
        return &m_processing;
    default:
        return nullptr;
    }
}

void CYieldAdjustment::ResetAdjustment(int type)
{
    if (CYield* yield = GetYield(type))
        yield->Reset();
}

void CYieldAdjustment::ResetAll()
{
    for (int type : kTypes)
        ResetAdjustment(type);
}

int CYieldAdjustment::SetAdjustment(int type, int adjustmentClass, double value, int measure)
{
    // The new values are tried on a separate object of the same kind, because validity depends on
    // the kind. A refused value therefore never touches the stored slot.
    std::unique_ptr<CYield> candidate = CreateYieldOfType(type);
    CYield* stored = GetYield(type);
    if (!candidate || stored == nullptr)
        return CYield::kStatusInvalid;
    candidate->Set(adjustmentClass, value, measure);
    // Only an active candidate can be refused. An inactive one passes on purpose, since storing it
    // is how a caller clears the slot.
    if (candidate->IsActive() && !candidate->IsValid())
        return candidate->GetStatus();
    // The slot keeps its kind; an inactive candidate clears the adjustment.
    static_cast<CYield&>(*stored) = static_cast<const CYield&>(*candidate);
    return CYield::kStatusValid;
}

bool CYieldAdjustment::GetAdjustment(int type, int& adjustmentClass, double& value, int& measure) const
{
    const CYield* yield = GetYield(type);
    if (yield == nullptr)
        return false;
    // A known type succeeds even when its slot was reset; the outputs then carry the reset values,
    // so true does not mean that an adjustment is in force.
    adjustmentClass = yield->AdjustmentClass;
    value = yield->AdjustmentValue;
    measure = yield->AdjustmentMeasure;
    return true;
}

bool CYieldAdjustment::IsAdjustmentActive(int type) const
{
    const CYield* yield = GetYield(type);
    return yield != nullptr && yield->IsValid();
}

bool CYieldAdjustment::IsAdjustmentOfClass(int type, int adjustmentClass) const
{
    // The order matters: IsAdjustmentActive is false for an unknown type, so the pointer on the
    // right is only followed when it is not null.
    return IsAdjustmentActive(type) && GetYield(type)->AdjustmentClass == adjustmentClass;
}

bool CYieldAdjustment::HasActiveAdjustment() const
{
    return CountActiveAdjustments() > 0;
}

int CYieldAdjustment::CountActiveAdjustments() const
{
    int count = 0;
    for (int type : kTypes) {
        if (IsAdjustmentActive(type))
            ++count;
    }
    return count;
}

bool CYieldAdjustment::AffectsNutrient(int nutrientKey, int type) const
{
    const CYield* yield = GetYield(type);
    return yield != nullptr && yield->AffectsNutrient(nutrientKey);
}

double CYieldAdjustment::GetAdjustmentGrams(int type, const GramsOfAmount& toGrams) const
{
    const CYield* yield = GetYield(type);
    if (yield == nullptr || yield->AdjustmentMeasure < 1)
        return -1;
    const CMeasuredQuantity amount(yield->AdjustmentValue, yield->AdjustmentMeasure);
    // A volume or household amount has grams only through the recipe's own
    // measure of it; the measure table alone knows grams of weights only.
    const double grams = toGrams ? toGrams(amount) : amount.GetGrams();
    // Folds every unusable result into -1, the single value callers test for. Zero grams is a
    // usable answer and passes through.
    return grams >= 0 ? grams : -1;
}

double CYieldAdjustment::GetLoss(int type, double amount, double totalWeight,
                                 const GramsOfAmount& toGrams) const
{
    const CYield* yield = GetYield(type);
    if (yield == nullptr || !yield->IsValid() || amount < 0)
        return 0;
    const double value = yield->AdjustmentValue;
    const bool percent = yield->AdjustmentMeasure == CYield::kPercentMeasure;
    double change = 0;
    // A percentage lost is taken from the amount itself and ignores totalWeight: 10 % of 200 g
    // gives -20.
    if (yield->AdjustmentClass == CYield::kAmountLost && percent) {
        change = -amount * value / 100;
    } else if (yield->AdjustmentClass == CYield::kAmountLost) {
        // A measure without grams means no loss here, whereas CheckAdjustment reports the same
        // case to the user.
        const double grams = GetAdjustmentGrams(type, toGrams);
        if (grams < 0)
            return 0;
        change = -grams;
    } else if (yield->AdjustmentClass == CYield::kTargetPercent && percent) {
        // Remove x so that amount - x is value % of totalWeight - x. A target
        // of 100 % is never valid, so the divisor is never 0.
        if (value >= 100)
            return 0;
        // With 60 g of water in 100 g and a target of 50 %, this is -(5000 - 6000) / (50 - 100) =
        // -20, and the remaining 40 g in 80 g are 50 %. A target of 70 % gives about +33, which
        // the next test sets to 0.
        change = -(value * totalWeight - amount * 100) / (value - 100);
    }
    // A target above the present share would add to the amount: no loss.
    if (change > 0)
        change = 0;
    // Caps the loss at what is there: 50 g taken from an amount of 30 g becomes -30, so the
    // remainder never falls below 0.
    if (amount + change < 0)
        change = -amount;
    return change;
}

double CYieldAdjustment::GetNutrientChange(int type, int nutrientKey, double amount, double totalWeight,
                                           const GramsOfAmount& toGrams) const
{
    const CYield* yield = GetYield(type);
    if (yield == nullptr)
        return 0;
    // The loss is worked out on the amount passed in, then the yield object decides how much of it
    // counts for this nutrient key.
    return yield->GetNutrientChange(GetLoss(type, amount, totalWeight, toGrams), nutrientKey, amount);
}

double CYieldAdjustment::GetAdjustmentLoss(int type, double baseAmount, double weight, double& grams,
                                           const GramsOfAmount& toGrams) const
{
    // Set before the early return, so the caller never reads a stale value when nothing is lost.
    grams = 0;
    if (!HasActiveAdjustment() || GetYield(type) == nullptr)
        return 0;
    const double change = GetNutrientChange(type, AdjustedKey(type), baseAmount, weight, toGrams);
    // The test on baseAmount also guards the division. A change of -20 on 200 g gives grams 20 and
    // a share of 0.1.
    if (baseAmount > 0 && change < 0) {
        grams = -change;
        return grams / baseAmount;
    }
    return 0;
}

bool CYieldAdjustment::CheckAdjustment(int type, double actualAmount, double totalWeight,
                                       std::string& message, const GramsOfAmount& toGrams) const
{
    const CYield* yield = GetYield(type);
    if (yield == nullptr || !yield->IsActive())
        return true;
    if (yield->AdjustmentMeasure == CYield::kPercentMeasure) {
        // A percentage lost needs no comparison with the recipe, as it is a part of whatever
        // amount is present.
        if (yield->AdjustmentClass != CYield::kTargetPercent)
            return true;
        // A missing or zero amount or weight counts as a share of 0, so any target above 0 fails.
        // With 60 g in 100 g the ratio is 0.6: a target of 50 passes, 60 % is the limit, and 70
        // fails.
        const double ratio = actualAmount > 0 && totalWeight > 0 ? actualAmount / totalWeight : 0;
        if (ratio < yield->AdjustmentValue / 100) {
            message = kTargetTooHighText;
            return false;
        }
        return true;
    }
    // The same conversion as the loss itself, so nothing passes here that
    // the calculation would then ignore.
    const double grams = GetAdjustmentGrams(type, toGrams);
    if (grams < 0) {
        message = kNoGramsText;
        return false;
    }
    // Taking away exactly the whole amount is still allowed.
    if (grams > actualAmount) {
        message = kMoreThanWeightText;
        return false;
    }
    return true;
}

void CYieldAdjustment::ScaleBy(double factor)
{
    // Written as a negated comparison so that NaN is refused along with negative factors.
    if (!(factor >= 0))
        return;
    for (int type : kTypes) {
        CYield* yield = GetYield(type);
        // Amounts in a measure grow with the recipe, while percentages already follow its size: at
        // factor 2 an amount of 50 becomes 100 and a loss of 10 % stays 10 %.
        if (yield->IsValid() && yield->AdjustmentClass == CYield::kAmountLost &&
            yield->AdjustmentMeasure != CYield::kPercentMeasure)
            yield->AdjustmentValue *= factor;
    }
}

bool CYieldAdjustment::IsValid() const
{
    for (int type : kTypes) {
        const CYield* yield = GetYield(type);
        // A cleared slot is not an error, so inactive adjustments are passed over before validity
        // is asked.
        if (yield->IsActive() && !yield->IsValid())
            return false;
    }
    return true;
}

int CYieldAdjustment::LoadFromDB2(_ConnectionPtr connection, long recipeKey, std::string& error)
{
    // The types are read one after the other straight into their slots, so a failure part way
    // leaves the earlier types with their new values.
    const auto answer = CPersist::detail::Attempt(error, "Unknown Error.", [&] {
        for (int type : kTypes) {
            _RecordsetPtr rs = daxLayer::SelectFromTable(connection, recipeKey, type, kTable, L"PrimaryKey",
                                                         L"AdjustmentType", ado::adLockReadOnly);
            // No row and several rows are treated alike: the slot is left as it was. Call ResetAll
            // first if old values must not survive a load.
            if (rs->GetRecordCount() == 1) {
                short adjustmentClass = -1;
                short measure = -1;
                double value = -1.0;
                daxLayer::GetField(rs, L"AdjustmentClass", adjustmentClass, short{-1});
                daxLayer::GetField(rs, L"AdjustmentMeasure", measure, short{-1});
                daxLayer::GetField(rs, L"AdjustmentValue", value, -1.0);
                CYield* yield = GetYield(type);
                // The row is of this type even when the adjustment was reset
                // before (a reset adjustment has type -1 and would not count).
                yield->AdjustmentType = type;
                // Writes directly to the slot without the refusal that SetAdjustment applies;
                // IsValid tells afterwards whether the row's values can be used.
                yield->Set(adjustmentClass, value, measure);
            }
            rs->Close();
        }
        return 0;
    });
    if (answer)
        return *answer;
    error += " CYieldAdjustment::LoadFromDB2 ";
    return 1;
}

int CYieldAdjustment::SaveToDB(_ConnectionPtr connection, long recipeKey, std::string& error) const
{
    const auto answer = CPersist::detail::Attempt(error, "", [&] {
        // Deleting first is what removes the rows of adjustments cleared since the last save, and
        // it keeps a type from gaining a second row, which LoadFromDB2 would pass over.
        daxLayer::DeleteFromTable(connection, recipeKey, kTable, L"PrimaryKey");
        _RecordsetPtr rs =
            daxLayer::SelectFromTable(connection, recipeKey, kTable, L"PrimaryKey", ado::adLockOptimistic);
        for (int type : kTypes) {
            const CYield* yield = GetYield(type);
            // The test is for active, not for valid. The type column below comes from the loop, so
            // it always matches the slot the row was taken from.
            if (!yield->IsActive())
                continue;
            rs->AddNew();
            daxLayer::SetField(rs, L"PrimaryKey", recipeKey);
            daxLayer::SetField(rs, L"AdjustmentClass", static_cast<short>(yield->AdjustmentClass));
            daxLayer::SetField(rs, L"AdjustmentType", static_cast<short>(type));
            daxLayer::SetField(rs, L"AdjustmentMeasure", static_cast<short>(yield->AdjustmentMeasure));
            daxLayer::SetField(rs, L"AdjustmentValue", yield->AdjustmentValue);
            rs->Update();
        }
        rs->Close();
        return 0;
    });
    if (answer)
        return *answer;
    error += " CYieldAdjustment::SaveToDB ";
    return 1;
}
