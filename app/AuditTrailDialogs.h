#pragma once
// The audit trail of an item: the list kept with every loaded item while the
// audit trail is on (dates in the user's date format), the "New Audit Entry"
// dialog a save shows to take the user's comment, and the list of a label's
// entries.

#include "app/UlvoDialog.h"
#include "foodmodel/AuditItem.h"
#include "foodmodel/AuditList.h"

#include <QString>

#include <memory>
#include <string>

class CBaseFoodInterface;
class QLabel;
class QPlainTextEdit;
class QTreeWidget;

// The audit list the application gives each item.
class CAppAuditList : public CAuditList
{
public:
    std::string GetDateFormat() const override;
    std::string FormatDateTime(const SYSTEMTIME& localTime, const std::string& format) const override;
    std::unique_ptr<CAuditList> CreateNew() const override { return std::make_unique<CAppAuditList>(); }
};

// Dialog 474: the new entry (the item's key, the workstation user, now) and
// the user's comment of at most 400 characters.
class CAuditTrailDialog : public CUlvoDialog
{
public:
    static constexpr int kMaxCommentLength = 400;

    CAuditTrailDialog(CBaseFoodInterface& item, QWidget* parent);
    bool OnInitDialog() override;
    void OnOK() override;

    // The comment typed; after OK.
    const std::string& GetComment() const { return m_comment; }
    // The entry prepared for the item (its comment not yet set).
    const CAuditItem& GetAuditItem() const { return m_entry; }
    const std::string& GetHeading() const { return m_heading; }

protected:
    void CreateControls() override;

private:
    CBaseFoodInterface& m_item;
    CAuditItem m_entry;
    std::string m_heading;
    std::string m_comment;
    QLabel* m_headingLabel = nullptr;
    QPlainTextEdit* m_edit = nullptr;
};

// Dialog 119 "Advanced Label Audits": the label's name and its entries
// (date and time, owner, comment) in list order.
class CLabelViewAuditTrailDialog : public CUlvoDialog
{
public:
    CLabelViewAuditTrailDialog(CBaseFoodInterface& label, QWidget* parent);
    bool OnInitDialog() override;
    QTreeWidget* GetList() const { return m_list; }

protected:
    void CreateControls() override;

private:
    CBaseFoodInterface& m_label;
    QLabel* m_name = nullptr;
    QTreeWidget* m_list = nullptr;
};
