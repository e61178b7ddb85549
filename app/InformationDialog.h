#pragma once
// The Information window (Help > Information...): the program's version, the
// database it is connected to (name, server, structure and content versions,
// content date) and the system it runs on (operating system, memory).

#include "app/UlvoDialog.h"

#include <cstdint>
#include <string>

class QLabel;

// The memory lines: "Total Physical Memory: 1024 MBytes" and "Available
// Physical Memory: 256.00 MBytes  (25.0 %) ".
void FormatMemoryTexts(std::uint64_t totalBytes, std::uint64_t availableBytes, std::string& total,
                       std::string& available);
// The machine's physical memory and what is available now; false when the
// system does not say.
bool ReadMemoryStatus(std::uint64_t& totalBytes, std::uint64_t& availableBytes);

class CInformationDialog : public CUlvoDialog
{
public:
    explicit CInformationDialog(QWidget* parent);
    bool OnInitDialog() override;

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
};
