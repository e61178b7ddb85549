// Writing items into exchange files: one item with the foods it refers to,
// and Export All of the user items a search finds.

#include "exchange/XMLImportExport.h"

#include "exchange/ImportPolicy.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "foodmodel/ProxyBaseFood.h"
#include "foundation/services/ProgressDisplay.h"
#include "foundation/types/SelectionCriteria.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/label/LabelItem.h"
#include "platform/ado/ConnectionState.h"
#include "search/Database.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

constexpr int kDeletableItemsMode = 5;
constexpr int kExportSearchLimit = 1000000;

// Without a message callback installed the text is dropped, so callers must not rely on it alone:
// the export functions also answer false when no file was written.
void Show(const std::string& text)
{
    if (const CImportCallbacks::MessageDisplay& message = CImportCallbacks::Get().message)
        message(text);
}

} // namespace

// The item's element is added to the driver's root, which collects everything in memory until
// WriteFile. False means the item was not added; the caller decides whether that ends the export
// (ExportItem) or only skips the item (ExportItems).
bool CXMLImportExport::AppendItem(CBaseFoodInterface& item, _ConnectionPtr connection, std::string& error)
{
    CXMLBaseFood* handler = m_factory->GetHandler(item.GetDataType(), std::move(connection));
    // An item type without a handler fails with error left as it was, so a caller that shows the
    // text may show an empty reason.
    if (handler == nullptr)
        return false;
    if (!handler->AppendItemNode(item, *m_root, error))
        return false;
    // Nutrients of the user's own are written beside the item, not inside it: the root then gains
    // a second child, "nutrientNode", after the item's element. Without such keys no empty table
    // is added.
    const CLongVector& keys = handler->GetUserNutrientKeys();
    if (keys.GetCount() > 0) {
        auto table = std::make_unique<CXMLDataNode>("nutrientNode");
        for (int i = 0; i < keys.GetCount(); ++i)
            WriteNutrient(static_cast<int>(keys.GetAt(i)), table.get());
        m_root->AddChild(std::move(table));
    }
    return true;
}

// Starts the walk with an empty path. The path holds the foodlists entered and not yet left,
// outermost first.
bool CXMLImportExport::AppendReferencedItems(CFoodlist& foodlist, _ConnectionPtr connection, bool topLevel,
                                             std::string& error)
{
    std::vector<const CFoodlist*> path;
    return AppendReferencedItems(foodlist, connection, topLevel, error, path);
}

// Walks the foodlist depth first. A nested recipe is written itself before the foods it uses; with
// topLevel true that step is left out, because the caller has already appended the recipe's own
// element and it would stand in the file twice.
bool CXMLImportExport::AppendReferencedItems(CFoodlist& foodlist, const _ConnectionPtr& connection,
                                             bool topLevel, std::string& error,
                                             std::vector<const CFoodlist*>& path)
{
    // A foodlist met again inside itself ends that branch as a success, otherwise the recursion
    // would never return. Foodlists are compared by address and only against the open path, so one
    // used in two separate branches is written both times; the import passes over later elements
    // with the same name and key.
    if (std::find(path.begin(), path.end(), &foodlist) != path.end())
        return true;
    if (!topLevel && foodlist.GetDataType() == kRecipeType) {
        // A recipe the database does not give back is left out without an error, and its items are
        // still followed below.
        if (auto recipe = LoadItemFromDB(foodlist.GetKey(), kRecipeType, connection)) {
            if (!AppendItem(*recipe, connection, error))
                return false;
        }
    }
    // Each return from here on must pop this entry again, or a later sibling using the same
    // foodlist would be taken for a circle and left out.
    path.push_back(&foodlist);
    for (int i = 0; i < foodlist.GetFoodlistItemCount(); ++i) {
        CFoodlistItem* item = foodlist.GetFoodlistItem(i);
        if (item == nullptr)
            continue;
        // An inner foodlist is followed in place and not loaded by its item key; the recursive
        // call writes its recipe. An item that calls itself a foodlist but has none falls through
        // and is loaded by key like a plain food.
        if (CFoodlist* inner = item->IsFoodlist() ? item->GetFoodlist() : nullptr) {
            if (!AppendReferencedItems(*inner, connection, false, error, path)) {
                path.pop_back();
                return false;
            }
            continue;
        }
        const CItemKey key = item->GetItemKey();
        // A food that cannot be loaded is passed over silently; only a failure to append one that
        // was loaded stops the walk.
        if (auto food = LoadItemFromDB(key.GetKey(), key.GetDataType(), connection)) {
            if (!AppendItem(*food, connection, error)) {
                path.pop_back();
                return false;
            }
        }
    }
    path.pop_back();
    return true;
}

