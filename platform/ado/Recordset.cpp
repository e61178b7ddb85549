#include "platform/ado/Recordset.h"

#include "platform/ado/Backend.h"
#include "platform/ado/Connection.h"

#include <algorithm>
#include <cwctype>
#include <mutex>
#include <optional>
#include <regex>
#include <unordered_map>

namespace ado {

namespace {

bool SameName(const std::wstring& a, const std::wstring& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(x) == std::towlower(y);
           });
}

std::wstring Trim(const std::wstring& s)
{
    const auto b = s.find_first_not_of(L" \t\r\n");
    if (b == std::wstring::npos)
        return {};
    return s.substr(b, s.find_last_not_of(L" \t\r\n") - b + 1);
}

// A statement over one table whose rows can be written back.
struct SimpleSelect
{
    bool simple = false;
    bool star = false;
    std::wstring table;
    std::wstring selectList;
    std::wstring rest; // "WHERE …" or empty
    std::vector<std::wstring> columns;
    bool ordered = false;
};

bool IsIdentifier(const std::wstring& s)
{
    if (s.empty() || !(std::iswalpha(s[0]) || s[0] == L'_'))
        return false;
    return std::all_of(s.begin(), s.end(), [](wchar_t c) { return std::iswalnum(c) || c == L'_'; });
}

SimpleSelect Analyze(const std::wstring& sql)
{
    static const std::wregex shape(
        L"^\\s*SELECT\\s+([\\s\\S]+?)\\s+FROM\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*((?:WHERE\\s[\\s\\S]*)?)$",
        std::regex::icase);
    static const std::wregex forbidden(
        L"\\b(JOIN|UNION|GROUP\\s+BY|HAVING|LIMIT|OFFSET|INTERSECT|EXCEPT|DISTINCT|FOR\\s+UPDATE)\\b",
        std::regex::icase);
    static const std::wregex orderBy(L"\\bORDER\\s+BY\\b", std::regex::icase);
    SimpleSelect s;
    std::wstring text = Trim(sql);
    while (!text.empty() && text.back() == L';')
        text = Trim(text.substr(0, text.size() - 1));
    s.ordered = std::regex_search(text, orderBy);
    std::wsmatch m;
    if (!std::regex_match(text, m, shape) || std::regex_search(text, forbidden))
        return s;
    s.selectList = Trim(m[1].str());
    s.table = m[2].str();
    s.rest = Trim(m[3].str());
    if (s.selectList == L"*") {
        s.star = true;
    } else {
        std::size_t start = 0;
        while (start <= s.selectList.size()) {
            const auto comma = s.selectList.find(L',', start);
            const std::wstring item = Trim(
                s.selectList.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start));
            if (!IsIdentifier(item))
                return s;
            s.columns.push_back(item);
            if (comma == std::wstring::npos)
                break;
            start = comma + 1;
        }
    }
    s.simple = true;
    return s;
}

// The statements come from a small set of texts, opened again and again (a
// save opens one per table for every item): each text is analysed once.
SimpleSelect AnalyzeOnce(const std::wstring& sql)
{
    static std::mutex guard;
    static std::unordered_map<std::wstring, SimpleSelect> analysed;
    {
        const std::lock_guard<std::mutex> lock(guard);
        if (const auto found = analysed.find(sql); found != analysed.end())
            return found->second;
    }
    SimpleSelect s = Analyze(sql);
    const std::lock_guard<std::mutex> lock(guard);
    // Texts built with values in them would grow the map without end.
    if (analysed.size() >= 1024)
        analysed.clear();
    analysed.emplace(sql, s);
    return s;
}

// The value as the column keeps it, or nullopt when the column cannot take it.
std::optional<Variant> CoerceForColumn(const Variant& value, std::uint16_t type, Provider provider)
{
    if (value.IsEmptyOrNull())
        return Variant::Null();
    if (type == VT_EMPTY || value.Type() == type)
        return value;
    if (type == VT_DATE && (value.Type() == VT_R8 || value.Type() == VT_R4)) {
        // Dates are handed over as OLE Automation dates in a double.
        const double d = value.Type() == VT_R8 ? value.R8() : value.R4();
        return Variant::FromDate(d);
    }
    Variant converted = detail::FromQt(detail::ToQt(value, provider), type);
    if (converted.Type() != type)
        return std::nullopt;
    return converted;
}

} // namespace

