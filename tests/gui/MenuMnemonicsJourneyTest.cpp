// No two entries of one menu answer the same letter, in the program put
// together as its executable puts it together, with each kind of window in
// front (none, a recipe's, an ingredient's, a label's): the menu bar's
// titles, every menu it opens and their submenus (filled as opening them
// fills them), the toolbar's drop-down menus, and the right-click menus of
// the lists and the label in the window in front. Where two entries share a
// letter, Alt and the letter only highlights the first and the command the
// user meant does not run (Alt+F, X landed on Export instead of Exit).

#include "tests/app/AppEnvironment.h"
#include "tests/gui/JourneyExit.h"
#include "tests/gui/JourneyQueries.h"
#include "tests/gui/MenuKeys.h"
#include "tests/gui/WholeProgram.h"
#include "tests/support/SourceTree.h"

#include "app/KorvanaApp.h"
#include "app/StopShowDialogs.h"
#include "app/UlvoMainFrame.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "labelview/LabelView.h"
#include "platform/mfc/Frames.h"
#include "program/ProgramInstallation.h"
#include "reports/framework/ReportHandler.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMap>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

enum class MnemonicContext
{
    None,
    Recipe,
    Ingredient,
    Label
};

struct MnemonicCase
{
    std::string name;
    MnemonicContext context;
};

// The letter Alt and a key (or the key alone in an open menu) chooses the
// entry by; empty for an entry without one.
QString MnemonicOf(const QString& text)
{
    const QKeySequence mnemonic = QKeySequence::mnemonic(text);
    return mnemonic.isEmpty()
               ? QString()
               : QKeySequence(mnemonic[0].key()).toString(QKeySequence::PortableText).toUpper();
}

// The entries that share a letter among the visible ones, as "where: A | B";
// an entry that answers to a sign, as "where: A (sign .)": no user looks for
// "." as a letter; and an entry without a letter although one of its letters
// or digits is no other entry's, as "where: A (none)": a menu the keyboard
// cannot choose from (the Reports menu listed its reports without letters).
// Only an entry whose every letter the others hold goes without.
void AddClashes(const QList<QAction*>& actions, const QString& where, QStringList& clashes)
{
    QMap<QString, QStringList> byLetter;
    QList<QAction*> without;
    for (QAction* action : actions) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        const QString letter = MnemonicOf(action->text());
        if (letter.isEmpty())
            without << action;
        else if (!letter.at(0).isLetterOrNumber())
            clashes << QStringLiteral("%1: %2 (sign %3)").arg(where, action->text(), letter);
        else
            byLetter[letter] << action->text();
    }
    for (QAction* action : without) {
        const QString shown = QString(action->text()).section(u'\t', 0, 0).remove(u'&');
        for (const QChar c : shown) {
            if (c.isLetterOrNumber() && !byLetter.contains(QString(c.toUpper()))) {
                clashes << QStringLiteral("%1: %2 (none, %3 is free)").arg(where, action->text(), c);
                break;
            }
        }
    }
    for (auto it = byLetter.cbegin(); it != byLetter.cend(); ++it) {
        if (it.value().size() > 1)
            clashes
                << QStringLiteral("%1: %2 (%3)").arg(where, it.value().join(QStringLiteral(" | ")), it.key());
    }
}

// The menu as opening it shows it, and every submenu in it.
void AddMenuClashes(QMenu* menu, const QString& where, QStringList& clashes)
{
    emit menu->aboutToShow();
    AddClashes(menu->actions(), where, clashes);
    for (QAction* action : menu->actions()) {
        if (action->menu() != nullptr && action->isVisible())
            AddMenuClashes(action->menu(), where + QStringLiteral(" > ") + action->text(), clashes);
    }
}

