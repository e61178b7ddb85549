#include "platform/mfc/Dialog.h"

#include "platform/mfc/SystemEnd.h"

#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogHelp.h"
#include "platform/mfc/FrameworkStrings.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/PropertySheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStringList>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace mfc {
namespace {

constexpr const char* kGroupProperty = "korvanaGroupStart";

// A dialog that is a part of another window, not a window of its own.
bool IsEmbedded(const QWidget* dialog)
{
    return !dialog->isWindow() && dialog->parentWidget() != nullptr;
}

HelpRequest& Help()
{
    static HelpRequest help;
    return help;
}

// Escape in a dialog set inside another window is that window's: a dialog
// around it cancels, a document window closes nothing. F1 that reached the
// dialog (no control and no shortcut took it) asks for the dialog's help.
class CEmbeddedKeys : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsEmbedded(static_cast<QWidget*>(watched)) && key->matches(QKeySequence::Cancel)) {
            // Ignored, the key goes on to the window around.
            event->ignore();
            return true;
        }
        if (key->key() == Qt::Key_F1 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
            Help()) {
            if (const auto* dialog = dynamic_cast<const CDialog*>(watched)) {
                event->accept();
                Help()(GetHelpContextId(*dialog));
                return true;
            }
        }
        return false;
    }
};

DialogRunner& Runner()
{
    static DialogRunner runner;
    return runner;
}

std::string ControlText(QWidget* control)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        return edit->text().toStdString();
    }
    if (auto* edit = qobject_cast<QPlainTextEdit*>(control)) {
        return edit->toPlainText().toStdString();
    }
    if (auto* edit = qobject_cast<QTextEdit*>(control)) {
        return edit->toPlainText().toStdString();
    }
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        return combo->currentText().toStdString();
    }
    if (auto* label = qobject_cast<QLabel*>(control)) {
        return label->text().toStdString();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        return button->text().toStdString();
    }
    if (control != nullptr) {
        return control->windowTitle().toStdString();
    }
    return {};
}

void SetControlText(QWidget* control, const std::string& value)
{
    const QString text = QString::fromStdString(value);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->setPlainText(text);
    } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        rich->setPlainText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (combo->isEditable()) {
            combo->setEditText(text);
        } else {
            combo->setCurrentIndex(combo->findText(text));
        }
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else if (control != nullptr) {
        control->setWindowTitle(text);
    }
}

// The radio buttons of the group that starts at first.
std::vector<QAbstractButton*> RadioGroup(QWidget* first)
{
    std::vector<QAbstractButton*> group;
    auto* start = qobject_cast<QAbstractButton*>(first);
    if (start == nullptr) {
        return group;
    }
    if (QButtonGroup* buttons = start->group()) {
        for (QAbstractButton* b : buttons->buttons()) {
            group.push_back(b);
        }
        return group;
    }
    group.push_back(start);
    QWidget* parent = start->parentWidget();
    if (parent == nullptr) {
        return group;
    }
    bool after = false;
    for (QObject* child : parent->children()) {
        if (child == start) {
            after = true;
            continue;
        }
        auto* radio = qobject_cast<QRadioButton*>(child);
        if (!after || radio == nullptr) {
            continue;
        }
        if (radio->property(kGroupProperty).toBool()) {
            break;
        }
        group.push_back(radio);
    }
    return group;
}

void FailWithMessage(CDataExchange* dx, const std::string& text)
{
    AfxMessageBox(text, MB_ICONWARNING | MB_OK, dx->m_pDlgWnd);
    dx->Fail();
}

} // namespace

KORVANA_IMPLEMENT_DYNAMIC(CDialog, CCmdTarget)

void SetDialogRunner(DialogRunner runner)
{
    Runner() = std::move(runner);
}

bool HasDialogRunner()
{
    return static_cast<bool>(Runner());
}

void SetGroupStart(QWidget* control, bool start)
{
    if (control != nullptr) {
        control->setProperty(kGroupProperty, start);
    }
}

QHBoxLayout* MakeOkCancelRow(QWidget* dialog, const QString& okText, QPushButton** okButton)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(okText, dialog);
    ok->setDefault(true);
    SetDlgCtrlID(ok, IDOK, "IDOK");
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    SetDlgCtrlID(cancel, IDCANCEL, "IDCANCEL");
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    if (okButton != nullptr)
        *okButton = ok;
    return buttons;
}

