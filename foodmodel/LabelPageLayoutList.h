#pragma once
// The page layout of a label (one layout per label object), as the food
// model holds it: the label view derives the real list from this and
// supplies the bodies. Only labels own one.

#include "platform/ado/Ado.h"

#include <functional>
#include <memory>
#include <string>

class CLabelPageLayoutList
{
public:
    CLabelPageLayoutList() = default;
    CLabelPageLayoutList(const CLabelPageLayoutList&) = delete;
    CLabelPageLayoutList& operator=(const CLabelPageLayoutList&) = delete;
    virtual ~CLabelPageLayoutList() = default;

    // A deep copy; null when it cannot be made.
    virtual std::unique_ptr<CLabelPageLayoutList> Clone() const = 0;
    virtual bool IsValid() const = 0;
    // The item's LabelPageLayout rows; 0 on success, 1 with the reason in the error text.
    virtual int LoadFromDB(_ConnectionPtr connection, long itemKey, std::string& error) = 0;
    virtual int SaveToDB(_ConnectionPtr connection, long itemKey, std::string& error) = 0;
    // Fills the list with one default layout per label object, the
    // nutrition-facts object after the preset (0 to 2).
    virtual void CreateDefaultLayouts(int preset) = 0;

    // The label view makes the real lists; it installs their maker at
    // start-up. Installing an empty maker removes it; the one held before is
    // the answer.
    using Maker = std::function<std::unique_ptr<CLabelPageLayoutList>()>;
    static Maker InstallMaker(Maker maker);
    static const Maker& GetMaker();
};
