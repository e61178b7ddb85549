/*
 * Shows a person's address, contact data and birth date on a property page and writes them back
 * when the page is validated. Nine text fields are driven by one table, whose index links the
 * control, the last accepted text and the person's getter and setter. Edits pass through
 * OnFieldChanged, which undoes text that is too long, and reach the sheet through Changed; the
 * person itself is not touched until ValidatePageData. While m_filling is set, changes made by the
 * page are ignored.
 */
#include "personsui/PersonClientPage.h"

#include "foundation/text/DateText.h"
#include "persons/Person.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/MessageBox.h"
#include "resources/resource.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

constexpr unsigned kWarning = 48;
// Position of this field in kFields. It must follow if the table is reordered, because it selects
// the multi-line box and its limit.
constexpr int kAddressLine2 = 1;
// Address line 2 holds 244 characters; its box takes one more, so that the
// user is told rather than stopped.
constexpr int kAddressLine2BoxLimit = 245;

const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The member pointers let one loop read all fields from the person and another write them back.
struct FieldInfo
{
    int id;
    const char* name;
    const char* label;
    int limit;
    const char* warning;
    std::string (CPerson::*get)() const;
    void (CPerson::*set)(std::string);
};

// The order here is also the order of the rows on the page. The loops and the birth date's grid
// row, 9, rely on there being nine entries.
const FieldInfo kFields[9] = {
    {IDC_PERSON_ADDRESS_LINE1, "IDC_PERSON_ADDRESS_LINE1", "Address Line &1:", 80,
     "Address line 1 can only hold 80 characters", &CPerson::GetAddressLine1, &CPerson::SetAddressLine1},
    {IDC_PERSON_ADDRESS_LINE2, "IDC_PERSON_ADDRESS_LINE2", "Address Line &2:", 244,
     "Address line 2 can only hold 3 lines of up to 80 characters", &CPerson::GetAddressLine2,
     &CPerson::SetAddressLine2},
    {IDC_PERSON_CITY, "IDC_PERSON_CITY", "&City:", 50, "City can only hold 50 characters", &CPerson::GetCity,
     &CPerson::SetCity},
    {IDC_PERSON_STATE, "IDC_PERSON_STATE", "&State/Province/Region:", 50, "State can only hold 50 characters",
     &CPerson::GetState, &CPerson::SetState},
    {IDC_PERSON_ZIP_CODE, "IDC_PERSON_ZIP_CODE", "&ZIP/Postal Code:", 20,
     "ZIP/Postal Code  can only hold 20 characters", &CPerson::GetZIPCode, &CPerson::SetZIPCode},
    {IDC_PERSON_COUNTRY, "IDC_PERSON_COUNTRY", "C&ountry:", 50, "Country can only hold 50 characters",
     &CPerson::GetCountry, &CPerson::SetCountry},
    {IDC_PERSON_PHONE, "IDC_PERSON_PHONE", "&Phone:", 20, "Phone can only hold 20 characters",
     &CPerson::GetPhone, &CPerson::SetPhone},
    {IDC_PERSON_FAX, "IDC_PERSON_FAX", "&Fax:", 20, "Fax can only hold 20 characters", &CPerson::GetFax,
     &CPerson::SetFax},
    {IDC_PERSON_EMAIL, "IDC_PERSON_EMAIL", "&Email:", 100, "Email can only hold 100 characters",
     &CPerson::GetEmail, &CPerson::SetEmail},
};

// The latest allowed birth year is taken from local time, as the UTC year can differ for some
// hours around New Year.
SYSTEMTIME LocalNow()
{
    return UTCToLocalSystemTime(CurrentUtcSystemTime());
}

} // namespace

CPersonClientPage::CPersonClientPage(bool readOnly, CPerson* person)
    : CUlvoPropertyPageXTP(IDD_PERSON_CLIENT_PAGE, 0), m_readOnly(readOnly), m_person(person)
{
    SetCaption("Client");
}

