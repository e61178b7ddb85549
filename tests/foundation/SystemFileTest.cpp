#include "foundation/util/BitmapBytes.h"
#include "foundation/util/DialogValues.h"
#include "foundation/util/FileHelpers.h"
#include "foundation/util/SystemHelpers.h"
#include "platform/win/Registry.h"

#include "ServicesFixture.h"
#include "tests/support/ChildTest.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::uint32_t Read32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
           (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

TEST(FileNames, ExtensionsNamesRootsAndComponents)
{
    EXPECT_EQ(GetFileExtension("report.old.rpt"), "rpt");
    EXPECT_EQ(GetFileExtension("/home/a.b/report"), "");
    EXPECT_EQ(GetFileExtension("noextension"), "");
    EXPECT_EQ(GetFileNameFromPath("C:\\a\\b.txt", false), "b.txt");
    EXPECT_EQ(GetFileNameFromPath("C:\\a\\b.txt", true), "b");
    EXPECT_EQ(GetFileNameFromPath("/srv/x/archive.tar.gz", true), "archive.tar");
    EXPECT_EQ(MakeValidFileName("a/b:c*d?", '_'), "a_b_c_d_");
    EXPECT_EQ(GetPathRoot("C:\\a\\b"), "C:\\");
    EXPECT_EQ(GetPathRoot("\\\\server\\share\\dir\\f"), "\\\\server\\share");
    EXPECT_EQ(GetPathRoot("/usr/lib"), "/");
    EXPECT_EQ(GetPathRoot("relative/x"), "");
    EXPECT_EQ(GetLastPathComponent("/a/b/"), "b");
    EXPECT_TRUE(IsSameLastPathComponent("/x/Reports", "C:\\y\\reports"));
    EXPECT_FALSE(IsSameLastPathComponent("/x/Reports", "/x/other"));
}

TEST(FileTypes, ImageTypesAndByteOrderMarks)
{
    const std::pair<const char*, int> images[] = {{"JPEG", 3}, {"jpg", 3},  {"tif", 6},  {"doc", 0},
                                                  {"Bmp", 1},  {"jng", 17}, {"ppm", 14}, {"", 0}};
    for (const auto& [extension, type] : images) {
        EXPECT_EQ(GetImageTypeFromExtension(extension), type) << extension;
    }
    const unsigned char utf16le[] = {0xFF, 0xFE, 0x41};
    const unsigned char utf16be[] = {0xFE, 0xFF, 0x00};
    const unsigned char utf8[] = {0xEF, 0xBB, 0xBF};
    const unsigned char plain[] = {'a', 'b', 'c'};
    EXPECT_EQ(GetTextEncodingFromBOM(utf16le, 2), -1);
    EXPECT_EQ(GetTextEncodingFromBOM(utf16le, 3), 3);
    EXPECT_EQ(GetTextEncodingFromBOM(utf16be, 3), 2);
    EXPECT_EQ(GetTextEncodingFromBOM(utf8, 3), 1);
    EXPECT_EQ(GetTextEncodingFromBOM(plain, 3), 0);
}

TEST(FileSearch, FiltersByExactExtensionAndKeepsCurrentFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    for (const char* name : {"a.rpt", "b.RPT", "c"}) {
        std::ofstream(folder + "/" + name) << "x";
    }
    std::filesystem::create_directory(folder + "/sub");
    const std::string before = GetCurrentFolder();

    std::vector<CFoundFile> found;
    EXPECT_EQ(FindFilesByExtension(folder, {"rpt"}, false, found), 1);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].title, "a");
    EXPECT_EQ(found[0].extension, "rpt");
    EXPECT_EQ(found[0].path, folder + "/a.rpt");
    EXPECT_EQ(GetCurrentFolder(), before);

    std::vector<CFoundFile> all;
    EXPECT_EQ(FindFilesByExtension(folder, {}, true, all), 4);
    EXPECT_TRUE(std::any_of(all.begin(), all.end(),
                            [](const CFoundFile& f) { return f.title == "sub" && f.extension.empty(); }));

    EXPECT_EQ(FindFilesByExtension(folder + "/missing", {}, true, found), -1);
    EXPECT_EQ(found.size(), 1u);

    EXPECT_TRUE(FileExists(folder + "/c"));
    EXPECT_FALSE(FileExists(folder + "/d"));

    const CFoundFile alpha{"alpha", "", ""};
    const CFoundFile beta{"Beta", "", ""};
    EXPECT_TRUE(CompareFoundFiles(alpha, false, beta, false));
    EXPECT_FALSE(CompareFoundFiles(beta, false, alpha, false));
    EXPECT_TRUE(CompareFoundFiles(beta, true, alpha, false));
}

class RegistryFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const char* old = std::getenv("XDG_CONFIG_HOME");
        hadOld = old != nullptr;
        oldValue = hadOld ? old : "";
        setenv("XDG_CONFIG_HOME", dir.path().toUtf8().constData(), 1);
    }
    void TearDown() override
    {
        if (hadOld) {
            setenv("XDG_CONFIG_HOME", oldValue.c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
    }

    QTemporaryDir dir;
    bool hadOld = false;
    std::string oldValue;
};

TEST_F(RegistryFile, ReadWriteRoundTripUnderExistingKey)
{
    const std::string key = "SOFTWARE\\Ulvo Research";
    EXPECT_EQ(ReadRegistryString(key, "InstallPath"), "");
    EXPECT_FALSE(WriteRegistryString(key, "InstallPath", "/opt/korvana")); // the key does not exist

    ASSERT_TRUE(win::CreateRegistryKey(key));
    EXPECT_TRUE(WriteRegistryString(key, "InstallPath", "/opt/korvana"));
    EXPECT_TRUE(WriteRegistryString(key, "Notes", "line one\nback\\slash = sign"));
    EXPECT_TRUE(WriteRegistryString("software\\ulvo research", "installpath", "/usr/local/korvana"));

    EXPECT_EQ(ReadRegistryString(key, "InstallPath"), "/usr/local/korvana");
    EXPECT_EQ(ReadRegistryString(key, "Notes"), "line one\nback\\slash = sign");
    EXPECT_EQ(ReadRegistryString(key, "Missing"), "");
    EXPECT_EQ(ReadRegistryString("SOFTWARE\\Other", "InstallPath"), "");

    std::ifstream file(dir.path().toStdString() + "/Korvana/registry.ini");
    std::string firstLine;
    std::getline(file, firstLine);
    EXPECT_EQ(firstLine, "[SOFTWARE\\Ulvo Research]");
}

TEST_F(RegistryFile, AByteOrderMarkReadsLikeNone)
{
    const std::string path = dir.path().toStdString() + "/Korvana/registry.ini";
    std::filesystem::create_directories(dir.path().toStdString() + "/Korvana");
    std::ofstream(path, std::ios::binary)
        << "\xEF\xBB\xBF[SOFTWARE\\Ulvo Research]\r\nInstallPath=/opt/korvana\r\n";
    EXPECT_TRUE(win::RegistryKeyExists("SOFTWARE\\Ulvo Research"));
    EXPECT_EQ(ReadRegistryString("SOFTWARE\\Ulvo Research", "InstallPath"), "/opt/korvana");
    ASSERT_TRUE(WriteRegistryString("SOFTWARE\\Ulvo Research", "Quoted", "\"as typed\""));
    EXPECT_EQ(ReadRegistryString("SOFTWARE\\Ulvo Research", "InstallPath"), "/opt/korvana")
        << "a write keeps the values read";
    EXPECT_EQ(ReadRegistryString("SOFTWARE\\Ulvo Research", "Quoted"), "\"as typed\"");
}

constexpr int kValuesPerWriter = 150;

// One of the writers that ConcurrentWritersKeepEachOthersValues starts.
KORVANA_CHILD_TEST(RegistryWriterChild, WritesItsValues)
{
    const std::string prefix = qEnvironmentVariable("KORVANA_REGISTRY_WRITER").toStdString();
    ASSERT_FALSE(prefix.empty()) << "KORVANA_REGISTRY_WRITER names no writer";
    ASSERT_TRUE(win::CreateRegistryKey("SOFTWARE\\Ulvo Research\\" + prefix));
    for (int i = 0; i < kValuesPerWriter; ++i)
        ASSERT_TRUE(win::WriteRegistryValue("SOFTWARE\\Ulvo Research\\" + prefix, "Value" + std::to_string(i),
                                            std::to_string(i)));
}

TEST_F(RegistryFile, ConcurrentWritersKeepEachOthersValues)
{
    const QString writers[] = {QStringLiteral("First"), QStringLiteral("Second")};
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QString& writer : writers)
        processes.push_back(
            korvana::test::StartChildTest(QStringLiteral("RegistryWriterChild.WritesItsValues"),
                                          {{QStringLiteral("KORVANA_REGISTRY_WRITER"), writer},
                                           {QStringLiteral("XDG_CONFIG_HOME"), dir.path()}}));
    for (auto& process : processes) {
        QString output;
        EXPECT_TRUE(korvana::test::ChildTestPassed(*process, output)) << output.toStdString();
    }
    int missing = 0;
    for (const QString& writer : writers)
        for (int i = 0; i < kValuesPerWriter; ++i)
            if (win::ReadRegistryValue("SOFTWARE\\Ulvo Research\\" + writer.toStdString(),
                                       "Value" + std::to_string(i)) != std::to_string(i))
                ++missing;
    EXPECT_EQ(missing, 0);
}

