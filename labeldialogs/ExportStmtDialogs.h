#pragma once
// Where a statement dialog's "E&xport" sends its text: 0 to a file, 1 to the
// clipboard. The dialogs start from the caller's current choice and write
// no setting themselves; the caller stores the choice after OK.

#include "app/UlvoDialog.h"

class CExportStmtDialog : public CUlvoDialog
{
public:
    int GetChoice() const { return m_choice; }
    void DoDataExchange(mfc::CDataExchange* dx) override;

protected:
    CExportStmtDialog(int templateId, const char* prompt, int choice, QWidget* parent);
    void CreateControls() override;

private:
    const char* m_prompt;
    int m_choice;
};

// The choice starts from the setting IngredientStmtExportMethod.
class CExportIngredientStmtDialog : public CExportStmtDialog
{
public:
    explicit CExportIngredientStmtDialog(int choice, QWidget* parent = nullptr);
};

// The choice starts from the allergen statement's target of this run.
class CExportAllergenStmtDialog : public CExportStmtDialog
{
public:
    explicit CExportAllergenStmtDialog(int choice, QWidget* parent = nullptr);
    // The target kept while the program runs; file until the first export.
    static int& RunTarget();
};
