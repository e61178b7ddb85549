#pragma once
// The label settings sheets and their pages. A label document's sheet is
// "Advanced Label Settings" and starts with the advanced general page (with
// the label's recipe list); a recipe's label sheet is "Recipe Label Settings"
// and starts with the general page. Every page reads and writes the label the
// sheet holds. Cancel gives the label back the options, name and texts it had
// when the sheet opened, so a cancelled sheet leaves nothing to be saved.

#include "app/UlvoPropertyPages.h"
#include "platform/mfc/PropertySheet.h"

#include "foundation/types/ItemKey.h"
#include "settings/BarcodeData.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CBaseFoodInterface;
class CLabelInterface;
class CLabelPageLayoutList;
class CLabelOptionStore;
class CXTPPropertyGrid;
class CXTPPropertyGridItem;
class QListWidget;
class QPushButton;
class QVBoxLayout;
class QWidget;
class QHBoxLayout;
class QHideEvent;

namespace toolkit {
enum class GridNotification : int;
}

class CLabelSettingsSheetXTP : public mfc::CPropertySheet
{
public:
    static constexpr int kMinimumWidth = 400;
    static constexpr int kMinimumHeight = 400;

    CLabelSettingsSheetXTP(CLabelInterface* label, const std::string& caption, QWidget* parent,
                           int selectPage = 0);
    ~CLabelSettingsSheetXTP() override;

    CLabelInterface* GetLabel() const { return m_label; }
    // Widens the sheet (within the screen) until the grid shows its
    // captions and values whole.
    void FitGrid(CXTPPropertyGrid* grid);
    // Widens the sheet (within the screen) until the page is wanted wide.
    // The sheet never narrows itself: it keeps its size and place while it is
    // open (a page with shorter texts does not pull it in, and the one after
    // it does not push it out again), and widens only where a page's texts
    // would be cut.
    void FitPage(QWidget* page, int wanted);
    // Where each sheet's placement is kept between openings (the entry is
    // its caption's).
    static constexpr const char* kPlacementSection = "Label Settings";
    void SetObjectTypeToShow(int type) { m_objectTypeToShow = type; }
    int GetObjectTypeToShow() const { return m_objectTypeToShow; }
    int GetActivePageAtOK() const { return m_activePageAtOK; }

    // The pages in their order; groupsPage asks for the label's groups page.
    virtual void AddPages(bool groupsPage);

    bool OnInitDialog() override;

protected:
    void UpdateCaption() override;
    void OnOK() override;
    void OnCancel() override;
    void AddOwnedPage(std::unique_ptr<mfc::CPropertyPage> page);
    void hideEvent(QHideEvent* event) override;

private:
    void FitActivePage();
    void TakeSnapshot();
    void RestoreSnapshot();

    int m_activePageAtOK = 0;
    CLabelInterface* m_label;
    int m_objectTypeToShow = 0;
    std::string m_placementEntry;
    std::vector<std::unique_ptr<mfc::CPropertyPage>> m_ownedPages;
    std::unique_ptr<CLabelOptionStore> m_savedOptions;
    std::unique_ptr<CLabelPageLayoutList> m_savedLayout;
    CBarcodeData m_savedBarcode;
    std::string m_savedName;
};

class CLabelDocumentLabelPropertySheetXTP : public CLabelSettingsSheetXTP
{
public:
    CLabelDocumentLabelPropertySheetXTP(CLabelInterface* label, QWidget* parent = nullptr);
    void AddPages(bool groupsPage) override;
};

class CRecipeDocumentLabelPropertySheetXTP : public CLabelSettingsSheetXTP
{
public:
    CRecipeDocumentLabelPropertySheetXTP(CLabelInterface* label, QWidget* parent = nullptr);
    void AddPages(bool groupsPage) override;
};

// A page that shows a property grid over its placeholder with the
// "Expand All Items" button below it.
class CLabelGridPageXTP : public CUlvoPropertyPageXTP
{
public:
    CLabelGridPageXTP(int templateId, const std::string& caption, int frameId, int gridId, bool expanded);
    ~CLabelGridPageXTP() override;

