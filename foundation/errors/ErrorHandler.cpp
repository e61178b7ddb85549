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

} // namespace

void CErrorHandler::SetDisplay(DisplayFunction display)
{
    m_display = std::move(display);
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
    std::string cleaned = text;
    cleaned.erase(
        std::remove_if(cleaned.begin(), cleaned.end(), [](char ch) { return ch == '\t' || ch == '\n'; }),
        cleaned.end());
    m_texts.details += cleaned;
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
    m_mode = mode;
    // The reporter is emptied before the display runs, so that a report made
    // while the (modal) display is open starts afresh instead of being lost.
    const CErrorMessage texts = m_texts;
    ClearAll();
    if (IsSilentMode(mode)) {
        return;
    }
    if (m_display) {
        m_display(texts);
    } else {
        WriteToStandardError(texts);
    }
}

void CErrorHandler::ClearAll()
{
    m_texts = CErrorMessage();
    m_mode = kModeCleared;
}

void CErrorHandler::ReportError(const CErrorReport& report)
{
    ClearAll();
    SetFailedAction(report.action);
    AddText(report.message);
    AddDetails(report.details);
    DisplayError(1);
}
