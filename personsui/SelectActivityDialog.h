#pragma once
// "Select Activity": finds activities of the reference table by words of
// their names, lists them with their METs, and hands back the one picked
// (OK, a double click, or Enter in the list). The list can be printed or
// written to a text file of name and METs per line.

#include "app/UlvoDialog.h"
#include "foodmodel/ProxyBaseFood.h"
#include "foundation/types/ItemKey.h"
#include "platform/ado/Ado.h"
#include "platform/toolkit/ReportControl.h"

#include <string>

class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;

class CActivitiesListReportCtrl : public CXTPReportControl
{
public:
    explicit CActivitiesListReportCtrl(QWidget* parent = nullptr) : CXTPReportControl(parent) {}
};

class CSelectActivityDialog : public CUlvoDialog
{
public:
    // Without a connection the application's is opened for each search.
    explicit CSelectActivityDialog(const std::string& searchText, QWidget* parent = nullptr,
                                   _ConnectionPtr connection = nullptr);

    // The activity key with yield key 1 and data type 6; key -1, data type 0
    // when nothing was picked.
    CItemKey GetSelectedItemKey() const { return m_selectedKey; }

    bool OnInitDialog() override;
    void DoDataExchange(mfc::CDataExchange* exchange) override;
    void OnOK() override;

    void OnSearch();
    void OnPrintList();
    void OnExportList();
    // Writes "Name<TAB>METs" and a line per row, in an old file's place only
    // once whole; false with the reason in error when it cannot be written.
    bool ExportList(const std::string& path, std::string& error) const;
    // Prints the list with its captions on every page; false when nothing is listed
    // or the printer cannot be drawn on.
    bool PrintList(QPrinter& printer);

    CActivitiesListReportCtrl* GetList() const { return m_list; }

protected:
    void CreateControls() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetupColumns();
    void FillList();
    void UpdateButtons();
    void MakeDefault(QPushButton* button);

    std::string m_searchText;
    _ConnectionPtr m_connection;
    CProxyActivityList m_found;
    CItemKey m_selectedKey{-1, 1, 0};
    CActivitiesListReportCtrl* m_list = nullptr;
    QLineEdit* m_searchEdit = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_searchButton = nullptr;
    QPushButton* m_selectButton = nullptr;
    QPushButton* m_printButton = nullptr;
    QPushButton* m_exportButton = nullptr;
};
