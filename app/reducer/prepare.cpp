/*
 * Gathers a tab's variables, inherited authorization, base folder and transport options, and
 * passes them to http::prepare_request.
 */
#include "app/reducer/prepare.hpp"

#include "core/folder/auth.hpp"

namespace tavelin::app::reducer {

std::expected<http::TransportRequest, http::PrepareError> prepare_tab(const AppState& state, const Tab& tab) {
    const template_::VarContext context = state.template_context(tab);
    // The authorization goes into a separate request, leaving the tab's own unchanged.
    const httpfile::Request request = folder::apply_folder_auth(tab.request, state.tab_inherited_auth(tab));
    return http::prepare_request(request, context, state.tab_base_dir(tab),
                                 state.settings.transport_options());
}

}  // namespace tavelin::app::reducer
