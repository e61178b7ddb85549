/*
 * Converts one person between memory and a "person" element of an exchange file, in both
 * directions. Writing runs from AppendItemNode through WriteNode, which puts plain fields down as
 * attributes, longer texts as child elements and the logs as nested elements. Reading runs from
 * CreateObject, which stores the connection and finds or makes the person, through ReadNode, which
 * fills it section by section and validates it last. Element and attribute names are the contract
 * between the two directions, so renaming one on the writing side needs the same change on the
 * reading side. Failures come back as false, and the reader explains several of them in the
 * caller's error string.
 */
#include "exchange/XMLPerson.h"

#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foundation/persist/Frame.h"
#include "foundation/text/DateText.h"
#include "persons/ExerciseDay.h"
#include "persons/ExerciseListItem.h"
#include "persons/Person.h"
#include "persons/PersonMeal.h"
#include "persons/PersonTrackingItem.h"
#include "platform/win/TextConversion.h"
#include "refdata/records/BasicNutrientList.h"

namespace {

// Unit selectors handed to the Get methods of the profile's weight and height values, not
// conversion factors. Both are 1, but they belong to different value types and are not
// interchangeable.
constexpr int kKilograms = 1;
constexpr int kCentimetres = 1;

// Puts a text into a child element of its own instead of an attribute. The child is created for an
// empty text too, so a caller that wants no element has to test the text first, as WriteTracking
// does.
void AddText(CXMLDataNode& node, const char* name, const std::string& text)
{
    auto child = std::make_unique<CXMLDataNode>(name);
    child->SetText(text);
    node.AddChild(std::move(child));
}

} // namespace

// The cast is checked at run time and yields null for a null pointer as well as for another kind
// of food, so callers need a single test for both cases.
CPerson* CXMLPerson::ToPerson(CBaseFoodInterface* food)
{
    return dynamic_cast<CPerson*>(food);
}

// Fills the person in item or, when item is empty, a new one. The caller's pointer holds a new
// person only on success; a person that was passed in stays in place on failure, with whatever had
// been read into it by then.
bool CXMLPerson::CreateObject(std::unique_ptr<CBaseFoodInterface>& item, CXMLDataNode& element,
                              _ConnectionPtr connection, std::string& error)
{
    if (element.GetName() != GetElementName()) {
        error = "Not a person";
        return false;
    }
    // Has to precede ReadNode, which fetches the connection again through GetConnection when the
    // person needs a free key.
    SetConnection(std::move(connection));
    // Remembered before item is filled, because afterwards a new person could not be told from the
    // caller's own, and only a new one may be discarded on failure.
    const bool created = !item;
    if (created) {
        item = CBaseFoodInterfaceFactory().CreateNew(kDataType);
        // The factory returns the general food interface, so the result is checked for being a
        // person before anything is read into it.
        if (!item || ToPerson(item.get()) == nullptr) {
            item.reset();
            error = "Unable to create new Person object.";
            return false;
        }
    }
    // An item supplied by the caller may be another kind of food. It then fails here with no error
    // text and is left unchanged. ReadNode receives error as its log and appends to what is
    // already there.
    CPerson* person = ToPerson(item.get());
    if (person != nullptr && ReadNode(element, *person, error))
        return true;
    if (created)
        item.reset();
    return false;
}

// Builds the element apart from the tree and hands it to the parent as the last step. A failure at
// any point before that drops the half-written element and leaves the parent as it was.
bool CXMLPerson::AppendItemNode(CBaseFoodInterface& item, CXMLDataNode& parent, std::string&)
{
    CPerson* person = ToPerson(&item);
    if (person == nullptr)
        return false;
    auto node = std::make_unique<CXMLDataNode>(GetElementName());
    if (!WriteNode(*node, *person))
        return false;
    parent.AddChild(std::move(node));
    return true;
}

// ---- writing ----

