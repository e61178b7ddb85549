#pragma once
// A count of the changes to what analysed values are computed from: a food's
// nutrient values, yields and measures, yield key and glycemic index, an
// item's amount, food and inclusion, the items of a list, a recipe's losses
// and the measure table. Whoever keeps an answer keeps the count it was
// computed at and computes it again once the count has moved on, so a change
// anywhere is seen by the next answer everywhere, without the kept answers
// having to know who holds whom.
//
// Every operation that changes such data notes it (after the change, or at
// least after the last point where an answer could be computed during it).

#include <atomic>
#include <cstdint>

namespace ulvo {

namespace detail {
inline std::atomic<std::uint64_t> g_modelRevision{1};
} // namespace detail

inline std::uint64_t ModelRevision()
{
    return detail::g_modelRevision.load(std::memory_order_relaxed);
}

inline void NoteModelChange()
{
    detail::g_modelRevision.fetch_add(1, std::memory_order_relaxed);
}

// Notes the change when it goes out of scope: after the last step of an
// operation that changes the model, on whichever way it returns.
class CModelChangeNote
{
public:
    CModelChangeNote() = default;
    ~CModelChangeNote() { NoteModelChange(); }
    CModelChangeNote(const CModelChangeNote&) = delete;
    CModelChangeNote& operator=(const CModelChangeNote&) = delete;
};

} // namespace ulvo
