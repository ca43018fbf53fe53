#pragma once

// Building an object member by member, as the writers of environments files and folder
// settings do: a key set again keeps its place and takes the new value. ordered_json's own
// operator[] finds the key by a search of every member before it, which makes a large
// object quadratic to build.

#include <string>

#include "core/json/json.hpp"
#include "core/json/member_index.hpp"

namespace tavelin::json {

class ObjectBuilder {
  public:
    // Appends member `key` when it is new; otherwise replaces its value in its place.
    void set(std::string key, Value value);

    // The object built so far.
    Value take() && { return std::move(object_); }

  private:
    Value object_ = Value::object();
    detail::MemberIndex index_;
};

}  // namespace tavelin::json
