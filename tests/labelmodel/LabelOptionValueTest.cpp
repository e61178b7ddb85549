// Typed option values: text and typed forms, strict reading of stored texts
// with the display default as fallback, validity and cloning.

#include "labelmodel/options/LabelOptionValue.h"

#include <gtest/gtest.h>

namespace {

struct TextCase
{
    int optionKey;
    int dataType;
    const char* stored;
    const char* written; // the text form after reading `stored`
};

// Well-formed stored texts read and write back to the same value.
TEST(LabelOptionValue, StoredTextsRoundTripThroughEveryClass)
{
    const TextCase cases[] = {
        {1000, kLODataTypeEnumeration, "3", "3"},
        {2002, kLODataTypeRounding, "2", "2"},
        {3036, kLODataTypeInteger, "-12", "-12"},
        {3036, kLODataTypeInteger, " 7 ", "7"},
        {507, kLODataTypeDouble, "2.5", "2.5"},
        {507, kLODataTypeDouble, "10", "10"},
        {507, kLODataTypeDouble, "0.5", ".5"},
        {507, kLODataTypeDouble, "0.05", ".05"},
        {507, kLODataTypeDouble, "0.004", "0"},
        {507, kLODataTypeDouble, "-1.5", "-1.5"},
        {507, kLODataTypeDouble, "1.256", "1.26"},
        {507, kLODataTypeDouble, " 3.25", "3.25"},
        {505, kLODataTypeBoolean, "1", "1"},
        {505, kLODataTypeBoolean, "0", "0"},
        {3025, kLODataTypeString, "% Valeur quotidienne", "% Valeur quotidienne"},
        {3025, kLODataTypeString, "", ""},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " as type " + std::to_string(c.dataType));
        std::string problems;
        auto value = CreateLabelOptionValue(c.optionKey, c.dataType, -1, c.stored, &problems);
        ASSERT_TRUE(value);
        EXPECT_EQ(value->GetDataType(), c.dataType);
        EXPECT_EQ(value->GetValueText(), c.written);
        EXPECT_TRUE(problems.empty()) << problems;
        // The written text reads back to the same text.
        auto again = CreateLabelOptionValue(c.optionKey, c.dataType, -1, value->GetValueText());
        ASSERT_TRUE(again);
        EXPECT_EQ(again->GetValueText(), c.written);
        int key = 0;
        int nutrient = 0;
        std::string text;
        value->GetFields(key, nutrient, text);
        EXPECT_EQ(key, c.optionKey);
        EXPECT_EQ(nutrient, -1);
        EXPECT_EQ(text, c.written);
    }
}

// A stored text that is not a value of its type gives the option's display
// default and a sentence naming the option; an empty text gives the default
// quietly.
TEST(LabelOptionValue, MalformedOrEmptyTextsFallBackToTheDisplayDefault)
{
    const struct
    {
        int optionKey;
        int dataType;
        const char* stored;
        const char* expected;
        bool reported;
    } cases[] = {
        {505, kLODataTypeBoolean, "", "0", false},     // the empty text no longer switches a flag on
        {3009, kLODataTypeBoolean, "", "1", false},    // a flag whose default is on
        {505, kLODataTypeBoolean, "false", "0", true}, // only "0" and "1" are flags
        {505, kLODataTypeBoolean, "true", "0", true},
        {506, kLODataTypeBoolean, "2", "1", true},
        {3036, kLODataTypeInteger, "12abc", "0", true}, // no leading-number reading
        {3012, kLODataTypeInteger, "abc", "1", true},
        {6002, kLODataTypeInteger, "", "2", false},
        {4021, kLODataTypeEnumeration, "x", "2", true},
        {2000, kLODataTypeRounding, "99999999999", "0", true}, // beyond 32 bits
        {507, kLODataTypeDouble, "2.5abc", "2", true},
        {3000, kLODataTypeDouble, "", "-1", false},
        {3001, kLODataTypeDouble, "nan", "-1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.optionKey) + " from \"" + c.stored + "\"");
        std::string problems;
        auto value = CreateLabelOptionValue(c.optionKey, c.dataType, -1, c.stored, &problems);
        ASSERT_TRUE(value);
        EXPECT_EQ(value->GetValueText(), c.expected);
        EXPECT_EQ(!problems.empty(), c.reported) << problems;
        if (c.reported) {
            EXPECT_NE(problems.find("Option " + std::to_string(c.optionKey)), std::string::npos) << problems;
        }
    }
}

TEST(LabelOptionValue, SetValueTextRefusesMalformedTextAndKeepsTheValue)
{
    CLOInteger integer(3036, -1);
    integer.SetValue(14);
    EXPECT_FALSE(integer.SetValueText("12abc"));
    EXPECT_FALSE(integer.SetValueText(""));
    EXPECT_EQ(integer.GetValue(), 14);

    CLOBoolean flag(505, -1);
    flag.SetValue(true);
    EXPECT_FALSE(flag.SetValueText(""));
    EXPECT_TRUE(flag.GetValue());
    EXPECT_TRUE(flag.SetValueText("0"));
    EXPECT_FALSE(flag.GetValue());
}

