#pragma once
// An ingredient's window: the ingredient's edit sheet in a pane at the top,
// with Save, Save As, Print, Export and Close under it, and below it the
// ingredient's document report, whose print, preview, PDF and text export
// are the sections 71 to 79 the preferences select. The report follows
// every change the sheet makes.

#include "app/DocPropertySheetView.h"
#include "reports/framework/DocumentReportHandler.h"
#include "reports/framework/ReportChildFrame.h"
#include "reports/framework/ReportControlView.h"
#include "reports/framework/ReportDocumentHandlers.h"
#include "reports/items/IngredientReportSections.h"

class CIngredientFormPropertySheet;
class CIngredientReportView;
class CUlvoApp;

// The frame title of the window.
constexpr int IDS_INGREDIENT_REPORT_TITLE = 51447;
// The frame may not shrink below this (pixels).
constexpr int kIngredientFrameMinimumWidth = 400;
constexpr int kIngredientFrameMinimumHeight = 400;

class CIngredientReportHandler : public CDocumentReportHandler
{
public:
    int GetDocumentType() const override { return 1; }
    CReportDocumentHandler* GetDocumentHandler() override { return &m_document; }
    CReportIngredientDocumentHandler& GetIngredientDocumentHandler() { return m_document; }
    // The section of an id from 71 to 79 (74 gives the yields section,
    // id 73); null for any other id.
    CReportSection* CreateSection(int sectionId) override;
    // The document, unless the handler has one.
    void InitializeReport(mfc::CDocument* document);
    // The sections refreshed with the hint; true.
    bool RefreshReport(std::uint32_t hint);

private:
    CReportIngredientDocumentHandler m_document;
};

// The form in the pane: the ingredient's edit sheet over the document's own
// ingredient, the five buttons centred under it.
class CIngredientReportFormView : public CDocPropertySheetView
{
    KORVANA_DECLARE_DYNAMIC(CIngredientReportFormView)
public:
    CIngredientReportFormView();
    ~CIngredientReportFormView() override;

    void SetReportView(CIngredientReportView* view) { m_reportView = view; }
    CIngredientReportView* GetReportView() const { return m_reportView; }
    void SetPane(CXTPDockingPane* pane) { m_pane = pane; }
    CIngredientFormPropertySheet* GetSheet() const { return m_sheet; }

    // The sheet made for the document's ingredient, the frame titled.
    void OnInitialUpdate() override;
    // Pages the user has seen show the document's ingredient again; pages
    // never shown stay as they are. Nothing before the sheet exists.
    void OnUpdate(mfc::CView* sender, long hint, mfc::CObject* hintObject) override;
    // Save, Save As and Print need the active page to be valid.
    bool CanSave() override { return ValidateActivePage(); }
    // A page changed but not yet taken, or text typed into the field in
    // front of the user and not yet taken.
    bool HasPendingEdits() override;
    // The active page validated and written into the ingredient (its own
    // message when it cannot be); what was typed counts as a change.
    bool CommitPendingEdits() override;
    void AfterSave() override { RefreshPages(); }
    // The report's print command.
    void PrintSheet() override;
    bool ValidateActivePage();
    void RefreshPages();
    // The sheet turns to its audits page.
    void ShowAuditTrail();
    // Close: the sheet's page is the one the ingredient editor opens on
    // next, and the window closes.
    void OnClose();
    // The window's title is the report view's.
    void UpdateFrameTitle(mfc::CView* view) override;

private:
    // changed: a page said it changed the ingredient; otherwise the pages'
    // modified flags tell.
    void OnItemModified(bool changed);

    CIngredientFormPropertySheet* m_sheet = nullptr;
    CIngredientReportView* m_reportView = nullptr;
    CXTPDockingPane* m_pane = nullptr;
};

class CIngredientReportView : public CDocumentReportControlView
{
    KORVANA_DECLARE_DYNAMIC(CIngredientReportView)
public:
    CIngredientReportView();
    int GetDocumentType() const override { return 1; }
    CDocumentReportHandler* GetDocumentReportHandler() override { return &m_handler; }
    CIngredientReportHandler& GetIngredientReportHandler() { return m_handler; }
    CReportControlHandler* GetReportHandler() override { return &m_info; }
    QWidget* GetFormView() override { return m_form; }
    CIngredientReportFormView* GetIngredientFormView() const { return m_form; }
    void SetFormView(CIngredientReportFormView* form) { m_form = form; }
    void SetPaneManager(CXTPDockingPaneManager* panes) { m_panes = panes; }
    int GetTitleTextId() override { return IDS_INGREDIENT_REPORT_TITLE; }

    void OnInitialUpdate() override;
    void OnUpdate(mfc::CView* sender, long hint, mfc::CObject* hintObject) override;
    // No column header, whatever the sections show.
    void SetupReportControl() override;
    void UpdateFrameTitle(mfc::CView* view) override;
    std::string GetReportText(char separator) override;
    // F1 in the ingredient window: the topic of the page in front of its
    // sheet (Groups, Allergens, ...), else the item window's.
    int GetHelpContextId() const override;

private:
    CIngredientReportHandler m_handler;
    // The window shows the ingredient's information grid.
    CIngredientInfoReportHandler m_info;
    CIngredientReportFormView* m_form = nullptr;
    CXTPDockingPaneManager* m_panes = nullptr;
};

class CIngredientReportChildFrame : public CReportChildFrame
{
    KORVANA_DECLARE_DYNAMIC(CIngredientReportChildFrame)
public:
    CIngredientReportChildFrame();
    CReportControlView* GetDockedView() override { return m_view; }
    void CreatePanes() override;
    // The form in its pane, joined to the frame's report view; false
    // without a report view.
    bool FillPane(CXTPDockingPane* pane) override;
    int GetPaneOptions(int) const override { return kReportPaneOptions | toolkit::xtpPaneNoCaption; }
    // The view is ready: the pane is shown and filled for it.
    void ShowForm(CIngredientReportView* view);

private:
    CIngredientReportView* m_view = nullptr;
};

// Ingredients open in this window.
void InstallIngredientReport(CUlvoApp& application);
