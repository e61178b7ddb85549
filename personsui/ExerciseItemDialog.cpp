/*
 * Edits one exercise entry directly while the user works: a picked activity is loaded into it, and
 * each change of the duration boxes is stored in it at once, so the entry can be altered even if
 * the dialog is cancelled. Only the day key waits for OK. UpdateFromItem carries the entry to the
 * controls, UpdateOKButton then lets the entry's own validity decide about the OK button, and
 * m_filling marks updates made by the dialog itself. Enter is caught by an event filter and leads
 * the user from search to duration to day.
 */
#include "personsui/ExerciseItemDialog.h"

#include "app/SmallControls.h"
#include "app/UlvoApp.h"
#include "foundation/types/RandomKey.h"
#include "persons/ExerciseListItem.h"
#include "persons/ExerciseLog.h"
#include "personsui/SelectActivityDialog.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/MessageBox.h"
#include "resources/resource.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

// Serves the hours box too. The boxes take at most four characters, so the largest sum, 9999 * 60
// + 9999 = 609939, fits easily in an int.
int ReadMinutes(const std::string& text)
{
    return text.empty() ? 0 : std::atoi(text.c_str());
}

} // namespace

CModifyExerciseItemDialog::CModifyExerciseItemDialog(CExerciseListItem* entry, CExerciseLog* log, bool modify,
                                                     QWidget* parent, _ConnectionPtr connection)
    : CUlvoDialog(IDD_MODIFY_EXERCISE_ITEM, parent), m_entry(entry), m_log(log), m_modify(modify),
      m_connection(std::move(connection))
{
    setWindowTitle(QStringLiteral("Modify Exercise Item"));
}

void CModifyExerciseItemDialog::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    m_searchEdit = new QLineEdit(this);
    KORVANA_SET_ID(m_searchEdit, IDC_EXERCISE_SEARCH_TEXT);
    m_searchEdit->setMinimumWidth(mfc::MapDialogRect(this, 0, 0, 160, 0).width());
    m_searchButton = new QPushButton(QStringLiteral("&Search..."), this);
    KORVANA_SET_ID(m_searchButton, IDC_EXERCISE_SEARCH);
    grid->addWidget(new QLabel(QStringLiteral("Search:"), this), 0, 0);
    grid->addWidget(m_searchEdit, 0, 1, 1, 4);
    grid->addWidget(m_searchButton, 0, 5);
    grid->addWidget(
        new QLabel(QStringLiteral("Enter activity duration in minutes or hours and minutes."), this), 1, 0, 1,
        6);
    const auto digits = [this](int id, const char* name) {
        auto* edit = new CNumericEdit(this);
        mfc::SetDlgCtrlID(edit, id, name);
        edit->setMaxLength(kMaxDurationText);
        edit->setAlignment(Qt::AlignRight);
        edit->setMaximumWidth(mfc::MapDialogRect(this, 0, 0, 30, 0).width());
        return edit;
    };
    m_hoursEdit = digits(IDC_EXERCISE_HOURS, "IDC_EXERCISE_HOURS");
    m_minutesEdit = digits(IDC_EXERCISE_MINUTES, "IDC_EXERCISE_MINUTES");
    grid->addWidget(new QLabel(QStringLiteral("Duration:"), this), 2, 0);
    grid->addWidget(m_hoursEdit, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("hours"), this), 2, 2);
    grid->addWidget(m_minutesEdit, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("Minutes"), this), 2, 4);
    m_dayLabel = new QLabel(QStringLiteral("Day:"), this);
    KORVANA_SET_ID(m_dayLabel, IDC_EXERCISE_DAY_LABEL);
    m_days = new QComboBox(this);
    KORVANA_SET_ID(m_days, IDC_EXERCISE_DAY);
    m_dayLabel->setBuddy(m_days);
    // Hidden until OnInitDialog has filled the list of days.
    m_dayLabel->hide();
    m_days->hide();
    grid->addWidget(m_dayLabel, 3, 0);
    grid->addWidget(m_days, 3, 1, 1, 4);
    // Bound to an empty text: the calories are shown by the reports.
    auto* calories = new QLabel(this);
    KORVANA_SET_ID(calories, IDC_EXERCISE_CALORIES);
    grid->addWidget(calories, 4, 0, 1, 6);
    grid->setColumnStretch(4, 1);
    column->addLayout(grid);
    column->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_okButton = new QPushButton(QStringLiteral("Modify"), this);
    mfc::SetDlgCtrlID(m_okButton, mfc::IDOK, "IDOK");
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    mfc::SetDlgCtrlID(m_cancelButton, mfc::IDCANCEL, "IDCANCEL");
    // Qt would otherwise make an auto-default button the default whenever it gets the focus. Here
    // the default button also decides what Enter does, so only MakeDefault and the explicit
    // setDefault calls may move it.
    for (QPushButton* button : {m_okButton, m_cancelButton, m_searchButton}) {
        button->setAutoDefault(false);
        if (button != m_searchButton)
            buttons->addWidget(button);
    }
    column->addLayout(buttons);

    // textEdited is emitted for user input only, unlike textChanged, so setting the boxes from
    // code does not start these handlers.
    connect(m_searchEdit, &QLineEdit::textEdited, this, [this] { OnSearchTextChanged(); });
    connect(m_hoursEdit, &QLineEdit::textEdited, this, [this] { OnDurationChanged(); });
    connect(m_minutesEdit, &QLineEdit::textEdited, this, [this] { OnDurationChanged(); });
    for (QWidget* watched : std::initializer_list<QWidget*>{m_searchEdit, m_hoursEdit, m_minutesEdit, m_days})
        watched->installEventFilter(this);
    BeginMessageMap();
    OnCommand(IDC_EXERCISE_SEARCH, [this] { OnSearch(); });
}

