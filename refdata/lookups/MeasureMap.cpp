#include "refdata/lookups/MeasureMap.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/text/NumberText.h"
#include "foundation/types/ModelRevision.h"
#include "platform/win/TextConversion.h"
#include "refdata/lookups/LoaderSupport.h"

#include <cstdlib>
#include <iterator>
#include <map>
#include <vector>

namespace vdk {

namespace {

std::map<int, CMeasureInfo>& Measures()
{
    static std::map<int, CMeasureInfo> measures;
    return measures;
}

} // namespace

bool LoadMeasureInfoList(_ConnectionPtr connection, std::string& error)
{
    const auto answer = CPersist::detail::Attempt(error, "Unknown error.", [&] {
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, L"UMeasureInfo", ado::adLockOptimistic);
        while (!rs->GetEndOfFile()) {
            long key = -1;
            std::string name;
            std::string abbreviation;
            short type = -1;
            double factor = -1.0;
            daxLayer::GetField(rs, L"MeasureKey", key, -1);
            daxLayer::GetField(rs, L"Name", name, std::string());
            daxLayer::GetField(rs, L"AbbreviatedName", abbreviation, std::string());
            daxLayer::GetField(rs, L"Type", type, -1);
            daxLayer::GetField(rs, L"ConversionFactor", factor, -1.0);
            AddMeasureInfo(CMeasureInfo(static_cast<int>(key), type, factor, name, abbreviation));
            rs->MoveNext();
        }
        return true;
    });
    if (answer)
        return *answer;
    error += TraceADOErrors(connection);
    return false;
}

void AddMeasureInfo(CMeasureInfo measure)
{
    const int key = measure.GetKey();
    Measures().emplace(key, std::move(measure));
    // Amounts looked up from here weigh differently now.
    ulvo::NoteModelChange();
}

int GetMeasureInfoCount()
{
    return static_cast<int>(Measures().size());
}

CMeasureInfo GetMeasureInfo(int measureKey)
{
    const auto& measures = Measures();
    const auto it = measures.find(measureKey);
    return it == measures.end() ? CMeasureInfo() : it->second;
}

CMeasureInfo GetMeasureInfoAt(int position)
{
    const auto& measures = Measures();
    if (position < 0 || position >= static_cast<int>(measures.size()))
        return GetMeasureInfo(0);
    return std::next(measures.begin(), position)->second;
}

CMeasureInfo FindMeasureInfoByName(std::string unit)
{
    unit = detail::TrimWhiteSpace(unit);
    if (IsNumericText(unit))
        return GetMeasureInfo(static_cast<int>(std::strtol(unit.c_str(), nullptr, 10)));
    const std::string folded = detail::FoldCase(unit);
    for (const auto& [key, measure] : Measures()) {
        if (detail::FoldCase(measure.GetName()) == folded)
            return measure;
    }
    for (const auto& [key, measure] : Measures()) {
        if (detail::FoldCase(measure.GetAbbreviatedName()) == folded)
            return measure;
    }
    return GetMeasureInfo(0);
}

void ClearMeasureInfoList()
{
    Measures().clear();
    ulvo::NoteModelChange();
}

void InstallMeasureServices()
{
    CApplicationServices& services = GetApplicationServices();
    services.SetMeasureLookup([](int key) { return GetMeasureInfo(key); });
    services.SetMeasureTable([] {
        std::vector<CMeasureInfo> measures;
        for (int i = 0; i < GetMeasureInfoCount(); ++i)
            measures.push_back(GetMeasureInfoAt(i));
        return measures;
    });
}

} // namespace vdk
