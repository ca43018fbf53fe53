/*
 * Turns actions, effects, settings, history entries and dialogs into debug text, masking fields
 * marked secret and shrinking large contents to their size. A debug_text overload hands an empty
 * string to write, which picks a form by the value's static type and appends to it. Containers
 * recurse into write, records with a field list go to write_described, and core types go to a
 * write_core overload, which usually comes back to write for its fields. What is hidden is settled
 * where a field is written, by the Style given there or by the field type's own writer.
 */
#include "app/model/debug_text.hpp"

#include <expected>
#include <map>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "app/model/quote.hpp"
#include "app/model/redact.hpp"
#include "core/json/json.hpp"

namespace tavelin::app {

namespace {

using describe::Style;

// These traits let write recognise the instances of a standard template at compile time.
// Comparator and allocator are parameters of the map and vector matches, so a map ordered by
// files::PathLess, such as FileMap, is still taken as a map.
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class T>
struct IsPair : std::false_type {};
template <class A, class B>
struct IsPair<std::pair<A, B>> : std::true_type {};
template <class T>
struct IsVariant : std::false_type {};
template <class... Ts>
struct IsVariant<std::variant<Ts...>> : std::true_type {};
template <class T>
struct IsExpected : std::false_type {};
template <class T, class E>
struct IsExpected<std::expected<T, E>> : std::true_type {};

// The form has no quotes, so a size cannot be mistaken for a text that happens to read the same.
void write_size(std::string& out, std::size_t bytes) {
    out += fmt::format("<{} bytes>", bytes);
}

// Redaction runs on the raw text and quoting comes last, so the redact functions never meet
// escapes added here. Secret ignores the text altogether: an empty value and a long one both give
// the bare marker, which tells nothing of the length.
void write_text(std::string& out, std::string_view text, Style style) {
    switch (style) {
        case Style::Plain:
            debug::append_quoted(out, text);
            return;
        case Style::Secret:
            out += redact::marker;
            return;
        case Style::Url:
            debug::append_quoted(out, redact::url(text));
            return;
        case Style::RequestText:
            debug::append_quoted(out, redact::request_text(text));
            return;
        case Style::UrlOrCurl:
            debug::append_quoted(out, redact::url_or_curl(text));
            return;
        case Style::Size:
            write_size(out, text.size());
            return;
    }
}

// "1.0", "1.25": the shortest form that reads back, with ".0" when integral.
void write_float(std::string& out, double value) {
    // A value of 1 formats as "1" and gains ".0", and -3 becomes "-3.0". A text with a point, an
    // exponent or letters, such as "0.5", "1e+20" or "inf", holds a character outside the searched
    // set and stays as it is.
    std::string text = fmt::format("{}", value);
    if (text.find_first_not_of("-0123456789") == std::string::npos) text += ".0";
    out += text;
}

// Types of the core, which carry no field list of their own. Declared here so that
// the generic writer below finds them.
void write_core(std::string& out, const httpfile::Method& method);
void write_core(std::string& out, const httpfile::Header& header);
void write_core(std::string& out, const httpfile::NameValue& header);
void write_core(std::string& out, const httpfile::Part& part);
void write_core(std::string& out, const httpfile::HttpFile& file);
void write_core(std::string& out, const httpfile::body::None& body);
void write_core(std::string& out, const httpfile::body::Text& body);
void write_core(std::string& out, const httpfile::body::FileRef& body);
void write_core(std::string& out, const httpfile::body::Multipart& body);
void write_core(std::string& out, const httpfile::part_body::Text& body);
void write_core(std::string& out, const httpfile::part_body::File& body);
void write_core(std::string& out, const params::Param& param);
void write_core(std::string& out, const folder::AuthHeader& header);
void write_core(std::string& out, const folder::request_auth_state::Own& auth);
void write_core(std::string& out, const folder::request_auth_state::NoAuth& auth);
void write_core(std::string& out, const folder::request_auth_state::Inherit& auth);
void write_core(std::string& out, const folder::folder_auth_mode::Inherit& mode);
void write_core(std::string& out, const folder::folder_auth_mode::None& mode);
void write_core(std::string& out, const folder::folder_auth_mode::Header& mode);
void write_core(std::string& out, const folder::FolderSettings& settings);
void write_core(std::string& out, const collection::Collection& collection);
void write_core(std::string& out, const collection::TreeNode& node);
void write_core(std::string& out, const env::Environments& environments);
void write_core(std::string& out, const Duration& duration);
void write_core(std::string& out, const http::Timings& timings);
void write_core(std::string& out, const http::Response& response);
void write_core(std::string& out, const http::response_body::InMemory& body);
void write_core(std::string& out, const http::response_body::TempFile& body);
void write_core(std::string& out, const http::TransportError& error);
void write_core(std::string& out, const http::TransportRequest& request);
void write_core(std::string& out, const http::TransportOptions& options);
void write_core(std::string& out, const http::proxy::System& proxy);
void write_core(std::string& out, const http::proxy::None& proxy);
void write_core(std::string& out, const http::proxy::Manual& proxy);
void write_core(std::string& out, const http::transport_body::None& body);
void write_core(std::string& out, const http::transport_body::Bytes& body);
void write_core(std::string& out, const http::transport_body::File& body);
void write_core(std::string& out, const http::transport_body::Multipart& body);
void write_core(std::string& out, const http::TransportPart& part);
void write_core(std::string& out, const http::part_data::Bytes& data);
void write_core(std::string& out, const http::part_data::File& data);
void write_core(std::string& out, const cancel::CancelToken& token);
void write_core(std::string& out, const TextLines& lines);
void write_core(std::string& out, const SharedBytes& bytes);
void write_core(std::string& out, const FileOp& op);

// Declared ahead of write because the two call each other: a record's fields go back through
// write, and may be records themselves.
template <describe::Described T>
void write_described(std::string& out, const T& record);

// `style` reaches the texts inside optionals and lists; nested records use their own.
template <class T>
void write(std::string& out, const T& value, Style style = Style::Plain) {
    // The first matching branch wins, so a type with a field list is caught before the write_core
    // fallback. The branches are chosen at compile time, and those not taken are not instantiated
    // for T, which is what lets one body hold code that would not compile for other types.
    if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_integral_v<T>) {
        out += fmt::format("{}", value);
    } else if constexpr (std::is_floating_point_v<T>) {
        write_float(out, static_cast<double>(value));
    } else if constexpr (std::is_same_v<T, std::string>) {
        // This is the one branch where the style changes the output. Numbers, paths and enums
        // ignore it, so marking such a field Secret would not hide it.
        write_text(out, value, style);
    } else if constexpr (std::is_same_v<T, std::filesystem::path>) {
        debug::append_quoted(out, value.native());
    } else if constexpr (std::is_enum_v<T>) {
        out += debug_name(value);
    } else if constexpr (IsOptional<T>::value) {
        // The style covers the content and not the presence: an absent secret gives None, a
        // present one Some( ) around the marker.
        if (!value) {
            out += "None";
            return;
        }
        out += "Some(";
        write(out, *value, style);
        out += ')';
    } else if constexpr (IsVector<T>::value) {
        out += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i > 0) out += ", ";
            write(out, value[i], style);
        }
        out += ']';
    } else if constexpr (IsMap<T>::value) {
        out += '{';
        bool first = true;
        // Entries come in the map's own order. Keys and items are written without the caller's
        // style, so anything to be hidden in a map must be hidden by the item type's own writer,
        // as HttpFile does with its text.
        for (const auto& [key, item] : value) {
            if (!first) out += ", ";
            first = false;
            write(out, key);
            out += ": ";
            write(out, item);
        }
        out += '}';
    } else if constexpr (IsPair<T>::value) {
        out += '(';
        // The style stops here as well. A pair of a RequestRef and an optional AuthHeader still
        // masks the header's value, because the AuthHeader overload sets Secret itself.
        write(out, value.first);
        out += ", ";
        write(out, value.second);
        out += ')';
    } else if constexpr (IsVariant<T>::value) {
        // No wrapper is written for the variant: the alternative's own name tells which case it
        // holds. The style is passed on, so a text alternative is still masked.
        std::visit([&](const auto& alternative) { write(out, alternative, style); }, value);
    } else if constexpr (IsExpected<T>::value) {
        // Both sides start again with the plain style, so a secret in a result or an error needs a
        // type that masks itself.
        if (value) {
            out += "Ok(";
            write(out, *value);
        } else {
            out += "Err(";
            write(out, value.error());
        }
        out += ')';
    } else if constexpr (describe::Described<T>) {
        write_described(out, value);
    } else {
        // The overload must be declared above this template. Lookup at instantiation searches the
        // namespaces of the argument's type, and the overloads sit in this file's unnamed
        // namespace, where it would not find them. A new core type therefore needs a declaration
        // up there besides its definition.
        write_core(out, value);
    }
}

