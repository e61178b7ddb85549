/*
 * Supplies the content of a recipe report's sections with the ids 33 and 35 to 44, for printing
 * and for text export. A section pairs a handler member, which fills its report control, with an
 * ExportBlock that asks CExportRecipeReport for the text. For a print run BeginPrinting notes the
 * page's line width in the base class, and sections with lines of their own then build them into
 * the handler; UpdateColumns and UpdateRecords hand the control to that handler. The items section
 * works differently: it has to be given its column keys through SetColumnKeys before it counts as
 * selected, and its export reads its own control. The recipe is looked up again at each use and
 * may be null.
 */
#include "reports/analysis/RecipeSections.h"

#include "reports/analysis/RecipeReport.h"

#include "app/UlvoApp.h"
#include "foodmodel/Recipe.h"
#include "foundation/services/ApplicationServices.h"
#include "labelmodel/statements/AllergenStatementCheck.h"
#include "labelmodel/statements/IngredientStatement.h"
#include "printing/export/ReportTextExport.h"
#include "reports/framework/FoodlistColumns.h"
#include "reports/framework/ParagraphSectionHandlers.h"
#include "reports/framework/RecipeItemsReport.h"
#include "reports/framework/ReportDocumentHandlers.h"
#include "settings/Preferences.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The lines of a page whose device is not known yet: a letter page's
// printable width at the usual print scale, in screen pixels.
constexpr int kDefaultLineWidth = 680;
// The frame and the cell's padding around a wrapped line.
constexpr int kLinePadding = 16;

} // namespace

// The result is a new object on each call. The items section comes back unprepared, so its
// IsSelected is false until SetColumnKeys is called on it. A new section id needs a case here as
// well as its constant.
CReportSection* CreateRecipeContentSection(CDocumentReportHandler* handler, int sectionId)
{
    switch (sectionId) {
    case kRecipeItemsSection:
        return new CRecipeItemsReportSection(handler);
    case kRecipeYieldsMeasuresSection:
        return new CRecipeYieldsMeasuresReportSection(handler);
    case kRecipeGroupsSection:
        return new CRecipeGroupsReportSection(handler);
    case kRecipePreparationMethodSection:
        return new CRecipePreparationMethodReportSection(handler);
    case kRecipePreparationInstructionsSection:
        return new CRecipePreparationMethodInstructionsReportSection(handler);
    case kRecipeNotesSection:
        return new CRecipeNotesReportSection(handler);
    case kRecipeHACCPSection:
        return new CRecipeHACCPReportSection(handler);
    case kRecipeAuditSection:
        return new CRecipeAuditReportSection(handler);
    case kRecipeIngredientStatementSection:
        return new CRecipeIngredientStatementReportSection(handler);
    case kRecipeAllergenStatementSection:
        return new CRecipeAllergenStatementReportSection(handler);
    case kRecipeNutrientContentClaimsSection:
        return new CRecipeNutrientContentClaimsReportSection(handler);
    default:
        return nullptr;
    }
}

// The result has four keys when neither further language is shown, six with one of them and eight
// with both. French stays ahead of Spanish, since the order of the keys is the order of the
// display columns.
std::vector<int> RecipeItemsSectionColumnKeys()
{
    std::vector<int> keys{kFoodlistColumnItemName, kFoodlistColumnPercentWeight, kFoodlistColumnAlternateName,
                          kFoodlistColumnAlternateText};
    const CPreferences& preferences = ReportPreferences();
    if (preferences.ShowFrench != 0)
        keys.insert(keys.end(), {kFoodlistColumnFrenchName, kFoodlistColumnFrenchText});
    if (preferences.ShowSpanish != 0)
        keys.insert(keys.end(), {kFoodlistColumnSpanishName, kFoodlistColumnSpanishText});
    return keys;
}

// ---------------------------------------------------------------- base

