// The texts of the document windows' commands, in every menu that carries
// them: the mnemonic and the "..." of a command that asks before it acts.

#include "app/DocumentMenus.h"
#include "app/MainMenus.h"
#include "platform/toolkit/CommandBars.h"
#include "resources/resource.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace {

using toolkit::MenuEntry;

void CollectTexts(const std::vector<MenuEntry>& entries, int id, QStringList& texts)
{
    for (const MenuEntry& entry : entries) {
        if (!entry.popup.empty())
            CollectTexts(entry.popup, id, texts);
        else if (entry.id == id)
            texts.push_back(entry.text);
    }
}

TEST(DocumentMenusTest, CommandsReadTheirTextWhereverTheyStand)
{
    const struct
    {
        const char* menu;
        int resourceId;
        int command;
        const char* text;
    } cases[] = {
        {"recipe", IDR_RECIPE_TEMPLATE, shell::ID_PRINT_TO_PDF, "Prin&t to PDF..."},
        {"ingredient", IDR_INGREDIENT_TEMPLATE, shell::ID_PRINT_TO_PDF, "Prin&t to PDF..."},
        {"label", IDR_LABEL_TEMPLATE, shell::ID_PRINT_TO_PDF, "Prin&t to PDF..."},
        {"recipe", IDR_RECIPE_TEMPLATE, ID_FILE_PRINT, "&Print...\tCtrl+P"},
        {"label", IDR_LABEL_TEMPLATE, ID_FILE_PRINT, "&Print...\tCtrl+P"},
        {"recipe", IDR_RECIPE_TEMPLATE, ID_BARCODE, "&Barcode..."},
        {"label", IDR_LABEL_TEMPLATE, ID_BARCODE, "&Barcode..."},
        {"recipe", IDR_RECIPE_TEMPLATE, ID_SCALE_INGREDIENTS, "&Scale Ingredients"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.menu) + " " + c.text);
        QStringList texts;
        CollectTexts(shell::DocumentMenu(c.resourceId), c.command, texts);
        ASSERT_FALSE(texts.isEmpty());
        for (const QString& text : texts)
            EXPECT_EQ(text, QString::fromUtf8(c.text));
    }
    // The toolbar's button takes its text (and so its tooltip) from the same
    // command.
    QStringList toolbar;
    CollectTexts(shell::ToolbarTexts(), shell::ID_PRINT_TO_PDF, toolbar);
    EXPECT_EQ(toolbar, QStringList{QStringLiteral("Prin&t to PDF...")});
}

} // namespace
