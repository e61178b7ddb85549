/*
 * Joins an ingredient's edit sheet and its report in one window, as two views of the same
 * document. The report view starts first and has the frame show the pane; FillPane then makes the
 * form, adds it to the document and lets it build the sheet. An edit reaches OnItemModified from a
 * page's callback or from the event watcher, marks the document and updates the other views, upon
 * which the report view rebuilds its lines and sections. Before a save, the active page must be
 * validated and written into the ingredient, since typed text may still be only in its field.
 */
#include "reports/items/IngredientReport.h"

#include "app/ItemDocuments.h"
#include "app/UlvoApp.h"
#include "app/UlvoPropertyPages.h"
#include "editors/BaseFoodPageXTP.h"
#include "editors/FoodEditorSheets.h"
#include "platform/help/Help.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "platform/toolkit/ReportControl.h"
#include "reports/framework/ReportSectionList.h"
#include "resources/resource.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <new>

KORVANA_IMPLEMENT_DYNAMIC(CIngredientReportFormView, CDocPropertySheetView)
KORVANA_IMPLEMENT_DYNCREATE(CIngredientReportView, CDocumentReportControlView)
KORVANA_IMPLEMENT_DYNCREATE(CIngredientReportChildFrame, CReportChildFrame)

namespace {

constexpr int kIngredientDataType = 1;
// The space between the buttons and under them (pixels).
constexpr int kButtonSpacing = 10;
constexpr int kButtonMargin = 5;

// Watches the sheet's controls: a key or click there may have changed a
// page, which the form then takes as a change of the document.
class CSheetEditWatcher : public QObject
{
public:
    CSheetEditWatcher(QWidget* sheet, std::function<void()> changed)
        : QObject(sheet), m_sheet(sheet), m_changed(std::move(changed))
    {
        // The filter sits on the application because keys and clicks go to the control under them,
        // not to the sheet. As a child of the sheet, the watcher is deleted with it and takes the
        // filter off again.
        qApp->installEventFilter(this);
    }
    ~CSheetEditWatcher() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A filter sees the event before the control does. The zero timer puts the call off until
        // the control has handled it, and with the watcher as its context it is dropped if the
        // watcher is gone by then. Returning false lets the event go on to the control.
        if (event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonRelease) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget != nullptr && m_sheet->isAncestorOf(widget))
                QTimer::singleShot(0, this, [this] { m_changed(); });
        }
        return false;
    }

private:
    QWidget* m_sheet;
    std::function<void()> m_changed;
};

// The text field in front of the user inside the sheet whose typing no page
// has taken yet (an editable combo's own field included); null for none.
QLineEdit* TypedField(const QWidget* sheet)
{
    QWidget* focus = QApplication::focusWidget();
    if (sheet == nullptr || focus == nullptr || !sheet->isAncestorOf(focus))
        return nullptr;
    // With an editable combo the focus widget is the combo itself, so its field has to be fetched
    // from it.
    auto* edit = qobject_cast<QLineEdit*>(focus);
    if (auto* combo = qobject_cast<QComboBox*>(focus); combo != nullptr && combo->isEditable())
        edit = combo->lineEdit();
    // Qt sets a field's modified mark when the user edits it and clears it when the program sets
    // the text, so values filled in by a page do not count as typed.
    return edit != nullptr && !edit->isReadOnly() && edit->isModified() ? edit : nullptr;
}

} // namespace

// ---------------------------------------------------------------- handler

