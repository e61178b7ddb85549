#pragma once
// "Client": the person's address, contact data and birth date. Each text is
// held to its column's length (a change past it is taken back with a
// warning) and reaches the person as it is typed.

#include "app/UlvoPropertyPages.h"
#include "app/ValidationError.h"

#include <string>

class CPerson;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

class CPersonClientPage : public CUlvoPropertyPageXTP
{
public:
    CPersonClientPage(bool readOnly, CPerson* person);

    bool OnInitDialog() override;
    bool ValidatePageData(CValidationError& error) override;
    // The year is checked, with its message, when its box loses the focus.
    void OnYearEditDone();

protected:
    void CreateControls() override;

private:
    QString FieldText(int index) const;
    void SetFieldText(int index, const QString& text);
    void OnFieldChanged(int index);
    void Changed();

    bool m_readOnly;
    CPerson* m_person;
    bool m_filling = false;
    QWidget* m_fields[9] = {};
    QString m_accepted[9];
    QComboBox* m_month = nullptr;
    QComboBox* m_day = nullptr;
    QLineEdit* m_year = nullptr;
};
