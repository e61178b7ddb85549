#include "refdata/lookups/SearchKeywords.h"

#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "foundation/persist/ScopedTransaction.h"
#include "foundation/text/DelimitedStringList.h"
#include "foundation/text/StringHelpers.h"
#include "platform/win/TextConversion.h"
#include "refdata/lookups/LoaderSupport.h"

#include <algorithm>
#include <locale.h>
#include <map>
#include <memory>
#include <unordered_map>
#include <wctype.h>

using CPersist::detail::Attempt;

namespace vdk {

namespace {

constexpr const char* kPartSeparators = ",";
constexpr const char* kWordSeparators = " \\-/()";
// Keys above this belong to items the users made.
constexpr long kLastMakerKey = 2000000;
// An expansion is looked up as an abbreviation in its turn, down to this
// depth, so that a table whose full names lead back to abbreviations cannot
// expand without end.
constexpr int kMaxExpansionDepth = 2;
// Items indexed between two commits of a rebuild.
constexpr int kItemsPerCommit = 500;

const char* const kWhiteSpace = " \t\r\n\f\v";

// Trailing blanks do not make a keyword or an abbreviation different.
std::string WithoutTrailingBlanks(const std::string& text)
{
    const auto last = text.find_last_not_of(kWhiteSpace);
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

// The comparison key of a keyword in the rebuild's dictionary: lower case
// letters (beyond ASCII too, as the database's LOWER does), no trailing blanks.
std::string ComparisonKey(const std::string& text)
{
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    std::wstring wide = win::Utf8ToWide(WithoutTrailingBlanks(text));
    for (wchar_t& c : wide) {
        if (utf8 != static_cast<locale_t>(nullptr))
            c = static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), utf8));
        else if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return win::WideToUtf8(wide);
}

// Where the keywords of a text go: straight to the database (an item save),
// or through the rebuild's in-memory dictionaries.
class KeywordStore
{
public:
    virtual ~KeywordStore() = default;
    virtual bool Expand(const std::string& word, std::string& fullName) = 0;
    virtual long KeywordKey(const std::string& keyword) = 0;
    virtual void AddLink(long itemKey, long keywordKey, long priority) = 0;
};

class DatabaseKeywordStore : public KeywordStore
{
public:
    explicit DatabaseKeywordStore(_ConnectionPtr connection) : connection_(std::move(connection)) {}

