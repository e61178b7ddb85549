#pragma once
// (key, text) entries and an owning list of them, used for display
// enumerations and the application's text table: callers look a text up by key
// and get a placeholder entry when the key is absent.

#include <memory>
#include <string>
#include <vector>

class CKeyNameEntry
{
public:
    CKeyNameEntry(int key, std::string name);

    int GetKey() const { return m_key; }
    std::string GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    void Assign(const CKeyNameEntry& other);
    // Name not empty and key not -1.
    bool IsValid() const;

private:
    int m_key;
    std::string m_name;
};

class CKeyNameList
{
public:
    CKeyNameList() = default;
    CKeyNameList(const CKeyNameList&) = delete;
    CKeyNameList& operator=(const CKeyNameList&) = delete;
    ~CKeyNameList() = default;

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    // The entry at a position, or null outside the list.
    CKeyNameEntry* GetAt(int position) const;
    // Position of the first entry with the same key and exactly the same name; -1
    // when none.
    int Find(const CKeyNameEntry& entry) const;
    // Appends the entry and answers true; when an equal entry is present it takes
    // over the given one's name and key, the given entry is discarded and the
    // answer is false.
    bool Add(std::unique_ptr<CKeyNameEntry> entry);
    // The first entry with the key; when there is none, a new entry (key, " ") (a
    // single blank) is added and returned. Never null.
    CKeyNameEntry* FindOrAdd(int key);
    void RemoveAt(int position);
    void RemoveAll();
    // False for an empty list; otherwise whether every entry is valid.
    bool IsValid() const;

private:
    std::vector<std::unique_ptr<CKeyNameEntry>> m_entries;
};
