/*
 * Asks for the names and details of groups, HACCP notes, allergens, suppliers, products and
 * nutrients in modal dialogs. Constructors take existing values into members, CreateControls
 * builds the widgets, OnInitDialog fills them from the members, and OnOK reads them back, checks
 * them and closes the dialog only when they pass. Nothing here writes to the database: the caller
 * reads the members through getters after DoModal has returned IDOK. Tree entries share one base
 * dialog, and suppliers and products another, with the derived classes supplying texts, ids and
 * extra controls.
 */
#include "dbadmin/ModifyDatabaseDialogs.h"

#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/MessageBox.h"
#include "refdata/lookups/LookupLists.h"
#include "resources/resource.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// Builds the explaining panel on the left of a dialog. Its width is given in dialog units, so it
// follows the font of the parent instead of being a fixed number of pixels.
QLabel* Hint(QWidget* parent, const std::string& text)
{
    auto* label = new QLabel(QString::fromStdString(text), parent);
    label->setWordWrap(true);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMargin(6);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setMinimumWidth(mfc::MapDialogRect(parent, 0, 0, 110, 0).width());
    return label;
}

std::string Text(const QLineEdit* edit)
{
    return edit->text().toStdString();
}

// Counts the UTF-16 units of a QString and not the bytes of the UTF-8 text. An accented letter
// such as é takes two bytes but counts as 1, so the length limits treat accented and plain letters
// alike.
int Length(const std::string& text)
{
    return static_cast<int>(QString::fromStdString(text).size());
}

} // namespace

// ---- CModifyTreeItemDialog ------------------------------------------------------------

CModifyTreeItemDialog::CModifyTreeItemDialog(const Texts& texts, bool canChooseType, const std::string* name,
                                             QWidget* parent)
    : CUlvoDialog(texts.templateId, parent), m_texts(texts), m_canChooseType(canChooseType)
{
    // A name pointer, even to an empty string, means an existing entry is edited; null means a new
    // one. This decides the caption and whether the type can be chosen.
    if (name != nullptr) {
        m_editing = true;
        m_name = *name;
    }
}

void CModifyTreeItemDialog::CreateControls()
{
    setWindowTitle(QString::fromLatin1(m_editing ? m_texts.editCaption : m_texts.newCaption));
    auto* outer = new QHBoxLayout(this);
    outer->addWidget(Hint(this, m_texts.hint));
    auto* right = new QVBoxLayout;
    auto* grid = new QGridLayout;
    auto* nameLabel = new QLabel(QStringLiteral("&Name:"), this);
    grid->addWidget(nameLabel, 0, 0);
    m_nameEdit = new QLineEdit(this);
    nameLabel->setBuddy(m_nameEdit);
    // The id is known only at run time here, so its name has to be picked by comparing; a new id
    // needs its own case, or it gets the name of the last alternative. The same holds for the
    // radio buttons below.
    mfc::SetDlgCtrlID(m_nameEdit, m_texts.nameId,
                      m_texts.nameId == IDC_MDB_NAME ? "IDC_MDB_NAME" : "IDC_MDB_ALLERGEN_NAME");
    // The field itself stops typing at the limit of the derived dialog, 150 for groups and 200 for
    // HACCP notes and allergens, so OnOK does not check the length.
    m_nameEdit->setMaxLength(m_texts.nameLimit);
    m_nameEdit->setMinimumWidth(mfc::MapDialogRect(this, 0, 0, 150, 0).width());
    grid->addWidget(m_nameEdit, 0, 1);
    auto* typeBox = new QGroupBox(QStringLiteral("Type:"), this);
    auto* typeRow = new QHBoxLayout(typeBox);
    m_folderRadio = new QRadioButton(typeBox);
    m_folderRadio->setIcon(QIcon::fromTheme(QStringLiteral("folder")));
    m_folderRadio->setIconSize(QSize(16, 16));
    // The radio button shows an icon without text, so a screen reader needs this name to announce
    // it.
    m_folderRadio->setAccessibleName(QStringLiteral("Folder"));
    m_folderLabel = new QLabel(QStringLiteral("Folder"), typeBox);
    m_itemRadio = new QRadioButton(QString::fromLatin1(m_texts.itemText), typeBox);
    const bool allergen = m_texts.folderRadioId == IDC_MDB_ALLERGEN_FOLDER;
    mfc::SetDlgCtrlID(m_folderRadio, m_texts.folderRadioId,
                      allergen ? "IDC_MDB_ALLERGEN_FOLDER" : "IDC_MDB_FOLDER");
    mfc::SetDlgCtrlID(m_folderLabel, IDC_MDB_FOLDER_LABEL, "IDC_MDB_FOLDER_LABEL");
    mfc::SetDlgCtrlID(m_itemRadio, m_texts.itemRadioId,
                      allergen ? "IDC_MDB_ALLERGEN_ITEM"
                               : (m_texts.itemRadioId == IDC_MDB_HACCP ? "IDC_MDB_HACCP" : "IDC_MDB_GROUP"));
    // The ids match m_typeChoice: 0 is a folder, 1 an item.
    auto* types = new QButtonGroup(this);
    types->addButton(m_folderRadio, 0);
    types->addButton(m_itemRadio, 1);
    typeRow->addWidget(m_folderRadio);
    typeRow->addWidget(m_folderLabel);
    typeRow->addSpacing(12);
    typeRow->addWidget(m_itemRadio);
    typeRow->addStretch(1);
    grid->addWidget(typeBox, 1, 0, 1, 2);
    // Rows 0 and 1 of the grid are taken, so a derived dialog adds its controls from row 2 on. It
    // must not use m_okButton there, as the button is created further down.
    AddExtraControls(grid);
    right->addLayout(grid);
    right->addStretch(1);
    right->addLayout(mfc::MakeOkCancelRow(this, QStringLiteral("OK"), &m_okButton));
    outer->addLayout(right, 1);
    // Connected after m_okButton exists, because UpdateOKButton uses it without a null check.
    connect(m_nameEdit, &QLineEdit::textChanged, this, [this] { UpdateOKButton(); });
}