bool CXMLPerson::WriteNode(CXMLDataNode& node, CBaseFood& item)
{
    // The common food part goes first and the person's sections follow. False from the base part,
    // the diet log or the profile fails the whole person, while the tracking and exercise writers
    // return nothing and cannot stop it.
    if (!CXMLBaseFood::WriteNode(node, item))
        return false;
    CPerson* person = ToPerson(&item);
    if (person == nullptr)
        return false;
    node.SetAttribute("firstName", person->GetFirstName());
    node.SetAttribute("lastName", person->GetLastName());
    node.SetAttribute("addressLine1", person->GetAddressLine1());
    node.SetAttribute("addressLine2", person->GetAddressLine2());
    node.SetAttribute("city", person->GetCity());
    node.SetAttribute("state", person->GetState());
    node.SetAttribute("postalCode", person->GetZIPCode());
    node.SetAttribute("country", person->GetCountry());
    node.SetAttribute("phoneNumber", person->GetPhone());
    node.SetAttribute("faxNumber", person->GetFax());
    node.SetAttribute("email", person->GetEmail());
    // A year of 0 marks a birth date that is not set. The attribute is then left out, and the
    // reader keeps the date the person already has.
    const SYSTEMTIME birthDate = person->GetBirthDate();
    if (birthDate.wYear != 0)
        node.SetAttribute("birthDate", DateOnly(birthDate));
    // These three texts are written even when empty, so that reading the element back also clears
    // an older text in an existing person.
    AddText(node, "allergies", person->GetAllergies());
    AddText(node, "physicianNames", person->GetPhysicianNames());
    AddText(node, "dietaryRestrictions", person->GetDietaryRestrictions());
    WriteTracking(node, *person);
    if (!WriteIntakeDays(node, *person))
        return false;
    WriteExerciseDays(node, *person);
    return WriteProfile(node, *person);
}

// Writes one element per tracking entry. A missing list counts as an empty one and adds nothing.
void CXMLPerson::WriteTracking(CXMLDataNode& node, CPerson& person)
{
    CPersonTrackingList* list = person.GetTrackingList();
    for (int i = 0; list != nullptr && i < list->GetCount(); ++i) {
        const CPersonTrackingItem& entry = *list->GetAt(i);
        auto element = std::make_unique<CXMLDataNode>("personTracking");
        element->SetAttribute("date", DateOnly(entry.GetCreateDate()));
        if (!entry.GetMedications().empty())
            AddText(*element, "medications", entry.GetMedications());
        if (!entry.GetNotes().empty())
            AddText(*element, "notes", entry.GetNotes());
        element->SetAttribute("BPSystolic", entry.GetBPSystolic());
        element->SetAttribute("BPDiastolic", entry.GetBPDiastolic());
        element->SetAttribute("weight_kg", entry.GetWeight());
        // The attribute names of the laboratory values come from the column names, here and in
        // ReadTracking. Renaming a column therefore changes the file format, and values in older
        // files would no longer be found.
        for (int lab = 0; lab < CPersonTrackingItem::kLabValueCount; ++lab)
            element->SetAttribute(win::WideToUtf8(CPersonTrackingItem::GetLabValueColumn(lab)),
                                  entry.GetLabValue(lab));
        node.AddChild(std::move(element));
    }
}

