/*
 * Holds what the widgets share for a whole run: fonts, style, scale, panel sizes and the hooks to
 * the shell. The setters only store values; prepare_frame() compares them with what was last
 * applied and rebuilds only what changed. Panel sizes travel through ImGui's own settings by way
 * of a handler that points back at this object.
 */
#include "app/ui/toolkit/toolkit.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <string>

namespace tavelin::app::ui::toolkit {

namespace {

constexpr const char* memory_section = "tavelin-panels";

// Zoom and content scale arrive already checked; this only keeps a broken value (NaN, zero)
// from reaching every size.
float sane(float value) {
    // NaN, infinity, zero and negative values become 1; others are held between 0.25 and 8, so 20
    // becomes 8. Zoom and content scale are each held this way, not their product.
    return std::isfinite(value) && value > 0.0f ? std::clamp(value, 0.25f, 8.0f) : 1.0f;
}

Toolkit& owner(ImGuiSettingsHandler* handler) {
    return *static_cast<Toolkit*>(handler->UserData);
}

}  // namespace

// Needs a current ImGui context. The handler should be registered before the first NewFrame, which
// is when ImGui loads its settings file.
Toolkit::Toolkit(std::shared_ptr<const FontFiles> files, Hooks hooks)
    : files_(std::move(files)), hooks_(std::move(hooks)), context_(ImGui::GetCurrentContext()) {
    ImGuiIO& io = ImGui::GetIO();
    configure_toolkit_keys(io);
    register_memory(*this);
}

Toolkit::~Toolkit() {
    // The context may already be gone (the shell destroys it first): then so is the handler.
    if (context_ == nullptr || ImGui::GetCurrentContext() != context_) return;
    ImVector<ImGuiSettingsHandler>& handlers = context_->SettingsHandlers;
    const ImGuiID hash = ImHashStr(memory_section);
    for (int i = 0; i < handlers.Size; ++i) {
        // Matching UserData as well as the type leaves a handler registered by another Toolkit in
        // place.
        if (handlers[i].TypeHash == hash && handlers[i].UserData == this) {
            handlers.erase(handlers.Data + i);
            break;
        }
    }
}

// The handler keeps this object's address, so the object must not move while it is registered. The
// callbacks capture nothing, since ImGui takes plain function pointers, and find the object
// through UserData.
void Toolkit::register_memory(Toolkit& self) {
    ImGuiSettingsHandler handler;
    handler.TypeName = memory_section;
    handler.TypeHash = ImHashStr(memory_section);
    handler.UserData = &self;
    handler.ReadOpenFn = [](ImGuiContext*, ImGuiSettingsHandler* h, const char*) -> void* {
        return h->UserData;
    };
    handler.ReadLineFn = [](ImGuiContext*, ImGuiSettingsHandler* h, void*, const char* line) {
        unsigned int id = 0;
        float size = 0.0f;
        // A line that is not ours, or a size that is no size, is left out.
        if (std::sscanf(line, "0x%X=%f", &id, &size) == 2 && std::isfinite(size) && size > 0.0f) {
            owner(h).sizes_[id] = size;
        }
    };
    handler.WriteAllFn = [](ImGuiContext*, ImGuiSettingsHandler* h, ImGuiTextBuffer* out) {
        const Toolkit& kit = owner(h);
        if (kit.sizes_.empty()) return;
        out->appendf("[%s][sizes]\n", memory_section);
        // One line per panel: id 0x1A2B with size 212.34 is written as 0x00001A2B=212.3, which
        // ReadLineFn parses back. Sizes kept for this run only are in run_sizes_ and are not
        // written.
        for (const auto& [id, size] : kit.sizes_)
            out->appendf("0x%08X=%.1f\n", id, static_cast<double>(size));
        out->append("\n");
    };
    ImGui::GetCurrentContext()->SettingsHandlers.push_back(handler);
}

void Toolkit::set_zoom(float zoom) {
    zoom_ = sane(zoom);
}

void Toolkit::set_theme(Theme theme) {
    theme_ = theme;
}

void Toolkit::set_content_scale(float scale) {
    content_scale_ = sane(scale);
}

void Toolkit::set_system_dark(bool dark) {
    system_dark_ = dark;
}

// Belongs between frames, since ImGui locks the font atlas while a frame runs. Returns true when
// the atlas was rebuilt, so a texture made from the old one no longer fits.
bool Toolkit::prepare_frame() {
    const float scale = content_scale_ * zoom_;
    const bool dark = theme_is_dark(theme_, system_dark_);
    // Glyphs are rasterised for one scale: content scale 1.5 and zoom 1.25 need fonts for 1.875. A
    // change of theme alone keeps the atlas and only renews the style.
    const bool rebuild_atlas = !fonts_ || fonts_->scale != scale;
    if (rebuild_atlas) {
        ImGuiIO& io = ImGui::GetIO();
        const auto started = std::chrono::steady_clock::now();
        fonts_ = build_fonts(*io.Fonts, *files_, scale);
        // The renderer asks for RGBA; converting here puts that cost into the build's figure.
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        atlas_stats_ = AtlasStats{
            width, height,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count(),
            scale};
        io.FontDefault = fonts_->get(FontRole::Body);
    }
    if (rebuild_atlas || !style_built_ || dark != dark_ || scale != scale_) {
        apply_style(ImGui::GetStyle(), dark, scale);
        style_built_ = true;
    }
    // Stored last, because the style check above compares against the values of the previous call.
    scale_ = scale;
    dark_ = dark;
    return rebuild_atlas;
}

// Takes fonts already built into the current atlas. If their scale equals the one prepare_frame()
// works out, it does not build again; the build time is given as 0.
void Toolkit::adopt_fonts(const FontSet& fonts) {
    fonts_ = fonts;
    ImGui::GetIO().FontDefault = fonts.get(FontRole::Body);
    const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    atlas_stats_ = AtlasStats{atlas.TexWidth, atlas.TexHeight, 0.0, fonts.scale};
}

ImFont* Toolkit::font(FontRole role) const {
    if (!fonts_) return ImGui::GetFont();
    return fonts_->get(role);
}

std::chrono::steady_clock::time_point Toolkit::now() const {
    return hooks_.now ? hooks_.now() : std::chrono::steady_clock::now();
}

void Toolkit::repaint_after(std::chrono::milliseconds delay) const {
    if (hooks_.repaint_after) hooks_.repaint_after(delay);
}

void Toolkit::copy_text(std::string_view text) const {
    if (hooks_.copy_text) {
        hooks_.copy_text(text);
    } else {
        // ImGui wants a terminated string, which a string_view does not promise, hence the copy.
        ImGui::SetClipboardText(std::string(text).c_str());
    }
}

std::string Toolkit::paste_text() const {
    if (hooks_.paste_text) return hooks_.paste_text();
    const char* text = ImGui::GetClipboardText();
    return text != nullptr ? std::string(text) : std::string();
}

// A size stored for this run hides the saved one under the same id, even if the saved one is
// changed later.
float Toolkit::stored_size(unsigned int id, float fallback) const {
    if (const auto found = run_sizes_.find(id); found != run_sizes_.end()) return found->second;
    const auto found = sizes_.find(id);
    return found == sizes_.end() ? fallback : found->second;
}

void Toolkit::store_size(unsigned int id, float size, SizeKept kept) {
    if (kept == SizeKept::ThisRun) {
        run_sizes_[id] = size;
        return;
    }
    auto [at, inserted] = sizes_.try_emplace(id, size);
    // A splitter may report the same size frame after frame; returning here avoids marking the
    // settings for saving when nothing changed.
    if (!inserted && at->second == size) return;
    at->second = size;
    ImGui::MarkIniSettingsDirty();
}

void Toolkit::record(Probe probe) const {
    if (probes_ != nullptr) probes_->record(std::move(probe));
}

}  // namespace tavelin::app::ui::toolkit
