/*
 * Turns a curl command line into a Request without running it or reading the files it names.
 * from_command splits the text into words, WordReader hands them out option by option, and apply
 * records each in a Collected. Only after the last word does assemble build the request, because a
 * rule such as "-H beats -A wherever it stands" needs the whole command. A failed split, another
 * program's name, a missing value or a missing URL comes back as a CurlImportError, while unknown
 * options are skipped.
 */
#include "core/import/curl/import.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/http/basic_auth.hpp"
#include "core/import/curl/words.hpp"
#include "core/import/file_name.hpp"
#include "core/text/ascii.hpp"
#include "core/text/whitespace.hpp"
#include "core/util/overloaded.hpp"

namespace tavelin::import_::curl {

namespace {

using httpfile::Header;
using httpfile::Part;
using httpfile::Request;

// assemble writes this into both the Content-Type header and the Multipart body. The two must stay
// equal, or a receiver cannot find the parts.
constexpr std::string_view multipart_boundary = "WebAppBoundary";

// Options that consume a value, including those the import then ignores. If "-o" were not listed,
// "curl -o out.txt URL" would take out.txt as the URL. The array size must match the entries: a
// larger number would add empty views, and an empty word would then count as an option with a
// value.
constexpr std::array<std::string_view, 53> value_options = {
    // Short.
    "-X", "-H", "-d", "-F", "-u", "-A", "-e", "-b", "-m", "-o", "-w", "-x", "-U", "-E", "-c", "-K", "-T",
    "-r", "-z",
    // Long.
    "--url", "--key", "--data", "--json", "--form", "--user", "--cert", "--proxy", "--retry", "--range",
    "--header", "--cookie", "--output", "--cacert", "--capath", "--config", "--request", "--referer",
    "--resolve", "--data-raw", "--max-time", "--write-out", "--time-cond", "--data-ascii", "--user-agent",
    "--proxy-user", "--cookie-jar", "--connect-to", "--max-redirs", "--data-binary", "--form-string",
    "--upload-file", "--data-urlencode", "--connect-timeout"};

bool is_ascii_letter(char c) noexcept {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Combined short options as separate words: -XPOST gives -X POST, -sL gives -s -L,
// -sXPUT gives -s -X PUT. Never empty.
std::vector<std::string> expand(const std::string& word) {
    // Bare words, a lone "-", two-character options and long options pass through whole.
    if (word.size() < 3 || !word.starts_with('-') || word.starts_with("--")) return {word};
    // Tested before the letter check, so an attached value may hold any character: -d{"a":1} gives
    // -d and {"a":1}.
    if (option_takes_value(std::string_view(word).substr(0, 2))) return {word.substr(0, 2), word.substr(2)};
    for (std::size_t i = 1; i < word.size(); ++i) {
        if (!is_ascii_letter(word[i])) return {word};
    }
    std::vector<std::string> out;
    for (std::size_t i = 1; i < word.size(); ++i) {
        out.push_back(std::string{'-', word[i]});
        if (option_takes_value(out.back())) {
            // When the option ends the word, as in -sX, its value is the next command word, which
            // next_value fetches.
            if (i + 1 < word.size()) out.push_back(word.substr(i + 1));
            break;
        }
    }
    return out;
}

// Hands out option words, expanded, and option values. A value is the next word
// exactly as written, as curl takes it: a value that merely looks like combined
// short options ("-d -abc") must not be cut up into options.
class WordReader {
  public:
    // Only a view is kept, so the words must outlive the reader.
    explicit WordReader(std::span<const std::string> words) : words_(words) {}

    // Expands one word at a time, and only when an option is due. Expanding the whole list
    // beforehand would cut up values as well.
    std::optional<std::string> next_option() {
        if (pending_pos_ == pending_.size()) {
            if (next_ >= words_.size()) return std::nullopt;
            pending_ = expand(words_[next_++]);
            pending_pos_ = 0;
        }
        // expand never returns an empty list, so there is an element to take after a refill. It is
        // moved out and the position steps past it, so it is not handed out again.
        return std::move(pending_[pending_pos_++]);
    }

    // The rest of a split word comes first: after -XPOST became -X and POST, POST is still
    // pending. For "-sX PUT" nothing is pending once -X is out, so PUT comes from the command
    // words, unexpanded. Nullopt means that the command has ended.
    std::optional<std::string> next_value() {
        if (pending_pos_ < pending_.size()) return std::move(pending_[pending_pos_++]);
        if (next_ < words_.size()) return words_[next_++];
        return std::nullopt;
    }

  private:
    std::span<const std::string> words_;
    // Index of the first word not yet taken. pending_ holds the expansion of the word last taken
    // as an option, and is used up once pending_pos_ equals its size.
    std::size_t next_ = 0;
    std::vector<std::string> pending_;
    std::size_t pending_pos_ = 0;
};

// One piece of request data. curl joins the pieces with "&", but glues a piece of
// --json to the one before it, so that JSON split over several options stays JSON.
struct Data {
    std::string text;
    // Only looked at from the second piece on, so it has no effect on the first.
    bool glued = false;
};

// What the options say, gathered while the words are read.
struct Collected {
    // Stays empty without -X; assemble then chooses from -I and the presence of a body.
    std::optional<httpfile::Method> method;
    std::optional<std::string> url;
    std::optional<std::string> http_version;
    std::vector<Header> headers;
    // Which of `headers` curl would make itself from an option (-u, -A, -e): indexes, valid
    // until the first removal.
    std::vector<std::size_t> made_by_option;
    // Names given as "-H 'Name:'", which tells curl not to send a header of its own by that name.
    std::vector<std::string> removed;
    std::vector<Data> data;
    // The path without its "@".
    std::optional<std::string> body_file;
    std::vector<Part> parts;
    bool get = false;
    bool head = false;
    httpfile::Directives directives;

    bool has_header(std::string_view name) const {
        for (const Header& h : headers) {
            if (text::equals_ignore_ascii_case(h.name, name)) return true;
        }
        return false;
    }
    void add_made_by_option(std::string name, std::string value) {
        // The size before the push is the index the new header gets. Headers are only appended
        // while words are read, which keeps the stored indexes right.
        made_by_option.push_back(headers.size());
        headers.push_back(Header::new_(std::move(name), std::move(value)));
    }
    // curl sends a header it makes from an option only when the command neither sets nor removes
    // one of that name with -H (wherever it stands), and of an option given twice only the last.
    void settle_headers_made_by_options() {
        // Headers are marked first and erased at the end, since erasing inside the loop would
        // shift the indexes still to be visited.
        std::vector<bool> dropped(headers.size(), false);
        for (const std::size_t made : made_by_option) {
            for (const std::string& name : removed) {
                if (text::equals_ignore_ascii_case(name, headers[made].name)) dropped[made] = true;
            }
            for (std::size_t other = 0; other < headers.size(); ++other) {
                if (other == made || !text::equals_ignore_ascii_case(headers[other].name, headers[made].name))
                    continue;
                // A later header of the same name wins, and so does an earlier one that is not in
                // made_by_option. For -A x -A y -H 'User-Agent: z' the indexes are 0, 1 and 2: 0
                // falls to 1, 1 falls to 2, and z stays. With -A x -A y alone, y stays, because
                // index 0 is earlier and itself made by an option.
                if (other > made || std::ranges::find(made_by_option, other) == made_by_option.end()) {
                    dropped[made] = true;
                    break;
                }
            }
        }
        std::size_t index = 0;
        // Relies on the predicate seeing each header once, front to back. The counter is captured
        // by reference, so copies of the predicate share it.
        std::erase_if(headers, [&](const Header&) { return dropped[index++]; });
        made_by_option.clear();
    }
    void remove_headers(std::string_view name) {
        std::erase_if(headers, [&](const Header& h) { return text::equals_ignore_ascii_case(h.name, name); });
    }
};

// "@file" names a file to send, except "@-" (standard input), which has no
// meaning here and is kept as text.
std::optional<std::string_view> file_reference(std::string_view value) {
    // The result points into the argument, so callers copy it into a string of their own.
    if (value.starts_with('@') && value != "@-") return value.substr(1);
    return std::nullopt;
}

void add_header(Collected& c, std::string_view value) {
    const std::size_t colon = value.find(':');
    // The colon is looked for first, so "Accept: a;" is an ordinary header, and only text without
    // a colon, such as "X-Empty;", gives a header with an empty value. Text with neither is
    // ignored without an error.
    if (colon != std::string_view::npos) {
        const std::string_view header_value = text::trim(value.substr(colon + 1));
        // "Name:" with nothing after it removes the header curl would make itself (from -u, -A, -e).
        if (header_value.empty()) {
            // Only remembered here, because the option that makes the header may still follow.
            c.removed.emplace_back(text::trim(value.substr(0, colon)));
            return;
        }
        c.headers.push_back(Header::new_(text::trim(value.substr(0, colon)), header_value));
    } else if (value.ends_with(';')) {
        c.headers.push_back(Header::new_(text::trim(value.substr(0, value.size() - 1)), ""));
    }
}

// The credentials of -u, split at the first colon as curl splits them; without a
// colon the password is empty.
std::string basic_authorization(std::string_view value) {
    // Later colons belong to the password: "user:pa:ss" gives "user" and "pa:ss".
    const std::size_t colon = value.find(':');
    if (colon == std::string_view::npos) return http::basic_authorization_value(value, "");
    return http::basic_authorization_value(value.substr(0, colon), value.substr(colon + 1));
}

std::string url_encoded_data(std::string_view value) {
    // "a b" and "=a b" both give "a%20b", while "q=a b" gives "q=a%20b". The name is copied
    // unencoded; a further "=" belongs to the value and becomes "%3D".
    const std::size_t eq = value.find('=');
    if (eq == std::string_view::npos) return percent_encode(value);
    if (eq == 0) return percent_encode(value.substr(1));
    return std::string(value.substr(0, eq)) + "=" + percent_encode(value.substr(eq + 1));
}

// Removes every quote at either end rather than one matching pair, so text made only of quotes
// becomes empty.
std::string_view strip_double_quotes(std::string_view text) {
    while (text.starts_with('"')) text.remove_prefix(1);
    while (text.ends_with('"')) text.remove_suffix(1);
    return text;
}

std::optional<Part> form_part(std::string_view value, bool literal) {
    const std::size_t eq = value.find('=');
    // Without "=" there is no part, and apply ignores the option.
    if (eq == std::string_view::npos) return std::nullopt;
    Part part;
    part.name = std::string(value.substr(0, eq));
    const std::string_view rest = value.substr(eq + 1);
    // For --form-string the value ends here: "@", "<" and ";" in it are plain text.
    if (literal) {
        part.body = httpfile::part_body::Text{std::string(rest)};
        return part;
    }
    std::size_t end = rest.find(';');
    const std::string_view content = rest.substr(0, end);
    // Both markers name a file, but only "@" also gives the part a file name, which a later
    // ";filename=" replaces.
    if (content.starts_with('<')) {
        part.body = httpfile::part_body::File{std::string(content.substr(1))};
    } else if (content.starts_with('@')) {
        part.body = httpfile::part_body::File{std::string(content.substr(1))};
        part.filename = file_name_of(content.substr(1));
    } else {
        part.body = httpfile::part_body::Text{std::string(content)};
    }
    // Reads the "key=value" pieces after the content. In "f=@a.png;type=image/png" the content is
    // "@a.png", end is 6, and the one piece "type=image/png" becomes a Content-Type header. end
    // moves on before the `continue`, so a piece without "=" cannot stall the loop.
    while (end != std::string_view::npos) {
        const std::size_t start = end + 1;
        end = rest.find(';', start);
        const std::string_view piece = rest.substr(start, end == std::string_view::npos ? end : end - start);
        const std::size_t piece_eq = piece.find('=');
        if (piece_eq == std::string_view::npos) continue;
        const std::string_view key = piece.substr(0, piece_eq);
        const std::string_view piece_value = piece.substr(piece_eq + 1);
        if (key == "type") {
            part.headers.push_back(Header::new_("Content-Type", piece_value));
        } else if (key == "filename") {
            part.filename = std::string(strip_double_quotes(piece_value));
        }
    }
    return part;
}

std::string join(const std::vector<Data>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The pieces a=1 and b=2 give "a=1&b=2", while the --json pieces {"a": and 1} give
        // {"a":1}.
        if (i > 0 && !items[i].glued) out.push_back('&');
        out.append(items[i].text);
    }
    return out;
}

std::string to_ascii_upper(std::string_view text) {
    std::string out(text);
    for (char& ch : out) {
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    return out;
}

// MissingValue is the one failure apply reports: an option that needs a value stood at the end of
// the command.
enum class Applied : std::uint8_t { Done, MissingValue };

// Applies one option word (or the URL); pulls its value from the reader.
Applied apply(Collected& c, const std::string& word, WordReader& reader) {
    // An omitted second name is empty and must not be compared, or an empty word would match each
    // test that has one name.
    const auto is = [&](std::string_view a, std::string_view b = {}) {
        return word == a || (!b.empty() && word == b);
    };

    // Options without a value.
    if (is("-G", "--get")) {
        c.get = true;
        return Applied::Done;
    }
    if (is("-I", "--head")) {
        c.head = true;
        return Applied::Done;
    }
    if (is("-k", "--insecure")) {
        c.directives.other.push_back({"insecure", ""});
        return Applied::Done;
    }
    if (is("--http1.1")) {
        c.http_version = "HTTP/1.1";
        return Applied::Done;
    }
    if (is("--http2", "--http2-prior-knowledge")) {
        c.http_version = "HTTP/2";
        return Applied::Done;
    }
    // A bare word becomes the URL only while none is set, so the first one counts; --url replaces
    // whatever is there.
    if (!option_takes_value(word)) {
        // "-L", "--location", "--compressed" and every unknown option mean nothing here.
        if ((word.empty() || word[0] != '-') && !c.url) c.url = word;
        return Applied::Done;
    }

    // Taken before the option is identified, so that an ignored option uses up its value too and
    // the reader stands at the next option.
    std::optional<std::string> value = reader.next_value();
    if (!value) return Applied::MissingValue;
    const std::string& v = *value;
    if (is("-X", "--request")) {
        c.method = httpfile::Method::parse(to_ascii_upper(v));
    } else if (is("-H", "--header")) {
        add_header(c, v);
    } else if (is("-d", "--data") || is("--data-ascii", "--data-binary")) {
        if (auto file = file_reference(v)) {
            c.body_file = std::string(*file);
        } else {
            c.data.push_back({v});
        }
    } else if (is("--data-raw")) {
        // There is no file_reference test here: "@x" after --data-raw is the text itself.
        c.data.push_back({v});
    } else if (is("--data-urlencode")) {
        c.data.push_back({url_encoded_data(v)});
    } else if (is("--json")) {
        // curl reads "--json @file" from the file, as it does for --data.
        if (auto file = file_reference(v)) {
            c.body_file = std::string(*file);
        } else {
            c.data.push_back({v, true});
        }
        // A repeated --json finds both headers in place and adds none.
        if (!c.has_header("Content-Type"))
            c.headers.push_back(Header::new_("Content-Type", "application/json"));
        if (!c.has_header("Accept")) c.headers.push_back(Header::new_("Accept", "application/json"));
    } else if (is("-F", "--form") || is("--form-string")) {
        if (auto part = form_part(v, word == "--form-string")) c.parts.push_back(std::move(*part));
    } else if (is("-u", "--user")) {
        // Recorded as made by an option, like -A and -e below, so that an -H of the same name can
        // still win or remove it.
        c.add_made_by_option("Authorization", basic_authorization(v));
    } else if (is("-A", "--user-agent")) {
        c.add_made_by_option("User-Agent", v);
    } else if (is("-e", "--referer")) {
        c.add_made_by_option("Referer", v);
    } else if (is("-b", "--cookie")) {
        // Without "=" the value names a cookie file, which is not read.
        if (v.find('=') != std::string::npos) c.headers.push_back(Header::new_("Cookie", v));
    } else if (is("--url")) {
        c.url = v;
    } else if (is("-m", "--max-time")) {
        // A number that parse_seconds cannot read leaves the timeout unset and does not fail the
        // import.
        c.directives.timeout = parse_seconds(v);
    } else if (is("--connect-timeout")) {
        c.directives.connection_timeout = parse_seconds(v);
    }
    // Any other value-taking option (output, proxy, certificates...) is skipped with its value.
    return Applied::Done;
}

Request assemble(Collected c) {
    // Must come before any removal, because it works with indexes into the headers. The caller has
    // already made sure that c.url is set, which the code below depends on.
    c.settle_headers_made_by_options();
    // A request without this header lets the transport ask for the encodings it can decode.
    c.remove_headers("Accept-Encoding");
    const bool has_content_type = c.has_header("Content-Type");
    // With -G the data moves into the query: "/p?a=1" with the pieces b=2 and c=3 becomes
    // "/p?a=1&b=2&c=3". Clearing the data keeps it from also becoming a text body, which would
    // turn the method into POST.
    if (c.get && !c.data.empty()) {
        c.url->append(c.url->find('?') == std::string::npos ? "?" : "&");
        c.url->append(join(c.data));
        c.data.clear();
    }

    httpfile::Body body = httpfile::body::None{};
    // Form parts take precedence over a body file, and a body file over inline data.
    if (!c.parts.empty()) {
        // A type given in the command could name a different boundary from the one the body is
        // written with.
        c.remove_headers("Content-Type");
        c.headers.push_back(Header::new_(
            "Content-Type", fmt::format("multipart/form-data; boundary={}", multipart_boundary)));
        body = httpfile::body::Multipart{std::string(multipart_boundary), std::move(c.parts)};
    } else if (c.body_file) {
        // With false the writer uses the plain "< path" form instead of "<@ path".
        body = httpfile::body::FileRef{std::move(*c.body_file), false};
    } else if (!c.data.empty()) {
        // -d '' stores one empty piece, so `data` is not empty and the result is still a POST with
        // an empty text body.
        body = httpfile::body::Text{join(c.data)};
        if (!has_content_type) {
            c.headers.push_back(Header::new_("Content-Type", "application/x-www-form-urlencoded"));
        }
    }

    httpfile::Method method = httpfile::Method::Kind::Get;
    // -X wins over -I, and -I over the POST that a body implies; Get remains when none of them
    // applies.
    if (c.method) {
        method = std::move(*c.method);
    } else if (c.head) {
        method = httpfile::Method::Kind::Head;
    } else if (!std::holds_alternative<httpfile::body::None>(body)) {
        method = httpfile::Method::Kind::Post;
    }

    Request request;
    request.method = std::move(method);
    request.url = std::move(*c.url);
    request.http_version = std::move(c.http_version);
    request.headers = std::move(c.headers);
    request.body = std::move(body);
    request.directives = std::move(c.directives);
    return request;
}

// Whether a number that from_chars found out of range is too small (rather than
// too large) for a double: the power of ten of its first significant digit.
bool is_underflow(std::string_view number) {
    // Expects a number that from_chars has matched in full, so the exponent holds digits only
    // after its sign.
    if (number.starts_with('-') || number.starts_with('+')) number.remove_prefix(1);
    const std::size_t e = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, e);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = number.substr(e + 1);
        const bool negative = digits.starts_with('-');
        if (digits.starts_with('-') || digits.starts_with('+')) digits.remove_prefix(1);
        for (const char d : digits) {
            // The cap stops growth before long long can overflow: the value stays below 10^13
            // however many digits follow.
            if (exponent < 1'000'000'000'000LL) exponent = exponent * 10 + (d - '0');
        }
        if (negative) exponent = -exponent;
    }
    const std::size_t point = mantissa.find('.');
    const std::size_t integer_digits = point == std::string_view::npos ? mantissa.size() : point;
    const std::size_t first = mantissa.find_first_of("123456789");
    // No digit other than zero means that the number is zero, which counts as too small.
    if (first == std::string_view::npos) return true;
    // Power of ten of the first significant digit: 2 for "123" and -3 for "0.001". So "1e-400"
    // gives 0 - 400, an underflow, and "0.001e400" gives -3 + 400, which is too large.
    const long long position = first < integer_digits ? static_cast<long long>(integer_digits - first) - 1
                                                      : -static_cast<long long>(first - integer_digits);
    return position + exponent < 0;
}

// round(fraction * 1e9) exactly, ties to even; fraction is in [0, 1).
std::uint64_t round_nanos(double fraction) {
    // Integer arithmetic rounds only once. Multiplying the double by 1e9 would round the product
    // first and could turn a near tie into a tie.
    __extension__ using u128 = unsigned __int128;
    if (fraction == 0.0) return 0;
    int exp = 0;
    const double m = std::frexp(fraction, &exp);  // fraction = m * 2^exp, m in [0.5, 1)
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(m, 53));
    const int shift = 53 - exp;  // fraction = mantissa / 2^shift, shift >= 54
    const u128 scaled = static_cast<u128>(mantissa) * 1'000'000'000U;
    // Also needed because shifting a 128-bit value by 128 or more is undefined.
    if (shift >= 128) return 0;  // scaled < 2^83, so the value is far below one half
    const u128 quotient = scaled >> shift;
    const u128 remainder = scaled & ((static_cast<u128>(1) << shift) - 1);
    const u128 half = static_cast<u128>(1) << (shift - 1);
    std::uint64_t nanos = static_cast<std::uint64_t>(quotient);
    // 2^-10 s is 976562.5 ns, an exact tie, and stays at the even 976562; three times that is
    // 2929687.5 and goes up to 2929688. A fraction just below 1 can round up to 1000000000, which
    // the caller has to carry.
    if (remainder > half || (remainder == half && (nanos & 1U) != 0)) ++nanos;
    return nanos;
}

}  // namespace