    bool Expand(const std::string& word, std::string& fullName) override
    {
        return ExpandAbbreviation(connection_, word, fullName);
    }
    long KeywordKey(const std::string& keyword) override { return GetKeywordKey(connection_, keyword); }
    void AddLink(long itemKey, long keywordKey, long priority) override
    {
        daxLayer::ExecuteSQLnoResults(connection_,
                                      L"INSERT INTO BaseFoodKeyword (PrimaryKey, KeywordKey, Priority) "
                                      L"VALUES (?, ?, ?)",
                                      {ado::Variant::FromI4(static_cast<std::int32_t>(itemKey)),
                                       ado::Variant::FromI4(static_cast<std::int32_t>(keywordKey)),
                                       ado::Variant::FromI4(static_cast<std::int32_t>(priority))});
    }

private:
    _ConnectionPtr connection_;
};

// The rebuild starts from empty keyword tables and is the only writer while it
// runs, so it keeps the dictionary in memory and reads the abbreviations once.
class RebuildKeywordStore : public KeywordStore
{
public:
    explicit RebuildKeywordStore(_ConnectionPtr connection) : connection_(std::move(connection))
    {
        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
            connection_, L"SELECT AbbrevName, FullName FROM UAbbreviationsBridge ORDER BY RowId",
            ado::adLockReadOnly);
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            std::string abbreviation;
            std::string fullName;
            daxLayer::GetField(rs, L"AbbrevName", abbreviation, std::string());
            daxLayer::GetField(rs, L"FullName", fullName, std::string());
            abbreviations_.emplace(ComparisonKey(abbreviation), fullName); // the first row wins
        }
        rs->Close();
        insertKeyword_ = connection_->Prepare(L"INSERT INTO UKeywordInfo (KeywordKey, Name) VALUES (?, ?)");
    }

    bool Expand(const std::string& word, std::string& fullName) override
    {
        const auto found = abbreviations_.find(ComparisonKey(word));
        if (found == abbreviations_.end())
            return false;
        fullName = found->second;
        return !fullName.empty();
    }

    long KeywordKey(const std::string& keyword) override
    {
        const std::string key = ComparisonKey(keyword);
        const auto found = keywords_.find(key);
        if (found != keywords_.end())
            return found->second;
        const long keywordKey = CPersist::GetNewPrimaryKey(connection_, L"UKeywordInfo", L"KeywordKey");
        insertKeyword_->Execute({ado::Variant::FromI4(static_cast<std::int32_t>(keywordKey)),
                                 ado::Variant::FromUtf8(WithoutTrailingBlanks(keyword))});
        keywords_.emplace(key, keywordKey);
        return keywordKey;
    }

    // Links wait for WriteLinks, which writes them in a few statements of
    // many rows each.
    void AddLink(long itemKey, long keywordKey, long priority) override
    {
        for (const long value : {itemKey, keywordKey, priority})
            links_.push_back(ado::Variant::FromI4(static_cast<std::int32_t>(value)));
    }

    void WriteLinks()
    {
        constexpr std::size_t kColumns = 3;
        std::size_t done = 0;
        while (done < links_.size()) {
            const std::size_t rows = std::min(kMaxRowsPerStatement, (links_.size() - done) / kColumns);
            const std::vector<ado::Variant> values(links_.begin() + static_cast<std::ptrdiff_t>(done),
                                                   links_.begin() +
                                                       static_cast<std::ptrdiff_t>(done + rows * kColumns));
            InsertLinks(rows).Execute(values);
            done += rows * kColumns;
        }
        links_.clear();
    }
    void DropLinks() { links_.clear(); }

private:
    _ConnectionPtr connection_;
    std::unordered_map<std::string, std::string> abbreviations_;
    std::unordered_map<std::string, long> keywords_;
    static constexpr std::size_t kMaxRowsPerStatement = 64;

    ado::PreparedStatement& InsertLinks(std::size_t rows)
    {
        auto& statement = insertLinks_[rows];
        if (!statement) {
            std::wstring text = L"INSERT INTO BaseFoodKeyword (PrimaryKey, KeywordKey, Priority) VALUES ";
            for (std::size_t row = 0; row < rows; ++row)
                text += row == 0 ? L"(?, ?, ?)" : L", (?, ?, ?)";
            statement = connection_->Prepare(text);
        }
        return *statement;
    }

    std::shared_ptr<ado::PreparedStatement> insertKeyword_;
    std::map<std::size_t, std::shared_ptr<ado::PreparedStatement>> insertLinks_;
    std::vector<ado::Variant> links_;
};

struct ListedWord
{
    std::string text;
    int depth = 0; // 0 for a word of the text, n for an n-th expansion
};