bool CModifyTreeItemDialog::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    // An existing entry keeps its type, and a new one may have it fixed by the caller. The folder
    // label is a widget of its own and has to be greyed separately.
    if (m_editing || !m_canChooseType) {
        m_folderRadio->setEnabled(false);
        m_folderLabel->setEnabled(false);
        m_itemRadio->setEnabled(false);
    }
    // A new entry is an item unless the user picks Folder: typing a name and
    // pressing Enter most often means a group, HACCP note or allergen.
    m_typeChoice = 1;
    m_nameEdit->setText(QString::fromStdString(m_name));
    (m_typeChoice == 0 ? m_folderRadio : m_itemRadio)->setChecked(true);
    // Called directly because setText sends no textChanged when the text stays the same: for a new
    // entry the field goes from empty to empty, and OK would remain enabled.
    UpdateOKButton();
    m_nameEdit->setFocus();
    // False tells the framework that the focus has been set here; by the MFC convention, true
    // would let it choose the first control.
    return false;
}

void CModifyTreeItemDialog::UpdateOKButton()
{
    m_okButton->setEnabled(!m_nameEdit->text().isEmpty());
}

// Moves the focus one control further, and on the OK button accepts the dialog instead.
void CModifyTreeItemDialog::OnNextControl()
{
    if (focusWidget() == m_okButton) {
        OnOK();
    } else {
        focusNextChild();
    }
}

// Returning without EndDialog keeps the dialog open, so the user can correct the name. Derived
// dialogs do their own work first and then call this, since it may close the dialog.
void CModifyTreeItemDialog::OnOK()
{
    m_name = Text(m_nameEdit);
    m_typeChoice = m_folderRadio->isChecked() ? 0 : 1;
    if (m_name.empty()) {
        mfc::AfxMessageBox(m_texts.emptyNameMessage, mfc::MB_OK, this);
        return;
    }
    EndDialog(mfc::IDOK);
}

// ---- Groups, HACCP ------------------------------------------------------------------------

namespace {

std::string NameOf(const CTreeItemInfo* item)
{
    return item != nullptr ? item->GetName() : std::string();
}

} // namespace

CModifyGroupDialog::CModifyGroupDialog(bool canChooseType, const CTreeItemInfo* group, QWidget* parent)
    : CModifyTreeItemDialog({IDD_MDB_GROUP_DIALOG, IDC_MDB_NAME, IDC_MDB_FOLDER, IDC_MDB_GROUP, "&Group",
                             "New Group", "Edit Group", "Error in group data",
                             "Enter the Group folder or Group file name and select Folder or File. "
                             "User-added groups will appear in "
                             "blue.",
                             150},
                            canChooseType, nullptr, parent)
{
    // The base constructor got no name, so the editing state is set here in the same way. That is
    // early enough, because m_editing and m_name are read only when the controls are created and
    // filled.
    if (group != nullptr) {
        m_editing = true;
        m_name = NameOf(group);
    }
}

