/*
 * Edits a text in a plain multi-line box and cuts it to a maximum length while the user types. The
 * text starts as the grid item's value and m_text changes again on OK, so after Cancel GetText
 * still answers the item's text; the item itself is not written here.
 */
#include "editors/EditTextDialog.h"

#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/toolkit/PropertyGrid.h"
#include "resources/resource.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

CEditTextDialog::CEditTextDialog(QWidget* parent, CXTPPropertyGridItem* item)
    : mfc::CDialog(IDD_EDIT_TEXT, parent), m_item(item)
{
}

void CEditTextDialog::CreateControls()
{
    // The edit grows with the dialog; the buttons keep to the bottom right.
    auto* column = new QVBoxLayout(this);
    m_edit = new QPlainTextEdit(this);
    mfc::SetDlgCtrlID(m_edit, IDC_EDIT_TEXT, "IDC_EDIT_TEXT");
    m_edit->setMinimumSize(mfc::MapDialogRect(this, 0, 0, 246, 120).size());
    column->addWidget(m_edit, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    mfc::SetDlgCtrlID(ok, mfc::IDOK, "IDOK");
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setAutoDefault(false);
    mfc::SetDlgCtrlID(cancel, mfc::IDCANCEL, "IDCANCEL");
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    // A typed or pasted text longer than the limit is cut back to it.
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] { LimitText(); });
}

bool CEditTextDialog::OnInitDialog()
{
    mfc::CDialog::OnInitDialog();
    if (m_item != nullptr) {
        setWindowTitle(m_item->GetCaption());
        m_text = m_item->GetValue();
    }
    m_edit->setPlainText(m_text);
    LimitText();
    m_edit->setFocus();
    return false;
}

// Cuts the text and puts the cursor back, since setPlainText moves it to the start. With a limit
// of 10, a paste that makes 14 characters with the cursor at 14 leaves 10 with the cursor at 10; a
// cursor at 4 stays at 4.
void CEditTextDialog::LimitText()
{
    if (m_maxLength <= 0 || m_edit->toPlainText().size() <= m_maxLength) {
        return;
    }
    // setPlainText would otherwise emit textChanged and call this method from within itself.
    const QSignalBlocker blocker(m_edit);
    QTextCursor cursor = m_edit->textCursor();
    const int position = std::min(cursor.position(), m_maxLength);
    m_edit->setPlainText(m_edit->toPlainText().left(m_maxLength));
    cursor = m_edit->textCursor();
    cursor.setPosition(position);
    m_edit->setTextCursor(cursor);
}

void CEditTextDialog::OnOK()
{
    m_text = m_edit->toPlainText();
    mfc::CDialog::OnOK();
}
