/*
 * Saves and loads small XML trees through real files in a temporary folder made for each test,
 * then checks the resulting tree or bytes together with the messages shown to the user. The
 * fixture swaps the application's message display for a recorder, so a test can require silence on
 * success or one exact report on failure. One sample tree feeds both the comparison with the
 * golden file and the round trip. The remaining tests write raw text or use files from the source
 * tree, so that reading is checked apart from writing.
 */
#include "exchange/XMLDataDocument.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/SourceTree.h"

#include "foundation/services/ApplicationServices.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const std::filesystem::path kFixtures = korvana::test::SourcePath("/tests/fixtures/exchange");

// Binary mode keeps carriage returns as they are on disk, which the byte comparisons rely on. A
// file that cannot be opened gives an empty string, not an error.
std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Truncation matters because loops write one name again and again: a longer earlier text must not
// leave its tail behind. The stream closes on return, so the file is complete before Load opens
// it.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

// Records the messages the document shows; puts the default display back.
class XMLDataDocumentTest : public ::testing::Test
{
protected:
    // A fatal failure here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        GetApplicationServices().SetMessageDisplay(
            [this](const std::string& text) { shown.push_back(text); });
    }
    // The recorder captures this fixture's address, so it has to be removed before the fixture is
    // destroyed.
    void TearDown() override { GetApplicationServices().SetMessageDisplay({}); }

    std::string Path(const char* name) const { return (folder.path() + "/" + name).toStdString(); }

    QTemporaryDir folder;
    // Messages pile up over the whole test. A test that counts them per case clears the list
    // first.
    std::vector<std::string> shown;
};

// A tree with everything the writer must get right: the names of a file of
// the program, attributes set out of order, text that needs escaping,
// characters of Windows-1252 and characters outside it, multi-line CDATA and a
// CDATA text holding the section's own end marker.
std::unique_ptr<CXMLDataNode> SampleTree()
{
    auto root = std::make_unique<CXMLDataNode>("data");
    root->SetAttribute("programVersion", "9.4.0");
    root->SetAttribute("program", "korvana");
    // AddChild takes ownership and hands back a plain pointer, which is usable only as long as the
    // root lives.
    CXMLDataNode* item = root->AddChild(std::make_unique<CXMLDataNode>("ingredient"));
    item->SetAttribute("description", "Crème brûlée “extra” €5");
    item->SetAttribute("Zeta", "Ωmega");
    item->SetAttribute("alpha", "a < b & \"c\"");
    item->SetAttribute("primaryKey", 2000123);
    item->SetAttribute("glycemicIndex", 55.5);
    item->SetAttribute("isFolder", true);
    CXMLDataNode* memo = item->AddChild(std::make_unique<CXMLDataNode>("memo"));
    memo->m_bCDATA = true;
    // The end marker would close a CDATA section early if written as it stands. The Ω is awkward
    // for another reason: XML does not expand character references inside a section, so a
    // character that the file's encoding lacks cannot be written there as one.
    memo->SetText("first line\r\nsecond ]]> line Ω\r\nthird <b>");
    item->AddChild(std::make_unique<CXMLDataNode>("note"))->SetText("1 < 2 & 3 > 2");
    // Has no text, attributes or children; the round trip checks that such an element is not
    // dropped.
    item->AddChild(std::make_unique<CXMLDataNode>("GroupData"));
    CXMLDataNode* table = root->AddChild(std::make_unique<CXMLDataNode>("nutrientNode"));
    CXMLDataNode* nutrient = table->AddChild(std::make_unique<CXMLDataNode>("nutrient"));
    nutrient->SetAttribute("nutrientKey", 2000001);
    nutrient->SetAttribute("fullName", "Vitamin Ä");
    return root;
}

TEST_F(XMLDataDocumentTest, SavedTreeMatchesTheGoldenFileByteForByte)
{
    auto root = SampleTree();
    CXMLDataDocument document;
    ASSERT_TRUE(document.Save(root.get(), Path("saved.xml")));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(ReadBytes(Path("saved.xml")), ReadBytes(kFixtures / "SavedTree.xml"));
    // No partial file may stay beside the target once the save has succeeded.
    EXPECT_FALSE(std::filesystem::exists(Path("saved.xml.part")));
}

