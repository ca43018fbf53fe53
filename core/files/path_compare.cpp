/*
 * Cuts path text into typed components one at a time and answers every question about paths by
 * walking those components. Each public function builds its own `Components` readers on the stack;
 * comparison and containment pull from two readers in step, and stop at the first difference.
 * Components hold views into the caller's text and the offset where they end, which is how
 * `parent` can return a piece of its argument. Only `relative` builds a new path.
 */
#include "core/files/path_compare.hpp"

#include <optional>

#include "core/text/ascii.hpp"

namespace tavelin::files {

namespace {

constexpr bool is_separator(char c) noexcept {
    return c == '/' || c == '\\';
}

constexpr bool is_ascii_letter(char c) noexcept {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The declaration order is the order between kinds.
enum class Kind { Drive, Share, Root, Name };

struct Component {
    Kind kind = Kind::Name;
    std::string_view name;   // the drive letter, the server, or the name
    std::string_view share;  // Share only
    std::size_t end = 0;     // just past the component in the text
};

// Bytes compare as unsigned values, so non-ASCII names sort after ASCII ones, and a name that is a
// prefix of another sorts before it.
std::weak_ordering compare_bytes(std::string_view a, std::string_view b) noexcept {
    const int c = a.compare(b);
    return c < 0   ? std::weak_ordering::less
           : c > 0 ? std::weak_ordering::greater
                   : std::weak_ordering::equivalent;
}

std::weak_ordering compare(const Component& a, const Component& b) noexcept {
    if (a.kind != b.kind) return a.kind < b.kind ? std::weak_ordering::less : std::weak_ordering::greater;
    switch (a.kind) {
        case Kind::Drive:
            // `front()` needs a non-empty name; `read_prefix` makes a Drive only with its one
            // letter.
            return text::ascii_lower(a.name.front()) <=> text::ascii_lower(b.name.front());
        case Kind::Share:
            if (const auto c = compare_bytes(a.name, b.name); c != 0) return c;
            return compare_bytes(a.share, b.share);
        case Kind::Root:
            return std::weak_ordering::equivalent;
        case Kind::Name:
            return compare_bytes(a.name, b.name);
    }
    return std::weak_ordering::equivalent;
}

// Reads the components of a path one at a time, without allocating.
class Components {
  public:
    explicit Components(std::string_view text) noexcept : text_(text) { read_prefix(); }

    // Prefix components come out first, then names scanned from `pos_`: "C:\x" gives Drive, Root
    // and the name "x".
    std::optional<Component> next() noexcept {
        if (pending_) {
            const Component c = *pending_;
            pending_ = second_;
            second_.reset();
            return c;
        }
        // Goes round again after a skipped "."; a trailing separator leaves an empty name at the
        // end of the text, which ends the loop.
        while (pos_ < text_.size()) {
            while (pos_ < text_.size() && is_separator(text_[pos_])) ++pos_;
            const std::size_t start = pos_;
            while (pos_ < text_.size() && !is_separator(text_[pos_])) ++pos_;
            const std::string_view name = text_.substr(start, pos_ - start);
            if (name.empty()) continue;
            // "./a" names a place relative to the current folder, which "a" does
            // not say; any later "." says nothing.
            if (name == "." && start != 0) continue;
            return Component{Kind::Name, name, {}, pos_};
        }
        return std::nullopt;
    }

  private:
    void read_prefix() noexcept {
        const std::string_view t = text_;
        if (t.size() >= 2 && is_ascii_letter(t[0]) && t[1] == ':') {
            pending_ = Component{Kind::Drive, t.substr(0, 1), {}, 2};
            // The separator after the colon is left for the scan in `next` to skip. The Root
            // queued behind the drive ends at 3, so the parent of "C:\x" is "C:\".
            pos_ = 2;
            // "C:\x" is absolute, "C:x" relative to that drive's current folder.
            if (pos_ < t.size() && is_separator(t[pos_])) second_ = Component{Kind::Root, {}, {}, 3};
            return;
        }
        // Needs exactly two leading separators: "///x" falls through to Root.
        if (t.size() >= 3 && is_separator(t[0]) && is_separator(t[1]) && !is_separator(t[2])) {
            std::size_t p = 2;
            const std::size_t server_start = p;
            while (p < t.size() && !is_separator(t[p])) ++p;
            const std::string_view server = t.substr(server_start, p - server_start);
            while (p < t.size() && is_separator(t[p])) ++p;
            const std::size_t share_start = p;
            while (p < t.size() && !is_separator(t[p])) ++p;
            // For "\\srv\data\x" the server is "srv", the share "data" and the end 10. "\\srv"
            // alone gets an empty share.
            pending_ = Component{Kind::Share, server, t.substr(share_start, p - share_start), p};
            pos_ = p;
            return;
        }
        // `pos_` stays 0 and the scan skips the leading separators, so a name after the root
        // starts past 0 and the "." in "/./a" is dropped.
        if (!t.empty() && is_separator(t[0])) pending_ = Component{Kind::Root, {}, {}, 1};
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::optional<Component> pending_;
    std::optional<Component> second_;
};

}  // namespace

std::weak_ordering compare_paths(std::string_view a, std::string_view b) noexcept {
    Components left(a);
    Components right(b);
    while (true) {
        const std::optional<Component> l = left.next();
        const std::optional<Component> r = right.next();
        // The path that runs out first is the lesser, which puts "a" before "a/b".
        if (!l || !r) {
            if (l) return std::weak_ordering::greater;
            if (r) return std::weak_ordering::less;
            return std::weak_ordering::equivalent;
        }
        if (const auto c = compare(*l, *r); c != 0) return c;
    }
}

bool same_path(std::string_view a, std::string_view b) noexcept {
    return compare_paths(a, b) == 0;
}

bool lies_in(std::string_view path, std::string_view root) noexcept {
    Components inner(path);
    Components outer(root);
    // A root without components, such as empty text, contains every path.
    while (const std::optional<Component> r = outer.next()) {
        const std::optional<Component> p = inner.next();
        if (!p || compare(*p, *r) != 0) return false;
    }
    return true;
}

// Keeps the last two components seen and cuts after the earlier one: "/a//b/" gives "/a". The
// result views `path`, so it lives no longer than that text.
std::optional<std::string_view> parent(std::string_view path) noexcept {
    Components components(path);
    std::optional<Component> before_last;
    std::optional<Component> last;
    while (const std::optional<Component> c = components.next()) {
        before_last = last;
        last = c;
    }
    // The kind check matters for "C:\", which has two components, Drive and Root, but no parent.
    if (!last || last->kind != Kind::Name || !before_last) return std::nullopt;
    return path.substr(0, before_last->end);
}

std::optional<std::filesystem::path> relative(std::string_view path, std::string_view root) {
    if (!lies_in(path, root)) return std::nullopt;
    // `lies_in` has shown that the root's components match, so dropping one of `inner` for each of
    // `outer` leaves the remainder.
    Components inner(path);
    Components outer(root);
    while (outer.next()) inner.next();
    // Rebuilt from names alone: "/srv/api//./x" below "/srv" gives "api/x".
    std::filesystem::path out;
    while (const std::optional<Component> c = inner.next()) out /= std::filesystem::path(c->name);
    return out;
}

}  // namespace tavelin::files
