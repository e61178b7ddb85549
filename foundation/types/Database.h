#pragma once
// The search object: one set of selection criteria and the text of the last
// failure. The searches themselves belong to the search subsystem.

#include "foundation/types/SelectionCriteria.h"

#include <string>

class CDatabase
{
public:
    explicit CDatabase(const CSelectionCriteria& criteria);
    virtual ~CDatabase() = default;

    void SetCriteria(const CSelectionCriteria& criteria) { m_criteria.Assign(criteria); }
    const CSelectionCriteria& GetCriteria() const { return m_criteria; }
    const std::string& GetErrorText() const { return m_errorText; }

protected:
    CSelectionCriteria m_criteria;
    std::string m_errorText;
};
