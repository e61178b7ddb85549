#pragma once
// The application's one error reporter. An operation that fails tells the user
// what it tried to do (the headline, "Failed to " and the action), why (the
// message) and the technical details, then asks for a display with a mode. The
// model never shows anything itself: the display is a callback that the
// application installs (the error dialog in the program, a recorder in tests).

#include <functional>
#include <string>

// The texts of one display.
struct CErrorMessage
{
    std::string headline;
    std::string message;
    std::string details;
};

// What the application's report entry point hands to the reporter.
struct CErrorReport
{
    std::string action;
    std::string message;
    std::string details;
    int mode = 1;
};

class CErrorHandler
{
public:
    using DisplayFunction = std::function<void(const CErrorMessage&)>;

    // The mode of an empty reporter.
    static constexpr int kModeCleared = 5;

    CErrorHandler() = default;
    virtual ~CErrorHandler() = default;
    CErrorHandler(const CErrorHandler&) = delete;
    CErrorHandler& operator=(const CErrorHandler&) = delete;

    // Installs the display; an empty function restores the fallback, which writes
    // the texts to the standard error stream.
    void SetDisplay(DisplayFunction display);
    // Told of every report that came without a headline or without a reason
    // (the caller's fault: tests install a recorder to find such callers).
    // The display never receives one: it gets the texts with the missing
    // part said in words instead.
    void SetIncompleteReportNotifier(DisplayFunction notifier);
    // Whether the texts say what failed ("Failed to " and an action) and why.
    static bool IsComplete(const CErrorMessage& texts);

    // Headline := "Failed to " + action, replacing the old one.
    void SetFailedAction(const std::string& action);
    // Appends to the message, no separator.
    void AddText(const std::string& text);
    // Appends the string-table text of the id to the message.
    void AddText(int stringId);
    // Appends to the details; each run of tabs and line feeds becomes one
    // blank (carriage returns stay), so that the parts of a multi-line text
    // stay apart.
    void AddDetails(const std::string& text);
    void AddDetails(int stringId);
    void SetMode(int mode);

    // Stores the mode; unless it is 0, 4 or 5 the display is called with the
    // current texts (completed when a part is missing, see above). Everything
    // is cleared either way.
    void DisplayError(int mode);
    // Empties the three texts; mode 5.
    void ClearAll();
    // Clears, takes the report's texts and displays them with mode 1, whatever the
    // report's own mode: choosing whether to report is the caller's business.
    void ReportError(const CErrorReport& report);

    const std::string& GetHeadline() const { return m_texts.headline; }
    const std::string& GetMessage() const { return m_texts.message; }
    const std::string& GetDetails() const { return m_texts.details; }
    int GetMode() const { return m_mode; }

    // Modes 0, 4 and 5 show nothing.
    static bool IsSilentMode(int mode) { return mode == 0 || mode == 4 || mode == kModeCleared; }

private:
    CErrorMessage m_texts;
    // The details added last ended in a line break.
    bool m_detailsBreak = false;
    int m_mode = kModeCleared;
    DisplayFunction m_display;
    DisplayFunction m_incompleteNotifier;
};
