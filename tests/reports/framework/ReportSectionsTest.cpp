// Report sections and section lists: the page step of one section, the
// section list's run (id expansion, one section for ingredient ids 73 and
// 74, page sections at the top of a page, the end of the report), the
// refresh hints, the empty export, and control sections printed through the
// report printer (title kept with its first rows, " cont." on continued
// pages, the sort a rebuild keeps).

#include "platform/mfc/DocView.h"
#include "platform/mfc/MessageBox.h"
#include "printing/RecordingDC.h"
#include "printing/ReportControlPrintSource.h"
#include "printing/ReportSectionCatalogue.h"
#include "reports/framework/DocumentReportHandler.h"
#include "reports/framework/ReportControlView.h"
#include "reports/framework/ReportDocumentHandlers.h"
#include "reports/framework/ReportSection.h"
#include "reports/framework/ReportSectionList.h"
#include "tests/reports/framework/ReportPreferencesScope.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace reports_test;

namespace {

// A section whose answers the test sets: whether it may start, on which
// pages its body finishes; it records the pages its body printed and the
// refresh hints it got.
class FakeSection : public CReportSection
{
public:
    // The flags go to the base constructor, which may add to them according to the id, so GetFlags
    // need not give back what the test passed.
    FakeSection(int id, int flags) : CReportSection(id, "Section " + std::to_string(id), flags) {}
    bool CanStartOnPage(gdi::CDC& dc, mfc::CPrintInfo& info, RECT& rect, int& result) override
    {
        // With canStart off the base check is not run and the result stays untouched. With it on
        // the base rules still apply, so a page section can refuse a page that is already in use.
        return canStart && CReportSection::CanStartOnPage(dc, info, rect, result);
    }
    int PrintBody(gdi::CDC&, mfc::CPrintInfo& info, int, RECT& rect, bool& finished) override
    {
        // The body finishes only on pages listed in finishesOn; on other pages it reports that it
        // filled the page. Moving the top down by 10 marks the page as used for the next section,
        // and the odd answer 7 lets a test see that the result came from a body.
        printed.push_back(info.m_nCurPage);
        finished = finishesOn.count(info.m_nCurPage) > 0;
        rect.top += 10;
        return 7;
    }
    bool IsSelected(int) override { return selected; }
    bool HasContent() override { return content; }

    bool canStart = true;
    bool selected = true;
    bool content = true;
    std::set<unsigned> finishesOn;
    std::vector<unsigned> printed;
};

// A control section of text rows; it records its refresh hints.
class RowsSection : public CReportControlSection
{
public:
    RowsSection(CDocumentReportHandler* handler, int id, int rows)
        : CReportControlSection(handler, id, "Rows", 0, true, true), m_rows(rows)
    {
    }
    void Refresh(std::uint32_t hint) override
    {
        // Noted before the base works on it, so the list holds the hints as they arrived and in
        // their order.
        hints.push_back(hint);
        CReportControlSection::Refresh(hint);
    }
    void UpdateColumns() override
    {
        // Each column rebuild starts from none; without this a refresh would leave the two columns
        // twice.
        GetReportControl()->GetColumns()->Clear();
        GetReportControl()->AddColumn(
            new CXTPReportColumn(0, QStringLiteral("Name"), 150, true, -1, true, true));
        GetReportControl()->AddColumn(
            new CXTPReportColumn(1, QStringLiteral("Value"), 80, true, -1, true, true));
    }
    void UpdateRecords() override
    {
        GetReportControl()->ResetContent(false);
        for (int i = 0; i < m_rows; ++i) {
            auto* record = new CXTPReportRecord;
            record->AddItem(new CXTPReportRecordItemText(QStringLiteral("Row %1").arg(i + 1) + m_suffix));
            // Rows 1 to 5 get the values 0, 7, 4, 1, 8, so the order of the rows differs from the
            // order of the values and a sort on this column can be seen.
            record->AddItem(new CXTPReportRecordItemText(QString::number((i * 7) % 10)));
            GetReportControl()->AddRecord(record);
        }
    }
    // The rows the next refresh builds, their names followed by the suffix.
    void SetRows(int rows, const QString& suffix)
    {
        // Only stores the new content. The rows on the control change at the next refresh that
        // rebuilds records, so a caller has to refresh afterwards.
        m_rows = rows;
        m_suffix = suffix;
    }
    std::vector<std::uint32_t> hints;

private:
    int m_rows;
    QString m_suffix;
};

// Rows three times as tall on paper as the control's, as bars print.
class TallRowsSource : public CReportControlPrintSource
{
public:
    using CReportControlPrintSource::CReportControlPrintSource;
    int GetRowHeight(gdi::CDC& dc, int row, int width) const override
    {
        // Scales the base height instead of fixing one, so the printed height follows the font and
        // wrapping and yet always differs from what the control shows.
        return 3 * CReportControlPrintSource::GetRowHeight(dc, row, width);
    }
};

class TallRowsSection : public RowsSection
{
public:
    using RowsSection::RowsSection;
    std::unique_ptr<IReportPrintSource> CreatePrintSource(CReportControl& control) override
    {
        // Making a source stands for measuring the rows anew, so this count tells how often a
        // print did that.
        ++sourcesMade;
        return std::make_unique<TallRowsSource>(control);
    }
    int sourcesMade = 0;
};

// A control section whose first column is the tree (one parent open, one
// closed) and whose second holds check boxes in each state but the last.
class TreeSection : public CReportControlSection
{
public:
    TreeSection(CDocumentReportHandler* handler, int id)
        : CReportControlSection(handler, id, "Tree", 0, true, true)
    {
    }
    void UpdateColumns() override
    {
        GetReportControl()->GetColumns()->Clear();
        auto* name = new CXTPReportColumn(0, QStringLiteral("Name"), 150, true, -1, true, true);
        name->SetTreeColumn(true);
        GetReportControl()->AddColumn(name);
        GetReportControl()->AddColumn(
            new CXTPReportColumn(1, QStringLiteral("Box"), 80, true, -1, true, true));
    }
    void UpdateRecords() override
    {
        GetReportControl()->ResetContent(false);
        // name, parent (-1 top level), expanded, box caption, check box, checked, editable
        const struct
        {
            // The parent is an index into this same table, so a child has to come after its
            // parent: "Child" hangs under row 0, "Hidden" under row 2, which is closed and should
            // keep it off the page.
            const char* name;
            int parent;
            bool expanded;
            const char* box;
            bool hasBox, checked, editable;
        } rows[] = {
            {"Parent", -1, true, "A", true, true, true},   {"Child", 0, true, "B", true, false, true},
            {"Closed", -1, false, "C", true, true, false}, {"Hidden", 2, true, "H", true, true, true},
            {"Plain", -1, true, "D", true, false, false},  {"Last", -1, true, "E", false, false, false}};
        std::vector<CXTPReportRecord*> made;
        for (const auto& r : rows) {
            auto* record = new CXTPReportRecord;
            record->AddItem(new CXTPReportRecordItemText(QString::fromUtf8(r.name)));
            auto* box = new CXTPReportRecordItemText(QString::fromUtf8(r.box));
            box->HasCheckbox(r.hasBox);
            box->SetChecked(r.checked);
            box->SetEditable(r.editable);
            record->AddItem(box);
            record->SetExpanded(r.expanded);
            // Only top-level records are added to the control; a child goes into its parent's list
            // and is reached through it.
            if (r.parent < 0)
                GetReportControl()->AddRecord(record);
            else
                made[static_cast<std::size_t>(r.parent)]->GetChilds()->Add(record);
            // Children are kept here as well, so that the indexes of this list stay equal to the
            // rows of the table.
            made.push_back(record);
        }
    }
};

// A document report of fake sections (ids with their flags) or row
// sections (ids with their row counts).
class FakeReport : public CDocumentReportHandler
{
public:
    explicit FakeReport(int type) : m_type(type) {}
    int GetDocumentType() const override { return m_type; }
    CReportDocumentHandler* GetDocumentHandler() override { return &m_document; }
    CReportSection* CreateSection(int id) override
    {
        // Noted before the maps are searched, so ids that lead to no section are listed too, and a
        // second request for the same id would show as a second entry.
        made.push_back(id);
        if (rowSections.count(id))
            return new RowsSection(this, id, rowSections[id]);
        if (tallRowSections.count(id))
            return new TallRowsSection(this, id, tallRowSections[id]);
        if (treeSections.count(id))
            return new TreeSection(this, id);
        // One section serves the ingredient's yields (73) and costs (74).
        const int kind = id == 74 ? 73 : id;
        // A null answer tells the section list that this report has no such section, and the list
        // then leaves the id out.
        if (!fakeSections.count(kind))
            return nullptr;
        // The section is made with the id 73 even when 74 was asked for, which is how both ids
        // come to share one section.
        return new FakeSection(kind, fakeSections[kind]);
    }
    // Gives null when the section was not created or is of another kind. The tests use the answer
    // directly, so they create the sections first.
    FakeSection* Fake(int id) { return dynamic_cast<FakeSection*>(GetSectionList().FindSection(id)); }

