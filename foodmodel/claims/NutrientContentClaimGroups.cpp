/*
 * Sorts nutrient claim codes into levels and, in the other direction, lists the codes to offer for
 * a nutrient and level. GetClaimLevel asks the nutrient's own table first and goes to the shared
 * one only when the nutrient has none. GetClaimCodes works from separate hand-written lists, so a
 * new code has to be entered in both places. Nothing is kept between calls; the food and its
 * claims object are used only for the sodium tests that decide a few extra codes.
 */
#include "foodmodel/claims/NutrientContentClaimGroups.h"

#include "foodmodel/claims/NutrientContentClaims.h"

#include <initializer_list>
#include <utility>

namespace {

using Range = std::pair<int, int>;

bool InAny(int code, std::initializer_list<Range> ranges)
{
    // Both ends of a range belong to it, so {1, 8} covers 1 and 8 as well.
    for (const Range& r : ranges) {
        if (code >= r.first && code <= r.second)
            return true;
    }
    return false;
}

// Lets a single code stand in the same list as ranges, as a range with equal ends.
Range One(int code)
{
    return {code, code};
}

// Levels 1 to 5 of the nutrients with tables of their own; levels 6 to 8
// belong to the shared table only.
int OwnTableLevel(int code, int nutrientKey)
{
    // The two failure values differ: 0 means the nutrient has a table and the code is not in it,
    // -1 means there is no such table. Only -1 sends GetClaimLevel on to the shared ranges.
    switch (nutrientKey) {
    case 0:
        if (InAny(code, {{1, 8}}))
            return 1;
        if (InAny(code, {{52, 56}}))
            return 2;
        if (InAny(code, {{100, 105}}))
            return 3;
        if (InAny(code, {One(150), One(153)}))
            return 4;
        return 0;
    case 6:
        // Code 12 counts as level 1 here but has no level for key 0, whose first range ends at 8.
        if (InAny(code, {{1, 8}, One(12)}))
            return 1;
        if (InAny(code, {{100, 102}, {104, 106}}))
            return 3;
        if (InAny(code, {One(202), One(204), One(205)}))
            return 5;
        return 0;
    case 17:
        if (InAny(code, {{1, 5}, {7, 10}}))
            return 1;
        if (InAny(code, {One(52), {54, 57}, One(59)}))
            return 2;
        if (InAny(code, {{100, 102}, {104, 106}}))
            return 3;
        if (InAny(code, {One(150), One(153)}))
            return 4;
        return 0;
    case 18:
    // Both keys use one table without levels 4 and 5, so code 150 gives 0 for them although the
    // shared table puts it at 4.
    case 22:
        if (InAny(code, {{1, 8}}))
            return 1;
        if (InAny(code, {One(52), {54, 57}}))
            return 2;
        if (InAny(code, {{100, 102}, {104, 106}}))
            return 3;
        return 0;
    case 60:
        if (InAny(code, {{1, 8}, One(11)}))
            return 1;
        if (InAny(code, {{50, 52}, One(54), One(55), One(57)}))
            return 2;
        if (InAny(code, {{100, 102}, {104, 106}}))
            return 3;
        if (InAny(code, {One(151), One(154), One(156)}))
            return 4;
        if (InAny(code, {{201, 203}}))
            return 5;
        return 0;
    default:
        return -1;
    }
}

int SharedTableLevel(int code)
{
    static constexpr struct
    {
        int first, last, level;
    } kRanges[] = {{1, 12, 1},    {50, 59, 2},   {100, 106, 3}, {150, 156, 4},
                   {200, 205, 5}, {250, 252, 6}, {300, 302, 7}, {350, 355, 8}};
    // The ranges do not overlap, so their order has no effect. Codes in the gaps, such as 13 to
    // 49, fall through to 0.
    for (const auto& r : kRanges) {
        if (code >= r.first && code <= r.last)
            return r.level;
    }
    return 0;
}

void AddAll(CLongVector& codes, std::initializer_list<int> list)
{
    // Adds in the order written and does not look for codes already in the vector.
    for (int code : list)
        codes.Add(code);
}

} // namespace

