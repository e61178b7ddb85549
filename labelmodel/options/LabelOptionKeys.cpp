#include "labelmodel/options/LabelOptionKeys.h"

#include "labelmodel/options/LabelOptionStore.h"

bool LabelOptionListHasKey(const CLabelOption* option, int key)
{
    const auto* store = dynamic_cast<const CLabelOptionStore*>(option);
    if (store == nullptr || key < 0)
        return false;
    for (int position = 0;; ++position) {
        const SNutrientRow row = store->GetNutrientRowAt(position);
        if (row.IsEndRow())
            return false;
        if (row.nutrientKey == key)
            return true;
    }
}
