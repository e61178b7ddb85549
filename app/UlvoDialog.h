#pragma once
// The bases of the program's modal dialogs: accelerators of the template id
// as shortcuts of the dialog's window, F1 help at the template's topic, and the
// optional picture. The resizable base gains its sizing border only when the
// handler initialised.

#include "app/UlvoDialogHandler.h"
#include "platform/mfc/Dialog.h"

class CUlvoDialog : public mfc::CDialog, public CUlvoDialogHandler
{
    KORVANA_DECLARE_DYNAMIC(CUlvoDialog)
public:
    // No template; handler with template 0 and picture 0.
    CUlvoDialog();
    CUlvoDialog(int templateId, int pictureId, QWidget* parent);
    explicit CUlvoDialog(int templateId, QWidget* parent = nullptr);

    bool OnInitDialog() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    virtual void OnPaint();
    virtual void OnContextHelp();

private:
    void BuildMessageMap();
};

class CUlvoResizeDialog : public mfc::CDialog, public CUlvoDialogHandler
{
    KORVANA_DECLARE_DYNAMIC(CUlvoResizeDialog)
public:
    CUlvoResizeDialog();
    CUlvoResizeDialog(int templateId, int pictureId, QWidget* parent);
    explicit CUlvoResizeDialog(int templateId, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool IsResizable() const { return m_resizable; }

protected:
    void paintEvent(QPaintEvent* event) override;
    virtual void OnPaint();
    virtual void OnContextHelp();

private:
    void BuildMessageMap();
    bool m_resizable = false;
};

// "Failed to initialize dialog."
extern const char* const kDialogInitFailedText;
