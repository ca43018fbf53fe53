/*
 * Answers the clock, folder and dynamic variable calls from the running system. Times and folder
 * are read anew at each call, while one variable source is shared for the object's lifetime.
 */
#include "app/model/surroundings.hpp"

namespace tavelin::app {
namespace {

class SystemSurroundings final : public Surroundings {
  public:
    std::chrono::system_clock::time_point wall_now() override { return std::chrono::system_clock::now(); }
    std::chrono::steady_clock::time_point monotonic_now() override {
        return std::chrono::steady_clock::now();
    }
    std::filesystem::path current_dir() override {
        std::error_code ec;
        std::filesystem::path cwd = std::filesystem::current_path(ec);
        // The error_code overload reports failure, such as a deleted working folder, without
        // throwing.
        if (ec) return {};
        return cwd;
    }
    std::shared_ptr<template_::DynamicSource> dynamic() override { return dynamic_; }

  private:
    std::shared_ptr<template_::DynamicSource> dynamic_ = std::make_shared<template_::SystemDynamicSource>();
};

}  // namespace

std::shared_ptr<Surroundings> system_surroundings() {
    return std::make_shared<SystemSurroundings>();
}

}  // namespace tavelin::app
