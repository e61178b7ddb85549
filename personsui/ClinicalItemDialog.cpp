#include "personsui/ClinicalItemDialog.h"

#include "app/SmallControls.h"
#include "app/UlvoApp.h"
#include "foundation/text/DisplayText.h"
#include "foundation/text/NumberText.h"
#include "persons/PersonTrackingItem.h"
#include "persons/WeightValue.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

constexpr int kDefaultDecimals = 2;

QString Number(double value, int decimals)
{
    return value < 0 ? QString() : QString::fromStdString(FormatNumberText(value, decimals, false));
}

// An empty text is "not measured".
double ReadNumber(const QLineEdit* box)
{
    double value = -1;
    const std::string text = box->text().trimmed().toStdString();
    if (text.empty() || !ParseNumber(text, value))
        return -1;
    return value;
}

// The leading integer; -1 for an empty box.
int ReadLeadingInt(const QLineEdit* box)
{
    const std::string text = box->text().trimmed().toStdString();
    return text.empty() ? -1 : std::atoi(text.c_str());
}

using Box = CClinicalLabValuesPage::Box;
using Lab = CPersonTrackingItem;

} // namespace

// ---------------------------------------------------------------- shared page part

CClinicalPageBase::CClinicalPageBase(int templateId, CPersonTrackingItem* entry, bool readOnly)
    : CUlvoPropertyPage(templateId, 0, false, 0), m_entry(entry), m_readOnly(readOnly)
{
}

bool CClinicalPageBase::ValidatePageData(CValidationError&)
{
    if (!IsInitialized() || m_readOnly)
        return true;
    ValidateControl();
    return true;
}

void CClinicalPageBase::GuardNumeric(QLineEdit* box)
{
    auto previous = std::make_shared<QString>(box->text());
    connect(box, &QLineEdit::textChanged, box, [box, previous](const QString& text) {
        const std::string typed = text.trimmed().toStdString();
        if (typed.empty() || IsNumericText(typed)) {
            *previous = text;
            return;
        }
        const QSignalBlocker quiet(box);
        box->setText(*previous);
    });
}

// ---------------------------------------------------------------- Weight/BP/Meds

CClinicalDateWeightBPPage::CClinicalDateWeightBPPage(CPersonTrackingItem* entry, bool readOnly,
                                                     CPreferences* preferences)
    : CClinicalPageBase(IDD_CLINICAL_WEIGHT_BP_PAGE, entry, readOnly), m_preferences(preferences)
{
    if (m_preferences == nullptr && GetUlvoApp() != nullptr)
        m_preferences = GetUlvoApp()->GetPreferences();
    SetCaption("Weight/BP/Meds");
}

int CClinicalDateWeightBPPage::Units() const
{
    return m_preferences != nullptr ? m_preferences->StandardOfMeasure : 0;
}

