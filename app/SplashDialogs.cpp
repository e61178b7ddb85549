/*
 * Builds and runs the splash window, the busy box and the About box. In the two animated windows a
 * timer made with the controls advances a frame counter and asks for a repaint, and the paint
 * handler draws that frame at the place of an empty label. The splash keeps a closed flag that a
 * click or Escape sets: status texts are dropped while it is set, and the cancel queries read it
 * after handling waiting events. Pictures are loaded when a window is shown and released when it
 * is destroyed, so painting copes with an empty strip.
 */
#include "app/SplashDialogs.h"

#include "app/ProgressDlg.h"
#include "app/ShellAccelerators.h"
#include "app/ShellBitmaps.h"
#include "foundation/util/SystemHelpers.h"
#include "platform/mfc/BitmapResources.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/MessageBox.h"
#include "resources/resource.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

// ---- CStripAnimation ---------------------------------------------------------

bool CStripAnimation::Load(int stripResourceId)
{
    // Registration comes before the lookup by id, so a caller need not have done it.
    RegisterShellBitmaps();
    m_strip = mfc::LoadBitmapResource(stripResourceId);
    m_frame = 0;
    // A strip that cannot be loaded stops nothing: the frames still count on, and Draw paints
    // nothing.
    return !m_strip.isNull();
}

void CStripAnimation::Release()
{
    // The frame number is left as it is; the next Load sets it back to 0.
    m_strip = QImage();
}

void CStripAnimation::Draw(QPainter* painter, QPoint topLeft) const
{
    if (!m_strip.isNull()) {
        // Frame n starts n x 40 pixels into the strip: frame 3 is cut from x = 120. The 20 frames
        // thus need a strip 800 pixels wide.
        painter->drawImage(topLeft, m_strip, QRect(m_frame * kFrameSize, 0, kFrameSize, kFrameSize));
    }
}

// ---- CSplashDialog -----------------------------------------------------------

CSplashDialog::CSplashDialog(int templateId, QWidget* parent) : mfc::CDialog(templateId, parent)
{
    // Without a frame there is no close button; a click or Escape takes its place.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
}

CSplashDialog::~CSplashDialog() = default;

void CSplashDialog::SetPictureSource(const std::string& path, int resourceId)
{
    // Only remembered here. OnInitDialog does the loading, so the source must be set before Create
    // to have an effect on that showing.
    m_picturePath = path;
    m_pictureResource = resourceId;
}

