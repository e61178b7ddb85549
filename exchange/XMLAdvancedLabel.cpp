/*
 * Converts between a label element of an exchange file and a label object. CreateObject checks the
 * element name, stores the connection, makes a label or takes the caller's, and hands it to
 * ReadNode. ReadNode lets the base handler fill the common part, then takes the bar code and the
 * label items, and validates the finished label last. AppendItemNode runs the other way through
 * WriteNode. The connection has to be set before reading starts, because the base steps fetch it
 * for their lookups of owner, product, supplier and ingredient statement.
 */
#include "exchange/XMLAdvancedLabel.h"

#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "labelmodel/label/Label.h"
#include "labelmodel/label/LabelItem.h"

CLabel* CXMLAdvancedLabel::ToLabel(CBaseFoodInterface* food)
{
    // A null food gives null too, as dynamic_cast does with a null pointer, so callers need a
    // single test.
    return dynamic_cast<CLabel*>(food);
}

bool CXMLAdvancedLabel::CreateObject(std::unique_ptr<CBaseFoodInterface>& item, CXMLDataNode& element,
                                     _ConnectionPtr connection, std::string& error)
{
    // Tested first, so an element of another kind leaves the item and the stored connection as
    // they were.
    if (element.GetName() != GetElementName()) {
        error = "Not an Label.";
        return false;
    }
    // Must come before ReadNode: without a connection the base steps pass over the owner, product
    // and supplier names and the ingredient statement.
    SetConnection(std::move(connection));
    // Remembers who owns the object. A label made here is thrown away on failure, while one passed
    // in is updated in place and stays with the caller even when reading fails halfway.
    const bool created = !item;
    if (created) {
        item = CBaseFoodInterfaceFactory().CreateNew(kDataType);
        // The type test guards the dereference of ToLabel's result just below.
        if (!item || ToLabel(item.get()) == nullptr) {
            item.reset();
            error = "Unable to create new Label object.";
            return false;
        }
        // The defaults go in before ReadNode, so that what the file gives is applied over them and
        // not the other way round.
        GiveNewItemLabelDefaults(*ToLabel(item.get()));
    }
    CLabel* label = ToLabel(item.get());
    if (label != nullptr && ReadNode(element, *label, error))
        return true;
    if (created)
        item.reset();
    return false;
}

bool CXMLAdvancedLabel::AppendItemNode(CBaseFoodInterface& item, CXMLDataNode& parent, std::string&)
{
    CLabel* label = ToLabel(&item);
    if (label == nullptr)
        return false;
    // Built detached and joined to the parent last, so a failed write leaves no half-filled
    // element in the file.
    auto node = std::make_unique<CXMLDataNode>(GetElementName());
    if (!WriteNode(*node, *label))
        return false;
    parent.AddChild(std::move(node));
    return true;
}

bool CXMLAdvancedLabel::WriteNode(CXMLDataNode& node, CBaseFood& item)
{
    if (!CXMLBaseFood::WriteNode(node, item))
        return false;
    CLabel* label = ToLabel(&item);
    if (label == nullptr)
        return false;
    // Written in addition to the UPCABarcodeData attribute of the base part, and also for a label
    // without a code: TakeBarcode passes over a text that has no code parts.
    auto barcode = std::make_unique<CXMLDataNode>("barcodeString");
    barcode->SetText(label->GetBarcodeData().ToText());
    node.AddChild(std::move(barcode));
    for (int i = 0; i < label->GetLabelItemCount(); ++i)
        WriteLabelItem(node, *label->GetLabelItem(i));
    return true;
}

void CXMLAdvancedLabel::WriteLabelItem(CXMLDataNode& node, CLabelItemInterface& labelItem)
{
    auto element = std::make_unique<CXMLDataNode>("labelItem");
    element->SetAttribute("itemKey", labelItem.GetFoodlistItemKey());
    element->SetAttribute("baseFoodKey", labelItem.GetKey());
    element->SetAttribute("baseFoodType", labelItem.GetItemDataType());
    element->SetAttribute("overrideRecipeSettings", labelItem.GetOverrideRecipeSettings());
    element->SetAttribute("hideServingGramWeight", labelItem.GetHideServingSizeGramWeight());
    const CMeasuredQuantity amount = labelItem.GetAmount();
    element->SetAttribute("itemQuantity", amount.GetQuantity().GetValue());
    element->SetAttribute("itemMeasureKey", amount.GetMeasureKey());
    // The text goes along when the quantity says it has one and it is not empty. Otherwise the
    // reader finds no attribute and keeps the plain number.
    if (amount.GetQuantity().HasText() && !amount.GetQuantityText().empty())
        element->SetAttribute("itemQuantityText", amount.GetQuantityText());
    element->SetAttribute("itemDisplayOrder", labelItem.GetDisplayOrder());
    for (int language = 1; language <= 3; ++language) {
        auto texts = std::make_unique<CXMLDataNode>("labelItemLanguage");
        texts->SetAttribute("labelItemLanguageEnum", language);
        texts->SetAttribute("labelItemLanguageHouseholdMeasure", labelItem.GetServingSize(language));
        texts->SetAttribute("labelItemLanguageServingsPerContainer",
                            labelItem.GetServingsPerContainer(language));
        texts->SetAttribute("labelItemLanguageAlternateName", labelItem.GetAlternateHeading(language));
        element->AddChild(std::move(texts));
    }
    node.AddChild(std::move(element));
}

