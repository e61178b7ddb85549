#pragma once
// The bases of the program's property pages and of its own property sheet.
//
// CUlvoPropertyPageXTP: pages of the editing sheets. Leaving the page (and OK
// or Apply of the sheet) validates it; a failing page shows its message,
// focuses the control and stays. A page never shown is never validated.
//
// CUlvoPropertyPage and CUlvoPropertySheet: the tree-style sheet embedded in
// some dialogs, and its pages, with wizard buttons that follow the pages'
// validity.

#include "app/UlvoDialogHandler.h"
#include "app/ValidationError.h"
#include "platform/mfc/PropertySheet.h"

#include <string>

class CUlvoPropertySheet;

class CUlvoPropertyPageXTP : public mfc::CPropertyPage
{
    KORVANA_DECLARE_DYNAMIC(CUlvoPropertyPageXTP)
public:
    CUlvoPropertyPageXTP();
    CUlvoPropertyPageXTP(int templateId, int captionId);
    CUlvoPropertyPageXTP(int templateId, int pictureId, int unused, int captionId);

    // True at once when the page was never initialised; else validates and,
    // with show, shows the failure.
    virtual bool ValidatePage(bool show);
    // Base: valid.
    virtual bool ValidatePageData(CValidationError& error);
    virtual void OnPageModified() {}
    virtual bool RefreshPage() { return true; }

    bool IsInitialized() const { return m_initialized != 0; }
    int GetTemplateId() const { return m_templateId; }
    int GetPictureId() const { return m_pictureId; }

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

protected:
    // The control-change order of editing pages: modified, silent validation,
    // then the modified hook.
    void PageControlChanged();
    void paintEvent(QPaintEvent* event) override;
    virtual void OnPaint();

private:
    int m_initialized = 0;
    int m_templateId = 0;
    int m_pictureId = 0;
};

class CUlvoPropertyPage : public mfc::CPropertyPage, public CUlvoDialogHandler
{
    KORVANA_DECLARE_DYNAMIC(CUlvoPropertyPage)
public:
    CUlvoPropertyPage();
    CUlvoPropertyPage(int templateId, int pictureId, bool wizardPage, int captionId);

    virtual bool CanLeavePage() { return true; }
    virtual void MarkChanged() { SetChanged(); }
    virtual void SetChanged() { m_changed = 1; }
    // Base: invalid, so every concrete page gives its own.
    virtual bool ValidatePageData(CValidationError& error);
    virtual void OnReturnKey();

    bool ValidatePage(bool show);
    bool IsInitialized() const { return m_initialized != 0; }
    void SetInitialized(bool on) { m_initialized = on ? 1 : 0; }
    bool GetWizardPage() const { return m_wizardPage != 0; }
    bool IsChanged() const { return m_changed != 0; }
    bool WasBackPressed() const { return m_backPressed != 0; }
    bool WasNextPressed() const { return m_nextPressed != 0; }
    bool WasFinishPressed() const { return m_finishPressed != 0; }

    void SetTabText(const std::string& text);
    std::string GetTabText() const;

    bool OnInitDialog() override;
    bool OnApply() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    int OnWizardBack() override;
    int OnWizardNext() override;
    bool OnWizardFinish() override;

protected:
    CUlvoPropertySheet* GetUlvoSheet() const;
    void paintEvent(QPaintEvent* event) override;
    virtual void OnPaint();

private:
    void RecordButton(int which);
    void BuildMessageMap();
    int m_backPressed = 0;
    int m_nextPressed = 0;
    int m_finishPressed = 0;
    int m_initialized = 0;
    int m_wizardPage = 0;
    int m_changed = 0;
};

class CUlvoPropertySheet : public mfc::CPropertySheet, public CUlvoDialogHandler
{
    KORVANA_DECLARE_DYNAMIC(CUlvoPropertySheet)
public:
    // Sheet modes: 1 a page tree, 2 a wizard; anything else tabs.
    static constexpr int kTreeMode = 1;
    static constexpr int kWizardMode = 2;

    CUlvoPropertySheet();
    CUlvoPropertySheet(int captionId, int mode, QWidget* parent, int firstPage = 0);
    CUlvoPropertySheet(const std::string& caption, int mode, QWidget* parent, int firstPage = 0);

    virtual bool ValidateActivePage();
    virtual bool ValidateAllPages();
    virtual bool UpdateWizardButtons();
    virtual bool ReservePicturePane() { return true; }
    // Red 147, green 30, blue 49 (0x00BBGGRR).
    virtual unsigned GetPageCaptionColor() const { return 3219091u; }

    bool ActivatePageByTemplate(int templateId);
    void SetPageTabText(int pageIndex, const std::string& text);
    int GetCurrentPage() const { return m_currentPage; }
    void SetCurrentPage(int index) { m_currentPage = index; }
    bool IsSheetInitialized() const { return m_initialized != 0; }
    void SetFinishEnabled(bool on) { m_finishEnabled = on ? 1 : 0; }

    static bool IsWizardMode(int mode) { return mode == kWizardMode; }
    static int SwapSheetMode(int mode) { return mode == 1 ? 2 : 1; }

    bool OnInitDialog() override;

protected:
    // Shows the active page's picture (if it has one) below the page tree.
    void UpdateCaption() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void SetUpMode(int mode);
    int m_currentPage = 0;
    int m_initialized = 0;
    int m_finishEnabled = 0;
};
