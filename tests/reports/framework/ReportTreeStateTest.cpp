// The tree state of tree-shaped reports: the expanded rows and the top row
// come back after the records are rebuilt, tied to the token of their save.

#include "reports/framework/ReportTreeState.h"

#include "platform/toolkit/ReportControl.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <set>
#include <utility>
#include <vector>

namespace {

// key, parent key (0 for a top-level row), in the order the rows are added.
using Tree = std::vector<std::pair<int, int>>;

// 10 ─ 11 ─ 12      20 ─ 21      30      40 ─ 41
//    └ 13
const Tree kTree = {{10, 0}, {11, 10}, {12, 11}, {13, 10}, {20, 0}, {21, 20}, {30, 0}, {40, 0}, {41, 40}};

class TreeHandler : public CTreeViewReportHandler
{
};

// Clears the control and adds the records of the tree, all collapsed.
void Build(CXTPReportControl& control, const Tree& tree)
{
    control.ResetContent(false);
    std::vector<std::pair<int, CXTPReportRecord*>> made;
    for (const auto& [key, parent] : tree) {
        auto* record = new CXTPReportRecord;
        record->AddItem(new CXTPReportRecordItemText(QString::number(key)))->SetItemData(key);
        CXTPReportRecord* parentRecord = nullptr;
        for (const auto& [madeKey, madeRecord] : made) {
            if (madeKey == parent) {
                parentRecord = madeRecord;
            }
        }
        if (parentRecord == nullptr) {
            control.AddRecord(record);
        } else {
            parentRecord->GetChilds()->Add(record);
        }
        made.emplace_back(key, record);
    }
    control.Populate();
}

CXTPReportRow* FindRow(CXTPReportControl& control, int key, TreeHandler& handler)
{
    CXTPReportRows* rows = control.GetRows();
    for (int i = 0; i < rows->GetCount(); ++i) {
        if (handler.GetRowKey(rows->GetAt(i)) == key) {
            return rows->GetAt(i);
        }
    }
    return nullptr;
}

void Expand(CXTPReportControl& control, TreeHandler& handler, const std::vector<int>& keys)
{
    for (int key : keys) {
        CXTPReportRow* row = FindRow(control, key, handler);
        ASSERT_NE(row, nullptr) << key;
        row->SetExpanded(true);
    }
}

std::set<int> ExpandedKeys(CXTPReportControl& control, TreeHandler& handler)
{
    std::set<int> keys;
    CXTPReportRows* rows = control.GetRows();
    for (int i = 0; i < rows->GetCount(); ++i) {
        if (rows->GetAt(i)->HasChildren() && rows->GetAt(i)->IsExpanded()) {
            keys.insert(handler.GetRowKey(rows->GetAt(i)));
        }
    }
    return keys;
}

class ReportTreeStateTest : public ::testing::Test
{
protected:
    ReportTreeStateTest()
    {
        control.AddColumn(new CXTPReportColumn(0, QStringLiteral("Item"), 100));
        control.resize(300, 400);
    }
    CXTPReportControl control;
    TreeHandler handler;
};

} // namespace

