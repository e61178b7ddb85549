#pragma once
// The calories-and-fats bar graph: on the left the shares of total calories
// from protein, carbohydrate, fat and alcohol (scale 0 to 50 percent), on the
// right the shares of total calories from each fat type and the remaining fat
// (scale 0 to 30 percent), each as a number and a bar in the source's colour.

#include "reports/framework/BargraphReportControlHandler.h"
#include "reports/framework/NutrientListColumns.h"
#include "reports/framework/ReportControlView.h"
#include "reports/framework/ReportDocumentHandlers.h"
#include "reports/graphs/BarGraphDrawer.h"

#include <string>
#include <utility>

class CCaloriesAndFatsBarGraphReportHandler : public CBargraphReportControlHandler,
                                              public ISourceOfCaloriesReport
{
public:
    // Which columns of the graph a handler shows: both sides, or one half.
    enum class Side
    {
        kBoth,
        kTotalCalories,
        kCaloriesFromFat
    };
    explicit CCaloriesAndFatsBarGraphReportHandler(Side side = Side::kBoth) : m_side(side) {}
    Side GetSide() const { return m_side; }
    void Attach(CXTPReportControl* control, void* document, void* view) override;
    int SetDocument(void* document) override;
    virtual CBaseFoodInterface* GetItem() = 0;
    virtual CReportDocumentHandler* GetDocumentHandler() = 0;
    virtual std::string GetReportText(char separator);
    std::string GetTitledReportText(char separator);

    // 1, 2, 17, 111: the share of total calories; -1 for other keys.
    double GetSourceOfTotalCaloriesPercent(int nutrientKey) override;
    // 18 to 21: the type's share of total calories, 17 the remaining fat; 0 for other keys.
    double GetSourceOfCaloriesFromFatPercent(int nutrientKey) override;
    std::pair<ReportColor, int> GetSourceOfTotalCaloriesColor(int nutrientKey) override;
    std::pair<ReportColor, int> GetSourceOfCaloriesFromFatColor(int nutrientKey) override;

    void UpdateColumns(CXTPReportControl* control) override;
    void UpdateRecords(CXTPReportControl* control) override;
    void DrawColumnHeader(QPainter* painter, CXTPReportColumn* column, const QRect& rect,
                          CXTPReportPaintManager& manager) override;
    bool DrawItemCaption(XTP_REPORTRECORDITEM_DRAWARGS& args, XTP_REPORTRECORDITEM_METRICS& metrics) override;

    CBarGraphReportColItemBarDrawer& GetTotalCaloriesDrawer() { return m_total; }
    CBarGraphReportColItemBarDrawer& GetFatDrawer() { return m_fat; }

protected:
    // What the shares are worked out over: the item itself (a person's
    // diet log).
    virtual CBaseFoodInterface* GetSourceItem() { return GetItem(); }

private:
    CBarGraphReportColItemBarDrawer* DrawerOf(const CXTPReportColumn* column);
    // The first and one past the last column of the full graph shown.
    int FirstColumn() const;
    int EndColumn() const;

    Side m_side;
    CBarGraphReportColItemBarDrawer m_total;
    CBarGraphReportColItemBarDrawer m_fat;
};

class CRecipeCaloriesAndFatsBarGraphReportHandler : public CCaloriesAndFatsBarGraphReportHandler
{
public:
    CBaseFoodInterface* GetItem() override { return m_document.GetRecipe(); }
    CReportDocumentHandler* GetDocumentHandler() override { return &m_document; }

private:
    CReportRecipeDocumentHandler m_document;
};

// The left half on its own: the source of total calories (section 54).
class CSourceOfTotalCaloriesBarGraphReportHandler : public CCaloriesAndFatsBarGraphReportHandler
{
public:
    CSourceOfTotalCaloriesBarGraphReportHandler()
        : CCaloriesAndFatsBarGraphReportHandler(Side::kTotalCalories)
    {
    }
};

// The right half on its own: the source of calories from fat (section 55),
// its bars on the fat scale of 0 to 30 as in the combined graph.
class CSourceOfCaloriesFromFatBarGraphReportHandler : public CCaloriesAndFatsBarGraphReportHandler
{
public:
    CSourceOfCaloriesFromFatBarGraphReportHandler()
        : CCaloriesAndFatsBarGraphReportHandler(Side::kCaloriesFromFat)
    {
    }
};

class CRecipeSourceOfTotalCaloriesBarGraphReportHandler : public CSourceOfTotalCaloriesBarGraphReportHandler
{
public:
    CBaseFoodInterface* GetItem() override { return m_document.GetRecipe(); }
    CReportDocumentHandler* GetDocumentHandler() override { return &m_document; }

private:
    CReportRecipeDocumentHandler m_document;
};

class CRecipeSourceOfCaloriesFromFatBarGraphReportHandler
    : public CSourceOfCaloriesFromFatBarGraphReportHandler
{
public:
    CBaseFoodInterface* GetItem() override { return m_document.GetRecipe(); }
    CReportDocumentHandler* GetDocumentHandler() override { return &m_document; }

private:
    CReportRecipeDocumentHandler m_document;
};

class CCaloriesAndFatsBarGraphReportView : public CReportsReportControlView
{
    KORVANA_DECLARE_DYNAMIC(CCaloriesAndFatsBarGraphReportView)
public:
    CCaloriesAndFatsBarGraphReportView();
    virtual CCaloriesAndFatsBarGraphReportHandler* GetReportHandler() { return nullptr; }
    CBaseFoodInterface* GetAnalysisBaseFood() override;
    void OnInitialUpdate() override;
    void OnUpdate(mfc::CView* sender, long hint, mfc::CObject* hintObject) override;
    void UpdateFrameTitle(mfc::CView* view) override;
    std::string GetReportText(char separator) override;
};

// Printed as its two halves, the source of total calories (54) and the
// source of calories from fat (55).
class CRecipeCaloriesAndFatsBarGraphReportView : public CCaloriesAndFatsBarGraphReportView
{
    KORVANA_DECLARE_DYNAMIC(CRecipeCaloriesAndFatsBarGraphReportView)
public:
    CCaloriesAndFatsBarGraphReportHandler* GetReportHandler() override { return &m_handler; }
    int GetReportSectionId() const override { return 53; }
    void AddSectionIds(CLongVector& ids) override
    {
        ids.Add(54);
        ids.Add(55);
    }

private:
    CRecipeCaloriesAndFatsBarGraphReportHandler m_handler;
};
