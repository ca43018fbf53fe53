#pragma once

// What names a tab and the sections it shows. Actions carry these by value.

#include <cstdint>
#include <string_view>

namespace tavelin::app {

// Counted up from 1 and never reused while the program runs.
using TabId = std::uint64_t;

// The selected section of the request editor.
enum class RequestTab : std::uint8_t { Params, Headers, Body, Auth, Source };
// The selected section of the response viewer.
enum class ResponseTab : std::uint8_t { Body, Headers, Timings };
// How a response body is shown.
enum class BodyView : std::uint8_t { Pretty, Raw };

constexpr std::string_view debug_name(RequestTab value) noexcept {
    switch (value) {
        case RequestTab::Params:
            return "Params";
        case RequestTab::Headers:
            return "Headers";
        case RequestTab::Body:
            return "Body";
        case RequestTab::Auth:
            return "Auth";
        case RequestTab::Source:
            return "Source";
    }
    return "?";
}

constexpr std::string_view debug_name(ResponseTab value) noexcept {
    switch (value) {
        case ResponseTab::Body:
            return "Body";
        case ResponseTab::Headers:
            return "Headers";
        case ResponseTab::Timings:
            return "Timings";
    }
    return "?";
}

constexpr std::string_view debug_name(BodyView value) noexcept {
    switch (value) {
        case BodyView::Pretty:
            return "Pretty";
        case BodyView::Raw:
            return "Raw";
    }
    return "?";
}

}  // namespace tavelin::app