class MenuMnemonicsJourney : public ::testing::TestWithParam<MnemonicCase>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        app_ = std::make_unique<CKorvanaApp>();
        InstallProgram(*app_);
        env_.messageAnswer = mfc::IDNO;
        ASSERT_TRUE(app_->InitInstance()) << (env_.messages.empty() ? "" : env_.messages.front());
        frame_ = dynamic_cast<CUlvoMainFrame*>(app_->GetMainWindow());
        ASSERT_NE(frame_, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_));
        frame_->resize(1400, 950);
        connection_ = app_->OpenDatabaseConnection(0);
        ASSERT_NE(connection_, nullptr);
        ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"),
                                   connection_, kImportReplace, true, nullptr));
        env_.messages.clear();
    }

    void TearDown() override
    {
        CReportControl::SetContextMenuRunner({});
        if (app_ == nullptr)
            return;
        CloseAllPopups();
        connection_.reset();
        CloseJourneyProgram(*app_);
    }

    bool Open(int type, const std::wstring& name)
    {
        const long key =
            QueryKey(connection_, L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = " +
                                      std::to_wstring(type) + L" AND Description = '" + name + L"'");
        if (key <= 0 || app_->OpenSelectedItems({CItemKey(static_cast<int>(key), 1, type)}, type) != 1)
            return false;
        QTest::qWait(150);
        return frame_->GetActiveDocument() != nullptr;
    }

    QAction* FindEntry(QMenu* menu, const QString& plain)
    {
        emit menu->aboutToShow();
        for (QAction* action : menu->actions()) {
            if (action->menu() != nullptr) {
                if (QAction* found = FindEntry(action->menu(), plain))
                    return found;
            } else if (QString(action->text()).remove(QLatin1Char('&')) == plain) {
                return action;
            }
        }
        return nullptr;
    }

    void EnterContext()
    {
        switch (GetParam().context) {
        case MnemonicContext::None:
            return;
        case MnemonicContext::Recipe:
            ASSERT_TRUE(Open(2, L"Apple butter"));
            break;
        case MnemonicContext::Ingredient:
            ASSERT_TRUE(Open(1, L"Butter, salted"));
            break;
        case MnemonicContext::Label: {
            ASSERT_TRUE(Open(2, L"Apple butter"));
            QAction* label = nullptr;
            for (QAction* title : frame_->menuBar()->actions()) {
                if (label == nullptr && title->menu() != nullptr)
                    label = FindEntry(title->menu(), QStringLiteral("Label Display"));
            }
            ASSERT_NE(label, nullptr);
            label->trigger();
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return dynamic_cast<CLabelProxyView*>(frame_->GetActiveView()) != nullptr; }, 10000));
            break;
        }
        }
        // The menu bar follows the window in front once its activation settled.
        QTest::qWait(200);
    }

    CAppEnvironment env_;
    CStopShowDialogsInstallation stopShowBoxes_;
    WholeProgramRunnersReset runners_;
    std::unique_ptr<CKorvanaApp> app_;
    CUlvoMainFrame* frame_ = nullptr;
    _ConnectionPtr connection_;
};

TEST_P(MenuMnemonicsJourney, EveryEntryOfAMenuHasALetterOfItsOwn)
{
    ASSERT_NO_FATAL_FAILURE(EnterContext());
    QStringList clashes;
    int menus = 0;
    // The menu bar and each of its menus.
    AddClashes(frame_->menuBar()->actions(), QStringLiteral("menu bar"), clashes);
    QStringList titles;
    for (QAction* title : frame_->menuBar()->actions()) {
        if (title->menu() == nullptr || !title->isVisible())
            continue;
        titles << title->text();
        AddMenuClashes(title->menu(), title->text(), clashes);
        ++menus;
    }
    // The document's own menus stand in the bar with a window in front.
    if (GetParam().context == MnemonicContext::Recipe) {
        EXPECT_TRUE(titles.contains(QStringLiteral("&Recipe"))) << titles.join(u'|').toStdString();
    }
    // The toolbar's drop-down menus.
    for (QToolButton* button : frame_->findChildren<QToolButton*>()) {
        if (button->menu() != nullptr && button->isVisible()) {
            AddMenuClashes(button->menu(), QStringLiteral("toolbar ") + button->text(), clashes);
            ++menus;
        }
    }
    // The right-click menus of the lists and the label in the window in front.
    if (QMdiSubWindow* window = frame_->MDIGetActive()) {
        CReportControl::SetContextMenuRunner([&](QMenu& menu) -> QAction* {
            AddMenuClashes(&menu, QStringLiteral("right-click ") + menu.objectName(), clashes);
            ++menus;
            return nullptr;
        });
        // The classes declare no meta-objects of their own: found by their types.
        for (QWidget* child : window->findChildren<QWidget*>()) {
            if (auto* list = dynamic_cast<CReportControl*>(child))
                list->ShowContextMenu(QPoint(1, 1));
        }
        CReportControl::SetContextMenuRunner({});
        for (QWidget* child : window->findChildren<QWidget*>()) {
            if (auto* label = dynamic_cast<CLabelViewBase*>(child)) {
                std::unique_ptr<QMenu> menu(label->CreateContextMenu());
                AddMenuClashes(menu.get(), QStringLiteral("right-click label"), clashes);
                ++menus;
            }
        }
    }
    EXPECT_GT(menus, 5);
    EXPECT_TRUE(clashes.isEmpty()) << clashes.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Windows, MenuMnemonicsJourney,
                         ::testing::Values(MnemonicCase{"NoWindow", MnemonicContext::None},
                                           MnemonicCase{"Recipe", MnemonicContext::Recipe},
                                           MnemonicCase{"Ingredient", MnemonicContext::Ingredient},
                                           MnemonicCase{"Label", MnemonicContext::Label}),
                         [](const ::testing::TestParamInfo<MnemonicCase>& info) { return info.param.name; });

} // namespace
