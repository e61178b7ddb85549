#pragma once
// What the process writes to its standard error stream while the object
// lives (a program's messages when nobody is at the screen), to be read
// back; the stream is given back as it was when the object goes or is read.

#include <QFile>
#include <QIODevice>
#include <QTemporaryFile>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace korvana::test {

class CapturedErrors
{
public:
    CapturedErrors()
    {
        file_.open();
        std::fflush(stderr);
        saved_ = ::dup(2);
        ::dup2(file_.handle(), 2);
    }
    ~CapturedErrors() { Restore(); }
    CapturedErrors(const CapturedErrors&) = delete;
    CapturedErrors& operator=(const CapturedErrors&) = delete;

    std::string Text()
    {
        Restore();
        QFile read(file_.fileName());
        return read.open(QIODevice::ReadOnly) ? read.readAll().toStdString() : std::string();
    }

private:
    void Restore()
    {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    QTemporaryFile file_;
    int saved_ = -1;
};

} // namespace korvana::test
