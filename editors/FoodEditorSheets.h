#pragma once
// The sheets that edit one item each: a recipe, an ingredient, a person. A
// sheet owns its pages, hands each the item and the preview flag, and decides
// which pages show (every sheet lists its pages in one place, in tab order).
// A page writes its fields into the item when it is left; OK asks the active
// page to be left first, so a page with a fault stays forward with the focus
// on the field. The sheets run with OK and Cancel only, the pages listed
// beside them.

#include "app/UlvoPropertySheetXTP.h"

#include <functional>
#include <memory>
#include <vector>

class CBaseFoodDocument;
class CItemKey;
class CLabelInterface;
class CPerson;
class CRecipe;
class CRecipeCompareToProfilePageXTP;
class CUlvoApp;

// Which of the optional pages the sheets add; the application's switches
// unless a caller says otherwise.
struct CEditorSheetOptions
{
    bool auditTrail = false;
    bool ingredientLabelPages = true;
    // 1: the recipe's nutrients page offers the analysis override column.
    int analysisOverride = 0;
    static CEditorSheetOptions FromApplication();
};

// The common part of the three editor sheets: owned pages, the list beside
// them, no Apply button and a floor of 400 by 400 pixels.
class CFoodEditorSheet : public CBaseFoodPropertySheetXTP
{
public:
    static constexpr int kEditorMinimumWidth = 400;
    static constexpr int kEditorMinimumHeight = 400;

    CFoodEditorSheet(int captionId, CBaseFoodInterface* item, bool preview, QWidget* parent, int firstPage);
    ~CFoodEditorSheet() override;

    bool OnInitDialog() override;
    bool IsPreview() const { return m_preview; }

protected:
    // Makes the page, keeps it and adds it to the sheet.
    template <class Page, class... Args>
    Page* AddOwnedPage(Args&&... args)
    {
        auto page = std::make_unique<Page>(std::forward<Args>(args)...);
        Page* raw = page.get();
        m_ownedPages.push_back(std::move(page));
        AddPage(raw);
        return raw;
    }

    bool m_preview;

private:
    std::vector<std::unique_ptr<mfc::CPropertyPage>> m_ownedPages;
};

class CRecipePropertySheetXTP : public CFoodEditorSheet
{
public:
    // label: the label object of the serving-info page, or null (no page);
    // started: the application has finished starting (the nutrients page
    // asks).
    CRecipePropertySheetXTP(CRecipe* recipe, int captionId, CLabelInterface* label, bool started,
                            bool preview, QWidget* parent, int firstPage = 0,
                            const CEditorSheetOptions& options = CEditorSheetOptions::FromApplication());

    CRecipe* GetRecipe() const;
    // One serving.
    void GetDefaultQuantity(CMeasuredQuantity& quantity) const override;
    CRecipeCompareToProfilePageXTP* GetCompareToPage() const { return m_compareTo; }

private:
    void AddPages(CLabelInterface* label, bool started, const CEditorSheetOptions& options);
    CRecipeCompareToProfilePageXTP* m_compareTo = nullptr;
};

class CIngredientFormPropertySheet : public CFoodEditorSheet
{
public:
    // mode: the layout of the nutrients page.
    CIngredientFormPropertySheet(CBaseFoodInterface* ingredient, int captionId, int mode, bool preview,
                                 QWidget* parent, int firstPage = 0,
                                 const CEditorSheetOptions& options = CEditorSheetOptions::FromApplication());

    // Adds the pages (called once the title is set) and makes the first active.
    void AddPages();
    // In preview the sheet has no OK and its Cancel reads "Close".
    bool OnInitDialog() override;

    // The pages tell the sheet's host that the ingredient changed (a form
    // view marks its document modified).
    void SetItemModifiedHandler(std::function<void()> handler) { m_onModified = std::move(handler); }
    void NotifyItemModified();

private:
    int m_mode;
    CEditorSheetOptions m_options;
    bool m_pagesAdded = false;
    std::function<void()> m_onModified;
};

class CPersonPropertySheetXTP : public CFoodEditorSheet
{
public:
    static constexpr int kEditMode = 1;
    static constexpr int kNewMode = 2;

    CPersonPropertySheetXTP(CBaseFoodInterface* person, int captionId, int mode, bool preview,
                            QWidget* parent, int firstPage = 0);

    CPerson* GetPerson() const;
    bool IsNewPerson() const { return m_mode == kNewMode; }
    // One serving.
    void GetDefaultQuantity(CMeasuredQuantity& quantity) const override;

protected:
    int m_mode;
};

class CPersonFormPropertySheetXTP : public CPersonPropertySheetXTP
{
public:
    CPersonFormPropertySheetXTP(CBaseFoodInterface* person, int captionId, int mode, bool preview,
                                QWidget* parent, int firstPage = 0,
                                const CEditorSheetOptions& options = CEditorSheetOptions::FromApplication());
};

// Runs the item's editor sheet on a copy of the document's item and, when the
// user confirms, copies it back; true when confirmed. An existing item opens
// on the page of its kind that was active last, a new one on the first.
bool EditItemInSheet(CBaseFoodDocument& document, bool newItem);
// The page (index) the sheet of the data type opens on next time, as a
// window that shows the sheet in place remembers it.
void SetLastActivePage(int dataType, int pageIndex);
int GetLastActivePage(int dataType);
// Forgets the pages the sheets had forward last (each kind opens on its
// first page again).
void ForgetLastActivePages();
// A report that needs a profile: the recipe's sheet opens on Compare To with
// comparing on; true when the user confirmed.
bool EditRecipeComparison(CBaseFoodDocument& document);

// Shows the stored recipe or ingredient of the key read-only in its sheet
// (the recipe's with its Items page, the ingredient's with Close only); a
// key of another kind, or one that cannot be loaded, shows nothing more
// than the load's own message.
void PreviewItemInSheet(const CItemKey& key, QWidget* parent);

// Makes the editor sheets the application's item editors (new and edited
// recipes, ingredients and persons open their sheet) and the selection
// dialogs' Preview.
void InstallItemEditors(CUlvoApp& application);
