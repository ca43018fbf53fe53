#pragma once

// Clocks and a current folder that stand still until a test moves them, so that the
// reducer's results can be compared whole.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/model/state.hpp"
#include "app/model/surroundings.hpp"

namespace tavelin::app::test {

class FixedDynamicSource final : public template_::DynamicSource {
  public:
    std::string uuid() override { return "00000000-0000-4000-8000-000000000000"; }
    template_::SystemTime now() override { return template_::SystemTime{}; }
    std::uint64_t random() override { return 4; }
};

class FakeSurroundings final : public Surroundings {
  public:
    std::chrono::system_clock::time_point wall =
        std::chrono::system_clock::time_point{std::chrono::seconds{1'700'000'000}};
    std::chrono::steady_clock::time_point monotonic =
        std::chrono::steady_clock::time_point{std::chrono::hours{1}};
    std::filesystem::path cwd = "/work";

    std::chrono::system_clock::time_point wall_now() override { return wall; }
    std::chrono::steady_clock::time_point monotonic_now() override { return monotonic; }
    std::filesystem::path current_dir() override { return cwd; }
    std::shared_ptr<template_::DynamicSource> dynamic() override { return dynamic_; }

  private:
    std::shared_ptr<template_::DynamicSource> dynamic_ = std::make_shared<FixedDynamicSource>();
};

// Puts a fake into the state and hands it back for the test to move.
inline FakeSurroundings& fake_surroundings(AppState& state) {
    auto fake = std::make_shared<FakeSurroundings>();
    FakeSurroundings& out = *fake;
    state.surroundings = std::move(fake);
    return out;
}

}  // namespace tavelin::app::test