// Cuts the text into keywords and writes the item's links. Failures propagate.
void IndexText(KeywordStore& store, const std::string& text, long itemKey, int level)
{
    std::vector<std::vector<ListedWord>> parts;
    CDelimitedStringList partList;
    partList.Split(text, kPartSeparators);
    for (const std::string& part : partList.GetTexts()) {
        std::vector<ListedWord> words;
        CDelimitedStringList wordList;
        wordList.Split(part, kWordSeparators);
        for (const std::string& word : wordList.GetTexts())
            words.push_back({word, 0});
        // The list grows while it is walked: an expansion is looked up in its turn.
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (words[i].depth >= kMaxExpansionDepth)
                continue;
            std::string fullName;
            if (store.Expand(words[i].text, fullName))
                words.push_back({fullName + " ", words[i].depth + 1});
        }
        parts.push_back(std::move(words));
    }

    // A user's own item named without commas ranks its words in threes;
    // otherwise every part ranks below the one before it.
    const bool userStyle = itemKey > kLastMakerKey && text.find(',') == std::string::npos;
    long currentLevel = level;
    long count = 0;
    for (const auto& words : parts) {
        for (const ListedWord& word : words) {
            const long keywordKey = store.KeywordKey(word.text);
            long priority = 0;
            if (userStyle) {
                ++count;
                priority = 4 * currentLevel;
                if (count % 3 == 0)
                    ++currentLevel;
            } else {
                priority = 4 * currentLevel + 1;
            }
            store.AddLink(itemKey, keywordKey, priority);
        }
        if (!userStyle)
            ++currentLevel;
    }
}

bool AddSupplementKeywordTo(KeywordStore& store, _ConnectionPtr connection, long itemKey, long supplementKey,
                            int level, const std::wstring& table, const std::wstring& keyColumn,
                            const std::wstring& nameColumn, std::string& name, std::string& error)
{
    error += "vdk::AddSupplementKeyword ";
    const auto answer = Attempt(error, "Unknown error.", [&] {
        _RecordsetPtr rs =
            daxLayer::SelectFromTable(connection, supplementKey, table, keyColumn, ado::adLockOptimistic);
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            daxLayer::GetField(rs, nameColumn, name, std::string());
            IndexText(store, name, itemKey, level);
        }
        rs->Close();
        return true;
    });
    if (answer)
        return *answer;
    error += TraceADOErrors(connection);
    return false;
}

std::string RebuildProgressText(const std::string& description, long done, long total)
{
    std::string text;
    FormatString(text, "Rebuilding search tables: \n%s\n Working on: %ld of %ld", description.c_str(), done,
                 total);
    return text;
}

} // namespace

bool ExpandAbbreviation(_ConnectionPtr connection, std::string word, std::string& fullName)
{
    _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
        connection,
        L"SELECT FullName FROM UAbbreviationsBridge WHERE " +
            ado::sql::FoldedEquals(L"UAbbreviationsBridge", L"AbbrevName", connection->GetProvider()) +
            L" ORDER BY RowId",
        ado::adLockOptimistic, {ado::Variant::FromUtf8(WithoutTrailingBlanks(word))});
    bool expanded = false;
    if (!rs->GetEndOfFile()) {
        daxLayer::GetField(rs, L"FullName", fullName, std::string());
        expanded = !fullName.empty();
    }
    rs->Close();
    return expanded;
}

long GetKeywordKey(_ConnectionPtr connection, std::string keyword)
{
    const std::string name = WithoutTrailingBlanks(keyword);
    _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
        connection,
        L"SELECT KeywordKey FROM UKeywordInfo WHERE " +
            ado::sql::FoldedEquals(L"UKeywordInfo", L"Name", connection->GetProvider()) +
            L" ORDER BY KeywordKey",
        ado::adLockOptimistic, {ado::Variant::FromUtf8(name)});
    if (!rs->GetEndOfFile()) {
        long key = -1;
        daxLayer::GetField(rs, L"KeywordKey", key, -1L);
        rs->Close();
        return key;
    }
    rs->Close();
    const long key = CPersist::GetNewPrimaryKey(connection, L"UKeywordInfo", L"KeywordKey");
    daxLayer::ExecuteSQLnoResults(
        connection, L"INSERT INTO UKeywordInfo (KeywordKey, Name) VALUES (?, ?)",
        {ado::Variant::FromI4(static_cast<std::int32_t>(key)), ado::Variant::FromUtf8(name)});
    return key;
}

