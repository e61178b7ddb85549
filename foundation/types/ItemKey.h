#pragma once
// The reference to one database item: its key, the key of the yield (property)
// under which it is viewed, and its data type. Its text form "key|yield|type"
// is part of document paths.

#include <string>

class CItemKey
{
public:
    // (-1, -1, 0): no item.
    CItemKey() = default;
    CItemKey(int key, int yieldKey, int dataType);

    void SetEmpty();
    void Assign(const CItemKey& other) { *this = other; }
    bool IsEqual(const CItemKey& other) const;
    // Writes the three fields; answers the data type.
    int Get(int& key, int& yieldKey, int& dataType) const;
    void Set(int key, int yieldKey, int dataType);

    int GetKey() const { return m_key; }
    int GetYieldKey() const { return m_yieldKey; }
    int GetDataType() const { return m_dataType; }
    void SetKey(int key) { m_key = key; }
    void SetYieldKey(int yieldKey) { m_yieldKey = yieldKey; }
    void SetDataType(int dataType) { m_dataType = dataType; }

    // "%d|%d|%d" of key, yield key and data type.
    std::string ToString() const;
    // Reads the text form: the fields up to each "|" are decimal numbers (leading
    // white space skipped, reading stops at a non-digit, no digits give 0); missing
    // fields read 0 and text behind a third "|" is ignored. False, with nothing
    // changed, only for the empty text.
    bool FromString(const std::string& text);
    // Key above 0 or -1, yield key above 0, data type 1 to 23.
    bool IsValid() const;

private:
    int m_key = -1;
    int m_yieldKey = -1;
    int m_dataType = 0;
};
