#pragma once
// The two small editors of a person's diet log: "Modify Day" changes a
// day's name and date (a date written in the name follows the picker), and
// "Modify Meal" moves a meal to another day. Both only edit their values;
// the caller applies them to the log after OK.

#include "app/UlvoDialog.h"
#include "platform/win/WinTypes.h"

#include <string>

class CFoodlistItem;
class CPersonDietLog;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

class CModifyDayDialog : public CUlvoDialog
{
public:
    static constexpr int kMaxNameLength = 60;

    // date: the day's date (UTC calendar time).
    CModifyDayDialog(const std::string& name, const SYSTEMTIME& date, QWidget* parent = nullptr);

    std::string m_name;
    SYSTEMTIME m_date;

    bool OnInitDialog() override;
    void DoDataExchange(mfc::CDataExchange* exchange) override;
    void OnOK() override;
    // The picker's handler: the old date written in the name becomes the new.
    void OnDateChanged();

    // "5/14/2012": month, day and year without leading zeros.
    static std::string FormatDayDate(const SYSTEMTIME& date);

protected:
    void CreateControls() override;

private:
    SYSTEMTIME m_previousDate;
    QDateEdit* m_picker = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    bool m_filling = false;
};

class CModifyMealDialog : public CUlvoDialog
{
public:
    // entry: the caller's copy of the meal entry; log: the person's diet log,
    // or null (then no day can be chosen).
    CModifyMealDialog(CFoodlistItem* entry, CPersonDietLog* log, QWidget* parent = nullptr);

    std::string m_dayText;

    bool OnInitDialog() override;
    void OnOK() override;

protected:
    void CreateControls() override;

private:
    CFoodlistItem* m_entry;
    CPersonDietLog* m_log;
    QComboBox* m_days = nullptr;
    QLabel* m_key = nullptr;
};
