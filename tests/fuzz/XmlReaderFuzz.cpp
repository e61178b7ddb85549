// Feeds arbitrary bytes to the exchange-file reader. Whatever parses must
// survive a round trip: saved again and reloaded, it gives the same tree.

#include "exchange/XMLDataDocument.h"
#include "foundation/services/ApplicationServices.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

bool SameTree(const CXMLDataNode& a, const CXMLDataNode& b)
{
    if (a.GetName() != b.GetName() || a.GetText() != b.GetText() || a.Attributes() != b.Attributes() ||
        a.Children().size() != b.Children().size())
        return false;
    for (std::size_t i = 0; i < a.Children().size(); ++i)
        if (!SameTree(*a.Children()[i], *b.Children()[i]))
            return false;
    return true;
}

bool HasNonAsciiName(const CXMLDataNode& node)
{
    const auto nonAscii = [](const std::string& name) {
        for (char c : name)
            if (static_cast<unsigned char>(c) >= 0x80)
                return true;
        return false;
    };
    if (nonAscii(node.GetName()))
        return true;
    for (const auto& attribute : node.Attributes())
        if (nonAscii(attribute.first))
            return true;
    for (const auto& child : node.Children())
        if (HasNonAsciiName(*child))
            return true;
    return false;
}

// Every typed reader over every attribute: none may misbehave.
void ReadAllValues(CXMLDataNode& node)
{
    for (std::string name = node.GetFirstAttributeName(); !name.empty(); name = node.GetNextAttributeName()) {
        bool b = false;
        int i = 0;
        long l = 0;
        unsigned u = 0;
        double d = 0;
        SYSTEMTIME t;
        node.GetAttribute(name, b);
        node.GetAttribute(name, i);
        node.GetAttribute(name, l);
        node.GetAttribute(name, u);
        node.GetAttribute(name, d);
        node.GetAttribute(name, t);
    }
    for (CXMLDataNode* child = node.GetFirstChild(); child; child = node.GetNextChild())
        ReadAllValues(*child);
}

std::string g_lastMessage;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n%s\n", what, g_lastMessage.c_str());
    std::abort();
}

const std::string& ScratchFile()
{
    static const std::string path = [] {
        const char* folder = std::getenv("TMPDIR");
        return std::string(folder ? folder : "/tmp") + "/korvana-fuzz-" + std::to_string(getpid()) + ".xml";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        GetApplicationServices().SetMessageDisplay([](const std::string& text) { g_lastMessage = text; });
        return true;
    }();
    (void)quiet;

    const std::string text(reinterpret_cast<const char*>(data), size);
    CXMLDataNode loaded("data");
    if (!CXMLDataDocument().LoadXml(text, &loaded, {"*", "//ingredient", "//Group"}))
        return 0;
    ReadAllValues(loaded);

    CXMLDataNode root("data");
    if (!CXMLDataDocument().LoadXml(text, &root, {"*"}))
        Fail("the same text parsed a moment ago");
    if (!CXMLDataDocument().Save(&root, ScratchFile())) {
        // Names outside the file's encoding cannot be written; nothing else may fail.
        if (!HasNonAsciiName(root))
            Fail("a loaded tree could not be saved");
        return 0;
    }
    CXMLDataNode reloaded("data");
    if (!CXMLDataDocument().Load(ScratchFile(), &reloaded, {"*"}))
        Fail("a saved tree did not load");
    std::remove(ScratchFile().c_str());
    if (!SameTree(root, reloaded))
        Fail("a saved tree read back differently");
    return 0;
}
