#include "platform/help/Help.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QListWidget>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTextBrowser>

#include <algorithm>
#include <map>

namespace help {

namespace {

std::map<int, Topic>& Topics()
{
    static std::map<int, Topic> topics;
    return topics;
}

QPointer<CHelpWindow>& Window()
{
    static QPointer<CHelpWindow> window;
    return window;
}

QString Html(const Topic& topic, const QString& note)
{
    QString html = QStringLiteral("<h2>%1</h2>").arg(QString::fromStdString(topic.title).toHtmlEscaped());
    if (!note.isEmpty())
        html += QStringLiteral("<p><i>%1</i></p>").arg(note.toHtmlEscaped());
    for (const QString& paragraph : QString::fromStdString(topic.text).split(QStringLiteral("\n\n")))
        html += QStringLiteral("<p>%1</p>").arg(paragraph.toHtmlEscaped());
    return html;
}

} // namespace

void RegisterTopics(const std::vector<Topic>& topics)
{
    for (const Topic& topic : topics)
        Topics()[topic.contextId] = topic;
}

void ClearTopics()
{
    Topics().clear();
}

const Topic* FindTopic(int contextId)
{
    const auto found = Topics().find(contextId);
    return found != Topics().end() ? &found->second : nullptr;
}

std::vector<Topic> GetTopics()
{
    std::vector<Topic> topics;
    for (const auto& [id, topic] : Topics())
        topics.push_back(topic);
    std::stable_sort(topics.begin(), topics.end(), [](const Topic& a, const Topic& b) {
        if ((a.contextId == 0) != (b.contextId == 0))
            return a.contextId == 0;
        return a.title < b.title;
    });
    return topics;
}

CHelpWindow::CHelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Help"));
    auto* layout = new QHBoxLayout(this);
    auto* splitter = new QSplitter(this);
    m_list = new QListWidget(splitter);
    m_list->setObjectName(QStringLiteral("HelpTopics"));
    m_text = new QTextBrowser(splitter);
    m_text->setObjectName(QStringLiteral("HelpText"));
    splitter->addWidget(m_list);
    splitter->addWidget(m_text);
    splitter->setStretchFactor(1, 3);
    layout->addWidget(splitter);
    const QFontMetrics metrics = fontMetrics();
    // Room for the longest title.
    int widest = metrics.averageCharWidth() * 20;
    for (const Topic& topic : GetTopics())
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(topic.title)));
    m_list->setMinimumWidth(widest + metrics.averageCharWidth() * 4);
    m_text->setMinimumSize(metrics.averageCharWidth() * 60, metrics.lineSpacing() * 20);
    // Escape closes the help as it closes a dialog; the window it came from
    // stays as it was.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item != nullptr && item->data(Qt::UserRole).toInt() != m_shown)
            ShowTopic(item->data(Qt::UserRole).toInt());
    });
    Fill();
}

void CHelpWindow::Fill()
{
    const QSignalBlocker block(m_list);
    m_list->clear();
    for (const Topic& topic : GetTopics()) {
        auto* item = new QListWidgetItem(QString::fromStdString(topic.title), m_list);
        item->setData(Qt::UserRole, topic.contextId);
    }
}

void CHelpWindow::ShowTopic(int contextId)
{
    if (m_list->count() != static_cast<int>(Topics().size()))
        Fill();
    const Topic* topic = FindTopic(contextId);
    QString note;
    if (topic == nullptr) {
        note = QStringLiteral("This window has no help topic of its own; the contents follow.");
        topic = FindTopic(0);
    }
    static const Topic empty{0, "Help", "No help topics are installed."};
    const Topic& shown = topic != nullptr ? *topic : empty;
    m_shown = shown.contextId;
    m_text->setHtml(Html(shown, note));
    const QSignalBlocker block(m_list);
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->data(Qt::UserRole).toInt() == shown.contextId)
            m_list->setCurrentRow(i);
    }
}

QString CHelpWindow::GetTopicText() const
{
    return m_text->toPlainText();
}

QRect PlaceBeside(const QRect& owner, const QSize& size, const QRect& screen)
{
    const int width = std::min(size.width(), screen.width());
    const int height = std::min(size.height(), screen.height());
    int left = 0;
    if (owner.right() + 1 + width <= screen.right() + 1) {
        left = owner.right() + 1;
    } else if (owner.left() - width >= screen.left()) {
        left = owner.left() - width;
    } else {
        const int roomRight = screen.right() - owner.right();
        const int roomLeft = owner.left() - screen.left();
        left = roomRight >= roomLeft ? screen.right() + 1 - width : screen.left();
    }
    const int top = std::clamp(owner.top(), screen.top(), screen.bottom() + 1 - height);
    return QRect(left, top, width, height);
}

