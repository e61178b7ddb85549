// The application's item loaders: every item a document, a report or an
// exchange file opens is made here, with the defaults a new item takes from
// the user's settings (owner, groups, group flags, label options and page
// layout, comparison profile).

#include "app/UlvoApp.h"

#include "app/ItemSecurityGroups.h"
#include "foodmodel/AuditList.h"
#include "foodmodel/BaseFood.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/Recipe.h"
#include "foundation/errors/ErrorHandler.h"
#include "foundation/types/Codes.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelpage/LabelPageLayout.h"
#include "labelpage/LabelPageLayoutList.h"
#include "persons/ExerciseListItem.h"
#include "persons/Person.h"
#include "platform/mfc/MessageBox.h"
#include "settings/Preferences.h"

#include <sstream>

namespace {

// The allergen flags: 401 Milk to 408 Soybeans, the major ones a recipe
// gives by preference, and 409 Sesame Seeds to 413 Gluten after them.
constexpr int kFirstGroupFlag = 401;
constexpr int kLastGroupFlag = 408;
// An ingredient's loop runs to this flag, so a new one gets all thirteen from 401 to 413. A new
// recipe's loop stops at kLastGroupFlag and touches just the first eight.
constexpr int kLastAllergenFlag = 413;
// The same number CLabelDoc returns from GetDocumentType. SetDefaultLabelOptions compares an
// item's data type with it to tell a label from a recipe.
constexpr int kLabelDataType = 18;
constexpr int kIngredientDataType = 1;
constexpr int kRecipeDataType = 2;
// Keys from here on are the users' own; below it the shipped items.
constexpr int kFirstUserKey = 2000000;

// Runs a loader with the shared progress display when neither a new item nor
// the caller's own display is given.
class CLoaderProgress
{
public:
    CLoaderProgress(CUlvoApp& app, bool newItem, CIProgressDisplay* callers, const char* caption) : m_app(app)
    {
        // A new item starts no display here, and a caller that brought its own keeps it, so
        // Display() stays null in both cases.
        if (!newItem && callers == nullptr) {
            m_display = app.BeginProgress(caption);
            // Kept apart from m_display so that EndProgress follows each BeginProgress, even one
            // that returned null.
            m_began = true;
        }
    }
    // Being a destructor, this also ends the display on the loaders' early returns, such as when
    // no item could be made.
    ~CLoaderProgress()
    {
        if (m_began)
            m_app.EndProgress();
    }
    // A copy would carry m_began along and end the same display twice.
    CLoaderProgress(const CLoaderProgress&) = delete;
    CLoaderProgress& operator=(const CLoaderProgress&) = delete;
    CIProgressDisplay* Display() const { return m_display; }

private:
    CUlvoApp& m_app;
    CIProgressDisplay* m_display = nullptr;
    bool m_began = false;
};

// The recipe's name opens the ingredient statement of a label.
constexpr int kOptRecipeNameInStatement = 519;

// An option value set by the kind the store keeps for the key.
void SetOptionNumber(CLabelOptionStore& option, int key, double value)
{
    // The numbers come in as double so that one call serves each kind of option. A boolean is true
    // for any value but 0, and the integer and enumeration kinds drop a fraction, so 2.7 is stored
    // as 2.
    switch (GetStoreOptionDataType(key)) {
    case kLODataTypeBoolean:
        option.SetBooleanOption(key, value != 0);
        break;
    case kLODataTypeDouble:
        option.SetDoubleOption(key, value);
        break;
    case kLODataTypeInteger:
        option.SetIntegerOption(key, static_cast<std::int32_t>(value));
        break;
    default:
        option.SetEnumerationOption(key, static_cast<std::int32_t>(value));
        break;
    }
}

} // namespace

