#include "exchangeui/XMLImportInstructionsDlg.h"

#include "app/UlvoApp.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "refdata/lookups/GroupTrees.h"
#include "refdata/records/TreeItemInfo.h"
#include "resources/resource.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kExportSearchMode = 5;
constexpr int kExportSearchLimit = 1000000;

// Each choice answers a letter of its own (the texts of the matching policy
// with their mnemonics).
const char* const kPolicyTexts[4] = {
    "Always replace the &database item with the imported item.",
    "Always leave the database item &unchanged.",
    "Use the &most recent of the two items.",
    "Ask &each time.",
};

CExportUserItemsDlg::GroupChooser& InstalledGroupChooser()
{
    static CExportUserItemsDlg::GroupChooser chooser;
    return chooser;
}

} // namespace

CXMLImportInstructionsDlg::CXMLImportInstructionsDlg(bool textMode, QWidget* parent)
    : CUlvoDialog(IDD_XML_IMPORT_INSTRUCTIONS, parent), m_textMode(textMode)
{
}

bool CXMLImportInstructionsDlg::SupportsPersons() const
{
    const CUlvoApp* app = GetUlvoApp();
    return app != nullptr && app->SupportsPersonDocuments();
}

bool CXMLImportInstructionsDlg::SupportsLabels() const
{
    const CUlvoApp* app = GetUlvoApp();
    return app == nullptr || app->SupportsLabelDocuments();
}

void CXMLImportInstructionsDlg::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    // Wide enough for the longest choice, as the 350-unit template is.
    setMinimumWidth(mfc::MapDialogRect(this, 0, 0, 300, 0).width());

    m_whichPrompt = new QLabel(QStringLiteral("Which items in the file should be imported?"), this);
    KORVANA_SET_ID(m_whichPrompt, IDC_IMPORT_WHICH_PROMPT);
    column->addWidget(m_whichPrompt);
    auto* which = new QButtonGroup(this);
    m_allItems = new QRadioButton(QStringLiteral("Import &all items in the file"), this);
    KORVANA_SET_ID(m_allItems, IDC_IMPORT_ALL_ITEMS);
    mfc::SetGroupStart(m_allItems);
    m_byType = new QRadioButton(QStringLiteral("Import by &type:"), this);
    KORVANA_SET_ID(m_byType, IDC_IMPORT_BY_TYPE);
    which->addButton(m_allItems, 0);
    which->addButton(m_byType, 1);
    column->addWidget(m_allItems);
    column->addWidget(m_byType);

    auto* types = new QGridLayout;
    types->setContentsMargins(mfc::MapDialogRect(this, 0, 0, 14, 0).width(), 0, 0, 0);
    const auto box = [this](const char* text, int id, const char* name) {
        auto* check = new QCheckBox(QString::fromLatin1(text), this);
        mfc::SetDlgCtrlID(check, id, name);
        connect(check, &QCheckBox::clicked, this, [this] { UpdateControls(); });
        return check;
    };
    m_recipesBox = box("&Recipes", IDC_IMPORT_RECIPES, "IDC_IMPORT_RECIPES");
    m_ingredientsBox = box("&Ingredients", IDC_IMPORT_INGREDIENTS, "IDC_IMPORT_INGREDIENTS");
    m_labelsBox = box("Advanced &Labels", IDC_IMPORT_LABELS, "IDC_IMPORT_LABELS");
    m_personsBox = box("&Persons", IDC_IMPORT_PERSONS, "IDC_IMPORT_PERSONS");
    types->addWidget(m_recipesBox, 0, 0);
    types->addWidget(m_ingredientsBox, 0, 1);
    // Persons take the place of labels when only persons are opened here.
    const bool personsInLabelsPlace = SupportsPersons() && !SupportsLabels();
    types->addWidget(m_labelsBox, 1, 0);
    types->addWidget(m_personsBox, 1, personsInLabelsPlace ? 0 : 1);
    types->setColumnStretch(2, 1);
    column->addLayout(types);

    m_headingsBox = new QCheckBox(QStringLiteral("&First line is field headings"), this);
    KORVANA_SET_ID(m_headingsBox, IDC_IMPORT_FIRST_LINE_HEADINGS);
    m_headingsBox->hide();
    column->addWidget(m_headingsBox);

    m_policyPrompt = new QLabel(
        QStringLiteral("If an item being imported matches an existing item in the database:"), this);
    KORVANA_SET_ID(m_policyPrompt, IDC_IMPORT_POLICY_PROMPT);
    column->addSpacing(mfc::MapDialogRect(this, 0, 0, 0, 4).height());
    column->addWidget(m_policyPrompt);
    auto* policy = new QButtonGroup(this);
    static const char* const kPolicyNames[4] = {"IDC_IMPORT_POLICY_REPLACE", "IDC_IMPORT_POLICY_LEAVE",
                                                "IDC_IMPORT_POLICY_RECENT", "IDC_IMPORT_POLICY_ASK"};
    for (int i = 0; i < 4; ++i) {
        m_policyButtons[i] = new QRadioButton(QString::fromLatin1(kPolicyTexts[i]), this);
        mfc::SetDlgCtrlID(m_policyButtons[i], IDC_IMPORT_POLICY_REPLACE + i, kPolicyNames[i]);
        policy->addButton(m_policyButtons[i], i);
        column->addWidget(m_policyButtons[i]);
    }
    mfc::SetGroupStart(m_policyButtons[0]);

    // The group choice of the export form.
    m_groupsBox = new QGroupBox(QStringLiteral("Search by Groups:"), this);
    KORVANA_SET_ID(m_groupsBox, IDC_EXPORT_GROUPS_BOX);
    auto* groups = new QVBoxLayout(m_groupsBox);
    auto* chosen = new QHBoxLayout;
    auto* combination = new QHBoxLayout;
    m_groupsEdit = new QLineEdit(m_groupsBox);
    m_groupsEdit->setReadOnly(true);
    KORVANA_SET_ID(m_groupsEdit, IDC_EXPORT_GROUPS_TEXT);
    m_select = new QPushButton(QStringLiteral("&Select..."), m_groupsBox);
    KORVANA_SET_ID(m_select, IDC_EXPORT_SELECT_GROUPS);
    m_clear = new QPushButton(QStringLiteral("&Clear"), m_groupsBox);
    KORVANA_SET_ID(m_clear, IDC_EXPORT_CLEAR_GROUPS);
    m_allGroups = new QRadioButton(QStringLiteral("Include ALL &groups (AND)"), m_groupsBox);
    KORVANA_SET_ID(m_allGroups, IDC_EXPORT_ALL_GROUPS);
    mfc::SetGroupStart(m_allGroups);
    m_anyGroup = new QRadioButton(QStringLiteral("Include A&NY group (OR)"), m_groupsBox);
    KORVANA_SET_ID(m_anyGroup, IDC_EXPORT_ANY_GROUP);
    auto* andOr = new QButtonGroup(this);
    andOr->addButton(m_allGroups, 0);
    andOr->addButton(m_anyGroup, 1);
    chosen->addWidget(m_groupsEdit, 1);
    chosen->addWidget(m_select);
    chosen->addWidget(m_clear);
    combination->addWidget(m_allGroups);
    combination->addWidget(m_anyGroup);
    combination->addStretch(1);
    groups->addLayout(chosen);
    groups->addLayout(combination);
    m_groupsBox->hide();
    column->addWidget(m_groupsBox);

    column->addStretch(1);
    column->addLayout(mfc::MakeOkCancelRow(this, QStringLiteral("OK"), &m_ok));

    connect(m_allItems, &QRadioButton::clicked, this, [this] { UpdateControls(); });
    connect(m_byType, &QRadioButton::clicked, this, [this] { UpdateControls(); });
}

