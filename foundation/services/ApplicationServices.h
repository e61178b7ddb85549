#pragma once
// The application services that the model layers use: the one error reporter,
// the error report entry point, the settings object, measure lookups and plain
// message boxes. The application object owns the process and installs the
// settings object, the lookups and the user-interface callbacks here at start-up;
// tests install their own. Everything runs on the user-interface thread.

#include "foundation/errors/ErrorHandler.h"
#include "foundation/types/MeasureInfo.h"
#include "foundation/types/ModelRevision.h"

#include <functional>
#include <string>
#include <vector>

class IPreferences;

class CApplicationServices
{
public:
    using MeasureLookup = std::function<CMeasureInfo(int measureKey)>;
    using MessageFunction = std::function<void(const std::string& text)>;
    using MeasureTable = std::function<std::vector<CMeasureInfo>()>;
    using GroupNameLookup = std::function<bool(int groupKey, std::string& name)>;
    using QuestionFunction = std::function<bool(const std::string& text)>;

    CApplicationServices() = default;
    CApplicationServices(const CApplicationServices&) = delete;
    CApplicationServices& operator=(const CApplicationServices&) = delete;

    CErrorHandler& GetErrorHandler() { return m_errorHandler; }
    // Hands the report to the error reporter unless its mode is 0 or 4.
    void ReportError(const CErrorReport& report);
    void ReportError(const std::string& action, const std::string& message, const std::string& details,
                     int mode);

    // The settings object, not owned; null until the application installs one.
    IPreferences* GetPreferences() const { return m_preferences; }
    void SetPreferences(IPreferences* preferences) { m_preferences = preferences; }

    // The measure record of a key from the program's measure table; the default
    // record when the key is unknown or no table is installed.
    CMeasureInfo GetMeasureInfo(int measureKey) const;
    // Another table weighs the amounts looked up from it differently.
    void SetMeasureLookup(MeasureLookup lookup)
    {
        m_measureLookup = std::move(lookup);
        ulvo::NoteModelChange();
    }

    // Every record of the program's measure table in table order; empty when no
    // table is installed.
    std::vector<CMeasureInfo> GetMeasureTable() const;
    void SetMeasureTable(MeasureTable table) { m_measureTable = std::move(table); }

    // The name of a group of the base-food group tree; false when the tree has
    // no such group or no tree is installed.
    bool FindGroupName(int groupKey, std::string& name) const;
    void SetGroupNameLookup(GroupNameLookup lookup) { m_groupNameLookup = std::move(lookup); }

    // The first lines of the messages the user asked not to see again; read
    // from and saved to the user's settings by the application, which has the
    // list kept in its settings object (SetStoppedMessageList).
    std::vector<std::string>& GetStoppedMessages()
    {
        return m_stoppedList != nullptr ? *m_stoppedList : m_stoppedMessages;
    }
    // Keeps the list in the given vector (not owned) from now on; null goes
    // back to the services' own list.
    void SetStoppedMessageList(std::vector<std::string>* list) { m_stoppedList = list; }
    std::vector<std::string>& GetOwnStoppedMessages() { return m_stoppedMessages; }

    // A Yes/No question; true for Yes. Without an installed display the answer
    // is No.
    bool AskYesNo(const std::string& text) const;
    void SetQuestionDisplay(QuestionFunction display) { m_questionDisplay = std::move(display); }

    // An informational message box with an OK button. Without an installed
    // display the text goes to the standard error stream.
    void ShowMessage(const std::string& text) const;
    void SetMessageDisplay(MessageFunction display) { m_messageDisplay = std::move(display); }
    // The display installed now (empty when none), so that a caller that
    // redirects messages for a while can put it back.
    const MessageFunction& GetMessageDisplay() const { return m_messageDisplay; }

private:
    CErrorHandler m_errorHandler;
    IPreferences* m_preferences = nullptr;
    MeasureLookup m_measureLookup;
    MessageFunction m_messageDisplay;
    MeasureTable m_measureTable;
    GroupNameLookup m_groupNameLookup;
    std::vector<std::string> m_stoppedMessages;
    std::vector<std::string>* m_stoppedList = nullptr;
    QuestionFunction m_questionDisplay;
};

// The process's one set of application services.
CApplicationServices& GetApplicationServices();