// Writes a record from its compile-time field list: the name alone when the list is empty,
// "Name(x, y)" when the fields have no names, "Name { a: x, b: y }" otherwise.
template <describe::Described T>
void write_described(std::string& out, const T& record) {
    out += T::debug_name;
    static constexpr auto fields = T::debug_fields();
    constexpr std::size_t count = std::tuple_size_v<std::remove_cvref_t<decltype(fields)>>;
    // This has to be decided at compile time, since std::get<0> on an empty tuple does not
    // compile.
    if constexpr (count > 0) {
        // The first field's name decides for the whole record, so a field list should name either
        // all of its fields or none.
        const bool positional = std::get<0>(fields).name.empty();
        out += positional ? "(" : " { ";
        std::size_t index = 0;
        std::apply(
            [&](const auto&... field) {
                // Called once per field by the comma fold below, which runs left to right, so the
                // text keeps the order of the list and the counter puts a separator before each
                // field but the first.
                const auto one = [&](const auto& f) {
                    if (index++ > 0) out += ", ";
                    if (!positional) {
                        out += f.name;
                        out += ": ";
                    }
                    // The style is asked of the whole record and not just of the field, so it can
                    // depend on a neighbouring value.
                    write(out, record.*(f.member), f.style_for(record));
                };
                (one(field), ...);
            },
            fields);
        out += positional ? ")" : " }";
    }
}

