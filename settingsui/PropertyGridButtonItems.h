#pragma once
// A property-grid row that carries a push button of its own: the button
// lies over the row's value area (or, for a full-row item, over the whole
// row under the tree's indentation) while the row is on screen, follows it
// when the grid moves its lines, and is destroyed while the row is hidden or
// collapsed away. A click inverts the row's state and tells the page that
// the row's value changed.

#include "platform/toolkit/PropertyGrid.h"

#include <QFont>
#include <QPointer>
#include <QPushButton>

class CCustomItemButton;

class CInplaceButton : public QPushButton
{
public:
    explicit CInplaceButton(QWidget* parent = nullptr);
    CCustomItemButton* GetOwner() const { return m_owner; }
    void SetOwner(CCustomItemButton* owner) { m_owner = owner; }
    // A click: inverts the owner's state and tells its page (nothing
    // without an owner).
    virtual void OnClicked();

private:
    CCustomItemButton* m_owner = nullptr;
};

class CCustomItemButton : public CXTPPropertyGridItem
{
public:
    CCustomItemButton(const QString& caption, bool fullRow, bool state);
    ~CCustomItemButton() override;

    bool GetCheck() const { return m_state; }
    void SetCheck(bool state);
    virtual bool IsUnchecked() const { return !m_state; }
    // Places the button over the row, creating its window on first use;
    // destroys the window while the row is not on screen.
    virtual void ShowButton();

    void SetHidden(bool hidden) override;
    void OnIndexChanged() override { ShowButton(); }

    // The pixels the button moves right per indentation level of a full-row item.
    static constexpr int kIndentWidth = 14;
    // The button's control identifier.
    static constexpr int kButtonId = 100;

    QString GetButtonText() const { return m_buttonText; }
    bool IsFullRow() const { return m_fullRow; }
    CInplaceButton* GetButton() const { return m_button; }
    QFont GetButtonFont() const { return m_font; }

protected:
    // The button window of this row (derived rows make their own class).
    virtual CInplaceButton* CreateButtonWindow(QWidget* parent);
    // Places (and creates) the button over the rectangle; destroys it for
    // an empty one.
    void PlaceButton(const QRect& rect);
    void SetButtonText(const QString& text);
    void DestroyButton();

private:
    QPointer<CInplaceButton> m_button;
    QFont m_font;
    QString m_buttonText;
    bool m_fullRow;
    bool m_state;
};
