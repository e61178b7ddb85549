#include "platform/xml/XmlDom.h"

#include "platform/win/WholeFile.h"

#include <QByteArray>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <strings.h>

namespace xmldom {

namespace {

// Never the network, never external entities or DTDs; errors come back in
// the parser context rather than on the standard error stream.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

const xmlChar* X(const std::string& text)
{
    return reinterpret_cast<const xmlChar*>(text.c_str());
}

std::string S(const xmlChar* text)
{
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// The content of a node as an owned string (entity references expanded).
std::string Content(const xmlNode* node)
{
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = S(content);
    xmlFree(content);
    return text;
}

std::string QualifiedName(const xmlNode* node)
{
    std::string name = S(node->name);
    if (node->ns && node->ns->prefix)
        name = S(node->ns->prefix) + ":" + name;
    return name;
}

bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Decodes one UTF-8 sequence at text[pos]; answers its length, 0 when it is
// not a valid sequence.
std::size_t DecodeUtf8(const std::string& text, std::size_t pos, char32_t& c)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        c = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (pos + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (byte(pos + i) & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return length;
}

bool IsNameStartChar(char32_t c)
{
    return c == ':' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
           (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(char32_t c)
{
    return IsNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// An XML name (the current edition's rules, as the parser reads them).
bool IsXmlName(const std::string& name)
{
    if (name.empty())
        return false;
    for (std::size_t pos = 0; pos < name.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(name, pos, c);
        if (length == 0 || !(pos == 0 ? IsNameStartChar(c) : IsNameChar(c)))
            return false;
        pos += length;
    }
    return true;
}

// A text that a file can hold: byte sequences that are not UTF-8 and
// characters that XML does not allow become U+FFFD, so that a saved file
// always reads back.
std::string Sanitized(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(text, pos, c);
        if (length == 0 || !IsXmlChar(c)) {
            out += "\xEF\xBF\xBD";
            pos += length == 0 ? 1 : length;
        } else {
            out.append(text, pos, length);
            pos += length;
        }
    }
    return out;
}

bool IsUnicodeEncoding(const std::string& encoding)
{
    return encoding.empty() || strncasecmp(encoding.c_str(), "UTF-", 4) == 0 ||
           strncasecmp(encoding.c_str(), "UTF", 3) == 0 || strcasecmp(encoding.c_str(), "UCS-2") == 0 ||
           strcasecmp(encoding.c_str(), "UCS-4") == 0;
}

// Tells which characters an 8-bit encoding can hold.
class EncodingProbe
{
public:
    explicit EncodingProbe(const std::string& encoding)
    {
        if (!IsUnicodeEncoding(encoding))
            m_cd = iconv_open(encoding.c_str(), "UTF-8");
    }
    ~EncodingProbe()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    EncodingProbe(const EncodingProbe&) = delete;
    EncodingProbe& operator=(const EncodingProbe&) = delete;

    bool CanEncode(const char* utf8, std::size_t length)
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1) || length == 1)
            return true;
        char in[4];
        std::memcpy(in, utf8, length);
        char out[16];
        char* inPtr = in;
        char* outPtr = out;
        std::size_t inLeft = length;
        std::size_t outLeft = sizeof out;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        return iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    }

private:
    iconv_t m_cd = reinterpret_cast<iconv_t>(-1);
};

bool CanEncodeAll(const std::string& text, EncodingProbe& probe)
{
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t c = 0;
        std::size_t length = DecodeUtf8(text, pos, c);
        if (length == 0)
            length = 1;
        if (!probe.CanEncode(text.data() + pos, length))
            return false;
        pos += length;
    }
    return true;
}

// The first element or attribute name that the encoding cannot hold (a
// name, unlike a text, has no character references); empty when none.
std::string UnencodableName(const xmlNode* node, EncodingProbe& probe)
{
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        if (!CanEncodeAll(QualifiedName(node), probe))
            return QualifiedName(node);
        for (const xmlAttr* attr = node->properties; attr; attr = attr->next)
            if (!CanEncodeAll(S(attr->name), probe) ||
                (attr->ns && attr->ns->prefix && !CanEncodeAll(S(attr->ns->prefix), probe)))
                return S(attr->name);
        const std::string inner = UnencodableName(node->children, probe);
        if (!inner.empty())
            return inner;
    }
    return std::string();
}

// Splits every CDATA section around the characters the encoding cannot hold:
// those go into text nodes between the runs and are written as character
// references, which a CDATA section cannot carry.
void SplitCData(xmlNode* node, EncodingProbe& probe)
{
    for (xmlNode* child = node->children; child;) {
        xmlNode* next = child->next;
        if (child->type == XML_ELEMENT_NODE) {
            SplitCData(child, probe);
        } else if (child->type == XML_CDATA_SECTION_NODE && child->content) {
            const std::string text = S(child->content);
            std::vector<std::pair<bool, std::string>> runs; // (is CDATA, text)
            for (std::size_t pos = 0; pos < text.size();) {
                char32_t c = 0;
                std::size_t length = DecodeUtf8(text, pos, c);
                if (length == 0)
                    length = 1;
                const bool fits = probe.CanEncode(text.data() + pos, length);
                if (runs.empty() || runs.back().first != fits)
                    runs.emplace_back(fits, std::string());
                runs.back().second.append(text, pos, length);
                pos += length;
            }
            if (runs.size() > 1 || (runs.size() == 1 && !runs.front().first)) {
                // Still a CDATA text when read back: the element starts with a section.
                if (!runs.front().first && child == node->children)
                    runs.insert(runs.begin(), {true, std::string()});
                for (const auto& [isCData, run] : runs) {
                    xmlNode* made = isCData
                                        ? xmlNewCDataBlock(node->doc, X(run), static_cast<int>(run.size()))
                                        : xmlNewDocText(node->doc, X(run));
                    xmlAddPrevSibling(child, made);
                }
                xmlUnlinkNode(child);
                xmlFreeNode(child);
            }
        }
        child = next;
    }
}

// Reads a pseudo-attribute (name='value' or name="value") of a declaration.
std::string PseudoAttribute(const std::string& data, const std::string& name)
{
    std::size_t pos = 0;
    while ((pos = data.find(name, pos)) != std::string::npos) {
        std::size_t at = pos + name.size();
        pos = at;
        while (at < data.size() && (data[at] == ' ' || data[at] == '\t'))
            ++at;
        if (at >= data.size() || data[at] != '=')
            continue;
        ++at;
        while (at < data.size() && (data[at] == ' ' || data[at] == '\t'))
            ++at;
        if (at >= data.size() || (data[at] != '\'' && data[at] != '"'))
            continue;
        const char quote = data[at];
        const std::size_t end = data.find(quote, at + 1);
        if (end == std::string::npos)
            return std::string();
        return data.substr(at + 1, end - at - 1);
    }
    return std::string();
}

void KeepFirstError(xmlError& first, const xmlError* error)
{
    if (error && error->level >= XML_ERR_ERROR && first.code == 0) {
        first.code = error->code;
        first.line = error->line;
        first.int2 = error->int2;
        first.level = error->level;
        first.message = error->message ? xmlMemStrdup(error->message) : nullptr;
    }
}

// While it lives, errors raised outside a parser context (encoding and I/O
// errors) go to the first-error record instead of the standard error stream.
class GlobalErrorCapture
{
public:
    explicit GlobalErrorCapture(xmlError& first)
        : m_previous(xmlStructuredError), m_previousContext(xmlStructuredErrorContext)
    {
        xmlSetStructuredErrorFunc(&first, [](void* data, xmlErrorPtr error) {
            KeepFirstError(*static_cast<xmlError*>(data), error);
        });
    }
    ~GlobalErrorCapture() { xmlSetStructuredErrorFunc(m_previousContext, m_previous); }
    GlobalErrorCapture(const GlobalErrorCapture&) = delete;
    GlobalErrorCapture& operator=(const GlobalErrorCapture&) = delete;

private:
    xmlStructuredErrorFunc m_previous;
    void* m_previousContext;
};

// Keeps the first error of a parse: the later ones are mostly its consequences.
void CaptureFirstError(void* userData, xmlErrorPtr error)
{
    auto* ctxt = static_cast<xmlParserCtxtPtr>(userData);
    if (auto* first = ctxt ? static_cast<xmlError*>(ctxt->_private) : nullptr)
        KeepFirstError(*first, error);
}

// The documents read here need no entities of their own, and a few
// declared ones referenced many times expand to any size (a file of some
// kilobytes becomes gigabytes of text when read): a declaration ends the
// parse at once with its name.
void RefuseEntityDeclaration(xmlParserCtxtPtr ctxt, const xmlChar* name)
{
    if (auto* first = static_cast<xmlError*>(ctxt->_private); first && first->code == 0) {
        first->code = XML_ERR_USER_STOP;
        first->level = XML_ERR_FATAL;
        first->line = ctxt->input ? ctxt->input->line : 0;
        first->int2 = ctxt->input ? ctxt->input->col : 0;
        const std::string message = "The document declares the entity \"" + S(name) +
                                    "\"; documents with entity declarations are not read.";
        first->message = xmlMemStrdup(message.c_str());
    }
    ctxt->wellFormed = 0;
    xmlStopParser(ctxt);
}

void RefuseEntity(void* userData, const xmlChar* name, int, const xmlChar*, const xmlChar*, xmlChar*)
{
    RefuseEntityDeclaration(static_cast<xmlParserCtxtPtr>(userData), name);
}

void RefuseUnparsedEntity(void* userData, const xmlChar* name, const xmlChar*, const xmlChar*, const xmlChar*)
{
    RefuseEntityDeclaration(static_cast<xmlParserCtxtPtr>(userData), name);
}

xmlParserCtxtPtr NewParserContext(xmlError& first)
{
    std::memset(&first, 0, sizeof first);
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (ctxt) {
        ctxt->_private = &first;
        ctxt->userData = ctxt;
        ctxt->sax->serror = CaptureFirstError;
        ctxt->sax->entityDecl = RefuseEntity;
        ctxt->sax->unparsedEntityDecl = RefuseUnparsedEntity;
    }
    return ctxt;
}

void SetError(ParseError& error, const xmlError* last, long fallbackCode, const std::string& fallbackReason)
{
    error = ParseError();
    if (last && last->code != 0) {
        error.errorCode = last->code;
        error.line = last->line;
        error.linePos = last->int2;
        error.reason = last->message ? last->message : "";
    } else {
        error.errorCode = fallbackCode;
        error.reason = fallbackReason;
    }
    while (!error.reason.empty() && (error.reason.back() == '\n' || error.reason.back() == '\r'))
        error.reason.pop_back();
    if (error.reason.empty())
        error.reason = fallbackReason;
}

} // namespace

