#pragma once
// The "Allergens" page of the food editors: the program's allergens as a
// check-box tree; each tick is written into the food's allergen flags at
// once, and "Clear All Allergens" clears them all without asking; allergens
// the database could not give are said so in place of the tree, offer
// nothing to change and are read again when the page is shown next. And the
// small dialog that edits an allergen's description in one language.

#include "app/UlvoDialog.h"
#include "app/UlvoPropertyPages.h"
#include "platform/ado/Ado.h"

#include <functional>
#include <string>
#include <vector>

class CBaseFoodInterface;
class CSelectAllergensTreeCtrl;
class QLabel;
class QLineEdit;
class QPushButton;

class CAllergensGroupsPageXTP : public CUlvoPropertyPageXTP
{
public:
    // The connection the allergen groups are read with; the application's by default.
    CAllergensGroupsPageXTP(bool readOnly, CBaseFoodInterface* food,
                            std::function<_ConnectionPtr()> openConnection = {});
    ~CAllergensGroupsPageXTP() override;

    virtual CBaseFoodInterface* GetFood() const { return m_food; }
    void SetFood(CBaseFoodInterface* food) { m_food = food; }
    // Marks the editing document modified when the sheet sits in one.
    void SetModifiedHandler(std::function<void()> handler) { m_modified = std::move(handler); }

    bool OnInitDialog() override;
    // A tree that could not be read is read again each time the page is shown.
    bool OnSetActive() override;
    // Whether the tree holds the allergens as read from the database; until
    // it does, the page offers nothing to change and changes nothing.
    bool IsTreeRead() const { return m_read; }
    bool ValidatePageData(CValidationError& error) override;
    // The ticks of the food as it stands (after a save, which keeps a
    // shipped food's allergens as the release has them).
    bool RefreshPage() override;
    void OnPageModified() override;
    void OnTreeToggled(int key, bool ticked);
    void OnClearAllAllergens();

    const std::vector<int>& GetAllergenKeys() const { return m_keys; }
    CSelectAllergensTreeCtrl* GetTree() const { return m_tree; }

protected:
    void CreateControls() override;

private:
    // Reads the allergens and the food's ticks into the tree; false, said to
    // the user and shown on the page, when the database could not give them.
    bool ReadTree();
    void ShowTreeRead(bool read);

    int m_readOnly;
    bool m_read = false;
    bool m_justTried = false;
    CBaseFoodInterface* m_food;
    std::function<_ConnectionPtr()> m_openConnection;
    std::function<void()> m_modified;
    std::vector<int> m_keys;
    CSelectAllergensTreeCtrl* m_tree = nullptr;
    QPushButton* m_clear = nullptr;
    QLabel* m_unread = nullptr;
};

class CEditAllergenDescriptionDialog : public CUlvoDialog
{
public:
    CEditAllergenDescriptionDialog(const std::string& languageName, const std::string& description,
                                   QWidget* parent);
    // The description after OK (as typed: not trimmed).
    std::string GetDescription() const { return m_description; }

    bool OnInitDialog() override;
    void DoDataExchange(mfc::CDataExchange* exchange) override;
    void OnOK() override;

protected:
    void CreateControls() override;

private:
    std::string m_languageName;
    std::string m_description;
    QLineEdit* m_edit = nullptr;
};
