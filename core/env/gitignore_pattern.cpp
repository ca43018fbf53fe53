#include "core/env/gitignore_pattern.hpp"

#include <cstddef>
#include <unordered_map>

namespace tavelin::env {
namespace {

// Outcomes of one match attempt. The two aborts stop the callers' retries early: once the
// text has run out nothing later can match, and a "*" stuck at a "/" can only be helped by
// an enclosing "**".
enum class Wild { Match, NoMatch, AbortAll, AbortToDoubleStar };

bool is_glob_special(unsigned char c) {
    return c == '*' || c == '?' || c == '[' || c == '\\';
}

// The character classes git knows, ASCII only as in git; an unknown name is no pattern.
std::optional<bool> in_named_class(std::string_view name, unsigned char c) {
    const bool upper = c >= 'A' && c <= 'Z';
    const bool lower = c >= 'a' && c <= 'z';
    const bool digit = c >= '0' && c <= '9';
    const bool alpha = upper || lower;
    const bool print = c >= 0x20 && c <= 0x7e;
    if (name == "alnum") return alpha || digit;
    if (name == "alpha") return alpha;
    if (name == "blank") return c == ' ' || c == '\t';
    if (name == "cntrl") return c < 0x20 || c == 0x7f;
    if (name == "digit") return digit;
    if (name == "graph") return print && c != ' ';
    if (name == "lower") return lower;
    if (name == "print") return print;
    if (name == "punct") return print && c != ' ' && !alpha && !digit;
    if (name == "space") return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (name == "upper") return upper;
    if (name == "xdigit") return digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    return std::nullopt;
}

// git's wildmatch with its path rule: "*", "?" and classes never match "/"; "**" matches
// across slashes only as a whole component ("**/", "/**/", "/**" or the whole pattern).
// A pattern that begins here counts as beginning a component, as in git, which matters for
// the rest after a literal prefix.
class WildMatch {
  public:
    WildMatch(std::string_view pattern, std::string_view text) : pattern_(pattern), text_(text) {}

    // Each place in the pattern and the text is tried once: a line of many "**/" would
    // otherwise try every way of spreading the path's folders over them.
    Wild run(std::size_t p, std::size_t t) {
        const std::size_t key = p * (text_.size() + 1) + t;
        if (const auto known = tried_.find(key); known != tried_.end()) return known->second;
        const Wild result = run_uncached(p, t);
        tried_.emplace(key, result);
        return result;
    }

  private:
    Wild run_uncached(std::size_t p, std::size_t t) {
        const std::size_t start = p;
        for (; p < pattern_.size(); ++p, ++t) {
            unsigned char pc = at_pattern(p);
            const unsigned char tc = at_text(t);
            if (t == text_.size() && pc != '*') return Wild::AbortAll;
            switch (pc) {
                case '\\':
                    // A backslash at the very end stands for nothing that a text can hold.
                    pc = at_pattern(++p);
                    if (p >= pattern_.size()) return Wild::NoMatch;
                    if (tc != pc) return Wild::NoMatch;
                    continue;
                default:
                    if (tc != pc) return Wild::NoMatch;
                    continue;
                case '?':
                    if (tc == '/') return Wild::NoMatch;
                    continue;
                case '*': {
                    const Star star = read_star(start, p);
                    p = star.next;
                    if (star.component && p < pattern_.size() && pattern_[p] == '/' &&
                        run(p + 1, t) == Wild::Match)
                        return Wild::Match;  // "**/" standing for no folder at all
                    if (p == pattern_.size()) {
                        if (!star.component && text_.find('/', t) != std::string_view::npos)
                            return Wild::AbortToDoubleStar;
                        return Wild::Match;
                    }
                    if (!star.component && pattern_[p] == '/') {
                        // One "*" and a "/": the rest of this component, then the slash.
                        const std::size_t slash = text_.find('/', t);
                        if (slash == std::string_view::npos) return Wild::NoMatch;
                        t = slash;
                        break;
                    }
                    return after_star(p, t, star.component);
                }
                case '[': {
                    const std::optional<std::size_t> end = match_class(p, tc);
                    if (!end) return Wild::AbortAll;
                    if (*end == npos) return Wild::NoMatch;
                    p = *end;
                    continue;
                }
            }
        }
        return t == text_.size() ? Wild::Match : Wild::NoMatch;
    }

