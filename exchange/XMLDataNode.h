#pragma once
// An element of an exchange file held in memory: a name, a text, attributes
// kept in name order (byte order, so upper case sorts first) and owned child
// elements in the order they were added. Every reader and writer of item
// elements works on these nodes and never on the file's document.
//
// Value conventions of the exchange files: a scalar is an attribute written
// with the typed conversions below; a list or a structured part is a child
// element; free text that may span lines is the CDATA text of a child of its
// own. A reader presets a value with its default: the typed getters leave it
// untouched when the attribute is absent or empty.
//
// Dates and times are written in one fixed form whatever the user's locale,
// "%m/%d/%Y" followed by " %H:%M:%S" when the time is not midnight, and read in
// that form first; a text in another form is read with the user's locale, so
// that files written by older programs still read.

#include "platform/win/WinTypes.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CXMLDataNode
{
public:
    explicit CXMLDataNode(std::string name = std::string());
    virtual ~CXMLDataNode();
    CXMLDataNode(const CXMLDataNode&) = delete;
    CXMLDataNode& operator=(const CXMLDataNode&) = delete;

    // When true the text is written as a CDATA section. Loading never sets it.
    bool m_bCDATA = false;

    // Appends the node and takes ownership; answers it (null adds nothing).
    CXMLDataNode* AddChild(std::unique_ptr<CXMLDataNode> node);

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }

    // Setting a name again replaces its value.
    void SetAttribute(const std::string& name, const std::string& value);
    void SetAttribute(const std::string& name, const char* value);
    void SetAttribute(const std::string& name, bool value);
    void SetAttribute(const std::string& name, int value);
    void SetAttribute(const std::string& name, long value);
    void SetAttribute(const std::string& name, unsigned value);
    // Six decimals: 2.5 is written 2.500000.
    void SetAttribute(const std::string& name, double value);
    void SetAttribute(const std::string& name, const SYSTEMTIME& value);

    // The attribute's text; empty when absent.
    std::string GetAttribute(const std::string& name) const;
    // True with the converted value when the attribute is present and not
    // empty; false with the value untouched otherwise.
    bool GetAttribute(const std::string& name, std::string& value) const;
    // True only for "true" in any letter case.
    bool GetAttribute(const std::string& name, bool& value) const;
    // The leading decimal number (blanks skipped, a sign allowed, 0 without digits).
    bool GetAttribute(const std::string& name, int& value) const;
    bool GetAttribute(const std::string& name, long& value) const;
    bool GetAttribute(const std::string& name, unsigned& value) const;
    // The leading number ("." as the decimal point), 0 without one; false
    // (the value untouched) for a number that is not finite or beyond a
    // double's range.
    bool GetAttribute(const std::string& name, double& value) const;
    // False also when the text is no date.
    bool GetAttribute(const std::string& name, SYSTEMTIME& value) const;

    // Names in name order; the empty text when no name is left.
    std::string GetFirstAttributeName();
    std::string GetNextAttributeName();

    // Children in insertion order; null at the end.
    CXMLDataNode* GetFirstChild();
    CXMLDataNode* GetNextChild();

    // The first child of that name (case-sensitive), remembering the name and
    // the place behind the hit; null when none. A failed search leaves the
    // place and the name as they were.
    CXMLDataNode* FindFirstChild(const std::string& name);
    // Null when the name is not the remembered one or nothing is left;
    // otherwise searches on from the remembered place.
    CXMLDataNode* FindNextChild(const std::string& name);
    // The number of children of that name; leaves a search in progress alone.
    int CountChildren(const std::string& name);

    // Replaces children, attributes, text and name by a deep copy of the
    // other node's (m_bCDATA stays as it is).
    void CopyFrom(const CXMLDataNode& node);
    void DeleteChildren();

    // The attributes and children as they stand, for readers that need no cursor.
    const std::map<std::string, std::string>& Attributes() const { return m_attributes; }
    const std::vector<std::unique_ptr<CXMLDataNode>>& Children() const { return m_children; }

    // The typed texts, shared with tests and callers that build texts.
    static std::string FormatDouble(double value);
    static std::string FormatDateTime(const SYSTEMTIME& value);
    static bool ParseDateTime(const std::string& text, SYSTEMTIME& value);
    // A whole text in decimal notation ("." as the decimal point, an
    // exponent allowed, blanks around it): finite and within a double's
    // range. False, the value untouched, for anything else ("0x10", "inf",
    // "1e400", "12abc").
    static bool ParseDecimal(const std::string& text, double& value);

private:
    std::string m_name;
    std::string m_text;
    std::map<std::string, std::string> m_attributes;
    std::map<std::string, std::string>::const_iterator m_attributeCursor;
    std::vector<std::unique_ptr<CXMLDataNode>> m_children;
    std::size_t m_childCursor = 0;
    std::size_t m_searchCursor = 0;
    std::string m_searchName;
};