bool CXMLAdvancedLabel::ReadNode(CXMLDataNode& node, CBaseFood& item, std::string& log)
{
    // The type is tested before the base part is read, so an item that is no label is refused
    // unchanged.
    CLabel* label = ToLabel(&item);
    if (label == nullptr)
        return false;
    // The result is not needed: the base version returns true in each case and reports its
    // troubles through the log.
    CXMLBaseFood::ReadNode(node, item, log);
    // Read after the base part, so a usable code here replaces the one from UPCABarcodeData, while
    // an empty or refused one leaves that in place.
    if (CXMLDataNode* barcodeElement = node.FindFirstChild("barcodeString"))
        TakeBarcode(barcodeElement->GetText(), item, log);
    // The search position is kept in the node between calls. ReadLabelItem searches the child
    // element instead, so it does not disturb this loop.
    for (CXMLDataNode* element = node.FindFirstChild("labelItem"); element != nullptr;
         element = node.FindNextChild("labelItem")) {
        auto labelItem = std::make_unique<CLabelItem>(-1, 1, 0);
        labelItem->CreateLists();
        ReadLabelItem(*element, *labelItem);
        if (!labelItem->Validate()) {
            // An invalid item costs the file that one item: it is counted and named in the log,
            // and reading goes on with the next.
            NoteDropped(log, "label item of food " + std::to_string(labelItem->GetKey()) + " (" +
                                 std::to_string(labelItem->GetItemDataType()) + ")");
            continue;
        }
        label->AddLabelItem(std::move(labelItem));
    }
    // Checked last because the label items are part of what is judged. On false, CreateObject
    // discards a label it has made itself.
    if (label->Validate())
        return true;
    log += label->GetErrorText();
    return false;
}

void CXMLAdvancedLabel::ReadLabelItem(CXMLDataNode& labelItemElement, CLabelItemInterface& labelItem)
{
    int number = 0;
    bool flag = false;
    std::string text;
    // An optional attribute is set only when it was read, so an absent one leaves the value the
    // item already has.
    if (labelItemElement.GetAttribute("itemKey", number))
        labelItem.SetFoodlistItemKey(number);
    // Key and type are gathered first because SetItemKey takes the two together.
    int foodKey = -1;
    int foodType = 0;
    labelItemElement.GetAttribute("baseFoodKey", foodKey);
    labelItemElement.GetAttribute("baseFoodType", foodType);
    labelItem.SetItemKey(foodKey, 1, foodType);
    if (labelItemElement.GetAttribute("overrideRecipeSettings", flag))
        labelItem.SetOverrideRecipeSettings(flag);
    if (labelItemElement.GetAttribute("hideServingGramWeight", flag))
        labelItem.SetHideServingSizeGramWeight(flag);
    double quantity = -1;
    int measureKey = -1;
    labelItemElement.GetAttribute("itemQuantity", quantity);
    labelItemElement.GetAttribute("itemMeasureKey", measureKey);
    // The amount goes in before its text: the value built here has a number and a measure but no
    // text, so setting it later could wipe a text already set.
    labelItem.SetAmount(CMeasuredQuantity(quantity, measureKey));
    if (labelItemElement.GetAttribute("itemQuantityText", text))
        labelItem.SetAmountQuantityText(text);
    if (labelItemElement.GetAttribute("itemDisplayOrder", number))
        labelItem.SetDisplayOrder(number);
    for (CXMLDataNode* texts = labelItemElement.FindFirstChild("labelItemLanguage"); texts != nullptr;
         texts = labelItemElement.FindNextChild("labelItemLanguage")) {
        // A block without a language number is skipped, since its texts could not be assigned to a
        // language.
        int language = 0;
        if (!texts->GetAttribute("labelItemLanguageEnum", language))
            continue;
        if (texts->GetAttribute("labelItemLanguageHouseholdMeasure", text))
            labelItem.SetServingSize(text, language);
        if (texts->GetAttribute("labelItemLanguageServingsPerContainer", text))
            labelItem.SetServingsPerContainer(text, language);
        if (texts->GetAttribute("labelItemLanguageAlternateName", text))
            labelItem.SetAlternateHeading(text, language);
    }
}
