#pragma once
// "Information": the program's version, the database the program works with
// (name, server, structure version, content version and date) and the system
// it runs on (operating system, physical memory), for the user to pass on when
// asking for support.

#include "app/UlvoDialog.h"
#include "platform/ado/Ado.h"
#include "platform/win/WinTypes.h"

#include <functional>
#include <string>

class CInformationDialog : public CUlvoDialog
{
public:
    explicit CInformationDialog(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(mfc::CDataExchange* exchange) override;

    // The connection the version record is read with, and the names shown for
    // it; the application's by default.
    void SetDatabase(std::function<_ConnectionPtr()> open, std::string databaseName, std::string serverName);

    // "Total Physical Memory: 1024 MBytes" for the bytes.
    static std::string TotalMemoryText(double totalBytes);
    // "Available Physical Memory: 256.00 MBytes  (25.0 %) ".
    static std::string AvailableMemoryText(double availableBytes, double totalBytes);
    // The date as "%m/%d/%Y"; empty for no date (before 1900) or one whose
    // fields are out of range.
    static std::string ContentDateText(const SYSTEMTIME& date);
    // The machine's physical memory and what of it is available, in bytes;
    // false when the system does not tell.
    static bool ReadMemoryStatus(double& totalBytes, double& availableBytes);

    std::string m_programVersion;
    std::string m_databaseName;
    std::string m_serverName;
    std::string m_structureVersion;
    std::string m_contentVersion;
    std::string m_contentDate;
    std::string m_operatingSystem;
    std::string m_totalMemory;
    std::string m_availableMemory;

protected:
    void CreateControls() override;

private:
    std::function<_ConnectionPtr()> m_openConnection;
    bool m_databaseGiven = false;
    std::string m_givenDatabaseName;
    std::string m_givenServerName;
};
