// Values come from files that anyone may have written (a cloned repository's
// environments file), so resolution must stay bounded whatever they hold.

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "core/template/template.hpp"
#include "tests/core/template/test_support.hpp"

namespace tavelin::template_ {
namespace {

using namespace template_error;
using Pairs = std::vector<std::pair<std::string, std::string>>;
using Errors = std::vector<TemplateError>;

VarContext context_of(const Pairs& pairs) {
    return VarContext(std::make_shared<FixedDynamicSource>()).add_scope(VarSource::Env, pairs);
}

// v0 = {{v1}}{{v1}}, v1 = {{v2}}{{v2}}, ...: the expansion of v0 doubles with
// every level. 40 levels would take 2^40 expansions without the bound.
Pairs doubling_chain(std::string_view leaf) {
    Pairs pairs;
    for (int i = 0; i < 40; ++i)
        pairs.emplace_back(fmt::format("v{}", i), fmt::format("{{{{v{0}}}}}{{{{v{0}}}}}", i + 1));
    pairs.emplace_back("v40", std::string(leaf));
    return pairs;
}

TEST(TemplateBound, DoublingValuesStopAtTheSizeLimit) {
    // An empty leaf makes no output at all: the bound must count the work, not
    // only the result.
    for (std::string_view leaf : {"x", ""}) {
        SCOPED_TRACE(std::string(leaf));
        const auto resolved = resolve(context_of(doubling_chain(leaf)), "{{before}} {{v0}} {{after}}");
        // Errors met before the limit stay; nothing behind it is examined.
        EXPECT_TRUE(
            same(resolved, std::expected<std::string, Errors>(std::unexpected(Errors{
                               TemplateError{Unknown{"before", {0, 10}}}, TemplateError{SizeLimit{}}}))));
    }
}

TEST(TemplateBound, DoublingUnknownsDoNotPileUpErrors) {
    Pairs pairs = doubling_chain("");
    pairs.pop_back();  // v40 is now unknown at every leaf
    const auto resolved = resolve(context_of(pairs), "{{v0}}");
    ASSERT_FALSE(resolved);
    EXPECT_EQ(resolved.error().back(), TemplateError{SizeLimit{}});
    // Every error stands for a placeholder in the bytes the budget let through.
    EXPECT_LT(resolved.error().size(), kMaxExpansion / 5);
}

// v1 = {{v2}}, ..., v(n-1) = {{vn}}, vn = end
Pairs chain(int length) {
    Pairs pairs;
    for (int i = 1; i < length; ++i)
        pairs.emplace_back(fmt::format("v{}", i), fmt::format("<{{{{v{}}}}}", i + 1));
    pairs.emplace_back(fmt::format("v{}", length), "end");
    return pairs;
}

TEST(TemplateBound, NestingDepth) {
    const auto at_limit = resolve(context_of(chain(static_cast<int>(kMaxDepth))), "{{v1}}");
    EXPECT_TRUE(same(at_limit, std::expected<std::string, Errors>(std::string(kMaxDepth - 1, '<') + "end")));

    // One level more, or a chain far deeper than the call stack would survive,
    // fails once at the first variable past the limit.
    for (int length : {static_cast<int>(kMaxDepth) + 1, 20'000}) {
        SCOPED_TRACE(length);
        const auto resolved = resolve(context_of(chain(length)), "{{v1}} {{later}}");
        EXPECT_TRUE(same(resolved, std::expected<std::string, Errors>(
                                       std::unexpected(Errors{TemplateError{DepthLimit{"v65"}}}))));
    }
}

TEST(TemplateBound, SizeCountsValuesNotTheInput) {
    const std::string at_limit(kMaxExpansion, 'a');
    EXPECT_EQ(resolve(context_of({{"x", at_limit}}), "{{x}}").value_or("<errors>").size(), kMaxExpansion);
    EXPECT_TRUE(
        same(resolve(context_of({{"x", at_limit + "a"}}), "{{x}}"),
             std::expected<std::string, Errors>(std::unexpected(Errors{TemplateError{SizeLimit{}}}))));
    // Nested values count too: y's own bytes plus x's.
    EXPECT_TRUE(
        same(resolve(context_of({{"x", at_limit}, {"y", "{{x}}"}}), "{{y}}"),
             std::expected<std::string, Errors>(std::unexpected(Errors{TemplateError{SizeLimit{}}}))));

    // A large body with placeholders is fine: only what variables add is bounded.
    const std::string body = std::string(kMaxExpansion + 1, 'b') + "{{x}}";
    EXPECT_EQ(resolve(context_of({{"x", "!"}}), body).value_or("<errors>"),
              std::string(kMaxExpansion + 1, 'b') + "!");
}

}  // namespace
}  // namespace tavelin::template_