// Helpers for the core's records: `Name { a: .., b: .. }` by hand, in field order.
class Fields {
  public:
    // The opening is written at once and the closing brace by end(), not by a destructor: a chain
    // without end() leaves the text unclosed. The object keeps a reference to the string, so it is
    // meant to live no longer than the one statement that uses it.
    Fields(std::string& out, std::string_view name) : out_(out) {
        out_ += name;
        out_ += " { ";
    }
    template <class T>
    Fields& field(std::string_view name, const T& value, Style style = Style::Plain) {
        if (count_++ > 0) out_ += ", ";
        out_ += name;
        out_ += ": ";
        write(out_, value, style);
        return *this;
    }
    // Appends text that already has its final form, such as compact JSON or a size, with no
    // quotes, escapes or masking. The caller answers for what it contains.
    Fields& raw(std::string_view name, std::string_view text) {
        if (count_++ > 0) out_ += ", ";
        out_ += name;
        out_ += ": ";
        out_ += text;
        return *this;
    }
    void end() { out_ += " }"; }

  private:
    std::string& out_;
    std::size_t count_ = 0;
};

// Gives the same "Name(value)" shape that write_described gives a record with one unnamed field,
// so core types and described ones read alike.
template <class T>
void tuple1(std::string& out, std::string_view name, const T& value, Style style = Style::Plain) {
    out += name;
    out += '(';
    write(out, value, style);
    out += ')';
}

