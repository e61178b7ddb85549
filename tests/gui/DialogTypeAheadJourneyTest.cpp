// Keys typed while a dialog opens, before it has the keyboard: the X server
// sends them to the window the dialog opens over, which the dialog blocks.
// They reach the dialog's focused field as text ("Pasta, Large" retyped as
// "Large" right after File > Save As was saved as "arge": the first keys
// were dropped); a key that is no text typed then answers nothing.

#include "tests/gui/XServerProbe.h"

#include "platform/mfc/TypeAhead.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(DialogTypeAheadJourney, KeysTypedBeforeADialogHasTheKeyboardReachItsFieldAsTextOnly)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    mfc::InstallDialogTypeAhead();
    korvana::test::XServerProbe probe;
    ASSERT_TRUE(probe.Connected());

    struct Case
    {
        const char* what;
        QStringList keys;
        QString field;
        bool stillOpen;
    } const cases[] = {
        {"letters over a name selected whole", {"l", "a", "r", "g", "e"}, QStringLiteral("large"), true},
        {"Enter and Escape among them", {"p", "Return", "e", "Escape", "n"}, QStringLiteral("pen"), true},
        {"a space and digits", {"space", "1", "0"}, QStringLiteral(" 10"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QMainWindow window;
        auto* behind = new QLineEdit(&window);
        window.setCentralWidget(behind);
        window.resize(400, 200);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        behind->setFocus();

        QDialog dialog(&window);
        auto* name = new QLineEdit(QStringLiteral("Pasta, Large"), &dialog);
        auto* save = new QPushButton(QStringLiteral("Save"), &dialog);
        save->setDefault(true);
        QObject::connect(save, &QPushButton::clicked, &dialog, &QDialog::accept);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(name);
        layout->addWidget(save);
        dialog.setWindowModality(Qt::ApplicationModal);
        // The keys come while the dialog is shown, its name selected for
        // typing over, but before the server has given it the keyboard:
        // they are sent to the window behind.
        dialog.show();
        name->selectAll();
        name->setFocus();
        ASSERT_NE(QGuiApplication::focusWindow(), dialog.windowHandle());
        ASSERT_TRUE(probe.SendKeys(window.winId(), c.keys));
        EXPECT_TRUE(QTest::qWaitFor([&] { return name->text() == c.field; }, 3000))
            << name->text().toStdString();
        QTest::qWait(100);
        EXPECT_EQ(name->text(), c.field);
        EXPECT_EQ(dialog.isVisible(), c.stillOpen);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(behind->text(), QString()) << "the window behind took the keys";
        dialog.hide();
    }
}

} // namespace
