#pragma once
// "Modify Clinical Item": one day of a person's clinical record on three
// pages (weight, blood pressure and medications; glucose, protein and
// anemia; the other metabolites). The dialog edits the entry it is given in
// place: a page stores its boxes when the user leaves it and again on OK,
// and the caller decides after OK whether the entry is kept. Numeric boxes
// undo a keystroke that would make them no number; an empty box is "not
// measured" (-1).

#include "app/UlvoDialog.h"
#include "app/UlvoPropertyPages.h"

#include <memory>
#include <vector>

class CPersonTrackingItem;
class CPreferences;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The shared part of the three pages: the entry and the numeric guard.
class CClinicalPageBase : public CUlvoPropertyPage
{
public:
    CClinicalPageBase(int templateId, CPersonTrackingItem* entry, bool readOnly);
    bool ValidatePageData(CValidationError& error) override;
    // Reads the page's boxes into the entry.
    virtual void ValidateControl() = 0;

protected:
    // A non-empty text that is no number is put back to the previous one.
    void GuardNumeric(QLineEdit* box);

    CPersonTrackingItem* m_entry;
    bool m_readOnly;
};

class CClinicalDateWeightBPPage : public CClinicalPageBase
{
public:
    CClinicalDateWeightBPPage(CPersonTrackingItem* entry, bool readOnly, CPreferences* preferences = nullptr);
    bool OnInitDialog() override;
    void ValidateControl() override;

protected:
    void CreateControls() override;

private:
    int Units() const;

    CPreferences* m_preferences;
    QDateEdit* m_date = nullptr;
    QLineEdit* m_weight = nullptr;
    QLabel* m_weightUnit = nullptr;
    QLineEdit* m_systolic = nullptr;
    QLineEdit* m_diastolic = nullptr;
    QPlainTextEdit* m_medications = nullptr;
    QPlainTextEdit* m_notes = nullptr;
};

// A page of laboratory values: one numeric box per value.
class CClinicalLabValuesPage : public CClinicalPageBase
{
public:
    struct Box
    {
        int id;
        const char* name;
        const char* group; // starts a group box when not null
        const char* label;
        const char* unit;
        int labValue; // CPersonTrackingItem::LabValue
    };

    CClinicalLabValuesPage(int templateId, const char* caption, std::vector<Box> boxes,
                           CPersonTrackingItem* entry, bool readOnly);
    bool OnInitDialog() override;
    void ValidateControl() override;

protected:
    void CreateControls() override;

private:
    std::vector<Box> m_boxes;
    std::vector<QLineEdit*> m_edits;
};

class CClinicalGlucoseProteinAnemiaPage : public CClinicalLabValuesPage
{
public:
    CClinicalGlucoseProteinAnemiaPage(CPersonTrackingItem* entry, bool readOnly);
};

class CClinicalOtherMetabolytesPage : public CClinicalLabValuesPage
{
public:
    CClinicalOtherMetabolytesPage(CPersonTrackingItem* entry, bool readOnly);
};

class CModifyClinicalItemDialog : public CUlvoDialog
{
public:
    CModifyClinicalItemDialog(CPersonTrackingItem* entry, QWidget* parent = nullptr,
                              CPreferences* preferences = nullptr);
    ~CModifyClinicalItemDialog() override;

    bool OnInitDialog() override;
    // Closes with OK only when all three pages have stored their values.
    void OnOK() override;

    CUlvoPropertySheet* GetSheet() const { return m_sheet.get(); }

protected:
    void CreateControls() override;

private:
    CPersonTrackingItem* m_entry;
    std::unique_ptr<CClinicalDateWeightBPPage> m_weightPage;
    std::unique_ptr<CClinicalGlucoseProteinAnemiaPage> m_glucosePage;
    std::unique_ptr<CClinicalOtherMetabolytesPage> m_otherPage;
    std::unique_ptr<CUlvoPropertySheet> m_sheet;
    QWidget* m_frame = nullptr;
};
