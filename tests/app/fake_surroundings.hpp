#pragma once

// Fixed surroundings for the reducer's tests: clocks that say what the test sets, a
// working folder of the test's choosing and a dynamic-variable source with fixed values.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/model/surroundings.hpp"
#include "core/template/dynamic.hpp"

namespace tavelin::app::test {

class FixedDynamicSource final : public template_::DynamicSource {
  public:
    std::string uuid() override { return "00000000-0000-4000-8000-000000000000"; }
    template_::SystemTime now() override { return template_::SystemTime{}; }
    std::uint64_t random() override { return 4; }
};

class FakeSurroundings final : public Surroundings {
  public:
    std::chrono::system_clock::time_point wall = std::chrono::system_clock::time_point{};
    std::chrono::steady_clock::time_point monotonic = std::chrono::steady_clock::time_point{};
    std::filesystem::path working_dir = "/work/here";

    std::chrono::system_clock::time_point wall_now() override { return wall; }
    std::chrono::steady_clock::time_point monotonic_now() override { return monotonic; }
    std::filesystem::path current_dir() override { return working_dir; }
    std::shared_ptr<template_::DynamicSource> dynamic() override { return dynamic_; }

  private:
    std::shared_ptr<template_::DynamicSource> dynamic_ = std::make_shared<FixedDynamicSource>();
};

}  // namespace tavelin::app::test