    std::map<int, int> fakeSections;
    std::map<int, int> rowSections;
    std::map<int, int> tallRowSections;
    std::set<int> treeSections;
    std::vector<int> made;

private:
    int m_type;
    CReportRecipeDocumentHandler m_document;
};

CLongVector Ids(std::initializer_list<int> ids)
{
    CLongVector list;
    for (const int id : ids)
        list.Add(id);
    return list;
}

std::vector<int> Vector(const CLongVector& ids)
{
    // A plain vector can be compared with an expected list and is printed by the test library when
    // the two differ.
    std::vector<int> out;
    for (int i = 0; i < ids.GetCount(); ++i)
        out.push_back(ids.GetAt(i));
    return out;
}

class MessagesScope
{
public:
    MessagesScope()
    {
        // Answers OK at once, so no message box waits for a user. The handler holds this object's
        // address, which is why the scope cannot be copied and must remove the handler when it
        // ends.
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            texts.push_back(request.text);
            return mfc::IDOK;
        });
    }
    ~MessagesScope() { mfc::SetMessageBoxHandler({}); }
    MessagesScope(const MessagesScope&) = delete;
    MessagesScope& operator=(const MessagesScope&) = delete;
    std::vector<std::string> texts;
};

// Prints the run page after page as the report views do while the page
// starts are worked out; answers the pages printed.
unsigned PrintAll(CReportSectionList& list, gdi::CDC& dc, CReportsPrinter& mapping)
{
    mfc::CPrintInfo info;
    unsigned page = 1;
    // The limit stops a report that never says it has ended; such a run answers 50, which no test
    // expects.
    for (; page < 50; ++page) {
        info.m_nCurPage = page;
        mapping.OnPrepareDC(dc);
        // The page's size is read in device pixels and turned into logical units only after
        // OnPrepareDC has set the mapping. The margins of 50 are therefore logical units.
        RECT rect{0, 0, dc.GetDeviceCaps(gdi::HORZRES), dc.GetDeviceCaps(gdi::VERTRES)};
        dc.DPtoLP(&rect);
        rect.top += 50;
        rect.bottom -= 50;
        const int result = list.PrintPage(dc, info, rect, true, true, nullptr);
        // The loop is left before a further page is opened, so the number answered is that of the
        // last page printed, not one past it.
        if (result <= kNoFurtherPage)
            break;
        // Only the recording device keeps pages apart. A memory device draws on one picture, so it
        // suits reports of a single page.
        if (auto* recording = dynamic_cast<CRecordingDC*>(&dc))
            recording->NewPage();
    }
    return page;
}

TEST(ReportSection, MyPlateAndPageSectionsBeginOnlyAtTheTopOfAPage)
{
    const struct
    {
        // Ids 21 and 56 gain the bit 2 from the constructor (1 becomes 3, 0 becomes 2), 46 was
        // given it, and 32 and 52 stay without. GetMayStart is false exactly for the rows that end
        // with that bit.
        int id;
        int flags;
        int flagsAfter;
        bool mayStart;
    } cases[] = {{21, 1, 3, false}, {56, 0, 2, false}, {32, 1, 1, true}, {46, 2, 2, false}, {52, 0, 0, true}};
    for (const auto& c : cases) {
        const FakeSection section(c.id, c.flags);
        EXPECT_EQ(section.GetFlags(), c.flagsAfter) << c.id;
        EXPECT_EQ(section.GetMayStart(), c.mayStart) << c.id;
    }
}