void CPersonClientPage::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int i = 0; i < 9; ++i) {
        const FieldInfo& info = kFields[i];
        QWidget* box = nullptr;
        if (i == kAddressLine2) {
            auto* lines = new QPlainTextEdit(this);
            // Tab moves on to the next field instead of inserting a tab character.
            lines->setTabChangesFocus(true);
            lines->setFixedHeight(mfc::MapDialogRect(this, 0, 0, 0, 30).height());
            // textChanged also fires when code sets the text, so OnFieldChanged has to test
            // m_filling. QPlainTextEdit has no maximum length of its own, which leaves the limit
            // to that handler.
            connect(lines, &QPlainTextEdit::textChanged, this, [this, i] { OnFieldChanged(i); });
            box = lines;
        } else {
            auto* edit = new QLineEdit(this);
            edit->setMaxLength(info.limit);
            connect(edit, &QLineEdit::textChanged, this, [this, i] { OnFieldChanged(i); });
            box = edit;
        }
        mfc::SetDlgCtrlID(box, info.id, info.name);
        auto* label = new QLabel(QString::fromUtf8(info.label), this);
        label->setBuddy(box);
        grid->addWidget(label, i, 0, Qt::AlignTop);
        grid->addWidget(box, i, 1);
        m_fields[i] = box;
    }

    m_month = new QComboBox(this);
    KORVANA_SET_ID(m_month, IDC_PERSON_BIRTH_MONTH);
    for (const char* month : kMonths)
        m_month->addItem(QString::fromLatin1(month));
    m_day = new QComboBox(this);
    KORVANA_SET_ID(m_day, IDC_PERSON_BIRTH_DAY);
    for (int day = 1; day <= 31; ++day)
        m_day->addItem(QString::number(day));
    m_year = new QLineEdit(this);
    KORVANA_SET_ID(m_year, IDC_PERSON_BIRTH_YEAR);
    m_year->setMaxLength(4);
    m_year->setMaximumWidth(mfc::MapDialogRect(this, 0, 0, 30, 0).width());
    auto* birth = new QHBoxLayout;
    birth->addWidget(m_month);
    birth->addWidget(m_day);
    birth->addWidget(m_year);
    birth->addStretch(1);
    auto* birthLabel = new QLabel(QStringLiteral("&Birth Date:"), this);
    birthLabel->setBuddy(m_month);
    grid->addWidget(birthLabel, 9, 0);
    grid->addLayout(birth, 9, 1);
    column->addLayout(grid);
    column->addStretch(1);
    setMinimumWidth(mfc::MapDialogRect(this, 0, 0, 230, 0).width());

    // activated and textEdited report user actions only, so filling the birth date from code does
    // not mark the page as changed.
    connect(m_month, &QComboBox::activated, this, [this] { Changed(); });
    connect(m_day, &QComboBox::activated, this, [this] { Changed(); });
    connect(m_year, &QLineEdit::textEdited, this, [this] { Changed(); });
    connect(m_year, &QLineEdit::editingFinished, this, [this] { OnYearEditDone(); });
}

QString CPersonClientPage::FieldText(int index) const
{
    // The cast gives null for a single-line box, which tells the two kinds of control apart.
    if (auto* lines = qobject_cast<QPlainTextEdit*>(m_fields[index]))
        return lines->toPlainText();
    return static_cast<QLineEdit*>(m_fields[index])->text();
}

void CPersonClientPage::SetFieldText(int index, const QString& text)
{
    if (auto* lines = qobject_cast<QPlainTextEdit*>(m_fields[index])) {
        lines->setPlainText(text);
        // setPlainText puts the cursor at the start; moving it to the end lets the user type on
        // after a refused change.
        lines->moveCursor(QTextCursor::End);
    } else {
        static_cast<QLineEdit*>(m_fields[index])->setText(text);
    }
}