CReportSection* CIngredientReportHandler::CreateSection(int sectionId)
{
    // Null has two meanings for the caller: an unknown id, without a message, or a failed
    // allocation, which the user has been told of. Exceptions other than bad_alloc pass through.
    CReportSection* section = nullptr;
    try {
        switch (sectionId) {
        case kIngredientInfoSection:
            section = new CIngredientInfoReportSection(this);
            break;
        case kIngredientNutrientsSection:
            section = new CIngredientNutrientsReportSection(this);
            break;
        case kIngredientYieldsMeasuresSection:
        case kIngredientCostsPartSection:
            section = new CIngredientYieldsMeasuresCostsReportSection(this);
            break;
        case kIngredientGroupsSection:
            section = new CIngredientGroupsReportSection(this, sectionId, "Groups");
            break;
        case kIngredientNotesSection:
            section = new CIngredientNotesReportSection(this, sectionId, "Notes");
            break;
        case kIngredientStatementSection:
            section =
                new CIngredientIngredientStatementReportSection(this, sectionId, "Ingredient Statement");
            break;
        case kIngredientAllergenStatementSection:
            section = new CIngredientAllergenStatementReportSection(this, sectionId, "Allergen Statement");
            break;
        case kIngredientAuditSection:
            section = new CIngredientAuditReportSection(this);
            break;
        default:
            return nullptr;
        }
    } catch (const std::bad_alloc&) {
        mfc::AfxMessageBox("Failed to add report section because memory allocation failed.", mfc::MB_OK);
        return nullptr;
    }
    return section;
}

void CIngredientReportHandler::InitializeReport(mfc::CDocument* document)
{
    // The view calls this at its start and again on every update, so the document set first has to
    // stay.
    if (!m_document.HasDocument())
        m_document.SetDocument(document);
}

bool CIngredientReportHandler::RefreshReport(std::uint32_t hint)
{
    Update(hint);
    return true;
}

// ---------------------------------------------------------------- form

CIngredientReportFormView::CIngredientReportFormView() : CDocPropertySheetView(IDS_INGREDIENT_REPORT_TITLE)
{
    // The sheet takes the placeholder's place; the five buttons stand
    // centred under it.
    if (auto* rows = qobject_cast<QVBoxLayout*>(layout())) {
        rows->setContentsMargins(0, 0, 0, kButtonMargin);
        rows->setSpacing(kButtonMargin);
        if (auto* buttons = qobject_cast<QHBoxLayout*>(rows->itemAt(rows->count() - 1)->layout())) {
            // The base ends the row with a stretch of its own: equal on both sides.
            buttons->insertStretch(0, 1);
            buttons->setStretch(buttons->count() - 1, 1);
            buttons->setSpacing(kButtonSpacing);
        }
    }
    BeginMessageMap();
    // The application's Export Report Sections, for this window's document.
    OnCommand(IDC_SHEET_EXPORT, [this] {
        if (CUlvoApp* app = GetUlvoApp())
            app->ExportReportText(GetDocument());
    });
    OnCommand(IDC_SHEET_CLOSE, [this] { OnClose(); });
}

CIngredientReportFormView::~CIngredientReportFormView()
{
    // Deleted here, while the form is still whole: the pages and the watcher hold callbacks into
    // it. Left to the base class, the sheet would go as a child widget only after this class's
    // members are gone.
    delete m_sheet;
}

void CIngredientReportFormView::OnInitialUpdate()
{
    CDocPropertySheetView::OnInitialUpdate();
    auto* document = dynamic_cast<CBaseFoodDocument*>(GetDocument());
    CBaseFoodInterface* item = document != nullptr ? document->GetBaseFood() : nullptr;
    // A second call finds the sheet made and leaves it, so the pages are never added or their
    // callbacks chained twice.
    if (item == nullptr || m_sheet != nullptr)
        return;
    // The sheet edits the document's own ingredient: Save stores what it shows.
    m_sheet = new CIngredientFormPropertySheet(item, IDS_INGREDIENT_INFORMATION, 0, false, this,
                                               GetLastActivePage(kIngredientDataType));
    m_sheet->setWindowTitle(QStringLiteral("Edit Ingredient"));
    m_sheet->SetItemModifiedHandler([this] { OnItemModified(true); });
    m_sheet->AddPages();
    // Every page that reports its changes reports them to the form too.
    for (int i = 0; i < m_sheet->GetPageCount(); ++i) {
        auto* page = dynamic_cast<CBaseFoodPageXTP*>(m_sheet->GetPage(i));
        if (page == nullptr)
            continue;
        // The callback the page already had is kept and called first; replacing it outright would
        // cut off whoever set it.
        page->m_onModified = [this, previous = page->m_onModified] {
            if (previous)
                previous();
            OnItemModified(true);
        };
    }
    m_sheet->Create(0, this);
    // The form's buttons take the place of the sheet's own.
    for (const int button : {mfc::PSBTN_OK, mfc::PSBTN_CANCEL, mfc::PSBTN_APPLYNOW}) {
        if (QPushButton* shown = m_sheet->GetButton(button))
            shown->hide();
    }
    if (auto* rows = qobject_cast<QVBoxLayout*>(layout()))
        rows->insertWidget(0, m_sheet, 1);
    m_sheet->show();
    // The watcher passes false because a key or click alone proves no change; OnItemModified then
    // looks for one itself. The sheet owns the watcher, so nothing here deletes it.
    new CSheetEditWatcher(m_sheet, [this] { OnItemModified(false); });
    if (m_reportView != nullptr)
        m_reportView->UpdateFrameTitle(m_reportView);
}

