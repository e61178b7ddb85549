#include "foundation/types/KeyNameList.h"

#include <algorithm>
#include <utility>

CKeyNameEntry::CKeyNameEntry(int key, std::string name) : m_key(key), m_name(std::move(name)) {}

void CKeyNameEntry::Assign(const CKeyNameEntry& other)
{
    m_name = other.m_name;
    m_key = other.m_key;
}

bool CKeyNameEntry::IsValid() const
{
    return !m_name.empty() && m_key != -1;
}

CKeyNameEntry* CKeyNameList::GetAt(int position) const
{
    if (position < 0 || position >= GetCount()) {
        return nullptr;
    }
    return m_entries[static_cast<std::size_t>(position)].get();
}

int CKeyNameList::Find(const CKeyNameEntry& entry) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i]->GetKey() == entry.GetKey() && m_entries[i]->GetName() == entry.GetName()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool CKeyNameList::Add(std::unique_ptr<CKeyNameEntry> entry)
{
    if (!entry) {
        return false;
    }
    const int existing = Find(*entry);
    if (existing >= 0) {
        m_entries[static_cast<std::size_t>(existing)]->Assign(*entry);
        return false;
    }
    m_entries.push_back(std::move(entry));
    return true;
}

CKeyNameEntry* CKeyNameList::FindOrAdd(int key)
{
    for (const auto& entry : m_entries) {
        if (entry->GetKey() == key) {
            return entry.get();
        }
    }
    m_entries.push_back(std::make_unique<CKeyNameEntry>(key, " "));
    return m_entries.back().get();
}

void CKeyNameList::RemoveAt(int position)
{
    if (position >= 0 && position < GetCount()) {
        m_entries.erase(m_entries.begin() + position);
    }
}

void CKeyNameList::RemoveAll()
{
    m_entries.clear();
}

bool CKeyNameList::IsValid() const
{
    return !m_entries.empty() && std::all_of(m_entries.begin(), m_entries.end(),
                                             [](const auto& entry) { return entry->IsValid(); });
}