CModifyHACCPDialog::CModifyHACCPDialog(bool canChooseType, const std::string* name, QWidget* parent)
    : CModifyTreeItemDialog({IDD_MDB_HACCP_DIALOG, IDC_MDB_NAME, IDC_MDB_FOLDER, IDC_MDB_HACCP, "&HACCP",
                             "New HACCP", "Edit HACCP", "Error in keyword data",
                             "Enter the Group folder or Group file name and select Folder or File. "
                             "User-added groups will appear in "
                             "blue.",
                             200},
                            canChooseType, name, parent)
{
}

// ---- Allergens -----------------------------------------------------------------------------

CModifyDatabaseAllergensDialog::CModifyDatabaseAllergensDialog(bool canChooseType,
                                                               const CBaseFoodGroupInfo* allergen,
                                                               QWidget* parent)
    : CModifyTreeItemDialog(
          {IDD_MDB_ALLERGEN_DIALOG, IDC_MDB_ALLERGEN_NAME, IDC_MDB_ALLERGEN_FOLDER, IDC_MDB_ALLERGEN_ITEM,
           "&Allergen", "New Allergen", "Edit Allergen", "Error in keyword data",
           "Enter the Allergen folder or Allergen file name and select Folder or File.  Then add a "
           "name for the allergen for each of the languages listed to the right.\n\nUser-added "
           "Allergens will appear in blue.",
           200},
          canChooseType, nullptr, parent)
{
    // In this class m_texts is a map from language number to description; it hides the base member
    // of the same name, which holds the captions and ids. For a new allergen the map starts empty.
    if (allergen != nullptr) {
        m_editing = true;
        m_name = allergen->GetName();
        for (int language = 1; language <= 3; ++language) {
            m_texts[language] = allergen->GetAllergenDescription(language);
        }
    }
}

void CModifyDatabaseAllergensDialog::AddExtraControls(QGridLayout* grid)
{
    auto* box = new QGroupBox(QStringLiteral("Languages"), this);
    auto* column = new QVBoxLayout(box);
    m_languages = new QTreeWidget(box);
    KORVANA_SET_ID(m_languages, IDC_MDB_LANGUAGES);
    m_languages->setRootIsDecorated(false);
    m_languages->setColumnCount(2);
    m_languages->setHeaderLabels({QStringLiteral("Language"), QStringLiteral("Description")});
    m_languages->header()->resizeSection(0, 80);
    m_languages->header()->resizeSection(1, 200);
    m_languages->setMinimumHeight(mfc::MapDialogRect(this, 0, 0, 0, 50).height());
    // The horizontal scroll bar is off, so both columns must fit: with a frame 1 pixel wide the
    // minimum is 80 + 200 + 2 + 4 = 286 pixels. Change this sum together with the section sizes
    // above.
    m_languages->setMinimumWidth(80 + 200 + 2 * m_languages->frameWidth() + 4);
    m_languages->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(m_languages);
    m_editButton = new QPushButton(QStringLiteral("&Edit"), box);
    KORVANA_SET_ID(m_editButton, IDC_MDB_LANGUAGE_EDIT);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_editButton);
    column->addLayout(row);
    grid->addWidget(box, 2, 0, 1, 2);
    connect(m_editButton, &QPushButton::clicked, this, [this] { OnEditDescription(); });
    connect(m_languages, &QTreeWidget::itemSelectionChanged, this,
            [this] { m_editButton->setEnabled(m_languages->currentItem() != nullptr); });
    connect(m_languages, &QTreeWidget::itemDoubleClicked, this, [this] { OnEditDescription(); });
}

// The base fills the name and sets the focus first; its result is passed on, because filling the
// list does not move the focus.
bool CModifyDatabaseAllergensDialog::OnInitDialog()
{
    const bool focus = CModifyTreeItemDialog::OnInitDialog();
    FillLanguageList();
    return focus;
}

