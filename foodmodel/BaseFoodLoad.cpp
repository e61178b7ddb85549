// Loading a base food: its header row, then its nutrient values, yields,
// measures, groups, glycemic index, label option, page layout, audit trail
// and bar-code settings, in that order.

#include "foodmodel/BaseFood.h"

#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "refdata/records/NutrientLoading.h"

#include <new>

namespace {

using CPersist::detail::Attempt;

// Runs a stored procedure that takes one input, the integer @intPK, and hands back its recordset.
// The header row and the yields are read this way; the measure, group, glycemic index and page
// layout tables are selected directly.
_RecordsetPtr RunItemProcedure(const _ConnectionPtr& connection, const wchar_t* procedure, long key)
{
    _CommandPtr command = daxLayer::GetSPCommand(connection, procedure);
    command->GetParameters()->Append(
        command->CreateParameter(L"@intPK", ado::adInteger, ado::adParamInput, 0, ado::Variant::FromI4(key)));
    return command->Execute(nullptr, ado::adCmdStoredProc);
}

// A read that ends with an empty recordset has no current row.
bool HasRow(const _RecordsetPtr& rs)
{
    // The order of the tests matters: a null pointer cannot be asked anything, and ADO raises an
    // error when a closed recordset is asked for its end-of-file state.
    return rs && rs->IsOpen() && !rs->GetEndOfFile();
}

} // namespace

// Fills this object in place and answers 0 for success or 1 for failure. The first step that fails
// ends the load, and values set before it stay in the object, so a caller should discard the
// object after a 1, as the factory does. The progress display is not used here.
int CBaseFood::LoadFromDB(const CMeasuredQuantity& amount, _ConnectionPtr connection, std::string& error,
                          CIProgressDisplay*)
{
    const ulvo::CModelChangeNote change;
    if (!connection) {
        error = "No database connection";
        return 1;
    }
    // Only negative keys are refused at this point; key 0 goes on to the query and fails there if
    // it has no row.
    if (GetKey() < 0) {
        error += "Object key is invalid.";
        return 1;
    }
    // The body answers 0 or 1 itself for the failures it recognises. An empty answer means that it
    // did not finish, and only then are the ADO errors gathered at the end.
    const auto answer = Attempt(error, "Unknown error in LoadFromDB", [&] {
        _RecordsetPtr rs = RunItemProcedure(connection, L"spRET_BaseFood", GetKey());
        if (!HasRow(rs)) {
            error += "PrimaryKey not found";
            return 1;
        }
        long number = -1;
        short shortNumber = -1;
        std::string text;
        SYSTEMTIME date;
        daxLayer::GetField(rs, L"PrimaryKey", number, -1L);
        // The key is taken over from the row before the other tables are read, since the later
        // steps query with GetKey().
        SetKey(static_cast<int>(number));
        daxLayer::GetField(rs, L"Name", text, std::string());
        SetName(text);
        daxLayer::GetField(rs, L"NutrientRefNum", number, -1L);
        // Must be set before the nutrient values and the glycemic index are loaded: both are
        // looked up by this number and not by the item's key.
        SetNutrientRefNum(static_cast<int>(number));
        daxLayer::GetField(rs, L"ProductKey", number, -1L);
        SetProductKey(static_cast<int>(number));
        daxLayer::GetField(rs, L"SupplierKey", number, -1L);
        SetSupplierKey(static_cast<int>(number));
        daxLayer::GetField(rs, L"BaseFoodType", shortNumber, static_cast<short>(-1));
        SetItemDataType(shortNumber);
        daxLayer::GetField(rs, L"UlvoCode", number, -1L);
        SetUlvoCode(static_cast<int>(number));
        daxLayer::GetField(rs, L"USDACode", number, -1L);
        SetUSDACode(static_cast<int>(number));
        daxLayer::GetField(rs, L"UserCode", text, std::string());
        SetUserCode(text);
        daxLayer::GetField(rs, L"Memo", text, std::string());
        SetNotes(text);
        daxLayer::GetField(rs, L"CreateDate", date);
        SetCreateDate(date);
        daxLayer::GetField(rs, L"ModifyDate", date);
        SetModifyDate(date);
        daxLayer::GetField(rs, L"OwnerId", number, -1L);
        SetOwnerId(static_cast<int>(number));
        daxLayer::GetField(rs, L"CommonName", text, std::string());
        SetCommonName(text);
        // This key is not stored here; it only tells LoadIngredientStatement which statement to
        // read.
        daxLayer::GetField(rs, L"IngStmtKey", number, -1L);
        if (LoadIngredientStatement(connection, number, error) != 0)
            return 1;
        rs->Close();

        // The chain stops at the first step that does not answer 0, so later steps never run after
        // a failure. The label option has to come before the page layouts, because the default
        // layout takes its label element type from it.
        if (LoadNutrientValues(connection, error) != 0 || LoadProperties(connection, error) != 0 ||
            LoadMeasures(connection, error) != 0 || LoadGroups(connection, error) != 0 ||
            LoadGlycemicIndex(connection, error) != 0 || LoadLabelOption(connection, error) != 0 ||
            LoadPageLayouts(connection, error) != 0 || LoadAudits(connection, error) != 0 ||
            m_barcodeData.Load(connection, GetKey(), error) != 0)
            return 1;

        // The yield this object was created for must be among the loaded ones. An object asked for
        // with yield key 3 fails here when the database holds only yields 1 and 2.
        if (GetPropertyByYieldKey(GetYieldKey()) == nullptr)
            return 1;
        SetAmount(amount);
        return 0;
    });
    if (answer)
        return *answer;
    error += TraceADOErrors(connection);
    error += " CBaseFood::LoadFromDB ";
    return 1;
}

