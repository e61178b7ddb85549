#include "app/ErrorMessageDialog.h"

#include "foundation/services/ApplicationServices.h"
#include "foundation/util/SystemHelpers.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/SystemEnd.h"
#include "resources/StringTable.h"
#include "resources/resource.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>
#include <QVBoxLayout>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace {

// The reason area: as tall as its text wrapped to the width the layout gives
// it, up to a dozen lines (then it scrolls), and never lower than two lines.
// Measured at the area's own width, not the narrowest the dialog could be:
// a reason measured wider than it is drawn lost its last line ("Nothing of
// it was deleted.") below the area.
class ReasonArea final : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const QFontMetricsF metrics(font());
        const int margin = static_cast<int>(std::ceil(document()->documentMargin()));
        const int frame = 2 * frameWidth();
        // Measured as if the scroll bar took its room: a text that wrapped
        // while the area was still low, with the bar, is not one line longer
        // than the area made for it.
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        const qreal textWidth = std::max<qreal>(1, width - frame - 2 * margin - bar);
        QTextOption wrapping;
        wrapping.setWrapMode(wordWrapMode());
        int lines = 0;
        for (const QString& paragraph : toPlainText().split(u'\n')) {
            QTextLayout layout(paragraph, font());
            layout.setTextOption(wrapping);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(textWidth);
                ++lines;
            }
            layout.endLayout();
        }
        const int shown = std::clamp(lines, 2, 12);
        return static_cast<int>(std::ceil(shown * metrics.lineSpacing())) + 2 * margin + frame + 2;
    }
    QSize sizeHint() const override
    {
        const QSize hint = QPlainTextEdit::sizeHint();
        return {hint.width(), heightForWidth(width() > 0 ? width() : hint.width())};
    }
    QSize minimumSizeHint() const override { return {QPlainTextEdit::minimumSizeHint().width(), 0}; }
};

} // namespace

CErrorMessageDialog::CErrorMessageDialog(QWidget* parent) : mfc::CDialog(IDD_ERROR_MESSAGE, parent) {}

CErrorMessageDialog::CErrorMessageDialog(const std::string& message, const std::string& reason,
                                         const std::string& details, QWidget* parent)
    : mfc::CDialog(IDD_ERROR_MESSAGE, parent), m_message(message), m_reason(reason), m_details(details)
{
}

void CErrorMessageDialog::CreateControls()
{
    setWindowTitle(QStringLiteral("Message"));
    // Sizes in dialog units of the dialog's font, placed by layouts so that
    // longer texts and larger fonts move the controls instead of clipping them.
    const auto size = [this](int w, int h) { return mfc::MapDialogRect(this, 0, 0, w, h).size(); };
    const auto named = [](QWidget* control, int id, const char* name) {
        mfc::SetDlgCtrlID(control, id, name);
        return control;
    };
    const auto readOnlyEdit = [this, &size](int w, int h) {
        auto* edit = new QPlainTextEdit(this);
        edit->setReadOnly(true);
        edit->setFrameShape(QFrame::NoFrame);
        edit->setMinimumWidth(size(w, h).width());
        edit->setFixedHeight(size(w, h).height());
        return edit;
    };
    const auto hiddenLine = [this]() {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->hide();
        return line;
    };

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    named(ok, mfc::IDOK, "IDOK");
    auto* detailsButton = new QPushButton(QStringLiteral("&Details"), this);
    detailsButton->setAutoDefault(false);
    named(detailsButton, IDC_ERROR_DETAILS_BUTTON, "IDC_ERROR_DETAILS_BUTTON");
    for (QPushButton* button : {ok, detailsButton}) {
        button->setMinimumWidth(size(50, 14).width());
    }
    auto* icon = new QLabel(this);
    icon->setFixedSize(32, 32);
    named(icon, IDC_ERROR_ICON, "IDC_ERROR_ICON");
    QFont headlineFont = font();
    headlineFont.setPointSizeF(headlineFont.pointSizeF() * 1.3);
    headlineFont.setBold(true);
    QPlainTextEdit* message = readOnlyEdit(210, 28);
    message->setFont(headlineFont);
    named(message, IDC_ERROR_MESSAGE, "IDC_ERROR_MESSAGE");
    auto* reasonLabel = new QLabel(QStringLiteral("Reason:"), this);
    named(reasonLabel, IDC_ERROR_REASON_LABEL, "IDC_ERROR_REASON_LABEL");
    auto* reason = new ReasonArea(this);
    reason->setReadOnly(true);
    reason->setFrameShape(QFrame::NoFrame);
    reason->setMinimumWidth(size(210, 20).width());
    QSizePolicy grows(QSizePolicy::Expanding, QSizePolicy::Fixed);
    grows.setHeightForWidth(true);
    reason->setSizePolicy(grows);
    named(reason, IDC_ERROR_REASON, "IDC_ERROR_REASON");
    auto* detailsLabel = new QLabel(QStringLiteral("Details:"), this);
    named(detailsLabel, IDC_ERROR_DETAILS_LABEL, "IDC_ERROR_DETAILS_LABEL");
    QPlainTextEdit* details = readOnlyEdit(294, 36);
    named(details, IDC_ERROR_DETAILS, "IDC_ERROR_DETAILS");

    // Labels and the button that a report hides keep their room: the dialog
    // has the same two sizes for every report.
    for (QWidget* control : std::initializer_list<QWidget*>{reasonLabel, detailsButton}) {
        QSizePolicy policy = control->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        control->setSizePolicy(policy);
    }

    // The headline row: icon, texts, buttons; under it the details area.
    auto* texts = new QVBoxLayout;
    texts->addWidget(message);
    texts->addWidget(reasonLabel);
    texts->addWidget(reason);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(detailsButton);
    buttons->addStretch(1);
    auto* headline = new QHBoxLayout;
    headline->addWidget(icon, 0, Qt::AlignTop);
    headline->addLayout(texts, 1);
    headline->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(headline);
    // The two lines mark the ends of the short and the tall dialog; they
    // stay hidden.
    layout->addWidget(named(hiddenLine(), IDC_ERROR_COLLAPSED_LINE, "IDC_ERROR_COLLAPSED_LINE"));
    layout->addWidget(detailsLabel);
    layout->addWidget(details);
    layout->addWidget(named(hiddenLine(), IDC_ERROR_EXPANDED_LINE, "IDC_ERROR_EXPANDED_LINE"));
    // The width is that of the tall dialog in both sizes.
    setMinimumWidth(layout->sizeHint().width());

    BeginMessageMap();
    OnCommand(IDC_ERROR_DETAILS_BUTTON, [this]() { OnDetails(); });
}