bool CPersonClientPage::OnInitDialog()
{
    CUlvoPropertyPageXTP::OnInitDialog();
    m_filling = true;
    for (int i = 0; i < 9; ++i) {
        // The stored text is the first accepted one, to which a refused edit returns.
        m_accepted[i] = QString::fromStdString((m_person->*kFields[i].get)());
        SetFieldText(i, m_accepted[i]);
    }
    const SYSTEMTIME birth = m_person->GetBirthDate();
    // Lists count from 0, so month 5 selects index 4, "May". A month or day out of range, such as
    // 0 in an unset date, selects nothing, and year 0 leaves the box empty.
    m_month->setCurrentIndex(birth.wMonth >= 1 && birth.wMonth <= 12 ? birth.wMonth - 1 : -1);
    m_day->setCurrentIndex(birth.wDay >= 1 && birth.wDay <= 31 ? birth.wDay - 1 : -1);
    m_year->setText(birth.wYear != 0 ? QString::number(birth.wYear) : QString());
    if (m_readOnly) {
        for (QWidget* box : m_fields)
            box->setEnabled(false);
        for (QWidget* control : std::initializer_list<QWidget*>{m_month, m_day, m_year})
            control->setEnabled(false);
    }
    m_fields[0]->setFocus();
    m_filling = false;
    return true;
}

void CPersonClientPage::OnFieldChanged(int index)
{
    if (m_filling)
        return;
    const QString text = FieldText(index);
    const int limit = index == kAddressLine2 ? kAddressLine2BoxLimit - 1 : kFields[index].limit;
    if (text.size() > limit) {
        mfc::AfxMessageBox(kFields[index].warning, mfc::MB_OK | mfc::MB_ICONWARNING, this);
        // Restoring the text fires textChanged again; the flag stops that call from being handled
        // as another edit.
        m_filling = true;
        SetFieldText(index, m_accepted[index]);
        m_filling = false;
        return;
    }
    m_accepted[index] = text;
    Changed();
}

void CPersonClientPage::Changed()
{
    if (m_filling)
        return;
    PageControlChanged();
}

// editingFinished comes on Enter or when the box loses the focus, so the year is checked then and
// not while it is half typed.
void CPersonClientPage::OnYearEditDone()
{
    if (!m_filling && !m_readOnly)
        ValidatePage(true);
}

// The text fields are stored before the year is checked, so they reach the person even when the
// year is refused. A read-only page stores nothing and passes.
bool CPersonClientPage::ValidatePageData(CValidationError& error)
{
    if (m_readOnly)
        return true;
    for (int i = 0; i < 9; ++i)
        (m_person->*kFields[i].set)(FieldText(i).toStdString());
    const std::string yearText = m_year->text().toStdString();
    // An empty year is accepted and leaves the stored birth date as it is.
    if (yearText.empty())
        return true;
    // atoi gives 0 for text that does not start with a number, and the range check then refuses
    // it. The first accepted year is 1900.
    const int year = std::atoi(yearText.c_str());
    const SYSTEMTIME now = LocalNow();
    if (year <= 1899 || year > now.wYear) {
        error.Set(
            IDC_PERSON_BIRTH_YEAR,
            "The Year entered for the Birth Date is invalid.  Please enter a year greater than 1899 and less "
            "than or equal to the current year.",
            kWarning);
        return false;
    }
    // The date is stored only when month and day are both chosen; otherwise validation passes with
    // the old date kept.
    if (m_month->currentIndex() >= 0 && m_day->currentIndex() >= 0) {
        // Starting from the current time gives the time-of-day fields valid values. The list
        // indexes are then raised by one, so index 4 becomes month 5.
        SYSTEMTIME birth = now;
        birth.wYear = static_cast<WORD>(year);
        birth.wMonth = static_cast<WORD>(m_month->currentIndex() + 1);
        birth.wDay = static_cast<WORD>(m_day->currentIndex() + 1);
        m_person->SetBirthDate(birth);
    }
    return true;
}
