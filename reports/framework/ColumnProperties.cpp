/*
 * Supplies the helpers the report columns share: colour conversion, access to the preferences,
 * splitting of caption resources, and the step that copies a cell's look into a record item.
 * Column families create a cell and pass it to ApplyItemProperties, which also builds and keeps
 * the column's font.
 */
#include "reports/framework/ColumnProperties.h"

#include "foundation/services/ApplicationServices.h"
#include "resources/StringTable.h"
#include "settings/Preferences.h"

#include <cstdlib>
#include <memory>

QColor ToQColor(ReportColor color)
{
    // Red sits in the low byte: 0x210CC6 gives red 198, green 12, blue 33.
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

ReportColor FromQColor(const QColor& color)
{
    // An invalid colour becomes black; alpha is dropped.
    if (!color.isValid()) {
        return kReportBlack;
    }
    return static_cast<ReportColor>(color.red()) | (static_cast<ReportColor>(color.green()) << 8) |
           (static_cast<ReportColor>(color.blue()) << 16);
}

const CPreferences& ReportPreferences()
{
    // A null pointer and an object of another type both fail the cast and lead to the defaults.
    if (const auto* installed =
            dynamic_cast<const CPreferences*>(GetApplicationServices().GetPreferences())) {
        return *installed;
    }
    static const CPreferences defaults;
    return defaults;
}

std::string GetEntryCaption(int stringId)
{
    const std::string text = LoadResourceString(stringId);
    // "Weight, 60" yields "Weight"; without a comma, find returns npos and the whole text is kept.
    // A caption therefore cannot contain a comma itself.
    return text.substr(0, text.find(','));
}

int GetEntryWidth(int stringId)
{
    const std::string text = LoadResourceString(stringId);
    const std::size_t comma = text.find(',');
    // atoi skips the blank after the comma, so "Weight, 60" gives 60; no comma or no number gives
    // 0.
    return comma == std::string::npos ? 0 : std::atoi(text.c_str() + comma + 1);
}

void CColumnProperties::ApplyItemProperties(CXTPReportRecordItemText* item, const IColumnItemProperties& cell,
                                            bool keepCaptions)
{
    // Text already in the item stays, so a second fill renews only colours and font.
    if (!keepCaptions && item->GetValue().isEmpty()) {
        item->SetValue(QString::fromStdString(cell.GetText()));
    }
    item->SetTextColor(ToQColor(cell.GetTextColor()));
    item->SetBackgroundColor(ToQColor(cell.GetBackColor()));
    LOGFONT description;
    // The description is read only after GetFont returns true, so an override must first set face
    // name, height, weight and italic.
    if (cell.GetFont(description)) {
        // Built once per column: later cells that ask for a font get the first one, even if they
        // describe another.
        if (!m_font) {
            QFont font(QString::fromLocal8Bit(description.lfFaceName));
            if (description.lfHeight != 0) {
                // LOGFONT heights may be negative, meaning character height; -13 becomes 13
                // pixels.
                font.setPixelSize(std::abs(static_cast<int>(description.lfHeight)));
            }
            if (description.lfWeight != 0) {
                font.setBold(description.lfWeight >= 600);
            }
            font.setItalic(description.lfItalic != 0);
            m_font = font;
        }
        item->SetFont(*m_font);
    }
}

void CSeparatorColumnProperties::FillSeparatorItem(CXTPReportRecordItemText* item, bool keepCaptions)
{
    std::unique_ptr<CSeparatorColumnItemProperties> cell(CreateItemProperties());
    if (cell) {
        ApplyItemProperties(item, *cell, keepCaptions);
    }
}