// The day goes one way only, from the combo box to m_dayText. In the other direction
// UpdateFromItem selects the day by its key.
void CModifyExerciseItemDialog::DoDataExchange(mfc::CDataExchange* exchange)
{
    mfc::DDX_Text(exchange, IDC_EXERCISE_SEARCH_TEXT, m_searchText);
    mfc::DDX_Text(exchange, IDC_EXERCISE_HOURS, m_hours);
    mfc::DDX_Text(exchange, IDC_EXERCISE_MINUTES, m_minutes);
    if (exchange->m_bSaveAndValidate)
        m_dayText = m_days->currentText().toStdString();
}

bool CModifyExerciseItemDialog::OnInitDialog()
{
    m_filling = true;
    CUlvoDialog::OnInitDialog();
    for (int i = 0; m_log != nullptr && i < m_log->GetItemCount(); ++i) {
        const CExerciseListItem* day = m_log->GetItem(i);
        m_days->addItem(QString::fromStdString(day->GetName()),
                        QVariant::fromValue<qlonglong>(day->GetItemKey().GetKey()));
    }
    // A null or empty log still gives one day with a new random key, so the combo box has a
    // current item whose key OnOK can store.
    if (m_days->count() == 0) {
        ulvo::CRandomKey keys;
        m_days->addItem(QStringLiteral("Day 1"), QVariant::fromValue<qlonglong>(keys.NextKey()));
    }
    m_dayLabel->show();
    m_days->show();
    if (m_modify) {
        setWindowTitle(QStringLiteral("Modify Exercise"));
        m_okButton->setText(QStringLiteral("Modify"));
    } else {
        setWindowTitle(QStringLiteral("Create Exercise"));
        m_okButton->setText(QStringLiteral("OK"));
        // A new entry starts with OK disabled; UpdateOKButton below enables it if the entry is
        // already valid.
        m_okButton->setEnabled(false);
        m_okButton->setDefault(false);
    }
    m_filling = false;
    // This order matters: UpdateFromItem may make the search button the default, and
    // UpdateOKButton has the last word on the search and OK buttons.
    UpdateFromItem();
    UpdateOKButton();
    // By MFC convention, false says that the focus has already been placed, which UpdateFromItem
    // has done.
    return false;
}

// Keeps at most one of the three buttons the default. Null matches none of them and so clears the
// default altogether.
void CModifyExerciseItemDialog::MakeDefault(QPushButton* button)
{
    for (QPushButton* other : {m_okButton, m_cancelButton, m_searchButton})
        other->setDefault(other == button);
}

// Run after the dialog opens and again after every search, even a cancelled one, which puts the
// entry's name back into the search box. The duration boxes are usable only once the entry has an
// activity loaded; until then the focus goes to the search.
void CModifyExerciseItemDialog::UpdateFromItem()
{
    m_filling = true;
    m_searchText = m_entry->GetName();
    // Puts back the duration that SelectActivity set aside before loading, and clears it so that
    // it is applied once. The value -1 means that nothing is waiting.
    if (m_pendingDuration != -1) {
        m_entry->SetDuration(m_pendingDuration);
        m_pendingDuration = -1;
    }
    // A duration of 95 gives "1" and "35". For -1 the quotient is 0 and the remainder -1, so
    // neither text is written.
    const int duration = m_entry->GetDuration();
    if (duration / 60 > 0)
        m_hours = std::to_string(duration / 60);
    if (duration % 60 > 0)
        m_minutes = std::to_string(duration % 60);
    // The first day stays chosen when no day in the list has the entry's key.
    int chosen = 0;
    for (int i = 0; i < m_days->count(); ++i)
        if (m_days->itemData(i).toLongLong() == m_entry->GetDayKey()) {
            chosen = i;
            break;
        }
    m_days->setCurrentIndex(chosen);
    m_dayText = m_days->currentText().toStdString();
    UpdateData(false);
    m_searchEdit->selectAll();
    const bool loaded = m_entry->IsLoaded();
    m_hoursEdit->setEnabled(loaded);
    m_minutesEdit->setEnabled(loaded);
    if (loaded) {
        m_hoursEdit->setFocus();
        if (duration >= 0)
            MakeDefault(m_okButton);
    } else {
        m_searchEdit->setFocus();
        MakeDefault(m_searchButton);
    }
    m_filling = false;
}

