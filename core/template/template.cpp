/*
 * Splits text holding {{name}} placeholders into segments and replaces the variables with values
 * from a VarContext. resolve sets up a fresh Resolver, which tokenizes the input and walks its
 * segments; a scope value is tokenized and walked in turn, so resolve_tokens and expand call each
 * other. All levels append to one output string and share the error list, the depth, the byte
 * budget and the stop flag. The output is handed out only when no error was met. placeholders does
 * its own scan, without tokenize, because it must get through malformed text.
 */
#include "core/template/template.hpp"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>

#include <fmt/format.h>

#include "core/text/whitespace.hpp"
#include "core/util/overloaded.hpp"

namespace tavelin::template_ {
namespace {

constexpr std::string_view kOpen = "{{";
constexpr std::string_view kClose = "}}";

// One resolution: the errors met, the nesting depth, and the budget that
// bounds the work whatever the file holds.
class Resolver {
  public:
    explicit Resolver(const VarContext& context) : context_(context) {}

    // Appends the resolution of `text` to `out`.
    void run(std::string_view text, std::string& out) { resolve_tokens(text, tokenize(text), out); }

    // Moves the list out, so it is meant to be called once, after run.
    std::vector<TemplateError> take_errors() { return std::move(errors_); }

  private:
    using Tokens = std::expected<std::vector<Segment>, TemplateError>;

    // What the resolution knows about one scope value. A name always finds the
    // same scope value, so "this name is being resolved" is a mark on the value;
    // and a value is tokenized once however often it is used (its errors are
    // still reported at every use).
    struct Expansion {
        Tokens tokens;
        // True only while the segments of this value are being walked. Meeting the value again in
        // that time is a cycle; using it twice side by side is not.
        bool active = false;
    };

    // A text that failed to tokenize goes out raw, but the error recorded with it makes resolve
    // drop the output anyway.
    void resolve_tokens(std::string_view text, const Tokens& tokens, std::string& out) {
        if (!tokens) {
            errors_.push_back(tokens.error());
            out += text;
            return;
        }
        for (const Segment& segment : *tokens) {
            // Checked before each segment at every level, so once a limit is hit all open levels
            // unwind without adding another error.
            if (stopped_) return;
            std::visit(Overloaded{
                           [&](const segment::Literal& literal) { out += literal.text; },
                           [&](const segment::Variable& variable) { expand(variable, out); },
                       },
                       segment);
        }
    }

    // The lookup order of VarContext::lookup, without copying scope values.
    void expand(const segment::Variable& variable, std::string& out) {
        if (const std::optional<VarRef> found = context_.lookup_scopes(variable.name)) {
            if (found->source == VarSource::Dynamic) {
                // Copied as it stands, never tokenized: a "{{" inside a dynamic value stays plain
                // text.
                if (charge(found->value.size())) out += found->value;
                return;
            }
            Expansion& expansion = expansion_of(found->value);
            if (expansion.active) {
                // With a = {{b}} and b = {{a}}, resolving {{a}} marks a, then b, and finds a still
                // marked. Nothing is appended, and the walk goes on to gather further errors.
                errors_.push_back(TemplateError{template_error::Recursive{variable.name}});
                return;
            }
            // Charged before expanding, so that values that double at each
            // level stop while the output is still small.
            if (!charge(found->value.size())) return;
            // depth_ counts the scope values open around this one, so 64 may be nested and the
            // 65th is refused.
            if (depth_ == kMaxDepth) {
                errors_.push_back(TemplateError{template_error::DepthLimit{variable.name}});
                stopped_ = true;
                return;
            }
            // The mark and the depth cover exactly the nested walk and must both be undone after
            // it, or a later use of the same value would be taken for a cycle.
            expansion.active = true;
            ++depth_;
            resolve_tokens(found->value, expansion.tokens, out);
            --depth_;
            expansion.active = false;
            return;
        }
        // Reached only when no scope has the name, so a scope variable hides a dynamic value of
        // the same name.
        if (const std::optional<std::string> value = dynamic_value(variable.name, context_.dynamic())) {
            if (charge(value->size())) out += *value;
            return;
        }
        errors_.push_back(
            TemplateError{template_error::Unknown{variable.name, Span{variable.start, variable.end}}});
    }

    bool charge(std::size_t bytes) {
        // expanded_ never exceeds kMaxExpansion, so the subtraction cannot wrap, while adding
        // bytes first could. Reaching the limit exactly is allowed.
        if (bytes > kMaxExpansion - expanded_) {
            errors_.push_back(TemplateError{template_error::SizeLimit{}});
            stopped_ = true;
            return false;
        }
        expanded_ += bytes;
        return true;
    }

    // Scope values stay put while the context lives, so their address
    // identifies them. Elements of an unordered_map keep their address too.
    Expansion& expansion_of(std::string_view value) {
        // A new entry starts with an empty segment list and is tokenized just this once. expand
        // holds the returned reference while nested expansions insert more entries.
        auto [it, inserted] = expansions_.try_emplace(value.data());
        if (inserted) it->second.tokens = tokenize(value);
        return it->second;
    }

