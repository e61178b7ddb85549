#include "foundation/types/LongVector.h"

#include "foundation/text/NumberText.h"

#include <algorithm>
#include <stdexcept>

CLongVector::CLongVector(const CLongVector& other)
{
    Assign(other);
}

CLongVector::CLongVector(const std::string& text)
{
    FromString(text);
}

CLongVector& CLongVector::operator=(const CLongVector& other)
{
    if (this != &other) {
        Assign(other);
    }
    return *this;
}

int CLongVector::GetAt(int position) const
{
    if (position < 0 || position >= GetCount()) {
        throw std::out_of_range("CLongVector::GetAt: position outside the list");
    }
    return m_keys[static_cast<std::size_t>(position)];
}

void CLongVector::RemoveAll()
{
    m_keys.clear();
}

void CLongVector::Add(int key)
{
    m_keys.push_back(key);
}

void CLongVector::InsertAt(int position, int key)
{
    const int pos = std::clamp(position, 0, GetCount());
    m_keys.insert(m_keys.begin() + pos, key);
}

bool CLongVector::AddUnique(int key)
{
    if (HasKey(key)) {
        return false;
    }
    Add(key);
    return true;
}

bool CLongVector::Remove(int key)
{
    const int pos = IndexOf(key);
    if (pos < 0) {
        return false;
    }
    m_keys.erase(m_keys.begin() + pos);
    return true;
}

bool CLongVector::RemoveAt(int position)
{
    if (position < 0 || position >= GetCount()) {
        return false;
    }
    m_keys.erase(m_keys.begin() + position);
    return true;
}

bool CLongVector::RemoveKeys(const CLongVector& other)
{
    // A copy, so that removing a list's keys from itself works.
    const std::vector<int> keys = other.m_keys;
    for (int key : keys) {
        Remove(key);
    }
    return true;
}

int CLongVector::IndexOf(int key) const
{
    const auto it = std::find(m_keys.begin(), m_keys.end(), key);
    return it == m_keys.end() ? -1 : static_cast<int>(it - m_keys.begin());
}

bool CLongVector::HasKey(int key) const
{
    return !m_keys.empty() && IndexOf(key) != -1;
}

void CLongVector::Assign(const CLongVector& other)
{
    if (this == &other) {
        return;
    }
    RemoveAll();
    Append(other, false);
}

void CLongVector::Append(const CLongVector& other, bool unique)
{
    const std::vector<int> keys = other.m_keys;
    for (int key : keys) {
        if (unique) {
            AddUnique(key);
        } else {
            Add(key);
        }
    }
}

bool CLongVector::IsEqual(const CLongVector& other) const
{
    return m_keys == other.m_keys;
}

std::string CLongVector::ToString() const
{
    std::string text;
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        if (i > 0) {
            text += ',';
        }
        text += std::to_string(m_keys[i]);
    }
    return text;
}

void CLongVector::FromString(std::string text)
{
    RemoveAll();
    if (text.empty()) {
        return;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::size_t end = comma == std::string::npos ? text.size() : comma;
        Add(ParseLeadingInteger(text.substr(start, end - start)));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
}
