#pragma once
// The changes the Modify Database sheet makes to the shared reference data:
// groups, HACCP items, allergens, suppliers, products and user nutrients.
// Each change runs in a transaction of its own (all or nothing) and keeps the
// rights checks of the records' own saves and deletes. Records shipped with
// the database (keys below 2,000,000) are never changed or removed here: the
// change is refused with kShippedRecordText after the record's name.
//
// Every function answers 0 on success; otherwise a non-zero result with the
// reason in error, and the database as it was.

#include "platform/ado/Ado.h"
#include "refdata/records/BaseFoodGroupInfo.h"
#include "refdata/records/HACCPInfo.h"
#include "refdata/records/NutrientInfo.h"
#include "refdata/records/ProductInfo.h"

#include <string>
#include <vector>

namespace dbadmin {

constexpr int kFirstUserKey = 2000000;
inline bool IsUserKey(long key)
{
    return key >= kFirstUserKey;
}
extern const char* const kShippedRecordText; // " was created by Ulvo and can't be deleted"

// Two program copies may work on one database. A change checks, inside its
// transaction, that the record it changes (and, for a new one, the folder
// it goes under) is still stored as the window showed it, holding its row
// until the change is committed. Otherwise it changes nothing and answers
// kChangedByAnotherUser with kChangedByAnotherUserText; the page then shows
// the records as they are now.
constexpr int kChangedByAnotherUser = 5;
extern const char* const kChangedByAnotherUserText;

// Saves a new group (under its parent key) or renames a user group.
int SaveGroup(_ConnectionPtr connection, CBaseFoodGroupInfo& group, std::string& error);
// Removes the group and everything below it, children first, with their
// memberships, permissions and texts.
int RemoveGroupTree(_ConnectionPtr connection, const CTreeItemInfo& group, std::string& error);
// How many foods belong to the group or a group below it: the memberships
// its removal takes away (0 on success).
int CountGroupTreeMembers(_ConnectionPtr connection, const CTreeItemInfo& group, long& foods,
                          std::string& error);
// The removal question of a group (or allergen) tree: the page's own
// question, and when foods belong to it, how many lose the membership.
std::string GroupRemovalQuestion(const std::string& question, long foods);

int SaveHACCP(_ConnectionPtr connection, CHACCPInfo& item, std::string& error);
// Removes the HACCP item and everything below it, children first, with the
// recipes' links to them.
int RemoveHACCPTree(_ConnectionPtr connection, const CHACCPInfo& item, std::string& error);

int SaveSupplier(_ConnectionPtr connection, CSupplierInfo& supplier, std::string& error);
int SaveProduct(_ConnectionPtr connection, CProductInfo& product, std::string& error);
// The foods that name the record are left as they are.
int RemoveSupplier(_ConnectionPtr connection, const CSupplierInfo& supplier, std::string& error);
int RemoveProduct(_ConnectionPtr connection, const CProductInfo& product, std::string& error);

// A user nutrient: not calculated, user-created, secondary group 0.
int SaveUserNutrient(_ConnectionPtr connection, CNutrientInfo& nutrient, std::string& error);
// The names of the items whose supplement labels show the nutrient (0 on
// success).
int GetItemsUsingNutrient(_ConnectionPtr connection, long nutrientKey, std::vector<std::string>& names,
                          std::string& error);
// The warning for a nutrient still in use: its name, the number of items
// and up to five of their names.
std::string NutrientInUseText(const std::string& name, const std::vector<std::string>& names);
// What a user nutrient's removal takes with it: the foods that hold a value
// for it and the labels that list it among their nutrients or comments.
struct CNutrientHolders
{
    long foods = 0;
    long labels = 0;
    bool operator==(const CNutrientHolders&) const = default;
};
int GetNutrientHolders(_ConnectionPtr connection, long nutrientKey, CNutrientHolders& holders,
                       std::string& error);
// The question before removing the nutrient, naming what goes with it.
std::string NutrientRemovalQuestion(const std::string& name, const CNutrientHolders& holders);
// Removes a user nutrient with the values foods hold for it and the labels'
// rows that name it, all or nothing. A nutrient that supplement labels still
// show is refused (result 2, error the warning). The values go only as far
// as the user was told: when foods or labels hold it beyond what accepted
// counts (another user added values since), nothing is removed (result 4,
// error saying why).
int RemoveUserNutrient(_ConnectionPtr connection, const CNutrientInfo& nutrient, std::string& error,
                       const CNutrientHolders& accepted = {});

} // namespace dbadmin
