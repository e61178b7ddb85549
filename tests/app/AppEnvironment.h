#pragma once
// A private world for one start of the application object: its own settings
// and data folders (XDG_CONFIG_HOME, XDG_DATA_HOME), its own program folder,
// the small fixture food data for a new default database, and recorders in
// place of message boxes, modal dialogs and the error dialog. Everything is
// put back when the environment goes.

#include "foundation/dataaccess/Connections.h"
#include "foundation/services/ApplicationServices.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/MessageBox.h"
#include "settings/PreferenceFile.h"
#include "tests/support/SourceTree.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class CAppEnvironment
{
public:
    CAppEnvironment()
    {
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "KORVANA_DATABASE_DIR"}) {
            const char* value = std::getenv(name);
            saved_[name] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
        }
        ::setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", Path("data").c_str(), 1);
        ::setenv("KORVANA_DATABASE_DIR", korvana::test::SourcePath("/tests/fixtures/database").c_str(), 1);
        QDir().mkpath(QString::fromStdString(Path("program")));
        SetProgramFolderOverride(Path("program") + "/");
        slot0_ = daxLayer::GetConnectionString(0);
        // The messages an earlier start was told not to show again are that
        // start's: a box a test waits for must not stay away because another
        // test ticked its "Don't show again".
        stoppedMessages_ = GetApplicationServices().GetOwnStoppedMessages();
        GetApplicationServices().GetOwnStoppedMessages().clear();
        iconTheme_ = QIcon::themeName();
        iconPaths_ = QIcon::themeSearchPaths();
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            messages.push_back(request.text);
            messageDetails.push_back(request.details);
            return messageAnswer;
        });
        mfc::SetDialogRunner([this](mfc::CDialog& dialog) {
            dialogs.push_back(dialog.GetDialogTemplateId());
            if (dialogAction)
                dialogAction(dialog);
        });
        GetApplicationServices().GetErrorHandler().SetDisplay(
            [this](const CErrorMessage& message) { errors.push_back(message); });
        GetApplicationServices().GetErrorHandler().SetIncompleteReportNotifier(
            [this](const CErrorMessage& message) { incomplete.push_back(message); });
    }

    ~CAppEnvironment()
    {
        GetApplicationServices().GetErrorHandler().SetDisplay({});
        GetApplicationServices().GetErrorHandler().SetIncompleteReportNotifier({});
        GetApplicationServices().GetErrorHandler().ClearAll();
        mfc::SetDialogRunner({});
        mfc::SetMessageBoxHandler({});
        QIcon::setThemeSearchPaths(iconPaths_);
        QIcon::setThemeName(iconTheme_);
        daxLayer::SetConnectionString(0, slot0_);
        GetApplicationServices().GetOwnStoppedMessages() = stoppedMessages_;
        SetProgramFolderOverride("");
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    CAppEnvironment(const CAppEnvironment&) = delete;
    CAppEnvironment& operator=(const CAppEnvironment&) = delete;

    std::string Path(const std::string& name) const { return (folder_.path() + "/").toStdString() + name; }
    std::string DefaultDatabase() const { return Path("data") + "/Korvana/Korvana.db"; }
    std::string IniPath() const { return Path("config") + "/Korvana/KorvanaSQL.ini"; }

    // The machine settings the program reads at start-up.
    void WriteIni(const std::map<std::string, std::string>& databaseConnection) const
    {
        QDir().mkpath(QString::fromStdString(Path("config") + "/Korvana"));
        QFile file(QString::fromStdString(IniPath()));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QByteArray text = "[DatabaseConnection]\n";
        for (const auto& [key, value] : databaseConnection)
            text += QByteArray::fromStdString(key + "=" + value + "\n");
        file.write(text);
    }

    std::vector<std::string> messages;
    // What each message holds behind its Details button (mostly empty).
    std::vector<std::string> messageDetails;
    int messageAnswer = mfc::IDOK;
    std::vector<int> dialogs;
    std::function<void(mfc::CDialog&)> dialogAction;
    std::vector<CErrorMessage> errors;
    // Reports made without a headline or a reason (each a caller to mend).
    std::vector<CErrorMessage> incomplete;

private:
    QTemporaryDir folder_;
    std::vector<std::string> stoppedMessages_;
    std::map<std::string, std::optional<std::string>> saved_;
    std::wstring slot0_;
    QString iconTheme_;
    QStringList iconPaths_;
};