void CSplashDialog::CreateControls()
{
    // The picture fills the top; under it the animation, the legal lines
    // and the version side by side, the status text at the bottom. The
    // layout sizes the window from its texts, so none is cut or covered.
    auto* picture = new QLabel(this);
    // The label only carries the control id: paintEvent draws the picture on the window itself,
    // and the spacer below keeps the room for it.
    picture->hide();
    mfc::SetDlgCtrlID(picture, IDC_SPLASH_PICTURE, "IDC_SPLASH_PICTURE");
    // Dialog units, turned into pixels, let the area grow with the dialog's font.
    const QSize pictureArea = mfc::MapDialogRect(this, 0, 0, 260, 120).size();

    auto* column = new QVBoxLayout(this);
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->setContentsMargins(0, 0, 0, mfc::MapDialogRect(this, 0, 0, 0, 4).height());
    column->addSpacerItem(
        new QSpacerItem(pictureArea.width(), pictureArea.height(), QSizePolicy::Fixed, QSizePolicy::Fixed));

    const int margin = mfc::MapDialogRect(this, 0, 0, 7, 0).width();
    auto* row = new QHBoxLayout;
    row->setContentsMargins(margin, 0, margin, 0);
    // Only the place of the animation counts: its frames are painted there.
    auto* animation = new QLabel(this);
    animation->setFixedSize(CStripAnimation::kFrameSize, CStripAnimation::kFrameSize);
    mfc::SetDlgCtrlID(animation, IDC_ANIMATION, "IDC_ANIMATION");
    row->addWidget(animation, 0, Qt::AlignTop);
    auto* legal = new QVBoxLayout;
    legal->setSpacing(0);
    auto* legal1 = new QLabel(QStringLiteral("Copyright Ulvo Research. All rights reserved."), this);
    mfc::SetDlgCtrlID(legal1, IDC_LEGAL_LINE, "IDC_LEGAL_LINE");
    legal->addWidget(legal1);
    auto* legal2 =
        new QLabel(QStringLiteral("Nutrition data from the USDA National Nutrient Database."), this);
    mfc::SetDlgCtrlID(legal2, IDC_LEGAL_LINE2, "IDC_LEGAL_LINE2");
    legal->addWidget(legal2);
    legal->addStretch(1);
    row->addLayout(legal, 1);
    auto* version = new QHBoxLayout;
    version->addWidget(new QLabel(QStringLiteral("Version"), this));
    auto* versionText = new QLabel(this);
    mfc::SetDlgCtrlID(versionText, IDC_VERSION_TEXT, "IDC_VERSION_TEXT");
    version->addWidget(versionText);
    row->addLayout(version);
    row->setAlignment(version, Qt::AlignTop);
    column->addLayout(row);

    // Two lines for the status, whatever its length: the window keeps its
    // size while the texts change.
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Ignored across, so that a long status text wraps inside the width the other rows give. With
    // the fixed-size layout it would otherwise widen the whole window.
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_status->setFixedHeight(2 * m_status->fontMetrics().lineSpacing());
    m_status->setContentsMargins(margin, 0, margin, 0);
    mfc::SetDlgCtrlID(m_status, IDC_MESSAGE_TEXT, "IDC_MESSAGE_TEXT");
    column->addWidget(m_status);

    m_timer = new QTimer(this);
    // The 20 frames at 66 ms each make one round in 1.32 seconds. The timer does not run before
    // OnInitDialog starts it.
    m_timer->setInterval(CStripAnimation::kInterval);
    connect(m_timer, &QTimer::timeout, this, [this]() { OnTimer(); });
}

// Runs at the first creation and again when Create reopens an existing window. The strip and the
// picture are therefore loaded here and not in CreateControls, because DestroyWindow has released
// them by then.
bool CSplashDialog::OnInitDialog()
{
    mfc::CDialog::OnInitDialog();
    m_animation.Load(IDB_SPLASH_ANIMATION);
    m_timer->start();
    // An empty path or a file that does not load leads to the built-in bitmap. The result of that
    // second load is not checked, so a missing picture does not keep the splash from opening.
    if (m_picturePath.empty() || !m_picture.Load(m_picturePath)) {
        m_picture.Load(m_pictureResource);
    }
    SetDlgItemText(IDC_VERSION_TEXT, GetAppVersionString(2));
    return true;
}

// Three cases: a window that is open and visible is just shown again; one that exists but was
// closed or hidden is set up anew with its old controls; otherwise the base class creates it. The
// template id and the parent count only in the last case.
bool CSplashDialog::Create(int templateId, QWidget* parent)
{
    if (IsWindowCreated() && m_closed == 0 && isVisible()) {
        show();
        return true;
    }
    // The flag is cleared first, since SetStatusText drops every text while it is set, and the
    // last status of an earlier showing is wiped.
    m_closed = 0;
    if (m_status != nullptr) {
        m_status->clear();
    }
    if (IsWindowCreated()) {
        OnInitDialog();
        show();
    } else if (!mfc::CDialog::Create(templateId, parent)) {
        return false;
    }
    // Showing it centred it at its final size (setVisible).
    repaint();
    return true;
}

void CSplashDialog::SetStatusText(const std::string& text)
{
    if (m_closed == 0 && m_status != nullptr) {
        m_status->setText(QString::fromStdString(text));
        // Loading reports a step per row read: the line is drawn at once at
        // most every 40 ms, else with the next events handled, so that
        // drawing does not hold up the loading it reports.
        if (!m_statusPainted.isValid() || m_statusPainted.elapsed() >= 40) {
            // The first text finds the timer invalid and is drawn at once. With further texts 10
            // and 45 ms after that drawing, the first of them only changes the label and the
            // second is drawn immediately.
            m_status->repaint();
            m_statusPainted.start();
        }
    }
}

