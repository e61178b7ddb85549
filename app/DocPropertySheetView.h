#pragma once
// The form view that hosts an item's property sheet over a placeholder, with
// Save, Save As, Print, Export and Close buttons under it. Save is enabled
// while the document is modified and not locked by another user; Save, Save
// As and Print run only when the view can save. The frame's placement is
// stored on every move and size.

#include "app/UlvoView.h"

class QPushButton;

class CDocPropertySheetView : public CUlvoFormView, public CUlvoView
{
    KORVANA_DECLARE_DYNAMIC(CDocPropertySheetView)
public:
    explicit CDocPropertySheetView(int titleFormatId = 0);
    ~CDocPropertySheetView() override;

    virtual bool CanSave() { return true; }
    virtual void AfterSave() {}
    virtual void PrintSheet() {}

    void OnInitialUpdate() override;
    void OnActivateView(bool activate, mfc::CView* activateView, mfc::CView* deactiveView) override;
    // Save with the document's modified state (and the lock); Save As and
    // Print as asked.
    void UpdateButtons(bool enable);

    void OnSave();
    void OnSaveAs();
    void OnPrintSheet();
    void OnCloseFrame();

    // The placeholder the sheet is placed over.
    QWidget* GetSheetPlaceholder() const { return m_placeholder; }

    std::string GetReportText(char) override { return {}; }
    void UpdateView() override {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateSaveButton();
    QWidget* m_placeholder;
    QPushButton* m_save;
    QPushButton* m_saveAs;
    QPushButton* m_print;
};
