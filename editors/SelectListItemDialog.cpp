/*
 * Lets the user pick one line of a list and hands back the integer key stored with that line. The
 * base dialog owns the list widget and the selection; subclasses decide which lines go in. The
 * product picker fills itself from the program-wide list, and its New button runs a fixed chain:
 * ask a name, open a connection, save, load the program-wide list again, refill and select the new
 * line. The supplier picker reuses that chain and replaces only its steps and texts through
 * virtual methods. Failures go to the application's shared error handler or to a message box.
 */
#include "editors/SelectListItemDialog.h"

#include "editors/FoodPageServices.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/errors/ErrorHandler.h"
#include "foundation/services/ApplicationServices.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "refdata/lookups/LookupLists.h"
#include "resources/StringTable.h"
#include "resources/resource.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace {

// Keys from this value up are drawn in the colour of user-added entries: 1999999 looks like any
// other line, 2000000 is blue.
constexpr int kUserAddedKey = 2000000;

// Works on the one error handler the whole application shares, so the text is added to what that
// handler already holds. Callers pass an empty message when it has been told the cause before.
void ReportFailure(const std::string& action, const std::string& message, const std::string& details)
{
    CErrorHandler& errors = GetApplicationServices().GetErrorHandler();
    errors.SetFailedAction(action);
    errors.AddText(message);
    errors.AddDetails(details);
    errors.DisplayError(1);
}

} // namespace

// ---- CSelectListItemDialog ---------------------------------------------------

CSelectListItemDialog::CSelectListItemDialog(QWidget* parent) : CUlvoDialog(IDD_SELECT_LIST_ITEM, 0, parent)
{
    setWindowTitle(QStringLiteral("Add Available Yields"));
}

void CSelectListItemDialog::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    KORVANA_SET_ID(m_list, IDC_SELECT_LIST_ITEMS);
    const QRect size = mfc::MapDialogRect(this, 0, 0, 186, 110);
    m_list->setMinimumSize(size.width() - 20, size.height());
    column->addWidget(m_list, 1);
    QPushButton* ok = nullptr;
    QHBoxLayout* buttons = mfc::MakeOkCancelRow(this, QStringLiteral("OK"), &ok);
    // Every picker gets this button, but hidden; a subclass that overrides OnNewItem calls
    // ShowNewButton to offer it.
    m_new = new QPushButton(QStringLiteral("New..."), this);
    KORVANA_SET_ID(m_new, IDC_SELECT_LIST_NEW);
    // Without this, Enter could press New instead of OK.
    m_new->setAutoDefault(false);
    m_new->hide();
    buttons->insertWidget(0, m_new);
    column->addLayout(buttons);
    // Goes through the virtual OnOK, so a double click and the OK button take the same path.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
    connect(m_new, &QPushButton::clicked, this, [this] { OnNewItem(); });
}

void CSelectListItemDialog::ShowNewButton()
{
    m_new->show();
}

// A negative position appends, any other inserts before that row. The key travels in Qt::UserRole,
// where OnOK reads it back, and the list widget owns the entry once it is added.
void CSelectListItemDialog::AddEntry(const std::string& text, int data, bool userAdded, int at)
{
    auto* entry = new QListWidgetItem(QString::fromStdString(text));
    entry->setData(Qt::UserRole, data);
    if (userAdded)
        entry->setForeground(QColor(0, 0, 198));
    if (at < 0)
        m_list->addItem(entry);
    else
        m_list->insertItem(at, entry);
}

void CSelectListItemDialog::OnOK()
{
    // In a QListWidget the current line need not be selected, so both are tested. If either fails,
    // m_selected is left alone and the dialog still closes with IDOK; callers must be ready for
    // -1.
    if (QListWidgetItem* entry = m_list->currentItem(); entry != nullptr && entry->isSelected())
        m_selected = entry->data(Qt::UserRole).toInt();
    EndDialog(mfc::IDOK);
}

// ---- CSelectYieldsDialog -----------------------------------------------------

bool CSelectYieldsDialog::OnInitDialog()
{
    CSelectListItemDialog::OnInitDialog();
    setWindowTitle(QStringLiteral("Add Available Yields"));
    // Each yield is compared with the yield key of each property of the food, and one match leaves
    // it out. A food must be set before the dialog is shown; with none, no yield counts as held
    // and all the named ones are offered.
    for (int i = 0; i < vdk::GetYieldInfoCount(); ++i) {
        const CYieldInfo yield = vdk::GetYieldInfoAt(i);
        bool held = false;
        for (int p = 0; m_food != nullptr && p < m_food->GetPropertyCount(); ++p)
            held = held || m_food->GetPropertyAt(p)->GetYieldKey() == yield.GetKey();
        if (held || yield.GetName().empty())
            continue;
        AddEntry(yield.GetName(), yield.GetKey());
    }
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    return true;
}

