#pragma once
// The report sections of one document report handler: made for a run's
// section ids with the handler's help, each with its report control, then
// refreshed, printed page after page as one continuous report and joined
// into one export text.

#include "foundation/types/LongVector.h"
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDocumentReportControlView;
class CDocumentReportHandler;
class CReportControl;
class CXTPReportControl;
class CReportSection;
class QWidget;

namespace gdi {
class CDC;
} // namespace gdi
namespace mfc {
struct CPrintInfo;
} // namespace mfc

// A section that mirrors the stand-alone view of its kind: its handler keeps
// the rows the user expanded in the view's control (null: its own rows).
class ITreeViewReportsReportControlSection
{
public:
    virtual ~ITreeViewReportsReportControlSection() = default;
    virtual void SetTreeViewControl(CXTPReportControl* control) = 0;
};

// Whether the section of the id borrows the state of an open stand-alone
// view of its document: the spreadsheets and single-nutrient reports.
bool LendsStandAloneViewState(int sectionId);

// The update hints that refresh only some sections.
constexpr std::uint32_t kPersonDietHint = 1;
constexpr std::uint32_t kPersonExercisesHint = 2;
constexpr std::uint32_t kPersonClinicalHint = 4;

// What PrintPage answers when no further page follows.
constexpr int kNoFurtherPage = -2;

class CReportSectionList
{
public:
    CReportSectionList() = default;
    virtual ~CReportSectionList();
    CReportSectionList(const CReportSectionList&) = delete;
    CReportSectionList& operator=(const CReportSectionList&) = delete;

    // The first section of the id; 74 is looked up as 73 (one section
    // serves the ingredient's yields, measures and costs).
    CReportSection* FindSection(int id) const;
    // The section of the id, made when missing, with its report control
    // (a child of parent); null when it has none (a message says why when
    // the control could not be made).
    virtual CReportSection* CreateSectionControls(int id, CDocumentReportHandler& handler, QWidget* parent);
    // Makes, prepares and refreshes the sections of the ids for a run.
    void CreateSections(gdi::CDC* dc, CDocumentReportHandler& handler, const RECT& rect, QWidget* parent,
                        const CLongVector& ids);
    // The sections the view's document type selects, made, prepared and
    // refreshed for a run; rect receives the area they are laid out in.
    virtual CLongVector CreateSelectedSections(gdi::CDC* dc, CDocumentReportControlView& view, RECT& rect);
    // One page of the whole report: the sections of the run in order, each
    // printing its share until one fills the page. With sectionId only asks
    // which section the page shows (3 when found). -2 when no page follows.
    int PrintPage(gdi::CDC& dc, mfc::CPrintInfo& info, RECT& rect, bool repaginating, bool allSections,
                  int* sectionId);
    void EndPrinting(gdi::CDC* dc, mfc::CPrintInfo* info);
    // The sections' texts in the run's order; empty (after saying so) when
    // no section is selected: nothing is exported then.
    std::string GetSectionsExportText(gdi::CDC* dc, CDocumentReportHandler& handler, const RECT& rect,
                                      QWidget* parent, const CLongVector& ids, int flags);
    // What the texts of the ids' sections hold that is to be said before
    // they are exported, one section's after another's; empty when nothing.
    std::string GetSectionsExportWarnings(CDocumentReportHandler& handler, QWidget* parent,
                                          const CLongVector& ids);
    // Hints 1, 2 and 4 refresh only the person diet (and recipe foodlist),
    // exercises and clinical sections; from a multi-column section on the
    // columns are rebuilt too.
    void RefreshSections(std::uint32_t hint);
    // The calories-and-fats pie chart section of the document type is
    // prepared again, keeping its pages.
    void ReinitializePageSections(gdi::CDC* dc, int documentType, CDocumentReportHandler& handler,
                                  QWidget* view);
    void ApplyReportFont();
    // A section whose control is the owner's own leaves it to the owner.
    virtual void DetachSection(CReportSection& section);

    void SetOwnerControl(CReportControl* control) { m_ownerControl = control; }
    const CLongVector& GetSectionIds() const { return m_ids; }
    int GetCurrentSectionId() const { return m_currentSectionId; }
    void SetCurrentSectionId(int id) { m_currentSectionId = id; }
    int GetSectionCount() const { return static_cast<int>(m_sections.size()); }
    CReportSection* GetSectionAt(int index) const
    {
        return m_sections[static_cast<std::size_t>(index)].get();
    }

private:
    // The open stand-alone view of the section's kind lends its expanded
    // rows and its sort.
    void BorrowStandAloneViewState(CReportSection& section, int id, CDocumentReportHandler& handler);

    CReportControl* m_ownerControl = nullptr;
    std::vector<std::unique_ptr<CReportSection>> m_sections;
    CLongVector m_ids;
    int m_currentSectionId = 0;
};

// The recipe report's list: the Recipe Items section (33) gets the item
// columns the statement languages call for the first time it is printed.
class CRecipeReportSectionList : public CReportSectionList
{
public:
    CRecipeReportSectionList();
    ~CRecipeReportSectionList() override;
    // Name, measure, the statement names, then French and Spanish ones as
    // the preferences show those languages.
    void SetRecipeItemsColumns();
    const std::vector<int>& GetRecipeItemsColumns() const { return m_itemColumns; }
    CLongVector CreateSelectedSections(gdi::CDC* dc, CDocumentReportControlView& view, RECT& rect) override;

private:
    std::vector<int> m_itemColumns;
    CReportSection* m_itemsSectionGiven = nullptr;
};

// A handler whose foodlist display columns a section list chooses.
class IFoodlistDisplayColumnsHandler
{
public:
    virtual ~IFoodlistDisplayColumnsHandler() = default;
    virtual void SetDisplayColumns(std::vector<int> entries) = 0;
};

// The message shown (and nothing exported) when no section is selected.
std::string NoSectionsToExportText();
