#pragma once
// "Source of Calories": a person's energy distribution (the shares of
// calories from protein, carbohydrate and fat, and the split of the fat) and
// whether protein is worked out by weight. The caller copies the values into
// the person after OK; only "&Set As Default" changes something outside the
// dialog (the user's settings in memory).

#include "app/UlvoDialog.h"

class CPerson;
class CPreferences;

class CSourceOfCaloriesDialog : public CUlvoDialog
{
public:
    CSourceOfCaloriesDialog(CPerson* person, bool readOnly, CPreferences* preferences,
                            QWidget* parent = nullptr);

    CPerson* GetPerson() const { return m_person; }
    bool OnInitDialog() override;
    void DoDataExchange(mfc::CDataExchange* dx) override;
    void OnOK() override;

    int m_carbohydrate = 0;
    int m_fat = 0;
    int m_mono = 0;
    int m_poly = 0;
    int m_protein = 0;
    int m_saturated = 0;
    int m_proteinByWeight = 1;

protected:
    void CreateControls() override;

private:
    void OnCalcProteinByWeight();
    void OnRestoreDefault();
    void OnSetAsDefault();
    bool IsDistributionValid() const;

    CPerson* m_person;
    bool m_readOnly;
    CPreferences* m_preferences;
};
