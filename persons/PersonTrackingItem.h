#pragma once
// One day of a person's clinical record: weight, blood pressure, notes,
// medications and twenty-two laboratory values. Every number of -1 means "not
// measured". The entry has no key of its own: its person and its calendar day
// identify it (the time of day is carried but never compared).

#include "platform/win/WinTypes.h"

#include <array>
#include <memory>
#include <string>

class CPersonTrackingItem
{
public:
    // The laboratory values, in the order of their table columns.
    enum LabValue
    {
        kGlucoseVenous,
        kGlucoseCapillary,
        kHgbA1c,
        kAlbumin,
        kTransferrin,
        kHemoglobin,
        kHematocrit,
        kIron,
        kFerritin,
        kTIBC,
        kMCV,
        kSodium,
        kPotassium,
        kCholesterolTotal,
        kCholesterolHDL,
        kCholesterolLDL,
        kTriglycerides,
        kAlkalinePhosphatase,
        kAST,
        kALT,
        kBUN,
        kCreatinine,
        kLabValueCount
    };

    static constexpr double kNotMeasured = -1.0;

    // Dated now (UTC); nothing measured, empty texts.
    CPersonTrackingItem();
    virtual ~CPersonTrackingItem() = default;

    SYSTEMTIME GetCreateDate() const { return m_date; }
    void SetCreateDate(const SYSTEMTIME& date) { m_date = date; }
    std::string GetNotes() const { return m_notes; }
    void SetNotes(std::string notes) { m_notes = std::move(notes); }
    std::string GetMedications() const { return m_medications; }
    void SetMedications(std::string medications) { m_medications = std::move(medications); }
    double GetWeight() const { return m_weight; }
    void SetWeight(double kilograms) { m_weight = kilograms; }
    int GetBPSystolic() const { return m_systolic; }
    void SetBPSystolic(int value) { m_systolic = value; }
    int GetBPDiastolic() const { return m_diastolic; }
    void SetBPDiastolic(int value) { m_diastolic = value; }

    // The laboratory values by index (storage walks them in column order);
    // an index outside the list reads -1 and stores nothing.
    double GetLabValue(int index) const;
    void SetLabValue(int index, double value);
    // The column name of a laboratory value (also its accessors' name).
    static const wchar_t* GetLabValueColumn(int index);

#define KORVANA_TRACKING_LAB_VALUE(Name)                                                                     \
    double Get##Name() const                                                                                 \
    {                                                                                                        \
        return m_lab[k##Name];                                                                               \
    }                                                                                                        \
    void Set##Name(double value)                                                                             \
    {                                                                                                        \
        m_lab[k##Name] = value;                                                                              \
    }
    KORVANA_TRACKING_LAB_VALUE(GlucoseVenous)
    KORVANA_TRACKING_LAB_VALUE(GlucoseCapillary)
    KORVANA_TRACKING_LAB_VALUE(HgbA1c)
    KORVANA_TRACKING_LAB_VALUE(Albumin)
    KORVANA_TRACKING_LAB_VALUE(Transferrin)
    KORVANA_TRACKING_LAB_VALUE(Hemoglobin)
    KORVANA_TRACKING_LAB_VALUE(Hematocrit)
    KORVANA_TRACKING_LAB_VALUE(Iron)
    KORVANA_TRACKING_LAB_VALUE(Ferritin)
    KORVANA_TRACKING_LAB_VALUE(TIBC)
    KORVANA_TRACKING_LAB_VALUE(MCV)
    KORVANA_TRACKING_LAB_VALUE(Sodium)
    KORVANA_TRACKING_LAB_VALUE(Potassium)
    KORVANA_TRACKING_LAB_VALUE(CholesterolTotal)
    KORVANA_TRACKING_LAB_VALUE(CholesterolHDL)
    KORVANA_TRACKING_LAB_VALUE(CholesterolLDL)
    KORVANA_TRACKING_LAB_VALUE(Triglycerides)
    KORVANA_TRACKING_LAB_VALUE(AlkalinePhosphatase)
    KORVANA_TRACKING_LAB_VALUE(AST)
    KORVANA_TRACKING_LAB_VALUE(ALT)
    KORVANA_TRACKING_LAB_VALUE(BUN)
    KORVANA_TRACKING_LAB_VALUE(Creatinine)
#undef KORVANA_TRACKING_LAB_VALUE

    // Every field; always true.
    bool CopyFrom(const CPersonTrackingItem& other);
    std::unique_ptr<CPersonTrackingItem> Clone() const;
    bool IsValid() const
    {
        return true;
    }

private:
    SYSTEMTIME m_date;
    std::string m_notes;
    std::string m_medications;
    double m_weight = kNotMeasured;
    int m_systolic = -1;
    int m_diastolic = -1;
    std::array<double, kLabValueCount> m_lab;
};

// The date order of the list: earlier calendar day first.
bool CPersonTrackingItemDateLess(const CPersonTrackingItem* first, const CPersonTrackingItem* second);
