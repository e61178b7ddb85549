#pragma once
// The supplement-facts pages of a label's settings: "Supplement Nutrients"
// lists the nutrients with a fixed place on the panel, "Supplement Dietary
// Ingredients" the other dietary ingredients and the proprietary blends.
// Both show the items as rows of a property grid and change the supplement
// items of the label's options at once; the sheet decides what becomes of
// the label when it closes.
//
// Row ids: an item row is 2000 + n and a blend-item row 1000 + n, n being
// the row's entry in the row-key table that is rebuilt with every fill; a
// row's changes go to the live item of the options that entry names.

#include "labelmodel/supplement/SupplementDescription.h"
#include "labelmodel/supplement/SupplementItemKey.h"
#include "platform/ado/Ado.h"
#include "refdata/records/NutrientSelection.h"
#include "searchui/UlvoOptionsPage.h"

#include <QSize>

#include <memory>
#include <string>
#include <vector>

class CKeyNameList;
class CLabelInterface;
class CLabelOptionStore;
class CNutrientSelectionDialog;
class CSupplementBlend;
class CSupplementElement;
class CXTPPropertyGridItem;
class QPushButton;

namespace toolkit {
enum class GridNotification : int;
}

// The ids of the child rows.
enum ESupplementRowId
{
    kRowDescription = 500,
    kRowUnitOfMeasure = 501,
    kRowDisplayAsLinear = 502,
    kRowNameIsBold = 503,
    kRowHideBlendAmount = 504,
    kRowHideBlendPercentDV = 505,
    kRowDisplayName = 506,
    kRowLinearOverride = 507,
    kRowLinearSpansColumns = 508,
    kRowIndent = 509,
    kRowBlendItems = 510,
    kRowBlendItemDisplayName = 511,
};

class CSupplementFactsNutrientsPageXTP : public CUlvoOptionsPageXTP
{
public:
    CSupplementFactsNutrientsPageXTP(int templateId, CLabelInterface* label, const CKeyNameList* helpTexts);
    ~CSupplementFactsNutrientsPageXTP() override;

    bool ValidatePageData(CValidationError& error) override;
    bool SavePage() override;
    // Shows the label's elements as they are now: another page (the General
    // page's change of category) may have changed them since the page was
    // last shown.
    bool OnSetActive() override;
    // The page's choices went to the label when it was left (the sheet
    // leaves the active page first): written again at OK they would undo
    // what a page after them did, such as the elements a change of
    // category gave the label.
    void OnOK() override;
    QSize sizeHint() const override;

    // ---- what each page decides --------------------------------------------
    virtual void InitAvailableNutrients() = 0;
    // The child rows of one item under its row; the base adds the
    // description row.
    virtual void FillItemGrid(_ConnectionPtr connection, CSupplementElement& element,
                              CXTPPropertyGridItem* row);
    // The kinds whose keys make up the page's selection.
    virtual int GetListedTypeMask() const = 0;
    // The kinds the page shows and writes back.
    virtual int GetLoadTypeMask() const = 0;
    virtual void ApplyNutrientSelection(CLabelOptionStore& options, const CNutrientSelection& selection) = 0;
    // Null when none can be made.
    virtual std::unique_ptr<CNutrientSelectionDialog> CreateNutrientSelectionDialog();
    virtual void OnDescriptionChanged(int language, CSupplementElement& element, CXTPPropertyGridItem* row);
    virtual void UpdateItemButtons(CXTPPropertyGridItem* selected);

    // ---- the grid -----------------------------------------------------------
    void PopulateGrid(const std::string& caption);
    void AddItemRows();
    void AddDescriptionRow(_ConnectionPtr connection, const CSupplementElement& element,
                           CXTPPropertyGridItem* parentRow, const std::string& caption, int language);
    bool LoadDescriptionList(_ConnectionPtr connection, CSupplementDescriptionTreeLanguageNode& node);
    void FillDescriptionChoices(CXTPPropertyGridItem* row, const CSupplementDescriptionArray& list);
    int RecordItemKey(const CSupplementElement& element);
    // The live item of the label's options the row id stands for, or null.
    CSupplementElement* FindElementByRowId(int id) const;
    CSupplementElement* FindElementForChildRow(CXTPPropertyGridItem* row) const;
    void ApplySelectionToLabel(const CNutrientSelection& selection);

