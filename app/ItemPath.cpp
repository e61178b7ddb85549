#include "app/ItemPath.h"

#include <QString>

#include <algorithm>

namespace itempath {

namespace {

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The path without an extension of four characters (".rec").
std::string WithoutExtension(const std::string& path)
{
    if (path.size() >= 4 && path[path.size() - 4] == '.')
        return path.substr(0, path.size() - 4);
    return path;
}

} // namespace

std::string MakeItemPathName(const std::string& name)
{
    std::string result = name;
    for (char& c : result) {
        switch (c) {
        case '*':
        case '\\':
        case '/':
        case '?':
        case '"':
        case '<':
        case '>':
        case '|':
        case ':':
            c = ' ';
            break;
        default:
            break;
        }
    }
    return result;
}

std::string BuildDocumentPath(const CItemKey& key, const std::string& file, const std::string& extension)
{
    std::string path;
    if (!file.empty())
        path = file + "|";
    path += key.ToString();
    if (!file.empty())
        path += " FROM DISK";
    if (!extension.empty() && !EndsWith(path, extension))
        path += extension;
    return path;
}

int GetDiskDocumentFlags(const std::string& path)
{
    if (path.empty())
        return 0;
    const std::string text = WithoutExtension(path);
    int flags = 0;
    if (EndsWith(text, " FROM DISK"))
        flags |= kFromDisk;
    if (EndsWith(text, " NEW FROM DISK"))
        flags |= kNewFromDisk;
    return flags;
}

bool ReadItemKey(const std::string& path, CItemKey& key)
{
    std::string text = WithoutExtension(path);
    for (const char* mark : {" NEW FROM DISK", " FROM DISK"}) {
        if (EndsWith(text, mark)) {
            text.erase(text.size() - std::string(mark).size());
            break;
        }
    }
    // The key, yield key and data type are the last three fields: a name or
    // a file in front never holds a separator of its own.
    const std::size_t last = text.rfind('|');
    if (last == std::string::npos || last == 0)
        return false;
    const std::size_t middle = text.rfind('|', last - 1);
    if (middle == std::string::npos)
        return false;
    const std::size_t first = middle == 0 ? std::string::npos : text.rfind('|', middle - 1);
    const std::string numbers = first == std::string::npos ? text : text.substr(first + 1);
    // Every field must be a plain (possibly negative) decimal number.
    for (std::size_t i = 0, start = 0; i <= numbers.size(); ++i) {
        if (i == numbers.size() || numbers[i] == '|') {
            std::string field = numbers.substr(start, i - start);
            if (!field.empty() && field[0] == '-')
                field.erase(0, 1);
            if (field.empty() ||
                !std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return false;
            start = i + 1;
        }
    }
    CItemKey read;
    if (!read.FromString(numbers) || !read.IsValid())
        return false;
    key = read;
    return true;
}

std::string StoredDocumentPath(const std::string& path, const std::string& itemName)
{
    if (std::count(path.begin(), path.end(), '|') != 2)
        return path;
    // The name leads the path as it is: the path's own separators, line
    // breaks (which a settings line cannot hold) and the escape mark itself
    // are written as %XX, so that the name reads back whole.
    std::string name;
    for (const char c : itemName) {
        switch (c) {
        case '%':
            name += "%25";
            break;
        case '|':
            name += "%7C";
            break;
        case '/':
            name += "%2F";
            break;
        case '\\':
            name += "%5C";
            break;
        case '\n':
            name += "%0A";
            break;
        case '\r':
            name += "%0D";
            break;
        default:
            name += c;
            break;
        }
    }
    return name + "|" + path;
}

std::string ItemNameOfPath(const std::string& path)
{
    std::string name = path.substr(0, path.find('|'));
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    // Only the marks a stored path writes are read back: an earlier list's
    // name that holds a "%" stays as it is.
    static const struct
    {
        const char* code;
        char c;
    } kMarks[] = {{"%25", '%'}, {"%7C", '|'}, {"%2F", '/'}, {"%5C", '\\'}, {"%0A", '\n'}, {"%0D", '\r'}};
    std::string read;
    for (std::size_t i = 0; i < name.size(); ++i) {
        bool marked = false;
        for (const auto& mark : kMarks) {
            if (name.compare(i, 3, mark.code) == 0) {
                read += mark.c;
                i += 2;
                marked = true;
                break;
            }
        }
        if (!marked)
            read += name[i];
    }
    return read;
}

std::string DiskFileOfPath(const std::string& path)
{
    if (GetDiskDocumentFlags(path) == 0)
        return path;
    return path.substr(0, path.find('|'));
}

bool SameDocumentPath(const std::string& a, const std::string& b)
{
    // A database item is the same document under any name it was stored
    // with (a renamed item replaces its old entry); a file's item is the
    // same only from the same file.
    CItemKey keyA;
    CItemKey keyB;
    if (ReadItemKey(a, keyA) && ReadItemKey(b, keyB)) {
        const int flags = GetDiskDocumentFlags(a);
        if (flags != GetDiskDocumentFlags(b) || !keyA.IsEqual(keyB))
            return false;
        if (flags == 0)
            return true;
        return QString::fromStdString(DiskFileOfPath(a))
                   .compare(QString::fromStdString(DiskFileOfPath(b)), Qt::CaseInsensitive) == 0;
    }
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

} // namespace itempath
