/*
 * Builds VarContext objects by chaining add_scope and checks which value lookup returns and from
 * which source. Scopes are ranked by source, then by the order in which they were added, and the
 * first one holding the name wins. A name found in no scope is tried as a dynamic variable, which
 * asks the source given to the constructor. Most tests pass a fixed source so that generated
 * values are known; one uses the default source and checks only the shape of the result.
 */
#include "core/template/context.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/core/template/test_support.hpp"

namespace tavelin::template_ {
namespace {

// Holds a single known UUID, so a lookup that falls through to the dynamic rules can be compared
// with an exact text.
std::shared_ptr<FixedDynamicSource> fixed_source() {
    auto source = std::make_shared<FixedDynamicSource>();
    source->uuids = {"11111111-1111-4111-8111-111111111111"};
    return source;
}

TEST(VarContext, ScopesAreSearchedBySourceThenInsertionOrder) {
    // Added out of order on purpose: the context sorts them, keeping the order of
    // scopes that share a source.
    const VarContext context =
        VarContext(fixed_source())
            .add_scope(VarSource::Dynamic,
                       {{"all", "dynamic scope"}, {"d", "dynamic scope"}, {"$uuid", "mine"}})
            .add_scope(VarSource::FileVariable, {{"all", "file"}, {"f", "file"}, {"d", "file"}})
            .add_scope(VarSource::Env, {{"all", "env first"}, {"e", "env first"}, {"f", "env first"}})
            .add_scope(VarSource::PrivateEnv, {{"all", "private"}, {"p", "private"}})
            .add_scope(VarSource::Env, {{"all", "env second"}, {"e", "env second"}, {"e2", "env second"}});

    std::vector<VarSource> order;
    for (const VarScope& scope : context.scopes()) order.push_back(scope.source);
    // Two equal Env entries cannot show which was added first; the "e" row below does that, by
    // expecting "env first".
    EXPECT_EQ(order, (std::vector{VarSource::PrivateEnv, VarSource::Env, VarSource::Env,
                                  VarSource::FileVariable, VarSource::Dynamic}));

    // Each name is placed to test one boundary. "d" is in the Dynamic and FileVariable scopes and
    // gives "file", although the Dynamic scope was added first. "f" is in FileVariable and Env and
    // gives "env first". "ALL" finds nothing, because case counts.
    const struct {
        std::string_view name;
        std::optional<VarValue> found;
    } cases[] = {
        {"all", VarValue{"private", VarSource::PrivateEnv}},
        {"p", VarValue{"private", VarSource::PrivateEnv}},
        {"e", VarValue{"env first", VarSource::Env}},
        {"e2", VarValue{"env second", VarSource::Env}},
        {"f", VarValue{"env first", VarSource::Env}},
        {"d", VarValue{"file", VarSource::FileVariable}},
        // A scope variable named like a dynamic variable hides it.
        {"$uuid", VarValue{"mine", VarSource::Dynamic}},
        {"$guid", VarValue{"11111111-1111-4111-8111-111111111111", VarSource::Dynamic}},
        {"ALL", std::nullopt},
        {"nothing", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(context.lookup(c.name), c.found);
    }
}

TEST(VarContext, LaterPairOfOneScopeReplacesEarlier) {
    const VarContext context =
        VarContext(fixed_source()).add_scope(VarSource::Env, {{"a", "1"}, {"b", "2"}, {"a", "3"}});
    // Fatal, because the next check indexes the first scope and would read out of bounds if there
    // were none.
    ASSERT_EQ(context.scopes().size(), 1U);
    EXPECT_EQ(context.scopes()[0].vars,
              (std::map<std::string, std::string, std::less<>>{{"a", "3"}, {"b", "2"}}));
}

TEST(VarContext, TakesAnyRangeOfNameValuePairs) {
    // A plain struct on purpose: add_scope has to take it as readily as the std::pair list used
    // for the second scope.
    struct NameValue {
        std::string name;
        std::string value;
    };
    const std::vector<NameValue> file_vars{{"host", "example"}, {"port", "80"}};
    const std::vector<std::pair<std::string, std::string>> env{{"host", "env.example"}};
    // The file scope is added first, yet "host" comes from Env because rank beats insertion order.
    // "port" exists only in the lower scope and is still reached.
    const VarContext context = VarContext(fixed_source())
                                   .add_scope(VarSource::FileVariable, file_vars)
                                   .add_scope(VarSource::Env, env);
    EXPECT_EQ(context.lookup("host"), (VarValue{"env.example", VarSource::Env}));
    EXPECT_EQ(context.lookup("port"), (VarValue{"80", VarSource::FileVariable}));
}

TEST(VarContext, NamesMatchWholeAndExactly) {
    const VarContext context =
        VarContext(fixed_source()).add_scope(VarSource::Env, {{"my var", "x"}, {"$randomInt 1 2 3", "y"}});
    // The two flags differ in one row: "$randomInt 9 1" is defined, as its first word is known,
    // but has no value, as its range is reversed. Code that checks is_defined must therefore still
    // handle an empty lookup.
    const struct {
        std::string_view name;
        bool defined;
        bool found;
    } cases[] = {
        {"my var", true, true},
        {"my  var", false, false},
        {"My var", false, false},
        {"my", false, false},
        // The scope holds this whole name, so the dynamic rules never see it.
        {"$randomInt 1 2 3", true, true},
        // Defined by its first word although its arguments are refused.
        {"$randomInt 9 1", true, false},
        {"$randomInt", true, true},
        {"$timestamp whatever", true, true},
        {"$Timestamp", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(context.is_defined(c.name), c.defined);
        EXPECT_EQ(context.lookup(c.name).has_value(), c.found);
    }
}

TEST(VarContext, NewContextUsesTheSystemSource) {
    const VarContext context;
    EXPECT_TRUE(context.scopes().empty());
    const std::optional<VarValue> a = context.lookup("$uuid");
    const std::optional<VarValue> b = context.lookup("$uuid");
    // Both optionals are dereferenced below, so an empty one must end the test here.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->source, VarSource::Dynamic);
    EXPECT_EQ(a->value.size(), 36U);
    // Index 14 is the version digit: eight digits, a hyphen, four digits and another hyphen come
    // before it.
    EXPECT_EQ(a->value[14], '4');
    // Each lookup generates a new value; a context that remembered the first one would fail here.
    EXPECT_NE(a->value, b->value);
}

TEST(VarContext, SourceLabels) {
    EXPECT_EQ(label(VarSource::PrivateEnv), "private env");
    EXPECT_EQ(label(VarSource::Env), "env");
    EXPECT_EQ(label(VarSource::FileVariable), "file variable");
    // A dynamic value has no label, so callers must be ready for an empty result.
    EXPECT_EQ(label(VarSource::Dynamic), std::nullopt);
}

}  // namespace
}  // namespace tavelin::template_
