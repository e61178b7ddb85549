/*
 * Turns a data type number into a model object by looking up a constructor function in one table
 * shared by all factories. Create does the common work: it finds the kind, builds the object, has
 * it make its lists and marks it as a user item. CreateNew calls it with a fresh key;
 * AllocAndLoadFromDB calls it and then has the object read itself from the database. Of these,
 * only AllocAndLoadFromDB writes the error and warning texts, which stay in the factory until its
 * next call. A kind must be in the table before its data type is asked for.
 */
#include "foodmodel/BaseFoodInterfaceFactory.h"

#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/Ingredient.h"
#include "foodmodel/Recipe.h"
#include "foodmodel/RecipeItem.h"
#include "foundation/persist/Frame.h"
#include "foundation/types/RandomKey.h"

#include <map>

namespace {

constexpr int kWholeItem = 99;
// A foodlist load the user cancelled at the progress display.
constexpr int kCancelled = 4;

// The kinds of the food model itself are known from the start; the kinds of
// the layers above it enter their constructors at start-up.
std::map<int, CBaseFoodInterfaceFactory::KindConstructor> BuiltInKinds()
{
    // Each constructor passes on the data type held in the key, which can differ from the type
    // that chose the constructor: CreateNew(11) looks up kind 11 but hands over a key of type 7.
    std::map<int, CBaseFoodInterfaceFactory::KindConstructor> kinds;
    kinds.emplace(CIngredient::kDataType, [](const CItemKey& key) -> std::unique_ptr<CBaseFoodInterface> {
        return std::make_unique<CIngredient>(key.GetKey(), key.GetYieldKey(), key.GetDataType());
    });
    kinds.emplace(CRecipe::kDataType, [](const CItemKey& key) -> std::unique_ptr<CBaseFoodInterface> {
        return std::make_unique<CRecipe>(key.GetKey(), key.GetYieldKey(), key.GetDataType());
    });
    kinds.emplace(CRecipeItem::kDataType, [](const CItemKey& key) -> std::unique_ptr<CBaseFoodInterface> {
        return std::make_unique<CRecipeItem>(key.GetKey(), key.GetYieldKey(), key.GetDataType());
    });
    return kinds;
}

std::map<int, CBaseFoodInterfaceFactory::KindConstructor>& Kinds()
{
    // The table is built on the first call, so a kind can be registered during static
    // initialisation of another source file without depending on the order in which files are
    // initialised.
    static std::map<int, CBaseFoodInterfaceFactory::KindConstructor> kinds = BuiltInKinds();
    return kinds;
}

} // namespace

CBaseFoodInterfaceFactory::KindConstructor
CBaseFoodInterfaceFactory::RegisterKind(int dataType, KindConstructor constructor)
{
    auto& kinds = Kinds();
    KindConstructor previous;
    auto found = kinds.find(dataType);
    // The old entry has to go first: emplace leaves an existing key untouched, so the new
    // constructor would otherwise be dropped.
    if (found != kinds.end()) {
        previous = std::move(found->second);
        kinds.erase(found);
    }
    if (constructor)
        kinds.emplace(dataType, std::move(constructor));
    return previous;
}

std::unique_ptr<CBaseFoodInterface> CBaseFoodInterfaceFactory::Create(int dataType, CItemKey& itemKey)
{
    std::unique_ptr<CBaseFoodInterface> object;
    try {
        // Tested before SetKey replaces the key, because the answer is needed again at the end to
        // mark the object. The caller's key is changed even when no kind is found afterwards.
        const bool temporaryKey = itemKey.GetKey() < 1;
        if (temporaryKey)
            itemKey.SetKey(ulvo::CRandomKey().NextKey());
        auto found = Kinds().find(dataType);
        if (found == Kinds().end())
            return nullptr;
        object = found->second(itemKey);
        if (!object)
            return nullptr;
        if (!object->CreateLists())
            return nullptr;
        object->MakeUserItem();
        object->SetTemporaryKey(temporaryKey);
    } catch (...) {
        // Whatever was made so far is the answer.
    }
    return object;
}

int CBaseFoodInterfaceFactory::ReferenceDataTypeForNew(int dataType)
{
    // Types 11 and 13 carry the reference type of another kind: 13 gives 8, while an unlisted type
    // such as 5 gives 0.
    switch (dataType) {
    case 1:
    case 2:
    case 3:
    case 7:
    case 8:
    case 12:
    case 18:
    case 19:
        return dataType;
    case 11:
        return 7;
    case 13:
        return 8;
    default:
        return 0;
    }
}

std::unique_ptr<CBaseFoodInterface> CBaseFoodInterfaceFactory::CreateNew(int dataType)
{
    CItemKey itemKey(ulvo::CRandomKey().NextKey(), 1, ReferenceDataTypeForNew(dataType));
    auto object = Create(dataType, itemKey);
    // Create marks an object temporary only when the key it receives is below 1. Here the key was
    // drawn beforehand, so the mark is set again afterwards.
    if (object)
        object->SetTemporaryKey(true);
    return object;
}

std::unique_ptr<CBaseFoodInterface>
CBaseFoodInterfaceFactory::AllocAndLoadFromDB(const CItemKey& itemKey, bool noLoad, _ConnectionPtr connection,
                                              int& status, CIProgressDisplay* progress)
{
    m_errorText.clear();
    m_warningText.clear();
    status = 5;
    if (!noLoad && !connection) {
        m_errorText += "Missing Connection. ";
        status = 1;
        return nullptr;
    }
    std::unique_ptr<CBaseFoodInterface> object;
    // True once the answer is made; false for the failure below.
    const auto answered = CPersist::detail::Attempt(m_errorText, "Unknown error. ", [&] {
        // Create may write a new key into its argument, so it works on a copy and the caller's
        // reference stays as it was.
        CItemKey reference = itemKey;
        object = Create(reference.GetDataType(), reference);
        if (!object) {
            m_errorText += "Failed to allocate basefood. ";
            return false;
        }
        if (noLoad) {
            status = 0;
            object->MakeUserItem();
            return true;
        }
        std::string loadError;
        status = object->LoadFromDB(CMeasuredQuantity(1, kWholeItem), connection, loadError, progress);
        if (status == 0) {
            // A loaded object has its permanent key.
            object->SetTemporaryKey(false);
            m_warningText = loadError;
            return true;
        }
        object.reset();
        // A cancelled load keeps status 4 and adds no text. It still counts as answered, so the
        // general failure code below does not turn the status into 1.
        if (status == kCancelled)
            return true;
        // A failed load is a failure (status 1), never a null with 0.
        m_errorText += loadError;
        status = 1;
        return true;
    });
    // The object is null here after a cancelled or failed load. The code below is reached only
    // when Create gave nothing or the body did not finish.
    if (answered && *answered)
        return object;
    object.reset();
    status = 1;
    if (connection)
        m_errorText += TraceADOErrors(connection);
    m_errorText += " CBaseFoodInterfaceFactory::AllocAndLoadFromDB";
    return nullptr;
}
