#include "persons/Person.h"

#include <cctype>

namespace {

bool IsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

void DropLeading(std::string& text, bool (*drop)(char))
{
    std::size_t n = 0;
    while (n < text.size() && drop(text[n]))
        ++n;
    text.erase(0, n);
}

void DropTrailing(std::string& text, bool (*drop)(char))
{
    while (!text.empty() && drop(text.back()))
        text.pop_back();
}

bool IsComma(char c)
{
    return c == ',';
}

std::string TrimmedWhiteSpace(std::string text)
{
    DropLeading(text, IsSpace);
    DropTrailing(text, IsSpace);
    return text;
}

} // namespace

CPerson::CPerson(const CItemKey& itemKey) : CBaseFood(itemKey.GetKey(), itemKey.GetYieldKey(), kDataType) {}

CPerson::~CPerson() = default;

CBaseFoodInterfaceFactory::KindConstructor CPerson::RegisterKind()
{
    return CBaseFoodInterfaceFactory::RegisterKind(
        kDataType, [](const CItemKey& key) -> std::unique_ptr<CBaseFoodInterface> {
            return std::make_unique<CPerson>(key);
        });
}

bool CPerson::CreateLists()
{
    if (!CBaseFood::CreateLists())
        return false;
    const int key = GetKey();
    try {
        auto dietLog = std::make_unique<CPersonDietLog>(key, 1, CPersonDietLog::kDataType);
        if (!dietLog->CreateLists())
            return false;
        dietLog->MakeUserItem();
        m_dietLog = std::move(dietLog);
        m_dietLog->SetName("DietLog");
        auto log = CBaseExerciseInterfaceFactory().Create(CExerciseLog::kDataType,
                                                          CItemKey(key, -1, CExerciseLog::kDataType));
        if (dynamic_cast<CExerciseLog*>(log.get()) == nullptr)
            return false;
        m_exerciseLog.reset(static_cast<CExerciseLog*>(log.release()));
        auto overrides = std::make_unique<CNutrientList>();
        if (!overrides->CreateEntries()) {
            m_dietLog.reset();
            m_exerciseLog.reset();
            return false;
        }
        m_overrides = std::move(overrides);
        m_trackingList = std::make_unique<CPersonTrackingList>(key);
        return true;
    } catch (const std::bad_alloc&) {
        m_dietLog.reset();
        m_exerciseLog.reset();
        m_overrides.reset();
        m_trackingList.reset();
        return false;
    }
}

bool CPerson::CopyFrom(const CBaseFoodInterface& other)
{
    const auto* source = dynamic_cast<const CPerson*>(&other);
    if (source == nullptr || !HasLists() || !source->HasLists())
        return false;
    if (source == this)
        return true;
    if (!CBaseFood::CopyFrom(other))
        return false;
    if (!m_dietLog->CopyFrom(*source->m_dietLog))
        return false;
    if (!m_exerciseLog->Copy(*source->m_exerciseLog))
        return false;
    if (!m_overrides->CopyFrom(*source->m_overrides))
        return false;
    if (!m_trackingList->CopyFrom(*source->m_trackingList))
        return false;
    m_profile = source->m_profile;
    m_firstName = source->m_firstName;
    m_lastName = source->m_lastName;
    m_addressLine1 = source->m_addressLine1;
    m_addressLine2 = source->m_addressLine2;
    m_city = source->m_city;
    m_state = source->m_state;
    m_zipCode = source->m_zipCode;
    m_country = source->m_country;
    m_phone = source->m_phone;
    m_fax = source->m_fax;
    m_email = source->m_email;
    m_birthDate = source->m_birthDate;
    m_physicianNames = source->m_physicianNames;
    m_allergies = source->m_allergies;
    m_dietaryRestrictions = source->m_dietaryRestrictions;
    return true;
}

void CPerson::SetKey(int key)
{
    CBaseFood::SetKey(key);
    if (m_dietLog) {
        m_dietLog->SetKey(key);
        m_dietLog->UpdateParentKeys();
    }
    if (m_exerciseLog) {
        m_exerciseLog->SetKey(key);
        m_exerciseLog->UpdateParentKeys();
    }
    if (m_trackingList)
        m_trackingList->SetKey(key);
}

