#pragma once
// The concrete selection dialogs: pick stored documents of one kind (and
// open them), delete them, or pick recipes and ingredients for the editing
// dialogs.
//
// Entry point for the program's File > Open commands:
//   std::vector<CItemKey> RunOpenDocumentDialog(int kind, QWidget* parent);
// kind 2 recipe, 4 ingredient, 8 label, 1 person; the answer holds the chosen
// items (key, yield key 1 for an item row or the yield's key, data type) in
// the list's order, empty when the user cancelled.

#include "searchui/SelectBaseFoodDialog.h"

#include <vector>

class CSelectDocumentDlg : public CSelectBaseFoodDialog
{
public:
    CSelectDocumentDlg(const std::string& title, int kind, const std::string& initialText, QWidget* parent);

    bool OnInitDialog() override;
    void BuildSelectionCriteria(CSelectionCriteria& criteria) override;
    int CanShowUlvoCode() override { return CodesAllowed(); }
    int CanShowGovCode() override { return CodesAllowed(); }
    int CanShowProduct() override { return CodesAllowed(); }
    int CanShowSupplier() override { return CodesAllowed(); }
    int ShowNewButton() override { return 1; }

    void SetAutoSearch(int on) { m_autoSearch = on; }
    void SetPreviewEnabled(int on) { m_previewAllowed = on; }

protected:
    int CodesAllowed() const
    {
        return (GetFirstKind() == kKindRecipe || GetFirstKind() == kKindIngredient) ? 1 : 0;
    }
};

class COpenDocumentDlg : public CSelectDocumentDlg
{
public:
    using CSelectDocumentDlg::CSelectDocumentDlg;
};

class COpenExistingDocumentDlg : public CSelectDocumentDlg
{
public:
    using CSelectDocumentDlg::CSelectDocumentDlg;
    int ShowNewButton() override { return 0; }
};

class CDeleteDocumentDlg : public CSelectDocumentDlg
{
public:
    using CSelectDocumentDlg::CSelectDocumentDlg;

    bool OnInitDialog() override;
    int ShowNewButton() override { return 0; }
    bool Search(const std::string& text, const CSelectionCriteria& criteria, bool* limitReached) override;
    void OnOK() override { DeleteSelected(); }
    void DeleteSelected();
    // Refusals with their message: the user's access, a lock, other records
    // that use the item. True when the item may go.
    bool MayDelete(const CBaseFoodItemData& item);
    // How many items the last DeleteSelected removed.
    int GetDeletedCount() const { return m_deleted; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_deleted = 0;
};

class CSelectRecipeOrIngredientDialog : public CSelectBaseFoodDialog
{
public:
    CSelectRecipeOrIngredientDialog(const std::string& title, const std::string& initialText,
                                    const CSelectionCriteria& criteria, int startWithMoreSearch,
                                    int startWithNutrientSearch);

    bool OnInitDialog() override;
    void BuildSelectionCriteria(CSelectionCriteria& criteria) override;
    void SetAutoSearch(int on) { m_autoSearch = on; }

private:
    CSelectionCriteria m_criteria;
};

// Titles of the Open and Delete commands by kind.
std::string OpenDialogTitle(int kind);
std::string DeleteDialogTitle(int kind);

// The Open dialog of the kind, run modally; the chosen items.
std::vector<CItemKey> RunOpenDocumentDialog(int kind, QWidget* parent);
// The Delete dialog of the kind, run modally until the user closes it.
void RunDeleteDocumentDialog(int kind, QWidget* parent);