bool CErrorMessageDialog::OnInitDialog()
{
    std::string title = LoadResourceString(IDS_APPLICATION_TITLE);
    if (title.empty()) {
        title = GetModuleBaseName();
    }
    setWindowTitle(QString::fromStdString(title + " Status Message"));
    if (auto* icon = qobject_cast<QLabel*>(GetDlgItem(IDC_ERROR_ICON))) {
        icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    }
    GetDlgItem(IDC_ERROR_REASON_LABEL)->setVisible(!m_reason.empty());
    const bool hasDetails = !m_details.empty();
    GetDlgItem(IDC_ERROR_DETAILS_LABEL)->setVisible(hasDetails);
    GetDlgItem(IDC_ERROR_DETAILS_BUTTON)->setVisible(hasDetails);
    if (!hasDetails) {
        m_detailsShown = 0;
    }
    const bool initialised = mfc::CDialog::OnInitDialog();
    Resize();
    return initialised;
}

void CErrorMessageDialog::DoDataExchange(mfc::CDataExchange* dx)
{
    mfc::DDX_Text(dx, IDC_ERROR_MESSAGE, m_message);
    mfc::DDX_Text(dx, IDC_ERROR_REASON, m_reason);
    mfc::DDX_Text(dx, IDC_ERROR_DETAILS, m_details);
}

void CErrorMessageDialog::OnDetails()
{
    m_detailsShown = m_detailsShown != 0 ? 0 : 1;
    Resize();
}

void CErrorMessageDialog::Resize()
{
    // The short dialog ends above the details area, the tall one below it.
    const bool expanded = m_detailsShown != 0;
    GetDlgItem(IDC_ERROR_DETAILS)->setVisible(expanded);
    GetDlgItem(IDC_ERROR_DETAILS_LABEL)->setVisible(expanded && !m_details.empty());
    // The height the layout needs at the dialog's width: the reason area is
    // as tall as its text wrapped there. The reason's text is in place by
    // now (the data exchange of OnInitDialog runs first, the Details button
    // after it).
    if (auto* reason = GetDlgItem(IDC_ERROR_REASON))
        reason->updateGeometry();
    layout()->invalidate();
    layout()->activate();
    const int width = isVisible() ? this->width() : std::max(minimumWidth(), layout()->sizeHint().width());
    const int height =
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : layout()->sizeHint().height();
    setFixedHeight(height);
    if (!isVisible())
        resize(width, height);
}

CErrorDisplayInstallation::CErrorDisplayInstallation()
{
    GetApplicationServices().GetErrorHandler().SetDisplay([this](const CErrorMessage& texts) {
        // Ending for the system, nobody reads the dialog: the stream keeps the words.
        if (mfc::IsEndingForTheSystem()) {
            mfc::WriteForTheSystemEnd(
                "error", texts.headline + "\n" + texts.message +
                             (texts.details.empty() ? std::string() : "\nDetails: " + texts.details));
            return;
        }
        // The dialog has no parent window: a window that closes between two
        // reports must not take the dialog with it (this object owns it).
        if (!m_dialog) {
            m_dialog = std::make_unique<CErrorMessageDialog>();
        }
        m_dialog->m_message = texts.headline;
        m_dialog->m_reason = texts.message;
        m_dialog->m_details = texts.details;
        m_dialog->DoModal();
    });
}

CErrorDisplayInstallation::~CErrorDisplayInstallation()
{
    GetApplicationServices().GetErrorHandler().SetDisplay({});
}
