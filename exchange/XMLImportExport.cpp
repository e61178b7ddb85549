#include "exchange/XMLImportExport.h"

#include "exchange/XMLAdvancedLabel.h"
#include "exchange/XMLDataDocument.h"
#include "exchange/XMLIngredient.h"
#include "exchange/XMLPerson.h"
#include "exchange/XMLRecipe.h"
#include "foodmodel/AuditHandler.h"
#include "foodmodel/AuditList.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/util/SystemHelpers.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/NutrientInfo.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

const char* ElementNameOf(int dataType)
{
    switch (dataType) {
    case CXMLImportExport::kIngredientType:
        return "ingredient";
    case CXMLImportExport::kRecipeType:
        return "recipe";
    case CXMLImportExport::kPersonType:
        return "person";
    case CXMLImportExport::kLabelType:
        return "label";
    default:
        return "";
    }
}

} // namespace

CXMLBaseFood* CXMLBaseFoodFactory::GetHandler(int dataType, _ConnectionPtr connection)
{
    if (*ElementNameOf(dataType) == '\0')
        return nullptr;
    auto& handler = m_handlers[dataType];
    if (!handler)
        handler = CreateHandler(dataType);
    if (!handler)
        return nullptr;
    handler->SetConnection(std::move(connection));
    return handler.get();
}

std::unique_ptr<CXMLBaseFood> CXMLBaseFoodFactory::CreateHandler(int dataType)
{
    switch (dataType) {
    case CXMLImportExport::kIngredientType:
        return std::make_unique<CXMLIngredient>();
    case CXMLImportExport::kRecipeType:
        return std::make_unique<CXMLRecipe>();
    case CXMLImportExport::kLabelType:
        return std::make_unique<CXMLAdvancedLabel>();
    case CXMLImportExport::kPersonType:
        return std::make_unique<CXMLPerson>();
    default:
        return nullptr;
    }
}

CXMLImportExport::CXMLImportExport(std::unique_ptr<CXMLBaseFoodFactory> factory)
    : m_root(std::make_unique<CXMLDataNode>("data")), m_enabled{{kIngredientType, true},
                                                                {kRecipeType, true},
                                                                {kPersonType, true},
                                                                {kLabelType, true}},
      m_factory(factory ? std::move(factory) : std::make_unique<CXMLBaseFoodFactory>())
{
}

CXMLImportExport::~CXMLImportExport() = default;

bool CXMLImportExport::LoadFile(const std::string& path, const std::vector<std::string>& patterns)
{
    CXMLDataDocument document;
    if (document.Load(path, m_root.get(), patterns))
        return true;
    m_lastError = document.GetLastErrorText();
    return false;
}

long CXMLImportExport::GetFirstItemNumber(const std::string& attribute)
{
    CXMLDataNode* first = m_root->GetFirstChild();
    if (first == nullptr)
        return -1;
    const std::string text = first->GetAttribute(attribute);
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    return errno != 0 || end == text.c_str() ? 0 : value;
}

int CXMLImportExport::GetFirstItemType()
{
    CXMLDataNode* first = m_root->GetFirstChild();
    return first == nullptr ? 0 : GetElementType(*first);
}

std::unique_ptr<CBaseFoodInterface> CXMLImportExport::ReadFirstItem(_ConnectionPtr connection)
{
    m_lastError.clear();
    for (const auto& child : m_root->Children()) {
        if (!IsTypeEnabled(*child))
            continue;
        std::unique_ptr<CBaseFoodInterface> item;
        std::string error;
        CXMLBaseFood* handler = m_factory->GetHandler(GetElementType(*child), connection);
        bool read = false;
        if (handler == nullptr)
            error = "Items of the kind \"" + child->GetName() + "\" cannot be read by this version.";
        else
            read = handler->CreateObject(item, *child, connection, error) && item;
        if (!read) {
            // A partly read item is not handed out: the caller would take it
            // for the whole item.
            if (error.empty())
                error = "The item \"" + child->GetName() + "\" could not be read.";
            m_lastError = error;
            GetApplicationServices().ShowMessage(error);
            return nullptr;
        }
        return item;
    }
    m_lastError = "The file holds no item that can be opened.";
    GetApplicationServices().ShowMessage(m_lastError);
    return nullptr;
}

namespace {

CXMLImportExport::AuditListMaker& HeldAuditListMaker()
{
    static CXMLImportExport::AuditListMaker maker;
    return maker;
}

} // namespace

CXMLImportExport::AuditListMaker CXMLImportExport::InstallAuditListMaker(AuditListMaker maker)
{
    return std::exchange(HeldAuditListMaker(), std::move(maker));
}