std::string CurlImportError::message() const {
    // std::visit does not compile unless each kind of error has a lambda here.
    return std::visit(
        Overloaded{
            [](const curl_import_error::NotCurl&) { return std::string("not a curl command"); },
            [](const curl_import_error::Tokenize& e) {
                return fmt::format("could not split the command into words: {}", e.text);
            },
            [](const curl_import_error::MissingValue& e) {
                return fmt::format("option {} needs a value", e.option);
            },
            [](const curl_import_error::NoUrl&) { return std::string("no URL in the command"); },
        },
        kind);
}

// Matches exactly, including case, as -x and -X are different options. expand and apply both ask
// here, so a value that expand splits off is one that apply will fetch.
bool option_takes_value(std::string_view word) noexcept {
    for (const std::string_view option : value_options) {
        if (option == word) return true;
    }
    return false;
}

bool looks_like_curl(std::string_view text) noexcept {
    const std::string_view rest = text::trim_start(text);
    // The character after the name keeps words such as "curly" out. This only looks at the start
    // of the text; from_command makes the full check.
    return rest.starts_with("curl ") || rest.starts_with("curl.exe ") || rest.starts_with("curl\n");
}

std::string percent_encode(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Unsigned, because a negative char would give a negative index into hex. Encoding goes
        // byte by byte: a blank becomes "%20", and the two UTF-8 bytes C3 A9 become "%C3%A9".
        const auto byte = static_cast<unsigned char>(ch);
        if (is_ascii_letter(ch) || (ch >= '0' && ch <= '9') || ch == '-' || ch == '.' || ch == '_' ||
            ch == '~') {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(hex[byte >> 4U]);
            out.push_back(hex[byte & 0x0FU]);
        }
    }
    return out;
}

