/*
 * Defines the program's command line with CLI11 and turns the arguments into either a filled Cli
 * or a ParseExit holding text and a status. Cli::parse builds a fresh definition, lets CLI11 parse
 * against it, and then fill reads the results back out of the same App. The names fill asks for
 * must match the ones cli_command::subcommands registers, since nothing but the strings ties them
 * together. Validators refuse bad values during the parse, so fill converts option values without
 * checking them again. When CLI11 throws an error, leftover arguments are looked for before its
 * own message is used.
 */
#include "cli/cli.hpp"

#include "core/text/utf8.hpp"

#include <CLI/CLI.hpp>

#include <exception>
#include <limits>
#include <utility>

namespace tavelin::main {

namespace {

constexpr const char* help_subcommand = "help";
constexpr const char* help_names = "SUBCOMMAND";

// Values that the program reads as text must be valid Unicode; paths stay bytes.
CLI::Validator text_value() {
    // CLI11 takes an empty string from a validator as acceptance and any other string as the error
    // message.
    return CLI::Validator(
        [](std::string& value) {
            return text::is_valid_utf8(value) ? std::string() : std::string("not valid UTF-8");
        },
        "", "text");
}

CLI::Validator path_value() {
    return CLI::Validator(
        [](std::string& value) {
            return value.empty() ? std::string("a path may not be empty") : std::string();
        },
        "", "path");
}

CLI::Validator timeout_value() {
    return CLI::Validator(
        [](std::string& value) {
            // Tests that parse_timeout gave a value, not what the value is, so "0" passes. fill
            // calls the same function again on the accepted text.
            return parse_timeout(value) ? std::string()
                                        : std::string("expected a whole number of seconds that fits 64 bits");
        },
        "", "seconds");
}

// Flags and single-valued options may each be given once; CLI11 would otherwise keep the last.
CLI::Option* once(CLI::Option* option) {
    return option->multi_option_policy(CLI::MultiOptionPolicy::Throw);
}

CLI::Option* add_flag(CLI::App& app, const std::string& names, const std::string& help) {
    // A flag takes no value: "--insecure=false" is refused rather than read as "off".
    return once(app.add_flag(names, help))->disable_flag_override();
}

// `value_name` is empty for a positional, which the help shows by its name alone.
CLI::Option* add_text(CLI::App& app, const std::string& names, const std::string& value_name,
                      const std::string& help = "") {
    return once(app.add_option(names, help))->type_name(value_name)->check(text_value());
}

CLI::Option* add_path(CLI::App& app, const std::string& names, const std::string& value_name,
                      const std::string& help = "") {
    return once(app.add_option(names, help))->type_name(value_name)->check(path_value());
}

CLI::App* add_subcommand(CLI::App& parent, const std::string& name, const std::string& about) {
    CLI::App* sub = parent.add_subcommand(name, about);
    sub->set_help_flag("-h,--help", "Print help");
    return sub;
}

// The `help` subcommand: the names after it lead from its parent to the command to describe.
void add_help_subcommand(CLI::App& parent) {
    CLI::App* help =
        add_subcommand(parent, help_subcommand, "Print this message or the help of the given subcommand(s)");
    // Zero names are accepted, so `tavelin help` alone parses and help_of then describes the
    // parent itself.
    help->add_option(help_names, "The subcommand whose help to print")
        ->type_name("")
        ->expected(0, std::numeric_limits<int>::max())
        ->allow_extra_args();
}

const CLI::App* find_subcommand(const CLI::App& app, const std::string& name) {
    // Called without a filter, get_subcommands lists the subcommands the parser entered. The
    // filter that accepts everything makes it list the defined ones, so a lookup also works before
    // any parse, as for a bare `import`.
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
        if (sub->get_name() == name) return sub;
    }
    return nullptr;
}

std::string help_text(const CLI::App& app, const std::string& path) {
    return app.get_formatter()->make_help(&app, path, CLI::AppFormatMode::Normal);
}

std::string usage_text(const CLI::App& app, const std::string& path) {
    // make_usage belongs to CLI::Formatter and not to the base type that get_formatter returns,
    // hence the cast. With another kind of formatter the error message goes out without a usage
    // line.
    if (const auto formatter = std::dynamic_pointer_cast<CLI::Formatter>(app.get_formatter())) {
        return formatter->make_usage(&app, path);
    }
    return {};
}

// The deepest command the parser entered, and its spelled path ("tavelin import postman").
std::pair<const CLI::App*, std::string> entered_command(const CLI::App& root) {
    const CLI::App* app = &root;
    std::string path = root.get_name();
    while (true) {
        // Here the list holds the entered subcommands. Both the root and `import` require exactly
        // one, so front() is the one that was entered, and the walk ends at a command with none
        // below it.
        const std::vector<CLI::App*> entered = app->get_subcommands();
        if (entered.empty()) return {app, path};
        app = entered.front();
        path += " " + app->get_name();
    }
}

// `app` and `path` must describe the same command: the usage is built from both and the `--help`
// hint from the path alone. Standard output stays empty and the status is 2.
ParseExit argument_error(const CLI::App& app, const std::string& path, const std::string& message) {
    return ParseExit{2,
                     {},
                     "error: " + message + "\n\n" + usage_text(app, path) + "\nFor more information, try '" +
                         path + " --help'.\n"};
}

// Arguments that matched nothing, found on the way down the entered commands. CLI11 checks
// them only after the missing subcommand and after help, so `tavelin send` would otherwise
// say that a subcommand is required and `tavelin send --help` would print help.
std::optional<ParseExit> unmatched_arguments(const CLI::App& root) {
    const CLI::App* app = &root;
    std::string path = root.get_name();
    while (true) {
        const std::vector<std::string> extras = app->remaining();
        if (!extras.empty()) {
            // `tavelin send` gives "unrecognized subcommand 'send'", naming the first leftover
            // alone. `tavelin --verbose` starts with a dash, so it is listed as an unexpected
            // argument instead, and so is a leftover below a command that takes no subcommand, as
            // in `tavelin curl a.http b.http`.
            const bool wants_subcommand =
                app->get_require_subcommand_min() > 0 && app->get_subcommands().empty();
            if (wants_subcommand && !extras.front().starts_with("-")) {
                return argument_error(*app, path, "unrecognized subcommand '" + extras.front() + "'");
            }
            std::string message = extras.size() == 1 ? "The following argument was not expected:"
                                                     : "The following arguments were not expected:";
            for (const std::string& extra : extras) message += " " + extra;
            return argument_error(*app, path, message);
        }
        const std::vector<CLI::App*> entered = app->get_subcommands();
        if (entered.empty()) return std::nullopt;
        app = entered.front();
        path += " " + app->get_name();
    }
}

// nullopt means the option was not given. A name that was not registered makes get_option throw,
// which Cli::parse turns into an error exit.
std::optional<std::string> value_of(const CLI::App& app, const std::string& name) {
    const CLI::Option* option = app.get_option(name);
    if (option->count() == 0 || option->results().empty()) return std::nullopt;
    return option->results().front();
}

std::vector<std::string> values_of(const CLI::App& app, const std::string& name) {
    const CLI::Option* option = app.get_option(name);
    if (option->count() == 0) return {};
    return option->results();
}

bool flag_of(const CLI::App& app, const std::string& name) {
    return app.get_option(name)->count() > 0;
}

// The empty fallback does not reach a record: the arguments read this way are all required, and
// path_value refuses an empty one.
std::filesystem::path path_of(const CLI::App& app, const std::string& name) {
    return std::filesystem::path(value_of(app, name).value_or(std::string()));
}

// `help` entered under `parent` (whose spelled path is `path`).
ParseExit help_of(const CLI::App& parent, const std::string& path, const CLI::App& help) {
    // Starts at the parent and goes one level down per name: `tavelin help import curl` goes from
    // the root to `import` to its `curl` and prints help under the path "tavelin import curl".
    const CLI::App* target = &parent;
    std::string target_path = path;
    for (const std::string& name : values_of(help, help_names)) {
        const CLI::App* sub = find_subcommand(*target, name);
        // An unknown name ends with status 2 and the usage of `help` itself, while the message
        // names the level reached: `tavelin help import foo` reports 'foo' for 'tavelin import'.
        if (sub == nullptr) {
            return argument_error(help, path + " " + help_subcommand,
                                  "unrecognized subcommand '" + name + "' for '" + target_path + "'");
        }
        target = sub;
        target_path += " " + name;
    }
    return ParseExit{0, help_text(*target, target_path), {}};
}

std::variant<Cli, ParseExit> fill(const CLI::App& root) {
    // Call this after a parse that did not throw: the definition requires one subcommand, so
    // front() has an element. The same holds for `import` below.
    const CLI::App& sub = *root.get_subcommands().front();
    const std::string& name = sub.get_name();
    const std::string path = root.get_name();
    if (name == help_subcommand) return help_of(root, path, sub);
    if (name == "run") {
        cli_command::Run run;
        run.file = path_of(sub, "FILE");
        run.name = value_of(sub, "--name");
        run.env = value_of(sub, "--env");
        run.insecure = flag_of(sub, "--insecure");
        // The validator has already accepted the text, so parse_timeout gives a value here;
        // without the option the field stays empty.
        if (const auto timeout = value_of(sub, "--timeout")) run.timeout = parse_timeout(*timeout);
        run.body_only = flag_of(sub, "--body-only");
        run.pretty = flag_of(sub, "--pretty");
        run.fail = flag_of(sub, "--fail");
        return Cli{std::move(run)};
    }
    if (name == "curl") {
        cli_command::Curl curl;
        curl.file = path_of(sub, "FILE");
        curl.name = value_of(sub, "--name");
        curl.env = value_of(sub, "--env");
        return Cli{std::move(curl)};
    }
    // import
    const CLI::App& kind = *sub.get_subcommands().front();
    // `import` has a `help` of its own, so the names after it are looked up from `import` and not
    // from the root.
    if (kind.get_name() == help_subcommand) return help_of(sub, path + " " + name, kind);
    if (kind.get_name() == "curl") {
        return Cli{cli_command::Import{import_command::Curl{value_of(kind, "COMMAND")}}};
    }
    import_command::Postman postman;
    postman.collection = path_of(kind, "COLLECTION");
    postman.out_dir = path_of(kind, "OUT_DIR");
    for (std::string& env : values_of(kind, "--env")) postman.envs.emplace_back(std::move(env));
    return Cli{cli_command::Import{std::move(postman)}};
}

}  // namespace