    // Held by reference: the context must outlive the Resolver.
    const VarContext& context_;
    std::unordered_map<const char*, Expansion> expansions_;
    std::vector<TemplateError> errors_;
    std::size_t depth_ = 0;
    std::size_t expanded_ = 0;
    bool stopped_ = false;
};

}  // namespace

std::string TemplateError::message() const {
    return std::visit(
        Overloaded{
            [](const template_error::Unknown& e) { return fmt::format("unknown variable `{}`", e.name); },
            [](const template_error::Unclosed& e) {
                // fmt turns each doubled brace into one, so this prints "unclosed `{{` at byte 7"
                // for pos 7.
                return fmt::format("unclosed `{{{{` at byte {}", e.pos);
            },
            [](const template_error::Empty& e) {
                return fmt::format("empty variable name at byte {}", e.pos);
            },
            [](const template_error::Recursive& e) {
                return fmt::format("variable `{}` refers to itself (directly or indirectly)", e.name);
            },
            [](const template_error::DepthLimit& e) {
                return fmt::format("variable `{}` is nested more than {} levels deep", e.name, kMaxDepth);
            },
            [](const template_error::SizeLimit&) {
                return fmt::format("variables expand to more than {} bytes", kMaxExpansion);
            },
        },
        kind);
}

std::expected<std::vector<Segment>, TemplateError> tokenize(std::string_view text) {
    std::vector<Segment> segments;
    std::size_t literal_start = 0;
    // Emits the pending plain text up to `end`, and nothing when there is none, so no empty
    // Literal arises here. Callers move literal_start themselves.
    const auto flush_literal = [&](std::size_t end) {
        if (end <= literal_start) return;
        segments.emplace_back(segment::Literal{std::string(text.substr(literal_start, end - literal_start))});
    };
    std::size_t i = 0;
    // Only a backslash or a brace can start anything; long bodies are skipped
    // with memchr between them rather than byte by byte.
    std::size_t next_brace = text.find('{');
    std::size_t next_backslash = text.find('\\');
    while (i + 1 < text.size()) {
        // Drops the backslash and steps over three bytes, so these braces cannot open a variable:
        // "a\{{b" gives the Literals "a", "{{" and "b".
        if (text[i] == '\\' && text.substr(i + 1, 2) == kOpen) {
            flush_literal(i);
            segments.emplace_back(segment::Literal{std::string(kOpen)});
            i += 3;
            literal_start = i;
        } else if (text.substr(i, 2) == kOpen) {
            const std::size_t close = text.find(kClose, i + 2);
            if (close == std::string_view::npos)
                return std::unexpected(TemplateError{template_error::Unclosed{i}});
            const std::string_view name = text::trim(text.substr(i + 2, close - (i + 2)));
            if (name.empty()) return std::unexpected(TemplateError{template_error::Empty{i}});
            flush_literal(i);
            // For "{{ a }}" the close is found at 5, giving the name "a" with start 0 and end 7.
            segments.emplace_back(segment::Variable{std::string(name), i, close + 2});
            i = close + 2;
            literal_start = i;
        } else {
            // A cached position is searched again only once i has reached it. One that is npos
            // stays ahead of i, so a missing character is looked for just once.
            if (next_brace <= i) next_brace = text.find('{', i + 1);
            if (next_backslash <= i) next_backslash = text.find('\\', i + 1);
            i = std::min(next_brace, next_backslash);
            // Needed before the loop test, where npos + 1 would wrap to 0 and let the loop go on.
            if (i == std::string_view::npos) break;
        }
    }
    flush_literal(text.size());
    return segments;
}

std::vector<Placeholder> placeholders(std::string_view text) {
    std::vector<Placeholder> found;
    std::size_t p = 0;
    while (true) {
        const std::size_t open = text.find(kOpen, p);
        if (open == std::string_view::npos) break;
        // Same escape rule as in tokenize: the search resumes behind both braces.
        if (open > 0 && text[open - 1] == '\\') {
            p = open + 2;
            continue;
        }
        const std::size_t close = text.find(kClose, open + 2);
        if (close == std::string_view::npos) break;
        found.push_back(
            Placeholder{open, close + 2, std::string(text::trim(text.substr(open + 2, close - (open + 2))))});
        p = close + 2;
    }
    return found;
}

std::expected<std::string, std::vector<TemplateError>> resolve(const VarContext& context,
                                                               std::string_view text) {
    Resolver resolver(context);
    std::string out;
    resolver.run(text, out);
    std::vector<TemplateError> errors = resolver.take_errors();
    // One error is enough to discard the partly built text.
    if (!errors.empty()) return std::unexpected(std::move(errors));
    return out;
}

std::string resolve_or_keep(const VarContext& context, std::vector<TemplateError>& errors,
                            std::string_view text) {
    auto resolved = resolve(context, text);
    if (resolved) return std::move(*resolved);
    errors.insert(errors.end(), std::make_move_iterator(resolved.error().begin()),
                  std::make_move_iterator(resolved.error().end()));
    return std::string(text);
}

}  // namespace tavelin::template_
