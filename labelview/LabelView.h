#pragma once
// The label view: the paper of the current printer at the chosen zoom, its
// printable area and the label's layout objects at their places. The user
// selects an object with the mouse, moves and resizes it with the tracker's
// handles or the arrow keys, and reads its position and size in inches in the
// view's status bar; every change is written into the label's page layout
// and marks the document modified. The view answers the label commands: zoom,
// default layout, picture size, picture and text export, copy, print, print
// preview, print to PDF, print as vector. CLabelReportView shows a label
// document, CLabelProxyView a recipe as its label.

#include "app/UlvoView.h"
#include "labelview/LabelReportHandler.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/RectTracker.h"

#include <QPoint>
#include <QWidget>

#include <array>
#include <memory>
#include <string>

class CLabelViewBase;
class QLabel;
class QMenu;
class QPagedPaintDevice;
class QScrollArea;

namespace labelview {

// Command ids of the label view.
constexpr int ID_ZOOM_500 = 32912;
constexpr int ID_ZOOM_200 = 32913;
constexpr int ID_ZOOM_150 = 32914;
constexpr int ID_ZOOM_100 = 32915;
constexpr int ID_ZOOM_75 = 32916;
constexpr int ID_ZOOM_50 = 32917;
constexpr int ID_ZOOM_25 = 32918;
constexpr int ID_LABEL_OBJECT_SETTINGS = 33243;
constexpr int ID_DEFAULT_LAYOUT = 32995;
constexpr int ID_RESET_BITMAP_SIZE = 33032;
constexpr int ID_EXPORT_IMAGE_FILE = 33023;
constexpr int ID_EXPORT_IMAGE_CLIPBOARD = 33024;
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_COPY_LABEL = 32923;
constexpr int ID_EXPORT_TEXT_FILE = 32921;
constexpr int ID_EXPORT_TEXT_CLIPBOARD = 32922;
constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_FILE_PRINT = 57607;
constexpr int ID_FILE_PRINT_DIRECT = 57608;
constexpr int ID_FILE_PRINT_PREVIEW = 57609;
constexpr int ID_PRINT_TO_PDF = 32804;
constexpr int ID_PRINT_AS_VECTOR = 33036;
constexpr int ID_LABEL_INGREDIENT_STATEMENT = 33250;
constexpr int ID_LABEL_ALLERGEN_STATEMENT = 33251;
constexpr int ID_LABEL_NUTRIENT_CLAIMS = 33252;
constexpr int ID_EXPORT_ITEM = 33000;
// The status bar's panes: zoom, horizontal and vertical position, width,
// height.
constexpr int ID_PANE_ZOOM = 102;
constexpr int ID_PANE_LAST = 106;

} // namespace labelview

// The tracker of the selected object: it keeps the rectangle within the
// printable area, resizes only in the directions the object allows, keeps
// the width-to-height ratio when asked, and shows the rectangle in inches.
class CLabelTracker : public mfc::CRectTracker
{
public:
    CLabelTracker();

    void AdjustRect(int hit, QRect& rect) override;
    void SetOwner(CLabelViewBase* owner) { m_owner = owner; }
    // Device bounds of the left and top edges.
    void SetBounds(int leftMin, int topMin, int leftMax, int topMax);
    void SetResizable(bool horizontal, bool vertical);
    void SetRatio(double ratio, bool keep)
    {
        m_ratio = ratio;
        m_keepRatio = keep;
    }
    bool IsHorizontalResizeAllowed() const { return m_horizontal; }
    bool IsVerticalResizeAllowed() const { return m_vertical; }
    // The start rectangle of a drag.
    QRect m_startRect;

private:
    CLabelViewBase* m_owner = nullptr;
    int m_leftMin = 0;
    int m_topMin = 0;
    int m_leftMax = 0x7FFFFFFE;
    int m_topMax = 0x7FFFFFFE;
    bool m_horizontal = true;
    bool m_vertical = true;
    double m_ratio = 0;
    bool m_keepRatio = false;
};

class CLabelViewBase : public mfc::CView, public CUlvoView, public ILabelDisplayObj
{
    KORVANA_DECLARE_DYNAMIC(CLabelViewBase)
public:
    // mainView: the view is its document's main view (an advanced label
    // document's), whose closing asks the save question and closes the
    // document; a recipe's label is one of its report windows and closes
    // alone.
    explicit CLabelViewBase(bool mainView);
    ~CLabelViewBase() override;

    virtual CLabelViewBaseReportHandler* GetReportHandler() { return m_handler.get(); }
    // 1 a label document's view, 2 a recipe's label view.
    virtual int GetLabelViewKind() const { return 0; }

    // ILabelDisplayObj
    mfc::CDocument* GetDisplayOwner() override { return GetDocument(); }
    CBaseFoodInterface* GetDisplayItem() override;
    std::string GetDisplayItemName() override;

    // mfc::CView
    void OnInitialUpdate() override;
    void OnUpdate(mfc::CView* sender, long hint, mfc::CObject* hintObject) override;
    void OnActivateView(bool activate, mfc::CView* activateView, mfc::CView* deactiveView) override;
    void OnFilePrint() override;
    // Before a print, a preview or an export (what, in a word: "Print"):
    // the document reads what another copy of the program or a tool stored
    // since, or says the window is behind; false (the output declined) when
    // the user chose not to make it.
    bool CatchUpForOutput(const std::string& what);

