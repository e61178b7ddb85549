#pragma once
// "Export as Ingredient": the name, quantity and unit under which a recipe is
// written to an exchange file as an ingredient. The dialog only collects the
// three entries; the command builds and writes the ingredient.

#include "foundation/types/MeasureInfo.h"
#include "platform/mfc/Dialog.h"

#include <string>

class QComboBox;

class CExportAsIngredientDialog : public mfc::CDialog
{
public:
    explicit CExportAsIngredientDialog(QWidget* parent = nullptr);

    // Set by the caller before the run.
    std::string m_name;
    double m_quantity = 0;
    // The recipe amount's measure: a volume measure offers volume units too.
    CMeasureInfo m_measureInfo;

    // The unit chosen at OK; -1 when none was selected.
    int GetMeasureKey() const { return m_measureKey; }

    bool OnInitDialog() override;
    void DoDataExchange(mfc::CDataExchange* dx) override;
    void OnOK() override;

protected:
    void CreateControls() override;

private:
    QComboBox* m_units = nullptr;
    int m_measureKey = -1;
};
