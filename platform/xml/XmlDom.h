#pragma once
// A small document object model over libxml2: the calls the exchange files
// need and nothing more. A document loads a file (in whatever encoding the
// file declares) or a text, reports why a file does not parse (code, line,
// character and reason), selects elements with the patterns "*" (the child
// elements of the context) and "//name" (every element of that name in the
// document, in document order), builds elements with attributes, text and
// CDATA sections, and saves itself in the encoding its declaration names.
// Characters that the encoding cannot hold are written as numeric character
// references, also inside CDATA text (the section is split around them), so
// that every text saved reads back unchanged.
//
// Texts are UTF-8 on both sides. Loading never reaches the network and never
// loads external entities or DTDs.

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct _xmlNode;
struct _xmlDoc;

namespace xmldom {

// Why the last load or save failed; errorCode 0 when it did not.
// The code of a Save whose document was sound but whose file could not be
// written (a full disk, no permission): its reason says so as a sentence.
constexpr long kFileNotWritten = -2;

struct ParseError
{
    long errorCode = 0;
    long line = 0;
    long linePos = 0;
    std::string reason;
};

class Document;

// A handle of an element of a document; it does not own the element and is
// valid while the document lives. A default handle is empty.
class Element
{
public:
    Element() = default;
    explicit operator bool() const { return m_node != nullptr; }

    // The qualified name (prefix:local when the element has a prefix).
    std::string GetName() const;
    // The element's own text: its text and CDATA children (entity references
    // expanded) joined in order. The text of an element that holds child
    // elements is empty when it is only white space (indentation).
    std::string GetText() const;
    // Whether the element's first child node is a CDATA section.
    bool FirstChildIsCData() const;
    // Name and value of every attribute, in the order of the file.
    std::vector<std::pair<std::string, std::string>> GetAttributes() const;
    std::vector<Element> GetChildElements() const;

    // Markup characters in values and texts are escaped on saving. False for
    // a name that is not an XML name.
    bool SetAttribute(const std::string& name, const std::string& value);
    // Appends a text node.
    void AppendText(const std::string& text);
    void AppendCData(const std::string& text);
    // Moves the element (of the same document) to the end of the children.
    void AppendChild(Element child);

private:
    friend class Document;
    explicit Element(_xmlNode* node) : m_node(node) {}
    _xmlNode* m_node = nullptr;
};

class Document
{
public:
    Document();
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Replace the document by the file's or the text's content; false with the
    // reason in GetParseError when it is not well-formed (the document is then
    // empty).
    bool Load(const std::string& path);
    bool LoadXml(const std::string& text);
    const ParseError& GetParseError() const { return m_error; }

    // Empty when the document has none.
    Element GetDocumentElement() const;
    // The elements the pattern selects, "*" or "//name"; false for any other
    // pattern.
    bool SelectElements(const std::string& pattern, Element context, std::vector<Element>& out) const;

    // The instruction with target "xml" is the declaration ("version='1.0'
    // encoding='...'"): it sets the version and the encoding the document is
    // saved in. False for any other target or for data without a version.
    bool AppendProcessingInstruction(const std::string& target, const std::string& data);
    // The declared encoding; "UTF-8" when nothing declares one.
    std::string GetEncoding() const;

    // A new element of this document, not yet placed in the tree.
    Element CreateElement(const std::string& name);
    void ReplaceDocumentElement(Element element);

    // Writes the document in its declared encoding, without indentation; the
    // file is replaced only when the whole document was written. False with
    // the reason in GetParseError otherwise.
    bool Save(const std::string& path);
    // The bytes Save would write.
    bool SaveToString(std::string& out);

private:
    void Reset(_xmlDoc* doc);

    _xmlDoc* m_doc = nullptr;
    std::string m_version = "1.0";
    std::string m_encoding;
    ParseError m_error;
    // Elements made by CreateElement; those still outside the tree when the
    // document goes are freed with it.
    std::vector<_xmlNode*> m_created;
};

} // namespace xmldom
