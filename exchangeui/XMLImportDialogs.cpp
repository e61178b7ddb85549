/*
 * Builds the dialogs that an import shows: the replace question, the summary with its log, and the
 * choice to replace, merge or add a day. The caller fills the public fields or the constructor's
 * text, and DoModal's result carries the button pressed. In the summary, CreateControls makes a
 * hidden label and box for each entry of kApartLines, and OnInitDialog sorts the log's lines into
 * them and shows those that received some. Both steps build the object names from the same table,
 * so they must stay in step. Saving writes the whole log, not the sorted view.
 */
#include "exchangeui/XMLImportDialogs.h"

#include "app/FileDialog.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/MessageBox.h"
#include "platform/win/WholeFile.h"
#include "resources/resource.h"

#include <QByteArray>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QVBoxLayout>

#include <initializer_list>
#include <iterator>
#include <vector>

namespace {

// Gives the button both its control id, by which OnCommand finds it, and an object name. The
// button is returned so that the caller can make it the default.
QPushButton* AddButton(QWidget* dialog, QBoxLayout* row, const char* text, int id, const char* name)
{
    auto* button = new QPushButton(QString::fromUtf8(text), dialog);
    mfc::SetDlgCtrlID(button, id, name);
    row->addWidget(button);
    return button;
}

QLabel* ItemText(QWidget* dialog, int id, const char* name)
{
    auto* label = new QLabel(dialog);
    mfc::SetDlgCtrlID(label, id, name);
    label->setWordWrap(true);
    // Item names come from the database or the file, and plain text keeps Qt from reading a name
    // with angle brackets as markup.
    label->setTextFormat(Qt::PlainText);
    // Set apart from the question texts, as the item it names.
    label->setContentsMargins(mfc::MapDialogRect(dialog, 0, 0, 14, 0).width(), 0, 0, 0);
    return label;
}

// The kinds of the log's lines that are no errors, each by the words the
// imports write it with; every other line is an error. A line the imports
// write anew needs its kind here, or it stands under "Errors reported:"
// beside "Errors on import: 0".
struct ApartLines
{
    const char* name;    // the heading's and the box's object names
    const char* heading; // what the summary shows above the lines
    // One of these found anywhere in a line is enough. The comparison minds case and blanks, so
    // the words must match the importer's text exactly.
    std::initializer_list<const char*> words;
};

// The order counts twice: a line that fits two kinds goes to the earlier one, and the summary
// stacks the boxes in this order.
const ApartLines kApartLines[] = {
    {"ImportSkipped", "Skipped:", {" : Skipped; ", " : Already in the database as the file has it"}},
    {"ImportKept", "Shipped items kept as the release has them:", {" : Kept as the release has it ("}},
    {"ImportRekeyed", "Imported under a new key:", {" : Imported under the new key "}},
    {"ImportNotes", "Also done:", {"'s copy ended without closing ", " : Duplicate user code '"}},
};

// The index in kApartLines of the line's kind; -1 for an error.
int ApartKindOf(const QString& line)
{
    // For example "Soup : Imported under the new key 12" matches no words of entries 0 and 1 and
    // returns 2, while "Soup : No such measure" runs through the whole table and returns -1.
    for (std::size_t i = 0; i < std::size(kApartLines); ++i)
        for (const char* words : kApartLines[i].words)
            if (line.contains(QLatin1String(words)))
                return static_cast<int>(i);
    return -1;
}

} // namespace

// ---- Replace Database Item ----------------------------------------------------

CXMLReplaceItemDlg::CXMLReplaceItemDlg(QWidget* parent) : mfc::CDialog(IDD_XML_REPLACE_ITEM, parent)
{
    setWindowTitle(QStringLiteral("Replace Database Item"));
    BeginMessageMap();
    // Each answer closes the dialog with its own id, which the replaceQuestion callback passes on
    // as DoModal's result. The id is captured by value because the loop variable is gone when a
    // button is pressed. Cancel is not registered here and is left to the base class.
    for (const int id : {mfc::IDYES, mfc::IDNO, IDC_REPLACE_YES_TO_ALL, IDC_REPLACE_NO_TO_ALL})
        OnCommand(id, [this, id] { EndDialog(id); });
}