// ---- Field / Fields ----------------------------------------------------------

const std::wstring& Field::GetName() const
{
    return owner_->columns_[index_].name;
}

std::uint16_t Field::GetType() const
{
    return owner_->columns_[index_].type;
}

Variant Field::GetValue() const
{
    owner_->RequireCurrent();
    return owner_->rows_[static_cast<std::size_t>(owner_->pos_)][index_];
}

void Field::PutValue(const Variant& value)
{
    Recordset& rs = *owner_;
    rs.RequireCurrent();
    rs.RequireWritable();
    const Provider provider =
        rs.connection_ && rs.connection_->IsOpen() ? rs.connection_->GetProvider() : Provider::SQLite;
    std::optional<Variant> stored;
    try {
        stored = CoerceForColumn(value, rs.columns_[index_].type, provider);
    } catch (const ComError& e) {
        rs.Fail(e);
    }
    if (!stored)
        rs.Fail(
            ComError(DISP_E_TYPEMISMATCH,
                     L"The value does not fit the type of the field \"" + rs.columns_[index_].name + L"\".",
                     ErrorKind::TypeMismatch));
    rs.BeginEdit();
    rs.rows_[static_cast<std::size_t>(rs.pos_)][index_] = *stored;
    rs.changed_[index_] = true;
}

void Field::AppendChunk(const Variant& chunk)
{
    Recordset& rs = *owner_;
    rs.RequireCurrent();
    rs.RequireWritable();
    if (chunk.Type() != (VT_ARRAY | VT_UI1))
        rs.Fail(ComError(DISP_E_TYPEMISMATCH, L"Only byte arrays can be appended to a field.",
                         ErrorKind::TypeMismatch));
    rs.BeginEdit();
    Variant& cell = rs.rows_[static_cast<std::size_t>(rs.pos_)][index_];
    if (rs.chunked_[index_] && cell.Type() == (VT_ARRAY | VT_UI1)) {
        ByteArray joined = cell.Bytes();
        joined.insert(joined.end(), chunk.Bytes().begin(), chunk.Bytes().end());
        cell = Variant::FromBytes(std::move(joined));
    } else {
        cell = chunk;
    }
    rs.chunked_[index_] = true;
    rs.changed_[index_] = true;
}

Field* Fields::GetItem(const std::wstring& name)
{
    owner_->RequireOpen();
    for (auto& f : items_)
        if (SameName(f->GetName(), name))
            return f.get();
    owner_->Fail(ComError(ADO_E_ITEMNOTFOUND, L"The recordset has no field named \"" + name + L"\".",
                          ErrorKind::ItemNotFound));
}

Field* Fields::GetItem(long index)
{
    owner_->RequireOpen();
    if (index < 0 || index >= GetCount())
        owner_->Fail(ComError(ADO_E_ITEMNOTFOUND,
                              L"The recordset has no field at position " + std::to_wstring(index) + L".",
                              ErrorKind::ItemNotFound));
    return items_[static_cast<std::size_t>(index)].get();
}

// ---- Recordset -----------------------------------------------------------------

std::shared_ptr<Recordset> Recordset::Create()
{
    return std::shared_ptr<Recordset>(new Recordset());
}

std::shared_ptr<Recordset> Recordset::FromSnapshot(detail::Snapshot snapshot,
                                                   std::shared_ptr<Connection> connection)
{
    auto rs = Create();
    rs->connection_ = std::move(connection);
    rs->cursorLocation_ = adUseClient;
    rs->cursorType_ = adOpenStatic;
    rs->lockType_ = adLockReadOnly;
    rs->Load(std::move(snapshot));
    return rs;
}

Recordset::~Recordset() = default;

void Recordset::Fail(const ComError& error) const
{
    if (connection_)
        connection_->Fail(error);
    throw error;
}