// English, language 1, has no row because its text is the name. A language without a text gets an
// empty entry in the map and an empty second column.
void CModifyDatabaseAllergensDialog::FillLanguageList()
{
    m_languages->clear();
    for (const auto& [language, name] : {std::pair{2, "French"}, std::pair{3, "Spanish"}}) {
        auto* row = new QTreeWidgetItem(m_languages);
        row->setText(0, QString::fromLatin1(name));
        row->setText(1, QString::fromStdString(m_texts[language]));
        // The number travels with the row, so OnEditDescription does not depend on the row order
        // or on the displayed name.
        row->setData(0, Qt::UserRole, language);
    }
    // Selecting the first row gives the Edit button something to work on from the start.
    m_languages->setCurrentItem(m_languages->topLevelItem(0));
}

// Works on the current row, for the button and for a double click alike. An accepted text goes
// into both the map and the row, so the list shows what GetLanguageText returns; on Cancel both
// stay as they were.
void CModifyDatabaseAllergensDialog::OnEditDescription()
{
    QTreeWidgetItem* row = m_languages->currentItem();
    if (row == nullptr) {
        return;
    }
    const int language = row->data(0, Qt::UserRole).toInt();
    dbadmin::CEditAllergenDescriptionDialog dialog(row->text(0).toStdString(), m_texts[language], this);
    if (dialog.DoModal() == mfc::IDOK) {
        m_texts[language] = dialog.GetText();
        row->setText(1, QString::fromStdString(dialog.GetText()));
    }
}

// Looks up with find because the method is const and must not add entries; a language without a
// text gives an empty string.
std::string CModifyDatabaseAllergensDialog::GetLanguageText(int language) const
{
    const auto found = m_texts.find(language);
    return found != m_texts.end() ? found->second : std::string();
}

// The name must be copied before the base call, which may close the dialog. After typing "Sesame",
// GetLanguageText(1) returns "Sesame" too. An empty name leaves the English text alone, and the
// base then refuses it.
void CModifyDatabaseAllergensDialog::OnOK()
{
    const std::string name = Text(m_nameEdit);
    if (!name.empty()) {
        // The English text is the name.
        m_texts[1] = name;
    }
    CModifyTreeItemDialog::OnOK();
}

namespace dbadmin {

CEditAllergenDescriptionDialog::CEditAllergenDescriptionDialog(const std::string& language,
                                                               const std::string& text, QWidget* parent)
    : CUlvoDialog(IDD_MDB_ALLERGEN_TEXT_DIALOG, parent), m_language(language), m_text(text)
{
}

void CEditAllergenDescriptionDialog::CreateControls()
{
    setWindowTitle(QStringLiteral("Edit Allergen Description"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(
        new QLabel(QString::fromStdString("Edit the Description for the " + m_language + " language"), this));
    m_edit = new QLineEdit(this);
    KORVANA_SET_ID(m_edit, IDC_MDB_ALLERGEN_TEXT);
    m_edit->setMinimumWidth(mfc::MapDialogRect(this, 0, 0, 200, 0).width());
    column->addWidget(m_edit);
    column->addLayout(mfc::MakeOkCancelRow(this));
}

bool CEditAllergenDescriptionDialog::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    m_edit->setText(QString::fromStdString(m_text));
    m_edit->setFocus();
    return false;
}

// Trimming serves the check only: three blanks are refused, while " Lait " is kept with its
// blanks. On a refusal m_text still holds the old description.
void CEditAllergenDescriptionDialog::OnOK()
{
    if (m_edit->text().trimmed().isEmpty()) {
        mfc::AfxMessageBox("Must supply a description", mfc::MB_OK, this);
        return;
    }
    m_text = Text(m_edit);
    EndDialog(mfc::IDOK);
}

} // namespace dbadmin

// ---- Suppliers, products --------------------------------------------------------------------

CModifyNameDialog::CModifyNameDialog(int templateId, const std::string& caption, const std::string& hint,
                                     const std::string& emptyMessage, const std::string& name,
                                     QWidget* parent)
    : CUlvoDialog(templateId, parent), m_caption(caption), m_hint(hint), m_emptyMessage(emptyMessage),
      m_name(name)
{
}

void CModifyNameDialog::CreateControls()
{
    setWindowTitle(QString::fromStdString(m_caption));
    auto* outer = new QHBoxLayout(this);
    outer->addWidget(Hint(this, m_hint));
    auto* right = new QVBoxLayout;
    auto* row = new QHBoxLayout;
    auto* nameLabel = new QLabel(QStringLiteral("&Name:"), this);
    row->addWidget(nameLabel);
    m_nameEdit = new QLineEdit(this);
    nameLabel->setBuddy(m_nameEdit);
    KORVANA_SET_ID(m_nameEdit, IDC_MDB_NAME);
    m_nameEdit->setMinimumWidth(mfc::MapDialogRect(this, 0, 0, 150, 0).width());
    row->addWidget(m_nameEdit, 1);
    right->addLayout(row);
    right->addStretch(1);
    right->addLayout(mfc::MakeOkCancelRow(this, QStringLiteral("OK"), &m_okButton));
    outer->addLayout(right, 1);
    connect(m_nameEdit, &QLineEdit::textChanged, this, [this] { UpdateOKButton(); });
}

// The explicit UpdateOKButton is needed for a new record, where setting an empty text on an empty
// field sends no signal.
bool CModifyNameDialog::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    m_nameEdit->setText(QString::fromStdString(m_name));
    UpdateOKButton();
    m_nameEdit->setFocus();
    return false;
}

