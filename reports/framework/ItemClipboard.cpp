/*
 * Copies selected foodlist items to the clipboard as a small XML document and makes items from
 * such a document again. Writing nests Item elements in Meal and IntakeDay elements where the
 * selection holds those. Paste parses the text, and PasteNodes hands each child of the root to the
 * recipe's or the person's handler; both end in PasteItemElement, which checks the attributes and
 * adds the item. Items left out are counted in m_skips, which Paste clears before and after and
 * turns into one message. A recipe takes days and meals as a flat run of foods, while a diet log
 * places them and asks when they already exist.
 */
#include "reports/framework/ItemClipboard.h"

#include "exchangeui/XMLImportDialogs.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "foundation/text/DateText.h"
#include "foundation/text/DisplayText.h"
#include "foundation/text/NumberText.h"
#include "foundation/types/MeasuredQuantity.h"
#include "foundation/types/Quantity.h"
#include "persons/PersonDietLog.h"
#include "persons/PersonMeal.h"
#include "platform/mfc/MessageBox.h"
#include "reports/framework/FoodlistDocumentReportHandler.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// The first two types are the ones PasteItemElement accepts; meals and days travel as elements of
// their own around the items.
constexpr int kIngredientDataType = 1;
constexpr int kRecipeDataType = 2;
constexpr int kMealDataType = 7;
constexpr int kIntakeDataType = 8;
constexpr const char* kItemFields = "ItemFields";
// Longer texts in an attribute are not an item of ours.
constexpr std::size_t kLongestAttribute = 4000;

QClipboard* Clipboard()
{
    // Qt's clipboard needs a GUI application. With a plain core application, or none, the answer
    // is null and callers treat the clipboard as not available.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr
               ? QGuiApplication::clipboard()
               : nullptr;
}

void SayClipboardFailed()
{
    mfc::AfxMessageBox("Clipboard failed to open.", mfc::MB_OK | mfc::MB_ICONWARNING);
}

std::string Attribute(xmldom::Element element, const std::string& name)
{
    // A missing attribute and an empty one both give an empty text, which the number readers below
    // refuse.
    for (const auto& [key, value] : element.GetAttributes()) {
        if (key == name)
            return value;
    }
    return {};
}

// A whole decimal number; false for anything else (an empty text, a
// fraction, trailing characters, out of range).
bool ReadInteger(const std::string& text, int& value)
{
    // Twelve characters leave room for the longest int, "-2147483648", which has eleven.
    if (text.empty() || text.size() > 12)
        return false;
    // strtol tells an overflow through errno alone, so errno is cleared first. A long may be wider
    // than an int, which is why the int limits are checked as well, and the test of the end turns
    // away texts such as "12a".
    errno = 0;
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0' || number < INT_MIN || number > INT_MAX)
        return false;
    // The caller's variable is written on success only, so a default set beforehand survives a
    // failed read.
    value = static_cast<int>(number);
    return true;
}

// "%m/%d/%Y"; false when the text is not such a date.
bool ReadDate(const std::string& text, SYSTEMTIME& date)
{
    int month = 0;
    int day = 0;
    int year = 0;
    // In "03/15/2024" the slashes are at 2 and 5, which gives the parts "03", "15" and "2024". A
    // third slash ends up in the year part and makes it unreadable.
    const std::size_t first = text.find('/');
    const std::size_t second = first == std::string::npos ? std::string::npos : text.find('/', first + 1);
    if (second == std::string::npos || !ReadInteger(text.substr(0, first), month) ||
        !ReadInteger(text.substr(first + 1, second - first - 1), day) ||
        !ReadInteger(text.substr(second + 1), year) || month < 1 || month > 12 || day < 1 || day > 31 ||
        year < 1601 || year > 9999)
        return false;
    // The time of day is left at zero; a caller that needs an hour sets it afterwards.
    date = SYSTEMTIME{};
    date.wYear = static_cast<WORD>(year);
    date.wMonth = static_cast<WORD>(month);
    date.wDay = static_cast<WORD>(day);
    return true;
}

// The shortest text that reads back as the same number.
std::string ExactNumber(double value)
{
    char text[32];
    // Called without a precision, to_chars writes the shortest text that restores the double, and
    // it uses a point whatever the locale. ReadNumber reads it back with from_chars, which ignores
    // the locale too.
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    return written.ec == std::errc() ? std::string(text, written.ptr) : std::string();
}

// A finite number of the whole text; false for anything else.
bool ReadNumber(const std::string& text, double& value)
{
    if (text.empty() || text.size() > 32)
        return false;
    const char* end = text.data() + text.size();
    const std::from_chars_result read = std::from_chars(text.data(), end, value);
    // The whole text must be used up, so "1.5x" fails. from_chars also accepts "inf" and "nan",
    // which the last test turns away.
    return read.ec == std::errc() && read.ptr == end && std::isfinite(value);
}

