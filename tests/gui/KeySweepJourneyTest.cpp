// The keys a user presses in every window, swept over every window and
// dialog the menus and the task panel reach, in the program put together as
// its executable puts it together. The list of windows is read from the
// menus as they stand (an entry ending in "..." opens a dialog, an entry of
// a Reports menu or a task-panel link opens a window), so that a window added
// later is swept too. Each case reads one menu of the menu bar in one
// context (no document, a recipe's, an ingredient's or a label's window in
// front); the task panel's links are a case of their own.
//
// In a dialog, from a fresh one and after an edit: Tab and Shift+Tab go
// round it, F1 shows its help in front of it, Escape and the close button
// end it as Cancel, Enter does what its default button does. In a window:
// Tab and Shift+Tab keep the keyboard in the program, F1 shows help, Escape
// and Enter close no part of it, Ctrl+W and the close button close it, and
// once it holds a change the user typed they ask first and Cancel keeps it.
// Nothing may crash, and nothing may open a window behind a dialog. In each
// dialog and window, every page of its sheets read, no button shares its
// mnemonic with another control, a field's letter reaches the field, and a
// window inside the main window keeps the letters it shares with the menu
// bar for its own controls.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/gui/JourneyExit.h"
#include "tests/gui/JourneyQueries.h"
#include "tests/gui/MenuKeys.h"
#include "tests/gui/WholeProgram.h"
#include "tests/gui/WindowMnemonics.h"
#include "tests/support/SourceTree.h"

#include "app/DocumentMenus.h"
#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/StopShowDialogs.h"
#include "app/TaskPanel.h"
#include "app/UlvoMainFrame.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "labelview/LabelView.h"
#include "platform/help/Help.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/Frames.h"
#include "platform/toolkit/CommandBars.h"
#include "program/ProgramInstallation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The window in front while the menus are read.
enum class Context
{
    None,
    Recipe,
    Ingredient,
    Label
};

struct SweepCase
{
    std::string name;
    Context context;
    // The menu of the menu bar read (-1: the task panel's links).
    int menu;
    // The menus the context's menu bar has.
    int menus = 0;
};

QString Plain(const QString& text)
{
    QString plain = text.left(text.indexOf(QLatin1Char('\t')));
    plain.remove(QLatin1Char('&'));
    return plain;
}

// Entries that end the program, leave it or act on the documents as a
// whole, and the lists of recent files and windows: no window of their own.
bool Passed(const QString& plain)
{
    static const QStringList kPassed = {QStringLiteral("Exit"), QStringLiteral("Close All"),
                                        QStringLiteral("Close"), QStringLiteral("Visit Ulvo's Website"),
                                        QStringLiteral("Check for product updates")};
    if (kPassed.contains(plain))
        return true;
    // "1 Recipe: ..." in the Window menu, "1 file" in the File menu.
    return !plain.isEmpty() && plain.at(0).isDigit() && plain.contains(QLatin1Char(' '));
}

// Whether the widget takes the keyboard where the user types.
bool Editable(QWidget* widget)
{
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return !line->isReadOnly() && line->isEnabled() && line->isVisible();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        return !plain->isReadOnly() && plain->isEnabled() && plain->isVisible();
    if (auto* rich = qobject_cast<QTextEdit*>(widget))
        return !rich->isReadOnly() && rich->isEnabled() && rich->isVisible();
    return false;
}

QString TextOf(QWidget* widget)
{
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        return plain->toPlainText();
    if (auto* rich = qobject_cast<QTextEdit*>(widget))
        return rich->toPlainText();
    return {};
}

// The number of controls Tab visits in the window.
int TabStops(QWidget* window)
{
    int stops = 0;
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (child->isVisible() && child->isEnabled() && (child->focusPolicy() & Qt::TabFocus) != 0)
            ++stops;
    }
    return std::clamp(stops, 2, 24);
}