// ---- Data exchange -------------------------------------------------------------

QWidget* CDataExchange::PrepareCtrl(int id)
{
    m_idLastControl = id;
    return GetDlgItem(m_pDlgWnd, id);
}

void CDataExchange::Fail()
{
    if (QWidget* control = GetDlgItem(m_pDlgWnd, m_idLastControl)) {
        control->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            edit->selectAll();
        }
    }
    throw CUserException();
}

void DDX_Text(CDataExchange* dx, int id, std::string& value)
{
    QWidget* control = dx->PrepareCtrl(id);
    if (control == nullptr) {
        return;
    }
    if (dx->m_bSaveAndValidate) {
        value = ControlText(control);
    } else {
        SetControlText(control, value);
    }
}

void DDX_Text(CDataExchange* dx, int id, int& value)
{
    QWidget* control = dx->PrepareCtrl(id);
    if (control == nullptr) {
        return;
    }
    if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        if (dx->m_bSaveAndValidate) {
            value = spin->value();
        } else {
            spin->setValue(value);
        }
        return;
    }
    if (!dx->m_bSaveAndValidate) {
        SetControlText(control, std::to_string(value));
        return;
    }
    bool ok = false;
    const int read = QString::fromStdString(ControlText(control)).trimmed().toInt(&ok);
    if (!ok) {
        FailWithMessage(dx, LoadFrameworkString(AFX_IDP_PARSE_INT));
    }
    value = read;
}

void DDX_Text(CDataExchange* dx, int id, double& value)
{
    QWidget* control = dx->PrepareCtrl(id);
    if (control == nullptr) {
        return;
    }
    if (!dx->m_bSaveAndValidate) {
        SetControlText(control, QString::number(value, 'g', 15).toStdString());
        return;
    }
    bool ok = false;
    const double read = QString::fromStdString(ControlText(control)).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(read)) {
        FailWithMessage(dx, LoadFrameworkString(AFX_IDP_PARSE_REAL));
    }
    value = read;
}

void DDX_Check(CDataExchange* dx, int id, int& value)
{
    auto* box = qobject_cast<QAbstractButton*>(dx->PrepareCtrl(id));
    if (box == nullptr) {
        return;
    }
    auto* tristate = qobject_cast<QCheckBox*>(box);
    if (dx->m_bSaveAndValidate) {
        value = tristate != nullptr ? (tristate->checkState() == Qt::Checked            ? 1
                                       : tristate->checkState() == Qt::PartiallyChecked ? 2
                                                                                        : 0)
                                    : (box->isChecked() ? 1 : 0);
    } else if (tristate != nullptr) {
        tristate->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    } else {
        box->setChecked(value != 0);
    }
}

void DDX_Radio(CDataExchange* dx, int id, int& value)
{
    const std::vector<QAbstractButton*> group = RadioGroup(dx->PrepareCtrl(id));
    if (dx->m_bSaveAndValidate) {
        value = -1;
        for (std::size_t i = 0; i < group.size(); ++i) {
            if (group[i]->isChecked()) {
                value = static_cast<int>(i);
                break;
            }
        }
        return;
    }
    for (std::size_t i = 0; i < group.size(); ++i) {
        const bool on = static_cast<int>(i) == value;
        if (group[i]->group() != nullptr && !on && group[i]->isChecked()) {
            // An exclusive group cannot be emptied button by button.
            group[i]->group()->setExclusive(false);
            group[i]->setChecked(false);
            group[i]->group()->setExclusive(true);
        } else {
            group[i]->setAutoExclusive(false);
            group[i]->setChecked(on);
            group[i]->setAutoExclusive(true);
        }
    }
}

void DDV_MaxChars(CDataExchange* dx, const std::string& value, int count)
{
    QWidget* control = GetDlgItem(dx->m_pDlgWnd, dx->m_idLastControl);
    if (!dx->m_bSaveAndValidate) {
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            edit->setMaxLength(count);
        }
        return;
    }
    if (QString::fromStdString(value).size() > count) {
        FailWithMessage(
            dx, AfxFormatString1(LoadFrameworkString(AFX_IDP_PARSE_STRING_SIZE), std::to_string(count)));
    }
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minimum, int maximum)
{
    if (dx->m_bSaveAndValidate && (value < minimum || value > maximum)) {
        FailWithMessage(dx, AfxFormatString2(LoadFrameworkString(AFX_IDP_PARSE_INT_RANGE),
                                             std::to_string(minimum), std::to_string(maximum)));
    }
}

