/*
 * Fills, selects and exports the sections of an ingredient's report. Most sections own a handler:
 * the shared base class forwards UpdateColumns and UpdateRecords to it with the section's control,
 * while BeginPrinting is where prepared lines are gathered, so those updates have something to
 * show. Text export bypasses the table: a short-lived exporter is built over the document's food
 * and asked for one part, and a document without a food exports nothing. Whether a section appears
 * depends on the section ids in the preferences, for some sections together with a product
 * feature. One static database connection is shared by the sections.
 */
#include "reports/items/IngredientReportSections.h"

#include "app/UlvoApp.h"
#include "app/UlvoView.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foundation/text/DateText.h"
#include "foundation/text/DisplayText.h"
#include "foundation/types/NutrientFormatOption.h"
#include "platform/toolkit/ReportControl.h"
#include "printing/export/ReportTextExport.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/NutrientInfo.h"
#include "reports/framework/DocumentReportHandler.h"
#include "reports/framework/RecipeItemsReport.h"
#include "reports/framework/ReportDocumentHandlers.h"
#include "settings/Preferences.h"

#include <QFontMetrics>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The key under which the preferences keep the section ids selected for ingredient reports.
constexpr int kIngredientDocumentType = 1;
// The whole item, with the yield percent and losses applied, from the
// stored value or else the sum.
constexpr int kWholeItemMeasure = 99;
constexpr int kYieldsAndLosses = 6;
constexpr int kStoredElseSum = 1;
// The features the statement sections and the audit trail belong to.
constexpr int kIngredientStatementFeature = 2;
constexpr int kAllergenStatementFeature = 3;
constexpr int kAuditTrailFeature = 8;

// The connection lives in a function-local static, constructed on first use. It is returned by
// reference so that the setter and the getter of the section class work on the same object.
_ConnectionPtr& SectionConnection()
{
    static _ConnectionPtr connection;
    return connection;
}

// Reads the preferences on each call, so a changed selection counts from the next question on.
bool IsIngredientSectionSelected(int id)
{
    return ReportPreferences().GetSelectedReportSectionIds(kIngredientDocumentType).HasKey(id);
}

// The member pointer names the text to export, which lets the sections whose export needs no
// arguments share one path. The exporter lives for this one call.
std::string ExportOf(CBaseFoodInterface* item, std::string (CExportIngredientReport::*part)() const)
{
    if (item == nullptr)
        return {};
    CExportIngredientReport exporter(*item, &ReportPreferences());
    // An unset connection is not handed on, so the exporter then keeps the one it has by itself.
    if (_ConnectionPtr connection = CIngredientReportSection::GetConnection())
        exporter.SetConnection(connection);
    return (exporter.*part)();
}

} // namespace

bool IsIngredientReportFeatureAvailable(int feature)
{
    const CUlvoApp* app = GetUlvoApp();
    return app == nullptr || app->IsFeatureAvailable(feature);
}

// ---------------------------------------------------------------- info grid

CIngredientInfoLines BuildIngredientInfoLines(CBaseFoodInterface& item, int decimals,
                                              const std::string& dateFormat)
{
    // The three lists have to stay equally long, because the grid makes one record per line of the
    // left list and reads the others at the same index. A missing value is therefore pushed as a
    // bare label or an empty line, never skipped.
    CIngredientInfoLines lines;
    auto& left = lines.columns[0];
    left.push_back(item.GetNameOfKind(0));
    left.push_back("Common Name: " + item.GetCommonName());
    // An amount of 1 in the whole-item measure asks for the weight of one complete item, not of a
    // serving.
    CNutrientFormatOption whole(1.0, kWholeItemMeasure, kYieldsAndLosses, kStoredElseSum);
    const double weight = item.GetWeight(whole);
    left.push_back("Gram Weight: " +
                   (weight != 0 ? FormatNumberText(weight, decimals, false) : std::string()));

    auto& middle = lines.columns[1];
    // A code of 0 or less means there is none: 1204 gives "Ulvo Code: 1204", 0 gives the label
    // alone. The same value decides below whether the last line of the right column shows a date.
    const int makerCode = item.GetUlvoCode();
    middle.push_back("Ulvo Code: " + (makerCode > 0 ? std::to_string(makerCode) : std::string()));
    middle.push_back("User Code: " + item.GetUserCode());
    const int governmentCode = item.GetUSDACode();
    middle.push_back("Gov. Code: " + (governmentCode > 0 ? std::to_string(governmentCode) : std::string()));

    auto& right = lines.columns[2];
    right.push_back("Product: " + item.GetProductName());
    right.push_back("Supplier: " + item.GetSupplierName());
    // A shipped item's date says nothing the user changed.
    right.push_back(makerCode > 0
                        ? std::string()
                        : "Last Modified Date: " + FormatDate(item.GetModifyDate(true), dateFormat));
    return lines;
}

