#include "core/json/object_builder.hpp"

#include <cstddef>
#include <utility>

namespace tavelin::json {

void ObjectBuilder::set(std::string key, Value value) {
    // The map's own vector: appending to it skips the map's search for the key.
    auto& members = static_cast<Value::object_t::Container&>(object_.get_ref<Value::object_t&>());
    const std::size_t at = index_.find_or_add(
        key, members.size(), [&](std::size_t i) -> const std::string& { return members[i].first; });
    if (at == members.size()) {
        members.emplace_back(std::move(key), std::move(value));
    } else {
        members[at].second = std::move(value);
    }
}

}  // namespace tavelin::json
