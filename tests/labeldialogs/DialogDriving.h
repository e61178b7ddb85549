#pragma once
// Driving the statement dialogs as a user does: typing into a control found
// by its id's name, clicking a button by its id's name, answering the
// dialogs that open inside others through a runner per dialog kind.

#include "platform/mfc/Dialog.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>
#include <vector>

namespace statement_test {

template <typename Control>
Control* Find(QWidget& dialog, const char* name)
{
    auto* control = dialog.findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

inline void Click(QWidget& dialog, const char* name)
{
    // Check boxes and radio buttons answer on their box and text, not on
    // the empty rest of a row the layout gave them.
    if (auto* button = Find<QAbstractButton>(dialog, name))
        QTest::mouseClick(button, Qt::LeftButton, {},
                          button->inherits("QPushButton") ? button->rect().center()
                                                          : QPoint(8, button->height() / 2));
}

// A double click on a row of a list, after the click that starts it.
inline void DoubleClick(QTreeWidget* list, QTreeWidgetItem* row)
{
    const QPoint at = list->visualItemRect(row).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Replaces the text of an edit as the user would: select all, then type.
inline void Type(QWidget& dialog, const char* name, const QString& text)
{
    QWidget* control = dialog.findChild<QWidget*>(QString::fromLatin1(name));
    ASSERT_NE(control, nullptr) << name;
    control->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(control))
        line->selectAll();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->selectAll();
    QTest::keyClick(control, Qt::Key_Delete);
    QTest::keyClicks(control, text);
}

// One step per dialog that opens, in order; a dialog a step leaves open ends
// with Cancel. Records the dialogs' titles.
class DialogScript
{
public:
    using Step = std::function<void(mfc::CDialog&)>;
    explicit DialogScript(std::vector<Step> steps) : steps_(std::move(steps))
    {
        mfc::SetDialogRunner([this](mfc::CDialog& dialog) {
            titles.push_back(dialog.windowTitle().toStdString());
            if (next_ < steps_.size())
                steps_[next_++](dialog);
        });
    }
    ~DialogScript() { mfc::SetDialogRunner({}); }
    std::vector<std::string> titles;

private:
    std::vector<Step> steps_;
    std::size_t next_ = 0;
};

} // namespace statement_test
