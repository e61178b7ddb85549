/*
 * Reads one food's nutrient rows through a stored procedure into a value list. LoadNutrients first
 * takes the wanted keys out of the list as text, then empties it and hands each returned row to
 * SetStoredNutrientValue, which decides whether the value is unpacked and whether the key is kept.
 * A database failure ends as text in error and a result of 1.
 */
#include "refdata/records/NutrientLoading.h"

#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/persist/Frame.h"
#include "platform/win/TextConversion.h"
#include "refdata/records/PackedNutrientValue.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace CPersist {

namespace {

constexpr long kFirstUserKey = 2000000;
constexpr long kFirstSkippedKey = 500;
constexpr long kLastSkippedKey = 505;

// The stored double of a packed code, cut toward zero to 32 bits; anything
// that is no 32-bit number reads as the missing code.
std::int32_t StoredCode(double value)
{
    // The limits lie one beyond the 32-bit range because the cast cuts toward zero: 2147483647.9
    // still becomes 2147483647, while 2147483648.0 is refused. The test has to come first, since
    // casting a double that does not fit is undefined.
    if (!std::isfinite(value) || value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()) - 1 ||
        value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()) + 1)
        return -1;
    return static_cast<std::int32_t>(value);
}

} // namespace

void SetStoredNutrientValue(CBasicNutrientList& list, long key, double storedValue, bool makerItem)
{
    double value = storedValue;
    // For a maker's food, key 1999999 with a stored 98764800 gives 123.456, while key 2000000
    // keeps the stored number as it is.
    if (makerItem && key < kFirstUserKey)
        value = UnpackNutrientValue(StoredCode(value));
    if (key < kFirstSkippedKey || key > kLastSkippedKey)
        list.SetNutrientValue(static_cast<int>(key), value);
}

int LoadNutrients(_ConnectionPtr connection, std::string& error, CBasicNutrientList& list, int nutrientRefNum,
                  bool makerItem)
{
    // Taken before Clear, which would leave no keys to ask for.
    const std::string keys = list.GetKeyListText();
    list.Clear();
    const auto answer = detail::Attempt(error, "Unknown error in BaseFood", [&] {
        _CommandPtr command = daxLayer::GetSPCommand(connection, L"spRET_BaseFoodNutrientInfo");
        command->GetParameters()->Append(command->CreateParameter(
            L"@intRN", ado::adInteger, ado::adParamInput, 0, ado::Variant::FromI4(nutrientRefNum)));
        if (!keys.empty()) {
            const std::wstring text = win::Utf8ToWide(keys);
            command->GetParameters()->Append(
                command->CreateParameter(L"@strNutIDs", ado::adBSTR, ado::adParamInput,
                                         static_cast<long>(text.size()), ado::Variant::FromString(text)));
        }
        _RecordsetPtr rs = command->Execute(nullptr, ado::adCmdStoredProc);
        const long count = rs->GetRecordCount();
        for (long row = 0; row < count; ++row) {
            long key = -1;
            double value = -1.0;
            daxLayer::GetField(rs, L"NutrientKey", key, -1);
            daxLayer::GetField(rs, L"NutrientValue", value, -1.0);
            SetStoredNutrientValue(list, key, value, makerItem);
            rs->MoveNext();
        }
        rs->Close();
        return 0;
    });
    // The lambda's 0 arrives here as the answer; no answer means the attempt failed.
    if (answer)
        return *answer;
    error += " CPersist::LoadNutrients";
    return 1;
}

} // namespace CPersist