void CClinicalDateWeightBPPage::CreateControls()
{
    auto* grid = new QGridLayout(this);
    m_date = new QDateEdit(this);
    KORVANA_SET_ID(m_date, IDC_CLINICAL_DATE);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("M/d/yyyy"));
    m_weight = new QLineEdit(this);
    KORVANA_SET_ID(m_weight, IDC_CLINICAL_WEIGHT);
    m_weightUnit = new QLabel(this);
    KORVANA_SET_ID(m_weightUnit, IDC_CLINICAL_WEIGHT_UNIT);
    // Digits only: blood pressure is whole millimetres of mercury.
    m_systolic = new CNumericEdit(this);
    KORVANA_SET_ID(m_systolic, IDC_CLINICAL_BP_SYSTOLIC);
    m_diastolic = new CNumericEdit(this);
    KORVANA_SET_ID(m_diastolic, IDC_CLINICAL_BP_DIASTOLIC);
    m_medications = new QPlainTextEdit(this);
    KORVANA_SET_ID(m_medications, IDC_CLINICAL_MEDICATIONS);
    m_notes = new QPlainTextEdit(this);
    KORVANA_SET_ID(m_notes, IDC_CLINICAL_NOTES);
    const int narrow = mfc::MapDialogRect(this, 0, 0, 40, 0).width();
    for (QLineEdit* box : {m_weight, m_systolic, m_diastolic})
        box->setMaximumWidth(narrow);
    const auto label = [&](const char* text, QWidget* buddy) {
        auto* caption = new QLabel(QString::fromUtf8(text), this);
        caption->setBuddy(buddy);
        return caption;
    };
    grid->addWidget(label("&Date:", m_date), 0, 0);
    grid->addWidget(m_date, 0, 1, 1, 2, Qt::AlignLeft);
    grid->addWidget(label("&Weight:", m_weight), 1, 0);
    grid->addWidget(m_weight, 1, 1);
    grid->addWidget(m_weightUnit, 1, 2);
    grid->addWidget(label("&Blood Pressure:", m_systolic), 2, 0);
    auto* pressure = new QHBoxLayout;
    pressure->addWidget(m_systolic);
    pressure->addWidget(new QLabel(QStringLiteral("/"), this));
    pressure->addWidget(m_diastolic);
    pressure->addWidget(new QLabel(QStringLiteral("mmHg"), this));
    pressure->addStretch(1);
    grid->addLayout(pressure, 2, 1, 1, 2);
    grid->addWidget(label("&Medications:", m_medications), 3, 0, Qt::AlignTop);
    grid->addWidget(m_medications, 3, 1, 1, 3);
    grid->addWidget(label("&Notes:", m_notes), 4, 0, Qt::AlignTop);
    grid->addWidget(m_notes, 4, 1, 1, 3);
    grid->setColumnStretch(3, 1);
    GuardNumeric(m_weight);
}

bool CClinicalDateWeightBPPage::OnInitDialog()
{
    CUlvoPropertyPage::OnInitDialog();
    const SYSTEMTIME date = m_entry->GetCreateDate();
    m_date->setDate(QDate(date.wYear, date.wMonth, date.wDay));
    m_notes->setPlainText(QString::fromStdString(m_entry->GetNotes()));
    m_medications->setPlainText(QString::fromStdString(m_entry->GetMedications()));
    const int units = Units();
    if (m_entry->GetWeight() >= 0) {
        CWeightValue weight;
        weight.SetRawValue(m_entry->GetWeight());
        m_weight->setText(Number(weight.Get(units), kDefaultDecimals));
    }
    m_weightUnit->setText(units == 1 ? QStringLiteral("kg") : QStringLiteral("lb."));
    m_systolic->setText(Number(m_entry->GetBPSystolic(), 0));
    m_diastolic->setText(Number(m_entry->GetBPDiastolic(), 0));
    for (QWidget* box :
         std::initializer_list<QWidget*>{m_date, m_weight, m_systolic, m_diastolic, m_medications, m_notes})
        box->setEnabled(!m_readOnly);
    SetInitialized(true);
    m_date->setFocus();
    return false;
}

void CClinicalDateWeightBPPage::ValidateControl()
{
    SYSTEMTIME date = m_entry->GetCreateDate();
    const QDate picked = m_date->date();
    date.wYear = static_cast<WORD>(picked.year());
    date.wMonth = static_cast<WORD>(picked.month());
    date.wDay = static_cast<WORD>(picked.day());
    m_entry->SetCreateDate(date);
    m_entry->SetNotes(m_notes->toPlainText().toStdString());
    m_entry->SetMedications(m_medications->toPlainText().toStdString());
    CWeightValue weight;
    // A weight of 0 is no weight: it reads as not measured.
    const bool valid = weight.SetFromText(m_weight->text().trimmed().toStdString(), Units()) &&
                       weight.IsValid() && weight.GetRawValue() > 0;
    m_entry->SetWeight(valid ? weight.GetRawValue() : -1);
    m_entry->SetBPSystolic(ReadLeadingInt(m_systolic));
    m_entry->SetBPDiastolic(ReadLeadingInt(m_diastolic));
}

// ---------------------------------------------------------------- laboratory pages

CClinicalLabValuesPage::CClinicalLabValuesPage(int templateId, const char* caption, std::vector<Box> boxes,
                                               CPersonTrackingItem* entry, bool readOnly)
    : CClinicalPageBase(templateId, entry, readOnly), m_boxes(std::move(boxes))
{
    SetCaption(caption);
}