CRecipeContentReportSection::CRecipeContentReportSection(CDocumentReportHandler* handler, int id,
                                                         std::string title, int repeatedColumns,
                                                         bool captions, bool frame)
    : CReportControlSection(handler, id, std::move(title), repeatedColumns, captions, frame)
{
}

// The flags are ignored: only the section's own id in the stored selection counts. Sections with
// another condition override this, and the audit section adds its condition to this one.
bool CRecipeContentReportSection::IsSelected(int)
{
    return ReportPreferences().GetSelectedReportSectionIds(2).HasKey(GetId());
}

// Runs the inherited set-up first, then changes the header's settings, so the choices made here
// are the ones that last. Without a control there is nothing to change.
void CRecipeContentReportSection::SetupReportControl()
{
    CReportControlSection::SetupReportControl();
    CReportControl* control = GetReportControl();
    if (control == nullptr)
        return;
    // The columns keep the widths of their texts: shared out over the
    // hidden control's width they would cut the printed lines.
    control->GetReportHeader()->SetAutoColumnSizing(false);
    // PrintsCaptions stands for the captions argument of the constructor: sections 33 and 37 pass
    // true, the prose sections pass false and so show no column header.
    control->ShowHeader(PrintsCaptions());
}

// The derived section's handler does the work; GetReportHandler returns the address of its member.
// The handler is null-checked because a section may have none.
void CRecipeContentReportSection::UpdateColumns()
{
    CReportControlHandler* own = GetReportHandler();
    if (own != nullptr && GetReportControl() != nullptr)
        own->UpdateColumns(GetReportControl());
}

// Fills the records through the section's handler, then sets the column widths, because the widths
// depend on the texts just filled in.
void CRecipeContentReportSection::UpdateRecords()
{
    CReportControlHandler* own = GetReportHandler();
    if (own == nullptr || GetReportControl() == nullptr)
        return;
    CReportControl* control = GetReportControl();
    own->UpdateRecords(control);
    // The page shows each line and caption whole: the lines of prose across
    // the page they were wrapped for, table cells as wide as their texts.
    FitColumnsToTexts(*control);
    // A single column means prose. It is widened to the page's line width but never narrowed: with
    // m_lineWidth 768 a column fitted to 300 becomes 768, while one fitted to 800 stays 800.
    // Before the first BeginPrinting m_lineWidth is 0 and the fitted width stands.
    if (control->GetColumns()->GetCount() == 1 && m_lineWidth > 0)
        control->GetColumns()->GetAt(0)->SetWidth(
            std::max(control->GetColumns()->GetAt(0)->GetWidth(), m_lineWidth));
}

// Stores the width before the inherited call, so that records updated from then on use this page's
// width. WrapWidth has taken the padding off for the text; it is added back here because the
// column has to hold text and padding together. With the default of 680 the column is 696 wide.
void CRecipeContentReportSection::BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth,
                                                QWidget* view)
{
    m_lineWidth = WrapWidth(dc, pageWidth) + kLinePadding;
    CReportControlSection::BeginPrinting(dc, document, pageWidth, view);
}

// The shared frame of the text export: it finds the recipe, sets up the exporter with the current
// preferences and leaves the choice of block to the section's ExportBlock. The exporter lives only
// for this call, so an ExportBlock must not keep a reference to it.
std::string CRecipeContentReportSection::GetExportText(int)
{
    CRecipe* recipe = Recipe();
    if (recipe == nullptr)
        return {};
    const CExportRecipeReport exporter(*recipe, &ReportPreferences());
    return ExportBlock(exporter);
}

// Goes from the report handler to the document handler to the food it reports on. The result is
// null when a link is missing or when the food is not a recipe, so callers have to test it.
CRecipe* CRecipeContentReportSection::Recipe() const
{
    CDocumentReportHandler* handler = GetDocumentReportHandler();
    CReportDocumentHandler* document = handler != nullptr ? handler->GetDocumentHandler() : nullptr;
    return document != nullptr ? dynamic_cast<CRecipe*>(document->GetBaseFood()) : nullptr;
}