std::string CSplashDialog::GetStatusText() const
{
    return m_status != nullptr ? m_status->text().toStdString() : std::string();
}

void CSplashDialog::PumpInput()
{
    // Handles waiting events for about 10 ms at most and does not wait for new ones. Work that
    // keeps the thread busy must call this regularly, or clicks, Escape and the animation timer go
    // unheard. The splash may have been closed by the time it returns.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void CSplashDialog::CloseByUser()
{
    // The flag is set after the call, not before: DestroyWindow returns at once when it finds the
    // flag set, and the timer and pictures would stay.
    DestroyWindow();
    m_closed = 1;
}

bool CSplashDialog::DestroyWindow()
{
    // Once the user has closed the splash, the program's own closing call ends here with success.
    // A close by the program leaves the flag at 0, so IsClosed speaks only of the user.
    if (m_closed != 0) {
        return true;
    }
    // The timer is null as long as the controls have not been made.
    if (m_timer != nullptr) {
        m_timer->stop();
    }
    m_animation.Release();
    m_picture.DeleteObject();
    return mfc::CDialog::DestroyWindow();
}

void CSplashDialog::OnTimer()
{
    m_animation.Advance();
    if (QWidget* place = GetDlgItem(IDC_ANIMATION)) {
        // Only the 40 x 40 square is marked for repainting, as this happens about 15 times a
        // second. The label is a direct child, so its geometry is already in the window's
        // coordinates.
        update(QRect(place->geometry().topLeft(),
                     QSize(CStripAnimation::kFrameSize, CStripAnimation::kFrameSize)));
    }
}

void CSplashDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (QWidget* legal = GetDlgItem(IDC_LEGAL_LINE)) {
        // The picture ends 5 pixels above the first legal line: with that line at y = 205 it is
        // 200 pixels high. The lower limit of 0 covers a label the layout has not placed yet.
        const QRect area(0, 0, width() - 2, std::max(0, legal->geometry().top() - 5));
        m_picture.Draw(&painter, &area);
    }
    if (QWidget* place = GetDlgItem(IDC_ANIMATION)) {
        m_animation.Draw(&painter, place->geometry().topLeft());
    }
}

void CSplashDialog::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        // The layout is worked out now, so that the centring uses the final size and not the one
        // from before the texts were set.
        if (layout() != nullptr)
            layout()->activate();
        CenterWindow();
    }
    mfc::CDialog::setVisible(visible);
}

void CSplashDialog::resizeEvent(QResizeEvent* event)
{
    mfc::CDialog::resizeEvent(event);
    // Before the window is visible, setVisible does the centring, so earlier resizes are left
    // alone.
    if (isVisible())
        CenterWindow();
}

void CSplashDialog::mousePressEvent(QMouseEvent*)
{
    CloseByUser();
}

void CSplashDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        CloseByUser();
        // Escape is not passed on, so the base class does not act on it a second time.
        return;
    }
    mfc::CDialog::keyPressEvent(event);
}

bool CAppSplashDialog::IsCancelled()
{
    // Waiting input is handled first, so that a click or Escape still in the queue counts in this
    // very answer.
    PumpInput();
    return IsClosed();
}

// Shows the text, then asks the user only if the splash was closed and no cancel has been
// confirmed yet. Without a close it answers false; after an earlier Yes it answers true without
// asking again, so a loop may call it at every step.
bool CAppSplashDialog::ConfirmCancel(std::string text)
{
    SetText(std::move(text));
    const bool cancelled = IsCancelled();
    if (!cancelled || IsCancelConfirmed()) {
        return cancelled;
    }
    // Only a clear Yes cancels. Any other answer withdraws the close, and a later click or Escape
    // brings the question up again.
    if (mfc::AfxMessageBox(kConfirmCancelText, mfc::MB_YESNO | mfc::MB_ICONQUESTION, this) != mfc::IDYES) {
        ClearClosed();
        return false;
    }
    SetCancelConfirmed(true);
    mfc::CDialog::OnCancel();
    return true;
}