void CIngredientInfoReportHandler::BuildInfoLines()
{
    // Cleared first, so that a document without an ingredient leaves three empty lists.
    // UpdateColumns and UpdateRecords then add nothing instead of showing the previous item.
    m_lines = {};
    if (CBaseFoodInterface* item = GetItem()) {
        const CPreferences& preferences = ReportPreferences();
        m_lines = BuildIngredientInfoLines(*item, preferences.NumberOfDecimals, preferences.DateFormat);
    }
}

// Adds the columns and then sizes them by their text. It only reads m_lines, so BuildInfoLines has
// to run first; with empty lists the grid gets no columns.
void CIngredientInfoReportHandler::UpdateColumns(CXTPReportControl* control)
{
    if (control == nullptr)
        return;
    // The control's columns and the handler's column properties are matched by index further down,
    // so both lists are emptied together.
    control->GetColumns()->Clear();
    GetColumnHandler()->RemoveAll();
    for (const auto& column : m_lines.columns) {
        // An empty list gets no column, and the lists after it move one index to the left. A
        // column that cannot be added ends the method before any width is set.
        if (!column.empty() && !AddTextListColumn(control, column))
            return;
    }
    // Each column as wide as its longest line in the printed font at the
    // print scale, so that printed lines do not run into the next column.
    constexpr int kPadding = 24;
    constexpr int kThirdOfPrintedLine = 200;
    // The text is measured in the report font from the preferences. Without a face name Arial
    // stands in, and a size of 0 or less becomes 10 points.
    const CFontSetting& setting = ReportPreferences().ReportFont;
    QFont font(QString::fromStdString(setting.FaceName.empty() ? std::string("Arial") : setting.FaceName));
    font.setPointSize(setting.PointSize > 0 ? setting.PointSize : 10);
    // On the usual scale of font weights 400 is normal and 700 is bold; from 600 up the text is
    // measured as bold, whose glyphs run wider.
    font.setBold(setting.Weight >= 600);
    const QFontMetrics metrics(font);
    // A print scale below 1 counts as 1, so the measured text is never shrunk.
    const double scale = std::max(1.0, ReportPrintScale());
    CXTPReportColumns* columns = control->GetColumns();
    for (int c = 0; c < columns->GetCount(); ++c) {
        auto* list = dynamic_cast<CTextListColumnProperties*>(GetColumnProperties(c));
        if (list == nullptr)
            continue;
        // The grid spreads over the page: each column at least a little
        // less than a third of a letter page's printed line, so that the
        // three stay side by side.
        int width = std::max(columns->GetAt(c)->GetWidth(), kThirdOfPrintedLine);
        // With a scale of 1.5, a line of 180 pixels needs 180 * 1.5 + 24 = 294 and widens a column
        // of 200 to that. A line of 100 pixels needs 174 and leaves it at 200.
        for (const std::string& line : list->GetLines())
            width = std::max(
                width,
                static_cast<int>(metrics.horizontalAdvance(QString::fromStdString(line)) * scale) + kPadding);
        columns->GetAt(c)->SetWidth(width);
    }
}

