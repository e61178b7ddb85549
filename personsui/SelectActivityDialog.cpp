/*
 * Lets the user search the database for activities, pick one, and print or export the list.
 * OnSearch takes the text from the search box, fills m_found from the database and has FillList
 * turn it into list rows, each carrying its activity's key in the name item. OnOK reads that key
 * back from the selected row into m_selectedKey. Printing and exporting work from the displayed
 * rows, not from m_found. Which button Enter presses depends on the focus and on whether there are
 * rows, and eventFilter and UpdateButtons keep that in step.
 */
#include "personsui/SelectActivityDialog.h"

#include "reports/framework/ReportHandler.h"

#include "app/FileDialog.h"
#include "app/UlvoApp.h"
#include "foundation/text/DisplayText.h"
#include "foundation/types/SelectionCriteria.h"
#include "platform/mfc/AppPrinter.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/PrintFile.h"
#include "platform/mfc/WaitCursor.h"
#include "platform/win/WholeFile.h"
#include "resources/resource.h"
#include "search/Database.h"

#include <QByteArray>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

constexpr int kActivityDataType = 6;
// Used twice, when the columns are made and again when FillList sizes the header sections, so both
// places stay equal.
constexpr int kNameWidth = 510;
constexpr int kMetsWidth = 75;

} // namespace

// The connection may be null; OnSearch then asks the application for one.
CSelectActivityDialog::CSelectActivityDialog(const std::string& searchText, QWidget* parent,
                                             _ConnectionPtr connection)
    : CUlvoDialog(IDD_SELECT_ACTIVITY, parent), m_searchText(searchText), m_connection(std::move(connection))
{
    setWindowTitle(QStringLiteral("Select Activity"));
}

void CSelectActivityDialog::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    auto* group = new QGroupBox(this);
    auto* searchRow = new QHBoxLayout(group);
    auto* prompt = new QLabel(QStringLiteral("&Enter Name to Search for:"), group);
    m_searchEdit = new QLineEdit(group);
    KORVANA_SET_ID(m_searchEdit, IDC_ACTIVITY_SEARCH_TEXT);
    prompt->setBuddy(m_searchEdit);
    m_searchButton = new QPushButton(QStringLiteral("&Search"), group);
    KORVANA_SET_ID(m_searchButton, IDC_ACTIVITY_SEARCH);
    searchRow->addWidget(prompt);
    searchRow->addWidget(m_searchEdit, 1);
    searchRow->addWidget(m_searchButton);
    column->addWidget(group);
    m_count = new QLabel(this);
    KORVANA_SET_ID(m_count, IDC_ACTIVITY_COUNT);
    column->addWidget(m_count);
    m_list = new CActivitiesListReportCtrl(this);
    KORVANA_SET_ID(m_list, IDC_ACTIVITY_LIST);
    // Wide enough for both columns at their widths.
    m_list->setMinimumSize(mfc::MapDialogRect(this, 0, 0, 410, 150).size());
    // eventFilter handles Enter in the list and, for the search box, focus changes as well.
    m_list->installEventFilter(this);
    column->addWidget(m_list, 1);

    auto* buttons = new QHBoxLayout;
    m_selectButton = new QPushButton(QStringLiteral("&Select"), this);
    mfc::SetDlgCtrlID(m_selectButton, mfc::IDOK, "IDOK");
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    mfc::SetDlgCtrlID(cancel, mfc::IDCANCEL, "IDCANCEL");
    m_printButton = new QPushButton(QStringLiteral("&Print List..."), this);
    KORVANA_SET_ID(m_printButton, IDC_ACTIVITY_PRINT_LIST);
    m_exportButton = new QPushButton(QStringLiteral("E&xport List..."), this);
    KORVANA_SET_ID(m_exportButton, IDC_ACTIVITY_EXPORT_LIST);
    auto* add = new QPushButton(QStringLiteral("&New..."), this);
    KORVANA_SET_ID(add, IDC_ACTIVITY_NEW);
    add->hide();
    buttons->addStretch(1);
    for (QPushButton* button : {m_selectButton, cancel, m_printButton, m_exportButton, add}) {
        // Qt makes an auto-default button the default as soon as it gets the focus. Switched off,
        // so that MakeDefault alone decides.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    m_searchButton->setAutoDefault(false);
    buttons->addStretch(1);
    column->addLayout(buttons);

    m_searchEdit->installEventFilter(this);
    // The row is selected before OnOK because OnOK reads the selection, not the clicked row. A
    // double click that hits no row is ignored.
    m_list->SetNotifyHandler([this](XTP_NM_REPORT& nm) -> long {
        if (nm.code == toolkit::ReportNotification::DoubleClick && nm.row != nullptr) {
            m_list->GetSelectedRows()->Select(nm.row);
            OnOK();
        }
        return 0;
    });
    BeginMessageMap();
    OnCommand(IDC_ACTIVITY_SEARCH, [this] { OnSearch(); });
    OnCommand(IDC_ACTIVITY_PRINT_LIST, [this] { OnPrintList(); });
    OnCommand(IDC_ACTIVITY_EXPORT_LIST, [this] { OnExportList(); });
}

