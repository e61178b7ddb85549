#pragma once
// Option values of the data layer. The numbers are those callers pass
// through unchanged.

namespace ado {

enum class Provider
{
    SQLite,
    PostgreSQL,
    // A text that names no provider, or one this program does not work with
    // (a settings file of an earlier version names its server's driver):
    // read, so that it can be described, but never opened.
    Unsupported,
};

enum CursorLocationEnum
{
    adUseServer = 2,
    adUseClient = 3,
};

enum CursorTypeEnum
{
    adOpenUnspecified = -1,
    adOpenForwardOnly = 0,
    adOpenKeyset = 1,
    adOpenDynamic = 2,
    adOpenStatic = 3,
};

enum LockTypeEnum
{
    adLockUnspecified = -1,
    adLockReadOnly = 1,
    adLockPessimistic = 2,
    adLockOptimistic = 3,
    adLockBatchOptimistic = 4,
};

enum CommandTypeEnum
{
    adCmdUnspecified = -1,
    adCmdText = 1,
    adCmdTable = 2,
    adCmdStoredProc = 4,
    adCmdUnknown = 8,
};

enum ExecuteOptionEnum
{
    adExecuteNoRecords = 128,
};

enum ConnectOptionEnum
{
    adConnectUnspecified = -1,
};

enum ParameterDirectionEnum
{
    adParamUnknown = 0,
    adParamInput = 1,
    adParamOutput = 2,
    adParamInputOutput = 3,
    adParamReturnValue = 4,
};

enum DataTypeEnum
{
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adDate = 7,
    adBSTR = 8,
    adBoolean = 11,
    adTinyInt = 16,
    adUnsignedTinyInt = 17,
    adBigInt = 20,
    adDBTimeStamp = 135,
    adChar = 129,
    adVarChar = 200,
    adLongVarChar = 201,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adVarBinary = 204,
    adLongVarBinary = 205,
};

enum AffectEnum
{
    adAffectCurrent = 1,
};

} // namespace ado