std::set<QWidget*> VisibleParts(QWidget* window)
{
    std::set<QWidget*> parts;
    for (QWidget* child : window->findChildren<QWidget*>()) {
        // The views and the sheets and pages set in them; scroll bars and
        // the like come and go with their contents.
        if (child->isVisible() &&
            (dynamic_cast<QDialog*>(child) != nullptr || dynamic_cast<mfc::CView*>(child) != nullptr))
            parts.insert(child);
    }
    return parts;
}

class KeySweepJourney : public ::testing::TestWithParam<SweepCase>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        app_ = std::make_unique<CKorvanaApp>();
        // The program as its executable puts it together: a window added
        // to it is swept too.
        InstallProgram(*app_);
        env_.dialogAction = [this](mfc::CDialog& dialog) { OnDialog(dialog); };
        env_.messageAnswer = mfc::IDCANCEL;
        ASSERT_TRUE(app_->InitInstance()) << (env_.messages.empty() ? "" : env_.messages.front());
        frame_ = dynamic_cast<CUlvoMainFrame*>(app_->GetMainWindow());
        ASSERT_NE(frame_, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_));
        frame_->resize(1400, 950);
        connection_ = app_->OpenDatabaseConnection(0);
        ASSERT_NE(connection_, nullptr);
        ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"),
                                   connection_, kImportReplace, true, nullptr));
        SetFileDialogRunner([this](CFileDialog&, QFileDialog& dialog) {
            Note(QStringLiteral("file dialog \"%1\" (cancelled)").arg(dialog.windowTitle()));
            return mfc::IDCANCEL;
        });
        // A window shown modally that no runner drives would hold the
        // journey for ever: it is noted and closed.
        watchdog_ = new QTimer(frame_);
        QObject::connect(watchdog_, &QTimer::timeout, frame_, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal != nullptr && dynamic_cast<mfc::CDialog*>(modal) == nullptr) {
                // A dialog of the toolkit's own, run without the journeys'
                // runner: Escape must close it.
                Note(QStringLiteral("\"%1\" (a dialog of the toolkit's own): Escape")
                         .arg(modal->windowTitle()));
                QPointer<QWidget> shown(modal);
                QTest::keyClick(modal->focusWidget() != nullptr ? modal->focusWidget() : modal,
                                Qt::Key_Escape);
                if (!shown.isNull() && shown->isVisible()) {
                    ADD_FAILURE() << "Escape does not close " << shown->windowTitle().toStdString();
                    shown->close();
                }
            }
        });
        watchdog_->start(2000);
        env_.messages.clear();
        ASSERT_NO_FATAL_FAILURE(TakeKeyboard(frame_));
    }

    void TearDown() override
    {
        if (app_ == nullptr)
            return;
        for (const QString& line : notes_)
            std::printf("[sweep] %s\n", line.toUtf8().constData());
        std::fflush(stdout);
        CloseAllPopups();
        if (watchdog_ != nullptr)
            watchdog_->stop();
        SetFileDialogRunner({});
        env_.dialogAction = {};
        env_.messageAnswer = mfc::IDNO;
        connection_.reset();
        if (help::CHelpWindow* help = help::GetHelpWindow())
            help->close();
        CloseJourneyProgram(*app_);
    }

    void Note(const QString& line)
    {
        notes_ << (where_.isEmpty() ? line : where_ + QStringLiteral(": ") + line);
    }

    CBaseFoodDocument* Open(int type, const std::wstring& name)
    {
        const long key =
            QueryKey(connection_, L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = " +
                                      std::to_wstring(type) + L" AND Description = '" + name + L"'");
        if (key <= 0 || app_->OpenSelectedItems({CItemKey(static_cast<int>(key), 1, type)}, type) != 1)
            return nullptr;
        QTest::qWait(150);
        return dynamic_cast<CBaseFoodDocument*>(frame_->GetActiveDocument());
    }

    // The window the case reads the menus in, brought to the front.
    void EnterContext()
    {
        switch (GetParam().context) {
        case Context::None:
            break;
        case Context::Recipe:
            ASSERT_NE(Open(2, L"Apple butter"), nullptr);
            break;
        case Context::Ingredient:
            ASSERT_NE(Open(1, L"Butter, salted"), nullptr);
            break;
        case Context::Label: {
            ASSERT_NE(Open(2, L"Apple butter"), nullptr);
            QAction* label = FindEntry(QStringLiteral("Label Display"));
            ASSERT_NE(label, nullptr);
            label->trigger();
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return dynamic_cast<CLabelProxyView*>(frame_->GetActiveView()) != nullptr; }, 10000));
            break;
        }
        }
        context_ = frame_->MDIGetActive();
        QTest::qWait(100);
    }

    void BringContext()
    {
        if (!context_.isNull()) {
            static_cast<mfc::CMDIChildWnd*>(context_.data())->ActivateFrame(true);
            QApplication::processEvents();
        }
        TakeKeyboard(frame_);
    }

    // The menus of the bar as shown now, updated as opening them updates them.
    static void Update(QMenu* menu)
    {
        emit menu->aboutToShow();
        for (QAction* action : menu->actions()) {
            if (action->menu() != nullptr && action->isVisible())
                Update(action->menu());
        }
    }

    QList<QMenu*> BarMenus() const
    {
        QList<QMenu*> menus;
        for (QAction* action : frame_->menuBar()->actions()) {
            if (action->menu() != nullptr && action->isVisible())
                menus << action->menu();
        }
        return menus;
    }

    QAction* FindEntry(const QString& plain) const
    {
        std::function<QAction*(QMenu*)> find = [&](QMenu* menu) -> QAction* {
            Update(menu);
            for (QAction* action : menu->actions()) {
                if (action->menu() != nullptr) {
                    if (QAction* found = find(action->menu()))
                        return found;
                } else if (Plain(action->text()) == plain) {
                    return action;
                }
            }
            return nullptr;
        };
        for (QMenu* menu : BarMenus()) {
            if (QAction* found = find(menu))
                return found;
        }
        return nullptr;
    }

    // The entries of the menu that open a window or a dialog: their path.
    QList<QStringList> WindowEntries(QMenu* menu, const QStringList& path) const
    {
        QList<QStringList> entries;
        Update(menu);
        const bool reports = Plain(menu->title()) == QStringLiteral("Reports");
        for (QAction* action : menu->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            const QString plain = Plain(action->text());
            if (action->menu() != nullptr) {
                entries += WindowEntries(action->menu(), path + QStringList{plain});
                continue;
            }
            if (!action->isEnabled() || Passed(plain))
                continue;
            if (plain.endsWith(QStringLiteral("...")) || reports)
                entries << (path + QStringList{plain});
        }
        return entries;
    }

    // The entry at the path, as the menus stand now (they change with the
    // window in front).
    QAction* EntryAt(const QStringList& path) const
    {
        QMenu* menu = nullptr;
        for (QMenu* bar : BarMenus()) {
            if (Plain(bar->title()) == path.front())
                menu = bar;
        }
        for (int i = 1; menu != nullptr && i < path.size(); ++i) {
            Update(menu);
            QAction* found = nullptr;
            for (QAction* action : menu->actions()) {
                if (Plain(action->text()) == path[i] && action->isVisible())
                    found = action;
            }
            if (found == nullptr)
                return nullptr;
            if (i + 1 == path.size())
                return found->isEnabled() ? found : nullptr;
            menu = found->menu();
        }
        return nullptr;
    }

    // ---- dialogs --------------------------------------------------------------------------------

    enum class Pass
    {
        // Tab, Shift+Tab, F1, then Escape.
        FreshKeysThenEscape,
        // A character typed, then Escape.
        EditThenEscape,
        // Enter.
        FreshEnter,
        // A character typed, then the close button.
        EditThenClose,
    };

    void OnDialog(mfc::CDialog& dialog)
    {
        const QString title = dialog.windowTitle();
        ++dialogsShown_;
        if (depth_ > 0 || !sweeping_) {
            // A dialog a key of the swept one opened: noted and cancelled.
            Note(QStringLiteral("%1 opened \"%2\" (Escape)").arg(PassName(), title));
            ASSERT_NO_FATAL_FAILURE(TakeKeyboard(&dialog));
            Press(Qt::Key_Escape);
            if (dialog.isVisible()) {
                ADD_FAILURE() << where_.toStdString() << ": Escape does not close \"" << title.toStdString()
                              << "\"";
                dialog.OnCancel();
            }
            return;
        }
        ++depth_;
        sweptTitle_ = title;
        ExpectControlsInside(&dialog);
        if (pass_ == Pass::FreshKeysThenEscape) {
            ExpectOneMnemonicAKey(&dialog, title);
            SaveFramedShot(&dialog, QStringLiteral("keysweep-dialog-") + where_);
        }
        if (!QTest::qWaitFor([&] { return KeyTarget() != nullptr && KeyTarget()->window() == &dialog; },
                             3000)) {
            ADD_FAILURE() << where_.toStdString() << ": \"" << title.toStdString()
                          << "\" does not have the keyboard";
            dialog.activateWindow();
        }
        SweepDialog(dialog);
        --depth_;
    }

    QString PassName() const
    {
        switch (pass_) {
        case Pass::FreshKeysThenEscape:
            return QStringLiteral("keys");
        case Pass::EditThenEscape:
            return QStringLiteral("edit+Escape");
        case Pass::FreshEnter:
            return QStringLiteral("Enter");
        case Pass::EditThenClose:
            return QStringLiteral("edit+close");
        }
        return {};
    }

    void TypeIntoFirstField(QWidget* window)
    {
        for (QWidget* child : window->findChildren<QWidget*>()) {
            if (Editable(child) && child->window() == window) {
                child->setFocus(Qt::TabFocusReason);
                QTest::qWait(30);
                Press(Qt::Key_End);
                Type(QStringLiteral("7"));
                return;
            }
        }
    }

    void SweepDialog(mfc::CDialog& dialog)
    {
        const std::string what =
            (where_ + QStringLiteral(" \"") + dialog.windowTitle() + QStringLiteral("\"")).toStdString();
        SCOPED_TRACE(what);
        QPointer<mfc::CDialog> alive(&dialog);
        switch (pass_) {
        case Pass::FreshKeysThenEscape: {
            const int stops = TabStops(&dialog);
            for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
                for (int i = 0; i < stops + 1 && alive != nullptr; ++i) {
                    Press(key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
                    if (alive == nullptr || !dialog.isVisible()) {
                        ADD_FAILURE() << "Tab closed the dialog";
                        return;
                    }
                    QWidget* focus = QApplication::focusWidget();
                    if (focus == nullptr || focus->window() != &dialog) {
                        ADD_FAILURE()
                            << "Tab took the keyboard out of the dialog to "
                            << (focus != nullptr ? focus->window()->windowTitle().toStdString() : "nowhere");
                        TakeKeyboard(&dialog);
                        break;
                    }
                }
            }
            Help(dialog);
            if (alive == nullptr)
                return;
            TakeKeyboard(&dialog);
            Press(Qt::Key_Escape);
            ExpectCancelled(alive, "Escape");
            break;
        }
        case Pass::EditThenEscape:
            TypeIntoFirstField(&dialog);
            Press(Qt::Key_Escape);
            ExpectCancelled(alive, "Escape after an edit");
            break;
        case Pass::FreshEnter:
            Press(Qt::Key_Return);
            if (alive != nullptr && dialog.isVisible()) {
                Note(QStringLiteral("Enter keeps \"%1\" open").arg(dialog.windowTitle()));
                TakeKeyboard(&dialog);
                Press(Qt::Key_Escape);
                ExpectCancelled(alive, "Escape after Enter");
            } else {
                Note(QStringLiteral("Enter ends \"%1\" with %2")
                         .arg(dialog.windowTitle())
                         .arg(alive != nullptr ? dialog.GetModalResult() : -1));
            }
            break;
        case Pass::EditThenClose:
            TypeIntoFirstField(&dialog);
            dialog.close();
            QTest::qWait(50);
            ExpectCancelled(alive, "the close button");
            break;
        }
    }

    void ExpectCancelled(const QPointer<mfc::CDialog>& dialog, const char* key)
    {
        if (dialog == nullptr)
            return;
        if (dialog->isVisible()) {
            ADD_FAILURE() << key << " does not close the dialog";
            dialog->OnCancel();
            return;
        }
        EXPECT_EQ(dialog->GetModalResult(), mfc::IDCANCEL) << key << " does not end the dialog as Cancel";
    }

    // The window with its frame as the window manager draws it (its title
    // cut or whole), to look at.
    static void SaveFramedShot(QWidget* window, QString name)
    {
        const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS");
        if (folder.isEmpty() || window->screen() == nullptr)
            return;
        QTest::qWait(200);
        QDir().mkpath(folder);
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
        window->screen()
            ->grabWindow(0)
            .copy(window->frameGeometry())
            .save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

    // Every page of the window read: no letter that two controls share
    // where one of them is pressed at once or is a field's; each field's
    // letter pressed reaches the field; in a window inside the main window,
    // each letter it shares with the menu bar reaches its control.
    void ExpectOneMnemonicAKey(QWidget* window, const QString& title, QMenuBar* menuBar = nullptr)
    {
        QStringList clashes;
        QStringList faults;
        const auto mayPress = [&](const windowmnemonics::Mnemonic& mnemonic) {
            // In a document's window a radio button's letter would change
            // the item: only the one chosen already is pressed there.
            const auto* radio = qobject_cast<const QAbstractButton*>(mnemonic.control.data());
            return menuBar == nullptr || radio == nullptr || radio->isChecked();
        };
        windowmnemonics::VisitPart(
            window, {}, where_ + QStringLiteral(" \"") + title + QStringLiteral("\""),
            [&](const std::vector<windowmnemonics::Mnemonic>& found, const QString& at) {
                windowmnemonics::AddClashes(found, at, clashes);
                QApplication::processEvents();
                windowmnemonics::ExpectFieldLettersReachTheirFields(found, at, mayPress, faults);
                if (menuBar != nullptr)
                    windowmnemonics::ExpectWindowLettersOverMenuBar(window, menuBar, found, at, faults);
            });
        EXPECT_TRUE(clashes.isEmpty()) << clashes.join(u'\n').toStdString();
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }

    // F1: the window's help, in front of the window it was asked from.
    void Help(QWidget& window)
    {
        if (help::CHelpWindow* open = help::GetHelpWindow())
            open->close();
        QTest::qWait(20);
        const std::size_t messages = env_.messages.size();
        TakeKeyboard(&window);
        Press(Qt::Key_F1);
        if (!QTest::qWaitFor(
                [] { return help::GetHelpWindow() != nullptr && help::GetHelpWindow()->isVisible(); },
                1500)) {
            // Every window and dialog has help: its own topic, or the
            // contents where it has none.
            ADD_FAILURE() << where_.toStdString() << ": F1 in \"" << window.windowTitle().toStdString()
                          << "\" "
                          << (env_.messages.size() > messages ? "says \"" + env_.messages.back() + "\""
                                                              : std::string("shows no help"));
            return;
        }
        help::CHelpWindow* help = help::GetHelpWindow();
        const help::Topic* topic = help::FindTopic(help->GetShownTopic());
        Note(QStringLiteral("F1 shows \"%1\"")
                 .arg(topic != nullptr ? QString::fromStdString(topic->title) : QStringLiteral("Contents")));
        QWidget* owner = window.window();
        // The screen with the help in front of the window, to look at.
        if (const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !folder.isEmpty()) {
            QTest::qWait(200);
            QDir().mkpath(folder);
            QString name = QStringLiteral("keysweep-help-") + where_;
            name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
            help->screen()->grabWindow(0).save(QDir(folder).filePath(name + QStringLiteral(".png")));
        }
        EXPECT_EQ(help->windowHandle()->transientParent(), owner->windowHandle())
            << "the help opens behind or beside " << owner->windowTitle().toStdString();
        EXPECT_TRUE(help->screen()->availableGeometry().contains(help->frameGeometry()))
            << "the help is off the screen";
        help->close();
        QTest::qWait(20);
    }

    // Opens the entry's dialog once for each pass and sweeps it.
    void SweepEntry(const QStringList& path)
    {
        where_ = path.join(QStringLiteral(" > "));
        SCOPED_TRACE(where_.toStdString());
        for (const Pass pass :
             {Pass::FreshKeysThenEscape, Pass::EditThenEscape, Pass::FreshEnter, Pass::EditThenClose}) {
            ASSERT_NO_FATAL_FAILURE(BringContext());
            QAction* action = EntryAt(path);
            if (action == nullptr) {
                Note(QStringLiteral("no longer offered"));
                return;
            }
            const QList<QMdiSubWindow*> before = frame_->MDIClient()->subWindowList();
            const int shown = dialogsShown_;
            pass_ = pass;
            sweeping_ = true;
            sweptTitle_.clear();
            action->trigger();
            sweeping_ = false;
            QTest::qWait(100);
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (dialogsShown_ > shown) {
                if (pass == Pass::FreshKeysThenEscape)
                    Note(QStringLiteral("dialog \"%1\" swept").arg(sweptTitle_));
                continue;
            }
            // A window: swept once, then closed.
            QMdiSubWindow* opened = nullptr;
            for (QMdiSubWindow* window : frame_->MDIClient()->subWindowList()) {
                if (!before.contains(window) && window->isVisible())
                    opened = window;
            }
            if (opened == nullptr) {
                if (pass == Pass::FreshKeysThenEscape)
                    Note(QStringLiteral("opens no window"));
                return;
            }
            Note(QStringLiteral("window \"%1\" swept").arg(opened->windowTitle()));
            ASSERT_NO_FATAL_FAILURE(SweepWindow(opened, false));
            return;
        }
    }

    // ---- windows --------------------------------------------------------------------------------

    // The keys in a document or report window; edited: a change typed into
    // it first (a document's own window).
    void SweepWindow(QMdiSubWindow* subWindow, bool edited)
    {
        QPointer<QMdiSubWindow> window(subWindow);
        const std::string what = window->windowTitle().toStdString();
        SCOPED_TRACE(what);
        const auto activate = [&] {
            static_cast<mfc::CMDIChildWnd*>(window.data())->ActivateFrame(true);
            QApplication::processEvents();
            TakeKeyboard(frame_);
        };
        ASSERT_NO_FATAL_FAILURE(activate());
        ExpectOneMnemonicAKey(window, window->windowTitle(), frame_->menuBar());
        ASSERT_NO_FATAL_FAILURE(activate());
        SaveFramedShot(frame_, QStringLiteral("keysweep-window-") + where_);
        QWidget* field = nullptr;
        QString typed;
        if (edited) {
            for (QWidget* child : window->findChildren<QWidget*>()) {
                if (Editable(child)) {
                    field = child;
                    break;
                }
            }
            if (field == nullptr) {
                Note(QStringLiteral("\"%1\" has no field to type in").arg(window->windowTitle()));
                return;
            }
            field->setFocus(Qt::TabFocusReason);
            Press(Qt::Key_End);
            Type(QStringLiteral(" 7"));
            typed = TextOf(field);
        }
        const std::set<QWidget*> parts = VisibleParts(window);
        const auto whole = [&](const char* key) {
            ASSERT_FALSE(window.isNull()) << key << " closed the window";
            EXPECT_TRUE(window->isVisible()) << key << " closed the window";
            for (QWidget* part : parts)
                EXPECT_TRUE(part->isVisible()) << key << " took away " << part->metaObject()->className();
            if (field != nullptr) {
                EXPECT_EQ(TextOf(field), typed) << key << " lost the typed text";
            }
        };
        if (field != nullptr)
            field->setFocus(Qt::TabFocusReason);
        for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
            const int shown = dialogsShown_;
            Press(key);
            QTest::qWait(50);
            // Enter in a text of several lines (a recipe's notes) begins a
            // new line: that is typing, not a loss.
            if (key == Qt::Key_Return && field != nullptr &&
                (qobject_cast<QPlainTextEdit*>(field) != nullptr ||
                 qobject_cast<QTextEdit*>(field) != nullptr) &&
                TextOf(field) == typed + QLatin1Char('\n'))
                typed = TextOf(field);
            ASSERT_NO_FATAL_FAILURE(whole(key == Qt::Key_Escape ? "Escape" : "Enter"));
            if (dialogsShown_ > shown)
                Note(QStringLiteral("%1 in \"%2\" opens a dialog")
                         .arg(key == Qt::Key_Escape ? "Escape" : "Enter", window->windowTitle()));
            ASSERT_NO_FATAL_FAILURE(activate());
            if (field != nullptr)
                field->setFocus(Qt::TabFocusReason);
        }
        // Tab and Shift+Tab keep the keyboard in the program's window.
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            for (int i = 0; i < TabStops(window) + 1; ++i) {
                Press(key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
                QWidget* focus = QApplication::focusWidget();
                if (focus == nullptr || focus->window() != frame_) {
                    ADD_FAILURE() << "Tab took the keyboard out of the window";
                    break;
                }
            }
            ASSERT_NO_FATAL_FAILURE(whole("Tab"));
        }
        ASSERT_NO_FATAL_FAILURE(Help(*frame_));
        ASSERT_NO_FATAL_FAILURE(whole("F1"));
        // Ctrl+W, then the close button: with a change, each asks and
        // Cancel keeps the window and the text.
        for (const bool button : {false, true}) {
            ASSERT_NO_FATAL_FAILURE(activate());
            const std::size_t asked = env_.messages.size();
            env_.messageAnswer = mfc::IDCANCEL;
            if (button)
                window->close();
            else
                Press(Qt::Key_W, Qt::ControlModifier);
            QTest::qWait(100);
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const char* key = button ? "the close button" : "Ctrl+W";
            if (edited) {
                EXPECT_EQ(env_.messages.size(), asked + 1) << key << " asks nothing about the change";
                ASSERT_NO_FATAL_FAILURE(whole(key));
            } else {
                EXPECT_TRUE(window.isNull() || !window->isVisible()) << key << " leaves the window open";
                return;
            }
        }
    }

    CAppEnvironment env_;
    CStopShowDialogsInstallation stopShowBoxes_;
    WholeProgramRunnersReset runners_;
    std::unique_ptr<CKorvanaApp> app_;
    CUlvoMainFrame* frame_ = nullptr;
    _ConnectionPtr connection_;
    QPointer<QMdiSubWindow> context_;
    QTimer* watchdog_ = nullptr;
    QStringList notes_;
    QString where_;
    QString sweptTitle_;
    Pass pass_ = Pass::FreshKeysThenEscape;
    bool sweeping_ = false;
    int depth_ = 0;
    int dialogsShown_ = 0;
};