TEST(ReportSection, PageStepAnswersByWhereTheSectionStands)
{
    const struct
    {
        const char* name;
        // Zero stands for not started and not ended. Setting both before the call puts a section
        // in the middle of a run without printing the pages before it.
        unsigned start, end;
        bool canStart;
        std::set<unsigned> finishesOn;
        bool preview;
        bool query;
        unsigned page;
        // Step 1 goes with a section that waits or fills the page, 2 with one that ended on this
        // page or lies before it, 3 with a query that found its section, and 0 with an end page
        // that has no start page.
        int step;
        unsigned startAfter, endAfter;
        std::vector<unsigned> printed;
    } cases[] = {
        {"cannot start here", 0, 0, false, {}, false, false, 3, 1, 0, 0, {}},
        {"query before starting", 0, 0, true, {}, false, true, 3, 3, 0, 0, {}},
        {"starts and ends on the page", 0, 0, true, {3}, false, false, 3, 2, 3, 3, {3}},
        {"starts and fills the page", 0, 0, true, {}, false, false, 3, 1, 3, 0, {3}},
        {"continues and ends", 2, 0, true, {3}, false, false, 3, 2, 2, 3, {3}},
        {"preview revisits a page of its range", 1, 2, true, {}, true, false, 2, 2, 1, 2, {2}},
        {"printing revisits a page it filled", 1, 2, true, {}, false, false, 1, 1, 1, 2, {1}},
        {"page before its range", 2, 3, true, {}, false, false, 1, 1, 2, 3, {}},
        {"page after its range", 1, 2, true, {}, false, false, 3, 2, 1, 2, {}},
        {"ended without starting", 0, 5, true, {}, false, false, 3, 0, 0, 5, {}},
        {"query inside its range", 1, 2, true, {}, false, true, 2, 3, 1, 2, {}},
        {"query outside its range", 1, 2, true, {}, false, true, 3, 2, 1, 2, {}},
    };
    CRecordingDC dc(8.5, 11, 100);
    for (const auto& c : cases) {
        FakeSection section(32, 1);
        section.SetStartPageNumber(c.start);
        section.SetEndPage(c.end);
        section.canStart = c.canStart;
        section.finishesOn = c.finishesOn;
        mfc::CPrintInfo info;
        info.m_nCurPage = c.page;
        info.m_bPreview = c.preview;
        RECT rect{0, 0, 800, 1000};
        // Both start at -1, a value that the section itself does not give, so a changed one shows
        // that the call wrote to it.
        int result = -1;
        int id = -1;
        // A non-null last argument turns the call into a query: nothing is printed and the page
        // range stays, and the section's id is stored only when the page belongs to it.
        EXPECT_EQ(section.PrintSectionPage(dc, info, rect, false, 0, result, c.query ? &id : nullptr), c.step)
            << c.name;
        EXPECT_EQ(section.GetStartPage(), c.startAfter) << c.name;
        EXPECT_EQ(section.GetEndPage(), c.endAfter) << c.name;
        EXPECT_EQ(section.printed, c.printed) << c.name;
        EXPECT_EQ(id, c.step == 3 ? 32 : -1) << c.name;
        // The body's 7 must come through whenever a page was printed, and the result must stay -1
        // when the body did not run.
        EXPECT_EQ(result, c.printed.empty() ? -1 : 7) << c.name;
    }
}

TEST(ReportSectionList, PreparationInstructionsFollowTheMethodAndUnknownIdsAreLeftOut)
{
    ReportPreferencesScope scope;
    FakeReport report(2);
    report.fakeSections = {{37, 1}, {38, 1}, {39, 1}};
    CReportSectionList& list = report.GetSectionList();
    // Section 38 is not asked for; the list adds it straight after 37. Section 44 is asked of the
    // report, which has none, so it shows in the requests but not among the ids.
    list.CreateSections(nullptr, report, RECT{}, nullptr, Ids({37, 39, 44}));
    EXPECT_EQ(Vector(list.GetSectionIds()), (std::vector<int>{37, 38, 39}));
    EXPECT_EQ(report.made, (std::vector<int>{37, 38, 39, 44}));
    // A second run finds the sections it made.
    list.CreateSections(nullptr, report, RECT{}, nullptr, Ids({39}));
    EXPECT_EQ(report.made.size(), 4u);
    // The second run names only 39, yet 37 and 38 are kept, so a section outlives a run that does
    // not use it.
    EXPECT_EQ(list.GetSectionCount(), 3);
}

TEST(ReportSectionList, IngredientYieldsAndCostsAreOneSectionPrintedOnce)
{
    ReportPreferencesScope scope;
    for (const bool costs : {true, false}) {
        // Set before the sections are created, as the setting decides whether id 74 on its own
        // prints anything.
        scope.preferences.ShowCost = costs ? 1 : 0;
        const struct
        {
            std::initializer_list<int> ids;
            // Both ids together print once with costs on or off. Id 74 alone prints with costs on
            // and leaves the page list empty with costs off.
            std::vector<unsigned> printed;
        } cases[] = {{{73, 74}, {1}}, {{74}, costs ? std::vector<unsigned>{1} : std::vector<unsigned>{}}};
        for (const auto& c : cases) {
            FakeReport report(1);
            report.fakeSections = {{73, 1}};
            CReportSectionList& list = report.GetSectionList();
            list.CreateSections(nullptr, report, RECT{}, nullptr, Ids(c.ids));
            EXPECT_EQ(list.GetSectionCount(), 1);
            EXPECT_EQ(list.FindSection(74), list.FindSection(73));
            // Has to follow CreateSections, because the section whose finishing pages are set does
            // not exist before it.
            report.Fake(73)->finishesOn = {1};
            CRecordingDC dc(8.5, 11, 100);
            mfc::CPrintInfo info;
            RECT rect{0, 0, 800, 1000};
            list.PrintPage(dc, info, rect, true, true, nullptr);
            // The shared section ends on page 1 through id 73; reaching it again through 74 must
            // not add a second 1 to the list.
            EXPECT_EQ(report.Fake(73)->printed, c.printed) << costs << " " << c.ids.size();
        }
    }
}

TEST(ReportSectionList, PageSectionsWaitForAnEmptyPageAndTheLastPageEndsTheReport)
{
    ReportPreferencesScope scope;
    FakeReport report(2);
    report.fakeSections = {{31, 1}, {46, kPageSection}, {39, 1}};
    CReportSectionList& list = report.GetSectionList();
    list.CreateSections(nullptr, report, RECT{}, nullptr, Ids({31, 46, 39}));
    report.Fake(31)->finishesOn = {1};
    report.Fake(46)->finishesOn = {2};
    // Both 46 and 39 finish on page 2: the page section needs the page's top only to begin, and a
    // normal section may follow it on the same page.
    report.Fake(39)->finishesOn = {2};
    CRecordingDC dc(8.5, 11, 100);
    mfc::CPrintInfo info;
    std::vector<int> results;
    // One print info serves all pages, since the last page is left in its maximum when the report
    // ends. The third round is there for a report that runs on too long.
    for (unsigned page = 1; page <= 3; ++page) {
        info.m_nCurPage = page;
        RECT rect{0, 0, 800, 1000};
        results.push_back(list.PrintPage(dc, info, rect, true, false, nullptr));
        if (results.back() <= kNoFurtherPage)
            break;
    }
    // Page 1: section 31, then the page section refuses the used page; page
    // 2: the page section at its top, then 39; the report ends there.
    EXPECT_EQ(results, (std::vector<int>{-1, kNoFurtherPage}));
    EXPECT_EQ(report.Fake(31)->printed, (std::vector<unsigned>{1}));
    EXPECT_EQ(report.Fake(46)->printed, (std::vector<unsigned>{2}));
    EXPECT_EQ(report.Fake(39)->printed, (std::vector<unsigned>{2}));
    // The maximum was found by printing: it is the page on which the last section finished.
    EXPECT_EQ(info.m_nMaxPage, 2u);

    // Sections not selected are skipped unless every section is asked for.
    report.Fake(39)->selected = false;
    // Created again with a single id, so the page call below has one section to look at and it is
    // not selected. The report is then over on its first page.
    list.CreateSections(nullptr, report, RECT{}, nullptr, Ids({39}));
    info.m_nCurPage = 1;
    RECT rect{0, 0, 800, 1000};
    EXPECT_EQ(list.PrintPage(dc, info, rect, true, false, nullptr), kNoFurtherPage);
    EXPECT_FALSE(report.Fake(39)->IsIncluded());

    FakeReport empty(2);
    // A list that was given no sections must end the report at once, not offer empty pages.
    EXPECT_EQ(empty.GetSectionList().PrintPage(dc, info, rect, true, false, nullptr), kNoFurtherPage);
}

