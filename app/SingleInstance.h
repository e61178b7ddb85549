#pragma once
// One running copy per user: the first copy listens on a local socket whose
// name is made of the window class name, the user's id and the user's
// settings folder; a second copy
// finds it there, asks it to come forward and ends without a window.

#include <QObject>
#include <QString>

#include <functional>
#include <string>

class QLocalServer;

class CSingleInstance : public QObject
{
public:
    // The socket name of the class name for this user and settings folder.
    static QString ServerName(const QString& className);

    explicit CSingleInstance(const QString& className, QObject* parent = nullptr);
    ~CSingleInstance() override;

    // Asks a running copy to come forward; true when one answered. waiting,
    // when given, receives what the copy waits for an answer in (the title
    // of a message it shows before its main window), empty when nothing.
    bool ActivateRunningInstance(int timeoutMs = 2000, std::string* waiting = nullptr);
    // Listens for later copies; each request runs the handler. waiting, when
    // given, says what this copy waits for an answer in (empty: nothing).
    // False when the name cannot be taken (a stale socket of a crashed copy
    // is removed first).
    bool Listen(std::function<void()> activate, std::function<std::string()> waiting = {});
    bool IsListening() const;
    void Close();

private:
    QString m_name;
    QLocalServer* m_server = nullptr;
    std::function<void()> m_activate;
    std::function<std::string()> m_waiting;
};
