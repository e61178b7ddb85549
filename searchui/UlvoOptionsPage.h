#pragma once
// The base of the property pages whose body is one property grid (the
// supplement-facts nutrient option pages): the grid takes the place of the
// page's placeholder and grows with the page; the subclass fills it in
// OnGridRefreshed and stores its values in SavePage, which runs whenever the
// page is left or confirmed.

#include "app/UlvoPropertyPages.h"

class CXTPPropertyGrid;
class QVBoxLayout;

class CUlvoOptionsPageXTP : public CUlvoPropertyPageXTP
{
    KORVANA_DECLARE_DYNAMIC(CUlvoOptionsPageXTP)
public:
    CUlvoOptionsPageXTP(int templateId, int captionId);
    ~CUlvoOptionsPageXTP() override;

    virtual void OnGridRefreshed() {}
    // Empties the grid and fills it again; nothing before the page exists.
    virtual void RefreshGrid();
    virtual bool SavePage() { return true; }

    bool OnInitDialog() override;
    bool OnKillActive() override;
    void OnOK() override;

    CXTPPropertyGrid* GetGrid() const { return m_grid; }

protected:
    void CreateControls() override;

private:
    CXTPPropertyGrid* m_grid = nullptr;
    QWidget* m_placeholder = nullptr;
    QVBoxLayout* m_layout = nullptr;
};
