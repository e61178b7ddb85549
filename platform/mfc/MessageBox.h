#pragma once
// Message boxes in the class library's terms: a style made of a button set and
// an icon, and the id of the button pressed. They are modal Qt message boxes;
// tests (and scripted runs) install a handler that answers in their place.

#include <QPointer>

#include <functional>
#include <string>

class QWidget;

namespace mfc {

// Button sets.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
// Icons.
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;

// Button ids.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

struct MessageBoxRequest
{
    QWidget* parent = nullptr;
    std::string text;
    std::string caption;
    unsigned style = MB_OK;
    // The technical text (a server's own words), behind the box's Details
    // button: the text says what it means.
    std::string details;
    // Not empty for a box with a check box; the handler sets checked.
    std::string checkText;
    bool checked = false;
};

// Answers in place of the user: returns the id of the button "pressed".
using MessageBoxHandler = std::function<int(MessageBoxRequest& request)>;
// Installs a handler (an empty one restores the real message box).
void SetMessageBoxHandler(MessageBoxHandler handler);

// Shows the box modally and answers the id of the button pressed; a box closed
// without a button answers IDCANCEL, or IDNO / IDOK when it has no Cancel button.
int ShowMessageBox(MessageBoxRequest& request);

// While one lives, messages that only inform (an OK button alone) wait, and
// are shown in their order when the last one goes; messages that ask are
// shown at once. A print job holds them until its file is written and
// closed, so that no message stands over an unfinished file.
class CHeldMessages
{
public:
    CHeldMessages();
    ~CHeldMessages();
    CHeldMessages(const CHeldMessages&) = delete;
    CHeldMessages& operator=(const CHeldMessages&) = delete;
};

// A modal box or dialog gives the keyboard back where it found it when it
// closes: the window behind it is made the active one again and the widget
// that had the keyboard has it, with its focus mark. Left to the window
// system, a box without a window manager to hand the focus on (or a box of
// no parent) left no window active, and the keys went to a widget that
// showed nothing of having them.
class CKeyboardReturn
{
public:
    CKeyboardReturn();
    ~CKeyboardReturn();
    CKeyboardReturn(const CKeyboardReturn&) = delete;
    CKeyboardReturn& operator=(const CKeyboardReturn&) = delete;

private:
    QPointer<QWidget> m_widget;
};

// The application's message box: the caption is the application's name.
int AfxMessageBox(const std::string& text, unsigned style = MB_OK, QWidget* parent = nullptr);
// A plain message box with the given caption.
int MessageBox(QWidget* parent, const std::string& text, const std::string& caption, unsigned style = MB_OK);

} // namespace mfc
