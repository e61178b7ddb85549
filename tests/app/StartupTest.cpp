// The start-up steps on a new database: afterwards a search runs, the display
// rules answer and the person calculator has its daily values. Everything
// the steps install program-wide is put back after each test.

#include "tests/support/SourceTree.h"
#include "tests/support/TestDatabase.h"

#include "app/Startup.h"
#include "database/DatabaseBuilder.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/LabelOption.h"
#include "foundation/services/ApplicationServices.h"
#include "labelmodel/options/DisplayRules.h"
#include "labelmodel/options/LabelDV.h"
#include "persons/CompareValueLookups.h"
#include "persons/LabelDailyValues.h"
#include "persons/Person.h"
#include "persons/PersonDietLog.h"
#include "platform/mfc/Accelerators.h"
#include "refdata/lookups/StartupTables.h"
#include "resources/resource.h"
#include "search/Database.h"
#include "search/SearchParameters.h"

#include <gtest/gtest.h>

#include <QString>

#include <map>
#include <string>
#include <vector>

namespace {

// Runs RunStartupSteps on a freshly built fixture database and checks what the steps leave behind,
// once with everything in place and once with the display rule table missing. The steps change
// program-wide state, so SetUp records the procedures, lookups, factory kinds and accelerator
// tables found beforehand, and TearDown puts them back. SetUp takes this record before it connects
// and builds the database. Errors sent to the display handler are collected in shownErrors_, where
// the tests read them.
class Startup : public korvana::test::BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be checked
        // here before a connection is tried.
        if (IsSkipped())
            return;
        // Definitions are copied by value, since Find returns a pointer into the catalogue, which
        // the start-up steps may change.
        for (const std::wstring& name : ado::ProcedureCatalogue::Instance().Names())
            catalogue_.emplace(name, *ado::ProcedureCatalogue::Instance().Find(name));
        // The setter hands back the value it replaces, so installing an empty one and putting the
        // old one back at once is how the current value is read. The same swap is used for the
        // hooks below.
        previousLookup_ = SetLabelDailyValueLookup({});
        SetLabelDailyValueLookup(previousLookup_);
        previousOptionMaker_ = CLabelOption::InstallMaker({});
        CLabelOption::InstallMaker(previousOptionMaker_);
        previousCompareLookups_ = SetCompareValueLookups({});
        SetCompareValueLookups(previousCompareLookups_);
        previousPersonKind_ = CBaseFoodInterfaceFactory::RegisterKind(CPerson::kDataType, {});
        CBaseFoodInterfaceFactory::RegisterKind(CPerson::kDataType, previousPersonKind_);
        // RegisterKinds returns the constructors it replaced. Restoring them straight away means a
        // test sees these kinds only if the start-up steps register them.
        previousDietLogKinds_ = CPersonDietLog::RegisterKinds();
        CPersonDietLog::RestoreKinds(previousDietLogKinds_);
        for (const int kind : kLabelKinds)
            previousLabelKinds_[kind] = CBaseFoodInterfaceFactory::RegisterKind(kind, {});
        for (const auto& [kind, constructor] : previousLabelKinds_)
            CBaseFoodInterfaceFactory::RegisterKind(kind, constructor);
        // The results are stored in the order of this list. TearDown matches them by index, so its
        // ids array must keep the same order.
        for (const int id : {IDR_MAINFRAME, IDR_RECIPE_TEMPLATE, IDR_LABEL_TEMPLATE})
            hadAccelerators_.push_back(mfc::LoadAccelerators(id) != nullptr);
        // The handler captures this fixture, so TearDown must replace it before the fixture is
        // destroyed.
        GetApplicationServices().GetErrorHandler().SetDisplay(
            [this](const CErrorMessage& m) { shownErrors_.push_back(m); });

