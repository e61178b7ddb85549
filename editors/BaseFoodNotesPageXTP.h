#pragma once
// "Notes": the free notes of the item an editor sheet edits. The text reaches
// the item as it is typed (at most 8000 characters; a longer paste is cut
// back). The kinds differ only in what they tell when the text changed: the
// ingredient's notes mark the ingredient's document changed, as its other
// pages do.

#include "app/UlvoPropertyPages.h"

class CBaseFoodInterface;
class QPlainTextEdit;

class CBaseFoodNotesPageXTP : public CUlvoPropertyPageXTP
{
public:
    static constexpr int kMaxNotesLength = 8000;

    // preview: the notes are shown but cannot be changed. The second flag
    // (new item) is kept for the person sheet and has no effect here.
    explicit CBaseFoodNotesPageXTP(bool preview = false, bool newItem = false);

    bool OnInitDialog() override;

    // The item of the sheet the page is on; null outside an item sheet.
    CBaseFoodInterface* GetBaseFood() const;
    QPlainTextEdit* GetNotesEdit() const { return m_edit; }

protected:
    void CreateControls() override;

private:
    void OnNotesChanged();

    bool m_preview;
    bool m_filling = false;
    QPlainTextEdit* m_edit = nullptr;
};

class CRecipeNotesPageXTP : public CBaseFoodNotesPageXTP
{
public:
    using CBaseFoodNotesPageXTP::CBaseFoodNotesPageXTP;
};

class CIngredientNotesPageXTP : public CBaseFoodNotesPageXTP
{
public:
    using CBaseFoodNotesPageXTP::CBaseFoodNotesPageXTP;
    // The ingredient sheet tells its host that the ingredient changed.
    void OnPageModified() override;
};

class CPersonNotesPageXTP : public CBaseFoodNotesPageXTP
{
public:
    using CBaseFoodNotesPageXTP::CBaseFoodNotesPageXTP;
};
