/*
 * Adds page lookup by dialog template, a lower size limit and page help to the class library's
 * property sheet. Lookup and help both go through the page list and active index that the base
 * sheet keeps. The food item sheet builds on this and only holds its item and names the default
 * amount.
 */
#include "app/UlvoPropertySheetXTP.h"

#include "app/UlvoDialogHandler.h"
#include "app/UlvoPropertyPages.h"
#include "foundation/types/MeasuredQuantity.h"
#include "platform/mfc/FrameworkStrings.h"

#include <QLayout>

#include <algorithm>

KORVANA_IMPLEMENT_DYNAMIC(CUlvoPropertySheetXTP, CPropertySheet)
KORVANA_IMPLEMENT_DYNAMIC(CBaseFoodPropertySheetXTP, CUlvoPropertySheetXTP)

namespace {

std::string CaptionText(int captionId)
{
    return captionId != 0 ? mfc::LoadString(captionId) : std::string();
}

constexpr int kWholeItemMeasure = 99;

} // namespace

CUlvoPropertySheetXTP::CUlvoPropertySheetXTP(int captionId, QWidget* parent, int firstPage)
    : mfc::CPropertySheet(CaptionText(captionId), parent, firstPage)
{
}

CUlvoPropertySheetXTP::CUlvoPropertySheetXTP(const std::string& caption, QWidget* parent, int firstPage)
    : mfc::CPropertySheet(caption, parent, firstPage)
{
}

CUlvoPropertySheetXTP::~CUlvoPropertySheetXTP() = default;

int CUlvoPropertySheetXTP::SetActivePageById(int templateId)
{
    // An id of 0x10064, for instance, is looked up as 0x0064.
    const int wanted = templateId & 0xFFFF;
    for (int i = 0; i < GetPageCount(); ++i) {
        mfc::CPropertyPage* page = GetPage(i);
        if (page != nullptr && page->GetDialogTemplateId() == wanted) {
            // The first match decides: if it can't be activated the result is 0, and no later page
            // is tried.
            return SetActivePage(i) ? 1 : 0;
        }
    }
    return 0;
}

bool CUlvoPropertySheetXTP::OnInitDialog()
{
    const bool result = mfc::CPropertySheet::OnInitDialog();
    // The sheet may be made smaller down to 640 by 480 and no further; where
    // the pages need more, their layout wins, so no text is ever cut off.
    QSize least(kMinimumWidth, kMinimumHeight);
    if (layout() != nullptr) {
        // Width and height are taken separately: a layout minimum of 700 by 400 gives 700 by 480.
        least = least.expandedTo(layout()->minimumSize());
    }
    setMinimumSize(least);
    return result;
}

CBaseFoodPropertySheetXTP::CBaseFoodPropertySheetXTP(int captionId, int /*unused*/, CBaseFoodInterface* item,
                                                     QWidget* parent, int firstPage)
    : CUlvoPropertySheetXTP(captionId, parent, firstPage), m_pItem(item)
{
}

void CBaseFoodPropertySheetXTP::GetDefaultQuantity(CMeasuredQuantity& quantity) const
{
    quantity.Set(1.0, kWholeItemMeasure);
}

void CUlvoPropertySheetXTP::ShowActivePageHelp()
{
    // A temporary handler lends its ShowHelp for the page's template id; with a page of another
    // class nothing happens.
    if (auto* page = dynamic_cast<CUlvoPropertyPageXTP*>(GetPage(GetActiveIndex())))
        CUlvoDialogHandler(page->GetTemplateId(), 0).ShowHelp();
}