bool CXMLImportInstructionsDlg::OnInitDialog()
{
    // The dialog always opens at all items; the policy keeps its preset.
    m_which = 0;
    CUlvoDialog::OnInitDialog();
    setWindowTitle(QStringLiteral("Import Instructions for %1").arg(QString::fromStdString(m_fileName)));
    if (m_textMode) {
        m_headingsBox->show();
        m_allItems->setEnabled(false);
        m_byType->setEnabled(false);
        m_recipesBox->setChecked(true);
    }
    m_personsBox->setVisible(SupportsPersons());
    m_labelsBox->setVisible(SupportsLabels());
    UpdateControls();
    return true;
}

void CXMLImportInstructionsDlg::UpdateControls()
{
    const bool byType = m_byType->isChecked() && !m_textMode;
    for (QCheckBox* box : {m_recipesBox, m_ingredientsBox, m_labelsBox, m_personsBox})
        box->setEnabled(byType);
    const bool anyType = m_recipesBox->isChecked() || m_ingredientsBox->isChecked() ||
                         (m_labelsBox->isChecked() && SupportsLabels()) ||
                         (m_personsBox->isChecked() && SupportsPersons());
    m_ok->setEnabled(m_textMode || m_allItems->isChecked() || anyType);
}

void CXMLImportInstructionsDlg::DoDataExchange(mfc::CDataExchange* exchange)
{
    mfc::DDX_Radio(exchange, IDC_IMPORT_ALL_ITEMS, m_which);
    mfc::DDX_Radio(exchange, IDC_IMPORT_POLICY_REPLACE, m_policy);
    mfc::DDX_Check(exchange, IDC_IMPORT_PERSONS, m_persons);
    mfc::DDX_Check(exchange, IDC_IMPORT_RECIPES, m_recipes);
    mfc::DDX_Check(exchange, IDC_IMPORT_INGREDIENTS, m_ingredients);
    mfc::DDX_Check(exchange, IDC_IMPORT_FIRST_LINE_HEADINGS, m_firstLineHeadings);
    mfc::DDX_Check(exchange, IDC_IMPORT_LABELS, m_labels);
}

void CXMLImportInstructionsDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    if (m_which == 0) {
        m_ingredients = 1;
        m_recipes = 1;
        m_persons = SupportsPersons() ? 1 : 0;
        m_labels = SupportsLabels() ? 1 : 0;
    } else {
        // A kind this program does not open is never taken, checked or not.
        if (!SupportsPersons())
            m_persons = 0;
        if (!SupportsLabels())
            m_labels = 0;
    }
    EndDialog(mfc::IDOK);
}

// ---- export form ------------------------------------------------------------

CExportUserItemsDlg::GroupChooser CExportUserItemsDlg::InstallGroupChooser(GroupChooser chooser)
{
    GroupChooser before = std::move(InstalledGroupChooser());
    InstalledGroupChooser() = std::move(chooser);
    return before;
}

CExportUserItemsDlg::CExportUserItemsDlg(QWidget* parent) : CXMLImportInstructionsDlg(false, parent)
{
    BeginMessageMap();
    OnCommand(IDC_EXPORT_SELECT_GROUPS, [this] { OnSelectGroups(); });
    OnCommand(IDC_EXPORT_CLEAR_GROUPS, [this] { OnClearGroups(); });
}

int CExportUserItemsDlg::GetTypeBits() const
{
    if (m_allItems->isChecked()) {
        int bits = kSearchRecipes | kSearchIngredients;
        if (SupportsPersons())
            bits |= kSearchPersons;
        if (SupportsLabels())
            bits |= kSearchLabels;
        return bits;
    }
    int bits = 0;
    if (m_recipesBox->isChecked())
        bits |= kSearchRecipes;
    if (m_ingredientsBox->isChecked())
        bits |= kSearchIngredients;
    if (m_personsBox->isChecked() && SupportsPersons())
        bits |= kSearchPersons;
    if (m_labelsBox->isChecked() && SupportsLabels())
        bits |= kSearchLabels;
    return bits;
}

bool CExportUserItemsDlg::OnInitDialog()
{
    CXMLImportInstructionsDlg::OnInitDialog();
    setWindowTitle(QStringLiteral("Export Instructions"));
    m_whichPrompt->setText(QStringLiteral("Which items in the database should be exported?"));
    m_allItems->setText(QStringLiteral("Export &all user items in the database."));
    m_byType->setText(QStringLiteral("Export by &type:"));
    m_policyPrompt->hide();
    for (QRadioButton* button : m_policyButtons)
        button->hide();
    InitSelectionCriteria(m_criteria, kExportSearchMode, GetTypeBits());
    m_criteria.SetSearchLimit(kExportSearchLimit);
    m_groupsBox->show();
    m_select->setEnabled(static_cast<bool>(InstalledGroupChooser()));
    RefreshGroups();
    adjustSize();
    return true;
}

void CExportUserItemsDlg::RefreshGroups()
{
    std::string text;
    const CLongVector& groups = m_criteria.GetIncludedGroups();
    for (int i = 0; i < groups.GetCount(); ++i) {
        const int key = groups.GetAt(i);
        const CTreeItemInfo* group = vdk::GetBaseFoodGroup(key);
        if (!text.empty())
            text += ", ";
        text += group != nullptr ? group->GetName() : "Group " + std::to_string(key);
    }
    m_groupsText = text;
    m_groupsRadio = m_criteria.GetORSearch() == 1 ? 1 : 0;
    m_groupsEdit->setText(QString::fromStdString(text));
    (m_groupsRadio == 1 ? m_anyGroup : m_allGroups)->setChecked(true);
}

void CExportUserItemsDlg::OnSelectGroups()
{
    const GroupChooser chooser = InstalledGroupChooser();
    if (!chooser)
        return;
    // The AND/OR choice made so far stays across the group choice.
    m_criteria.SetORSearch(m_anyGroup->isChecked() ? 1 : 0);
    CLongVector groups = m_criteria.GetIncludedGroups();
    if (chooser(this, GetTypeBits(), groups)) {
        m_criteria.SetIncludedGroups(groups);
        RefreshGroups();
    }
}

void CExportUserItemsDlg::OnClearGroups()
{
    m_criteria.SetORSearch(m_anyGroup->isChecked() ? 1 : 0);
    m_criteria.ClearIncludedGroups();
    RefreshGroups();
}

void CExportUserItemsDlg::DoDataExchange(mfc::CDataExchange* exchange)
{
    CXMLImportInstructionsDlg::DoDataExchange(exchange);
    mfc::DDX_Radio(exchange, IDC_EXPORT_ALL_GROUPS, m_groupsRadio);
}

void CExportUserItemsDlg::OnOK()
{
    const int bits = GetTypeBits();
    CXMLImportInstructionsDlg::OnOK();
    if (GetModalResult() != mfc::IDOK)
        return;
    m_criteria.ClearItemTypes();
    if ((bits & kSearchRecipes) != 0)
        m_criteria.AddItemType(2);
    if ((bits & kSearchIngredients) != 0)
        m_criteria.AddItemType(1);
    if ((bits & kSearchPersons) != 0)
        m_criteria.AddItemType(3);
    if ((bits & kSearchLabels) != 0)
        m_criteria.AddItemType(18);
    // The search follows the AND/OR choice the user made.
    m_criteria.SetORSearch(m_groupsRadio);
}
