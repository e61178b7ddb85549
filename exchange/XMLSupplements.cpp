// The "supplements" element inside "labelOption": the supplement-facts
// elements of the options, one "supplement" each, a proprietary blend with its
// ingredients as "supplementItem" children.
//
// Every "supplement" carries all fifteen attributes. An attribute that the
// element's kind does not keep is written as its neutral value (-1, false or
// the empty text), never as a value left over from another element, so that
// each element in the file says only what it has.

#include "exchange/XMLBaseFood.h"

#include "foundation/persist/Frame.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "labelmodel/supplement/SupplementDescription.h"
#include "labelmodel/supplement/SupplementElement.h"

#include <string>

namespace {

// The values of one "supplement" element.
struct SSupplementValues
{
    // In the keys, order, level and unit, -1 stands for "none". The defaults do double duty: they
    // are what the writer puts out for a value the element lacks and what the reader assumes for
    // an absent attribute.
    int itemKey = -1;
    // Zero is no kind at all; ReadSupplements drops an element that still has it after reading.
    int typeFlag = 0;
    int identifierKey = -1;
    int order = -1;
    int indentLevel = -1;
    int blendKey = -1;
    int unitOverride = -1;
    bool hideAmount = false;
    bool hidePercentDV = false;
    bool linearBlend = false;
    bool nameIsBold = false;
    bool linearSpansAllColumns = false;
    std::string blendNameOverride;
    std::string linearOverride;
    std::string description;
};

// The attribute names must stay the same as in ReadValues. One changed on a single side would not
// fail, it would just be read as the neutral value.
void WriteValues(CXMLDataNode& element, const SSupplementValues& v)
{
    element.SetAttribute("supplementItemKey", v.itemKey);
    element.SetAttribute("supplementIdentifierType", v.typeFlag);
    element.SetAttribute("supplementIdentifierKey", v.identifierKey);
    element.SetAttribute("supplementOrder", v.order);
    element.SetAttribute("supplementIndentLevel", v.indentLevel);
    element.SetAttribute("supplementBlendKey", v.blendKey);
    element.SetAttribute("supplementUnitOfMeasureOverride", v.unitOverride);
    element.SetAttribute("supplementHideBlendAmount", v.hideAmount);
    element.SetAttribute("supplementHideBlendPercentDV", v.hidePercentDV);
    element.SetAttribute("supplementDisplayAsLinearBlend", v.linearBlend);
    element.SetAttribute("supplementBlendNameIsBold", v.nameIsBold);
    element.SetAttribute("supplementLinearTextSpansAllCols", v.linearSpansAllColumns);
    element.SetAttribute("supplementBlendNameOverrideString", v.blendNameOverride);
    element.SetAttribute("supplementLinearOverrideString", v.linearOverride);
    element.SetAttribute("supplementDescriptionString", v.description);
}

// Missing attributes keep the neutral values.
SSupplementValues ReadValues(CXMLDataNode& element)
{
    SSupplementValues v;
    element.GetAttribute("supplementItemKey", v.itemKey);
    element.GetAttribute("supplementIdentifierType", v.typeFlag);
    element.GetAttribute("supplementIdentifierKey", v.identifierKey);
    element.GetAttribute("supplementOrder", v.order);
    element.GetAttribute("supplementIndentLevel", v.indentLevel);
    element.GetAttribute("supplementBlendKey", v.blendKey);
    element.GetAttribute("supplementUnitOfMeasureOverride", v.unitOverride);
    element.GetAttribute("supplementHideBlendAmount", v.hideAmount);
    element.GetAttribute("supplementHideBlendPercentDV", v.hidePercentDV);
    element.GetAttribute("supplementDisplayAsLinearBlend", v.linearBlend);
    element.GetAttribute("supplementBlendNameIsBold", v.nameIsBold);
    element.GetAttribute("supplementLinearTextSpansAllCols", v.linearSpansAllColumns);
    element.GetAttribute("supplementBlendNameOverrideString", v.blendNameOverride);
    element.GetAttribute("supplementLinearOverrideString", v.linearOverride);
    element.GetAttribute("supplementDescriptionString", v.description);
    return v;
}

// The element of the kind from the file's values; each kind keeps what it has.
std::unique_ptr<CSupplementElement> BuildSupplementElement(const SSupplementValues& v)
{
    // Stays empty until a case below has made the object; the settings common to all kinds are
    // applied after the switch.
    std::unique_ptr<CSupplementElement> element;
    switch (v.typeFlag) {
    case kSupplementStandard:
        element = std::make_unique<CSupplementNutrientStandard>(v.identifierKey);
        break;
    // Of the display settings this kind takes only the bold name; indent level or hide flags given
    // in the file are ignored for it.
    case kSupplementOther: {
        auto other = std::make_unique<CSupplementNutrientOther>(kSupplementOther, v.identifierKey);
        other->SetNutrientNameIsBold(v.nameIsBold);
        element = std::move(other);
        break;
    }
    // The one kind that takes the indent level and the two hide flags from the file.
    case kSupplementLegacyOther: {
        auto legacy = std::make_unique<CSupplementLegacyNutrientOther>(v.identifierKey);
        legacy->SetNutrientNameIsBold(v.nameIsBold);
        legacy->SetIndentLevel(v.indentLevel);
        legacy->SetHideAmount(v.hideAmount);
        legacy->SetHidePercentDV(v.hidePercentDV);
        element = std::move(legacy);
        break;
    }
    // The blend key is preferred and the identifier stands in when it is -1. Blend key 12 with
    // identifier 12 gives 12, and so does blend key -1 with identifier 12. The ingredients are not
    // added here but by ReadSupplements, which has their elements at hand.
    case kSupplementBlend: {
        // A blend's sub-recipe key travels as both identifier and blend key.
        auto blend = std::make_unique<CSupplementBlend>(v.blendKey != -1 ? v.blendKey : v.identifierKey);
        blend->SetNutrientNameIsBold(v.nameIsBold);
        blend->SetShowLinearProprietaryBlend(v.linearBlend);
        blend->SetLinearTextSpansAllColumns(v.linearSpansAllColumns);
        blend->SetBlendNameOverride(v.blendNameOverride);
        blend->SetLinearTextOverride(v.linearOverride);
        element = std::move(blend);
        break;
    }
    // Unknown kinds end here as well; the caller notes the element as dropped when it gets null.
    default:
        // A blend item stands only inside its blend.
        return nullptr;
    }
    // Reached only with an element in hand, since the default case has already returned.
    element->SetSupplementLabelItemKey(v.itemKey);
    element->SetNutrientOrder(v.order);
    element->SetUnitOfMeasureOverride(v.unitOverride);
    return element;
}

// Names an element for the log by its numbers, as in "a supplement element of type 4 and key 12",
// because a dropped element may have no readable name.
std::string Describe(const SSupplementValues& v, const char* what)
{
    return std::string(what) + " of type " + std::to_string(v.typeFlag) + " and key " +
           std::to_string(v.identifierKey);
}

} // namespace

