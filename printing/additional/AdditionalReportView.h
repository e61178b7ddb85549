#pragma once
// The view of one additional report: it hosts the report engine's viewer
// over the report of its runtime wrapper, fills the report's page header from
// the user's settings (header text and picture), sizes the nutrition-facts
// picture of the recipe-card report, shows or hides the footer fields, prints
// the report, and refreshes the report data when the document changes, at
// once or, in manual mode, when the user presses "Update".

#include "platform/mfc/DocView.h"
#include "printing/additional/ReportRuntime.h"

#include <functional>
#include <memory>
#include <string>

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
    // The name of the analysed item, for the frame's caption.
    std::string ItemName;
    // Writes the report rows again for the document's current state; false
    // when that failed (and was reported). Empty: nothing is written.
    std::function<bool(CAdditionalReportData& data)> TransferReportData;
};

class CAdditionalReportView : public mfc::CView
{
public:
    // Settings are read from the preferences given (the defaults when null).
    explicit CAdditionalReportView(const CPreferences* preferences = nullptr, QWidget* parent = nullptr);
    ~CAdditionalReportView() override;

    // Takes the record's contents (the runtime passes to the view).
    void SetReportData(CAdditionalReportData& data);
    void OnInitialUpdate() override;
    void OnUpdate(mfc::CView* sender, long hint, mfc::CObject* hintObject) override;
    void OnFilePrint() override;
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
};
