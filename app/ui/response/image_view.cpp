/*
 * Asks the toolkit's texture cache for the picture in each frame and draws whichever state comes
 * back: a spinner, a failure note or the texture itself. The function keeps nothing between
 * frames, so a change of state shows up simply because the next frame asks again. The scroll area
 * is opened only once a texture is ready, so the early returns have no child window to close.
 */
#include "app/ui/response/image_view.hpp"

#include <imgui.h>

#include <string>
#include <variant>

#include <fmt/format.h>

#include "app/ui/images/fit.hpp"
#include "app/ui/images/texture_cache.hpp"
#include "app/ui/response/body_section.hpp"
#include "app/ui/toolkit/widgets.hpp"

namespace tavelin::app::ui::response {

namespace {

void cannot_show(toolkit::Toolkit& kit, std::string_view reason) {
    toolkit::label(kit, fmt::format("Cannot show this image: {}", reason), toolkit::TextStyle::Weak,
                   "image-failed");
}

}  // namespace

void image_view(Frame& frame, const Tab& tab, const SharedBytes& image) {
    toolkit::Toolkit& kit = *frame.toolkit;
    images::TextureCache* cache = kit.images();
    if (cache == nullptr) {
        cannot_show(kit, "pictures are not shown here");
        return;
    }
    const images::Look look = cache->get(image_uri(tab.id, tab.seq), image, kit.now());
    if (std::holds_alternative<images::look::Loading>(look)) {
        toolkit::spinner(kit, "image-spinner");
        return;
    }
    if (const auto* failed = std::get_if<images::look::Failed>(&look)) {
        cannot_show(kit, failed->reason);
        return;
    }
    // Loading and Failed have both returned by now, which leaves Ready; std::get would throw on
    // another alternative. The reference points into look, so look has to live until the image is
    // drawn.
    const images::Texture& texture = std::get<images::look::Ready>(look).texture;
    const std::string area = fmt::format("img-{}", tab.id);
    ImGui::BeginChild(area.c_str(), ImVec2(0.0f, 0.0f), false, ImGuiWindowFlags_HorizontalScrollbar);
    // Measured inside the child window, so the fit uses the scroll area's own room rather than
    // that of the window around it.
    const ImVec2 room = ImGui::GetContentRegionAvail();
    // The picture's pixels are taken as points, so that a zoom enlarges it like the text.
    const images::Extent shown = images::fit(
        images::Extent{kit.pt(static_cast<float>(texture.width)), kit.pt(static_cast<float>(texture.height))},
        images::Extent{room.x, room.y});
    ImGui::Image(reinterpret_cast<ImTextureID>(texture.id), ImVec2(shown.width, shown.height));
    if (kit.probes() != nullptr) {
        // Reads the rectangle of the last submitted item, so no other widget may come between the
        // image and this call.
        const ImVec2 min = ImGui::GetItemRectMin();
        kit.record(toolkit::Probe{toolkit::ProbeKind::Other,
                                  "response-image",
                                  {},
                                  toolkit::Rect{min.x, min.y, shown.width, shown.height},
                                  true,
                                  false,
                                  kit.colours().normal,
                                  {}});
    }
    // ImGui wants EndChild after BeginChild whatever BeginChild returned.
    ImGui::EndChild();
}

}  // namespace tavelin::app::ui::response
