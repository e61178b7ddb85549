// The way a message sends the user ("see Tools > Preferences > Reports", "go
// to Recipe->Edit Recipe->Nutrients", "choose Import from the Database menu")
// is the program's own: every text of the program's sources that names such
// a way is followed through the real menus, and past the command at its end
// through the pages and rows of the window that command opens.

#include "tests/support/SourceTree.h"

#include "app/DocumentMenus.h"
#include "app/MainMenus.h"
#include "editors/FoodEditorSheets.h"
#include "foodmodel/Recipe.h"
#include "foundation/services/ApplicationServices.h"
#include "platform/mfc/MessageBox.h"
#include "platform/toolkit/CommandBars.h"
#include "platform/toolkit/PropertyGrid.h"
#include "preferencesui/PrefGridPage.h"
#include "preferencesui/PreferencesSheet.h"
#include "resources/resource.h"
#include "settings/KorvanaPreferences.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using toolkit::MenuEntry;

struct Literal
{
    QString file;
    int line = 0;
    QString text;
};

// The string literals of a C++ source, adjacent ones joined as the compiler
// joins them; comments and character literals are passed over.
std::vector<Literal> StringLiterals(const QString& file, const QString& source)
{
    std::vector<Literal> literals;
    int line = 1;
    qsizetype i = 0;
    const qsizetype n = source.size();
    const auto advance = [&](qsizetype to) {
        for (; i < to && i < n; ++i)
            line += source[i] == QLatin1Char('\n') ? 1 : 0;
    };
    // One literal from its opening quote; i ends after it.
    const auto readLiteral = [&](QString& text) {
        if (i > 0 && source[i - 1] == QLatin1Char('R')) {
            const qsizetype open = source.indexOf(QLatin1Char('('), i);
            const QString close = QLatin1Char(')') + source.mid(i + 1, open - i - 1) + QLatin1Char('"');
            const qsizetype end = source.indexOf(close, open);
            text += source.mid(open + 1, end - open - 1);
            advance(end + close.size());
            return;
        }
        advance(i + 1);
        while (i < n && source[i] != QLatin1Char('"')) {
            if (source[i] == QLatin1Char('\\')) {
                text += source.mid(i, 2);
                advance(i + 2);
                continue;
            }
            text += source[i];
            advance(i + 1);
        }
        advance(i + 1);
    };
    while (i < n) {
        const QChar c = source[i];
        if (source.mid(i, 2) == QStringLiteral("//")) {
            const qsizetype end = source.indexOf(QLatin1Char('\n'), i);
            advance(end < 0 ? n : end);
        } else if (source.mid(i, 2) == QStringLiteral("/*")) {
            const qsizetype end = source.indexOf(QStringLiteral("*/"), i + 2);
            advance(end < 0 ? n : end + 2);
        } else if (c == QLatin1Char('\'')) {
            // A digit separator (1'000) is no character literal.
            if (i > 0 && source[i - 1].isDigit()) {
                advance(i + 1);
                continue;
            }
            advance(i + 1);
            while (i < n && source[i] != QLatin1Char('\'')) {
                advance(i + (source[i] == QLatin1Char('\\') ? 2 : 1));
            }
            advance(i + 1);
        } else if (c == QLatin1Char('"')) {
            Literal literal{file, line, QString()};
            readLiteral(literal.text);
            for (;;) {
                qsizetype next = i;
                while (next < n && source[next].isSpace())
                    ++next;
                if (next >= n || source[next] != QLatin1Char('"'))
                    break;
                advance(next);
                readLiteral(literal.text);
            }
            literals.push_back(literal);
        } else {
            advance(i + 1);
        }
    }
    return literals;
}

// A menu text as the user reads it: no mnemonic mark, no key, no dots.
QString Shown(const QString& text)
{
    QString shown = text.section(QLatin1Char('\t'), 0, 0);
    shown.remove(QLatin1Char('&'));
    while (shown.endsWith(QLatin1Char('.')) || shown.endsWith(QChar(0x2026)))
        shown.chop(1);
    return shown.trimmed();
}

// Where a way leads after the command at the end of its menu steps: the
// steps left name the pages (and the rows of a page) of the window the
// command opens. Empty when they are all there; else what is missing.
using WindowCheck = std::function<QString(const QStringList& steps)>;

