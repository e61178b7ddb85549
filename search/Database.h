#pragma once
// The search object: one search request. It holds a copy of the selection
// criteria and the text of the last failure, runs the search procedures the
// criteria's mode chooses, and appends what they return to the caller's
// list of item proxies (an item already listed keeps its place). Searches
// answer true when they ran, even when they found nothing; on false,
// GetErrorMessage says why.

#include "foodmodel/ProxyBaseFood.h"
#include "foundation/types/SelectionCriteria.h"
#include "platform/ado/Ado.h"
#include "search/NutrientSearchCriterion.h"
#include "search/SearchParameters.h"

#include <string>
#include <vector>

class CDatabase
{
public:
    CDatabase() = default;
    explicit CDatabase(const CSelectionCriteria& criteria) : m_criteria(criteria) {}
    virtual ~CDatabase() = default;

    void SetCriteria(const CSelectionCriteria& criteria) { m_criteria.Assign(criteria); }
    const CSelectionCriteria& GetCriteria() const { return m_criteria; }

    // DoSearch without nutrient criteria.
    bool Search(_ConnectionPtr connection, std::string text, CProxyBaseFoodList* results, bool* truncated);
    // Runs the search of the criteria's mode (every mode through the item
    // search procedure when the item-search flag is set). Only mode 11 reads
    // the nutrient criteria (may be null).
    bool DoSearch(_ConnectionPtr connection, std::string text, const CNutrientSearchCriterionList* nutrients,
                  CProxyBaseFoodList* results, bool* truncated);

    // The name procedures share a row budget: a run whose budget has reached
    // the search limit does nothing; otherwise it asks for the rows left and
    // adds the rows it got to the budget.
    bool RunCriteriaProcedure(_ConnectionPtr connection, const std::wstring& procedure,
                              const std::string& text, const CNutrientSearchCriterionList* nutrients,
                              int* rowBudget, CProxyBaseFoodList* results, bool* truncated);
    bool RunNameProcedure(_ConnectionPtr connection, const std::wstring& procedure, const std::string& text,
                          int* rowBudget, CProxyBaseFoodList* results, bool* truncated);

    bool SearchUlvoCode(_ConnectionPtr connection, const std::string& text, CProxyBaseFoodList* results,
                        bool* truncated);
    bool SearchUSDACode(_ConnectionPtr connection, const std::string& text, CProxyBaseFoodList* results,
                        bool* truncated);
    bool SearchUserCode(_ConnectionPtr connection, const std::string& text, CProxyBaseFoodList* results,
                        bool* truncated);
    bool SearchUPC(_ConnectionPtr connection, const std::string& text, CProxyBaseFoodList* results,
                   bool* truncated);
    bool SearchItems(_ConnectionPtr connection, const std::string& text, CProxyBaseFoodList* results,
                     bool* truncated);
    bool SearchDeletables(_ConnectionPtr connection, const std::string& text, CProxyBaseFoodList* results,
                          bool isUserCode, bool* truncated);
    // Once per item type of the criteria; true when any type found the key.
    bool SearchPrimaryKey(_ConnectionPtr connection, int key, CProxyBaseFoodList* results, bool* truncated);
    // Lets data-access failures through to the caller.
    bool SearchPrimaryKeyOfType(_ConnectionPtr connection, int key, int dataType, CProxyBaseFoodList* results,
                                bool* truncated);
    bool SearchActivities(_ConnectionPtr connection, const std::string& text, CProxyActivityList* activities);
    bool SearchExtended(_ConnectionPtr connection, const std::string& text, const CExtendedSearchFlags& flags,
                        CProxyBaseFoodList* results, bool* truncated);

    // Turns result rows (one per item and yield, the rows of an item
    // together) into proxies, up to the search limit in rows. With nutrient
    // criteria each item also gets its values of those nutrients.
    bool FillProxyList(_RecordsetPtr recordset, _ConnectionPtr connection, CProxyBaseFoodList* results,
                       const CNutrientSearchCriterionList* nutrients, bool* truncated);
    bool ReadProxyRows(_RecordsetPtr recordset, CProxyBaseFoodList* results, bool* truncated);
    // Each item's gram weight (-1 when it has none stored) and its stored
    // values of the conditions' nutrients, in the order of their keys, read
    // for all items at once; items keep no values when the read fails.
    void LoadProxyNutrientValues(_ConnectionPtr connection, std::vector<CProxyBaseFood>& items,
                                 const CNutrientSearchCriterionList* nutrients);

    void SetErrorMessage(const std::string& text) { m_errorText = text; }
    std::string GetErrorMessage() const { return m_errorText; }

private:
    bool SearchNames(_ConnectionPtr connection, const std::string& text, CProxyBaseFoodList* results,
                     bool* truncated);
    bool SearchAllFields(_ConnectionPtr connection, const std::string& text, CProxyBaseFoodList* results,
                         bool* truncated);
    bool SearchCodes(_ConnectionPtr connection, const std::string& text, CProxyBaseFoodList* results,
                     bool* truncated);
    // Builds, executes and reads one procedure; every failure becomes the
    // error text (with the connection's error list) and false.
    bool RunItemProcedure(_ConnectionPtr connection, const std::wstring& procedure,
                          const CSearchParameterList& parameters, long timeout, int* rowBudget,
                          const CNutrientSearchCriterionList* nutrients, CProxyBaseFoodList* results,
                          bool* truncated);
    _RecordsetPtr Execute(_ConnectionPtr connection, const std::wstring& procedure,
                          const CSearchParameterList& parameters, long timeout);
    // The text of the exception being handled (call inside a catch).
    static std::string FailureText();

    CSelectionCriteria m_criteria;
    std::string m_errorText;
};