// Fills the nutrient list the object already owns, so the list must have been made before the
// load. The values belong to the nutrient reference number, which means that items with the same
// number read the same values.
int CBaseFood::LoadNutrientValues(_ConnectionPtr connection, std::string& error)
{
    if (!m_nutrientList) {
        error += "No nutrient list. CBaseFood::LoadNutrientValues ";
        return 1;
    }
    return CPersist::LoadNutrients(std::move(connection), error, *m_nutrientList, GetNutrientRefNum(),
                                   IsUlvoItem());
}

// Reads one row per yield. A yield the object already has is updated in place, and one it lacks is
// built from the row and added.
int CBaseFood::LoadProperties(_ConnectionPtr connection, std::string& error)
{
    const auto answer = Attempt(error, "Unknown error", [&] {
        _RecordsetPtr rs = RunItemProcedure(connection, L"spRET_BaseFoodProperties", GetKey());
        for (; HasRow(rs); rs->MoveNext()) {
            long yieldKey = -1;
            daxLayer::GetField(rs, L"YieldKey", yieldKey, -1L);
            // A row without a yield key, read as the default -1, is refused here together with 0
            // and negative keys.
            if (yieldKey < 1) {
                error = "YieldKey less than 1 not allowed";
                return 1;
            }
            // Owns a new yield until AddProperty takes it over, so a return from the middle of the
            // row frees it. It stays empty when the yield was already there, and that decides
            // below whether anything is added.
            std::unique_ptr<CBaseFoodProperty> created;
            CBaseFoodProperty* yield = GetPropertyByYieldKey(static_cast<int>(yieldKey));
            if (yield == nullptr) {
                created.reset(new CBaseFoodProperty);
                created->Initialize(static_cast<int>(yieldKey));
                yield = created.get();
            }
            // The raw yield has no cooked yield of its own.
            if (yieldKey != 1) {
                short percentRefuse = -1;
                short cookedYieldPercent = -1;
                daxLayer::GetField(rs, L"PercentRefuse", percentRefuse, static_cast<short>(-1));
                daxLayer::GetField(rs, L"CookedYield", cookedYieldPercent, static_cast<short>(-1));
                // A percentage left at -1 makes the pair invalid and ends the whole load: cooked
                // 80 with refuse 10 passes, cooked 80 with refuse -1 does not.
                const CCookedYield cookedYield(cookedYieldPercent, percentRefuse);
                if (!cookedYield.IsValid()) {
                    error = "Percent Yield is not valid. Database possibly invalid.";
                    return 1;
                }
                yield->SetCookedYield(cookedYield);
            }
            double price = -1;
            double quantity = -1;
            long measureKey = -1;
            daxLayer::GetField(rs, L"Cost", price, -1.0);
            daxLayer::GetField(rs, L"Quantity", quantity, -1.0);
            daxLayer::GetField(rs, L"MeasureKey", measureKey, -1L);
            // A cost counts only when price, quantity and measure key are all above 0. A price of
            // 4.50 for 2 of measure 5 becomes Set(2, 5, 4.50); with a price of 0 the cost stays as
            // constructed. It is assigned in both cases, so an existing yield does not keep an
            // older cost.
            CCost cost;
            if (price > 0 && quantity > 0 && measureKey > 0)
                cost.Set(quantity, static_cast<int>(measureKey), price);
            yield->SetCost(cost);
            if (created)
                AddProperty(created);
        }
        return 0;
    });
    if (answer)
        return *answer;
    error += " CBaseFood::LoadProperties ";
    return 1;
}

