#pragma once

// Where each key of an object being read already stands, so that a reader meeting a key
// finds an earlier member of the same key without searching every member before it: a
// search per member would make reading quadratic in the number of members. Small objects,
// by far the most common, are searched directly and never build a table.
//
// The table holds positions, not keys (the keys stay where the caller keeps them), in one
// flat array probed linearly, so that a large object costs one allocation that grows by
// doubling, not one per member.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace tavelin::json::detail {

class MemberIndex {
  public:
    // The position of the member whose key is `key` among the `count` members that `key_at(i)`
    // gives the keys of; `count` itself when there is none yet, and the caller then appends
    // that member. Members are only ever appended, one per call that answers `count`.
    template <class KeyAt>
    std::size_t find_or_add(std::string_view key, std::size_t count, const KeyAt& key_at) {
        if (count < searched_directly || count >= max_indexed) {
            for (std::size_t i = 0; i < count; ++i) {
                if (key_at(i) == key) return i;
            }
            return count;
        }
        if (slots_.empty()) {
            // Past the small size: index the members so far, then go on as for any other.
            grow(4 * count);
            for (std::size_t i = 0; i < count; ++i)
                insert(Slot{hash(key_at(i)), static_cast<std::uint32_t>(i)});
        } else if (2 * (count + 1) > slots_.size()) {
            grow(2 * slots_.size());
        }
        const std::uint32_t h = hash(key);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (slot.position == empty) {
                slots_[i] = Slot{h, static_cast<std::uint32_t>(count)};
                return count;
            }
            if (slot.hash == h && key_at(slot.position) == key) return slot.position;
        }
    }

  private:
    // Eight bytes a slot: the table is most of the memory an index costs.
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t position = empty;
    };

    static constexpr std::size_t searched_directly = 16;
    static constexpr std::uint32_t empty = UINT32_MAX;
    // Positions must fit a slot; an object this large (tens of gigabytes of text) is
    // searched directly rather than indexed wrongly.
    static constexpr std::size_t max_indexed = UINT32_MAX;

    static std::uint32_t hash(std::string_view key) {
        return static_cast<std::uint32_t>(std::hash<std::string_view>{}(key));
    }

    // Keys are unique among the members indexed, so a slot is only ever placed, never matched.
    void insert(const Slot& slot) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = slot.hash & mask;
        while (slots_[i].position != empty) i = (i + 1) & mask;
        slots_[i] = slot;
    }

    // At least `wanted` slots, a power of two, the slots already placed placed again.
    void grow(std::size_t wanted) {
        std::size_t size = 64;
        while (size < wanted) size *= 2;
        std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(size));
        for (const Slot& slot : old) {
            if (slot.position != empty) insert(slot);
        }
    }

    std::vector<Slot> slots_;
};

}  // namespace tavelin::json::detail