// The item's own fields besides the reference, as ItemFields wrote them.
struct KeptFields
{
    // Tells an absent flag from a given one, so that an item without it keeps the setting it was
    // made with.
    bool hasIncluded = false;
    bool included = true;
    int statementStyle = 0; // 0: not given
};

// The amount of the element: the typed text, or for a plain number the
// exact value the writer kept beside its shortened text. The exact value is
// taken only when it shortens to the very text, so a text edited on its own
// still means what it says.
CQuantity ReadQuantity(const std::string& text, xmldom::Element fields)
{
    CQuantity quantity;
    quantity.SetText(text);
    double exact = 0;
    // The exact value is looked at only when the quantity does not hold a text of its own, and a
    // missing, unreadable or negative value leaves the quantity as the text gave it.
    if (!fields || quantity.HasText() || !ReadNumber(Attribute(fields, "itemQuantityValue"), exact) ||
        exact < 0)
        return quantity;
    std::string shortened;
    FormatNumber(shortened, exact, kPrecisionShort, "");
    // If 1.23456 was kept and the text is still its shortened form, the value becomes 1.23456
    // again. If the text was changed to 2, the two differ and 2 stands.
    if (shortened == text)
        quantity.SetValue(exact);
    return quantity;
}

KeptFields ReadKeptFields(xmldom::Element fields)
{
    KeptFields kept;
    if (!fields)
        return kept;
    const std::string included = Attribute(fields, "itemIncludeInAnalysis");
    // Any value other than "0" and "1" counts as not given.
    if (included == "0" || included == "1") {
        kept.hasIncluded = true;
        kept.included = included == "1";
    }
    int style = 0;
    // A style outside 1 to 4 stays at 0, which PasteItemElement takes as leaving the new item's
    // style alone.
    if (ReadInteger(Attribute(fields, "itemIngrStmtStyle"), style) && style >= 1 && style <= 4)
        kept.statementStyle = style;
    return kept;
}

xmldom::Element FieldsOf(xmldom::Element item)
{
    // The first matching child is taken. An item without one gives an empty element, which
    // ReadQuantity and ReadKeptFields accept, so it can still be pasted.
    for (const xmldom::Element& child : item.GetChildElements()) {
        if (child.GetName() == kItemFields)
            return child;
    }
    return {};
}

// A new day of the name and date at the end of the log; null when it
// cannot be made.
CFoodlistItem* AddDay(CPersonDietLog& log, const std::string& name, const SYSTEMTIME& date)
{
    std::unique_ptr<CFoodlistItem> entry = log.CreateIntake(-1, name, date);
    if (!entry)
        return nullptr;
    // The plain pointer is noted first because adding hands the entry over to the log and empties
    // the unique_ptr. If the entry is still held afterwards the log did not take it, and it is
    // freed on return.
    CFoodlistItem* placed = entry.get();
    if (!log.AddFoodlistItem(entry, CFoodlist::kAppend, -1) || entry)
        return nullptr;
    return placed;
}

CFoodlistItem* AddNextDay(CPersonDietLog& log)
{
    // The log supplies both the name and the date, so the added day follows its own naming and not
    // that of the pasted day.
    SYSTEMTIME date{};
    const std::string name = log.GetNewDayName(date);
    return AddDay(log, name, date);
}

// The day and meal entries holding the first selected row's item (the row's
// own entry when it is a day or a meal); the day is null without a selected
// row of the log.
CFoodlistItem* SelectedDay(CXTPReportControl* control, CFoodlistDocumentReportHandler& handler,
                           CPersonDietLog*& log, CFoodlistItem** meal)
{
    // The log goes back to the caller as well. It is null when the document is not a diet log, but
    // a day that is not null implies a log that is not null.
    log = dynamic_cast<CPersonDietLog*>(handler.GetFoodlist());
    CFoodlistItem* selected = log != nullptr ? handler.GetSelectedItem(control, 0) : nullptr;
    // The caller's meal is written in every case, so it is null when no row is selected or the
    // selected row is a day.
    if (meal != nullptr)
        *meal = selected != nullptr ? log->FindMealContaining(selected) : nullptr;
    return selected != nullptr ? log->FindDayContaining(selected) : nullptr;
}

// The Item elements of an element: itself, or those of its meals and days.
int CountItems(xmldom::Element element)
{
    // The count stops at an Item, so its ItemFields child adds nothing. A day with meals of 3 and
    // 2 items counts 5.
    if (element.GetName() == "Item")
        return 1;
    int count = 0;
    for (const xmldom::Element& child : element.GetChildElements())
        count += CountItems(child);
    return count;
}

