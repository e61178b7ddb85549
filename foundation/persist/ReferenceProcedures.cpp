// Procedures that read the reference trees and rows, the nutrient values of
// a food, and clear an owner's report rows.

#include "foundation/persist/DatabaseProcedures.h"
#include "platform/ado/Ado.h"

#include <cstdint>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace CPersist {

namespace {

using ado::ProcedureCall;
using ado::ProcedureDefinition;
using ado::Variant;

// Binds a key or type as a 32-bit variant. Where long is wider the cast drops the upper bits, so a
// value that may lie outside that range has to be tested before it gets here, as
// BaseFoodNutrientInfo does.
Variant Int(long v)
{
    return Variant::FromI4(static_cast<std::int32_t>(v));
}

// Children of a tree node (-1: the top level) of one type. Top-level nodes
// are those linked under a parent of -1 or 0, or not linked at all.
_RecordsetPtr GroupTree(ProcedureCall& call)
{
    const long group = call.InLong(L"@intGROUP", -1);
    const long type = call.InLong(L"@intGroupType", 0);
    // Any negative key takes this branch, not only -1. Key 0 goes on to the second query and lists
    // just the groups linked under parent 0.
    if (group < 0) {
        // A single link to a parent above 0 is enough to take a group off the top level: one
        // linked under both 0 and 12 is listed beneath 12 and not here.
        return call.GetConnection().Query(
            L"SELECT g.GroupKey, g.Name, g.IsHeading, g.GroupType FROM UBaseFoodGroupInfo g "
            L"WHERE g.GroupType = ? AND NOT EXISTS (SELECT 1 FROM UBaseFoodGroupTree t "
            L"WHERE t.ChildKey = g.GroupKey AND t.ParentKey > 0) ORDER BY g.Name, g.GroupKey",
            {Int(type)});
    }
    // The inner join drops links whose group row is gone. The key as second sort column keeps
    // groups of equal name in a fixed order.
    return call.GetConnection().Query(
        L"SELECT g.GroupKey, g.Name, g.IsHeading, g.GroupType FROM UBaseFoodGroupTree t "
        L"JOIN UBaseFoodGroupInfo g ON g.GroupKey = t.ChildKey "
        L"WHERE t.ParentKey = ? AND g.GroupType = ? ORDER BY g.Name, g.GroupKey",
        {Int(group), Int(type)});
}

// The row of one group.
_RecordsetPtr GroupRow(ProcedureCall& call)
{
    // The columns come in another order than in GroupTree, with IsHeading before Name, so code
    // that reads by position cannot serve both.
    return call.GetConnection().Query(
        L"SELECT GroupKey, IsHeading, Name, GroupType FROM UBaseFoodGroupInfo WHERE GroupKey = ?",
        {Int(call.InLong(L"@intGROUP", -1))});
}

// Whether a group of the name exists in the type; names compare without
// regard to case, so that "Dairy" and "dairy" are not offered side by side.
_RecordsetPtr GroupExists(ProcedureCall& call)
{
    // The parameters follow the placeholders: the type first, then the name, whose placeholder
    // stands in the text that EqualsInsensitive builds for the provider.
    _RecordsetPtr rs = call.GetConnection().Query(
        L"SELECT COUNT(*) AS Found FROM UBaseFoodGroupInfo WHERE GroupType = ? AND " +
            ado::sql::EqualsInsensitive(L"Name", call.GetConnection().GetProvider()),
        {Int(call.InLong(L"@intGroupType", -1)), Variant::FromString(call.InString(L"@strName"))});
    // COUNT gives one row even when nothing matches, so its value is read without a test for the
    // end. The answer leaves through the output parameter, and the null result means there are no
    // rows to hand back.
    call.SetOut(L"@boolExists", Variant::FromBool(rs->GetValue(L"Found").I4() > 0));
    return nullptr;
}

// Children of a HACCP node (-1: the top level) of one type. An item whose
// text row is missing is still listed (with no name) so that it can be
// found and repaired.
_RecordsetPtr HaccpTree(ProcedureCall& call)
{
    const long parent = call.InLong(L"@intHACCP", -1);
    const long type = call.InLong(L"@intHACCPType", 0);
    if (parent < 0) {
        // The top level follows the rule of GroupTree: an item belongs to it unless some link
        // gives it a parent above 0.
        return call.GetConnection().Query(
            L"SELECT i.HACCPKey, h.Name, i.IsHeading, i.HACCPtxtID, i.HACCPType FROM URecipeHACCPInfo i "
            L"LEFT JOIN HACCP h ON h.HACCPtxtID = i.HACCPtxtID WHERE i.HACCPType = ? AND NOT EXISTS "
            L"(SELECT 1 FROM URecipeHACCPTree t WHERE t.ChildKey = i.HACCPKey AND t.ParentKey > 0) "
            L"ORDER BY h.Name, i.HACCPKey",
            {Int(type)});
    }
    // The two joins differ on purpose: a link to an item that is gone gives no row, while an item
    // without its text gives a row with a null Name.
    return call.GetConnection().Query(
        L"SELECT i.HACCPKey, h.Name, i.IsHeading, i.HACCPtxtID, i.HACCPType FROM URecipeHACCPTree t "
        L"JOIN URecipeHACCPInfo i ON i.HACCPKey = t.ChildKey LEFT JOIN HACCP h ON h.HACCPtxtID = "
        L"i.HACCPtxtID "
        L"WHERE t.ParentKey = ? AND i.HACCPType = ? ORDER BY h.Name, i.HACCPKey",
        {Int(parent), Int(type)});
}

// Reads one item with a single parent, although the tree may link it under several: the smallest
// key wins, so links under 7 and 12 give 7. Without a link MIN is null and COALESCE makes it -1,
// the value HaccpTree takes for the top level.
_RecordsetPtr HaccpRow(ProcedureCall& call)
{
    return call.GetConnection().Query(
        L"SELECT i.HACCPKey, i.IsHeading, h.Name, COALESCE((SELECT MIN(t.ParentKey) FROM URecipeHACCPTree t "
        L"WHERE t.ChildKey = i.HACCPKey), -1) AS ParentKey, i.HACCPType, i.HACCPtxtID FROM URecipeHACCPInfo "
        L"i "
        L"LEFT JOIN HACCP h ON h.HACCPtxtID = i.HACCPtxtID WHERE i.HACCPKey = ?",
        {Int(call.InLong(L"@intHACCP", -1))});
}

// An activity carries its parent in its own row, so no tree table is asked as for groups and HACCP
// items.
_RecordsetPtr ActivityRow(ProcedureCall& call)
{
    return call.GetConnection().Query(
        L"SELECT ActivityKey, IsHeading, Name, METs, ParentKey FROM UActivityInfo "
        L"WHERE ActivityKey = ?",
        {Int(call.InLong(L"@intActivity", -1))});
}

// Clears the owner's rows from the seven report tables in one transaction, so that a failure at a
// later table also brings back the rows already deleted from the earlier ones.
_RecordsetPtr DeleteReportTables(ProcedureCall& call)
{
    static const wchar_t* kTables[] = {L"ReportHeader",         L"ReportDetails",  L"ReportDocumentRecipe",
                                       L"ReportDocumentPerson", L"ReportAnalysis", L"ReportLabel",
                                       L"ReportImage"};
    const Variant owner = Int(call.InLong(L"@intOwnerID", -1));
    ado::Connection& c = call.GetConnection();
    c.BeginTrans();
    try {
        // A table name cannot be a bound parameter, so it is joined into the text from the fixed
        // list above. The owner's key is bound.
        for (const wchar_t* table : kTables)
            c.Execute(std::wstring(L"DELETE FROM ") + table + L" WHERE OwnerId = ?", {owner});
        c.CommitTrans();
    } catch (...) {
        c.RollbackTrans();
        // The failure passes on after the rollback, so the caller does not take the tables for
        // cleared.
        throw;
    }
    return nullptr;
}

// The stored values of a nutrient set, limited to a comma list of keys when one is given.
_RecordsetPtr BaseFoodNutrientInfo(ProcedureCall& call)
{
    // This list has to grow in step with the placeholders in the SQL: the nutrient set first, then
    // one entry for each key.
    std::vector<Variant> params = {Int(call.InLong(L"@intRN", -1))};
    std::wstring sql =
        L"SELECT NutrientKey, NutrientValue FROM BaseFoodNutrientData WHERE NutrientRefNum = ?";
    const std::wstring list = call.InString(L"@strNutIDs");
    if (!list.empty()) {
        std::wstring marks;
        std::wstringstream in(list);
        std::wstring item;
        // Takes the list apart at the commas and skips blank entries: " 203, ,204" gives the keys
        // 203 and 204 and the marks "?, ?".
        while (std::getline(in, item, L',')) {
            const auto b = item.find_first_not_of(L" \t");
            if (b == std::wstring::npos)
                continue;
            // Cuts the blanks off both ends: in " 203 " the first other character is at 1 and the
            // last at 3, so 3 - 1 + 1 = 3 characters are taken.
            Variant v = Variant::FromString(item.substr(b, item.find_last_not_of(L" \t") - b + 1));
            std::int64_t key = 0;
            // One unreadable entry fails the whole call before the query runs, rather than giving
            // a result that lacks a nutrient without a word.
            if (!v.ToInt64(key))
                throw std::invalid_argument("@strNutIDs holds a text that is not a nutrient key");
            // A key beyond 32 bits would otherwise wrap to some other nutrient.
            if (key < std::numeric_limits<std::int32_t>::min() ||
                key > std::numeric_limits<std::int32_t>::max())
                throw std::invalid_argument("@strNutIDs holds a nutrient key outside 32 bits");
            params.push_back(Int(static_cast<long>(key)));
            marks += marks.empty() ? L"?" : L", ?";
        }
        // A list of nothing but commas and blanks leaves no marks. The condition is then left off,
        // since IN () is not valid SQL, and the whole set is returned.
        if (!marks.empty())
            sql += L" AND NutrientKey IN (" + marks + L")";
    }
    return call.GetConnection().Query(sql + L" ORDER BY NutrientKey", params);
}

} // namespace

