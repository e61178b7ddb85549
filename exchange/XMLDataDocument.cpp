/*
 * Moves data between XML files or texts and trees of CXMLDataNode, in both directions. Loading
 * parses into the shared DOM document, remembers the root's name, then copies each selected
 * element with its whole subtree under the caller's node. Saving builds a complete DOM element
 * from the node tree first, and only then replaces the document element and writes the file. Both
 * paths begin with Initialize, because the document may not exist yet. Failures come back as
 * false; the reported ones pass through Report, while exceptions caught in loading and saving go
 * to the console only.
 */
#include "exchange/XMLDataDocument.h"

#include "foundation/services/ApplicationServices.h"
#include "platform/xml/XmlDom.h"

#include <cstdio>
#include <iostream>

namespace {

constexpr const char* kDeclarationTarget = "xml";
constexpr const char* kDeclarationData = "version='1.0' encoding='Windows-1252'";
constexpr const char* kLoadErrorTitle = "Data Document Load Error";
constexpr const char* kSaveErrorTitle = "Data Document Save Error";

// The element's tree appended to the parent. The text of an element that
// starts with a CDATA section has its line ends as carriage return plus line
// feed, the form the program's text fields use.
void AppendNode(const xmldom::Element& element, CXMLDataNode& parent)
{
    auto node = std::make_unique<CXMLDataNode>(element.GetName());
    std::string text = element.GetText();
    // XML parsing turns every line end into a single line feed, so a CDATA text "a\nb" arrives
    // that way and becomes "a\r\nb" here. Other text keeps its line feeds as parsed.
    if (element.FirstChildIsCData()) {
        std::string withCr;
        withCr.reserve(text.size());
        for (char c : text) {
            if (c == '\n')
                withCr += '\r';
            withCr += c;
        }
        text = std::move(withCr);
    }
    node->SetText(text);
    for (const auto& [name, value] : element.GetAttributes())
        node->SetAttribute(name, value);
    for (const xmldom::Element& child : element.GetChildElements())
        AppendNode(child, *node);
    // Ownership passes to the parent only once the subtree is complete.
    parent.AddChild(std::move(node));
}

} // namespace

CXMLDataDocument::CXMLDataDocument()
{
    if (Initialize() && !m_document->AppendProcessingInstruction(kDeclarationTarget, kDeclarationData)) {
        char text[200];
        std::snprintf(text, sizeof text, "Unable to create processing instruction: %s, %s",
                      kDeclarationTarget, kDeclarationData);
        Report(text);
    }
}

CXMLDataDocument::~CXMLDataDocument() = default;

bool CXMLDataDocument::Initialize()
{
    if (m_initialized)
        return true;
    try {
        m_document = std::make_unique<xmldom::Document>();
    } catch (...) {
        Report("Unable to create XML doc instance.");
        return false;
    }
    m_initialized = true;
    return true;
}

std::string CXMLDataDocument::FormatParseError(const std::string& title, long code, long line, long linePos,
                                               const std::string& reason)
{
    // The mask keeps the low 32 bits: where long has 64 bits, a negative code would otherwise
    // print with leading f digits. For example, -2147467259 gives 80004005.
    return title + ":\nCode = 0x" +
           [code] {
               char hex[24];
               std::snprintf(hex, sizeof hex, "%lx", static_cast<unsigned long>(code) & 0xFFFFFFFFul);
               return std::string(hex);
           }() +
           "\nSource = Line : " + std::to_string(line) + "; Char : " + std::to_string(linePos) +
           "\nError Description = " + reason + "\n";
}

void CXMLDataDocument::Report(const std::string& text)
{
    m_lastError = text;
    GetApplicationServices().ShowMessage(text);
}

bool CXMLDataDocument::Load(const std::string& fileName, CXMLDataNode* parent,
                            const std::vector<std::string>& patterns)
{
    // The lambda captures by reference, which holds because LoadWith calls it before returning.
    return LoadWith([&] { return m_document->Load(fileName); }, parent, patterns);
}

bool CXMLDataDocument::LoadXml(const std::string& text, CXMLDataNode* parent,
                               const std::vector<std::string>& patterns)
{
    return LoadWith([&] { return m_document->LoadXml(text); }, parent, patterns);
}

bool CXMLDataDocument::LoadWith(const std::function<bool()>& parse, CXMLDataNode* parent,
                                const std::vector<std::string>& patterns)
{
    try {
        // A missing parent returns false without a report, and before anything is parsed.
        if (!Initialize() || !parent)
            return false;
        if (!parse()) {
            const xmldom::ParseError& e = m_document->GetParseError();
            Report(FormatParseError(kLoadErrorTitle, e.errorCode, e.line, e.linePos, e.reason));
            return false;
        }
        return Select(parent, patterns);
    } catch (...) {
        std::cout << "Unknown error!" << std::endl;
        return false;
    }
}

// Patterns run in the given order, and an element that two patterns match is appended twice. An
// unsupported pattern stops the run, but trees appended by earlier patterns stay in the parent.
bool CXMLDataDocument::Select(CXMLDataNode* parent, const std::vector<std::string>& patterns)
{
    const xmldom::Element root = m_document->GetDocumentElement();
    m_rootName = root.GetName();
    for (const std::string& pattern : patterns) {
        std::vector<xmldom::Element> selected;
        if (!m_document->SelectElements(pattern, root, selected)) {
            Report("Error code = 80004005:Unsupported selection pattern " + pattern + "\n");
            return false;
        }
        for (const xmldom::Element& element : selected)
            AppendNode(element, *parent);
    }
    return true;
}

bool CXMLDataDocument::BuildElement(const CXMLDataNode& node, xmldom::Element& element)
{
    // Text goes in before the child elements, so a node's text precedes all its children in the
    // file wherever it stood in a loaded one.
    element = m_document->CreateElement(node.GetName());
    if (!element) {
        Report("Error code = 80004005:Invalid element name \"" + node.GetName() + "\"\n");
        return false;
    }
    if (!node.GetText().empty()) {
        if (node.m_bCDATA)
            element.AppendCData(node.GetText());
        else
            element.AppendText(node.GetText());
    }
    // The map is in name order, so the file lists attributes sorted by name.
    for (const auto& [name, value] : node.Attributes()) {
        if (!element.SetAttribute(name, value)) {
            Report("Error code = 80004005:Invalid attribute name \"" + name + "\"\n");
            return false;
        }
    }
    for (const auto& child : node.Children()) {
        xmldom::Element childElement;
        // The failing level has already reported, so the callers above only pass false upwards.
        if (!BuildElement(*child, childElement))
            return false;
        element.AppendChild(childElement);
    }
    return true;
}

bool CXMLDataDocument::Save(CXMLDataNode* root, const std::string& fileName)
{
    try {
        if (!Initialize() || !root)
            return false;
        xmldom::Element element;
        // The tree is built apart from the document, so an invalid element or attribute name
        // leaves the current document element in place and no file is written.
        if (!BuildElement(*root, element))
            return false;
        m_document->ReplaceDocumentElement(element);
        if (!m_document->Save(fileName)) {
            const xmldom::ParseError& e = m_document->GetParseError();
            // A file that could not be written is said as that: no parser's
            // line and character belong to it.
            if (e.errorCode == xmldom::kFileNotWritten)
                Report(e.reason);
            else
                Report(FormatParseError(kSaveErrorTitle, e.errorCode, e.line, e.linePos, e.reason));
            return false;
        }
        return true;
    } catch (...) {
        std::cout << "Unknown error!" << std::endl;
        return false;
    }
}
