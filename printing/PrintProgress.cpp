#include "printing/PrintProgress.h"

#include "app/ProgressDlg.h"

#include <QCoreApplication>
#include <QProgressBar>

#include <string>
#include <utility>

namespace {

int& Moment()
{
    // Long enough that a page or two never flashes a window, short enough
    // that a long job shows at once that it is working.
    static int moment = 700;
    return moment;
}

int& CountMoment()
{
    static int moment = 700;
    return moment;
}

} // namespace

CPrintProgress::CPrintProgress(QWidget* parent) : m_parent(parent)
{
    m_clock.start();
}

CPrintProgress::~CPrintProgress()
{
    // The job is over: the window closes.
    if (m_window) {
        m_window.reset();
        SetCancelConfirmed(false);
    }
}

int CPrintProgress::SetMoment(int milliseconds)
{
    const int previous = Moment();
    Moment() = milliseconds;
    return previous;
}

bool CPrintProgress::OnPage(int page, int count)
{
    if (m_cancelled)
        return false;
    const std::string text =
        count > 0 ? "Printing page " + std::to_string(page + 1) + " of " + std::to_string(count)
                  : "Printing page " + std::to_string(page + 1);
    if (!m_window) {
        if (m_clock.elapsed() < Moment())
            return true;
        SetCancelConfirmed(false);
        m_window = std::make_unique<CProgressDlg>("Printing", m_parent);
        m_window->SetText(text);
        if (count > 0) {
            m_window->SetRange(0, count, 1);
            m_window->GetProgressBar()->setValue(page);
        }
        m_window->show();
        // The job runs on this thread: let the window be drawn first.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_window->repaint();
    } else {
        m_window->Step();
    }
    if (m_window->ConfirmCancel(text))
        m_cancelled = true;
    return !m_cancelled;
}

CPageCountProgress::CPageCountProgress(std::string caption, QWidget* parent)
    : m_caption(std::move(caption)), m_parent(parent)
{
    m_clock.start();
}

CPageCountProgress::~CPageCountProgress()
{
    if (m_window) {
        m_window.reset();
        SetCancelConfirmed(false);
    }
}

int CPageCountProgress::SetMoment(int milliseconds)
{
    const int previous = CountMoment();
    CountMoment() = milliseconds;
    return previous;
}

bool CPageCountProgress::Shown()
{
    if (m_window)
        return true;
    if (m_clock.elapsed() < CountMoment())
        return false;
    m_window = std::make_unique<CProgressDlg>(m_caption, m_parent);
    SetCancelConfirmed(false);
    m_window->SetText(m_text);
    m_window->show();
    // The count runs on this thread: let the window be drawn first.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_window->repaint();
    return true;
}

void CPageCountProgress::SetText(std::string text)
{
    m_text = std::move(text);
    if (Shown())
        m_window->SetText(m_text);
}

bool CPageCountProgress::IsCancelled()
{
    return Shown() && m_window->IsCancelled();
}

bool CPageCountProgress::ConfirmCancel(std::string text)
{
    m_text = std::move(text);
    return Shown() && m_window->ConfirmCancel(m_text);
}