        conn_ = Connect();
        korvana::db::BuildDatabase(conn_, {}, korvana::test::SourcePath("/tests/fixtures/database"));
    }
    void TearDown() override
    {
        auto& catalogue = ado::ProcedureCatalogue::Instance();
        for (const std::wstring& name : catalogue.Names()) {
            // Names that were not in the record were added during the test and are removed.
            // Registering the recorded definitions afterwards also undoes any that were replaced
            // under the same name.
            if (catalogue_.count(name) == 0)
                catalogue.Unregister(name);
        }
        for (const auto& [name, definition] : catalogue_)
            catalogue.Register(definition);
        SetLabelDailyValueLookup(previousLookup_);
        CLabelOption::InstallMaker(previousOptionMaker_);
        SetCompareValueLookups(previousCompareLookups_);
        CBaseFoodInterfaceFactory::RegisterKind(CPerson::kDataType, previousPersonKind_);
        CPersonDietLog::RestoreKinds(previousDietLogKinds_);
        for (const auto& [kind, constructor] : previousLabelKinds_)
            CBaseFoodInterfaceFactory::RegisterKind(kind, constructor);
        const int ids[] = {IDR_MAINFRAME, IDR_RECIPE_TEMPLATE, IDR_LABEL_TEMPLATE};
        // Bounded by what SetUp recorded, so a SetUp that ended early leaves nothing to undo here.
        // Only tables that were absent before are unregistered.
        for (std::size_t i = 0; i < hadAccelerators_.size(); ++i)
            if (!hadAccelerators_[i])
                mfc::UnregisterAcceleratorTable(ids[i]);
        // Display rules and application texts are emptied rather than restored, so the next test
        // starts with none.
        GetAllDisplayRules().Clear();
        vdk::GetApplicationTexts().RemoveAll();
        GetApplicationServices().GetErrorHandler().SetDisplay({});
        GetApplicationServices().GetErrorHandler().ClearAll();
        // The connection is released before the base class takes down its part.
        conn_.reset();
        BackendTest::TearDown();
    }

    _ConnectionPtr conn_;
    std::vector<CErrorMessage> shownErrors_;

private:
    std::map<std::wstring, ado::ProcedureDefinition> catalogue_;
    LabelDailyValueLookup previousLookup_;
    CLabelOption::Maker previousOptionMaker_;
    CCompareValueLookups previousCompareLookups_;
    CBaseFoodInterfaceFactory::KindConstructor previousPersonKind_;
    std::map<int, CBaseFoodInterfaceFactory::KindConstructor> previousDietLogKinds_;
    // Labels and label items.
    static constexpr int kLabelKinds[] = {18, 19, 20, 21};
    std::map<int, CBaseFoodInterfaceFactory::KindConstructor> previousLabelKinds_;
    std::vector<bool> hadAccelerators_;
};