std::string CPerson::GetName() const
{
    std::string name = m_firstName + " " + m_lastName;
    DropLeading(name, IsComma);
    DropLeading(name, IsSpace);
    DropTrailing(name, IsSpace);
    DropTrailing(name, IsComma);
    return name;
}

void CPerson::SetName(const std::string& name)
{
    std::string trimmed = name;
    DropLeading(trimmed, IsSpace);
    DropLeading(trimmed, IsComma);
    DropTrailing(trimmed, IsSpace);
    DropTrailing(trimmed, IsComma);
    CBaseFood::SetName(trimmed);
    if (m_dietLog)
        m_dietLog->SetName(trimmed);
    if (m_exerciseLog)
        m_exerciseLog->SetName(trimmed);
}

void CPerson::RenameLogs()
{
    const std::string name = GetName();
    if (m_dietLog)
        m_dietLog->SetName(name);
    if (m_exerciseLog)
        m_exerciseLog->SetName(name);
}

void CPerson::SetFirstName(std::string name)
{
    m_firstName = TrimmedWhiteSpace(std::move(name));
    RenameLogs();
}

void CPerson::SetLastName(std::string name)
{
    m_lastName = TrimmedWhiteSpace(std::move(name));
    RenameLogs();
}

void CPerson::SetUlvoCode(int code)
{
    CBaseFood::SetUlvoCode(code);
    if (m_dietLog)
        m_dietLog->SetUlvoCode(code);
}

bool CPerson::Validate()
{
    bool valid = CBaseFood::Validate();
    if (GetName().empty()) {
        m_errorText += " Person name is empty";
        valid = false;
    }
    if (!m_profile.IsValid()) {
        m_errorText += " Person profile is invalid.";
        valid = false;
    }
    if (!HasLists()) {
        m_errorText += " Person lists are missing.";
        return false;
    }
    // A diet log without days is valid: a person starts with none, and the
    // application gives a person it opens without any day a first one.
    if (!m_dietLog->Validate()) {
        m_errorText += " Person diet log is invalid.\n" + m_dietLog->GetErrorText();
        valid = false;
    }
    if (!m_exerciseLog->IsValidList()) {
        m_errorText += " Person exercise log is invalid.\n";
        valid = false;
    }
    if (!m_trackingList->IsValid()) {
        m_errorText += " Person tracking log is invalid.\n";
        valid = false;
    }
    if (m_dietLog->GetKey() != GetKey()) {
        m_errorText += " Dietlog key not the same as Person Key.";
        return false;
    }
    if (m_trackingList->GetKey() != GetKey()) {
        m_errorText += " Tracking list key not the same as Person Key.";
        return false;
    }
    if (m_exerciseLog->GetKey() != GetKey()) {
        m_errorText += " Exercise Log key not the same as Person Key.";
        return false;
    }
    for (int i = m_overrides->GetCount() - 1; i >= 0; --i) {
        const CNutrientValueEntry* entry = m_overrides->GetAt(i);
        if (entry != nullptr && entry->GetValue() < 0)
            m_overrides->Remove(entry->GetKey());
    }
    return valid;
}

// ---------------------------------------------------------------------------
// Diet log and exercise log
// ---------------------------------------------------------------------------

int CPerson::GetIntakeCount() const
{
    return m_dietLog ? m_dietLog->GetFoodlistItemCount() : 0;
}

CFoodlistItem* CPerson::GetIntakeItem(int position) const
{
    return m_dietLog ? m_dietLog->GetFoodlistItem(position) : nullptr;
}

CFoodlist* CPerson::GetIntake(int position) const
{
    CFoodlistItem* entry = GetIntakeItem(position);
    return entry ? entry->GetFoodlist() : nullptr;
}

int CPerson::GetIncludedIntakeCount() const
{
    return m_dietLog ? m_dietLog->GetIncludedItemCount() : 0;
}

bool CPerson::AddDietLogItem(std::unique_ptr<CFoodlistItem>& item, int mode, int index)
{
    return m_dietLog && m_dietLog->AddFoodlistItem(item, mode, index);
}

