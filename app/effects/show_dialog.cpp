/*
 * Runs a dialog on the blocking pool and folds its outcomes into an optional path: a null
 * provider, a failed job or a failed dialog posts one Error and gives nothing, while a cancel
 * gives nothing without an Error. A separate helper filters suggested names by code point.
 */
#include "app/effects/show_dialog.hpp"

#include "app/effects/task_failure.hpp"

#include <expected>
#include <utility>
#include <vector>

#include "core/text/utf8.hpp"
#include "runtime/blocking.hpp"

namespace tavelin::app::effects {

namespace {

constexpr std::string_view log_target = "tavelin_app::effects";

void report_failure(const TaskContext& context, std::string_view title, const std::string& why) {
    logging::event(context.log, logging::Level::Warn, log_target, "dialog failed", [&] {
        return std::vector<logging::Field>{{"title", std::string(title)}, {"error", why}};
    });
    context.sender.send(action::Error{std::string(dialog_failed_prefix) + why});
}

}  // namespace

// The coroutine holds context by reference across its wait, so the caller must keep that object
// alive until the result arrives.
asio::awaitable<std::optional<std::filesystem::path>> show_dialog(
    std::shared_ptr<platform::DialogProvider> dialogs, platform::DialogRequest request,
    const TaskContext& context) {
    if (!dialogs) {
        context.sender.send(action::Error{std::string(no_dialog_message)});
        co_return std::nullopt;
    }
    std::string title = request.title;
    auto show = [dialogs = std::move(dialogs), request = std::move(request)] {
        return dialogs->show(request);
    };
    runtime::BlockingResult<decltype(show)> answer =
        co_await runtime::spawn_blocking(context.blocking, std::move(show));
    if (!answer) {
        report_failure(context, title, task_error_text(answer.error()));
        co_return std::nullopt;
    }
    // The outer result says whether the job ran, this one whether the dialog worked.
    if (!*answer) {
        report_failure(context, title, answer->error().message());
        co_return std::nullopt;
    }
    logging::event(context.log, logging::Level::Debug, log_target, "dialog answered", [&] {
        return std::vector<logging::Field>{{"title", title}, {"chosen", (**answer) ? "true" : "false"}};
    });
    co_return std::move(**answer);
}

std::string strip_control_characters(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    std::size_t pos = 0;
    while (pos < name.size()) {
        const text::Decoded decoded = text::decode_at(name, pos);
        const char32_t c = decoded.code_point;
        // Tested on the code point, not the bytes: C3 80 is U+00C0 and stays although its second
        // byte is 0x80, while C2 85 is U+0085 and goes. Bytes that do not decode are kept.
        const bool control = decoded.valid && (c < 0x20 || (c >= 0x7F && c <= 0x9F));
        if (!control) out.append(name.substr(pos, decoded.length));
        pos += decoded.length;
    }
    return out;
}

}  // namespace tavelin::app::effects
