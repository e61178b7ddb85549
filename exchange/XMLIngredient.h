#pragma once
// The handler of ingredients in an exchange file: the element "ingredient",
// the common part followed by the ingredient's nutrient values. The maker's
// own ingredients travel as reference records instead: the common part, the
// attribute recordType="update" and one packed value of nutrient 1001 (the
// gram weight the maker's values are given for), which the import matches
// against the receiving database's copy of the maker's data.

#include "exchange/XMLBaseFood.h"

class CIngredient;

class CXMLIngredient : public CXMLBaseFood
{
public:
    static constexpr int kDataType = 1;

    bool CreateObject(std::unique_ptr<CBaseFoodInterface>& item, CXMLDataNode& element,
                      _ConnectionPtr connection, std::string& error) override;
    bool AppendItemNode(CBaseFoodInterface& item, CXMLDataNode& parent, std::string& error) override;
    std::string GetElementName() const override { return "ingredient"; }
    std::string GetCurrentVersion() const override { return "2.2.0"; }
    int GetDataType() const override { return kDataType; }
    bool ReadNode(CXMLDataNode& node, CBaseFood& item, std::string& log) override;
    bool WriteNode(CXMLDataNode& node, CBaseFood& item) override;

    // Null when the food is no ingredient.
    static CIngredient* ToIngredient(CBaseFoodInterface* food);
    // The maker's ingredients outside group 110 travel as reference records.
    static bool IsReferenceRecord(CBaseFood& item);
};
