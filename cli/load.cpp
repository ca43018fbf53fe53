#include "cli/load.hpp"

namespace tavelin::main {
std::expected<LoadedFile, Error> load(const std::filesystem::path&, const std::optional<std::string>&,
                                      const std::optional<std::string>&) {
    return std::unexpected(Error::of("not built yet"));
}
}  // namespace tavelin::main
