/*
 * Answers the document a handler was given as the type asked for through a checked cast, so no
 * document, or one of another kind, comes back as null. Nothing is cached: the getters cast anew
 * on each call and follow the latest SetDocument. The foodlist classes go one step further, from
 * the document's item to its list.
 */
#include "reports/framework/ReportDocumentHandlers.h"

#include "app/ItemDocuments.h"
#include "foodmodel/Recipe.h"
#include "persons/Person.h"
#include "persons/PersonDietLog.h"

CBaseFoodInterface* CReportDocumentHandler::GetBaseFood() const
{
    auto* document = dynamic_cast<CBaseFoodDocument*>(m_document);
    return document != nullptr ? document->GetBaseFood() : nullptr;
}

CIngredientDoc* CReportIngredientDocumentHandler::GetIngredientDocument() const
{
    return dynamic_cast<CIngredientDoc*>(GetDocument());
}

CLabelDoc* CReportLabelDocumentHandler::GetLabelDocument() const
{
    return dynamic_cast<CLabelDoc*>(GetDocument());
}

CFoodlist* CReportRecipeDocumentFoodlist::GetFoodlist()
{
    auto* document = dynamic_cast<CRecipeDoc*>(GetDocument());
    return document != nullptr ? dynamic_cast<CRecipe*>(document->GetBaseFood()) : nullptr;
}

CFoodlist* CReportPersonDocumentFoodlist::GetFoodlist()
{
    auto* document = dynamic_cast<CPersonDoc*>(GetDocument());
    auto* person = document != nullptr ? dynamic_cast<CPerson*>(document->GetBaseFood()) : nullptr;
    return person != nullptr ? person->GetDietLog() : nullptr;
}

void CReportFoodlistDocumentHandler::SetDocument(mfc::CDocument* document)
{
    // The base and the foodlist object each keep their own pointer; setting just one would let
    // GetBaseFood and GetItem answer for different documents.
    CReportDocumentHandler::SetDocument(document);
    GetReportDocumentFoodlist().SetDocument(document);
}

CRecipeDoc* CReportRecipeDocumentHandler::GetRecipeDocument() const
{
    return dynamic_cast<CRecipeDoc*>(GetDocument());
}

CPersonDoc* CReportPersonDocumentHandler::GetPersonDocument() const
{
    return dynamic_cast<CPersonDoc*>(GetDocument());
}
