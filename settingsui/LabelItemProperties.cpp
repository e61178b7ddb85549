/*
 * Edits one label item through a copy: the item's values are loaded into dialog members and
 * language pages, and OK alone writes them back. OnInitDialog fills those members first, then
 * builds the tabs inside the placeholder that CreateControls left empty, and last pushes the
 * members into the controls. OnOK goes the other way, checks the amount and stops before the first
 * setter if it is refused. IsLanguageShown decides at loading, at tab building and at saving, so
 * its answer must stay the same while the dialog is open.
 */
#include "settingsui/LabelItemProperties.h"

#include "app/ControlHelpers.h"
#include "editors/ServingInfoPages.h"
#include "foundation/types/Codes.h"
#include "foundation/types/MeasuredQuantity.h"
#include "foundation/types/Quantity.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/label/LabelItem.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/PropertySheet.h"
#include "resources/resource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kLanguageCaptions[3] = {10043, 10044, 10045};
}

const char* const CLabelItemProperties::kServingSizeInvalidText = "The serving size is invalid.";

CLabelItemProperties::CLabelItemProperties(CLabelInterface* label, CLabelItemInterface* item, QWidget* parent)
    : CUlvoDialog(IDD_LABEL_ITEM_PROPERTIES, parent), m_label(label), m_item(item)
{
    setWindowTitle(QStringLiteral("Label Item Properties"));
    // A page is made for all three languages, even those without a tab, so code that indexes
    // m_pages needs no null test.
    for (int i = 0; i < 3; ++i)
        m_pages[i] = std::make_unique<CServingInfoLanguagePage>(false, kLanguageCaptions[i]);
}

CLabelItemProperties::~CLabelItemProperties()
{
    // The sheet goes before the pages it shows.
    if (m_sheet) {
        while (m_sheet->GetPageCount() > 0)
            m_sheet->RemovePage(m_sheet->GetPage(0));
        // The pages are this dialog's, not children the sheet deletes.
        for (auto& page : m_pages)
            page->setParent(nullptr);
        // The sheet is also a child widget of m_placeholder. Deleting it here takes it off that
        // parent, so Qt's later deletion of the children does not reach it a second time.
        m_sheet.reset();
    }
}

bool CLabelItemProperties::IsLanguageShown(int language) const
{
    if (language == 1)
        return true;
    // This test comes before the country, so without a label a country given through SetCountry
    // has no effect.
    if (m_label == nullptr)
        return false;
    // A country of 0 or more from SetCountry wins; the initial -1 asks the label.
    if (language == 2)
        return (m_country >= 0 ? m_country : m_label->GetCountry()) == ulvo::kCountryCanada;
    return language == 3;
}

CServingInfoLanguagePage* CLabelItemProperties::GetLanguagePage(int language) const
{
    // Languages count from 1: 1 gives m_pages[0], while 0 or 4 gives null. A page comes back even
    // when its language has no tab.
    return language >= 1 && language <= 3 ? m_pages[language - 1].get() : nullptr;
}

void CLabelItemProperties::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* serving = new QGroupBox(QStringLiteral("Serving Size"), this);
    auto* form = new QFormLayout(serving);
    m_overrideBox = new QCheckBox(QStringLiteral("Override Recipe Serving Size"), serving);
    // DoDataExchange finds the controls by the ids set here, so both must name the same ones.
    KORVANA_SET_ID(m_overrideBox, IDC_LIP_OVERRIDE);
    form->addRow(m_overrideBox);
    m_quantityEdit = new QLineEdit(serving);
    KORVANA_SET_ID(m_quantityEdit, IDC_LIP_QUANTITY);
    form->addRow(QStringLiteral("Quantity:"), m_quantityEdit);
    m_measures = new QComboBox(serving);
    KORVANA_SET_ID(m_measures, IDC_LIP_MEASURE);
    form->addRow(QStringLiteral("Measure:"), m_measures);
    m_hideBox = new QCheckBox(QStringLiteral("Hide Gram Weight"), serving);
    KORVANA_SET_ID(m_hideBox, IDC_LIP_HIDE_GRAM_WEIGHT);
    form->addRow(m_hideBox);
    layout->addWidget(serving);
    m_placeholder = new QWidget(this);
    KORVANA_SET_ID(m_placeholder, IDC_LIP_LANGUAGES);
    // OnInitDialog adds the sheet to this layout, so it has to exist by then, though it is still
    // empty here.
    auto* tabs = new QVBoxLayout(m_placeholder);
    tabs->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_placeholder, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    mfc::SetDlgCtrlID(buttons->button(QDialogButtonBox::Ok), mfc::IDOK, "IDOK");
    mfc::SetDlgCtrlID(buttons->button(QDialogButtonBox::Cancel), mfc::IDCANCEL, "IDCANCEL");
    // OK and Cancel reach OnOK and OnCancel through their ids (the dialog
    // base connects them): a second connection here ran OnOK twice.
    layout->addWidget(buttons);
    connect(m_overrideBox, &QCheckBox::toggled, this, [this] { OnOverrideChanged(); });
}

