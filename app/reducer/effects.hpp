#pragma once

// What every handler of the reducer sees: the state, one action of its kind, and the
// list of effects it returns.

#include <vector>

#include "app/model/action.hpp"
#include "app/model/effect.hpp"
#include "app/model/state.hpp"

namespace tavelin::app::reducer {

using Effects = std::vector<Effect>;

}  // namespace tavelin::app::reducer