// Whether a day element holds any food (an empty day is pasted as a day).
bool HoldsItems(xmldom::Element day)
{
    for (const xmldom::Element& meal : day.GetChildElements()) {
        if (!meal.GetChildElements().empty())
            return true;
    }
    return false;
}

// The own keys of the foods in the day's meals of the type (of every type
// for -1).
std::vector<int> FoodKeys(CFoodlist& meals, int mealType)
{
    // Callers collect these before pasting, so the list names the old foods and none of the new
    // ones.
    std::vector<int> keys;
    for (int i = 0; i < meals.GetFoodlistItemCount(); ++i) {
        CFoodlistItem* meal = meals.GetFoodlistItem(i);
        CFoodlist* foods = meal->GetFoodlist();
        if (foods == nullptr || (mealType != -1 && meal->GetMealType() != mealType))
            continue;
        for (int j = 0; j < foods->GetFoodlistItemCount(); ++j)
            keys.push_back(foods->GetFoodlistItem(j)->GetFoodlistItemKey());
    }
    return keys;
}

// Replacing: the replaced foods go once the pasted ones are in (nothing is
// lost when nothing could be pasted), then the meals of the type (of every
// type for -1) that were left empty.
void RemoveReplacedFoods(CFoodlist& meals, const std::vector<int>& keys, int mealType)
{
    // The foods are removed by their own keys, since positions may have shifted while the new ones
    // went in.
    for (int key : keys)
        meals.RemoveFoodlistItem(key, true);
    // Runs from the end because a removal moves the later meals down by one. It also runs when no
    // keys were given, so empty meals of the type go then too.
    for (int i = meals.GetFoodlistItemCount() - 1; i >= 0; --i) {
        CFoodlistItem* meal = meals.GetFoodlistItem(i);
        CFoodlist* foods = meal->GetFoodlist();
        if ((mealType == -1 || meal->GetMealType() == mealType) && foods != nullptr &&
            foods->GetFoodlistItemCount() == 0)
            meals.RemoveFoodlistItemAt(i);
    }
}

} // namespace

std::string AlreadyExistsQuestion(const std::string& what)
{
    return what + " already exists. What would you like to do?\r\n";
}

std::string PasteMealsIntoRecipeQuestion()
{
    return "Pasting intakes or meals to a recipe can result in a large number of items being added to the "
           "recipe. Do you want to proceed?";
}

std::string ClipboardItemsUnreadableText()
{
    return "The items on the clipboard cannot be read, so nothing was pasted.";
}

// ---------------------------------------------------------------- clipboard

bool CFoodlistDocumentReportCutCopyPasteHandler::HasClipboardData(CXTPReportControl*)
{
    QClipboard* clipboard = Clipboard();
    const QMimeData* data = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    // Tests for the format alone; whether the content can be read shows only when Paste parses it.
    return data != nullptr && data->hasFormat(QString::fromLatin1(kItemClipboardFormat));
}

bool CFoodlistDocumentReportCutCopyPasteHandler::PutOnClipboard(CXTPReportControl*, const std::string& text)
{
    QClipboard* clipboard = Clipboard();
    if (clipboard == nullptr) {
        SayClipboardFailed();
        return false;
    }
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kItemClipboardFormat), QByteArray::fromStdString(text));
    // The clipboard takes ownership of the data object, so it is not freed here.
    clipboard->setMimeData(data);
    return true;
}

bool CFoodlistDocumentReportCutCopyPasteHandler::GetClipboardText(CXTPReportControl*, std::string& text)
{
    // Data without our format leaves the text empty while the answer is still true. Paste then
    // reports an empty text as unreadable.
    text.clear();
    QClipboard* clipboard = Clipboard();
    if (clipboard == nullptr) {
        SayClipboardFailed();
        return false;
    }
    if (const QMimeData* data = clipboard->mimeData())
        text = data->data(QString::fromLatin1(kItemClipboardFormat)).toStdString();
    return true;
}

// ---------------------------------------------------------------- writing

std::string
CFoodlistDocumentReportCutCopyPasteHandler::BuildClipboardXml(CXTPReportControl* control,
                                                              CFoodlistDocumentReportHandler& handler)
{
    std::vector<CFoodlistItem*> items;
    for (int i = 0; i < handler.GetSelectedCount(control); ++i) {
        if (CFoodlistItem* item = handler.GetSelectedItem(control, i))
            items.push_back(item);
    }
    std::string text = BuildXml(items);
    // An empty result tells the caller that nothing reached the clipboard. An empty selection is
    // different: it still gives a document with a bare root.
    if (!PutOnClipboard(control, text))
        text.clear();
    return text;
}

