#pragma once
// Display-column settings: which of a fixed set of report columns are shown
// and in which order, with the short text forms in which they are stored
// ("0,2,1: T, F, T;"), and the ordered nutrient-column keys ("203,204").

#include <cstddef>
#include <string>
#include <vector>

// An ordered list of column indexes, or of nutrient keys for nutrient columns.
class CDisplayColsOrderList
{
public:
    int GetCount() const { return static_cast<int>(m_items.size()); }
    int GetAt(int position) const;
    void SetAt(int position, int value);
    void Add(int value) { m_items.push_back(value); }
    void RemoveAll() { m_items.clear(); }
    void Assign(const CDisplayColsOrderList& other) { m_items = other.m_items; }
    void AssignFrom(const std::vector<int>& values) { m_items = values; }
    const std::vector<int>& GetItems() const { return m_items; }

    // The values joined by ",".
    std::string ToString() const;
    // Appends every comma-separated value (the list is not cleared; an empty
    // part gives 0); an empty text appends nothing. Always true.
    bool FromString(const std::string& text);

    bool operator==(const CDisplayColsOrderList&) const = default;

private:
    std::vector<int> m_items;
};

// One column of a display-column list.
struct CDisplayColRecord
{
    int Checked = 0;
    int StringId = 0;
    std::string Name;
    int Width = 0;

    bool operator==(const CDisplayColRecord&) const = default;
};

class CDisplayColsInfo
{
public:
    virtual ~CDisplayColsInfo() = default;

    // The string resource of a column: its caption, ", " and its default width.
    virtual int GetColumnStringId(int column) const = 0;
    virtual std::string GetColumnName(int column) const;
    virtual bool IsColumnMandatory(int column) const = 0;

    int GetCount() const { return m_order.GetCount(); }
    int GetColumnAt(int position) const { return m_order.GetAt(position); }
    void SetColumnAt(int position, int column) { m_order.SetAt(position, column); }
    const CDisplayColsOrderList& GetOrder() const { return m_order; }

    int GetRecordCount() const { return static_cast<int>(m_records.size()); }
    int GetChecked(int column) const;
    void SetChecked(int column, int checked);
    int GetStringId(int column) const;
    std::string GetName(int column) const;
    int GetWidth(int column) const;
    // Checked records among the first GetCount() records.
    int GetCheckedCount() const;

    void Copy(const CDisplayColsInfo& other);

    // "ids: flags;" as described above; a mandatory column is always " T".
    std::string ToString() const;
    // Reads one list from text at pos and leaves pos after its ";" (or at the
    // end). False for a malformed text, leaving order and records partly filled.
    bool FromString(const std::string& text, std::size_t& pos);
    bool FromString(const std::string& text);

    bool IsEqual(const CDisplayColsInfo& other) const
    {
        return m_order == other.m_order && m_records == other.m_records;
    }

protected:
    CDisplayColsInfo() = default;
    CDisplayColsInfo(const CDisplayColsInfo&) = default;
    CDisplayColsInfo& operator=(const CDisplayColsInfo&) = default;

private:
    CDisplayColsOrderList m_order;
    std::vector<CDisplayColRecord> m_records;
};

// The entry columns of foodlist reports (22 columns; column 0, the item name,
// is always shown).
class CPrimaryDisplayColsInfo : public CDisplayColsInfo
{
public:
    static constexpr int kColumnCount = 22;
    CPrimaryDisplayColsInfo() = default;
    CPrimaryDisplayColsInfo(const CPrimaryDisplayColsInfo&) = default;
    CPrimaryDisplayColsInfo& operator=(const CPrimaryDisplayColsInfo&) = default;
    int GetColumnStringId(int column) const override;
    bool IsColumnMandatory(int column) const override { return column == 0; }
};

// The columns of the person clinical tracking report (28 columns).
class CClinicalDisplayColsInfo : public CDisplayColsInfo
{
public:
    static constexpr int kColumnCount = 28;
    CClinicalDisplayColsInfo() = default;
    CClinicalDisplayColsInfo(const CClinicalDisplayColsInfo&) = default;
    CClinicalDisplayColsInfo& operator=(const CClinicalDisplayColsInfo&) = default;
    int GetColumnStringId(int column) const override;
    bool IsColumnMandatory(int) const override { return false; }
};

// The older combined form: the primary text, the clinical text and,
// optionally, nutrient keys joined by ",".
class CDisplayColsInfoSet
{
public:
    CPrimaryDisplayColsInfo Primary;
    CClinicalDisplayColsInfo Clinical;
    CDisplayColsOrderList Nutrients;

    bool FromString(const std::string& text);
    std::string ToString() const;
};
