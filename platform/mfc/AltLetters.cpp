#include "platform/mfc/AltLetters.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShortcutEvent>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>

namespace mfc {
namespace {

constexpr const char* kCaptionedFieldProperty = "korvanaCaptionedField";

// Widgets that take a printable key as text or as the start of a search.
bool TakesText(const QObject* widget)
{
    return qobject_cast<const QLineEdit*>(widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
           qobject_cast<const QTextEdit*>(widget) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(widget) != nullptr ||
           qobject_cast<const QComboBox*>(widget) != nullptr ||
           qobject_cast<const QAbstractItemView*>(widget) != nullptr;
}

class CAltLetterFilter : public QObject
{
public:
    explicit CAltLetterFilter(QObject* parent) : QObject(parent) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !TakesText(watched))
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Alt alone or with Shift; Ctrl+Alt stands for AltGr on some
        // keyboards and types its characters.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if (modifiers != Qt::AltModifier || key->text().isEmpty() || !key->text().at(0).isPrint())
            return false;
        // No shortcut took it (that is tried before the key is sent): a
        // mnemonic nobody has, which the field must not take as typing.
        return true;
    }
};

class CCaptionFilter : public QObject
{
public:
    CCaptionFilter(QAbstractButton* caption, QWidget* field) : QObject(caption), m_field(field) {}

    QWidget* Field() const { return m_field.data(); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Shortcut || m_field.isNull())
            return false;
        auto* caption = qobject_cast<QAbstractButton*>(watched);
        if (caption == nullptr || static_cast<QShortcutEvent*>(event)->isAmbiguous())
            return false;
        // Chosen at once (not after the click's animation), so that the
        // field it enables takes the keys that follow.
        if (!caption->isChecked())
            caption->click();
        if (!m_field->isEnabled() || !m_field->isVisible())
            return false;
        m_field->setFocus(Qt::ShortcutFocusReason);
        if (auto* line = qobject_cast<QLineEdit*>(m_field.data()))
            line->selectAll();
        else if (auto* spin = qobject_cast<QAbstractSpinBox*>(m_field.data()))
            spin->selectAll();
        return true;
    }

private:
    QPointer<QWidget> m_field;
};

} // namespace

void InstallAltLetterRule()
{
    static QObject* installed = nullptr;
    if (installed != nullptr || qApp == nullptr)
        return;
    installed = new CAltLetterFilter(qApp);
    qApp->installEventFilter(installed);
}

void SetCaptionedField(QAbstractButton* caption, QWidget* field)
{
    if (caption == nullptr || field == nullptr)
        return;
    auto* filter = new CCaptionFilter(caption, field);
    caption->installEventFilter(filter);
    caption->setProperty(kCaptionedFieldProperty, QVariant::fromValue(static_cast<QObject*>(filter)));
}

QWidget* CaptionedField(const QAbstractButton* caption)
{
    if (caption == nullptr)
        return nullptr;
    const auto* filter =
        dynamic_cast<const CCaptionFilter*>(caption->property(kCaptionedFieldProperty).value<QObject*>());
    return filter != nullptr ? filter->Field() : nullptr;
}

} // namespace mfc
