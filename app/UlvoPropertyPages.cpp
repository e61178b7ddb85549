/*
 * Implements two kinds of property page and the sheet that hosts the second kind. Both pages judge
 * their input through ValidatePageData, which derived pages override, and skip that check until
 * OnInitDialog has set m_initialized. A CUlvoPropertyPage also reports back to its sheet when it
 * is shown or checked, so that the wizard buttons can be refreshed, and its Apply has the sheet
 * check the other pages first. In a tree sheet the sheet itself paints the active page's picture,
 * under the tree.
 */
#include "app/UlvoPropertyPages.h"

#include "app/ControlHelpers.h"
#include "app/UlvoDialog.h"
#include "platform/mfc/FrameworkStrings.h"
#include "platform/mfc/MessageBox.h"
#include "resources/resource.h"

#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QTreeWidget>

KORVANA_IMPLEMENT_DYNCREATE(CUlvoPropertyPageXTP, CPropertyPage)
KORVANA_IMPLEMENT_DYNAMIC(CUlvoPropertyPage, CPropertyPage)
KORVANA_IMPLEMENT_DYNAMIC(CUlvoPropertySheet, CPropertySheet)

namespace {

std::string CaptionText(int captionId)
{
    return captionId != 0 ? mfc::LoadString(captionId) : std::string();
}

} // namespace

void ShowValidationError(QWidget* page, const CValidationError& error)
{
    ShowValidationMessage(page, error);
}

// ---- CUlvoPropertyPageXTP ----------------------------------------------------

CUlvoPropertyPageXTP::CUlvoPropertyPageXTP() : mfc::CPropertyPage(0) {}

CUlvoPropertyPageXTP::CUlvoPropertyPageXTP(int templateId, int captionId)
    : mfc::CPropertyPage(templateId, CaptionText(captionId)), m_templateId(templateId)
{
}

// The third argument is dropped. A picture id of 0 means the page has no picture, and OnPaint then
// draws nothing.
CUlvoPropertyPageXTP::CUlvoPropertyPageXTP(int templateId, int pictureId, int, int captionId)
    : mfc::CPropertyPage(templateId, CaptionText(captionId)), m_templateId(templateId), m_pictureId(pictureId)
{
}

bool CUlvoPropertyPageXTP::ValidatePage(bool show)
{
    if (m_initialized == 0) {
        return true;
    }
    CValidationError error;
    const bool valid = ValidatePageData(error);
    if (!valid && show) {
        ShowValidationError(this, error);
    }
    return valid;
}

bool CUlvoPropertyPageXTP::ValidatePageData(CValidationError&)
{
    return true;
}

bool CUlvoPropertyPageXTP::OnInitDialog()
{
    // Set before the base call, so a control change raised while the base class initialises the
    // page already gets past the test in ValidatePage and reaches ValidatePageData.
    m_initialized = 1;
    return mfc::CPropertyPage::OnInitDialog();
}

bool CUlvoPropertyPageXTP::OnSetActive()
{
    // The sheet itself keeps the index of its active page.
    return mfc::CPropertyPage::OnSetActive();
}

bool CUlvoPropertyPageXTP::OnKillActive()
{
    // Calls ValidatePageData directly, so an override of ValidatePage has no say when the page is
    // left. Returning false keeps the page in front.
    if (m_initialized != 0) {
        CValidationError error;
        if (!ValidatePageData(error)) {
            ShowValidationError(this, error);
            return false;
        }
    }
    return mfc::CPropertyPage::OnKillActive();
}

void CUlvoPropertyPageXTP::PageControlChanged()
{
    SetModified(true);
    ValidatePage(false);
    OnPageModified();
}

void CUlvoPropertyPageXTP::paintEvent(QPaintEvent*)
{
    OnPaint();
}