// ---- CNewLookupEntryDialog ---------------------------------------------------

CNewLookupEntryDialog::CNewLookupEntryDialog(int templateId, std::string caption, std::string prompt,
                                             QWidget* parent)
    : CUlvoDialog(templateId, 0, parent), m_caption(std::move(caption)), m_prompt(std::move(prompt))
{
    setWindowTitle(QString::fromStdString(m_caption));
}

void CNewLookupEntryDialog::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QString::fromStdString(m_prompt), this));
    auto* row = new QHBoxLayout;
    // The field is kept in no member: its text reaches m_name only through its control id in
    // DoDataExchange.
    auto* edit = new QLineEdit(this);
    KORVANA_SET_ID(edit, IDC_NEW_ENTRY_NAME);
    edit->setMaxLength(60);
    edit->setMinimumWidth(mfc::MapDialogRect(this, 0, 0, 160, 0).width());
    auto* label = new QLabel(QStringLiteral("&Name:"), this);
    label->setBuddy(edit);
    row->addWidget(label);
    row->addWidget(edit, 1);
    column->addLayout(row);
    column->addLayout(mfc::MakeOkCancelRow(this));
}

void CNewLookupEntryDialog::DoDataExchange(mfc::CDataExchange* dx)
{
    mfc::DDX_Text(dx, IDC_NEW_ENTRY_NAME, m_name);
}

// Closes only with a name that has something in it, stored without outer blanks, so after IDOK
// GetName() is never empty. "  Rye " becomes "Rye"; blanks alone bring the message and leave the
// dialog open.
void CNewLookupEntryDialog::OnOK()
{
    if (!UpdateData(true))
        return;
    // A name of blanks names nothing.
    const QString trimmed = QString::fromStdString(m_name).trimmed();
    if (trimmed.isEmpty()) {
        mfc::AfxMessageBox("Name is empty.", mfc::MB_ICONWARNING, this);
        return;
    }
    m_name = trimmed.toStdString();
    EndDialog(mfc::IDOK);
}

// ---- CSelectProductDialog ----------------------------------------------------

bool CSelectProductDialog::OnInitDialog()
{
    // The lines come from the list in memory; nothing is read from the database here.
    // ReadCurrentList has to run before the dialog is shown if the lines must be current.
    CSelectListItemDialog::OnInitDialog();
    setWindowTitle(QString::fromStdString(Caption()));
    ShowNewButton();
    // An empty name selects nothing, since FillRecords skips records without a name before it
    // compares.
    FillList({});
    // Row 0 is normally the "<NONE>" line, so the start is one below it. With fewer than two lines
    // no row is set.
    if (m_list->count() > 1)
        m_list->setCurrentRow(1);
    m_list->setFocus();
    return false;
}

int CSelectProductDialog::FillList(const std::string& nameToSelect)
{
    std::vector<std::pair<int, std::string>> records;
    for (int i = 0; i < vdk::GetProductCount(); ++i) {
        const CProductInfo record = vdk::GetProductInfoAt(i);
        records.emplace_back(record.GetKey(), record.GetName());
    }
    return FillRecords(records, nameToSelect);
}

// Traced with (5, "A"), (0, "None"), (2000001, "B") and "A" to select: "A" is appended at row 0,
// "<NONE>" is inserted above it, "B" follows in blue, and the result is 1.
int CSelectProductDialog::FillRecords(const std::vector<std::pair<int, std::string>>& records,
                                      const std::string& nameToSelect)
{
    m_list->clear();
    // The last record of the name in the loaded order; the key-0 record's
    // line is moved to the top.
    const QListWidgetItem* found = nullptr;
    for (const auto& [key, name] : records) {
        if (name.empty())
            continue;
        const bool none = key == 0;
        AddEntry(none ? "<NONE>" : name, key, key >= kUserAddedKey, none ? 0 : -1);
        // Compares the record's own name, not the "<NONE>" shown in its place.
        if (name == nameToSelect)
            found = none ? m_list->item(0) : m_list->item(m_list->count() - 1);
    }
    return found != nullptr ? m_list->row(found) : -1;
}

bool CSelectProductDialog::AskName(std::string& name)
{
    CNewLookupEntryDialog entry(IDD_NEW_PRODUCT, "New Product", "Enter Product name and click OK.");
    if (entry.DoModal() != mfc::IDOK)
        return false;
    name = entry.GetName();
    return true;
}

