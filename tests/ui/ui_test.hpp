#pragma once

// Shared by the UI's tests: a harness whose failures are test failures, and readable actions.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/model/debug_text.hpp"
#include "tests/ui/support/harness.hpp"

namespace tavelin::app {

inline void PrintTo(const Action& action, std::ostream* os) {
    *os << debug_text(action);
}

}  // namespace tavelin::app

namespace tavelin::test_ui {

inline void fail_test(Harness& harness) {
    harness.set_failure([](const std::string& what) { ADD_FAILURE() << what; });
}

inline tk::Rgb palette_colour(app::Theme theme, tk::Rgb tk::Palette::*member) {
    return tk::palette(theme == app::Theme::Dark).*member;
}

inline const char* theme_name(app::Theme theme) {
    return theme == app::Theme::Dark ? "dark" : "light";
}

}  // namespace tavelin::test_ui
