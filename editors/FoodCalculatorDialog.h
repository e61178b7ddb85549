#pragma once
// "Check Components" beside a nutrients page: the three component checks on
// the food being edited, with their components, estimated and entered totals
// and differences, the totals coloured by each check's grade. The page owns
// it, creates it hidden and shows it on "Check Data"; every change of the
// tolerance or of a missing-as-zero box tells the page (ChecksChanged), which
// runs the checks again and recolours its stoplight.

#include "platform/mfc/Dialog.h"
#include "platform/win/WinTypes.h"

#include <functional>

class CBaseFoodInterface;
class CPreferences;
class QCheckBox;
class QLabel;
class QLineEdit;

class CFoodCalculatorDialog : public mfc::CDialog
{
public:
    static constexpr COLORREF kPassColor = 0x39A218; // RGB(24, 162, 57)
    static constexpr COLORREF kFailColor = 0x210CC6; // RGB(198, 12, 33)

    // The food is borrowed from the page; the settings are the user's.
    CFoodCalculatorDialog(CBaseFoodInterface* food, CPreferences* preferences, QWidget* parent);

    // Reads the controls, stores the settings, runs the three checks and shows them.
    void RunComponentChecks();
    // The pass colour when all three passed, the fail colour when any
    // failed, else 0 (black).
    COLORREF GetOverallColor() const;
    // What the page does when the user changed the tolerance or a check box.
    void SetChecksChangedHandler(std::function<void()> handler) { m_checksChanged = std::move(handler); }

    int GetWeightGrade() const { return m_weightGrade; }
    int GetFatGrade() const { return m_fatGrade; }
    int GetCalorieGrade() const { return m_calorieGrade; }
    int GetTolerance() const { return m_tolerance; }
    // The colour a result text is drawn in (black for the other controls).
    COLORREF GetTextColor(int controlId) const;

    bool OnInitDialog() override;
    void DoDataExchange(mfc::CDataExchange* exchange) override;

protected:
    void CreateControls() override;
    // The close box hides the window.
    void reject() override;

private:
    void OnChange();
    void ShowResults();
    void SetValue(int id, double value);
    static QString Difference(double estimated, double difference);

    CBaseFoodInterface* m_food;
    CPreferences* m_preferences;
    std::function<void()> m_checksChanged;
    int m_tolerance = 5;
    double m_weight[6] = {0, 0, 0, 0, 0, 0};
    double m_weightEstimated = 0, m_weightEntered = 0, m_weightDifference = 0;
    int m_weightGrade = 0;
    double m_fat[4] = {0, 0, 0, 0};
    double m_fatEstimated = 0, m_fatDifference = 0;
    int m_fatGrade = 0;
    double m_calories[4] = {0, 0, 0, 0};
    double m_caloriesEstimated = 0, m_caloriesEntered = 0, m_caloriesDifference = 0;
    int m_calorieGrade = 0;
    bool m_filling = false;
    QLineEdit* m_toleranceEdit = nullptr;
    QCheckBox* m_weightZero = nullptr;
    QCheckBox* m_fatZero = nullptr;
    QCheckBox* m_calorieZero = nullptr;
};
