#pragma once
// Helpers of the database tests: reading query results, and a copy of the
// data folder that a test may break.

#include "database/DatabaseBuilder.h"
#include "platform/ado/Ado.h"
#include "platform/win/TextConversion.h"

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <string>

namespace korvana::test {

inline _RecordsetPtr Rows(const _ConnectionPtr& c, const std::wstring& sql)
{
    return c->Query(sql);
}

inline long long Number(const ado::Variant& v)
{
    std::int64_t n = 0;
    v.ToInt64(n);
    return n;
}

inline long long Count(const _ConnectionPtr& c, const std::wstring& table, const std::wstring& where = L"")
{
    _RecordsetPtr rs =
        c->Query(L"SELECT COUNT(*) AS N FROM " + table + (where.empty() ? L"" : L" WHERE " + where));
    return Number(rs->GetValue(L"N"));
}

inline std::string Text(const ado::Variant& v)
{
    return v.Type() == ado::VT_BSTR ? win::WideToUtf8(v.String()) : std::string();
}

// The data folder copied into a temporary folder, to be changed by a test.
class DataFolderCopy
{
public:
    DataFolderCopy()
    {
        std::filesystem::copy(korvana::db::DataDirectory() / "schema.sql", Path() / "schema.sql");
        std::filesystem::copy(korvana::db::DataDirectory() / "refdata", Path() / "refdata",
                              std::filesystem::copy_options::recursive);
    }
    std::filesystem::path Path() const { return dir_.path().toStdString(); }
    void Write(const std::string& relative, const std::string& text) const
    {
        std::ofstream(Path() / relative, std::ios::binary | std::ios::trunc) << text;
    }

private:
    QTemporaryDir dir_;
};

} // namespace korvana::test
