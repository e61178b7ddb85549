/*
 * Shows three text boxes and copies them into the person at each change. A change passes through
 * Limit, which keeps it or takes it back, and then through OnPageModified, which has
 * ValidatePageData store the three texts. m_filling is set while the code itself writes to a box,
 * because setPlainText emits textChanged just as typing does.
 */
#include "personsui/PersonMedicalPage.h"

#include "persons/Person.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "resources/resource.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

CPersonMedicalPage::CPersonMedicalPage(bool readOnly, CPerson* person)
    : CUlvoPropertyPageXTP(IDD_PERSON_MEDICAL_PAGE, 0), m_readOnly(readOnly), m_person(person)
{
    SetCaption("Medical");
}

void CPersonMedicalPage::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    // The order of these entries is binding: OnInitDialog and ValidatePageData reach the boxes by
    // the same index, 0 to 2.
    const struct
    {
        const char* label;
        int id;
        const char* name;
    } boxes[3] = {
        {"&Physician(s) Name:", IDC_PERSON_PHYSICIAN_NAMES, "IDC_PERSON_PHYSICIAN_NAMES"},
        {"&Allergies:", IDC_PERSON_ALLERGIES, "IDC_PERSON_ALLERGIES"},
        {"&Dietary Restrictions:", IDC_PERSON_DIETARY_RESTRICTIONS, "IDC_PERSON_DIETARY_RESTRICTIONS"}};
    for (int i = 0; i < 3; ++i) {
        auto* box = new QPlainTextEdit(this);
        mfc::SetDlgCtrlID(box, boxes[i].id, boxes[i].name);
        // Enter makes a new line in the box rather than closing the sheet.
        box->setTabChangesFocus(true);
        box->setMinimumHeight(mfc::MapDialogRect(this, 0, 0, 0, 40).height());
        auto* label = new QLabel(QString::fromUtf8(boxes[i].label), this);
        label->setBuddy(box);
        column->addWidget(label);
        // The boxes grow with the page.
        column->addWidget(box, 1);
        m_boxes[i] = box;
        connect(box, &QPlainTextEdit::textChanged, this, [this, box] {
            if (m_filling)
                return;
            Limit(box);
            SetModified(true);
            OnPageModified();
        });
    }
    setMinimumWidth(mfc::MapDialogRect(this, 0, 0, 230, 0).width());
}

// Remembers the last text that fitted in the box's "accepted" property. 500 characters are kept;
// at 501 the whole change goes, so a paste that is too long is dropped, not cut.
void CPersonMedicalPage::Limit(QPlainTextEdit* box)
{
    const QString text = box->toPlainText();
    if (text.size() <= kMaxTextLength) {
        box->setProperty("accepted", text);
        return;
    }
    // Without the flag, setPlainText would bring the textChanged handler back in here.
    m_filling = true;
    box->setPlainText(box->property("accepted").toString());
    // setPlainText leaves the cursor at the start of the text.
    box->moveCursor(QTextCursor::End);
    m_filling = false;
}

bool CPersonMedicalPage::OnInitDialog()
{
    CUlvoPropertyPageXTP::OnInitDialog();
    m_filling = true;
    const std::string texts[3] = {m_person->GetPhysicianNames(), m_person->GetAllergies(),
                                  m_person->GetDietaryRestrictions()};
    for (int i = 0; i < 3; ++i) {
        // A longer stored text is cut for display. It is also the first accepted text, so Limit
        // has something to return to.
        const QString text = QString::fromStdString(texts[i]).left(kMaxTextLength);
        m_boxes[i]->setPlainText(text);
        m_boxes[i]->setProperty("accepted", text);
        m_boxes[i]->setEnabled(!m_readOnly);
    }
    m_filling = false;
    return true;
}

// The error object is a formality: ValidatePageData on this page does not refuse anything.
void CPersonMedicalPage::OnPageModified()
{
    CValidationError scratch;
    ValidatePageData(scratch);
}

bool CPersonMedicalPage::ValidatePageData(CValidationError&)
{
    if (m_readOnly)
        return true;
    m_person->SetPhysicianNames(m_boxes[0]->toPlainText().toStdString());
    m_person->SetAllergies(m_boxes[1]->toPlainText().toStdString());
    m_person->SetDietaryRestrictions(m_boxes[2]->toPlainText().toStdString());
    return true;
}