// ---- Element ----

std::string Element::GetName() const
{
    return m_node ? QualifiedName(m_node) : std::string();
}

std::string Element::GetText() const
{
    if (!m_node)
        return std::string();
    std::string text;
    bool hasElements = false;
    for (const xmlNode* child = m_node->children; child; child = child->next) {
        switch (child->type) {
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
        case XML_ENTITY_REF_NODE:
            text += Content(child);
            break;
        case XML_ELEMENT_NODE:
            hasElements = true;
            break;
        default:
            break;
        }
    }
    if (hasElements && text.find_first_not_of(" \t\r\n") == std::string::npos)
        text.clear();
    return text;
}

bool Element::FirstChildIsCData() const
{
    return m_node && m_node->children && m_node->children->type == XML_CDATA_SECTION_NODE;
}

std::vector<std::pair<std::string, std::string>> Element::GetAttributes() const
{
    std::vector<std::pair<std::string, std::string>> attributes;
    if (!m_node)
        return attributes;
    for (const xmlAttr* attr = m_node->properties; attr; attr = attr->next) {
        std::string name = S(attr->name);
        if (attr->ns && attr->ns->prefix)
            name = S(attr->ns->prefix) + ":" + name;
        attributes.emplace_back(std::move(name), Content(reinterpret_cast<const xmlNode*>(attr)));
    }
    return attributes;
}

