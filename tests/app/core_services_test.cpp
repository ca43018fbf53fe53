// Every service of the core that the application model and its runtime call, called
// once with the argument types they use, so that a change of the core that breaks
// them fails the build here. The function is compiled and linked but never run:
// several of these read files.
//
// Left out because they live outside the core: the transport and its libcurl
// version text (http-curl), and the async wait for a cancel token (runtime).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/model/file_commands.hpp"
#include "core/collection/collection.hpp"
#include "core/cookies/jar.hpp"
#include "core/cookies/set_cookie.hpp"
#include "core/cookies/url.hpp"
#include "core/env/environments.hpp"
#include "core/env/gitignore.hpp"
#include "core/folder/auth.hpp"
#include "core/folder/auth_header.hpp"
#include "core/folder/settings.hpp"
#include "core/http/prepare.hpp"
#include "core/http/records.hpp"
#include "core/httpfile/model.hpp"
#include "core/httpfile/parser.hpp"
#include "core/httpfile/writer.hpp"
#include "core/import/curl/export.hpp"
#include "core/import/curl/import.hpp"
#include "core/import/postman/import.hpp"
#include "core/params/params.hpp"

namespace tavelin::app::test {

// External linkage so that the compiler keeps it without a warning; nothing calls it.
void call_every_core_service();

void call_every_core_service() {
    const std::filesystem::path dir = "/srv/api";
    const std::string text = "GET http://x\n";

    // Request files.
    const std::vector<httpfile::Block> blocks = httpfile::parser::parse(text);
    const httpfile::HttpFile file = httpfile::HttpFile::from_text(text);
    const httpfile::Request* request = file.request(0);
    httpfile::Request edited = request != nullptr ? *request : httpfile::Request{};
    const std::string written = httpfile::writer::write_request(edited, "\n");
    const std::optional<std::string> request_text = file.request_text(0);
    const std::optional<httpfile::RequestLabel> label = file.request_label(0);
    const std::optional<std::size_t> resolved = file.resolve_request(httpfile::RequestRef{dir, 0, "login"});
    const std::optional<std::string> updated = file.update_request(0, edited);
    const std::optional<std::string> replaced = file.replace_request_text(0, text);
    const std::string inserted_text = file.insert_request_text(std::nullopt, text);
    const std::string inserted = file.insert_request(0, edited);
    const std::optional<std::string> removed = file.remove_request(0);
    const std::vector<httpfile::NameValue> variables = file.variables();
    const bool same = edited.same_content(edited);
    const std::vector<params::Param> params = params::parse(edited.url);
    const std::string url = params::set_query(edited.url, params);

    // Collections and folder settings.
    const auto scan = collection::Collection::scan(dir);
    const bool is_request_file = collection::Collection::is_request_file(dir / "a.http");
    const std::optional<std::filesystem::path> settings_dir = folder::settings_dir_of(dir);
    const std::filesystem::path settings_path = folder::FolderSettings::path_in(dir);
    const auto settings = folder::FolderSettings::parse("{}", settings_path);
    const std::string settings_json = settings ? settings->to_json() : std::string();
    const folder::RequestAuth auth = folder::request_auth(edited);
    folder::set_request_auth(edited, auth);
    const httpfile::Request to_send = folder::apply_folder_auth(edited, std::nullopt);
    const bool is_authorization = folder::is_authorization("Authorization");
    const bool same_header = folder::AuthHeader::same_as(folder::AuthHeader::authorization("a"),
                                                         folder::AuthHeader::authorization("a"));

    // Environments.
    const auto loaded = env::Environments::load(dir);
    const std::string env_message = loaded ? std::string() : loaded.error().display();
    const env::Environments envs = loaded.value_or(env::Environments{});
    const std::string env_json = envs.public_.to_json();
    const std::vector<std::string> names = envs.names();
    const template_::VarContext context = envs.context(std::nullopt, variables);
    const bool ignored = env::private_file_ignored(dir);
    const std::string addition = env::gitignore_addition("");

    // Sending.
    const auto prepared = http::prepare_request(to_send, context, dir, http::TransportOptions{});
    const std::string prepare_message = prepared ? std::string() : prepared.error().display();
    const cancel::CancelToken token = cancel::CancelToken::new_();
    token.cancel();
    const http::Response response;
    const std::string content_type = response.content_type();
    const auto now = std::chrono::system_clock::now();
    cookies::CookieJar jar;
    const std::optional<std::string> cookie_header = jar.header_for(url, now);
    const std::optional<cookies::CookieUrl> cookie_url = cookies::split_url(url);
    if (cookie_url) {
        if (auto cookie = cookies::parse_set_cookie("a=b", *cookie_url, now)) jar.store(*cookie, now);
    }
    jar.remove(0);
    jar.clear();
    const std::string transport_message = http::TransportError{http::transport_error::Timeout{}}.display();

    // Imports and exports.
    const bool looks = import_::curl::looks_like_curl("curl http://x");
    const auto from_curl = import_::curl::from_command("curl http://x");
    const std::string curl_message = from_curl ? std::string() : from_curl.error().message();
    const std::string to_curl = prepared ? import_::curl::to_command(*prepared) : std::string();
    const auto postman = import_::postman::import_("{}", {});
    const std::string postman_message = postman ? std::string() : postman.error().message();
    const std::string slug = import_::postman::slugify("Pet Store");
    const std::string copy = action::copy_file_name("a", "http");

    (void)blocks, (void)written, (void)request_text, (void)label, (void)resolved, (void)updated;
    (void)replaced, (void)inserted_text, (void)inserted, (void)removed, (void)same, (void)scan;
    (void)is_request_file, (void)settings_dir, (void)settings_json, (void)is_authorization, (void)same_header;
    (void)env_message, (void)env_json, (void)names, (void)ignored, (void)addition, (void)prepare_message;
    (void)content_type, (void)cookie_header, (void)transport_message, (void)looks, (void)curl_message;
    (void)to_curl, (void)postman_message, (void)slug, (void)copy;
}

TEST(CoreServices, AreLinked) {
    // Taking the address keeps the call list in the binary: a missing definition is a link error.
    EXPECT_NE(&call_every_core_service, nullptr);
}

}  // namespace tavelin::app::test