void CModifyExerciseItemDialog::UpdateOKButton()
{
    const bool valid = m_entry->IsValid(true);
    m_searchButton->setDefault(false);
    m_okButton->setEnabled(valid);
    m_okButton->setDefault(valid);
}

// A cancelled picker or an invalid key leaves the entry as it was. Otherwise the entry takes the
// new key and is loaded over the given connection or, failing that, the application's; having no
// connection at all counts as a failed load and is reported the same way.
void CModifyExerciseItemDialog::SelectActivity(const std::string& searchText)
{
    CSelectActivityDialog picker(searchText, this, m_connection);
    if (picker.DoModal() == mfc::IDOK && picker.GetSelectedItemKey().IsValid()) {
        m_entry->SetItemKey(picker.GetSelectedItemKey());
        // Set aside so that a duration already entered survives the change of activity;
        // UpdateFromItem restores it.
        m_pendingDuration = m_entry->GetDuration();
        _ConnectionPtr connection = m_connection;
        if (!connection)
            if (CUlvoApp* app = GetUlvoApp())
                connection = app->OpenDatabaseConnection();
        std::string error;
        const bool loaded =
            connection && m_entry->LoadFromDB(0, connection, error, nullptr) == 0 && m_entry->IsValid(false);
        if (!loaded)
            mfc::AfxMessageBox("Error loading ExerciseList item.\n" + error, mfc::MB_OK | mfc::MB_ICONERROR,
                               this);
    }
    UpdateFromItem();
}

void CModifyExerciseItemDialog::OnSearch()
{
    UpdateData(true);
    SelectActivity(m_searchText);
    UpdateFromItem();
    UpdateOKButton();
}

void CModifyExerciseItemDialog::OnSearchTextChanged()
{
    if (m_filling)
        return;
    UpdateData(true);
    // With no search text there is nothing to confirm, so duration and OK are locked and Enter has
    // no default button to act on. Any other text makes the search the next step.
    if (m_searchText.empty()) {
        m_hoursEdit->setEnabled(false);
        m_minutesEdit->setEnabled(false);
        m_okButton->setEnabled(false);
        MakeDefault(nullptr);
    } else {
        m_searchButton->setEnabled(true);
        MakeDefault(m_searchButton);
    }
}

void CModifyExerciseItemDialog::OnDurationChanged()
{
    if (m_filling)
        return;
    // The members still hold the texts from before this keystroke, because UpdateData has not run
    // yet. They are what the boxes return to if the new total is too long.
    const std::string hours = m_hours;
    const std::string minutes = m_minutes;
    UpdateData(true);
    // Minutes may exceed 59: 23 hours and 60 minutes make 1440 and are accepted, while 24 hours
    // and 1 minute make 1441 and are refused.
    const int total = ReadMinutes(m_hours) * 60 + ReadMinutes(m_minutes);
    if (total > kMostMinutes) {
        mfc::AfxMessageBox("An exercise activity cannot be longer than 24 hours.", mfc::MB_OK, this);
        m_hours = hours;
        m_minutes = minutes;
        m_filling = true;
        UpdateData(false);
        m_filling = false;
        m_entry->SetDuration(-1);
    } else {
        m_entry->SetDuration(total < 0 ? -1 : total);
    }
    UpdateOKButton();
}

// The default button goes first: Cancel, then an enabled OK. Only when neither applies does Enter
// depend on the focused control, running the search from the search box or moving from the minutes
// to the day once hours are filled in.
void CModifyExerciseItemDialog::OnEnter(QObject* focus)
{
    if (m_cancelButton->isDefault()) {
        OnCancel();
        return;
    }
    if (m_okButton->isDefault() && m_okButton->isEnabled()) {
        OnOK();
        return;
    }
    UpdateData(true);
    if (focus == m_searchEdit) {
        if (m_searchText.empty()) {
            QApplication::beep();
        } else if (m_searchButton->isDefault()) {
            SelectActivity(m_searchText);
            UpdateFromItem();
        }
        m_hoursEdit->setFocus();
    } else if (focus == m_minutesEdit && !m_hours.empty()) {
        m_days->setFocus();
    }
    UpdateOKButton();
}

bool CModifyExerciseItemDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true consumes the key. Otherwise QDialog could handle Enter as well and click
        // the default button a second time.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OnEnter(watched);
            return true;
        }
    } else if (watched == m_searchEdit && event->type() == QEvent::FocusIn) {
        m_searchEdit->selectAll();
    }
    return CUlvoDialog::eventFilter(watched, event);
}

void CModifyExerciseItemDialog::OnOK()
{
    UpdateData(true);
    // Activity and duration are already in the entry, so only the day is left to store.
    m_entry->SetDayKey(static_cast<long>(m_days->currentData().toLongLong()));
    CUlvoDialog::OnOK();
}
