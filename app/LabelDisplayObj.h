#pragma once
// What shows a label: the document that owns the item, the label face to
// draw, and the item itself (the label of a label document, the recipe of a
// recipe document) with its name as its document names it. The label views
// are such objects, and so are the recipe and label documents themselves.

#include <string>

class CBaseFoodInterface;
class CLabelInterface;

namespace mfc {
class CDocument;
}

class ILabelDisplayObj
{
public:
    virtual ~ILabelDisplayObj() = default;
    virtual mfc::CDocument* GetDisplayOwner() = 0;
    virtual CLabelInterface* GetLabelInterface() = 0;
    virtual CBaseFoodInterface* GetDisplayItem() = 0;
    virtual std::string GetDisplayItemName() = 0;
};
