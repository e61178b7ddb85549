/*
 * Gathers the headline, message and details of a failure and passes them to the installed display,
 * or to standard error when there is none. Texts build up over several calls: the headline is
 * replaced each time, while message and details are appended to. DisplayError takes a copy,
 * empties the reporter and only then shows the copy, filling in missing parts. ReportError runs
 * the whole sequence in one call.
 */
#include "foundation/errors/ErrorHandler.h"

#include "resources/StringTable.h"

#include <algorithm>
#include <iostream>

namespace {

void WriteToStandardError(const CErrorMessage& texts)
{
    std::cerr << texts.headline << '\n';
    if (!texts.message.empty()) {
        std::cerr << "Reason: " << texts.message << '\n';
    }
    if (!texts.details.empty()) {
        std::cerr << "Details: " << texts.details << '\n';
    }
}

std::string Trimmed(const std::string& text)
{
    // For " a b " the first kept character is at 1 and the last at 3, so three characters are
    // taken. Once a first one exists the search for the last cannot fail.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool Blank(const std::string& text)
{
    return Trimmed(text).empty();
}

} // namespace

void CErrorHandler::SetDisplay(DisplayFunction display)
{
    m_display = std::move(display);
}

void CErrorHandler::SetIncompleteReportNotifier(DisplayFunction notifier)
{
    m_incompleteNotifier = std::move(notifier);
}

bool CErrorHandler::IsComplete(const CErrorMessage& texts)
{
    // An empty action leaves the headline "Failed to ", which trims to the bare words and so
    // counts as missing.
    return !Blank(texts.message) && !Blank(texts.headline) && Trimmed(texts.headline) != "Failed to";
}

void CErrorHandler::SetFailedAction(const std::string& action)
{
    m_texts.headline = "Failed to " + action;
}

void CErrorHandler::AddText(const std::string& text)
{
    m_texts.message += text;
}

void CErrorHandler::AddText(int stringId)
{
    AddText(LoadResourceString(stringId));
}

void CErrorHandler::AddDetails(const std::string& text)
{
    std::string& details = m_texts.details;
    // Carries over a break that ended the previous call: adding "a\n" and then "b" gives "a b".
    bool separate = m_detailsBreak;
    for (const char ch : text) {
        if (ch == '\t' || ch == '\n') {
            separate = true;
            continue;
        }
        // No blank is put at the very start or beside one that is already there, so "a\n\t\nb" and
        // "a\n b" both become "a b".
        if (separate && !details.empty() && details.back() != ' ' && ch != ' ')
            details += ' ';
        separate = false;
        details += ch;
    }
    // A break at the end separates this text from the next one added.
    m_detailsBreak = separate;
}

void CErrorHandler::AddDetails(int stringId)
{
    AddDetails(LoadResourceString(stringId));
}

void CErrorHandler::SetMode(int mode)
{
    m_mode = mode;
}

void CErrorHandler::DisplayError(int mode)
{
    // ClearAll below resets this, so GetMode already returns 5 when the display is called,
    // whatever mode was passed.
    m_mode = mode;
    // The reporter is emptied before the display runs, so that a report made
    // while the (modal) display is open starts afresh instead of being lost.
    const CErrorMessage texts = m_texts;
    ClearAll();
    if (IsSilentMode(mode)) {
        return;
    }
    CErrorMessage shown = texts;
    if (!IsComplete(texts)) {
        // The notifier gets the texts as they were reported, before the gaps are filled. Silent
        // modes have returned by now, so they are not notified.
        if (m_incompleteNotifier)
            m_incompleteNotifier(texts);
        // Never a blank box: what is missing is said as missing.
        if (Blank(shown.headline) || Trimmed(shown.headline) == "Failed to")
            shown.headline = "Failed to complete the last operation";
        if (Blank(shown.message))
            shown.message = Blank(shown.details) ? "The program did not record the reason."
                                                 : "The program did not record the reason; the details "
                                                   "below are all it knows.";
    }
    if (m_display) {
        m_display(shown);
    } else {
        WriteToStandardError(shown);
    }
}

void CErrorHandler::ClearAll()
{
    m_texts = CErrorMessage();
    m_detailsBreak = false;
    m_mode = kModeCleared;
}

// Anything gathered earlier but not yet displayed is dropped, including a pending break in the
// details.
void CErrorHandler::ReportError(const CErrorReport& report)
{
    ClearAll();
    SetFailedAction(report.action);
    AddText(report.message);
    AddDetails(report.details);
    DisplayError(1);
}