TEST_F(XMLDataDocumentTest, SavedTreeReadsBackWithBothPatterns)
{
    auto root = SampleTree();
    ASSERT_TRUE(CXMLDataDocument().Save(root.get(), Path("saved.xml")));

    CXMLDataNode children("data");
    // The pattern "*" yields the children of the file's root, here ingredient and nutrientNode.
    // The root element itself and its attributes are not copied into the parent.
    ASSERT_TRUE(CXMLDataDocument().Load(Path("saved.xml"), &children, {"*"}));
    ASSERT_EQ(children.Children().size(), 2u);
    CXMLDataNode* item = children.FindFirstChild("ingredient");
    ASSERT_NE(item, nullptr);
    // The key, the index and the flag were set as a number, a fraction and a bool, yet must equal
    // what comes back from text.
    EXPECT_EQ(item->Attributes(), root->FindFirstChild("ingredient")->Attributes());
    CXMLDataNode* memo = item->FindFirstChild("memo");
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->GetText(), "first line\r\nsecond ]]> line Ω\r\nthird <b>");
    // Load does not set the flag, so code that loads a tree and saves it again must set it to get
    // a CDATA section.
    EXPECT_FALSE(memo->m_bCDATA);
    EXPECT_EQ(item->FindFirstChild("note")->GetText(), "1 < 2 & 3 > 2");
    EXPECT_EQ(item->CountChildren("GroupData"), 1);

    // "//name" finds elements at any depth, in document order, one pattern
    // after the other.
    CXMLDataNode named("data");
    // The memo comes before the nutrient in the file, but the nutrient is first in the result
    // because its pattern is first. A pattern without a match adds nothing and is not an error.
    ASSERT_TRUE(CXMLDataDocument().Load(Path("saved.xml"), &named, {"//nutrient", "//memo", "//missing"}));
    ASSERT_EQ(named.Children().size(), 2u);
    EXPECT_EQ(named.Children()[0]->GetAttribute("fullName"), "Vitamin Ä");
    EXPECT_EQ(named.Children()[1]->GetName(), "memo");
    EXPECT_TRUE(shown.empty());
}

TEST_F(XMLDataDocumentTest, PlainTextKeepsLineFeedsAndCDataGetsCarriageReturns)
{
    WriteBytes(Path("lines.xml"), "<root><plain>a\nb</plain><cdata><![CDATA[a\nb\r\nc]]></cdata>"
                                  "<mixed>\n  <inner x=\"1\"/>\n</mixed></root>");
    CXMLDataNode parent("data");
    ASSERT_TRUE(CXMLDataDocument().Load(Path("lines.xml"), &parent, {"*"}));
    ASSERT_EQ(parent.Children().size(), 3u);
    EXPECT_EQ(parent.Children()[0]->GetText(), "a\nb");
    // An XML parser turns the file's CR LF into a bare LF, so both breaks arrive alike and each
    // gets one carriage return. The second must not end up with two.
    EXPECT_EQ(parent.Children()[1]->GetText(), "a\r\nb\r\nc");
    // Indentation between elements carries no meaning.
    EXPECT_EQ(parent.Children()[2]->GetText(), "");
    EXPECT_EQ(parent.Children()[2]->Children().size(), 1u);
}

TEST_F(XMLDataDocumentTest, AnyRootLoadsWithOrWithoutDeclaration)
{
    // The roots differ in name, prefix and declaration, and none of this may affect which children
    // "*" finds.
    const char* files[] = {
        "<other><ingredient primaryKey=\"5\"/></other>",
        "<?xml version=\"1.0\"?>\n<x:root xmlns:x=\"urn:k\"><ingredient primaryKey=\"5\"/></x:root>",
        "<?xml version='1.0' encoding='Windows-1252'?><data><ingredient primaryKey='5'/></data>\n",
    };
    for (const char* text : files) {
        WriteBytes(Path("any.xml"), text);
        CXMLDataNode parent("data");
        ASSERT_TRUE(CXMLDataDocument().Load(Path("any.xml"), &parent, {"*"})) << text;
        ASSERT_EQ(parent.Children().size(), 1u) << text;
        EXPECT_EQ(parent.Children()[0]->GetAttribute("primaryKey"), "5");
    }
    EXPECT_TRUE(shown.empty());
}