TEST(ReportSectionList, HintsRefreshTheirSectionsAndMultiColumnRebuildsColumnsFromItsPlace)
{
    ReportPreferencesScope scope;
    const struct
    {
        std::uint32_t hint;
        // Hints 1, 2 and 4 reach only the sections listed and pass on unchanged. Hint 0 reaches
        // all six, but 14 and the section after it, 40, get the column hint instead, since their
        // columns depend on what stands before them.
        std::map<int, std::vector<std::uint32_t>> refreshed;
    } cases[] = {
        {1, {{5, {1}}, {32, {1}}}},
        {2, {{6, {2}}}},
        {4, {{7, {4}}}},
        {0,
         {{5, {0}}, {6, {0}}, {7, {0}}, {32, {0}}, {14, {kUpdateColumnsHint}}, {40, {kUpdateColumnsHint}}}},
    };
    for (const auto& c : cases) {
        FakeReport report(3);
        report.rowSections = {{5, 1}, {6, 1}, {7, 1}, {32, 1}, {14, 1}, {40, 1}};
        CReportSectionList& list = report.GetSectionList();
        list.CreateSections(nullptr, report, RECT{}, nullptr, Ids({5, 6, 7, 32, 14, 40}));
        // Creating the sections already refreshed them, and those hints would mix with the ones
        // under test.
        for (int i = 0; i < list.GetSectionCount(); ++i)
            static_cast<RowsSection*>(list.GetSectionAt(i))->hints.clear();
        list.SetCurrentSectionId(32);
        list.RefreshSections(c.hint);
        std::map<int, std::vector<std::uint32_t>> refreshed;
        for (int i = 0; i < list.GetSectionCount(); ++i) {
            auto* section = static_cast<RowsSection*>(list.GetSectionAt(i));
            // Sections without a hint are left out of the map, so the comparison also fails when a
            // section is refreshed that should not be.
            if (!section->hints.empty())
                refreshed[section->GetId()] = section->hints;
        }
        EXPECT_EQ(refreshed, c.refreshed) << c.hint;
        // The refresh visits several sections, but the one the user is on must be current again
        // afterwards.
        EXPECT_EQ(list.GetCurrentSectionId(), 32);
    }
}

TEST(ReportSectionList, AnExportOfNoSectionsSaysSoAndExportsNothing)
{
    ReportPreferencesScope scope;
    MessagesScope messages;
    FakeReport report(2);
    EXPECT_EQ(report.GetSectionList().GetSectionsExportText(nullptr, report, RECT{}, nullptr, Ids({}), 0),
              "");
    // Exactly one message: the user is told once, and the export text stays empty.
    EXPECT_EQ(messages.texts, (std::vector<std::string>{NoSectionsToExportText()}));
}

TEST(ReportControlSection, TitleKeepsItsFirstRowsAndContinuedPagesSayCont)
{
    ReportPreferencesScope scope;
    FakeReport report(2);
    report.rowSections = {{32, 2}, {33, 3}, {34, 8}};
    // The same three rows printing three times as tall.
    report.tallRowSections = {{35, 3}};
    CReportSectionList& list = report.GetSectionList();
    list.CreateSections(nullptr, report, RECT{}, nullptr, Ids({32, 33, 34, 35}));
    CRecordingDC dc(8.5, 11, 100);
    CReportsPrinter mapping(&scope.preferences);
    // The print job is begun before the device is prepared, because the mapping set by OnPrepareDC
    // depends on it, and heights measured without it would not be those of the print.
    mapping.BeginPrintJob(0, 1.0, true, true, 1);
    mapping.OnPrepareDC(dc);
    // The lowest rectangle each section can begin in: two rows need less
    // room than three, and more rows than three no more than three.
    std::map<int, int> lowest;
    for (const int id : {32, 33, 34, 35}) {
        auto* section = static_cast<CReportControlSection*>(list.FindSection(id));
        mfc::CPrintInfo info;
        // Starts with ample room and takes away one unit at a time, so the height kept is the
        // tallest that was refused. If the section fitted in 401 as its least height, the loop
        // would end at once and keep 400.
        int height = 400;
        for (; height > 0; --height) {
            RECT rect{0, 0, 800, height};
            int result = -1;
            if (!section->CanStartOnPage(dc, info, rect, result)) {
                // A refusal also sets the result to 0, which tells it apart from the untouched -1
                // of a section that may start.
                EXPECT_EQ(result, 0);
                break;
            }
        }
        lowest[id] = height;
    }
    EXPECT_LT(lowest[32], lowest[33]);
    // Three rows and eight need the same room, so only the first three rows are kept with the
    // title; measuring all eight would push long sections to a new page for no reason.
    EXPECT_EQ(lowest[33], lowest[34]);
    // The check measures the rows as they print: taller printed rows need
    // more room under the title.
    EXPECT_GT(lowest[35], lowest[33]);

    // A long section over pages: its title again with " cont.".
    FakeReport longReport(2);
    longReport.rowSections = {{32, 120}};
    longReport.GetSectionList().CreateSections(nullptr, longReport, RECT{}, nullptr, Ids({32}));
    CRecordingDC pages(8.5, 11, 100);
    const unsigned last = PrintAll(longReport.GetSectionList(), pages, mapping);
    // A run of 120 rows has to break at least once, or there would be no continued title to check.
    EXPECT_GE(last, 2u);
    std::vector<QString> titles;
    for (const auto& text : pages.GetDevice().GetTexts()) {
        // "Rows" matches the title only: the names of the rows have a space where the title has
        // its "s".
        if (text.text.startsWith(QStringLiteral("Rows")))
            titles.push_back(QStringLiteral("%1:%2").arg(text.page).arg(text.text));
    }
    ASSERT_GE(titles.size(), 2u);
    // The device counts its pages from 0, so "0:" is the first printed page.
    EXPECT_EQ(titles[0], QStringLiteral("0:Rows"));
    EXPECT_EQ(titles[1], QStringLiteral("1:Rows cont."));
    // Every row was printed once.
    int rows = 0;
    // The space after "Row" keeps the titles out of the count, which would otherwise rise by one
    // for each page.
    for (const auto& text : pages.GetDevice().GetTexts())
        rows += text.text.startsWith(QStringLiteral("Row ")) ? 1 : 0;
    EXPECT_EQ(rows, 120);
}