void write_core(std::string& out, const httpfile::Method& method) {
    using Kind = httpfile::Method::Kind;
    // Known methods appear by their variant name, "Get" rather than the word sent on the wire. A
    // custom one carries its text along, as in Custom("PURGE"), so it cannot be taken for a known
    // one.
    switch (method.kind()) {
        case Kind::Get:
            out += "Get";
            return;
        case Kind::Post:
            out += "Post";
            return;
        case Kind::Put:
            out += "Put";
            return;
        case Kind::Patch:
            out += "Patch";
            return;
        case Kind::Delete:
            out += "Delete";
            return;
        case Kind::Head:
            out += "Head";
            return;
        case Kind::Options:
            out += "Options";
            return;
        case Kind::Trace:
            out += "Trace";
            return;
        case Kind::Connect:
            out += "Connect";
            return;
        case Kind::Custom:
            // write recognises text as std::string, hence the conversion before the call.
            tuple1(out, "Custom", std::string(method.as_str()));
            return;
    }
}

// The header's name decides whether its value is shown. Both header forms below ask here, so a
// header is masked alike in a request file and on the wire; the name itself stays readable.
Style header_value_style(std::string_view name) {
    return redact::is_credential_header(name) ? Style::Secret : Style::Plain;
}

void write_core(std::string& out, const httpfile::Header& header) {
    Fields(out, "Header")
        .field("name", header.name)
        .field("value", header.value, header_value_style(header.name))
        .field("disabled", header.disabled)
        .end();
}

// A header as sent or received: ("name", "value").
void write_core(std::string& out, const httpfile::NameValue& header) {
    out += '(';
    write(out, header.name);
    out += ", ";
    write(out, header.value, header_value_style(header.name));
    out += ')';
}

void write_core(std::string& out, const httpfile::Part& part) {
    Fields(out, "Part")
        .field("name", part.name)
        .field("filename", part.filename)
        .field("headers", part.headers)
        .field("body", part.body)
        .end();
}

// A cache of a whole file: its size, not its text (which may hold credentials).
void write_core(std::string& out, const httpfile::HttpFile& file) {
    // The field "requests" holds a number, not a list: a file with three requests gives "requests:
    // 3". Collection depends on this brevity, since it writes its whole map of files.
    Fields(out, "HttpFile")
        .field("text", file.text, Style::Size)
        .field("requests", file.request_count())
        .end();
}

void write_core(std::string& out, const httpfile::body::None&) {
    out += "None";
}
void write_core(std::string& out, const httpfile::body::Text& body) {
    tuple1(out, "Text", body.text);
}
void write_core(std::string& out, const httpfile::body::FileRef& body) {
    // The file is named by its path and not opened, so writing this text does no disk access.
    Fields(out, "FileRef").field("path", body.path).field("substitute", body.substitute).end();
}
void write_core(std::string& out, const httpfile::body::Multipart& body) {
    // Each part goes through the Part overload, which brings in the header masking and then one of
    // the two part bodies.
    Fields(out, "Multipart").field("boundary", body.boundary).field("parts", body.parts).end();
}
void write_core(std::string& out, const httpfile::part_body::Text& body) {
    tuple1(out, "Text", body.text);
}
void write_core(std::string& out, const httpfile::part_body::File& body) {
    tuple1(out, "File", body.path);
}

void write_core(std::string& out, const params::Param& param) {
    Fields(out, "Param").field("key", param.key).field("value", param.value).end();
}

// Every authorization value is a secret, whatever the header's name.
void write_core(std::string& out, const folder::AuthHeader& header) {
    Fields(out, "AuthHeader").field("name", header.name).field("value", header.value, Style::Secret).end();
}
void write_core(std::string& out, const folder::request_auth_state::Own& auth) {
    // The nested AuthHeader is written by its own overload, so the value is masked here without a
    // style being passed.
    tuple1(out, "Own", auth.header);
}
void write_core(std::string& out, const folder::request_auth_state::NoAuth&) {
    out += "NoAuth";
}
void write_core(std::string& out, const folder::request_auth_state::Inherit&) {
    out += "Inherit";
}
void write_core(std::string& out, const folder::folder_auth_mode::Inherit&) {
    out += "Inherit";
}
void write_core(std::string& out, const folder::folder_auth_mode::None&) {
    out += "None";
}
void write_core(std::string& out, const folder::folder_auth_mode::Header& mode) {
    tuple1(out, "Header", mode.header);
}