void CIngredientInfoReportHandler::UpdateRecords(CXTPReportControl* control)
{
    if (control == nullptr)
        return;
    control->ResetContent(false);
    const int columns = GetColumnCount();
    for (int line = 0; line < static_cast<int>(m_lines.columns[0].size()); ++line) {
        auto* record = new CXTPReportRecord;
        // Each record gets three items even when fewer columns exist. The items beyond the last
        // column stay blank.
        for (int c = 0; c < 3; ++c) {
            auto* item = new CXTPReportRecordItemText;
            if (c < columns) {
                if (auto* list = dynamic_cast<CTextListColumnProperties*>(GetColumnProperties(c)))
                    list->FillRecordItem(line, item);
            }
            record->AddItem(item);
        }
        // The items are handed to their record and the record to the control; nothing here keeps
        // or deletes them afterwards.
        control->AddRecord(record);
    }
}

// ---------------------------------------------------------------- common part

CIngredientReportSection::CIngredientReportSection(CDocumentReportHandler* handler, int id, std::string title,
                                                   int repeatedColumns, bool captions, bool frame)
    : CReportControlSection(handler, id, std::move(title), repeatedColumns, captions, frame)
{
}

// Being static, this changes the connection for all ingredient sections at once. The groups
// section picks it up the next time printing begins, ExportOf at the next export.
void CIngredientReportSection::SetConnection(_ConnectionPtr connection)
{
    SectionConnection() = std::move(connection);
}

_ConnectionPtr CIngredientReportSection::GetConnection()
{
    return SectionConnection();
}

// The argument is ignored, since the section's own id decides. Sections that depend on a feature
// or on their handler's selection replace this test.
bool CIngredientReportSection::IsSelected(int)
{
    return IsIngredientSectionSelected(GetId());
}

void CIngredientReportSection::SetupReportControl()
{
    CReportControlSection::SetupReportControl();
    // These settings follow the base class's setup so that they have the last word. ShowsHeader is
    // virtual, which is how the nutrients section gets its column header.
    if (CReportControl* control = GetReportControl()) {
        control->GetReportHeader()->SetAutoColumnSizing(true);
        control->ShowHeader(ShowsHeader());
    }
}

void CIngredientReportSection::UpdateColumns()
{
    // The handler comes from the virtual GetReportHandler, so a section only has to return its
    // own. Without a handler or a control the call does nothing.
    CReportControlHandler* own = GetReportHandler();
    if (own != nullptr && GetReportControl() != nullptr)
        own->UpdateColumns(GetReportControl());
}

void CIngredientReportSection::UpdateRecords()
{
    CReportControlHandler* own = GetReportHandler();
    if (own != nullptr && GetReportControl() != nullptr)
        own->UpdateRecords(GetReportControl());
}

// Goes from the section's handler to the document handler and on to its food. A missing link
// anywhere gives null, which the export methods turn into an empty text.
CBaseFoodInterface* CIngredientReportSection::Ingredient() const
{
    CDocumentReportHandler* handler = GetDocumentReportHandler();
    CReportDocumentHandler* document = handler != nullptr ? handler->GetDocumentHandler() : nullptr;
    return document != nullptr ? document->GetBaseFood() : nullptr;
}

int CIngredientReportSection::WrapWidth(int pageWidth)
{
    // A section asked before any page exists wraps at a screen's width.
    return pageWidth > 0 ? pageWidth : 600;
}

CIngredientInfoReportSection::CIngredientInfoReportSection(CDocumentReportHandler* handler)
    : CIngredientReportSection(handler, kIngredientInfoSection, " ", 0, false, false), m_info(handler)
{
}

void CIngredientInfoReportSection::BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth,
                                                 QWidget* view)
{
    CIngredientReportSection::BeginPrinting(dc, document, pageWidth, view);
    // UpdateColumns and UpdateRecords show only the kept lines, so they are gathered anew whenever
    // printing begins.
    m_info.BuildInfoLines();
}

std::string CIngredientInfoReportSection::GetExportText(int)
{
    return ExportOf(Ingredient(), &CExportIngredientReport::GetIngredientInfoText);
}

// ---------------------------------------------------------------- nutrients