TEST_P(KeySweepJourney, EveryWindowAndDialogAnswersTheCommonKeys)
{
    // The entries the menu bar offers with no window open are swept in that
    // context alone.
    QList<QStringList> everywhere;
    if (GetParam().context != Context::None) {
        for (QMenu* menu : BarMenus())
            everywhere += WindowEntries(menu, {Plain(menu->title())});
    }
    ASSERT_NO_FATAL_FAILURE(EnterContext());
    const SweepCase& sweep = GetParam();
    if (sweep.menu < 0) {
        // The task panel's links, read as the panel shows them now.
        std::vector<std::pair<int, QString>> links;
        CTaskPanel* panel = frame_->GetTaskPanel();
        for (int g = 0; g < panel->GetGroupCount(); ++g) {
            CXTPTaskPanelGroup* group = panel->GetAt(g);
            if (group->GetID() == CTaskPanel::kDocumentsGroup)
                continue;
            for (int i = 0; i < group->GetItemCount(); ++i)
                links.emplace_back(group->GetAt(i)->GetID(), group->GetAt(i)->GetCaption());
        }
        ASSERT_FALSE(links.empty());
        for (const auto& [id, caption] : links) {
            where_ = QStringLiteral("task panel > ") + caption;
            for (const Pass pass :
                 {Pass::FreshKeysThenEscape, Pass::EditThenEscape, Pass::FreshEnter, Pass::EditThenClose}) {
                ASSERT_NO_FATAL_FAILURE(BringContext());
                const QList<QMdiSubWindow*> before = frame_->MDIClient()->subWindowList();
                const int shown = dialogsShown_;
                pass_ = pass;
                sweeping_ = true;
                mfc::RouteCommand(frame_, id);
                sweeping_ = false;
                QTest::qWait(100);
                if (dialogsShown_ > shown)
                    continue;
                QMdiSubWindow* opened = nullptr;
                for (QMdiSubWindow* window : frame_->MDIClient()->subWindowList()) {
                    if (!before.contains(window) && window->isVisible())
                        opened = window;
                }
                if (opened != nullptr) {
                    Note(QStringLiteral("window \"%1\" swept").arg(opened->windowTitle()));
                    ASSERT_NO_FATAL_FAILURE(SweepWindow(opened, false));
                } else if (pass == Pass::FreshKeysThenEscape) {
                    Note(QStringLiteral("opens no window"));
                }
                break;
            }
        }
        return;
    }
    // The context's own window: fresh, then with a change typed into it.
    if (sweep.menu == 0 && !context_.isNull()) {
        where_ = context_->windowTitle();
        ASSERT_NO_FATAL_FAILURE(SweepWindow(context_, true));
    }
    QList<QMenu*> menus = BarMenus();
    QStringList titles;
    for (QMenu* menu : menus)
        titles << Plain(menu->title());
    // A menu the bar lacks, or one more than its definition, whose entries no case would sweep.
    ASSERT_EQ(menus.size(), sweep.menus) << titles.join(QStringLiteral(", ")).toStdString();
    const QString title = Plain(menus[sweep.menu]->title());
    const QList<QStringList> entries = WindowEntries(menus[sweep.menu], {title});
    Note(QStringLiteral("%1: %2 entries").arg(title).arg(entries.size()));
    for (const QStringList& path : entries) {
        if (!everywhere.contains(path)) {
            ASSERT_NO_FATAL_FAILURE(SweepEntry(path));
        }
    }
    EXPECT_TRUE(env_.errors.empty()) << env_.errors.front().headline << " " << env_.errors.front().details;
}

