#pragma once
// The item clipboard: items of a recipe or of a diet log travel as a small
// XML document of references (data type, key, yield key, the typed quantity,
// measure, meal type and note), never nutrient data, on the clipboard and in
// the drag data of the item lists. Pasting makes each item anew from the
// database through the document's item factory, so a pasted item always has
// a fresh key of its own.
//
// <root>
//   <Item itemDataType="1" itemKey=".." itemYieldKey="-1" itemQuantityText="1 1/2"
//         itemMeasureKey="3" mealType="0" itemMemo=""/>
//   <Meal itemKey="..">  <Item .../> ... </Meal>
//   <IntakeDay createDate="03/03/2012" name="Day 2"> <Meal ...>...</Meal> </IntakeDay>
// </root>
//
// The text is UTF-8 with its declaration, so notes in any language survive;
// readers accept any well-formed serialisation and ignore unknown elements.

#include "foundation/types/LongVector.h"
#include "platform/xml/XmlDom.h"

#include <string>
#include <vector>

class CFoodlistDocumentReportHandler;
class CFoodlistItem;
class CXTPReportControl;

// The clipboard format of copied items and the drag format of the item lists.
inline constexpr const char* kItemClipboardFormat = "ULVO_COPY_ITEM_TO_CLIPBOARD_FORMAT";
inline constexpr const char* kFoodlistDragFormat = "UlvoFoodlistDocumentView";

class IFoodlistDocumentReportCutCopyPasteHandler
{
public:
    virtual ~IFoodlistDocumentReportCutCopyPasteHandler() = default;
    // Whether the clipboard holds items; false without a clipboard.
    virtual bool HasClipboardData(CXTPReportControl* control) = 0;
    // The XML of the control's selected rows, also put on the clipboard.
    virtual std::string BuildClipboardXml(CXTPReportControl* control,
                                          CFoodlistDocumentReportHandler& handler) = 0;
    virtual bool PutOnClipboard(CXTPReportControl* control, const std::string& text) = 0;
    virtual bool GetClipboardText(CXTPReportControl* control, std::string& text) = 0;
    // Pastes the elements of the text into the document's foodlist, each
    // at the position (-1 appends); the answer key of every element (the
    // pasted item's own key, -1 when nothing was pasted) goes to keys, in
    // the order of the elements. False, with a message, when the text is not
    // such a document.
    virtual bool Paste(CXTPReportControl* control, CFoodlistDocumentReportHandler& handler,
                       const std::string& text, CLongVector& keys, int position) = 0;
    virtual bool CanPaste(CXTPReportControl* control) = 0;
};

class CFoodlistDocumentReportCutCopyPasteHandler : public IFoodlistDocumentReportCutCopyPasteHandler
{
public:
    bool HasClipboardData(CXTPReportControl* control) override;
    std::string BuildClipboardXml(CXTPReportControl* control,
                                  CFoodlistDocumentReportHandler& handler) override;
    bool PutOnClipboard(CXTPReportControl* control, const std::string& text) override;
    bool GetClipboardText(CXTPReportControl* control, std::string& text) override;
    bool Paste(CXTPReportControl* control, CFoodlistDocumentReportHandler& handler, const std::string& text,
               CLongVector& keys, int position) override;
    bool CanPaste(CXTPReportControl* control) override { return HasClipboardData(control); }

    // The XML of the items, in order (items of other kinds left out).
    std::string BuildXml(const std::vector<CFoodlistItem*>& items);

    // Ingredients (1) and recipes (2) as Item elements; other kinds are left out.
    virtual void WriteItem(CFoodlistItem& item, xmldom::Document& document, xmldom::Element parent);
    virtual void PasteNodes(CXTPReportControl* control, CFoodlistDocumentReportHandler& handler,
                            xmldom::Element root, CLongVector& keys, int position);
    virtual int PasteIntakeDay(CFoodlistDocumentReportHandler& handler, xmldom::Element element) = 0;
    virtual int PasteMeal(CXTPReportControl* control, CFoodlistDocumentReportHandler& handler,
                          xmldom::Element element) = 0;
    virtual int PasteItem(CXTPReportControl* control, CFoodlistDocumentReportHandler& handler,
                          xmldom::Element element, int position) = 0;

protected:
    static void WriteItemElement(CFoodlistItem& item, xmldom::Document& document, xmldom::Element parent);
    static void WriteMealElement(CFoodlistItem& item, xmldom::Document& document, xmldom::Element parent);
    static void WriteIntakeDayElement(CFoodlistItem& item, xmldom::Document& document,
                                      xmldom::Element parent);
    // Makes the element's item from the database and adds it at the position
    // (-1 appends); the meal type and intake key are set when both are not
    // -1. Null when the element names no valid item, the item cannot be made
    // or it is the document's recipe or holds it (message 58572).
    static CFoodlistItem* PasteItemElement(CFoodlistDocumentReportHandler& handler, xmldom::Element element,
                                           int mealType, int intakeKey, int position);
    static CFoodlistItem* PasteMealItems(CFoodlistDocumentReportHandler& handler, xmldom::Element meal,
                                         int intakeKey);
    static CFoodlistItem* PasteIntakeMeals(CFoodlistDocumentReportHandler& handler, xmldom::Element intake,
                                           int intakeKey);
};

// A recipe's items: meals and intake days pasted into a recipe give their
// items (after asking), without meal types.
class CRecipeReportCutCopyPasteHandler : public CFoodlistDocumentReportCutCopyPasteHandler
{
public:
    void PasteNodes(CXTPReportControl* control, CFoodlistDocumentReportHandler& handler, xmldom::Element root,
                    CLongVector& keys, int position) override;
    int PasteIntakeDay(CFoodlistDocumentReportHandler& handler, xmldom::Element element) override;
    int PasteMeal(CXTPReportControl* control, CFoodlistDocumentReportHandler& handler,
                  xmldom::Element element) override;
    int PasteItem(CXTPReportControl* control, CFoodlistDocumentReportHandler& handler,
                  xmldom::Element element, int position) override;
};

// A diet log's rows: days (8) and meals (7) are written with their items.
class CPersonReportCutCopyPasteHandler : public CRecipeReportCutCopyPasteHandler
{
public:
    void WriteItem(CFoodlistItem& item, xmldom::Document& document, xmldom::Element parent) override;
};

// The question before meals or intake days are pasted into a recipe.
std::string PasteMealsIntoRecipeQuestion();
// Said when the clipboard's items cannot be read.
std::string ClipboardItemsUnreadableText();