// The typed form moves a value only between holders of its own type.
TEST(LabelOptionValue, TypedFormsRoundTripAndRefuseOtherTypes)
{
    auto enumeration = CreateLabelOptionValue(1024, kLODataTypeEnumeration, -1, "");
    auto rounding = CreateLabelOptionValue(2008, kLODataTypeRounding, 3, "");
    auto number = CreateLabelOptionValue(509, kLODataTypeDouble, -1, "");
    auto flag = CreateLabelOptionValue(3037, kLODataTypeBoolean, -1, "");
    auto integer = CreateLabelOptionValue(3017, kLODataTypeInteger, -1, "");
    auto text = CreateLabelOptionValue(3033, kLODataTypeString, -1, "");
    const struct
    {
        CLOInterface* value;
        CLOTypedValue written;
        CLOTypedValue wrongType;
    } cases[] = {
        {enumeration.get(), std::int32_t{4}, 4.0},
        {rounding.get(), std::int32_t{-3}, true},
        {number.get(), 0.375, std::int32_t{1}},
        {flag.get(), true, std::string("1")},
        {integer.get(), std::int32_t{2147483647}, 2.0},
        {text.get(), std::string("Amount Per Capsule"), std::int32_t{0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value->GetOptionKey());
        const std::string before = c.value->GetValueText();
        EXPECT_FALSE(c.value->SetValueBytes(c.wrongType));
        EXPECT_EQ(c.value->GetValueText(), before);
        ASSERT_TRUE(c.value->SetValueBytes(c.written));
        CLOTypedValue read = c.written;
        // Reset the holder to the same alternative with another content.
        std::visit([](auto& v) { v = {}; }, read);
        ASSERT_TRUE(c.value->GetValueBytes(read));
        EXPECT_EQ(read, c.written);
        CLOTypedValue wrong = c.wrongType;
        EXPECT_FALSE(c.value->GetValueBytes(wrong));
        EXPECT_EQ(wrong, c.wrongType);
    }
}

TEST(LabelOptionValue, ValidityOfKeyPairs)
{
    const struct
    {
        int optionKey;
        int dataType;
        int nutrientKey;
        bool created;
    } cases[] = {
        {513, kLODataTypeInteger, -1, false}, // country and label type are kept apart
        {514, kLODataTypeInteger, -1, false},
        {-1, kLODataTypeBoolean, -1, false},
        {10000, kLODataTypeBoolean, -1, false},
        {0, kLODataTypeBoolean, -1, true},
        {9999, kLODataTypeBoolean, -1, true},
        {3008, kLODataTypeBoolean, -2, false},
        {3008, kLODataTypeBoolean, 1, true},
        {2007, kLODataTypeRounding, 203, false}, // label-wide options take no nutrient
        {2007, kLODataTypeRounding, -1, true},
        {4000, kLODataTypeEnumeration, 0, false},
        {4006, kLODataTypeEnumeration, 5, false},
        {4016, kLODataTypeEnumeration, 25, false},
        {4020, kLODataTypeEnumeration, 1, false},
        {4022, kLODataTypeEnumeration, 1005, false},
        {5009, kLODataTypeRounding, 26, false},
        {4001, kLODataTypeInteger, 0, false},
        {2008, kLODataTypeRounding, 3, true},  // a nutrient-bound rounding choice
        {2007, kLODataTypeBoolean, 203, true}, // the rule binds the integer family only
        {1000, 7, -1, false},                  // unknown data type
        {1000, 0, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.optionKey) + "/" + std::to_string(c.dataType) + "/" +
                     std::to_string(c.nutrientKey));
        EXPECT_EQ(CreateLabelOptionValue(c.optionKey, c.dataType, c.nutrientKey, "") != nullptr, c.created);
    }
}

TEST(LabelOptionValue, ClonesKeepClassKeysAndValue)
{
    auto rounding = CreateLabelOptionValue(2008, kLODataTypeRounding, 3, "3");
    auto copy = rounding->Clone();
    ASSERT_TRUE(copy);
    EXPECT_NE(dynamic_cast<CLORounding*>(copy.get()), nullptr);
    EXPECT_EQ(copy->GetDataType(), kLODataTypeRounding);
    EXPECT_EQ(copy->GetNutrientKey(), 3);
    EXPECT_EQ(copy->GetValueText(), "3");

    auto text = CreateLabelOptionValue(3033, kLODataTypeString, -1, "Amount Per 2 Tablets");
    auto textCopy = text->Clone();
    ASSERT_TRUE(textCopy);
    EXPECT_EQ(textCopy->GetValueText(), "Amount Per 2 Tablets");

    // A value whose keys are not a valid pair has no clone.
    CLOInteger invalid(514, -1);
    EXPECT_EQ(invalid.Clone(), nullptr);

    // CopyFrom takes only values of its own class.
    CLOInteger integer(3036, -1);
    EXPECT_FALSE(integer.CopyFrom(*rounding));
    EXPECT_EQ(integer.GetOptionKey(), 3036);
}

} // namespace
