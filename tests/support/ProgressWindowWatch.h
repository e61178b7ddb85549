#pragma once
// Watches for the program's progress window while some work runs (a
// print): notes the text the window shows when it comes up and, when asked,
// presses its Cancel, as a user who gives up on the work does.

#include "app/ProgressDlg.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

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

} // namespace korvana::test