QString CheckSheetSteps(mfc::CPropertySheet& sheet, const QStringList& steps)
{
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
        if (QString::fromStdString(sheet.GetPage(i)->GetCaption()) != steps.front())
            continue;
        if (steps.size() == 1)
            return QString();
        if (!sheet.GetPage(i)->EnsureCreated())
            return QStringLiteral("page \"%1\" does not open").arg(steps.front());
        QApplication::processEvents();
        auto* page = dynamic_cast<CPrefGridPage*>(sheet.GetPage(i));
        if (page == nullptr || page->GetGrid() == nullptr || steps.size() > 2)
            return QStringLiteral("nothing known of page \"%1\" beyond its name").arg(steps.front());
        // A row (or a heading) of the page's grid, at any depth.
        std::function<bool(CXTPPropertyGridItems*)> holds = [&](CXTPPropertyGridItems* items) {
            for (int k = 0; k < items->GetCount(); ++k) {
                CXTPPropertyGridItem* item = items->GetAt(k);
                if (item->GetCaption() == steps[1] || holds(item->GetChilds()))
                    return true;
            }
            return false;
        };
        return holds(page->GetGrid()->GetCategories())
                   ? QString()
                   : QStringLiteral("no row \"%1\" on page \"%2\"").arg(steps[1], steps.front());
    }
    return QStringLiteral("no page \"%1\"").arg(steps.front());
}

class MenuPaths : public ::testing::Test
{
protected:
    MenuPaths()
    {
        previous_ = GetApplicationServices().GetPreferences();
        GetApplicationServices().SetPreferences(&preferences_);
        mfc::SetMessageBoxHandler([](mfc::MessageBoxRequest&) { return mfc::IDOK; });
        menus_ = {shell::MainMenu(), shell::RecipeDocumentMenu(), shell::IngredientDocumentMenu(),
                  shell::LabelDocumentMenu()};
        windows_[shell::ID_PREFERENCES] = [this](const QStringList& steps) {
            CKorvanaPreferences copy = preferences_;
            CPreferencesSheet sheet(copy, nullptr, nullptr, 0);
            return CheckSheetSteps(sheet, steps);
        };
        windows_[ID_EDIT_RECIPE] = [](const QStringList& steps) {
            CRecipe recipe(-1, 1, 2);
            CRecipePropertySheetXTP sheet(&recipe, IDS_RECIPE_INFORMATION, nullptr, true, false, nullptr);
            return CheckSheetSteps(sheet, steps);
        };
    }
    ~MenuPaths() override
    {
        mfc::SetMessageBoxHandler({});
        GetApplicationServices().SetPreferences(previous_);
    }
    MenuPaths(const MenuPaths&) = delete;
    MenuPaths& operator=(const MenuPaths&) = delete;

    // Empty when the steps lead through one of the menus (and the window
    // its command opens); else why not. The first step may carry words
    // before the menu's title and the last words after its entry.
    QString Follow(QStringList steps) const
    {
        QString why = QStringLiteral("no menu \"%1\"").arg(steps.front());
        for (const std::vector<MenuEntry>& menu : menus_) {
            const std::vector<MenuEntry>* popup = &menu;
            QStringList left = steps;
            // The title: the longest run of the first step's last words.
            const QStringList words = left.front().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            const MenuEntry* entry = nullptr;
            for (qsizetype from = 0; from < words.size() && entry == nullptr; ++from)
                entry = Find(*popup, words.mid(from).join(QLatin1Char(' ')));
            if (entry == nullptr)
                continue;
            left.pop_front();
            bool lost = false;
            while (!left.isEmpty() && !entry->popup.empty()) {
                popup = &entry->popup;
                const MenuEntry* next = FindLeading(*popup, left.front(), left.size() == 1);
                if (next == nullptr) {
                    why = QStringLiteral("no \"%1\" under \"%2\"").arg(left.front(), Shown(entry->text));
                    lost = true;
                    break;
                }
                entry = next;
                left.pop_front();
            }
            if (lost)
                continue;
            if (left.isEmpty())
                return QString();
            const auto window = windows_.find(entry->id);
            if (window == windows_.end())
                return QStringLiteral("nothing known of the window of \"%1\"").arg(Shown(entry->text));
            return window->second(left);
        }
        return why;
    }

    static const MenuEntry* Find(const std::vector<MenuEntry>& popup, const QString& text)
    {
        for (const MenuEntry& entry : popup) {
            if (!entry.IsSeparator() && Shown(entry.text) == text)
                return &entry;
        }
        return nullptr;
    }
    // The entry; for the last step also the entry its first words name.
    static const MenuEntry* FindLeading(const std::vector<MenuEntry>& popup, QString text, bool last)
    {
        for (;;) {
            if (const MenuEntry* entry = Find(popup, text))
                return entry;
            if (!last || !text.contains(QLatin1Char(' ')))
                return nullptr;
            text = text.section(QLatin1Char(' '), 0, -2);
        }
    }

    CKorvanaPreferences preferences_;
    IPreferences* previous_ = nullptr;
    std::vector<std::vector<MenuEntry>> menus_;
    std::map<int, WindowCheck> windows_;
};

