#pragma once
// The label options of an item for one country and label type, as the food
// model holds them: the label model derives its option classes from this and
// supplies the bodies. A food owns at most one.

#include "platform/ado/Ado.h"

#include <functional>
#include <memory>
#include <string>

class CFoodlist;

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
    // The preset of the nutrition-facts object of the label's page layout (0 to 2).
    virtual int GetLabelElementType() const = 0;
    // Whether the "Contains " prefix (option 517) and the "May also contain "
    // prefix (option 518) are written in lower case.
    virtual bool GetAllergenPrefixLowerCase() const = 0;
    virtual bool GetAdditionalAllergenPrefixLowerCase() const = 0;
    // The serving-size and servings-per-container texts of a language (1
    // English, 2 French, 3 Spanish).
    virtual void SetServingSize(const std::string& text, int language) = 0;
    virtual void SetServingsPerContainer(const std::string& text, int language) = 0;
    // Matches the supplement blends of the options with the recipe's items
    // (each blend follows the ingredients of its sub-recipe); called once the
    // recipe has loaded its items.
    virtual void LinkBlendItems(const CFoodlist& recipe) = 0;

    // How the food model gets the option of a recipe or label without knowing
    // the option classes, which live above it: the label model installs, at
    // start-up, the reader of an item's country and label type (0, or 1 with
    // the reason in the error text) and the maker of the class of a country and
    // label type (null for a pair without one).
    struct Maker
    {
        std::function<int(_ConnectionPtr connection, long itemKey, int& country, int& labelType,
                          std::string& error)>
            loadRules;
        std::function<std::unique_ptr<CLabelOption>(int country, int labelType)> create;
    };
    // Installs a maker (an empty one removes it) and answers the one held
    // before, so that a caller can put it back.
    static Maker InstallMaker(Maker maker);
    static const Maker& GetMaker();
};
