// The print job's page counting by a dry run of a view's printing steps, and
// the page range a preview takes over from the print dialog.
#include "reports/framework/ReportPrintJob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A view of a fixed number of pages. It either raises the maximum page as
// it finds more pages, or only says where the report ends by clearing the
// continue-printing flag.
class PagedView : public mfc::CView
{
public:
    PagedView(unsigned pages, bool raisesMaximum, CReportPrintOptions& options)
        : pages_(pages), raises_(raisesMaximum), options_(options)
    {
    }
    void OnBeginPrinting(QPainter*, mfc::CPrintInfo* info) override
    {
        if (raises_)
            info->SetMaxPage(1);
    }
    void OnPrepareDC(QPainter*, mfc::CPrintInfo* info) override
    {
        if (info->m_nCurPage > pages_)
            info->m_bContinuePrinting = false;
    }
    void OnPrint(QPainter*, mfc::CPrintInfo* info) override
    {
        printed.push_back(info->m_nCurPage);
        countingSeen = countingSeen && options_.IsCounting();
        if (raises_ && info->m_nCurPage < pages_)
            info->SetMaxPage(std::max(info->m_nMaxPage, info->m_nCurPage + 1));
    }
    void OnEndPrinting(QPainter*, mfc::CPrintInfo*) override { ended = true; }

    std::vector<unsigned> printed;
    bool countingSeen = true;
    bool ended = false;

private:
    unsigned pages_;
    bool raises_;
    CReportPrintOptions& options_;
};

TEST(ReportPrintJob, CountingFollowsTheViewsPagesAndFillsTheRange)
{
    const struct
    {
        unsigned pages;
        bool raises;
        unsigned count;
        std::vector<unsigned> printed;
    } cases[] = {
        {3, true, 3, {1, 2, 3}},     // the maximum raised page by page
        {4, false, 1, {1, 2, 3, 4}}, // no maximum ever set: a range of 1 to 1
        {1, true, 1, {1}},
    };
    for (const auto& c : cases) {
        CReportPrintOptions options;
        PagedView view(c.pages, c.raises, options);
        mfc::CPrintInfo info;
        std::string from = "3";
        std::string to;
        EXPECT_EQ(CalculateReportPageRange(options, info, view, from, to, nullptr), c.count) << c.pages;
        EXPECT_EQ(view.printed, c.printed) << c.pages;
        EXPECT_EQ(from, "1");
        EXPECT_EQ(to, std::to_string(c.count));
        EXPECT_TRUE(view.countingSeen) << "the view prints knowing it is counted";
        EXPECT_TRUE(view.ended);
        EXPECT_FALSE(options.IsCounting()) << "counting ends with the run";
        EXPECT_TRUE(info.m_bContinuePrinting);
    }
}

TEST(ReportPrintJob, AToPageBelowTheFromPageCountsBackwards)
{
    CReportPrintOptions options;
    PagedView view(10, false, options);
    mfc::CPrintInfo info;
    info.m_nMinPage = 1;
    info.m_nMaxPage = 10;
    info.m_nFromPage = 5;
    info.m_nToPage = 2;
    CountReportPages(options, info, view, nullptr);
    EXPECT_EQ(view.printed, (std::vector<unsigned>{5, 4, 3, 2}));
    // A from page beyond the maximum is brought inside it.
    view.printed.clear();
    info.m_nFromPage = 40;
    info.m_nToPage = 9;
    CountReportPages(options, info, view, nullptr);
    EXPECT_EQ(view.printed, (std::vector<unsigned>{10, 9}));
}

TEST(ReportPrintJob, APreviewTakesOnlyAnOrderedRange)
{
    const struct
    {
        int first;
        int last;
        bool taken;
    } cases[] = {{0, 5, false}, {5, 3, false}, {-1, -1, false}, {2, 5, true}, {4, 4, true}};
    for (const auto& c : cases) {
        CReportPrintOptions options;
        options.SetPageRange(c.first, c.last);
        mfc::CPrintInfo info;
        info.m_nMinPage = 1;
        info.m_nMaxPage = 9;
        EXPECT_TRUE(PrepareReportPrinting(options, info, true));
        EXPECT_EQ(info.m_nMinPage, c.taken ? static_cast<unsigned>(c.first) : 1U) << c.first << "," << c.last;
        EXPECT_EQ(info.m_nMaxPage, c.taken ? static_cast<unsigned>(c.last) : 9U) << c.first << "," << c.last;
        EXPECT_EQ(options.GetFirstPage(), c.taken ? -1 : c.first) << "a taken range is cleared";
        EXPECT_EQ(options.GetLastPage(), c.taken ? -1 : c.last);
    }
    // A print run starts from page 1 with no limit.
    CReportPrintOptions options;
    mfc::CPrintInfo info;
    info.m_nFromPage = 3;
    info.m_nMaxPage = 7;
    EXPECT_TRUE(PrepareReportPrinting(options, info, false));
    EXPECT_EQ(info.m_nFromPage, 1U);
    EXPECT_EQ(info.m_nToPage, kNoPageLimit);
    EXPECT_EQ(info.m_nMaxPage, kNoPageLimit);
}

} // namespace
