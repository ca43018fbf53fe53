/*
 * Derives the source text from the request, starting from the saved text rather than the current
 * one, so a pending source edit does not survive.
 */
#include "app/model/tab.hpp"

#include "core/httpfile/writer.hpp"

namespace tavelin::app {

void Tab::rebuild_source() {
    const httpfile::HttpFile saved_file = httpfile::HttpFile::from_text(saved_source);
    // With several requests, index 0 might be another one.
    if (saved_file.request_count() == 1) {
        if (std::optional<std::string> updated = saved_file.update_request(0, request)) {
            source = std::move(*updated);
            return;
        }
    }
    source = httpfile::writer::write_request(request, "\n");
}

void Tab::reset_source() {
    source_edited = false;
    source_error.reset();
    rebuild_source();
}

}  // namespace tavelin::app