void CClinicalLabValuesPage::CreateControls()
{
    auto* columns = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    QGridLayout* grid = nullptr;
    int groups = 0;
    int row = 0;
    const int narrow = mfc::MapDialogRect(this, 0, 0, 40, 0).width();
    for (const Box& box : m_boxes) {
        if (box.group != nullptr) {
            auto* group = new QGroupBox(QString::fromUtf8(box.group), this);
            grid = new QGridLayout(group);
            // The first group fills the left column, the others stack on the right.
            (groups++ == 0 ? left : right)->addWidget(group);
            row = 0;
        }
        auto* edit = new QLineEdit(this);
        mfc::SetDlgCtrlID(edit, box.id, box.name);
        edit->setMaximumWidth(narrow);
        auto* caption = new QLabel(QString::fromUtf8(box.label), this);
        caption->setBuddy(edit);
        grid->addWidget(caption, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(new QLabel(QString::fromUtf8(box.unit), this), row, 2);
        ++row;
        GuardNumeric(edit);
        m_edits.push_back(edit);
    }
    left->addStretch(1);
    right->addStretch(1);
}

bool CClinicalLabValuesPage::OnInitDialog()
{
    CUlvoPropertyPage::OnInitDialog();
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        m_edits[i]->setText(Number(m_entry->GetLabValue(m_boxes[i].labValue), kDefaultDecimals));
        m_edits[i]->setEnabled(!m_readOnly);
    }
    SetInitialized(true);
    if (!m_edits.empty())
        m_edits.front()->setFocus();
    return false;
}

void CClinicalLabValuesPage::ValidateControl()
{
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        m_entry->SetLabValue(m_boxes[i].labValue, ReadNumber(m_edits[i]));
}

#define KORVANA_BOX(id) id, #id

CClinicalGlucoseProteinAnemiaPage::CClinicalGlucoseProteinAnemiaPage(CPersonTrackingItem* entry,
                                                                     bool readOnly)
    : CClinicalLabValuesPage(
          IDD_CLINICAL_GLUCOSE_PROTEIN_ANEMIA_PAGE, "Glucose/Protein/Anemia",
          {
              {KORVANA_BOX(IDC_CLINICAL_GLUCOSE_VENOUS), "Glucose", "Venous:", "mg/dL", Lab::kGlucoseVenous},
              {KORVANA_BOX(IDC_CLINICAL_GLUCOSE_CAPILLARY), nullptr, "Capillary:", "mg/dL",
               Lab::kGlucoseCapillary},
              {KORVANA_BOX(IDC_CLINICAL_HGBA1C), nullptr, "HgbA1c:", "%", Lab::kHgbA1c},
              {KORVANA_BOX(IDC_CLINICAL_ALBUMIN), "Protein:", "Albumin:", "g/dL", Lab::kAlbumin},
              {KORVANA_BOX(IDC_CLINICAL_TRANSFERRIN), nullptr, "Transferrin:", "mg/dL", Lab::kTransferrin},
              {KORVANA_BOX(IDC_CLINICAL_HEMOGLOBIN), "Anemia", "Hemoglobin:", "g/dL", Lab::kHemoglobin},
              {KORVANA_BOX(IDC_CLINICAL_HEMATOCRIT), nullptr, "Hematocrit:", "%", Lab::kHematocrit},
              {KORVANA_BOX(IDC_CLINICAL_IRON), nullptr, "Iron:", "mcg/dL", Lab::kIron},
              {KORVANA_BOX(IDC_CLINICAL_FERRITIN), nullptr, "Ferritin:", "ng/mL", Lab::kFerritin},
              {KORVANA_BOX(IDC_CLINICAL_TIBC), nullptr, "TIBC:", "mcg/dL", Lab::kTIBC},
              {KORVANA_BOX(IDC_CLINICAL_MCV), nullptr, "MCV:", "cu um", Lab::kMCV},
          },
          entry, readOnly)
{
}

