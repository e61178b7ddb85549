#pragma once
// The MyPlate report: a recipe against the daily amounts of the five food
// groups of the food pattern that matches the calorie level of the profile it
// is compared with. Each group has an intake row and a recommended row with
// bars on one scale; a header above shows a plate, the item, the profile and
// the pattern, advice below gives the pattern's weekly vegetable amounts.

#include "reports/framework/BargraphReportControlHandler.h"
#include "reports/framework/NutrientListColumns.h"
#include "reports/framework/ReportChildFrame.h"
#include "reports/framework/ReportControlView.h"
#include "reports/framework/ReportDocumentHandlers.h"
#include "reports/framework/ReportSection.h"
#include "reports/graphs/BarGraphDrawer.h"

#include <QRect>
#include <QWidget>

#include <memory>
#include <set>
#include <string>
#include <vector>

class CDocumentReportHandler;

namespace graphs {
constexpr int kRecipeMyPlateSection = 56;
// The header block's height, on the screen and on paper.
constexpr int kMyPlateHeaderHeight = 175;
constexpr int kMyPlateAdviceHeight = 150;
// Said in the header when no group has an amount in the foods (USDA SR28
// foods carry none), so that no zero reads as measured.
constexpr const char* kMyPlateNoGroupData =
    "No food carries MyPlate food-group amounts: the intake cannot be measured.";
// The intake cell of a group that no food gives an amount of.
constexpr const char* kMyPlateNoIntake = " No group data";
} // namespace graphs

// The food groups (1 grains, 2 vegetables, 3 fruits, 4 dairy, 5 protein
// foods) and the nutrients that hold their amounts in an item.
struct MyPlateGroup
{
    int nutrientKey;
    const char* unit;
    QColor color;
};
// Group 1 to 5; any other number gives key 0, "Invalid MyPlate Nutrient" and white.
MyPlateGroup GetMyPlateGroup(int group);
int GetGroupOfNutrientKey(int nutrientKey);
// The weekly cups of the vegetable subgroups (0 dark green, 1 red and orange,
// 2 beans and peas, 3 starchy, 4 other) of a pattern; -1 outside 0 to 11.
double GetVegetableAdvice(int subgroup, int patternIndex);
// The plate the header shows: four parts and a cup, in the groups' colours.
void DrawMyPlatePicture(QPainter& painter, const QRect& rect);

// One text of the header or the advice: its place from the block's top left
// and its font.
struct MyPlateText
{
    enum Font
    {
        kRegular,
        kBold,
        kLarge // bold, 20 units high
    };
    int x;
    int y;
    std::string text;
    Font font;
};

// One group's two rows.
struct MyPlateGroupValues
{
    std::string percentText;
    std::string intakeText;
    std::string recommendedText;
    double intake = 0;
    double recommended = -1;
    double intakeBar = 0;
    double recommendedBar = 0;
    // False when no food gives the group an amount: the intake is unknown,
    // not 0.
    bool measured = true;
};

class CMyPyramidReportHandler : public CBargraphReportControlHandler
{
public:
    CMyPyramidReportHandler();
    ~CMyPyramidReportHandler() override;
    // The scale 0 to 100 in five intervals, then the groups.
    void Attach(CXTPReportControl* control, void* document, void* view) override;
    int SetDocument(void* document) override;
    virtual CReportDocumentHandler* GetDocumentHandler() = 0;

    // The calorie level of the profile the item is measured against (the
    // recommended energy; 2000 for the two label profiles without one); -1
    // when there is none. With lines, the profile's six texts.
    virtual double GetCalorieLevel(std::vector<std::string>* profileLines) = 0;
    // The pattern of the calorie level, the profile lines and the five groups.
    void ComputeGroups();
    const MyPlateGroupValues& GetGroupValues(int group) const;
    // Whether any group has an amount in the foods.
    bool HasGroupData() const;
    int GetPatternIndex() const { return m_patternIndex; }
    const std::string& GetPatternText() const { return m_patternText; }
    const std::vector<std::string>& GetProfileLines() const { return m_profileLines; }

    void UpdateColumns(CXTPReportControl* control) override;
    void UpdateRecords(CXTPReportControl* control) override;
    void DrawColumnHeader(QPainter* painter, CXTPReportColumn* column, const QRect& rect,
                          CXTPReportPaintManager& manager) override;
    bool DrawItemCaption(XTP_REPORTRECORDITEM_DRAWARGS& args, XTP_REPORTRECORDITEM_METRICS& metrics) override;

    // The frame's title after its ": ", then " Compared to " and what the item
    // is compared with.
    virtual std::string GetHeaderTitle(const std::string& frameTitle);
    // The header's and the advice's texts; the window paints them and the
    // printed page writes them as text.
    std::vector<MyPlateText> GetHeaderTexts(const std::string& title) const;
    std::vector<MyPlateText> GetAdviceTexts() const;
    // Where the plate stands in the header at (x, y).
    static QRect GetHeaderPictureRect(int x, int y);
    void DrawHeader(QPainter& painter, const std::string& title, int x, int y);
    void DrawAdvice(QPainter& painter, int x, int y);
    std::string GetTitledReportText(char separator);
    CBarGraphReportColItemBarDrawer& GetDrawer() { return m_drawer; }

protected:
    // The intake of a group nutrient in the item (per serving); negative when
    // no food gives it.
    virtual double GetIntake(int nutrientKey) = 0;

private:
    MyPlateGroupValues BuildGroupValues(int group, double calorieLevel) const;

