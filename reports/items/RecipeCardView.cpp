/*
 * Shows a recipe's name as a heading with a rule beneath it on a fixed-size white card, and prints
 * the same card to PDF. The canvas's paint event and PrintToPDF both go through OnDraw to
 * DrawCard, so screen and page share one layout. Nothing caches the name: GetHeading reads it from
 * the document for each drawing and title, so an update only has to repaint and retitle. The
 * command object at the end opens the card for the active recipe document.
 */
#include "reports/items/RecipeCardView.h"

#include "app/ActiveRecipeDocument.h"
#include "app/ItemDocuments.h"
#include "app/MainMenus.h"
#include "app/ReportViewCommands.h"
#include "app/UlvoApp.h"
#include "app/UlvoMainFrame.h"
#include "foodmodel/BaseFoodInterface.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/PrintFile.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QVBoxLayout>

using mfc::CView;
KORVANA_IMPLEMENT_DYNCREATE(CRecipeCardView, CView)

namespace {

// The card's drawing surface inside the scrolling area.
class CRecipeCardCanvas : public QWidget
{
public:
    explicit CRecipeCardCanvas(CRecipeCardView* view) : m_view(view)
    {
        setObjectName(QStringLiteral("RecipeCard"));
        // Must match the square OnDraw passes to DrawCard; a smaller canvas would cut the card
        // off, and the scroll area would not reach the rest.
        setFixedSize(items::kRecipeCardExtent, items::kRecipeCardExtent);
        // The white comes from this fill with the palette's Window colour, since DrawCard paints
        // only text and rule.
        setAutoFillBackground(true);
        QPalette white = palette();
        white.setColor(QPalette::Window, Qt::white);
        setPalette(white);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_view->OnDraw(&painter);
    }

private:
    // Not owned. The canvas is a descendant of the view through the scroll area.
    CRecipeCardView* m_view;
};

// Adds the card to recipe documents already open, so it is not one of the
// application's templates.
mfc::CDocTemplate& RecipeCardTemplate()
{
    // Built on the first call and then shared by later ones.
    static mfc::CMultiDocTemplate card(
        items::ID_REPORT_RECIPE_CARD,
        "Recipe\n\nRecipe\nRecipe(*.rec)\n.rec\nRecipe.Document\nRecipe Document",
        KORVANA_RUNTIME_CLASS(CRecipeDoc), KORVANA_RUNTIME_CLASS(CChildFrame),
        KORVANA_RUNTIME_CLASS(CRecipeCardView));
    return card;
}

} // namespace

CRecipeCardView::CRecipeCardView()
    : CUlvoView(items::IDS_RECIPE_CARD_TITLE, false), m_scroll(new QScrollArea(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll->setWidget(new CRecipeCardCanvas(this));
    layout->addWidget(m_scroll);
    BeginMessageMap();
    OnCommand(shell::ID_PRINT_TO_PDF, [this] { PrintToPDF(); });
    // Enabled without a condition: with no recipe the heading is empty and the card is just the
    // rule.
    OnUpdateCommandUI(shell::ID_PRINT_TO_PDF, [](mfc::CCmdUI* ui) { ui->Enable(true); });
}

void CRecipeCardView::OnInitialUpdate()
{
    SetParentFrame(GetParentFrame());
    mfc::CView::OnInitialUpdate();
    UpdateFrameTitle(this);
}

void CRecipeCardView::OnUpdate(mfc::CView*, long, mfc::CObject*)
{
    m_scroll->widget()->update();
    UpdateFrameTitle(this);
}

void CRecipeCardView::UpdateFrameTitle(mfc::CView*)
{
    // A modified recipe named Soup gives "Recipe Card: Soup *"; without a frame nothing is set.
    if (mfc::CFrameWnd* frame = GetParentFrame())
        frame->SetWindowText("Recipe Card: " + GetHeading() +
                             (GetDocument() != nullptr && GetDocument()->IsModified() ? " *" : ""));
}

std::string CRecipeCardView::GetHeading() const
{
    // A null document or one of another type gives null here, and so an empty heading.
    auto* document = dynamic_cast<CBaseFoodDocument*>(GetDocument());
    CBaseFoodInterface* recipe = document != nullptr ? document->GetBaseFood() : nullptr;
    return recipe != nullptr ? recipe->GetNameOfKind(0) : std::string();
}

int CRecipeCardView::DrawCard(QPainter* painter, const QRect& client, const QString& heading)
{
    const QRect text = client.adjusted(items::kRecipeCardLeft, items::kRecipeCardTop, 0, 0);
    painter->save();
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(Qt::black);
    // Top-left aligned; lines break only where the name has line breaks.
    QRect drawn;
    painter->drawText(text, Qt::AlignLeft | Qt::AlignTop, heading, &drawn);
    // An empty name has no drawn height, so one line of the font stands in and the rule stays
    // where a one-line name would put it.
    const int height = heading.isEmpty() ? painter->fontMetrics().height() : drawn.height();
    // The rule keeps its length however long the name is.
    painter->setPen(QPen(Qt::black, items::kRecipeCardRuleWidth, Qt::SolidLine, Qt::FlatCap));
    // The rule follows the text down: a name drawn 28 high puts it 28 below the top of the text.
    painter->drawLine(text.left(), text.top() + height, text.left() + items::kRecipeCardRuleLength,
                      text.top() + height);
    painter->restore();
    return height;
}

void CRecipeCardView::OnDraw(QPainter* painter)
{
    DrawCard(painter, QRect(0, 0, items::kRecipeCardExtent, items::kRecipeCardExtent),
             QString::fromStdString(GetHeading()));
}

bool CRecipeCardView::PrintToPDF()
{
    mfc::CPrintInfo info;
    if (m_pdf.PreparePDFPrint(this, info, "Recipe Card - " + GetHeading()) != 1 || info.m_pPrinter == nullptr)
        return false;
    const bool printed = mfc::PrintIntoFile(*info.m_pPrinter, this, [&] {
        QPainter painter;
        if (!painter.begin(info.m_pPrinter))
            return false;
        // Drawn in screen pixels, so the page shows the card as the window does.
        const double scale = info.m_pPrinter->resolution() / 96.0;
        // At 300 dots per inch the scale is 300 / 96 = 3.125, so the 12-pixel font comes out 37.5
        // device pixels high.
        painter.scale(scale, scale);
        OnDraw(&painter);
        return painter.end();
    });
    // Runs after a failed print too; the painter is local to the lambda, so it is gone by now.
    m_pdf.RestorePrinter();
    return printed;
}

// ---------------------------------------------------------------- command

CRecipeCardCommands::CRecipeCardCommands()
{
    BeginMessageMap();
    OnCommand(items::ID_REPORT_RECIPE_CARD, [] {
        // Checked again here, so the command does nothing without an active recipe even if it
        // arrives while its menu item is disabled.
        if (CRecipeDoc* document = ActiveRecipeDocument())
            OpenRecipeCard(*document);
    });
    OnUpdateCommandUI(items::ID_REPORT_RECIPE_CARD,
                      [](mfc::CCmdUI* ui) { ui->Enable(ActiveRecipeDocument() != nullptr); });
}

CRecipeCardView* CRecipeCardCommands::OpenRecipeCard(CRecipeDoc& document)
{
    return OpenOrActivateView<CRecipeCardView>(document, RecipeCardTemplate());
}
