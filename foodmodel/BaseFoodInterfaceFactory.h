#pragma once
// Model objects are made by data type, never by naming their class: the
// factory builds the kind of a data type, gives it its owned lists and makes
// it a user item. Kinds live in several layers (the label and person kinds sit
// above the food model), so each kind enters its constructor in the factory's
// table once, at start-up.

#include "foundation/services/ProgressDisplay.h"
#include "foundation/types/ItemKey.h"
#include "platform/ado/Ado.h"

#include <functional>
#include <memory>
#include <string>

class CBaseFoodInterface;

class CBaseFoodInterfaceFactory
{
public:
    // Builds the object of one data type for an item reference, without lists.
    using KindConstructor = std::function<std::unique_ptr<CBaseFoodInterface>(const CItemKey& itemKey)>;

    CBaseFoodInterfaceFactory() = default;
    virtual ~CBaseFoodInterfaceFactory() = default;

    // A reference whose key is below 1 first gets a temporary key (the
    // caller's reference is changed). The object of the data type is built
    // for the reference, given its lists and made a user item; null for a data
    // type without a kind or when the lists cannot be made.
    std::unique_ptr<CBaseFoodInterface> Create(int dataType, CItemKey& itemKey);
    // Create for a fresh temporary key, yield key 1 and the data type the new
    // object's reference carries for the asked one.
    std::unique_ptr<CBaseFoodInterface> CreateNew(int dataType);

    // The object of the reference's data type, loaded by its key as the whole
    // item (1 of measure 99) unless noLoad is set. The status tells the result:
    // 0 an object (loaded, or new when noLoad is set); 4 the user cancelled
    // the load (null, nothing added to the error text); 1 anything else
    // (null, the reasons in GetErrorText: a missing connection, a data type
    // without a kind, the load's own messages). The error text is cleared
    // first. The caller owns the object. What a successful load had to say
    // (items left without data, and why) is in GetWarningText.
    virtual std::unique_ptr<CBaseFoodInterface> AllocAndLoadFromDB(const CItemKey& itemKey, bool noLoad,
                                                                   _ConnectionPtr connection, int& status,
                                                                   CIProgressDisplay* progress);
    std::string GetErrorText() const { return m_errorText; }
    // The warnings of the last successful load; empty when there were none.
    std::string GetWarningText() const { return m_warningText; }

    // The data type written in a new object's reference for an asked type.
    static int ReferenceDataTypeForNew(int dataType);

    // Enters (or, with an empty constructor, removes) the kind of a data type;
    // answers the constructor held before, so that a caller can put it back.
    static KindConstructor RegisterKind(int dataType, KindConstructor constructor);

protected:
    std::string m_errorText;
    std::string m_warningText;
};
