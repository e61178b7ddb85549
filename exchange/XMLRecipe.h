#pragma once
// The handler of recipes in an exchange file: the element "recipe", the
// common part (with label options and page layout) and the recipe's own
// data: allergen statements, stored nutrient values, statement and claim
// flags, the reference recipe of the claims, the HACCP heading level and the
// selected HACCP entries (written as chains of names, read back by matching
// the names against the database's HACCP tree), the
// method texts, the yield adjustments, the nutrient content claims and the
// recipe items. Items refer to their foods by key, yield and data type only;
// the export writes the foods into the same file and the import brings them
// in first.

#include "exchange/XMLBaseFood.h"

#include <functional>

class CRecipe;

class CXMLRecipe : public CXMLBaseFood
{
public:
    static constexpr int kDataType = 2;

    // The answers to the question asked when a yield adjustment meets an
    // overridden nutrient value.
    enum EOverrideAnswer
    {
        kClearOverride = 0,
        kKeepOverride = 1,
        kSkipAdjustment = 2,
    };
    // The application installs the question (Yes, No, Cancel); without one
    // the adjustment is skipped, the override kept and the log says so.
    using OverrideQuestion = std::function<int(const std::string& text)>;
    static OverrideQuestion InstallOverrideQuestion(OverrideQuestion question);

    bool CreateObject(std::unique_ptr<CBaseFoodInterface>& item, CXMLDataNode& element,
                      _ConnectionPtr connection, std::string& error) override;
    bool AppendItemNode(CBaseFoodInterface& item, CXMLDataNode& parent, std::string& error) override;
    std::string GetElementName() const override { return "recipe"; }
    std::string GetCurrentVersion() const override { return "2.2.0"; }
    int GetDataType() const override { return kDataType; }
    bool ReadNode(CXMLDataNode& node, CBaseFood& item, std::string& log) override;
    bool WriteNode(CXMLDataNode& node, CBaseFood& item) override;
    // The recipe's own stored values per 100 g, packed by the rule the
    // reader unpacks by.
    bool WriteNutrientData(CXMLDataNode& node, CBaseFood& item) override;

    // Null when the food is no recipe.
    static CRecipe* ToRecipe(CBaseFoodInterface* food);

private:
    bool WriteYieldAdjustments(CXMLDataNode& node, CRecipe& recipe);
    // 0 when taken (or skipped by the user's answer); otherwise the code of the refusal.
    int ReadYieldAdjustment(CXMLDataNode& element, CRecipe& recipe, std::string& log);
    bool WriteHACCPData(CXMLDataNode& node, CRecipe& recipe);
    // The recipe's points become the entries the chains of names lead to in
    // the database's HACCP tree; the log names each chain it lacks.
    static void ReadHACCPData(const CXMLDataNode& data, CRecipe& recipe, const _ConnectionPtr& connection,
                              std::string& log);
    static void WriteClaims(CXMLDataNode& node, CRecipe& recipe);
    static void ReadClaim(CXMLDataNode& element, CRecipe& recipe);
    static void WriteRecipeItems(CXMLDataNode& node, CRecipe& recipe);
    void ReadRecipeItem(CXMLDataNode& element, CRecipe& recipe, std::string& log);
};
