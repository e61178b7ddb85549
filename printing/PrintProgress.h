#pragma once
// The progress of a print job as the user sees it: once the job has run for
// a moment, the program's progress window ("Printing") opens with the page
// being printed and Cancel; a cancel the user confirms stops the job. Short
// jobs end before the window would open, so they show nothing.

#include "foundation/services/ProgressDisplay.h"

#include <QElapsedTimer>

#include <memory>
#include <string>

class CProgressDlg;
class QWidget;

class CPrintProgress
{
public:
    explicit CPrintProgress(QWidget* parent);
    ~CPrintProgress();
    CPrintProgress(const CPrintProgress&) = delete;
    CPrintProgress& operator=(const CPrintProgress&) = delete;

    // Called before each page (0 first) of count pages (0 when not yet
    // known); false when the user cancelled the job.
    bool OnPage(int page, int count);

    // How long a job runs before the window opens, in milliseconds; answers
    // the one it replaces.
    static int SetMoment(int milliseconds);

private:
    QWidget* m_parent;
    QElapsedTimer m_clock;
    std::unique_ptr<CProgressDlg> m_window;
    bool m_cancelled = false;
};

// The progress of the page count a print waits for: as a print's, the
// program's progress window (its caption given) opens with the page reached
// and Cancel once the count has run for a moment, and a count over in less
// shows nothing. The window keeps its size whatever the text.
class CPageCountProgress : public CIProgressDisplay
{
public:
    CPageCountProgress(std::string caption, QWidget* parent);
    ~CPageCountProgress() override;
    CPageCountProgress(const CPageCountProgress&) = delete;
    CPageCountProgress& operator=(const CPageCountProgress&) = delete;

    void SetText(std::string text) override;
    bool IsCancelled() override;
    bool ConfirmCancel(std::string text) override;

    // How long a count runs before the window opens, in milliseconds;
    // answers the one it replaces.
    static int SetMoment(int milliseconds);

private:
    // Opens the window once the moment has passed; false while it has not.
    bool Shown();

    std::string m_caption;
    std::string m_text;
    QWidget* m_parent;
    QElapsedTimer m_clock;
    std::unique_ptr<CProgressDlg> m_window;
};
