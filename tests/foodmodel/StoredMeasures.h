/*
 * Install reads the rows of UMeasureInfo into a vector and registers two callbacks, one returning
 * the whole table and one finding a measure by key. Both hold a pointer to this object and read
 * the vector when called. The object must therefore stay alive and in place until Uninstall, which
 * has to be called explicitly because there is no destructor to do it.
 */
#pragma once
// The measure table of a test database, installed as the program's measure
// services while a fixture runs: loads and saves of stored foods convert
// their measures through it.

#include "foundation/services/ApplicationServices.h"
#include "foundation/types/MeasureInfo.h"
#include "platform/ado/Ado.h"
#include "platform/win/TextConversion.h"

#include <cstdint>
#include <vector>

class StoredMeasures
{
public:
    void Install(const _ConnectionPtr& connection)
    {
        // A second Install starts afresh instead of doubling the rows.
        measures_.clear();
        _RecordsetPtr rs =
            connection->Query(L"SELECT MeasureKey, Type, ConversionFactor, Name FROM UMeasureInfo");
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            std::int64_t key = 0;
            std::int64_t type = 0;
            double factor = 0;
            rs->GetValue(L"MeasureKey").ToInt64(key);
            rs->GetValue(L"Type").ToInt64(type);
            rs->GetValue(L"ConversionFactor").ToDouble(factor);
            measures_.emplace_back(static_cast<int>(key), static_cast<int>(type), factor,
                                   win::WideToUtf8(rs->GetValue(L"Name").String()), "");
        }
        CApplicationServices& services = GetApplicationServices();
        services.SetMeasureTable([this] { return measures_; });
        services.SetMeasureLookup([this](int key) {
            for (const CMeasureInfo& measure : measures_)
                if (measure.GetKey() == key)
                    return measure;
            // An unknown key gives a default-constructed measure, not an error.
            return CMeasureInfo();
        });
    }

    // Static, as it touches only the services.
    static void Uninstall()
    {
        CApplicationServices& services = GetApplicationServices();
        services.SetMeasureTable({});
        services.SetMeasureLookup({});
    }

private:
    std::vector<CMeasureInfo> measures_;
};
