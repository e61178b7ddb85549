#pragma once
// One entry of an item's audit trail: who saved the item, when (UTC), and
// with what comment, with the line of display text built from them.

#include "platform/win/WinTypes.h"

#include <string>

class CAuditItem
{
public:
    CAuditItem() = default;
    CAuditItem(const CAuditItem&) = default;
    CAuditItem& operator=(const CAuditItem&) = default;

    // True for an entry read from or written to the database.
    bool IsStored() const { return m_stored; }
    void SetStored(bool stored) { m_stored = stored; }
    // The key of the item whose rows hold the entry; -1 before it is stored.
    int GetKey() const { return m_key; }
    void SetKey(int key) { m_key = key; }
    std::string GetOwnerName() const { return m_ownerName; }
    void SetOwnerName(const std::string& ownerName) { m_ownerName = ownerName; }
    // UTC.
    SYSTEMTIME GetModifyDate() const { return m_modifyDate; }
    void SetModifyDate(const SYSTEMTIME& date) { m_modifyDate = date; }
    // The modify date in local time as "%m/%d/%Y %I:%M %p".
    std::string GetDateText() const { return m_dateText; }
    void SetDateText(const std::string& text) { m_dateText = text; }
    std::string GetComment() const { return m_comment; }
    std::string GetFullText() const { return m_fullText; }
    void SetFullText(const std::string& text) { m_fullText = text; }

    // Replaces the comment and appends " - ", the comment and "\r\n" to the
    // full text.
    void SetComment(const std::string& comment);

private:
    bool m_stored = false;
    int m_key = -1;
    std::string m_ownerName;
    SYSTEMTIME m_modifyDate;
    std::string m_dateText;
    std::string m_comment;
    std::string m_fullText;
};
