/*
 * Builds application states by name for drawing and comparison. A lookup walks one table of name
 * and builder pairs and runs the matching builder, so a state is made fresh on request and nothing
 * carries over from an earlier one. The builders defined here start from an empty state, or from
 * one with tabs, and then change it either by applying actions through the reducer or by setting a
 * field directly. States that start from the empty one share a single surroundings object with
 * fixed answers, which has to be in place before the first action is applied.
 */
#include "tests/ui/support/fixtures.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "app/model/surroundings.hpp"
#include "app/reducer/apply.hpp"
#include "core/template/dynamic.hpp"
#include "tests/ui/support/fixtures_menus.hpp"
#include "tests/ui/support/fixtures_request.hpp"
#include "tests/ui/support/fixtures_response.hpp"
#include "tests/ui/support/fixtures_sidebar.hpp"
#include "tests/ui/support/fixtures_tools.hpp"
#include "tests/ui/support/fixtures_widgets.hpp"

namespace tavelin::test_ui {

namespace {

using app::AppState;

// Returns the same values on each call, so text with dynamic variables expands alike on every run.
// Two calls to uuid() also agree, so a fixture can't use it to get distinct ids.
class FixedDynamicSource final : public template_::DynamicSource {
  public:
    std::string uuid() override { return "00000000-0000-4000-8000-000000000000"; }
    template_::SystemTime now() override { return template_::SystemTime{}; }
    std::uint64_t random() override { return 4; }
};

// One instance, so that states built apart still compare equal.
class FixedSurroundings final : public app::Surroundings {
  public:
    std::chrono::system_clock::time_point wall_now() override {
        // The clock never advances: the difference between two readings is zero, so ages and
        // elapsed times drawn from it stay put.
        return std::chrono::system_clock::time_point{std::chrono::seconds{1'700'000'000}};
    }
    std::chrono::steady_clock::time_point monotonic_now() override {
        return std::chrono::steady_clock::time_point{std::chrono::seconds{1000}};
    }
    std::filesystem::path current_dir() override { return "/home/user"; }
    std::shared_ptr<template_::DynamicSource> dynamic() override { return dynamic_; }

  private:
    // Made once and handed out by pointer, so that repeated calls to dynamic() give the same
    // object.
    std::shared_ptr<template_::DynamicSource> dynamic_ = std::make_shared<FixedDynamicSource>();
};

std::shared_ptr<app::Surroundings> fixed_surroundings() {
    // Created on the first call and kept until the program ends; the states hold shared pointers
    // to it.
    static const auto shared = std::make_shared<FixedSurroundings>();
    return shared;
}

// The first and third of three tabs are sending and the second is idle. with_tabs leaves the third
// active, so one send is in view and one in the background. The error is applied last, on top of
// both.
AppState status_error_inflight() {
    AppState state = with_tabs(3);
    start_send(state, state.tabs[0].id);
    start_send(state, state.tabs[2].id);
    dispatch(state, app::action::Error{"Could not write /home/user/api/users.http: Permission denied"});
    return state;
}

AppState orphaned() {
    AppState state = with_tabs(1);
    state.tabs[0].orphaned = true;
    return state;
}

// active_tab still holds a value, so code that only checks for one goes on to look up an id that
// with_tabs did not hand out.
AppState stale_active_tab() {
    AppState state = with_tabs(2);
    state.active_tab = 999;
    return state;
}

AppState dialog_open() {
    AppState state = with_tabs(2);
    dispatch(state, app::action::ShowDialog{app::Dialog{app::dialog::ConfirmQuit{}}});
    return state;
}

AppState quick_open() {
    AppState state = with_tabs(2);
    dispatch(state, app::action::QuickOpen{app::QuickOpen{}});
    return state;
}

AppState status_info() {
    AppState state = empty_state();
    dispatch(state, app::action::Info{"Copied as curl"});
    return state;
}

// `name` is a view and must refer to text that outlives the table, as string literals do. `build`
// delays the work until the fixture is asked for.
struct Named {
    std::string_view name;
    std::function<AppState()> build;
};

// The order here is the order fixture_names() reports. Lookup stops at the first match, so a
// repeated name would hide the later entry. Builders that need an argument are wrapped in a
// lambda, because `build` takes none.
const std::vector<Named>& named() {
    static const std::vector<Named> all{
        {"welcome", empty_state},
        {"status_error_inflight", status_error_inflight},
        {"status_info", status_info},
        {"three_tabs", [] { return with_tabs(3); }},
        {"tabs20", [] { return with_tabs(20); }},
        {"orphaned", orphaned},
        {"stale_active_tab", stale_active_tab},
        {"dialog_open", dialog_open},
        {"quick_open", quick_open},
        {"sidebar_empty_recent", sidebar_empty_recent},
        {"sidebar_tree", sidebar_tree},
        {"sidebar_two_collections", sidebar_two_collections},
        {"sidebar_warnings", sidebar_warnings},
        {"sidebar_large", sidebar_large},
        {"dialog_folder_auth", dialog_folder_auth},
        {"dialog_consolidate", dialog_consolidate},
        {"auth_inherit", auth_inherit_fixture},
        {"body_json", body_json_fixture},
        {"auth_basic", auth_basic_fixture},
        {"body_multipart", body_multipart_fixture},
        {"params200", params_many_fixture},
        {"headers200", headers_many_fixture},
        {"quick_open_requests", quick_open_state},
        {"env_editor", env_editor_state},
        {"settings_light", [] { return settings_state(app::Theme::Light); }},
        {"settings_dark", [] { return settings_state(app::Theme::Dark); }},
        {"history", history_state},
        {"cookies", cookies_state},
        {"about", about_state},
        {"collection_two_tabs", collection_two_tabs},
        {"two_collections", two_collections},
        {"file_menu_open", file_menu_state},
        {"response_json_search", response_json_search},
        {"response_timings", response_timings},
        {"response_headers", response_headers},
        {"response_image_png", [] { return response_image("png"); }},
        {"response_image_jpeg", [] { return response_image("jpeg"); }},
        {"response_image_gif", [] { return response_image("gif"); }},
        {"response_image_webp", [] { return response_image("webp"); }},
        {"response_copy_large", response_copy_large},
        {"templated", templated_state},
    };
    return all;
}

}  // namespace

std::vector<std::string_view> fixture_names() {
    std::vector<std::string_view> names;
    for (const Named& n : named()) names.push_back(n.name);
    return names;
}

// An empty function must be tested before use, since calling it throws std::bad_function_call.
Scene fixture_scene(std::string_view name) {
    if (name == "templated") return draw_templated_scene;
    return {};
}

std::optional<AppState> fixture(std::string_view name) {
    for (const Named& n : named()) {
        if (n.name == name) return n.build();
    }
    return std::nullopt;
}

AppState empty_state() {
    AppState state;
    state.surroundings = fixed_surroundings();
    return state;
}

// For a count of 3 the URLs end in items/1, items/2 and items/3. A count of 0 gives the empty
// state with no tab, so callers that dereference active_tab need at least 1.
AppState with_tabs(std::size_t count) {
    AppState state = empty_state();
    for (std::size_t i = 0; i < count; ++i) {
        dispatch(state, app::action::NewTab{});
        // NewTab makes its tab the active one, which is how the new id is found.
        const app::TabId id = *state.active_tab;
        dispatch(state, app::action::UrlEdited{id, fmt::format("https://api.example.com/items/{}", i + 1)});
    }
    // A new tab asks the URL field for the keyboard once; the first frame has taken it.
    if (state.focus_url) dispatch(state, app::action::UrlFocused{});
    return state;
}

void dispatch(AppState& state, app::Action action) {
    (void)app::action::apply(state, std::move(action));
}

// Nothing carries out the dropped effects, so no response arrives and the tab stays in flight
// until a test changes it.
void start_send(AppState& state, app::TabId tab) {
    dispatch(state, app::action::Send{tab});
}

}  // namespace tavelin::test_ui
