#include "platform/mfc/MessageBox.h"

#include "platform/mfc/SystemEnd.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace mfc {
namespace {

MessageBoxHandler& Handler()
{
    static MessageBoxHandler handler;
    return handler;
}

struct HeldMessage
{
    MessageBoxRequest request;
    QPointer<QWidget> parent;
};

struct Holding
{
    int depth = 0;
    std::vector<HeldMessage> messages;
};

Holding& Held()
{
    static Holding held;
    return held;
}

QMessageBox::Icon IconOf(unsigned style)
{
    switch (style & 0xF0) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

void SetMessageBoxHandler(MessageBoxHandler handler)
{
    Handler() = std::move(handler);
}

namespace {

// The least width of a box whose frame shows the title whole.
int MessageBoxTitleWidth(const QString& title, const QFontMetrics& metrics)
{
    // The frame's title is often bold; beside it sit the window's icon and
    // its close button.
    return metrics.horizontalAdvance(title) * 6 / 5 + metrics.height() * 6;
}

// A run of characters without a blank longer than this is shortened in the
// text (a setting's 100,000 characters would make a box wider than the
// screen); a text longer than kLongestText after that is cut.
constexpr qsizetype kLongestRun = 240;
constexpr qsizetype kRunHead = 100;
constexpr qsizetype kRunTail = 40;
constexpr qsizetype kLongestText = 4000;
// The least of a paragraph a cut leaves.
constexpr qsizetype kShortestCut = 300;
// A run longer than this (a long path) may break after each such stretch of
// it: the box wraps at blanks only, and would be as wide as the run.
constexpr qsizetype kWrapRun = 80;

// The text as the box lays it out: a break allowed (a zero-width space)
// after each stretch of a long run.
QString Breakable(const QString& text)
{
    QString broken;
    broken.reserve(text.size() + text.size() / kWrapRun);
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > kWrapRun) {
            broken += QChar(0x200B);
            run = 1;
        }
        broken += c;
    }
    return broken;
}

// Control characters (a NUL byte in a setting) written out, so that the text
// goes on after them and shows where they are.
QString Visible(const QString& text)
{
    QString visible;
    visible.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 0x20 && c != u'\n' && c != u'\t' && c != u'\r')
            visible += c.unicode() == 0 ? QStringLiteral("\\0")
                                        : QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            visible += c;
    }
    return visible;
}

// A text too long for the box is cut paragraph by paragraph, the longest
// first and each to no less than its beginning, so that every part of it
// still shows: a question that says three things before it asks keeps the
// heading of each, and the question it ends with.
QString CutToLength(const QString& text)
{
    if (text.size() <= kLongestText + 1)
        return text;
    QStringList paragraphs = text.split(QStringLiteral("\n\n"));
    qsizetype total = text.size();
    while (total > kLongestText) {
        qsizetype longest = 0;
        for (qsizetype i = 1; i < paragraphs.size(); ++i)
            if (paragraphs[i].size() > paragraphs[longest].size())
                longest = i;
        const qsizetype size = paragraphs[longest].size();
        const qsizetype keep = std::max(kShortestCut, size - (total - kLongestText) - 1);
        if (keep >= size)
            break;
        paragraphs[longest] = paragraphs[longest].left(keep) + QStringLiteral("…");
        total -= size - keep - 1;
    }
    QString cut = paragraphs.join(QStringLiteral("\n\n"));
    if (cut.size() > kLongestText + 1)
        cut = cut.left(kLongestText) + QStringLiteral("…");
    return cut;
}

QString Shortened(const QString& text)
{
    QString shortened;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && !text[end].isSpace())
            ++end;
        const qsizetype length = end - start;
        if (length > kLongestRun)
            shortened += text.mid(start, kRunHead) + QStringLiteral("…") + text.mid(end - kRunTail, kRunTail);
        else
            shortened += text.mid(start, length);
        qsizetype next = end;
        while (next < text.size() && text[next].isSpace())
            ++next;
        shortened += text.mid(end, next - end);
        start = next;
    }
    return CutToLength(shortened);
}

// The text as the box shows it: whole, with control characters written
// out; shortened when too long, the whole then behind Details.
void PrepareText(MessageBoxRequest& request)
{
    const QString whole = Visible(QString::fromStdString(request.text));
    const QString shown = Shortened(whole);
    if (shown != whole)
        request.details = "The whole message:\n" + whole.toStdString() +
                          (request.details.empty() ? std::string() : "\n\n" + request.details);
    request.text = shown.toStdString();
    request.details = Visible(QString::fromStdString(request.details)).toStdString();
}

