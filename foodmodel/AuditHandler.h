#pragma once
// The holder through which a food or a foodlist item reaches its audit list.
// A handler without a list is valid: it reports no entries and loads and
// saves nothing.

#include "foodmodel/AuditList.h"

#include <memory>
#include <string>

class CAuditHandler
{
public:
    CAuditHandler() = default;
    CAuditHandler(const CAuditHandler&) = delete;
    CAuditHandler& operator=(const CAuditHandler&) = delete;
    virtual ~CAuditHandler() = default;

    // Takes ownership of the list (a list held before is destroyed).
    void SetAuditList(CAuditList* list);
    CAuditList* GetAuditList() const { return m_list.get(); }
    bool HasAuditList() const { return m_list != nullptr; }
    void DeleteAuditList() { m_list.reset(); }
    // A new list of the source's kind holding copies of its entries.
    void CopyFrom(const CAuditList& source);

    // -1 without a list.
    int GetAuditCount() const;
    // A default entry without a list.
    void GetAuditItem(CAuditItem& item, int index) const;
    std::string GetFullText() const;
    std::string BuildHeaderText(const std::string& ownerName, const SYSTEMTIME& utc) const;
    void ClearAudits();
    void AddAuditItem(const CAuditItem& item);
    void RemoveAuditItem(int index);

    // 0 on success, 1 on failure with the reason and the operation's name
    // appended to the error text; 0 without a list.
    int LoadAudits(_ConnectionPtr connection, int itemKey, std::string& error);
    int SaveAudits(_ConnectionPtr connection, int itemKey, std::string& error);

private:
    std::unique_ptr<CAuditList> m_list;
};
