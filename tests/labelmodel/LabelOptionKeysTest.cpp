// Whether a label option's nutrient rows name a nutrient: rows up to the
// table's end row count, nothing after it.

#include "labelmodel/options/LabelOptionKeys.h"
#include "labelmodel/options/LabelOptionKinds.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(LabelOptionKeys, TheRowsUpToTheEndRowAreTheOptionsKeys)
{
    for (const int country : {0, 1, 3}) {
        SCOPED_TRACE(country);
        const std::unique_ptr<CLabelOptionStore> option = CreateLabelOption(country, 1);
        ASSERT_NE(option, nullptr);
        std::set<int> keys;
        int position = 0;
        for (; !option->GetNutrientRowAt(position).IsEndRow(); ++position)
            keys.insert(option->GetNutrientRowAt(position).nutrientKey);
        ASSERT_GT(position, 3);
        for (const int key : keys)
            EXPECT_TRUE(LabelOptionListHasKey(option.get(), key)) << key;
        // Keys no row names, and the end row's own key.
        for (const int key : {999999, -1})
            EXPECT_FALSE(LabelOptionListHasKey(option.get(), key)) << key;
    }
    EXPECT_FALSE(LabelOptionListHasKey(nullptr, 0));
}

} // namespace