void Recordset::PutRefActiveConnection(std::shared_ptr<Connection> connection)
{
    connection_ = std::move(connection);
}

void Recordset::PutActiveConnection(std::nullptr_t)
{
    connection_.reset();
}

void Recordset::Load(detail::Snapshot&& snapshot)
{
    columns_.clear();
    for (auto& c : snapshot.columns)
        columns_.push_back(Column{std::move(c.name), c.type, c.hidden});
    rows_ = std::move(snapshot.rows);
    pos_ = 0;
    currentDeleted_ = false;
    mode_ = EditMode::None;
    changed_.assign(columns_.size(), false);
    chunked_.assign(columns_.size(), false);
    fields_.items_.clear();
    fields_.owner_ = this;
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (!columns_[i].hidden)
            fields_.items_.push_back(std::unique_ptr<Field>(new Field(this, i)));
    open_ = true;
}

void Recordset::Open(const std::optional<std::wstring>& source, std::shared_ptr<Connection> connection,
                     int cursorType, int lockType, long)
{
    if (open_)
        Fail(ComError(ADO_E_OPERATIONNOTALLOWED, L"The recordset is already open.", ErrorKind::Closed));
    if (source)
        source_ = *source;
    if (connection)
        connection_ = std::move(connection);
    if (!connection_ || !connection_->IsOpen())
        throw ComError(ADO_E_OPERATIONNOTALLOWED, L"The recordset has no open connection.",
                       ErrorKind::Closed);
    cursorType_ = cursorType;
    lockType_ = lockType == adLockUnspecified ? adLockReadOnly : lockType;

    detail::Physical& physical = connection_->PhysicalConnection();
    const SimpleSelect s = AnalyzeOnce(source_);
    std::wstring sql = source_;
    std::vector<std::wstring> hidden;
    // A copy: the statement below may find the connection lost and open it
    // again, which forgets the tables' descriptions.
    std::optional<detail::TableInfo> table;
    if (s.simple) {
        table = physical.Table(s.table);
        if (!table->exists)
            table.reset();
    }
    if (table && !table->primaryKey.empty()) {
        if (!s.star)
            for (const auto& k : table->primaryKey)
                if (std::none_of(s.columns.begin(), s.columns.end(),
                                 [&](const std::wstring& c) { return SameName(c, k); }))
                    hidden.push_back(k);
        std::wstring keys;
        for (const auto& k : table->primaryKey)
            keys += (keys.empty() ? L"" : L", ") + k;
        std::wstring list = s.selectList;
        for (auto it = hidden.rbegin(); it != hidden.rend(); ++it)
            list = *it + L", " + list;
        sql = L"SELECT " + list + L" FROM " + s.table + (s.rest.empty() ? L"" : L" " + s.rest);
        if (!s.ordered)
            sql += L" ORDER BY " + keys;
    }
    detail::StatementResult r = connection_->RunStatement(sql, params_);
    for (std::size_t i = 0; i < hidden.size() && i < r.snapshot.columns.size(); ++i)
        r.snapshot.columns[i].hidden = true;
    Load(std::move(r.snapshot));

    table_.clear();
    keyColumns_.clear();
    const bool updating =
        lockType_ == adLockOptimistic || lockType_ == adLockPessimistic || lockType_ == adLockBatchOptimistic;
    if (updating && table) {
        table_ = table->name;
        for (const auto& k : table->primaryKey)
            for (std::size_t i = 0; i < columns_.size(); ++i)
                if (SameName(columns_[i].name, k))
                    keyColumns_.push_back(i);
    }
}

void Recordset::Close()
{
    RequireOpen();
    if (mode_ == EditMode::Add)
        rows_.pop_back();
    mode_ = EditMode::None;
    rows_.clear();
    columns_.clear();
    fields_.items_.clear();
    open_ = false;
}

void Recordset::RequireOpen() const
{
    if (!open_)
        Fail(ComError(ADO_E_OPERATIONNOTALLOWED, L"The recordset is closed.", ErrorKind::Closed));
}

