#pragma once
// The handler of labels in an exchange file: the element "label", the common
// part (with the label options and page layout), then the bar-code settings
// as the text of a "barcodeString" element and one "labelItem" element per
// label item with its three "labelItemLanguage" texts.

#include "exchange/XMLBaseFood.h"

class CLabel;
class CLabelItemInterface;

class CXMLAdvancedLabel : public CXMLBaseFood
{
public:
    static constexpr int kDataType = 18;

    bool CreateObject(std::unique_ptr<CBaseFoodInterface>& item, CXMLDataNode& element,
                      _ConnectionPtr connection, std::string& error) override;
    bool AppendItemNode(CBaseFoodInterface& item, CXMLDataNode& parent, std::string& error) override;
    std::string GetElementName() const override { return "label"; }
    std::string GetCurrentVersion() const override { return "2.2.0"; }
    int GetDataType() const override { return kDataType; }
    bool ReadNode(CXMLDataNode& node, CBaseFood& item, std::string& log) override;
    bool WriteNode(CXMLDataNode& node, CBaseFood& item) override;

    static void WriteLabelItem(CXMLDataNode& node, CLabelItemInterface& labelItem);
    static void ReadLabelItem(CXMLDataNode& labelItemElement, CLabelItemInterface& labelItem);
    // Null when the food is no label.
    static CLabel* ToLabel(CBaseFoodInterface* food);
};