std::optional<std::uint64_t> parse_timeout(std::string_view text) noexcept {
    // One leading plus is dropped, so "+30" gives 30, while "+" and "++5" are refused.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Checks before multiplying, because unsigned arithmetic would wrap silently. The largest
        // value is 18446744073709551615: with value at 1844674407370955161, digit 5 gives a limit
        // of 1844674407370955161 and passes, while digit 6 gives 1844674407370955160 and is
        // refused.
        if (value > (max - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

void cli_command::subcommands(CLI::App& app) {
    CLI::App* run =
        add_subcommand(app, "run", "Send the requests in a .http file (all of them, or the one named)");
    add_path(*run, "FILE", "")->required();
    add_text(*run, "-n,--name", "NAME", "Only run the request with this `@name` or `### title`");
    add_text(*run, "-e,--env", "ENV", "Environment from http-client.env.json");
    add_flag(*run, "-k,--insecure", "Skip TLS certificate verification");
    once(run->add_option("--timeout", "Default timeout in seconds (a request's `@timeout` wins)"))
        ->type_name("TIMEOUT")
        ->check(timeout_value());
    add_flag(*run, "-b,--body-only", "Print only the response body");
    add_flag(*run, "-p,--pretty", "Pretty-print JSON bodies");
    add_flag(*run, "-f,--fail", "Exit with an error when a response has status >= 400");

    CLI::App* curl = add_subcommand(app, "curl", "Print the requests of a .http file as curl commands");
    add_path(*curl, "FILE", "")->required();
    add_text(*curl, "-n,--name", "NAME");
    add_text(*curl, "-e,--env", "ENV");

    CLI::App* import = add_subcommand(app, "import", "Import from other tools");
    import->require_subcommand(1);

    CLI::App* import_curl =
        add_subcommand(*import, "curl", "Convert a curl command to a .http request (printed to stdout)");
    add_text(*import_curl, "COMMAND", "", "The command; read from stdin when omitted");

    CLI::App* postman =
        add_subcommand(*import, "postman", "Convert a Postman v2.1 collection into a folder of .http files");
    add_path(*postman, "COLLECTION", "")->required();
    add_path(*postman, "OUT_DIR", "")->required();
    // Each occurrence takes exactly one path; the occurrences add up in order.
    postman->add_option("--env", "Postman environment exports to turn into environments")
        ->type_name("ENVS")
        ->check(path_value())
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    add_help_subcommand(*import);
}

std::unique_ptr<CLI::App> Cli::command_definition() {
    auto app = std::make_unique<CLI::App>("Run requests from .http files", program_name);
    app->set_help_flag("-h,--help", "Print help");
    app->set_version_flag("-V,--version", std::string(program_name) + " " + program_version, "Print version");
    app->require_subcommand(1);
    cli_command::subcommands(*app);
    add_help_subcommand(*app);
    return app;
}

std::variant<Cli, ParseExit> Cli::parse(std::span<const std::string> args) {
    std::unique_ptr<CLI::App> app;
    try {
        app = command_definition();
    } catch (const std::exception& e) {
        return ParseExit{2, {}, std::string("error: ") + e.what() + "\n"};
    }
    const std::string root_path = app->get_name();
    // A bare command shows what it offers instead of only saying that a subcommand is missing.
    if (args.empty()) return ParseExit{2, {}, help_text(*app, root_path)};
    // Like the bare program, this goes to standard error with status 2; an explicit `--help` goes
    // to standard output with status 0.
    if (args.size() == 1 && args.front() == "import") {
        return ParseExit{2, {}, help_text(*find_subcommand(*app, "import"), root_path + " import")};
    }

    // CLI11 consumes the arguments from the back.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // The help and version handlers must come before the one for CLI::Error, from which both types
    // derive. fill runs inside the try too, so an exception it throws also ends as a ParseExit.
    try {
        app->parse(reversed);
        return fill(*app);
    } catch (const CLI::CallForHelp&) {
        if (auto unmatched = unmatched_arguments(*app)) return *unmatched;
        // Called on the root, help() goes down to the entered subcommand by itself, so `tavelin
        // run --help` describes `run`.
        return ParseExit{0, app->help(), {}};
    } catch (const CLI::CallForVersion& version) {
        return ParseExit{0, std::string(version.what()) + "\n", {}};
    } catch (const CLI::Error& error) {
        if (auto unmatched = unmatched_arguments(*app)) return *unmatched;
        // The usage shown belongs to the deepest command entered, so a missing FILE after `tavelin
        // run` shows the usage of `run`.
        const auto [command, path] = entered_command(*app);
        return argument_error(*command, path, error.what());
    } catch (const std::exception& error) {
        return ParseExit{2, {}, std::string("error: ") + error.what() + "\n"};
    }
}

}  // namespace tavelin::main
