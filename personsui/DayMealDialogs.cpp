/*
 * Builds two editors that collect values and leave the diet log itself unchanged. The day editor
 * holds its name and date in public members, which UpdateData moves to and from the controls; a
 * change in the picker goes through OnDateChanged, which also rewrites the date inside the name,
 * and m_filling keeps the dialog's own updates from being taken for user changes. The meal editor
 * lists the log's days with their intake keys as item data, and OK writes the chosen key into the
 * entry.
 */
#include "personsui/DayMealDialogs.h"

#include "foodmodel/FoodlistItem.h"
#include "foundation/types/RandomKey.h"
#include "persons/PersonDietLog.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/MessageBox.h"
#include "resources/resource.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cctype>

// ---- Modify Day -----------------------------------------------------------------

CModifyDayDialog::CModifyDayDialog(const std::string& name, const SYSTEMTIME& date, QWidget* parent)
    : CUlvoDialog(IDD_MODIFY_DAY, parent), m_name(name), m_date(date), m_previousDate(date)
{
    setWindowTitle(QStringLiteral("Modify Day"));
}

// OnDateChanged searches the name for exactly this text, so another format here would no longer
// find dates already written in names.
std::string CModifyDayDialog::FormatDayDate(const SYSTEMTIME& date)
{
    return std::to_string(date.wMonth) + "/" + std::to_string(date.wDay) + "/" + std::to_string(date.wYear);
}

void CModifyDayDialog::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("Enter date and name."), this));
    auto* grid = new QGridLayout;
    m_picker = new QDateEdit(this);
    KORVANA_SET_ID(m_picker, IDC_MODIFY_DAY_DATE);
    m_picker->setCalendarPopup(true);
    m_picker->setDisplayFormat(QStringLiteral("M/d/yyyy"));
    m_nameEdit = new QLineEdit(this);
    KORVANA_SET_ID(m_nameEdit, IDC_MODIFY_DAY_NAME);
    m_nameEdit->setMinimumWidth(mfc::MapDialogRect(this, 0, 0, 150, 0).width());
    auto* dateLabel = new QLabel(QStringLiteral("&Date:"), this);
    dateLabel->setBuddy(m_picker);
    auto* nameLabel = new QLabel(QStringLiteral("&Name:"), this);
    nameLabel->setBuddy(m_nameEdit);
    grid->addWidget(dateLabel, 0, 0);
    grid->addWidget(m_picker, 0, 1, Qt::AlignLeft);
    grid->addWidget(nameLabel, 1, 0);
    grid->addWidget(m_nameEdit, 1, 1);
    column->addLayout(grid);
    column->addStretch(1);
    column->addLayout(mfc::MakeOkCancelRow(this));
    // QDateEdit emits dateChanged for setDate calls from code as well as for user input, hence the
    // test of m_filling.
    connect(m_picker, &QDateEdit::dateChanged, this, [this] {
        if (!m_filling)
            OnDateChanged();
    });
}

// CreateControls must have run before this, since the name box is used ahead of the base call. The
// flag covers the first filling of the picker, which would otherwise count as a date change.
bool CModifyDayDialog::OnInitDialog()
{
    m_filling = true;
    m_nameEdit->setMaxLength(kMaxNameLength);
    CUlvoDialog::OnInitDialog();
    m_filling = false;
    return true;
}

void CModifyDayDialog::DoDataExchange(mfc::CDataExchange* exchange)
{
    mfc::DDX_Text(exchange, IDC_MODIFY_DAY_NAME, m_name);
    if (exchange->m_bSaveAndValidate) {
        const QDate date = m_picker->date();
        m_date.wYear = static_cast<WORD>(date.year());
        m_date.wMonth = static_cast<WORD>(date.month());
        m_date.wDay = static_cast<WORD>(date.day());
        // Qt counts Monday as 1 to Sunday as 7, while SYSTEMTIME has Sunday as 0. The remainder
        // turns 7 into 0 and keeps the rest: Monday, 5/14/2012, stays 1.
        m_date.wDayOfWeek = static_cast<WORD>(date.dayOfWeek() % 7);
    } else {
        m_picker->setDate(QDate(m_date.wYear, m_date.wMonth, m_date.wDay));
    }
}

