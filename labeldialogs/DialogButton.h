#pragma once
// A push button of the statement dialogs: its id and name as the tests find
// it, and never the default merely because it has the focus (Enter keeps to
// the dialog's own default button).

#include "platform/mfc/Controls.h"

#include <QPushButton>
#include <QString>

namespace labeldialogs {

inline QPushButton* Button(QWidget* dialog, const char* text, int id, const char* name)
{
    auto* button = new QPushButton(QString::fromUtf8(text), dialog);
    button->setAutoDefault(false);
    mfc::SetDlgCtrlID(button, id, name);
    return button;
}

} // namespace labeldialogs
