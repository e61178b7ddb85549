#pragma once
// Documents, views and document templates. A document holds the data of one
// open item and the list of its views; a view is a widget that shows the
// document and receives its update hints; a template ties a document class, a
// child-frame class and a view class to a file extension and builds the three
// when a document is opened or created.

#include "platform/mfc/CmdTarget.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QPainter;
class QPrinter;

namespace mfc {

class CDocTemplate;
class CFrameWnd;
class CPrintDialog;
class CMDIChildWnd;
class CView;
struct CPrintInfo;

// What a template hands to the frame it builds: the view class to create and
// the document it shows.
struct CCreateContext
{
    const CRuntimeClass* m_pNewViewClass = nullptr;
    class CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
};

class CDocument : public CCmdTarget
{
    KORVANA_DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    ~CDocument() override;

    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const std::string& path);
    virtual bool OnSaveDocument(const std::string& path);
    // Closes every frame of the document, empties it and, unless auto delete
    // was turned off, deletes it.
    virtual void OnCloseDocument();
    virtual void DeleteContents() {}
    // Asked before a frame of the document closes: true when it may. The base
    // asks SaveModified when the frame shows the document's last view.
    virtual bool CanCloseFrame(CFrameWnd* frame);
    // True when the document may be closed (saved or not needed); the base
    // answers true.
    virtual bool SaveModified() { return true; }
    // Before a print, a preview or an export of one of its views (what, in
    // a word: "Print"): a document that shows stored data reads what is
    // stored now, or says it is behind; false when the output is not to be
    // made. The base answers true.
    virtual bool CatchUpForOutput(const std::string& /*what*/, QWidget* /*parent*/) { return true; }

    const std::string& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const std::string& title) { m_strTitle = title; }
    const std::string& GetPathName() const { return m_strPathName; }
    // Stores the path; the title becomes the path's file name.
    virtual void SetPathName(const std::string& path, bool addToRecentFiles = true);
    bool IsModified() const { return m_bModified; }
    virtual void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

    // Every view but the sender gets OnUpdate with the hint.
    void UpdateAllViews(CView* sender, long hint = 0, CObject* hintObject = nullptr);
    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& GetViews() const { return m_viewList; }
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    bool m_bAutoDelete = true;

private:
    friend class CDocTemplate;
    std::string m_strTitle;
    std::string m_strPathName;
    bool m_bModified = false;
    bool m_bClosing = false;
    std::vector<CView*> m_viewList;
    CDocTemplate* m_pDocTemplate = nullptr;
};

// Print settings and the page being printed, handed through a view's print
// steps.
struct CPrintInfo
{
    bool m_bPreview = false;
    bool m_bContinuePrinting = true;
    unsigned m_nCurPage = 1;
    unsigned m_nFromPage = 1;
    unsigned m_nToPage = 65535;
    unsigned m_nMinPage = 1;
    unsigned m_nMaxPage = 65535;
    unsigned m_nNumPreviewPages = 1;
    // The area to draw in on the current page, in device pixels.
    QRect m_rectDraw;
    // The printer the job goes to (not owned).
    QPrinter* m_pPrinter = nullptr;
    // The print dialog DoPreparePrinting shows (owned; copied with the info);
    // null: a default one is made when needed.
    std::unique_ptr<CPrintDialog> m_pPD;
    void SetMaxPage(unsigned page) { m_nMaxPage = page; }

    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo& other);
    CPrintInfo& operator=(const CPrintInfo& other);
};

class CView : public QWidget, public CCmdTarget
{
    KORVANA_DECLARE_DYNAMIC(CView)
public:
    CView();
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    // The frame that holds the view; null for a view outside a frame.
    CFrameWnd* GetParentFrame() const;

    // First showing: the base calls OnUpdate with no sender and hint 0.
    virtual void OnInitialUpdate();
    // The document changed; the base repaints.
    virtual void OnUpdate(CView* sender, long hint, CObject* hintObject);
    virtual void OnActivateView(bool activate, CView* activateView, CView* deactiveView);
    virtual void OnDraw(QPainter* painter);

    // Printing, called in this order by the print loop: prepare (false stops),
    // begin, for every page prepare-device and print, end. The base prepare
    // runs DoPreparePrinting.
    virtual bool OnPreparePrinting(CPrintInfo* info);
    // Outside preview shows the info's print dialog (a default one when it has
    // none) with the info's page range on the info's printer; the chosen range
    // becomes the pages printed. False when the user cancelled. In preview
    // nothing is asked.
    bool DoPreparePrinting(CPrintInfo* info);
    // The print command: the print loop onto a new printer.
    virtual void OnFilePrint();
    virtual void OnBeginPrinting(QPainter* painter, CPrintInfo* info);
    virtual void OnPrepareDC(QPainter* painter, CPrintInfo* info);
    virtual void OnPrint(QPainter* painter, CPrintInfo* info);
    virtual void OnEndPrinting(QPainter* painter, CPrintInfo* info);
    virtual void OnEndPrintPreview(QPainter* painter, CPrintInfo* info);

    // The view's own maps, then its document's.
    bool OnCmdMsg(int id, CmdMsg kind, CCmdUI* ui) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class CDocument;
    CDocument* m_pDocument = nullptr;
};

// Runs the view's print loop onto the printer (pages until the view stops or
// the last page of the info is printed). False when preparing refused.
bool PrintView(CView* view, QPrinter* printer, CPrintInfo& info);

class CDocTemplate : public CCmdTarget
{
    KORVANA_DECLARE_DYNAMIC(CDocTemplate)
public:
    // The fields of the document string, separated by line feeds.
    enum DocStringIndex
    {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName
    };

    CDocTemplate(int resourceId, const std::string& docString, const CRuntimeClass* documentClass,
                 const CRuntimeClass* frameClass, const CRuntimeClass* viewClass);
    ~CDocTemplate() override;

    int GetResourceId() const { return m_nIDResource; }
    // One field of the document string; false when it is empty.
    bool GetDocString(std::string& out, DocStringIndex index) const;
    // True when the path ends with the template's extension (case ignored).
    bool MatchesExtension(const std::string& path) const;

    // A new document (empty path) or the document of the path, in a new frame
    // with its view; null (and nothing left behind) when it fails.
    virtual CDocument* OpenDocumentFile(const std::string& path, bool makeVisible = true);
    virtual CDocument* CreateNewDocument();
    virtual CMDIChildWnd* CreateNewFrame(CDocument* document);
    // The frame's views get their initial update; the frame is shown and
    // activated when asked.
    virtual void InitialUpdateFrame(CMDIChildWnd* frame, CDocument* document, bool makeVisible = true);

    void AddDocument(CDocument* document);
    void RemoveDocument(CDocument* document);
    const std::vector<CDocument*>& GetDocuments() const { return m_documents; }

    const CRuntimeClass* GetDocumentClass() const { return m_pDocClass; }
    const CRuntimeClass* GetFrameClass() const { return m_pFrameClass; }
    const CRuntimeClass* GetViewClass() const { return m_pViewClass; }

private:
    int m_nIDResource;
    std::vector<std::string> m_docStrings;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
    std::vector<CDocument*> m_documents;
    int m_nUntitledCount = 0;
};

using CMultiDocTemplate = CDocTemplate;

} // namespace mfc