CIngredientNutrientsReportSection::CIngredientNutrientsReportSection(CDocumentReportHandler* handler)
    : CIngredientReportSection(handler, kIngredientNutrientsSection, "Nutrients", 1, true, true),
      m_nutrients(kMultiColumnSwitchesFromPreferences)
{
}

// Runs before each update, so the choice of nutrients follows the current selection. Passing
// nullopt takes back the fixed keys that an earlier call may have set while nothing was selected.
void CIngredientNutrientsReportSection::AttachDocument()
{
    // Without a selection of nutrients to view the section shows the four
    // its text export falls back on, so the printed and exported reports
    // list the same nutrients.
    if (GetApplicationNutrientsToView().GetCount() == 0)
        m_nutrients.SetNutrientKeys(CRecipeItemsReportHandler::NutrientKeys());
    else
        m_nutrients.SetNutrientKeys(std::nullopt);
    CDocumentReportHandler* handler = GetDocumentReportHandler();
    // Attaches only when the handler does not have this control yet. BeginPrinting may already
    // have attached it with a view, and attaching again here would replace that view with null.
    if (handler != nullptr && GetReportControl() != nullptr &&
        m_nutrients.GetReportControl() != GetReportControl())
        m_nutrients.Attach(GetReportControl(), handler->GetDocument(), nullptr);
}

void CIngredientNutrientsReportSection::BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth,
                                                      QWidget* view)
{
    // Printed pages break between the groups, never inside one.
    GetReportsPrinter().SetColumnGroup(m_nutrients.GetColumnsPerGroup());
    // Attaches without the test in AttachDocument, so that the handler has the document and view
    // of this print run before the base class begins. The updates that follow find the control
    // unchanged and keep them.
    if (GetReportControl() != nullptr)
        m_nutrients.Attach(GetReportControl(), document, view);
    CIngredientReportSection::BeginPrinting(dc, document, pageWidth, view);
}

void CIngredientNutrientsReportSection::UpdateColumns()
{
    AttachDocument();
    m_nutrients.UpdateColumns(GetReportControl());
    // Given to the printer again once the columns are built, so that the page breaks match the
    // groups now in the table.
    GetReportsPrinter().SetColumnGroup(m_nutrients.GetColumnsPerGroup());
}

void CIngredientNutrientsReportSection::UpdateRecords()
{
    AttachDocument();
    CReportControl* control = GetReportControl();
    m_nutrients.UpdateRecords(control);
    // The handler is called with a null control as well; only the fitting needs a real one, as it
    // takes a reference.
    if (control == nullptr)
        return;
    // A tenth more: the printed font's glyphs land wider than measured.
    FitColumnsToPrintedTexts(*control, m_nutrients, 1);
}

std::string CIngredientNutrientsReportSection::GetExportText(int)
{
    CBaseFoodInterface* item = Ingredient();
    if (item == nullptr)
        return {};
    const CExportIngredientReport exporter(*item, &ReportPreferences());
    // The keys are the same ones AttachDocument falls back on, and a tab separates the fields.
    // ExportOf cannot serve here, since it calls only methods without arguments.
    return exporter.GetNutrientsText(CRecipeItemsReportHandler::NutrientKeys(), '\t');
}

// ---------------------------------------------------------------- yields, measures and costs

CIngredientYieldsMeasuresCostsReportSection::CIngredientYieldsMeasuresCostsReportSection(
    CDocumentReportHandler* handler)
    : CIngredientReportSection(handler, kIngredientYieldsMeasuresSection, "Yields, Measures and Costs", 0,
                               false, true),
      m_yields(handler)
{
}

bool CIngredientYieldsMeasuresCostsReportSection::IsSelected(int)
{
    // Part 0 asks for either part; 1 stands for the yields and 2 for the costs, as GetTitle uses
    // them.
    return m_yields.IsSectionSelected(0);
}

void CIngredientYieldsMeasuresCostsReportSection::BeginPrinting(gdi::CDC* dc, mfc::CDocument* document,
                                                                int pageWidth, QWidget* view)
{
    CIngredientReportSection::BeginPrinting(dc, document, pageWidth, view);
    m_yields.BuildLines();
}