// Hangs each measure row on the yield it names. A yield that has measures but no row among the
// properties is created here, with no cooked yield or cost read for it.
int CBaseFood::LoadMeasures(_ConnectionPtr connection, std::string& error)
{
    const auto answer = Attempt(error, "Unknown error in BaseFood", [&] {
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, GetKey(), L"BaseFoodMeasure", L"PrimaryKey",
                                                     ado::adLockReadOnly);
        for (; HasRow(rs); rs->MoveNext()) {
            long yieldKey = -1;
            daxLayer::GetField(rs, L"YieldKey", yieldKey, -1L);
            std::unique_ptr<CBaseFoodProperty> created;
            CBaseFoodProperty* yield = GetPropertyByYieldKey(static_cast<int>(yieldKey));
            if (yield == nullptr) {
                created.reset(new CBaseFoodProperty);
                created->Initialize(static_cast<int>(yieldKey));
                yield = created.get();
            }
            double quantity = -1;
            long measureKey = -1;
            double weight = -1;
            bool userAdded = false;
            bool servingSize = false;
            daxLayer::GetField(rs, L"Quantity", quantity, -1.0);
            daxLayer::GetField(rs, L"MeasureKey", measureKey, -1L);
            daxLayer::GetField(rs, L"Weight", weight, -1.0);
            daxLayer::GetField(rs, L"UserAdded", userAdded, false);
            daxLayer::GetField(rs, L"IsServingSize", servingSize, false);
            // Rows without a positive quantity and measure key add no measure. The weight is not
            // tested: a -1 is passed on as it is, since a measure of type kOther may lack its gram
            // weight.
            if (quantity > 0 && measureKey > 0)
                yield->AddMeasure(quantity, static_cast<int>(measureKey), weight, userAdded, servingSize);
            // Comes after AddMeasure because yield points at the object that created owns, and
            // that ownership passes to the list here.
            if (created && !AddProperty(created)) {
                error += "PutBaseFoodProperty failed. ";
                return 1;
            }
        }
        return 0;
    });
    if (answer)
        return *answer;
    error += " CBaseFood::LoadMeasures ";
    return 1;
}

int CBaseFood::LoadGroups(_ConnectionPtr connection, std::string& error)
{
    const auto answer = Attempt(error, "Unknown error in LoadGroups", [&] {
        // Memberships are cleared first, so a second load gives exactly the groups in the table
        // and does not add to the earlier ones.
        ClearGroups();
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, GetKey(), L"BaseFoodGroup", L"PrimaryKey",
                                                     ado::adLockReadOnly);
        for (; HasRow(rs); rs->MoveNext()) {
            long groupKey = -1;
            daxLayer::GetField(rs, L"GroupKey", groupKey, -1L);
            SetInGroup(static_cast<int>(groupKey), true);
        }
        return 0;
    });
    if (answer)
        return *answer;
    error += " CBaseFood::LoadGroups ";
    return 1;
}

