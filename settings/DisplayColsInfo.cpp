/*
 * Holds a display order and one record per column, and converts them to and from text such as
 * "0,2,1: T, F, T;". The order is indexed by display position, the records by column index. When
 * parsing, the length of the order decides how many flags must follow, while captions and widths
 * come from string resources chosen by the derived class and are not in the text. The combined set
 * parses two such lists in a row and treats the rest as nutrient keys.
 */
#include "settings/DisplayColsInfo.h"

#include "resources/StringTable.h"
#include "resources/resource.h"

#include <cstdlib>
#include <iterator>

namespace {

int ToInt(const std::string& text)
{
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

// The place in this table is the column index that stored texts refer to. Moving an entry would
// give saved orders and flags to other columns.
constexpr int kPrimaryStrings[CPrimaryDisplayColsInfo::kColumnCount] = {
    IDS_COLUMN_ITEM_NAME,      IDS_COLUMN_QUANTITY,       IDS_COLUMN_MEASURE,        IDS_COLUMN_COMMON_NAME,
    IDS_COLUMN_ULVO_CODE,      IDS_COLUMN_USER_CODE,      IDS_COLUMN_PERCENT_WEIGHT, IDS_COLUMN_TOTAL_WEIGHT,
    IDS_COLUMN_YIELD_WEIGHT,   IDS_COLUMN_COMMENTS,       IDS_COLUMN_GOV_CODE,       IDS_COLUMN_COST,
    IDS_COLUMN_PRODUCT,        IDS_COLUMN_SUPPLIER,       IDS_COLUMN_CREATE_DATE,    IDS_COLUMN_MODIFY_DATE,
    IDS_COLUMN_ALTERNATE_NAME, IDS_COLUMN_ALTERNATE_TEXT, IDS_COLUMN_FRENCH_NAME,    IDS_COLUMN_FRENCH_TEXT,
    IDS_COLUMN_SPANISH_NAME,   IDS_COLUMN_SPANISH_TEXT,
};

constexpr int kClinicalStrings[CClinicalDisplayColsInfo::kColumnCount] = {
    IDS_COLUMN_MODIFY_DATE,
    IDS_COLUMN_NOTES,
    IDS_COLUMN_MEDICATIONS,
    IDS_COLUMN_WEIGHT,
    IDS_COLUMN_BP_SYSTOLIC,
    IDS_COLUMN_BP_DIASTOLIC,
    IDS_COLUMN_GLUCOSE_VENOUS,
    IDS_COLUMN_GLUCOSE_CAPILLARY,
    IDS_COLUMN_HGBA1C,
    IDS_COLUMN_ALBUMIN,
    IDS_COLUMN_TRANSFERRIN,
    IDS_COLUMN_HEMOGLOBIN,
    IDS_COLUMN_HEMATOCRIT,
    IDS_COLUMN_IRON,
    IDS_COLUMN_FERRITIN,
    IDS_COLUMN_TIBC,
    IDS_COLUMN_MCV,
    IDS_COLUMN_SODIUM,
    IDS_COLUMN_POTASSIUM,
    IDS_COLUMN_CHOLESTEROL_TOTAL,
    IDS_COLUMN_CHOLESTEROL_HDL,
    IDS_COLUMN_CHOLESTEROL_LDL,
    IDS_COLUMN_TRIGLYCERIDES,
    IDS_COLUMN_ALKALINE_PHOSPHATASE,
    IDS_COLUMN_AST,
    IDS_COLUMN_ALT,
    IDS_COLUMN_BUN,
    IDS_COLUMN_CREATININE,
};

} // namespace

// The -1 for a bad position is no column index, and the record getters accept it and give their
// empty result.
int CDisplayColsOrderList::GetAt(int position) const
{
    if (position < 0 || position >= GetCount())
        return -1;
    return m_items[static_cast<std::size_t>(position)];
}

void CDisplayColsOrderList::SetAt(int position, int value)
{
    if (position >= 0 && position < GetCount())
        m_items[static_cast<std::size_t>(position)] = value;
}

std::string CDisplayColsOrderList::ToString() const
{
    std::string text;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (i > 0)
            text += ',';
        text += std::to_string(m_items[i]);
    }
    return text;
}

