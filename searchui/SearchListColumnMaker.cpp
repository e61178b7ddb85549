/*
 * Keeps one column maker for the whole program; setting another returns the previous one, and the
 * getter's pointer is null until one is set.
 */
#include "searchui/SearchListColumnMaker.h"

#include <utility>

namespace {

std::shared_ptr<ISearchListColumnMaker>& Maker()
{
    static std::shared_ptr<ISearchListColumnMaker> maker;
    return maker;
}

} // namespace

std::shared_ptr<ISearchListColumnMaker>
SetSearchListColumnMaker(std::shared_ptr<ISearchListColumnMaker> maker)
{
    return std::exchange(Maker(), std::move(maker));
}

ISearchListColumnMaker* GetSearchListColumnMaker()
{
    return Maker().get();
}