// Walks three levels: the days, the meals in a day's list and the foods in a meal's list. A day
// with two foods in one meal and one food in another gives one IntakeDay holding two Meal elements
// and three MealItem elements. A day or meal without a list ends the method with false; days
// already added to node go away with it when AppendItemNode drops the element.
bool CXMLPerson::WriteIntakeDays(CXMLDataNode& node, CPerson& person)
{
    for (int i = 0; i < person.GetIntakeCount(); ++i) {
        CFoodlistItem* day = person.GetIntakeItem(i);
        CFoodlist* intake = day != nullptr ? day->GetFoodlist() : nullptr;
        if (intake == nullptr)
            return false;
        auto element = std::make_unique<CXMLDataNode>("IntakeDay");
        element->SetAttribute("name", day->GetNameOfKind(0));
        element->SetAttribute("createDate", DateOnly(day->GetCreateDate(true)));
        element->SetAttribute("IncludeIntake", day->IsIncludedInAnalysis());
        for (int m = 0; m < intake->GetFoodlistItemCount(); ++m) {
            CFoodlist* meal = intake->GetFoodlistItem(m)->GetFoodlist();
            if (meal == nullptr)
                return false;
            auto mealElement = std::make_unique<CXMLDataNode>("Meal");
            for (int f = 0; f < meal->GetFoodlistItemCount(); ++f) {
                CFoodlistItem& food = *meal->GetFoodlistItem(f);
                auto foodElement = std::make_unique<CXMLDataNode>("MealItem");
                foodElement->SetAttribute("mealType", food.GetMealType());
                foodElement->SetAttribute("itemYieldKey", food.GetYieldKey());
                foodElement->SetAttribute("itemKey", food.GetKey());
                foodElement->SetAttribute("itemDataType", food.GetItemDataType());
                foodElement->SetAttribute("ItemName", food.GetNameOfKind(0));
                foodElement->SetAttribute("itemUlvoCode", food.GetUlvoCode());
                const CQuantity quantity = food.GetAmountQuantity();
                foodElement->SetAttribute("itemQuantity", quantity.GetValue());
                // The text is optional beside the number, and its absence tells the reader to set
                // the numeric quantity alone.
                if (quantity.HasText())
                    foodElement->SetAttribute("itemQuantityText", quantity.GetText());
                foodElement->SetAttribute("itemMeasureKey", food.GetAmountMeasureKey());
                if (!food.GetNote().empty())
                    AddText(*foodElement, "itemMemo", food.GetNote());
                mealElement->AddChild(std::move(foodElement));
            }
            element->AddChild(std::move(mealElement));
        }
        node.AddChild(std::move(element));
    }
    return true;
}

// A day that cannot be had is skipped and the rest are still written, unlike in the diet log,
// where it fails the person.
void CXMLPerson::WriteExerciseDays(CXMLDataNode& node, CPerson& person)
{
    for (int i = 0; i < person.GetExerciseDayCount(); ++i) {
        CExerciseDay* day = person.GetExerciseDay(i);
        if (day == nullptr)
            continue;
        auto element = std::make_unique<CXMLDataNode>("ExerciseDay");
        element->SetAttribute("name", day->GetName());
        element->SetAttribute("createDate", day->GetCreateDate());
        element->SetAttribute("modifyDate", day->GetModifyDate());
        for (int j = 0; j < day->GetItemCount(); ++j) {
            const CExerciseListItem& activity = *day->GetItem(j);
            auto itemElement = std::make_unique<CXMLDataNode>("ExerciseItem");
            itemElement->SetAttribute("activityKey", static_cast<long>(activity.GetKey()));
            itemElement->SetAttribute("activityName", activity.GetName());
            itemElement->SetAttribute("durationMinutes", activity.GetDuration());
            element->AddChild(std::move(itemElement));
        }
        node.AddChild(std::move(element));
    }
}

// Profile values become attributes of the person element itself; the energy split and the
// recommendation overrides become children. An invalid profile is refused before any of this is
// written.
bool CXMLPerson::WriteProfile(CXMLDataNode& node, CPerson& person)
{
    const CPersonProfile& profile = person.GetProfile();
    if (!profile.IsValid())
        return false;
    // A weight that is not valid is written as -1, so the three weight attributes are present in
    // each written profile. ReadProfile passes the number to SetRawValue without converting it.
    const auto weight = [](const CWeightValue& value) {
        return value.IsValid() ? value.Get(kKilograms) : -1.0;
    };
    node.SetAttribute("weight_kg", weight(profile.GetCurrentWeight()));
    node.SetAttribute("desiredWeight_kg", weight(profile.GetDesiredWeight()));
    node.SetAttribute("ratePerWeek_kg", weight(profile.GetGainLossWeight()));
    node.SetAttribute("height_cm", profile.GetHeight().Get(kCentimetres));
    node.SetAttribute("age_months", profile.GetAge().GetMonths());
    node.SetAttribute("genderKey", profile.GetGender().GetRawValue());
    node.SetAttribute("activityLevelKey", profile.GetActivityLevel().GetValue());
    node.SetAttribute("countryKey", profile.GetRecommendationMethod());
    node.SetAttribute("isGain", profile.IsGain());
    node.SetAttribute("calcProteinByWeight", profile.GetCalcProteinByWeight());
    node.SetAttribute("standardProfileKey", profile.GetStandardProfileKey());
    const CEnergyDistribution& split = profile.GetEnergyDistribution();
    // An invalid split is left out altogether, and a reader that finds no such element keeps the
    // split its profile already has.
    if (split.IsValid()) {
        auto element = std::make_unique<CXMLDataNode>("SourceOfCalories");
        element->SetAttribute("carbs", split.GetCarbohydrate());
        element->SetAttribute("totalFat", split.GetFat());
        element->SetAttribute("monoFat", split.GetMonounsaturatedFat());
        element->SetAttribute("polyFat", split.GetPolyunsaturatedFat());
        element->SetAttribute("saturatedFat", split.GetSaturatedFat());
        element->SetAttribute("protein", split.GetProtein());
        node.AddChild(std::move(element));
    }
    CNutrientList* overrides = person.GetRecommendationOverrides();
    for (int i = 0; overrides != nullptr && i < overrides->GetCount(); ++i) {
        // A negative value means that there is no override for the nutrient. Zero is a real
        // override and is written: of the values -1, 0 and 12.5, the last two travel.
        const CNutrientValueEntry* entry = overrides->GetAt(i);
        if (entry == nullptr || entry->GetValue() < 0)
            continue;
        auto element = std::make_unique<CXMLDataNode>("nutrientData");
        element->SetAttribute("nutrientId", static_cast<int>(entry->GetKey()));
        element->SetAttribute("value", entry->GetValue());
        node.AddChild(std::move(element));
    }
    return true;
}

