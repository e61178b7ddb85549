#pragma once
// Search and Replace: puts one recipe or ingredient in the place of another
// in every recipe (or person's meal) that uses it, in one transaction, after
// counting the documents and asking twice. Every item stays weighable: an
// amount in a measure the new item lacks becomes grams, and a document where
// no weight converts it is named and left as it is.

#include "app/UlvoDialog.h"
#include "foundation/persist/SearchAndReplace.h"
#include "foundation/types/SelectionCriteria.h"

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

// An item as the replacement writes it into the rows.
using CSearchAndReplaceItem = CReplaceItemInfo;

class CSearchAndReplaceDialog : public CUlvoDialog
{
public:
    explicit CSearchAndReplaceDialog(QWidget* parent = nullptr, _ConnectionPtr connection = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    void OnSearchFor();
    void OnSearchReplaceWith();
    void OnSearchForByUserCode();
    void OnSearchReplaceWithByUserCode();
    void SetSearchItem(const CSearchAndReplaceItem& item);
    void SetReplaceItem(const CSearchAndReplaceItem& item);
    // Counts the documents, names those that would be left unchanged, and
    // asks; true to go on.
    bool ConfirmReplacement();
    // Which documents are left as they are, and why ("" when none is).
    std::string LeftAndHeldText(const std::vector<CPersist::CReplacementPlace>& left,
                                const std::vector<CPersist::CReplacementPlace>& held) const;
    // What the replacement did: the documents changed and those left.
    std::string ResultText(const std::vector<CPersist::CReplacementPlace>& places) const;
    // The search mode a typed text asks for: 8 a UPC, 2 a maker's code, else 0.
    static int SearchModeOf(const std::string& text);
    // Reads the stored item of the key for a recipe row (false when none).
    bool CreateItemForKey(int key, int yieldKey, int dataType, CSearchAndReplaceItem& item);

    // Picks an item for the text and criteria; tests replace the selection
    // dialog. True when one was chosen.
    using Selector = std::function<bool(const std::string& text, const CSelectionCriteria& criteria, int& key,
                                        int& yieldKey, int& dataType)>;
    void SetSelector(Selector selector) { m_selector = std::move(selector); }

    const CSearchAndReplaceItem& GetSearchItem() const { return m_search; }
    const CSearchAndReplaceItem& GetReplaceItem() const { return m_replace; }
    // 0 Recipe, 1 Person, 2 Both; -1 none.
    int GetReplaceIn() const;
    void SetReplaceIn(int choice);

protected:
    void CreateControls() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool SelectItem(const std::string& text, int mode, CSearchAndReplaceItem& item);
    // The container kinds of the choice, in the order they are worked.
    std::vector<long> Kinds() const;
    _ConnectionPtr Connection() const;

    CSearchAndReplaceItem m_search;
    CSearchAndReplaceItem m_replace;
    _ConnectionPtr m_connection;
    Selector m_selector;
    QLineEdit* m_searchEdit = nullptr;
    QLineEdit* m_replaceEdit = nullptr;
    QGroupBox* m_replaceInBox = nullptr;
    QComboBox* m_replaceIn = nullptr;
    QLabel* m_replaceInText = nullptr;
};
