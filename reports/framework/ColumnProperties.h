#pragma once
// Report columns described column by column: a column-properties object says
// what the header shows and how wide and aligned the column is; for each row
// it makes a short-lived cell-properties object that says what the cell shows
// and in which colours and font. The report handlers turn each column into a
// toolkit column and ask every column to fill its record item of a row.

#include "platform/toolkit/ReportControl.h"
#include "platform/win/WinTypes.h"

#include <QColor>
#include <QFont>

#include <cstdint>
#include <optional>
#include <string>

class CPreferences;

// Report cell colours are COLORREF values, 0x00BBGGRR.
using ReportColor = std::uint32_t;
constexpr ReportColor kReportBlack = 0x000000;
constexpr ReportColor kReportWhite = 0xFFFFFF;
// Values the user should look at twice: stored instead of computed, or missing.
constexpr ReportColor kFlaggedTextColor = 0x210CC6;
// Rows whose item or exercise could not be loaded.
constexpr ReportColor kNotLoadedBackColor = 0xBEBEDC;

QColor ToQColor(ReportColor color);
ReportColor FromQColor(const QColor& color);

// The user's settings the cells read at every query: the application's
// settings object, or the defaults when none is installed (headless tools).
const CPreferences& ReportPreferences();

// A display-column list entry's string resource: "caption, width".
std::string GetEntryCaption(int stringId);
int GetEntryWidth(int stringId);

class IColumnProperties
{
public:
    virtual ~IColumnProperties() = default;
    virtual std::string GetCaption() const = 0;
    virtual int GetWidth() const = 0;
    // Text alignment flags: 0 left, 1 centred, 2 right.
    virtual int GetAlignment() const = 0;
    virtual bool IsSeparator() const = 0;
    virtual bool IsTreeColumn() const = 0;
    virtual int GetMinWidth() const = 0;
    virtual void SetTreeColumn(bool tree) = 0;
};

class IColumnItemProperties
{
public:
    virtual ~IColumnItemProperties() = default;
    virtual std::string GetText() const = 0;
    virtual ReportColor GetTextColor() const = 0;
    virtual ReportColor GetBackColor() const = 0;
    // True when the cell wants a font of its own; its description is written.
    virtual bool GetFont(LOGFONT& font) const = 0;
};

class CColumnItemProperties : public IColumnItemProperties
{
public:
    bool GetFont(LOGFONT&) const override { return false; }
};

class CColumnProperties : public IColumnProperties
{
public:
    bool IsSeparator() const override { return false; }
    bool IsTreeColumn() const override { return m_treeColumn; }
    int GetMinWidth() const override { return 10; }
    void SetTreeColumn(bool tree) override { m_treeColumn = tree; }

    // The font made from the first cell that asked for one; empty before.
    const std::optional<QFont>& GetColumnFont() const { return m_font; }

protected:
    // The fill step every family shares: the cell's text into an empty record
    // item (unless only colours are wanted), its colours, and the column's font
    // when the cell asks for one.
    void ApplyItemProperties(CXTPReportRecordItemText* item, const IColumnItemProperties& cell,
                             bool keepCaptions);

private:
    std::optional<QFont> m_font;
    bool m_treeColumn = false;
};

// An empty spacer between groups of columns.
class CSeparatorColumnItemProperties : public CColumnItemProperties
{
public:
    std::string GetText() const override { return {}; }
    ReportColor GetTextColor() const override { return kReportWhite; }
    ReportColor GetBackColor() const override { return kReportWhite; }
};

class CSeparatorColumnProperties : public CColumnProperties
{
public:
    std::string GetCaption() const override { return {}; }
    int GetWidth() const override { return 10; }
    int GetAlignment() const override { return 2; }
    bool IsSeparator() const override { return true; }
    CSeparatorColumnItemProperties* CreateItemProperties() const
    {
        return new CSeparatorColumnItemProperties;
    }
    void FillSeparatorItem(CXTPReportRecordItemText* item, bool keepCaptions);
};