void Recordset::RequireCurrent() const
{
    RequireOpen();
    if (currentDeleted_ || pos_ < 0 || pos_ >= static_cast<long>(rows_.size()))
        Fail(ComError(
            ADO_E_NOCURRENTRECORD,
            L"There is no current row: the position is before the first or after the last row, or the row "
            L"was deleted.",
            ErrorKind::NoCurrentRecord));
}

void Recordset::RequireWritable() const
{
    RequireOpen();
    if (lockType_ == adLockReadOnly)
        Fail(ComError(ADO_E_READONLY, L"The recordset is read-only.", ErrorKind::NotUpdatable));
    if (connection_ && table_.empty())
        Fail(ComError(ADO_E_READONLY,
                      L"The recordset cannot be updated: it does not read from a single table.",
                      ErrorKind::NotUpdatable));
}

long Recordset::GetRecordCount() const
{
    RequireOpen();
    return static_cast<long>(rows_.size());
}

bool Recordset::GetEndOfFile() const
{
    RequireOpen();
    return pos_ >= static_cast<long>(rows_.size());
}

bool Recordset::GetBOF() const
{
    RequireOpen();
    return pos_ < 0 || rows_.empty();
}

void Recordset::LeaveRow()
{
    if (mode_ != EditMode::None)
        Update();
}

void Recordset::MoveFirst()
{
    RequireOpen();
    LeaveRow();
    currentDeleted_ = false;
    pos_ = 0;
}

void Recordset::MoveLast()
{
    RequireOpen();
    LeaveRow();
    currentDeleted_ = false;
    pos_ = rows_.empty() ? 0 : static_cast<long>(rows_.size()) - 1;
}

void Recordset::MoveNext()
{
    RequireOpen();
    LeaveRow();
    if (currentDeleted_) {
        // The rows after a deleted one have moved up: the next row is here.
        currentDeleted_ = false;
        return;
    }
    if (pos_ >= static_cast<long>(rows_.size()))
        Fail(ComError(ADO_E_NOCURRENTRECORD, L"Cannot move past the last row.", ErrorKind::NoCurrentRecord));
    ++pos_;
}

void Recordset::MovePrevious()
{
    RequireOpen();
    LeaveRow();
    currentDeleted_ = false;
    if (pos_ < 0)
        Fail(ComError(ADO_E_NOCURRENTRECORD, L"Cannot move before the first row.",
                      ErrorKind::NoCurrentRecord));
    --pos_;
}

void Recordset::BeginEdit()
{
    if (mode_ != EditMode::None)
        return;
    original_ = rows_[static_cast<std::size_t>(pos_)];
    changed_.assign(columns_.size(), false);
    chunked_.assign(columns_.size(), false);
    mode_ = EditMode::Edit;
}

void Recordset::AddNew()
{
    RequireWritable();
    LeaveRow();
    positionBeforeAdd_ = pos_;
    rows_.emplace_back(columns_.size(), Variant::Null());
    pos_ = static_cast<long>(rows_.size()) - 1;
    currentDeleted_ = false;
    original_.clear();
    changed_.assign(columns_.size(), false);
    chunked_.assign(columns_.size(), false);
    mode_ = EditMode::Add;
}

void Recordset::CancelUpdate()
{
    RequireOpen();
    if (mode_ == EditMode::Add) {
        rows_.pop_back();
        pos_ = positionBeforeAdd_;
    } else if (mode_ == EditMode::Edit) {
        rows_[static_cast<std::size_t>(pos_)] = original_;
    }
    mode_ = EditMode::None;
}

void Recordset::Update()
{
    RequireOpen();
    if (mode_ == EditMode::None)
        return;
    WriteBack();
    mode_ = EditMode::None;
}

namespace {

// "a = ? AND b IS NULL …": the row's primary key, or all its columns when
// the table has none; the values to bind go to params.
std::wstring RowCondition(const std::vector<std::wstring>& names, const std::vector<Variant>& values,
                          std::vector<Variant>& params)
{
    std::wstring where;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!where.empty())
            where += L" AND ";
        if (values[i].IsEmptyOrNull()) {
            where += names[i] + L" IS NULL";
        } else {
            where += names[i] + L" = ?";
            params.push_back(values[i]);
        }
    }
    return where;
}

} // namespace