void DDV_MinMaxDouble(CDataExchange* dx, double value, double minimum, double maximum)
{
    if (dx->m_bSaveAndValidate && (value < minimum || value > maximum)) {
        FailWithMessage(dx, AfxFormatString2(LoadFrameworkString(AFX_IDP_PARSE_REAL_RANGE),
                                             QString::number(minimum, 'g', 15).toStdString(),
                                             QString::number(maximum, 'g', 15).toStdString()));
    }
}

// ---- CDialog -----------------------------------------------------------------

CDialog::CDialog(int templateId, QWidget* parent) : QDialog(parent), m_nIDTemplate(templateId)
{
    installEventFilter(new CEmbeddedKeys(this));
}

CDialog::~CDialog() = default;

bool CDialog::CreateWindowOnce()
{
    if (m_bCreated) {
        return true;
    }
    m_bCreated = true;
    CreateControls();
    ConnectButtons();
    return true;
}

void CDialog::ConnectButtons()
{
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        const int id = GetDlgCtrlID(button);
        if (id == 0) {
            continue;
        }
        connect(button, &QAbstractButton::clicked, this, [this, id]() {
            if (id == IDOK) {
                OnOK();
            } else if (id == IDCANCEL) {
                OnCancel();
            } else {
                RouteCommand(this, id);
            }
        });
    }
}

std::string CDialog::TextForTheRecord() const
{
    QStringList shown;
    for (const QObject* child : findChildren<QObject*>()) {
        QString text;
        if (const auto* label = qobject_cast<const QLabel*>(child); label != nullptr)
            text = label->text().contains(QLatin1Char('\n')) ? label->text() : QString();
        else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(child); plain != nullptr)
            text = plain->isReadOnly() ? plain->toPlainText() : QString();
        else if (const auto* rich = qobject_cast<const QTextEdit*>(child); rich != nullptr)
            text = rich->isReadOnly() ? rich->toPlainText() : QString();
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                shown.push_back(QStringLiteral("  ") + line.trimmed());
    }
    return shown.isEmpty() ? std::string() : "\n" + shown.join(QLatin1Char('\n')).toStdString();
}