TEST_P(Startup, LeavesSearchDisplayRulesAndDailyValuesWorking)
{
    ASSERT_TRUE(RunStartupSteps(conn_));
    EXPECT_TRUE(shownErrors_.empty());

    // The default name search over the new database's foods.
    CSelectionCriteria criteria;
    criteria.AddItemType(1);
    CDatabase search(criteria);
    CProxyBaseFoodList found;
    // Starts as true so that the false expected below must have been written by Search.
    bool truncated = true;
    ASSERT_TRUE(search.Search(conn_, "apples raw", &found, &truncated)) << search.GetErrorMessage();
    ASSERT_EQ(found.GetCount(), 1);
    CProxyBaseFood apples;
    found.GetAt(0, apples);
    EXPECT_EQ(apples.GetKey(), 9003);
    EXPECT_FALSE(truncated);
    // A procedure of the database's own set.
    EXPECT_NE(ado::ProcedureCatalogue::Instance().Find(L"spRET_Group_Tree"), nullptr);

    // The display rules of the four rule sets, with their options' descriptions.
    ASSERT_EQ(GetAllDisplayRules().GetCount(), 4);
    const CLabelDisplayOption* option = GetAllDisplayRules().FindOption(0, 1000);
    ASSERT_NE(option, nullptr);
    EXPECT_FALSE(option->GetDescription().empty());

    // The calculator's daily values: sodium and vitamin C of the United States
    // adult set, every set as the label model keeps it, nothing for set 6.
    EXPECT_EQ(GetLabelDailyValue(kLabelDVUSAdult, 60), 2400);
    EXPECT_EQ(GetLabelDailyValue(kLabelDVUSAdult, 37), 60);
    // The values above pin fixed numbers; this loop checks 4 sets by 3 nutrients, 12 pairs,
    // against a newly created label model object, so the installed lookup cannot drift from the
    // model.
    for (int set : {kLabelDVUSAdult, kLabelDVUSChildToddlers, kLabelDVCanadaAdult, kLabelDVUSChildInfants})
        for (int nutrient : {60, 37, 1000})
            EXPECT_EQ(GetLabelDailyValue(set, nutrient), CreateLabelDV(set)->GetDailyValue(nutrient))
                << set << " " << nutrient;
    // A set without values answers -1, which stays distinct from a daily value of 0.
    EXPECT_EQ(GetLabelDailyValue(6, 60), -1);

    // Label options can be made for a loaded label, persons by the factory,
    // and a recipe document has its keys.
    const CLabelOption::Maker& maker = CLabelOption::GetMaker();
    // Both callables must be set. Only create is called here; loadRules is checked for presence
    // alone.
    ASSERT_TRUE(maker.create && maker.loadRules);
    std::unique_ptr<CLabelOption> usOption = maker.create(1, 1);
    ASSERT_NE(usOption, nullptr);
    EXPECT_EQ(usOption->GetCountry(), 1);
    std::unique_ptr<CBaseFoodInterface> person = CBaseFoodInterfaceFactory().CreateNew(CPerson::kDataType);
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->GetDataType(), CPerson::kDataType);
    std::unique_ptr<CBaseFoodInterface> day = CBaseFoodInterfaceFactory().CreateNew(8);
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->GetDataType(), 8);
    // 18 and 19 are the first two entries of kLabelKinds.
    std::unique_ptr<CBaseFoodInterface> label = CBaseFoodInterfaceFactory().CreateNew(18);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetDataType(), 18);
    std::unique_ptr<CBaseFoodInterface> proxy = CBaseFoodInterfaceFactory().CreateNew(19);
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->GetDataType(), 19);
    EXPECT_NE(mfc::LoadAccelerators(IDR_RECIPE_TEMPLATE), nullptr);

    // A recipe compared with the US label adult reads the daily values.
    CCompare compare;
    compare.SetCompareProfile(CItemKey(100, 1, 5));
    // The same 2400 that GetLabelDailyValue gave for nutrient 60 above, now reached through
    // CCompare.
    EXPECT_EQ(compare.GetCompareValue(60), 2400);
}

// Without display rules the program must not go on: the failure is shown,
// and the steps after it still ran.
TEST_P(Startup, StopsWithoutDisplayRules)
{
    // Renaming the table makes the rule load fail while the rest of the database stays usable. The
    // name need not be put back, as SetUp builds the database for each test.
    conn_->Execute(L"ALTER TABLE ULabelDisplayRule RENAME TO ULabelDisplayRuleGone");

    EXPECT_FALSE(RunStartupSteps(conn_));
    // An assertion, because the lines below index the first element. It also fails if a later step
    // shows an error of its own.
    ASSERT_EQ(shownErrors_.size(), 1u);
    EXPECT_EQ(shownErrors_[0].headline, "Failed to load the label display rules");
    // indexOf gives -1 when the text is not found. Case is ignored, so the check holds however a
    // backend's message spells the table name.
    EXPECT_NE(
        QString::fromStdString(shownErrors_[0].details).indexOf(u"ULabelDisplayRule", 0, Qt::CaseInsensitive),
        -1)
        << shownErrors_[0].details;
    // A working daily value lookup after the failed load shows that the steps did not stop at the
    // first error.
    EXPECT_EQ(GetLabelDailyValue(kLabelDVCanadaAdult, 60),
              CreateLabelDV(kLabelDVCanadaAdult)->GetDailyValue(60));
}

// TEST_P bodies run only once instantiated; this runs both tests on each of the two backends.
KORVANA_ON_BOTH_BACKENDS(Startup);

} // namespace
