#pragma once
// The spreadsheets in windows of their own beside the document's window:
// a recipe's plain one and its label-rounded one with its option pane
// (label nutrients only, the Total row, the percent row), and a person's.
// They print and export through their report's spreadsheet sections.

#include "reports/analysis/SpreadsheetReport.h"
#include "reports/framework/ReportChildFrame.h"
#include "reports/framework/ReportControlView.h"
#include "reports/framework/ReportTreeState.h"

#include "platform/mfc/CmdTarget.h"

#include <QWidget>

class CPersonDoc;
class CRecipeDoc;
class QCheckBox;
class QLabel;

constexpr int ID_REPORT_RECIPE_SPREADSHEET = 10055;
constexpr int ID_REPORT_RECIPE_SPREADSHEET_LABEL_ROUNDED = 10074;
// The option pane of the label-rounded spreadsheet and its controls.
constexpr int IDD_SPREADSHEET_LABEL_ROUNDED_FORM = 13135;
constexpr int IDC_SPREADSHEET_LABEL_NUTRIENTS_ONLY = 2142;
constexpr int IDC_SPREADSHEET_SHOW_TOTAL_ROW = 1088;
constexpr int IDC_SPREADSHEET_SHOW_PERCENT_ROW = 1353;
constexpr int IDC_SPREADSHEET_UNROUNDED_NOTE = 2143;

class CSpreadsheetReportView : public CReportsReportControlView
{
    KORVANA_DECLARE_DYNAMIC(CSpreadsheetReportView)
public:
    explicit CSpreadsheetReportView(bool labelRounded);
    virtual CSpreadsheetReportHandler& GetSpreadsheetHandler() = 0;
    void OnInitialUpdate() override;
    // Every change rebuilds columns and rows; the rows the user expanded
    // or collapsed and the top row stay.
    void OnUpdate(mfc::CView* sender, long hint, mfc::CObject* hintObject) override;
    void UpdateFrameTitle(mfc::CView* view) override;
    std::string GetReportText(char separator) override;

private:
    bool m_labelRounded;
    CTreeViewReportHandler m_tree;
};

class CRecipeSpreadsheetReportView : public CSpreadsheetReportView
{
    KORVANA_DECLARE_DYNAMIC(CRecipeSpreadsheetReportView)
public:
    CRecipeSpreadsheetReportView() : CSpreadsheetReportView(false), m_handler(false) {}
    CRecipeSpreadsheetReportHandler& GetSpreadsheetHandler() override { return m_handler; }
    int GetReportSectionId() const override { return 47; }

private:
    CRecipeSpreadsheetReportHandler m_handler;
};

// A person's diet log; the program opens no person documents from its
// menus, so it is reached from a person's window.
class CPersonSpreadsheetReportView : public CSpreadsheetReportView
{
    KORVANA_DECLARE_DYNAMIC(CPersonSpreadsheetReportView)
public:
    CPersonSpreadsheetReportView() : CSpreadsheetReportView(false) {}
    CPersonSpreadsheetReportHandler& GetSpreadsheetHandler() override { return m_handler; }
    int GetReportSectionId() const override { return kPersonSpreadsheetSection; }

private:
    CPersonSpreadsheetReportHandler m_handler;
};

class CRecipeSpreadsheetLabelRoundedReportFormView;

class CRecipeSpreadsheetLabelRoundedReportView : public CSpreadsheetReportView
{
    KORVANA_DECLARE_DYNAMIC(CRecipeSpreadsheetLabelRoundedReportView)
public:
    CRecipeSpreadsheetLabelRoundedReportView() : CSpreadsheetReportView(true), m_handler(true) {}
    CRecipeSpreadsheetReportHandler& GetSpreadsheetHandler() override { return m_handler; }
    int GetReportSectionId() const override { return 48; }
    // The option pane shown once the view has its document.
    void OnInitialUpdate() override;
    void OnUpdate(mfc::CView* sender, long hint, mfc::CObject* hintObject) override;
    void SetFormView(CRecipeSpreadsheetLabelRoundedReportFormView* form) { m_form = form; }

private:
    CRecipeSpreadsheetReportHandler m_handler;
    CRecipeSpreadsheetLabelRoundedReportFormView* m_form = nullptr;
};

// The three switches of the label-rounded spreadsheet, kept in the
// preferences (so they also govern the report's section), and the note on
// the unrounded nutrients.
class CRecipeSpreadsheetLabelRoundedReportFormView : public QWidget
{
public:
    explicit CRecipeSpreadsheetLabelRoundedReportFormView(QWidget* parent = nullptr);
    void SetReportView(CRecipeSpreadsheetLabelRoundedReportView* view) { m_view = view; }
    void OnInitialUpdate();
    void OnUpdate();
    QCheckBox* GetCheckBox(int id) const;
    QLabel* GetNote() const { return m_note; }

private:
    void OnClicked(int id);
    void ShowState();

    QCheckBox* m_labelOnly = nullptr;
    QCheckBox* m_total = nullptr;
    QCheckBox* m_percent = nullptr;
    QLabel* m_note = nullptr;
    CRecipeSpreadsheetLabelRoundedReportView* m_view = nullptr;
    bool m_initialised = false;
};

class CRecipeSpreadsheetLabelRoundedReportChildFrame : public CReportChildFrame
{
    KORVANA_DECLARE_DYNAMIC(CRecipeSpreadsheetLabelRoundedReportChildFrame)
public:
    CReportControlView* GetDockedView() override;
    void CreatePanes() override;
    bool FillPane(CXTPDockingPane* pane) override;
    int GetPaneOptions(int) const override { return 47; }
    void ShowOptions(CRecipeSpreadsheetLabelRoundedReportView* view);
    CRecipeSpreadsheetLabelRoundedReportFormView* GetFormView() const { return m_form; }

private:
    CRecipeSpreadsheetLabelRoundedReportView* m_view = nullptr;
    CRecipeSpreadsheetLabelRoundedReportFormView* m_form = nullptr;
};

// Reports > Spreadsheet of the active recipe or person and Spreadsheet
// (Label Rounded) of the active recipe.
class CSpreadsheetCommands : public mfc::CCmdTarget
{
public:
    CSpreadsheetCommands();
    // The window, opened or brought forward.
    static CRecipeSpreadsheetReportView* OpenRecipeSpreadsheet(CRecipeDoc& document);
    static CRecipeSpreadsheetLabelRoundedReportView* OpenRecipeLabelRoundedSpreadsheet(CRecipeDoc& document);
    static CPersonSpreadsheetReportView* OpenPersonSpreadsheet(CPersonDoc& document);
};
