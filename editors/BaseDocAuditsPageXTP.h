#pragma once
// "Audits": the audit-trail entries of the item an editor sheet edits, in the
// order the item holds them (date and time, owner, comment). The list is
// read again each time the page comes forward, so an entry added meanwhile
// shows.

#include "app/UlvoPropertyPages.h"
#include "platform/toolkit/ReportControl.h"

class CBaseFoodInterface;

// Three fixed columns that never sort; the list scrolls sideways rather than
// squeezing them into the control's width.
class CAuditItemsListReportCtrl : public CXTPReportControl
{
public:
    explicit CAuditItemsListReportCtrl(QWidget* parent = nullptr);
    // The columns, built once; false (with the message shown) when one could
    // not be added.
    bool SetupColumns();
    // One row per entry of the item's audit handler; none without an item.
    void FillRecords(CBaseFoodInterface* item);
};

class CBaseDocAuditsPageXTP : public CUlvoPropertyPageXTP
{
public:
    explicit CBaseDocAuditsPageXTP(bool preview = false, bool newItem = false);

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool RefreshPage() override;
    bool ValidatePageData(CValidationError&) override { return true; }

    virtual CBaseFoodInterface* GetBaseFood() const;
    void FillRecords();
    CAuditItemsListReportCtrl* GetList() const { return m_list; }

protected:
    void CreateControls() override;

private:
    CAuditItemsListReportCtrl* m_list = nullptr;
};