std::string CFoodlistDocumentReportCutCopyPasteHandler::BuildXml(const std::vector<CFoodlistItem*>& items)
{
    xmldom::Document document;
    document.AppendProcessingInstruction("xml", "version=\"1.0\" encoding=\"UTF-8\"");
    xmldom::Element root = document.CreateElement("root");
    document.ReplaceDocumentElement(root);
    for (CFoodlistItem* item : items)
        WriteItem(*item, document, root);
    std::string text;
    document.SaveToString(text);
    return text;
}

void CFoodlistDocumentReportCutCopyPasteHandler::WriteItem(CFoodlistItem& item, xmldom::Document& document,
                                                           xmldom::Element parent)
{
    // Items of other types are passed over without a word here; the person's version writes days
    // and meals as well.
    const int type = item.GetItemDataType();
    if (type == kIngredientDataType || type == kRecipeDataType)
        WriteItemElement(item, document, parent);
}

void CFoodlistDocumentReportCutCopyPasteHandler::WriteItemElement(CFoodlistItem& item,
                                                                  xmldom::Document& document,
                                                                  xmldom::Element parent)
{
    xmldom::Element element = document.CreateElement("Item");
    // The element holds a reference and an amount, not the food itself, so pasting looks the food
    // up again by these three keys.
    const CItemKey key = item.GetItemKey();
    const CMeasuredQuantity amount = item.GetAmount();
    element.SetAttribute("itemDataType", std::to_string(key.GetDataType()));
    element.SetAttribute("itemKey", std::to_string(key.GetKey()));
    element.SetAttribute("itemYieldKey", std::to_string(key.GetYieldKey()));
    // The quantity is written twice, as its text here and as the exact number in ItemFields;
    // ReadQuantity decides between them when pasting.
    element.SetAttribute("itemQuantityText", amount.GetQuantityText());
    element.SetAttribute("itemMeasureKey", std::to_string(amount.GetMeasureKey()));
    // The meal type is written on each item because the Meal element does not carry it. PasteMeal
    // and PasteMealItems read it from here.
    element.SetAttribute("mealType", std::to_string(item.GetMealType()));
    element.SetAttribute("itemMemo", item.GetNote());
    xmldom::Element fields = document.CreateElement(kItemFields);
    fields.SetAttribute("itemQuantityValue", ExactNumber(amount.GetQuantityValue()));
    fields.SetAttribute("itemIncludeInAnalysis", item.IsIncludedInAnalysis() ? "1" : "0");
    fields.SetAttribute("itemIngrStmtStyle", std::to_string(item.GetIngredientStatementStyle()));
    element.AppendChild(fields);
    parent.AppendChild(element);
}

void CFoodlistDocumentReportCutCopyPasteHandler::WriteMealElement(CFoodlistItem& item,
                                                                  xmldom::Document& document,
                                                                  xmldom::Element parent)
{
    xmldom::Element element = document.CreateElement("Meal");
    CFoodlist* meal = item.GetFoodlist();
    // The key of the meal's own foodlist is preferred, with the entry's key standing in when there
    // is none. PasteMeal uses it to notice a meal pasted onto itself.
    element.SetAttribute("itemKey", std::to_string(meal != nullptr ? meal->GetKey() : item.GetKey()));
    parent.AppendChild(element);
    for (int i = 0; meal != nullptr && i < meal->GetFoodlistItemCount(); ++i)
        WriteItemElement(*meal->GetFoodlistItem(i), document, element);
}

void CFoodlistDocumentReportCutCopyPasteHandler::WriteIntakeDayElement(CFoodlistItem& item,
                                                                       xmldom::Document& document,
                                                                       xmldom::Element parent)
{
    xmldom::Element element = document.CreateElement("IntakeDay");
    // The format must stay the one ReadDate parses: month, day, year. The time of day is not
    // carried.
    element.SetAttribute("createDate", FormatDate(item.GetCreateDate(false), "%m/%d/%Y"));
    element.SetAttribute("name", item.GetName());
    element.SetAttribute("includeInAnalysis", item.IsIncludedInAnalysis() ? "1" : "0");
    parent.AppendChild(element);
    CFoodlist* day = item.GetFoodlist();
    // A day without meals is still written, as an empty element that can be pasted as an empty
    // day.
    for (int i = 0; day != nullptr && i < day->GetFoodlistItemCount(); ++i)
        WriteMealElement(*day->GetFoodlistItem(i), document, element);
}

