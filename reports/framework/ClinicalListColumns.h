/*
 * Maps the numbers 0 to 27 to report columns over a clinical tracking entry. A column object keeps
 * its number and hands it to the cell it creates, so caption, width, alignment and text are all
 * chosen by one value. FillRecordItem drives this: it creates the cell, copies its look into the
 * record item and drops it. Columns come either from the factory, with a number known at run time,
 * or from the aliases, with a number fixed at compile time.
 */
#pragma once
// Columns of a person's clinical record: one row per tracking entry, one
// column per entry of the clinical display-column list (28 values).

#include "reports/framework/ColumnProperties.h"

#include <string>

class CPersonTrackingItem;

// Holds a reference to the entry, not a copy, so a cell must not outlive its entry. Black on white
// is the default look; derived cells have only the text left to supply.
class CClinicalListColumnItemProperties : public CColumnItemProperties
{
public:
    explicit CClinicalListColumnItemProperties(CPersonTrackingItem& entry) : m_entry(entry) {}
    CPersonTrackingItem& GetTrackingItem() const { return m_entry; }
    ReportColor GetTextColor() const override { return kReportBlack; }
    ReportColor GetBackColor() const override { return kReportWhite; }

private:
    CPersonTrackingItem& m_entry;
};

class IClinicalListColumnProperties
{
public:
    virtual ~IClinicalListColumnProperties() = default;
    // Returns a heap object that the caller must delete; FillRecordItem does so through a
    // unique_ptr. A null result is allowed and leaves the record item untouched.
    virtual CClinicalListColumnItemProperties* CreateItemProperties(CPersonTrackingItem& entry) = 0;
};

class CClinicalListColumnProperties : public CColumnProperties, public IClinicalListColumnProperties
{
public:
    // The text is always written; the item data is the entry's date as a sort key.
    virtual void FillRecordItem(CPersonTrackingItem& entry, CXTPReportRecordItemText* recordItem);
};

// Entries of the clinical display-column list that are not laboratory values.
enum EClinicalDisplayColumn
{
    // These values serve as indexes into the display-column list and as the aliases' template
    // arguments, so reordering them changes what existing columns show. GetAlignment also relies
    // on the text columns standing before the weight.
    kClinicalColumnModifyDate = 0,
    kClinicalColumnNotes,
    kClinicalColumnMedications,
    kClinicalColumnWeight,
    kClinicalColumnBPSystolic,
    kClinicalColumnBPDiastolic,
    // Entries 6 to 27 are the laboratory values in their stored order.
    kClinicalColumnFirstLabValue,
    // Exclusive upper bound for the factory: 28 entries less the 6 before the laboratory values
    // leaves 22 of those, indexes 0 to 21.
    kClinicalColumnCount = 28,
};

// The cell of one clinical entry.
class CClinicalListEntryColumnItemProperties : public CClinicalListColumnItemProperties
{
public:
    CClinicalListEntryColumnItemProperties(CPersonTrackingItem& entry, int column)
        : CClinicalListColumnItemProperties(entry), m_column(column)
    {
    }
    std::string GetText() const override;

private:
    int m_column;
};

// The column of one clinical entry: caption and width from its entry.
class CClinicalListEntryColumnProperties : public CClinicalListColumnProperties
{
public:
    explicit CClinicalListEntryColumnProperties(int column) : m_column(column) {}
    std::string GetCaption() const override;
    int GetWidth() const override;
    // Date, notes and medications (0 to 2) align left; weight and everything after it are figures
    // and align right.
    int GetAlignment() const override { return m_column < kClinicalColumnWeight ? 0 : 2; }
    int GetEntry() const { return m_column; }
    CClinicalListColumnItemProperties* CreateItemProperties(CPersonTrackingItem& entry) override
    {
        return new CClinicalListEntryColumnItemProperties(entry, m_column);
    }

private:
    int m_column;
};

// Fixes the number in the type so that a column can be default-constructed: CClinicalListColumn<3>
// behaves just like the base built with 3. It bypasses the factory's range check, so Entry must
// itself lie within 0 to 27.
template <int Entry>
class CClinicalListColumn : public CClinicalListEntryColumnProperties
{
public:
    CClinicalListColumn() : CClinicalListEntryColumnProperties(Entry) {}
};

using CClinicalListModifyDateColumnProperties = CClinicalListColumn<0>;
using CClinicalListNotesColumnProperties = CClinicalListColumn<1>;
using CClinicalListMedicationsColumnProperties = CClinicalListColumn<2>;
using CClinicalListWeightColumnProperties = CClinicalListColumn<3>;
using CClinicalListBPSystolicColumnProperties = CClinicalListColumn<4>;
using CClinicalListBPDiastolicColumnProperties = CClinicalListColumn<5>;
using CClinicalListGlucoseVenousColumnProperties = CClinicalListColumn<6>;
using CClinicalListGlucoseCapillaryColumnProperties = CClinicalListColumn<7>;
using CClinicalListHGBA1CColumnProperties = CClinicalListColumn<8>;
using CClinicalListAlbuminColumnProperties = CClinicalListColumn<9>;
using CClinicalListTransferinColumnProperties = CClinicalListColumn<10>;
using CClinicalListHemoglobinColumnProperties = CClinicalListColumn<11>;
using CClinicalListHemocritColumnProperties = CClinicalListColumn<12>;
using CClinicalListIronColumnProperties = CClinicalListColumn<13>;
using CClinicalListFerritinColumnProperties = CClinicalListColumn<14>;
using CClinicalListTIBCColumnProperties = CClinicalListColumn<15>;
using CClinicalListMCVColumnProperties = CClinicalListColumn<16>;
using CClinicalListSodiumColumnProperties = CClinicalListColumn<17>;
using CClinicalListPotassiumColumnProperties = CClinicalListColumn<18>;
using CClinicalListCholesterolTotalColumnProperties = CClinicalListColumn<19>;
using CClinicalListCholesterolHDLColumnProperties = CClinicalListColumn<20>;
using CClinicalListCholesterolLDLColumnProperties = CClinicalListColumn<21>;
using CClinicalListTrigliceridesColumnProperties = CClinicalListColumn<22>;
using CClinicalListAlkalinePhosphateColumnProperties = CClinicalListColumn<23>;
using CClinicalListASTColumnProperties = CClinicalListColumn<24>;
using CClinicalListALTColumnProperties = CClinicalListColumn<25>;
using CClinicalListBUNColumnProperties = CClinicalListColumn<26>;
using CClinicalListCreatinineColumnProperties = CClinicalListColumn<27>;

// The column of a clinical display-column entry; null outside 0 to 27.
CClinicalListColumnProperties* CreateClinicalDisplayColumn(int entry);
