#pragma once
// "Create Exercise" / "Modify Exercise": one activity entry of an exercise
// day. The user finds the activity with the activity picker, types the
// duration in hours and minutes (24 hours at most) and chooses the day. The
// dialog edits the entry it is given; the caller places it in the log.

#include "app/UlvoDialog.h"
#include "platform/ado/Ado.h"

#include <string>

class CExerciseListItem;
class CExerciseLog;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CModifyExerciseItemDialog : public CUlvoDialog
{
public:
    static constexpr int kMaxDurationText = 4;
    static constexpr int kMostMinutes = 24 * 60;

    // Without a connection the application's is opened to load an activity.
    CModifyExerciseItemDialog(CExerciseListItem* entry, CExerciseLog* log, bool modify,
                              QWidget* parent = nullptr, _ConnectionPtr connection = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(mfc::CDataExchange* exchange) override;
    void OnOK() override;

    // Opens the picker on the text and loads the picked activity into the entry.
    void SelectActivity(const std::string& searchText);
    void UpdateFromItem();
    void UpdateOKButton();
    void OnSearch();
    void OnSearchTextChanged();
    void OnDurationChanged();

    std::string m_searchText;
    std::string m_hours;
    std::string m_minutes;
    std::string m_dayText;

protected:
    void CreateControls() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MakeDefault(QPushButton* button);
    void OnEnter(QObject* focus);

    CExerciseListItem* m_entry;
    CExerciseLog* m_log;
    bool m_modify;
    _ConnectionPtr m_connection;
    int m_pendingDuration = -1;
    bool m_filling = false;
    QLineEdit* m_searchEdit = nullptr;
    QPushButton* m_searchButton = nullptr;
    QLineEdit* m_hoursEdit = nullptr;
    QLineEdit* m_minutesEdit = nullptr;
    QLabel* m_dayLabel = nullptr;
    QComboBox* m_days = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