// The common path of the four item loaders. A key above 0 is read from the database, and any other
// key gives a blank item of the key's data type. New items then get their owner and groups, and an
// audit list is attached when the trail is on. The result is null on failure, with the reason in
// status.
std::unique_ptr<CBaseFoodInterface> CUlvoApp::CreateAndLoadItem(_ConnectionPtr connection,
                                                                const CItemKey& key, bool newItem,
                                                                bool applySecurity, int& status,
                                                                CIProgressDisplay* progress, bool quiet)
{
    CBaseFoodInterfaceFactory factory;
    std::unique_ptr<CAuditList> audits;
    // The list is made before the item, but stays owned here until an item exists. If the load
    // fails, the unique_ptr frees it.
    if (IsAuditTrailEnabled() && m_auditListMaker)
        audits = m_auditListMaker();
    std::unique_ptr<CBaseFoodInterface> item;
    if (key.GetKey() > 0) {
        // newItem may be true together with a real key. The item is then read from the database
        // and still gets a new item's owner and groups below.
        item = factory.AllocAndLoadFromDB(key, newItem, connection, status, progress);
    } else {
        item = factory.CreateNew(key.GetDataType());
        status = item == nullptr ? 1 : 0;
    }
    if (item != nullptr) {
        if (newItem)
            ApplyNewItemGroups(connection, *item, applySecurity);
        if (audits != nullptr) {
            // release() hands the list over to the item's handler. The handler must have it before
            // LoadAudits runs, which is called just for an item with a stored key and an open
            // connection.
            item->GetAuditHandler().SetAuditList(audits.release());
            if (connection != nullptr && key.GetKey() > 0) {
                std::string error;
                item->GetAuditHandler().LoadAudits(connection, key.GetKey(), error);
            }
        }
    } else if (status != 4 && !quiet && !factory.GetErrorText().empty()) {
        // Status 4 passes without a message here, and so does a quiet call. The loaders ask for
        // quiet when the caller brought its own progress display. Either way the caller still gets
        // the null item and the status.
        ReportError("create base food item", "Failed to allocate base food item", factory.GetErrorText(), 1);
    }
    return item;
}

int CUlvoApp::LoadIngredient(_ConnectionPtr connection, const CItemKey& key, bool newItem, bool applySecurity,
                             std::unique_ptr<CBaseFoodInterface>& item, CIProgressDisplay* progress)
{
    const CLoaderProgress shared(*this, newItem, progress, "Loading Ingredient");
    // The starting value is what the caller sees if the factory fails without writing a status of
    // its own.
    int status = 5;
    // Ingredients load without a progress display of their own.
    item = CreateAndLoadItem(connection, key, newItem, applySecurity, status, progress, progress != nullptr);
    if (item == nullptr)
        return status;
    if (newItem) {
        // A new ingredient may hold anything until the user says what it is:
        // every allergen is ticked, the further five as the eight.
        for (int flag = kFirstGroupFlag; flag <= kLastAllergenFlag; ++flag)
            item->SetGroupFlag(flag, true);
    }
    // While m_diskItem is set, the ingredient takes the key, code and reference number kept there
    // in place of those it was loaded with. LoadNutrientValues is given no key, just the
    // connection, so the item must carry its final identity before that call.
    if (m_diskItem.set) {
        item->SetKey(static_cast<int>(m_diskItem.primaryKey));
        item->SetUlvoCode(m_diskItem.makerCode);
        item->SetNutrientRefNum(m_diskItem.nutrientRefNum);
        if (auto* food = dynamic_cast<CBaseFood*>(item.get()); food != nullptr && connection != nullptr) {
            std::string error;
            food->LoadNutrientValues(connection, error);
        }
    }
    return status;
}

int CUlvoApp::LoadRecipe(_ConnectionPtr connection, const CItemKey& key, bool newItem, bool applySecurity,
                         std::unique_ptr<CBaseFoodInterface>& item, CIProgressDisplay* progress)
{
    const CLoaderProgress shared(*this, newItem, progress, "Loading Recipe");
    int status = 5;
    // The caller's display goes first. Otherwise the shared one is used, which is null for a new
    // item.
    CIProgressDisplay* display = progress != nullptr ? progress : shared.Display();
    item = CreateAndLoadItem(connection, key, newItem, applySecurity, status, display, progress != nullptr);
    if (item == nullptr)
        return status;
    // Every claim nutrient has its entry, with the claim the recipe makes now;
    // entries equal to that evaluation are not stored.
    if (auto* recipe = dynamic_cast<CRecipe*>(item.get()))
        recipe->GetNutrientContentClaims().EvaluateAllClaims(*recipe);
    // The comparison is set on stored recipes as well as new ones. The result is not checked, so a
    // profile that fails to load does not stop the recipe from opening.
    const CPreferences* preferences = GetPreferences();
    if (preferences != nullptr && preferences->CompareToProfileObjectKey.IsValid())
        SetRecipeComparison(*item, preferences->CompareToProfileObjectKey);
    if (auto* recipe = dynamic_cast<CRecipe*>(item.get()))
        recipe->SetHACCPHeadingLevel(preferences != nullptr ? preferences->HACCPHeadingLevel : 1);
    // This fills in just what the recipe lacks, so label options and a page layout it already has
    // are kept.
    SetDefaultLabelOptions(*item);
    if (newItem) {
        // The eight flags are cleared first, and then the user's list is ticked. In the other
        // order the clearing would undo the ticks. With a list of 401 and 409, flags 402 to 408
        // end up off and 401 and 409 on.
        for (int flag = kFirstGroupFlag; flag <= kLastGroupFlag; ++flag)
            item->SetGroupFlag(flag, false);
        if (preferences != nullptr) {
            CLongVector keys;
            keys.FromString(preferences->DefaultRecipeAllergenListString);
            for (int i = 0; i < keys.GetCount(); ++i)
                item->SetGroupFlag(static_cast<int>(keys.GetAt(i)), true);
        }
    }
    return status;
}