    CBarGraphReportColItemBarDrawer m_drawer;
    std::vector<std::string> m_profileLines;
    int m_patternIndex = 0;
    std::string m_patternText;
    std::vector<MyPlateGroupValues> m_groups;
    // The bar cells of the last build and the recommended rows (a line
    // closes each group below them).
    std::vector<std::unique_ptr<IBarGraphColumnItemProperties>> m_bars;
    std::set<const CXTPReportRecord*> m_recommendedRows;
};

class CRecipeMyPyramidReportHandler : public CMyPyramidReportHandler
{
public:
    CReportDocumentHandler* GetDocumentHandler() override { return &m_document; }
    double GetCalorieLevel(std::vector<std::string>* profileLines) override;
    std::string GetHeaderTitle(const std::string& frameTitle) override;

protected:
    double GetIntake(int nutrientKey) override;

private:
    CReportRecipeDocumentHandler m_document;
};

class CMyPyramidReportView;

// The white panes above (the header) and below (the advice) the table.
class CMyPyramidFormView : public QWidget
{
public:
    CMyPyramidFormView(bool header, QWidget* parent = nullptr);
    void SetReportView(CMyPyramidReportView* view) { m_view = view; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_header;
    CMyPyramidReportView* m_view = nullptr;
};

class CMyPyramidReportChildFrame : public CReportChildFrame
{
    KORVANA_DECLARE_DYNAMIC(CMyPyramidReportChildFrame)
public:
    CReportControlView* GetDockedView() override;
    void CreatePanes() override;
    bool FillPane(CXTPDockingPane* pane) override;
    void ShowPanes(CMyPyramidReportView* view);

private:
    CMyPyramidReportView* m_view = nullptr;
};

class CMyPyramidReportView : public CReportsReportControlView
{
    KORVANA_DECLARE_DYNAMIC(CMyPyramidReportView)
public:
    CMyPyramidReportView();
    virtual CMyPyramidReportHandler* GetMyPyramidHandler() { return nullptr; }
    CBaseFoodInterface* GetAnalysisBaseFood() override;
    void SetForms(CMyPyramidFormView* header, CMyPyramidFormView* advice);
    CMyPyramidFormView* GetHeaderForm() const { return m_header; }
    CMyPyramidFormView* GetAdviceForm() const { return m_advice; }
    void OnInitialUpdate() override;
    // Nothing changes for a recipe without a comparison.
    void OnUpdate(mfc::CView* sender, long hint, mfc::CObject* hintObject) override;
    void UpdateFrameTitle(mfc::CView* view) override;
    std::string GetReportText(char separator) override;
    // The frame's title, as the header shows it.
    std::string GetFrameTitle();

private:
    CMyPyramidFormView* m_header = nullptr;
    CMyPyramidFormView* m_advice = nullptr;
};

class CRecipeMyPyramidReportView : public CMyPyramidReportView
{
    KORVANA_DECLARE_DYNAMIC(CRecipeMyPyramidReportView)
public:
    CMyPyramidReportHandler* GetMyPyramidHandler() override { return &m_handler; }
    int GetReportSectionId() const override { return graphs::kRecipeMyPlateSection; }

private:
    CRecipeMyPyramidReportHandler m_handler;
};

// The MyPlate section: header, table and advice on a page of their own.
class CMyPyramidReportSection : public CReportControlSection
{
public:
    // The section of the id for the document type's report.
    CMyPyramidReportSection(CDocumentReportHandler* handler, int id, int documentType);
    CReportControlHandler* GetReportHandler() override { return &GetMyPyramidHandler(); }
    virtual CMyPyramidReportHandler& GetMyPyramidHandler() = 0;
    bool IsSelected(int) override;
    void BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth, QWidget* view) override;
    void SetupReportControl() override;
    void UpdateColumns() override;
    void UpdateRecords() override;
    int PrintRows(gdi::CDC& dc, mfc::CPrintInfo& info, int top, RECT& rect, bool& finished) override;
    std::unique_ptr<IReportPrintSource> CreatePrintSource(CReportControl& control) override;
    int PrintBody(gdi::CDC& dc, mfc::CPrintInfo& info, int top, RECT& rect, bool& finished) override;
    std::string GetExportText(int) override { return GetMyPyramidHandler().GetTitledReportText('\t'); }

private:
    void AttachDocument();

    int m_documentType;
    mfc::CDocument* m_document = nullptr;
};

// 56: the recipe against its comparison.
class CRecipeMyPyramidReportSection : public CMyPyramidReportSection
{
public:
    explicit CRecipeMyPyramidReportSection(CDocumentReportHandler* handler);
    CMyPyramidReportHandler& GetMyPyramidHandler() override { return m_graph; }

private:
    CRecipeMyPyramidReportHandler m_graph;
};