    static constexpr std::size_t npos = std::string_view::npos;

    struct Star {
        std::size_t next;  // the pattern index after the run of stars
        bool component;    // "**" as a whole component: matches across slashes
    };

    unsigned char at_pattern(std::size_t i) const {
        return i < pattern_.size() ? static_cast<unsigned char>(pattern_[i]) : 0;
    }
    unsigned char at_text(std::size_t i) const {
        return i < text_.size() ? static_cast<unsigned char>(text_[i]) : 0;
    }

    Star read_star(std::size_t start, std::size_t p) const {
        const std::size_t first = p;
        ++p;
        if (at_pattern(p) != '*' || p >= pattern_.size()) return {p, false};
        while (p < pattern_.size() && pattern_[p] == '*') ++p;
        const bool begins = first == start || pattern_[first - 1] == '/';
        const bool ends = p == pattern_.size() || pattern_[p] == '/' ||
                          (pattern_[p] == '\\' && p + 1 < pattern_.size() && pattern_[p + 1] == '/');
        return {p, begins && ends};
    }

    // A star followed by more pattern at p: try each place in the text where the rest may start.
    Wild after_star(std::size_t p, std::size_t t, bool across_slashes) {
        while (t < text_.size()) {
            if (!is_glob_special(at_pattern(p))) {
                // A literal next: skip ahead to where it occurs, within this component
                // unless the star spans slashes.
                const unsigned char want = at_pattern(p);
                while (t < text_.size() && (across_slashes || text_[t] != '/')) {
                    if (static_cast<unsigned char>(text_[t]) == want) break;
                    ++t;
                }
                if (at_text(t) != want || t == text_.size()) return Wild::NoMatch;
            }
            const Wild matched = run(p, t);
            if (matched != Wild::NoMatch) {
                if (!across_slashes || matched != Wild::AbortToDoubleStar) return matched;
            } else if (!across_slashes && text_[t] == '/') {
                return Wild::AbortToDoubleStar;
            }
            ++t;
        }
        return Wild::AbortAll;
    }

    // The class that opens at p ("["), tested against c: the index of its closing "]" when
    // c is in it, npos when it is not, nothing when the class is malformed (no pattern).
    std::optional<std::size_t> match_class(std::size_t p, unsigned char c) const {
        unsigned char pc = at_pattern(++p);
        if (pc == '^') pc = '!';
        const bool negated = pc == '!';
        if (negated) pc = at_pattern(++p);
        unsigned char previous = 0;
        bool matched = false;
        do {
            if (p >= pattern_.size()) return std::nullopt;
            if (pc == '\\') {
                pc = at_pattern(++p);
                if (p >= pattern_.size()) return std::nullopt;
                if (c == pc) matched = true;
            } else if (pc == '-' && previous != 0 && p + 1 < pattern_.size() && pattern_[p + 1] != ']') {
                pc = at_pattern(++p);
                if (pc == '\\') {
                    pc = at_pattern(++p);
                    if (p >= pattern_.size()) return std::nullopt;
                }
                if (c <= pc && c >= previous) matched = true;
                pc = 0;  // a range cannot start another range
            } else if (pc == '[' && at_pattern(p + 1) == ':') {
                const std::size_t name_start = p + 2;
                std::size_t close = name_start;
                while (close < pattern_.size() && pattern_[close] != ']') ++close;
                if (close >= pattern_.size()) return std::nullopt;
                if (close == name_start || pattern_[close - 1] != ':') {
                    // Not "[:name:]": the "[" is an ordinary member.
                    if (c == '[') matched = true;
                } else {
                    const std::optional<bool> in =
                        in_named_class(pattern_.substr(name_start, close - 1 - name_start), c);
                    if (!in) return std::nullopt;
                    if (*in) matched = true;
                    p = close;
                    pc = 0;
                }
            } else if (c == pc) {
                matched = true;
            }
            previous = pc;
            pc = at_pattern(++p);
        } while (pc != ']');
        if (matched == negated || c == '/') return npos;
        return p;
    }

