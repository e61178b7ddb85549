/*
 * Remembers the expanded rows of a report control by key and expands them again after the rows
 * were rebuilt, or in a second control. Saving fills m_keys and sets m_token; the matching restore
 * uses up the keys and resets the token to -1, which allows the next save. Rows are identified
 * through the handler, so their keys must survive the rebuild.
 */
#include "reports/framework/ReportTreeState.h"

#include "foundation/types/RandomKey.h"
#include "platform/toolkit/ReportControl.h"

int CReportTreeState::SaveExpandedRows(CXTPReportControl* control)
{
    if (m_token != -1) {
        return -1;
    }
    m_keys.RemoveAll();
    if (control != nullptr && m_handler != nullptr) {
        CXTPReportRows* rows = control->GetRows();
        for (int i = 0; i < rows->GetCount(); ++i) {
            CXTPReportRow* row = rows->GetAt(i);
            if (row != nullptr && row->HasChildren() && row->IsExpanded()) {
                m_keys.Add(m_handler->GetRowKey(row));
            }
        }
    }
    m_token = ulvo::CRandomKey().NextKey();
    return m_token;
}

void CReportTreeState::RestoreExpandedRows(CXTPReportControl* control, int token)
{
    if (token == -1 || token != m_token) {
        return;
    }
    if (control != nullptr) {
        CXTPReportRows* rows = control->GetRows();
        if (rows->GetCount() > 0) {
            control->CollapseAll();
            const int topLevel = rows->GetCount();
            int added = 0;
            for (int n = 0; n < topLevel; ++n) {
                // Expanding a row pushes the later top-level rows down. With two of them, if the
                // first opens to show three children, added becomes 3 and the second is read at
                // position 4.
                const int position = n + added;
                if (position >= rows->GetCount() || m_keys.GetCount() == 0) {
                    break;
                }
                const int before = rows->GetCount();
                RestoreRow(rows->GetAt(position));
                added += rows->GetCount() - before;
            }
        }
    }
    m_keys.RemoveAll();
    m_token = -1;
}

void CReportTreeState::RestoreRow(CXTPReportRow* row)
{
    if (m_handler == nullptr || row == nullptr) {
        return;
    }
    const int key = m_handler->GetRowKey(row);
    // The walk stops at a row that was not saved, so keys of rows below it stay unused and are
    // dropped when the restore ends.
    if (!m_keys.HasKey(key)) {
        return;
    }
    row->SetExpanded(true);
    m_keys.Remove(key);
    if (m_keys.GetCount() == 0) {
        return;
    }
    // The child list is copied: expanding a child does not change it, but
    // the row tree is the control's and a copy keeps the walk independent.
    const std::vector<CXTPReportRow*> children = row->GetChilds();
    for (CXTPReportRow* child : children) {
        RestoreRow(child);
        if (m_keys.GetCount() == 0) {
            return;
        }
    }
}

int CTreeViewReportHandler::GetRowKey(CXTPReportRow* row)
{
    if (row == nullptr || row->GetRecord() == nullptr) {
        return 0;
    }
    CXTPReportRecordItem* item = row->GetRecord()->GetItem(0);
    return item != nullptr ? static_cast<int>(item->GetItemData()) : 0;
}

int CTreeViewReportHandler::SaveTreeState(CXTPReportControl* control)
{
    m_topRow = control != nullptr ? control->GetTopRowIndex() : -1;
    return m_state.SaveExpandedRows(control);
}

void CTreeViewReportHandler::RestoreTreeState(CXTPReportControl* control, int token)
{
    // Rows are expanded first, because the top row's index counts the rows shown.
    m_state.RestoreExpandedRows(control, token);
    if (control != nullptr && token != -1) {
        control->SetTopRowIndex(m_topRow < 0 ? 0 : m_topRow);
    }
}

void MirrorExpandedRows(ITreeViewReportHandler& handler, CXTPReportControl* from, CXTPReportControl* to)
{
    if (from == nullptr || to == nullptr || from == to)
        return;
    CReportTreeState& state = handler.GetExpansionState();
    // While another save is pending this token is -1, so the restore does nothing and the pending
    // keys are kept.
    const int token = state.SaveExpandedRows(from);
    state.RestoreExpandedRows(to, token);
}