void CUlvoPropertyPageXTP::OnPaint()
{
    if (m_pictureId == 0) {
        return;
    }
    CDib picture;
    if (picture.Load(m_pictureId)) {
        QPainter painter(this);
        // QRect takes a position and a size here: the picture covers x 10 to 179 and y 10 to 194.
        const QRect area(10, 10, 170, 185);
        picture.Draw(&painter, &area);
    }
}

// ---- CUlvoPropertyPage -------------------------------------------------------

CUlvoPropertyPage::CUlvoPropertyPage() : mfc::CPropertyPage(0), CUlvoDialogHandler()
{
    BuildMessageMap();
}

CUlvoPropertyPage::CUlvoPropertyPage(int templateId, int pictureId, bool wizardPage, int captionId)
    : mfc::CPropertyPage(templateId, CaptionText(captionId)), CUlvoDialogHandler(templateId, pictureId),
      m_wizardPage(wizardPage ? 1 : 0)
{
    BuildMessageMap();
}

// Runs from both constructors, yet OnReturnKey is looked up only when the key is pressed, so a
// derived page's override is the one called.
void CUlvoPropertyPage::BuildMessageMap()
{
    BeginMessageMap();
    OnCommand(ID_RETURN_KEY, [this]() { OnReturnKey(); });
    OnCommand(ID_HELP_CONTEXT, [this]() { ShowHelp(); });
}

bool CUlvoPropertyPage::ValidatePageData(CValidationError&)
{
    return false;
}

CUlvoPropertySheet* CUlvoPropertyPage::GetUlvoSheet() const
{
    return dynamic_cast<CUlvoPropertySheet*>(GetParentSheet());
}

bool CUlvoPropertyPage::ValidatePage(bool show)
{
    if (m_initialized == 0) {
        return true;
    }
    CValidationError error;
    const bool valid = ValidatePageData(error);
    if (m_wizardPage != 0) {
        if (CUlvoPropertySheet* sheet = GetUlvoSheet()) {
            sheet->UpdateWizardButtons();
        }
    }
    if (show) {
        // What is shown depends on the fields ValidatePageData filled in: a text wins over a
        // string id, and -1 means no string or no control. The focus moves after the message box
        // has closed, so the box can't take it away again.
        if (!error.text.empty()) {
            mfc::AfxMessageBox(error.text, error.style, this);
        } else if (error.stringId != -1) {
            mfc::AfxMessageBox(mfc::LoadString(error.stringId), error.style, this);
        }
        if (error.controlId != -1) {
            if (QWidget* control = GetDlgItem(error.controlId)) {
                control->setFocus();
                if (auto* edit = qobject_cast<QLineEdit*>(control)) {
                    edit->selectAll();
                }
            }
        }
    }
    return valid;
}

void CUlvoPropertyPage::OnReturnKey()
{
    if (ValidatePage(false)) {
        OnOK();
    } else {
        focusNextChild();
    }
}

void CUlvoPropertyPage::SetTabText(const std::string& text)
{
    SetCaption(text);
}

std::string CUlvoPropertyPage::GetTabText() const
{
    mfc::CPropertySheet* sheet = GetParentSheet();
    return sheet != nullptr ? sheet->GetPageTitle(sheet->GetPageIndex(this)) : std::string();
}

bool CUlvoPropertyPage::OnInitDialog()
{
    const bool result = mfc::CPropertyPage::OnInitDialog();
    const bool initialized = Initialize();
    // The page's keys while the focus is on the page (the sheet shows one
    // page at a time; its buttons are not the page's).
    InstallAccelerators(this, Qt::WidgetWithChildrenShortcut);
    // A page whose Initialize fails keeps m_initialized at 0: it can still be left, and
    // ValidateAllPages passes over it instead of blocking the sheet.
    if (initialized) {
        m_initialized = 1;
    } else {
        mfc::AfxMessageBox(kDialogInitFailedText, mfc::MB_ICONERROR, this);
    }
    return result;
}

