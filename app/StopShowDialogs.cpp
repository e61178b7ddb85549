/*
 * Provides the message boxes with a "don't show this again" check box and connects them to the
 * application services, which call them through an installed function. A common base builds the
 * window and copies the check box into a member before it ends; the installed function reads that
 * member after the modal run and returns it with the answer. Two installation objects keep the
 * connection for as long as they live, one for the boxes and one for the list of silenced
 * messages. Their destructors undo it, so the services and the preferences must outlive them.
 */
#include "app/StopShowDialogs.h"

#include "app/ControlHelpers.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/util/SystemHelpers.h"
#include "platform/mfc/Controls.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

CStopShowBoxBase::CStopShowBoxBase(int templateId, const std::string& text, QWidget* parent)
    : mfc::CDialog(templateId, parent), m_text(text)
{
    // A message box: a title and a close button, nothing to minimise or
    // maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

// The button ids depend on the kind of box: IDYES and IDNO, or IDOK alone. OnInitDialog relies on
// this to find the button that gets the focus.
void CStopShowBoxBase::BuildControls(bool yesNo)
{
    // Titled as every other message box of the program.
    setWindowTitle(QCoreApplication::applicationName());
    auto* outer = new QVBoxLayout(this);
    // As large as its text, and no larger: no window manager offers to resize it.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    KORVANA_SET_ID(icon, IDC_STOPSHOW_ICON);
    top->addWidget(icon, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    auto* message = new QLabel(QString::fromStdString(m_text), this);
    message->setWordWrap(true);
    // Without this the label would guess the format and could show a text containing tags as
    // markup.
    message->setTextFormat(Qt::PlainText);
    KORVANA_SET_ID(message, IDC_MESSAGE_TEXT);
    column->addWidget(message);
    auto* check = new QCheckBox(QStringLiteral("&Don't show this again."), this);
    KORVANA_SET_ID(check, IDC_DONT_SHOW_AGAIN);
    column->addWidget(check);
    top->addLayout(column, 1);
    outer->addLayout(top);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    if (yesNo) {
        auto* yes = new QPushButton(QStringLiteral("&Yes"), this);
        yes->setDefault(true);
        mfc::SetDlgCtrlID(yes, mfc::IDYES, "IDYES");
        auto* no = new QPushButton(QStringLiteral("&No"), this);
        mfc::SetDlgCtrlID(no, mfc::IDNO, "IDNO");
        buttons->addWidget(yes);
        buttons->addWidget(no);
    } else {
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setDefault(true);
        mfc::SetDlgCtrlID(ok, mfc::IDOK, "IDOK");
        buttons->addWidget(ok);
    }
    buttons->addStretch(1);
    outer->addLayout(buttons);
}

bool CStopShowBoxBase::OnInitDialog()
{
    mfc::CDialog::OnInitDialog();
    if (auto* icon = qobject_cast<QLabel*>(GetDlgItem(IDC_STOPSHOW_ICON))) {
        QIcon programIcon = QApplication::windowIcon();
        // A program without an icon of its own gets the style's information sign.
        if (programIcon.isNull()) {
            programIcon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
        }
        icon->setPixmap(programIcon.pixmap(32, 32));
    }
    // The keyboard starts on the answer, as in every message box: the check
    // box comes first in the tab order, and a space the user is still typing
    // (the search that found nothing was started from the keyboard) would
    // otherwise tick it unseen and silence the message for good.
    for (const int answer : {mfc::IDOK, mfc::IDYES}) {
        // A Yes/No box has no IDOK button, so the search moves on and stops at Yes.
        if (QWidget* button = GetDlgItem(answer)) {
            button->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
    return true;
}

void CStopShowBoxBase::DoDataExchange(mfc::CDataExchange* dx)
{
    mfc::DDX_Check(dx, IDC_DONT_SHOW_AGAIN, m_dontShowAgain);
}

void CStopShowBoxBase::EndWith(int code)
{
    // The check box is read into the member before the dialog ends, because the caller looks at
    // the member and not at the control.
    UpdateData(true);
    EndDialog(code);
}

CStopShowOKInfoMessageDialog::CStopShowOKInfoMessageDialog(const std::string& text, QWidget* parent)
    : CStopShowBoxBase(IDD_STOPSHOW_OK, text, parent)
{
}

CStopShowYesNoInfoDialog::CStopShowYesNoInfoDialog(const std::string& text, QWidget* parent)
    : CStopShowBoxBase(IDD_STOPSHOW_YESNO, text, parent)
{
}

// Both answers go through EndWith, so a tick counts with No as well as with Yes.
void CStopShowYesNoInfoDialog::CreateControls()
{
    BuildControls(true);
    BeginMessageMap();
    OnCommand(mfc::IDYES, [this]() { EndWith(mfc::IDYES); });
    OnCommand(mfc::IDNO, [this]() { EndWith(mfc::IDNO); });
}

CStopShowDialogsInstallation::CStopShowDialogsInstallation()
{
    SetStopShowDialog([](const std::string& text, bool yesNo, bool& dontShowAgain) {
        // Looked up at each call, so the box belongs to the window in use at that moment; it is
        // null when none of the program's windows is active.
        QWidget* parent = QApplication::activeWindow();
        if (yesNo) {
            CStopShowYesNoInfoDialog box(text, parent);
            const int answer = box.DoModal();
            dontShowAgain = box.m_dontShowAgain != 0;
            // Anything but Yes, such as a box closed without an answer, counts as No.
            return answer == mfc::IDYES ? mfc::IDYES : mfc::IDNO;
        }
        CStopShowOKInfoMessageDialog box(text, parent);
        box.DoModal();
        dontShowAgain = box.m_dontShowAgain != 0;
        return mfc::IDOK;
    });
}

CStopShowDialogsInstallation::~CStopShowDialogsInstallation()
{
    // An empty function takes the place of the installed one.
    SetStopShowDialog({});
}

// Messages silenced before the preferences were connected are added to the saved ones without
// duplicates: own A and B with saved B and C give B, C, A.
CStoppedMessagesInstallation::CStoppedMessagesInstallation(CPreferences& preferences)
    : m_preferences(preferences)
{
    CApplicationServices& services = GetApplicationServices();
    for (const std::string& message : services.GetOwnStoppedMessages()) {
        if (std::find(preferences.StoppedMessages.begin(), preferences.StoppedMessages.end(), message) ==
            preferences.StoppedMessages.end()) {
            preferences.StoppedMessages.push_back(message);
        }
    }
    // The services get the address of the preferences' own list and not a copy, so both work on
    // the same messages from here on.
    services.SetStoppedMessageList(&preferences.StoppedMessages);
}

CStoppedMessagesInstallation::~CStoppedMessagesInstallation()
{
    CApplicationServices& services = GetApplicationServices();
    // The services let go of the list before anything else, as the preferences may be destroyed
    // soon after. The copy then keeps the messages silenced for the rest of the run.
    services.SetStoppedMessageList(nullptr);
    services.GetOwnStoppedMessages() = m_preferences.StoppedMessages;
}