    std::string_view pattern_;
    std::string_view text_;
    std::unordered_map<std::size_t, Wild> tried_;  // by p * (text size + 1) + t
};

bool wildmatch(std::string_view pattern, std::string_view text) {
    return WildMatch(pattern, text).run(0, 0) == Wild::Match;
}

// git drops blanks at the end of a line unless a backslash escapes them; tabs stay.
std::string_view trim_trailing_blanks(std::string_view line) {
    std::size_t keep = line.size();
    bool in_blanks = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == ' ') {
            if (!in_blanks) keep = i;
            in_blanks = true;
            continue;
        }
        if (line[i] == '\\' && ++i == line.size()) return line;
        in_blanks = false;
        keep = line.size();
    }
    return line.substr(0, in_blanks ? keep : line.size());
}

std::optional<GitignorePattern> parse_line(std::string_view line) {
    if (line.empty() || line.front() == '#') return std::nullopt;
    if (line.back() == '\r') line.remove_suffix(1);
    // git reads each line as a C string.
    line = line.substr(0, line.find('\0'));
    line = trim_trailing_blanks(line);
    GitignorePattern pattern;
    if (line.starts_with('!')) {
        pattern.negation = true;
        line.remove_prefix(1);
    }
    if (line.ends_with('/')) {
        pattern.folders_only = true;
        line.remove_suffix(1);
    }
    pattern.anchored = line.find('/') != std::string_view::npos;
    if (pattern.anchored && line.starts_with('/')) line.remove_prefix(1);
    if (line.empty()) return std::nullopt;  // matches nothing
    pattern.glob = std::string(line);
    return pattern;
}

}  // namespace

std::vector<GitignorePattern> parse_gitignore(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<GitignorePattern> patterns;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (auto pattern = parse_line(text.substr(0, end))) patterns.push_back(std::move(*pattern));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return patterns;
}

bool gitignore_covers(const GitignorePattern& pattern, std::string_view path, bool is_folder) {
    if (pattern.folders_only && !is_folder) return false;
    if (!pattern.anchored) {
        const std::size_t slash = path.rfind('/');
        return wildmatch(pattern.glob, slash == std::string_view::npos ? path : path.substr(slash + 1));
    }
    // git releases differ on a "**" right after the literal start of a pattern ("a**/b"):
    // older ones match the rest as a pattern of its own, so that the "**" spans folders;
    // newer ones read it as one "*". A line that ignores is read the narrow way and a
    // negation the wide way, so that the file is never called ignored where a release of
    // git would commit it.
    if (!pattern.negation) return wildmatch(pattern.glob, path);
    const std::string_view glob = pattern.glob;
    std::size_t literal = 0;
    while (literal < glob.size() && !is_glob_special(static_cast<unsigned char>(glob[literal]))) ++literal;
    if (literal > path.size() || glob.substr(0, literal) != path.substr(0, literal)) return false;
    if (literal == glob.size()) return literal == path.size();
    return wildmatch(glob.substr(literal), path.substr(literal));
}

std::optional<bool> gitignore_decision(std::span<const GitignorePattern> patterns, std::string_view path,
                                       bool is_folder) {
    for (auto it = patterns.rbegin(); it != patterns.rend(); ++it) {
        if (gitignore_covers(*it, path, is_folder)) return !it->negation;
    }
    return std::nullopt;
}

}  // namespace tavelin::env