void CSelectActivityDialog::DoDataExchange(mfc::CDataExchange* exchange)
{
    mfc::DDX_Text(exchange, IDC_ACTIVITY_SEARCH_TEXT, m_searchText);
}

bool CSelectActivityDialog::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    SetupColumns();
    // With nothing found yet the search runs at once, even for an empty text; results already held
    // are only listed again.
    if (m_found.GetCount() == 0)
        OnSearch();
    else
        FillList();
    UpdateButtons();
    // Comes after the search, which may have moved the focus to the list. As in MFC, returning
    // false says that the focus has been set here.
    m_searchEdit->setFocus();
    return false;
}

// Column 0 is the description and column 1 the METs, the same order in which FillList adds the
// items to a record. A column that can't be allocated is reported and ends the set-up, which is
// why FillList checks for two columns before it sizes them.
void CSelectActivityDialog::SetupColumns()
{
    m_list->GetColumns()->Clear();
    m_list->GetReportHeader()->AllowColumnRemove(false);
    m_list->GetReportHeader()->AllowColumnReorder(false);
    // The columns keep their widths: the list is wide enough for both.
    m_list->GetReportHeader()->SetAutoColumnSizing(false);
    auto* name = new (std::nothrow)
        CXTPReportColumn(0, QStringLiteral("Activity Description"), kNameWidth, true, -1, false);
    if (name == nullptr) {
        mfc::AfxMessageBox(ColumnAllocationFailedText(), mfc::MB_OK | mfc::MB_ICONERROR, this);
        return;
    }
    name->SetAlignment(toolkit::kAlignLeft);
    m_list->GetColumns()->Add(name);
    auto* mets = new (std::nothrow) CXTPReportColumn(1, QStringLiteral("METs"), kMetsWidth, false, -1, false);
    if (mets == nullptr) {
        mfc::AfxMessageBox(ColumnAllocationFailedText(), mfc::MB_OK | mfc::MB_ICONERROR, this);
        return;
    }
    mets->SetAlignment(toolkit::kAlignRight);
    m_list->GetColumns()->Add(mets);
}

void CSelectActivityDialog::OnSearch()
{
    const mfc::CWaitCursor wait;
    // Brings the text in the box into m_searchText through DoDataExchange, so the search uses what
    // is typed now.
    UpdateData(true);
    CSelectionCriteria criteria;
    InitSelectionCriteria(criteria, 0, kSearchType6);
    m_found.Clear();
    CDatabase search(criteria);
    // A connection given to the dialog is preferred. One opened by the application is kept in this
    // local only, so m_connection stays empty and the next search asks again.
    _ConnectionPtr connection = m_connection;
    if (!connection)
        if (CUlvoApp* app = GetUlvoApp())
            connection = app->OpenDatabaseConnection();
    // Without a connection the search isn't tried. On failure the results are cleared once more,
    // so that a partly filled set is never listed; the user sees the database's message, or the
    // fixed text when there is none.
    if (!connection || !search.SearchActivities(connection, m_searchText, &m_found)) {
        m_found.Clear();
        const std::string error = search.GetErrorMessage();
        mfc::AfxMessageBox(error.empty() ? std::string("No database connection.") : error,
                           mfc::MB_OK | mfc::MB_ICONWARNING, this);
    }
    FillList();
    // With rows the focus goes to the list, so that Enter takes the selected activity; with none
    // the user can correct the text straight away.
    if (m_list->GetRows()->GetCount() > 0)
        m_list->setFocus();
    else
        m_searchEdit->setFocus();
    UpdateButtons();
}