// Sections wrap their text to this width and the base sizes the column from the same value, so
// wrapped lines and column agree. A missing device, a page width of 0 or less, or a resolution of
// 0 or less gives the default width.
int CRecipeContentReportSection::WrapWidth(gdi::CDC* dc, int pageWidth)
{
    // The control prints its screen pixels scaled to the device's
    // resolution and the print scale: the page holds this many of them.
    if (dc == nullptr || pageWidth <= 0)
        return kDefaultLineWidth;
    const int dpi = dc->GetDeviceCaps(gdi::LOGPIXELSX);
    if (dpi <= 0)
        return kDefaultLineWidth;
    // For example, a page 4800 device pixels wide at 600 dpi and print scale 1 holds 4800 * 96 /
    // 600 = 768 screen pixels. A scale of 0.5 doubles that to 1536, since smaller print leaves
    // room for more.
    const double pixels = pageWidth * 96.0 / (dpi * ReportPrintScale());
    // Less the padding, 768 gives 752 for the text. The lower bound of 50 keeps a very narrow page
    // from giving a zero or negative wrap width.
    return std::max(50, static_cast<int>(pixels) - kLinePadding);
}

// ---------------------------------------------------------------- 33

CRecipeItemsReportSection::CRecipeItemsReportSection(CDocumentReportHandler* handler)
    : CRecipeContentReportSection(handler, kRecipeItemsSection, "Recipe Items", 1, true, true),
      m_items(nullptr)
{
}

// Calls CReportControlSection directly and passes over CRecipeContentReportSection, so the
// switch-off of automatic column sizing and the ShowHeader call made there do not apply to this
// section.
void CRecipeItemsReportSection::SetupReportControl()
{
    CReportControlSection::SetupReportControl();
}

// The keys replace those of an earlier run. Setting them also makes IsSelected true, and it stays
// so until ClearPrepared. An empty list marks the section prepared too, but UpdateColumns and
// UpdateRecords then leave the control as it is.
void CRecipeItemsReportSection::SetColumnKeys(const std::vector<int>& keys)
{
    m_columnKeys = keys;
    m_prepared = 1;
}

// Sorts the keys into display columns and nutrients, passes both lists to the items handler and
// lets it rebuild the columns. This has to come before UpdateRecords, which sets only the food and
// relies on the column lists given here.
void CRecipeItemsReportSection::UpdateColumns()
{
    CReportControl* control = GetReportControl();
    if (control == nullptr || m_columnKeys.empty())
        return;
    // Display-column ids first as the keys give them, then the nutrients
    // of the list to view (category keys head groups and have no amounts).
    std::vector<int> entries;
    // A key that is neither in the display-column range nor among the nutrients to view lands in
    // neither list and is dropped without notice. Within each list the order of m_columnKeys is
    // kept.
    std::vector<int> nutrients;
    const std::vector<int> toView = CRecipeItemsReportHandler::NutrientKeys();
    for (const int key : m_columnKeys) {
        if (key >= kFoodlistColumnItemName && key <= kFoodlistColumnSpanishText)
            entries.push_back(key);
        else if (std::find(toView.begin(), toView.end(), key) != toView.end())
            nutrients.push_back(key);
    }
    // The current widths are saved by position, because the rebuild below replaces the columns.
    std::vector<int> widths;
    for (int c = 0; c < control->GetColumns()->GetCount(); ++c)
        widths.push_back(control->GetColumns()->GetAt(c)->GetWidth());
    m_items.SetFood(Recipe());
    m_items.SetDisplayColumns(entries);
    m_items.SetNutrientKeys(nutrients);
    m_items.UpdateColumns(control);
    // Widths go back by position, not by key. If there were four columns and there are now six,
    // the first four take the old widths and the last two keep what the handler gave them; the
    // second bound keeps the index inside the saved list.
    for (int c = 0; c < control->GetColumns()->GetCount() && c < static_cast<int>(widths.size()); ++c)
        control->GetColumns()->GetAt(c)->SetWidth(widths[static_cast<std::size_t>(c)]);
}

