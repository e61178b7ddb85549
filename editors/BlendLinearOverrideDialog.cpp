/*
 * Edits one text and records how the user arrived at it, without changing the blend. OnInitDialog
 * picks the starting text, Reset replaces it, typing only changes the flags, and OnOK copies the
 * edit's content into m_text for the caller to read. Text set by code goes through ShowText, so
 * the flags tell the user's actions apart from the dialog's own.
 */
#include "editors/BlendLinearOverrideDialog.h"

#include "labelgen/supplement/SupplementTexts.h"
#include "labelmodel/supplement/SupplementElement.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "resources/resource.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

CBlendLinearOverrideDialog::CBlendLinearOverrideDialog(CSupplementBlend& blend, CLabelInterface& label,
                                                       QWidget* parent)
    : mfc::CDialog(IDD_BLEND_LINEAR_OVERRIDE, parent), m_blend(blend), m_label(label)
{
}

void CBlendLinearOverrideDialog::CreateControls()
{
    setWindowTitle(QStringLiteral("Blend Linear Override Dialog"));
    // The label and the edit on the left, the buttons in a column on the
    // right; the edit takes what room the dialog gets.
    auto* row = new QHBoxLayout(this);
    auto* left = new QVBoxLayout();
    left->addWidget(new QLabel(QStringLiteral("Override:"), this));
    m_edit = new QPlainTextEdit(this);
    KORVANA_SET_ID(m_edit, IDC_BLO_OVERRIDE);
    m_edit->setMinimumSize(mfc::MapDialogRect(this, 0, 0, 210, 56).size());
    left->addWidget(m_edit, 1);
    row->addLayout(left, 1);
    auto* buttons = new QVBoxLayout();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setAutoDefault(false);
    mfc::SetDlgCtrlID(ok, mfc::IDOK, "IDOK");
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setAutoDefault(false);
    mfc::SetDlgCtrlID(cancel, mfc::IDCANCEL, "IDCANCEL");
    auto* reset = new QPushButton(QStringLiteral("Reset"), this);
    reset->setAutoDefault(false);
    KORVANA_SET_ID(reset, IDC_BLO_RESET);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(reset);
    buttons->addStretch(1);
    row->addLayout(buttons);
    connect(reset, &QPushButton::clicked, this, [this] { OnReset(); });
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] { OnOverrideChanged(); });
}

std::string CBlendLinearOverrideDialog::GetDefaultText() const
{
    return BuildBlendIngredientList(m_label, m_blend);
}

bool CBlendLinearOverrideDialog::OnInitDialog()
{
    mfc::CDialog::OnInitDialog();
    // An empty override counts as none. Both flags stay 0 even when the built text is put in its
    // place, so the caller can see that the user changed nothing.
    m_text = m_blend.GetLinearTextOverride();
    if (m_text.empty())
        m_text = GetDefaultText();
    ShowText();
    m_edit->setFocus();
    return true;
}

// Text put in by the program is no edit of the user's.
void CBlendLinearOverrideDialog::ShowText()
{
    // Without the blocker, setPlainText would call OnOverrideChanged, which would clear the
    // m_reset that OnReset has just set and mark a freshly opened dialog as changed.
    const QSignalBlocker blocker(m_edit);
    m_edit->setPlainText(QString::fromStdString(m_text));
}

// Leaves both flags at 1. Typing afterwards puts m_reset back to 0 while m_changed stays 1, so
// IsReset holds only as long as the built text has not been edited.
void CBlendLinearOverrideDialog::OnReset()
{
    m_text = GetDefaultText();
    m_reset = 1;
    m_changed = 1;
    ShowText();
}

void CBlendLinearOverrideDialog::OnOverrideChanged()
{
    m_reset = 0;
    m_changed = 1;
}

void CBlendLinearOverrideDialog::OnOK()
{
    // Typing does not update m_text, so the edit is read here before the base class ends the
    // dialog. After Cancel, m_text still holds the opening text or that of the last Reset.
    m_text = m_edit->toPlainText().toStdString();
    mfc::CDialog::OnOK();
}
