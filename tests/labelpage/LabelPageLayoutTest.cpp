#include "labelpage/LabelPageLayoutList.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using ado::Variant;
using korvana::test::BackendTest;

namespace {

void ExpectRect(const CLabelObjectRect& r, double left, double top, double width, double height)
{
    EXPECT_DOUBLE_EQ(r.Left, left);
    EXPECT_DOUBLE_EQ(r.Top, top);
    EXPECT_DOUBLE_EQ(r.Width, width);
    EXPECT_DOUBLE_EQ(r.Height, height);
}

// Switches the process to a locale with a decimal comma while it lives.
class DecimalCommaLocale
{
public:
    DecimalCommaLocale() : m_previous(std::setlocale(LC_NUMERIC, nullptr))
    {
        m_switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    }
    ~DecimalCommaLocale() { std::setlocale(LC_NUMERIC, m_previous.c_str()); }
    bool Switched() const { return m_switched; }

private:
    std::string m_previous;
    bool m_switched = false;
};

TEST(LabelObjectRect, TextFormIsTopLeftWidthHeight)
{
    DecimalCommaLocale locale; // the stored form never follows the locale
    const struct
    {
        CLabelObjectRect rect;
        const char* text;
    } cases[] = {
        {{0.5, 1.5, 2, 4}, "1.5,0.5,2,4"},
        {{1.0 / 3, 0, 0, 0}, "0,0.33333,0,0"},
        {{5, 1.5, 1.72, 1.42}, "1.5,5,1.72,1.42"},
        {{-1, -1, -1, -1}, "-1,-1,-1,-1"},
        {{123456, 0.000012345, 7, 8}, "1.2345e-05,1.2346e+05,7,8"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.rect.ToText(), c.text);
        CLabelObjectRect read;
        read.FromText(c.text);
        EXPECT_EQ(read.ToText(), c.text) << "round trip of " << c.text;
    }
    // Every preset survives the round trip exactly.
    for (int i = 0; i < 20; ++i) {
        CLabelObjectRect read;
        read.FromText(GetDefaultRect(i).ToText());
        EXPECT_EQ(read, GetDefaultRect(i)) << "preset " << i;
    }
}

TEST(LabelObjectRect, ReadingKeepsWhatTheTextLacks)
{
    CLabelObjectRect r;
    r.FromText("1,2");
    ExpectRect(r, 2, 1, -1, -1);
    r.FromText(" 3 ,, 4 , x5 ,6,99");
    ExpectRect(r, 4, 3, 0, 6); // empty fields dropped, no number reads 0, a fifth ignored
    r.FromText("");
    ExpectRect(r, 4, 3, 0, 6);
    EXPECT_TRUE(CLabelObjectRect(0, 0, 0, 0).IsNonNegative());
    EXPECT_FALSE(CLabelObjectRect(-0.01, 0, 1, 1).IsNonNegative());
    EXPECT_FALSE(CLabelObjectRect().IsNonNegative());
}

TEST(LabelPageLayout, NewEntriesAndTheirTextForm)
{
    const CLabelPageLayout barcode(kLabelObjectBarcode);
    ExpectRect(barcode.GetRect(), 3, 3.75, 1.72, 1.42);
    EXPECT_FALSE(barcode.GetHideLabelObject());
    EXPECT_TRUE(barcode.GetHideLabelObjectFrame());
    EXPECT_TRUE(barcode.GetAutoSizeHeight());
    EXPECT_EQ(barcode.GetFont(), "Arial,12,400");
    EXPECT_EQ(barcode.ToText(), "10,0,1,1,1,\"\"");
    EXPECT_EQ(CLabelPageLayout(kLabelObjectTitle).ToText(), "1,0,1,1,1,\"\"");
    ExpectRect(CLabelPageLayout(kLabelObjectLabel).GetRect(), 0.5, 1.5, 2, 4);

    const struct
    {
        int type;
        const char* name;
    } names[] = {{1, "Title"},
                 {2, "Label"},
                 {3, "Ingredient Statement"},
                 {4, "Notes"},
                 {5, "Date"},
                 {6, "Bitmap 1"},
                 {7, "Bitmap 2"},
                 {8, "Allergen Statement"},
                 {9, "Nutrient Content Claim"},
                 {10, "Barcode"},
                 {11, "Additional Allergen Statement"},
                 {0, ""},
                 {12, ""}};
    for (const auto& n : names) {
        EXPECT_EQ(GetObjectTypeName(n.type), n.name);
        EXPECT_EQ(CLabelPageLayout(n.type).GetObjectTypeName(), n.name);
    }
    ExpectRect(CLabelPageLayout(12).GetRect(), -1, -1, -1, -1);
}

TEST(LabelPageLayout, EntryTextFormRoundTrips)
{
    for (int type = 1; type <= 11; ++type) {
        for (int flags = 0; flags < 8; ++flags) {
            CLabelPageLayout entry(type);
            entry.SetHideLabelObject((flags & 1) != 0);
            entry.SetHideLabelObjectFrame((flags & 2) != 0);
            entry.SetAutoSizeHeight((flags & 4) != 0);
            CLabelPageLayout read(0);
            read.FromText(entry.ToText());
            EXPECT_EQ(read.GetObjectType(), type);
            EXPECT_EQ(read.GetHideLabelObject(), entry.GetHideLabelObject());
            EXPECT_EQ(read.GetHideLabelObjectFrame(), entry.GetHideLabelObjectFrame());
            EXPECT_EQ(read.GetAutoSizeHeight(), entry.GetAutoSizeHeight());
            EXPECT_EQ(read.ToText(), entry.ToText());
        }
    }
    CLabelPageLayout entry(kLabelObjectTitle);
    entry.FromText("3,yes,0,1");
    EXPECT_EQ(entry.GetObjectType(), 3);
    EXPECT_TRUE(entry.GetHideLabelObject()) << "anything but \"0\" sets a flag";
    EXPECT_FALSE(entry.GetHideLabelObjectFrame());
    EXPECT_TRUE(entry.GetAutoSizeHeight());
    entry.FromText("x,0");
    EXPECT_EQ(entry.GetObjectType(), 0);
    EXPECT_FALSE(entry.GetHideLabelObject());
    EXPECT_FALSE(entry.GetHideLabelObjectFrame()) << "fields the text lacks keep their values";
    EXPECT_TRUE(entry.GetAutoSizeHeight());
}

TEST(LabelPageLayout, ValidityResetAndCopies)
{
    CLabelPageLayout title(kLabelObjectTitle, CLabelObjectRect(1, 2, 0, 0), true, false, false, "");
    EXPECT_EQ(title.GetFont(), "Arial,12,400") << "an empty font is never stored";
    EXPECT_TRUE(title.IsValid()) << "width and height 0 are valid";
    title.SetFont("");
    EXPECT_EQ(title.GetFont(), "Arial,12,400");
    title.SetLeft(-0.01);
    EXPECT_FALSE(title.IsValid());
    EXPECT_FALSE(CLabelPageLayout(0).IsValid());
    EXPECT_FALSE(CLabelPageLayout(12).IsValid());

    title.SetFont("Times,10,700");
    title.SetMakeDefault(true);
    const std::unique_ptr<CLabelPageLayout> clone = title.Clone();
    EXPECT_EQ(clone->GetObjectType(), kLabelObjectTitle);
    EXPECT_EQ(clone->GetFont(), "Times,10,700");
    EXPECT_EQ(clone->GetRect(), title.GetRect());
    EXPECT_TRUE(clone->GetHideLabelObject());
    EXPECT_FALSE(clone->GetMakeDefault()) << "the make-default mark is not copied";

    title.ResetToDefault();
    ExpectRect(title.GetRect(), 0.5, 0.5, 7.5, 0.3);
    EXPECT_FALSE(title.GetHideLabelObject());
    EXPECT_TRUE(title.GetHideLabelObjectFrame());
    EXPECT_FALSE(title.GetAutoSizeHeight()) << "reset keeps auto-size";
    EXPECT_EQ(title.GetFont(), "Arial,12,400");

    CLabelPageLayout unknown(0, CLabelObjectRect(1, 1, 1, 1), true, false, false, "X,1");
    unknown.ResetToDefault();
    EXPECT_EQ(unknown.GetObjectType(), 0);
    ExpectRect(unknown.GetRect(), 1, 1, 1, 1);
    EXPECT_TRUE(unknown.GetHideLabelObject());
    CLabelPageLayout beyond(14, CLabelObjectRect(1, 1, 1, 1), true, false, false, "X,1");
    beyond.ResetToDefault();
    EXPECT_EQ(beyond.GetObjectType(), 0);
}

// The default layout of every kind of panel puts no object on another and
// keeps every object inside the printable area of US Letter (a quarter inch
// in from each edge).
TEST(LabelPageLayoutList, DefaultLayoutsHaveNoOverlapAndFitTheLetterPage)
{
    for (int panelPreset : {0, 1, 2}) {
        CLabelPageLayoutList list;
        list.CreateDefaultLayout(panelPreset);
        ASSERT_EQ(list.GetCount(), 11);
        for (int i = 0; i < list.GetCount(); ++i) {
            const CLabelObjectRect a = list.GetAt(i)->GetRect();
            EXPECT_GE(a.Left, 0.25) << panelPreset << " " << list.GetAt(i)->GetObjectTypeName();
            EXPECT_GE(a.Top, 0.25) << panelPreset << " " << list.GetAt(i)->GetObjectTypeName();
            EXPECT_LE(a.Left + a.Width, 8.25) << panelPreset << " " << list.GetAt(i)->GetObjectTypeName();
            EXPECT_LE(a.Top + a.Height, 10.75) << panelPreset << " " << list.GetAt(i)->GetObjectTypeName();
            for (int j = i + 1; j < list.GetCount(); ++j) {
                const CLabelObjectRect b = list.GetAt(j)->GetRect();
                const bool apart = a.Left + a.Width <= b.Left || b.Left + b.Width <= a.Left ||
                                   a.Top + a.Height <= b.Top || b.Top + b.Height <= a.Top;
                EXPECT_TRUE(apart) << "panel preset " << panelPreset << ": "
                                   << list.GetAt(i)->GetObjectTypeName() << " and "
                                   << list.GetAt(j)->GetObjectTypeName();
            }
        }
    }
}

TEST(LabelPageLayoutList, PresetsAndDefaultLayouts)
{
    ExpectRect(GetDefaultRect(-1), 0.5, 1.5, 2, 4);
    for (int index : {19, 20, -2})
        EXPECT_TRUE(GetDefaultRect(index).IsUnset()) << index;
    ExpectRect(GetDefaultRect(18), 0.5, 1.5, 5, 3.5);

    CLabelPageLayoutList list;
    list.CreateDefaultLayout(1);
    ASSERT_EQ(list.GetCount(), 11);
    for (int i = 0; i < 11; ++i) {
        const CLabelPageLayout* entry = list.GetAt(i);
        EXPECT_EQ(entry->GetObjectType(), i + 1);
        EXPECT_FALSE(entry->GetHideLabelObjectFrame()) << "a default layout shows its frames";
        EXPECT_FALSE(entry->GetHideLabelObject());
        EXPECT_TRUE(entry->GetAutoSizeHeight());
        EXPECT_EQ(entry->GetFont(), "Arial,12,400");
    }
    ExpectRect(list.FindByType(kLabelObjectLabel)->GetRect(), 0.5, 5.5, 6, 2);
    ExpectRect(list.FindByType(kLabelObjectBarcode)->GetRect(), 3, 3.75, 1.72, 1.42);
    ExpectRect(list.FindByType(kLabelObjectNutrientContentClaim)->GetRect(), 3, 2.9, 5, 0.3);

    for (int preset : {25, 19, -2}) {
        list.CreateDefaultLayout(preset);
        EXPECT_EQ(list.GetCount(), 10) << preset;
        EXPECT_EQ(list.FindByType(kLabelObjectLabel), nullptr) << preset;
    }
    list.CreateDefaultLayout(-1);
    ExpectRect(list.FindByType(kLabelObjectLabel)->GetRect(), 0.5, 1.5, 2, 4);
}

TEST(LabelPageLayoutList, AddRemoveAndCopies)
{
    CLabelPageLayoutList list;
    list.CreateDefaultLayout(0);
    auto notes = std::make_unique<CLabelPageLayout>(kLabelObjectNotes);
    notes->SetFont("Courier,8,400");
    CLabelPageLayout* added = notes.get();
    EXPECT_TRUE(list.Add(notes, true));
    EXPECT_EQ(notes, nullptr);
    EXPECT_EQ(list.GetCount(), 11);
    EXPECT_EQ(list.GetAt(10), added) << "the replacing entry goes to the end";
    EXPECT_EQ(list.FindByType(kLabelObjectNotes), added);

    auto another = std::make_unique<CLabelPageLayout>(kLabelObjectNotes);
    EXPECT_FALSE(list.Add(another, false));
    ASSERT_NE(another, nullptr) << "an entry not taken stays with the caller";
    EXPECT_EQ(list.FindByType(kLabelObjectNotes), added);
    auto invalid = std::make_unique<CLabelPageLayout>(0);
    EXPECT_FALSE(list.Add(invalid, true));
    EXPECT_NE(invalid, nullptr);

    EXPECT_EQ(list.GetAt(11), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_FALSE(list.RemoveAt(11));
    EXPECT_TRUE(list.RemoveByType(kLabelObjectTitle));
    EXPECT_FALSE(list.RemoveByType(kLabelObjectTitle));
    EXPECT_TRUE(list.RemoveAt(0));
    EXPECT_EQ(list.GetCount(), 9);

    const std::unique_ptr<CLabelPageLayoutList> clone = list.Clone();
    ASSERT_EQ(clone->GetCount(), list.GetCount());
    for (int i = 0; i < list.GetCount(); ++i) {
        EXPECT_NE(clone->GetAt(i), list.GetAt(i)) << "entries are copied, not shared";
        EXPECT_EQ(clone->GetAt(i)->ToText(), list.GetAt(i)->ToText());
        EXPECT_EQ(clone->GetAt(i)->GetRect(), list.GetAt(i)->GetRect());
        EXPECT_EQ(clone->GetAt(i)->GetFont(), list.GetAt(i)->GetFont());
    }
    clone->FindByType(kLabelObjectNotes)->SetWidth(7);
    EXPECT_DOUBLE_EQ(list.FindByType(kLabelObjectNotes)->GetWidth(), 5);

    list.FindByType(kLabelObjectDate)->SetTop(-3);
    EXPECT_TRUE(list.ValidateAll());
    ExpectRect(list.FindByType(kLabelObjectDate)->GetRect(), 0.5, 0.9, 7.5, 0.3);
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
}

class LabelPageLayoutStore : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        Database().LoadSchema();
        conn_ = Connect();
        for (long key : {kItem, kOther})
            conn_->Execute(L"INSERT INTO BaseFoodName (PrimaryKey, Description) VALUES (?, 'label')",
                           {Variant::FromI4(key)});
    }
    void TearDown() override
    {
        conn_ = nullptr;
        BackendTest::TearDown();
    }
    long CountRows(long key)
    {
        return conn_->Query(L"SELECT * FROM LabelPageLayout WHERE PrimaryKey = ?", {Variant::FromI4(key)})
            ->GetRecordCount();
    }