// The food is set again so that the rows come from the recipe the report has now. Unlike the base
// version this one only fits the columns to their texts, with no widening to the page's line
// width.
void CRecipeItemsReportSection::UpdateRecords()
{
    CReportControl* control = GetReportControl();
    if (control == nullptr || m_columnKeys.empty())
        return;
    m_items.SetFood(Recipe());
    m_items.UpdateRecords(control);
    FitColumnsToTexts(*control);
}

// The captions come from the items handler's column handler and the rows from the control, both
// parted by tabs. The text therefore follows the columns this section was last given, so a change
// to UpdateColumns changes the export too.
std::string CRecipeItemsReportSection::ExportBlock(const CExportRecipeReport& exporter)
{
    const std::string captions = m_items.GetColumnHandler()->GetCaptionLine('\t');
    return exporter.GetRecipeItemsText(captions, GetReportControl(), '\t');
}

// ---------------------------------------------------------------- 35

CRecipeYieldsMeasuresReportSection::CRecipeYieldsMeasuresReportSection(CDocumentReportHandler* handler)
    : CRecipeContentReportSection(handler, kRecipeYieldsMeasuresSection, "Yields and Measures", 0, false,
                                  true),
      m_lines(handler)
{
}

// The lines are built without a wrap width, unlike those of the prose sections; the base's
// UpdateRecords fits the column to them afterwards.
void CRecipeYieldsMeasuresReportSection::BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth,
                                                       QWidget* view)
{
    CRecipeContentReportSection::BeginPrinting(dc, document, pageWidth, view);
    m_lines.BuildLines();
}

// The exporter is told whether the section is selected. IsSelected ignores its argument here and
// asks the lines handler, so the 0 has no effect.
std::string CRecipeYieldsMeasuresReportSection::ExportBlock(const CExportRecipeReport& exporter)
{
    return exporter.GetYieldsMeasuresCostsText(IsSelected(0), false);
}

// ---------------------------------------------------------------- 36

CRecipeGroupsReportSection::CRecipeGroupsReportSection(CDocumentReportHandler* handler)
    : CRecipeContentReportSection(handler, kRecipeGroupsSection, "Groups", 0, false, true), m_groups(handler)
{
}

// Wraps with the same device and page width the base has just used for m_lineWidth, so the column
// is wide enough for the wrapped lines.
void CRecipeGroupsReportSection::BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth,
                                               QWidget* view)
{
    CRecipeContentReportSection::BeginPrinting(dc, document, pageWidth, view);
    m_groups.BuildLines(WrapWidth(dc, pageWidth));
}

std::string CRecipeGroupsReportSection::ExportBlock(const CExportRecipeReport& exporter)
{
    return exporter.GetGroupsText();
}

// ---------------------------------------------------------------- 37

void CPreparationMethodReportHandler::UpdateColumns(CXTPReportControl* control)
{
    // The control and the column handler are both emptied first, so calling this again does not
    // pile up columns.
    if (control == nullptr)
        return;
    control->GetColumns()->Clear();
    GetColumnHandler()->RemoveAll();
    static const std::pair<const char*, int> kColumns[] = {{"Preparation Time", 100},
                                                           {"Cook Time", 100},
                                                           {"Cook Temperature", 100},
                                                           {"Cook Method", 225},
                                                           {"Pan Size", 100}};
    int index = 0;
    // The column index follows the order of the table above. UpdateRecords puts its texts in by
    // the same index, so a column added or moved here needs the same change there.
    for (const auto& [caption, width] : kColumns)
        control->AddColumn(
            new CXTPReportColumn(index++, QString::fromUtf8(caption), width, false, -1, false, true));
}