CKorvanaSplashDialog::CKorvanaSplashDialog(QWidget* parent) : CAppSplashDialog(IDD_SPLASH, parent)
{
    // The file name is appended without a separator, so the folder must already end with one.
    SetPictureSource(GetApplicationFolder() + "KorvanaSplash.bmp", IDB_SPLASH);
}

// ---- CNotifyButton and CMessageDialog ---------------------------------------

CNotifyButton::CNotifyButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    // The flag stays set until the owner clears it, as CMessageDialog::Show does for each showing.
    connect(this, &QPushButton::clicked, this, [this]() { m_clicked = 1; });
}

CMessageDialog::CMessageDialog(QWidget* parent) : CUlvoDialog(IDD_BUSY_MESSAGE, parent)
{
    RegisterShellAccelerators();
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(grey);
    setAutoFillBackground(true);
}

CMessageDialog::~CMessageDialog()
{
    // Covers a box that goes away without DestroyWindow, which would leave the parent disabled.
    // The parent is not owned and must still exist here.
    if (m_disabledParent != nullptr) {
        m_disabledParent->setEnabled(true);
    }
}

void CMessageDialog::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(this);
    text->setMinimumWidth(260);
    text->setAlignment(Qt::AlignCenter);
    KORVANA_SET_ID(text, IDC_MESSAGE_TEXT);
    layout->addWidget(text);
    auto* animation = new QLabel(this);
    animation->setFixedSize(CStripAnimation::kFrameSize, CStripAnimation::kFrameSize);
    KORVANA_SET_ID(animation, IDC_ANIMATION);
    layout->addWidget(animation, 0, Qt::AlignHCenter);
    m_cancelButton = new CNotifyButton(QStringLiteral("Cancel"), this);
    mfc::SetDlgCtrlID(m_cancelButton, mfc::IDCANCEL, "IDCANCEL");
    m_cancelButton->hide();
    layout->addWidget(m_cancelButton, 0, Qt::AlignHCenter);
    m_timer = new QTimer(this);
    m_timer->setInterval(CStripAnimation::kInterval);
    connect(m_timer, &QTimer::timeout, this, [this]() { OnTimer(); });
}

// Disables the parent, clears what an earlier showing left, and only then shows the window. The
// text, the animation and the Cancel button come afterwards because they need the controls.
bool CMessageDialog::Show(QWidget* parent, const std::string& caption, bool showCancel)
{
    if (parent != nullptr) {
        parent->setEnabled(false);
        m_disabledParent = parent;
    }
    m_cancelled = 0;
    if (m_cancelButton != nullptr) {
        m_cancelButton->m_clicked = 0;
    }
    if (!IsWindowCreated()) {
        mfc::CDialog::Create(IDD_BUSY_MESSAGE, nullptr);
    } else {
        show();
    }
    SetText(std::string());
    setWindowTitle(QString::fromStdString(caption));
    m_animation.Load(IDB_BUSY_ANIMATION);
    m_timer->start();
    CenterWindow(parent);
    m_cancelButton->setVisible(showCancel);
    // Drawn immediately rather than with the next events, since the caller may go straight on to
    // work that handles none.
    repaint();
    return IsWindowCreated();
}

void CMessageDialog::SetText(const std::string& text)
{
    SetDlgItemText(IDC_MESSAGE_TEXT, text);
    if (QWidget* label = GetDlgItem(IDC_MESSAGE_TEXT)) {
        // As in Show, the new text must appear even if no events are handled for a while.
        label->repaint();
    }
}

std::string CMessageDialog::GetText() const
{
    return GetDlgItemText(IDC_MESSAGE_TEXT);
}

void CMessageDialog::OnCancel()
{
    m_cancelled = 1;
    hide();
    if (m_disabledParent != nullptr) {
        // The parent is enabled before it is activated, as a disabled window cannot take input.
        // The pointer is kept, and DestroyWindow clears it later.
        m_disabledParent->setEnabled(true);
        m_disabledParent->activateWindow();
    }
    EndDialog(mfc::IDCANCEL);
}

