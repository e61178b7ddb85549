#include "platform/mfc/Controls.h"

#include <QVariant>
#include <QWidget>

namespace mfc {
namespace {
constexpr const char* kIdProperty = "korvanaControlId";
}

void SetDlgCtrlID(QWidget* control, int id)
{
    if (control != nullptr) {
        control->setProperty(kIdProperty, id);
    }
}

void SetDlgCtrlID(QWidget* control, int id, const char* name)
{
    SetDlgCtrlID(control, id);
    if (control != nullptr && name != nullptr) {
        control->setObjectName(QString::fromLatin1(name));
    }
}

int GetDlgCtrlID(const QWidget* control)
{
    return control == nullptr ? 0 : control->property(kIdProperty).toInt();
}

QWidget* GetDlgItem(const QWidget* parent, int id)
{
    if (parent == nullptr) {
        return nullptr;
    }
    for (QWidget* child : parent->findChildren<QWidget*>()) {
        if (GetDlgCtrlID(child) == id) {
            return child;
        }
    }
    return nullptr;
}

QWidget* FirstTabStop(QWidget* parent)
{
    if (parent == nullptr) {
        return nullptr;
    }
    for (QWidget* next = parent->nextInFocusChain(); next != nullptr && next != parent;
         next = next->nextInFocusChain()) {
        if (parent->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) != 0 && next->isEnabled() &&
            next->isVisibleTo(parent)) {
            return next;
        }
    }
    return nullptr;
}

} // namespace mfc
