#pragma once

// The field lists from which the debug text of actions, effects and the records
// they carry is written (debug_text.hpp). A record lists its name and its fields,
// in declaration order, once, inside itself; one writer turns every list into text,
// so no record of the model has a printer of its own (the core's records, which
// carry no list, are written field by field in debug_text.cpp).
//
//   struct RenameTab {
//       TabId tab = 0;
//       std::string title;
//       TAVELIN_DESCRIBE_RECORD(RenameTab, tab, title)      // RenameTab { tab: 3, title: "x" }
//   };
//   TAVELIN_DESCRIBE_TUPLE(CloseTab, tab)                  // CloseTab(3)
//   TAVELIN_DESCRIBE_UNIT(NewTab)                          // NewTab
//
// A field whose text may hold a secret says how to show it (a `Style`); such a
// record writes its list by hand with the same builders the macros use.

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <tuple>

namespace tavelin::app::describe {

// How a text field is shown. Every style but Plain keeps secrets out of logs.
enum class Style : std::uint8_t {
    Plain,
    Secret,       // "<redacted>" whatever it holds
    Url,          // the password of the URL's user information redacted
    RequestText,  // request-file text (or a curl command): credentials redacted
    UrlOrCurl,    // a URL, or a pasted curl command with its credentials redacted
    Size,         // "<N bytes>": file contents, which may be a secrets file
};

// How the text of a file is shown, from the file's path: request files as RequestText,
// the private environments file and folder settings files (which hold authorization)
// as Secret, everything else as Plain.
Style style_of_file(const std::filesystem::path& path);

template <class T, class M>
struct Field {
    std::string_view name;  // empty for a positional value
    M T::*member;
    Style style = Style::Plain;
    // When set, decides the style from the whole record (a file text shown by its path).
    Style (*style_of)(const T&) = nullptr;

    Style style_for(const T& record) const { return style_of != nullptr ? style_of(record) : style; }
};

template <class T, class M>
constexpr Field<T, M> named(std::string_view name, M T::*member, Style style = Style::Plain) {
    return {name, member, style, nullptr};
}
template <class T, class M>
constexpr Field<T, M> named(std::string_view name, M T::*member, Style (*style_of)(const T&)) {
    return {name, member, Style::Plain, style_of};
}
template <class T, class M>
constexpr Field<T, M> positional(M T::*member, Style style = Style::Plain) {
    return {{}, member, style, nullptr};
}

// A record with a field list: `debug_name` and `debug_fields()`.
template <class T>
concept Described = requires {
    { T::debug_name } -> std::convertible_to<std::string_view>;
    T::debug_fields();
};

}  // namespace tavelin::app::describe

// One macro argument per field, in declaration order. The expansion walks the list
// with __VA_OPT__; the EXPAND levels allow 40 fields, far more than any record has.
#define TAVELIN_DESCRIBE_PARENS ()
#define TAVELIN_DESCRIBE_EXPAND(...) \
    TAVELIN_DESCRIBE_EXPAND3(TAVELIN_DESCRIBE_EXPAND3(TAVELIN_DESCRIBE_EXPAND3(__VA_ARGS__)))
#define TAVELIN_DESCRIBE_EXPAND3(...) \
    TAVELIN_DESCRIBE_EXPAND2(TAVELIN_DESCRIBE_EXPAND2(TAVELIN_DESCRIBE_EXPAND2(__VA_ARGS__)))
#define TAVELIN_DESCRIBE_EXPAND2(...) \
    TAVELIN_DESCRIBE_EXPAND1(TAVELIN_DESCRIBE_EXPAND1(TAVELIN_DESCRIBE_EXPAND1(__VA_ARGS__)))
#define TAVELIN_DESCRIBE_EXPAND1(...) __VA_ARGS__
#define TAVELIN_DESCRIBE_FOR_EACH(macro, Type, ...) \
    __VA_OPT__(TAVELIN_DESCRIBE_EXPAND(TAVELIN_DESCRIBE_FOR_EACH_HELPER(macro, Type, __VA_ARGS__)))
#define TAVELIN_DESCRIBE_FOR_EACH_HELPER(macro, Type, first, ...) \
    macro(Type, first)                                            \
        __VA_OPT__(, TAVELIN_DESCRIBE_FOR_EACH_AGAIN TAVELIN_DESCRIBE_PARENS(macro, Type, __VA_ARGS__))
#define TAVELIN_DESCRIBE_FOR_EACH_AGAIN() TAVELIN_DESCRIBE_FOR_EACH_HELPER

#define TAVELIN_DESCRIBE_NAMED_FIELD(Type, field) ::tavelin::app::describe::named(#field, &Type::field)
#define TAVELIN_DESCRIBE_POSITIONAL_FIELD(Type, field) ::tavelin::app::describe::positional(&Type::field)

// Name { field: value, ... }
#define TAVELIN_DESCRIBE_RECORD(Type, ...)                                                             \
    static constexpr std::string_view debug_name = #Type;                                              \
    static constexpr auto debug_fields() {                                                             \
        return std::tuple{TAVELIN_DESCRIBE_FOR_EACH(TAVELIN_DESCRIBE_NAMED_FIELD, Type, __VA_ARGS__)}; \
    }
// Name(value, ...)
#define TAVELIN_DESCRIBE_TUPLE(Type, ...)                                                                   \
    static constexpr std::string_view debug_name = #Type;                                                   \
    static constexpr auto debug_fields() {                                                                  \
        return std::tuple{TAVELIN_DESCRIBE_FOR_EACH(TAVELIN_DESCRIBE_POSITIONAL_FIELD, Type, __VA_ARGS__)}; \
    }
// Name
#define TAVELIN_DESCRIBE_UNIT(Type)                       \
    static constexpr std::string_view debug_name = #Type; \
    static constexpr auto debug_fields() {                \
        return std::tuple{};                              \
    }