void CSelectActivityDialog::FillList()
{
    m_list->ResetContent(false);
    for (int i = 0; i < m_found.GetCount(); ++i) {
        CProxyActivity activity;
        if (!m_found.GetAt(i, activity))
            continue;
        auto* record = new CXTPReportRecord();
        auto* name = new CXTPReportRecordItemText(QString::fromStdString(activity.GetName()));
        // The key travels with the row itself, so OnOK finds the activity without looking in
        // m_found by position, which may differ from the row's.
        name->SetItemData(activity.GetItemKey().GetKey());
        record->AddItem(name);
        record->AddItem(new CXTPReportRecordItemText(
            QString::fromStdString(FormatNumberText(activity.GetMETs(), -1, true))));
        m_list->AddRecord(record);
    }
    m_list->Populate();
    // The header has its sections once the rows are in.
    if (m_list->GetColumns()->GetCount() == 2) {
        m_list->header()->resizeSection(0, kNameWidth);
        m_list->header()->resizeSection(1, kMetsWidth);
    }
    // Selecting the first row means that OnOK has something to take without a click. The rows
    // exist only after Populate.
    if (m_list->GetRows()->GetCount() > 0) {
        CXTPReportRow* first = m_list->GetRows()->GetAt(0);
        m_list->GetSelectedRows()->Select(first);
        m_list->SetFocusedRow(first);
    }
}

// Clears the other button as well, so that at most one of the two is the default.
void CSelectActivityDialog::MakeDefault(QPushButton* button)
{
    for (QPushButton* other : {m_searchButton, m_selectButton})
        other->setDefault(other == button);
}

// Reads the row count from the list, so it must run after FillList.
void CSelectActivityDialog::UpdateButtons()
{
    const int rows = m_list->GetRows()->GetCount();
    m_selectButton->setEnabled(rows > 0);
    m_printButton->setEnabled(rows > 0);
    MakeDefault(rows > 0 ? m_selectButton : m_searchButton);
    m_count->setText(QStringLiteral("Total Items = %1").arg(rows));
}

bool CSelectActivityDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_searchEdit) {
        if (event->type() == QEvent::FocusIn) {
            // In the search box Enter belongs to Search, and the whole text is selected so that
            // typing replaces it. Leaving the box gives the default back to Select if there are
            // rows.
            MakeDefault(m_searchButton);
            m_searchEdit->selectAll();
        } else if (event->type() == QEvent::FocusOut) {
            MakeDefault(m_list->GetRows()->GetCount() > 0 ? m_selectButton : m_searchButton);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Enter in the search line searches: it is the default there.
                OnSearch();
                // The key must stop here. OnSearch may just have made Select the default, and the
                // same Enter passed on to the dialog could press it and close the dialog on the
                // first row.
                return true;
            }
        }
    } else if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (m_selectButton->isDefault())
                OnOK();
            // Swallowed even when Select isn't the default, so Enter in the list never presses
            // another button.
            return true;
        }
    }
    return CUlvoDialog::eventFilter(watched, event);
}

void CSelectActivityDialog::OnOK()
{
    // Reset first, so that without a selection the key holds -1 and the dialog stays open. With a
    // row whose item data is 42 the key becomes 42, 1, 6.
    m_selectedKey.Set(-1, 1, 0);
    if (m_list->GetSelectedRows()->GetCount() == 0)
        return;
    CXTPReportRow* row = m_list->GetSelectedRows()->GetAt(0);
    CXTPReportRecordItem* name = row->GetRecord()->GetItem(0);
    m_selectedKey.Set(static_cast<int>(name->GetItemData()), 1, kActivityDataType);
    EndDialog(mfc::IDOK);
}