// Appends the item first, then the foods its kind refers to, and writes the file last. A failure
// before WriteFile leaves the path untouched, while the elements appended so far stay in the root.
bool CXMLImportExport::ExportItem(CBaseFoodInterface& item, _ConnectionPtr connection,
                                  const std::string& path, std::string& error)
{
    if (!AppendItem(item, connection, error))
        return false;
    // The recipe's element was appended just above, hence topLevel is true here.
    if (item.IsFoodlist() && item.GetDataType() == kRecipeType) {
        if (CFoodlist* foodlist = item.GetFoodlist();
            foodlist != nullptr && !AppendReferencedItems(*foodlist, connection, true, error))
            return false;
    } else if (item.GetDataType() == kLabelType) {
        if (auto* label = dynamic_cast<CLabelInterface*>(&item)) {
            for (int i = 0; i < label->GetLabelItemCount(); ++i) {
                CFoodlistItem* labelItem = label->GetLabelItem(i);
                CFoodlist* foodlist = labelItem != nullptr ? labelItem->GetFoodlist() : nullptr;
                // Here topLevel is false: the label's element does not contain the recipe of a
                // label item, so the recipe needs an element of its own.
                if (foodlist != nullptr && !AppendReferencedItems(*foodlist, connection, false, error))
                    return false;
            }
        }
    } else if (item.GetDataType() == kPersonType && item.IsFoodlist()) {
        // A person's meals are foodlists of their own; failures of this
        // branch leave the foods out without failing the export.
        if (CFoodlist* days = item.GetFoodlist()) {
            // The foods lie three levels down: the person's days, the meals of a day, the foodlist
            // of a meal. A missing level is skipped, and the other days and meals are still
            // visited.
            for (int i = 0; i < days->GetFoodlistItemCount(); ++i) {
                CFoodlistItem* day = days->GetFoodlistItem(i);
                CFoodlist* meals = day != nullptr ? day->GetFoodlist() : nullptr;
                for (int m = 0; meals != nullptr && m < meals->GetFoodlistItemCount(); ++m) {
                    CFoodlistItem* meal = meals->GetFoodlistItem(m);
                    if (CFoodlist* foods = meal != nullptr ? meal->GetFoodlist() : nullptr) {
                        // A separate text for each meal keeps these failures out of the caller's
                        // error, which would otherwise carry a message although the export
                        // succeeds.
                        std::string ignored;
                        AppendReferencedItems(*foods, connection, false, ignored);
                    }
                }
            }
        }
    }
    if (WriteFile(path))
        return true;
    error += GetLastError();
    return false;
}

namespace {

// Why no item more can be read: the connection to the database server is
// gone, or (when a read failed: an export only reads, and a full disk or
// a file-size limit alone stops no read) its file has no room for what
// reading it needs (the index of its log); empty when the next may be.
std::string ExportCannotGoOn(const _ConnectionPtr& connection, bool readFailed)
{
    if (connection == nullptr)
        return {};
    if (ado::IsConnectionLost(*connection))
        return "the connection to the database was lost (its server" +
               NamedInConnection(connection, L"server") + " stopped, or stopped answering)";
    if (!readFailed)
        return {};
    if (const std::string room = ado::DescribeMissingRoom(*connection); !room.empty())
        return "the database file cannot be read, " + room;
    return {};
}

} // namespace

