// Nutrients to View > Files List: which nutrient files are listed, in which
// order, and the command each one is found again by.

#include "app/NutrientFileList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[1]\n208\n");
}

TEST(NutrientFileList, TheExtraFolderComesFirstThenTheProgramsFiles)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString program = root.filePath("program/");
    const QString extra = root.filePath("extra");
    ASSERT_TRUE(QDir().mkpath(program + "NutrientFiles"));
    ASSERT_TRUE(QDir().mkpath(extra));
    Touch(program + "NutrientFiles/Vitamins.nut");
    Touch(program + "NutrientFiles/minerals.nut");
    Touch(program + "NutrientFiles/readme.txt");
    Touch(extra + "/Label.nut");

    const struct
    {
        QString extraFolder;
        std::vector<std::string> names;
    } cases[] = {
        {QString(), {"minerals", "Vitamins"}},
        {extra, {"Label", "minerals", "Vitamins"}},
        {root.filePath("missing"), {"minerals", "Vitamins"}},
    };
    for (const auto& c : cases) {
        CNutrientFileList list;
        EXPECT_EQ(list.Rebuild(c.extraFolder.toStdString(), program.toStdString()),
                  static_cast<int>(c.names.size()));
        std::vector<std::string> names;
        for (const CNutrientFileList::Entry& entry : list.GetEntries())
            names.push_back(entry.name);
        EXPECT_EQ(names, c.names) << c.extraFolder.toStdString();
        for (std::size_t i = 0; i < list.GetEntries().size(); ++i) {
            const CNutrientFileList::Entry* found =
                list.FindByCommand(CNutrientFileList::kFirstCommand + static_cast<int>(i));
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->name, c.names[i]);
            EXPECT_TRUE(QFile::exists(QString::fromStdString(found->path)));
        }
        EXPECT_EQ(list.FindByCommand(CNutrientFileList::kFirstCommand + static_cast<int>(c.names.size())),
                  nullptr);
        EXPECT_EQ(list.FindByCommand(CNutrientFileList::kFirstCommand - 1), nullptr);
    }
}

} // namespace
