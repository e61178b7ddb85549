#include "labelmodel/options/LabelDV.h"

#include <new>

namespace {

template <typename T>
std::unique_ptr<CLabelDV> CloneOf(const CLabelDV& source)
{
    std::unique_ptr<CLabelDV> copy(new (std::nothrow) T);
    if (copy)
        copy->CopyFrom(source);
    return copy;
}

} // namespace

bool CLabelDV::CopyFrom(const CLabelDV& other)
{
    m_table = other.m_table;
    return true;
}

std::unique_ptr<CLabelDV> CLabelDVUSAdult::Clone() const
{
    return CloneOf<CLabelDVUSAdult>(*this);
}

std::unique_ptr<CLabelDV> CLabelDVUSChildToddlers::Clone() const
{
    return CloneOf<CLabelDVUSChildToddlers>(*this);
}

std::unique_ptr<CLabelDV> CLabelDVCanadaAdult::Clone() const
{
    return CloneOf<CLabelDVCanadaAdult>(*this);
}

std::unique_ptr<CLabelDV> CLabelDVCanadaChild::Clone() const
{
    return CloneOf<CLabelDVCanadaChild>(*this);
}

std::unique_ptr<CLabelDV> CLabelDVUSChildInfants::Clone() const
{
    return CloneOf<CLabelDVUSChildInfants>(*this);
}

std::unique_ptr<CLabelDV> CreateLabelDV(int id)
{
    switch (id) {
    case 1:
        return std::make_unique<CLabelDVUSAdult>();
    case 2:
        return std::make_unique<CLabelDVUSChildToddlers>();
    case 3:
        return std::make_unique<CLabelDVCanadaAdult>();
    case 4:
        return std::make_unique<CLabelDVCanadaChild>();
    case 5:
        return std::make_unique<CLabelDVUSChildInfants>();
    default:
        return nullptr;
    }
}