// The program's sources, without the tests and the tools beside it.
std::vector<Literal> ProgramTexts()
{
    std::vector<Literal> texts;
    const QString root = QString::fromStdString(korvana::test::SourcePath(""));
    for (const char* folder :
         {"app",        "dbadmin",      "editors",       "exchange",   "exchangeui", "foodmodel",
          "foundation", "labeldialogs", "labelgen",      "labelmodel", "labelpage",  "labelview",
          "persons",    "personsui",    "preferencesui", "printing",   "program",    "refdata",
          "reports",    "resources",    "search",        "searchui",   "settings",   "settingsui"}) {
        QDirIterator files(root + QLatin1Char('/') + QString::fromLatin1(folder),
                           {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            for (Literal& literal :
                 StringLiterals(path.mid(root.size() + 1), QString::fromUtf8(file.readAll())))
                texts.push_back(std::move(literal));
        }
    }
    return texts;
}

TEST(MenuPathTexts, LiteralsAreReadAsTheCompilerJoinsThem)
{
    const QString source = QStringLiteral("// \"not this\"\n"
                                          "char c = '\"'; int n = 1'000;\n"
                                          "f(\"See Tools > \"\n  \"Preferences\", R\"x(raw \"q\")x\");\n"
                                          "/* \"nor this\" */ g(\"a\\\"b\");\n");
    const std::vector<Literal> literals = StringLiterals(QStringLiteral("t.cpp"), source);
    ASSERT_EQ(literals.size(), 3u);
    EXPECT_EQ(literals[0].text, QStringLiteral("See Tools > Preferences"));
    EXPECT_EQ(literals[0].line, 3);
    EXPECT_EQ(literals[1].text, QStringLiteral("raw \"q\""));
    EXPECT_EQ(literals[2].text, QStringLiteral("a\\\"b"));
    EXPECT_EQ(literals[2].line, 5);
}

TEST_F(MenuPaths, TheWaysTheProgramsTextsNameAreTheProgramsOwn)
{
    // "A > B > C" or "A->B->C"; not a tag (<b>) nor a comparison in SQL.
    const QRegularExpression way(QStringLiteral(
        R"((?<![<\w/.])([A-Z][A-Za-z]*(?: [A-Za-z]+)*)((?:\s*(?:->|>)\s*[A-Z][A-Za-z]*(?: [A-Za-z]+)*)+))"));
    // "choose Import from the Database menu", "the File menu", "Reports menu".
    const QRegularExpression fromMenu(
        QStringLiteral(R"(\b([A-Z][A-Za-z]*) from the ([A-Z][A-Za-z]*) menu\b)"));
    const QRegularExpression namedMenu(QStringLiteral(R"(\b([A-Z][A-Za-z]*) menu\b)"));
    const QRegularExpression separator(QStringLiteral(R"(\s*(?:->|>)\s*)"));

    int ways = 0;
    for (const Literal& literal : ProgramTexts()) {
        std::vector<QStringList> found;
        for (auto match = way.globalMatch(literal.text); match.hasNext();) {
            const QRegularExpressionMatch m = match.next();
            QStringList steps = m.captured(2).split(separator, Qt::SkipEmptyParts);
            steps.prepend(m.captured(1));
            found.push_back(steps);
        }
        for (auto match = fromMenu.globalMatch(literal.text); match.hasNext();) {
            const QRegularExpressionMatch m = match.next();
            found.push_back({m.captured(2), m.captured(1)});
        }
        for (auto match = namedMenu.globalMatch(literal.text); match.hasNext();)
            found.push_back({match.next().captured(1)});
        for (const QStringList& steps : found) {
            ++ways;
            const QString why = Follow(steps);
            EXPECT_TRUE(why.isEmpty())
                << literal.file.toStdString() << ":" << literal.line << ": \""
                << steps.join(QStringLiteral(" > ")).toStdString() << "\": " << why.toStdString();
        }
    }
    // The texts that name ways are there to be checked.
    EXPECT_GE(ways, 5);
}

// What the test would say of a way that leads nowhere.
TEST_F(MenuPaths, AWayThatIsNotThereIsNamed)
{
    const struct
    {
        QStringList steps;
        bool found;
    } cases[] = {
        {{"Tools", "Preferences", "Reports"}, true},
        {{"see Tools", "Preferences", "General", "Search Limit Count"}, true},
        {{"go to Recipe", "Edit Recipe", "Nutrients"}, true},
        {{"File", "Open or the task panel"}, true},
        {{"Database", "Import"}, true},
        {{"View", "Preferences", "Reports"}, false},
        {{"Tools", "Preferences", "Search", "Search limit count"}, false},
        {{"Tools", "Preferences", "General", "Search limit count"}, false},
        {{"Recipe", "Edit Recipe", "Vitamins"}, false},
        {{"File", "Import"}, false},
    };
    for (const auto& c : cases) {
        const QString why = Follow(c.steps);
        EXPECT_EQ(why.isEmpty(), c.found)
            << c.steps.join(QStringLiteral(" > ")).toStdString() << ": " << why.toStdString();
    }
}

} // namespace
