#pragma once

// What the model reads of the world besides its state: the clocks, the process's current
// folder and the source of dynamic variables. The state holds one, so that tests replace
// it with fixed answers and the reducer stays a function of its inputs.

#include <chrono>
#include <filesystem>
#include <memory>

#include "core/template/dynamic.hpp"

namespace tavelin::app {

class Surroundings {
  public:
    virtual ~Surroundings() = default;

    virtual std::chrono::system_clock::time_point wall_now() = 0;
    virtual std::chrono::steady_clock::time_point monotonic_now() = 0;
    // Empty when the process has none.
    virtual std::filesystem::path current_dir() = 0;
    // Shared with the template contexts built from the state.
    virtual std::shared_ptr<template_::DynamicSource> dynamic() = 0;

  protected:
    Surroundings() = default;
    Surroundings(const Surroundings&) = default;
    Surroundings& operator=(const Surroundings&) = default;
};

// The real clocks, folder and generator.
std::shared_ptr<Surroundings> system_surroundings();

}  // namespace tavelin::app
