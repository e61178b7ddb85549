/*
 * Carries single ingredients between food objects and the "ingredient" element. CreateObject is
 * the way in: it makes or takes over an object and has ReadNode fill it. AppendItemNode is the way
 * out: it has WriteNode fill a new element and attaches that to the parent only on success. Both
 * directions run the base class first, then deal with the nutrient values. Reading ends with
 * validation, whose error text goes to the log.
 */
#include "exchange/XMLIngredient.h"

#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/BaseFoodMeasure.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/Ingredient.h"
#include "refdata/records/PackedNutrientValue.h"

namespace {

constexpr int kGramWeightKey = 1001;
// The measure whose gram weight stands in for a missing 1001 value.
constexpr int kFallbackMeasureKey = 5;

} // namespace

CIngredient* CXMLIngredient::ToIngredient(CBaseFoodInterface* food)
{
    // The cast gives null both for a null pointer and for another kind of food, so callers test
    // one result.
    return dynamic_cast<CIngredient*>(food);
}

bool CXMLIngredient::IsReferenceRecord(CBaseFood& item)
{
    // Both conditions must hold: a code of 0 or less, or membership of the group, sends the full
    // nutrient data.
    return item.GetUlvoCode() > 0 && !item.IsInGroup(kPackedValuesGroupKey);
}

bool CXMLIngredient::CreateObject(std::unique_ptr<CBaseFoodInterface>& item, CXMLDataNode& element,
                                  _ConnectionPtr connection, std::string& error)
{
    if (element.GetName() != GetElementName()) {
        error = "Not an ingredient.";
        return false;
    }
    SetConnection(std::move(connection));
    // Remembered because a failed read discards only an object made here; one passed in stays with
    // the caller, perhaps partly filled.
    const bool created = !item;
    if (created) {
        item = CBaseFoodInterfaceFactory().CreateNew(kDataType);
        if (!item) {
            error = "Unable to create new Ingredient object.";
            return false;
        }
    }
    auto* food = dynamic_cast<CBaseFood*>(item.get());
    if (food != nullptr && ReadNode(element, *food, error))
        return true;
    if (created)
        item.reset();
    return false;
}

bool CXMLIngredient::AppendItemNode(CBaseFoodInterface& item, CXMLDataNode& parent, std::string&)
{
    CIngredient* ingredient = ToIngredient(&item);
    if (ingredient == nullptr)
        return false;
    auto node = std::make_unique<CXMLDataNode>(GetElementName());
    if (!WriteNode(*node, *ingredient))
        return false;
    parent.AddChild(std::move(node));
    return true;
}

bool CXMLIngredient::WriteNode(CXMLDataNode& node, CBaseFood& item)
{
    if (!CXMLBaseFood::WriteNode(node, item) || ToIngredient(&item) == nullptr)
        return false;
    if (!IsReferenceRecord(item))
        return WriteNutrientData(node, item);
    auto weight = std::make_unique<CXMLDataNode>("nutrientData");
    weight->SetAttribute("nutrientId", kGramWeightKey);
    weight->SetAttribute("value", static_cast<double>(PackNutrientValue(
                                      item.GetDefaultNutrientValue(kGramWeightKey, 1, nullptr, nullptr))));
    node.AddChild(std::move(weight));
    node.SetAttribute("recordType", "update");
    return true;
}

bool CXMLIngredient::ReadNode(CXMLDataNode& node, CBaseFood& item, std::string& log)
{
    if (ToIngredient(&item) == nullptr)
        return false;
    CXMLBaseFood::ReadNode(node, item, log);
    for (CXMLDataNode* value = node.FindFirstChild("nutrientData"); value != nullptr;
         value = node.FindNextChild("nutrientData"))
        ReadNutrientData(*value, item);
    // Tested after the loop, so a positive weight in the file wins over the fallback.
    if (item.GetDefaultNutrientValue(kGramWeightKey, 1, nullptr, nullptr) <= 0) {
        // Without its own weight the ingredient takes the weight of its
        // first yield's measure 5, or none.
        if (const CBaseFoodProperty* yield = item.GetPropertyByYieldKey(1)) {
            CBaseFoodMeasure measure;
            yield->FindMeasure(kFallbackMeasureKey, measure);
            item.SetNutrientValue(kGramWeightKey, measure.GetGramWeight());
        }
    }
    // Validation comes last so that it also sees a weight taken from the fallback measure.
    if (item.Validate())
        return true;
    log += item.GetErrorText();
    return false;
}
