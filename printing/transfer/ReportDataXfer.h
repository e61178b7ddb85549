#pragma once
// The document transfers: they write the rows that describe the analysed
// item itself into the report tables (the document row, the detail rows and,
// for a recipe, the label row), all under one report key and owner id.

#include "platform/ado/Ado.h"

#include <string>
#include <vector>

class CExportInterface;

// One value of a row under construction: its text and its kind (the
// field's data type, 0 for a nutrient heading).
class CReportCell
{
public:
    CReportCell(std::string text, int kind) : m_text(std::move(text)), m_kind(kind) {}
    std::string GetText() const { return m_text; }
    int GetKind() const { return m_kind; }

private:
    std::string m_text;
    int m_kind;
};

// A row of ReportDetails (or the ReportHeader headings) being assembled.
class CReportDetailsRow
{
public:
    void Init(long reportKey, long ownerId, long dataType);
    long GetReportKey() const { return m_reportKey; }
    long GetOwnerId() const { return m_ownerId; }
    long GetDataType() const { return m_dataType; }
    void SetRowType(long type) { m_rowType = type; }
    long GetRowType() const { return m_rowType; }
    void SetRowOrder(long order) { m_rowOrder = order; }
    long GetRowOrder() const { return m_rowOrder; }
    void SetPerson(const std::string& text) { m_person = text; }
    std::string GetPerson() const { return m_person; }
    void SetDayName(const std::string& text) { m_dayName = text; }
    std::string GetDayName() const { return m_dayName; }
    void SetMeal(const std::string& text) { m_meal = text; }
    std::string GetMeal() const { return m_meal; }
    void SetItem(const std::string& text) { m_item = text; }
    std::string GetItem() const { return m_item; }
    void SetComponent(const std::string& text) { m_component = text; }
    std::string GetComponent() const { return m_component; }
    void AddCell(const CReportCell& cell) { m_cells.push_back(cell); }
    CReportCell GetCell(int index) const { return m_cells.at(static_cast<std::size_t>(index)); }
    int GetCellCount() const { return static_cast<int>(m_cells.size()); }

private:
    long m_reportKey = 0;
    long m_ownerId = 0;
    long m_dataType = 0;
    std::vector<CReportCell> m_cells;
    long m_rowType = 0;
    long m_rowOrder = 0;
    std::string m_person, m_dayName, m_meal, m_item, m_component;
};

// The report tables have 160 value columns.
constexpr int kReportColumnCount = 160;
// A recordset on the table's rows of the key pair, for adding rows.
_RecordsetPtr OpenReportRows(_ConnectionPtr connection, const wchar_t* table, long reportKey, long ownerId);

class CDocReportDataXfer
{
public:
    virtual ~CDocReportDataXfer() = default;
    // The document's label row; a document without a label writes nothing.
    virtual void Transfer(_ConnectionPtr connection, long reportKey, long ownerId,
                          CExportInterface& provider);
    // True when every detail row is stored; else false with the reason.
    virtual bool TransferDetails(_ConnectionPtr connection, long dataType, long reportKey, long ownerId,
                                 CExportInterface& provider, std::string& error) = 0;
    virtual void TransferDocument(_ConnectionPtr connection, long reportKey, long ownerId,
                                  CExportInterface& provider) = 0;
};

// The recipe document; the provider must be a CExportRecipeAnalysis.
class CRecipeReportDataXfer : public CDocReportDataXfer
{
public:
    void Transfer(_ConnectionPtr connection, long reportKey, long ownerId,
                  CExportInterface& provider) override;
    bool TransferDetails(_ConnectionPtr connection, long dataType, long reportKey, long ownerId,
                         CExportInterface& provider, std::string& error) override;
    void TransferDocument(_ConnectionPtr connection, long reportKey, long ownerId,
                          CExportInterface& provider) override;
    void TransferLabel(_ConnectionPtr connection, long reportKey, long ownerId, CExportInterface& provider);
};

// The text of a caught data-access failure, as the transfers report it.
std::string ReportTransferFailureText();