void write_core(std::string& out, const folder::FolderSettings& settings) {
    // The settings without a field of their own are written as JSON. They go through raw because
    // field would quote the JSON as a text and escape its quotes.
    Fields(out, "FolderSettings")
        .field("auth", settings.auth)
        .raw("other", json::write_compact(json::Value(settings.other)))
        .end();
}

void write_core(std::string& out, const collection::Collection& collection) {
    // The nested types keep this short and masked: a file shrinks to its size and request count,
    // and a folder's header hides its value.
    Fields(out, "Collection")
        .field("root", collection.root)
        .field("tree", collection.tree)
        .field("files", collection.files)
        .field("folders", collection.folders)
        .field("folder_errors", collection.folder_errors)
        .end();
}

void write_core(std::string& out, const collection::TreeNode& node) {
    // A node is written as its Folder or File, without a name for the node itself. Children come
    // back to this overload, so the recursion goes as deep as the folder tree.
    if (const auto* folder = std::get_if<collection::TreeNode::Folder>(&node.node)) {
        Fields(out, "Folder")
            .field("name", folder->name)
            .field("path", folder->path)
            .field("children", folder->children)
            .end();
        return;
    }
    // Reached when the node is no Folder. std::get throws if it is no File either, so a further
    // kind of node needs its own branch before this line.
    const auto& file = std::get<collection::TreeNode::File>(node.node);
    Fields(out, "File").field("name", file.name).field("path", file.path).end();
}

// The core's own form masks every private value.
void write_core(std::string& out, const env::Environments& environments) {
    out += env::debug_string(environments);
}

void write_core(std::string& out, const Duration& duration) {
    out += http::to_debug_string(duration);
}

void write_core(std::string& out, const http::Timings& timings) {
    out += http::to_debug_string(timings);
}

void write_core(std::string& out, const http::Response& response) {
    // The body appears as a byte count or a file path, depending on where it is kept, and the
    // final URL passes through redact::url because a query or user part can carry credentials.
    Fields(out, "Response")
        .field("status", response.status)
        .field("reason", response.reason)
        .field("http_version", response.http_version)
        .field("headers", response.headers)
        .field("body", response.body)
        .field("timings", response.timings)
        .field("size", response.size)
        .field("effective_url", response.effective_url, Style::Url)
        .end();
}

// A body by its size: a 5 MiB body must not become a 20 MB log line.
void write_core(std::string& out, const http::response_body::InMemory& body) {
    out += "InMemory(";
    // A null pointer counts as zero bytes, so it reads the same as an empty body. A body of 5 MiB
    // gives InMemory(<5242880 bytes>).
    write_size(out, body.bytes ? body.bytes->size() : 0);
    out += ')';
}
void write_core(std::string& out, const http::response_body::TempFile& body) {
    // Without a file the path is empty and is still written as a quoted text. The content is not
    // read.
    tuple1(out, "TempFile", body.file ? body.file->path() : std::filesystem::path());
}

void write_core(std::string& out, const http::TransportError& error) {
    out += http::to_debug_string(error);
}

void write_core(std::string& out, const http::TransportRequest& request) {
    // The URL is redacted here; headers, proxy and body are left to the writers of their own
    // types.
    Fields(out, "TransportRequest")
        .field("method", request.method)
        .field("url", request.url, Style::Url)
        .field("headers", request.headers)
        .field("options", request.options)
        .field("body", request.body)
        .end();
}

