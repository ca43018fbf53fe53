#include "tests/ui/shot/display.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include "tests/support/xvfb.hpp"

namespace tavelin::test_ui::shot {

void use_display() {
    static const test_support::Xvfb xvfb = [] {
        auto started = test_support::Xvfb::start();
        if (!started) {
            ADD_FAILURE() << started.error();
            std::abort();
        }
        return std::move(*started);
    }();
    ::setenv("DISPLAY", xvfb.display().c_str(), 1);
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    ::setenv("LP_NUM_THREADS", "1", 1);
    ::setenv("LSAN_OPTIONS", "suppressions=" TAVELIN_LSAN_SUPPRESSIONS ":print_suppressions=0", 1);
}

}  // namespace tavelin::test_ui::shot
