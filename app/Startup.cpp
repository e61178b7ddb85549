#include "app/Startup.h"

#include "app/ShellAccelerators.h"
#include "database/DatabaseFileCheck.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/services/ApplicationServices.h"
#include "labelgen/core/LabelProxy.h"
#include "labelmodel/label/Label.h"
#include "labelmodel/label/LabelItem.h"
#include "labelmodel/options/DisplayRuleLoading.h"
#include "labelmodel/options/LabelDV.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelmodel/statements/IngredientStatement.h"
#include "persons/CompareValueLookups.h"
#include "persons/LabelDailyValues.h"
#include "persons/Person.h"
#include "persons/PersonDietLog.h"
#include "refdata/lookups/StartupTables.h"
#include "search/SearchParameters.h"

#include <array>
#include <memory>
#include <string>

namespace {

// A table the server did not give (it stopped, or stopped answering) says
// so, in the words every outage is said in.
void Report(const _ConnectionPtr& connection, const std::string& action, const std::string& message,
            const std::string& details)
{
    const std::string outage = daxLayer::IsDatabaseUnavailable(connection)
                                   ? " " + daxLayer::DescribeDatabaseUnavailable(0, false)
                                   : "";
    GetApplicationServices().ReportError(action, message + outage, details, 1);
}

} // namespace

double LabelDailyValueOfSet(int setId, int nutrientKey)
{
    // The sets are fixed tables: made once, never changed.
    static const std::array<std::unique_ptr<CLabelDV>, 5> sets{
        CreateLabelDV(1), CreateLabelDV(2), CreateLabelDV(3), CreateLabelDV(4), CreateLabelDV(5)};
    if (setId < 1 || setId > static_cast<int>(sets.size()))
        return -1;
    const std::unique_ptr<CLabelDV>& set = sets[static_cast<std::size_t>(setId - 1)];
    return set ? set->GetDailyValue(nutrientKey) : -1;
}

void RegisterStartupServices()
{
    CPersist::RegisterDatabaseProcedures();
    search::RegisterSearchProcedures();
    SetLabelDailyValueLookup(LabelDailyValueOfSet);

    // Recipes and labels read their label options through the label model,
    // and persons are made by the object factory like every other item.
    InstallLabelOptionMaker();
    CLabelItemInterface::RegisterKinds();
    // Stored labels, and recipes shown as labels, are made by the object
    // factory as well.
    CLabel::RegisterKind();
    CLabelProxy::RegisterKind();
    // Recipes generate their ingredient statements through the label model.
    InstallIngredientStatementBuilder();
    CPerson::RegisterKind();
    CPersonDietLog::RegisterKinds();
    // A recipe compared with a standard profile or a person asks the person
    // model for the recommended values.
    InstallCompareValueLookups();
    RegisterTemplateAccelerators();
}

bool LoadApplicationTextsStep(_ConnectionPtr connection)
{
    std::string error;
    if (vdk::LoadApplicationTexts(connection, error))
        return true;
    Report(connection, "load the application texts",
           "The descriptions of the label options could not be read; the options are shown without them.",
           error);
    return false;
}

bool LoadDisplayRulesStep(_ConnectionPtr connection)
{
    std::string error;
    if (vdk::LoadDisplayRules(connection, error))
        return true;
    Report(connection, "load the label display rules",
           "The label display rules could not be read from the database. Labels cannot be made without "
           "them, so Korvana stops.",
           error);
    return false;
}

bool IsStartOutage(const _ConnectionPtr& connection, const std::string& failure)
{
    if (connection == nullptr || daxLayer::IsDatabaseUnavailable(connection))
        return true;
    for (const char* words : {"did not answer within the time allowed", "cannot be reached",
                              "server closed the connection", "no connection to the server"})
        if (failure.find(words) != std::string::npos)
            return true;
    return false;
}

std::string DescribeStartOutage(const std::string& what, const std::string& server, long commandSeconds,
                                const std::string& done)
{
    return "The " + what + " could not be " + done + ", because the database server \"" + server +
           "\" cannot be reached: it did not answer within the " + DescribeTimeAllowed(commandSeconds) +
           ", or the connection to it was lost; check that the "
           "server runs and the network to it is up, or raise CommandTimeout if it is only slow, then start "
           "Korvana again.";
}

std::string DescribeNeededTableNotRead(const std::string& what, const std::string& database)
{
    const std::string them = !what.empty() && what.back() == 's' ? "them" : "it";
    // The settings are needed for another reason: the close writes them back.
    const std::string why = what == "user settings"
                                ? "Korvana would otherwise end by writing its defaults over them"
                                : "Korvana cannot make true recipes and labels without " + them;
    return "The " + what + " could not be read from the database " + database + ", and " + why +
           "; check the database (it may be damaged, or a login may lack the right to read it), or restore "
           "it from a backup, then start Korvana again.";
}

bool RunStartupSteps(_ConnectionPtr connection)
{
    RegisterStartupServices();
    LoadApplicationTextsStep(connection);
    return LoadDisplayRulesStep(connection);
}
