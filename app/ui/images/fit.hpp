#pragma once

// How large a picture is drawn in an area: scaled down to fit it with its aspect ratio kept,
// never enlarged past its own size.

namespace tavelin::app::ui::images {

struct Extent {
    float width = 0.0f;
    float height = 0.0f;
    friend bool operator==(const Extent&, const Extent&) = default;
};

Extent fit(Extent picture, Extent area) noexcept;

}  // namespace tavelin::app::ui::images