void CXMLBaseFood::WriteSupplements(CXMLDataNode& labelOptionElement, CLabelOptionStore& option)
{
    // With nothing to write there is no "supplements" node, and ReadSupplements takes its absence
    // as an empty list.
    if (option.GetSupplementElementCount() == 0)
        return;
    _ConnectionPtr connection;
    // The connection serves only to draw new keys. Without one the export still runs and elements
    // that have no key are written with -1.
    const bool canAllocate = GetConnection(connection);
    // A key drawn here is kept by the element, so a later export or save
    // writes the same key.
    const auto keyOf = [&](CSupplementElement& element) {
        // Only an element without a key draws one; drawing for the others would break the link to
        // the row they already have.
        if (element.GetSupplementLabelItemKey() == -1 && canAllocate) {
            try {
                element.SetSupplementLabelItemKey(static_cast<std::int32_t>(CPersist::GetNewPrimaryKey(
                    connection, L"SupplementLabelItem", L"SupplementLabelItemKey")));
            } catch (...) {
                // Without a key the element is written as keyless: its save
                // gives it one.
            }
        }
        return static_cast<int>(element.GetSupplementLabelItemKey());
    };

    auto supplements = std::make_unique<CXMLDataNode>("supplements");
    for (int i = 0; i < option.GetSupplementElementCount(); ++i) {
        CSupplementElement& element = *option.GetSupplementElement(i);
        const CSupplementItemKey& key = element.GetItemKey();
        SSupplementValues v;
        v.itemKey = keyOf(element);
        v.typeFlag = key.GetSupplementTypeFlag();
        v.identifierKey = key.GetNutrientKey();
        // The position in the list is written, not the order stored in the element, so the numbers
        // run from 0 without gaps even after elements were removed or moved.
        v.order = i;
        v.unitOverride = element.GetUnitOfMeasureOverride();
        v.description = element.GetDescriptionText();
        // For anything that is not a nutrient the same key goes into both the identifier and the
        // blend key, which is why BuildSupplementElement can use either.
        if (key.IsNutrient())
            v.blendKey = -1;
        else
            v.blendKey = key.GetNutrientKey();
        // The casts are separate tests and not a chain of else, so an object that answers to more
        // than one of these types has all its settings taken. What none of them sets stays
        // neutral.
        if (const auto* other = dynamic_cast<const CSupplementNutrientOther*>(&element))
            v.nameIsBold = other->GetNutrientNameIsBold();
        if (const auto* legacy = dynamic_cast<const CSupplementLegacyNutrientOther*>(&element)) {
            v.indentLevel = legacy->GetIndentLevel();
            v.hideAmount = legacy->GetHideAmount();
            v.hidePercentDV = legacy->GetHidePercentDV();
        }
        // Kept beyond this block because the ingredients are written later, once the "supplement"
        // node exists.
        auto* blend = dynamic_cast<CSupplementBlend*>(&element);
        if (blend != nullptr) {
            v.linearBlend = blend->GetShowLinearProprietaryBlend();
            v.linearSpansAllColumns = blend->GetLinearTextSpansAllColumns();
            v.blendNameOverride = blend->GetBlendNameOverride();
            v.linearOverride = blend->GetLinearTextOverride();
        }
        auto child = std::make_unique<CXMLDataNode>("supplement");
        WriteValues(*child, v);
        // A blend gets its "supplementItems" node even when it has no ingredients; other kinds get
        // none.
        if (blend != nullptr) {
            auto items = std::make_unique<CXMLDataNode>("supplementItems");
            for (int j = 0; j < blend->GetItemCount(); ++j) {
                CSupplementBlendItem& item = *blend->GetItemAt(j);
                auto itemElement = std::make_unique<CXMLDataNode>("supplementItem");
                // Ingredients draw their keys by the same rule as the elements, and keep them in
                // the same way.
                itemElement->SetAttribute("supplementItemKey", keyOf(item));
                itemElement->SetAttribute("supplementOrder", j);
                // Two blend keys are written for an ingredient: the one in its item key here, and
                // the one from GetBlendKey further down under the foodlist name. The reader puts
                // each back where it came from, so they must not be swapped.
                itemElement->SetAttribute("supplementBlendKey",
                                          static_cast<int>(item.GetItemKey().GetBlendKey()));
                itemElement->SetAttribute("supplementIdentifierKey",
                                          static_cast<int>(item.GetItemKey().GetNutrientKey()));
                // Written as a constant because the reader drops an ingredient of any other type.
                itemElement->SetAttribute("supplementIdentifierType", static_cast<int>(kSupplementBlendItem));
                itemElement->SetAttribute("supplementBlendNameOverrideString", item.GetBlendNameOverride());
                itemElement->SetAttribute("supplementItemFoodlistItemParentFoodlistKey",
                                          static_cast<int>(item.GetBlendKey()));
                itemElement->SetAttribute("supplementDescriptionString", item.GetDescriptionText());
                items->AddChild(std::move(itemElement));
            }
            child->AddChild(std::move(items));
        }
        supplements->AddChild(std::move(child));
    }
    labelOptionElement.AddChild(std::move(supplements));
}

