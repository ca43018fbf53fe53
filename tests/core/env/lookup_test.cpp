/*
 * Checks which value a variable name gets when several scopes define it, which values count as
 * secret, and what the debug form gives away. sample() supplies two files whose names overlap on
 * purpose, and a test that needs more changes its own copy. A selection and optional file
 * variables go into context(), whose lookup_scopes returns the value with its source; is_secret
 * answers on its own from an environment and a name, so one test runs the two side by side over
 * the same names.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/env/environments.hpp"
#include "tests/core/env/test_support.hpp"

namespace tavelin::env {
namespace {

using httpfile::NameValue;
using template_::VarSource;

// Every precedence rule at once: both files with "$shared" and dev, a private
// environment the public file lacks, structured values that hide nothing.
Environments sample() {
    // The first file is the public one, the second the private one. "shadow" is text in public
    // "$shared" but an array in private dev, and "token" is in three scopes, which is what the
    // rows below rely on.
    return {
        parsed(R"({
            "$shared": {"host": "b", "port": 8080, "token": "public-shared", "shadow": "public-scalar"},
            "dev": {"host": "a", "token": "public-dev", "list": [1, 2], "url": "{{host}}/x"}
        })"),
        parsed(R"({
            "$shared": {"token": "private-shared", "key": "shared-key", "empty": null},
            "dev": {"key": "dev-key", "pass": "private-pass", "shadow": [3], "obj": {}},
            "prod": {"host": "private-prod"}
        })"),
    };
}

// Taken together, the rows fix this order, strongest first: private selected environment, private
// "$shared", public selected environment, public "$shared", file variables. So "token" under dev
// is "private-shared" although public dev has its own.
TEST(EnvLookup, VariableContextPrecedence) {
    // "host" is here to lose against the environment files, and "fv" appears twice to show that
    // the last one counts.
    const std::vector<NameValue> file_variables{
        {"host", "file-host"}, {"fv", "file-1"}, {"only_file", "f"}, {"fv", "file-2"}};
    struct Case {
        std::optional<std::string_view> selected;
        std::string_view name;
        std::optional<std::string_view> value;  // nothing: no scope holds it
        // Rows without a value leave the default, which is not compared because the loop moves on
        // first.
        VarSource source = VarSource::Env;
    };
    const Case cases[] = {
        {"dev", "host", "a", VarSource::Env},
        {"dev", "port", "8080", VarSource::Env},  // public "$shared" under dev
        {std::nullopt, "host", "b", VarSource::Env},
        {"$shared", "host", "b", VarSource::Env},
        {"nowhere", "host", "b", VarSource::Env},  // an unknown selection still sees "$shared"
        {"dev", "token", "private-shared", VarSource::PrivateEnv},  // private "$shared" beats public dev
        {"dev", "key", "dev-key", VarSource::PrivateEnv},
        {std::nullopt, "key", "shared-key", VarSource::PrivateEnv},
        {"dev", "empty", "", VarSource::PrivateEnv},
        {"prod", "host", "private-prod", VarSource::PrivateEnv},
        {"prod", "port", "8080", VarSource::Env},
        {"dev", "url", "{{host}}/x", VarSource::Env},  // raw; resolving is the template's job
        {"dev", "list", std::nullopt},
        {"dev", "obj", std::nullopt},
        {"dev", "shadow", "public-scalar", VarSource::Env},  // a private array hides nothing
        {"dev", "fv", "file-2", VarSource::FileVariable},
        {std::nullopt, "only_file", "f", VarSource::FileVariable},
        {"dev", "missing", std::nullopt},
        {"dev", "HOST", std::nullopt},
    };
    const Environments envs = sample();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.selected.value_or("(none)")) + " " + std::string(c.name));
        const template_::VarContext context = envs.context(c.selected, file_variables);
        const auto found = context.lookup_scopes(c.name);
        // Both sides must agree on presence before either is dereferenced below; a mismatch ends
        // the whole test.
        ASSERT_EQ(found.has_value(), c.value.has_value());
        if (!found) continue;
        EXPECT_EQ(found->value, *c.value);
        EXPECT_EQ(found->source, c.source);
    }
}

TEST(EnvLookup, VarsForPutsTheEnvironmentOverSharedOncePerName) {
    // Built by hand because parsing merges repeated names, so a second "dev" or a second "x" could
    // not come from JSON text.
    const EnvFile file{{
        {"$shared", {{"b", "s", std::nullopt}, {"a", "1", 1}, {"arr", "[1]", json::Value::array({1})}}},
        {"dev",
         {{"b", "d", std::nullopt},
          {"x", "1", std::nullopt},
          {"x", "2", std::nullopt},
          {"o", "{}", json::Value::object()}}},
        {"dev", {{"ignored", "second dev", std::nullopt}}},
    }};
    struct Case {
        std::string_view env;
        std::vector<NameValue> pairs;
    };
    // For dev, "$shared" contributes only a, since b is overridden, and dev's own b and x follow,
    // which is why a precedes b. x takes its last value, the array and the object are left out,
    // and the second "dev" is not consulted. An unknown environment such as prod gets the shared
    // pairs alone.
    const Case cases[] = {
        {"dev", {{"a", "1"}, {"b", "d"}, {"x", "2"}}},
        {"$shared", {{"b", "s"}, {"a", "1"}}},
        {"prod", {{"b", "s"}, {"a", "1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.env));
        EXPECT_EQ(file.vars_for(c.env), c.pairs);
    }
    EXPECT_TRUE(EnvFile{}.vars_for("dev").empty());
}

TEST(EnvLookup, IsSecretLooksOnlyAtScalarPrivateValues) {
    struct Case {
        std::string_view env;
        std::string_view name;
        bool secret;
    };
    // "empty" is null, which counts as a scalar and so is secret. "shadow" under dev is not, as
    // the private array is passed over and the public text is used. "Dev" differs from "dev" in
    // case and therefore sees only "$shared", which has no "pass".
    const Case cases[] = {
        {"dev", "key", true},       {"dev", "token", true},     {"dev", "empty", true},
        {"$shared", "token", true}, {"prod", "token", true},    {"prod", "host", true},
        {"dev", "shadow", false},   {"dev", "obj", false},      {"dev", "host", false},
        {"dev", "port", false},     {"$shared", "host", false}, {"dev", "missing", false},
        {"dev", "pass", true},      {"Dev", "pass", false},
    };
    const Environments envs = sample();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.env) + " " + std::string(c.name));
        EXPECT_EQ(envs.is_secret(c.env, c.name), c.secret);
    }
}

TEST(EnvLookup, EveryValueFromThePrivateFileIsSecretAndNoOtherIs) {
    // The windowed program masks by is_secret and shows what the context gives:
    // the two must agree, or a private value would be shown in clear.
    Environments envs = sample();
    // A repeated name whose substituted (last) value is the scalar one.
    envs.private_.environment_mut("dev").vars.push_back({"obj", "later", std::nullopt});
    const std::vector<NameValue> file_variables{{"fv", "f"}};
    for (const std::string_view env : {"dev", "$shared", "prod", "nowhere"}) {
        const template_::VarContext context = envs.context(env, file_variables);
        for (const std::string_view name : {"host", "port", "token", "shadow", "key", "pass", "empty", "obj",
                                            "list", "url", "fv", "missing"}) {
            SCOPED_TRACE(std::string(env) + " " + std::string(name));
            const auto found = context.lookup_scopes(name);
            // A name that is not found, or found only among the file variables, must not be
            // secret. Any new kind of source has to keep this equality.
            EXPECT_EQ(envs.is_secret(env, name), found && found->source == VarSource::PrivateEnv);
        }
    }
}

TEST(EnvLookup, NamesForSelection) {
    const Environments envs{
        EnvFile{{{"dev", {}}, {"$shared", {}}, {"test", {}}, {"dev", {}}}},
        EnvFile{{{"prod", {}}, {"dev", {}}, {"$shared", {}}}},
    };
    // Public names come first in file order, then those only the private file has. dev occurs
    // three times across the files but is listed once, and "$shared" is left out because it is not
    // a choice.
    EXPECT_EQ(envs.names(), (std::vector<std::string>{"dev", "test", "prod"}));
    EXPECT_TRUE(Environments{}.names().empty());
}

TEST(EnvDebugForm, ShowsPrivateNamesButNoPrivateValue) {
    Environments envs = sample();
    envs.private_.environment_mut("dev").set_var("key", "edited-secret");  // changed text, number kept
    Environment& prod = envs.private_.environment_mut("prod");
    // A number has both a text and an original, so either one could give the value away.
    prod.vars.push_back(EnvVar::from_json("pin", 987654321));
    prod.vars.push_back(EnvVar::from_json("nested", json::Value{{"inner", "deep-secret-value"}}));

    const std::string text = debug_string(envs);
    std::ostringstream streamed;
    streamed << envs;
    // The stream operator and the fmt formatter must give the same text as debug_string, so the
    // checks below hold for all three.
    EXPECT_EQ(streamed.str(), text);
    EXPECT_EQ(fmt::format("{}", envs), text);

    for (const EnvFile* file : {&envs.public_, &envs.private_}) {
        // Both files go through one loop; comparing addresses tells which of them must keep its
        // values hidden.
        const bool is_private = file == &envs.private_;
        for (const Environment& env : file->envs) {
            EXPECT_NE(text.find('"' + env.name + '"'), std::string::npos) << env.name;
            for (const EnvVar& var : env.vars) {
                SCOPED_TRACE(var.name);
                EXPECT_NE(text.find('"' + var.name + '"'), std::string::npos);
                if (!is_private) continue;
                // find reports an empty string at position 0, so an empty value, such as that of
                // "empty", would always look as if it had been shown.
                if (!var.value.empty()) {
                    EXPECT_EQ(text.find(var.value), std::string::npos);
                }
                // The original can read differently from the text: null is "null" here but has an
                // empty text. The original of "obj" is "{}", which is also how an environment
                // without variables prints, so this search needs every environment in the sample
                // to have at least one variable.
                if (var.original) {
                    EXPECT_EQ(text.find(json::write_compact(*var.original)), std::string::npos);
                }
            }
        }
    }
    // Fixed literals back up the loop, which only knows current values: "dev-key" was replaced
    // above and must not turn up either, and "deep-secret" catches part of a nested value.
    for (const std::string_view secret : {"private-shared", "shared-key", "dev-key", "edited-secret",
                                          "private-prod", "987654321", "deep-secret"})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    // The other side of the rule: public values have to stay readable, so hiding everything would
    // fail here.
    for (const std::string_view shown : {"public-shared", "public-dev", "8080", "[1,2]", "{{host}}/x"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown;
}

TEST(EnvDebugForm, Layout) {
    const Environments envs{
        parsed(R"({"dev": {"host": "a\nb", "port": 80}})"),
        parsed(R"({"dev": {"token": "t0ken", "n": null}, "$shared": {}})"),
    };
    // A public string shows "none" as its original, other public values their JSON. A private
    // variable shows the same two marks whether it has an original or not: token has none and n
    // has null, yet they look alike. The line break in host is printed as an escape, which keeps
    // the form on one line.
    EXPECT_EQ(
        debug_string(envs),
        R"(Environments { public: ["dev": {"host": "a\nb" (original: none), "port": "80" (original: 80)}], )"
        R"(private: ["dev": {"token": <private> (original: <private>), "n": <private> (original: <private>)}, )"
        R"("$shared": {}] })");
}

}  // namespace
}  // namespace tavelin::env
