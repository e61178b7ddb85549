#include "platform/ado/ProcedureCatalogue.h"

#include <cwctype>

namespace ado {

std::wstring FoldName(const std::wstring& name)
{
    std::wstring out = name;
    for (auto& c : out)
        c = static_cast<wchar_t>(std::towlower(c));
    return out;
}

const Variant& ProcedureCall::In(const std::wstring& name) const
{
    static const Variant empty;
    const auto it = inputs_.find(FoldName(name));
    return it == inputs_.end() ? empty : it->second;
}

long ProcedureCall::InLong(const std::wstring& name, long fallback) const
{
    std::int64_t v = 0;
    return In(name).ToInt64(v) ? static_cast<long>(v) : fallback;
}

std::wstring ProcedureCall::InString(const std::wstring& name) const
{
    const Variant& v = In(name);
    if (v.Type() == VT_BSTR)
        return v.String();
    std::int64_t i = 0;
    if (v.ToInt64(i))
        return std::to_wstring(i);
    return {};
}

void ProcedureCall::SetOut(const std::wstring& name, Variant value)
{
    outputs_[FoldName(name)] = std::move(value);
}

ProcedureCatalogue& ProcedureCatalogue::Instance()
{
    static ProcedureCatalogue catalogue;
    return catalogue;
}

void ProcedureCatalogue::Register(ProcedureDefinition definition)
{
    const std::wstring key = FoldName(definition.name);
    procedures_[key] = std::move(definition);
}

void ProcedureCatalogue::Unregister(const std::wstring& name)
{
    procedures_.erase(FoldName(name));
}

const ProcedureDefinition* ProcedureCatalogue::Find(const std::wstring& name) const
{
    std::wstring key = FoldName(name);
    if (key.rfind(L"dbo.", 0) == 0)
        key = key.substr(4);
    const auto it = procedures_.find(key);
    return it == procedures_.end() ? nullptr : &it->second;
}

std::vector<std::wstring> ProcedureCatalogue::Names() const
{
    std::vector<std::wstring> names;
    for (const auto& [k, def] : procedures_)
        names.push_back(def.name);
    return names;
}

} // namespace ado
