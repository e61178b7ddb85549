#pragma once
// Deletes of reference data that users added (a nutrient with its stored
// values, a product, a supplier) and the update of every stored label page
// layout with one label object's position, size, visibility and font.

#include "platform/ado/Ado.h"

#include <string>

namespace CPersist {

// Deletes the nutrient's stored values in every food, then the nutrient, in
// one transaction: both go or neither does.
int DeleteUserAddedNutrient(_ConnectionPtr connection, long nutrientKey, std::string& error);
// Delete the product or supplier, unless a food still names it: then 1 with
// "Product is still in use by a food." (or "Supplier …") and nothing deleted.
int DeleteUserAddedProduct(_ConnectionPtr connection, long productKey, std::string& error);
int DeleteUserAddedSupplier(_ConnectionPtr connection, long supplierKey, std::string& error);

// What the layout update writes of one label object.
struct LabelObjectLayout
{
    long objectType = 0; // 1 to 11
    double top = 0;
    double left = 0;
    double width = 0;
    double height = 0;
    bool hidden = false;
    bool frameHidden = false;
    std::string font; // face, size and weight separated by commas
};

// Writes the object's values into every LabelPageLayout row of its type;
// no rows of that type is no failure. Inserts nothing.
int UpdateLabelPageLayouts(_ConnectionPtr connection, const LabelObjectLayout& layout, std::string& error);

// The same for a page-layout object of the label view (anything with the
// getters GetObjectType, GetTop, GetLeft, GetWidth, GetHeight,
// GetHideLabelObject, GetHideLabelObjectFrame and GetFont).
template <typename PageLayout>
int UpdateLabelPageLayouts(_ConnectionPtr connection, const PageLayout& object, std::string& error)
{
    LabelObjectLayout layout;
    layout.objectType = object.GetObjectType();
    layout.top = object.GetTop();
    layout.left = object.GetLeft();
    layout.width = object.GetWidth();
    layout.height = object.GetHeight();
    layout.hidden = object.GetHideLabelObject();
    layout.frameHidden = object.GetHideLabelObjectFrame();
    layout.font = object.GetFont();
    return UpdateLabelPageLayouts(std::move(connection), layout, error);
}

} // namespace CPersist
