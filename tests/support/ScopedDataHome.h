#pragma once
// Points the user data folder (XDG_DATA_HOME) at a folder of this test
// process for the scope's life. Test executables run side by side in shards,
// and a folder they all shared (Qt's test-mode home) let one process remove
// a file another had just written. Scopes may nest: the outermost one
// removes the folder when it ends.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QtGlobal>

namespace korvana::test {

class ScopedDataHome
{
public:
    ScopedDataHome()
        : path_(QDir::temp().filePath(QStringLiteral("korvana-data-%1").arg(QCoreApplication::applicationPid()))),
          hadValue_(qEnvironmentVariableIsSet("XDG_DATA_HOME")), saved_(qgetenv("XDG_DATA_HOME"))
    {
        QDir().mkpath(path_);
        qputenv("XDG_DATA_HOME", path_.toLocal8Bit());
    }
    ~ScopedDataHome()
    {
        if (hadValue_)
            qputenv("XDG_DATA_HOME", saved_);
        else
            qunsetenv("XDG_DATA_HOME");
        if (!hadValue_ || saved_ != path_.toLocal8Bit())
            QDir(path_).removeRecursively();
    }
    ScopedDataHome(const ScopedDataHome&) = delete;
    ScopedDataHome& operator=(const ScopedDataHome&) = delete;

private:
    QString path_;
    bool hadValue_;
    QByteArray saved_;
};

} // namespace korvana::test