void CPreparationMethodReportHandler::UpdateRecords(CXTPReportControl* control)
{
    if (control == nullptr)
        return;
    // The old row is removed before the recipe is looked up, so a report without a recipe shows an
    // empty table and not the previous recipe's values.
    control->ResetContent(false);
    CDocumentReportHandler* report = GetDocumentReportHandler();
    CReportDocumentHandler* document = report != nullptr ? report->GetDocumentHandler() : nullptr;
    auto* recipe = document != nullptr ? dynamic_cast<CRecipe*>(document->GetBaseFood()) : nullptr;
    if (recipe == nullptr)
        return;
    // These have to stay in the order of the captions in UpdateColumns: the text at index 3, the
    // cook method, goes into the wide fourth column.
    const std::string texts[] = {recipe->GetPreparationTime(), recipe->GetCookTime(),
                                 recipe->GetCookTemperature(), recipe->GetCookMethod(), recipe->GetPanSize()};
    auto* record = new CXTPReportRecord;
    // The limit of 5 is the length of texts; it keeps the index in range should the control hold
    // more columns. With fewer columns the last texts are left out.
    for (int c = 0; c < control->GetColumns()->GetCount() && c < 5; ++c) {
        auto* item = new CXTPReportRecordItemText(QString::fromStdString(texts[c]));
        item->SetTextColor(QColor(Qt::black));
        item->SetBackgroundColor(QColor(Qt::white));
        record->AddItem(item);
    }
    // One row is added for every recipe, even when all five fields are empty.
    control->AddRecord(record);
}

CRecipePreparationMethodReportSection::CRecipePreparationMethodReportSection(CDocumentReportHandler* handler)
    : CRecipeContentReportSection(handler, kRecipePreparationMethodSection, "Preparation Method", 0, true,
                                  true),
      m_method(handler)
{
}

std::string CRecipePreparationMethodReportSection::ExportBlock(const CExportRecipeReport& exporter)
{
    return exporter.GetPreparationMethodText();
}

// ---------------------------------------------------------------- 38

void CTextParagraphReportHandler::SetText(const std::string& text, int width)
{
    // Clearing first makes each call replace the lines of the run before. Empty text leaves no
    // lines at all, and WrapText is not called for it.
    m_lines.clear();
    if (!text.empty())
        WrapText(text, width, m_lines);
}

CRecipePreparationMethodInstructionsReportSection::CRecipePreparationMethodInstructionsReportSection(
    CDocumentReportHandler* handler)
    : CRecipeContentReportSection(handler, kRecipePreparationInstructionsSection,
                                  "Preparation Method Instructions", 0, false, true),
      m_instructions(handler)
{
}

// Overrides the base test, which would look for id 38. A selection holding 38 but not 37 therefore
// does not print the instructions.
bool CRecipePreparationMethodInstructionsReportSection::IsSelected(int)
{
    // The instructions print with the method.
    return ReportPreferences().GetSelectedReportSectionIds(2).HasKey(kRecipePreparationMethodSection);
}

// The text is read from the recipe at the start of each run, so edits made since the last one are
// printed. Without a recipe the empty text clears the old lines.
void CRecipePreparationMethodInstructionsReportSection::BeginPrinting(gdi::CDC* dc, mfc::CDocument* document,
                                                                      int pageWidth, QWidget* view)
{
    CRecipeContentReportSection::BeginPrinting(dc, document, pageWidth, view);
    CRecipe* recipe = Recipe();
    m_instructions.SetText(recipe != nullptr ? recipe->GetPreparationInstructions() : std::string(),
                           WrapWidth(dc, pageWidth));
}

// ---------------------------------------------------------------- 39

CRecipeNotesReportSection::CRecipeNotesReportSection(CDocumentReportHandler* handler)
    : CRecipeContentReportSection(handler, kRecipeNotesSection, "Notes", 0, false, true), m_notes(handler)
{
}

void CRecipeNotesReportSection::BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth,
                                              QWidget* view)
{
    CRecipeContentReportSection::BeginPrinting(dc, document, pageWidth, view);
    m_notes.BuildLines(WrapWidth(dc, pageWidth));
}

std::string CRecipeNotesReportSection::ExportBlock(const CExportRecipeReport& exporter)
{
    return exporter.GetNotesText();
}