bool CUlvoPropertyPage::OnApply()
{
    CUlvoPropertySheet* sheet = GetUlvoSheet();
    // The sheet's other pages are checked too before OnOK runs, so one bad page stops Apply here.
    // A page outside such a sheet refuses as well.
    if (sheet == nullptr || !sheet->ValidateAllPages()) {
        return false;
    }
    OnOK();
    return true;
}

bool CUlvoPropertyPage::OnSetActive()
{
    if (CUlvoPropertySheet* sheet = GetUlvoSheet()) {
        sheet->SetCurrentPage(sheet->GetPageIndex(this));
    }
    ValidatePage(false);
    return mfc::CPropertyPage::OnSetActive();
}

bool CUlvoPropertyPage::OnKillActive()
{
    return m_initialized == 0 || ValidatePage(true);
}

// Sets one flag and clears the other two, so they tell only the last button: Next followed by Back
// leaves m_backPressed at 1 and m_nextPressed at 0.
void CUlvoPropertyPage::RecordButton(int which)
{
    m_backPressed = which == 0 ? 1 : 0;
    m_nextPressed = which == 1 ? 1 : 0;
    m_finishPressed = which == 2 ? 1 : 0;
}

int CUlvoPropertyPage::OnWizardBack()
{
    RecordButton(0);
    return mfc::CPropertyPage::OnWizardBack();
}

int CUlvoPropertyPage::OnWizardNext()
{
    RecordButton(1);
    return mfc::CPropertyPage::OnWizardNext();
}

bool CUlvoPropertyPage::OnWizardFinish()
{
    // Recorded before the check, so ValidatePageData can see that Finish was pressed; the flag
    // stays set when the page is refused.
    RecordButton(2);
    if (!ValidatePage(true)) {
        return false;
    }
    OnOK();
    return mfc::CPropertyPage::OnWizardFinish();
}

void CUlvoPropertyPage::paintEvent(QPaintEvent*)
{
    OnPaint();
}

void CUlvoPropertyPage::OnPaint()
{
    if (m_wizardPage != 0) {
        QPainter painter(this);
        DrawPicture(&painter);
    }
}

// ---- CUlvoPropertySheet ------------------------------------------------------

CUlvoPropertySheet::CUlvoPropertySheet() : mfc::CPropertySheet(), CUlvoDialogHandler() {}

CUlvoPropertySheet::CUlvoPropertySheet(int captionId, int mode, QWidget* parent, int firstPage)
    : mfc::CPropertySheet(CaptionText(captionId), parent, firstPage), CUlvoDialogHandler()
{
    SetUpMode(mode);
}

CUlvoPropertySheet::CUlvoPropertySheet(const std::string& caption, int mode, QWidget* parent, int firstPage)
    : mfc::CPropertySheet(caption, parent, firstPage), CUlvoDialogHandler()
{
    SetUpMode(mode);
}

void CUlvoPropertySheet::SetUpMode(int mode)
{
    if (mode == kWizardMode) {
        SetWizardMode(true);
    }
    if (mode == kTreeMode) {
        SetNavigator(Navigator::Tree, 175);
    }
    m_currentPage = 0;
    m_initialized = 0;
    // SetFinishEnabled only stores this flag, so UpdateWizardButtons must run afterwards before
    // the button changes. It starts at 0, with Finish disabled.
    m_finishEnabled = 0;
}

bool CUlvoPropertySheet::OnInitDialog()
{
    Initialize();
    const bool result = mfc::CPropertySheet::OnInitDialog();
    // UpdateWizardButtons does nothing while this is 0, so the flag has to come first.
    m_initialized = 1;
    UpdateWizardButtons();
    if (GetNavigator() == Navigator::Tree && ReservePicturePane()) {
        // The lower half of the page tree is kept for a page's picture.
        if (QWidget* tree = GetNavigatorWidget()) {
            // Half the preferred height less a gap of 5: a hint of 400 gives 195, and a hint below
            // 10 is held at 0 rather than going negative.
            tree->setMaximumHeight(std::max(0, tree->sizeHint().height() / 2 - 5));
            for (QLayout* layout : findChildren<QLayout*>()) {
                // Succeeds only for the layout that holds the tree itself, so the search stops
                // there. Top alignment keeps the shortened tree at the upper edge of its cell.
                if (layout->setAlignment(tree, Qt::AlignTop)) {
                    break;
                }
            }
        }
    }
    UpdateCaption();
    return result;
}

