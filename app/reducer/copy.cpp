#include "app/reducer/copy.hpp"

#include <string>
#include <utility>

#include <fmt/format.h>

#include "app/reducer/prepare.hpp"
#include "core/httpfile/writer.hpp"
#include "core/import/curl/export.hpp"
#include "core/text/whitespace.hpp"

namespace tavelin::app::reducer {

namespace {

Effects to_clipboard(std::string text) {
    Effects effects;
    effects.push_back(effect::CopyToClipboard{std::move(text)});
    return effects;
}

}  // namespace

// The request as it stands: an unusable Source text does not stop the copy, and the jar
// adds no cookies, so the command carries only what the request itself says.
Effects handle(AppState& state, action::CopyAsCurl&& action) {
    const Tab* tab = state.find_tab(action.tab);
    if (tab == nullptr) return {};
    std::expected<http::TransportRequest, http::PrepareError> prepared = prepare_tab(state, *tab);
    if (!prepared) {
        state.set_error(fmt::format("Cannot build the curl command: {}", prepared.error().message()));
        return {};
    }
    state.set_info("Copied as curl");
    return to_clipboard(import_::curl::to_command(*prepared));
}

// Placeholders stay as written: the text is for another request file, not for sending.
Effects handle(AppState& state, action::CopyAsHttp&& action) {
    const Tab* tab = state.find_tab(action.tab);
    if (tab == nullptr) return {};
    std::string copied =
        text::is_blank(tab->source) ? httpfile::writer::write_request(tab->request, "\n") : tab->source;
    state.set_info("Copied as .http");
    return to_clipboard(std::move(copied));
}

}  // namespace tavelin::app::reducer
