#pragma once
// The mnemonics of one window: the letters Alt presses its buttons, boxes,
// tabs and labelled fields by. Where two controls share a letter, Alt and the
// letter goes round between them, but a button is pressed at once: Alt+C
// in the ingredient window pressed Close instead of reaching Common Name, and
// the text typed next went nowhere. A field's letter (its label's, or that
// of the radio button in front of it) must reach the field on the first
// press: Alt+R in Edit Recipe chose "Recipe makes" and left the keyboard on
// it, so that the number typed next was lost. A sheet's pages are read one
// by one, each with the controls around them (its buttons, the window's own).
//
// Besides reading the letters, the keys are pressed: a field's letter must
// put the keyboard in the field, and in a window inside the main window a
// letter the window shares with the menu bar's titles must reach the
// window's control, not open the menu (Alt+E on the Ingredient Statement
// page opened the Edit menu instead of pressing "&Edit...").

#include "tests/gui/MenuKeys.h"

#include "platform/mfc/PropertySheet.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMap>
#include <QMenuBar>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace windowmnemonics {

enum class Kind
{
    // Pressed at once by its letter.
    Button,
    // A field reached by its label's letter (or its radio button's).
    Field,
    // Check boxes, radio buttons, group boxes and tabs.
    Other
};

struct Mnemonic
{
    QString letter;
    QString text;
    Kind kind;
    QPointer<QWidget> control;
    // The field a Field's letter must reach.
    QPointer<QWidget> field;
};

inline QString LetterOf(const QString& text)
{
    const QKeySequence mnemonic = QKeySequence::mnemonic(text);
    return mnemonic.isEmpty()
               ? QString()
               : QKeySequence(mnemonic[0].key()).toString(QKeySequence::PortableText).toUpper();
}

// A control the user types or chooses a value in.
inline bool IsField(const QWidget* widget)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(widget))
        return !rich->isReadOnly();
    return qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
           qobject_cast<const QComboBox*>(widget) != nullptr;
}

// The layout under the one given that holds the widget itself.
inline QLayout* LayoutHolding(QLayout* layout, QWidget* widget)
{
    if (layout == nullptr)
        return nullptr;
    if (layout->indexOf(widget) >= 0)
        return layout;
    for (int i = 0; i < layout->count(); ++i) {
        if (QLayout* found = LayoutHolding(layout->itemAt(i)->layout(), widget))
            return found;
    }
    return nullptr;
}

// The field right of the radio button in its row: the button is its caption.
inline QWidget* FieldBeside(QRadioButton* radio)
{
    QWidget* parent = radio->parentWidget();
    QLayout* layout = parent != nullptr ? LayoutHolding(parent->layout(), radio) : nullptr;
    if (layout == nullptr)
        return nullptr;
    const int index = layout->indexOf(radio);
    QLayoutItem* beside = nullptr;
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        beside = grid->itemAtPosition(row, column + columns);
    } else if (auto* box = qobject_cast<QBoxLayout*>(layout);
               box != nullptr && box->direction() == QBoxLayout::LeftToRight && index + 1 < box->count()) {
        beside = box->itemAt(index + 1);
    }
    QWidget* field = beside != nullptr ? beside->widget() : nullptr;
    return IsField(field) ? field : nullptr;
}

