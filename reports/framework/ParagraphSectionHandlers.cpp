/*
 * Fills the report sections made of text lines, and the audit trail table. The statement, notes
 * and group sections build one text from the item, wrap it to a width in the report font and can
 * wrap it again with the printer's own measurements; yields and costs are written line by line.
 * Lines are stored in a single text column and the records are made from that column, so columns
 * have to be built before records. The audit trail makes four columns instead and one record per
 * entry.
 */
#include "reports/framework/ParagraphSectionHandlers.h"

#include "app/UlvoApp.h"
#include "foodmodel/AllergenStatement.h"
#include "foodmodel/AuditHandler.h"
#include "foodmodel/AuditItem.h"
#include "foodmodel/AuditList.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/BaseFoodMeasure.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/Recipe.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/text/DateText.h"
#include "foundation/text/DisplayText.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "platform/mfc/MessageBox.h"
#include "platform/toolkit/ReportControl.h"
#include "refdata/lookups/LookupLists.h"
#include "refdata/records/BaseFoodGroupInfo.h"
#include "reports/framework/ParagraphWrap.h"
#include "reports/framework/ReportDocumentHandlers.h"
#include "settings/Preferences.h"

#include <QFont>
#include <QFontMetrics>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kIngredientDocument = 1;
constexpr int kRecipeDocument = 2;

} // namespace

bool CTextListSingleColumnItemProperties::GetFont(LOGFONT& font) const
{
    // Without a font of its own the row leaves the caller's structure untouched, so the result
    // must be checked before the font is read.
    if (m_row.hasFont)
        font = m_row.font;
    return m_row.hasFont;
}

void CTextListColumnProperties::SetLines(const std::vector<std::string>& lines)
{
    m_list.Clear();
    for (const std::string& line : lines)
        m_list.Add(line);
}

std::vector<std::string> CTextListColumnProperties::GetLines() const
{
    std::vector<std::string> lines;
    for (int i = 0; i < m_list.GetCount(); ++i)
        lines.push_back(m_list.GetAt(i).text);
    return lines;
}

CTextListSingleColumnItemProperties* CTextListColumnProperties::CreateItemProperties(int row) const
{
    if (row < 0 || row >= m_list.GetCount())
        return nullptr;
    // The caller owns the returned object; FillRecordItem holds it in a unique_ptr for that
    // reason.
    return new CTextListSingleColumnItemProperties(m_list.GetAt(row));
}

void CTextListColumnProperties::FillRecordItem(int line, CXTPReportRecordItemText* item) const
{
    const std::unique_ptr<CTextListSingleColumnItemProperties> cell(CreateItemProperties(line));
    if (item == nullptr || cell == nullptr)
        return;
    item->SetValue(QString::fromStdString(cell->GetText()));
    item->SetTextColor(ToQColor(cell->GetTextColor()));
    item->SetBackgroundColor(ToQColor(cell->GetBackColor()));
    LOGFONT description;
    if (cell->GetFont(description)) {
        // As the report columns read a cell's font description.
        QFont font(QString::fromLocal8Bit(description.lfFaceName));
        // The sign of lfHeight only tells how the height is measured, so -13 and 13 both give 13
        // pixels here. Zero means no wish, and Qt's default size stays.
        if (description.lfHeight != 0)
            font.setPixelSize(std::abs(static_cast<int>(description.lfHeight)));
        // Weight 0 also means no wish. From 600 up the text is bold, so 700 is bold and 500 is
        // not.
        if (description.lfWeight != 0)
            font.setBold(description.lfWeight >= 600);
        font.setItalic(description.lfItalic != 0);
        font.setUnderline(description.lfUnderline != 0);
        item->SetFont(font);
    }
}

bool CDocumentStringListReportHandler::AddTextListColumn(CXTPReportControl* control,
                                                         const std::vector<std::string>& lines)
{
    CTextList rows;
    for (const std::string& line : lines)
        rows.Add(line);
    return AddTextListColumn(control, rows);
}