int CDialog::DoModal()
{
    m_nModalResult = -1;
    if (!CreateWindowOnce()) {
        return -1;
    }
    OnInitDialog();
    FitCaption();
    // A dialog that ended while it was set up (a first step the user
    // cancelled) is never shown.
    if (m_nModalResult != -1) {
        return m_nModalResult;
    }
    if (IsEndingForTheSystem()) {
        WriteForTheSystemEnd("dialog", windowTitle().toStdString() + " (" + std::to_string(m_nIDTemplate) +
                                           "), cancelled" + TextForTheRecord());
        EndDialog(IDCANCEL);
        return m_nModalResult;
    }
    if (Runner()) {
        show();
        // The runner's keys go where a user's would: to the active dialog
        // (its shortcuts only answer then).
        activateWindow();
        QElapsedTimer waited;
        waited.start();
        while (!isActiveWindow() && waited.elapsed() < 2000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        const DialogRunner runner = Runner();
        runner(*this);
        if (m_nModalResult == -1) {
            EndDialog(IDCANCEL);
        }
        hide();
    } else {
        setModal(true);
        const CKeyboardReturn keyboard;
        exec();
        if (m_nModalResult == -1) {
            m_nModalResult = IDCANCEL;
        }
    }
    return m_nModalResult;
}

bool CDialog::Create(int templateId, QWidget* parent)
{
    if (templateId != 0) {
        m_nIDTemplate = templateId;
    }
    if (parent != nullptr && parentWidget() == nullptr) {
        setParent(parent, windowFlags());
    }
    m_nModalResult = -1;
    if (!CreateWindowOnce()) {
        return false;
    }
    OnInitDialog();
    FitCaption();
    show();
    return true;
}

void CDialog::FitCaption()
{
    // Window managers shorten a caption wider than the window's title bar
    // ("Enter user…d password"); a dialog sized by its controls alone may be
    // narrower. The bar's font is the window manager's: a bold one of the
    // dialog's size, with room for the icon and the bar's buttons.
    if (windowTitle().isEmpty() || (windowFlags() & Qt::FramelessWindowHint))
        return;
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // The icon, the three buttons and the bar's padding take about nine
    // line heights (Openbox's bar cut "Enter userna… and password" at six).
    const int needed = metrics.horizontalAdvance(windowTitle()) + 9 * metrics.height();
    // A dialog with a wrapped text opens narrower than its size hint, so
    // the minimum itself is raised; with the layout's minimum height, which
    // a minimum set here takes the place of.
    QLayout* own = layout();
    if (own != nullptr)
        own->activate();
    if (minimumWidth() < needed && maximumWidth() >= needed) {
        const QSize laid = own != nullptr ? own->totalMinimumSize() : minimumSize();
        setMinimumSize(std::max(needed, laid.width()), std::max(minimumHeight(), laid.height()));
    }
    FitWrappedTexts();
}

void CDialog::FitWrappedTexts()
{
    // A text that wraps (a word-wrapped label) takes more lines the
    // narrower the dialog is; the layout's minimum height counts the lines
    // of its widest form, so a dialog opened at its minimum width squeezed
    // the controls below the text (Nutrient Search's Group buttons to
    // slivers). The dialog is at least as tall as its width needs.
    QLayout* own = layout();
    if (own == nullptr || !own->hasHeightForWidth())
        return;
    own->activate();
    const int width = std::max(this->width(), minimumWidth());
    const int needed = own->totalHeightForWidth(width);
    if (needed > minimumHeight() && needed <= maximumHeight())
        setMinimumHeight(needed);
}

bool CDialog::DestroyWindow()
{
    hide();
    return true;
}

bool CDialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

bool CDialog::UpdateData(bool save)
{
    CDataExchange dx(this, save);
    try {
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        return false;
    }
    return true;
}

void CDialog::OnOK()
{
    if (!UpdateData(true)) {
        return;
    }
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int result)
{
    m_nModalResult = result;
    // A dialog set inside another window (a sheet in a document window or in
    // a dialog) is a part of that window: ending it must not leave a hole.
    if (IsEmbedded(this)) {
        setResult(result);
        return;
    }
    QDialog::done(result);
}

QWidget* CDialog::GetDlgItem(int id) const
{
    return mfc::GetDlgItem(this, id);
}

std::string CDialog::GetDlgItemText(int id) const
{
    return ControlText(GetDlgItem(id));
}

void CDialog::SetDlgItemText(int id, const std::string& text)
{
    SetControlText(GetDlgItem(id), text);
}

int CDialog::IsDlgButtonChecked(int id) const
{
    auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id));
    return button != nullptr && button->isChecked() ? 1 : 0;
}

void CDialog::CheckDlgButton(int id, int check)
{
    if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id))) {
        button->setChecked(check != 0);
    }
}

void CDialog::CenterWindow(QWidget* alternateOwner)
{
    QWidget* owner = alternateOwner != nullptr ? alternateOwner : parentWidget();
    QRect area;
    if (owner != nullptr) {
        area = owner->window()->frameGeometry();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    if (area.isValid()) {
        QRect frame = frameGeometry();
        frame.moveCenter(area.center());
        move(frame.topLeft());
    }
}

bool CDialog::OnCmdMsg(int id, CmdMsg kind, CCmdUI* ui)
{
    return DispatchOwnMaps(id, kind, ui);
}

void SetHelpRequest(HelpRequest request)
{
    Help() = std::move(request);
}

int GetHelpContextId(const CDialog& dialog)
{
    if (const auto* sheet = dynamic_cast<const CPropertySheet*>(&dialog)) {
        if (const CPropertyPage* page = sheet->GetActivePage())
            return page->GetDialogTemplateId();
    }
    return dialog.GetDialogTemplateId();
}

void CDialog::reject()
{
    OnCancel();
}

void CDialog::accept()
{
    OnOK();
}

} // namespace mfc
