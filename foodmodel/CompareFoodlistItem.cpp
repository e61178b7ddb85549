#include "foodmodel/CompareFoodlistItem.h"

#include "foodmodel/FoodlistItem.h"
#include "foundation/text/DateText.h"

namespace {

int Sign(double a, double b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

bool CCompareFoodlistItemBase::operator()(CFoodlistItem& a, CFoodlistItem& b)
{
    const int result = Compare(a, b);
    return m_ascending ? result < 0 : result > 0;
}

int CCompareFoodlistItemDisplayOrder::Compare(CFoodlistItem& a, CFoodlistItem& b)
{
    return Sign(a.GetDisplayOrder(), b.GetDisplayOrder());
}

int CCompareFoodlistItemCreateDate::Compare(CFoodlistItem& a, CFoodlistItem& b)
{
    const int result = CompareSystemTimeDates(a.GetCreateDate(false), b.GetCreateDate(false));
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

int CCompareFoodlistItemNutrientValue::Compare(CFoodlistItem& a, CFoodlistItem& b)
{
    auto value = [this](CFoodlistItem& item) {
        CNutrientFormatOption request(
            item.GetAmount(), CNutrientFormatOption::kApplyCookedYield | CNutrientFormatOption::kApplyLosses,
            CNutrientFormatOption::kStoredElseComputed);
        const double result = item.GetNutrientValue(m_nutrientKey, request);
        return result < 0 ? -1.0 : result;
    };
    return Sign(value(a), value(b));
}

int CCompareFoodlistItemMealType::Compare(CFoodlistItem& a, CFoodlistItem& b)
{
    return a.GetMealType() < b.GetMealType() ? 1 : 0;
}