CClinicalOtherMetabolytesPage::CClinicalOtherMetabolytesPage(CPersonTrackingItem* entry, bool readOnly)
    : CClinicalLabValuesPage(
          IDD_CLINICAL_OTHER_METABOLITES_PAGE, "Other Metabolites",
          {
              {KORVANA_BOX(IDC_CLINICAL_SODIUM), "Electrolytes", "Sodium:", "meq/L", Lab::kSodium},
              {KORVANA_BOX(IDC_CLINICAL_POTASSIUM), nullptr, "Potassium:", "meq/L", Lab::kPotassium},
              {KORVANA_BOX(IDC_CLINICAL_CHOLESTEROL_TOTAL), "Cholesterol", "Total:", "mg/dL",
               Lab::kCholesterolTotal},
              {KORVANA_BOX(IDC_CLINICAL_CHOLESTEROL_HDL), nullptr, "HDL:", "mg/dL", Lab::kCholesterolHDL},
              {KORVANA_BOX(IDC_CLINICAL_CHOLESTEROL_LDL), nullptr, "LDL:", "mg/dL", Lab::kCholesterolLDL},
              {KORVANA_BOX(IDC_CLINICAL_TRIGLYCERIDES), "Miscellaneous", "Triglycerides:", "mg/dL",
               Lab::kTriglycerides},
              {KORVANA_BOX(IDC_CLINICAL_ALKALINE_PHOSPHATASE), nullptr, "Alkaline Phosphtase:", "U/L",
               Lab::kAlkalinePhosphatase},
              {KORVANA_BOX(IDC_CLINICAL_AST), nullptr, "AST:", "U/L", Lab::kAST},
              {KORVANA_BOX(IDC_CLINICAL_ALT), nullptr, "ALT:", "U/L", Lab::kALT},
              {KORVANA_BOX(IDC_CLINICAL_BUN), nullptr, "BUN:", "mg/dL", Lab::kBUN},
              {KORVANA_BOX(IDC_CLINICAL_CREATININE), nullptr, "Creatinine:", "mg/dL", Lab::kCreatinine},
          },
          entry, readOnly)
{
}

#undef KORVANA_BOX

// ---------------------------------------------------------------- dialog

CModifyClinicalItemDialog::CModifyClinicalItemDialog(CPersonTrackingItem* entry, QWidget* parent,
                                                     CPreferences* preferences)
    : CUlvoDialog(IDD_MODIFY_CLINICAL_ITEM, parent), m_entry(entry),
      m_weightPage(std::make_unique<CClinicalDateWeightBPPage>(entry, false, preferences)),
      m_glucosePage(std::make_unique<CClinicalGlucoseProteinAnemiaPage>(entry, false)),
      m_otherPage(std::make_unique<CClinicalOtherMetabolytesPage>(entry, false))
{
    setWindowTitle(QStringLiteral("Modify Clinical Item"));
}

CModifyClinicalItemDialog::~CModifyClinicalItemDialog() = default;

void CModifyClinicalItemDialog::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("Enter clinical information."), this));
    // Where the pages go.
    m_frame = new QWidget(this);
    KORVANA_SET_ID(m_frame, IDC_CLINICAL_PAGES_FRAME);
    auto* frameLayout = new QVBoxLayout(m_frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    m_frame->setMinimumSize(mfc::MapDialogRect(this, 0, 0, 379, 150).size());
    column->addWidget(m_frame, 1);
    column->addLayout(mfc::MakeOkCancelRow(this));
}

bool CModifyClinicalItemDialog::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    m_sheet = std::make_unique<CUlvoPropertySheet>(std::string(), 0, m_frame);
    m_sheet->AddPage(m_weightPage.get());
    m_sheet->AddPage(m_glucosePage.get());
    m_sheet->AddPage(m_otherPage.get());
    m_sheet->Create(0, m_frame);
    // The dialog's own OK and Cancel end it: the embedded sheet shows only its pages.
    for (int button = mfc::PSBTN_BACK; button <= mfc::PSBTN_CANCEL; ++button)
        if (QPushButton* own = m_sheet->GetButton(button))
            own->hide();
    m_sheet->setFocusPolicy(Qt::NoFocus);
    m_frame->layout()->addWidget(m_sheet.get());
    m_sheet->show();
    return false;
}

void CModifyClinicalItemDialog::OnOK()
{
    UpdateData(true);
    for (CClinicalPageBase* page : std::initializer_list<CClinicalPageBase*>{
             m_weightPage.get(), m_glucosePage.get(), m_otherPage.get()})
        if (!page->ValidatePage(true))
            return;
    EndDialog(mfc::IDOK);
}
