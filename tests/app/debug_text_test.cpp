// The debug text that the trace of every dispatched action writes, pinned form by
// form, and the secrets it must never carry.

#include "app/model/debug_text.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "tests/app/test_support.hpp"

namespace tavelin::app {
namespace {

using namespace test;

struct Golden {
    std::string_view label;
    std::string text;
    std::string_view expected;
};

void expect_goldens(const std::vector<Golden>& goldens) {
    for (const Golden& g : goldens) {
        SCOPED_TRACE(g.label);
        EXPECT_EQ(g.text, g.expected);
    }
}

TEST(DebugText, Forms) {
    Settings settings;
    settings.zoom = 1.25F;
    settings.ca_file = p("/etc/ca.pem");
    settings.recent_collections = {p("/srv/api"), p("C:\\api")};
    expect_goldens({
        {"unit", debug_text(Action(action::NewTab{})), "NewTab"},
        {"positional", debug_text(Action(action::CloseTab{3})), "CloseTab(3)"},
        {"two positional", debug_text(Action(action::SetRequestTab{3, RequestTab::Auth})),
         "SetRequestTab(3, Auth)"},
        {"negative step", debug_text(Action(action::SearchStep{3, -1})), "SearchStep(3, -1)"},
        {"named", debug_text(Action(action::RenameTab{3, "x"})), R"(RenameTab { tab: 3, title: "x" })"},
        {"named, declared order", debug_text(Action(action::MoveRequest{p("/a.http"), 2, p("/b.http")})),
         R"(MoveRequest { from: "/a.http", index: 2, to: "/b.http" })"},
        {"optional text", debug_text(Action(action::SelectEnv{"dev"})), R"(SelectEnv(Some("dev")))"},
        {"none", debug_text(Action(action::SelectEnv{std::nullopt})), "SelectEnv(None)"},
        {"list", debug_text(Action(action::CloseTabs{{1, 2}})), "CloseTabs([1, 2])"},
        {"custom method", debug_text(Action(action::SetMethod{1, httpfile::Method::custom("PURGE")})),
         R"(SetMethod(1, Custom("PURGE")))"},
        {"nested records",
         debug_text(Action(
             action::ShowDialog{Dialog(dialog::Prompt{Prompt{prompt_kind::RenameTab{4}, "Rename", ""}})})),
         R"(ShowDialog(Some(Prompt(Prompt { kind: RenameTab { tab: 4 }, title: "Rename", value: "" }))))"},
        {"escaped text", debug_text(Action(action::Error{"a \"b\" \\ c\n\x01"})),
         R"(Error("a \"b\" \\ c\n\u{1}"))"},
        {"settings", debug_text(Settings::default_()),
         R"(Settings { default_timeout_secs: 0, proxy_mode: System, proxy_url: "", verify_tls: true, ca_file: None, zoom: 1.0, theme: System, max_concurrent_requests: 8, history_limit: 500, recent_collections: [], open_collections: [] })"},
        {"settings inside an action", debug_text(Action(action::SettingsLoaded{settings})),
         R"(SettingsLoaded(Settings { default_timeout_secs: 0, proxy_mode: System, proxy_url: "", verify_tls: true, ca_file: Some("/etc/ca.pem"), zoom: 1.25, theme: System, max_concurrent_requests: 8, history_limit: 500, recent_collections: ["/srv/api", "C:\\api"], open_collections: [] }))"},
        {"history entry",
         debug_text(HistoryEntry{1700000000, "GET", "https://api.test/users", 200, 42, "dev",
                                 "GET https://api.test/users\n", std::nullopt}),
         R"(HistoryEntry { at: 1700000000, method: "GET", url: "https://api.test/users", status: Some(200), duration_ms: 42, env: Some("dev"), http: "GET https://api.test/users\n", error: None })"},
        {"failed history entry",
         debug_text(HistoryEntry{1, "POST", "http://x", std::nullopt, 3, std::nullopt, "POST http://x\n",
                                 "timed out"}),
         R"(HistoryEntry { at: 1, method: "POST", url: "http://x", status: None, duration_ms: 3, env: None, http: "POST http://x\n", error: Some("timed out") })"},
        {"result", debug_text(Action(action::CollectionLoaded{std::unexpected(std::string("gone"))})),
         R"(CollectionLoaded(Err("gone")))"},
        {"effect unit", debug_text(Effect(effect::CloseWindow{})), "CloseWindow"},
        {"effect", debug_text(Effect(effect::SetRequestLimit{0})), "SetRequestLimit { count: 0 }"},
    });
}

TEST(DebugText, FileOperations) {
    const std::vector<FileOp> ops = {
        FileOp{file_op::Write{p("/srv/say \"hi\"\\x\n\t.http"), "Authorization: Bearer t\n"}},
        FileOp{file_op::Delete{p("C:\\api\\a.http")}},
        FileOp{file_op::Rename{p("/a.http"), p("/b\x1b.http")}},
    };
    expect_goldens({
        {"write files", debug_text(Effect(effect::WriteFiles{ops, p("/srv")})),
         R"(WriteFiles { ops: [Write { path: "/srv/say \"hi\"\\x\n\t.http", contents: <24 bytes> }, Delete { path: "C:\\api\\a.http" }, Rename { from: "/a.http", to: "/b\u{1b}.http" }], rescan: Some("/srv") })"},
        {"log form", ops[0].fmt(), R"(Write("/srv/say \"hi\"\\x\n\t.http"))"},
        {"log form of a rename", ops[2].fmt(), R"(Rename("/a.http", "/b\u{1b}.http"))"},
    });
}

