#pragma once
// The commands of the additional reports: the task panel's and the Reports
// menu's entries of a document (33038 to 33238, one per report of the
// document's kind, in the order FindAdditionalReports lists them) and the
// person's MyPlate report (10010). A command opens the report for the active
// document under the "Formatting" dialog, or brings its open window forward.
//
// The window layer is above this folder: the program installs where the
// active document's item comes from and how a report view gets its window.

#include "platform/ado/Ado.h"
#include "platform/mfc/CmdTarget.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class CPerson;
class CPreferences;
class CRecipe;
class QWidget;

namespace mfc {
class CDocument;
class CView;
} // namespace mfc

class CAdditionalReportCommands : public mfc::CCmdTarget
{
public:
    static constexpr int kFirstReportCommand = 33038;
    static constexpr int kLastReportCommand = 33238;
    static constexpr int kMyPlateCommand = 10010;

    // What a report needs of the active document.
    struct ActiveDocument
    {
        mfc::CDocument* document = nullptr;
        // 2 recipe, 3 person (others have no additional reports).
        int documentType = 0;
        CRecipe* recipe = nullptr;
        CPerson* person = nullptr;
        _ConnectionPtr connection;
        long ownerId = 0;
        const CPreferences* preferences = nullptr;
        std::vector<long> nutrientKeys;
        // The nutrient the document's Single Nutrient window shows, else the
        // first nutrient to view; -1 when there is none.
        long singleNutrientKey = -1;
        // The document's title: its item's name, " *" while it is modified.
        std::string title;
        QWidget* parent = nullptr;
        // The document's active view (Export and Export Analysis of the
        // report act through it).
        mfc::CView* activeView = nullptr;
        // Lets the user choose the recipe's profile; true when confirmed.
        std::function<bool()> selectProfile;
        // Tells the user why there is no connection (the report reads the
        // database); empty when there is nothing to tell.
        std::function<void()> tellNoConnection;
    };
    // Fills the record for the active document; false when there is none.
    using ActiveDocumentSource = std::function<bool(ActiveDocument& active)>;
    // Brings the document's open view that matches forward, or puts the view
    // make gives into a new window of the document; answers the view (null
    // when none could be made).
    using ViewHost =
        std::function<mfc::CView*(mfc::CDocument* document, const std::function<bool(mfc::CView*)>& matches,
                                  const std::function<mfc::CView*()>& make)>;

    CAdditionalReportCommands(ActiveDocumentSource source, ViewHost host);

    // The entries of a document kind: command id and report name.
    static std::vector<std::pair<int, std::string>> ReportEntries(int documentType);
    // The object name of the view of a report definition (how a second
    // command finds the open view).
    static std::string ViewName(const std::string& reportPath);
    // Opens (or brings forward) the report of the path for the active
    // document; the view, or null when nothing was shown.
    mfc::CView* OpenReport(const std::string& reportPath);

private:
    ActiveDocumentSource m_source;
    ViewHost m_host;
};
