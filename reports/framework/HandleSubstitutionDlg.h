#pragma once
// "Substitute Found": a foodlist line refers to one of the maker's items that
// has been retired and the database names a substitute. Yes uses the
// substitute for this line; "Yes to all" also puts it in place of the retired
// item in every stored recipe (or meal) that uses it, after a confirmation;
// No keeps the retired item.

#include "app/UlvoDialog.h"
#include "foundation/persist/SearchAndReplace.h"

#include <string>

class CBaseFoodInterface;

class CHandleSubstitutionDlg : public CUlvoDialog
{
public:
    // kind: 2 recipe items, 7 meal items. The document's foodlist key is kept
    // for the caller's sake.
    CHandleSubstitutionDlg(const CBaseFoodInterface& retired, const CBaseFoodInterface& substitute, long kind,
                           long foodlistKey, QWidget* parent = nullptr, _ConnectionPtr connection = nullptr);

    void DoDataExchange(mfc::CDataExchange* exchange) override;
    // "Yes to all".
    void OnYesToAll();

    const std::string& GetRetiredText() const { return m_retiredText; }
    const std::string& GetSubstituteText() const { return m_substituteText; }
    const CReplaceItemInfo& GetRetiredReference() const { return m_retired; }
    const CReplaceItemInfo& GetSubstituteReference() const { return m_substitute; }

protected:
    void CreateControls() override;

private:
    _ConnectionPtr Connection() const;

    std::string m_retiredText;
    std::string m_substituteText;
    long m_kind;
    long m_foodlistKey;
    CReplaceItemInfo m_retired;
    CReplaceItemInfo m_substitute;
    _ConnectionPtr m_connection;
};

// The substitute's description: its name, then " - " and the product name
// and " - " and the supplier name when those are not empty.
std::string SubstituteDescription(const std::string& name, const std::string& product,
                                  const std::string& supplier);
