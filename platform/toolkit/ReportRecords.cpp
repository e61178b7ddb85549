/*
 * Holds the report's data as a tree: a record owns its items and a list of child records, and
 * items and records keep links back to what holds them. Add and AddItem set those links, and
 * GetIndex and the stored record indexes depend on them. Lookups by index return null when out of
 * range.
 */
#include "platform/toolkit/ReportControl.h"

// ---------------------------------------------------------------- items

QString CXTPReportRecordItem::GetCaption(const CXTPReportColumn*) const
{
    return caption_;
}

void CXTPReportRecordItem::SetCaption(const QString& caption)
{
    caption_ = caption;
}

// Returns below, equal to or above zero. Priorities count before captions once either item has
// one, and -1, meaning none, sorts as a number: -1 against 3 gives -1. Equal priorities fall
// through to the captions, compared without regard to case.
int CXTPReportRecordItem::Compare(const CXTPReportColumn* column, const CXTPReportRecordItem* other) const
{
    if (other == nullptr) {
        return 1;
    }
    if (sortPriority_ != -1 || other->sortPriority_ != -1) {
        if (sortPriority_ != other->sortPriority_) {
            return sortPriority_ < other->sortPriority_ ? -1 : 1;
        }
    }
    return QString::compare(GetCaption(column), other->GetCaption(column), Qt::CaseInsensitive);
}

void CXTPReportRecordItem::OnEditChanged(const QString& text)
{
    SetCaption(text);
}

int CXTPReportRecordItem::GetIndex() const
{
    return record_ == nullptr ? -1 : record_->IndexOf(this);
}

// ---------------------------------------------------------------- records

CXTPReportRecord* CXTPReportRecords::Add(CXTPReportRecord* record)
{
    // Takes over the record, which must not be null or owned elsewhere. The index is read before
    // the record is appended, so the first one gets 0.
    record->parent_ = owner_;
    record->index_ = GetCount();
    records_.emplace_back(record);
    return record;
}

CXTPReportRecord* CXTPReportRecords::GetAt(int index) const
{
    if (index < 0 || index >= GetCount()) {
        return nullptr;
    }
    return records_[static_cast<size_t>(index)].get();
}

void CXTPReportRecords::RemoveAt(int index)
{
    if (index < 0 || index >= GetCount()) {
        return;
    }
    records_.erase(records_.begin() + index);
    // Later records move down one place, so their stored indexes are renumbered: after removing 1
    // of four, the old 2 and 3 become 1 and 2.
    for (int i = index; i < GetCount(); ++i) {
        records_[static_cast<size_t>(i)]->index_ = i;
    }
}

CXTPReportRecord::CXTPReportRecord() : children_(this) {}

CXTPReportRecord::~CXTPReportRecord() = default;

CXTPReportRecordItem* CXTPReportRecord::AddItem(CXTPReportRecordItem* item)
{
    // The link back lets the item find its own index. Items are found by the position they were
    // added at.
    item->record_ = this;
    items_.emplace_back(item);
    return item;
}

CXTPReportRecordItem* CXTPReportRecord::GetItem(int index) const
{
    if (index < 0 || index >= GetItemCount()) {
        return nullptr;
    }
    return items_[static_cast<size_t>(index)].get();
}

int CXTPReportRecord::IndexOf(const CXTPReportRecordItem* item) const
{
    // Compares addresses, not contents, so two items with equal captions stay distinct.
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].get() == item) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