void CXMLReplaceItemDlg::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    setMinimumWidth(mfc::MapDialogRect(this, 0, 0, 260, 0).width());
    column->addWidget(new QLabel(
        QStringLiteral("There is an item in the database with the same name as the item being imported."),
        this));
    column->addWidget(
        new QLabel(QStringLiteral("Would you like to replace the item in the database:"), this));
    column->addWidget(ItemText(this, IDC_REPLACE_DATABASE_ITEM, "IDC_REPLACE_DATABASE_ITEM"));
    column->addWidget(new QLabel(QStringLiteral("with this item in the import file:"), this));
    column->addWidget(ItemText(this, IDC_REPLACE_IMPORTED_ITEM, "IDC_REPLACE_IMPORTED_ITEM"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Yes is the default button, so Enter replaces this one item and not all that follow.
    AddButton(this, buttons, "Yes", mfc::IDYES, "IDYES")->setDefault(true);
    AddButton(this, buttons, "Yes to all", IDC_REPLACE_YES_TO_ALL, "IDC_REPLACE_YES_TO_ALL");
    AddButton(this, buttons, "No", mfc::IDNO, "IDNO");
    AddButton(this, buttons, "No to all", IDC_REPLACE_NO_TO_ALL, "IDC_REPLACE_NO_TO_ALL");
    AddButton(this, buttons, "Cancel", mfc::IDCANCEL, "IDCANCEL");
    column->addLayout(buttons);
}

bool CXMLReplaceItemDlg::OnInitDialog()
{
    mfc::CDialog::OnInitDialog();
    // The texts are copied into the labels here, so the caller must set both fields before
    // DoModal.
    SetDlgItemText(IDC_REPLACE_DATABASE_ITEM, m_databaseItemText);
    SetDlgItemText(IDC_REPLACE_IMPORTED_ITEM, m_importedItemText);
    return true;
}

// ---- Import Summary -------------------------------------------------------------

CXMLImportSummaryDlg::CXMLImportSummaryDlg(QWidget* parent) : CUlvoDialog(IDD_XML_IMPORT_SUMMARY, parent)
{
    setWindowTitle(QStringLiteral("Import Summary"));
    BeginMessageMap();
    // The result of OnSaveLog is dropped and the dialog is not ended, so the summary stays open
    // after the log is saved.
    OnCommand(IDC_IMPORT_SAVE_LOG, [this] { OnSaveLog(); });
}

void CXMLImportSummaryDlg::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    auto* summary = new QLabel(this);
    KORVANA_SET_ID(summary, IDC_IMPORT_SUMMARY_TEXT);
    summary->setTextFormat(Qt::PlainText);
    column->addWidget(summary);
    column->addWidget(new QLabel(QStringLiteral("Errors reported:"), this));
    auto* log = new QPlainTextEdit(this);
    KORVANA_SET_ID(log, IDC_IMPORT_LOG);
    log->setReadOnly(true);
    // A line of the log (a reason, where an import stopped) is read whole
    // without scrolling sideways.
    log->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Given in dialog units and converted to pixels for this dialog's font. The boxes of the other
    // kinds reuse it at half the height.
    const QRect size = mfc::MapDialogRect(this, 0, 0, 300, 110);
    log->setMinimumSize(size.width(), size.height());
    column->addWidget(log, 1);
    // Lines that are no errors stand under headings of their own (see
    // kApartLines): items left as they were, shipped foods kept as the
    // release has them, items imported under a new key, and what the import
    // did besides (a killed copy's lock it freed, a user code it removed).
    for (const ApartLines& kind : kApartLines) {
        auto* label = new QLabel(QString::fromUtf8(kind.heading), this);
        // The entry's name with "Label" or "Log" added, such as "ImportKeptLabel" and
        // "ImportKeptLog". OnInitDialog looks the controls up by these names.
        label->setObjectName(QString::fromUtf8(kind.name) + QStringLiteral("Label"));
        auto* box = new QPlainTextEdit(this);
        box->setObjectName(QString::fromUtf8(kind.name) + QStringLiteral("Log"));
        box->setReadOnly(true);
        box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        box->setMinimumSize(size.width(), size.height() / 2);
        // Both stay hidden until OnInitDialog finds lines of this kind, so an import without such
        // lines shows no empty headings.
        label->hide();
        box->hide();
        column->addWidget(label);
        column->addWidget(box, 1);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    AddButton(this, buttons, "OK", mfc::IDOK, "IDOK")->setDefault(true);
    AddButton(this, buttons, "Save Log", IDC_IMPORT_SAVE_LOG, "IDC_IMPORT_SAVE_LOG");
    column->addLayout(buttons);
}

bool CXMLImportSummaryDlg::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    // Kept in a member so that a saved log begins with the same summary text as the dialog shows.
    m_summaryText = FormatImportSummary(m_counters);
    SetDlgItemText(IDC_IMPORT_SUMMARY_TEXT, m_summaryText);
    // The log's lines end in CR LF; the box shows them as lines, the items
    // skipped apart from the errors.
    QStringList errors;
    // One list for each entry of kApartLines, at the same index, so the number from ApartKindOf
    // can be used directly.
    std::vector<QStringList> apart(std::size(kApartLines));
    // Splitting at LF leaves the CR on each line, which is removed next. "A\r\nB\r\n" gives "A",
    // "B" and an empty last line; that one has no kind and goes to the errors, where it shows only
    // as a blank line.
    for (QString line : QString::fromStdString(m_logText).split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('\r'));
        const int kind = ApartKindOf(line);
        if (kind < 0)
            errors << line;
        else
            apart[static_cast<std::size_t>(kind)] << line;
    }
    if (auto* log = qobject_cast<QPlainTextEdit*>(GetDlgItem(IDC_IMPORT_LOG)))
        log->setPlainText(errors.join(QLatin1Char('\n')));
    for (std::size_t i = 0; i < apart.size(); ++i) {
        if (apart[i].isEmpty())
            continue;
        const QString name = QString::fromUtf8(kApartLines[i].name);
        // The result is used without a test, so the names here must be those that CreateControls
        // gave. A change to a suffix has to be made in both places.
        findChild<QLabel*>(name + QStringLiteral("Label"))->show();
        auto* box = findChild<QPlainTextEdit*>(name + QStringLiteral("Log"));
        box->setPlainText(apart[i].join(QLatin1Char('\n')));
        box->show();
    }
    return true;
}

