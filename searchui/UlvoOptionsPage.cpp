/*
 * Hosts a property grid in a page. CreateControls lays out a hidden placeholder, OnInitDialog puts
 * the grid in front of it, and RefreshGrid empties and refills the grid through the same
 * OnGridRefreshed hook.
 */
#include "searchui/UlvoOptionsPage.h"

#include "platform/mfc/Controls.h"
#include "platform/mfc/MessageBox.h"
#include "platform/toolkit/PropertyGrid.h"
#include "resources/resource.h"

#include <QString>
#include <QVBoxLayout>

KORVANA_IMPLEMENT_DYNAMIC(CUlvoOptionsPageXTP, CUlvoPropertyPageXTP)

CUlvoOptionsPageXTP::CUlvoOptionsPageXTP(int templateId, int captionId)
    : CUlvoPropertyPageXTP(templateId, captionId)
{
}

// Grid, placeholder and layout have the page as parent, so Qt deletes them with it.
CUlvoOptionsPageXTP::~CUlvoOptionsPageXTP() = default;

void CUlvoOptionsPageXTP::CreateControls()
{
    m_layout = new QVBoxLayout(this);
    m_placeholder = new QWidget(this);
    KORVANA_SET_ID(m_placeholder, IDC_OPTIONS_PLACEHOLDER);
    // Though hidden, it keeps its index in the layout, which OnInitDialog looks up.
    m_placeholder->hide();
    m_layout->addWidget(m_placeholder);
}

bool CUlvoOptionsPageXTP::OnInitDialog()
{
    CUlvoPropertyPageXTP::OnInitDialog();
    // A second initialisation replaces the grid.
    delete m_grid;
    m_grid = new CXTPPropertyGrid(this);
    KORVANA_SET_ID(m_grid, IDC_OPTIONS_GRID);
    m_grid->SetTheme(3);
    // The grid stands where the placeholder is and stretches with the page.
    m_layout->insertWidget(m_layout->indexOf(m_placeholder), m_grid, 1);
    OnGridRefreshed();
    // Where the user last put the divider between captions and values.
    m_grid->KeepViewDivider(QStringLiteral("Page %1").arg(GetTemplateId()));
    return true;
}

void CUlvoOptionsPageXTP::RefreshGrid()
{
    if (m_grid == nullptr)
        return;
    m_grid->ResetContent();
    OnGridRefreshed();
}

bool CUlvoOptionsPageXTP::OnKillActive()
{
    SavePage();
    return CUlvoPropertyPageXTP::OnKillActive();
}

// The base class confirms the page only after SavePage returned true. OnKillActive also saves, but
// leaves the decision about leaving to the base class.
void CUlvoOptionsPageXTP::OnOK()
{
    if (SavePage()) {
        CUlvoPropertyPageXTP::OnOK();
        return;
    }
    mfc::AfxMessageBox("Unknown problem occurred saving page.", mfc::MB_OK, this);
}
