#include "platform/ado/ComError.h"

#include "platform/win/HResultText.h"
#include "platform/win/TextConversion.h"

#include <QFileInfo>
#include <QString>

#include <atomic>
#include <mutex>
#include <set>

namespace ado {

ComError::ComError(HRESULT code, std::optional<std::wstring> description, ErrorKind kind,
                   std::string sqlState)
    : code_(code), description_(std::move(description)), kind_(kind), sqlState_(std::move(sqlState))
{
    what_ = description_ ? win::WideToUtf8(*description_) : win::WideToUtf8(ErrorMessage());
}

std::wstring ComError::ErrorMessage() const
{
    std::wstring text = win::SystemMessageText(code_);
    return text.empty() ? win::HResultHex(code_) : text;
}

HRESULT HResultForKind(ErrorKind kind)
{
    switch (kind) {
    case ErrorKind::Duplicate:
    case ErrorKind::ForeignKey:
    case ErrorKind::Check:
        return DB_E_INTEGRITYVIOLATION;
    case ErrorKind::NotNull:
        return DB_E_ERRORSINCOMMAND;
    case ErrorKind::NoCurrentRecord:
        return ADO_E_NOCURRENTRECORD;
    case ErrorKind::ItemNotFound:
        return ADO_E_ITEMNOTFOUND;
    case ErrorKind::NotUpdatable:
        return ADO_E_READONLY;
    case ErrorKind::Closed:
        return ADO_E_OPERATIONNOTALLOWED;
    case ErrorKind::TypeMismatch:
        return DISP_E_TYPEMISMATCH;
    default:
        // Statement errors deliberately do not share the NULL-column code: a
        // caller that maps that code to "a required value is missing" must
        // not read a syntax error that way.
        return E_FAIL;
    }
}

namespace {

struct DamagedFiles
{
    std::mutex mutex;
    // Read without the lock by every statement a connection runs.
    std::atomic<bool> any{false};
    std::set<std::wstring> files;
    std::function<void(const std::wstring&, const std::wstring&)> handler;
};

DamagedFiles& Damaged()
{
    static DamagedFiles damaged;
    return damaged;
}

// One file has one name in the list, however a connection string spelt it.
std::wstring Canonical(const std::wstring& file)
{
    return QFileInfo(QString::fromStdWString(file)).absoluteFilePath().toStdWString();
}

} // namespace

void SetDamagedDatabaseHandler(
    std::function<void(const std::wstring& file, const std::wstring& reason)> handler)
{
    const std::lock_guard<std::mutex> lock(Damaged().mutex);
    Damaged().handler = std::move(handler);
}

bool IsDatabaseFileDamaged(const std::wstring& file)
{
    if (!Damaged().any.load(std::memory_order_acquire))
        return false;
    const std::lock_guard<std::mutex> lock(Damaged().mutex);
    return Damaged().files.count(Canonical(file)) != 0;
}

bool MarkDatabaseFileDamaged(const std::wstring& file, const std::wstring& reason)
{
    std::function<void(const std::wstring&, const std::wstring&)> handler;
    {
        const std::lock_guard<std::mutex> lock(Damaged().mutex);
        if (!Damaged().files.insert(Canonical(file)).second)
            return false;
        Damaged().any.store(true, std::memory_order_release);
        handler = Damaged().handler;
    }
    // Told outside the lock: the handler may well look the file up again.
    if (handler)
        handler(file, reason);
    return true;
}

void ForgetDamagedDatabaseFile(const std::wstring& file)
{
    const std::lock_guard<std::mutex> lock(Damaged().mutex);
    Damaged().files.erase(Canonical(file));
    Damaged().any.store(!Damaged().files.empty(), std::memory_order_release);
}

} // namespace ado