TEST_F(ReportTreeStateTest, ExpandedRowsComeBackAfterARebuild)
{
    struct Case
    {
        const char* name;
        std::vector<int> expandedBefore;
        Tree rebuilt;
        std::vector<int> addedKeys; // added to the state after the save
        std::set<int> expandedAfter;
    };
    const Tree withoutTwenty = {{10, 0}, {11, 10}, {12, 11}, {13, 10}, {30, 0}, {40, 0}, {41, 40}};
    const Tree itemAdded = {{10, 0},  {11, 10}, {12, 11}, {13, 10}, {20, 0},
                            {21, 20}, {22, 21}, {30, 0},  {40, 0},  {41, 40}};
    const std::vector<Case> cases = {
        {"nested and later top-level rows", {10, 11, 40}, kTree, {}, {10, 11, 40}},
        {"nothing expanded", {}, kTree, {}, {}},
        // The child's key alone does not open its collapsed parent.
        {"child without its parent", {20}, kTree, {11}, {20}},
        {"row gone after the rebuild", {20, 40}, withoutTwenty, {}, {40}},
        // A key added between save and restore opens the row of a new child.
        {"key added for a new item", {20}, itemAdded, {21}, {20, 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(control, kTree);
        Expand(control, handler, c.expandedBefore);
        const int token = handler.SaveTreeState(&control);
        ASSERT_NE(token, -1);
        for (int key : c.addedKeys) {
            handler.GetExpansionState().AddKey(key);
        }
        Build(control, c.rebuilt);
        handler.RestoreTreeState(&control, token);
        EXPECT_EQ(ExpandedKeys(control, handler), c.expandedAfter);
        EXPECT_EQ(handler.GetExpansionState().GetCount(), 0);
        EXPECT_EQ(handler.GetExpansionState().GetToken(), -1);
    }
}

TEST_F(ReportTreeStateTest, AStaleTokenOrASecondSaveChangesNothing)
{
    Build(control, kTree);
    Expand(control, handler, {10});
    const int token = handler.SaveTreeState(&control);
    ASSERT_NE(token, -1);
    // A nested save while one is pending keeps the first.
    EXPECT_EQ(handler.SaveTreeState(&control), -1);

    Build(control, kTree);
    Expand(control, handler, {40});
    for (int stale : {-1, token + 1}) {
        handler.RestoreTreeState(&control, stale);
        EXPECT_EQ(ExpandedKeys(control, handler), std::set<int>({40})) << stale;
    }
    // The pending save is still the one restored.
    handler.RestoreTreeState(&control, token);
    EXPECT_EQ(ExpandedKeys(control, handler), std::set<int>({10}));
    // Once restored, the same token is stale and a new save is possible.
    Expand(control, handler, {20});
    handler.RestoreTreeState(&control, token);
    EXPECT_EQ(ExpandedKeys(control, handler), std::set<int>({10, 20}));
    const int next = handler.SaveTreeState(&control);
    EXPECT_NE(next, -1);
    handler.RestoreTreeState(&control, next);
}

TEST_F(ReportTreeStateTest, ADuplicateKeyOpensOnlyTheFirstRowFound)
{
    // The same food twice in a recipe: both rows carry the same key.
    const Tree twice = {{50, 0}, {51, 50}, {60, 0}, {50, 0}, {52, 50}};
    Build(control, twice);
    control.GetRows()->GetAt(0)->SetExpanded(true);
    const int token = handler.SaveTreeState(&control);
    Build(control, twice);
    handler.RestoreTreeState(&control, token);
    CXTPReportRows* rows = control.GetRows();
    ASSERT_EQ(rows->GetCount(), 4);
    EXPECT_TRUE(rows->GetAt(0)->IsExpanded());
    EXPECT_FALSE(rows->GetAt(3)->IsExpanded());
    EXPECT_EQ(handler.GetRowKey(nullptr), 0);
}

TEST_F(ReportTreeStateTest, TheTopRowComesBack)
{
    Tree many;
    for (int key = 1; key <= 60; ++key) {
        many.emplace_back(key, 0);
    }
    control.resize(200, 120);
    control.show();
    Build(control, many);
    control.SetTopRowIndex(20);
    QApplication::processEvents();
    const int top = control.GetTopRowIndex();
    ASSERT_GT(top, 0);
    const int token = handler.SaveTreeState(&control);
    Build(control, many);
    control.SetTopRowIndex(0);
    QApplication::processEvents();
    handler.RestoreTreeState(&control, token);
    QApplication::processEvents();
    EXPECT_EQ(control.GetTopRowIndex(), top);
    control.hide();
}

TEST_F(ReportTreeStateTest, ASectionMirrorsTheRowsExpandedInAStandAloneView)
{
    CXTPReportControl view;
    view.AddColumn(new CXTPReportColumn(0, QStringLiteral("Item"), 100));
    Build(view, kTree);
    Expand(view, handler, {10, 11, 40});
    Build(control, kTree);
    Expand(control, handler, {20});
    MirrorExpandedRows(handler, &view, &control);
    EXPECT_EQ(ExpandedKeys(control, handler), (std::set<int>{10, 11, 40}));
    EXPECT_EQ(ExpandedKeys(view, handler), (std::set<int>{10, 11, 40}));
    EXPECT_EQ(handler.GetExpansionState().GetToken(), -1);
    // Without a view, or onto itself, nothing changes.
    MirrorExpandedRows(handler, nullptr, &control);
    MirrorExpandedRows(handler, &control, &control);
    EXPECT_EQ(ExpandedKeys(control, handler), (std::set<int>{10, 11, 40}));
}
