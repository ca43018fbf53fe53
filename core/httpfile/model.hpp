#pragma once

// The in-memory model of a request file. Every type is a plain value: copies are
// deep, equality is field by field in declaration order, and spans are byte
// offsets into the text of the HttpFile they came from.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/time/duration.hpp"
#include "core/util/heap_optional.hpp"

namespace tavelin::httpfile {

struct SourceSpan {
    std::uint64_t start = 0;  // inclusive
    std::uint64_t end = 0;    // exclusive

    std::uint64_t size() const noexcept { return end - start; }
    std::string_view of(std::string_view text) const noexcept { return text.substr(start, end - start); }
    friend bool operator==(const SourceSpan&, const SourceSpan&) = default;
};

enum class LineKind : std::uint8_t {
    Separator = 0,
    Blank = 1,
    Comment = 2,
    Directive = 3,
    Variable = 4,
    RequestLine = 5,
    UrlContinuation = 6,
    Header = 7,
    DisabledHeader = 8,
    Body = 9,
    ResponseHandler = 10,
    ResponseRef = 11,
    Unknown = 12,
};

std::string_view to_string(LineKind kind) noexcept;

struct Line {
    SourceSpan span;  // the whole line, line ending included
    LineKind kind = LineKind::Unknown;
    friend bool operator==(const Line&, const Line&) = default;
};

// A (name, value) text pair: a lexed header or directive, a file variable.
struct NameValue {
    std::string name;
    std::string value;
    friend bool operator==(const NameValue&, const NameValue&) = default;
};

class Method {
  public:
    enum class Kind : std::uint8_t { Get, Post, Put, Patch, Delete, Head, Options, Trace, Connect, Custom };

    Method() = default;
    Method(Kind kind) : kind_(kind) {}  // NOLINT: named methods convert implicitly

    // Exact upper-case names give the named kinds; any other token of 'A'..'Z'
    // and '-' gives Custom; anything else gives nothing.
    static std::optional<Method> parse(std::string_view token);
    static Method custom(std::string token);

    Kind kind() const noexcept { return kind_; }
    // The method as written and sent: "GET" ... "CONNECT", or the Custom token.
    std::string_view as_str() const noexcept;

    friend bool operator==(const Method&, const Method&) = default;

  private:
    Kind kind_ = Kind::Get;
    std::string token_;  // only for Custom
};

struct Header {
    std::string name;
    std::string value;
    bool disabled = false;  // written as a comment: kept in the file, never sent

    // An enabled header ("new" is a keyword, hence the trailing underscore).
    static Header new_(std::string_view name, std::string_view value);
    friend bool operator==(const Header&, const Header&) = default;
};

struct Directives {
    bool no_redirect = false;
    bool no_cookie_jar = false;
    bool no_log = false;
    std::optional<Duration> timeout;
    std::optional<Duration> connection_timeout;
    std::vector<NameValue> other;  // every other directive line, in file order
    friend bool operator==(const Directives&, const Directives&) = default;
};

// File-system paths as written in a request, compared as files::same_path does:
// by components, '/' and '\\' both separating.
bool same_path(std::string_view a, std::string_view b);

namespace part_body {
struct Text {
    std::string text;
    friend bool operator==(const Text&, const Text&) = default;
};
struct File {
    std::string path;
    friend bool operator==(const File& a, const File& b) { return same_path(a.path, b.path); }
};
}  // namespace part_body
using PartBody = std::variant<part_body::Text, part_body::File>;

struct Part {
    std::string name;
    std::optional<std::string> filename;
    std::vector<Header> headers;  // Content-Disposition itself is not kept here
    PartBody body;

