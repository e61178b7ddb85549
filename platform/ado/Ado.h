#pragma once
// The data-access stand-in: connections, recordsets, commands and stored
// procedures over QtSql, on SQLite (the embedded default) and PostgreSQL.

#include "platform/ado/AdoEnums.h"
#include "platform/ado/ComError.h"
#include "platform/ado/Command.h"
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/ProcedureCatalogue.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SecurityProvider.h"
#include "platform/ado/SqlDialect.h"
#include "platform/ado/Variant.h"

#include <memory>

// The reference-counted handles the data-access layer passes around.
using _ConnectionPtr = std::shared_ptr<ado::Connection>;
using _RecordsetPtr = std::shared_ptr<ado::Recordset>;
using _CommandPtr = std::shared_ptr<ado::Command>;
using _ParameterPtr = std::shared_ptr<ado::Parameter>;
