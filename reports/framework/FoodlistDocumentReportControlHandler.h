#pragma once
// The handler of the foodlist section's report control: the user's display
// columns of the items followed by one amount column per nutrient, updates
// passed on to the whole document report, and the selected-row position
// kept around a record rebuild.

#include "reports/framework/DocumentReportHandler.h"

#include <vector>

class CBaseFoodInterface;
class CFoodlistDocumentReportHandler;
class CPrimaryDisplayColsInfo;

class CFoodlistDocumentReportControlHandler : public CDocumentReportControlHandler
{
public:
    // The foodlist handler carries the item editing of the same document
    // (null where the section only shows items).
    CFoodlistDocumentReportControlHandler(CDocumentReportHandler* document,
                                          CFoodlistDocumentReportHandler* foodlist);

    CFoodlistDocumentReportHandler* GetFoodlistDocumentReportHandler() const { return m_foodlist; }

    using CReportControlHandler::Update;
    // Updating the section updates the whole document report.
    void Update(std::uint32_t hint) override;
    // The visible display columns in their order (the list's first entry
    // draws the tree), then one amount column per nutrient key that is not
    // a category. A column that cannot be made says so and ends the rebuild;
    // the widths kept go back on the columns made so far.
    void UpdateColumns(CXTPReportControl* control) override;

    // The column of a display-column id (0 to 21); null after the column
    // message for another id.
    IColumnProperties* CreateColumnProperties(const CPrimaryDisplayColsInfo& list, int columnId);

    // The position of the first selected row among the shown rows; 0 when
    // none is selected.
    static int GetSelectedRowIndex(CXTPReportControl* control);
    // Selects, focuses and shows the row at the position (clamped to the
    // rows); nothing without rows.
    static void SelectRowAt(CXTPReportControl* control, int position);

    bool IsClearFirst() const { return m_clearFirst != 0; }
    void SetClearFirst(bool clear) { m_clearFirst = clear ? 1 : 0; }

protected:
    // What the rebuild reads; the preferences and the document's item by default.
    virtual const CPrimaryDisplayColsInfo& GetDisplayColumns();
    virtual std::vector<int> GetNutrientKeys();
    virtual CBaseFoodInterface* GetReportFood();

private:
    CFoodlistDocumentReportHandler* m_foodlist;
    int m_clearFirst = 1;
};