// The index is stored per nutrient reference number. Only the first row is used, and having no row
// is no failure: the value the object held before stays.
int CBaseFood::LoadGlycemicIndex(_ConnectionPtr connection, std::string& error)
{
    const auto answer = Attempt(error, "Unknown error in LoadGlycemicIndex", [&] {
        _RecordsetPtr rs =
            daxLayer::SelectFromTable(connection, GetNutrientRefNum(), L"BaseFoodGlycemicIndex",
                                      L"NutrientRefNum", ado::adLockReadOnly);
        if (HasRow(rs)) {
            double index = -1;
            daxLayer::GetField(rs, L"GlycemicIndex", index, -1.0);
            SetGlycemicIndex(index);
        }
        return 0;
    });
    if (answer)
        return *answer;
    error += " CBaseFood::LoadGlycemicIndex ";
    return 1;
}

// Only data types 2 and 18 have a label option; for the others this succeeds without touching the
// database. The option is made in three steps: read the rules, create the option they call for,
// then let it load its own data.
int CBaseFood::LoadLabelOption(_ConnectionPtr connection, std::string& error)
{
    constexpr int kRecipe = 2;
    constexpr int kLabel = 18;
    if (GetDataType() != kRecipe && GetDataType() != kLabel)
        return 0;
    if (GetKey() < 0)
        return 1;
    const auto answer = Attempt(error, "Unknown error in LoadFromDB", [&] {
        // The label model supplies these functions from outside the food model. Both are checked
        // before use, because calling an empty function object would throw.
        const CLabelOption::Maker& maker = CLabelOption::GetMaker();
        if (!maker.loadRules || !maker.create) {
            error += "Label options cannot be made: the label model is not installed. ";
            return 1;
        }
        // Passed by reference for loadRules to fill in; country 0 and label type 1 are used where
        // it leaves them alone.
        int country = 0;
        int labelType = 1;
        if (maker.loadRules(connection, GetKey(), country, labelType, error) != 0)
            return 1;
        std::unique_ptr<CLabelOption> option = maker.create(country, labelType);
        if (!option)
            return 1;
        if (option->LoadFromDB(connection, GetKey(), error) != 0)
            return 1;
        // Ownership is handed over only after the load succeeded. On the earlier returns the
        // unique_ptr frees the new option and the one held before stays.
        SetLabelOption(option.release());
        return 0;
    });
    if (answer)
        return *answer;
    error += "CLabelOption::LoadFromDB";
    return 1;
}

// Works in two passes: the first only counts the rows for this key, then the layout list reads
// them by itself. An item without rows has no list at all, not an empty one.
int CBaseFood::LoadPageLayouts(_ConnectionPtr connection, std::string& error)
{
    std::string failure;
    const auto answer = Attempt(failure, "Unknown error in BaseFood", [&] {
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, GetKey(), L"LabelPageLayout", L"PrimaryKey",
                                                     ado::adLockReadOnly);
        const long rows = rs->GetRecordCount();
        rs->Close();
        // ADO reports -1 when a cursor cannot count its rows. Only an exact 0 is taken as none, so
        // an unknown count still goes on to load.
        if (rows == 0) {
            SetPageLayoutList(nullptr);
            return 0;
        }
        auto list = std::make_unique<CLabelPageLayoutList>();
        // The default layout is in place before the stored rows are read. Items without a label
        // option, such as those LoadLabelOption passes over, use element type 0.
        list->CreateDefaultLayout(m_labelOption ? m_labelOption->GetLabelElementType() : 0);
        if (list->LoadFromDB(connection, GetKey(), error) != 0)
            return 1;
        SetPageLayoutList(list.release());
        return 0;
    });
    if (answer)
        return *answer;
    error = failure;
    return 1;
}

int CBaseFood::LoadAudits(_ConnectionPtr connection, std::string& error)
{
    return m_auditHandler.LoadAudits(std::move(connection), GetKey(), error);
}
