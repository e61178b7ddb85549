#include "platform/mfc/Accelerators.h"

#include <QKeyEvent>

#include <map>

namespace mfc {
namespace {

std::map<int, CAcceleratorTable>& Tables()
{
    static std::map<int, CAcceleratorTable> tables;
    return tables;
}

} // namespace

void RegisterAcceleratorTable(int id, CAcceleratorTable table)
{
    Tables()[id] = std::move(table);
}

void UnregisterAcceleratorTable(int id)
{
    Tables().erase(id);
}

const CAcceleratorTable* LoadAccelerators(int id)
{
    const auto it = Tables().find(id);
    return it == Tables().end() ? nullptr : &it->second;
}

int TranslateAccelerator(const CAcceleratorTable& table, const QKeyEvent* event)
{
    if (event == nullptr) {
        return 0;
    }
    // The keypad flag does not make Enter another key.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    int key = event->key();
    if (key == Qt::Key_Enter) {
        key = Qt::Key_Return;
    }
    for (const CAccelerator& accelerator : table) {
        if (accelerator.key.key() == key && accelerator.key.keyboardModifiers() == modifiers) {
            return accelerator.command;
        }
    }
    return 0;
}

} // namespace mfc