void CIngredientReportFormView::OnItemModified(bool changed)
{
    mfc::CDocument* document = GetDocument();
    if (m_sheet == nullptr || document == nullptr)
        return;
    // Each flag is cleared as it is taken, otherwise the next key release would report the same
    // change again. The loop runs on past the first hit so that no page keeps an old flag.
    for (int i = 0; i < m_sheet->GetPageCount(); ++i) {
        mfc::CPropertyPage* page = m_sheet->GetPage(i);
        if (page != nullptr && page->IsModified()) {
            changed = true;
            page->SetModified(false);
        }
    }
    // Typing in a field or a cell the page takes only when it is left is a
    // change all the same: Save comes on and Close asks.
    if (TypedField(m_sheet) != nullptr || toolkit::HasOpenCellEditor(m_sheet))
        changed = true;
    // A page left writes its fields into the ingredient: once the document
    // is changed, the report follows every step in the sheet.
    if (!changed && !document->IsModified())
        return;
    // Three cases follow from here. An actual change marks the document and updates the views; a
    // mere click in an already changed document only updates them; a click in an unchanged one has
    // returned above, so looking around never makes the document ask to be saved.
    if (changed) {
        document->SetModifiedFlag(true);
        UpdateButtons(true);
    }
    // The sheet that made the change is not refreshed.
    document->UpdateAllViews(this);
}

void CIngredientReportFormView::OnUpdate(mfc::CView* sender, long hint, mfc::CObject* hintObject)
{
    CDocPropertySheetView::OnUpdate(sender, hint, hintObject);
    // The base's OnInitialUpdate runs before the sheet is made, so an update can come while there
    // is none.
    if (m_sheet == nullptr)
        return;
    auto* document = dynamic_cast<CBaseFoodDocument*>(GetDocument());
    if (document != nullptr && document->GetBaseFood() != nullptr)
        RefreshPages();
    UpdateButtons(true);
}

void CIngredientReportFormView::RefreshPages()
{
    if (m_sheet == nullptr)
        return;
    for (int i = 0; i < m_sheet->GetPageCount(); ++i) {
        auto* page = dynamic_cast<CUlvoPropertyPageXTP*>(m_sheet->GetPage(i));
        if (page != nullptr && page->IsInitialized())
            page->RefreshPage();
    }
}

// Only the active page is asked, as a page writes its fields when it is left. The write comes
// second and is skipped when the validation fails, so invalid input does not get into the
// ingredient this way. Without a sheet, or with a page of another class, there is nothing to check
// and the answer is true.
bool CIngredientReportFormView::ValidateActivePage()
{
    auto* page = m_sheet != nullptr ? dynamic_cast<CUlvoPropertyPageXTP*>(m_sheet->GetActivePage()) : nullptr;
    if (page == nullptr)
        return true;
    // Valid, and what it shows is written into the ingredient before the store.
    return page->ValidatePage(true) && page->OnKillActive();
}

