#pragma once
// Which rows of a tree-shaped report were expanded, and which row was on
// top, kept across a rebuild of the records. A handler saves before it
// clears its records and restores after it has repopulated the control;
// a token ties the restore to its save so that nested or stale restores
// change nothing.

#include "foundation/types/LongVector.h"

class CXTPReportControl;
class CXTPReportRow;
class CReportTreeState;

class ITreeViewReportHandler
{
public:
    virtual ~ITreeViewReportHandler() = default;
    // The key that finds the row again after a rebuild; 0 for none.
    virtual int GetRowKey(CXTPReportRow* row) = 0;
    virtual CReportTreeState& GetExpansionState() = 0;
};

class CReportTreeState
{
public:
    explicit CReportTreeState(ITreeViewReportHandler* handler) : m_handler(handler) {}

    int GetCount() const { return m_keys.GetCount(); }
    // A key added between a save and its restore comes back expanded
    // (the row of an item just added below a collapsed parent).
    void AddKey(int key) { m_keys.Add(key); }
    int GetKeyAt(int index) const { return m_keys.GetAt(index); }
    int GetToken() const { return m_token; }

    // Notes the keys of the expanded rows the control shows. Answers the
    // token for the restore, or -1 (nothing saved) when a save is pending.
    int SaveExpandedRows(CXTPReportControl* control);
    // Collapses all rows, then expands the rows whose keys were saved and
    // whose parents are expanded again; a key is used up once. Nothing
    // happens for -1 or a token that is not the pending one.
    void RestoreExpandedRows(CXTPReportControl* control, int token);
    void RestoreRow(CXTPReportRow* row);

private:
    ITreeViewReportHandler* m_handler;
    CLongVector m_keys;
    int m_token = -1;
};

class CTreeViewReportHandler : public ITreeViewReportHandler
{
public:
    CTreeViewReportHandler() : m_state(this) {}
    CTreeViewReportHandler(const CTreeViewReportHandler&) = delete;
    CTreeViewReportHandler& operator=(const CTreeViewReportHandler&) = delete;
    ~CTreeViewReportHandler() override = default;

    // The item data of the row's first cell (the foodlist item key the
    // foodlist columns store there); 0 for no row or no cell.
    int GetRowKey(CXTPReportRow* row) override;
    CReportTreeState& GetExpansionState() override { return m_state; }

    // Keeps the top row and the expanded rows; answers the token.
    int SaveTreeState(CXTPReportControl* control);
    void RestoreTreeState(CXTPReportControl* control, int token);

private:
    CReportTreeState m_state;
    int m_topRow = -1;
};

// The rows expanded in one control (a stand-alone view's) expanded in
// another of the same rows (a section's): a section mirrors the view.
void MirrorExpandedRows(ITreeViewReportHandler& handler, CXTPReportControl* from, CXTPReportControl* to);