void CPersonReportCutCopyPasteHandler::WriteItem(CFoodlistItem& item, xmldom::Document& document,
                                                 xmldom::Element parent)
{
    switch (item.GetItemDataType()) {
    case kIntakeDataType:
        WriteIntakeDayElement(item, document, parent);
        break;
    case kMealDataType:
        WriteMealElement(item, document, parent);
        break;
    // Single foods and sub-recipes in a log are written the same way as in a recipe.
    default:
        CFoodlistDocumentReportCutCopyPasteHandler::WriteItem(item, document, parent);
    }
}

// ---------------------------------------------------------------- pasting

bool CFoodlistDocumentReportCutCopyPasteHandler::Paste(CXTPReportControl* control,
                                                       CFoodlistDocumentReportHandler& handler,
                                                       const std::string& text, CLongVector& keys,
                                                       int position)
{
    // Anyone can put data under the format: a text that is not our
    // document pastes nothing and says so.
    xmldom::Document document;
    xmldom::Element root;
    // The root stays empty unless the parse succeeds, so the one test below covers an empty text,
    // broken XML and a document of another kind.
    if (!text.empty() && document.LoadXml(text))
        root = document.GetDocumentElement();
    if (!root || root.GetName() != "root") {
        mfc::AfxMessageBox(ClipboardItemsUnreadableText(), mfc::MB_OK | mfc::MB_ICONWARNING);
        return false;
    }
    // The counts belong to a single paste, and the handler may be used again, so they start from
    // zero here.
    m_skips = PasteSkips{};
    PasteNodes(control, handler, root, keys, position);
    const std::string skipped = SkippedItemsText(m_skips);
    m_skips = PasteSkips{};
    // Once for the whole paste, after it: the items that could be used are in.
    if (!skipped.empty())
        mfc::AfxMessageBox(skipped, mfc::MB_OK | mfc::MB_ICONWARNING);
    // True means that the document could be read, not that anything was added. What went in shows
    // in the keys, where -1 stands for an element that gave nothing.
    return true;
}

std::string CFoodlistDocumentReportCutCopyPasteHandler::SkippedItemsText(const PasteSkips& skips)
{
    const int skipped = skips.Skipped();
    if (skipped == 0)
        return {};
    std::string text;
    // With 5 items of which 2 had a bad quantity, the heading is "2 of the 5 items were not
    // pasted:" and one line starting with "2 items with a quantity" follows. With 5 of 5 it starts
    // with "None of the 5 items".
    if (skips.items <= 1)
        text = "The item was not pasted:";
    else if (skipped == skips.items)
        text = "None of the " + std::to_string(skips.items) + " items was pasted:";
    else
        text = std::to_string(skipped) + " of the " + std::to_string(skips.items) + " items " +
               (skipped == 1 ? "was" : "were") + " not pasted:";
    // A reason nobody met adds no line, so the message lists just what happened.
    const auto line = [&text](int count, const std::string& why) {
        if (count > 0)
            text += "\n" + std::to_string(count) + (count == 1 ? " item " : " items ") + why + ".";
    };
    line(skips.quantity, "with a quantity that is not a number from 0 to " +
                             FormatNumberText(CQuantity::kMaxValue, 0, true) + ", or without a measure");
    line(skips.missing, "whose food is no longer in the database");
    line(skips.unreadable, "that could not be read");
    line(skips.noDay, "with no day to go to (select a row of a day first)");
    line(skips.notAdded, "that could not be loaded or added");
    return text;
}

void CFoodlistDocumentReportCutCopyPasteHandler::SkipItemsOf(xmldom::Element element, int PasteSkips::*reason)
{
    // For elements refused as a whole, before any of their items reached PasteItemElement, which
    // does its own counting. A refused day of 5 items adds 5 to the total and 5 to the reason.
    const int count = CountItems(element);
    m_skips.items += count;
    m_skips.*reason += count;
}

void CFoodlistDocumentReportCutCopyPasteHandler::PasteNodes(CXTPReportControl* control,
                                                            CFoodlistDocumentReportHandler& handler,
                                                            xmldom::Element root, CLongVector& keys,
                                                            int position)
{
    for (const xmldom::Element& element : root.GetChildElements()) {
        const std::string name = element.GetName();
        // An element of an unknown name is not pasted and reports -1, like one that failed.
        int key = -1;
        if (name == "IntakeDay")
            key = PasteIntakeDay(handler, element);
        else if (name == "Meal")
            key = PasteMeal(control, handler, element);
        else if (name == "Item")
            key = PasteItem(control, handler, element, position);
        // A key is handed over for each child of the root in document order, failures included.
        keys.Add(key);
    }
}

