#pragma once
// The two boxes with a "Don't show this again." check box: an information
// box with OK and a question with Yes and No. The caption is the program's
// name, as on every other message box; the caller reads the check box's
// state after the box has closed.

#include "platform/mfc/Dialog.h"

#include <string>

class CStopShowBoxBase : public mfc::CDialog
{
public:
    int m_dontShowAgain = 0;
    const std::string& GetMessageText() const { return m_text; }
    bool OnInitDialog() override;
    void DoDataExchange(mfc::CDataExchange* dx) override;

protected:
    CStopShowBoxBase(int templateId, const std::string& text, QWidget* parent);
    void BuildControls(bool yesNo);
    // Reads the check box and ends with the code.
    void EndWith(int code);

private:
    std::string m_text;
};

class CStopShowOKInfoMessageDialog : public CStopShowBoxBase
{
public:
    explicit CStopShowOKInfoMessageDialog(const std::string& text, QWidget* parent = nullptr);
    void OnOK() override { EndWith(mfc::IDOK); }

protected:
    void CreateControls() override { BuildControls(false); }
};

class CStopShowYesNoInfoDialog : public CStopShowBoxBase
{
public:
    explicit CStopShowYesNoInfoDialog(const std::string& text, QWidget* parent = nullptr);
    // Enter answers Yes (the default button).
    void OnOK() override { EndWith(mfc::IDYES); }

protected:
    void CreateControls() override;
};

// Makes the two boxes the application's don't-show-again dialogs for the
// life of the object; the plain message box with a check box comes back
// afterwards.
class CStopShowDialogsInstallation
{
public:
    CStopShowDialogsInstallation();
    ~CStopShowDialogsInstallation();
    CStopShowDialogsInstallation(const CStopShowDialogsInstallation&) = delete;
    CStopShowDialogsInstallation& operator=(const CStopShowDialogsInstallation&) = delete;
};

class CPreferences;

// Keeps the don't-show-again list in the user's settings for the life of the
// object, so that the settings load it at log-on and save it at exit: the
// messages stopped before are added to the settings' list, and the list is
// copied back to the application services when the object goes.
class CStoppedMessagesInstallation
{
public:
    explicit CStoppedMessagesInstallation(CPreferences& preferences);
    ~CStoppedMessagesInstallation();
    CStoppedMessagesInstallation(const CStoppedMessagesInstallation&) = delete;
    CStoppedMessagesInstallation& operator=(const CStoppedMessagesInstallation&) = delete;

private:
    CPreferences& m_preferences;
};