// Everything is gathered in one driver and written once at the end, so a cancelled or stopped
// export creates no partial file. Items that fail are named and skipped, and the answer is still
// true when the file was written; false means an empty list, a cancel, a stop or a failed write.
bool ExportItems(const std::string& path, const CProxyBaseFoodList& items, _ConnectionPtr connection,
                 CIProgressDisplay* progress, const CXMLImportTypes& types)
{
    if (items.GetCount() == 0) {
        Show("There were no items of the specified type(s) to export.");
        return false;
    }
    // One step per item, so the bar fills as the items are written.
    if (progress != nullptr)
        progress->SetRange(0, items.GetCount(), 1);
    CXMLImportExport driver;
    driver.WriteNutrientTable();
    int lastCode = 0;
    for (int i = 0; i < items.GetCount(); ++i) {
        CProxyBaseFood proxy;
        if (!items.GetAt(i, proxy))
            continue;
        // The buffer only has to hold the fixed words and two numbers, 42 characters with ten
        // digits each. The name is joined afterwards as a string, so a long one cannot overrun or
        // be cut.
        char status[96];
        std::snprintf(status, sizeof status, "Exporting item %d of %d : ", i + 1, items.GetCount());
        if (progress != nullptr) {
            if (progress->ConfirmCancel(status + proxy.GetName())) {
                Show("The user data export has been cancelled.");
                return false;
            }
            progress->Step();
        }
        const int dataType = proxy.GetDataType();
        // Recipes and ingredients can be exported whatever the types say; persons and labels need
        // their flag. An unsupported kind is not read at all and takes the same path as an item
        // that failed to load.
        const bool supported =
            dataType == CXMLImportExport::kRecipeType || dataType == CXMLImportExport::kIngredientType ||
            (dataType == CXMLImportExport::kPersonType && types.personDocumentsSupported) ||
            (dataType == CXMLImportExport::kLabelType && types.labelDocumentsSupported);
        std::unique_ptr<CBaseFoodInterface> item =
            supported ? driver.LoadItemFromDB(proxy.GetKey(), dataType, connection) : nullptr;
        if (!item) {
            // Every item after it would fail the same way: the export stops
            // at the one that met it, and names it once.
            if (const std::string why = ExportCannotGoOn(connection, true); !why.empty()) {
                Show("The export stopped at " + proxy.GetName() + ": " + why + ". No file was written.");
                return false;
            }
            lastCode = 1;
            Show("Failed to load object. " + proxy.GetName());
            continue;
        }
        lastCode = 0;
        std::string error;
        if (!driver.AppendItem(*item, connection, error)) {
            Show("Failed to load object. Error: " + error);
            continue;
        }
        // Only recipes bring their foods along here; persons and labels are written as their own
        // element alone, unlike in ExportItem. When a food fails, the recipe and the foods
        // appended before it stay in the file.
        if (item->IsFoodlist() && dataType == CXMLImportExport::kRecipeType) {
            if (CFoodlist* foodlist = item->GetFoodlist();
                foodlist != nullptr && !driver.AppendReferencedItems(*foodlist, connection, true, error))
                Show("Failed to load object. Error: " + error);
        }
    }
    // A connection lost on the way fails every item after it: a file
    // without them would pass for the whole export.
    if (const std::string why = ExportCannotGoOn(connection, false); !why.empty()) {
        Show("The export stopped: " + why + ". No file was written.");
        return false;
    }
    if (driver.WriteFile(path)) {
        // The file holds every item that could be loaded; an item that could
        // not be has been named already.
        Show(lastCode == 0 ? "Export completed successfully." : "Export completed with errors.");
        return true;
    }
    // The file's writer said why it could not be written, naming it: once.
    if (driver.GetLastError().empty())
        Show("Error writing " + path + ".");
    return false;
}

// Searches with a copy of the criteria, so the caller's mode and limit are not changed. A failed
// search gives its text to searchFailure when there is one and shows it otherwise, never both; a
// search that finds nothing is reported by ExportItems.
bool ExportUserItems(const std::string& path, const CSelectionCriteria& criteria, _ConnectionPtr connection,
                     CIProgressDisplay* progress, const CXMLImportTypes& types, std::string* searchFailure)
{
    CSelectionCriteria search(criteria);
    search.SetMode(kDeletableItemsMode);
    search.SetSearchLimit(kExportSearchLimit);
    CDatabase database(search);
    CProxyBaseFoodList found;
    bool truncated = false;
    if (!database.Search(connection, std::string(), &found, &truncated)) {
        if (searchFailure != nullptr)
            *searchFailure = database.GetErrorMessage();
        else
            Show(database.GetErrorMessage());
        return false;
    }
    return ExportItems(path, found, std::move(connection), progress, types);
}

// Builds the name from fixed English tables, so it does not change with the user's locale.
// Tuesday, 5 March 2024, 14:07 gives "UserData_0207PM_Tue-Mar-05-2024.qvx".
std::string DefaultExportFileName(const SYSTEMTIME& localTime)
{
    std::tm time{};
    time.tm_year = localTime.wYear - 1900;
    time.tm_mon = localTime.wMonth - 1;
    time.tm_mday = localTime.wDay;
    time.tm_hour = localTime.wHour;
    time.tm_min = localTime.wMinute;
    time.tm_wday = localTime.wDayOfWeek;
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Hours 0 and 12 both give remainder 0 and are written as 12, told apart by AM and PM; 13
    // becomes 1.
    const int hour12 = time.tm_hour % 12 == 0 ? 12 : time.tm_hour % 12;
    char text[64];
    // The clamps keep the table lookups in bounds for a time that was never filled in: month 0
    // becomes index -1 and is written as "Jan". The weekday is taken from the given time and not
    // worked out from the date.
    std::snprintf(text, sizeof text, "UserData_%02d%02d%s_%s-%s-%02d-%04d.qvx", hour12, time.tm_min,
                  time.tm_hour < 12 ? "AM" : "PM", kDays[std::clamp(time.tm_wday, 0, 6)],
                  kMonths[std::clamp(time.tm_mon, 0, 11)], time.tm_mday, localTime.wYear);
    return text;
}