bool CIngredientReportFormView::HasPendingEdits()
{
    if (m_sheet == nullptr)
        return false;
    // OnItemModified clears these flags when it takes them, so one still set is a change the
    // document has not been told of.
    for (int i = 0; i < m_sheet->GetPageCount(); ++i)
        if (mfc::CPropertyPage* page = m_sheet->GetPage(i); page != nullptr && page->IsModified())
            return true;
    return TypedField(m_sheet) != nullptr;
}

bool CIngredientReportFormView::CommitPendingEdits()
{
    if (m_sheet == nullptr)
        return true;
    // Looked up before the validation, which may move the focus or clear the field's mark; asked
    // for afterwards, the field might no longer be found and its change would go unreported.
    QLineEdit* typed = TypedField(m_sheet);
    if (!ValidateActivePage())
        return false;
    // Taken: the field counts as typed no more, and the document as changed.
    if (typed != nullptr)
        typed->setModified(false);
    // With false the pages' own flags are still collected, so a change made without typing is not
    // lost.
    OnItemModified(typed != nullptr);
    return true;
}

void CIngredientReportFormView::PrintSheet()
{
    if (m_reportView != nullptr)
        m_reportView->OnCmdMsg(ID_FILE_PRINT, mfc::CmdMsg::Execute, nullptr);
}

void CIngredientReportFormView::ShowAuditTrail()
{
    if (m_sheet != nullptr)
        m_sheet->SetActivePageById(IDD_DOC_AUDITS_PAGE);
}

void CIngredientReportFormView::UpdateFrameTitle(mfc::CView* view)
{
    if (m_reportView != nullptr)
        m_reportView->UpdateFrameTitle(m_reportView);
    else
        CDocPropertySheetView::UpdateFrameTitle(view);
}

void CIngredientReportFormView::OnClose()
{
    // The page index is read first, because closing the frame may take the sheet with it.
    if (m_sheet != nullptr)
        SetLastActivePage(kIngredientDataType, m_sheet->GetActiveIndex());
    OnCloseFrame();
}

// ---------------------------------------------------------------- view

CIngredientReportView::CIngredientReportView() : CDocumentReportControlView(-1, 0), m_info(&m_handler)
{
    // m_info is built with a pointer to m_handler, so m_handler has to stay declared before it:
    // members are destroyed in reverse order, and the pointer then holds for m_info's whole life.
    m_handler.SetPrintView(this);
}

void CIngredientReportView::OnInitialUpdate()
{
    // The order matters. Both handlers get the document and the control first; ShowForm then
    // builds the form, which calls back into this view for the title; the base comes last, so that
    // an update it starts finds everything in place.
    SetParentFrame(GetParentFrame());
    m_handler.InitializeReport(GetDocument());
    m_handler.GetSectionList().SetOwnerControl(GetReportControl());
    m_info.Attach(GetReportControl(), GetDocument(), this);
    if (auto* frame = dynamic_cast<CIngredientReportChildFrame*>(GetParentFrame()))
        frame->ShowForm(this);
    CDocumentReportControlView::OnInitialUpdate();
}

void CIngredientReportView::SetupReportControl()
{
    // The base goes first so that the two settings below have the last word.
    CDocumentReportControlView::SetupReportControl();
    GetReportControl()->GetReportHeader()->SetAutoColumnSizing(true);
    GetReportControl()->ShowHeader(false);
}

void CIngredientReportView::OnUpdate(mfc::CView* sender, long hint, mfc::CObject* hintObject)
{
    CDocumentReportControlView::OnUpdate(sender, hint, hintObject);
    m_handler.InitializeReport(GetDocument());
    // The window's grid: the information lines of the ingredient as it is now.
    m_info.BuildInfoLines();
    // Two separate outputs are renewed: the grid seen in the window, and then the sections used
    // for print and export. The columns hint is added to the caller's, so even a hint of 0 renews
    // the columns.
    m_info.RefreshReport(GetReportControl(), kUpdateColumnsHint);
    m_handler.RefreshReport(static_cast<std::uint32_t>(hint) | kUpdateColumnsHint);
    UpdateFrameTitle(this);
}