// With the name "Trip 5/14/2012" and the picker moved to May 15, UpdateData fetches the new date,
// the old one is formatted from m_previousDate and found in the name, and the result is "Trip
// 5/15/2012". A name without the old date keeps its wording, and only the first occurrence is
// replaced.
void CModifyDayDialog::OnDateChanged()
{
    if (!UpdateData(true))
        return;
    // The cast is needed because isspace is undefined for negative char values, which non-ASCII
    // bytes can be.
    while (!m_name.empty() && std::isspace(static_cast<unsigned char>(m_name.back())))
        m_name.pop_back();
    const std::string before = FormatDayDate(m_previousDate);
    if (const std::size_t at = m_name.find(before); at != std::string::npos)
        m_name.replace(at, before.size(), FormatDayDate(m_date));
    // The next change must look for the date that now stands in the name.
    m_previousDate = m_date;
    m_filling = true;
    UpdateData(false);
    m_filling = false;
}

void CModifyDayDialog::OnOK()
{
    if (!UpdateData(true))
        return;
    if (m_name.empty()) {
        mfc::AfxMessageBox("Name is Empty", mfc::MB_OK, this);
        return;
    }
    EndDialog(mfc::IDOK);
}

// ---- Modify Meal ----------------------------------------------------------------

CModifyMealDialog::CModifyMealDialog(CFoodlistItem* entry, CPersonDietLog* log, QWidget* parent)
    : CUlvoDialog(IDD_MODIFY_MEAL, parent), m_entry(entry), m_log(log)
{
    setWindowTitle(QStringLiteral("Modify Meal"));
}

void CModifyMealDialog::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    auto* prompt = new QLabel(QStringLiteral("Select the day."), this);
    KORVANA_SET_ID(prompt, IDC_MODIFY_MEAL_PROMPT);
    column->addWidget(prompt);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("* &Day:"), this);
    KORVANA_SET_ID(label, IDC_MODIFY_MEAL_DAY_LABEL);
    m_days = new QComboBox(this);
    KORVANA_SET_ID(m_days, IDC_MODIFY_MEAL_DAY);
    m_days->setMinimumWidth(mfc::MapDialogRect(this, 0, 0, 120, 0).width());
    label->setBuddy(m_days);
    m_key = new QLabel(QStringLiteral("key"), this);
    KORVANA_SET_ID(m_key, IDC_MODIFY_MEAL_KEY);
    row->addWidget(label);
    row->addWidget(m_days, 1);
    row->addWidget(m_key);
    column->addLayout(row);
    column->addStretch(1);
    column->addLayout(mfc::MakeOkCancelRow(this));
}

bool CModifyMealDialog::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    // Without a log the combo box stays empty, its index is -1, and OnOK therefore leaves the
    // entry alone.
    if (m_log == nullptr)
        return true;
    const int current = m_entry->GetIntakeKey();
    m_key->setText(QString::number(current));
    for (int i = 0; i < m_log->GetFoodlistItemCount(); ++i) {
        const CFoodlistItem* day = m_log->GetFoodlistItem(i);
        m_days->addItem(QString::fromStdString(day->GetName()), day->GetIntakeKey());
    }
    // An empty log still offers one choice, under a freshly drawn key.
    if (m_days->count() == 0) {
        ulvo::CRandomKey random;
        m_days->addItem(QStringLiteral("Day 1"), random.NextKey());
    }
    // findData gives -1 when no day has the meal's key; the first day is then preselected.
    const int found = m_days->findData(current);
    m_days->setCurrentIndex(found >= 0 ? found : 0);
    m_dayText = m_days->currentText().toStdString();
    return true;
}

void CModifyMealDialog::OnOK()
{
    if (m_log != nullptr && m_days->currentIndex() >= 0) {
        m_entry->SetIntakeKey(m_days->currentData().toInt());
        m_dayText = m_days->currentText().toStdString();
    }
    EndDialog(mfc::IDOK);
}