// A text taller than the screen (the print question of a recipe of 200
// items) would push the box's buttons off its bottom, where nobody can
// click them: it is shown whole in a scrolling area instead, as tall as the
// screen leaves room for beside the frame, the buttons and the check box.
void FitTextToScreen(QMessageBox& box, QWidget* parent)
{
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    if (label == nullptr || grid == nullptr || screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    const int line = box.fontMetrics().height();
    // The frame's title, the buttons, a check box and the margins.
    const int rest = line * 12;
    const int room = std::max(line * 4, area.height() - rest);
    // The width at which the box wraps its text.
    const int width = std::max(line * 10, std::min(area.width() / 2, 500));
    label->setWordWrap(true);
    if (label->heightForWidth(width) <= room)
        return;
    const int index = grid->indexOf(label);
    if (index < 0)
        return;
    int row = 0;
    int column = 0;
    int rowSpan = 0;
    int columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    grid->removeWidget(label);
    auto* scroll = new QScrollArea(&box);
    scroll->setObjectName(QStringLiteral("MessageTextScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setWidget(label);
    scroll->setMinimumWidth(width + scroll->verticalScrollBar()->sizeHint().width());
    scroll->setFixedHeight(room);
    grid->addWidget(scroll, row, column, rowSpan, columnSpan);
}

} // namespace

int ShowMessageBox(MessageBoxRequest& request)
{
    PrepareText(request);
    // A message that only informs waits while messages are held; one that
    // asks is answered now.
    if (Held().depth > 0 && (request.style & 0xF) == MB_OK && request.checkText.empty()) {
        Held().messages.push_back({request, QPointer<QWidget>(request.parent)});
        return IDOK;
    }
    // Nobody is there to answer: what would have asked changes nothing.
    if (IsEndingForTheSystem()) {
        WriteForTheSystemEnd("message", request.text);
        switch (request.style & 0xF) {
        case MB_YESNO:
            return IDNO;
        case MB_OKCANCEL:
        case MB_YESNOCANCEL:
            return IDCANCEL;
        default:
            return IDOK;
        }
    }
    if (Handler()) {
        return Handler()(request);
    }
    QMessageBox box(IconOf(request.style), QString::fromStdString(request.caption),
                    Breakable(QString::fromStdString(request.text)), QMessageBox::NoButton, request.parent);
    struct Choice
    {
        QMessageBox::StandardButton button;
        int id;
    };
    std::vector<Choice> choices;
    switch (request.style & 0xF) {
    case MB_OKCANCEL:
        choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNOCANCEL:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        break;
    default:
        choices = {{QMessageBox::Ok, IDOK}};
        break;
    }
    for (const Choice& choice : choices) {
        box.addButton(choice.button);
    }
    // The window system writes the box's title in its frame: a box narrower
    // than its title would cut it.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(MessageBoxTitleWidth(box.windowTitle(), box.fontMetrics()), 0,
                                      QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    if (!request.details.empty())
        box.setDetailedText(QString::fromStdString(request.details));
    QCheckBox* check = nullptr;
    if (!request.checkText.empty()) {
        check = new QCheckBox(QString::fromStdString(request.checkText), &box);
        check->setChecked(request.checked);
        box.setCheckBox(check);
    }
    FitTextToScreen(box, request.parent);
    QMessageBox::StandardButton pressed = QMessageBox::NoButton;
    {
        const CKeyboardReturn keyboard;
        pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    }
    if (check != nullptr) {
        request.checked = check->isChecked();
    }
    for (const Choice& choice : choices) {
        if (choice.button == pressed) {
            return choice.id;
        }
    }
    return (request.style & 0xF) == MB_YESNO ? IDNO : (request.style & 0xF) == MB_OK ? IDOK : IDCANCEL;
}

namespace {

// The window the last box or dialog gave the keyboard back to: until the
// window system says it is active again, the next box finds no widget with
// the keyboard, and gives it back there too.
QPointer<QWidget>& LastReturnedTo()
{
    static QPointer<QWidget> widget;
    return widget;
}

} // namespace

CKeyboardReturn::CKeyboardReturn() : m_widget(QApplication::focusWidget())
{
    if (m_widget == nullptr && QApplication::activeWindow() != nullptr)
        m_widget = QApplication::activeWindow()->focusWidget();
    if (m_widget == nullptr && QApplication::activeWindow() == nullptr)
        m_widget = LastReturnedTo();
}

CKeyboardReturn::~CKeyboardReturn()
{
    QWidget* widget = m_widget.data();
    // What closed meanwhile, or hid, or was greyed, cannot take it; a
    // window that holds the keyboard now (one the box's answer opened)
    // keeps it.
    if (widget == nullptr || !widget->isVisible() || !widget->isEnabled() ||
        QApplication::activeModalWidget() != nullptr)
        return;
    QWidget* window = widget->window();
    // The box itself may still be the active window until the window
    // system's word that it went arrives.
    QWidget* active = QApplication::activeWindow();
    if (active != nullptr && !active->isVisible())
        active = nullptr;
    if (active != nullptr && active != window)
        return;
    if (active == nullptr)
        window->activateWindow();
    if (QApplication::focusWidget() != widget)
        widget->setFocus(Qt::ActiveWindowFocusReason);
    LastReturnedTo() = widget;
}

CHeldMessages::CHeldMessages()
{
    ++Held().depth;
}

CHeldMessages::~CHeldMessages()
{
    if (--Held().depth > 0)
        return;
    std::vector<HeldMessage> messages = std::move(Held().messages);
    Held().messages.clear();
    for (HeldMessage& held : messages) {
        // The window the message was meant for may have gone meanwhile.
        held.request.parent = held.parent.data();
        ShowMessageBox(held.request);
    }
}

int AfxMessageBox(const std::string& text, unsigned style, QWidget* parent)
{
    MessageBoxRequest request;
    request.parent = parent;
    request.text = text;
    request.caption = QCoreApplication::applicationName().toStdString();
    request.style = style;
    return ShowMessageBox(request);
}

int MessageBox(QWidget* parent, const std::string& text, const std::string& caption, unsigned style)
{
    MessageBoxRequest request;
    request.parent = parent;
    request.text = text;
    request.caption = caption;
    request.style = style;
    return ShowMessageBox(request);
}

} // namespace mfc