// Writes a heading line and then one line per displayed row, in list order: the captions Walking
// and 3.5 give Walking, a tab, 3.5 and the line end. The text is in the system's 8-bit encoding.
// False comes back with the reason in error.
bool CSelectActivityDialog::ExportList(const std::string& path, std::string& error) const
{
    // Text mode: each line ends with a carriage return and a line feed.
    QByteArray text = "Name\tMETs\r\n";
    for (int i = 0; i < m_list->GetRows()->GetCount(); ++i) {
        CXTPReportRecord* record = m_list->GetRows()->GetAt(i)->GetRecord();
        text += record->GetItem(0)->GetCaption(nullptr).toLocal8Bit() + '\t' +
                record->GetItem(1)->GetCaption(nullptr).toLocal8Bit() + "\r\n";
    }
    return win::WriteWholeFile(path, text, error);
}

void CSelectActivityDialog::OnExportList()
{
    if (m_list->GetRows()->GetCount() == 0)
        return;
    // False asks for a save dialog, as in MFC, and the overwrite flag has the user confirm before
    // an existing file is replaced.
    CFileDialog file(false, "txt", std::string(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "Text Files(*.txt)|*.txt||", this);
    if (file.DoModal() != mfc::IDOK)
        return;
    // A file that cannot be made is passed over.
    std::string error;
    if (!ExportList(file.GetPathName(), error))
        mfc::AfxMessageBox(error, mfc::MB_OK | mfc::MB_ICONWARNING, this);
}

// Draws the header and rows page by page and returns false when there are no rows or painting
// can't start. The painter is ended in here, before OnPrintList commits the file.
bool CSelectActivityDialog::PrintList(QPrinter& printer)
{
    if (m_list->GetRows()->GetCount() == 0)
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRect page = painter.viewport();
    std::vector<int> widths;
    for (CXTPReportColumn* column : m_list->GetVisibleColumns())
        widths.push_back(page.width() * column->GetWidth() / std::max(1, m_list->viewport()->width()));
    const int headerHeight = m_list->GetHeaderHeight(&painter);
    m_list->DrawHeader(&painter, QRect(0, 0, page.width(), headerHeight), widths);
    int y = headerHeight;
    for (int i = 0; i < m_list->GetRows()->GetCount(); ++i) {
        CXTPReportRow* row = m_list->GetRows()->GetAt(i);
        const int height = m_list->GetRowHeight(&painter, row, widths);
        // A row that would cross the bottom starts a new page under a repeated header. With a page
        // height of 6000, a header of 150 and rows of 200, 29 rows end at 5950 and the 30th moves
        // on. The second condition keeps a row taller than the page from leaving a page with only
        // a header: it is drawn right below it.
        if (y + height > page.height() && y > headerHeight) {
            printer.newPage();
            m_list->DrawHeader(&painter, QRect(0, 0, page.width(), headerHeight), widths);
            y = headerHeight;
        }
        m_list->DrawRow(&painter, row, QRect(0, y, page.width(), height), widths);
        y += height;
    }
    return painter.end();
}

void CSelectActivityDialog::OnPrintList()
{
    if (m_list->GetRows()->GetCount() == 0)
        return;
    // The list prints on the program's printer set-up.
    QPrinter printer;
    // The printer is set up before the print dialog opens, so the dialog starts from these
    // settings and the user can still change them.
    mfc::UseAppPrinter(printer);
    mfc::OfferPdfFileInLastFolder(printer);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const mfc::CWaitCursor wait;
    // A PDF file is written whole or not at all.
    mfc::CPrintFile file(printer);
    if (!file.IsReady()) {
        file.ReportError(this);
        return;
    }
    // Commit is reached only after the whole list has been drawn; a failed drawing is reported and
    // nothing is committed.
    if (!PrintList(printer))
        mfc::AfxMessageBox("The list could not be printed.", mfc::MB_OK | mfc::MB_ICONWARNING, this);
    else if (!file.Commit())
        file.ReportError(this);
}