// The mnemonic a control answers to, if any.
inline void AddOwn(QWidget* control, std::vector<Mnemonic>& found)
{
    if (auto* box = qobject_cast<QAbstractButton*>(control)) {
        const QString letter = LetterOf(box->text());
        if (letter.isEmpty())
            return;
        auto* radio = qobject_cast<QRadioButton*>(control);
        if (QWidget* field = radio != nullptr ? FieldBeside(radio) : nullptr)
            found.push_back({letter, box->text(), Kind::Field, control, field});
        else if (radio != nullptr || qobject_cast<QCheckBox*>(control) != nullptr)
            found.push_back({letter, box->text(), Kind::Other, control, nullptr});
        else
            found.push_back({letter, box->text(), Kind::Button, control, nullptr});
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        // A label's letter takes the keyboard to its field.
        if (label->buddy() != nullptr)
            if (const QString letter = LetterOf(label->text()); !letter.isEmpty())
                found.push_back(
                    {letter, label->text(),
                     qobject_cast<QAbstractButton*>(label->buddy()) != nullptr ? Kind::Other : Kind::Field,
                     control, label->buddy()});
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        if (const QString letter = LetterOf(group->title()); !letter.isEmpty())
            found.push_back({letter, group->title(), Kind::Other, control, nullptr});
    } else if (auto* tabs = qobject_cast<QTabBar*>(control)) {
        for (int i = 0; i < tabs->count(); ++i)
            if (const QString letter = LetterOf(tabs->tabText(i)); !letter.isEmpty())
                found.push_back({letter, tabs->tabText(i), Kind::Other, control, nullptr});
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
// sharing it is a button, or a field shares it with what is not a field.
inline void AddClashes(const std::vector<Mnemonic>& found, const QString& where, QStringList& clashes)
{
    struct Sharing
    {
        QStringList texts;
        std::set<Kind> kinds;
    };
    QMap<QString, Sharing> byLetter;
    for (const Mnemonic& mnemonic : found) {
        Sharing& sharing = byLetter[mnemonic.letter];
        sharing.texts << mnemonic.text;
        sharing.kinds.insert(mnemonic.kind);
    }
    for (auto it = byLetter.cbegin(); it != byLetter.cend(); ++it) {
        const Sharing& sharing = it.value();
        if (sharing.texts.size() > 1 && (sharing.kinds.count(Kind::Button) > 0 ||
                                         (sharing.kinds.count(Kind::Field) > 0 && sharing.kinds.size() > 1)))
            clashes << QStringLiteral("%1: %2 (%3)")
                           .arg(where, sharing.texts.join(QStringLiteral(" | ")), it.key());
    }
}

// Each view of the part: the part itself, or for each stack of pages in it
// each page shown in turn with the part around it; visit is given the
// mnemonics of the controls shown and where they are.
using Visit = std::function<void(const std::vector<Mnemonic>&, const QString&)>;

inline void VisitPart(QWidget* part, const std::vector<Mnemonic>& around, const QString& where,
                      const Visit& visit)
{
    std::vector<Mnemonic> found = around;
    std::vector<QStackedWidget*> stacks;
    Gather(part, part, found, stacks);
    if (stacks.empty()) {
        visit(found, where);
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
            else
                stack->setCurrentIndex(i);
            QWidget* page = stack->widget(i);
            const QString name =
                sheet != nullptr ? QString::fromStdString(sheet->GetPageTitle(i)) : page->windowTitle();
            VisitPart(page, found,
                      where + QStringLiteral(" > ") + (name.isEmpty() ? QString::number(i + 1) : name),
                      visit);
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
    VisitPart(window, {}, where,
              [&](const std::vector<Mnemonic>& found, const QString& at) { AddClashes(found, at, clashes); });
    return clashes;
}

// Whether the keyboard is in the field (or in a part of it, the line of a
// box that takes text).
inline bool HoldsKeyboard(const QWidget* field)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && field != nullptr &&
           (focus == field || field->isAncestorOf(focus) || field->focusProxy() == focus);
}

// Presses each field's letter where the keyboard is and reads where the
// keyboard went: on the field, at the latest after as many presses as fields
// share the letter (they take turns). mayPress: whether pressing the
// control's letter here is harmless (a radio button's chooses it).
inline void ExpectFieldLettersReachTheirFields(const std::vector<Mnemonic>& found, const QString& where,
                                               const std::function<bool(const Mnemonic&)>& mayPress,
                                               QStringList& faults)
{
    QMap<QString, int> sharing;
    for (const Mnemonic& mnemonic : found)
        ++sharing[mnemonic.letter];
    for (const Mnemonic& mnemonic : found) {
        // A radio button's field may wait, greyed, for it to be chosen.
        const bool caption = qobject_cast<const QRadioButton*>(mnemonic.control.data()) != nullptr;
        if (mnemonic.kind != Kind::Field || mnemonic.control.isNull() || mnemonic.field.isNull() ||
            !mnemonic.control->isVisible() || !mnemonic.control->isEnabled() || !mnemonic.field->isVisible() ||
            (!mnemonic.field->isEnabled() && !caption) || !mayPress(mnemonic))
            continue;
        const Qt::Key key = static_cast<Qt::Key>(QKeySequence(mnemonic.letter)[0].key());
        bool reached = false;
        for (int press = 0; press < sharing[mnemonic.letter] && !reached; ++press) {
            Press(key, Qt::AltModifier);
            reached = HoldsKeyboard(mnemonic.field);
        }
        if (!reached) {
            QWidget* focus = QApplication::focusWidget();
            faults << QStringLiteral("%1: Alt+%2 of \"%3\" leaves the keyboard on %4 %5, not in its field")
                          .arg(where, mnemonic.letter, mnemonic.text,
                               focus != nullptr ? QString::fromUtf8(focus->metaObject()->className())
                                                : QStringLiteral("nothing"),
                               focus != nullptr ? focus->objectName() : QString());
        }
        CloseAllPopups();
    }
}

// The shortcut events while it watches, kept from their receivers (so that
// pressing a letter has no effect but to say who would take it).
class ShortcutRecorder : public QObject
{
public:
    ShortcutRecorder() { qApp->installEventFilter(this); }
    ~ShortcutRecorder() override { qApp->removeEventFilter(this); }
    ShortcutRecorder(const ShortcutRecorder&) = delete;
    ShortcutRecorder& operator=(const ShortcutRecorder&) = delete;

    std::vector<QPointer<QObject>> receivers;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Shortcut)
            return false;
        receivers.emplace_back(watched);
        return true;
    }
};

