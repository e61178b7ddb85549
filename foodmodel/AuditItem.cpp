#include "foodmodel/AuditItem.h"

void CAuditItem::SetComment(const std::string& comment)
{
    m_comment = comment;
    m_fullText += " - ";
    m_fullText += comment;
    m_fullText += "\r\n";
}
