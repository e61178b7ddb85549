#include "tests/refdata/RefdataFixture.h"

#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/services/ApplicationServices.h"
#include "refdata/lookups/GroupTrees.h"
#include "refdata/lookups/LookupLists.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <stdexcept>

namespace refdata_test {

namespace {

// Splits one CSV line: fields separated by commas, a field in double quotes
// may hold commas and doubled quotes.
QStringList SplitCsv(const QString& line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    fields << field;
    return fields;
}

ado::Variant ValueOf(const QString& text)
{
    if (text.isEmpty())
        return ado::Variant::Null();
    if (text == u"TRUE" || text == u"FALSE")
        return ado::Variant::FromBool(text == u"TRUE");
    bool ok = false;
    const int i = text.toInt(&ok);
    if (ok)
        return ado::Variant::FromI4(i);
    const double d = text.toDouble(&ok);
    if (ok)
        return ado::Variant::FromR8(d);
    return ado::Variant::FromString(text.toStdWString());
}

} // namespace

void LoadReferenceRows(const _ConnectionPtr& connection, const std::vector<std::string>& tables)
{
    for (const std::string& table : tables) {
        QFile file(
            QStringLiteral(KORVANA_SOURCE_DIR "/database/refdata/%1.csv").arg(QString::fromStdString(table)));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            throw std::runtime_error("no reference file for " + table);
        QTextStream in(&file);
        QStringList header;
        while (!in.atEnd()) {
            const QString line = in.readLine();
            if (line.trimmed().isEmpty() || line.startsWith(u'#'))
                continue;
            const QStringList fields = SplitCsv(line);
            if (header.isEmpty()) {
                header = fields;
                continue;
            }
            QStringList columns;
            QStringList marks;
            std::vector<ado::Variant> values;
            for (int i = 0; i < header.size() && i < fields.size(); ++i) {
                if (header[i] == u"Source")
                    continue;
                columns << header[i];
                marks << QStringLiteral("?");
                values.push_back(ValueOf(fields[i]));
            }
            connection->Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(QString::fromStdString(table), columns.join(u','), marks.join(u','))
                                    .toStdWString(),
                                values);
        }
    }
}

void ClearProgramWideLists()
{
    vdk::ClearProductList();
    vdk::ClearSupplierList();
    vdk::ClearYieldInfoList();
    vdk::ClearGenderInfoList();
    vdk::ClearActivityLevelInfoList();
    vdk::ClearActivityInfoList();
    vdk::ClearNutrientCategoryInfoList();
    vdk::ClearHACCPTree();
    vdk::ClearPrimaryBasefoodGroup(true);
    vdk::ClearAllergenGroupTree();
}

void RefdataTest::SetUp()
{
    BackendTest::SetUp();
    if (IsSkipped())
        return;
    CPersist::RegisterDatabaseProcedures();
    Database().LoadSchema();
    conn_ = Connect();
    ClearProgramWideLists();
    CErrorHandler& errors = GetApplicationServices().GetErrorHandler();
    errors.ClearAll();
    errors.SetDisplay([this](const CErrorMessage& m) { shownErrors_.push_back(m); });
}

void RefdataTest::TearDown()
{
    ClearProgramWideLists();
    GetApplicationServices().GetErrorHandler().SetDisplay({});
    GetApplicationServices().GetErrorHandler().ClearAll();
    conn_.reset();
    BackendTest::TearDown();
}

} // namespace refdata_test