// ---- reading ----

bool CXMLPerson::ReadNode(CXMLDataNode& node, CBaseFood& item, std::string& log)
{
    // The type is checked before the base part reads anything, so another kind of food is refused
    // unchanged. After that, sections are stored straight into the person as they are read, and a
    // later failure does not undo the earlier ones.
    CPerson* person = ToPerson(&item);
    if (person == nullptr || !CXMLBaseFood::ReadNode(node, item, log))
        return false;
    std::string text;
    const bool first = node.GetAttribute("firstName", text);
    if (first)
        person->SetFirstName(text);
    const bool last = node.GetAttribute("lastName", text);
    if (last)
        person->SetLastName(text);
    // Fallback for an element with neither name attribute: the description serves as both the full
    // name and the last name. One of the two attributes is enough to switch it off.
    if (!first && !last && node.GetAttribute("description", text)) {
        person->SetName(text);
        person->SetLastName(text);
    }
    using Setter = void (CPerson::*)(std::string);
    // Pairs each attribute with the setter that receives it, so a further contact field needs one
    // more row here and a matching line in WriteNode. An absent attribute leaves its field as it
    // was.
    const std::pair<const char*, Setter> contacts[] = {
        {"addressLine1", &CPerson::SetAddressLine1},
        {"addressLine2", &CPerson::SetAddressLine2},
        {"city", &CPerson::SetCity},
        {"state", &CPerson::SetState},
        {"postalCode", &CPerson::SetZIPCode},
        {"country", &CPerson::SetCountry},
        {"phoneNumber", &CPerson::SetPhone},
        {"faxNumber", &CPerson::SetFax},
        {"email", &CPerson::SetEmail},
    };
    for (const auto& [name, setter] : contacts)
        if (node.GetAttribute(name, text))
            (person->*setter)(text);
    SYSTEMTIME birthDate{};
    if (node.GetAttribute("birthDate", birthDate))
        person->SetBirthDate(birthDate);
    const std::pair<const char*, Setter> texts[] = {
        {"allergies", &CPerson::SetAllergies},
        {"physicianNames", &CPerson::SetPhysicianNames},
        {"dietaryRestrictions", &CPerson::SetDietaryRestrictions},
    };
    for (const auto& [name, setter] : texts)
        if (CXMLDataNode* child = node.FindFirstChild(name))
            (person->*setter)(child->GetText());
    ReadTracking(node, *person);
    // The reader of the diet log returns no text of its own, so the message is added here.
    // ReadProfile writes its own message, which is why its failure is simply passed on below.
    if (!ReadIntakeDays(node, *person)) {
        log += "Invalid Person: unable to import intake.";
        return false;
    }
    ReadExerciseDays(node, *person);
    for (CXMLDataNode* data = node.FindFirstChild("nutrientData"); data != nullptr;
         data = node.FindNextChild("nutrientData")) {
        int key = 0;
        // Starts negative and is tested again after reading, so the rule of the writer holds here
        // too: negative values set no override, zero does.
        double value = -1;
        if (data->GetAttribute("nutrientId", key) && data->GetAttribute("value", value) && value >= 0)
            person->SetRecommendationOverride(key, value, -1.0);
    }
    if (!ReadProfile(node, *person, log))
        return false;

    // Validation waits until all sections are in, so that it judges the finished person. A failure
    // leads to a second attempt under a new key, provided the present key is below 2000000;
    // otherwise the error text is reported at once.
    if (person->Validate())
        return true;
    if (person->GetKey() < 2000000) {
        // A key of the shipped range is not this database's: the person
        // takes a free key of its own.
        _ConnectionPtr connection;
        // Fallback used when there is no connection or the request for a free key throws: key 1500
        // becomes 2001500. If the request throws, the assignment does not take place and this
        // value stays.
        long key = person->GetKey() + 2000000;
        if (GetConnection(connection)) {
            try {
                key = CPersist::GetNewPrimaryKey(connection, L"BaseFoodName", L"PrimaryKey");
            } catch (...) {
                // The exception ends here and the import goes on with the fallback key. The log
                // can therefore hold text even though the person is read successfully.
                log += "No free key for the person. ";
            }
        }
        // The reference number for the nutrients has to follow the key, so both take the same new
        // value before the second validation.
        person->SetNutrientRefNum(static_cast<int>(key));
        person->SetKey(static_cast<int>(key));
        if (person->Validate())
            return true;
    }
    log += person->GetErrorText();
    return false;
}