std::optional<Duration> parse_seconds(std::string_view text) noexcept {
    // from_chars reads what strtod reads, without locale, white space or a "+".
    std::string_view number = text;
    if (number.starts_with('+')) {
        number.remove_prefix(1);
        // Only one sign is allowed; without this test "+-0" would pass as zero.
        if (number.starts_with('-') || number.starts_with('+')) return std::nullopt;
    }
    double seconds = 0;
    const auto [end, ec] =
        std::from_chars(number.data(), number.data() + number.size(), seconds, std::chars_format::general);
    // The whole text has to be the number, so "5s" is refused. is_underflow below relies on this
    // having been checked.
    if (end != number.data() + number.size() || number.empty()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // from_chars reports too small and too large alike; the first is taken as zero, the second
        // refused.
        if (!is_underflow(number)) return std::nullopt;
        seconds = 0;
    } else if (ec != std::errc()) {
        return std::nullopt;
    }
    constexpr double two_to_64 = 18446744073709551616.0;
    // Converting 2^64 or more to a 64-bit integer is undefined, so the limit itself is excluded.
    if (std::isnan(seconds) || seconds < 0 || seconds >= two_to_64) return std::nullopt;  // also infinities
    const double whole = std::floor(seconds);
    Duration duration{static_cast<std::uint64_t>(whole), 0};
    const std::uint64_t nanos = round_nanos(seconds - whole);
    // "1.9999999999" has a fraction that rounds to a full second, so it becomes 2 s and 0 ns, and
    // nanos stays below one second. The increment cannot overflow, since a double with a
    // fractional part is below 2^53.
    if (nanos == 1'000'000'000U) {
        ++duration.secs;
    } else {
        duration.nanos = static_cast<std::uint32_t>(nanos);
    }
    return duration;
}

std::expected<Request, CurlImportError> from_command(std::string_view command) {
    auto words = split_words(command);
    if (!words)
        return std::unexpected(
            CurlImportError{curl_import_error::Tokenize{std::string(words.error().message())}});
    // The test for an empty list comes first, since both the lookup of word 0 and the subspan(1)
    // below need at least one word.
    if (words->empty() || ((*words)[0] != "curl" && (*words)[0] != "curl.exe")) {
        return std::unexpected(CurlImportError{curl_import_error::NotCurl{}});
    }

    Collected collected;
    WordReader reader(std::span<const std::string>(*words).subspan(1));
    while (std::optional<std::string> word = reader.next_option()) {
        if (apply(collected, *word, reader) == Applied::MissingValue) {
            return std::unexpected(CurlImportError{curl_import_error::MissingValue{std::move(*word)}});
        }
    }
    // assemble dereferences the URL without a test of its own, so this check has to stand before
    // it.
    if (!collected.url) return std::unexpected(CurlImportError{curl_import_error::NoUrl{}});
    return assemble(std::move(collected));
}

}  // namespace tavelin::import_::curl