namespace {

// The window the help belongs to: a dialog the user is in (modal or not)
// owns it, so that the window system keeps the help in front of it and a
// modal dialog leaves it usable; otherwise the program's window.
QWidget* HelpOwner(QWidget* parent)
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    QWidget* active = QApplication::activeWindow();
    if (qobject_cast<QDialog*>(active) != nullptr && active != Window())
        return active;
    return parent != nullptr ? parent->window() : nullptr;
}

// The room a window's frame takes around its contents, as the owner's shows.
QMargins FrameMargins(const QWidget* owner)
{
    if (owner == nullptr || !owner->isVisible())
        return {};
    const QRect frame = owner->frameGeometry();
    const QRect inner = owner->geometry();
    return {std::max(0, inner.left() - frame.left()), std::max(0, inner.top() - frame.top()),
            std::max(0, frame.right() - inner.right()), std::max(0, frame.bottom() - inner.bottom())};
}

void MoveToOwner(CHelpWindow* window, QWidget* owner, bool activate);

// Hands the help window on to the dialog's own owner when the dialog goes,
// so that it stays open (and is not taken down with the dialog).
class COwnerWatch : public QObject
{
public:
    COwnerWatch(CHelpWindow* window, QWidget* owner) : QObject(window), m_owner(owner)
    {
        owner->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_owner != nullptr && watched == m_owner && event->type() == QEvent::Hide) {
            auto* window = static_cast<CHelpWindow*>(parent());
            QWidget* next = m_owner->parentWidget() != nullptr ? m_owner->parentWidget()->window() : nullptr;
            m_owner->removeEventFilter(this);
            deleteLater();
            // The dialog's OK or Cancel sends the keyboard back to the window
            // the dialog came from, not to the help that stays beside it.
            MoveToOwner(window, next, false);
            if (next != nullptr)
                next->activateWindow();
        }
        return false;
    }
    // Watches no more (a newer owner took the help over).
    void Stop()
    {
        if (m_owner != nullptr)
            m_owner->removeEventFilter(this);
        m_owner = nullptr;
    }

private:
    QPointer<QWidget> m_owner;
};

void MoveToOwner(CHelpWindow* window, QWidget* owner, bool activate)
{
    if (window == nullptr || window->parentWidget() == owner)
        return;
    // The watch has no meta-object of its own: found by its type.
    for (QObject* child : window->children()) {
        if (auto* watch = dynamic_cast<COwnerWatch*>(child)) {
            watch->Stop();
            watch->deleteLater();
        }
    }
    const bool shown = window->isVisible();
    // Where the window's frame stands, and its contents' size: a window's
    // position is that of its frame, whereas its geometry is that of its
    // contents, which the frame extends left and up. Put back by its
    // geometry, it would move by the frame's width and height each time.
    const QPoint framePosition = window->pos();
    const QSize size = window->size();
    window->setParent(owner, Qt::Window);
    window->resize(size);
    window->move(framePosition);
    if (owner != nullptr && qobject_cast<QDialog*>(owner) != nullptr)
        new COwnerWatch(window, owner);
    if (shown) {
        // Shown again under its new owner, it takes the keyboard only when
        // asked to.
        window->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
        window->show();
        window->setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
}

} // namespace

CHelpWindow* ShowHelp(int contextId, QWidget* parent)
{
    QWidget* owner = HelpOwner(parent);
    if (Window() == nullptr) {
        Window() = new CHelpWindow(nullptr);
        Window()->setAttribute(Qt::WA_DeleteOnClose);
        // A new window opens beside the window it was asked from, where it
        // hides neither that window nor itself, whole on the screen with its
        // frame; later it stays where the user put it.
        const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
        if (screen != nullptr) {
            const QMargins margins = FrameMargins(owner);
            const QSize border(margins.left() + margins.right(), margins.top() + margins.bottom());
            const QRect frame =
                owner != nullptr && owner->isVisible() ? owner->frameGeometry() : screen->availableGeometry();
            const QSize wanted = Window()->sizeHint().expandedTo(Window()->minimumSizeHint());
            const QRect placed = PlaceBeside(frame, wanted + border, screen->availableGeometry());
            Window()->resize(placed.size() - border);
            // A window's position is that of its frame.
            Window()->move(placed.topLeft());
        }
    }
    MoveToOwner(Window(), owner, true);
    Window()->ShowTopic(contextId);
    Window()->show();
    Window()->raise();
    Window()->activateWindow();
    return Window();
}

CHelpWindow* GetHelpWindow()
{
    return Window();
}

} // namespace help
