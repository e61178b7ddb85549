#pragma once
// The record a page's validation fills when its data do not validate: the
// message (text, else string id), the message box style (the error icon
// unless set) and the control to focus.

#include "foundation/util/DialogValues.h"
#include "platform/mfc/MessageBox.h"

class QWidget;

class CValidationError : public CValidationMessage
{
public:
    CValidationError() { style = mfc::MB_ICONERROR; }
    void Set(int control, const std::string& message, unsigned type)
    {
        controlId = control;
        text = message;
        style = type;
    }
};

// Shows the record's message (nothing for an empty record) and focuses its
// control when that is an edit field of the page, selecting its text.
void ShowValidationError(QWidget* page, const CValidationError& error);