std::string CIngredientYieldsMeasuresCostsReportSection::GetTitle() const
{
    // The cast lets this const method put the question to the handler, which is otherwise used as
    // a non-const object.
    auto& yields = const_cast<CYieldsMeasuresCostsReportHandler&>(m_yields);
    // Costs need both their selection and the ShowCost preference. With both parts selected and
    // ShowCost at 0 the title is "Yields And Measures"; with only the costs selected it is then
    // empty.
    const bool costsShown = ReportPreferences().ShowCost != 0 && yields.IsSectionSelected(2);
    const bool yieldsShown = yields.IsSectionSelected(1);
    if (yieldsShown && costsShown)
        return "Yields, Measures and Costs";
    if (yieldsShown)
        return "Yields And Measures";
    if (costsShown)
        return "Costs";
    return {};
}

std::string CIngredientYieldsMeasuresCostsReportSection::GetExportText(int)
{
    CBaseFoodInterface* item = Ingredient();
    if (item == nullptr)
        return {};
    const CExportIngredientReport exporter(*item, &ReportPreferences());
    // Passes the same two conditions that GetTitle tests, so the exported text covers the parts
    // the title names.
    return exporter.GetYieldsMeasuresCostsText(
        m_yields.IsSectionSelected(1), ReportPreferences().ShowCost != 0 && m_yields.IsSectionSelected(2));
}

// ---------------------------------------------------------------- paragraphs

template <>
bool CIngredientGroupsReportSection::IsSelected(int)
{
    return IsIngredientSectionSelected(GetId());
}

// The class template only declares IsSelected and GetExportText, so each alias needs its own
// specialization of both. An alias added without them would not link.
template <>
bool CIngredientNotesReportSection::IsSelected(int)
{
    return IsIngredientSectionSelected(GetId());
}

template <>
bool CIngredientIngredientStatementReportSection::IsSelected(int)
{
    // Both tests have to pass: without the feature the statement stays hidden whatever the user
    // selected.
    return IsIngredientReportFeatureAvailable(kIngredientStatementFeature) && m_paragraph.IsSectionSelected();
}

template <>
bool CIngredientAllergenStatementReportSection::IsSelected(int)
{
    return IsIngredientReportFeatureAvailable(kAllergenStatementFeature) && m_paragraph.IsSectionSelected();
}

template <>
std::string CIngredientGroupsReportSection::GetExportText(int)
{
    // The groups are read over the shared connection, which ExportOf hands to the exporter when
    // one is set.
    return ExportOf(Ingredient(), &CExportIngredientReport::GetGroupsText);
}

template <>
std::string CIngredientNotesReportSection::GetExportText(int)
{
    return ExportOf(Ingredient(), &CExportIngredientReport::GetNotesText);
}

template <>
std::string CIngredientIngredientStatementReportSection::GetExportText(int)
{
    return ExportOf(Ingredient(), &CExportIngredientReport::GetIngredientStatementText);
}

template <>
std::string CIngredientAllergenStatementReportSection::GetExportText(int)
{
    return ExportOf(Ingredient(), &CExportIngredientReport::GetAllergenStatementText);
}

// ---------------------------------------------------------------- audit

CIngredientAuditReportSection::CIngredientAuditReportSection(CDocumentReportHandler* handler)
    : CIngredientReportSection(handler, kIngredientAuditSection, "Audit", 0, false, true), m_audit(handler)
{
}

bool CIngredientAuditReportSection::IsSelected(int)
{
    // Three conditions have to hold together: the product has the feature, the handler finds the
    // trail selected, and the section's id is among those selected for ingredient reports.
    // GetExportText relies on this same test.
    return IsIngredientReportFeatureAvailable(kAuditTrailFeature) && m_audit.IsSectionSelected() &&
           IsIngredientSectionSelected(GetId());
}

std::string CIngredientAuditReportSection::GetExportText(int)
{
    // The trail stays out of the export while it is not shown, as it stays
    // out of print.
    if (!IsSelected(0))
        return {};
    return ExportOf(Ingredient(), &CExportIngredientReport::GetAuditText);
}
