#include "foodmodel/AuditHandler.h"

#include "foundation/persist/Frame.h"

namespace {

// The frame of the two database operations: the failure's text, then the
// operation's name.
template <typename Body>
int Framed(std::string& error, const char* unknownText, const char* logName, Body&& body)
{
    if (CPersist::detail::Attempt(error, unknownText, body))
        return 0;
    error += logName;
    return 1;
}

} // namespace

void CAuditHandler::SetAuditList(CAuditList* list)
{
    if (list != m_list.get())
        m_list.reset(list);
}

void CAuditHandler::CopyFrom(const CAuditList& source)
{
    std::unique_ptr<CAuditList> copy = source.CreateNew();
    if (copy)
        copy->CopyFrom(source);
    m_list = std::move(copy);
}

int CAuditHandler::GetAuditCount() const
{
    return m_list ? m_list->GetCount() : -1;
}

void CAuditHandler::GetAuditItem(CAuditItem& item, int index) const
{
    if (m_list)
        m_list->GetAt(item, index);
    else
        item = CAuditItem();
}

std::string CAuditHandler::GetFullText() const
{
    return m_list ? m_list->GetFullText() : std::string();
}

std::string CAuditHandler::BuildHeaderText(const std::string& ownerName, const SYSTEMTIME& utc) const
{
    return m_list ? m_list->BuildHeaderText(ownerName, utc) : std::string();
}

void CAuditHandler::ClearAudits()
{
    if (m_list)
        m_list->Clear();
}

void CAuditHandler::AddAuditItem(const CAuditItem& item)
{
    if (m_list)
        m_list->Add(item);
}

void CAuditHandler::RemoveAuditItem(int index)
{
    if (m_list)
        m_list->RemoveAt(index);
}

int CAuditHandler::LoadAudits(_ConnectionPtr connection, int itemKey, std::string& error)
{
    if (!m_list)
        return 0;
    m_list->Clear();
    return Framed(error, "Unknown error in LoadAudits", " CBaseFood::LoadAudits ",
                  [&] { m_list->LoadFromDB(connection, itemKey); });
}

int CAuditHandler::SaveAudits(_ConnectionPtr connection, int itemKey, std::string& error)
{
    if (!m_list)
        return 0;
    return Framed(error, "Unknown error in SaveAudits", " CBaseFood::SaveAudits ",
                  [&] { m_list->SaveToDB(connection, itemKey); });
}
