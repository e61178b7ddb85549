#include "editors/EditTextDialog.h"

#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/toolkit/PropertyGrid.h"
#include "resources/resource.h"

#include <QPlainTextEdit>
#include <QPushButton>

CEditTextDialog::CEditTextDialog(QWidget* parent, CXTPPropertyGridItem* item)
    : mfc::CDialog(IDD_EDIT_TEXT, parent), m_item(item)
{
}

void CEditTextDialog::CreateControls()
{
    m_edit = new QPlainTextEdit(this);
    mfc::SetDlgCtrlID(m_edit, IDC_EDIT_TEXT, "IDC_EDIT_TEXT");
    m_edit->setGeometry(mfc::MapDialogRect(this, 7, 7, 246, 120));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    mfc::SetDlgCtrlID(ok, mfc::IDOK, "IDOK");
    ok->setGeometry(mfc::MapDialogRect(this, 149, 133, 50, 14));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setAutoDefault(false);
    mfc::SetDlgCtrlID(cancel, mfc::IDCANCEL, "IDCANCEL");
    cancel->setGeometry(mfc::MapDialogRect(this, 203, 133, 50, 14));
    const QRect frame = mfc::MapDialogRect(this, 0, 0, 260, 154);
    setFixedSize(frame.size());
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

void CEditTextDialog::LimitText()
{
    if (m_maxLength <= 0 || m_edit->toPlainText().size() <= m_maxLength) {
        return;
    }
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