void CIngredientReportView::UpdateFrameTitle(mfc::CView* view)
{
    auto* document = dynamic_cast<CBaseFoodDocument*>(GetDocument());
    mfc::CFrameWnd* frame = GetParentFrame();
    if (document == nullptr || frame == nullptr) {
        CUlvoView::UpdateFrameTitle(view);
        return;
    }
    frame->SetWindowText(document->GetFrameWindowText());
}

int CIngredientReportView::GetHelpContextId() const
{
    CIngredientFormPropertySheet* sheet = m_form != nullptr ? m_form->GetSheet() : nullptr;
    const auto* page =
        sheet != nullptr ? dynamic_cast<CUlvoPropertyPageXTP*>(sheet->GetActivePage()) : nullptr;
    if (page != nullptr) {
        // The page's id is used only when a help topic has it; for a page without one the loop
        // runs out and the window's own topic is given.
        const int id = page->GetTemplateId();
        for (const help::Topic& topic : help::GetTopics())
            if (topic.contextId == id)
                return id;
    }
    return IDD_DOC_PROPERTY_SHEET_VIEW;
}

std::string CIngredientReportView::GetReportText(char)
{
    // The separator asked for has no effect on this text.
    return GetSectionsText(0);
}

// ---------------------------------------------------------------- frame

CIngredientReportChildFrame::CIngredientReportChildFrame()
{
    setMinimumSize(kIngredientFrameMinimumWidth, kIngredientFrameMinimumHeight);
}

void CIngredientReportChildFrame::CreatePanes()
{
    // The pane starts empty; its form is made in FillPane, when there is a view to join it to.
    GetDockingPaneManager()
        ->CreatePane(IDD_DOC_PROPERTY_SHEET_VIEW, 0, toolkit::xtpPaneDockTop)
        ->SetOptions(GetPaneOptions(0));
}

void CIngredientReportChildFrame::ShowForm(CIngredientReportView* view)
{
    m_view = view;
    CXTPDockingPane* pane = GetDockingPaneManager()->FindPane(IDD_DOC_PROPERTY_SHEET_VIEW);
    // A pane that has its form already is left alone, so calling this again does not make a second
    // one.
    if (pane != nullptr && pane->GetChild() == nullptr)
        GetDockingPaneManager()->ShowPane(pane);
}

bool CIngredientReportChildFrame::FillPane(CXTPDockingPane* pane)
{
    if (pane->GetID() != IDD_DOC_PROPERTY_SHEET_VIEW)
        return true;
    // The pane may be asked for before ShowForm has set the view; the frame's active view is tried
    // then. With neither, false is returned and the pane stays without a form, which lets a later
    // ShowForm fill it.
    if (m_view == nullptr)
        m_view = dynamic_cast<CIngredientReportView*>(GetActiveView());
    if (m_view == nullptr)
        return false;
    auto* form = new CIngredientReportFormView;
    m_view->SetPaneManager(GetDockingPaneManager());
    pane->SetOptions(GetPaneOptions(0));
    form->SetPane(pane);
    form->SetReportView(m_view);
    m_view->SetFormView(form);
    pane->Attach(form);
    // The form is a view of the document too: it saves it and follows its updates.
    if (mfc::CDocument* document = m_view->GetDocument())
        document->AddView(form);
    // Comes after the form has its pane, its report view and its document: it builds the sheet
    // from the document's ingredient and titles the frame through the report view. Without a
    // document it would make no sheet.
    form->OnInitialUpdate();
    return true;
}

void InstallIngredientReport(CUlvoApp& application)
{
    // View and frame belong together: the view shows the edit form only when its parent is this
    // frame class, and in another frame it would open as a report alone.
    application.SetItemViewClass(kIngredientDataType, KORVANA_RUNTIME_CLASS(CIngredientReportView));
    application.SetItemFrameClass(kIngredientDataType, KORVANA_RUNTIME_CLASS(CIngredientReportChildFrame));
}