CFoodlistItem*
CFoodlistDocumentReportCutCopyPasteHandler::PasteItemElement(CFoodlistDocumentReportHandler& handler,
                                                             xmldom::Element element, int mealType,
                                                             int intakeKey, int position)
{
    // Counted before any check, so the total in the message includes the items that fail below.
    ++m_skips.items;
    int type = 0;
    int key = 0;
    int yieldKey = -1;
    int measureKey = 0;
    const std::string quantityText = Attribute(element, "itemQuantityText");
    const std::string memo = Attribute(element, "itemMemo");
    // A missing attribute reads as an empty text and fails here, so all four numbers must be
    // present. A yield key of -1 is accepted, lower ones are not.
    if (!ReadInteger(Attribute(element, "itemDataType"), type) ||
        !ReadInteger(Attribute(element, "itemKey"), key) ||
        !ReadInteger(Attribute(element, "itemYieldKey"), yieldKey) ||
        !ReadInteger(Attribute(element, "itemMeasureKey"), measureKey) ||
        (type != kIngredientDataType && type != kRecipeDataType) || key <= 0 || yieldKey < -1 ||
        memo.size() > kLongestAttribute) {
        ++m_skips.unreadable;
        return nullptr;
    }
    // The amount is checked apart from the reference so that the message can name the quantity or
    // the measure as the reason.
    if (measureKey <= 0 || quantityText.empty() || quantityText.size() > 64) {
        ++m_skips.quantity;
        return nullptr;
    }
    const xmldom::Element fields = FieldsOf(element);
    const CQuantity quantity = ReadQuantity(quantityText, fields);
    if (!quantity.IsValid()) {
        ++m_skips.quantity;
        return nullptr;
    }
    bool inItself = false;
    std::unique_ptr<CFoodlistItem> item = handler.CreateItemFromKey(
        CItemKey(key, yieldKey, type), CMeasuredQuantity(quantity, measureKey), &inItself);
    if (inItself) {
        // Refused with a message of its own.
        --m_skips.items;
        return nullptr;
    }
    if (!item) {
        ++m_skips.notAdded;
        return nullptr;
    }
    // An item whose food is gone from the database is not made.
    if (!item->HasData()) {
        ++m_skips.missing;
        return nullptr;
    }
    // The item is added to the document's whole list and not to a meal's, so in a diet log these
    // two values say where it belongs. A recipe passes -1 as the intake key and the item is left
    // unmarked.
    if (mealType != -1 && intakeKey != -1) {
        item->SetMealType(mealType);
        item->SetIntakeKey(intakeKey);
    }
    item->SetNote(memo);
    const KeptFields kept = ReadKeptFields(fields);
    // Settings that were not on the clipboard leave the new item as it was made.
    if (kept.hasIncluded)
        item->SetIncludedInAnalysis(kept.included);
    if (kept.statementStyle != 0)
        item->SetIngredientStatementStyle(kept.statementStyle);
    // Rows are found by their items' own keys, so the items of a pasted sub-recipe get new ones
    // before it joins the list.
    if (CFoodlist* sublist = item->GetFoodlist())
        sublist->AssignNewKeys();
    CFoodlist* list = handler.GetFoodlist();
    CFoodlistItem* added = item.get();
    const int mode = position < 0 ? CFoodlist::kAppend : CFoodlist::kInsert;
    // Adding takes the item over and empties the unique_ptr. An item still held here was not
    // accepted; it is counted as such and freed on return.
    if (list == nullptr || !list->AddFoodlistItem(item, mode, position < 0 ? -1 : position) || item) {
        ++m_skips.notAdded;
        return nullptr;
    }
    return added;
}

CFoodlistItem*
CFoodlistDocumentReportCutCopyPasteHandler::PasteMealItems(CFoodlistDocumentReportHandler& handler,
                                                           xmldom::Element meal, int intakeKey)
{
    // Doubles as the sign of success: it stays null when none of the meal's items could be added,
    // and one good item is enough to set it.
    CFoodlistItem* last = nullptr;
    for (const xmldom::Element& child : meal.GetChildElements()) {
        int mealType = 0;
        // An unreadable meal type does not cost the item; it goes in under type 0.
        if (!ReadInteger(Attribute(child, "mealType"), mealType))
            mealType = 0;
        if (CFoodlistItem* item = PasteItemElement(handler, child, mealType, intakeKey, -1))
            last = item;
    }
    return last;
}

CFoodlistItem*
CFoodlistDocumentReportCutCopyPasteHandler::PasteIntakeMeals(CFoodlistDocumentReportHandler& handler,
                                                             xmldom::Element intake, int intakeKey)
{
    CFoodlistItem* last = nullptr;
    for (const xmldom::Element& meal : intake.GetChildElements()) {
        // A meal that gave nothing does not wipe out the last item of an earlier one.
        if (CFoodlistItem* item = PasteMealItems(handler, meal, intakeKey))
            last = item;
    }
    return last;
}

