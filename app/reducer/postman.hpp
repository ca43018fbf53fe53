#pragma once

// Importing a Postman collection: the import task asks for the files and writes them;
// its result is shown and the target folder opened as a collection.

#include "app/reducer/effects.hpp"

namespace tavelin::app::reducer {

Effects handle(AppState& state, action::ImportPostman&& action);
Effects handle(AppState& state, action::PostmanImported&& action);

}  // namespace tavelin::app::reducer
