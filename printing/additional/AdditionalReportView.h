#pragma once
// The view of one additional report: it hosts the report engine's viewer
// over the report of its runtime wrapper, fills the report's page header from
// the user's settings (header text and picture), sizes the nutrition-facts
// picture of the recipe-card report, shows or hides the footer fields, prints
// the report on the application's printer (or the one the user chooses in the
// print dialog), exports the document's item, all items or the item's
// analysis, and refreshes the report data when the document changes, at once
// or, in manual mode, when the user presses "Update".

#include "app/UlvoView.h"
#include "platform/mfc/DocView.h"
#include "printing/additional/ReportRuntime.h"

#include <QPageSize>
#include <QPointer>
#include <QRect>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CBaseFoodInterface;
class CPreferences;
class QCheckBox;
class QLabel;
class QPushButton;

// What the preparation of a report hands to the view it opens. The view
// takes the runtime over.
class CAdditionalReportData
{
public:
    virtual ~CAdditionalReportData() = default;

    std::string ReportPath;
    int DataType = 0;
    std::unique_ptr<CReportRuntime> Report;
    // The report-header picture's size in twips.
    int HeaderPictureWidth = 0;
    int HeaderPictureHeight = 0;
    // The nutrition-facts panel's drawn size in twips (recipe cards only);
    // without a panel both are 0.
    bool HasPanel = false;
    int PanelWidth = 0;
    int PanelHeight = 0;
    // What the panel prints without the value it introduces, one sentence
    // each that says where the value is typed; asked about before a print.
    std::vector<std::string> PanelCaptionFaults;
    // What the panel prints that the recipe's foods do not hold (a line
    // without a value, a sum without a food's value), said the same way.
    std::vector<std::string> PanelValueFaults;
    // The name of the analysed item, for the frame's caption.
    std::string ItemName;
    // Writes the report rows again for the document's current state; false
    // when that failed (and was reported). Empty: nothing is written.
    std::function<bool(CAdditionalReportData& data)> TransferReportData;
    // The view that was active when the report was opened; borrowed, and
    // forgotten when it closes.
    QPointer<mfc::CView> SourceView;
};

// The printer a report prints on unless the user chooses another: the
// application's printer (as Print Setup left it), whether its settings say
// landscape, and its paper (none: the report keeps its own).
struct CReportPrinterChoice
{
    std::string DeviceName;
    bool Landscape = false;
    QPageSize Paper;
};

class CAdditionalReportView : public mfc::CView, public CUlvoView
{
public:
    // Commands of the view beside Print.
    static constexpr int kExportItemCommand = 33000;
    static constexpr int kExportAllCommand = 32970;

    // Settings are read from the preferences given (the defaults when null).
    explicit CAdditionalReportView(const CPreferences* preferences = nullptr, QWidget* parent = nullptr);
    ~CAdditionalReportView() override;

    // Takes the record's contents (the runtime passes to the view).
    void SetReportData(CAdditionalReportData& data);
    void OnInitialUpdate() override;
    void OnUpdate(mfc::CView* sender, long hint, mfc::CObject* hintObject) override;
    // Prints through the print dialog, which starts on the application's
    // printer; landscape when that printer says so or for the spreadsheet. A
    // card whose panel prints a caption without its value asks first, and
    // prints nothing when the user says No.
    void OnFilePrint() override;
    // Where the application's printer comes from (tests); empty: the
    // system's default printer.
    static void SetDefaultPrinterSource(std::function<CReportPrinterChoice()> source);
    static CReportPrinterChoice GetDefaultPrinter();
    // Export: the source view's item export, or (without one that handles
    // it) the document's item as an exchange file the user names.
    void OnExportItem();
    // Export All: the application's command.
    void OnExportAll();
    // Export Analysis of the item the source view analyses (the document's
    // item without a source view).
    void OnExportAnalysis();
    CBaseFoodInterface* GetAnalysisBaseFood() override;
    // A text export of the view exports nothing: the report is a picture.
    std::string GetReportText(char) override { return {}; }
    void UpdateView() override { OnUpdate(nullptr, 0, nullptr); }
    void UpdateFrameTitle(mfc::CView*) override { UpdateFrameTitle(); }
    mfc::CView* GetSourceView() const { return m_data.SourceView.data(); }
    // Writes the report as a PDF file; false with the reason.
    bool ExportPdf(const std::string& path, std::string& error);

    void OnManualUpdate();
    void OnUpdateButton();
    // "Title: item", with " *" while the document has unsaved changes.
    void UpdateFrameTitle();
    std::string GetFrameCaption() const { return m_frameCaption; }
    CReportRuntime* GetRuntime() const { return m_data.Report.get(); }
    bool IsManualUpdate() const { return m_manualUpdate != 0; }

private:
    void SetupPageHeader(reportengine::CReportArea& area);
    void SetupHeaderText(reportengine::CReportArea* area);
    void SetupHeaderBitmap(reportengine::CReportArea* area);
    void SetupNutritionFacts();
    // Gives the panel its drawn size (smaller, keeping its proportions, when
    // it would not fit the page) and moves the objects beside it to its right,
    // or below it when the room right of it is too narrow.
    void PlacePanel(reportengine::CReportArea& area, reportengine::CReportObject& holder,
                    reportengine::CReportArea& subArea, reportengine::CReportObject& blob);
    // The object's place and the section's height as the definition gives
    // them (kept from the first time they are laid out here).
    QRect DefinedPlace(const reportengine::CReportObject& object);
    int DefinedHeight(const reportengine::CReportSection& section);
    void ShowFieldObject(reportengine::CReportArea* area, const std::string& name, int setting);
    void UpdateManualIndicators();
    void Warn(const std::string& text);
    bool IsDocumentModified() const;
    void RefreshReport();

    const CPreferences* m_preferences;
    CAdditionalReportData m_data;
    std::string m_reportTitle;
    std::string m_frameCaption;
    int m_initialUpdate = 0;
    bool m_placed = false;
    int m_manualUpdate = 0;
    QWidget* m_container = nullptr;
    QWidget* m_bar = nullptr;
    QCheckBox* m_manualBox = nullptr;
    QLabel* m_currentPicture = nullptr;
    QLabel* m_modifiedPicture = nullptr;
    QPushButton* m_updateButton = nullptr;
    std::map<const reportengine::CReportObject*, QRect> m_definedPlaces;
    std::map<const reportengine::CReportSection*, int> m_definedHeights;
};