std::vector<SweepCase> Cases()
{
    std::vector<SweepCase> cases;
    const std::pair<const char*, Context> contexts[] = {{"NoWindow", Context::None},
                                                        {"Recipe", Context::Recipe},
                                                        {"Ingredient", Context::Ingredient},
                                                        {"Label", Context::Label}};
    for (const auto& [name, context] : contexts) {
        // A case for each menu of the bar the context shows: the main menu,
        // or the menu of the document the context's window belongs to (a
        // label view's is its recipe's).
        const std::vector<toolkit::MenuEntry> bar = context == Context::None ? shell::DocumentMenu(0)
                                                    : context == Context::Ingredient
                                                        ? shell::IngredientDocumentMenu()
                                                        : shell::RecipeDocumentMenu();
        const int menus = static_cast<int>(std::count_if(
            bar.begin(), bar.end(), [](const toolkit::MenuEntry& entry) { return !entry.popup.empty(); }));
        for (int menu = 0; menu < menus; ++menu) {
            cases.push_back({std::string(name) + "Menu" + std::to_string(menu), context, menu, menus});
        }
    }
    cases.push_back({"NoWindowTaskPanel", Context::None, -1});
    cases.push_back({"RecipeTaskPanel", Context::Recipe, -1});
    cases.push_back({"IngredientTaskPanel", Context::Ingredient, -1});
    cases.push_back({"LabelTaskPanel", Context::Label, -1});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Windows, KeySweepJourney, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<SweepCase>& info) { return info.param.name; });

} // namespace
