#include "foundation/persist/ReportImages.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using korvana::test::BackendTest;

namespace {

// A whole Windows bitmap file: 24-bit, 3 x 2 pixels, rows padded to 4 bytes,
// 14-byte file header and 40-byte info header before the pixels (78 bytes).
ado::ByteArray SmallBmp(std::uint8_t shade)
{
    ado::ByteArray b(78, 0);
    auto put32 = [&b](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, 78);
    put32(10, 54);
    put32(14, 40);
    put32(18, 3);
    put32(22, 2);
    b[26] = 1;
    b[28] = 24;
    put32(34, 24);
    for (std::size_t row = 0; row < 2; ++row)
        for (std::size_t px = 0; px < 9; ++px)
            b[54 + row * 12 + px] = static_cast<std::uint8_t>(shade + px); // padding bytes stay 0
    return b;
}

class ReportImagesTest : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        Database().LoadSchema();
        conn_ = Connect();
    }
    void TearDown() override
    {
        conn_.reset();
        BackendTest::TearDown();
    }
    ado::ByteArray StoredImage(long reportKey, long owner, long kind)
    {
        _RecordsetPtr rs = conn_->Query(
            L"SELECT ImageData FROM ReportImage WHERE ReportKey = ? AND OwnerId = ? AND ImageEnum = ?",
            {ado::Variant::FromI4(reportKey), ado::Variant::FromI4(owner), ado::Variant::FromI4(kind)});
        EXPECT_EQ(rs->GetRecordCount(), 1);
        return rs->GetEndOfFile() ? ado::ByteArray{} : rs->GetValue(L"ImageData").Bytes();
    }
    long Count(const std::wstring& sql) { return conn_->Query(sql)->GetRecordCount(); }
    _ConnectionPtr conn_;
};

TEST_P(ReportImagesTest, PictureIsStoredOncePerReportOwnerAndKind)
{
    std::string error;
    const ado::ByteArray first = SmallBmp(10);
    const ado::ByteArray second = SmallBmp(200);
    ASSERT_EQ(CPersist::SaveReportImage(conn_, 5002, 7, CPersist::kReportImageHeader,
                                        ado::Variant::FromBytes(first), error),
              1)
        << error;
    EXPECT_EQ(StoredImage(5002, 7, 1), first);

    // The same report, owner and kind again: the row is overwritten.
    ASSERT_EQ(CPersist::SaveReportImage(conn_, 5002, 7, CPersist::kReportImageHeader,
                                        ado::Variant::FromBytes(second), error),
              1)
        << error;
    EXPECT_EQ(StoredImage(5002, 7, 1), second);

    // Another kind, and another owner, are rows of their own.
    ASSERT_EQ(CPersist::SaveReportImage(conn_, 5002, 7, CPersist::kReportImageLabelPanel,
                                        ado::Variant::FromBytes(first), error),
              1);
    ASSERT_EQ(CPersist::SaveReportImage(conn_, 5002, 8, CPersist::kReportImageHeader,
                                        ado::Variant::FromBytes(first), error),
              1);
    EXPECT_EQ(Count(L"SELECT * FROM ReportImage"), 3);
    EXPECT_EQ(StoredImage(5002, 7, 1), second);
    EXPECT_EQ(StoredImage(5002, 7, 2), first);
    EXPECT_TRUE(error.empty());
}

TEST_P(ReportImagesTest, FailedSaveAnswersZeroWithOnlyTheFailureInTheText)
{
    conn_->Execute(L"DROP TABLE ReportImage");
    std::string error = "left over from before";
    EXPECT_EQ(CPersist::SaveReportImage(conn_, 1, 1, 1, ado::Variant::FromBytes(SmallBmp(0)), error), 0);
    EXPECT_EQ(error.find("left over"), std::string::npos) << error;
    EXPECT_EQ(error.rfind("dax SelectFromTable", 0), 0u) << error;
    EXPECT_NE(error.find("ADO Errors: "), std::string::npos) << error;
}

TEST_P(ReportImagesTest, ApplicationTextsLoadIntoTheList)
{
    CKeyNameList texts;
    texts.Add(std::make_unique<CKeyNameEntry>(99, "stale"));
    std::string error;
    // An empty table leaves an empty list.
    EXPECT_EQ(CPersist::LoadApplicationTexts(conn_, texts, error), 0);
    EXPECT_EQ(texts.GetCount(), 0);

    conn_->ExecuteScript(LR"(
        INSERT INTO UApplicationText (TextCategory, Text) VALUES (10001, 'Shown where a value is missing.');
        INSERT INTO UApplicationText (TextCategory, Text) VALUES (10002, 'First text');
        INSERT INTO UApplicationText (TextCategory, Text) VALUES (10002, 'Second text');
        INSERT INTO UApplicationText (TextCategory, Text) VALUES (10001, 'Shown where a value is missing.');
        INSERT INTO UApplicationText (TextCategory, Text) VALUES (NULL, NULL);
    )");
    EXPECT_EQ(CPersist::LoadApplicationTexts(conn_, texts, error), 0) << error;
    // Two identical rows give one entry; the same category with different
    // texts keeps both, and a lookup finds the first.
    EXPECT_EQ(texts.GetCount(), 4);
    EXPECT_EQ(texts.FindOrAdd(10001)->GetName(), "Shown where a value is missing.");
    EXPECT_GE(texts.Find(CKeyNameEntry(10002, "Second text")), 0);
    EXPECT_GE(texts.Find(CKeyNameEntry(-1, "")), 0); // NULL columns read as -1 and empty text
    EXPECT_TRUE(error.empty());
}

TEST_P(ReportImagesTest, FailedTextLoadReplacesTheErrorText)
{
    conn_->Execute(L"DROP TABLE UApplicationText");
    CKeyNameList texts;
    std::string error = "before";
    EXPECT_EQ(CPersist::LoadApplicationTexts(conn_, texts, error), 1);
    EXPECT_EQ(error.rfind("dax SelectFromTable", 0), 0u) << error;
}

KORVANA_ON_BOTH_BACKENDS(ReportImagesTest);

} // namespace