TEST(SystemHelpers, VersionIdentityAndFolders)
{
    EXPECT_EQ(GetAppVersionString(4), "?.?");
    EXPECT_EQ(GetAppVersionString(-1), "?.?");
    EXPECT_EQ(GetAppVersionString(0), "9");
    EXPECT_EQ(GetAppVersionString(2), "9.4.8");
    EXPECT_EQ(GetAppVersionString(3), "9.4.8.0");

    std::string user;
    std::string domain;
    ASSERT_TRUE(GetWorkstationUser(user, domain));
    EXPECT_FALSE(user.empty());
    EXPECT_EQ(GetLogonUserText(), domain + "\\" + user);
    std::vector<std::string> groups;
    ASSERT_TRUE(GetUserDomainGroups(groups));
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups[0].rfind(domain + "\\", 0), 0u);

    const std::string folder = GetApplicationFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(GetImagesFolder(), folder + "images/");
    EXPECT_EQ(GetModuleBaseName(), "korvana_tests_foundation");
    EXPECT_EQ(GetTempFolder().back(), '/');
    EXPECT_FALSE(Is64BitOS());
}

TEST(BitmapBytes, TwentyFourBitPictureOfThreeByTwo)
{
    QImage picture(3, 2, QImage::Format_RGB888);
    picture.fill(Qt::white);
    picture.setPixelColor(0, 0, QColor(10, 20, 30)); // top left
    picture.setPixelColor(2, 1, QColor(40, 50, 60)); // bottom right
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(SaveBitmapToBytes(picture, bytes));
    ASSERT_EQ(bytes.size(), 78u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(Read32(bytes, 2), 78u);
    EXPECT_EQ(Read32(bytes, 10), 54u);
    EXPECT_EQ(Read32(bytes, 14), 40u);
    EXPECT_EQ(Read32(bytes, 18), 3u);
    EXPECT_EQ(Read32(bytes, 22), 2u);
    EXPECT_EQ(bytes[28], 24);
    EXPECT_EQ(Read32(bytes, 34), 24u); // two rows of 9 bytes padded to 12
    // Bottom row first, blue-green-red.
    EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin() + 60, bytes.begin() + 63)),
              (std::vector<std::uint8_t>{60, 50, 40}));
    EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin() + 66, bytes.begin() + 69)),
              (std::vector<std::uint8_t>{30, 20, 10}));
    // Each row's padding is zero, whatever the picture's memory held there.
    for (std::size_t padding : {63u, 64u, 65u, 75u, 76u, 77u})
        EXPECT_EQ(bytes[padding], 0) << padding;

    // The picture reads back as the same picture.
    QImage readBack;
    ASSERT_TRUE(readBack.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "BMP"));
    EXPECT_EQ(readBack.pixelColor(0, 0), QColor(10, 20, 30));
    EXPECT_EQ(readBack.pixelColor(2, 1), QColor(40, 50, 60));
    EXPECT_EQ(readBack.pixelColor(1, 0), QColor(Qt::white));

    ado::Variant variant;
    ASSERT_TRUE(SaveBitmapToVariant(picture, variant));
    EXPECT_EQ(variant.Bytes(), bytes);
}

