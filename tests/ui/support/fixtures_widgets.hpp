#pragma once

// The text widgets' fixture: a request whose URL holds a defined and an undefined placeholder and
// whose body is JSON with a placeholder and a line long enough to wrap. The screenshot tool draws
// it with its scene (the widgets alone, in a window filling the frame) rather than the main
// window, so that the shot shows the widgets whatever the areas around them draw.
//
// Probes of the scene: "templated-url" and "templated-body" (the fields), and inside them
// "url-host" ("{{host}}"), "url-missing" ("{{missing}}"), "body-key", "body-string",
// "body-number", "body-literal", "body-variable", "body-wrap-start" and "body-wrap-end" (the
// first word and the last two words of the long line, on different rows).

#include <string>

#include "app/model/state.hpp"
#include "app/ui/toolkit/toolkit.hpp"

namespace tavelin::test_ui {

inline constexpr std::string_view templated_url = "https://{{host}}/users/{{missing}}?page=2";
std::string templated_body();

app::AppState templated_state();
void draw_templated_scene(app::ui::toolkit::Toolkit& kit);

// A JSON body of `lines` lines (objects with keys, strings, numbers, literals and placeholders).
std::string json_body(std::size_t lines);

}  // namespace tavelin::test_ui
