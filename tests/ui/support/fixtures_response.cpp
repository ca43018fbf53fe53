/*
 * Gives the active tab a finished response without any network, and builds the response viewer's
 * states on top of it. The fixtures open one tab, hand it a body and then choose what the viewer
 * shows, through search actions or by setting fields on the tab. The response has to come first,
 * because the later steps work on it.
 */
#include "tests/ui/support/fixtures_response.hpp"

#include <fstream>
#include <iterator>
#include <memory>
#include <utility>

#include <fmt/format.h>

#include "app/model/prepared_body.hpp"
#include "tests/ui/support/fixtures.hpp"

namespace tavelin::test_ui {

namespace {

// Needs an active tab that exists, since both lookups are dereferenced unchecked. with_tabs(1)
// provides one and empty_state() does not.
app::Tab& active(app::AppState& state) {
    return *state.find_tab(*state.active_tab);
}

}  // namespace

void give_response(app::AppState& state, std::string body, std::string_view content_type) {
    app::Tab& tab = active(state);
    // One shared buffer backs both the response and the prepared body, so a large body is not held
    // twice for them.
    auto bytes = std::make_shared<const std::string>(std::move(body));
    http::Response response;
    response.status = 200;
    response.reason = "OK";
    response.http_version = "HTTP/1.1";
    response.headers = {{"Content-Type", std::string(content_type)},
                        {"Content-Length", std::to_string(bytes->size())},
                        {"Server", "fixture"}};
    response.body = http::response_body::InMemory{bytes};
    response.timings =
        http::Timings{Duration::from_millis(12), Duration::from_millis(30), Duration::from_millis(64),
                      Duration::from_millis(140), Duration::from_millis(180)};
    response.size = bytes->size();
    response.effective_url = tab.request.url;
    app::PreparedBody prepared =
        app::PreparedBody::build(app::BodyBytes{bytes, bytes->size()}, content_type, app::body_cap);
    tab.seq += 1;
    tab.response = app::TabResponse{std::move(response), std::move(prepared), {}};
}

// The first object is {"id":1,"name":"item 1","active":true,"score":0.5,"tags":null}; `active`
// then alternates. Zero objects give "[]".
std::string json_objects(std::size_t objects) {
    std::string text = "[";
    for (std::size_t i = 0; i < objects; ++i) {
        if (i > 0) text += ",";
        text += fmt::format(R"({{"id":{},"name":"item {}","active":{},"score":{}.5,"tags":null}})", i + 1,
                            i + 1, i % 2 == 0 ? "true" : "false", i);
    }
    return text + "]";
}

// Binary mode keeps the bytes free of newline translation. A file that can't be opened gives an
// empty string, not an error.
std::string picture_bytes(std::string_view format) {
    std::ifstream in(fmt::format("{}/pictures/picture.{}", TAVELIN_UI_FIXTURES_DIR, format),
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "name" occurs once in each of the 7 objects, as a key, so there are several matches to step
// through.
app::AppState response_json_search() {
    app::AppState state = with_tabs(1);
    give_response(state, json_objects(7), "application/json");
    const app::TabId id = *state.active_tab;
    dispatch(state, app::action::SearchOpen{id, true});
    dispatch(state, app::action::SearchQuery{id, "name"});
    dispatch(state, app::action::SearchStep{id, 1});
    return state;
}

app::AppState response_timings() {
    app::AppState state = with_tabs(1);
    give_response(state, R"({"ok":true})", "application/json");
    active(state).response_section = app::ResponseTab::Timings;
    return state;
}

app::AppState response_headers() {
    app::AppState state = with_tabs(1);
    give_response(state, R"({"ok":true})", "application/json");
    app::Tab& tab = active(state);
    tab.response_section = app::ResponseTab::Headers;
    // Makes the final URL differ from the one requested, as after a redirect.
    tab.response->response.effective_url = tab.request.url + "?page=2";
    return state;
}

// `format` is both the file extension and the image subtype, so it must be "jpeg" and not "jpg".
app::AppState response_image(std::string_view format) {
    app::AppState state = with_tabs(1);
    give_response(state, picture_bytes(format), fmt::format("image/{}", format));
    return state;
}

app::AppState response_copy_large() {
    app::AppState state = with_tabs(1);
    std::string body;
    const std::string line =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ~ copied whole\n";
    // The loop stops less than one line past the limit, and the extra room covers that: 256,411
    // lines of 78 bytes make 20,000,058 bytes, with no reallocation on the way.
    body.reserve(20'000'000 + line.size());
    while (body.size() < 20'000'000) body += line;
    give_response(state, std::move(body), "text/plain");
    return state;
}

}  // namespace tavelin::test_ui
