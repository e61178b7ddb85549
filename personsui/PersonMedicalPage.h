#pragma once
// "Medical": the person's physicians, allergies and dietary restrictions,
// each a text of up to 500 characters that reaches the person as it is typed.

#include "app/UlvoPropertyPages.h"
#include "app/ValidationError.h"

class CPerson;
class QPlainTextEdit;

class CPersonMedicalPage : public CUlvoPropertyPageXTP
{
public:
    static constexpr int kMaxTextLength = 500;

    CPersonMedicalPage(bool readOnly, CPerson* person);

    bool OnInitDialog() override;
    bool ValidatePageData(CValidationError& error) override;
    // Every change is stored at once.
    void OnPageModified() override;

protected:
    void CreateControls() override;

private:
    // Holds a box to its limit: a change past it is taken back.
    void Limit(QPlainTextEdit* box);

    bool m_readOnly;
    CPerson* m_person;
    bool m_filling = false;
    QPlainTextEdit* m_boxes[3] = {};
};
