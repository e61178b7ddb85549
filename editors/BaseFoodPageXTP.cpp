#include "editors/BaseFoodPageXTP.h"

CBaseFoodPageXTP::CBaseFoodPageXTP(int templateId, int captionId, bool preview)
    : CUlvoPropertyPageXTP(templateId, captionId), m_preview(preview)
{
}

void CBaseFoodPageXTP::OnPageModified()
{
    if (m_onModified)
        m_onModified();
}