int CNutrientContentClaimGroups::GetClaimLevel(int code, int nutrientKey)
{
    const int own = OwnTableLevel(code, nutrientKey);
    // A 0 from the nutrient's own table is final. Code 12 yields 0 for key 0, while a key without
    // a table gets 1 from the shared range 1 to 12.
    return own >= 0 ? own : SharedTableLevel(code);
}

bool CNutrientContentClaimGroups::GetClaimCodes(CBaseFoodInterface& food,
                                                const CNutrientContentClaims& claims, int level,
                                                int nutrientKey, CLongVector& codes)
{
    // A level or nutrient without a list adds nothing and is not an error; the result then depends
    // on what the vector already held.
    switch (level) {
    case 1:
        switch (nutrientKey) {
        case 0:
        case 18:
        case 22:
            // Code 2 is placed ahead of 1 in each level 1 list, and AddAll keeps that order.
            AddAll(codes, {2, 1, 3, 4, 5, 6, 7, 8});
            break;
        case 6:
            AddAll(codes, {2, 1, 3, 4, 5, 6, 7, 8, 12});
            break;
        case 17:
            AddAll(codes, {2, 1, 3, 4, 5, 6, 7, 8, 9, 10});
            break;
        case 60:
            AddAll(codes, {2, 1, 3, 4, 5, 6, 7, 8, 11});
            break;
        default:
            break;
        }
        break;
    case 2:
        switch (nutrientKey) {
        case 0:
            AddAll(codes, {52, 53, 54, 55, 56});
            break;
        case 17:
            AddAll(codes, {52, 56, 57, 54, 55, 59});
            break;
        case 18:
        case 22:
            AddAll(codes, {52, 56, 57, 54, 55});
            break;
        case 60:
            AddAll(codes, {52, 57, 54, 55});
            // Codes 50 and 51 depend on the food itself, so two foods can get different lists for
            // the same nutrient and level.
            if (claims.PassesVeryLowSodiumTest(food))
                AddAll(codes, {50, 51});
            break;
        default:
            break;
        }
        break;
    case 3:
        // Key 0 has code 103 and no 106; the other nutrients have 106, placed before 104, and no
        // 103. This matches the level 3 ranges of OwnTableLevel.
        if (nutrientKey == 0)
            AddAll(codes, {100, 101, 102, 103, 104, 105});
        else if (nutrientKey == 6 || nutrientKey == 17 || nutrientKey == 18 || nutrientKey == 22 ||
                 nutrientKey == 60)
            AddAll(codes, {100, 101, 102, 106, 104, 105});
        break;
    case 4:
        if (nutrientKey == 0 || nutrientKey == 17) {
            AddAll(codes, {150, 153});
        } else if (nutrientKey == 60) {
            AddAll(codes, {151, 154});
            // Code 156 is added only when the food passes the half sodium test; 150 and 153 above
            // need no test.
            if (claims.PassesHalfSodiumTest(food))
                codes.Add(156);
        }
        break;
    case 5:
        if (nutrientKey == 6) {
            AddAll(codes, {202, 204, 205});
        } else if (nutrientKey == 60) {
            AddAll(codes, {152, 155});
            // The same test as at level 4, repeated here because code 156 is offered at both
            // levels for this nutrient.
            if (claims.PassesHalfSodiumTest(food))
                codes.Add(156);
            AddAll(codes, {201, 202, 203});
        }
        break;
    case 6:
        // From this level on there are no lists per nutrient: one predicate decides whether the
        // nutrient gets the whole group or nothing.
        if (IsDailyValueClaimNutrient(nutrientKey))
            AddAll(codes, {250, 251, 252});
        break;
    case 7:
        if (IsDailyValueClaimNutrient(nutrientKey))
            AddAll(codes, {300, 301, 302});
        break;
    case 8:
        if (IsDailyValueClaimNutrient(nutrientKey))
            AddAll(codes, {350, 351, 352, 353, 354, 355});
        break;
    default:
        break;
    }
    // Counts the whole vector, not just this call's additions, so pass an empty one when the
    // answer should mean that this level offers something.
    return codes.GetCount() > 0;
}
