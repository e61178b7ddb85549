#pragma once
// The mnemonics of one window: the letters Alt presses its buttons, boxes,
// tabs and labelled fields by. Where two controls share a letter, Alt and the
// letter goes round between fields, but a button is pressed at once: Alt+C
// in the ingredient window pressed Close instead of reaching Common Name, and
// the text typed next went nowhere. A sheet's pages are read one by one, each
// with the controls around them (its buttons, the window's own).

#include "platform/mfc/PropertySheet.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

#include <utility>
#include <vector>

namespace windowmnemonics {

struct Mnemonic
{
    QString letter;
    QString text;
    bool button;
};

inline QString LetterOf(const QString& text)
{
    const QKeySequence mnemonic = QKeySequence::mnemonic(text);
    return mnemonic.isEmpty()
               ? QString()
               : QKeySequence(mnemonic[0].key()).toString(QKeySequence::PortableText).toUpper();
}

// The mnemonic a control answers to, if any.
inline void AddOwn(QWidget* control, std::vector<Mnemonic>& found)
{
    if (auto* box = qobject_cast<QAbstractButton*>(control)) {
        const bool button =
            qobject_cast<QCheckBox*>(control) == nullptr && qobject_cast<QRadioButton*>(control) == nullptr;
        if (const QString letter = LetterOf(box->text()); !letter.isEmpty())
            found.push_back({letter, box->text(), button});
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        // A label's letter takes the keyboard to its field.
        if (label->buddy() != nullptr)
            if (const QString letter = LetterOf(label->text()); !letter.isEmpty())
                found.push_back({letter, label->text(), false});
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        if (const QString letter = LetterOf(group->title()); !letter.isEmpty())
            found.push_back({letter, group->title(), false});
    } else if (auto* tabs = qobject_cast<QTabBar*>(control)) {
        for (int i = 0; i < tabs->count(); ++i)
            if (const QString letter = LetterOf(tabs->tabText(i)); !letter.isEmpty())
                found.push_back({letter, tabs->tabText(i), false});
    }
}

// The controls of the part shown, outside the stacks of pages in it; the
// stacks are gathered for their pages to be read one by one.
inline void Gather(QWidget* root, QWidget* widget, std::vector<Mnemonic>& found,
                   std::vector<QStackedWidget*>& stacks)
{
    for (QObject* object : widget->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child == nullptr || child->isWindow() || !child->isVisibleTo(root))
            continue;
        if (auto* stack = qobject_cast<QStackedWidget*>(child)) {
            stacks.push_back(stack);
            continue;
        }
        AddOwn(child, found);
        Gather(root, child, found, stacks);
    }
}

// "where: A | B (letter)" for each letter shared where one of the controls
// sharing it is a button.
inline void AddClashes(const std::vector<Mnemonic>& found, const QString& where, QStringList& clashes)
{
    QMap<QString, std::pair<QStringList, bool>> byLetter;
    for (const Mnemonic& mnemonic : found) {
        auto& [texts, button] = byLetter[mnemonic.letter];
        texts << mnemonic.text;
        button = button || mnemonic.button;
    }
    for (auto it = byLetter.cbegin(); it != byLetter.cend(); ++it) {
        if (it.value().first.size() > 1 && it.value().second)
            clashes << QStringLiteral("%1: %2 (%3)")
                           .arg(where, it.value().first.join(QStringLiteral(" | ")), it.key());
    }
}

// The part and, for each stack of pages in it, each page with the part
// around it.
inline void AddPartClashes(QWidget* part, const std::vector<Mnemonic>& around, const QString& where,
                           QStringList& clashes)
{
    std::vector<Mnemonic> found = around;
    std::vector<QStackedWidget*> stacks;
    Gather(part, part, found, stacks);
    if (stacks.empty()) {
        AddClashes(found, where, clashes);
        return;
    }
    for (QStackedWidget* stack : stacks) {
        // A sheet builds its pages when they are first shown.
        mfc::CPropertySheet* sheet = nullptr;
        for (QWidget* up = stack->parentWidget(); up != nullptr && sheet == nullptr; up = up->parentWidget())
            sheet = dynamic_cast<mfc::CPropertySheet*>(up);
        if (sheet != nullptr && sheet->GetPageCount() != stack->count())
            sheet = nullptr;
        const int shown = sheet != nullptr ? sheet->GetActiveIndex() : stack->currentIndex();
        for (int i = 0; i < stack->count(); ++i) {
            if (sheet != nullptr)
                sheet->SetActivePageWithoutLeaving(i);
            QWidget* page = stack->widget(i);
            const QString name =
                sheet != nullptr ? QString::fromStdString(sheet->GetPageTitle(i)) : page->windowTitle();
            AddPartClashes(page, found,
                           where + QStringLiteral(" > ") + (name.isEmpty() ? QString::number(i + 1) : name),
                           clashes);
        }
        if (sheet != nullptr)
            sheet->SetActivePageWithoutLeaving(shown);
        else
            stack->setCurrentIndex(shown);
    }
}

// The letters shared with a button in the window, every page of its sheets
// read: "window > page: A | B (letter)".
inline QStringList Clashes(QWidget* window, const QString& where)
{
    QStringList clashes;
    AddPartClashes(window, {}, where, clashes);
    return clashes;
}

} // namespace windowmnemonics
