/*
 * Lays a checkable push button over a property-grid row and keeps its face equal to the row's
 * state. The row holds the state, text and font; the button is a disposable view of them, created
 * when PlaceButton first needs it and rebuilt from those fields after it was destroyed. A click
 * runs from the button to its owner, which flips the state, updates the button through SetCheck
 * and then reports the change.
 */
#include "settingsui/PropertyGridButtonItems.h"

#include "platform/mfc/Controls.h"

#include <QTreeView>

CInplaceButton::CInplaceButton(QWidget* parent) : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // The style's raised face and frame, so that the row reads as a button
    // among the value cells (a flat face looks like one more value).
    setFlat(false);
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QPushButton::clicked, this, [this] { OnClicked(); });
}

void CInplaceButton::OnClicked()
{
    // Qt has already flipped a checkable button when clicked arrives, so a click without an owner
    // is undone here.
    if (m_owner == nullptr) {
        setChecked(false);
        return;
    }
    m_owner->SetCheck(!m_owner->GetCheck());
    m_owner->OnValueChanged(m_owner->GetValue());
    if (m_owner->GetButton() == this) {
        setChecked(m_owner->GetCheck());
    }
}

CCustomItemButton::CCustomItemButton(const QString& caption, bool fullRow, bool state)
    : CXTPPropertyGridItem(fullRow ? QString() : caption), m_buttonText(caption), m_fullRow(fullRow),
      m_state(state)
{
    SetFlags(0);
    m_font = QFont(QStringLiteral("Tahoma"));
    m_font.setPixelSize(12);
    m_font.setWeight(QFont::Normal);
}

CCustomItemButton::~CCustomItemButton()
{
    DestroyButton();
}

void CCustomItemButton::SetCheck(bool state)
{
    m_state = state;
    if (m_button != nullptr) {
        m_button->setChecked(state);
    }
}

void CCustomItemButton::SetHidden(bool hidden)
{
    // The base takes the flag first, because ShowButton asks IsRowVisible whether to place or
    // destroy the button.
    CXTPPropertyGridItem::SetHidden(hidden);
    ShowButton();
}

void CCustomItemButton::SetButtonText(const QString& text)
{
    m_buttonText = text;
    if (m_button != nullptr) {
        m_button->setText(text);
    }
}

CInplaceButton* CCustomItemButton::CreateButtonWindow(QWidget* parent)
{
    return new CInplaceButton(parent);
}

void CCustomItemButton::DestroyButton()
{
    if (m_button != nullptr) {
        // deleteLater waits for the event loop, so the owner link is cut at once and a click
        // arriving in between finds no row to change.
        m_button->SetOwner(nullptr);
        m_button->hide();
        m_button->deleteLater();
        m_button = nullptr;
    }
}

void CCustomItemButton::PlaceButton(const QRect& rect)
{
    if (!IsRowVisible() || rect.isEmpty()) {
        DestroyButton();
        return;
    }
    if (m_button == nullptr) {
        m_button = CreateButtonWindow(GetGrid()->GetView()->viewport());
        m_button->SetOwner(this);
        m_button->setText(m_buttonText);
        mfc::SetDlgCtrlID(m_button, kButtonId);
        m_button->setFont(m_font);
    }
    if (m_button->isChecked() != m_state) {
        m_button->setChecked(m_state);
    }
    m_button->setGeometry(rect);
    m_button->show();
    m_button->update();
}

void CCustomItemButton::ShowButton()
{
    if (!IsRowVisible()) {
        DestroyButton();
        return;
    }
    QRect rect;
    if (m_fullRow) {
        rect = GetItemRect();
        // Moving the left edge leaves the right one in place, so the button narrows with depth: at
        // indent 2 it starts 28 pixels further in.
        rect.setLeft(rect.left() + kIndentWidth * GetIndent());
        rect.setBottom(rect.bottom() - 1);
    } else {
        rect = GetValueRect();
    }
    PlaceButton(rect);
}