TEST(BitmapBytes, InfoSizesByDepthAndNullPicture)
{
    struct Case
    {
        QImage::Format format;
        std::uint16_t bits;
        std::uint32_t offset;
        std::size_t size;
    };
    const Case cases[] = {
        {QImage::Format_RGB32, 32, 14 + 52, 14 + 52 + 3 * 4 * 2},
        {QImage::Format_ARGB32, 32, 14 + 52, 14 + 52 + 3 * 4 * 2},
        {QImage::Format_Indexed8, 8, 14 + 40 + 1024, 14 + 40 + 1024 + 4 * 2},
        {QImage::Format_Mono, 1, 14 + 40 + 8, 14 + 40 + 8 + 4 * 2},
        {QImage::Format_RGB555, 16, 14 + 52, 14 + 52 + 8 * 2},
    };
    for (const Case& c : cases) {
        QImage picture(3, 2, c.format);
        if (c.format == QImage::Format_Indexed8) {
            picture.setColorCount(256);
            for (int i = 0; i < 256; ++i) {
                picture.setColor(i, qRgb(i, i, i));
            }
        } else if (c.format == QImage::Format_Mono) {
            picture.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        }
        picture.fill(1);
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(SaveBitmapToBytes(picture, bytes)) << c.bits;
        EXPECT_EQ(bytes.size(), c.size) << c.bits;
        EXPECT_EQ(bytes[28], c.bits);
        EXPECT_EQ(Read32(bytes, 10), c.offset) << c.bits;
        EXPECT_EQ(Read32(bytes, 2), c.size) << c.bits;
    }
    std::vector<std::uint8_t> bytes{1, 2};
    EXPECT_FALSE(SaveBitmapToBytes(QImage(), bytes));
    EXPECT_TRUE(bytes.empty());
}

TEST(DialogValues, NumbersTypedIntoFields)
{
    double value = 0;
    EXPECT_TRUE(ParseNumberText("", value));
    EXPECT_EQ(value, -1);
    EXPECT_FALSE(ParseNumberText("12a", value));
    EXPECT_TRUE(ParseNumberText("2.5", value));
    EXPECT_EQ(value, 2.5);

    int whole = 7;
    EXPECT_TRUE(ParseIntegerText("3.9", whole));
    EXPECT_EQ(whole, 3);
    EXPECT_FALSE(ParseIntegerText("x", whole));
    EXPECT_EQ(whole, 3);
    EXPECT_FALSE(ParseIntegerText("99999999999", whole));
    EXPECT_EQ(whole, 3);

    EXPECT_TRUE(ParseQuantityText("1 1/2", value));
    EXPECT_EQ(value, 1.5);
    EXPECT_EQ(ByteMaskFromBool(true), 255);
    EXPECT_EQ(ByteMaskFromBool(false), 0);
    EXPECT_EQ(GetStopShowMessageKey("First line\nmore"), "First line");
    EXPECT_EQ(GetStopShowMessageKey("Only"), "Only");
}

TEST(SystemHelpers, OfferInstallMissingFileAsksFirst)
{
    CServicesScope scope;
    std::string asked;
    GetApplicationServices().SetQuestionDisplay([&asked](const std::string& text) {
        asked = text;
        return false;
    });
    EXPECT_FALSE(OfferInstallMissingFile("codec.so", "true"));
    EXPECT_EQ(asked,
              "korvana_tests_foundation cannot load codec.so. Would you like to install the missing file?");

    GetApplicationServices().SetQuestionDisplay([](const std::string&) { return true; });
    EXPECT_TRUE(OfferInstallMissingFile("codec.so", "true"));
    EXPECT_FALSE(OfferInstallMissingFile("codec.so", "/nonexistent/installer"));
}

} // namespace