bool CDocumentStringListReportHandler::AddTextListColumn(CXTPReportControl* control, const CTextList& rows)
{
    auto column = std::make_unique<CTextListColumnProperties>();
    // The column is only lent to AddColumn. On -1 the unique_ptr still owns it and frees it; on
    // success release() below gives up ownership, so the column is not deleted twice.
    if (GetColumnHandler()->AddColumn(control, column.get(), true, false, false, true) == -1) {
        mfc::AfxMessageBox(ColumnAllocationFailedText(), mfc::MB_OK | mfc::MB_ICONERROR, control);
        return false;
    }
    column.release()->SetTextList(rows);
    return true;
}

void CDocumentStringListReportHandler::AddLineRecords(CXTPReportControl* control, int column)
{
    // A column of another kind, or none at this index, makes the cast null, and then no records
    // are added.
    auto* lines = dynamic_cast<CTextListColumnProperties*>(GetColumnHandler()->GetAt(column));
    if (control == nullptr || lines == nullptr)
        return;
    for (int i = 0; i < lines->GetRowCount(); ++i) {
        // Record and item are not deleted here, as they pass to the control. The item is filled
        // before the record is added, so the control receives a complete row.
        auto* record = new CXTPReportRecord;
        auto* item = new CXTPReportRecordItemText;
        record->AddItem(item);
        lines->FillRecordItem(i, item);
        control->AddRecord(record);
    }
}

void CDocumentStringListReportHandler::UpdateLines(std::uint32_t hint)
{
    CXTPReportControl* control = GetReportControl();
    if (control == nullptr)
        return;
    // Columns go first because the line helpers below keep the texts in the column, and records
    // made earlier would show the old ones.
    if (hint == kUpdateColumnsHint)
        UpdateColumns(control);
    UpdateRecords(control);
}

void CDocumentStringListReportHandler::UpdateLineColumns(CXTPReportControl* control,
                                                         const std::vector<std::string>& lines)
{
    if (control == nullptr)
        return;
    control->GetColumns()->Clear();
    // The control's columns and the handler's list are emptied together, so that the next column
    // added is index 0 again, the one UpdateLineRecords reads.
    GetColumnHandler()->RemoveAll();
    if (!lines.empty())
        AddTextListColumn(control, lines);
}

void CDocumentStringListReportHandler::UpdateLineRecords(CXTPReportControl* control,
                                                         const std::vector<std::string>& lines)
{
    if (control == nullptr)
        return;
    control->ResetContent(false);
    // The lines given here only decide whether there is anything to show. The texts themselves
    // come from column 0, so UpdateLineColumns must have run with the same lines before.
    if (!lines.empty())
        AddLineRecords(control, 0);
}

CBaseFoodInterface* CDocumentStringListReportHandler::GetItem()
{
    CDocumentReportHandler* document = GetDocumentReportHandler();
    // The chain from section to document to food may be broken at either link; the result is then
    // null, and the BuildLines methods that use it leave their lines empty.
    CReportDocumentHandler* handler = document != nullptr ? document->GetDocumentHandler() : nullptr;
    return handler != nullptr ? handler->GetBaseFood() : nullptr;
}

void CParagraphReportHandler::WrapText(const std::string& text, int width, std::vector<std::string>& lines)
{
    const CFontSetting& setting = ReportPreferences().ReportFont;
    QFont font(QString::fromStdString(setting.FaceName.empty() ? std::string("Arial") : setting.FaceName));
    font.setPointSize(setting.PointSize > 0 ? setting.PointSize : 10);
    // Integer division rounds the weight down to a multiple of ten before it is clamped: 457
    // becomes 450, 50 becomes 100 and 950 becomes 900. A weight of 0 or less leaves the font's
    // own.
    if (setting.Weight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp(setting.Weight / 10 * 10, 100, 900)));
    font.setItalic(setting.Italic != 0);
    ::WrapText(text, width, QFontMetrics(font), lines);
    // The unbroken text and the result are kept for WrapForPrint, which needs the text to wrap
    // afresh and the lines to see whether the section still shows what was wrapped here.
    m_wrappedText = text;
    m_wrappedLines = lines;
}

