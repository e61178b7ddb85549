#pragma once
// The search-and-pick dialog from which the user opens, selects or deletes
// stored items: a search box, the search buttons and function keys, the
// result tree, and Open, Preview, Print List and Export List. Abstract: the
// concrete dialogs decide which kinds are searched and how the search text
// becomes selection criteria. The caller reads copies of the chosen rows
// after the dialog closed with OK.

#include "app/UlvoDialog.h"
#include "foundation/types/ItemKey.h"
#include "foundation/types/SelectionCriteria.h"
#include "searchui/BaseFoodTree.h"

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QPushButton;

// The document kinds of the selection dialogs.
constexpr int kKindPerson = 1;
constexpr int kKindRecipe = 2;
constexpr int kKindIngredient = 4;
constexpr int kKindLabel = 8;
constexpr int kKindOther = 16;

class CBaseFoodTreeDialog : public CUlvoResizeDialog, public IBaseFoodListDialog
{
public:
    CBaseFoodTreeDialog(int templateId, QWidget* parent) : CUlvoResizeDialog(templateId, parent) {}

    int CanShowUlvoCode() override { return 1; }
    int CanShowUserCode() override { return 1; }
    int CanShowProduct() override { return 1; }
    int CanShowSupplier() override { return 1; }
    int CanShowGovCode() override { return 1; }

    const CProxyBaseFoodList& GetResultList() const { return m_results; }

protected:
    std::string m_title;
    CProxyBaseFoodList m_results;
};

class CSelectBaseFoodDialog : public CBaseFoodTreeDialog
{
public:
    CSelectBaseFoodDialog(const std::string& title, const std::string& initialText, int startWithMoreSearch,
                          int startWithNutrientSearch, QWidget* parent);
    ~CSelectBaseFoodDialog() override;

    bool OnInitDialog() override;
    void DoDataExchange(mfc::CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;

    // ---- Results for the caller ------------------------------------------------
    int GetSelectedCount() const { return static_cast<int>(m_selected.size()); }
    // A copy of the i-th chosen row; an empty one outside the range.
    CBaseFoodItemData GetSelectedItem(int i) const;
    // The i-th chosen row's item (key -1, yield key -1, data type 0 outside).
    virtual CItemKey GetSelectedItemKey(int i) const;

    virtual CSelectBaseFoodTreeReportControl* GetTreeControl() { return m_tree; }
    virtual void BuildSelectionCriteria(CSelectionCriteria& criteria) = 0;
    virtual bool RunSearch(const std::string& text, const CSelectionCriteria& criteria, bool* limitReached);
    virtual bool Search(const std::string& text, const CSelectionCriteria& criteria, bool* limitReached);
    virtual int IsMoreSearchKeyEnabled() { return m_moreSearchKey; }
    virtual int IsPreviewEnabled() { return m_previewAllowed; }
    virtual int IsMultipleSelection() { return 1; }
    virtual int ShowNewButton() { return 0; }
    virtual int GetFirstKind() const { return m_kinds.empty() ? 64 : m_kinds.front(); }
    std::string GetTitle() const { return m_title; }

    void SetMoreSearchKeyEnabled(int enabled) { m_moreSearchKey = enabled; }
    // Rows found before (the user comes back to them): the dialog opens
    // showing them and runs no search of its own.
    void SetResults(const CProxyBaseFoodList& results)
    {
        m_results.Clear();
        m_results.Append(results);
    }
    const std::vector<int>& GetKinds() const { return m_kinds; }
    std::string GetSearchText() const { return m_searchText; }
    std::string GetTotalText() const { return m_totalText; }
    std::string GetLegendText() const { return m_legendText; }

    // ---- Operations (the buttons, keys and tree call them) --------------------
    void OnSearch();
    void OnNameOnly();
    void OnUserCode();
    void OnRecipeOnly();
    void OnNameOrCode() { OnSearch(); }
    void OnGovCode();
    void OnMoreSearch();
    void OnMoreSearchKey();
    void OnNutrientSearch();
    void OnPreview();
    // Preview shows the item only when the dialog offers it and the program
    // has installed the item preview.
    bool CanPreview();
    void OnNew();
    void OnPrintList();
    void OnExportList();
    // Writes the tree's columns and rows to the file, tab-separated, in an
    // old file's place only once whole; false with the reason in error when
    // the file cannot be written.
    bool ExportList(const std::string& path, std::string& error);
    // Prints the tree's visible columns and rows on the printer, the column
    // captions at the top of every page; false when there is nothing to print
    // or the printer cannot be drawn on.
    bool PrintList(QPrinter& printer);
    void RunCriteriaSearch(const CSelectionCriteria& criteria);
    bool SearchChecked(const std::string& text, const CSelectionCriteria& criteria,
                       const CNutrientSearchCriterionList* nutrients, bool* limitReached);
    bool DoDatabaseSearch(const std::string& text, const CSelectionCriteria& criteria,
                          const CNutrientSearchCriterionList* nutrients, bool* limitReached);
    int UpdateControls();
    void CheckSearchLimit(int count);
    void CheckNutrientSearchLimit(int count, int limit);
    // After the search-limit box: the keyboard back in the search box.
    void RefineSearchText();
    void RefillTree();
    void SaveColumnPrefs();
    // Before the dialog is first shown: as wide as the list needs to show the
    // names in full beside every column, within the screen it opens on.
    void FitWidthToNames();
    // Refuses (with a message) an item the user may not open.
    bool CheckOpenAccess(long key);

    // IBaseFoodListDialog
    void ConfirmFromTree() override;
    void RebuildAndRefill() override;
    void RefillAndSelectFirst() override;

    int WasMoreSearchCancelled() const { return m_moreSearchCancelled; }
    int WasNutrientSearchCancelled() const { return m_nutrientSearchCancelled; }

    // What Preview and New hand to the program (the item editors and the New
    // commands live above this library); without one, they do nothing more.
    using PreviewFunction = std::function<void(const CItemKey& item, QWidget* parent)>;
    static void SetPreviewFunction(PreviewFunction function);
    using NewFunction = std::function<void(int command)>;
    static void SetNewFunction(NewFunction function);

protected:
    void CreateControls() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void SetDefaultId(int id);

    std::vector<int> m_kinds;
    std::vector<CBaseFoodItemData> m_selected;
    int m_multipleSelection = 0;
    int m_startWithMoreSearch;
    int m_startWithNutrientSearch;
    int m_autoSearch = 1;
    int m_previewAllowed = 1;
    int m_moreSearchKey = 1;
    int m_emptySearch = 1;
    int m_expandYields = 1;
    int m_moreSearchCancelled = 0;
    int m_nutrientSearchCancelled = 0;
    // The last search failed (the database could not be searched): its
    // empty list is not a result.
    bool m_searchFailed = false;
    // It failed because the database could not be reached (said already).
    bool m_databaseLost = false;
    std::string m_searchText;
    std::string m_totalText;
    std::string m_legendText;

    QLabel* m_totalLabel = nullptr;
    QPlainTextEdit* m_legend = nullptr;
    QLineEdit* m_searchEdit = nullptr;
    QPushButton* m_printList = nullptr;
    QPushButton* m_exportList = nullptr;
    QPushButton* m_newButton = nullptr;
    QPushButton* m_openButton = nullptr;
    QPushButton* m_searchButton = nullptr;
    QPushButton* m_moreButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_previewButton = nullptr;
    CSelectBaseFoodTreeReportControl* m_tree = nullptr;
};