// A section over many pages measures its rows once per print, not once per
// page; rows that change are measured afresh, and a long name that now
// breaks into lines still leaves every row on the pages whole.
TEST(ReportControlSection, ASectionOverPagesIsMeasuredOncePerPrintAndAfreshWhenItsRowsChange)
{
    ReportPreferencesScope scope;
    FakeReport report(2);
    report.tallRowSections = {{35, 90}};
    CReportSectionList& list = report.GetSectionList();
    list.CreateSections(nullptr, report, RECT{}, nullptr, Ids({35}));
    auto* section = dynamic_cast<TallRowsSection*>(list.FindSection(35));
    ASSERT_NE(section, nullptr);
    CReportsPrinter mapping(&scope.preferences);
    mapping.BeginPrintJob(0, 1.0, true, true, 1);
    // Gathers how often each row text was printed and the lowest point at which one begins. The
    // count shows rows lost or repeated at a page break, the lowest point shows rows that ran off
    // the page.
    const auto rowsOnPages = [](CRecordingDC& dc, int& lowest) {
        std::map<QString, int> rows;
        lowest = 0;
        for (const auto& text : dc.GetDevice().GetTexts()) {
            if (text.text.startsWith(QStringLiteral("Row "))) {
                ++rows[text.text];
                lowest = std::max(lowest, static_cast<int>(text.origin.y()));
            }
        }
        return rows;
    };

    CRecordingDC first(8.5, 11, 100);
    EXPECT_GE(PrintAll(list, first, mapping), 3u);
    // At least three pages were printed, yet one source was made, so the measurements were kept
    // from page to page.
    EXPECT_EQ(section->sourcesMade, 1);
    int lowest = 0;
    std::map<QString, int> rows = rowsOnPages(first, lowest);
    EXPECT_EQ(rows.size(), 90u);
    // The last row is looked up by name, since an error that adds up over the pages would lose the
    // end of the list first.
    EXPECT_EQ(rows.count(QStringLiteral("Row 90")), 1u);

    // Fewer rows, each with a name too long for one line.
    const QString longName =
        QStringLiteral(" of a name long enough to break over several lines of its column");
    section->SetRows(40, longName);
    // The refresh does two things: it builds the 40 long rows, and it makes the heights kept from
    // the first print out of date.
    list.RefreshSections(kUpdateColumnsHint);
    // The refresh leaves the page range of the first print in place. With it page 1 would count as
    // a page visited again, so start and end go back to 0, the state of a section that has not
    // begun.
    section->SetStartPageNumber(0);
    section->SetEndPage(0);
    CRecordingDC second(8.5, 11, 100);
    PrintAll(list, second, mapping);
    // One more source than before: the changed rows were measured again, and again only once for
    // the whole print.
    EXPECT_EQ(section->sourcesMade, 2);
    rows = rowsOnPages(second, lowest);
    // A broken name prints as its lines: count the rows by their first.
    int firstLines = 0;
    for (const auto& [text, count] : rows) {
        // These words follow directly on the row's number, so they stand on the first line of a
        // broken name and not on the lines after it.
        if (text.contains(QStringLiteral(" of a")))
            firstLines += count;
    }
    EXPECT_EQ(firstLines, 40);
    // Measured afresh, the taller rows still end above the page's foot.
    EXPECT_LE(lowest, second.GetDeviceCaps(gdi::VERTRES));
}

TEST(ReportControlSection, RowsAndCaptionsPrintInTheReportFont)
{
    ReportPreferencesScope scope;
    const struct
    {
        const char* face;
        int points;
        int italic;
    } cases[] = {{"DejaVu Serif", 14, 1}, {"Liberation Mono", 8, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        // Set before the report is made, so that both the control and the printer find this font.
        // The two cases differ in family, size and slant, so a fixed font could not pass both.
        scope.preferences.ReportFont = CFontSetting{c.face, c.points, 0, c.italic};
        FakeReport report(2);
        report.rowSections = {{31, 3}};
        report.GetSectionList().CreateSections(nullptr, report, RECT{}, nullptr, Ids({31}));
        CRecordingDC dc(8.5, 11, 100);
        CReportsPrinter mapping(&scope.preferences);
        mapping.BeginPrintJob(0, 1.0, true, true, 1);
        EXPECT_EQ(PrintAll(report.GetSectionList(), dc, mapping), 1u);
        // The title, the captions and every row: one font family and slant,
        // the rows the title's size.
        std::map<QString, QFont> fonts;
        for (const auto& text : dc.GetDevice().GetTexts())
            fonts[text.text] = text.font;
        // "7" is a cell of the second column, the value of row 2, so the check covers both columns
        // and not just the names.
        for (const char* text : {"Rows", "Name", "Value", "Row 1", "Row 2", "Row 3", "7"}) {
            // Stops the test when a text was not printed; the lookup below would otherwise add an
            // empty font to the map and compare that.
            ASSERT_TRUE(fonts.count(QString::fromUtf8(text))) << text;
            const QFont& font = fonts[QString::fromUtf8(text)];
            EXPECT_EQ(font.family(), QString::fromUtf8(c.face)) << text;
            EXPECT_EQ(font.italic(), c.italic != 0) << text;
        }
        // A font has its size either in pixels or in points and answers -1 for the other.
        // Comparing both also catches two fonts whose sizes were set in different ways.
        EXPECT_EQ(fonts[QStringLiteral("Row 2")].pixelSize(), fonts[QStringLiteral("Rows")].pixelSize());
        EXPECT_EQ(fonts[QStringLiteral("Row 2")].pointSizeF(), fonts[QStringLiteral("Rows")].pointSizeF());
    }
}

// The ink inside a region of the page: pixels darker than the page, and
// how many of them are black rather than grey.
struct Ink
{
    // Dark pixels have a grey value below 200 and black ones below 100, so the black are part of
    // the dark. A grey glyph gives dark pixels but no black ones.
    int dark = 0;
    int black = 0;
};

Ink InkIn(const QImage& page, const QRect& region)
{
    Ink ink;
    // QRect's bottom and right belong to the rectangle, hence the <= in both loops. An empty
    // region is not entered and counts no ink.
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            const int grey = qGray(page.pixel(x, y));
            ink.dark += grey < 200 ? 1 : 0;
            ink.black += grey < 100 ? 1 : 0;
        }
    }
    return ink;
}