// Adds one entry to the person for each dated element. Values missing from the element keep what a
// newly constructed entry holds.
void CXMLPerson::ReadTracking(CXMLDataNode& node, CPerson& person)
{
    for (CXMLDataNode* element = node.FindFirstChild("personTracking"); element != nullptr;
         element = node.FindNextChild("personTracking")) {
        auto entry = std::make_unique<CPersonTrackingItem>();
        SYSTEMTIME date{};
        // An entry without a readable date is dropped without a message, and reading goes on with
        // the next one.
        if (!element->GetAttribute("date", date))
            continue;
        entry->SetCreateDate(date);
        if (CXMLDataNode* child = element->FindFirstChild("medications"))
            entry->SetMedications(child->GetText());
        if (CXMLDataNode* child = element->FindFirstChild("notes"))
            entry->SetNotes(child->GetText());
        int number = 0;
        double value = 0;
        if (element->GetAttribute("BPSystolic", number))
            entry->SetBPSystolic(number);
        if (element->GetAttribute("BPDiastolic", number))
            entry->SetBPDiastolic(number);
        if (element->GetAttribute("weight_kg", value))
            entry->SetWeight(value);
        for (int lab = 0; lab < CPersonTrackingItem::kLabValueCount; ++lab)
            if (element->GetAttribute(win::WideToUtf8(CPersonTrackingItem::GetLabValueColumn(lab)), value))
                entry->SetLabValue(lab, value);
        person.AddTrackingItem(std::move(entry));
    }
}

