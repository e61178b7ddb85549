#include "foodmodel/LabelOption.h"

#include "foodmodel/LabelPageLayoutList.h"

#include <utility>

namespace {

CLabelOption::Maker& HeldOptionMaker()
{
    static CLabelOption::Maker maker;
    return maker;
}

CLabelPageLayoutList::Maker& HeldLayoutMaker()
{
    static CLabelPageLayoutList::Maker maker;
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

CLabelPageLayoutList::Maker CLabelPageLayoutList::InstallMaker(Maker maker)
{
    return std::exchange(HeldLayoutMaker(), std::move(maker));
}

const CLabelPageLayoutList::Maker& CLabelPageLayoutList::GetMaker()
{
    return HeldLayoutMaker();
}