TEST(ReportControlSection, PrintedRowsShowTheirTreeSignsAndCheckBoxes)
{
    ReportPreferencesScope scope;
    FakeReport report(2);
    report.treeSections = {32};
    CReportSectionList& list = report.GetSectionList();
    list.CreateSections(nullptr, report, RECT{}, nullptr, Ids({32}));
    CReportsPrinter mapping(&scope.preferences);
    mapping.BeginPrintJob(0, 1.0, true, true, 1);

    // Where each text and cell frame stands, and the pictures drawn.
    CRecordingDC recorded(8.5, 11, 100);
    ASSERT_EQ(PrintAll(list, recorded, mapping), 1u);
    // The same page drawn on a picture of the same size and resolution.
    gdi::CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&recorded));
    gdi::CBitmap bitmap;
    // 8.5 by 11 inches at 100 to the inch, as the recording device has it. Positions recorded on
    // the one can then be looked up as pixels on the other.
    ASSERT_TRUE(bitmap.CreateBitmap(850, 1100, 1, 32));
    // A new bitmap has no defined content, and stray dark pixels would count as ink.
    bitmap.GetImage().fill(Qt::white);
    gdi::CBitmap* old = memory.SelectObject(&bitmap);
    // The section has printed its page on the recording device, so the sections are prepared again
    // before the same page is printed a second time.
    list.CreateSections(nullptr, report, RECT{}, nullptr, Ids({32}));
    ASSERT_EQ(PrintAll(list, memory, mapping), 1u);
    // The bitmap is taken out of the device before its pixels are read, and the old one goes back
    // in.
    memory.SelectObject(old);
    const QImage& page = bitmap.GetImage();

    std::map<QString, QPointF> origins;
    for (const auto& text : recorded.GetDevice().GetTexts())
        origins.emplace(text.text, text.origin);
    EXPECT_EQ(origins.count(QStringLiteral("Hidden")), 0u) << "a closed parent's child is not printed";
    // The space of a cell before its text, inside its frame.
    const auto before = [&](const char* text) {
        const QPointF origin = origins.at(QString::fromUtf8(text));
        // Several rectangles may contain the text's origin, such as a frame around a whole row.
        // The narrowest one wins, which is the cell's own.
        QRectF cell;
        for (const auto& shape : recorded.GetDevice().GetShapes()) {
            // The frame around the text, not the text's own background.
            if (shape.kind == reportengine::RecordedShape::Rect && shape.bounds.contains(origin) &&
                shape.bounds.left() < origin.x() - 1 &&
                (cell.isNull() || shape.bounds.width() < cell.width()))
                cell = shape.bounds;
        }
        // Drawn in by two pixels on each side, so that neither the frame's line nor the edge of
        // the first letter is counted as ink of a glyph.
        return QRect(QPoint(static_cast<int>(cell.left()) + 2, static_cast<int>(cell.top()) + 2),
                     QPoint(static_cast<int>(origin.x()) - 2, static_cast<int>(cell.bottom()) - 2));
    };
    const struct
    {
        const char* text;
        // "Child", "Plain" and "Last" have no children and so no sign, and "E" has no box. "A" and
        // "B" are editable and drawn black, "C" and "D" are not and are drawn grey.
        bool glyph;
        bool black; // drawn black (enabled), else grey
    } cases[] = {{"Parent", true, true},  {"Closed", true, true}, {"Child", false, false},
                 {"Plain", false, false}, {"Last", false, false}, {"A", true, true},
                 {"B", true, true},       {"C", true, false},     {"D", true, false},
                 {"E", false, false}};
    std::map<std::string, Ink> inks;
    int glyphs = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Checked first because the position lookup throws for a text that was not printed.
        ASSERT_TRUE(origins.count(QString::fromUtf8(c.text)));
        const QRect region = before(c.text);
        const Ink ink = InkIn(page, region);
        inks[c.text] = ink;
        if (!c.glyph) {
            // Not one dark pixel is allowed, so a sign or a box drawn in a cell without one is
            // noticed however small it is.
            EXPECT_EQ(ink.dark, 0);
            continue;
        }
        ++glyphs;
        EXPECT_GT(ink.dark, 10);
        if (c.black)
            EXPECT_GT(ink.black, 10);
        else
            EXPECT_EQ(ink.black, 0);
        // The glyph's picture stands in that space.
        int pictures = 0;
        // The region was cut to whole pixels while the recorded pictures have fractions, so it is
        // widened by one on each side before asking whether a picture lies inside.
        for (const auto& shape : recorded.GetDevice().GetShapes()) {
            if (shape.kind == reportengine::RecordedShape::Image &&
                QRectF(region).adjusted(-1, -1, 1, 1).contains(shape.bounds))
                ++pictures;
        }
        EXPECT_EQ(pictures, 1);
    }
    // No other pictures on the page.
    int pictures = 0;
    for (const auto& shape : recorded.GetDevice().GetShapes())
        pictures += shape.kind == reportengine::RecordedShape::Image ? 1 : 0;
    // Six in all: the signs of "Parent" and "Closed" and the boxes "A" to "D". A picture drawn
    // outside the checked cells would make the numbers differ.
    EXPECT_EQ(pictures, glyphs);
    // The closed parent's sign has the open one's bar and a cross bar; a
    // tick marks the checked boxes.
    EXPECT_GT(inks["Closed"].dark, inks["Parent"].dark);
    // Each pair has the same colour and differs only in the tick, so the extra ink must come from
    // the tick and not from a darker box.
    EXPECT_GT(inks["A"].dark, inks["B"].dark);
    EXPECT_GT(inks["C"].dark, inks["D"].dark);
    // The text moves past the glyph: the parent's text stands right of where
    // a plain row's does.
    EXPECT_GT(origins.at(QStringLiteral("Parent")).x(), origins.at(QStringLiteral("Plain")).x());
    EXPECT_GT(origins.at(QStringLiteral("A")).x(), origins.at(QStringLiteral("E")).x());

    // A control laid out right to left prints its glyphs mirrored: at the
    // right side of their cells.
    list.CreateSections(nullptr, report, RECT{}, nullptr, Ids({32}));
    // The direction belongs to the control, so it is set on the section's control after the
    // sections are prepared and before the page is printed.
    static_cast<CReportControlSection*>(list.FindSection(32))
        ->GetReportControl()
        ->setLayoutDirection(Qt::RightToLeft);
    CRecordingDC mirrored(8.5, 11, 100);
    ASSERT_EQ(PrintAll(list, mirrored, mapping), 1u);
    int mirroredPictures = 0;
    for (const auto& picture : mirrored.GetDevice().GetShapes()) {
        if (picture.kind != reportengine::RecordedShape::Image)
            continue;
        ++mirroredPictures;
        // The cell is the narrowest rectangle that holds the picture and is more than twice as
        // wide; the second condition rules out a background drawn just for the glyph.
        QRectF cell;
        for (const auto& shape : mirrored.GetDevice().GetShapes()) {
            if (shape.kind == reportengine::RecordedShape::Rect && shape.bounds.contains(picture.bounds) &&
                shape.bounds.width() > 2 * picture.bounds.width() &&
                (cell.isNull() || shape.bounds.width() < cell.width()))
                cell = shape.bounds;
        }
        ASSERT_FALSE(cell.isNull());
        // The glyph's left edge lies beyond the middle of its cell, so the whole glyph is in the
        // right half.
        EXPECT_GT(picture.bounds.left(), cell.center().x());
    }
    EXPECT_EQ(mirroredPictures, glyphs);
}

TEST(ReportControlSection, ColumnsWithoutRowsHaveNothingToPrintAndTheSortSurvivesARefresh)
{
    ReportPreferencesScope scope;
    FakeReport report(2);
    report.rowSections = {{32, 0}, {34, 5}};
    CReportSectionList& list = report.GetSectionList();
    list.CreateSections(nullptr, report, RECT{}, nullptr, Ids({32, 34}));
    // The section has its two columns, but headings alone are not content, so it would not be
    // printed.
    EXPECT_FALSE(list.FindSection(32)->HasContent());
    EXPECT_TRUE(list.FindSection(34)->HasContent());

    auto* section = static_cast<CReportControlSection*>(list.FindSection(34));
    CReportControl* control = section->GetReportControl();
    // Sorted downwards by the values, which is neither the order in which the rows were made nor
    // the direction a new sort usually takes, so a lost sort would show.
    control->SortBy(control->GetColumns()->Find(1), false);
    control->Populate();
    ASSERT_EQ(control->GetSortColumn(), 1);
    // The rebuild replaces the column objects, so the pointer used for sorting above is of no use
    // afterwards. The sort has to be found again by the column's item index.
    section->Refresh(kUpdateColumnsHint);
    ASSERT_EQ(control->GetColumns()->GetSortOrder().size(), 1u);
    EXPECT_EQ(control->GetColumns()->GetSortOrder().front()->GetItemIndex(), 1);
    EXPECT_FALSE(control->GetColumns()->GetSortOrder().front()->IsSortedIncreasing());
    // The five values are 0, 7, 4, 1 and 8, so the highest on top shows that the new rows really
    // were sorted, not just that the sort column was noted.
    EXPECT_EQ(control->GetRows()->GetAt(0)->GetRecord()->GetItem(1)->GetCaption(nullptr),
              QStringLiteral("8"));
    // New rows can need other pages, so the refresh also asks for the pages to be counted again.
    EXPECT_TRUE(report.GetPrintOptions().IsRepaginate());
}

