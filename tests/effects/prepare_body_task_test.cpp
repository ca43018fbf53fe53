/*
 * Turns a received response body, held in memory or in a temporary file, into the raw and pretty
 * text shown for it, and checks the result at the edges. Most tests call the job directly on the
 * test's thread, with small caps passed in where the cut matters. The last one runs the whole task
 * on a runtime and reads the posted action from a channel, which also shows that tab and sequence
 * number come through unchanged.
 */
#include "app/effects/prepare_body.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "runtime/channel.hpp"
#include "tests/runtime/test_support.hpp"
#include "tests/support/servers.hpp"

namespace tavelin::app::effects {
namespace {

namespace fs = std::filesystem;

// The ASSERT macros work only in functions that return void, so a failure is recorded by hand and
// the program stopped, as there is no folder to return.
test_support::TempDir temp_dir() {
    auto dir = test_support::TempDir::create("prepare-body");
    if (!dir) {
        ADD_FAILURE() << dir.error();
        std::abort();
    }
    return std::move(*dir);
}

// A body as the transport leaves a large one: in a temporary file that goes with its last holder.
http::ResponseBody file_body(const fs::path& path, std::string_view bytes) {
    test_support::write_file(path, bytes);
    return http::response_body::TempFile{std::make_shared<const http::TempFile>(path)};
}

http::ResponseBody memory_body(std::string bytes) {
    return http::response_body::InMemory{std::make_shared<const std::string>(std::move(bytes))};
}

TEST(PrepareBodyJob, ReadsABodyFromItsTemporaryFile) {
    const test_support::TempDir dir = temp_dir();
    const PreparedBody body =
        prepare_body_job(file_body(dir.path() / "body", R"({"a":[1.50]})"), "application/json");
    EXPECT_EQ(body.kind, BodyKind::Json);
    EXPECT_EQ(body.raw.view(), R"({"a":[1.50]})");
    ASSERT_TRUE(body.pretty.has_value());
    // The number stays 1.50: the pretty form lays out the original text again, where a trip
    // through a double would give 1.5.
    EXPECT_EQ(body.pretty->view(), "{\n  \"a\": [\n    1.50\n  ]\n}");
}

TEST(PrepareBodyJob, ReadsAFileOnlyUpToTheCap) {
    const test_support::TempDir dir = temp_dir();
    const http::ResponseBody body = file_body(dir.path() / "body", std::string(1000, 'x'));
    // The cap limits the bytes held, while total still gives the full size: 100 of 1000. That
    // difference is what reveals the cut.
    const BodyBytes read = read_body(body, 100);
    ASSERT_TRUE(read.bytes);
    EXPECT_EQ(read.bytes->size(), 100U);
    EXPECT_EQ(read.total, 1000U);

    const PreparedBody capped = prepare_body_job(body, "application/json", 100);
    // The declared type does not settle the kind: 100 times 'x' under application/json is shown as
    // text.
    EXPECT_EQ(capped.kind, BodyKind::Text);
    EXPECT_TRUE(capped.truncated);
    EXPECT_EQ(capped.raw.view(), std::string(100, 'x'));

    // The cap is inclusive: 1000 bytes under a cap of 1000 are not cut.
    EXPECT_EQ(prepare_body_job(body, "text/plain", 1000).truncated, false);
}

TEST(PrepareBodyJob, UnreadableFilesGiveAnEmptyBody) {
    const test_support::TempDir dir = temp_dir();
    const http::ResponseBody deleted = file_body(dir.path() / "gone", "[1]");
    fs::remove(dir.path() / "gone");
    EXPECT_EQ(prepare_body_job(deleted, "application/json").kind, BodyKind::Empty);

    // A folder is a case of its own: the path exists, but reading bytes from it fails.
    fs::create_directory(dir.path() / "folder");
    const http::ResponseBody folder =
        http::response_body::TempFile{std::make_shared<const http::TempFile>(dir.path() / "folder")};
    EXPECT_EQ(prepare_body_job(folder, "text/plain").kind, BodyKind::Empty);

    // Default-made bodies hold no file and no string, so the job has to check the pointer before
    // using it.
    EXPECT_EQ(prepare_body_job(http::response_body::TempFile{}, "text/plain").kind, BodyKind::Empty);
    EXPECT_EQ(prepare_body_job(http::response_body::InMemory{}, "text/plain").kind, BodyKind::Empty);
}

TEST(PrepareBodyJob, InMemoryBodiesAreSharedNotCopied) {
    const http::ResponseBody body = memory_body("plain words");
    const PreparedBody prepared = prepare_body_job(body, "text/plain");
    // Compares the addresses, since a copy would have equal text and pass a comparison by value.
    EXPECT_EQ(prepared.raw.text.get(), std::get<http::response_body::InMemory>(body).bytes.get());
}

TEST(PrepareBodyTask, PostsThePreparedBodyForTheTabAndSend) {
    runtime::Runtime rt = runtime::test::make_runtime();
    auto [tx, rx] = runtime::make_channel<Action>();
    const TaskContext context{ActionSender(tx, nullptr), rt.blocking_executor(), nullptr};
    // block_on returns when the task has ended, so its post is already in the channel and
    // try_receive needs no waiting.
    const auto done =
        rt.block_on(prepare_body(effect::PrepareBody{memory_body("[1,2]"), "", 7, 42}, context));
    ASSERT_TRUE(done.has_value());

    std::optional<Action> posted = rx.try_receive();
    ASSERT_TRUE(posted.has_value());
    const auto* prepared = std::get_if<action::BodyPrepared>(&*posted);
    ASSERT_NE(prepared, nullptr);
    EXPECT_EQ(prepared->tab, 7U);
    EXPECT_EQ(prepared->seq, 42U);
    EXPECT_EQ(prepared->body,
              PreparedBody::build(BodyBytes{std::make_shared<const std::string>("[1,2]"), 5}, "", body_cap));
    // The total in the expected body is 5, the length of "[1,2]".
    EXPECT_FALSE(rx.try_receive().has_value());  // exactly one post
}

}  // namespace
}  // namespace tavelin::app::effects
