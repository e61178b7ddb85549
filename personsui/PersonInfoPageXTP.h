#pragma once
// "Personal": the first page of a person's editor. It edits the person's
// names, user code, age, gender or life stage, activity level, height and
// current weight, shows the created and modified dates, and switches the
// display units of every person page between English and Metric. Each edit
// goes into the person at once; the faults are told when the user leaves the
// page.
//
// The page finds its person, the database it checks names against and the
// preferences it keeps the units in through what its owner gives it, so that
// it works in the person sheet and on its own.

#include "app/UlvoPropertyPages.h"
#include "app/ValidationError.h"
#include "persons/HeightValue.h"
#include "platform/ado/Ado.h"

#include <functional>
#include <string>

class CNumericEdit;
class CPerson;
class CPreferences;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class CPersonInfoPageXTP : public CUlvoPropertyPageXTP
{
public:
    static constexpr int kEnglish = 0;
    static constexpr int kMetric = 1;

    // readOnly: every input is disabled and the page accepts anything.
    CPersonInfoPageXTP(bool readOnly, CPerson* person, _ConnectionPtr connection,
                       CPreferences* preferences = nullptr);

    bool OnInitDialog() override;
    bool ValidatePageData(CValidationError& error) override;

    int GetUnits() const { return m_units; }
    // The radios' handler: rewrites the weight and the height in the unit.
    void OnUnitsChanged(int units);
    // The names are taken when their box loses the focus.
    void OnNameEditDone();
    // Called after every applied change (the sheet's update hook).
    std::function<void()> m_onUpdate;

protected:
    void CreateControls() override;

private:
    int Decimals() const;
    void ApplyUnitLayout();
    void ApplyPage();
    void OnHeightChanged();
    void OnUserCodeChanged();
    std::string Text(QLineEdit* edit) const;
    void SetText(QLineEdit* edit, const std::string& text);

    bool m_readOnly;
    CPerson* m_person;
    _ConnectionPtr m_connection;
    CPreferences* m_preferences;
    int m_units = kEnglish;
    CHeightValue m_height;
    bool m_filling = false;
    std::string m_firstNameBefore;
    std::string m_lastNameBefore;
    std::string m_userCodeBefore;
    std::string m_checkedName;

    QLineEdit* m_firstName = nullptr;
    QLineEdit* m_lastName = nullptr;
    CNumericEdit* m_age = nullptr;
    QComboBox* m_gender = nullptr;
    QComboBox* m_activity = nullptr;
    CNumericEdit* m_feet = nullptr;
    CNumericEdit* m_inches = nullptr;
    CNumericEdit* m_weight = nullptr;
    QLineEdit* m_userCode = nullptr;
    QLabel* m_created = nullptr;
    QLineEdit* m_modified = nullptr;
    QLabel* m_feetUnit = nullptr;
    QLabel* m_inchesUnit = nullptr;
    QLabel* m_weightUnit = nullptr;
    QRadioButton* m_english = nullptr;
    QRadioButton* m_metric = nullptr;
};