CFoodlistItem* CPerson::AddDay(const std::string& name, const SYSTEMTIME& date)
{
    if (!m_dietLog)
        return nullptr;
    std::unique_ptr<CFoodlistItem> entry = m_dietLog->CreateIntake(-1, name, date);
    if (!entry)
        return nullptr;
    CFoodlistItem* placed = entry.get();
    if (!AddDietLogItem(entry, CFoodlist::kAppend, -1) || entry)
        return nullptr;
    return placed;
}

CFoodlistItem* CPerson::AddNewDay()
{
    if (!m_dietLog)
        return nullptr;
    SYSTEMTIME date;
    const std::string name = m_dietLog->GetNewDayName(date);
    return AddDay(name, date);
}

int CPerson::RemoveIntakeAt(int position)
{
    return m_dietLog ? m_dietLog->RemoveFoodlistItemAt(position) : -1;
}

void CPerson::SetDayDisplayMode(bool expanded)
{
    for (int i = 0; i < GetIntakeCount(); ++i) {
        if (CFoodlist* day = GetIntake(i))
            day->SetDisplayMode(expanded ? 0 : 1);
    }
}

void CPerson::SetMealDisplayMode(bool expanded)
{
    for (int i = 0; i < GetIntakeCount(); ++i) {
        CFoodlist* day = GetIntake(i);
        if (day == nullptr)
            continue;
        for (int j = 0; j < day->GetFoodlistItemCount(); ++j) {
            if (CFoodlist* meal = day->GetFoodlistItem(j)->GetFoodlist())
                meal->SetDisplayMode(expanded ? 0 : 1);
        }
    }
}

double CPerson::GetDailyIntakeValue(int nutrientKey, int dayIndex, CNutrientFormatOption& request)
{
    if (!m_dietLog)
        return -1;
    request.SetStoredValue(false);
    const int days = GetIntakeCount();
    if (days == 0)
        return -1;
    if (dayIndex < 0 || dayIndex > days)
        return m_dietLog->GetAverageNutrientValue(nutrientKey, CNutrientFormatOption::kStoredElseComputed);
    bool stored = false;
    bool incomplete = false;
    const double value = m_dietLog->GetDefaultNutrientValue(
        nutrientKey, CNutrientFormatOption::kStoredElseComputed, &stored, &incomplete);
    request.SetStoredValue(stored);
    request.Incomplete = incomplete;
    return value;
}

int CPerson::GetExerciseDayCount() const
{
    return m_exerciseLog ? m_exerciseLog->GetItemCount() : 0;
}

CExerciseListItem* CPerson::GetExerciseItemAt(int position) const
{
    return m_exerciseLog ? m_exerciseLog->GetItem(position) : nullptr;
}

CExerciseDay* CPerson::GetExerciseDay(int position) const
{
    const CExerciseListItem* item = GetExerciseItemAt(position);
    if (item == nullptr || !item->IsList())
        return nullptr;
    return dynamic_cast<CExerciseDay*>(item->GetReferencedObject());
}

bool CPerson::AddExerciseItem(std::unique_ptr<CExerciseListItem>& item, int mode, int index)
{
    return m_exerciseLog && m_exerciseLog->AddItem(item, mode, index);
}

void CPerson::RemoveExerciseItemAt(int position)
{
    if (m_exerciseLog)
        m_exerciseLog->RemoveItemAt(position);
}

CExerciseListItem* CPerson::AddNewExerciseDay()
{
    if (!m_exerciseLog)
        return nullptr;
    SYSTEMTIME date;
    const std::string name = m_exerciseLog->GetNewDayName(date);
    std::unique_ptr<CExerciseListItem> entry = m_exerciseLog->CreateDay(-1, name, date);
    if (!entry)
        return nullptr;
    CExerciseListItem* placed = entry.get();
    if (!AddExerciseItem(entry, 0, -1) || entry)
        return nullptr;
    return placed;
}

bool CPerson::AddTrackingItem(std::unique_ptr<CPersonTrackingItem> entry)
{
    return m_trackingList && m_trackingList->Add(std::move(entry));
}
