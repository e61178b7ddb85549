#pragma once
// The two questions of the statement key rule (StatementKeyResolution.h):
// CISShared, "Ingredient Statement Shared", lists the other foods that use
// the statement and ends with 1000 ("Update &All"), 1001 ("Update &One") or
// 2 (Cancel); CISDuplicate, "Duplicate Alternate Name", lists the similar
// stored statements and ends with 1000 ("&Use Selected", the chosen key
// readable afterwards), 1001 ("Create &New") or 2.

#include "app/UlvoDialog.h"
#include "foundation/types/LongVector.h"
#include "labeldialogs/StatementKeyResolution.h"
#include "labeldialogs/StatementServices.h"

class QTreeWidget;
class QTreeWidgetItem;

class CISShared : public CUlvoDialog
{
public:
    CISShared(const CLongVector& foods, const CStatementServices& services, QWidget* parent = nullptr);
    bool OnInitDialog() override;

protected:
    void CreateControls() override;

private:
    CLongVector m_foods;
    const CStatementServices& m_services;
    QTreeWidget* m_list = nullptr;
};

class CISDuplicate : public CUlvoDialog
{
public:
    CISDuplicate(const CLongVector& statements, const CStatementServices& services,
                 QWidget* parent = nullptr);
    bool OnInitDialog() override;
    long GetChosenKey() const { return m_chosenKey; }

protected:
    void CreateControls() override;

private:
    void OnUseSelected();
    void OnDoubleClick(QTreeWidgetItem* row);

    CLongVector m_statements;
    const CStatementServices& m_services;
    long m_chosenKey = -1;
    QTreeWidget* m_list = nullptr;
};

// The program's chooser: asks with the two dialogs.
class CStatementKeyDialogs : public IStatementKeyChooser
{
public:
    CStatementKeyDialogs(const CStatementServices& services, QWidget* parent)
        : m_services(services), m_parent(parent)
    {
    }
    int ChooseSharing(const CLongVector& foods) override;
    int ChooseSimilar(const CLongVector& statements, long& chosen) override;
    void ShowError(const std::string& text) override;

private:
    const CStatementServices& m_services;
    QWidget* m_parent;
};