int CSelectProductDialog::SaveNew(const std::string& name, _ConnectionPtr connection)
{
    // The record has no key of its own yet and is built with -1.
    CProductInfo record(-1, name);
    std::string error;
    const int result = record.SaveToDB(connection, error);
    if (result != 0)
        ReportFailure("Save product code.", "to SaveProduct ", error);
    return result;
}

// Replaces the program-wide list only; the lines on screen change when FillList runs afterwards.
bool CSelectProductDialog::Reload(_ConnectionPtr connection)
{
    std::string error;
    if (vdk::LoadProductList(connection, error))
        return true;
    TellReadFailure(connection, error);
    return false;
}

void CSelectProductDialog::TellReadFailure(_ConnectionPtr connection, const std::string& error)
{
    // The database being out of reach goes to the error handler with the details. Any other
    // failure shows the picker's own sentence, and the error text is not used. ReadAction and
    // ReadFailure are virtual, so the supplier picker gets its own wording from the same code.
    if (daxLayer::IsDatabaseUnavailable(connection))
        ReportFailure(ReadAction(), daxLayer::DescribeDatabaseUnavailable(), error);
    else
        mfc::AfxMessageBox(ReadFailure(), mfc::MB_ICONERROR, this);
}

bool CSelectProductDialog::ReadCurrentList()
{
    _ConnectionPtr connection = GetFoodPageServices().OpenConnection();
    if (connection == nullptr) {
        // Has to be asked before ReportFailure, which adds text to the same handler.
        const bool said = !GetApplicationServices().GetErrorHandler().GetMessage().empty();
        ReportFailure(ReadAction(), said ? std::string() : LoadResourceString(IDS_OPEN_DATABASE_FAILED),
                      GetFoodPageServices().ConnectionErrorText());
        return false;
    }
    return Reload(connection);
}

// Cancel in the name dialog ends it before any connection is opened.
void CSelectProductDialog::OnNewItem()
{
    std::string name;
    if (!AskName(name))
        return;
    _ConnectionPtr connection = GetFoodPageServices().OpenConnection();
    if (connection == nullptr) {
        // The program's connection routine has put what failed and why into
        // the reporter already; only a routine that said nothing leaves the
        // plain sentence to add.
        const bool said = !GetApplicationServices().GetErrorHandler().GetMessage().empty();
        ReportFailure(NoConnectionAction(),
                      said ? std::string() : LoadResourceString(IDS_OPEN_DATABASE_FAILED),
                      GetFoodPageServices().ConnectionErrorText());
        return;
    }
    // A failed save has been reported by SaveNew itself; the list is read again in either case, so
    // the picker shows what is stored.
    SaveNew(name, connection);
    // On failure the user has been told, and the old lines stay on screen.
    if (!Reload(connection))
        return;
    const int index = FillList(name);
    // With -1 the refilled list has no current line, and OK would then choose nothing.
    if (index >= 0) {
        m_list->setCurrentRow(index);
        m_list->setFocus();
    }
}

// ---- CSelectSupplierDialog ---------------------------------------------------

int CSelectSupplierDialog::FillList(const std::string& nameToSelect)
{
    std::vector<std::pair<int, std::string>> records;
    for (int i = 0; i < vdk::GetSupplierCount(); ++i) {
        const CSupplierInfo record = vdk::GetSupplierInfoAt(i);
        records.emplace_back(record.GetKey(), record.GetName());
    }
    return FillRecords(records, nameToSelect);
}

bool CSelectSupplierDialog::AskName(std::string& name)
{
    CNewLookupEntryDialog entry(IDD_NEW_SUPPLIER, "New Supplier", "Enter Supplier name and click OK.");
    if (entry.DoModal() != mfc::IDOK)
        return false;
    name = entry.GetName();
    return true;
}

int CSelectSupplierDialog::SaveNew(const std::string& name, _ConnectionPtr connection)
{
    CSupplierInfo record(-1, name);
    std::string error;
    const int result = record.SaveToDB(connection, error);
    if (result != 0)
        ReportFailure("save supplier.", " unknown error ", error);
    return result;
}

// Must load the supplier list: the inherited OnNewItem and ReadCurrentList both call Reload and
// would otherwise refresh the products.
bool CSelectSupplierDialog::Reload(_ConnectionPtr connection)
{
    std::string error;
    if (vdk::LoadSupplierList(connection, error))
        return true;
    TellReadFailure(connection, error);
    return false;
}
