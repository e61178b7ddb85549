#pragma once
// A client-side recordset: opening it reads every row of the statement into
// memory (so the row count is exact and the rows can be read after the
// connection is gone). A recordset over one table ("SELECT * FROM T WHERE …"
// or a list of its columns) opened with an updating lock writes added,
// changed and deleted rows back by the table's primary key. Moving off a
// changed row saves it; closing discards unsaved changes.

#include "platform/ado/AdoEnums.h"
#include "platform/ado/ComError.h"
#include "platform/ado/Variant.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ado {

class Connection;
class Recordset;

namespace detail {
struct Snapshot;
}

class Field
{
public:
    const std::wstring& GetName() const;
    std::uint16_t GetType() const; // the column's value type (VT_EMPTY when unknown)
    Variant GetValue() const;
    void PutValue(const Variant& value);
    // Hands a byte array to the field. The first chunk of an edit replaces
    // the value, later ones append to it.
    void AppendChunk(const Variant& chunk);

private:
    friend class Recordset;
    Field(Recordset* owner, std::size_t index) : owner_(owner), index_(index) {}
    Recordset* owner_;
    std::size_t index_;
};

class Fields
{
public:
    long GetCount() const { return static_cast<long>(items_.size()); }
    // By name, ignoring case; throws ComError (ItemNotFound) for an unknown name.
    Field* GetItem(const std::wstring& name);
    Field* GetItem(long index);

private:
    friend class Recordset;
    std::vector<std::unique_ptr<Field>> items_;
    Recordset* owner_ = nullptr;
};

class Recordset : public std::enable_shared_from_this<Recordset>
{
public:
    static std::shared_ptr<Recordset> Create();
    // Internal: a recordset over rows already read (results of procedures and queries).
    static std::shared_ptr<Recordset> FromSnapshot(detail::Snapshot snapshot,
                                                   std::shared_ptr<Connection> connection);
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    void PutCursorLocation(int location) { cursorLocation_ = location; }
    int GetCursorLocation() const { return cursorLocation_; }
    void PutRefActiveConnection(std::shared_ptr<Connection> connection);
    // Null detaches the recordset: its rows stay, changes stay local.
    void PutActiveConnection(std::nullptr_t);
    std::shared_ptr<Connection> GetActiveConnection() const { return connection_; }
    void PutSource(const std::wstring& source) { source_ = source; }
    const std::wstring& GetSource() const { return source_; }
    // Values for the '?' placeholders of the source, in order.
    void PutParameters(std::vector<Variant> params) { params_ = std::move(params); }

    // A source or connection left out (nullopt / null) is taken from
    // PutSource / PutRefActiveConnection.
    void Open(const std::optional<std::wstring>& source, std::shared_ptr<Connection> connection,
              int cursorType, int lockType, long options);
    void Close();
    bool IsOpen() const { return open_; }
    int GetLockType() const { return lockType_; }
    int GetCursorType() const { return cursorType_; }

    long GetRecordCount() const;
    bool GetEndOfFile() const;
    bool GetBOF() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();

    void AddNew();
    void Update();
    void CancelUpdate();
    void Delete(int affect = adAffectCurrent);

    Fields* GetFields();
    // Shorthands for GetFields()->GetItem(name)->GetValue()/PutValue().
    Variant GetValue(const std::wstring& name) { return GetFields()->GetItem(name)->GetValue(); }
    void PutValue(const std::wstring& name, const Variant& v) { GetFields()->GetItem(name)->PutValue(v); }

    // Internal, for procedures: re-types a column of a read result (an
    // integer column that holds flags as BOOL, for example).
    void CastColumn(const std::wstring& name, std::uint16_t type);

private:
    friend class Field;
    friend class Fields;
    enum class EditMode
    {
        None,
        Edit,
        Add,
    };

    Recordset() = default;
    void Load(detail::Snapshot&& snapshot);
    [[noreturn]] void Fail(const ComError& error) const;
    void RequireOpen() const;
    void RequireCurrent() const;
    void RequireWritable() const;
    void LeaveRow(); // saves a changed row before the cursor moves
    void BeginEdit();
    std::size_t FieldIndex(const std::wstring& name) const;
    void WriteBack();
    std::wstring RowIdentity(const std::vector<Variant>& row, std::vector<Variant>& params) const;

    struct Column
    {
        std::wstring name;
        std::uint16_t type = VT_EMPTY;
        bool hidden = false;
    };

    std::shared_ptr<Connection> connection_;
    std::wstring source_;
    std::vector<Variant> params_;
    int cursorLocation_ = adUseServer;
    int cursorType_ = adOpenForwardOnly;
    int lockType_ = adLockReadOnly;
    bool open_ = false;

    std::vector<Column> columns_;
    std::vector<std::vector<Variant>> rows_;
    long pos_ = 0;
    bool bof_ = false;
    bool currentDeleted_ = false;

    std::wstring table_; // empty: not writable to the database
    std::vector<std::size_t> keyColumns_;

    EditMode mode_ = EditMode::None;
    std::vector<Variant> original_;
    std::vector<bool> changed_;
    std::vector<bool> chunked_;
    long positionBeforeAdd_ = 0;

    Fields fields_;
};

} // namespace ado