void CRecipeReportCutCopyPasteHandler::PasteNodes(CXTPReportControl* control,
                                                  CFoodlistDocumentReportHandler& handler,
                                                  xmldom::Element root, CLongVector& keys, int position)
{
    const std::vector<xmldom::Element> children = root.GetChildElements();
    if (!children.empty()) {
        // The first child decides whether the question is asked, so it comes at most once and
        // before anything is added. Answering No returns with no keys and no skips counted, and
        // Paste ends without a message.
        const std::string first = children.front().GetName();
        if ((first == "IntakeDay" || first == "Meal") &&
            mfc::AfxMessageBox(PasteMealsIntoRecipeQuestion(), mfc::MB_YESNO | mfc::MB_ICONWARNING) !=
                mfc::IDYES)
            return;
    }
    CFoodlistDocumentReportCutCopyPasteHandler::PasteNodes(control, handler, root, keys, position);
}

int CRecipeReportCutCopyPasteHandler::PasteIntakeDay(CFoodlistDocumentReportHandler& handler,
                                                     xmldom::Element element)
{
    SYSTEMTIME date{};
    // A day's date is checked even though a recipe has no days: a broken
    // element is not ours.
    if (!Attribute(element, "createDate").empty() && !ReadDate(Attribute(element, "createDate"), date)) {
        SkipItemsOf(element, &PasteSkips::unreadable);
        return -1;
    }
    // The intake key of -1 leaves the foods without day or meal, so they are appended to the
    // recipe as a flat run. The key of the last one stands for the whole day.
    CFoodlistItem* last = PasteIntakeMeals(handler, element, -1);
    return last != nullptr ? last->GetFoodlistItemKey() : -1;
}

int CRecipeReportCutCopyPasteHandler::PasteMeal(CXTPReportControl*, CFoodlistDocumentReportHandler& handler,
                                                xmldom::Element element)
{
    // As with a day, the last food added answers for the whole meal.
    CFoodlistItem* last = PasteMealItems(handler, element, -1);
    return last != nullptr ? last->GetFoodlistItemKey() : -1;
}

int CRecipeReportCutCopyPasteHandler::PasteItem(CXTPReportControl*, CFoodlistDocumentReportHandler& handler,
                                                xmldom::Element element, int position)
{
    // The meal type 0 has no effect here, because it is set only together with an intake key other
    // than -1.
    CFoodlistItem* item = PasteItemElement(handler, element, 0, -1, position);
    return item != nullptr ? item->GetFoodlistItemKey() : -1;
}

// ---------------------------------------------------------------- pasting into a diet log

int CPersonReportCutCopyPasteHandler::AskReplaceMergeAdd(const std::string& what)
{
    CReplaceMergeAddDialog dialog(AlreadyExistsQuestion(what));
    return dialog.DoModal();
}

int CPersonReportCutCopyPasteHandler::PasteIntakeDay(CFoodlistDocumentReportHandler& handler,
                                                     xmldom::Element element)
{
    auto* log = dynamic_cast<CPersonDietLog*>(handler.GetFoodlist());
    if (log == nullptr)
        return -1;
    const std::string name = Attribute(element, "name");
    // An existing day is matched by its name alone; the date on the clipboard is not compared.
    CFoodlistItem* day = name.empty() ? nullptr : log->FindDayByName(name);
    bool replacing = false;
    bool made = false;
    if (day != nullptr) {
        switch (AskReplaceMergeAdd(name)) {
        case CReplaceMergeAddDialog::kReplace:
            // Nothing is removed yet. The old foods go at the end, once some of the new ones are
            // in.
            replacing = true;
            break;
        case CReplaceMergeAddDialog::kMerge:
            break;
        case CReplaceMergeAddDialog::kAddDay:
            // The foods go to a fresh day named and dated by the log, and the day that was found
            // stays untouched.
            day = AddNextDay(*log);
            made = true;
            break;
        default:
            // Nothing pasted: a dragged day stays where it came from.
            return -1;
        }
    } else {
        // The day keeps its calendar date: noon of it, so that no time zone
        // shows it as the day before or after.
        SYSTEMTIME date{};
        // Both a name and a readable date are needed to make the day. An existing day has its own,
        // so this is checked in this branch only.
        if (name.empty() || !ReadDate(Attribute(element, "createDate"), date)) {
            SkipItemsOf(element, &PasteSkips::unreadable);
            return -1;
        }
        date.wHour = 12;
        day = AddDay(*log, name, date);
        made = true;
        // Only a day made from the element takes over its flag; a day that is merged into or
        // replaced keeps its own setting.
        if (day != nullptr && Attribute(element, "includeInAnalysis") == "0")
            day->SetIncludedInAnalysis(false);
    }
    CFoodlist* meals = day != nullptr ? day->GetFoodlist() : nullptr;
    if (meals == nullptr)
        return -1;
    // Must be read before the paste, or the new foods would be in the list of those to remove.
    const std::vector<int> replaced = replacing ? FoodKeys(*meals, -1) : std::vector<int>();
    // Nothing added is a failure when the element held foods or the old ones were to be replaced,
    // so replacing with an empty day leaves the old foods in place. A new or merged day whose
    // element is empty passes.
    if (PasteIntakeMeals(handler, element, day->GetKey()) == nullptr && (replacing || HoldsItems(element))) {
        // None of the day's foods could be made: the log stays as it was,
        // and a dragged day stays where it came from.
        if (made)
            log->RemoveFoodlistItem(day->GetFoodlistItemKey(), false);
        return -1;
    }
    // When nothing is being replaced the key list is empty, and the call just drops the day's
    // meals that hold no foods.
    RemoveReplacedFoods(*meals, replaced, -1);
    return day->GetFoodlistItemKey();
}