int CUlvoApp::LoadLabel(_ConnectionPtr connection, const CItemKey& key, bool newItem, bool applySecurity,
                        std::unique_ptr<CBaseFoodInterface>& item, CIProgressDisplay* progress)
{
    const CLoaderProgress shared(*this, newItem, progress, "Loading Label");
    int status = 5;
    CIProgressDisplay* display = progress != nullptr ? progress : shared.Display();
    item = CreateAndLoadItem(connection, key, newItem, applySecurity, status, display, progress != nullptr);
    // Applies to stored labels too: one without label options or a page layout gets the defaults
    // on opening.
    if (item != nullptr)
        SetDefaultLabelOptions(*item);
    return status;
}

int CUlvoApp::LoadPerson(_ConnectionPtr connection, const CItemKey& key, bool newItem, bool applySecurity,
                         std::unique_ptr<CBaseFoodInterface>& item, CIProgressDisplay* progress)
{
    const CLoaderProgress shared(*this, newItem, progress, "Loading Person");
    int status = 5;
    CIProgressDisplay* display = progress != nullptr ? progress : shared.Display();
    item = CreateAndLoadItem(connection, key, newItem, applySecurity, status, display, progress != nullptr);
    // dynamic_cast of a null pointer gives null, so the checks on person below also cover a failed
    // load.
    auto* person = dynamic_cast<CPerson*>(item.get());
    const CPreferences* preferences = GetPreferences();
    // The test is on the key, not on newItem: a person read from a stored key keeps the profile it
    // came with, even when it is opened as new.
    if (person != nullptr && key.GetKey() < 1 && preferences != nullptr) {
        std::istringstream split(preferences->SourceOfCalories);
        int shares[6] = {};
        int read = 0;
        // Reads up to six whole numbers separated by white space and stops at the first thing that
        // is not one. "50 30 20" gives read == 3 and "10,20" gives 1, and in both cases the
        // profile's distribution is left alone.
        while (read < 6 && split >> shares[read])
            ++read;
        if (read == 6) {
            CEnergyDistribution distribution;
            distribution.Set(shares[0], shares[1], shares[2], shares[3], shares[4], shares[5]);
            person->GetProfile().SetEnergyDistribution(distribution);
        }
        person->GetProfile().SetCalcProteinByWeight(preferences->CalcProteinByWeight == 1);
    }
    // A diet log starts with its first day.
    if (person != nullptr && person->GetIntakeCount() == 0)
        person->AddNewDay();
    return status;
}

// Returns 0 with the item set, or 1 with item null after telling the user. With dontLoad the item
// has its duration but no data from the database.
int CUlvoApp::CreateExerciseItem(int duration, const CItemKey& key, bool dontLoad,
                                 CExerciseListItemFactory& factory, std::unique_ptr<CExerciseListItem>& item)
{
    item = key.GetKey() > 0 ? factory.CreateItemFor(key) : factory.CreateItem();
    if (item == nullptr) {
        const std::string text = factory.GetErrorText();
        mfc::AfxMessageBox(text.empty() ? "Failed to create the exercise item." : text, mfc::MB_ICONERROR);
        return 1;
    }
    item->SetDuration(duration);
    if (!dontLoad) {
        std::string error;
        // LoadExerciseItemData counts the other way round from this method: 1 means loaded and
        // valid, 0 means failure. The item is dropped on failure so that the caller does not get a
        // half-filled one.
        if (LoadExerciseItemData(*item, duration, error) == 0) {
            item.reset();
            ReportError("CreateExerciseItem", "Error loading Item", error, 1);
            return 1;
        }
    }
    return 0;
}