// Blanks are enough to enable OK; OnOK is the one that refuses them, with a message that explains
// why.
void CModifyNameDialog::UpdateOKButton()
{
    m_okButton->setEnabled(!m_nameEdit->text().isEmpty());
}

// The name is stored as typed, blanks at its ends included. It is taken before the check, so
// callers may rely on it only after IDOK.
void CModifyNameDialog::OnOK()
{
    m_name = Text(m_nameEdit);
    // A name of blanks only names nothing, as for every other record; the
    // message says so.
    if (m_nameEdit->text().trimmed().isEmpty()) {
        mfc::AfxMessageBox(m_emptyMessage + ": the name is empty or holds only blanks.", mfc::MB_OK, this);
        return;
    }
    EndDialog(mfc::IDOK);
}

// A null name means a new supplier with an empty field, otherwise the given name is edited; the
// pointer is read only during construction.
CModifySupplierDialog::CModifySupplierDialog(const std::string* name, QWidget* parent)
    : CModifyNameDialog(IDD_MDB_SUPPLIER_DIALOG, name != nullptr ? "Edit Supplier" : "New Supplier",
                        "Enter Supplier name and click OK.", "Error in supplier data",
                        name != nullptr ? *name : std::string(), parent)
{
}

// Follows the same rule as the supplier dialog: null creates, a name edits.
CModifyProductDialog::CModifyProductDialog(const std::string* name, QWidget* parent)
    : CModifyNameDialog(IDD_MDB_PRODUCT_DIALOG, name != nullptr ? "Edit Product" : "New Product",
                        "Enter Product name and click OK.", "Error in product data",
                        name != nullptr ? *name : std::string(), parent)
{
}

// ---- Nutrients -------------------------------------------------------------------------------

CModifyNutrientDialog::CModifyNutrientDialog(const CNutrientInfo* nutrient, QWidget* parent)
    : CUlvoDialog(IDD_MDB_NUTRIENT_DIALOG, parent),
      m_caption(nutrient != nullptr ? "Edit Nutrient" : "New Nutrient")
{
    // For a new nutrient the members keep their initial values, and OnInitDialog shows those.
    if (nutrient != nullptr) {
        m_name = nutrient->GetName();
        m_abbreviatedName = nutrient->GetAbbreviatedName();
        m_unit = nutrient->GetUnitOfMeasure();
        m_categoryKey = nutrient->GetPrimaryGroup();
    }
}