// Writes the summary, a line break and the log with each line ending in CR LF. On failure it
// returns false, with the reason left in error by the file writer.
bool CXMLImportSummaryDlg::WriteLogFile(const std::string& path, const std::string& summary,
                                        const std::string& log, std::string& error)
{
    const std::string text = summary + "\n" + log;
    QByteArray written;
    // A CR is added only before an LF that has none, so mixed text comes out even: "A\nB\r\n"
    // becomes "A\r\nB\r\n". The test looks at the source text, not at what has been written, and
    // the check for index 0 keeps it from reading before the start.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            written += '\r';
        written += text[i];
    }
    return win::WriteWholeFile(path, written, error);
}

// True only when the file was written. Cancelling the file dialog returns false without a message,
// and a failed write returns false after showing the error.
bool CXMLImportSummaryDlg::OnSaveLog()
{
    CFileDialog dialog(false, "txt", "ImportLog.txt", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "txt Files(*.txt)|*.txt||", this);
    if (dialog.DoModal() != mfc::IDOK)
        return false;
    std::string error;
    // The log goes out in its original order with all kinds of lines together, not divided as in
    // the boxes.
    if (!WriteLogFile(dialog.GetPathName(), m_summaryText, m_logText, error)) {
        mfc::AfxMessageBox("Error saving file.\n" + error, mfc::MB_OK | mfc::MB_ICONERROR, this);
        return false;
    }
    mfc::AfxMessageBox("Log file saved successfully.", mfc::MB_OK | mfc::MB_ICONINFORMATION, this);
    return true;
}

// ---- Replace, merge or add ------------------------------------------------------

CReplaceMergeAddDialog::CReplaceMergeAddDialog(const std::string& question, QWidget* parent)
    : CUlvoDialog(IDD_REPLACE_MERGE_ADD, parent), m_question(question)
{
    setWindowTitle(QStringLiteral("Dialog"));
    BeginMessageMap();
    // The three answers end the dialog with the class's own values rather than the button ids, so
    // callers compare DoModal's result with kReplace, kMerge and kAddDay.
    OnCommand(IDC_REPLACE_DAY, [this] { EndDialog(kReplace); });
    OnCommand(IDC_MERGE_DAY, [this] { EndDialog(kMerge); });
    OnCommand(IDC_ADD_DAY, [this] { EndDialog(kAddDay); });
}

void CReplaceMergeAddDialog::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(this);
    // The icon takes the size that the current style uses in message boxes, so it matches them on
    // each desktop.
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(QIcon::fromTheme(QStringLiteral("dialog-question")).pixmap(side, side));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* text = new QLabel(this);
    KORVANA_SET_ID(text, IDC_REPLACE_MERGE_ADD_TEXT);
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    // The question may come with CR LF line ends. The CRs are dropped and line breaks at the end
    // are cut off, while those inside stay: "Day 1 is used.\r\nReplace it?\r\n" is shown as two
    // lines with no blank one below.
    std::string shown;
    for (char c : m_question)
        if (c != '\r')
            shown += c;
    while (!shown.empty() && shown.back() == '\n')
        shown.pop_back();
    text->setText(QString::fromStdString(shown));
    // A label that wraps its words can be squeezed very narrow by the layout; the minimum width
    // keeps the question readable.
    text->setMinimumWidth(mfc::MapDialogRect(this, 0, 0, 180, 0).width());
    row->addWidget(text, 1);
    column->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Replace is the default button, so Enter chooses it.
    AddButton(this, buttons, "&Replace", IDC_REPLACE_DAY, "IDC_REPLACE_DAY")->setDefault(true);
    AddButton(this, buttons, "&Merge", IDC_MERGE_DAY, "IDC_MERGE_DAY");
    AddButton(this, buttons, "&Add Day", IDC_ADD_DAY, "IDC_ADD_DAY");
    AddButton(this, buttons, "&Cancel", mfc::IDCANCEL, "IDCANCEL");
    column->addLayout(buttons);
}
