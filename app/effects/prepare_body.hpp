#pragma once

// Turns a received body into what the response viewer shows, off the UI thread, and posts
// BodyPrepared.

#include <cstdint>
#include <string_view>

#include <asio/awaitable.hpp>

#include "app/effects/task_context.hpp"
#include "app/model/effect.hpp"
#include "app/model/prepared_body.hpp"
#include "core/http/records.hpp"

namespace tavelin::app::effects {

// Runs the preparation on the blocking pool and posts BodyPrepared for the tab's send; posts
// nothing when the preparation fails (the tab keeps its response without a prepared body).
asio::awaitable<void> prepare_body(effect::PrepareBody prepare, TaskContext context);

// At most `cap` bytes of the body and its whole size. A body in a temporary file is read
// here: one that cannot be opened reads as empty, a read error keeps what was read, and
// unreadable metadata gives the size 0 (not capped). Blocks; never on the UI thread.
BodyBytes read_body(const http::ResponseBody& body, std::uint64_t cap);

// The blocking job: read_body, then PreparedBody::build.
PreparedBody prepare_body_job(const http::ResponseBody& body, std::string_view content_type,
                              std::uint64_t cap = body_cap);

}  // namespace tavelin::app::effects