http::Response response_with_cookie() {
    http::Response r;
    r.status = 200;
    r.reason = "OK";
    r.http_version = "HTTP/1.1";
    r.headers = {{"Set-Cookie", "sid=s3cret; Path=/"}, {"Content-Type", "text/plain"}};
    r.body = http::response_body::InMemory{std::make_shared<const std::string>(5 * 1024 * 1024, 'x')};
    r.size = 5 * 1024 * 1024;
    r.effective_url = "https://ada:pw@api.test/";
    return r;
}

TEST(DebugText, KeepsSecretsOut) {
    env::Environments envs;
    envs.public_.environment_mut("dev").set_var("host", "api.test");
    envs.private_.environment_mut("dev").set_var("token", "s3cret");
    EnvEditor editor{p("/srv"), envs, "dev", {{"dev", "token"}}, true};

    Settings settings;
    settings.proxy_mode = ProxyMode::Manual;
    settings.proxy_url = "http://proxy-user:s3cret@proxy.test:3128";

    http::TransportRequest prepared;
    prepared.method = "POST";
    prepared.url = "https://ada:s3cret@api.test/login";
    prepared.headers = {{"cookie", "sid=s3cret"}, {"Proxy-Authorization", "Basic s3cret"}, {"Accept", "*/*"}};
    prepared.options.proxy = http::proxy::Manual{"http://u:s3cret@proxy.test"};
    prepared.body = http::transport_body::Bytes{"password=s3cret"};

    ConsolidateAuth plan;
    plan.dir = p("/srv");
    plan.target = folder::AuthHeader::authorization("Bearer s3cret");
    plan.own = {OwnAuth{RequestRef{p("/srv/a.http"), 0, "login"},
                        folder::AuthHeader::new_("X-Api-Key", "s3cret"), std::nullopt, true}};

    const std::
        vector<Golden>
            goldens =
                {
                    {"header edits",
                     debug_text(Action(
                         action::HeadersEdited{1,
                                               {httpfile::Header::new_("authorization", "Bearer s3cret"),
                                                httpfile::Header{"Cookie", "sid=s3cret", true},
                                                httpfile::Header::new_("Accept", "*/*")}})),
                     R"(HeadersEdited(1, [Header { name: "authorization", value: <redacted>, disabled: false }, Header { name: "Cookie", value: <redacted>, disabled: true }, Header { name: "Accept", value: "*/*", disabled: false }]))"},
                    {"auth edits",
                     debug_text(
                         Action(
                             action::AuthEdited{1, folder::request_auth_state::Own{folder::AuthHeader::new_("X-Api-Key",
                                                                                                            "s3cret")}})),
                     R"(AuthEdited(1, Own(AuthHeader { name: "X-Api-Key", value: <redacted> })))"},
                    {"folder auth",
                     debug_text(
                         Action(
                             action::SetFolderAuth{
                                 p("/srv"),
                                 folder::folder_auth_mode::
                                     Header{folder::AuthHeader::authorization("Bearer s3cret")}})),
                     R"(SetFolderAuth { dir: "/srv", auth: Header(AuthHeader { name: "Authorization", value: <redacted> }) })"},
                    {"folder auth dialog",
                     debug_text(
                         Action(
                             action::ShowDialog{
                                 Dialog(
                                     dialog::FolderAuth{
                                         FolderAuthEdit{p("/srv"),
                                                        folder::folder_auth_mode::
                                                            Header{folder::AuthHeader::authorization(
                                                                "Bearer s3cret")}}})})),
                     R"(ShowDialog(Some(FolderAuth(FolderAuthEdit { dir: "/srv", auth: Header(AuthHeader { name: "Authorization", value: <redacted> }) }))))"},
                    {"consolidation", debug_text(Action(action::ApplyConsolidateAuth{plan})),
                     R"(ApplyConsolidateAuth(ConsolidateAuth { dir: "/srv", target: Some(AuthHeader { name: "Authorization", value: <redacted> }), set_folder: false, choices: [], own: [OwnAuth { request: RequestRef { file: "/srv/a.http", index: 0, label: "login" }, value: AuthHeader { name: "X-Api-Key", value: <redacted> }, inherits: None, selected: true }], affected: [], keep_affected: false, skipped_dirty: [] }))"},
                    {"pasted curl command",
                     debug_text(
                         Action(
                             action::UrlEdited{1,
                                               "curl -u ada:s3cret 'https://api.test/x' -H 'Authorization: "
                                               "Bearer s3cret' -H 'Accept: */*' -b sid=s3cret"})),
                     R"(UrlEdited(1, "curl -u <redacted> https://api.test/x -H 'Authorization: <redacted>' -H 'Accept: */*' -b <redacted>"))"},
                    {"URL with a password",
                     debug_text(Action(action::UrlEdited{1, "https://ada:s3cret@api.test/x"})),
                     R"(UrlEdited(1, "https://ada:<redacted>@api.test/x"))"},
                    {"source text",
                     debug_text(
                         Action(
                             action::SourceEdited{1,
                                                  "GET https://ada:s3cret@api.test\r\nAuthorization: Bearer "
                                                  "s3cret\r\n# Cookie: sid=s3cret\r\nAccept: */*\r\n"})),
                     R"(SourceEdited(1, "GET https://ada:<redacted>@api.test\r\nAuthorization: <redacted>\r\n# Cookie: <redacted>\r\nAccept: */*\r\n"))"},
                    {"saving into an existing request file",
                     debug_text(
                         Action(
                             action::SaveAs{1, p("/srv/a.http"),
                                            "GET http://x\nAuthorization: Bearer s3cret\n"})),
                     R"(SaveAs { tab: 1, path: "/srv/a.http", existing: Some("GET http://x\nAuthorization: <redacted>\n"), unreadable: false })"},
                    {"saving into a file that cannot be read",
                     debug_text(Action(action::SaveAs{1, p("/srv/a.http"), std::nullopt, true})),
                     R"(SaveAs { tab: 1, path: "/srv/a.http", existing: None, unreadable: true })"},
                    {"restored history text",
                     debug_text(Action(action::NewTabFromHttp{"GET http://x\nCookie: sid=s3cret\n"})),
                     R"(NewTabFromHttp("GET http://x\nCookie: <redacted>\n"))"},
                    {"response: Set-Cookie, URL password, body by size",
                     debug_text(Action(action::ResponseReceived{1, 2, response_with_cookie()})),
                     R"(ResponseReceived { tab: 1, seq: 2, result: Ok(Response { status: 200, reason: "OK", http_version: "HTTP/1.1", headers: [("Set-Cookie", <redacted>), ("Content-Type", "text/plain")], body: InMemory(<5242880 bytes>), timings: Timings { dns: 0ns, connect: 0ns, tls: 0ns, ttfb: 0ns, total: 0ns }, size: 5242880, effective_url: "https://ada:<redacted>@api.test/" }) })"},
                    {"private environments file changed on disk",
                     debug_text(
                         Action(action::FileChangedOnDisk{p("/srv/http-client.private.env.json"),
                                                          "{\"dev\": {\"token\": \"s3cret\"}}"})),
                     R"(FileChangedOnDisk { path: "/srv/http-client.private.env.json", text: Some(<redacted>) })"},
                    {"folder settings file changed on disk",
                     debug_text(
                         Action(
                             action::FileChangedOnDisk{p("C:\\srv\\.tavelin\\folder.json"),
                                                       "{\"auth\": \"Bearer s3cret\"}"})),
                     R"(FileChangedOnDisk { path: "C:\\srv\\.tavelin\\folder.json", text: Some(<redacted>) })"},
                    {"request file changed on disk",
                     debug_text(
                         Action(action::FileChangedOnDisk{p("/srv/a.http"),
                                                          "GET http://x\nAuthorization: Bearer s3cret\n"})),
                     R"(FileChangedOnDisk { path: "/srv/a.http", text: Some("GET http://x\nAuthorization: <redacted>\n") })"},
                    {"proxy URL with a password", debug_text(Action(action::SettingsChanged{settings})),
                     R"(SettingsChanged(Settings { default_timeout_secs: 0, proxy_mode: Manual, proxy_url: "http://proxy-user:<redacted>@proxy.test:3128", verify_tls: true, ca_file: None, zoom: 1.0, theme: System, max_concurrent_requests: 8, history_limit: 500, recent_collections: [], open_collections: [] }))"},
                    {"private environment values", debug_text(Action(action::EnvEditorChanged{editor})),
                     R"(EnvEditorChanged(EnvEditor { root: "/srv", envs: Environments { public: ["dev": {"host": "api.test" (original: none)}], private: ["dev": {"token": <private> (original: <private>)}] }, selected: "dev", revealed: [("dev", "token")], dirty: true }))"},
                    {"a prepared request",
                     debug_text(Effect(effect::SendRequest{prepared, cancel::CancelToken(), 1, 1})),
                     R"(SendRequest { request: TransportRequest { method: "POST", url: "https://ada:<redacted>@api.test/login", headers: [("cookie", <redacted>), ("Proxy-Authorization", <redacted>), ("Accept", "*/*")], options: TransportOptions { ca_file: None, http_version: None, proxy: Manual("http://u:<redacted>@proxy.test"), timeout: None, connect_timeout: None, max_body_in_memory: 5242880, max_redirects: 20, follow_redirects: true, verify_tls: true }, body: Bytes(<15 bytes>) }, cancel: CancelToken { cancelled: false }, tab: 1, seq: 1 })"},
                    {"copied curl command",
                     debug_text(Effect(
                         effect::CopyToClipboard{"curl https://api.test -H 'Authorization: Bearer s3cret'"})),
                     R"(CopyToClipboard { text: "curl https://api.test -H 'Authorization: <redacted>'" })"},
                    {"a saved body",
                     debug_text(Effect(effect::SaveResponseBodyAs{response_with_cookie().body, "x.txt"})),
                     R"(SaveResponseBodyAs { body: InMemory(<5242880 bytes>), file_name: "x.txt" })"},
                    {"history entry",
                     debug_text(HistoryEntry{
                         1, "GET", "https://ada:s3cret@api.test", 200, 3, std::nullopt,
                         "GET https://ada:s3cret@api.test\nAuthorization: Bearer s3cret\n", std::nullopt}),
                     R"(HistoryEntry { at: 1, method: "GET", url: "https://ada:<redacted>@api.test", status: Some(200), duration_ms: 3, env: None, http: "GET https://ada:<redacted>@api.test\nAuthorization: <redacted>\n", error: None })"},
                };
    expect_goldens(goldens);
    for (const Golden& g : goldens) {
        SCOPED_TRACE(g.label);
        EXPECT_EQ(g.text.find("s3cret"), std::string::npos);
    }
}

TEST(DebugText, BodiesAreShownBySize) {
    PreparedBody body{BodyKind::Json, TextLines::new_("{\"a\":1}"), TextLines::new_("{\n  \"a\": 1\n}"),
                      std::nullopt, false};
    PreparedBody image{BodyKind::Image, TextLines::empty(), std::nullopt,
                       SharedBytes{std::make_shared<const std::string>(std::string("\x89PNG", 4))}, false};
    expect_goldens({
        {"prepared body", debug_text(Action(action::BodyPrepared{1, 2, body})),
         "BodyPrepared { tab: 1, seq: 2, body: PreparedBody { kind: Json, raw: TextLines { text: <7 bytes>, "
         "lines: 1 }, "
         "pretty: Some(TextLines { text: <12 bytes>, lines: 3 }), image: None, truncated: false } }"},
        {"image", debug_text(Action(action::BodyPrepared{1, 2, image})),
         "BodyPrepared { tab: 1, seq: 2, body: PreparedBody { kind: Image, raw: TextLines { text: <0 bytes>, "
         "lines: 0 }, "
         "pretty: None, image: Some(<4 bytes>), truncated: false } }"},
    });
}

}  // namespace
}  // namespace tavelin::app
