#pragma once
// The handler of one kind of user item in an exchange file: turns the item
// into its element and back. This class writes and reads the part every item
// element shares (names, codes, dates, owner, product, supplier, memo, groups,
// yields with their measures and costs, audit trail, ingredient statements, bar
// code) and the nutrient values the kinds append; each kind adds its own
// children and names its element.
//
// A handler lives as long as the factory that made it: the user nutrient keys
// it meets accumulate over every item it writes, so the export can carry their
// definitions beside the items.

#include "exchange/XMLDataNode.h"
#include "exchange/XMLGroupPaths.h"
#include "foundation/types/LongVector.h"
#include "platform/ado/Ado.h"

#include <memory>
#include <string>

class CBaseFood;
class CBaseFoodInterface;

class CXMLBaseFood
{
public:
    // Nutrient keys above this are created by users.
    static constexpr int kLastReferenceNutrientKey = 2000000;
    // Items in this group carry their nutrient values packed, as the maker's do.
    static constexpr int kPackedValuesGroupKey = 110;

    CXMLBaseFood() = default;
    CXMLBaseFood(const CXMLBaseFood&) = delete;
    CXMLBaseFood& operator=(const CXMLBaseFood&) = delete;
    virtual ~CXMLBaseFood() = default;

    // Reads the element into item when the element's name is this handler's
    // (exactly); makes a new item first when item is empty. Problems are
    // appended to error. False when the item cannot be made or read.
    virtual bool CreateObject(std::unique_ptr<CBaseFoodInterface>& item, CXMLDataNode& element,
                              _ConnectionPtr connection, std::string& error) = 0;
    // Builds the item's element and appends it to parent.
    virtual bool AppendItemNode(CBaseFoodInterface& item, CXMLDataNode& parent, std::string& error) = 0;
    virtual std::string GetElementName() const = 0;
    virtual std::string GetReadVersion() const { return m_readVersion; }
    virtual std::string GetCurrentVersion() const = 0;
    virtual int GetDataType() const = 0;
    // The common part of the element into item; messages go to log. True.
    virtual bool ReadNode(CXMLDataNode& node, CBaseFood& item, std::string& log);
    // The common part of item into node. True.
    virtual bool WriteNode(CXMLDataNode& node, CBaseFood& item);
    // One "nutrientData" child per stored value of the whole item.
    virtual bool WriteNutrientData(CXMLDataNode& node, CBaseFood& item);

    // One "nutrientData" element into item: false when its nutrient is unknown
    // or the item refuses the value.
    bool ReadNutrientData(CXMLDataNode& nutrientNode, CBaseFood& item);

    void SetConnection(_ConnectionPtr connection);
    bool GetConnection(_ConnectionPtr& connection) const;
    const CLongVector& GetUserNutrientKeys() const { return m_userNutrientKeys; }
    bool IsGroupTreeLoaded() const { return m_groupPaths.IsGroupTreeLoaded(); }

    // Whether the item's nutrient values travel packed: one rule for writer
    // and reader, so what one packs the other unpacks.
    static bool UsesPackedValues(const CBaseFood& item);

protected:
    void ReadCommonAttributes(CXMLDataNode& node, CBaseFood& item, std::string& log);
    void ReadOwnerName(CXMLDataNode& node, CBaseFood& item);
    void ReadProduct(CXMLDataNode& node, CBaseFood& item);
    void ReadSupplier(CXMLDataNode& node, CBaseFood& item);
    void ReadBarcode(CXMLDataNode& node, CBaseFood& item);
    void ReadGroups(CXMLDataNode& node, CBaseFood& item, std::string& log);
    void ReadYield(CXMLDataNode& node, CBaseFood& item);
    void ReadAudits(CXMLDataNode& node, CBaseFood& item);
    bool ReadIngredientStatement(CXMLDataNode& node, CBaseFood& item, bool trim, std::string& log);

    void WriteOwnerName(CXMLDataNode& node, CBaseFood& item);
    void WriteCommonAttributes(CXMLDataNode& node, CBaseFood& item);
    void WriteMemo(CXMLDataNode& node, CBaseFood& item);
    void WriteProduct(CXMLDataNode& node, CBaseFood& item);
    void WriteSupplier(CXMLDataNode& node, CBaseFood& item);
    void WriteDates(CXMLDataNode& node, CBaseFood& item);
    void WriteGroups(CXMLDataNode& node, CBaseFood& item);
    void WriteYields(CXMLDataNode& node, CBaseFood& item);
    void WriteAudits(CXMLDataNode& node, CBaseFood& item);
    void WriteIngredientStatement(CXMLDataNode& node, CBaseFood& item);
    void WriteBarcode(CXMLDataNode& node, CBaseFood& item);

private:
    CLongVector m_userNutrientKeys;
    std::string m_readVersion;
    CXMLGroupPaths m_groupPaths;
};