void write_core(std::string& out, const http::TransportOptions& options) {
    // No style is given for any option. The proxy, which can hold a password in its URL, is masked
    // by the overload for Manual.
    Fields(out, "TransportOptions")
        .field("ca_file", options.ca_file)
        .field("http_version", options.http_version)
        .field("proxy", options.proxy)
        .field("timeout", options.timeout)
        .field("connect_timeout", options.connect_timeout)
        .field("max_body_in_memory", options.max_body_in_memory)
        .field("max_redirects", options.max_redirects)
        .field("follow_redirects", options.follow_redirects)
        .field("verify_tls", options.verify_tls)
        .end();
}

void write_core(std::string& out, const http::proxy::System&) {
    out += "System";
}
void write_core(std::string& out, const http::proxy::None&) {
    out += "None";
}
void write_core(std::string& out, const http::proxy::Manual& proxy) {
    // A proxy URL may have the form user:password@host, hence the Url style.
    tuple1(out, "Manual", proxy.url, Style::Url);
}

void write_core(std::string& out, const http::transport_body::None&) {
    out += "None";
}
void write_core(std::string& out, const http::transport_body::Bytes& body) {
    // Style::Size takes effect in write_text, which write reaches for std::string. A 12-byte text
    // gives Bytes(<12 bytes>), whereas a member of another type, such as a vector of numbers,
    // would be listed element by element.
    tuple1(out, "Bytes", body.bytes, Style::Size);
}
void write_core(std::string& out, const http::transport_body::File& body) {
    tuple1(out, "File", body.path);
}
void write_core(std::string& out, const http::transport_body::Multipart& body) {
    Fields(out, "Multipart").field("parts", body.parts).end();
}
void write_core(std::string& out, const http::TransportPart& part) {
    // The data is written as a size or a path by the two overloads below, so an uploaded part does
    // not put its content into the text.
    Fields(out, "TransportPart")
        .field("name", part.name)
        .field("filename", part.filename)
        .field("content_type", part.content_type)
        .field("data", part.data)
        .end();
}
void write_core(std::string& out, const http::part_data::Bytes& data) {
    tuple1(out, "Bytes", data.bytes, Style::Size);
}
void write_core(std::string& out, const http::part_data::File& data) {
    tuple1(out, "File", data.path);
}

void write_core(std::string& out, const cancel::CancelToken& token) {
    // The flag is read at this moment; a token cancelled afterwards still reads false in text
    // already written.
    Fields(out, "CancelToken").field("cancelled", token.is_cancelled()).end();
}

void write_core(std::string& out, const TextLines& lines) {
    // The size goes through raw so that it stands unquoted, in the same form as write_size gives.
    // The count of lines helps to tell apart texts of equal size.
    Fields(out, "TextLines")
        .raw("text", fmt::format("<{} bytes>", lines.view().size()))
        .field("lines", lines.line_count())
        .end();
}

void write_core(std::string& out, const SharedBytes& bytes) {
    write_size(out, bytes.view().size());
}

void write_core(std::string& out, const FileOp& op) {
    // The kind is written directly, with no "FileOp" around it, so the output begins with the
    // operation.
    write(out, op.kind);
}

template <class T>
std::string text_of(const T& value) {
    // One string is passed down through the whole recursion and appended to, so nested values need
    // no strings of their own to be joined. The top value starts with the plain style; masking
    // begins at the fields below it.
    std::string out;
    write(out, value);
    return out;
}

}  // namespace

// These overloads are the way in from outside: the templates above stay private to this file and
// are instantiated here for the five top-level types.
std::string debug_text(const Action& action) {
    return text_of(action);
}
std::string debug_text(const Effect& effect) {
    return text_of(effect);
}
std::string debug_text(const Settings& settings) {
    return text_of(settings);
}
std::string debug_text(const HistoryEntry& entry) {
    return text_of(entry);
}
std::string debug_text(const Dialog& dialog) {
    return text_of(dialog);
}

}  // namespace tavelin::app
