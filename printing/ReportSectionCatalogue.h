#pragma once
// The report sections a document report is made of: the fixed section ids of
// each document type (1 ingredient 71 to 79, 2 recipe 31 to 56, 3 person 2 to
// 21), their names, which are selected when the user has not chosen, which are
// never offered, and the ordered list of section choices the user keeps per
// document type.

#include "foundation/types/LongVector.h"
#include "settings/ReportInfoLists.h"

#include <string>
#include <vector>

bool IsValidReportSectionId(int documentType, int id);
bool IsDefaultSelectedReportSectionId(int documentType, int id);
// True when the comma-separated ids parse and each is valid for the type (an
// empty text is valid).
bool ParseReportSectionIds(int documentType, const std::string& text);
// Every valid id from first up to end - 1 in ascending order, and the default
// selected ones among them.
void BuildDefaultReportSectionLists(int documentType, int firstId, int endId, std::string& ordered,
                                    std::string& selected);
// The name of a section id of a document type.
std::string ReportSectionId2Text(int documentType, int id);

class CReportSectionEntry
{
public:
    CReportSectionEntry() = default;
    CReportSectionEntry(int id, bool selected, std::string name);

    int GetId() const { return m_id; }
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    std::string GetName() const { return m_name; }
    bool IsValid() const;

private:
    int m_id = -1;
    bool m_selected = false;
    std::string m_name = "undefined";
};

// The sections offered never: the duplicates kept for old settings, and Costs
// when costs are not shown.
bool IsHiddenReportSection(const CReportSectionEntry& entry, bool costsShown);

class CReportSectionEntryList : public IReportInfoList
{
public:
    explicit CReportSectionEntryList(int documentType) : m_documentType(documentType) {}

    int GetDocumentType() const override { return m_documentType; }
    // The entries of the choice's ids in its order, named by their ids.
    void AssignChoice(const CReportSectionChoice& choice) override;
    CReportSectionChoice GetChoice() const override;
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    void Clear() { m_entries.clear(); }
    bool GetAt(int position, CReportSectionEntry& entry) const;
    // Appends the entry unless one with its id is present.
    void AddUnique(const CReportSectionEntry& entry);
    bool FindById(int id, CReportSectionEntry& entry) const;
    bool SetById(int id, const CReportSectionEntry& entry);
    void CopyFrom(const CReportSectionEntryList& other);
    bool IsValid() const;
    // Mode 0 every id, mode 1 the selected ones, in list order.
    bool GetIds(int mode, CLongVector& ids) const;
    void IndexOf(int id, int& position) const;
    bool RemoveById(int id);
    int CountById(int id) const;
    CReportSectionEntry GetEntryById(int id) const;

    // Rebuilds the list from the stored texts: an unparsable or invalid
    // selection falls back to the default one, invalid ordered ids are
    // skipped. Answers whether the resulting list is valid.
    bool Load(const std::string& orderedText, const std::string& selectedText);
    // The stored texts (ordered ids, selected ids).
    void Save(std::string& orderedText, std::string& selectedText) const;

private:
    int m_documentType;
    std::vector<CReportSectionEntry> m_entries;
};
