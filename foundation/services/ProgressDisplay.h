#pragma once
// The progress display through which long loads (the reference lists at
// start-up, rebuilds) tell the user what they are doing. The splash screen and
// the progress dialog implement it; loaders take a pointer that may be null,
// in which case nothing is shown and no cancel is asked.

#include <string>
#include <vector>

class CIProgressDisplay
{
public:
    virtual ~CIProgressDisplay() = default;

    // Shows the text as the current status.
    virtual void SetText(std::string text) = 0;
    // Lets the window take the user's input; true when the user asked to cancel.
    virtual bool IsCancelled() { return false; }
    // Shows the text as the current status; true when the user has asked to
    // cancel and confirmed it ("Are you sure you want to cancel?").
    virtual bool ConfirmCancel(std::string text) = 0;
    // The bar's range and step; only the first call counts, so the outermost
    // operation's range holds for nested ones.
    virtual void SetRange(int /*low*/, int /*high*/, int /*step*/) {}
    // Advances the bar by one step.
    virtual void Step() {}
    // Opens a nested level with its caption; texts show under the captions.
    virtual void PushText(std::string /*caption*/) {}
    // Closes the innermost level.
    virtual void PopText(std::string /*text*/ = std::string()) {}
};

// A display without a window: it keeps every text it was given, in order, and
// answers ConfirmCancel with a preset answer. Used by tests and by runs
// without a user interface.
class CRecordingProgressDisplay : public CIProgressDisplay
{
public:
    void SetText(std::string text) override { m_texts.push_back(std::move(text)); }
    bool ConfirmCancel(std::string text) override
    {
        m_texts.push_back(std::move(text));
        return m_cancel;
    }

    void SetCancelAnswer(bool cancel) { m_cancel = cancel; }
    const std::vector<std::string>& GetTexts() const { return m_texts; }
    void Clear() { m_texts.clear(); }

private:
    std::vector<std::string> m_texts;
    bool m_cancel = false;
};