TEST_F(XMLDataDocumentTest, MalformedFilesGiveTheParseErrorReport)
{
    struct Case
    {
        const char* text;
        // Compared as a prefix, so a case can stop where the rest of the report is not pinned, as
        // the unknown encoding does after "0x".
        const char* report; // the start of the report; the reason follows
        const char* reason = "";
    };
    const Case cases[] = {
        {"<data>\n  <ingredient description=\"x\">\n</data>\n",
         "Data Document Load Error:\nCode = 0x4c\nSource = Line : 3; Char : 8\n"
         "Error Description = Opening and ending tag mismatch: ingredient line 2 and data\n"},
        {"<data a=\"1\" a=\"2\"/>", "Data Document Load Error:\nCode = 0x2a\nSource = Line : 1; Char : 18\n"},
        {"", "Data Document Load Error:\nCode = 0x4\n"},
        {"<?xml version='1.0' encoding='no-such-encoding'?><data/>", "Data Document Load Error:\nCode = 0x"},
        // Declared entities are refused before any is expanded: a few of
        // them nested grow a small file to gigabytes.
        {"<?xml version='1.0'?>\n<!DOCTYPE data [\n<!ENTITY a \"aaaaaaaaaa\">\n"
         "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n]>\n<data><ingredient description=\"&b;\"/></data>",
         "Data Document Load Error:\nCode = 0x6f\nSource = Line : 3;", "declares the entity \"a\""},
        {"<!DOCTYPE data [<!ENTITY % p \"<!ENTITY q 'x'>\"> %p;]><data>&q;</data>",
         "Data Document Load Error:\nCode = 0x6f\n", "declares the entity \"p\""},
        {"<!DOCTYPE data [<!NOTATION n SYSTEM \"n\"><!ENTITY u SYSTEM \"u.bin\" NDATA n>]><data/>",
         "Data Document Load Error:\nCode = 0x6f\n", "declares the entity \"u\""},
    };
    for (const Case& c : cases) {
        shown.clear();
        WriteBytes(Path("bad.xml"), c.text);
        CXMLDataNode parent("data");
        // Kept in a variable, unlike the temporaries elsewhere, because its last error text is
        // read after the failed load.
        CXMLDataDocument document;
        EXPECT_FALSE(document.Load(Path("bad.xml"), &parent, {"*"})) << c.text;
        // A failed load must leave the parent without children, even if the parser had already
        // passed some elements.
        EXPECT_TRUE(parent.Children().empty());
        ASSERT_EQ(shown.size(), 1u) << c.text;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(shown[0].rfind(c.report, 0), 0u) << shown[0];
        EXPECT_NE(shown[0].find("Error Description = "), std::string::npos);
        EXPECT_EQ(shown[0].back(), '\n');
        // The label is 20 characters long and the report ends in a line feed, so being longer than
        // 21 from the label's start means at least one character of reason.
        EXPECT_GT(shown[0].size(), shown[0].find("Error Description = ") + 21) << "reason missing";
        EXPECT_NE(shown[0].find(c.reason), std::string::npos) << shown[0];
        EXPECT_EQ(document.GetLastErrorText(), shown[0]);
    }
    // A file that is not there fails the same way.
    shown.clear();
    CXMLDataNode parent("data");
    EXPECT_FALSE(CXMLDataDocument().Load(Path("missing.xml"), &parent, {"*"}));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Data Document Load Error:\n", 0), 0u);
    // Only the result is checked for a null parent, not whether a message appears.
    EXPECT_FALSE(CXMLDataDocument().Load(Path("missing.xml"), nullptr, {"*"}));
}

TEST_F(XMLDataDocumentTest, FilesInUtf8AndWindows1252ReadAlike)
{
    CXMLDataNode utf8("data");
    CXMLDataNode cp1252("data");
    ASSERT_TRUE(CXMLDataDocument().Load((kFixtures / "AccentsUtf8.xml").string(), &utf8, {"//ingredient"}));
    ASSERT_TRUE(
        CXMLDataDocument().Load((kFixtures / "AccentsWindows1252.xml").string(), &cp1252, {"//ingredient"}));
    ASSERT_EQ(utf8.Children().size(), 2u);
    ASSERT_EQ(cp1252.Children().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(utf8.Children()[i]->Attributes(), cp1252.Children()[i]->Attributes());
        EXPECT_EQ(utf8.Children()[i]->FindFirstChild("memo")->GetText(),
                  cp1252.Children()[i]->FindFirstChild("memo")->GetText());
    }
    EXPECT_EQ(utf8.Children()[0]->GetAttribute("description"), "Jalapeño crème fraîche");
    // The dash, the curly quotes, Œ and € sit at bytes 0x80 to 0x9F in Windows-1252, where Latin-1
    // has control characters. A reader that confused the two encodings would pass the first
    // ingredient and fail on this one.
    EXPECT_EQ(utf8.Children()[1]->GetAttribute("description"), "Café – “Œuvre” €");
    EXPECT_EQ(utf8.Children()[1]->FindFirstChild("memo")->GetText(), "Größe\r\nÀ la carte");
}

