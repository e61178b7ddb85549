#include "foundation/persist/ItemDeletes.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/BaseFoodInfo.h"
#include "foundation/persist/Frame.h"
#include "foundation/persist/ScopedTransaction.h"
#include "platform/win/TextConversion.h"

#include <vector>

namespace CPersist {

namespace {

using detail::Framed;
using detail::ScopedTransaction;
using detail::Transacted;

ado::Variant Int(long v)
{
    return ado::Variant::FromI4(static_cast<std::int32_t>(v));
}

// The long values of one column of the rows whose key column equals value.
std::vector<long> ColumnValues(const _ConnectionPtr& connection, long value, const wchar_t* table,
                               const wchar_t* keyColumn, const wchar_t* column)
{
    std::vector<long> values;
    _RecordsetPtr rs = daxLayer::SelectFromTable(connection, value, table, keyColumn, ado::adLockOptimistic);
    for (; !rs->GetEndOfFile(); rs->MoveNext()) {
        long v = -1;
        daxLayer::GetField(rs, column, v, -1L);
        values.push_back(v);
    }
    rs->Close();
    return values;
}

// The nutrient values and glycemic index of a food are filed under its
// nutrient reference number (its own key when it has none). Foods may share
// that number, so the rows go only with the last food that refers to them.
void DeleteNutrientRows(const _ConnectionPtr& connection, long key)
{
    _RecordsetPtr rs =
        daxLayer::GetRecordsetPtr(connection, L"SELECT NutrientRefNum FROM BaseFoodName WHERE PrimaryKey=?",
                                  ado::adLockOptimistic, {Int(key)});
    if (rs->GetRecordCount() != 1)
        return;
    long refNum = -1;
    daxLayer::GetField(rs, L"NutrientRefNum", refNum, -1L);
    rs->Close();
    if (refNum < 0)
        refNum = key;
    _RecordsetPtr others = daxLayer::GetRecordsetPtr(
        connection,
        L"SELECT PrimaryKey FROM BaseFoodName WHERE PrimaryKey<>? AND (NutrientRefNum=? OR "
        L"(NutrientRefNum IS NULL AND PrimaryKey=?))",
        ado::adLockReadOnly, {Int(key), Int(refNum), Int(refNum)});
    const bool shared = others->GetRecordCount() > 0;
    others->Close();
    if (shared)
        return;
    daxLayer::DeleteFromTable(connection, refNum, L"BaseFoodNutrientData", L"NutrientRefNum");
    daxLayer::DeleteFromTable(connection, refNum, L"BaseFoodGlycemicIndex", L"NutrientRefNum");
}

// The frame of the recipe delete, whose text for a failure of no known kind
// has no full stop.
template <typename Body>
int RecipeFramed(const _ConnectionPtr& connection, std::string& error, Body&& body)
{
    try {
        return body();
    } catch (const daxLayer::CAPIException& e) {
        error += e.GetAPIExceptionText();
    } catch (const ado::ComError& e) {
        error += win::WideToUtf8(e.ErrorMessage());
    } catch (...) {
        error += "Unknown error ";
    }
    error += "CPersist::DeleteRecipe";
    error += TraceADOErrors(connection);
    return 1;
}

// The items of a log (or intake): for each row, the part it names is deleted
// first, then the row itself.
void DeleteLogItems(const _ConnectionPtr& connection, long key, const wchar_t* itemTable,
                    const wchar_t* keyColumn, const wchar_t* partColumn,
                    void (*deletePart)(_ConnectionPtr, long, std::string&), std::string& error)
{
    _RecordsetPtr rs =
        daxLayer::SelectFromTable(connection, key, itemTable, keyColumn, ado::adLockOptimistic);
    while (!rs->GetEndOfFile()) {
        long part = -1;
        daxLayer::GetField(rs, partColumn, part, -1L);
        deletePart(connection, part, error);
        rs->Delete();
        rs->Update();
        rs->MoveNext();
    }
    rs->Close();
}

} // namespace

int DeleteRows(_ConnectionPtr connection, long value, const std::wstring& column, const std::wstring& table,
               std::string& error)
{
    try {
        daxLayer::DeleteFromTable(connection, value, table, column);
        return 0;
    } catch (...) {
        detail::AppendFailure(error);
    }
    error += " " + win::WideToUtf8(table);
    error += TraceADOErrors(connection);
    return 1;
}

int DeleteLabelOptions(_ConnectionPtr connection, long key, std::string& error)
{
    static const wchar_t* const kTables[] = {L"LabelOptionNutrientComment", L"LabelOptionNutrient",
                                             L"LabelOptionLanguage", L"LabelOption", L"LabelOptionSelected"};
    return Transacted(connection, [&] {
        for (const wchar_t* table : kTables) {
            if (const int result = DeleteRows(connection, key, L"PrimaryKey", table, error))
                return result;
        }
        return 0;
    });
}

void DeleteSupplementLabels(_ConnectionPtr connection, long key)
{
    ScopedTransaction transaction(connection);
    for (long label :
         ColumnValues(connection, key, L"SupplementLabel", L"PrimaryKey", L"SupplementLabelKey")) {
        for (long item : ColumnValues(connection, label, L"SupplementLabelItem", L"SupplementLabelKey",
                                      L"SupplementLabelItemKey"))
            daxLayer::DeleteFromTable(connection, item, L"SupplementLabelItemDescriptionBridge",
                                      L"SupplementLabelItemKey");
        daxLayer::DeleteFromTable(connection, label, L"SupplementLabelItem", L"SupplementLabelKey");
    }
    daxLayer::DeleteFromTable(connection, key, L"SupplementLabel", L"PrimaryKey");
    transaction.Commit();
}

int DeleteBaseFood(_ConnectionPtr connection, long key, std::string& error)
{
    static const wchar_t* const kOwnRows[] = {
        L"BaseFoodKeyword", L"BaseFoodUserCode",        L"BaseFoodCost",
        L"BaseFoodGroup",   L"BaseFoodCookedYield",     L"BaseFoodMeasure",
        L"BaseFoodMemo",    L"BaseFoodHACCP",           L"DocumentAuditTrail",
        L"BaseFoodBarcode", L"BaseFoodCommonNameBridge"};
    return Framed(connection, error, " CPersist::DeleteBaseFood ", [&] {
        return Transacted(connection, [&] {
            for (const wchar_t* table : kOwnRows)
                daxLayer::DeleteFromTable(connection, key, table, L"PrimaryKey");
            DeleteSupplementLabels(connection, key);
            std::string optionsError;
            if (const int result = DeleteLabelOptions(connection, key, optionsError)) {
                error += optionsError;
                return result;
            }
            daxLayer::DeleteFromTable(connection, key, L"LabelPageLayout", L"PrimaryKey");
            DeleteNutrientRows(connection, key);
            daxLayer::DeleteFromTable(connection, key, L"BaseFoodName", L"PrimaryKey");
            // The windows of other copies that show the item learn it is gone.
            NoticeItemStored(connection, key);
            return 0;
        });
    });
}

int DeleteIngredient(_ConnectionPtr connection, long key, std::string& error)
{
    return Framed(connection, error, "CPersist::DeleteIngredient ", [&] {
        std::string local;
        if (const int result = DeleteBaseFood(connection, key, local)) {
            error += local;
            return result;
        }
        return 0;
    });
}

int DeleteRecipe(_ConnectionPtr connection, long key, std::string& error)
{
    return RecipeFramed(connection, error, [&] {
        return Transacted(connection, [&] {
            daxLayer::DeleteFromTable(connection, key, L"RecipeItem", L"RecipeKey");
            daxLayer::DeleteFromTable(connection, key, L"Recipe", L"RecipeKey");
            for (const wchar_t* table :
                 {L"RecipeAllergenStatement", L"BaseFoodContentClaim", L"RecipeYieldAdjustment"})
                daxLayer::DeleteFromTable(connection, key, table, L"PrimaryKey");
            return DeleteBaseFood(connection, key, error);
        });
    });
}

int DeleteLabel(_ConnectionPtr connection, long key, std::string& error)
{
    return Framed(connection, error, " CPersist::DeleteLabel ", [&] {
        return Transacted(connection, [&] {
            for (long item : ColumnValues(connection, key, L"LabelItem", L"LabelKey", L"LabelItemKey"))
                daxLayer::DeleteFromTable(connection, item, L"LabelItemLanguage", L"PrimaryKey");
            daxLayer::DeleteFromTable(connection, key, L"LabelItem", L"LabelKey");
            return DeleteBaseFood(connection, key, error);
        });
    });
}

int DeleteLabelItem(_ConnectionPtr connection, long key, std::string& error)
{
    error.clear();
    return Framed(connection, error, " CPersist::DeleteLabelItem ", [&] {
        return Transacted(connection, [&] {
            daxLayer::DeleteFromTable(connection, key, L"LabelItemLanguage", L"PrimaryKey");
            daxLayer::DeleteFromTable(connection, key, L"LabelItem", L"LabelKey");
            return 0;
        });
    });
}

void DeleteMeal(_ConnectionPtr connection, long mealKey, std::string& /*error*/)
{
    ScopedTransaction transaction(connection);
    daxLayer::DeleteFromTable(connection, mealKey, L"MealItem", L"MealKey");
    daxLayer::DeleteFromTable(connection, mealKey, L"Meal", L"MealKey");
    transaction.Commit();
}

void DeleteIntake(_ConnectionPtr connection, long intakeKey, std::string& error)
{
    ScopedTransaction transaction(connection);
    DeleteLogItems(connection, intakeKey, L"IntakeItem", L"IntakeKey", L"MealKey", DeleteMeal, error);
    daxLayer::DeleteFromTable(connection, intakeKey, L"Intake", L"IntakeKey");
    transaction.Commit();
}

void DeleteDietLog(_ConnectionPtr connection, long personKey, std::string& error)
{
    ScopedTransaction transaction(connection);
    DeleteLogItems(connection, personKey, L"DietLogItem", L"DietLogKey", L"IntakeKey", DeleteIntake, error);
    daxLayer::DeleteFromTable(connection, personKey, L"DietLog", L"DietLogKey");
    transaction.Commit();
}

void DeleteExerciseDay(_ConnectionPtr connection, long exerciseDayKey, std::string& /*error*/)
{
    ScopedTransaction transaction(connection);
    daxLayer::DeleteFromTable(connection, exerciseDayKey, L"ExerciseDayItem", L"ExerciseDayKey");
    daxLayer::DeleteFromTable(connection, exerciseDayKey, L"ExerciseDay", L"ExerciseDayKey");
    transaction.Commit();
}

void DeleteExerciseLog(_ConnectionPtr connection, long personKey, std::string& error)
{
    ScopedTransaction transaction(connection);
    DeleteLogItems(connection, personKey, L"ExerciseLogItem", L"ExerciseLogKey", L"ExerciseDayKey",
                   DeleteExerciseDay, error);
    daxLayer::DeleteFromTable(connection, personKey, L"ExerciseLog", L"ExerciseLogKey");
    transaction.Commit();
}

void DeletePersonTracking(_ConnectionPtr connection, long personKey, std::string& /*error*/)
{
    daxLayer::DeleteFromTable(connection, personKey, L"PersonTracking", L"PersonKey");
}

int DeletePerson(_ConnectionPtr connection, long key, std::string& error)
{
    return Framed(connection, error, nullptr, [&] {
        return Transacted(connection, [&] {
            DeleteDietLog(connection, key, error);
            DeleteExerciseLog(connection, key, error);
            DeletePersonTracking(connection, key, error);
            daxLayer::DeleteFromTable(connection, key, L"PersonRecommendations", L"PrimaryKey");
            daxLayer::DeleteFromTable(connection, key, L"Person", L"PrimaryKey");
            std::string local;
            if (const int result = DeleteBaseFood(connection, key, local)) {
                error += local;
                return result;
            }
            return 0;
        });
    });
}

int DeleteIngredientStatement(_ConnectionPtr connection, long ingredientStatementKey, std::string& error)
{
    return Framed(connection, error, " CPersist::DeleteIngredientStatement ", [&] {
        daxLayer::DeleteFromTable(connection, ingredientStatementKey, L"BaseFoodIngredientStatement",
                                  L"IngStmtKey");
        return 0;
    });
}

int DeleteFatFormulatorBlend(_ConnectionPtr connection, long fatBlendKey, std::string& error)
{
    return Framed(connection, error, " CPersist::DeleteFatFormulatorBlend ", [&] {
        daxLayer::DeleteFromTable(connection, fatBlendKey, L"FatFormulatorItems", L"FatBlendKey");
        return 0;
    });
}

} // namespace CPersist
