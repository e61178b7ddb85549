#pragma once
// "Blend Items": which foods of the label's recipes the supplement-facts
// panel shows as proprietary blends. The label's recipes are the top rows,
// their ingredients and sub-recipes below with a check box each (the
// candidates), and a sub-recipe's own items one level further down for
// information. A food used by several of the label's recipes is one
// candidate: ticking either of its rows ticks both. With more than one
// recipe on the panel, a column per recipe marks which recipes use each
// candidate.

#include "platform/mfc/Dialog.h"

#include <vector>

class CLabelInterface;
class CXTPReportControl;
class CXTPReportRecord;
class CFoodlist;
class CFoodlistItem;

struct SBlendCandidate
{
    int foodKey = -1;
    int isBlend = 0;
    // One flag per displayed label item: 1 when that item's recipe uses the food.
    std::vector<int> belongsTo;
};

class CBlendsReportHandler
{
public:
    explicit CBlendsReportHandler(CLabelInterface& label);

    // 2 with one recipe on the panel, else one more per recipe.
    int GetColumnCount() const;
    void FillReport(CXTPReportControl& report);
    // Flips the candidate's choice; false when there is none for the food.
    bool ToggleCandidate(int foodKey);

    int GetCandidateCount() const { return static_cast<int>(m_candidates.size()); }
    const SBlendCandidate& GetCandidate(int index) const
    {
        return m_candidates[static_cast<std::size_t>(index)];
    }
    const std::vector<SBlendCandidate>& GetCandidates() const { return m_candidates; }
    int FindCandidate(int foodKey) const;
    CLabelInterface& GetLabel() const { return m_label; }

private:
    // The recipe the label item shows, or null.
    CFoodlist* GetItemRecipe(int index) const;
    void BuildCandidates();
    // Whether the label's options hold a blend of the food.
    bool IsBlend(int foodKey) const;
    CXTPReportRecord* MakeRecord(const CFoodlistItem& item, int level, int foodKey);
    // The candidate rows of a food, so that both ticks follow one choice.
    std::vector<CXTPReportRecord*> m_candidateRows;
    CLabelInterface& m_label;
    std::vector<SBlendCandidate> m_candidates;
    int m_displayCount = 0;
};

class CBlendDialog : public mfc::CDialog
{
public:
    CBlendDialog(CLabelInterface& label, QWidget* parent);

    bool OnInitDialog() override;

    CBlendsReportHandler& GetHandler() { return m_handler; }
    CXTPReportControl* GetReport() const { return m_report; }
    // The check box of a candidate row was clicked.
    void OnItemChecked(CXTPReportRecord* record);

protected:
    void CreateControls() override;

private:
    CBlendsReportHandler m_handler;
    CXTPReportControl* m_report = nullptr;
};

// After OK: unticked candidates lose their blends, newly ticked ones get a
// blend with an item per ingredient of their recipe; the other supplement
// items and the blends kept stay where they are.
void ApplyBlendSelection(CLabelInterface& label, const std::vector<SBlendCandidate>& candidates);