std::unique_ptr<CBaseFoodInterface> CXMLImportExport::LoadItemFromDB(long key, int dataType,
                                                                     _ConnectionPtr connection)
{
    m_lastError.clear();
    CBaseFoodInterfaceFactory factory;
    int status = 0;
    std::unique_ptr<CBaseFoodInterface> item = factory.AllocAndLoadFromDB(
        CItemKey(static_cast<int>(key), 1, dataType), false, std::move(connection), status, nullptr);
    if (!item) {
        m_lastError = factory.GetErrorText();
        if (m_lastError.empty())
            m_lastError = "The item " + std::to_string(key) + " could not be loaded.";
        return nullptr;
    }
    if (const AuditListMaker& maker = HeldAuditListMaker()) {
        if (std::unique_ptr<CAuditList> list = maker())
            item->GetAuditHandler().SetAuditList(list.release());
    }
    return item;
}

bool CXMLImportExport::WriteFile(const std::string& path)
{
    CXMLDataDocument document;
    m_root->SetAttribute("program", GetModuleBaseName());
    m_root->SetAttribute("programVersion", GetAppVersionString(3));
    if (document.Save(m_root.get(), path))
        return true;
    m_lastError = document.GetLastErrorText();
    return false;
}

int CXMLImportExport::GetElementType(const CXMLDataNode& element)
{
    std::string name = element.GetName();
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    for (int type : {kIngredientType, kRecipeType, kPersonType, kLabelType})
        if (name == ElementNameOf(type))
            return type;
    return 0;
}

bool CXMLImportExport::IsTypeEnabled(const CXMLDataNode& element) const
{
    const auto found = m_enabled.find(GetElementType(element));
    return found != m_enabled.end() && found->second;
}

void CXMLImportExport::SetTypeEnabled(int dataType, bool enabled)
{
    const auto found = m_enabled.find(dataType);
    if (found != m_enabled.end())
        found->second = enabled;
}

void CXMLImportExport::WriteNutrient(int nutrientKey, CXMLDataNode* parent)
{
    if (nutrientKey <= CXMLBaseFood::kLastReferenceNutrientKey || parent == nullptr ||
        !vdk::IsNutrientKey(nutrientKey))
        return;
    const CNutrientInfo info = vdk::GetNutrientInfo(nutrientKey);
    auto element = std::make_unique<CXMLDataNode>("nutrient");
    element->SetAttribute("nutrientKey", nutrientKey);
    element->SetAttribute("fullName", info.GetName());
    element->SetAttribute("abbrName", info.GetAbbreviatedName());
    element->SetAttribute("unitOfMeasure", info.GetUnitOfMeasure());
    element->SetAttribute("nutrientCategory", info.GetPrimaryGroup());
    parent->AddChild(std::move(element));
}

void CXMLImportExport::WriteNutrientTable()
{
    CXMLDataNode* table = m_root->AddChild(std::make_unique<CXMLDataNode>("nutrientNode"));
    for (int i = 0; i < vdk::GetNutrientInfoCount(); ++i) {
        const CNutrientInfo info = vdk::GetNutrientInfoAt(i);
        if (info.IsUserCreated())
            WriteNutrient(info.GetNutrientKey(), table);
    }
}

void CXMLImportExport::ReadNutrientTable(_ConnectionPtr connection)
{
    CXMLDataNode* table = m_root->FindFirstChild("nutrientNode");
    if (table == nullptr)
        return;
    for (CXMLDataNode* entry = table->FindFirstChild("nutrient"); entry != nullptr;
         entry = table->FindNextChild("nutrient")) {
        int key = 0;
        int category = CNutrientInfo::kNoCategory;
        if (!entry->GetAttribute("nutrientKey", key) || key <= CXMLBaseFood::kLastReferenceNutrientKey)
            continue;
        if (!entry->GetAttribute("nutrientCategory", category))
            category = CNutrientInfo::kNoCategory;
        // User nutrient keys are local to a database: an unrelated nutrient
        // under the same key here is left alone rather than renamed.
        const std::string name = entry->GetAttribute("fullName");
        if (vdk::IsNutrientKey(key) && vdk::GetNutrientInfo(key).GetName() != name) {
            m_log.push_back("The nutrient \"" + name + "\" (" + std::to_string(key) +
                            ") was not added: this database holds another nutrient under that key.");
            continue;
        }
        CNutrientInfo info;
        info.SetNutrientKey(key);
        info.SetName(name);
        info.SetAbbreviatedName(entry->GetAttribute("abbrName"));
        info.SetUnitOfMeasure(entry->GetAttribute("unitOfMeasure"));
        info.SetPrimaryGroup(category);
        info.SetIsUserCreated(true);
        std::string error;
        if (info.SaveToDB(connection, error) != 0)
            m_log.push_back(error);
    }
    std::string error;
    if (!vdk::LoadNutrientInfoList(connection, error, nullptr))
        m_log.push_back(error);
}
