#pragma once
// Watches for the program's progress window while some work runs (a
// print): notes the text the window shows when it comes up and, when asked,
// presses its Cancel, as a user who gives up on the work does.

#include "app/ProgressDlg.h"
#include "platform/mfc/MessageBox.h"
#include "printing/PrintProgress.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvana::test {

class ProgressWindowWatch
{
public:
    explicit ProgressWindowWatch(bool cancel) : cancel_(cancel)
    {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start();
    }
    ~ProgressWindowWatch() { timer_.stop(); }
    ProgressWindowWatch(const ProgressWindowWatch&) = delete;
    ProgressWindowWatch& operator=(const ProgressWindowWatch&) = delete;

    // The status text of each progress window seen, in order.
    const std::vector<std::string>& Shown() const { return shown_; }

private:
    void Look()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* progress = dynamic_cast<CProgressDlg*>(window);
            if (progress == nullptr || !progress->isVisible())
                continue;
            shown_.push_back(progress->GetStatusText());
            if (cancel_) {
                auto* cancel = progress->findChild<QPushButton*>(QStringLiteral("IDCANCEL"));
                EXPECT_NE(cancel, nullptr) << "the progress window has no Cancel";
                if (cancel != nullptr)
                    cancel->click();
            }
            timer_.stop();
        }
    }

    bool cancel_;
    QTimer timer_;
    std::vector<std::string> shown_;
};

// Prints twice through print into the PDF at pdf, progress shown at once:
// to the end, and with Cancel pressed in the progress window and the question
// that follows answered Yes. Each time the window comes up first with a text
// that starts with firstText and is gone afterwards; the finished print leaves
// its file and asks nothing, the cancelled one leaves no file and says so
// after the question. print answers
// whether the print says it succeeded, or nothing where it says nothing.
inline void ExpectPrintShowsProgressAndCancelLeavesNoFile(const QString& pdf, const std::string& firstText,
                                                          const std::function<std::optional<bool>()>& print)
{
    const int moment = CPrintProgress::SetMoment(0);
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "printed");
        QFile::remove(pdf);
        std::vector<std::string> asked;
        mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
            asked.push_back(request.text);
            return mfc::IDYES;
        });
        std::vector<std::string> shown;
        std::optional<bool> printed;
        {
            const ProgressWindowWatch watch(cancel);
            printed = print();
            shown = watch.Shown();
        }
        mfc::SetMessageBoxHandler({});
        if (printed.has_value()) {
            EXPECT_EQ(*printed, !cancel);
        }
        EXPECT_FALSE(shown.empty()) << "no progress window";
        if (!shown.empty()) {
            EXPECT_EQ(shown.front().rfind(firstText, 0), 0u) << shown.front();
        }
        EXPECT_EQ(QFile::exists(pdf), !cancel);
        const std::vector<std::string> expected =
            cancel
                ? std::vector<std::string>{kConfirmCancelText, "Printing was cancelled. No file was written."}
                : std::vector<std::string>{};
        EXPECT_EQ(asked, expected);
        for (QWidget* window : QApplication::topLevelWidgets())
            EXPECT_EQ(dynamic_cast<CProgressDlg*>(window), nullptr);
    }
    CPrintProgress::SetMoment(moment);
}

} // namespace korvana::test
