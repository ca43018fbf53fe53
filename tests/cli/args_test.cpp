/*
 * Checks how command-line words become a Cli record or a ParseExit, which carries a status and the
 * text for each output stream. Most tests stay in the process: they pass word lists to Cli::parse
 * through the parse helper and compare the returned value, with one table for accepted lines and
 * one for refused ones. Help and version requests go through said, which also checks that the
 * other stream stays empty. The built program is run only to confirm its real streams and exit
 * statuses, and the last test calls entry directly with runtime options that make the start fail.
 */
#include "cli/cli.hpp"
#include "cli/entry.hpp"
#include "tests/support/program.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

namespace tavelin::main {
namespace {

using Args = std::vector<std::string>;
using test_support::run_captured;

// Success and refusal both come back as values, so a test has to ask which alternative it holds
// before std::get, which throws on the wrong one.
std::variant<Cli, ParseExit> parse(const Args& args) {
    return Cli::parse(args);
}

// Sets FILE alone and leaves the other fields at their defaults, so each case spells out just what
// its options change.
cli_command::Run run_of(std::string file) {
    cli_command::Run run;
    run.file = std::move(file);
    return run;
}

struct Accepted {
    const char* label;
    Args args;
    Cli expected;
};

std::vector<Accepted> accepted_cases() {
    std::vector<Accepted> cases;
    cases.push_back({"run with FILE alone", {"run", "api.http"}, Cli{run_of("api.http")}});
    {
        // This record is expected three times: the short, long and combined spellings have to give
        // equal results.
        cli_command::Run all = run_of("api.http");
        all.name = "login";
        all.env = "dev";
        all.insecure = true;
        all.timeout = 30;
        all.body_only = true;
        all.pretty = true;
        all.fail = true;
        cases.push_back(
            {"run, every short form",
             {"run", "api.http", "-n", "login", "-e", "dev", "-k", "--timeout", "30", "-b", "-p", "-f"},
             Cli{all}});
        // Options may precede FILE, and a long option takes its value after = or as the next word;
        // both forms are mixed here.
        cases.push_back({"run, every long form before FILE",
                         {"run", "--name=login", "--env", "dev", "--insecure", "--timeout=30", "--body-only",
                          "--pretty", "--fail", "api.http"},
                         Cli{all}});
        // -kbpf stands for -k -b -p -f, and -nlogin is -n with the value login attached.
        cases.push_back({"run, short flags combined",
                         {"run", "-kbpf", "api.http", "-nlogin", "-edev", "--timeout", "30"},
                         Cli{all}});
    }
    const auto with_timeout = [](std::uint64_t seconds) {
        cli_command::Run run = run_of("a.http");
        run.timeout = seconds;
        return Cli{run};
    };
    cases.push_back({"timeout 0 reaches the body", {"run", "a.http", "--timeout", "0"}, with_timeout(0)});
    cases.push_back({"timeout led by +", {"run", "a.http", "--timeout", "+7"}, with_timeout(7)});
    cases.push_back({"timeout with leading zeros", {"run", "a.http", "--timeout", "007"}, with_timeout(7)});
    // 18446744073709551615 is 2^64 - 1, the largest std::uint64_t; the refused table has the next
    // number, which no longer fits.
    cases.push_back({"largest timeout",
                     {"run", "a.http", "--timeout=18446744073709551615"},
                     with_timeout(18446744073709551615ULL)});
    {
        // An empty name or environment is kept as given, unlike an empty FILE, which is refused.
        cli_command::Run run = run_of("a.http");
        run.name = "";
        run.env = "";
        cases.push_back({"empty texts are texts", {"run", "a.http", "--name", "", "-e", ""}, Cli{run}});
    }
    {
        cli_command::Run run = run_of("a.http");
        run.name = "Überweisung ✓";
        cases.push_back({"non-ASCII name", {"run", "a.http", "-n", "Überweisung ✓"}, Cli{run}});
    }
    // The byte e9 followed by a dot is not valid UTF-8. Paths are taken as bytes, while names,
    // environments and curl commands are checked.
    cases.push_back({"a path need not be UTF-8", {"run", "caf\xe9.http"}, Cli{run_of("caf\xe9.http")}});
    cases.push_back(
        {"a path after -- may start with a dash", {"run", "--", "-x.http"}, Cli{run_of("-x.http")}});
    // After run the next plain word is FILE, whatever it spells. Under import, which has
    // subcommands of its own, help is a request for help instead.
    cases.push_back({"a FILE named like a subcommand", {"run", "curl"}, Cli{run_of("curl")}});
    cases.push_back({"a FILE named help", {"run", "help"}, Cli{run_of("help")}});
    cases.push_back({"curl with its three arguments",
                     {"curl", "sub/api.http", "-n", "x", "--env", "dev"},
                     Cli{cli_command::Curl{"sub/api.http", "x", "dev"}}});
    cases.push_back(
        {"curl with FILE alone", {"curl", "api.http"}, Cli{cli_command::Curl{"api.http", {}, {}}}});
    // Leaves the command at its default, which the help text ties to reading standard input. The
    // empty command further down is an argument that was given, so it is stored as an empty text.
    cases.push_back({"import curl without COMMAND",
                     {"import", "curl"},
                     Cli{cli_command::Import{import_command::Curl{}}}});
    // The inner quotes and the two trailing blanks must survive: splitting the command into words
    // is not the argument parser's work.
    cases.push_back({"import curl keeps the quoted command unchanged",
                     {"import", "curl", "curl -X POST 'https://example.com/a b' -H \"X: 1\"  "},
                     Cli{cli_command::Import{
                         import_command::Curl{"curl -X POST 'https://example.com/a b' -H \"X: 1\"  "}}}});
    cases.push_back({"import curl with an empty command",
                     {"import", "curl", ""},
                     Cli{cli_command::Import{import_command::Curl{""}}}});
    cases.push_back({"import postman without --env",
                     {"import", "postman", "c.json", "out"},
                     Cli{cli_command::Import{import_command::Postman{"c.json", "out", {}}}}});
    // Here --env may repeat, on either side of the two paths, and the list keeps the order a.json,
    // b.json. Under run a second --env is refused.
    cases.push_back(
        {"import postman --env in command-line order",
         {"import", "postman", "--env", "a.json", "c.json", "out", "--env", "b.json"},
         Cli{cli_command::Import{import_command::Postman{"c.json", "out", {"a.json", "b.json"}}}}});
    // If --env took more than one word, it would swallow c.json and out, and both required paths
    // would be missing.
    cases.push_back({"each --env takes one path",
                     {"import", "postman", "--env", "a.json", "c.json", "out"},
                     Cli{cli_command::Import{import_command::Postman{"c.json", "out", {"a.json"}}}}});
    return cases;
}

TEST(CliParse, FillsTheRecords) {
    for (const Accepted& c : accepted_cases()) {
        SCOPED_TRACE(c.label);
        const auto parsed = parse(c.args);
        // The streamed std::get runs only when the assertion fails, where the value is a
        // ParseExit; on success it would throw. ASSERT then leaves the test, since the next line
        // needs a Cli.
        ASSERT_TRUE(std::holds_alternative<Cli>(parsed)) << std::get<ParseExit>(parsed).err;
        EXPECT_EQ(std::get<Cli>(parsed), c.expected);
    }
}

struct Refused {
    const char* label;
    Args args;
    const char* says;  // a part of the message
};

// Repeating an option is refused even when both values agree, as with --timeout 1 given twice.
TEST(CliParse, RefusesArgumentErrorsWithStatus2AndUsage) {
    // 18446744073709551616 is 2^64, one more than fits. Of the malformed texts, ff can never occur
    // in UTF-8, c0 80 is an overlong form of the zero byte, and ed a0 80 encodes the surrogate
    // U+D800; each has to be refused, not replaced or cut.
    const std::vector<Refused> cases = {
        {"run without FILE", {"run"}, "FILE is required"},
        {"run with an empty FILE", {"run", ""}, "may not be empty"},
        {"curl with an empty FILE", {"curl", ""}, "may not be empty"},
        {"curl has no -k", {"curl", "a.http", "-k"}, "-k"},
        {"curl has no --timeout", {"curl", "a.http", "--timeout", "5"}, "--timeout"},
        {"curl has no --body-only", {"curl", "a.http", "-b"}, "-b"},
        {"negative timeout", {"run", "a.http", "--timeout=-5"}, "--timeout"},
        {"negative timeout as a word", {"run", "a.http", "--timeout", "-5"}, "--timeout"},
        {"fractional timeout", {"run", "a.http", "--timeout", "1.5"}, "--timeout"},
        {"timeout with a unit", {"run", "a.http", "--timeout", "10s"}, "--timeout"},
        {"empty timeout", {"run", "a.http", "--timeout="}, "--timeout"},
        {"timeout of a bare +", {"run", "a.http", "--timeout", "+"}, "--timeout"},
        {"timeout led by two +", {"run", "a.http", "--timeout", "++5"}, "--timeout"},
        {"hexadecimal timeout", {"run", "a.http", "--timeout", "0x10"}, "--timeout"},
        {"timeout with a blank", {"run", "a.http", "--timeout", " 5"}, "--timeout"},
        {"overflowing timeout", {"run", "a.http", "--timeout", "18446744073709551616"}, "--timeout"},
        {"timeout without a value", {"run", "a.http", "--timeout"}, "--timeout"},
        {"-n twice", {"run", "a.http", "-n", "x", "-n", "y"}, "name"},
        {"--name and -n", {"run", "a.http", "--name", "x", "-n", "x"}, "name"},
        {"--env twice under run", {"run", "a.http", "-e", "a", "--env", "b"}, "env"},
        {"--timeout twice", {"run", "a.http", "--timeout", "1", "--timeout", "1"}, "timeout"},
        {"-k twice", {"run", "a.http", "-k", "--insecure"}, "insecure"},
        {"-k twice combined", {"run", "a.http", "-kk"}, "insecure"},
        {"--fail twice", {"run", "a.http", "--fail", "-f"}, "fail"},
        {"-n twice under curl", {"curl", "a.http", "-n", "x", "-n", "y"}, "name"},
        {"a flag with a value", {"run", "a.http", "--insecure=false"}, "insecure"},
        {"an option without its value", {"run", "a.http", "-n"}, "name"},
        {"a second FILE", {"run", "a.http", "b.http"}, "b.http"},
        {"a second COMMAND", {"import", "curl", "curl https://a", "x"}, "x"},
        {"a misspelt option", {"run", "a.http", "--insecur"}, "--insecur"},
        {"--version under a subcommand", {"run", "a.http", "--version"}, "--version"},
        {"-V under import", {"import", "-V"}, "-V"},
        {"a subcommand outside the table", {"send", "a.http"}, "send"},
        {"an import kind outside the table", {"import", "har", "x.har"}, "har"},
        {"an option on the top level", {"--insecure", "run", "a.http"}, "--insecure"},
        {"a name that is not UTF-8", {"run", "a.http", "-n", "\xff"}, "UTF-8"},
        {"an environment that is not UTF-8", {"curl", "a.http", "-e", "\xc0\x80"}, "UTF-8"},
        {"a surrogate in a name", {"run", "a.http", "-n", "\xed\xa0\x80"}, "UTF-8"},
        {"a curl command that is not UTF-8", {"import", "curl", "curl https://a/\xfe"}, "UTF-8"},
        {"postman without OUT_DIR", {"import", "postman", "c.json"}, "OUT_DIR"},
        {"postman with an empty OUT_DIR", {"import", "postman", "c.json", ""}, "may not be empty"},
        {"postman with an empty COLLECTION", {"import", "postman", "", "out"}, "may not be empty"},
        {"postman with an empty --env",
         {"import", "postman", "c.json", "out", "--env", ""},
         "may not be empty"},
        {"postman --env without a value", {"import", "postman", "c.json", "out", "--env"}, "env"},
        {"postman has no -e", {"import", "postman", "c.json", "out", "-e", "x.json"}, "-e"},
        {"help for an unknown subcommand", {"help", "send"}, "send"},
        {"help for an unknown import kind", {"import", "help", "run"}, "run"},
        {"help flag of a subcommand outside the table", {"send", "--help"}, "send"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.label);
        const auto parsed = parse(c.args);
        ASSERT_TRUE(std::holds_alternative<ParseExit>(parsed));
        const ParseExit& exit = std::get<ParseExit>(parsed);
        EXPECT_EQ(exit.status, 2);
        // Nothing may reach standard output, or a script reading it would take the message for a
        // result.
        EXPECT_EQ(exit.out, "");
        EXPECT_TRUE(exit.err.starts_with("error: ")) << exit.err;
        EXPECT_NE(exit.err.find(c.says), std::string::npos) << exit.err;
        EXPECT_NE(exit.err.find("Usage: tavelin"), std::string::npos) << exit.err;
    }
}

// What the parser says instead of a Cli when help or version is asked for.
std::string said(const Args& args, int status, bool on_stdout) {
    const auto parsed = parse(args);
    if (!std::holds_alternative<ParseExit>(parsed)) {
        // ASSERT macros return without a value and so need a void function; ADD_FAILURE records
        // the failure and the empty text goes back to the caller.
        ADD_FAILURE() << "parsed into a Cli";
        return {};
    }
    const ParseExit& exit = std::get<ParseExit>(parsed);
    EXPECT_EQ(exit.status, status);
    // Text on the stream that was not asked for is a failure as well, so callers need to check
    // only the returned text.
    EXPECT_EQ(on_stdout ? exit.err : exit.out, "");
    return on_stdout ? exit.out : exit.err;
}

TEST(CliParse, VersionOnTheTopLevel) {
    EXPECT_EQ(said({"--version"}, 0, true), "tavelin 0.2.2\n");
    EXPECT_EQ(said({"-V"}, 0, true), "tavelin 0.2.2\n");
}

TEST(CliParse, HelpOfEachCommandOnStdout) {
    struct Case {
        const char* command;  // as the usage line spells it
        const char* about;
        std::vector<Args> asked;  // every way of asking, all with the same answer
    };
    const std::vector<Case> cases = {
        {"tavelin", "Run requests from .http files", {{"--help"}, {"-h"}, {"help"}}},
        {"tavelin run",
         "Send the requests in a .http file (all of them, or the one named)",
         {{"run", "--help"}, {"run", "-h"}, {"help", "run"}, {"run", "a.http", "-h"}}},
        {"tavelin curl",
         "Print the requests of a .http file as curl commands",
         {{"curl", "-h"}, {"help", "curl"}}},
        {"tavelin import",
         "Import from other tools",
         {{"import", "--help"}, {"help", "import"}, {"import", "help"}}},
        {"tavelin import curl",
         "Convert a curl command to a .http request (printed to stdout)",
         {{"import", "curl", "--help"}, {"import", "help", "curl"}, {"help", "import", "curl"}}},
        {"tavelin import postman",
         "Convert a Postman v2.1 collection into a folder of .http files",
         {{"import", "postman", "-h"}, {"import", "help", "postman"}, {"help", "import", "postman"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The first way of asking is the reference: it is checked for content, then each way in
        // the list has to give exactly the same text.
        const std::string first = said(c.asked.front(), 0, true);
        EXPECT_NE(first.find(c.about), std::string::npos) << first;
        // The blank after the command ends the match at a whole word, so a usage line for a longer
        // command word does not count.
        EXPECT_NE(first.find(std::string("Usage: ") + c.command + " "), std::string::npos) << first;
        for (const Args& args : c.asked) EXPECT_EQ(said(args, 0, true), first);
    }
}

TEST(CliParse, HelpNamesEveryArgumentWithItsHelpText) {
    const std::string run = said({"help", "run"}, 0, true);
    for (const char* part :
         {"FILE", "-n,--name NAME", "Only run the request with this `@name` or `### title`", "-e,--env ENV",
          "Environment from http-client.env.json", "-k,--insecure", "Skip TLS certificate verification",
          "--timeout TIMEOUT", "Default timeout in seconds (a request's `@timeout` wins)", "-b,--body-only",
          "Print only the response body", "-p,--pretty", "Pretty-print JSON bodies", "-f,--fail",
          "Exit with an error when a response has status >= 400"}) {
        EXPECT_NE(run.find(part), std::string::npos) << part;
    }
    const std::string postman = said({"help", "import", "postman"}, 0, true);
    for (const char* part :
         {"COLLECTION", "OUT_DIR", "--env ENVS", "Postman environment exports to turn into environments"}) {
        EXPECT_NE(postman.find(part), std::string::npos) << part;
    }
    EXPECT_NE(said({"help", "import", "curl"}, 0, true).find("The command; read from stdin when omitted"),
              std::string::npos);
    // Subcommands have no version option.
    EXPECT_EQ(run.find("--version"), std::string::npos);
}

TEST(CliParse, BareCommandsShowTheirHelpOnStderr) {
    // Same text as --help, but on standard error with status 2: a bare command counts as a usage
    // mistake, not as a request for help.
    const std::string top = said({}, 2, false);
    EXPECT_EQ(top, said({"--help"}, 0, true));
    const std::string import = said({"import"}, 2, false);
    EXPECT_EQ(import, said({"import", "--help"}, 0, true));
}

TEST(CliParse, TimeoutDigits) {
    EXPECT_EQ(parse_timeout("0"), 0u);
    EXPECT_EQ(parse_timeout("+12"), 12u);
    // The limit has twenty digits, and so have the two overflowing texts below it, so counting
    // digits is not enough to detect an overflow.
    EXPECT_EQ(parse_timeout("18446744073709551615"), UINT64_MAX);
    // The last text is the Arabic-Indic digit three: only the ASCII digits count, after at most
    // one leading +.
    for (const char* bad :
         {"", "+", "-1", "18446744073709551616", "99999999999999999999", "1e3", "1_000", "٣"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(parse_timeout(bad), std::nullopt);
    }
}

// The built program, for what only a process shows: its streams and exit statuses.
TEST(CliProgram, StreamsAndStatuses) {
    // The table records only whether a stream was written; the texts themselves are compared in
    // the parse tests above.
    struct Case {
        const char* label;
        Args args;
        int status;
        bool wrote_out;
        bool wrote_err;
    };
    const std::vector<Case> cases = {
        {"no arguments", {}, 2, false, true},
        {"import alone", {"import"}, 2, false, true},
        {"help", {"help"}, 0, true, false},
        {"--help of a subcommand", {"import", "postman", "--help"}, 0, true, false},
        {"--version after run", {"run", "a.http", "--version"}, 2, false, true},
        {"argument error", {"curl", "a.http", "-k"}, 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto result = run_captured(TAVELIN_BINARY, c.args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(!result.out.empty(), c.wrote_out) << result.out;
        EXPECT_EQ(!result.err.empty(), c.wrote_err) << result.err;
    }
    const auto version = run_captured(TAVELIN_BINARY, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "tavelin 0.2.2\n");
    EXPECT_EQ(version.err, "");
    const auto bare = run_captured(TAVELIN_BINARY, {});
    EXPECT_NE(bare.err.find("Usage: tavelin [OPTIONS] SUBCOMMAND"), std::string::npos) << bare.err;
    const auto import = run_captured(TAVELIN_BINARY, {"import"});
    EXPECT_NE(import.err.find("Usage: tavelin import [OPTIONS] SUBCOMMAND"), std::string::npos) << import.err;
}

TEST(CliEntry, ARuntimeThatCannotStartEndsWithStatus101) {
    runtime::RuntimeOptions options;
    // Throws the error that std::thread itself gives when the system has no thread left, so the
    // failure happens without exhausting anything.
    options.before_thread_start = [](std::size_t) {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    const Args args = {"import", "curl", "curl https://example.com"};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = entry(args, options);
    // Both captures end before the first EXPECT, so a failure report from the test goes to the
    // real streams.
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    // Differs from the 2 of argument errors, so a caller can tell a failed start from a wrong
    // command line.
    EXPECT_EQ(status, 101);
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find("building the async runtime failed"), std::string::npos) << err;
    EXPECT_NE(err.find(std::make_error_code(std::errc::resource_unavailable_try_again).message()),
              std::string::npos)
        << err;
    // A failed start has its own wording, without the prefix that argument errors carry.
    EXPECT_FALSE(err.starts_with("error: ")) << err;
}

}  // namespace
}  // namespace tavelin::main
