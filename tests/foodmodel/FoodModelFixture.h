#pragma once
// Shared pieces of the food-model tests: a measure table installed for the
// length of a test, a concrete food kind over the base food, and an audit
// list of the kind the application hands to items.

#include "foodmodel/AuditList.h"
#include "foodmodel/BaseFood.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/text/DateText.h"
#include "foundation/types/MeasureInfo.h"

#include <memory>
#include <vector>

namespace foodmodel_test {

// Weight factors in grams, volume factors in millilitres, household measures 1.
inline std::vector<CMeasureInfo> MeasureTable()
{
    return {
        CMeasureInfo(6, CMeasureInfo::kWeight, 1.0, "gram", "g"),
        CMeasureInfo(8, CMeasureInfo::kWeight, 28.349523125, "ounce", "oz"),
        CMeasureInfo(2, CMeasureInfo::kVolume, 236.5882365, "cup", "c"),
        CMeasureInfo(3, CMeasureInfo::kVolume, 14.78676478125, "tablespoon", "Tbsp"),
        CMeasureInfo(4, CMeasureInfo::kOther, 1.0, "portion", "portion"),
        CMeasureInfo(5, CMeasureInfo::kOther, 1.0, "serving size", "serving size"),
        CMeasureInfo(20, CMeasureInfo::kOther, 1.0, "slice", "slice"),
        CMeasureInfo(21, CMeasureInfo::kOther, 1.0, "piece", "piece"),
        CMeasureInfo(31, CMeasureInfo::kOther, 1.0, "serving", "serving"),
        CMeasureInfo(99, CMeasureInfo::kOther, 1.0, "whole item", "item"),
    };
}

class MeasureTableScope
{
public:
    MeasureTableScope()
    {
        CApplicationServices& services = GetApplicationServices();
        services.SetMeasureTable([] { return MeasureTable(); });
        services.SetMeasureLookup([](int key) {
            for (const CMeasureInfo& measure : MeasureTable()) {
                if (measure.GetKey() == key)
                    return measure;
            }
            return CMeasureInfo();
        });
    }
    ~MeasureTableScope()
    {
        CApplicationServices& services = GetApplicationServices();
        services.SetMeasureTable({});
        services.SetMeasureLookup({});
    }
    MeasureTableScope(const MeasureTableScope&) = delete;
    MeasureTableScope& operator=(const MeasureTableScope&) = delete;
};

// A food kind whose values are its stored values as they stand (no scaling),
// enough to drive the base food's own rules.
class CTestFood : public CBaseFood
{
public:
    static constexpr int kDataType = 1;

    explicit CTestFood(int key = 2'000'001, int yieldKey = 1, int dataType = kDataType)
        : CBaseFood(key, yieldKey, dataType)
    {
    }

    double GetNutrientValue(int nutrientKey, CNutrientFormatOption& request) override
    {
        request.SetStoredValue(true);
        return m_nutrientList ? m_nutrientList->GetValue(nutrientKey) : -1;
    }
    // Copies from a food whose failCopy is set fail.
    bool CopyFrom(const CBaseFoodInterface& other) override
    {
        const auto* source = dynamic_cast<const CTestFood*>(&other);
        return !(source != nullptr && source->failCopy) && CBaseFood::CopyFrom(other);
    }
    int GetDataType() const override { return kDataType; }
    int LoadFromDB(const CMeasuredQuantity& amount, _ConnectionPtr, std::string&, CIProgressDisplay*) override
    {
        loadedAmount = amount;
        return 0;
    }
    void ScaleToAmount(const CMeasuredQuantity&) override {}
    void ScaleBy(double) override {}
    void Dump(std::FILE*) const override {}
    bool HasWeight() const override { return true; }
    bool IsFoodlist() const override { return false; }
    CFoodlist* GetFoodlist() override { return nullptr; }
    bool ContainsFoodlists() const override { return false; }
    bool HasCost() const override { return false; }
    double CalculateCostForYield(int) override { return -1; }
    double CalculateCost() override { return -1; }
    bool GetUseStaticIngredientStatement() const override { return true; }
    void SetUseStaticIngredientStatement(bool) override {}
    int SaveToDB(_ConnectionPtr, std::string&) override { return 1; }
    std::string GetAllergenGroupsStatement(int, bool, bool) override { return {}; }
    int SaveGroupsOne(_ConnectionPtr, int, std::string&) override { return 1; }
    int LoadGroupsOne(_ConnectionPtr, int, std::string&) override { return 1; }
    int SaveGroups(_ConnectionPtr, std::string&) override { return 1; }
    int SaveAllergenGroups(_ConnectionPtr, std::string&) override { return 1; }
    int LoadLabelOption(_ConnectionPtr, std::string&) override { return 1; }

    bool failCopy = false;
    CMeasuredQuantity loadedAmount;
};

// A food made as the factory makes one: with its lists.
inline std::unique_ptr<CTestFood> MakeFood(int key = 2'000'001)
{
    auto food = std::make_unique<CTestFood>(key);
    food->CreateLists();
    food->MakeUserItem();
    return food;
}

// Enters the test kind in the factory for the length of a test.
class TestKindScope
{
public:
    TestKindScope()
    {
        previous_ = CBaseFoodInterfaceFactory::RegisterKind(
            CTestFood::kDataType, [](const CItemKey& key) -> std::unique_ptr<CBaseFoodInterface> {
                return std::make_unique<CTestFood>(key.GetKey(), key.GetYieldKey(), key.GetDataType());
            });
    }
    ~TestKindScope() { CBaseFoodInterfaceFactory::RegisterKind(CTestFood::kDataType, previous_); }
    TestKindScope(const TestKindScope&) = delete;
    TestKindScope& operator=(const TestKindScope&) = delete;

private:
    CBaseFoodInterfaceFactory::KindConstructor previous_;
};

class CTestAuditList : public CAuditList
{
public:
    std::string GetDateFormat() const override { return kDefaultDateFormat; }
    std::string FormatDateTime(const SYSTEMTIME& localTime, const std::string& format) const override
    {
        return FormatDate(localTime, format);
    }
    std::unique_ptr<CAuditList> CreateNew() const override { return std::make_unique<CTestAuditList>(); }
};

inline SYSTEMTIME Utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0)
{
    SYSTEMTIME t;
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    t.wHour = static_cast<WORD>(hour);
    t.wMinute = static_cast<WORD>(minute);
    t.wSecond = static_cast<WORD>(second);
    t.wMilliseconds = static_cast<WORD>(ms);
    return t;
}

} // namespace foodmodel_test