bool CParagraphReportHandler::WrapForPrint(gdi::CDC& dc, int width)
{
    std::vector<std::string>& lines = GetLines();
    // Only lines that are exactly the last result of WrapText may be replaced; lines filled or
    // changed in another way have no matching source text. After a rewrap that changed them the
    // lines differ from m_wrappedLines, so a further call returns false until WrapText has run
    // again.
    if (width <= 0 || m_wrappedLines.empty() || lines != m_wrappedLines)
        return false;
    // A line keeps the blank after its last word.
    const int room = width - static_cast<int>(dc.GetTextExtent(" ").cx);
    std::vector<std::string> printed;
    ::WrapText(
        m_wrappedText, room,
        [&dc](const std::string& part) { return static_cast<int>(dc.GetTextExtent(part).cx); }, printed);
    // The result tells whether the lines changed, so equal line breaks on screen and paper count
    // as no change.
    if (printed == lines)
        return false;
    lines = std::move(printed);
    return true;
}

std::vector<int> ReportStatementLanguages(const CBaseFoodInterface& item)
{
    return ReportedStatementLanguages(item, ReportPreferences());
}

std::string BuildAllergenStatementsText(CBaseFoodInterface& item)
{
    const CPreferences& preferences = ReportPreferences();
    const bool upperCase = preferences.AllergenStmtForceUpperCase != 0;
    const std::vector<int> languages = ReportStatementLanguages(item);
    // The cast is null for an item that is not a recipe, and both statements are then built from
    // its computed allergens.
    auto* recipe = dynamic_cast<CRecipe*>(&item);
    const CAllergenStatement computed(item);

    // The first language's sentence, then each other's on a line of its
    // own: a stored one whatever it holds, as the label prints it, a built
    // one only where there is one.
    const auto sentences = [&](bool stored, const std::function<std::string(int)>& sentence) {
        // Parts "A", "" and "C" give "A" and "C" on two lines when built, but keep an empty line
        // between them when stored. The first language's part is taken even if it is empty.
        std::string text;
        for (std::size_t i = 0; i < languages.size(); ++i) {
            const std::string part = sentence(languages[i]);
            if (i == 0)
                text = part;
            else if (stored || !part.empty())
                text += "\r\n" + part;
        }
        return text;
    };
    std::string text;
    if (recipe != nullptr && recipe->GetUseStaticAllergenStatement())
        // The recipe takes its stored text apart itself, as the label does.
        text = sentences(true, [&](int language) {
            return recipe->GetAllergenStatementParts(language, upperCase, false).contains;
        });
    else
        text = sentences(false, [&](int language) {
            return computed.BuildContainsStatement(language, true, upperCase);
        });

    std::string additional;
    // Whether this statement is stored is a separate setting from the one above, so a recipe can
    // mix a stored sentence with a built one. Empty parts are left out in both cases here, hence
    // false also for stored text.
    if (recipe != nullptr && recipe->GetUseStaticAdditionalAllergenStatement())
        additional = sentences(false, [&](int language) {
            return recipe->GetAllergenStatementParts(language, upperCase, false).mayContain;
        });
    else
        additional = sentences(false, [&](int language) {
            return computed.BuildMayContainStatement(language, true, upperCase);
        });
    // The two statements are set apart by a blank line, which is written only when the second one
    // has text.
    if (!additional.empty())
        text += "\r\n\r\n" + additional;
    return text;
}

void CAllergenStatementReportHandler::BuildLines(int width)
{
    // Clearing before the item is looked up keeps a former item's lines from staying when there is
    // no item now.
    m_lines.clear();
    if (CBaseFoodInterface* item = GetItem())
        WrapText(BuildAllergenStatementsText(*item), width, m_lines);
}

bool CAllergenStatementReportHandler::IsSectionSelected()
{
    CDocumentReportHandler* document = GetDocumentReportHandler();
    const int type = document != nullptr ? document->GetDocumentType() : 0;
    // The same section has a different id in each document type: 78 for an ingredient and 43 for a
    // recipe. Other types and a missing document get 0, which counts as not selected without
    // asking the preferences.
    const int id = type == kIngredientDocument ? 78 : type == kRecipeDocument ? 43 : 0;
    return id != 0 && ReportPreferences().GetSelectedReportSectionIds(type).HasKey(id);
}

void CNotesReportHandler::BuildLines(int width)
{
    m_lines.clear();
    CBaseFoodInterface* item = GetItem();
    // Empty notes are not wrapped at all, so the section has no lines instead of depending on how
    // an empty text wraps.
    if (item != nullptr && !item->GetNotes().empty())
        WrapText(item->GetNotes(), width, m_lines);
}