bool AddKeywords(_ConnectionPtr connection, std::string text, long itemKey, int level, std::string& error)
{
    const auto answer = Attempt(error, "Unknown error.", [&] {
        DatabaseKeywordStore store(connection);
        IndexText(store, text, itemKey, level);
        return true;
    });
    if (answer)
        return *answer;
    error += TraceADOErrors(connection);
    return false;
}

bool AddSupplementKeyword(_ConnectionPtr connection, long itemKey, long supplementKey, int level,
                          std::wstring table, std::wstring keyColumn, std::wstring nameColumn,
                          std::string& name, std::string& error)
{
    DatabaseKeywordStore store(connection);
    return AddSupplementKeywordTo(store, connection, itemKey, supplementKey, level, table, keyColumn,
                                  nameColumn, name, error);
}

bool RebuildSearchTables(_ConnectionPtr connection, std::string& error, CIProgressDisplay* progress)
{
    // Items are written in batches, each item in a savepoint of its batch: a
    // failing item takes only its own links with it, and a cancel keeps every
    // finished item.
    int openLevels = 0;
    auto begin = [&] {
        connection->BeginTrans();
        ++openLevels;
    };
    auto commit = [&] {
        --openLevels;
        connection->CommitTrans();
    };
    const auto answer = Attempt(error, "Unknown error.", [&] {
        daxLayer::DeleteTable(connection, L"BaseFoodKeyword");
        daxLayer::DeleteTable(connection, L"UKeywordInfo");

        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
            connection,
            L"SELECT PrimaryKey, Description, SupplierKey, ProductKey FROM BaseFoodName "
            L"WHERE Type = 1 OR Type = 2 ORDER BY PrimaryKey",
            ado::adLockOptimistic);
        const long total = rs->GetRecordCount();
        RebuildKeywordStore store(connection);

        long done = 0;
        begin();
        while (!rs->GetEndOfFile()) {
            long itemKey = -1;
            long supplierKey = -1;
            long productKey = -1;
            std::string description;
            daxLayer::GetField(rs, L"PrimaryKey", itemKey, -1L);
            daxLayer::GetField(rs, L"Description", description, std::string());
            daxLayer::GetField(rs, L"SupplierKey", supplierKey, -1L);
            daxLayer::GetField(rs, L"ProductKey", productKey, -1L);

            begin();
            IndexText(store, description, itemKey, 0);
            std::string name;
            std::string supplementError;
            bool indexed = true;
            if (supplierKey > 0)
                indexed = AddSupplementKeywordTo(store, connection, itemKey, supplierKey, 2, L"Supplier",
                                                 L"SupplierKey", L"SupplierName", name, supplementError);
            if (indexed && productKey > 0)
                indexed = AddSupplementKeywordTo(store, connection, itemKey, productKey, 2, L"ProductCode",
                                                 L"ProductKey", L"ProductName", name, supplementError);
            if (!indexed) {
                store.DropLinks();
                --openLevels;
                connection->RollbackTrans();
                error += supplementError;
                commit();
                return false;
            }
            store.WriteLinks();
            commit();

            rs->MoveNext();
            ++done;
            if (done % kItemsPerCommit == 0) {
                commit();
                begin();
            }
            if (progress != nullptr &&
                progress->ConfirmCancel(RebuildProgressText(description, done, total))) {
                commit();
                return false;
            }
        }
        rs->Close();
        commit();
        return true;
    });
    if (answer)
        return *answer;
    // The failing item's savepoint goes; what the batch finished before it
    // stays. The first failure is the one reported.
    std::string ignored;
    const auto closed = Attempt(ignored, "", [&] {
        if (openLevels == 2) {
            connection->RollbackTrans();
            --openLevels;
        }
        if (openLevels == 1)
            commit();
    });
    if (!closed) {
        while (openLevels-- > 0) {
            bool open = true;
            CPersist::detail::RollBackQuietly(connection, open);
        }
    }
    error += TraceADOErrors(connection);
    return false;
}

} // namespace vdk
