#include "foodmodel/LabelOption.h"

#include <utility>

namespace {

CLabelOption::Maker& HeldOptionMaker()
{
    static CLabelOption::Maker maker;
    return maker;
}

} // namespace

CLabelOption::Maker CLabelOption::InstallMaker(Maker maker)
{
    return std::exchange(HeldOptionMaker(), std::move(maker));
}

const CLabelOption::Maker& CLabelOption::GetMaker()
{
    return HeldOptionMaker();
}