    CXTPPropertyGrid* GetGrid() const { return m_grid; }
    QPushButton* GetExpandButton() const { return m_expandButton; }
    bool IsExpanded() const { return m_expanded; }
    // The label of the sheet the page stands in; null outside one.
    CLabelInterface* GetLabel() const;
    // Flips the all-expanded flag, expands or collapses every row and names
    // the button after what it does next.
    void OnExpandAll();

    bool OnInitDialog() override;
    bool OnSetActive() override;

protected:
    void CreateControls() override;
    // Whether the page has what its grid shows: the sheet's label, unless
    // the page says otherwise.
    virtual bool CanFillGrid() const { return GetLabel() != nullptr; }
    virtual void FillGrid() = 0;
    // Answers 1 when the notification was handled.
    virtual long OnGridNotify(toolkit::GridNotification code, CXTPPropertyGridItem* item);
    void UpdateExpandButton();
    QVBoxLayout* GetPageLayout() const { return m_layout; }
    QHBoxLayout* GetButtonRow() const { return m_buttons; }

private:
    int m_frameId;
    int m_gridId;
    bool m_expanded;
    QVBoxLayout* m_layout = nullptr;
    QHBoxLayout* m_buttons = nullptr;
    QWidget* m_frame = nullptr;
    CXTPPropertyGrid* m_grid = nullptr;
    QPushButton* m_expandButton = nullptr;
};

// The "General" page of a recipe's label: the general rows, written into the
// label on OK; a new label type or style takes effect at once.
class CLabelSettingsGeneralXTP : public CLabelGridPageXTP
{
public:
    CLabelSettingsGeneralXTP();
    void OnOK() override;
    bool ValidatePageData(CValidationError&) override { return true; }

protected:
    void FillGrid() override;
    long OnGridNotify(toolkit::GridNotification code, CXTPPropertyGridItem* item) override;
};

// The "General" page of a label document: the general rows with the types of
// several items and the label's recipe list with Add, Remove and Edit.
class CLabelSettingsAdvancedXTP : public CLabelGridPageXTP
{
public:
    CLabelSettingsAdvancedXTP();
    bool ValidatePageData(CValidationError& error) override;
    // Refills the recipe list (renumbering the items) and selects the line.
    void FillRecipeList(int selection);
    void OnRemove();
    // "Select Recipe", the recipe loaded and appended as a label item with
    // the label's texts in its primary language.
    void OnAdd();
    // The recipe chooser (false when nothing was chosen) and the loader (0
    // on success) Add uses; the program's selection dialog and loading
    // unless replaced. Each answers the one it replaces.
    using RecipeChooser = std::function<bool(QWidget* parent, CItemKey& chosen)>;
    using RecipeLoader = std::function<int(const CItemKey& key, std::unique_ptr<CBaseFoodInterface>& recipe)>;
    static RecipeChooser SetRecipeChooser(RecipeChooser chooser);
    static RecipeLoader SetRecipeLoader(RecipeLoader loader);
    // The label item properties of the selected line.
    void OnEdit();
    QListWidget* GetRecipeList() const { return m_list; }

protected:
    void CreateControls() override;
    void FillGrid() override;
    long OnGridNotify(toolkit::GridNotification code, CXTPPropertyGridItem* item) override;

private:
    QListWidget* m_list = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_edit = nullptr;
};

// "Voluntary Nutrients": one alphabetical list of check boxes, the nutrients
// some country's rules allow but do not require, written into the label's
// voluntary list when the page is left and on OK.
class CLabelSettingsVoluntaryXTP : public CLabelGridPageXTP
{
public:
    CLabelSettingsVoluntaryXTP();
    bool OnKillActive() override;
    void OnOK() override;
    bool OnWizardFinish() override;
    bool ValidatePageData(CValidationError&) override { return true; }
    bool SaveProperties();

    // The categories' captions in their order.
    static const char* const kCategories[4];

protected:
    void FillGrid() override;

private:
    bool ApplyCategory(CXTPPropertyGridItem& category);
};

// Whether the options list the nutrient on their panel without requiring it.
bool IsVoluntaryCandidate(const CLabelOptionStore& options, int nutrientKey);
// The category of the voluntary page a nutrient goes to: 0 shared, 1 US
// only, 2 Canada only, 3 Mexico only; -1 for none.
int VoluntaryCategoryOf(bool us, bool canada, bool mexico);