// ---------------------------------------------------------------- 40

void CRecipeHACCPReportHandler::BuildLines()
{
    // Cleared before the early returns below, so that neither a missing recipe nor a failed
    // connection leaves the lines of an earlier run.
    m_lines.clear();
    auto* recipe = dynamic_cast<CRecipe*>(GetItem());
    if (recipe == nullptr)
        return;
    CSelectedHACCPsList& points = recipe->GetSelectedHACCPsList();
    // Groups are built only when the recipe has selected points but no groups yet. A recipe
    // without points needs no connection, and groups that exist already are used as they are.
    if (points.GetGroupCount() == 0 && points.GetCount() > 0) {
        // A connection given through SetConnection takes precedence; the program's own is opened
        // only without one, and is held in this local variable, not in the member.
        _ConnectionPtr connection = m_connection;
        if (!connection) {
            if (CUlvoApp* app = GetUlvoApp())
                connection = app->OpenDatabaseConnection();
        }
        if (!connection) {
            CErrorHandler& errors = GetApplicationServices().GetErrorHandler();
            errors.AddText("Failed to open the database connection.");
            errors.DisplayError(1);
            return;
        }
        // The points are a reference into the recipe, so the groups built here stay with it and a
        // later call can use them without a connection.
        points.BuildHACCPGroups(connection);
    }
    // Each group gives its heading and then one indented line per point: a group with two points
    // adds three lines, and one without points only its heading.
    for (int g = 0; g < points.GetGroupCount(); ++g) {
        m_lines.push_back(points.GetGroupHeading(g));
        for (int i = 0; i < points.GetGroupItemCount(g); ++i)
            m_lines.push_back("    -" + points.GetGroupItem(g, i));
    }
}

CRecipeHACCPReportSection::CRecipeHACCPReportSection(CDocumentReportHandler* handler)
    : CRecipeContentReportSection(handler, kRecipeHACCPSection, "HACCP", 0, false, true), m_haccp(handler)
{
}

void CRecipeHACCPReportSection::BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth,
                                              QWidget* view)
{
    CRecipeContentReportSection::BeginPrinting(dc, document, pageWidth, view);
    m_haccp.BuildLines();
}

std::string CRecipeHACCPReportSection::ExportBlock(const CExportRecipeReport& exporter)
{
    return exporter.GetHACCPText();
}

// ---------------------------------------------------------------- 41

CRecipeAuditReportSection::CRecipeAuditReportSection(CDocumentReportHandler* handler)
    : CRecipeContentReportSection(handler, kRecipeAuditSection, "Audit", 0, false, true), m_audit(handler)
{
}

// Both conditions must hold: the section's id in the selection and the audit handler's own test.
// The handler is not asked when the id is missing.
bool CRecipeAuditReportSection::IsSelected(int flags)
{
    return CRecipeContentReportSection::IsSelected(flags) && m_audit.IsSectionSelected();
}

std::string CRecipeAuditReportSection::ExportBlock(const CExportRecipeReport& exporter)
{
    return exporter.GetAuditText();
}

// ---------------------------------------------------------------- 42

CRecipeIngredientStatementReportSection::CRecipeIngredientStatementReportSection(
    CDocumentReportHandler* handler)
    : CRecipeContentReportSection(handler, kRecipeIngredientStatementSection, "Ingredient Statement", 0,
                                  false, true),
      m_statement(handler)
{
}

void CRecipeIngredientStatementReportSection::BeginPrinting(gdi::CDC* dc, mfc::CDocument* document,
                                                            int pageWidth, QWidget* view)
{
    CRecipeContentReportSection::BeginPrinting(dc, document, pageWidth, view);
    m_statement.BuildLines(WrapWidth(dc, pageWidth));
}

std::string CRecipeIngredientStatementReportSection::ExportBlock(const CExportRecipeReport& exporter)
{
    return exporter.GetIngredientStatementText();
}