    static constexpr long kItem = 2000001;
    static constexpr long kOther = 2000002;
    _ConnectionPtr conn_;
};

TEST_P(LabelPageLayoutStore, SavedLayoutLoadsBack)
{
    CLabelPageLayoutList other;
    other.CreateDefaultLayout(0);
    std::string error;
    ASSERT_EQ(other.SaveToDB(conn_, kOther, error), 0) << error;

    CLabelPageLayoutList saved;
    saved.CreateDefaultLayout(2);
    CLabelPageLayout* barcode = saved.FindByType(kLabelObjectBarcode);
    barcode->SetRect(CLabelObjectRect(5.125, 1.75, 2.0, 1.5));
    barcode->SetHideLabelObjectFrame(true);
    CLabelPageLayout* title = saved.FindByType(kLabelObjectTitle);
    title->SetHideLabelObject(true);
    title->SetAutoSizeHeight(false);
    title->SetFont("Liberation Serif,14,700,1");
    ASSERT_EQ(saved.SaveToDB(conn_, kItem, error), 0) << error;
    ASSERT_EQ(saved.SaveToDB(conn_, kItem, error), 0) << "a second save replaces the rows: " << error;
    EXPECT_EQ(CountRows(kItem), 11);
    EXPECT_EQ(CountRows(kOther), 11) << "another item's rows are left alone";

    CLabelPageLayoutList loaded;
    loaded.CreateDefaultLayout(0);
    ASSERT_EQ(loaded.LoadFromDB(conn_, kItem, error), 0) << error;
    ASSERT_EQ(loaded.GetCount(), 11);
    for (int i = 0; i < 11; ++i) {
        const CLabelPageLayout* want = saved.GetAt(i);
        const CLabelPageLayout* got = loaded.FindByType(want->GetObjectType());
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->ToText(), want->ToText());
        EXPECT_EQ(got->GetRect(), want->GetRect()) << want->GetObjectTypeName();
        EXPECT_EQ(got->GetFont(), want->GetFont());
    }
}

