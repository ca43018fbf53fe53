#pragma once

// The plain decisions of the response viewer's status row and headers section: the texts of
// the status, the size and the elapsed time, the status class colours, what "Copy body"
// copies and whether the final URL is worth a line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/model/prepared_body.hpp"
#include "app/model/tab_id.hpp"
#include "app/ui/toolkit/visuals.hpp"
#include "core/time/duration.hpp"

namespace tavelin::app::ui::response {

// "{} {}": the code and the reason, the space kept when the reason is empty.
std::string status_text(std::uint16_t status, std::string_view reason);
// By the status class (status / 100): 2 green, 3 blue, 4 amber, anything else red.
toolkit::Rgb status_colour(std::uint16_t status, bool dark);

// Below 1024 "{} B", below 1048576 "{:.1} KB", else "{:.1} MB"; binary multiples in double.
std::string size_text(std::uint64_t size);
// "{} ms": whole milliseconds, truncated.
std::string total_ms_text(Duration total);
// "Sending… {:.1} s".
std::string sending_text(double seconds);

double seconds_of(Duration duration);

// The text "Copy body" hands to the clipboard: pretty in Pretty view when there is one, else
// raw. None when nothing is offered: no prepared body yet, or an image.
std::optional<std::string_view> copy_body_text(const std::optional<PreparedBody>& prepared, BodyView view);

// The "Final URL: {}" line, when the effective URL differs byte for byte from the URL as
// written in the editor (so a URL with placeholders shows it too).
std::optional<std::string> final_url_text(std::string_view effective_url, std::string_view written_url);

}  // namespace tavelin::app::ui::response
