// Replays fuzz inputs through the harness without libFuzzer, so that ordinary
// builds (g++, sanitizer builds) run the corpus and every saved crash as a test.
// Arguments are files or folders (walked recursively, in name order); a missing
// path is reported and passed over, so an empty regression folder is fine.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

bool read_file(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

void collect(const fs::path& path, std::vector<fs::path>& inputs) {
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) {
        inputs.push_back(path);
        return;
    }
    if (!fs::is_directory(path, ec)) {
        std::fprintf(stderr, "skipping %s: not a file or folder\n", path.string().c_str());
        return;
    }
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(path, ec)) {
        if (entry.is_regular_file(ec)) found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    inputs.insert(inputs.end(), found.begin(), found.end());
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) collect(argv[i], inputs);

    std::size_t replayed = 0;
    std::string data;
    for (const fs::path& input : inputs) {
        if (!read_file(input, data)) {
            std::fprintf(stderr, "cannot read %s\n", input.string().c_str());
            return 1;
        }
        // Named before running so that a trap points at the input that caused it.
        std::fprintf(stderr, "replaying %s (%zu bytes)\n", input.string().c_str(), data.size());
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
        ++replayed;
    }
    std::printf("replayed %zu inputs\n", replayed);
    return 0;
}
