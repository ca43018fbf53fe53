#pragma once

// The command table of `tavelin` and the records a successful parse fills.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "version/version.hpp"

namespace CLI {
class App;
}

namespace tavelin::main {

inline constexpr const char* program_name = "tavelin";
inline constexpr const char* program_version = tavelin::program_version;

namespace import_command {
struct Curl {
    std::optional<std::string> command;
    friend bool operator==(const Curl&, const Curl&) = default;
};
struct Postman {
    std::filesystem::path collection;
    std::filesystem::path out_dir;
    std::vector<std::filesystem::path> envs;  // command-line order
    friend bool operator==(const Postman&, const Postman&) = default;
};
}  // namespace import_command
using ImportCommand = std::variant<import_command::Curl, import_command::Postman>;

namespace cli_command {
struct Run {
    std::filesystem::path file;
    std::optional<std::string> name;
    std::optional<std::string> env;
    bool insecure = false;
    std::optional<std::uint64_t> timeout;  // seconds
    bool body_only = false;
    bool pretty = false;
    bool fail = false;
    friend bool operator==(const Run&, const Run&) = default;
};
struct Curl {
    std::filesystem::path file;
    std::optional<std::string> name;
    std::optional<std::string> env;
    friend bool operator==(const Curl&, const Curl&) = default;
};
struct Import {
    ImportCommand command;
    friend bool operator==(const Import&, const Import&) = default;
};

// Adds `run`, `curl` and `import` (with `import curl` and `import postman`) and their
// arguments to a definition.
void subcommands(CLI::App& app);
}  // namespace cli_command
using CliCommand = std::variant<cli_command::Run, cli_command::Curl, cli_command::Import>;

// What the parser decided instead of a Cli: text for a stream and the exit status.
struct ParseExit {
    int status = 0;   // 0 for help and version, 2 for argument errors
    std::string out;  // for standard output
    std::string err;  // for standard error
    friend bool operator==(const ParseExit&, const ParseExit&) = default;
};

struct Cli {
    CliCommand command;

    // The definition of the program, its subcommands and their arguments.
    static std::unique_ptr<CLI::App> command_definition();
    // The process arguments after the program's own path, as raw bytes.
    static std::variant<Cli, ParseExit> parse(std::span<const std::string> args);

    friend bool operator==(const Cli&, const Cli&) = default;
};

// "--timeout" values: decimal digits, optionally led by "+", that fit 64 bits.
std::optional<std::uint64_t> parse_timeout(std::string_view text) noexcept;

}  // namespace tavelin::main
