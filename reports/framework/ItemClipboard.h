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
//         itemMeasureKey="3" mealType="0" itemMemo="">
//     <ItemFields itemQuantityValue="1.5" itemIncludeInAnalysis="1" itemIngrStmtStyle="2"/>
//   </Item>
//   <Meal itemKey="..">  <Item .../> ... </Meal>
//   <IntakeDay createDate="03/03/2012" name="Day 2" includeInAnalysis="1">
//     <Meal ...>...</Meal>
//   </IntakeDay>
// </root>
//
// The seven attributes of an Item are the whole reference older texts carry.
// What else the item holds of its own — the exact quantity behind a shortened
// number, whether it counts in the analysis, its ingredient-statement style —
// rides in the ItemFields child, so that cut and paste or a drag between two
// documents keeps it; a reader of the seven attributes alone passes the child
// over, and a text without it pastes with the defaults.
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
    // such a document; after the paste one message says how many items were
    // left out and why.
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
    // Why Item elements of one paste were not pasted, told once the paste
    // is over.
    struct PasteSkips
    {
        int items = 0;      // Item elements met
        int quantity = 0;   // a quantity the program cannot use
        int missing = 0;    // the food is not in the database
        int unreadable = 0; // not an item reference of ours
        int noDay = 0;      // a diet log without a selected day
        int notAdded = 0;   // refused by the list
        int Skipped() const { return quantity + missing + unreadable + noDay + notAdded; }
    };
    // The Item elements of an element (itself, its meals or its day) left
    // out, for the reason.
    void SkipItemsOf(xmldom::Element element, int PasteSkips::*reason);
    // The message for the skipped items; empty when none was skipped.
    static std::string SkippedItemsText(const PasteSkips& skips);

    static void WriteItemElement(CFoodlistItem& item, xmldom::Document& document, xmldom::Element parent);
    static void WriteMealElement(CFoodlistItem& item, xmldom::Document& document, xmldom::Element parent);
    static void WriteIntakeDayElement(CFoodlistItem& item, xmldom::Document& document,
                                      xmldom::Element parent);
    // Makes the element's item from the database and adds it at the position
    // (-1 appends); the meal type and intake key are set when both are not
    // -1. Null when the element names no valid item, the item cannot be made
    // or it is the document's recipe or holds it (message 58572).
    // An item left out is counted in the paste's skips, except one refused
    // with its own message.
    CFoodlistItem* PasteItemElement(CFoodlistDocumentReportHandler& handler, xmldom::Element element,
                                    int mealType, int intakeKey, int position);
    CFoodlistItem* PasteMealItems(CFoodlistDocumentReportHandler& handler, xmldom::Element meal,
                                  int intakeKey);
    CFoodlistItem* PasteIntakeMeals(CFoodlistDocumentReportHandler& handler, xmldom::Element intake,
                                    int intakeKey);

    // Held during one Paste only.
    PasteSkips m_skips;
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
// Pasted into a diet log, a day joins the log (or, when the log has a day of
// its name, replaces, merges with it or becomes a new day, as the user
// chooses), a meal joins the day of the first selected row (the same choice
// when that day has a meal of its type) and an item joins the day and meal
// of the first selected row. The document's foodlist is the person's diet
// log and its item factory makes meal items.
class CPersonReportCutCopyPasteHandler : public CFoodlistDocumentReportCutCopyPasteHandler
{
public:
    void WriteItem(CFoodlistItem& item, xmldom::Document& document, xmldom::Element parent) override;
    int PasteIntakeDay(CFoodlistDocumentReportHandler& handler, xmldom::Element element) override;
    int PasteMeal(CXTPReportControl* control, CFoodlistDocumentReportHandler& handler,
                  xmldom::Element element) override;
    int PasteItem(CXTPReportControl* control, CFoodlistDocumentReportHandler& handler,
                  xmldom::Element element, int position) override;

private:
    // The choice of CReplaceMergeAddDialog for "<what> already exists. ...".
    static int AskReplaceMergeAdd(const std::string& what);
};

// The question before meals or intake days are pasted into a recipe.
std::string PasteMealsIntoRecipeQuestion();
// Said when the clipboard's items cannot be read.
std::string ClipboardItemsUnreadableText();
// The question before a day or meal is pasted into a diet log that has one
// of its name or type.
std::string AlreadyExistsQuestion(const std::string& what);
