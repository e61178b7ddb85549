#pragma once
// The label options of an item for one country and label type, as the food
// model holds them: the label model derives its option classes from this and
// supplies the bodies. A food owns at most one.

#include "platform/ado/Ado.h"

#include <memory>
#include <string>

class CLabelOption
{
public:
    CLabelOption() = default;
    CLabelOption(const CLabelOption&) = delete;
    CLabelOption& operator=(const CLabelOption&) = delete;
    virtual ~CLabelOption() = default;

    // The item's option rows; 0 on success, 1 with the reason in the error text.
    virtual int LoadFromDB(_ConnectionPtr connection, long itemKey, std::string& error) = 0;
    virtual int SaveToDB(_ConnectionPtr connection, long itemKey, std::string& error) = 0;
    // A deep copy; null when it cannot be made.
    virtual std::unique_ptr<CLabelOption> Clone() const = 0;
    // 0 United States, 1 Canada, 3 Mexico.
    virtual int GetCountry() const = 0;
    virtual bool IsValid() const = 0;
};