// Replaces the person's diet log with the days in the file. The old days are removed first, even
// when the file has none, so importing the same person twice does not double them.
bool CXMLPerson::ReadIntakeDays(CXMLDataNode& node, CPerson& person)
{
    while (person.GetIntakeCount() > 0)
        person.RemoveIntakeAt(0);
    CPersonDietLog* log = person.GetDietLog();
    // A person without a diet log can still be read if the file has no days to store; otherwise
    // the days would be lost, so the result is false.
    if (log == nullptr)
        return node.FindFirstChild("IntakeDay") == nullptr;
    for (CXMLDataNode* element = node.FindFirstChild("IntakeDay"); element != nullptr;
         element = node.FindNextChild("IntakeDay")) {
        std::string name;
        // The defaults for a day whose attributes are missing: an empty name, the person's own
        // creation date, and inclusion in the analysis.
        SYSTEMTIME date = person.GetCreateDate(false);
        bool included = true;
        element->GetAttribute("name", name);
        element->GetAttribute("createDate", date);
        element->GetAttribute("IncludeIntake", included);
        std::unique_ptr<CFoodlistItem> day = log->CreateIntake(-1, name, date);
        if (!day)
            return false;
        day->SetIncludedInAnalysis(included);
        CFoodlist* intake = day->GetFoodlist();
        // Collects failures within the day instead of leaving at once. The remaining foods are
        // still read and the day is still offered to the person, but the method then returns false
        // and later days are not read.
        bool failed = intake == nullptr;
        for (CXMLDataNode* meal = element->FindFirstChild("Meal"); meal != nullptr && intake != nullptr;
             meal = element->FindNextChild("Meal")) {
            for (CXMLDataNode* food = meal->FindFirstChild("MealItem"); food != nullptr;
                 food = meal->FindNextChild("MealItem")) {
                int mealType = 0;
                int yieldKey = 0;
                int key = 0;
                int dataType = 0;
                std::string itemName;
                int code = 0;
                double quantity = 0;
                int measureKey = 0;
                // These eight attributes are required. One missing, such as itemMeasureKey,
                // rejects that food and with it the whole import, while the quantity text and the
                // memo may be absent.
                if (!food->GetAttribute("mealType", mealType) ||
                    !food->GetAttribute("itemYieldKey", yieldKey) || !food->GetAttribute("itemKey", key) ||
                    !food->GetAttribute("itemDataType", dataType) ||
                    !food->GetAttribute("ItemName", itemName) || !food->GetAttribute("itemUlvoCode", code) ||
                    !food->GetAttribute("itemQuantity", quantity) ||
                    !food->GetAttribute("itemMeasureKey", measureKey)) {
                    failed = true;
                    continue;
                }
                std::unique_ptr<CFoodlistItem> mealItem = CPersonMealItemFactory().CreateNewItem();
                if (!mealItem) {
                    failed = true;
                    continue;
                }
                mealItem->SetItemKey(key, yieldKey, dataType);
                mealItem->SetIntakeKey(day->GetKey());
                // Meal types below 1 are folded into 0: -1 becomes 0, while 3 stays 3.
                mealItem->SetMealType(mealType < 1 ? 0 : mealType);
                mealItem->SetName(itemName);
                mealItem->SetUlvoCode(code);
                mealItem->SetAmountQuantity(quantity);
                std::string quantityText;
                if (food->GetAttribute("itemQuantityText", quantityText))
                    mealItem->SetAmountQuantityText(quantityText);
                mealItem->SetAmountMeasureKey(measureKey);
                if (CXMLDataNode* memo = food->FindFirstChild("itemMemo"))
                    mealItem->SetNote(memo->GetText());
                // No meal object is built here. The foods go straight into the day's list, and the
                // meal type set above is what records the meal they belong to.
                if (!intake->AddFoodlistItem(mealItem, CFoodlist::kAppend, -1))
                    failed = true;
            }
        }
        if (!person.AddDietLogItem(day, CFoodlist::kAppend, -1))
            failed = true;
        if (failed)
            return false;
    }
    return true;
}

// Works leniently: a day that cannot be created is skipped, an activity that is not valid is left
// out, and a person without an exercise log ignores the whole section. None of this fails the
// import.
void CXMLPerson::ReadExerciseDays(CXMLDataNode& node, CPerson& person)
{
    CExerciseLog* log = person.GetExerciseLog();
    if (log == nullptr)
        return;
    for (CXMLDataNode* element = node.FindFirstChild("ExerciseDay"); element != nullptr;
         element = node.FindNextChild("ExerciseDay")) {
        std::string name;
        SYSTEMTIME date = person.GetCreateDate(false);
        element->GetAttribute("name", name);
        element->GetAttribute("createDate", date);
        std::unique_ptr<CExerciseListItem> entry = log->CreateDay(-1, name, date);
        if (!entry)
            continue;
        // Copied before the day is handed over, because AddExerciseItem may take the object out of
        // the pointer, and the activities below still need the key.
        const long dayKey = entry->GetKey();
        person.AddExerciseItem(entry, 0, -1);
        CExerciseDayItemFactory factory;
        for (CXMLDataNode* itemElement = element->FindFirstChild("ExerciseItem"); itemElement != nullptr;
             itemElement = element->FindNextChild("ExerciseItem")) {
            std::unique_ptr<CExerciseListItem> activity = factory.CreateItem();
            if (!activity)
                continue;
            long key = 0;
            std::string activityName;
            int minutes = 0;
            if (itemElement->GetAttribute("activityKey", key))
                activity->SetKey(key);
            if (itemElement->GetAttribute("activityName", activityName))
                activity->SetName(activityName);
            if (itemElement->GetAttribute("durationMinutes", minutes))
                activity->SetDuration(minutes);
            // Activities are added to the log, not to the day object, so this key is what ties
            // them to their day. It is set before the validity check so that the check sees the
            // complete item.
            activity->SetDayKey(dayKey);
            if (activity->IsValid(true))
                log->AddItem(activity, 0, -1);
        }
    }
}

