#include "platform/mfc/BitmapResources.h"

#include <map>

namespace mfc {
namespace {

std::map<int, BitmapFactory>& Factories()
{
    static std::map<int, BitmapFactory> factories;
    return factories;
}

} // namespace

void RegisterBitmapResource(int id, BitmapFactory factory)
{
    Factories()[id] = std::move(factory);
}

QImage LoadBitmapResource(int id)
{
    const auto it = Factories().find(id);
    return it == Factories().end() || !it->second ? QImage() : it->second();
}

} // namespace mfc
