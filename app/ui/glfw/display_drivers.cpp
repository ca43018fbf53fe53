/*
 * Walks the shared objects loaded in the process, notes the paths that look like Mesa's drivers or
 * LLVM, then reopens each of them in a way that forbids unloading. Without the address sanitizer
 * the function body is empty.
 */
#include "app/ui/glfw/display_drivers.hpp"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <string_view>
#include <vector>

namespace tavelin::app::ui::glfw {

void pin_display_drivers() {
#if defined(__SANITIZE_ADDRESS__)
    std::vector<std::string> loaded;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) {
            const std::string_view path = info->dlpi_name != nullptr ? info->dlpi_name : "";
            if (path.find("/dri/") != std::string_view::npos ||
                path.find("libgallium") != std::string_view::npos ||
                path.find("libLLVM") != std::string_view::npos ||
                path.find("libGLX_mesa") != std::string_view::npos) {
                static_cast<std::vector<std::string>*>(out)->emplace_back(path);
            }
            // Zero continues the walk; another value would end it at this object.
            return 0;
        },
        &loaded);
    // RTLD_NOLOAD finds only what is already loaded, and RTLD_NODELETE marks it to stay, so the
    // returned handle need not be kept.
    for (const std::string& path : loaded) dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

}  // namespace tavelin::app::ui::glfw