// In a window inside the main window: each letter the controls shown share
// with a title of the menu bar, pressed with the keyboard in the window, goes
// to the window's control and opens no menu.
inline void ExpectWindowLettersOverMenuBar(QWidget* window, QMenuBar* menuBar,
                                           const std::vector<Mnemonic>& found, const QString& where,
                                           QStringList& faults)
{
    QMap<QString, QString> titles;
    for (QAction* title : menuBar->actions()) {
        if (title->isVisible() && title->isEnabled())
            if (const QString letter = LetterOf(title->text()); !letter.isEmpty())
                titles[letter] = title->text();
    }
    std::set<QString> pressed;
    for (const Mnemonic& mnemonic : found) {
        if (!titles.contains(mnemonic.letter) || mnemonic.control.isNull() ||
            !mnemonic.control->isVisible() || !mnemonic.control->isEnabled() ||
            !pressed.insert(mnemonic.letter).second)
            continue;
        QPointer<QWidget> focus = QApplication::focusWidget();
        if (focus.isNull() || !window->isAncestorOf(focus)) {
            // The keyboard is put in the window, as a click in it would.
            for (QWidget* child : window->findChildren<QWidget*>()) {
                if (child->isVisible() && child->isEnabled() && (child->focusPolicy() & Qt::TabFocus) != 0) {
                    child->setFocus(Qt::MouseFocusReason);
                    break;
                }
            }
            focus = QApplication::focusWidget();
            // A window no key reaches has no letters of its own.
            if (focus.isNull() || !window->isAncestorOf(focus))
                return;
        }
        std::vector<QPointer<QObject>> receivers;
        {
            ShortcutRecorder recorder;
            QTest::keyClick(focus, static_cast<Qt::Key>(QKeySequence(mnemonic.letter)[0].key()),
                            Qt::AltModifier);
            QTest::qWait(80);
            receivers = recorder.receivers;
        }
        const bool menuOpened =
            QApplication::activePopupWidget() != nullptr || menuBar->activeAction() != nullptr;
        bool ownControl = false;
        for (const QPointer<QObject>& receiver : receivers) {
            auto* widget = qobject_cast<QWidget*>(receiver.data());
            ownControl = ownControl || (widget != nullptr && window->isAncestorOf(widget));
        }
        if (menuOpened || !ownControl)
            faults << QStringLiteral("%1: Alt+%2 %3 instead of reaching \"%4\"")
                          .arg(where, mnemonic.letter,
                               menuOpened
                                   ? QStringLiteral("opens the menu \"%1\"").arg(titles[mnemonic.letter])
                                   : QStringLiteral("reaches nothing"),
                               mnemonic.text);
        CloseAllPopups();
        if (menuBar->activeAction() != nullptr) {
            QTest::keyClick(menuBar, Qt::Key_Escape);
            menuBar->setActiveAction(nullptr);
        }
        if (!focus.isNull())
            focus->setFocus(Qt::OtherFocusReason);
        QTest::qWait(20);
    }
}

} // namespace windowmnemonics