std::wstring Recordset::RowIdentity(const std::vector<Variant>& row, std::vector<Variant>& params) const
{
    std::vector<std::wstring> names;
    std::vector<Variant> values;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const bool key = std::find(keyColumns_.begin(), keyColumns_.end(), i) != keyColumns_.end();
        if (key || keyColumns_.empty()) {
            names.push_back(columns_[i].name);
            values.push_back(row[i]);
        }
    }
    return RowCondition(names, values, params);
}

void Recordset::WriteBack()
{
    if (!connection_)
        return; // a detached recordset keeps its changes to itself
    std::vector<Variant>& row = rows_[static_cast<std::size_t>(pos_)];
    const Provider provider = connection_->GetProvider();

    if (mode_ == EditMode::Add) {
        std::wstring cols;
        std::wstring marks;
        std::vector<Variant> params;
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            if (!changed_[i])
                continue;
            cols += (cols.empty() ? L"" : L", ") + columns_[i].name;
            marks += (marks.empty() ? L"?" : L", ?");
            params.push_back(row[i]);
        }
        std::wstring returning;
        for (const auto& c : columns_)
            returning += (returning.empty() ? L"" : L", ") + c.name;
        const std::wstring sql =
            L"INSERT INTO " + table_ +
            (cols.empty() ? L" DEFAULT VALUES" : L" (" + cols + L") VALUES (" + marks + L")") +
            L" RETURNING " + returning;
        detail::StatementResult r = connection_->RunStatement(sql, params);
        if (!r.snapshot.rows.empty()) {
            const auto& back = r.snapshot.rows.front();
            for (std::size_t i = 0; i < columns_.size() && i < back.size(); ++i) {
                std::optional<Variant> v = CoerceForColumn(back[i], columns_[i].type, provider);
                row[i] = v ? *v : back[i];
            }
        }
        return;
    }

    std::wstring set;
    std::vector<Variant> params;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (!changed_[i])
            continue;
        set += (set.empty() ? L"" : L", ") + columns_[i].name + L" = ?";
        params.push_back(row[i]);
    }
    if (set.empty())
        return;
    const std::wstring sql =
        L"UPDATE " + table_ + L" SET " + set + L" WHERE " + RowIdentity(original_, params);
    if (connection_->RunStatement(sql, params).rowsAffected == 0)
        Fail(ComError(E_FAIL,
                      L"The row to update no longer exists; another user may have changed or deleted it.",
                      ErrorKind::RowNotFound));
}

void Recordset::Delete(int)
{
    RequireCurrent();
    RequireWritable();
    if (mode_ == EditMode::Add) {
        CancelUpdate();
        return;
    }
    std::vector<Variant> identity =
        mode_ == EditMode::Edit ? original_ : rows_[static_cast<std::size_t>(pos_)];
    if (connection_) {
        std::vector<Variant> params;
        const std::wstring sql = L"DELETE FROM " + table_ + L" WHERE " + RowIdentity(identity, params);
        if (connection_->RunStatement(sql, params).rowsAffected == 0)
            Fail(ComError(E_FAIL, L"The row to delete no longer exists; another user may have deleted it.",
                          ErrorKind::RowNotFound));
    }
    mode_ = EditMode::None;
    rows_.erase(rows_.begin() + pos_);
    currentDeleted_ = true;
}

Fields* Recordset::GetFields()
{
    RequireOpen();
    return &fields_;
}

void Recordset::CastColumn(const std::wstring& name, std::uint16_t type)
{
    RequireOpen();
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (!SameName(columns_[i].name, name))
            continue;
        columns_[i].type = type;
        for (auto& row : rows_) {
            std::optional<Variant> v = CoerceForColumn(row[i], type, Provider::SQLite);
            if (v)
                row[i] = *v;
        }
        return;
    }
    Fail(ComError(ADO_E_ITEMNOTFOUND, L"The recordset has no field named \"" + name + L"\".",
                  ErrorKind::ItemNotFound));
}

} // namespace ado
