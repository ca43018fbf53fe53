#include "app/model/text_lines.hpp"

#include <algorithm>

namespace tavelin::app {

TextLines TextLines::new_(std::string text) {
    return new_(std::make_shared<const std::string>(std::move(text)));
}

TextLines TextLines::new_(std::shared_ptr<const std::string> text) {
    if (!text) text = std::make_shared<const std::string>();
    const std::string_view all = *text;
    auto starts = std::make_shared<std::vector<std::size_t>>();
    // Sized exactly: a large body has millions of lines, and growing by doubling would
    // copy the table several times and leave up to half of it unused.
    starts->reserve(1 + static_cast<std::size_t>(std::count(all.begin(), all.end(), '\n')));
    starts->push_back(0);
    for (std::size_t pos = all.find('\n'); pos != std::string_view::npos; pos = all.find('\n', pos + 1)) {
        if (pos + 1 < all.size()) starts->push_back(pos + 1);
    }
    return TextLines{std::move(text), std::move(starts)};
}

TextLines TextLines::empty() {
    return TextLines{std::make_shared<const std::string>(),
                     std::make_shared<const std::vector<std::size_t>>()};
}

std::string_view TextLines::line(std::size_t index) const noexcept {
    if (index >= line_count()) return {};
    const std::string_view all = view();
    const std::size_t start = (*starts)[index];
    const std::size_t end = index + 1 < starts->size() ? (*starts)[index + 1] : all.size();
    std::string_view out = all.substr(start, end - start);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.remove_suffix(1);
    return out;
}

}  // namespace tavelin::app