void CUlvoPropertySheet::UpdateCaption()
{
    QWidget* tree = GetNavigator() == Navigator::Tree ? GetNavigatorWidget() : nullptr;
    const auto* page = dynamic_cast<const CUlvoPropertyPage*>(GetActivePage());
    if (tree == nullptr || page == nullptr || page->GetPictureId() == 0 || page->GetPictureId() == -1) {
        return;
    }
    // Below the shortened tree: 12 pixels under its bottom edge, 6 in from its left.
    if (layout() != nullptr) {
        // Applies the pending layout now; otherwise the tree's geometry below could still be the
        // one from before the height limit.
        layout()->activate();
    }
    const QRect treeRect = tree->geometry();
    const int left = treeRect.left() + 6;
    // The smaller height counts: a tree at (10, 10) that is 400 high with a maximum of 195 puts
    // the picture at left 16 and top 217, reaching to 186 and 402.
    const int top = treeRect.top() + std::min(tree->maximumHeight(), treeRect.height()) + 12;
    if (LoadPicture(page->GetPictureId(), left, top, left + 170, top + 185)) {
        update();
        repaint();
    }
}

void CUlvoPropertySheet::paintEvent(QPaintEvent* event)
{
    mfc::CPropertySheet::paintEvent(event);
    QPainter painter(this);
    DrawPicture(&painter);
}

bool CUlvoPropertySheet::ValidateActivePage()
{
    auto* page = dynamic_cast<CUlvoPropertyPage*>(GetActivePage());
    return page == nullptr || page->ValidatePage(true);
}

bool CUlvoPropertySheet::ValidateAllPages()
{
    m_currentPage = GetActiveIndex();
    for (int i = 0; i < GetPageCount(); ++i) {
        auto* page = dynamic_cast<CUlvoPropertyPage*>(GetPage(i));
        if (page == nullptr || !page->IsInitialized()) {
            continue;
        }
        CValidationError error;
        // The first failing page in index order ends the loop; its error details are dropped here,
        // and the caller gets only false and that page in front.
        if (!page->ValidatePageData(error)) {
            if (GetActiveIndex() != i) {
                // Switch without leaving checks: the failing page is shown as is.
                SetActivePageWithoutLeaving(i);
            }
            return false;
        }
    }
    return true;
}

bool CUlvoPropertySheet::UpdateWizardButtons()
{
    if (m_initialized == 0 || !IsWizard()) {
        return false;
    }
    // With three pages, page 0 gets Next, page 1 Back and Next, page 2 Back. Finish, where the
    // sheet has it, is added either enabled or disabled according to m_finishEnabled.
    unsigned mask = 0;
    const int active = GetActiveIndex();
    if (active > 0) {
        mask |= mfc::PSWIZB_BACK;
    }
    if (active < GetPageCount() - 1) {
        mask |= mfc::PSWIZB_NEXT;
    }
    if (HasFinishButton()) {
        mask |= m_finishEnabled != 0 ? mfc::PSWIZB_FINISH : mfc::PSWIZB_DISABLEDFINISH;
    }
    SetWizardButtons(mask);
    return true;
}

bool CUlvoPropertySheet::ActivatePageByTemplate(int templateId)
{
    return SetActivePageById(templateId);
}

void CUlvoPropertySheet::SetPageTabText(int pageIndex, const std::string& text)
{
    SetPageTitle(pageIndex, text);
}
