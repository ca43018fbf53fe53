#pragma once

// Paths compared as names, never as plain text, so that the forms a user or a
// file may write for one place agree on every platform: "/" and "\" both
// separate, repeated and trailing separators do not count, a "." other than a
// leading one does not count, and a drive letter ("C:") or a share
// ("\\server\share") is one component. A drive letter compares without regard to
// case; every other name compares exactly, byte for byte. ".." is a name like any
// other: nothing here touches the file system or resolves links. Pure; any thread.

#include <compare>
#include <concepts>
#include <filesystem>
#include <optional>
#include <string_view>

namespace tavelin::files {

// Overloads for path objects take exactly std::filesystem::path, so that a
// std::string or a literal goes to the text form instead of being ambiguous.
template <class P>
concept PathObject = std::same_as<P, std::filesystem::path>;

bool same_path(std::string_view a, std::string_view b) noexcept;
template <PathObject P>
bool same_path(const P& a, const P& b) noexcept {
    return same_path(std::string_view(a.native()), std::string_view(b.native()));
}

// True when the components of `root` are the first components of `path`; a path
// lies in itself. "C:\api2\x" does not lie in "C:\api".
bool lies_in(std::string_view path, std::string_view root) noexcept;
template <PathObject P>
bool lies_in(const P& path, const P& root) noexcept {
    return lies_in(std::string_view(path.native()), std::string_view(root.native()));
}

// A total order, component by component, consistent with same_path; a path
// sorts right before everything that lies in it, so those form one run.
std::weak_ordering compare_paths(std::string_view a, std::string_view b) noexcept;
template <PathObject P>
std::weak_ordering compare_paths(const P& a, const P& b) noexcept {
    return compare_paths(std::string_view(a.native()), std::string_view(b.native()));
}

// The folder that holds `path`: its text up to the end of the component before the
// last. None when the path is only a root, a drive or a share, or a single relative
// name. "C:\api\x.http" gives "C:\api"; "/srv" gives "/".
std::optional<std::string_view> parent(std::string_view path) noexcept;
template <PathObject P>
std::optional<P> parent(const P& path) {
    const std::optional<std::string_view> text = parent(std::string_view(path.native()));
    if (!text) return std::nullopt;
    return P(*text);
}

// The components of `path` after those of `root`, joined with this platform's
// separator (empty for the root itself); none when the path does not lie in the root.
std::optional<std::filesystem::path> relative(std::string_view path, std::string_view root);
template <PathObject P>
std::optional<P> relative(const P& path, const P& root) {
    return relative(std::string_view(path.native()), std::string_view(root.native()));
}

// The comparator of every map keyed by paths.
struct PathLess {
    bool operator()(const std::filesystem::path& a, const std::filesystem::path& b) const noexcept {
        return compare_paths(a, b) < 0;
    }
};

}  // namespace tavelin::files
