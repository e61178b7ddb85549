#pragma once
// Dialogs in the class library's terms over QDialog: a dialog builds its
// controls in CreateControls (each numbered control carries its id, see
// Controls.h), initialises them in OnInitDialog, and moves values between
// members and controls with data exchange (UpdateData, DoDataExchange with the
// DDX_ and DDV_ functions). Buttons with ids send their id as a command to the
// dialog; IDOK and IDCANCEL end it through OnOK and OnCancel.
//
// Accelerators are shortcuts of the dialog's window (QShortcut): Qt offers a
// key to them before the focused control sees it.
//
// Tests (and scripted runs) install a dialog runner: DoModal then shows the
// dialog without a modal loop and hands it to the runner, which drives it and
// ends it; a dialog the runner leaves open ends with IDCANCEL.

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/MessageBox.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <stdexcept>
#include <string>

class QHBoxLayout;
class QPushButton;

namespace mfc {

constexpr int ID_WIZFINISH = 12325;

// Thrown by a data exchange that failed; the exchange has already told the user.
class CUserException : public std::runtime_error
{
public:
    CUserException() : std::runtime_error("data exchange failed") {}
};

class CDataExchange
{
public:
    CDataExchange(QWidget* dialog, bool saveAndValidate)
        : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate)
    {
    }

    QWidget* m_pDlgWnd;
    bool m_bSaveAndValidate;
    int m_idLastControl = 0;

    // The control of that id, remembered as the one to focus on failure.
    QWidget* PrepareCtrl(int id);
    // Focuses the last prepared control and throws CUserException.
    [[noreturn]] void Fail();
};

// Texts of edits, labels, buttons and combo boxes.
void DDX_Text(CDataExchange* dx, int id, std::string& value);
// Whole numbers; on save a text that is no number shows "Please enter an
// integer." and fails.
void DDX_Text(CDataExchange* dx, int id, int& value);
// Numbers; on save a text that is no number shows "Please enter a number." and fails.
void DDX_Text(CDataExchange* dx, int id, double& value);
// 0 unchecked, 1 checked, 2 partly checked.
void DDX_Check(CDataExchange* dx, int id, int& value);
// The index of the checked button of the radio group that starts with the id
// (-1 none); the group is the id's button group, else the radio buttons that
// follow it among its siblings up to the next group start.
void DDX_Radio(CDataExchange* dx, int id, int& value);
// Limits the text: on load the control's length limit, on save a refusal.
void DDV_MaxChars(CDataExchange* dx, const std::string& value, int count);
void DDV_MinMaxInt(CDataExchange* dx, int value, int minimum, int maximum);
void DDV_MinMaxDouble(CDataExchange* dx, double value, double minimum, double maximum);

// Marks a radio button as the first of a new group for DDX_Radio.
void SetGroupStart(QWidget* control, bool start = true);

// A dialog's closing buttons as a right-aligned row: the default button (id
// IDOK, with the text given) and Cancel (IDCANCEL). The caller adds the row to
// its layout; the default button is answered through okButton when asked.
QHBoxLayout* MakeOkCancelRow(QWidget* dialog, const QString& okText = QStringLiteral("OK"),
                             QPushButton** okButton = nullptr);

class CDialog : public QDialog, public CCmdTarget
{
    KORVANA_DECLARE_DYNAMIC(CDialog)
public:
    explicit CDialog(int templateId = 0, QWidget* parent = nullptr);
    ~CDialog() override;

    int GetDialogTemplateId() const { return m_nIDTemplate; }
    // What the dialog reports, for a run nobody sees (a signal's end, an
    // unattended run): the lines of its read-only text areas and of its
    // labels of more than one line (a summary, a log), each indented on a
    // line of its own after a line break; empty when it reports nothing.
    std::string TextForTheRecord() const;

    // Modal run; answers the code given to EndDialog.
    virtual int DoModal();
    // Modeless window; false when it could not be set up.
    virtual bool Create(int templateId = 0, QWidget* parent = nullptr);
    virtual bool DestroyWindow();
    bool IsWindowCreated() const { return m_bCreated; }

    // Base: loads the members into the controls; true (default focus).
    virtual bool OnInitDialog();
    // Widens the dialog, when its controls leave it narrower, so that its
    // caption fits its title bar whole.
    void FitCaption();
    // At least as tall as the dialog's wrapped texts need at its width.
    void FitWrappedTexts();
    virtual void DoDataExchange(CDataExchange*) {}
    // save true: controls to members (with validation); false: members to
    // controls. False when the exchange failed (the user has been told).
    bool UpdateData(bool save = true);
    // Base: UpdateData(true), then ends with IDOK.
    virtual void OnOK();
    // Base: ends with IDCANCEL.
    virtual void OnCancel();
    void EndDialog(int result);
    int GetModalResult() const { return m_nModalResult; }

    QWidget* GetDlgItem(int id) const;
    std::string GetDlgItemText(int id) const;
    void SetDlgItemText(int id, const std::string& text);
    int IsDlgButtonChecked(int id) const;
    void CheckDlgButton(int id, int check);
    void CenterWindow(QWidget* alternateOwner = nullptr);

    // Clicks of numbered buttons, after OnOK/OnCancel for IDOK/IDCANCEL.
    bool OnCmdMsg(int id, CmdMsg kind, CCmdUI* ui) override;

protected:
    // Builds the controls (once, before OnInitDialog).
    virtual void CreateControls() {}
    // Creates the controls and connects the numbered buttons; runs once.
    bool CreateWindowOnce();

    void reject() override;
    void accept() override;

    int m_nIDTemplate;

private:
    void ConnectButtons();
    bool m_bCreated = false;
    int m_nModalResult = -1;
};

using DialogRunner = std::function<void(CDialog& dialog)>;
// Installs the runner (an empty one restores modal loops).
void SetDialogRunner(DialogRunner runner);
bool HasDialogRunner();

} // namespace mfc