TEST_P(LabelPageLayoutStore, LoadingUpdatesOnlyTheListsEntries)
{
    const auto row = [&](long type, const Variant& height, const Variant& font) {
        conn_->Execute(
            L"INSERT INTO LabelPageLayout (PrimaryKey, LabelObjectType, LabelObjectTop, "
            L"LabelObjectLeft, LabelObjectWidth, LabelObjectHeight, HideLabelObject, "
            L"HideLabelObjectFrame, AutoSizeHeight, LabelObjectFont) VALUES (?, ?, 2, 3, 1.5, ?, ?, "
            L"?, ?, ?)",
            {Variant::FromI4(kItem), Variant::FromI4(type), height, Variant::FromBool(true),
             Variant::FromBool(false), Variant::FromBool(false), font});
    };
    row(2, Variant::FromR8(2.5), Variant::Null());
    row(12, Variant::FromR8(1), Variant::FromString(L"Arial,9,400"));
    row(3, Variant::Null(), Variant::FromString(L"Times,10,400"));

    CLabelPageLayoutList list;
    list.CreateDefaultLayout(0);
    std::string error = "earlier text";
    ASSERT_EQ(list.LoadFromDB(conn_, kItem, error), 0);
    EXPECT_EQ(list.GetCount(), 11) << "a row of a type the list lacks adds nothing";
    const CLabelPageLayout* label = list.FindByType(kLabelObjectLabel);
    ExpectRect(label->GetRect(), 3, 2, 1.5, 2.5);
    EXPECT_TRUE(label->GetHideLabelObject());
    EXPECT_FALSE(label->GetAutoSizeHeight());
    EXPECT_EQ(label->GetFont(), "Arial,12,400") << "a NULL font leaves the font";

    // A NULL height reads -1: the entry is reset to its type's defaults.
    const CLabelPageLayout* statement = list.FindByType(kLabelObjectIngredientStatement);
    ExpectRect(statement->GetRect(), 3, 1.5, 5, 0.5);
    EXPECT_TRUE(statement->GetHideLabelObjectFrame());
    EXPECT_FALSE(statement->GetHideLabelObject());
    EXPECT_EQ(statement->GetFont(), "Arial,12,400");
}

TEST_P(LabelPageLayoutStore, FailuresAreReportedNotThrown)
{
    conn_->Execute(L"DROP TABLE LabelPageLayout");
    CLabelPageLayoutList list;
    list.CreateDefaultLayout(0);
    std::string error = "earlier text";
    EXPECT_EQ(list.LoadFromDB(conn_, kItem, error), 1);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find("earlier text"), std::string::npos) << "the reason replaces the caller's text";
    EXPECT_EQ(list.GetCount(), 11);

    error = "earlier text";
    EXPECT_EQ(list.SaveToDB(conn_, kItem, error), 1);
    EXPECT_EQ(error.find("earlier text"), std::string::npos);
    const std::string tail = " CLabelPageLayoutList::SaveToDB ";
    ASSERT_GT(error.size(), tail.size());
    EXPECT_EQ(error.substr(error.size() - tail.size()), tail);
}

KORVANA_ON_BOTH_BACKENDS(LabelPageLayoutStore);

} // namespace
