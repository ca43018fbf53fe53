/*
 * Loads and replaces the toolkit's settings text on disk, and adds a section to that text for the
 * main window's placement. Registration puts its pointers into one process-wide slot, and the
 * handlers that the toolkit calls while parsing or writing its text work through that slot.
 * Registration has to come before the text is loaded, or the section finds no handler and its
 * lines are skipped.
 */
#include "gui/toolkit_memory.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>
#include <system_error>

namespace tavelin::gui {

namespace {

constexpr const char* section_type = "Window shell";
constexpr std::size_t max_memory_file = 16 * 1024 * 1024;

struct Section {
    WindowPlacement* stored = nullptr;
    WindowPlacement (*current)(void*) = nullptr;
    void* user = nullptr;
};
Section section;  // one context per process

// A null entry makes the toolkit skip the section's lines, so read_line() runs only for the name
// "main" and can use its entry unchecked.
void* open_entry(ImGuiContext*, ImGuiSettingsHandler*, const char* name) {
    return std::strcmp(name, "main") == 0 ? section.stored : nullptr;
}

void read_line(ImGuiContext*, ImGuiSettingsHandler*, void* entry, const char* line) {
    auto* placement = static_cast<WindowPlacement*>(entry);
    int a = 0;
    int b = 0;
    // A line that fits none of the forms changes nothing. "Size=0,600" fails the check for
    // positive sizes and leaves the stored size alone, while a position may be negative, as on a
    // monitor to the left of the primary one.
    if (std::sscanf(line, "Pos=%d,%d", &a, &b) == 2) {
        placement->x = a;
        placement->y = b;
    } else if (std::sscanf(line, "Size=%d,%d", &a, &b) == 2 && a > 0 && b > 0) {
        placement->width = a;
        placement->height = b;
    } else if (std::sscanf(line, "Maximized=%d", &a) == 1) {
        placement->maximized = a != 0;
    }
}

void write_all(ImGuiContext*, ImGuiSettingsHandler*, ImGuiTextBuffer* out) {
    if (section.current == nullptr) return;
    const WindowPlacement now = section.current(section.user);
    // Without a size there is no placement worth keeping, so the whole section is left out.
    if (now.width <= 0 || now.height <= 0) return;
    out->appendf("[%s][main]\n", section_type);
    if (now.x && now.y) out->appendf("Pos=%d,%d\n", *now.x, *now.y);
    out->appendf("Size=%d,%d\nMaximized=%d\n\n", now.width, now.height, now.maximized ? 1 : 0);
}

std::string system_message(int error) {
    return std::system_category().message(error);
}

}  // namespace

std::optional<std::string> read_toolkit_memory(const std::filesystem::path& file) {
    // Opened at the end, so that tellg() gives the size before anything is allocated.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    // Larger than any the toolkit writes: not ours to trust.
    if (size < 0 || static_cast<std::size_t>(size) > max_memory_file) return std::nullopt;
    std::string text(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(text.data(), static_cast<std::streamsize>(text.size()))) return std::nullopt;
    return text;
}

std::expected<void, std::string> write_toolkit_memory(const std::filesystem::path& file,
                                                      const std::string& text) {
    const std::filesystem::path folder = file.parent_path();
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        // Only the folders created here get 0700; the user's own are left as they are.
        std::filesystem::path missing;
        // Walks down from the root, so that each parent exists before its child: /home/u/a is
        // tried as /, /home, /home/u and /home/u/a. EEXIST is no failure here, since another
        // process may make the folder between the check and the mkdir.
        for (const auto& part : folder) {
            missing /= part;
            if (std::filesystem::is_directory(missing, error)) continue;
            if (::mkdir(missing.c_str(), 0700) != 0 && errno != EEXIST) {
                return std::unexpected(missing.string() + ": " + system_message(errno));
            }
        }
    }
    // In the same folder as the file, because rename() cannot cross file systems. mkostemp()
    // writes the real name over the X's in place, and the later rename and unlink use that name.
    std::string temp = file.string() + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // 0600
    if (fd < 0) return std::unexpected(file.string() + ": " + system_message(errno));
    std::string_view rest = text;
    while (!rest.empty()) {
        const ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Saved first, because close() and unlink() may overwrite errno.
            const int saved = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            return std::unexpected(file.string() + ": " + system_message(saved));
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    int failure = 0;
    // The text must reach the disk before the rename gives it the real name. The first failure is
    // kept and skips the rename, so the old file stays in place.
    if (::fsync(fd) != 0) failure = errno;
    if (::close(fd) != 0 && failure == 0) failure = errno;
    if (failure == 0 && ::rename(temp.c_str(), file.c_str()) != 0) failure = errno;
    if (failure != 0) {
        ::unlink(temp.c_str());
        return std::unexpected(file.string() + ": " + system_message(failure));
    }
    return {};
}

void register_window_section(WindowPlacement& stored, WindowPlacement (*current)(void*), void* user) {
    section = Section{&stored, current, user};
    ImGuiSettingsHandler handler;
    handler.TypeName = section_type;
    // The toolkit finds a section's handler by this hash of the name in its header line.
    handler.TypeHash = ImHashStr(section_type);
    handler.ReadOpenFn = open_entry;
    handler.ReadLineFn = read_line;
    handler.WriteAllFn = write_all;
    ImGui::GetCurrentContext()->SettingsHandlers.push_back(handler);
}

}  // namespace tavelin::gui