int CPersonReportCutCopyPasteHandler::PasteMeal(CXTPReportControl* control,
                                                CFoodlistDocumentReportHandler& handler,
                                                xmldom::Element element)
{
    const std::vector<xmldom::Element> items = element.GetChildElements();
    int mealType = 0;
    // A meal without items has no type to read, since the type stands on the items.
    if (items.empty())
        return -1;
    // The first item speaks for the meal when looking for an existing one; the items themselves
    // are still pasted under their own types.
    if (!ReadInteger(Attribute(items.front(), "mealType"), mealType)) {
        SkipItemsOf(element, &PasteSkips::unreadable);
        return -1;
    }
    CPersonDietLog* log = nullptr;
    // The selected row picks the day that receives the meal. The clipboard says nothing about it.
    CFoodlistItem* day = SelectedDay(control, handler, log, nullptr);
    CFoodlist* meals = day != nullptr ? day->GetFoodlist() : nullptr;
    if (meals == nullptr) {
        SkipItemsOf(element, &PasteSkips::noDay);
        return -1;
    }
    int index = -1;
    std::vector<int> replaced;
    // When the day holds no meal of this type there is nothing to ask, and the foods go straight
    // in.
    if (CFoodlistItem* held = meals->FindFoodlistItemByMealType(mealType, index, false)) {
        switch (AskReplaceMergeAdd(CMeal::GetMealTypeText(mealType))) {
        case CReplaceMergeAddDialog::kReplace: {
            // Pasted onto itself: replacing would lose the meal.
            int pastedKey = 0;
            // Only replacing is stopped for a meal pasted onto itself; merging it is allowed and
            // adds its foods again.
            if (ReadInteger(Attribute(element, "itemKey"), pastedKey) && pastedKey == held->GetKey())
                return -1;
            replaced = FoodKeys(*meals, mealType);
            break;
        }
        case CReplaceMergeAddDialog::kMerge:
            break;
        case CReplaceMergeAddDialog::kAddDay:
            // Both the day and its meals are pointed at the new day, because the paste and the
            // clean-up below work on them. The list of replaced foods stays empty.
            day = AddNextDay(*log);
            meals = day != nullptr ? day->GetFoodlist() : nullptr;
            if (meals == nullptr)
                return -1;
            break;
        default:
            return -1;
        }
    }
    CFoodlistItem* last = PasteMealItems(handler, element, day->GetKey());
    // Returns before the clean-up, so a paste that added nothing leaves the meal to be replaced as
    // it was.
    if (last == nullptr)
        return -1;
    RemoveReplacedFoods(*meals, replaced, mealType);
    // The meal may have come into being only as its foods went in, so it is looked up from the
    // last food added and not taken from the earlier search.
    CFoodlistItem* meal = log->FindMealContaining(last);
    return meal != nullptr ? meal->GetFoodlistItemKey() : -1;
}

int CPersonReportCutCopyPasteHandler::PasteItem(CXTPReportControl* control,
                                                CFoodlistDocumentReportHandler& handler,
                                                xmldom::Element element, int position)
{
    CPersonDietLog* log = nullptr;
    CFoodlistItem* meal = nullptr;
    // One selected row gives both the day and, when it is a meal or lies in one, the meal.
    CFoodlistItem* day = SelectedDay(control, handler, log, &meal);
    if (day == nullptr) {
        SkipItemsOf(element, &PasteSkips::noDay);
        return -1;
    }
    // With a day's own row selected there is no meal, and the item goes in under type 0.
    CFoodlistItem* item = PasteItemElement(handler, element, meal != nullptr ? meal->GetMealType() : 0,
                                           day->GetKey(), position);
    return item != nullptr ? item->GetFoodlistItemKey() : -1;
}