// One column of cells, each a caption and a sort priority (-1 none).
CXTPReportRecord* Cell(CReportControl& control, const char* caption, int priority)
{
    auto* record = new CXTPReportRecord;
    auto* item = new CXTPReportRecordItemText(QString::fromUtf8(caption));
    // A priority of 0 or more marks a summary row, and a higher one belongs further down; -1
    // leaves an ordinary row.
    item->SetSortPriority(priority);
    record->AddItem(item);
    control.AddRecord(record);
    return record;
}

TEST(ReportControl, RowsCompareNumbersAsNumbersAndKeepSummaryRowsBelow)
{
    const struct
    {
        // "10" against "9" compares as numbers and gives 1; "9a" is no number, so the texts are
        // compared and "1" comes before "9", giving -1. A comma counts as a decimal sign, so "1,5"
        // is above "1.4", and letters compare without regard to case.
        const char* a;
        int priorityA;
        const char* b;
        int priorityB;
        bool ascending;
        // Between summary rows and others the sign turns with the direction: "99" against "Total"
        // gives -1 upwards and 1 downwards. A downward sort reverses the answers, so the turned
        // sign is what keeps "Total" below.
        int result;
    } cases[] = {
        {"10", -1, "9", -1, true, 1},          {"10", -1, "9a", -1, true, -1},
        {"1,5", -1, "1.4", -1, true, 1},       {"5", -1, "5", -1, false, 0},
        {"apple", -1, "Apple", -1, true, 0},   {"Total", 2, "Average", 1, true, 1},
        {"Total", 2, "Average", 1, false, -1}, {"99", -1, "Total", 0, true, -1},
        {"99", -1, "Total", 0, false, 1},
    };
    for (const auto& c : cases) {
        CReportControl control(nullptr);
        control.AddColumn(new CXTPReportColumn(0, QStringLiteral("Value"), 80, true, -1, true, true));
        Cell(control, c.a, c.priorityA);
        Cell(control, c.b, c.priorityB);
        control.Populate();
        CXTPReportColumn* column = control.GetColumns()->GetAt(0);
        // The direction is set after Populate and the rows are not built again, so row 0 is still
        // the first cell and row 1 the second.
        control.GetColumns()->SetSortColumn(column, c.ascending);
        EXPECT_EQ(
            CReportControl::CompareRows(control.GetRows()->GetAt(0), control.GetRows()->GetAt(1), column),
            c.result)
            << c.a << " " << c.b << " " << c.ascending;
    }

    // Sorted either way, the summary row stays last and equal rows keep
    // their order.
    for (const bool ascending : {true, false}) {
        CReportControl control(nullptr);
        control.SetRowCompareFunc(&CReportControl::CompareRows);
        control.AddColumn(new CXTPReportColumn(0, QStringLiteral("Value"), 80, true, -1, true, true));
        // As texts these would sort to 10, 100, 9, 9, so the expected 9, 9, 10, 100 can only come
        // from comparing numbers.
        for (const char* caption : {"10", "9", "100", "9"})
            Cell(control, caption, -1);
        Cell(control, "Total", 1);
        control.SortBy(control.GetColumns()->GetAt(0), ascending);
        std::vector<QString> order;
        for (int i = 0; i < control.GetRows()->GetCount(); ++i)
            order.push_back(control.GetRows()->GetAt(i)->GetRecord()->GetItem(0)->GetCaption(nullptr));
        const std::vector<QString> expected = ascending
                                                  ? std::vector<QString>{"9", "9", "10", "100", "Total"}
                                                  : std::vector<QString>{"100", "10", "9", "9", "Total"};
        EXPECT_EQ(order, expected) << ascending;
    }
}

TEST(ReportInfoList, TheListOfItsOwnTypeIsCopiedInAndOut)
{
    CPreferences preferences;
    CReportSectionChoice recipe;
    // The selected ids are given in another order than the ordered ones, to show which of the two
    // lists sets the order.
    recipe.Ordered = Ids({34, 31, 32});
    recipe.Selected = Ids({31, 34});
    preferences.SetReportSectionList(2, 1, recipe);

    CReportSectionEntryList list(2);
    GetReportInfoList(preferences, 1, list);
    ASSERT_EQ(list.GetCount(), 3);
    CReportSectionEntry first;
    ASSERT_TRUE(list.GetAt(0, first));
    // Section 34 comes first because it does in the ordered list; the selected list only marks
    // entries.
    EXPECT_EQ(first.GetId(), 34);
    EXPECT_TRUE(first.IsSelected());
    EXPECT_EQ(first.GetName(), "Nutrients");
    EXPECT_FALSE(list.GetEntryById(32).IsSelected());

    // A change goes back to the kind it is written to only.
    list.SetById(32, CReportSectionEntry(32, true, "Foodlist"));
    SetReportInfoList(preferences, 2, 1, list);
    // The selection comes back in the order of the list, 34, 31, 32, and not as 31, 34 with 32
    // added at the end.
    EXPECT_EQ(Vector(preferences.GetReportSectionList(2, 1).Selected), (std::vector<int>{34, 31, 32}));
    // Compared with fresh preferences, so the check holds whatever the default choice of that kind
    // is.
    EXPECT_EQ(preferences.GetReportSectionList(2, 0).Selected.GetCount(),
              CPreferences().GetReportSectionList(2, 0).Selected.GetCount());

    // Lists of other types are neither filled nor stored.
    CReportSectionEntryList other(4);
    GetReportInfoList(preferences, 1, other);
    EXPECT_EQ(other.GetCount(), 0);
    // The list is of type 2, so storing it under type 4 or 0 must have no effect, and the choice
    // kept for type 2 must stay as it was.
    SetReportInfoList(preferences, 4, 1, list);
    SetReportInfoList(preferences, 0, 1, list);
    EXPECT_EQ(Vector(preferences.GetReportSectionList(2, 1).Ordered), (std::vector<int>{34, 31, 32}));
}

} // namespace

