/*
 * Builds the report sections a run asks for and takes them through printing, text export and
 * refresh. CreateSections fills m_ids with the run's order, while m_sections owns the section
 * objects and keeps them for later runs to reuse. PrintPage, EndPrinting and the export text walk
 * m_ids, so CreateSections has to come first, and EndPrinting before another run replaces the ids.
 * RefreshSections and ApplyReportFont walk m_sections instead. The recipe list at the end adds
 * display columns to one section.
 */
#include "reports/framework/ReportSectionList.h"

#include "foodmodel/Recipe.h"
#include "foundation/types/Codes.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/MessageBox.h"
#include "reports/framework/DocumentReportHandler.h"
#include "reports/framework/FoodlistColumns.h"
#include "reports/framework/ReportControlView.h"
#include "reports/framework/ReportDocumentHandlers.h"
#include "reports/framework/ReportSection.h"
#include "settings/Preferences.h"

#include <QGuiApplication>

#include <new>

namespace {

constexpr int kIngredientYieldsSection = 73;
constexpr int kIngredientCostsSection = 74;
constexpr int kPreparationMethodSection = 37;
constexpr int kPreparationInstructionsSection = 38;
constexpr int kRecipeMyPlateSection = 56;
constexpr int kPersonDietSection = 5;
constexpr int kRecipeItemsSection = 33;
constexpr int kReportControlId = 100;

// Sections whose child rows are sorted with their parents.
bool SortsChildRows(int id)
{
    switch (id) {
    case 5:
    case 6:
    case 7:
    case 13:
    case 32:
    case 42:
    case 43:
    case 47:
    case 48:
        return true;
    default:
        return false;
    }
}

bool IsMultiColumnSection(int id)
{
    return id == 14 || id == 49;
}

// Whether a hint of 1, 2 or 4 refreshes the section.
bool RefreshedByPartialHint(std::uint32_t hint, int id)
{
    // The hints are compared as whole values, not as bits: 3, for instance, matches no case and
    // refreshes everything.
    switch (hint) {
    case kPersonDietHint:
        return id == kPersonDietSection || id == 32;
    case kPersonExercisesHint:
        return id == 6;
    case kPersonClinicalHint:
        return id == 7;
    default:
        return true;
    }
}

// A recipe document without a compare profile cannot show MyPlate.
bool LacksCompareProfile(CDocumentReportHandler& handler)
{
    // Any other handler, or one without a document, answers false, so nothing is skipped for it.
    // The value put in kind is not used.
    auto* recipeHandler = dynamic_cast<CReportRecipeDocumentHandler*>(handler.GetDocumentHandler());
    if (recipeHandler == nullptr || recipeHandler->GetRecipeDocument() == nullptr)
        return false;
    auto* recipe = dynamic_cast<CRecipe*>(recipeHandler->GetRecipe());
    int kind = 0;
    return recipe == nullptr || !recipe->GetCompareType(kind);
}

// Qt keeps override cursors on a stack, so each set needs exactly one restore. A copy would
// restore twice, hence the deleted copying.
class CWaitCursor
{
public:
    CWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

} // namespace

bool LendsStandAloneViewState(int sectionId)
{
    switch (sectionId) {
    case 13:
    case 15:
    case 47:
    case 48:
    case 50:
        return true;
    default:
        return false;
    }
}

std::string NoSectionsToExportText()
{
    return "No Report Sections are selected to export. See Tools > Preferences > Reports.";
}

CReportSectionList::~CReportSectionList()
{
    for (const auto& section : m_sections)
        DetachSection(*section);
}

void CReportSectionList::DetachSection(CReportSection& section)
{
    // The owner's control is only lent to the section, so its pointer is cleared. A section with
    // another control keeps it.
    auto* controlSection = dynamic_cast<CReportControlSection*>(&section);
    if (controlSection != nullptr && m_ownerControl != nullptr &&
        controlSection->GetReportControl() == m_ownerControl)
        controlSection->SetReportControl(nullptr);
}

CReportSection* CReportSectionList::FindSection(int id) const
{
    const int wanted = id == kIngredientCostsSection ? kIngredientYieldsSection : id;
    for (const auto& section : m_sections) {
        if (section->GetId() == wanted)
            return section.get();
    }
    return nullptr;
}

// Finds or makes the section, then adopts the control its own report handler already has, and only
// failing that makes a new one. A section that has its control is returned unchanged, so repeated
// calls do no harm. If no control can be made, the section still stays in the list and the next
// call tries again.
CReportSection* CReportSectionList::CreateSectionControls(int id, CDocumentReportHandler& handler,
                                                          QWidget* parent)
{
    CReportSection* section = FindSection(id);
    if (section == nullptr) {
        if (CReportSection* made = handler.CreateSection(id)) {
            m_sections.emplace_back(made);
            section = made;
        }
    }
    auto* controlSection = dynamic_cast<CReportControlSection*>(section);
    if (section == nullptr || !section->HasControl() || controlSection == nullptr ||
        controlSection->GetReportControl() != nullptr)
        return section;
    CReportControlHandler* own = section->GetReportHandler();
    if (own != nullptr && own->GetReportControl() != nullptr) {
        controlSection->SetReportControl(dynamic_cast<CReportControl*>(own->GetReportControl()));
        if (controlSection->GetReportControl() != nullptr)
            return section;
    }
    CReportControl* control = handler.CreateReportControl(id);
    if (control == nullptr) {
        mfc::AfxMessageBox("Failed to allocate report section report control.",
                           mfc::MB_OK | mfc::MB_ICONERROR, parent);
        return nullptr;
    }
    control->setParent(parent);
    control->setObjectName(QStringLiteral("ReportControl%1").arg(kReportControlId));
    control->setGeometry(0, 0, 0, 0);
    // The section controls serve printing and export; they are never shown.
    control->hide();
    if (SortsChildRows(id))
        control->SetSortRecordChilds(true);
    // SetupReportControl is given no control, so the section must hold it first. The handler is
    // attached in between, unless it already has one.
    controlSection->SetReportControl(control);
    if (own != nullptr && own->GetReportControl() == nullptr)
        own->Attach(control, handler.GetDocument(), parent);
    controlSection->SetupReportControl();
    return section;
}

void CReportSectionList::CreateSections(gdi::CDC* dc, CDocumentReportHandler& handler, const RECT& rect,
                                        QWidget* parent, const CLongVector& ids)
{
    // The ids are collected anew as their sections are made. Selecting 37 and 56 for a recipe
    // without a profile leaves 37 and 38, provided both sections can be made.
    m_ids.RemoveAll();
    for (int i = 0; i < ids.GetCount(); ++i) {
        std::vector<int> run{ids.GetAt(i)};
        // The preparation instructions always follow the method.
        if (run.front() == kPreparationMethodSection)
            run.push_back(kPreparationInstructionsSection);
        for (const int id : run) {
            if (id == kRecipeMyPlateSection && LacksCompareProfile(handler)) {
                // Said for the print itself, not again for the page count before it.
                if (!handler.GetPrintOptions().IsCounting())
                    mfc::AfxMessageBox(
                        "You must select a profile to view the My Plate report. Skipping report.", mfc::MB_OK,
                        parent);
                continue;
            }
            CReportSection* section = CreateSectionControls(id, handler, parent);
            if (section == nullptr)
                continue;
            // With 37 and 38 both selected, 38 comes up twice; keeping one entry prevents it from
            // being printed twice.
            m_ids.AddUnique(id);
            // The refresh comes last so that it runs with the width, the extra value and any
            // borrowed state already in place.
            section->BeginPrinting(dc, handler.GetDocument(), rect.right - rect.left, parent);
            if (id == kPersonDietSection) {
                if (CReportControlHandler* own = section->GetReportHandler())
                    own->SetExtraValue(1);
            } else if (LendsStandAloneViewState(id)) {
                BorrowStandAloneViewState(*section, id, handler);
            }
            section->Refresh(kUpdateColumnsHint);
        }
    }
}

void CReportSectionList::BorrowStandAloneViewState(CReportSection& section, int id,
                                                   CDocumentReportHandler& handler)
{
    // The first view showing the same section id is the lender. It is looked up for each run,
    // because sections outlive a run and views may not.
    CReportsReportControlView* lender = nullptr;
    if (mfc::CDocument* document = handler.GetDocument()) {
        for (mfc::CView* view : document->GetViews()) {
            auto* standAlone = dynamic_cast<CReportsReportControlView*>(view);
            if (standAlone != nullptr && standAlone->GetReportSectionId() == id) {
                lender = standAlone;
                break;
            }
        }
    }
    CReportControl* lent = lender != nullptr ? lender->GetReportControl() : nullptr;
    // Passed on even when null, so that a control lent for an earlier run is let go.
    if (auto* mirror = dynamic_cast<ITreeViewReportsReportControlSection*>(&section))
        mirror->SetTreeViewControl(lent);
    auto* controlSection = dynamic_cast<CReportControlSection*>(&section);
    if (lent != nullptr && controlSection != nullptr && controlSection->GetReportControl() != nullptr) {
        controlSection->GetReportControl()->SetSortColumn(lent->GetSortColumn());
        controlSection->GetReportControl()->SetSortAscending(lent->IsSortAscending());
    }
}

CLongVector CReportSectionList::CreateSelectedSections(gdi::CDC* dc, CDocumentReportControlView& view,
                                                       RECT& rect)
{
    // The answer is the view's selection, not the run's list: for 37 the run also holds 38, and a
    // skipped section is still in the answer.
    const CLongVector ids = view.GetPrintSectionIds(view.GetDocumentType());
    CDocumentReportHandler* handler = view.GetDocumentReportHandler();
    if (ids.GetCount() > 0 && handler != nullptr) {
        // The sections lay out their rows by the report font, not a page.
        rect = RECT{0, 0, 0, 0};
        CreateSections(dc, *handler, rect, &view, ids);
    }
    return ids;
}

int CReportSectionList::PrintPage(gdi::CDC& dc, mfc::CPrintInfo& info, RECT& rect, bool repaginating,
                                  bool allSections, int* sectionId)
{
    const CWaitCursor wait;
    const int top = rect.top;
    int result = -1;
    bool yieldsMet = false;
    CReportSection* last = nullptr;
    // Each page starts again from the first id. The page's upper edge is kept in top, so a
    // different rect.top shows that an earlier section has already used part of the page.
    for (int i = 0; i < m_ids.GetCount(); ++i) {
        const int id = m_ids.GetAt(i);
        // Both ids lead to the same section, so 74 is passed over after 73 to avoid printing it
        // twice. On its own, 74 prints that section when costs are shown.
        if (id == kIngredientCostsSection && (!ReportPreferences().ShowCost || yieldsMet))
            continue;
        if (id == kIngredientYieldsSection)
            yieldsMet = true;
        CReportSection* section = FindSection(id);
        if (section == nullptr)
            continue;
        // Set before the content test, so that a run whose sections are all skipped still has a
        // last one and can end below.
        last = section;
        if (!section->HasContent() || (!allSections && !section->IsSelected(0))) {
            section->SetIncluded(false);
            continue;
        }
        if (section->IsPageSection()) {
            // A page section needs a fresh page. If top is 100 and earlier sections moved rect.top
            // to 400, this page ends and the section waits for the next.
            if (rect.top != top)
                return -1;
            section->SetMayStart(true);
        }
        result = -1;
        const int step = section->PrintSectionPage(dc, info, rect, repaginating, top, result, sectionId);
        if (sectionId != nullptr) {
            // A query goes on through the sections until one is found; a full page does not stop
            // it.
            if (step == kSectionFound)
                return kSectionFound;
            continue;
        }
        if (step == kSectionPageFull)
            return result;
    }
    if (m_ids.GetCount() == 0)
        return kNoFurtherPage;
    // The report is over once the last section has an end page or was left out. Only a
    // repaginating pass answers kNoFurtherPage for that. It also settles the page count: ending on
    // page 7 turns a maximum of 65535 into 7, while any other maximum stays.
    if (last != nullptr && (last->GetEndPage() != 0 || !last->IsIncluded())) {
        if (repaginating) {
            if (info.m_nMaxPage == 65535)
                info.m_nMaxPage = info.m_nCurPage;
            result = kNoFurtherPage;
        }
    }
    return result;
}

void CReportSectionList::EndPrinting(gdi::CDC* dc, mfc::CPrintInfo* info)
{
    // Goes by the run's ids, so sections kept from earlier runs are left alone. The extra value
    // CreateSections set to 1 returns to 0 here.
    for (int i = 0; i < m_ids.GetCount(); ++i) {
        CReportSection* section = FindSection(m_ids.GetAt(i));
        if (section == nullptr)
            continue;
        if (section->GetId() == kPersonDietSection) {
            if (CReportControlHandler* own = section->GetReportHandler())
                own->SetExtraValue(0);
        }
        section->EndPrinting(dc, info);
    }
}

std::string CReportSectionList::GetSectionsExportText(gdi::CDC* dc, CDocumentReportHandler& handler,
                                                      const RECT& rect, QWidget* parent,
                                                      const CLongVector& ids, int flags)
{
    CreateSections(dc, handler, rect, parent, ids);
    // Testing m_ids instead of ids brings up the message also when sections were selected but none
    // of them could be made or all were skipped.
    if (m_ids.GetCount() == 0) {
        mfc::AfxMessageBox(NoSectionsToExportText(), mfc::MB_OK, parent);
        return {};
    }
    std::string text;
    for (int i = 0; i < m_ids.GetCount(); ++i) {
        if (CReportSection* section = FindSection(m_ids.GetAt(i)))
            text += section->GetExportText(flags);
    }
    EndPrinting(dc, nullptr);
    return text;
}

std::string CReportSectionList::GetSectionsExportWarnings(CDocumentReportHandler& handler, QWidget* parent,
                                                          const CLongVector& ids)
{
    // Sections are made here without being prepared for printing and without touching m_ids; a
    // later export reuses them. Warnings A and B are joined as A, a blank line, then B.
    std::string text;
    for (int i = 0; i < ids.GetCount(); ++i) {
        // The export skips this section without a profile (and says so).
        if (ids.GetAt(i) == kRecipeMyPlateSection && LacksCompareProfile(handler))
            continue;
        CReportSection* section = CreateSectionControls(ids.GetAt(i), handler, parent);
        const std::string warning = section != nullptr ? section->GetExportWarning() : std::string();
        if (!warning.empty())
            text += (text.empty() ? std::string() : std::string("\n\n")) + warning;
    }
    return text;
}

void CReportSectionList::RefreshSections(std::uint32_t hint)
{
    // Each Refresh runs with m_currentSectionId naming its section, so that GetCurrentSectionId
    // answers correctly meanwhile. The former id is put back at the end.
    const int saved = m_currentSectionId;
    ApplyReportFont();
    for (const auto& section : m_sections) {
        auto* controlSection = dynamic_cast<CReportControlSection*>(section.get());
        if (controlSection == nullptr)
            continue;
        const int id = section->GetId();
        if ((hint == kPersonDietHint || hint == kPersonExercisesHint || hint == kPersonClinicalHint) &&
            !RefreshedByPartialHint(hint, id))
            continue;
        // The parameter itself is changed, which carries the column rebuild over to the sections
        // that follow. Hints 1, 2 and 4 never get here for 14 or 49, since the test above passes
        // them over.
        if (IsMultiColumnSection(id))
            hint = kUpdateColumnsHint;
        m_currentSectionId = id;
        controlSection->Refresh(hint);
    }
    m_currentSectionId = saved;
}

void CReportSectionList::ReinitializePageSections(gdi::CDC* dc, int documentType,
                                                  CDocumentReportHandler& handler, QWidget* view)
{
    const int id = documentType == ulvo::kDataRecipe ? 52 : documentType == ulvo::kDataPerson ? 17 : 0;
    if (id == 0 || !m_ids.HasKey(id))
        return;
    CReportSection* section = FindSection(id);
    if (section == nullptr)
        return;
    // The pages are read before BeginPrinting and written back after it, so that preparing the
    // section anew does not lose its place in the report.
    const unsigned start = section->GetStartPage();
    const unsigned end = section->GetEndPage();
    section->BeginPrinting(dc, handler.GetDocument(), 0, view);
    section->SetStartPageNumber(start);
    section->SetEndPage(end);
}

void CReportSectionList::ApplyReportFont()
{
    for (const auto& section : m_sections) {
        if (auto* controlSection = dynamic_cast<CReportControlSection*>(section.get()))
            controlSection->ApplyReportFont();
    }
}

CRecipeReportSectionList::CRecipeReportSectionList()
{
    SetRecipeItemsColumns();
}

CRecipeReportSectionList::~CRecipeReportSectionList() = default;

void CRecipeReportSectionList::SetRecipeItemsColumns()
{
    // Assigning replaces the old list, so calling this again adds no duplicates. With both
    // languages shown there are eight entries: four, then two for each language.
    m_itemColumns = {kFoodlistColumnItemName, kFoodlistColumnPercentWeight, kFoodlistColumnAlternateName,
                     kFoodlistColumnAlternateText};
    if (ReportPreferences().ShowFrench) {
        m_itemColumns.push_back(kFoodlistColumnFrenchName);
        m_itemColumns.push_back(kFoodlistColumnFrenchText);
    }
    if (ReportPreferences().ShowSpanish) {
        m_itemColumns.push_back(kFoodlistColumnSpanishName);
        m_itemColumns.push_back(kFoodlistColumnSpanishText);
    }
}

CLongVector CRecipeReportSectionList::CreateSelectedSections(gdi::CDC* dc, CDocumentReportControlView& view,
                                                             RECT& rect)
{
    CLongVector ids = CReportSectionList::CreateSelectedSections(dc, view, rect);
    CReportSection* items = ids.HasKey(kRecipeItemsSection) ? FindSection(kRecipeItemsSection) : nullptr;
    if (items == nullptr || items == m_itemsSectionGiven)
        return ids;
    // The base class has already prepared and refreshed the section with its former columns, so
    // both steps are repeated after the change. Remembering the section limits this to once;
    // columns changed later do not reach it from here.
    if (auto* columns = dynamic_cast<IFoodlistDisplayColumnsHandler*>(items->GetReportHandler())) {
        columns->SetDisplayColumns(m_itemColumns);
        m_itemsSectionGiven = items;
        CDocumentReportHandler* handler = view.GetDocumentReportHandler();
        items->BeginPrinting(dc, handler != nullptr ? handler->GetDocument() : nullptr,
                             rect.right - rect.left, &view);
        items->Refresh(kUpdateColumnsHint);
    }
    return ids;
}
