#pragma once
// Shared helpers of the person tests: dates, a person made as the factory
// makes one, and an exercise day with its activities held in memory.

#include "foundation/text/DateText.h"
#include "persons/ExerciseLog.h"
#include "persons/Person.h"

#include <memory>
#include <string>

namespace persons_test {

inline SYSTEMTIME Utc(int year, int month, int day, int hour = 0)
{
    SYSTEMTIME t;
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    t.wHour = static_cast<WORD>(hour);
    return t;
}

// With its lists, a user item under the key.
inline std::unique_ptr<CPerson> MakePerson(int key = 2'000'101)
{
    auto person = std::make_unique<CPerson>(CItemKey(key, 1, CPerson::kDataType));
    if (!person->CreateLists())
        return nullptr;
    person->MakeUserItem();
    return person;
}

// A day item whose activity is loaded (in memory) with the METs and minutes.
inline std::unique_ptr<CExerciseListItem> MakeActivityItem(long activityKey, const std::string& name,
                                                           double mets, int minutes)
{
    std::unique_ptr<CExerciseListItem> item = CExerciseDayItemFactory().CreateItem();
    auto activity =
        std::make_unique<CActivity>(CItemKey(static_cast<int>(activityKey), 1, CActivity::kDataType));
    activity->SetName(name);
    activity->SetMETs(mets);
    item->SetReferencedObject(std::move(activity));
    item->SetItemKey(CItemKey(static_cast<int>(activityKey), 1, CActivity::kDataType));
    item->SetDuration(minutes);
    return item;
}

// An adult whose profile is valid.
inline void GiveValidProfile(CPerson& person)
{
    person.GetProfile().Set(-1, 30, 177, 70, 0, 1, 0);
}

} // namespace persons_test
