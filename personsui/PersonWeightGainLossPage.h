#pragma once
// "Weight Gain/Loss": the weight the person wants to reach and how much to
// gain or lose each week, which the energy recommendation follows. Both are
// shown in the display units the Personal page chose.

#include "app/UlvoPropertyPages.h"
#include "app/ValidationError.h"

#include <string>

class CNumericEdit;
class CPerson;
class CPreferences;
class QLabel;

class CPersonWeightGainLossPage : public CUlvoPropertyPageXTP
{
public:
    CPersonWeightGainLossPage(bool readOnly, CPerson* person, CPreferences* preferences = nullptr);

    bool OnInitDialog() override;
    // The units may have changed on the Personal page meanwhile.
    bool OnSetActive() override;
    bool ValidatePageData(CValidationError& error) override;

protected:
    void CreateControls() override;

private:
    void Fill();
    int Units() const;

    bool m_readOnly;
    CPerson* m_person;
    CPreferences* m_preferences;
    bool m_filling = false;
    CNumericEdit* m_desired = nullptr;
    CNumericEdit* m_perWeek = nullptr;
    QLabel* m_desiredUnit = nullptr;
    QLabel* m_perWeekUnit = nullptr;
};