void CModifyNutrientDialog::CreateControls()
{
    setWindowTitle(QString::fromStdString(m_caption));
    auto* outer = new QHBoxLayout(this);
    outer->addWidget(Hint(this, "Enter user defined nutrient fields."));
    auto* right = new QVBoxLayout;
    auto* grid = new QGridLayout;
    m_nameEdit = new QLineEdit(this);
    KORVANA_SET_ID(m_nameEdit, IDC_MDB_NAME);
    m_abbreviationEdit = new QLineEdit(this);
    KORVANA_SET_ID(m_abbreviationEdit, IDC_MDB_ABBREVIATED_NAME);
    m_unitEdit = new QLineEdit(this);
    KORVANA_SET_ID(m_unitEdit, IDC_MDB_MEASURE);
    m_category = new QComboBox(this);
    KORVANA_SET_ID(m_category, IDC_MDB_CATEGORY);
    // Each label is paired with its control, so the buddy for the keyboard shortcut and the grid
    // row come from one place. The order matches the creation order above, which Qt uses for the
    // Tab key; keep the two in step.
    const struct
    {
        const char* label;
        QWidget* control;
    } rows[] = {{"&Full Name:", m_nameEdit},
                {"&Abbreviated Name:", m_abbreviationEdit},
                {"&Measure:", m_unitEdit},
                {"&Category:", m_category}};
    int line = 0;
    for (const auto& row : rows) {
        auto* label = new QLabel(QString::fromLatin1(row.label), this);
        label->setBuddy(row.control);
        grid->addWidget(label, line, 0);
        grid->addWidget(row.control, line, 1);
        ++line;
    }
    m_nameEdit->setMinimumWidth(mfc::MapDialogRect(this, 0, 0, 150, 0).width());
    right->addLayout(grid);
    right->addStretch(1);
    right->addLayout(mfc::MakeOkCancelRow(this));
    outer->addLayout(right, 1);
}

bool CModifyNutrientDialog::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    m_nameEdit->setText(QString::fromStdString(m_name));
    m_abbreviationEdit->setText(QString::fromStdString(m_abbreviatedName));
    m_unitEdit->setText(QString::fromStdString(m_unit));
    m_nameEdit->setFocus();
    // Sorted by name, as a sorted list keeps them.
    std::vector<CNutrientCategoryInfo> categories;
    for (int i = 0; i < vdk::GetNutrientCategoryCount(); ++i) {
        categories.push_back(vdk::GetNutrientCategoryInfoAt(i));
    }
    // The comparison goes by bytes, so capitals come before small letters: "Zinc" sorts before
    // "acids".
    std::sort(categories.begin(), categories.end(),
              [](const CNutrientCategoryInfo& a, const CNutrientCategoryInfo& b) {
                  return a.GetName() < b.GetName();
              });
    m_category->clear();
    for (const CNutrientCategoryInfo& category : categories) {
        // The key is stored with the entry, because after sorting the position in the box says
        // nothing about the category.
        m_category->addItem(QString::fromStdString(category.GetName()), category.GetKey());
    }
    // When no category has the key, findData gives -1 and nothing is selected;
    // ValidateNutrientData then refuses OK until the user picks one.
    m_category->setCurrentIndex(m_category->findData(m_categoryKey));
    return false;
}

// Takes the three texts only. The category is left to ValidateNutrientData, which first has to
// make sure that one is selected.
void CModifyNutrientDialog::TakeControls()
{
    m_name = Text(m_nameEdit);
    m_abbreviatedName = Text(m_abbreviationEdit);
    m_unit = Text(m_unitEdit);
}

// Reads the controls and stops at the first rule broken. The name needs 1 to 50 characters and the
// abbreviation 1 to 15; the unit may be empty and have at most 4, so "mg" passes and "grams" does
// not. The texts are already in the members when a check fails, but the category key is taken only
// after all checks have passed.
bool CModifyNutrientDialog::ValidateNutrientData()
{
    TakeControls();
    if (m_name.empty() || Length(m_name) > 50) {
        mfc::AfxMessageBox("Name is empty or too long", mfc::MB_OK, this);
        return false;
    }
    if (m_abbreviatedName.empty() || Length(m_abbreviatedName) > 15) {
        mfc::AfxMessageBox("Abbreviated name is empty too long", mfc::MB_OK, this);
        return false;
    }
    if (Length(m_unit) >= 5) {
        mfc::AfxMessageBox("Unit of measure is too long", mfc::MB_OK, this);
        return false;
    }
    // No message appears here; the general one in OnOK is all the user sees for a missing
    // category.
    if (m_category->currentIndex() < 0) {
        return false;
    }
    m_categoryKey = m_category->currentData().toInt();
    return true;
}

// On a failure the dialog stays open with the input intact. This message follows the specific one,
// if the validation has shown any.
void CModifyNutrientDialog::OnOK()
{
    if (!ValidateNutrientData()) {
        mfc::AfxMessageBox("Error in nutrient data", mfc::MB_OK, this);
        return;
    }
    EndDialog(mfc::IDOK);
}
