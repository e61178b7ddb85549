#pragma once
// An exchange file as a document: loads the elements a caller selects into
// CXMLDataNode trees, and saves one CXMLDataNode tree as the document element.
// New documents declare "version='1.0' encoding='Windows-1252'" and are saved
// in that encoding (characters outside it as character references); files are
// read in whatever encoding they declare. Problems are shown to the user
// through the application's message display and kept as the last error text;
// no operation throws.

#include "exchange/XMLDataNode.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace xmldom {
class Document;
class Element;
} // namespace xmldom

class CXMLDataDocument
{
public:
    CXMLDataDocument();
    virtual ~CXMLDataDocument();
    CXMLDataDocument(const CXMLDataDocument&) = delete;
    CXMLDataDocument& operator=(const CXMLDataDocument&) = delete;

    // Creates the document on first need; false when it cannot.
    bool Initialize();

    // For each pattern in order ("*": the children of the document element;
    // "//name": every element of that name), appends a tree of every selected
    // element to the parent. False when the parent is missing or the file does
    // not parse (the parse-error report is shown); true also when nothing matched.
    bool Load(const std::string& fileName, CXMLDataNode* parent, const std::vector<std::string>& patterns);
    // The same from a text in memory.
    bool LoadXml(const std::string& text, CXMLDataNode* parent, const std::vector<std::string>& patterns);

    // Makes the root the document element and writes the file in the declared
    // encoding. False when the root is missing or the file cannot be written
    // (the report is shown).
    bool Save(CXMLDataNode* root, const std::string& fileName);

    // The text of the last report shown; empty when none was.
    const std::string& GetLastErrorText() const { return m_lastError; }
    // The name of the loaded document's root element; empty before a load.
    const std::string& GetRootName() const { return m_rootName; }

    // "%s:\nCode = 0x%x\nSource = Line : %ld; Char : %ld\nError Description = %s\n"
    static std::string FormatParseError(const std::string& title, long code, long line, long linePos,
                                        const std::string& reason);

private:
    // Parses through the given call, then selects as Load does.
    bool LoadWith(const std::function<bool()>& parse, CXMLDataNode* parent,
                  const std::vector<std::string>& patterns);
    bool Select(CXMLDataNode* parent, const std::vector<std::string>& patterns);
    bool BuildElement(const CXMLDataNode& node, xmldom::Element& element);
    void Report(const std::string& text);

    std::unique_ptr<xmldom::Document> m_document;
    bool m_initialized = false;
    std::string m_lastError;
    std::string m_rootName;
};
