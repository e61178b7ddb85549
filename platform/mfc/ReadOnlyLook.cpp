#include "platform/mfc/ReadOnlyLook.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QObject>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

namespace mfc {
namespace {

// Whether the widget is a field the user types into, and read-only now.
bool IsField(QObject* object, bool& readOnly)
{
    if (auto* line = qobject_cast<QLineEdit*>(object)) {
        readOnly = line->isReadOnly();
        return true;
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(object)) {
        readOnly = plain->isReadOnly();
        return true;
    }
    if (auto* rich = qobject_cast<QTextEdit*>(object)) {
        readOnly = rich->isReadOnly();
        return true;
    }
    return false;
}

constexpr const char* kGreyedProperty = "korvanaReadOnlyLook";

void ApplyLook(QWidget* field, bool readOnly)
{
    const bool greyed = field->property(kGreyedProperty).toBool();
    if (!readOnly) {
        // Editable again: back to the colours it had before, which follow
        // the program's.
        if (greyed) {
            field->setProperty(kGreyedProperty, false);
            field->setPalette(QPalette());
        }
        return;
    }
    // The program's colours now, so that a skin changed since is followed.
    const QPalette around = QApplication::palette(field);
    QPalette palette = field->palette();
    bool changed = !greyed;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor wanted = around.color(group, QPalette::Window);
        if (palette.color(group, QPalette::Base) != wanted) {
            palette.setColor(group, QPalette::Base, wanted);
            changed = true;
        }
    }
    if (!changed)
        return;
    field->setProperty(kGreyedProperty, true);
    field->setPalette(palette);
}

class ReadOnlyLook : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
        case QEvent::ReadOnlyChange:
        case QEvent::ApplicationPaletteChange:
        case QEvent::PaletteChange: {
            bool readOnly = false;
            if (IsField(watched, readOnly))
                ApplyLook(static_cast<QWidget*>(watched), readOnly);
            break;
        }
        default:
            break;
        }
        return false;
    }
};

} // namespace

void InstallReadOnlyFieldLook()
{
    static QPointer<ReadOnlyLook> installed;
    if (!installed.isNull() || qApp == nullptr)
        return;
    installed = new ReadOnlyLook(qApp);
    qApp->installEventFilter(installed);
}

} // namespace mfc