// Enters the handlers above in the shared catalogue, each under its procedure name and with its
// parameters. The parameter names must be spelled as the handlers ask for them in InLong, InString
// and SetOut, and the registration has to come before the first call by name.
void RegisterReferenceProcedures()
{
    auto& catalogue = ado::ProcedureCatalogue::Instance();
    catalogue.Register(
        ProcedureDefinition{L"spRET_Group_Tree",
                            {{L"@intGROUP", ado::adInteger, ado::adParamInput, std::nullopt},
                             {L"@intGroupType", ado::adInteger, ado::adParamInput, std::nullopt}},
                            GroupTree});
    catalogue.Register(ProcedureDefinition{
        L"spRET_Group", {{L"@intGROUP", ado::adInteger, ado::adParamInput, std::nullopt}}, GroupRow});
    // This is the one procedure here with an output parameter. Its group type is declared as a
    // small integer, unlike that of the tree procedure, though the handler reads both through
    // InLong.
    catalogue.Register(
        ProcedureDefinition{L"sp_GroupExists",
                            {{L"@strName", ado::adVarWChar, ado::adParamInput, std::nullopt},
                             {L"@intGroupType", ado::adSmallInt, ado::adParamInput, std::nullopt},
                             {L"@boolExists", ado::adBoolean, ado::adParamOutput, std::nullopt}},
                            GroupExists});
    catalogue.Register(
        ProcedureDefinition{L"spRET_HACCP_Tree",
                            {{L"@intHACCP", ado::adInteger, ado::adParamInput, std::nullopt},
                             {L"@intHACCPType", ado::adInteger, ado::adParamInput, std::nullopt}},
                            HaccpTree});
    catalogue.Register(ProcedureDefinition{
        L"spRET_HACCP", {{L"@intHACCP", ado::adInteger, ado::adParamInput, std::nullopt}}, HaccpRow});
    catalogue.Register(
        ProcedureDefinition{L"spRET_Activity",
                            {{L"@intActivity", ado::adInteger, ado::adParamInput, std::nullopt}},
                            ActivityRow});
    catalogue.Register(
        ProcedureDefinition{L"sp_DEL_ReportTables",
                            {{L"@intOwnerID", ado::adInteger, ado::adParamInput, std::nullopt}},
                            DeleteReportTables});
    // The key list is the only parameter registered here with a default value.
    catalogue.Register(
        ProcedureDefinition{L"spRET_BaseFoodNutrientInfo",
                            {{L"@intRN", ado::adInteger, ado::adParamInput, std::nullopt},
                             {L"@strNutIDs", ado::adBSTR, ado::adParamInput, Variant::FromString(L"")}},
                            BaseFoodNutrientInfo});
}

} // namespace CPersist
