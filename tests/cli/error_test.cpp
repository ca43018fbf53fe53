/*
 * Pins the text that report() gives: each within() call puts its context in front of the earlier
 * ones, so the step added last is read first.
 */
#include "cli/error.hpp"

#include <gtest/gtest.h>

namespace tavelin::main {
namespace {

TEST(ErrorReport, JoinsTheChainOutermostFirst) {
    EXPECT_EQ(Error::of("no request named `x` in a.http").report(),
              "error: no request named `x` in a.http\n");
    EXPECT_EQ(Error::of("No such file or directory").within("reading api.http").report(),
              "error: reading api.http: No such file or directory\n");
    EXPECT_EQ(Error::of("inner").within("middle").within("outer").report(), "error: outer: middle: inner\n");
}

}  // namespace
}  // namespace tavelin::main