TEST_F(XMLDataDocumentTest, SaveFailuresAreReportedAndLeaveTheOldFile)
{
    CXMLDataNode root("data");
    CXMLDataDocument document;
    // The count of one message below covers this call and the next save together.
    EXPECT_FALSE(document.Save(nullptr, Path("x.xml")));

    WriteBytes(Path("old.xml"), "<old/>");
    // A space is not allowed in an XML name, so the save fails on the tree's content and not on
    // the disk.
    root.AddChild(std::make_unique<CXMLDataNode>("bad name"));
    EXPECT_FALSE(document.Save(&root, Path("old.xml")));
    EXPECT_EQ(ReadBytes(Path("old.xml")), "<old/>");
    ASSERT_EQ(shown.size(), 1u);

    // A name, unlike a text, cannot hold a character reference.
    shown.clear();
    CXMLDataNode foreign("data");
    foreign.AddChild(std::make_unique<CXMLDataNode>("Zяeta"));
    EXPECT_FALSE(CXMLDataDocument().Save(&foreign, Path("old.xml")));
    EXPECT_EQ(ReadBytes(Path("old.xml")), "<old/>");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("Zяeta"), std::string::npos) << shown[0];

    // A file that cannot be written (no folder; a disk that fills up, as a
    // file size limit does) is said as that, without a parser's line and
    // character.
    CXMLDataNode good("data");
    // The texts alone come to 200 x 29 = 5800 bytes, well over the limit of 1000 set below.
    for (int i = 0; i < 200; ++i)
        good.AddChild(std::make_unique<CXMLDataNode>("item"))->SetText("a text that fills the file up");
    for (const bool full : {false, true}) {
        shown.clear();
        const std::string target = full ? Path("old.xml") : Path("no-such-folder/x.xml");
        {
            // The limit lives in its own block so that it ends before the checks, which may write
            // output themselves.
            ScopedFileSizeLimit limit(full ? 1000 : RLIM_INFINITY);
            ASSERT_TRUE(limit.IsSet());
            EXPECT_FALSE(CXMLDataDocument().Save(&good, target));
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].rfind(target + " could not be written: " +
                                     (full ? "the file is larger than the system allows. The old file was "
                                             "left as it was."
                                           : "its folder does not exist."),
                                 0),
                  0u)
            << shown[0];
        EXPECT_EQ(shown[0].find("Line"), std::string::npos) << shown[0];
    }
    EXPECT_EQ(ReadBytes(Path("old.xml")), "<old/>");
}

TEST_F(XMLDataDocumentTest, TextsTheFileCannotHoldAreWrittenSoTheyReadBack)
{
    // Bytes that are not UTF-8 and control characters XML forbids become the
    // replacement character rather than an unreadable file.
    CXMLDataNode root("data");
    // Four bytes: a, the control character 1, z, and 0xFF, which never occurs in UTF-8. Each bad
    // byte becomes one three-byte replacement character, so 8 bytes are read back.
    root.SetAttribute("bad", std::string("a\x01z\xff"));
    CXMLDataNode* memo = root.AddChild(std::make_unique<CXMLDataNode>("memo"));
    memo->m_bCDATA = true;
    // Starting with Ω puts the awkward character at the very front of the CDATA text. The line
    // feed must still come back with a carriage return, as in any other CDATA.
    memo->SetText("Ω\nonly");
    ASSERT_TRUE(CXMLDataDocument().Save(&root, Path("odd.xml")));
    CXMLDataNode parent("data");
    // Unlike "*", the pattern "//data" matches the root element itself, which is needed here to
    // see its attribute.
    ASSERT_TRUE(CXMLDataDocument().Load(Path("odd.xml"), &parent, {"//data"}));
    ASSERT_EQ(parent.Children().size(), 1u);
    EXPECT_EQ(parent.Children()[0]->GetAttribute("bad"), "a\xEF\xBF\xBDz\xEF\xBF\xBD");
    EXPECT_EQ(parent.Children()[0]->FindFirstChild("memo")->GetText(), "Ω\r\nonly");
}

} // namespace