int CUlvoApp::LoadExerciseItemData(CBaseExerciseInterface& item, int duration, std::string& error)
{
    _ConnectionPtr connection = OpenDatabaseConnection(0);
    if (connection == nullptr)
        return 0;
    std::string loadError;
    // An activity the database does not hold loads nothing: no item stands
    // for it.
    if (item.LoadFromDB(duration, connection, loadError) == 1 || !item.IsLoaded()) {
        error = loadError;
        return 0;
    }
    return item.IsValid(true) ? 1 : 0;
}

void CUlvoApp::ApplyNewItemGroups(_ConnectionPtr connection, CBaseFoodInterface& item, bool checkSecurity)
{
    // The connection is passed by value, so one opened here serves this method and the caller's
    // own stays as it was.
    if (connection == nullptr)
        connection = OpenDatabaseConnection(0);
    // The owner is set before the preferences are looked at, so an item gets one even when there
    // are no preferences to give it groups.
    item.SetOwnerId(static_cast<int>(GetOwnerId(connection, true)));
    const CPreferences* preferences = GetPreferences();
    if (preferences == nullptr)
        return;
    const int dataType = item.GetItemKey().GetDataType();
    CLongVector groups = preferences->GetDefaultGroups(dataType);
    // A default group the user may not write does not go on the item; the
    // user is told, as when saving.
    if (checkSecurity && connection != nullptr) {
        CLongVector removed;
        std::string error;
        CheckItemSecurityGroups(connection, dataType, GetCurrentUserName(connection), groups, removed, error);
        if (removed.GetCount() > 0)
            MessageBox(RemovedGroupsMessage(removed), mfc::MB_OK | mfc::MB_ICONINFORMATION);
    }
    item.SetGroups(groups);
}

// Returns 0 once the recipe has something to compare with. An item that is not a recipe or an
// invalid key gives 1 and leaves the item unchanged.
int CUlvoApp::SetRecipeComparison(CBaseFoodInterface& item, const CItemKey& key)
{
    auto* recipe = dynamic_cast<CRecipe*>(&item);
    if (recipe == nullptr || !key.IsValid())
        return 1;
    // The users' own persons are loaded; a shipped profile is named by its key.
    if (key.GetKey() < kFirstUserKey || key.GetDataType() != CPerson::kDataType) {
        recipe->SetCompareProfile(key);
        return 0;
    }
    _ConnectionPtr connection = OpenDatabaseConnection(0);
    if (connection == nullptr)
        return 1;
    std::unique_ptr<CBaseFoodInterface> person;
    // Loaded as an existing person, without the security check. As no display is passed,
    // LoadPerson begins one of its own, which runs inside the recipe's when LoadRecipe started
    // one.
    const int status = LoadPerson(connection, key, false, false, person, nullptr);
    if (status != 0 || person == nullptr) {
        // A missing person with status 0 is turned into 1, so that 0 from this method means the
        // comparison was set.
        GetErrorHandler().DisplayError(status != 0 ? status : 1);
        return status != 0 ? status : 1;
    }
    recipe->SetComparePerson(std::move(person));
    return 0;
}

