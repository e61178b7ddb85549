#pragma once
// The document a report handler reports on, answered typed: as an
// ingredient, recipe, person or label document and as the document's item;
// for the documents whose item is a list of foods (a recipe, a person's
// diet log) also as that foodlist. They own nothing.

namespace mfc {
class CDocument;
} // namespace mfc

class CBaseFoodInterface;
class CFoodlist;
class CIngredientDoc;
class CLabelDoc;
class CPersonDoc;
class CRecipeDoc;

class CReportDocumentHandler
{
public:
    virtual ~CReportDocumentHandler() = default;
    virtual void SetDocument(mfc::CDocument* document) { m_document = document; }
    mfc::CDocument* GetDocument() const { return m_document; }
    bool HasDocument() const { return m_document != nullptr; }
    // The item of the document when it is a food document; else null.
    CBaseFoodInterface* GetBaseFood() const;

private:
    mfc::CDocument* m_document = nullptr;
};

class CReportIngredientDocumentHandler : public CReportDocumentHandler
{
public:
    CIngredientDoc* GetIngredientDocument() const;
    CBaseFoodInterface* GetIngredient() const { return GetBaseFood(); }
};

class CReportLabelDocumentHandler : public CReportDocumentHandler
{
public:
    CLabelDoc* GetLabelDocument() const;
    CBaseFoodInterface* GetLabel() const { return GetBaseFood(); }
};

class IReportDocumentFoodlist
{
public:
    virtual ~IReportDocumentFoodlist() = default;
    virtual CFoodlist* GetFoodlist() = 0;
};

class CReportDocumentFoodlist : public IReportDocumentFoodlist
{
public:
    void SetDocument(mfc::CDocument* document) { m_document = document; }
    mfc::CDocument* GetDocument() const { return m_document; }

private:
    mfc::CDocument* m_document = nullptr;
};

// The recipe of a recipe document.
class CReportRecipeDocumentFoodlist : public CReportDocumentFoodlist
{
public:
    CFoodlist* GetFoodlist() override;
};

// The diet log of the person of a person document.
class CReportPersonDocumentFoodlist : public CReportDocumentFoodlist
{
public:
    CFoodlist* GetFoodlist() override;
};

class CReportFoodlistDocumentHandler : public CReportDocumentHandler
{
public:
    // Passes the document on to the report document foodlist.
    void SetDocument(mfc::CDocument* document) override;
    virtual CReportDocumentFoodlist& GetReportDocumentFoodlist() = 0;
    // The foodlist the foodlist reports analyse.
    CFoodlist* GetItem() { return GetReportDocumentFoodlist().GetFoodlist(); }
};

class CReportRecipeDocumentHandler : public CReportFoodlistDocumentHandler
{
public:
    CReportDocumentFoodlist& GetReportDocumentFoodlist() override { return m_foodlist; }
    CRecipeDoc* GetRecipeDocument() const;
    CBaseFoodInterface* GetRecipe() const { return GetBaseFood(); }
    CFoodlist* GetFoodlist() { return m_foodlist.GetFoodlist(); }

private:
    CReportRecipeDocumentFoodlist m_foodlist;
};

class CReportPersonDocumentHandler : public CReportFoodlistDocumentHandler
{
public:
    CReportDocumentFoodlist& GetReportDocumentFoodlist() override { return m_foodlist; }
    CPersonDoc* GetPersonDocument() const;
    CBaseFoodInterface* GetPerson() const { return GetBaseFood(); }
    CFoodlist* GetFoodlist() { return m_foodlist.GetFoodlist(); }

private:
    CReportPersonDocumentFoodlist m_foodlist;
};
