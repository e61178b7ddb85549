/*
 * Fills report controls and carries their look, sort and column widths through rebuilds. An update
 * runs from Update(hint) through RefreshReport to the two-argument Update, which rebuilds columns
 * if asked and then records; Populate follows to rebuild the rows and note the sort. A rebuild
 * that should keep widths is bracketed by SaveColumnWidths and RestoreColumnWidths, tied by a
 * token. Requests for sections and controls go through the print view to its document report.
 */
#include "reports/framework/ReportHandler.h"

#include "foodmodel/FoodlistItem.h"
#include "foundation/text/NumberText.h"
#include "foundation/text/StringHelpers.h"
#include "foundation/types/RandomKey.h"
#include "platform/mfc/MessageBox.h"
#include "reports/framework/DocumentReportHandler.h"
#include "settings/Preferences.h"

#include <QImage>
#include <QPainter>

#include <new>

CReportSection* CReportHandler::CreateSection(int sectionId)
{
    IPrintReportView* view = GetPrintView();
    CDocumentReportHandler* document = view != nullptr ? view->GetDocumentReportHandler() : nullptr;
    // The comparison with this ends the chain when the document report is this very handler;
    // forwarding then would call the same method on itself without end.
    return document != nullptr && document != this ? document->CreateSection(sectionId) : nullptr;
}

void CReportControl::Populate()
{
    CXTPReportControl::Populate();
    const std::vector<CXTPReportColumn*>& order = GetColumns()->GetSortOrder();
    // With no sorted column or several there is no single column to restore, so the index becomes
    // -1 while the direction keeps its last value.
    if (order.size() == 1) {
        m_sortAscending = order.front()->IsSortedIncreasing() ? 1 : 0;
        m_sortColumn = order.front()->GetItemIndex();
    } else {
        m_sortColumn = -1;
    }
}

int CReportControl::CompareRows(CXTPReportRow* a, CXTPReportRow* b, CXTPReportColumn* column)
{
    CXTPReportRecord* recordA = a != nullptr ? a->GetRecord() : nullptr;
    CXTPReportRecord* recordB = b != nullptr ? b->GetRecord() : nullptr;
    // Rows that share a record, or lack one, count as equal, as do rows without a cell in this
    // column.
    if (recordA == recordB || recordA == nullptr || recordB == nullptr || column == nullptr)
        return 0;
    const CXTPReportRecordItem* cellA = recordA->GetItem(column->GetItemIndex());
    const CXTPReportRecordItem* cellB = recordB->GetItem(column->GetItemIndex());
    if (cellA == nullptr || cellB == nullptr)
        return 0;
    const int direction = column->IsSortedIncreasing() ? 1 : -1;
    // One cell with a priority is enough to decide by priority: against a plain cell's -1, a
    // summary cell of 5 comes last in both directions.
    if (cellA->GetSortPriority() != -1 || cellB->GetSortPriority() != -1) {
        // The control turns the answer about for a descending column: the
        // priorities keep their order either way.
        const int difference = cellA->GetSortPriority() - cellB->GetSortPriority();
        // Priorities 1 and 3 in a descending column give -1 times -1, so 1; the control's own
        // reversal makes it -1 again and 1 stays ahead of 3.
        return ((difference > 0) - (difference < 0)) * direction;
    }
    const std::string textA = cellA->GetCaption(column).toStdString();
    const std::string textB = cellB->GetCaption(column).toStdString();
    double valueA = 0;
    double valueB = 0;
    // Both captions must parse: "9" then sorts before "10". If either does not, the cells' own
    // comparison decides. Neither result has the direction applied.
    if (ParseNumber(textA, valueA) && ParseNumber(textB, valueB))
        return (valueA > valueB) - (valueA < valueB);
    const int text = cellA->Compare(column, cellB);
    return (text > 0) - (text < 0);
}

CUlvoReportPaintManager::CUlvoReportPaintManager()
{
    const CPreferences& preferences = ReportPreferences();
    SetGridStyle(true, preferences.VerticalLines ? toolkit::kGridSolid : toolkit::kGridNone);
    SetGridStyle(false, preferences.HorizontalLines ? toolkit::kGridSolid : toolkit::kGridNone);
}

