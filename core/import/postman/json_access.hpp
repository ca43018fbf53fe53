#pragma once

// Reading members of a Postman document that may have any shape: every accessor
// answers "absent" for a value of the wrong type instead of throwing, so that a
// malformed collection is skipped piece by piece and never aborts the import.

#include <string>
#include <string_view>

#include "core/json/json.hpp"

namespace tavelin::import_::postman::detail {

// The member `key` of an object; null for a missing member or a value that is not an object.
inline const json::Value* member(const json::Value& value, std::string_view key) {
    if (!value.is_object()) return nullptr;
    const auto it = value.find(key);
    return it == value.end() ? nullptr : &*it;
}

inline const json::Value* member(const json::Value* value, std::string_view key) {
    return value == nullptr ? nullptr : member(*value, key);
}

// The member when it is a string.
inline const std::string* string_member(const json::Value& value, std::string_view key) {
    const json::Value* m = member(value, key);
    return m != nullptr && m->is_string() ? &m->get_ref<const std::string&>() : nullptr;
}

// The member when it is an array.
inline const json::Value* array_member(const json::Value& value, std::string_view key) {
    const json::Value* m = member(value, key);
    return m != nullptr && m->is_array() ? m : nullptr;
}

// True when the member is the boolean `flag` itself; any other value or none is neither.
inline bool member_is(const json::Value& value, std::string_view key, bool flag) {
    const json::Value* m = member(value, key);
    return m != nullptr && m->is_boolean() && m->get<bool>() == flag;
}

}  // namespace tavelin::import_::postman::detail