void CLabelItemProperties::DoDataExchange(mfc::CDataExchange* exchange)
{
    // The measure is not listed: OnInitDialog fills the combo box and OnOK reads its item data
    // directly.
    mfc::DDX_Check(exchange, IDC_LIP_OVERRIDE, m_override);
    mfc::DDX_Text(exchange, IDC_LIP_QUANTITY, m_quantity);
    mfc::DDX_Check(exchange, IDC_LIP_HIDE_GRAM_WEIGHT, m_hideGramWeight);
}

bool CLabelItemProperties::OnInitDialog()
{
    for (int language = 1; language <= 3; ++language) {
        if (!IsLanguageShown(language) || m_item == nullptr)
            continue;
        CServingInfoLanguagePage& page = *m_pages[language - 1];
        page.m_servingSize = m_item->GetServingSize(language);
        page.m_servingsPerContainer = m_item->GetServingsPerContainer(language);
        page.m_alternateHeading = m_item->GetAlternateHeading(language);
    }
    if (m_item != nullptr) {
        m_override = m_item->GetOverrideRecipeSettings() ? 1 : 0;
        m_hideGramWeight = m_item->GetHideServingSizeGramWeight() ? 1 : 0;
        m_quantity = m_item->GetAmount().GetQuantityText();
    }
    CUlvoDialog::OnInitDialog();
    FillMeasureComboBox(m_measures, 1, m_item != nullptr ? m_item->GetAmountMeasureKey() : 0, -1);
    m_sheet = std::make_unique<mfc::CPropertySheet>(std::string(), m_placeholder);
    // Tabs close up over a missing language: on a label outside Canada Spanish is the second tab,
    // so a tab's position is no language number.
    for (int language = 1; language <= 3; ++language)
        if (IsLanguageShown(language))
            m_sheet->AddPage(m_pages[language - 1].get());
    m_sheet->Create(0, m_placeholder);
    // The dialog's own OK and Cancel end it: the embedded sheet shows only its
    // tabs (its own OK ended the sheet alone and left the dialog blank).
    for (int button = mfc::PSBTN_BACK; button <= mfc::PSBTN_CANCEL; ++button)
        if (QPushButton* own = m_sheet->GetButton(button))
            own->hide();
    m_placeholder->layout()->addWidget(m_sheet.get());
    m_sheet->show();
    UpdateData(false);
    // Qt sends toggled only when the state changes, so a box that stays unticked would leave both
    // fields enabled without this call.
    OnOverrideChanged();
    return true;
}

void CLabelItemProperties::OnOverrideChanged()
{
    const bool on = m_overrideBox->isChecked();
    m_override = on ? 1 : 0;
    m_quantityEdit->setEnabled(on);
    m_measures->setEnabled(on);
}

void CLabelItemProperties::OnOK()
{
    UpdateData(true);
    const int measure = m_measures->currentIndex() >= 0 ? m_measures->currentData().toInt() : 0;
    CQuantity quantity;
    quantity.SetText(m_quantity);
    const CMeasuredQuantity amount(quantity, measure);
    // The item keeps its old amount when it cannot take the new one, while the
    // switch says the label uses what was typed: the user is told and stays here.
    if (m_item != nullptr && m_override != 0 && !amount.IsValid()) {
        mfc::AfxMessageBox(kServingSizeInvalidText, mfc::MB_OK | mfc::MB_ICONWARNING, this);
        m_quantityEdit->setFocus();
        m_quantityEdit->selectAll();
        return;
    }
    if (m_item != nullptr) {
        for (int language = 1; language <= 3; ++language) {
            // A hidden language was not loaded either, so writing its page would replace the
            // item's texts with whatever the page started with.
            if (!IsLanguageShown(language))
                continue;
            CServingInfoLanguagePage& page = *m_pages[language - 1];
            // A page without its window has no controls to read; its members still hold what
            // OnInitDialog loaded.
            if (page.IsWindowCreated())
                page.UpdateData(true);
            m_item->SetServingSize(page.m_servingSize, language);
            m_item->SetServingsPerContainer(page.m_servingsPerContainer, language);
            m_item->SetAlternateHeading(page.m_alternateHeading, language);
        }
        m_item->SetHideServingSizeGramWeight(m_hideGramWeight != 0);
        m_item->SetOverrideRecipeSettings(m_override != 0);
        m_item->SetAmount(amount);
        // Comes after the setters so that it runs on the new switch and amount.
        m_item->ScaleToServing();
    }
    EndDialog(mfc::IDOK);
}