std::vector<Element> Element::GetChildElements() const
{
    std::vector<Element> children;
    if (!m_node)
        return children;
    for (xmlNode* child = m_node->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            children.push_back(Element(child));
    return children;
}

bool Element::SetAttribute(const std::string& name, const std::string& value)
{
    if (!m_node || !IsXmlName(name))
        return false;
    return xmlSetProp(m_node, X(name), X(Sanitized(value))) != nullptr;
}

void Element::AppendText(const std::string& text)
{
    if (m_node && !text.empty())
        xmlAddChild(m_node, xmlNewDocText(m_node->doc, X(Sanitized(text))));
}

void Element::AppendCData(const std::string& text)
{
    if (!m_node)
        return;
    const std::string clean = Sanitized(text);
    xmlAddChild(m_node, xmlNewCDataBlock(m_node->doc, X(clean), static_cast<int>(clean.size())));
}

void Element::AppendChild(Element child)
{
    if (!m_node || !child.m_node || child.m_node == m_node || child.m_node->doc != m_node->doc)
        return;
    for (const xmlNode* up = m_node; up; up = up->parent)
        if (up == child.m_node)
            return; // an element cannot hold its own ancestor
    xmlUnlinkNode(child.m_node);
    xmlAddChild(m_node, child.m_node);
}

// ---- Document ----

Document::Document()
{
    xmlInitParser();
}

Document::~Document()
{
    Reset(nullptr);
}

void Document::Reset(_xmlDoc* doc)
{
    for (xmlNode* node : m_created)
        if (node->parent == nullptr)
            xmlFreeNode(node);
    m_created.clear();
    if (m_doc)
        xmlFreeDoc(m_doc);
    m_doc = doc;
    if (doc) {
        m_version = doc->version ? S(doc->version) : "1.0";
        m_encoding = doc->encoding ? S(doc->encoding) : std::string();
    }
}

static bool Finish(xmlParserCtxtPtr ctxt, xmlDocPtr doc, xmlError& first, ParseError& error,
                   xmlDocPtr& result)
{
    result = nullptr;
    if (!ctxt) {
        if (doc)
            xmlFreeDoc(doc);
        error = ParseError{1, 0, 0, "Out of memory."};
        return false;
    }
    if (doc && ctxt->wellFormed && xmlDocGetRootElement(doc)) {
        if (first.message)
            xmlFree(first.message);
        error = ParseError();
        result = doc;
        xmlFreeParserCtxt(ctxt);
        return true;
    }
    SetError(error, first.code != 0 ? &first : xmlCtxtGetLastError(ctxt), XML_ERR_DOCUMENT_EMPTY,
             "Document is empty");
    if (first.message)
        xmlFree(first.message);
    if (doc)
        xmlFreeDoc(doc);
    xmlFreeParserCtxt(ctxt);
    return false;
}

bool Document::Load(const std::string& path)
{
    xmlError first;
    xmlParserCtxtPtr ctxt = NewParserContext(first);
    GlobalErrorCapture capture(first);
    xmlDocPtr doc = ctxt ? xmlCtxtReadFile(ctxt, path.c_str(), nullptr, kParseOptions) : nullptr;
    xmlDocPtr loaded = nullptr;
    const bool ok = Finish(ctxt, doc, first, m_error, loaded);
    Reset(loaded);
    return ok;
}

bool Document::LoadXml(const std::string& text)
{
    if (text.size() > static_cast<std::size_t>(INT32_MAX)) {
        Reset(nullptr);
        m_error = ParseError{XML_ERR_INTERNAL_ERROR, 0, 0, "The text is too large."};
        return false;
    }
    xmlError first;
    xmlParserCtxtPtr ctxt = NewParserContext(first);
    GlobalErrorCapture capture(first);
    xmlDocPtr doc = ctxt ? xmlCtxtReadMemory(ctxt, text.data(), static_cast<int>(text.size()), nullptr,
                                             nullptr, kParseOptions)
                         : nullptr;
    xmlDocPtr loaded = nullptr;
    const bool ok = Finish(ctxt, doc, first, m_error, loaded);
    Reset(loaded);
    return ok;
}

Element Document::GetDocumentElement() const
{
    return Element(m_doc ? xmlDocGetRootElement(m_doc) : nullptr);
}

bool Document::SelectElements(const std::string& pattern, Element context, std::vector<Element>& out) const
{
    if (pattern == "*") {
        for (const Element& child : context.GetChildElements())
            out.push_back(child);
        return true;
    }
    if (pattern.size() <= 2 || pattern.compare(0, 2, "//") != 0 || pattern.find('/', 2) != std::string::npos)
        return false;
    const std::string name = pattern.substr(2);
    xmlNode* root = m_doc ? xmlDocGetRootElement(m_doc) : nullptr;
    // Document order, without recursion.
    for (xmlNode* node = root; node;) {
        if (node->type == XML_ELEMENT_NODE && QualifiedName(node) == name)
            out.push_back(Element(node));
        if (node->type == XML_ELEMENT_NODE && node->children) {
            node = node->children;
            continue;
        }
        while (node && node != root && !node->next)
            node = node->parent;
        if (!node || node == root)
            break;
        node = node->next;
    }
    return true;
}

bool Document::AppendProcessingInstruction(const std::string& target, const std::string& data)
{
    if (target != "xml")
        return false;
    const std::string version = PseudoAttribute(data, "version");
    if (version.empty())
        return false;
    m_version = version;
    m_encoding = PseudoAttribute(data, "encoding");
    return true;
}

std::string Document::GetEncoding() const
{
    return m_encoding.empty() ? std::string("UTF-8") : m_encoding;
}

Element Document::CreateElement(const std::string& name)
{
    if (!IsXmlName(name))
        return Element();
    if (!m_doc) {
        m_doc = xmlNewDoc(X(m_version));
        if (!m_doc)
            return Element();
    }
    xmlNode* node = xmlNewDocNode(m_doc, nullptr, X(name), nullptr);
    if (node)
        m_created.push_back(node);
    return Element(node);
}

void Document::ReplaceDocumentElement(Element element)
{
    if (!m_doc || !element.m_node || element.m_node->doc != m_doc)
        return;
    xmlUnlinkNode(element.m_node);
    if (xmlNode* old = xmlDocSetRootElement(m_doc, element.m_node))
        m_created.push_back(old); // unlinked: freed with the document
}

bool Document::SaveToString(std::string& out)
{
    out.clear();
    if (!m_doc || !xmlDocGetRootElement(m_doc)) {
        m_error = ParseError{XML_ERR_DOCUMENT_EMPTY, 0, 0, "The document has no document element."};
        return false;
    }
    const std::string encoding = GetEncoding();
    {
        EncodingProbe probe(encoding);
        const std::string name = UnencodableName(xmlDocGetRootElement(m_doc), probe);
        if (!name.empty()) {
            m_error =
                ParseError{XML_SAVE_CHAR_INVALID, 0, 0,
                           "The name \"" + name + "\" cannot be written in the encoding " + encoding + "."};
            return false;
        }
        SplitCData(xmlDocGetRootElement(m_doc), probe);
    }
    xmlFree(const_cast<xmlChar*>(m_doc->version));
    m_doc->version = xmlStrdup(X(m_version));
    xmlFree(const_cast<xmlChar*>(m_doc->encoding));
    m_doc->encoding = xmlStrdup(X(encoding));

    xmlResetLastError();
    xmlError first;
    std::memset(&first, 0, sizeof first);
    GlobalErrorCapture capture(first);
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlSaveCtxtPtr save = buffer ? xmlSaveToBuffer(buffer, encoding.c_str(), 0) : nullptr;
    bool ok = save != nullptr;
    if (save) {
        ok = xmlSaveDoc(save, m_doc) >= 0;
        ok = xmlSaveClose(save) >= 0 && ok;
    }
    if (ok && xmlGetLastError() && xmlGetLastError()->level >= XML_ERR_ERROR)
        ok = false;
    if (ok)
        out.assign(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                   static_cast<std::size_t>(xmlBufferLength(buffer)));
    else
        SetError(m_error, first.code != 0 ? &first : xmlGetLastError(), XML_ERR_UNSUPPORTED_ENCODING,
                 "The document cannot be written in the encoding " + encoding + ".");
    if (buffer)
        xmlBufferFree(buffer);
    if (first.message)
        xmlFree(first.message);
    if (ok)
        m_error = ParseError();
    return ok;
}

bool Document::Save(const std::string& path)
{
    std::string bytes;
    if (!SaveToString(bytes))
        return false;
    // A file that cannot be written whole leaves the old one as it was.
    std::string error;
    if (!win::WriteWholeFile(path, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), error)) {
        m_error = ParseError{kFileNotWritten, 0, 0, error};
        return false;
    }
    return true;
}

} // namespace xmldom
