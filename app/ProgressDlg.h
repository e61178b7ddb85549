#pragma once
// The progress dialog that long operations report to: a composed
// status text (the pushed captions, outermost first, each followed by a
// backslash, then the text), a bar whose range the outermost operation sets,
// and a Cancel button whose request the user must confirm once. The operation
// runs on (the dialog is no modal loop), but while the dialog is shown it
// blocks input to every other window.

#include "app/UlvoDialog.h"
#include "foundation/services/ProgressDisplay.h"

#include <string>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;

// Set once the user has confirmed a cancel; every new progress dialog clears it.
bool IsCancelConfirmed();
void SetCancelConfirmed(bool confirmed);
// "Are you sure you want to cancel?"
extern const char* const kConfirmCancelText;

class CProgressDlg : public mfc::CDialog, public CIProgressDisplay
{
public:
    // Creates the window at once and shows it.
    explicit CProgressDlg(const std::string& caption, QWidget* parent = nullptr);
    ~CProgressDlg() override;

    virtual void ShowCancelButton(bool show);

    void SetText(std::string text) override;
    bool IsCancelled() override;
    bool ConfirmCancel(std::string text) override;
    void SetRange(int low, int high, int step) override;
    void Step() override;
    void PushText(std::string caption) override;
    void PopText(std::string text = std::string()) override;

    bool OnInitDialog() override;
    // Enter does not close the dialog.
    void OnOK() override {}
    // Marks the cancel request; the dialog stays.
    void OnCancel() override;

    const std::string& GetStatusText() const { return m_text; }
    int GetDepth() const { return m_depth; }
    bool WasCancelled() const { return m_cancelled != 0; }
    QProgressBar* GetProgressBar() const { return m_bar; }

protected:
    void CreateControls() override;
    void closeEvent(QCloseEvent* event) override;

private:
    QProgressBar* m_bar = nullptr;
    QLabel* m_label = nullptr;
    QPushButton* m_cancelButton = nullptr;
    std::string m_text;
    std::vector<std::string> m_captions;
    int m_cancelled = 0;
    int m_rangeNotSet = 1;
    int m_depth = 0;
    int m_captionLevels = 4;
    int m_showCancel = 1;
};

// The progress dialog the application shares between nested operations: the
// first Begin creates it, the last End deletes it.
class CSharedProgressDialog
{
public:
    CSharedProgressDialog() = default;
    ~CSharedProgressDialog();
    CSharedProgressDialog(const CSharedProgressDialog&) = delete;
    CSharedProgressDialog& operator=(const CSharedProgressDialog&) = delete;

    CProgressDlg* Begin(const std::string& caption);
    void End();
    CProgressDlg* Get() const { return m_dialog; }
    int GetCount() const { return m_count; }

private:
    CProgressDlg* m_dialog = nullptr;
    int m_count = 0;
};
