#pragma once

// The bottom panel "status": the status message with its dismiss button, or "Ready", and at the
// right end the number of requests in flight next to a spinner.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/model/action.hpp"
#include "app/model/state.hpp"
#include "app/ui/show.hpp"
#include "app/ui/toolkit/layout.hpp"

namespace tavelin::app::ui {

// What the left end of the status bar shows.
struct StatusLine {
    enum class Kind : std::uint8_t { Ready, Info, Error };
    Kind kind = Kind::Ready;
    std::string text;  // "Ready", or the message

    friend bool operator==(const StatusLine&, const StatusLine&) = default;
};
StatusLine status_line(const AppState& state);

// "{} in flight" with the number of tabs that have a send in flight; none when there is none.
std::optional<std::string> running_requests_text(const AppState& state);

// Drawn as one row of the panel "status".
void status_bar(Frame& frame, const AppState& state, std::vector<Action>& actions);

// The right-to-left end of the row `row`: a spinner at the right edge and the count to its left.
void running_requests_label(Frame& frame, const AppState& state, toolkit::Rect row);

}  // namespace tavelin::app::ui
