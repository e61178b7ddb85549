#pragma once
// The dialog that shows every failure the program reports: the headline at
// the top, the reason under "Reason:", and the details in a lower area the
// user opens with Details. Whether the details are open carries over to the
// next report that has details; a report without details closes them.

#include "platform/mfc/Dialog.h"

#include <memory>
#include <string>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class CErrorMessageDialog : public mfc::CDialog
{
public:
    explicit CErrorMessageDialog(QWidget* parent = nullptr);
    CErrorMessageDialog(const std::string& message, const std::string& reason, const std::string& details,
                        QWidget* parent = nullptr);

    std::string m_message;
    std::string m_reason;
    std::string m_details;
    int m_detailsShown = 0;

    bool OnInitDialog() override;
    void DoDataExchange(mfc::CDataExchange* dx) override;
    // The Details button.
    void OnDetails();

protected:
    void CreateControls() override;

private:
    void Resize();
};

// Makes the error dialog the display of the application's error reporter for
// the life of the object (one dialog, built on the first report); the
// reporter's fallback display comes back afterwards.
class CErrorDisplayInstallation
{
public:
    CErrorDisplayInstallation();
    ~CErrorDisplayInstallation();
    CErrorDisplayInstallation(const CErrorDisplayInstallation&) = delete;
    CErrorDisplayInstallation& operator=(const CErrorDisplayInstallation&) = delete;

    // The dialog of the last report; null before the first.
    CErrorMessageDialog* GetDialog() const { return m_dialog.get(); }

private:
    std::unique_ptr<CErrorMessageDialog> m_dialog;
};