int CUlvoReportPaintManager::DrawGlyph(QPainter* painter, const QRect& rect, int glyph)
{
    if (painter == nullptr || rect.isEmpty())
        return 0;
    // The glyph is drawn at the origin of a picture the size of the square, so the page stays
    // untouched until the base class reports that it drew something.
    QImage picture(rect.size(), QImage::Format_ARGB32_Premultiplied);
    const QBrush background = painter->background();
    // A painter without a background brush gets white, since a new QImage holds undefined pixels.
    picture.fill(background.style() == Qt::NoBrush ? QColor(Qt::white) : background.color());
    QPainter glyphPainter(&picture);
    const int taken =
        CXTPReportPaintManager::DrawGlyph(&glyphPainter, QRect(QPoint(0, 0), rect.size()), glyph);
    glyphPainter.end();
    if (taken == 0)
        return 0;
    painter->save();
    // Source mode overwrites the pixels of the square instead of blending with the row's shading;
    // save and restore keep the mode from leaking into later drawing.
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->drawImage(rect.topLeft(), picture);
    painter->restore();
    return taken;
}

// ---------------------------------------------------------------- column handler

IColumnProperties* CColumnHandler::GetAt(int index) const
{
    if (index < 0 || index >= GetCount()) {
        return nullptr;
    }
    return m_columns[static_cast<std::size_t>(index)].get();
}

int CColumnHandler::AddColumn(CXTPReportControl* control, IColumnProperties* properties, bool autoSize,
                              bool sortable, bool editable, bool allowWordWrap)
{
    const QString caption = QString::fromStdString(properties->GetCaption());
    const int width = properties->GetWidth();
    const int minWidth = properties->GetMinWidth();
    const int alignment = properties->GetAlignment();
    // Read before the column is added, the count is the new column's item index: with three
    // columns present the new one gets 3.
    const int index = control->GetColumns()->GetCount();
    auto* column = new (std::nothrow) CXTPReportColumn(index, caption, width, autoSize, -1, sortable, true);
    if (column == nullptr) {
        return -1;
    }
    column->SetMinWidth(minWidth);
    column->SetHeaderAlignment(toolkit::kAlignCenter | toolkit::kAlignWordBreak);
    int cellAlignment = alignment;
    // Cell text wraps only if both the user's preference and the caller allow it; the header wraps
    // regardless.
    if (ReportPreferences().WordWrapText && allowWordWrap) {
        cellAlignment |= toolkit::kAlignWordBreak;
    }
    column->SetAlignment(cellAlignment);
    control->AddColumn(column);
    if (properties->IsTreeColumn()) {
        column->SetTreeColumn(true);
    }
    column->SetEditable(editable);
    // Ownership passes here, after the last way to fail, so an answer of -1 leaves the properties
    // with the caller.
    Add(properties);
    return index;
}

std::string CColumnHandler::GetCaptionLine(char separator) const
{
    std::string line;
    for (int i = 0; i < GetCount(); ++i) {
        if (i > 0) {
            line += separator;
        }
        line += DelimitedField(GetAt(i)->GetCaption(), separator, '"');
    }
    return line;
}

// ---------------------------------------------------------------- control handler

void CReportControlHandler::Update(std::uint32_t hint)
{
    RefreshReport(m_control, hint);
}

void CReportControlHandler::Update(CXTPReportControl* control, std::uint32_t hint)
{
    if (control == nullptr) {
        return;
    }
    // The edit hint 0x10000001 contains the bit 0x10000000 and so rebuilds the columns too; a hint
    // of 1 refreshes the records alone.
    if (hint & kUpdateColumnsHint) {
        UpdateColumns(control);
    }
    // Counted after the column step, so columns just made are filled in the same pass.
    if (control->GetColumns()->GetCount() > 0) {
        UpdateRecords(control);
    }
}

void CReportControlHandler::Attach(CXTPReportControl* control, void*, void* view)
{
    m_control = control;
    SetupPaintManager(control, view);
}

int CReportControlHandler::RefreshReport(CXTPReportControl* control, std::uint32_t hint)
{
    // A refresh refused while suspended is not remembered; its hint must be given again once
    // updates resume.
    if (m_suspended == 1) {
        return 0;
    }
    Update(control, hint);
    if (control != nullptr) {
        control->Populate();
    }
    return 1;
}