bool CMessageDialog::DestroyWindow()
{
    if (m_timer != nullptr) {
        m_timer->stop();
    }
    m_animation.Release();
    if (m_disabledParent != nullptr) {
        m_disabledParent->setEnabled(true);
        // Cleared so that the destructor does not touch the parent again.
        m_disabledParent = nullptr;
    }
    return mfc::CDialog::DestroyWindow();
}

void CMessageDialog::OnTimer()
{
    m_animation.Advance();
    update();
}

void CMessageDialog::paintEvent(QPaintEvent* event)
{
    CUlvoDialog::paintEvent(event);
    if (QWidget* place = GetDlgItem(IDC_ANIMATION)) {
        // The painter is opened only after the base class has painted: a widget allows one active
        // painter at a time, and the frame has to lie on top of the background.
        QPainter painter(this);
        m_animation.Draw(&painter, place->geometry().topLeft());
    }
}

// ---- CKorvanaAboutDialog -----------------------------------------------------

CKorvanaAboutDialog::CKorvanaAboutDialog(QWidget* parent) : CUlvoDialog(IDD_ABOUTBOX, IDB_ABOUT, parent)
{
    RegisterShellAccelerators();
    setWindowTitle(QStringLiteral("About Korvana Pro"));
}

void CKorvanaAboutDialog::CreateControls()
{
    // Made without a parent because a widget holds just one top layout, which is the outer row
    // below; that row takes this column over.
    auto* column = new QVBoxLayout;
    auto* product = new QLabel(QStringLiteral("Korvana Pro"), this);
    QFont big = product->font();
    // Half as large again as the dialog's font: 9 points become 13.5.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    product->setFont(big);
    column->addWidget(product);
    auto* versionRow = new QHBoxLayout;
    versionRow->addWidget(new QLabel(QStringLiteral("Version"), this));
    auto* version = new QLabel(this);
    KORVANA_SET_ID(version, IDC_VERSION_TEXT);
    versionRow->addWidget(version, 1);
    column->addLayout(versionRow);
    column->addWidget(
        new QLabel(QStringLiteral("No animals were harmed in the making of this program."), this));
    auto* credits = new QLabel(QStringLiteral("Nutrient values: USDA National Nutrient Database for Standard "
                                              "Reference, Release 28.\nBuilt with Qt."),
                               this);
    credits->setFrameShape(QFrame::StyledPanel);
    credits->setWordWrap(true);
    column->addWidget(credits);
    auto* legal = new QLabel(QStringLiteral("Copyright Ulvo Research. All rights reserved."), this);
    legal->setFrameShape(QFrame::StyledPanel);
    legal->setWordWrap(true);
    column->addWidget(legal);
    column->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setDefault(true);
    mfc::SetDlgCtrlID(close, mfc::IDOK, "IDOK");
    buttons->addWidget(close);
    column->addLayout(buttons);
    auto* outer = new QHBoxLayout(this);
    // The dialog base paints the picture at the left, in its fixed place;
    // the texts take the room they need beside it.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    const QRect picture = GetPictureRect();
    // QRect::right() is left + width - 1, hence the + 1: a picture at x = 10 and 150 wide reserves
    // 160 pixels. The layout's top margin already gives part of the height, so it is taken off.
    outer->addSpacerItem(new QSpacerItem(picture.right() + 1,
                                         picture.bottom() + 1 - outer->contentsMargins().top(),
                                         QSizePolicy::Fixed, QSizePolicy::Fixed));
    // A line of the texts is never narrower than about 50 characters, so
    // the credits wrap into a few lines rather than many.
    const int textWidth = mfc::MapDialogRect(this, 0, 0, 200, 0).width();
    // Set on one label only, this width holds for the whole column.
    credits->setMinimumWidth(textWidth);
    outer->addLayout(column, 1);
}

bool CKorvanaAboutDialog::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    SetDlgItemText(IDC_VERSION_TEXT, GetAppVersionString(3));
    return true;
}
