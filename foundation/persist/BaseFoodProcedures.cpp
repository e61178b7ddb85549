// Procedures that read a base food: its header row with the name, codes,
// common name, user code and notes, and one row per yield with its cooked
// yield and cost.

#include "foundation/persist/DatabaseProcedures.h"
#include "platform/ado/Ado.h"

#include <cstdint>
#include <utility>

namespace CPersist {

namespace {

using ado::ProcedureCall;
using ado::ProcedureDefinition;
using ado::Variant;

Variant Int(long v)
{
    return Variant::FromI4(static_cast<std::int32_t>(v));
}

// Aliased and joined columns carry no declared type on every backend: the
// readers get the type of the column each one comes from.
void TypeColumns(const _RecordsetPtr& rs,
                 std::initializer_list<std::pair<const wchar_t*, std::uint16_t>> columns)
{
    for (const auto& [name, type] : columns)
        rs->CastColumn(name, type);
}

// At most one row: the item's BaseFoodName row joined with its user code,
// notes and common name.
_RecordsetPtr BaseFood(ProcedureCall& call)
{
    _RecordsetPtr rs = call.GetConnection().Query(
        L"SELECT n.PrimaryKey AS PrimaryKey, n.Description AS Name, n.NutrientRefNum AS NutrientRefNum, "
        L"n.ProductKey AS ProductKey, n.SupplierKey AS SupplierKey, n.Type AS BaseFoodType, "
        L"n.UlvoCode AS UlvoCode, n.USDACode AS USDACode, u.UserCode AS UserCode, m.Memo AS Memo, "
        L"n.CreateDate AS CreateDate, n.ModifyDate AS ModifyDate, n.OwnerId AS OwnerId, "
        L"c.CommonName AS CommonName, n.IngStmtKey AS IngStmtKey "
        L"FROM BaseFoodName n "
        L"LEFT JOIN BaseFoodUserCode u ON u.PrimaryKey = n.PrimaryKey "
        L"LEFT JOIN BaseFoodMemo m ON m.PrimaryKey = n.PrimaryKey "
        L"LEFT JOIN BaseFoodCommonNameBridge b ON b.PrimaryKey = n.PrimaryKey "
        L"LEFT JOIN BaseFoodCommonName c ON c.CommonNameKey = b.CommonNameKey "
        L"WHERE n.PrimaryKey = ?",
        {Int(call.InLong(L"@intPK", -1))});
    TypeColumns(rs, {{L"PrimaryKey", ado::VT_I4},
                     {L"Name", ado::VT_BSTR},
                     {L"NutrientRefNum", ado::VT_I4},
                     {L"ProductKey", ado::VT_I4},
                     {L"SupplierKey", ado::VT_I4},
                     {L"BaseFoodType", ado::VT_I2},
                     {L"UlvoCode", ado::VT_I4},
                     {L"USDACode", ado::VT_I4},
                     {L"UserCode", ado::VT_BSTR},
                     {L"Memo", ado::VT_BSTR},
                     {L"CreateDate", ado::VT_DATE},
                     {L"ModifyDate", ado::VT_DATE},
                     {L"OwnerId", ado::VT_I4},
                     {L"CommonName", ado::VT_BSTR},
                     {L"IngStmtKey", ado::VT_I4}});
    return rs;
}

// One row per yield that has a cooked yield or a cost, by yield key. A yield
// with a cost but no cooked-yield row (a maker's food keeps its own cooked
// yields, while the user's costs are saved) reads as the plain yield: no
// refuse, 100 percent.
_RecordsetPtr BaseFoodProperties(ProcedureCall& call)
{
    const Variant key = Int(call.InLong(L"@intPK", -1));
    _RecordsetPtr rs = call.GetConnection().Query(
        L"SELECT k.YieldKey AS YieldKey, "
        L"CASE WHEN y.YieldKey IS NULL THEN 0 ELSE y.PercentRefuse END AS PercentRefuse, "
        L"CASE WHEN y.YieldKey IS NULL THEN 100 ELSE y.CookedYield END AS CookedYield, "
        L"c.Cost AS Cost, c.Quantity AS Quantity, c.MeasureKey AS MeasureKey "
        L"FROM (SELECT YieldKey FROM BaseFoodCookedYield WHERE PrimaryKey = ? "
        L"UNION SELECT YieldKey FROM BaseFoodCost WHERE PrimaryKey = ?) k "
        L"LEFT JOIN BaseFoodCookedYield y ON y.PrimaryKey = ? AND y.YieldKey = k.YieldKey "
        L"LEFT JOIN BaseFoodCost c ON c.PrimaryKey = ? AND c.YieldKey = k.YieldKey "
        L"ORDER BY k.YieldKey",
        {key, key, key, key});
    TypeColumns(rs, {{L"YieldKey", ado::VT_I4},
                     {L"PercentRefuse", ado::VT_I2},
                     {L"CookedYield", ado::VT_I2},
                     {L"Cost", ado::VT_R8},
                     {L"Quantity", ado::VT_R8},
                     {L"MeasureKey", ado::VT_I4}});
    return rs;
}

} // namespace

void RegisterBaseFoodProcedures()
{
    auto& catalogue = ado::ProcedureCatalogue::Instance();
    catalogue.Register(ProcedureDefinition{
        L"spRET_BaseFood", {{L"@intPK", ado::adInteger, ado::adParamInput, std::nullopt}}, BaseFood});
    catalogue.Register(ProcedureDefinition{L"spRET_BaseFoodProperties",
                                           {{L"@intPK", ado::adInteger, ado::adParamInput, std::nullopt}},
                                           BaseFoodProperties});
}

} // namespace CPersist
