#include "cli/cli.hpp"

#include <CLI/CLI.hpp>

namespace tavelin::main {

std::unique_ptr<CLI::App> Cli::command_definition() { return std::make_unique<CLI::App>("Run requests from .http files", "tavelin"); }

std::variant<Cli, ParseExit> Cli::parse(std::span<const std::string>) { return ParseExit{2, {}, "not built yet\n"}; }

}  // namespace tavelin::main