// A trailing comma adds a value: "203," gives 203 and then 0, because the empty rest is converted
// too.
bool CDisplayColsOrderList::FromString(const std::string& text)
{
    if (text.empty())
        return true;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        m_items.push_back(
            ToInt(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return true;
}

std::string CDisplayColsInfo::GetColumnName(int column) const
{
    return LoadResourceString(GetColumnStringId(column));
}

// Takes a column index, not a display position; GetColumnAt turns the one into the other.
int CDisplayColsInfo::GetChecked(int column) const
{
    if (column < 0 || column >= GetRecordCount())
        return 0;
    return m_records[static_cast<std::size_t>(column)].Checked;
}

void CDisplayColsInfo::SetChecked(int column, int checked)
{
    if (column >= 0 && column < GetRecordCount())
        m_records[static_cast<std::size_t>(column)].Checked = checked;
}

int CDisplayColsInfo::GetStringId(int column) const
{
    if (column < 0 || column >= GetRecordCount())
        return 0;
    return m_records[static_cast<std::size_t>(column)].StringId;
}

std::string CDisplayColsInfo::GetName(int column) const
{
    if (column < 0 || column >= GetRecordCount())
        return {};
    return m_records[static_cast<std::size_t>(column)].Name;
}

int CDisplayColsInfo::GetWidth(int column) const
{
    if (column < 0 || column >= GetRecordCount())
        return 0;
    return m_records[static_cast<std::size_t>(column)].Width;
}

// Both limits are needed because a failed parse can leave the order and the records with different
// lengths.
int CDisplayColsInfo::GetCheckedCount() const
{
    int count = 0;
    for (int i = 0; i < GetCount() && i < GetRecordCount(); ++i)
        if (m_records[static_cast<std::size_t>(i)].Checked != 0)
            ++count;
    return count;
}

void CDisplayColsInfo::Copy(const CDisplayColsInfo& other)
{
    m_order = other.m_order;
    m_records = other.m_records;
}

// The flags follow column index, not display order: in "0,2,1: T, F, T;" the F belongs to column
// 1, which is shown last.
std::string CDisplayColsInfo::ToString() const
{
    std::string text = m_order.ToString() + ":";
    for (int i = 0; i < GetRecordCount(); ++i) {
        if (i > 0)
            text += ',';
        text += (m_records[static_cast<std::size_t>(i)].Checked != 0 || IsColumnMandatory(i)) ? " T" : " F";
    }
    return text + ";";
}

bool CDisplayColsInfo::FromString(const std::string& text, std::size_t& pos)
{
    // The old records stay until the whole order has been read, so a failure in the order part
    // leaves them beside a new, partial order.
    m_order.RemoveAll();
    while (true) {
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
        std::string digits;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
            digits += text[pos++];
        // A number must be followed directly by a comma or colon. Missing digits pass this test
        // and count as column 0.
        if (pos >= text.size() || (text[pos] != ',' && text[pos] != ':'))
            return false;
        m_order.Add(ToInt(digits));
        if (text[pos++] == ':')
            break;
    }

    m_records.clear();
    const int count = m_order.GetCount();
    for (int i = 0; i < count; ++i) {
        m_records.emplace_back();
        const std::size_t end = text.find_first_of(",;", pos);
        // Only the last flag may run to the end of the text without a separator.
        if (end == std::string::npos && i + 1 < count)
            return false;
        std::string token = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? text.size() : end;
        const std::size_t first = token.find_first_not_of(' ');
        token = first == std::string::npos ? std::string() : token.substr(first);
        CDisplayColRecord& record = m_records.back();
        if (token == "T")
            record.Checked = 1;
        else if (token == "F")
            record.Checked = 0;
        else
            return false;

        // Uses i and not the i-th entry of the order, since records are kept by column index.
        record.StringId = GetColumnStringId(i);
        const std::string name = GetColumnName(i);
        // The first comma ends the caption, so a caption cannot contain one: "Quantity, 80" gives
        // the name "Quantity" and the width 80. A resource without a comma fails the whole parse.
        const std::size_t comma = name.find(',');
        if (comma == std::string::npos)
            return false;
        record.Name = name.substr(0, comma);
        record.Width = ToInt(name.substr(comma + 1));

        // Step over the separator; a ";" ends the list.
        if (pos < text.size()) {
            const char separator = text[pos++];
            // Fewer flags than columns is malformed: "0,1: T;" fails here at the first flag.
            if (separator == ';' && i + 1 < count)
                return false;
            if (separator == ';')
                break;
        }
    }
    return true;
}

bool CDisplayColsInfo::FromString(const std::string& text)
{
    std::size_t pos = 0;
    return FromString(text, pos);
}

int CPrimaryDisplayColsInfo::GetColumnStringId(int column) const
{
    // The column count comes from the parsed text and can exceed the table, so the range is
    // checked before indexing.
    if (column < 0 || column >= kColumnCount)
        return -1;
    return kPrimaryStrings[column];
}

int CClinicalDisplayColsInfo::GetColumnStringId(int column) const
{
    if (column < 0 || column >= kColumnCount)
        return -1;
    return kClinicalStrings[column];
}

// The shared pos lets the clinical list start where the primary one ended. Nutrient keys are
// appended to those already present, so parse into a fresh set to get just the text's keys.
bool CDisplayColsInfoSet::FromString(const std::string& text)
{
    std::size_t pos = 0;
    if (!Primary.FromString(text, pos) || !Clinical.FromString(text, pos))
        return false;
    if (pos < text.size())
        Nutrients.FromString(text.substr(pos));
    return true;
}

std::string CDisplayColsInfoSet::ToString() const
{
    return Primary.ToString() + Clinical.ToString() + Nutrients.ToString();
}
