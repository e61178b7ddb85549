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
#include <utility>
#include <vector>

class CBaseFood;
class CBaseFoodInterface;
class CLabelOptionStore;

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

    // ---- label options, page layout and supplement elements ----
    // (XMLLabelOption.cpp, XMLSupplements.cpp)

    // Appends the "labelOption" element with every option of the item's
    // options; false when the item has none.
    bool WriteLabelOption(CXMLDataNode& node, CBaseFood& item);
    // Reads the first "labelOption" child into new options of the class the
    // element names, starting from a copy of the item's current ones, and
    // installs them on the item. True when there is no such child (nothing
    // changes); false when the item has no options or the class cannot be
    // made; otherwise whether the new options are valid. Supplement elements
    // and blend items that cannot be taken are named in log.
    bool ReadLabelOption(CXMLDataNode& node, CBaseFood& item, std::string& log);
    // The options of the element's country and label type (the older
    // labelDVStandard code decides when present); null when none can be made.
    static std::unique_ptr<CLabelOptionStore> CreateLabelOptionFromNode(CXMLDataNode& labelOptionElement);
    // The attributes of "labelOption" that carry one option each, with the
    // option's key, in the order the reader applies them.
    static std::vector<std::pair<std::string, int>> GetLabelOptionAttributes();
    static void WriteVoluntaryNutrients(CXMLDataNode& labelOptionElement, const CLabelOptionStore& option);
    static void ReadVoluntaryNutrients(CXMLDataNode& labelOptionElement, CLabelOptionStore& option);
    static void WriteLanguageOptions(CXMLDataNode& labelOptionElement, const CLabelOptionStore& option);
    static void ReadLanguageOptions(CXMLDataNode& labelOptionElement, CLabelOptionStore& option);
    // One "labelPageLayout" element per entry of the item's page layout list;
    // false when the item has no list.
    bool WritePageLayout(CXMLDataNode& node, CBaseFood& item);
    // Updates the entries of the item's list from the "labelPageLayout"
    // children; an element of a type the list lacks is skipped. False when
    // the item has no list.
    bool ReadPageLayout(CXMLDataNode& node, CBaseFood& item);
    // Appends the "supplements" element when the options have supplement
    // elements. An element or blend item without a row key first gets a new
    // one from the key allocator (with a connection), kept in the model.
    void WriteSupplements(CXMLDataNode& labelOptionElement, CLabelOptionStore& option);
    // Replaces the options' supplement elements by those of the first
    // "supplements" child. Every element or blend item that is not taken is
    // named in log and counted (GetDroppedCount).
    bool ReadSupplements(CXMLDataNode& labelOptionElement, CLabelOptionStore* option, std::string& log);

    // A recipe or label made for reading an element starts as a new item
    // does: United States adult options and the default page layout, which
    // the element's own then update.
    static void GiveNewItemLabelDefaults(CBaseFood& item);

    // Items left out while reading (supplement elements, blend items, label
    // and recipe items): each is also named in the log. Counted over the
    // handler's life; the import driver reads and resets it per element.
    int GetDroppedCount() const { return m_droppedCount; }
    void ResetDroppedCount() { m_droppedCount = 0; }

protected:
    void ReadCommonAttributes(CXMLDataNode& node, CBaseFood& item, std::string& log);
    void ReadOwnerName(CXMLDataNode& node, CBaseFood& item);
    void ReadProduct(CXMLDataNode& node, CBaseFood& item);
    void ReadSupplier(CXMLDataNode& node, CBaseFood& item);
    // A code that is not a number-system digit and two five-digit codes is
    // refused: named in log and counted as left out.
    void ReadBarcode(CXMLDataNode& node, CBaseFood& item, std::string& log);
    // The bar code of one "UPCABarcodeData" text: one without any code part
    // is no bar code; an incomplete one is refused as ReadBarcode says.
    void TakeBarcode(const std::string& text, CBaseFood& item, std::string& log);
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

    // Keeps a user nutrient's key, so the export can carry its definition.
    void NoteUserNutrient(int nutrientKey);
    // Notes an item left out while reading.
    void NoteDropped(std::string& log, const std::string& what);

private:
    int m_droppedCount = 0;
    CLongVector m_userNutrientKeys;
    std::string m_readVersion;
    CXMLGroupPaths m_groupPaths;
};