namespace {

// Puts the heading before the first fault only, each fault on a line of its own and closed with a
// full stop. The heading "H:" with the faults "A" and "B." gives "H:", "A." and "B." on three
// lines. No faults give an empty string without the heading, which callers take as nothing to warn
// about.
std::string SectionFaultsText(const std::string& heading, const std::vector<std::string>& faults)
{
    std::string text;
    // A fault that ends on a quoted sentence has its full stop already.
    for (const std::string& fault : faults)
        text += (text.empty() ? heading : std::string()) + "\n" + fault +
                (fault.ends_with('.') || fault.ends_with(".\"") ? "" : ".");
    return text;
}

} // namespace

// Checks the recipe against the languages the report's statements use. GetPrintWarning returns
// this same text, so a change here affects printing as well as export.
std::string CRecipeIngredientStatementReportSection::GetExportWarning()
{
    CRecipe* recipe = Recipe();
    if (recipe == nullptr)
        return std::string();
    return SectionFaultsText("The Ingredient Statement section prints names its foods do not give:",
                             CheckIngredientStatementNames(*recipe, ReportStatementLanguages(*recipe)));
}

// ---------------------------------------------------------------- 43

CRecipeAllergenStatementReportSection::CRecipeAllergenStatementReportSection(CDocumentReportHandler* handler)
    : CRecipeContentReportSection(handler, kRecipeAllergenStatementSection, "Allergen Statement", 0, false,
                                  true),
      m_statement(handler)
{
}

void CRecipeAllergenStatementReportSection::BeginPrinting(gdi::CDC* dc, mfc::CDocument* document,
                                                          int pageWidth, QWidget* view)
{
    CRecipeContentReportSection::BeginPrinting(dc, document, pageWidth, view);
    m_statement.BuildLines(WrapWidth(dc, pageWidth));
}

// Joins two separate checks, each under its own heading: texts that differ from the recipe's
// allergens, and allergens left undecided. Either one alone is enough for a warning, and both
// being empty means none. Printing asks through this method too.
std::string CRecipeAllergenStatementReportSection::GetExportWarning()
{
    CRecipe* recipe = Recipe();
    if (recipe == nullptr)
        return std::string();
    std::string text = SectionFaultsText(
        "The Allergen Statement section prints what the recipe's allergens do not give now:",
        CheckAllergenStatementTexts(*recipe, ReportStatementLanguages(*recipe), true, true));
    const std::string undecided = SectionFaultsText(
        "The Allergen Statement section prints allergens nobody decided:", CheckUndecidedAllergens(*recipe));
    // The blank line goes in only when both parts have text, so a single part has no stray line
    // breaks before or after it.
    return text + (text.empty() || undecided.empty() ? "" : "\n\n") + undecided;
}

std::string CRecipeAllergenStatementReportSection::ExportBlock(const CExportRecipeReport& exporter)
{
    return exporter.GetAllergenStatementText();
}

// ---------------------------------------------------------------- 44

CRecipeNutrientContentClaimsReportSection::CRecipeNutrientContentClaimsReportSection(
    CDocumentReportHandler* handler)
    : CRecipeContentReportSection(handler, kRecipeNutrientContentClaimsSection, "Nutrient Content Claims", 0,
                                  false, true),
      m_claims(handler)
{
}

void CRecipeNutrientContentClaimsReportSection::BeginPrinting(gdi::CDC* dc, mfc::CDocument* document,
                                                              int pageWidth, QWidget* view)
{
    CRecipeContentReportSection::BeginPrinting(dc, document, pageWidth, view);
    // Stays empty without a recipe, and SetText then clears the claims of an earlier run.
    std::string claims;
    if (CRecipe* recipe = Recipe())
        recipe->GetNutrientContentClaimsText(claims);
    m_claims.SetText(claims, WrapWidth(dc, pageWidth));
}

std::string CRecipeNutrientContentClaimsReportSection::ExportBlock(const CExportRecipeReport& exporter)
{
    return exporter.GetNutrientContentClaimsSectionText();
}