// Builds the options in a fixed order: the user's preferences, the nutrient rows, the extras of a
// label item, then the supplement elements. Without preferences the values from CreateLabelOption
// stand. The result is null when there is no option for the country and type.
std::unique_ptr<CLabelOption> CUlvoApp::CreateDefaultLabelOption(int country, int labelType, bool forLabel)
{
    std::unique_ptr<CLabelOptionStore> option = CreateLabelOption(country, labelType);
    if (option == nullptr)
        return nullptr;
    if (CPreferences* p = GetPreferences()) {
        SetOptionNumber(*option, kOptLabelElementType, p->LabelFormat);
        SetOptionNumber(*option, kOptStyleFormat, p->GetLabelType());
        SetOptionNumber(*option, kOptFootnoteOrientation, p->LabelFootnotePosition);
        // Any setting other than 1 counts as off.
        SetOptionNumber(*option, kOptProgramCalculatesLabelSize, p->LabelProgramCalculatesSize == 1 ? 1 : 0);
        SetOptionNumber(*option, kOptSpacingWidth, p->LabelLogicalWidth);
        SetOptionNumber(*option, kOptWrapTextPercent, p->WrapTextPecent);
        SetOptionNumber(*option, kOptFirstColPercent, p->MainColumnPercent);
        SetOptionNumber(*option, kOptNutrFactsAreaPercent, p->NutritionFactsPercent);
        SetOptionNumber(*option, kOptTitleSize, p->NutritionFactsFontSize);
        // The label languages of the country (rules 0 United States, 1 Canada).
        int first = kOptUSPrimaryLanguage;
        // The United States pair also serves each country other than Canada and Mexico. For
        // Canada, the primary option takes GetLabelLanguage(1, 1) and the secondary takes
        // GetLabelLanguage(2, 1).
        int second = kOptUSSecondaryLanguage;
        int rules = 0;
        if (country == ulvo::kCountryCanada) {
            first = kOptCanadaPrimaryLanguage;
            second = kOptCanadaSecondaryLanguage;
            rules = 1;
        } else if (country == ulvo::kCountryMexico) {
            first = kOptMexicoPrimaryLanguage;
            second = kOptMexicoSecondaryLanguage;
            rules = 3;
        }
        SetOptionNumber(*option, first, p->GetLabelLanguage(1, rules));
        SetOptionNumber(*option, second, p->GetLabelLanguage(2, rules));
    }
    // Comes after the settings above, so that the rows are built with the user's values and
    // languages already in the option.
    option->BuildNutrientRows();
    if (forLabel) {
        option->SetBooleanOption(kOptAllergenPrefixLowerCase, true);
        option->SetBooleanOption(kOptAdditionalAllergenPrefixLowerCase, true);
        option->SetBooleanOption(kOptRecipeNameInStatement, true);
    }
    if (IsSupplementLabelKind(country, labelType))
        option->InitSupplementElements();
    return option;
}

int CUlvoApp::SetDefaultLabelOptions(CBaseFoodInterface& item)
{
    const bool isLabel = item.GetItemKey().GetDataType() == kLabelDataType;
    CPreferences* preferences = GetPreferences();
    // The options must be settled before the page layout, because the default layout below is
    // chosen by their element type.
    if (!item.HasLabelOption()) {
        const int country = preferences != nullptr ? preferences->LabelPrimaryRule : 0;
        const int labelType = preferences != nullptr ? preferences->LabelRule : 1;
        // If no option could be made, the item stays without one, and the layout below is created
        // for element type 0.
        if (std::unique_ptr<CLabelOption> option = CreateDefaultLabelOption(country, labelType, isLabel))
            item.SetLabelOption(option.release());
    }
    if (!item.HasPageLayoutList()) {
        auto list = std::make_unique<CLabelPageLayoutList>();
        const CLabelOption* option = item.GetLabelOption();
        list->CreateDefaultLayout(option != nullptr ? option->GetLabelElementType() : 0);
        // The user's own default layout, when one is kept, replaces the presets.
        if (preferences != nullptr && !preferences->GetDefaultLabelLayout().empty()) {
            // The user's entries are gathered in a list of their own, so the presets are replaced
            // as a whole or not at all.
            CLabelPageLayoutList defaults;
            for (const auto& [objectType, texts] : preferences->GetDefaultLabelLayout()) {
                auto entry = std::make_unique<CLabelPageLayout>(objectType);
                entry->FromText(texts.Layout);
                CLabelObjectRect rect;
                rect.FromText(texts.Size);
                entry->SetRect(rect);
                entry->SetFont(texts.Font);
                // FromText may leave the entry with another object type than the one it was kept
                // under. Such an entry is left out.
                if (entry->GetObjectType() != objectType)
                    continue;
                defaults.Add(entry, true);
            }
            // When no entry was accepted, the preset layout stays, so the item does not end up
            // with an empty page.
            if (defaults.GetCount() > 0)
                list->CopyFrom(defaults);
        }
        item.SetPageLayoutList(list.release());
    }
    return 1;
}
