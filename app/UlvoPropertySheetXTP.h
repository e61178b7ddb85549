#pragma once
// The two sheets every tabbed or listed editor of the program stands on.
//
// CUlvoPropertySheetXTP: the preferences sheet, the Modify Database sheet and
// the item editors share it. It finds a page by its dialog template and keeps
// the sheet from being dragged smaller than 640 by 480 pixels.
//
// CBaseFoodPropertySheetXTP: the sheets that edit one database item. It keeps
// the item (borrowed from the editor's document) and says with which amount a
// page starts a new entry.

#include "platform/mfc/PropertySheet.h"

#include <string>

class CBaseFoodInterface;
class CMeasuredQuantity;

class CUlvoPropertySheetXTP : public mfc::CPropertySheet
{
    KORVANA_DECLARE_DYNAMIC(CUlvoPropertySheetXTP)
public:
    static constexpr int kMinimumWidth = 640;
    static constexpr int kMinimumHeight = 480;

    CUlvoPropertySheetXTP(int captionId, QWidget* parent, int firstPage = 0);
    CUlvoPropertySheetXTP(const std::string& caption, QWidget* parent, int firstPage = 0);
    ~CUlvoPropertySheetXTP() override;

    // Activates the first page built on the template whose id is the low 16
    // bits of the argument (callers may pass a command id with flags above);
    // non-zero on success, 0 when no page has it (the active page stays).
    int SetActivePageById(int templateId);
    // The help topic of the page in front (F1).
    void ShowActivePageHelp();

    bool OnInitDialog() override;
};

class CBaseFoodPropertySheetXTP : public CUlvoPropertySheetXTP
{
    KORVANA_DECLARE_DYNAMIC(CBaseFoodPropertySheetXTP)
public:
    // The second argument is not used; editors pass it for their own reasons.
    CBaseFoodPropertySheetXTP(int captionId, int unused, CBaseFoodInterface* item, QWidget* parent,
                              int firstPage = 0);

    // The amount a page starts a new entry with: the whole item (1.0 of
    // measure 99). The recipe editor gives its own.
    virtual void GetDefaultQuantity(CMeasuredQuantity& quantity) const;

    CBaseFoodInterface* GetItem() const { return m_pItem; }

private:
    CBaseFoodInterface* m_pItem;
};