namespace {

// A section that mirrors the stand-alone view of its kind.
class MirrorSection : public RowsSection, public ITreeViewReportsReportControlSection
{
public:
    using RowsSection::RowsSection;
    void SetTreeViewControl(CXTPReportControl* control) override
    {
        // Null is a valid value to be given, so the separate flag tells a section that was offered
        // nothing from one that was not asked at all.
        lent = control;
        asked = true;
    }
    CXTPReportControl* lent = nullptr;
    bool asked = false;
};

class MirrorReport : public FakeReport
{
public:
    using FakeReport::FakeReport;
    // Makes a mirror section for any id, so in these tests it is the section list that decides
    // which ids are offered a view's control.
    CReportSection* CreateSection(int id) override { return new MirrorSection(this, id, 2); }
};

// An open stand-alone view of a section of the document.
class StandAloneView : public CReportsReportControlView
{
public:
    explicit StandAloneView(int id) : m_id(id) {}
    int GetReportSectionId() const override { return m_id; }

private:
    int m_id;
};

// The handler of a recipe items section: it records the columns it got.
class ItemsHandler : public CReportControlHandler, public IFoodlistDisplayColumnsHandler
{
public:
    // A list is added for each call, so the number of entries shows how often the columns were set
    // as well as what they were.
    void SetDisplayColumns(std::vector<int> entries) override { columns.push_back(entries); }
    void UpdateColumns(CXTPReportControl*) override {}
    void UpdateRecords(CXTPReportControl*) override {}
    std::vector<std::vector<int>> columns;
};

class ItemsSection : public RowsSection
{
public:
    using RowsSection::RowsSection;
    // The handler is a member of the section and lives as long as it does; callers get a pointer
    // and do not own it.
    CReportControlHandler* GetReportHandler() override { return &handler; }
    ItemsHandler handler;
};

class ItemsReport : public FakeReport
{
public:
    // The recipe's list replaces the general one in the constructor, before a section can be made
    // in the list it replaces.
    ItemsReport() : FakeReport(2) { InstallSectionList(std::make_unique<CRecipeReportSectionList>()); }
    CReportSection* CreateSection(int id) override
    {
        if (id == 33)
            return new ItemsSection(this, id, 1);
        return new RowsSection(this, id, 1);
    }
};

class ItemsReportView : public CDocumentReportControlView
{
public:
    explicit ItemsReportView(CDocumentReportHandler* handler) : m_handler(handler) {}
    CDocumentReportHandler* GetDocumentReportHandler() override { return m_handler; }
    int GetDocumentType() const override { return 2; }

private:
    CDocumentReportHandler* m_handler;
};

} // namespace

TEST(ReportSectionList, AnOpenStandAloneViewLendsItsExpandedRowsAndSortToItsSection)
{
    ReportPreferencesScope scope;
    mfc::CDocument document;
    // The test owns the document: it outlives its last view.
    document.m_bAutoDelete = false;
    // The views are local objects of the test, so they are taken off the document again before the
    // function ends.
    StandAloneView spreadsheet(47);
    StandAloneView other(34);
    document.AddView(&other);
    document.AddView(&spreadsheet);
    // Column 1 downwards differs from what a new control has, as the rows for 48 and 50 show with
    // -1, so a sort that was taken over can be recognised.
    spreadsheet.GetReportControl()->SetSortColumn(1);
    spreadsheet.GetReportControl()->SetSortAscending(false);
    MirrorReport report(2);
    report.GetDocumentHandler()->SetDocument(&document);
    CReportSectionList& list = report.GetSectionList();
    list.CreateSections(nullptr, report, RECT{}, nullptr, Ids({32, 47, 48, 50}));

    const struct
    {
        // Only 47 has an open view with its id and takes over control and sort. 48 and 50 are
        // asked but get null, and 32 is not asked. The open view 34 has no section in this run and
        // must not be lent to another.
        int id;
        bool asked;
        CXTPReportControl* lent;
        int sortColumn;
        bool ascending;
    } cases[] = {{32, false, nullptr, -1, false},
                 {47, true, spreadsheet.GetReportControl(), 1, false},
                 {48, true, nullptr, -1, false},
                 {50, true, nullptr, -1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto* section = dynamic_cast<MirrorSection*>(list.FindSection(c.id));
        ASSERT_NE(section, nullptr);
        EXPECT_EQ(section->asked, c.asked);
        EXPECT_EQ(section->lent, c.lent);
        EXPECT_EQ(section->GetReportControl()->GetSortColumn(), c.sortColumn);
        EXPECT_EQ(section->GetReportControl()->IsSortAscending(), c.ascending);
    }
    // Without the view the next run lends nothing.
    document.RemoveView(&spreadsheet);
    list.CreateSections(nullptr, report, RECT{}, nullptr, Ids({47}));
    // The section still held the pointer from the first run. It has to be set to null, because the
    // control goes away with its view.
    EXPECT_EQ(dynamic_cast<MirrorSection*>(list.FindSection(47))->lent, nullptr);
    document.RemoveView(&other);
}

TEST(ReportSectionList, RecipeItemsGetTheStatementLanguagesColumnsOnce)
{
    ReportPreferencesScope scope;
    const struct
    {
        int french;
        int spanish;
        // Columns 0, 6, 16 and 17 are there in all cases. French adds 18 and 19, Spanish 20 and
        // 21, and with both the French pair stands first.
        std::vector<int> columns;
    } cases[] = {{0, 0, {0, 6, 16, 17}},
                 {1, 0, {0, 6, 16, 17, 18, 19}},
                 {0, 1, {0, 6, 16, 17, 20, 21}},
                 {1, 1, {0, 6, 16, 17, 18, 19, 20, 21}}};
    CReportSectionChoice choice = scope.preferences.GetReportSectionList(2, 1);
    // Only the selection is replaced in the copy, so the order of the sections stays as the
    // preferences had it.
    choice.Selected = Ids({31, 33});
    scope.preferences.SetReportSectionList(2, 1, choice);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.french << c.spanish);
        scope.preferences.ShowFrench = c.french;
        scope.preferences.ShowSpanish = c.spanish;
        ItemsReport report;
        // Casting to a reference throws if the report has another kind of list, so the test cannot
        // go on with the wrong one.
        auto& list = dynamic_cast<CRecipeReportSectionList&>(report.GetSectionList());
        // Reads the language settings, so it comes after the two lines that set them for this
        // case.
        list.SetRecipeItemsColumns();
        EXPECT_EQ(list.GetRecipeItemsColumns(), c.columns);
        ItemsReportView view(&report);
        RECT rect{1, 1, 1, 1};
        EXPECT_EQ(Vector(list.CreateSelectedSections(nullptr, view, rect)), (std::vector<int>{31, 33}));
        auto* items = dynamic_cast<ItemsSection*>(list.FindSection(33));
        ASSERT_NE(items, nullptr);
        // Two refreshes: the run's, then the one after the columns changed.
        EXPECT_EQ(items->hints, (std::vector<std::uint32_t>{kUpdateColumnsHint, kUpdateColumnsHint}));
        // A second run keeps the columns the section got.
        list.CreateSelectedSections(nullptr, view, rect);
        // Still a single entry after two runs: the columns are handed to the section once, so a
        // later run does not overwrite what it has.
        EXPECT_EQ(items->handler.columns, (std::vector<std::vector<int>>{c.columns}));
    }
}