CXTPReportPaintManager* CReportControlHandler::CreatePaintManager()
{
    return new (std::nothrow) CUlvoReportPaintManager;
}

void CReportControlHandler::SetupPaintManager(CXTPReportControl* control, void*)
{
    if (m_paintManagerInstalled || control == nullptr) {
        return;
    }
    // If no manager could be made, the control keeps its present one, and the style and row height
    // below are set on that.
    if (CXTPReportPaintManager* manager = CreatePaintManager()) {
        control->SetPaintManager(manager);
    }
    control->GetPaintManager()->SetColumnStyle(kReportColumnStyle);
    control->GetPaintManager()->SetFixedRowHeight(false);
    m_paintManagerInstalled = 1;
}

CReportControl* CReportControlHandler::CreateReportControl(int sectionId)
{
    IPrintReportView* view = GetPrintView();
    CDocumentReportHandler* document = view != nullptr ? view->GetDocumentReportHandler() : nullptr;
    return document != nullptr ? document->CreateReportControl(sectionId) : nullptr;
}

bool CReportControlHandler::IsItemIncluded(const CFoodlistItem& item) const
{
    return item.IsIncludedInAnalysis();
}

CColumnHandler* CReportControlHandler::GetColumnHandler() const
{
    // An installed handler hides the built-in one completely; columns already added to the
    // built-in one are no longer seen.
    return m_installedColumns ? m_installedColumns.get() : &m_columns;
}

int CReportControlHandler::SaveColumnWidths(CXTPReportColumns* columns)
{
    // One set of widths is kept at a time. A nested save gets -1, which RestoreColumnWidths
    // ignores, so the outer caller's widths survive the inner rebuild.
    if (m_widthToken != -1) {
        return -1;
    }
    m_widths.RemoveAll();
    m_widthCaptions.clear();
    for (int i = 0; i < columns->GetCount(); ++i) {
        m_widths.Add(columns->GetAt(i)->GetWidth());
        m_widthCaptions.push_back(columns->GetAt(i)->GetCaption().toStdString());
    }
    m_widthToken = ulvo::CRandomKey().NextKey();
    return m_widthToken;
}

void CReportControlHandler::RestoreColumnWidths(CXTPReportColumns* columns, int token)
{
    if (token == -1 || token != m_widthToken) {
        return;
    }
    // By caption, not by place: a column added before others (a display
    // column the user chose) would take a neighbour's narrow width.
    std::vector<bool> used(m_widthCaptions.size(), false);
    for (int i = 0; i < columns->GetCount(); ++i) {
        const std::string caption = columns->GetAt(i)->GetCaption().toStdString();
        for (std::size_t kept = 0; kept < m_widthCaptions.size(); ++kept) {
            // Each kept width is used once, so columns with equal captions pair up in order: two
            // named alike with widths 40 and 60 get 40 and 60 back.
            if (!used[kept] && m_widthCaptions[kept] == caption &&
                static_cast<int>(kept) < m_widths.GetCount()) {
                used[kept] = true;
                columns->GetAt(i)->SetWidth(m_widths.GetAt(static_cast<int>(kept)));
                break;
            }
        }
    }
    m_widths.RemoveAll();
    m_widthCaptions.clear();
    // Clearing the token spends it: a second restore with it does nothing, and the next save is
    // accepted.
    m_widthToken = -1;
}

int CColumnHandler::AddListColumnOrSay(CXTPReportControl* control, IColumnProperties* properties,
                                       bool editable)
{
    const int added =
        properties != nullptr ? AddColumn(control, properties, true, false, editable, true) : -1;
    if (added < 0) {
        // The properties are gone after a failure, so unlike with AddColumn the caller must not
        // delete or use them again; deleting null is harmless.
        delete properties;
        mfc::AfxMessageBox(ColumnAllocationFailedText(), mfc::MB_OK | mfc::MB_ICONERROR, control);
    }
    return added;
}

std::string ColumnAllocationFailedText()
{
    return "Failed to update report columns because memory allocation failed.";
}