    // CUlvoView
    void UpdateFrameTitle(mfc::CView* view) override;
    std::string GetReportText(char) override { return {}; }
    void UpdateView() override { OnUpdate(nullptr, 0, nullptr); }
    int GetHelpContextId() const override;

    // After the printer changed: the page measured again for the new printer,
    // the zoom back to 100 %, the selection and its handles kept.
    void RefreshForPrinter();
    // Zoom 1.0 is 100 %; the scroll position keeps its place.
    void ApplyZoom(double zoom);
    double GetZoom() const;
    // Selection at a point of the page (view pixels): the selected object
    // keeps it when the point lies on it or its handles; else the first
    // object of the list that holds the point; else none.
    void SelectAt(const QPoint& point);
    void SelectObject(CLabelViewObject* object);
    CLabelViewObject* GetSelectedObject() const { return m_selected; }
    // The arrow keys: move, with Shift grow, with Ctrl shrink, by 1/32 inch
    // at 100 % (repeat count / (zoom x 32) inches). True when the object
    // changed.
    bool MoveSelectedByKey(int key, int repeat, bool shift, bool control);
    void SetHandlesForSelection();
    void ShowPosition(double left, double top, double width, double height);
    // The rectangle of an object in view pixels.
    QRect GetDeviceRect(CLabelViewObject& object);
    CLabelTracker& GetTracker() { return m_tracker; }
    int GetDragHit() const { return m_dragHit; }
    // The drag of the tracker, step by step (the canvas's mouse events call
    // them): a press at a point that starts a drag, moves, the release.
    bool BeginDrag(const QPoint& point, bool control);
    void ContinueDrag(const QPoint& point);
    void EndDrag();
    // The status-bar pane's text (102 to 106).
    QString GetPaneText(int paneId) const;
    // The status bar's note of what the page cannot hold; empty when whole.
    QString GetPageFaultText() const;
    // The page's widget inside the scroll area.
    QWidget* GetCanvas() const { return m_canvas; }
    QScrollArea* GetScrollArea() const { return m_scroll; }
    // Draws the page as the view shows it onto the painter's device.
    void PaintPage(QPaintDevice& device, const QRect& exposed);

    // The commands, also for tests.
    // The page onto a PDF file laid out like the current printer's paper;
    // false when it could not be written (GetPrintError says why) or the
    // user gave it up.
    bool PrintToPdf(const std::string& path);
    const std::string& GetPrintError() const { return m_printError; }
    // The page onto a printer or another paged device. With askFirst, what
    // the page will not hold on the device is said before it prints and the
    // user may give the print up (false then, and IsPrintDeclined).
    bool PrintOnto(QPagedPaintDevice& device, const std::string& title, bool askFirst = false);
    bool IsPrintDeclined() const { return m_printDeclined; }
    void PrintAsVector();
    // The selected object's text ("" without a selection).
    std::string GetLabelObjectExportText();
    // The proposed name of an export file: the frame title's part after its
    // first ":" and the object type's name, with "_" for what a file name
    // cannot hold.
    std::string ProposedExportName() const;
    bool ExportSelectedImage(const std::string& path, std::string& error);
    // The document's item as an exchange file; tells the user the outcome.
    bool ExportItemToFile(const std::string& path);
    bool CopySelectedImage();
    // The context menu's popup (359).
    QMenu* CreateContextMenu();
    // Where the view's menu routes a command: the program's main window when
    // this view is its active one, else the view.
    mfc::CCmdTarget* CommandRoute();

protected:
    void resizeEvent(QResizeEvent* event) override;
    std::unique_ptr<CLabelViewBaseReportHandler> m_handler;

private:
    void UpdateStatusBar();
    // Asks whether to print a page that will not hold everything on the
    // device context, or whose panel prints a caption without its value;
    // true to print (also when the page is whole).
    bool ConfirmPageFaults(gdi::CDC& dc);
    // Asks whether to export or copy the selected panel when it prints a
    // caption without its value (question: "Export anyway?"); true to go on
    // (also when nothing is missing or another object is selected).
    bool ConfirmPanelExport(const std::string& question);
    bool m_printDeclined = false;
    std::string m_printError;
    // Opens the frame at a size that shows the page.
    void SizeFrameToPage();
    void RefreshTrackerBounds();
    std::string AskExportPath(bool text);
    void OnZoom(int id);

    QScrollArea* m_scroll;
    QWidget* m_canvas;
    std::array<QLabel*, 5> m_panes{};
    // What the page cannot hold (objects overlapping, text cut, objects off
    // the page), shown beside the panes; empty when the page is whole.
    QLabel* m_pageFaults = nullptr;
    CLabelTracker m_tracker;
    CLabelViewObject* m_selected = nullptr;
    int m_dragHit = -1;
    // Where the button went down, and whether the mouse moved from there
    // since: a click without a move changes nothing.
    QPoint m_dragStart;
    bool m_dragMoved = false;
    bool m_initialised = false;
};

class CLabelReportView : public CLabelViewBase
{
    KORVANA_DECLARE_DYNAMIC(CLabelReportView)
public:
    CLabelReportView();
    int GetLabelViewKind() const override { return 1; }
    CLabelInterface* GetLabelInterface() override;
};

class CLabelProxyView : public CLabelViewBase
{
    KORVANA_DECLARE_DYNAMIC(CLabelProxyView)
public:
    CLabelProxyView();
    int GetLabelViewKind() const override { return 2; }
    CLabelInterface* GetLabelInterface() override;
};
