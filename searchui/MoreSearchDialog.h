#pragma once
// Refines a search of the selection dialog: which field the text is matched
// against (name, government code, Ulvo code, user code), groups combined
// with AND or OR, and a search inside the items of recipes. The choices are
// remembered for the rest of the program's run.

#include "app/UlvoDialog.h"
#include "foundation/types/SelectionCriteria.h"

#include <string>

class QCheckBox;

class CMoreSearchDialog : public CUlvoDialog
{
public:
    CMoreSearchDialog(const std::string& searchText, int kindBits, QWidget* parent, int firstKind);

    bool OnInitDialog() override;
    void DoDataExchange(mfc::CDataExchange* dx) override;
    void OnOK() override;

    const CSelectionCriteria& GetCriteria() const { return m_criteria; }
    std::string GetSearchText() const { return m_searchText; }

    void OnSelectGroups();
    void OnClearGroups();
    void UpdateControls();

protected:
    void CreateControls() override;

private:
    CSelectionCriteria m_criteria;
    std::string m_searchText;
    std::string m_groupNames;
    int m_kindBits;
    int m_firstKind;
    int m_field = -1;
    int m_itemSearch = 0;
    int m_andOr = 0;
    QCheckBox* m_itemSearchBox = nullptr;
};
