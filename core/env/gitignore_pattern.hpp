#pragma once

// The lines of a ".gitignore" file and the paths they cover, read the way git reads them:
// one leading "/" or any inner "/" anchors a pattern to the folder of its file, a trailing
// "/" limits it to folders, "!" negates, "\" escapes, "*", "?" and "[...]" stay within one
// path component, and "**" between slashes spans any number of them. Pure; any thread.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavelin::env {

struct GitignorePattern {
    std::string glob;           // without "!", the trailing "/" and the leading "/"
    bool negation = false;      // "!": a match brings the path back
    bool folders_only = false;  // a trailing "/"
    bool anchored = false;      // a "/" anywhere but at the end: matched against the whole path
                                // below the file's folder, else against the last component
    friend bool operator==(const GitignorePattern&, const GitignorePattern&) = default;
};

// The patterns of one ".gitignore" text in file order. Bytes need not be UTF-8.
std::vector<GitignorePattern> parse_gitignore(std::string_view text);

// Whether `pattern` covers `path`: components joined with "/", relative to the folder of the
// ".gitignore" that holds the pattern. Where releases of git disagree (a "**" right after
// literal text), a line that ignores covers the fewer paths and a negation the more.
bool gitignore_covers(const GitignorePattern& pattern, std::string_view path, bool is_folder);

// The last pattern of `patterns` that covers `path` decides: true when it ignores the path,
// false when it is a negation; nothing when none covers it.
std::optional<bool> gitignore_decision(std::span<const GitignorePattern> patterns, std::string_view path,
                                       bool is_folder);

}  // namespace tavelin::env
