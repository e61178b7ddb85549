#pragma once
// A recipe's card: the recipe's name as a bold heading with a rule under
// it, on a 400 by 400 area that scrolls. It prints (and prints to PDF) as
// it shows.

#include "app/UlvoView.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/DocView.h"
#include "reports/framework/PDFPrinter.h"

class CRecipeDoc;
class QScrollArea;

namespace items {
constexpr int ID_REPORT_RECIPE_CARD = 10040;
constexpr int IDS_RECIPE_CARD_TITLE = 58685;
// The card's area, in pixels.
constexpr int kRecipeCardExtent = 400;
// Where the heading starts and how long its rule is.
constexpr int kRecipeCardLeft = 50;
constexpr int kRecipeCardTop = 25;
constexpr int kRecipeCardRuleLength = 300;
constexpr int kRecipeCardRuleWidth = 2;
} // namespace items

class CRecipeCardView : public mfc::CView, public CUlvoView
{
    KORVANA_DECLARE_DYNAMIC(CRecipeCardView)
public:
    CRecipeCardView();
    void OnInitialUpdate() override;
    void OnUpdate(mfc::CView* sender, long hint, mfc::CObject* hintObject) override;
    // The heading and its rule within the area.
    void OnDraw(QPainter* painter) override;
    // Print to PDF: asks for the file and prints the card on one page;
    // false when nothing was written.
    bool PrintToPDF();

    void UpdateView() override { OnUpdate(nullptr, 0, nullptr); }
    void UpdateFrameTitle(mfc::CView* view) override;
    std::string GetReportText(char) override { return {}; }
    CBaseFoodInterface* GetAnalysisBaseFood() override { return nullptr; }
    std::string GetHeading() const;
    QScrollArea* GetScrollArea() const { return m_scroll; }

    // The rule's row under a heading drawn in that rectangle: the heading's height.
    static int DrawCard(QPainter* painter, const QRect& client, const QString& heading);

private:
    QScrollArea* m_scroll;
    CPDFPrinter m_pdf;
};

// Opens the card of the active recipe (command 10040), or brings it forward.
class CRecipeCardCommands : public mfc::CCmdTarget
{
public:
    CRecipeCardCommands();
    static CRecipeCardView* OpenRecipeCard(CRecipeDoc& document);
};
