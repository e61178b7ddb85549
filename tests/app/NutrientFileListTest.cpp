// Nutrients to View > Files List: which nutrient files are listed, in which
// order, and the command each one is found again by.

#include "app/NutrientFileList.h"

// The command bars' header needs the tool button complete.
#include <QToolButton>

#include "platform/toolkit/CommandBars.h"
#include "settings/Preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Creates a small nutrient file, or overwrites one. The folder must exist already. ASSERT_TRUE
// needs a function that returns void, and a failure here ends this helper but not the test that
// called it.
void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[1]\n208\n");
}

// The folders are listed in a fixed order and the files sorted by name within each. Upper and
// lower case count the same: minerals comes before Vitamins, where a plain byte comparison would
// put the capital V first.
TEST(NutrientFileList, TheExtraFolderComesFirstThenTheUsersThenTheProgramsFiles)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The program and user paths end in a slash and have their files in a NutrientFiles folder
    // below. The extra folder is given without a slash and holds its files directly.
    const QString program = root.filePath("program/");
    const QString user = root.filePath("user/");
    const QString extra = root.filePath("extra");
    ASSERT_TRUE(QDir().mkpath(program + "NutrientFiles"));
    ASSERT_TRUE(QDir().mkpath(user + "NutrientFiles"));
    ASSERT_TRUE(QDir().mkpath(extra));
    Touch(program + "NutrientFiles/Vitamins.nut");
    Touch(program + "NutrientFiles/minerals.nut");
    // A file with another extension, which must not show up in any of the lists below.
    Touch(program + "NutrientFiles/readme.txt");
    Touch(user + "NutrientFiles/Mine.nut");
    Touch(extra + "/Label.nut");

    // A missing folder, whether extra or user, adds no entries and is no error. In the fourth case
    // the extra folder is the user's own, so Mine appears once and the total is three instead of
    // four.
    const struct
    {
        QString extraFolder;
        QString userFolder;
        std::vector<std::string> names;
    } cases[] = {
        {QString(), user, {"Mine", "minerals", "Vitamins"}},
        {extra, user, {"Label", "Mine", "minerals", "Vitamins"}},
        {root.filePath("missing"), user, {"Mine", "minerals", "Vitamins"}},
        // The machine setting naming the user's folder lists its files once.
        {user + "NutrientFiles/", user, {"Mine", "minerals", "Vitamins"}},
        {QString(), root.filePath("nobody/"), {"minerals", "Vitamins"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extraFolder.toStdString() + " | " + c.userFolder.toStdString());
        CNutrientFileList list;
        // Rebuild returns the number of entries it listed.
        EXPECT_EQ(
            list.Rebuild(c.extraFolder.toStdString(), c.userFolder.toStdString(), program.toStdString()),
            static_cast<int>(c.names.size()));
        std::vector<std::string> names;
        for (const CNutrientFileList::Entry& entry : list.GetEntries())
            names.push_back(entry.name);
        EXPECT_EQ(names, c.names);
        for (std::size_t i = 0; i < list.GetEntries().size(); ++i) {
            // A command is the first command plus the entry's position. With the extra folder in
            // use, Label has the first command and Vitamins the first plus 3.
            const CNutrientFileList::Entry* found =
                list.FindByCommand(CNutrientFileList::kFirstCommand + static_cast<int>(i));
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->name, c.names[i]);
            EXPECT_TRUE(QFile::exists(QString::fromStdString(found->path)));
        }
        // One past the last entry and one before the first must both give null, so a command from
        // outside the list is not taken for a file.
        EXPECT_EQ(list.FindByCommand(CNutrientFileList::kFirstCommand + static_cast<int>(c.names.size())),
                  nullptr);
        EXPECT_EQ(list.FindByCommand(CNutrientFileList::kFirstCommand - 1), nullptr);
    }
}

// Filling the menu keeps the fixed entries and puts the files between the placeholder and whatever
// follows it.
TEST(NutrientFileList, TheMenuHidesItsPlaceholderAndListsTheFilesAfterItWithTheCurrentOneChecked)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    Touch(root.filePath("Label.nut"));
    Touch(root.filePath("Minerals.nut"));
    CPreferences preferences;
    // The temporary folder serves as the extra folder, which comes first. Its two files therefore
    // have known positions even when the program brings files of its own.
    preferences.NutrientFilesFolderPath = root.path().toStdString();
    // The current file is stored with its absolute path, not with the name that the menu shows.
    preferences.SelectedNutrientsToViewFileName =
        QFileInfo(root.filePath("Minerals.nut")).absoluteFilePath().toStdString();

    CXTPCommandBar menu(nullptr, toolkit::xtpBarTypePopup, 1, QStringLiteral("&Nutrients to View"));
    CXTPControls& controls = *menu.GetControls();
    controls.Add(toolkit::xtpControlButton, 100, QStringLiteral("Modify..."));
    // The placeholder marks the place of the files. It is hidden but stays in the menu, so its
    // position is the same when the menu is filled again.
    controls.Add(toolkit::xtpControlButton, CNutrientFileList::kPlaceholderCommand,
                 QStringLiteral("Files List"));
    controls.Add(toolkit::xtpControlButton, 101, QStringLiteral("After"));
    // Twice: the second filling replaces the first one's files.
    for (int round = 0; round < 2; ++round) {
        FillNutrientFilesMenu(controls, &preferences);
        const CXTPControl* placeholder = controls.GetAt(1);
        ASSERT_EQ(placeholder->GetID(), CNutrientFileList::kPlaceholderCommand);
        EXPECT_FALSE(placeholder->IsVisible());
        // Modify is at 0 and the placeholder at 1, so the files start at 2.
        const CXTPControl* label = controls.GetAt(2);
        const CXTPControl* minerals = controls.GetAt(3);
        EXPECT_EQ(label->GetID(), CNutrientFileList::kFirstCommand);
        EXPECT_EQ(label->GetCaption(), QStringLiteral("Label"));
        // The first file alone begins a group, which sets the files apart from the entries above
        // them.
        EXPECT_TRUE(label->GetBeginGroup());
        EXPECT_FALSE(label->GetChecked());
        EXPECT_EQ(minerals->GetID(), CNutrientFileList::kFirstCommand + 1);
        EXPECT_EQ(minerals->GetCaption(), QStringLiteral("Minerals"));
        EXPECT_FALSE(minerals->GetBeginGroup());
        EXPECT_TRUE(minerals->GetChecked());
        // The program's own files (if any) follow; "After" stays last.
        EXPECT_EQ(controls.GetAt(controls.GetCount() - 1)->GetID(), 101);
        // The three fixed entries plus the listed files: with just the two files made here that is
        // 5. Files left over from the first round would make the second count too high.
        EXPECT_EQ(controls.GetCount(), 3 + static_cast<int>(GetNutrientFileList().GetEntries().size()));
    }
}

} // namespace
