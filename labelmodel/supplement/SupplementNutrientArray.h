#pragma once
// The supplement-facts items of one label's options: an ordered list of owned
// elements in display order, with the operations the supplement pages use to
// merge their edited copies back, the load and save of the rows of
// SupplementLabel and SupplementLabelItem, and the routine that keeps the
// proprietary blends in step with the recipe's sub-recipes.
//
// Inserting by order puts an element before the first one whose nutrient
// order is greater (equal orders keep their arrival order).

#include "labelmodel/supplement/SupplementElement.h"

#include <memory>
#include <string>
#include <vector>

class CFoodlist;
class CLabelOptionStore;

class CSupplementElementArray
{
public:
    CSupplementElementArray() = default;
    virtual ~CSupplementElementArray();
    CSupplementElementArray(const CSupplementElementArray&) = delete;
    CSupplementElementArray& operator=(const CSupplementElementArray&) = delete;

    // Deletes every element.
    void Clear();
    // Appends, taking ownership (null is ignored).
    void Add(std::unique_ptr<CSupplementElement> element);
    int GetCount() const { return static_cast<int>(m_elements.size()); }
    // Null outside 0..count-1.
    CSupplementElement* GetAt(int index) const;
    // Inserts before the index (appends when it is past the end).
    void InsertAt(int index, std::unique_ptr<CSupplementElement> element);
    // Deletes the element at the index.
    void RemoveAt(int index);
    void InsertSorted(std::unique_ptr<CSupplementElement> element);
    void AppendClones(const CSupplementElementArray& source);
    void InsertSortedClones(const CSupplementElementArray& source);
    // Clear, then clones of the source's elements.
    void CopyFrom(const CSupplementElementArray& source);
    std::unique_ptr<CSupplementElementArray> Clone() const;
    // Appends to the destination a clone of each element whose kind is in
    // the mask; mask 0 copies all.
    void CopyElements(CSupplementElementArray& destination, int mask) const;
    // Deletes every element whose kind is in the mask.
    void RemoveByMask(int mask);
    // Replaces the kinds of the mask by the source's: mask 1 takes the
    // source's standard nutrients (removing them from the source) and keeps
    // this array's other kinds by order; mask 262 keeps this array's standard
    // nutrients first and appends the source's elements.
    void Merge(CSupplementElementArray& source, int mask);
    // A nutrient kind matches by nutrient key whatever kind is asked; a blend
    // when 4 is asked by its blend key; with 16 the blend item of that
    // sub-recipe item key inside a blend (index: the blend's). Null and -1
    // when nothing matches.
    CSupplementElement* FindElement(int typeFlag, std::int32_t key, int& index) const;
    // The element, or the blend item inside a blend, of that row key.
    CSupplementElement* FindByItemKey(std::int32_t supplementLabelItemKey) const;
    bool IsValid() const;
    // Gives every element and blend item a fresh temporary row key (at least
    // 2,000,000), before the recipe is saved as a new one.
    void AssignNewKeys();
    // Makes every blend list the current ingredients of its sub-recipe: a
    // blend whose sub-recipe is no longer a (top-level) item of the recipe
    // goes; a sub-recipe without items leaves its blend as it is; otherwise
    // the blend's items follow the sub-recipe's items in order, keeping the
    // settings and descriptions of the ingredients they already had.
    void SyncBlendsWithRecipe(const CFoodlist& recipe);

protected:
    std::vector<std::unique_ptr<CSupplementElement>> m_elements;
};

class CSupplementNutrientArray : public CSupplementElementArray
{
public:
    // Appends the stored elements of the item (nothing stored is no
    // failure). Rows of kind 0 become standard nutrients when the options'
    // nutrient-row table has the nutrient, else legacy other ingredients;
    // invalid rows are dropped. Should the item have several SupplementLabel
    // rows, the first one's elements are read (the one a save keeps) and a
    // note is appended to the error text. 0, or 1 with the reason appended.
    int LoadFromDB(_ConnectionPtr connection, long itemKey, const CLabelOptionStore& options,
                   std::string& error);
    // Rewrites the item's rows and description links in one transaction
    // (inside the caller's, when there is one); elements without a row key
    // get one. Extra SupplementLabel rows of the item are deleted with their
    // items and a note is appended to the error text. 0, or 1 with the
    // reason appended and nothing changed.
    int SaveToDB(_ConnectionPtr connection, long itemKey, std::string& error);
};