namespace {

// Looks up the id that belongs to the document's type among the selected sections of that type. A
// missing document counts as type 0 and matches neither id, so the answer is false.
bool IsSelectedSection(CDocumentReportHandler* document, int ingredientId, int recipeId)
{
    const int type = document != nullptr ? document->GetDocumentType() : 0;
    const int id = type == kIngredientDocument ? ingredientId : type == kRecipeDocument ? recipeId : 0;
    return id != 0 && ReportPreferences().GetSelectedReportSectionIds(type).HasKey(id);
}

} // namespace

std::string CIngredientStatementReportHandler::BuildStatementText(CBaseFoodInterface& item)
{
    const CPreferences& preferences = ReportPreferences();
    const bool upperCase = preferences.IngredientStmtForceUpperCase != 0;
    const bool lessThan2 = preferences.IngredientStmtLessThan2Pct != 0;
    const CIngredientStatementInfo info = item.GetIngredientStatementInfo();
    // One language's block is a heading line with its alternative name and then the statement. For
    // a language named English and the alternative name Bread the heading is "English Alt. Name:
    // Bread".
    const auto block = [&](int language) {
        std::string statement;
        item.GetIngredientStatementText(statement, language, upperCase, lessThan2, false, true);
        return GetLanguageName(language) + " Alt. Name: " + info.GetAltName(language) + "\r\n" + statement;
    };
    std::string text;
    for (const int language : ReportStatementLanguages(item))
        text += (text.empty() ? "" : "\r\n\r\n") + block(language);
    return text;
}

void CIngredientStatementReportHandler::BuildLines(int width)
{
    m_lines.clear();
    if (CBaseFoodInterface* item = GetItem())
        WrapText(BuildStatementText(*item), width, m_lines);
}

bool CIngredientStatementReportHandler::IsSectionSelected()
{
    return IsSelectedSection(GetDocumentReportHandler(), 77, 42);
}

void CGroupsReportHandler::BuildLines(int width)
{
    m_lines.clear();
    CBaseFoodInterface* item = GetItem();
    if (item == nullptr || item->GetGroupCount() == 0)
        return;
    // A connection already set on the handler is used first. One opened here is held by this local
    // only and is not stored in m_connection, so the next build opens its own.
    _ConnectionPtr connection = m_connection;
    if (!connection) {
        if (CUlvoApp* app = GetUlvoApp())
            connection = app->OpenDatabaseConnection();
        if (!connection) {
            // Without a database no group name can be read; the user sees the error and the
            // section stays empty.
            GetApplicationServices().GetErrorHandler().DisplayError(1);
            return;
        }
    }
    std::string text;
    for (int i = 0; i < item->GetGroupCount(); ++i) {
        const int key = item->GetGroupAt(i);
        CBaseFoodGroupInfo group(key, {}, false, 0);
        std::string error;
        std::string entry;
        // A group counts as found only if loading returns 0 and the record holds the key asked
        // for. Otherwise the key itself is shown, such as "Undefined Group: 12", so the entry is
        // not lost silently.
        if (group.LoadFromDB(connection, error) == 0 && group.GetKey() == key) {
            // Allergen groups are passed over before the separator is added, so a group A, an
            // allergen group and a group C give "A, C".
            if (group.GetGroupType() == CBaseFoodGroupInfo::kAllergenGroupType)
                continue;
            entry = group.GetName();
        } else {
            entry = "Undefined Group: " + std::to_string(key);
        }
        text += (text.empty() ? "" : ", ") + entry;
    }
    // An item in allergen groups alone (a recipe's "free of" rows) is in no
    // group this section names.
    if (!text.empty())
        WrapText(text, width, m_lines);
}

// Part 1 asks for yields, part 2 for costs, and any other number for either of them. Costs exist
// only for an ingredient, so a recipe answers false for part 2 and the same as part 1 for the
// rest.
bool CYieldsMeasuresCostsReportHandler::IsSectionSelected(int part)
{
    CDocumentReportHandler* document = GetDocumentReportHandler();
    const int type = document != nullptr ? document->GetDocumentType() : 0;
    if (type != kIngredientDocument && type != kRecipeDocument)
        return false;
    const CLongVector selected = ReportPreferences().GetSelectedReportSectionIds(type);
    const bool yields = selected.HasKey(type == kIngredientDocument ? 73 : 35);
    const bool costs = type == kIngredientDocument && selected.HasKey(74);
    switch (part) {
    case 1:
        return yields;
    case 2:
        return costs;
    default:
        return yields || costs;
    }
}