// Works on a copy of the person's profile and stores it back only if it is valid at the end.
// Attributes missing from the file thus keep their present values, and a failure leaves the old
// profile in place.
bool CXMLPerson::ReadProfile(CXMLDataNode& node, CPerson& person, std::string& log)
{
    CPersonProfile profile = person.GetProfile();
    double value = 0;
    int number = 0;
    bool flag = false;
    if (node.GetAttribute("weight_kg", value))
        profile.GetCurrentWeight().SetRawValue(value);
    double desired = 0;
    double rate = 0;
    // The desired weight and the weekly rate are taken as a pair. If the file has just one of
    // them, both keep their former values.
    if (node.GetAttribute("desiredWeight_kg", desired) && node.GetAttribute("ratePerWeek_kg", rate)) {
        profile.GetDesiredWeight().SetRawValue(desired);
        profile.GetGainLossWeight().SetRawValue(rate);
    }
    if (node.GetAttribute("height_cm", value))
        profile.GetHeight().SetRawValue(value);
    // The file holds months but the profile's raw age is in years: 30 months become 2.5. Reading
    // into a double keeps the fraction that an integer division would cut off.
    if (node.GetAttribute("age_months", value))
        profile.GetAge().SetRawValue(value / 12);
    if (node.GetAttribute("genderKey", number))
        profile.SetGender(number);
    if (node.GetAttribute("activityLevelKey", number))
        profile.SetActivityLevel(number);
    if (node.GetAttribute("isGain", flag))
        profile.SetGain(flag);
    if (node.GetAttribute("calcProteinByWeight", flag))
        profile.SetCalcProteinByWeight(flag);
    // Has to come after the height, weight, age, gender and activity level, since it passes their
    // present values on together with the key. Moved further up, it would use those from before
    // the import.
    if (node.GetAttribute("standardProfileKey", number))
        profile.Set(number, profile.GetAge().GetYears(), profile.GetHeight().GetRawValue(),
                    profile.GetCurrentWeight().GetRawValue(), profile.GetGender().GetRawValue(),
                    profile.GetActivityLevel().GetRawValue(), profile.GetRecommendationMethod());
    // Read after the standard profile has been set, so a valid split in the file has the last
    // word. Missing parts count as 0, and a split that is not valid is ignored without failing the
    // profile.
    if (CXMLDataNode* element = node.FindFirstChild("SourceOfCalories")) {
        int carbs = 0, totalFat = 0, monoFat = 0, polyFat = 0, saturatedFat = 0, protein = 0;
        element->GetAttribute("carbs", carbs);
        element->GetAttribute("totalFat", totalFat);
        element->GetAttribute("monoFat", monoFat);
        element->GetAttribute("polyFat", polyFat);
        element->GetAttribute("saturatedFat", saturatedFat);
        element->GetAttribute("protein", protein);
        CEnergyDistribution split;
        split.Set(carbs, totalFat, monoFat, polyFat, saturatedFat, protein);
        if (split.IsValid())
            profile.SetEnergyDistribution(split);
    }
    if (!profile.IsValid()) {
        log += "PersonProfile returned invalid";
        return false;
    }
    person.SetProfile(profile);
    return true;
}