// False is returned only when there are no options to fill. Elements that cannot be used are noted
// in the log and passed over, and the result is still true.
bool CXMLBaseFood::ReadSupplements(CXMLDataNode& labelOptionElement, CLabelOptionStore* option,
                                   std::string& log)
{
    if (option == nullptr)
        return false;
    // Cleared before the file is looked at, so a file without supplements leaves the options with
    // none and elements from before are not mixed with those read.
    option->ClearSupplementElements();
    CXMLDataNode* supplements = labelOptionElement.FindFirstChild("supplements");
    if (supplements == nullptr)
        return true;
    _ConnectionPtr connection;
    // Descriptions are looked up in the database, so without a connection the elements are read
    // but get none from the file's text.
    const bool withDescriptions = GetConnection(connection);
    // The English description of that text, found or created; false when it
    // cannot be had (the reason goes to the log).
    const auto describe = [&](CSupplementElement& element, const std::string& text) {
        if (text.empty() || !withDescriptions)
            return;
        CSupplementDescription description;
        std::string error;
        // Zero means the description was found or created. The search takes the element's item
        // key, so the element must have been built with its keys before describe is called. On
        // failure the element goes on without this description.
        if (description.FindDescriptionCreateIfNotFound(connection, text, element.GetItemKey(), error) != 0) {
            log += error;
            return;
        }
        element.SetDescription(description);
    };

    for (CXMLDataNode* child = supplements->FindFirstChild("supplement"); child != nullptr;
         child = supplements->FindNextChild("supplement")) {
        const SSupplementValues v = ReadValues(*child);
        // These are the neutral values, so this catches both an absent attribute and one written
        // as "none". Testing here keeps such an element from being built with key -1.
        if (v.typeFlag == 0 || v.identifierKey == -1) {
            NoteDropped(log, Describe(v, "a supplement element without kind or key"));
            continue;
        }
        std::unique_ptr<CSupplementElement> element = BuildSupplementElement(v);
        if (!element) {
            NoteDropped(log, Describe(v, "a supplement element"));
            continue;
        }
        if (auto* blend = dynamic_cast<CSupplementBlend*>(element.get())) {
            // A blend without this node is kept as a blend with no ingredients, provided it passes
            // IsValid below.
            if (CXMLDataNode* items = child->FindFirstChild("supplementItems")) {
                for (CXMLDataNode* itemElement = items->FindFirstChild("supplementItem");
                     itemElement != nullptr; itemElement = items->FindNextChild("supplementItem")) {
                    // Declared inside the loop so that each ingredient starts from the neutral
                    // values; otherwise an absent attribute would take over the value of the
                    // ingredient before it.
                    int itemKey = -1;
                    int order = -1;
                    int blendKey = -1;
                    int identifierKey = -1;
                    int type = 0;
                    int parentKey = -1;
                    std::string nameOverride;
                    std::string description;
                    itemElement->GetAttribute("supplementItemKey", itemKey);
                    itemElement->GetAttribute("supplementOrder", order);
                    itemElement->GetAttribute("supplementBlendKey", blendKey);
                    itemElement->GetAttribute("supplementIdentifierKey", identifierKey);
                    itemElement->GetAttribute("supplementIdentifierType", type);
                    itemElement->GetAttribute("supplementBlendNameOverrideString", nameOverride);
                    itemElement->GetAttribute("supplementItemFoodlistItemParentFoodlistKey", parentKey);
                    itemElement->GetAttribute("supplementDescriptionString", description);
                    // Only blend ingredients may stand here. Any other kind is dropped by itself,
                    // and the blend and its remaining ingredients are kept.
                    if (type != kSupplementBlendItem) {
                        NoteDropped(log, "a blend ingredient of type " + std::to_string(type));
                        continue;
                    }
                    // The constructor takes the identifier first and the blend key second, both
                    // plain numbers, so the compiler would not notice if they were exchanged.
                    auto item = std::make_unique<CSupplementBlendItem>(identifierKey, blendKey);
                    item->SetSupplementLabelItemKey(itemKey);
                    item->SetNutrientOrder(order);
                    item->SetBlendNameOverride(nameOverride);
                    // This is the key read from the foodlist attribute, not the blend key already
                    // given to the constructor.
                    item->SetBlendKey(parentKey);
                    // The description is attached before IsValid, so that the check sees the
                    // ingredient as it would be kept.
                    describe(*item, description);
                    if (!item->IsValid()) {
                        NoteDropped(log, "a blend ingredient with key " + std::to_string(identifierKey) +
                                             " of blend " + std::to_string(parentKey));
                        continue;
                    }
                    blend->AddBlendItem(std::move(item));
                }
            }
        }
        // Comes after the ingredients, so a blend is checked complete with those that were
        // accepted. If it fails, its ingredients go with it.
        describe(*element, v.description);
        if (!element->IsValid()) {
            NoteDropped(log, Describe(v, "an invalid supplement element"));
            continue;
        }
        // Elements are added in the order in which the file lists them; supplementOrder is stored
        // in the element but does not sort the list here.
        option->AddSupplementElement(std::move(element));
    }
    return true;
}