    // Value of the first header named Content-Type, disabled or not.
    std::optional<std::string> content_type() const;
    friend bool operator==(const Part&, const Part&) = default;
};

namespace body {
struct None {
    friend bool operator==(const None&, const None&) = default;
};
struct Text {
    std::string text;
    friend bool operator==(const Text&, const Text&) = default;
};
struct FileRef {
    std::string path;
    bool substitute = false;  // "<@": placeholders in the file are resolved
    friend bool operator==(const FileRef& a, const FileRef& b) {
        return same_path(a.path, b.path) && a.substitute == b.substitute;
    }
};
struct Multipart {
    std::string boundary;
    std::vector<Part> parts;
    friend bool operator==(const Multipart&, const Multipart&) = default;
};
}  // namespace body
using Body = std::variant<body::None, body::Text, body::FileRef, body::Multipart>;

struct Request {
    std::optional<std::string> name;
    std::optional<std::string> title;
    Method method;
    std::string url;
    std::optional<std::string> http_version;
    std::vector<Header> headers;
    Body body;
    Directives directives;
    SourceSpan source;

    // Sets the first header of that name (case-insensitive, disabled included),
    // enabling it and keeping its spelling; appends a new header otherwise.
    void set_header(std::string_view name, std::string_view value);
    // Removes every header of that name, enabled or disabled.
    void remove_header(std::string_view name);
    // Value of the first enabled header of that name.
    std::optional<std::string> header(std::string_view name) const;
    // Equal in every field but `source`.
    bool same_content(const Request& other) const;

    friend bool operator==(const Request&, const Request&) = default;
};

struct Block {
    SourceSpan span;
    std::vector<Line> lines;  // never empty, adjacent
    // On the heap: most blocks of a file can be bare "###" lines, and a block that held a
    // request in place would cost hundreds of bytes for each of them.
    HeapOptional<Request> request;
    friend bool operator==(const Block&, const Block&) = default;
};

// A durable pointer to one request of one file: it survives edits of the file by
// finding the request again by its label.
struct RequestRef {
    std::filesystem::path file;
    std::size_t index = 0;
    std::optional<std::string> label;  // name, else title, when the reference was taken
    friend bool operator==(const RequestRef&, const RequestRef&) = default;
};

struct RequestLabel {
    std::optional<std::string> label;
    std::size_t index = 0;
    friend bool operator==(const RequestLabel&, const RequestLabel&) = default;
};

// A parsed request file. Requests are numbered from 0 over the blocks that hold
// one. Edits never change the file: they return its complete new text, in which
// every line the edit does not concern is carried over byte for byte.
//
// `text` and `blocks` are to be read, not changed in place: a file is made with
// `from_text`, which also indexes its requests by number, so that looking one up
// costs the same at the end of a file of 400,000 requests as at its start.
struct HttpFile {
    std::string text;
    std::vector<Block> blocks;

    // Keeps the text and parses it.
    static HttpFile from_text(std::string text);

    // Queries.
    std::size_t request_count() const noexcept;
    const Request* request(std::size_t n) const noexcept;
    std::optional<RequestLabel> request_label(std::size_t n) const;
    std::optional<std::size_t> resolve_request(const RequestRef& ref) const;
    // From the block's first byte to the end of its last line that is not Blank.
    std::optional<std::string> request_text(std::size_t n) const;
    // The run of Blank lines at the end of block `block` (counting every block).
    std::string trailing_blank(std::size_t block) const;
    std::vector<NameValue> variables() const;
    // "\r\n" when the first line ends so, else "\n".
    std::string_view line_ending() const noexcept;
    // Where the block's own text starts: a byte-order mark belongs to the file, not
    // to its first request, so edits keep it in front of everything.
    std::uint64_t block_start(const Block& block) const noexcept;
    // A line's text with its ending, without the file's byte-order mark.
    std::string_view line_text(const Line& line) const noexcept;

    // Edits.
    std::string insert_request(std::optional<std::size_t> after, const Request& request) const;
    std::string insert_request_text(std::optional<std::size_t> after, std::string_view request_text) const;
    std::optional<std::string> remove_request(std::size_t n) const;
    std::optional<std::string> replace_request_text(std::size_t n, std::string_view new_text) const;
    // Rewrites only the sections of request n that differ from `edited`.
    std::optional<std::string> update_request(std::size_t n, const Request& edited) const;

    friend bool operator==(const HttpFile&, const HttpFile&) = default;

  private:
    const Block* request_block(std::size_t n) const noexcept;
    std::uint64_t request_text_end(const Block& block) const noexcept;

    // Request number to position in `blocks`.
    std::vector<std::size_t> request_blocks_;
};

}  // namespace tavelin::httpfile