void CYieldsMeasuresCostsReportHandler::BuildLines()
{
    m_lines.clear();
    CBaseFoodInterface* item = GetItem();
    CDocumentReportHandler* document = GetDocumentReportHandler();
    if (item == nullptr || document == nullptr)
        return;
    const CPreferences& preferences = ReportPreferences();
    const bool showYields = IsSectionSelected(1);
    // IsSectionSelected looks at the chosen sections only, so the ShowCost preference has to be
    // tested here as well. Costs can thus be hidden while their section is selected.
    const bool showCosts = document->GetDocumentType() == kIngredientDocument && preferences.ShowCost != 0 &&
                           IsSectionSelected(2);
    const int decimals = preferences.NumberOfDecimals;
    for (int i = 0; i < item->GetPropertyCount(); ++i) {
        const CBaseFoodProperty* yield = item->GetPropertyAt(i);
        if (yield == nullptr)
            continue;
        // The yield with key 1 is headed by the item's own name, the others by the name in the
        // yield lookup.
        m_lines.push_back(yield->GetYieldKey() == 1 ? item->GetNameOfKind(0)
                                                    : vdk::GetYieldInfo(yield->GetYieldKey()).GetName());
        m_lines.emplace_back();
        if (showYields) {
            // The leading blanks show the nesting: four for a heading under the yield and eight
            // for what belongs to it. Percentages are asked for with 0 decimals, whereas costs
            // follow the preference.
            const CCookedYield cooked = yield->GetCookedYield();
            m_lines.push_back(
                "    Total Yield: " + FormatNumberText(cooked.GetEffectiveYieldPercent(), 0, false) + "%");
            m_lines.push_back(
                "        Cooked Yield: " + FormatNumberText(cooked.GetCookedYieldPercent(), 0, false) + "%");
            m_lines.push_back("        % Refuse: " + FormatNumberText(cooked.GetPercentRefuse(), 0, false) +
                              "%");
            m_lines.emplace_back();
            if (yield->GetMeasureCount() > 0) {
                m_lines.emplace_back("    Measures:");
                for (int m = 0; m < yield->GetMeasureCount(); ++m) {
                    const CBaseFoodMeasure measure = yield->GetMeasureAt(m);
                    // The measure's text includes its gram weight, so one without it is skipped.
                    // The heading depends on the count of measures alone and stays even if they
                    // are all skipped.
                    if (measure.IsMissingGramWeight())
                        continue;
                    m_lines.push_back("        " +
                                      GetMeasureText(measure.GetQuantity(),
                                                     measure.GetAmount().GetMeasureInfo().GetName(),
                                                     measure.GetGramWeight()));
                }
                m_lines.emplace_back();
            }
        }
        if (showCosts) {
            const CCost cost = yield->GetCost();
            std::string line = "    Cost: ";
            // Without a cost the text is empty and the line stays a bare "Cost:" label. With one
            // it goes on with the amount, "per", the quantity and the measure's name.
            const std::string costText =
                cost.HasCost() ? FormatNumberText(cost.GetCost(), decimals, false) : "";
            if (!costText.empty())
                line += costText + " per " + FormatNumberText(cost.GetQuantity(), decimals, false) + " " +
                        cost.GetAmount().GetMeasureInfo().GetName();
            m_lines.push_back(line);
            m_lines.emplace_back();
        }
    }
}

void CAuditListColumnProperties::FillRecordItem(const CAuditItem& entry, CXTPReportRecordItemText* item) const
{
    const std::unique_ptr<CAuditListColumnItemProperties> cell(CreateItemProperties(entry));
    if (item == nullptr || cell == nullptr)
        return;
    item->SetValue(QString::fromStdString(cell->GetText()));
    item->SetTextColor(ToQColor(cell->GetTextColor()));
    item->SetBackgroundColor(ToQColor(cell->GetBackColor()));
    // Every cell filled here sorts by the entry's moment and not by its text. As text, 02/01/2024
    // would come before 12/31/2023, because the month stands first.
    item->SetSortPriority(SystemTimeToSortKey(entry.GetModifyDate()));
}