    // ---- commands -----------------------------------------------------------
    void OnNutrients();
    long OnGridNotify(toolkit::GridNotification code, CXTPPropertyGridItem* item);
    void OnDescriptionButton(CXTPPropertyGridItem* row, int language);
    void OnLinearOverrideButton(CXTPPropertyGridItem* row);

    CLabelInterface* GetLabel() const { return m_label; }
    const CNutrientSelection& GetNutrientSelection() const { return m_selection; }
    const CSupplementDescriptionTree& GetDescriptionTree() const { return m_tree; }
    int GetLastRowId() const { return m_lastRowId; }
    CXTPPropertyGridItem* GetCategoryRow() const { return m_category; }

protected:
    void CreateControls() override;
    // The label's options, null without them.
    CLabelOptionStore* GetOptions() const;
    // The help text of the key in the sheet's list (empty when none).
    std::string HelpText(int key) const;
    CNutrientSelection& Selection() { return m_selection; }
    // A check-box row of the item with its value and help text.
    CXTPPropertyGridItem* AddCheckRow(CXTPPropertyGridItem* parent, const char* caption, int id, bool value,
                                      int helpKey);
    // A row of free text, stored at every keystroke.
    CXTPPropertyGridItem* AddTextRow(CXTPPropertyGridItem* parent, const char* caption, int id,
                                     const std::string& value, int maxLength, int helpKey);
    // The "Unit of Measure" row.
    void AddUnitRow(CXTPPropertyGridItem* parent, const CSupplementElement& element);
    // The blend of a row below "Blend Items", or null.
    CSupplementBlend* FindBlendForLinearRow(CXTPPropertyGridItem* row) const;
    // The buttons row below the grid.
    QHBoxLayout* ButtonRow() const { return m_buttons; }

private:
    CLabelInterface* m_label;
    // Set when the grid is filled, cleared when the page is shown.
    bool m_filledNow = false;
    const CKeyNameList* m_helpTexts;
    CSupplementDescriptionTree m_tree;
    CNutrientSelection m_selection{false};
    CXTPPropertyGridItem* m_category = nullptr;
    std::vector<CSupplementItemKey> m_rowKeys;
    int m_lastRowId = -1;
    QHBoxLayout* m_buttons = nullptr;
};

// "Supplement Nutrients".
class CSupplementFactsStandardNutrientsPageXTP : public CSupplementFactsNutrientsPageXTP
{
public:
    CSupplementFactsStandardNutrientsPageXTP(CLabelInterface* label, const CKeyNameList* helpTexts);

    void OnGridRefreshed() override;
    void InitAvailableNutrients() override;
    int GetListedTypeMask() const override { return kSupplementStandard; }
    int GetLoadTypeMask() const override { return kSupplementStandard; }
    void ApplyNutrientSelection(CLabelOptionStore& options, const CNutrientSelection& selection) override;
    std::unique_ptr<CNutrientSelectionDialog> CreateNutrientSelectionDialog() override;

protected:
    void CreateControls() override;
};

// "Supplement Dietary Ingredients".
class CSupplementFactsOtherNutrientsPageXTP : public CSupplementFactsNutrientsPageXTP
{
public:
    CSupplementFactsOtherNutrientsPageXTP(CLabelInterface* label, const CKeyNameList* helpTexts);

    void OnGridRefreshed() override;
    void InitAvailableNutrients() override;
    void FillItemGrid(_ConnectionPtr connection, CSupplementElement& element,
                      CXTPPropertyGridItem* row) override;
    int GetListedTypeMask() const override { return kSupplementOther | kSupplementLegacyOther; }
    int GetLoadTypeMask() const override { return kSupplementOtherKindsMask; }
    void ApplyNutrientSelection(CLabelOptionStore& options, const CNutrientSelection& selection) override;
    void UpdateItemButtons(CXTPPropertyGridItem* selected) override;

    // "&Blends...": the foods of the label's recipes shown as blends.
    void OnBlends();
    void OnMoveUp() { MoveItem(-1); }
    void OnMoveDown() { MoveItem(+1); }
    void MoveItem(int direction);

protected:
    void CreateControls() override;

private:
    void AddBlendItemRows(_ConnectionPtr connection, CSupplementBlend& blend, CXTPPropertyGridItem* row);

    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
};
