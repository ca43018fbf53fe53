#pragma once

// Where each key of an object being read already stands, so that a reader meeting a key
// finds an earlier member of the same key without searching every member before it: a
// search per member would make reading quadratic in the number of members. Small objects,
// by far the most common, are searched directly and never build a table.

#include <cstddef>
#include <string>
#include <unordered_map>

namespace tavelin::json::detail {

class MemberIndex {
  public:
    // The position of the member whose key is `key` among the `count` members that `key_at(i)`
    // gives the keys of; `count` itself when there is none yet, and the caller then appends
    // that member. Members are only ever appended, one per call that answers `count`.
    template <class KeyAt>
    std::size_t find_or_add(const std::string& key, std::size_t count, const KeyAt& key_at) {
        if (count < searched_directly) {
            for (std::size_t i = 0; i < count; ++i) {
                if (key_at(i) == key) return i;
            }
            return count;
        }
        if (positions_.empty()) {
            positions_.reserve(2 * count);
            for (std::size_t i = 0; i < count; ++i) positions_.emplace(key_at(i), i);
        }
        return positions_.try_emplace(key, count).first->second;
    }

  private:
    static constexpr std::size_t searched_directly = 16;
    std::unordered_map<std::string, std::size_t> positions_;
};

}  // namespace tavelin::json::detail
