#pragma once
// An ordered list of 32-bit keys (groups, nutrients, item data types, report
// sections ...) with a comma-separated text form that is stored in the database
// and in the settings: "12,5,7", no spaces, no trailing separator.

#include <string>
#include <vector>

class CLongVector
{
public:
    CLongVector() = default;
    CLongVector(const CLongVector& other);
    CLongVector(CLongVector&& other) noexcept = default;
    explicit CLongVector(const std::string& text);
    virtual ~CLongVector() = default;

    CLongVector& operator=(const CLongVector& other);
    CLongVector& operator=(CLongVector&& other) noexcept = default;

    int GetCount() const { return static_cast<int>(m_keys.size()); }
    // Throws std::out_of_range for a position outside the list.
    int GetAt(int position) const;

    void RemoveAll();
    // Every operation that adds keys goes through Add.
    virtual void Add(int key);
    // Before the position; at the end when it equals the count (clamped to the list).
    void InsertAt(int position, int key);
    // Adds the key unless present; false when it was present.
    bool AddUnique(int key);
    // Removes the first occurrence; false when absent.
    bool Remove(int key);
    // False, with the list unchanged, for a position outside the list.
    bool RemoveAt(int position);
    // Removes the first occurrence of each key of the other list, in its order.
    bool RemoveKeys(const CLongVector& other);
    int IndexOf(int key) const;
    bool HasKey(int key) const;

    void Assign(const CLongVector& other);
    void Append(const CLongVector& other, bool unique);
    // Same count and same key at every position.
    bool IsEqual(const CLongVector& other) const;
    bool IsValid() const { return true; }

    std::string ToString() const;
    // Replaces the keys with those of the text: each field between commas gives
    // one key, read as a decimal number that skips leading white space, accepts a
    // sign and stops at the first other character (no digits read as 0), so
    // "5,,7" gives 5, 0, 7 and "3,," gives 3, 0, 0. The empty text gives no keys.
    void FromString(std::string text);

private:
    std::vector<int> m_keys;
};