std::string CAuditListColumnProperties::GetCellText(const CAuditItem& entry) const
{
    // The text comes from the same kind of cell object FillRecordItem uses, so callers get what
    // the report shows without needing a control item. No cell gives an empty text.
    const std::unique_ptr<CAuditListColumnItemProperties> cell(CreateItemProperties(entry));
    return cell != nullptr ? cell->GetText() : std::string();
}

std::string CAuditListDateColumnItemProperties::GetText() const
{
    // The stored moment is UTC and is converted before the year is tested, as the day itself can
    // change: 02:30 UTC on 5 March is 9:30 PM on 4 March at five hours behind UTC. The time column
    // converts in the same way, so the two agree.
    SYSTEMTIME local = UTCToLocalSystemTime(GetEntry().GetModifyDate());
    // As the item's trail text shows a date before 1900.
    if (local.wYear < 1900) {
        // Such a date is shown as 12/12/1900. Only this local copy changes, so sorting still uses
        // the entry's real date.
        local.wYear = 1900;
        local.wMonth = 12;
        local.wDay = 12;
    }
    return FormatDate(local, "%m/%d/%Y");
}

std::string CAuditListTimeColumnItemProperties::GetText() const
{
    return FormatDate(UTCToLocalSystemTime(GetEntry().GetModifyDate()), "%I:%M %p");
}

void CAuditReportHandler::UpdateColumns(CXTPReportControl* control)
{
    if (control == nullptr)
        return;
    control->GetColumns()->Clear();
    CColumnHandler* columns = GetColumnHandler();
    columns->RemoveAll();
    // Each pair holds a column and its auto-size flag: date and time do not size themselves, owner
    // and comment do. The vector owns the columns until they are accepted.
    std::vector<std::pair<std::unique_ptr<CAuditListColumnProperties>, bool>> made;
    made.emplace_back(std::make_unique<CAuditListDateColumnProperties>(), false);
    made.emplace_back(std::make_unique<CAuditListTimeColumnProperties>(), false);
    made.emplace_back(std::make_unique<CAuditListOwnerColumnProperties>(), true);
    made.emplace_back(std::make_unique<CAuditListCommentColumnProperties>(), true);
    for (auto& [column, autoSize] : made) {
        // The first failure ends the setup. Columns already added stay, and those not yet released
        // are freed with the vector.
        if (columns->AddColumn(control, column.get(), autoSize, false, false, true) == -1) {
            mfc::AfxMessageBox(ColumnAllocationFailedText(), mfc::MB_OK | mfc::MB_ICONERROR, control);
            return;
        }
        column.release();
    }
}

void CAuditReportHandler::UpdateRecords(CXTPReportControl* control)
{
    if (control == nullptr)
        return;
    // The old rows go before the item is looked up, so a report without an item or audit list ends
    // up empty.
    control->ResetContent(false);
    CDocumentReportHandler* document = GetDocumentReportHandler();
    CReportDocumentHandler* handler = document != nullptr ? document->GetDocumentHandler() : nullptr;
    CBaseFoodInterface* item = handler != nullptr ? handler->GetBaseFood() : nullptr;
    CAuditList* list = item != nullptr ? item->GetAuditHandler().GetAuditList() : nullptr;
    if (list == nullptr)
        return;
    for (int i = 0; i < list->GetCount(); ++i) {
        CAuditItem entry;
        list->GetAt(entry, i);
        auto* record = new CXTPReportRecord;
        control->AddRecord(record);
        for (int c = 0; c < GetColumnCount(); ++c) {
            auto* column = dynamic_cast<CAuditListColumnProperties*>(GetColumnProperties(c));
            // A cell is added even if the column is of another kind, since cells belong to columns
            // by position and a gap would shift the later ones.
            auto* cell = new CXTPReportRecordItemText;
            record->AddItem(cell);
            if (column != nullptr)
                column->FillRecordItem(entry, cell);
        }
    }
}

bool CAuditReportHandler::IsSectionSelected() const
{
    // Only the value 1 shows the trail; another nonzero value does not, unlike the preferences
    // above that are compared with 0.
    return ReportPreferences().ShowAuditTrail == 1;
}
