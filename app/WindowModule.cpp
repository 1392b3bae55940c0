/*
 * Finds the program through /proc/self/exe, loads the TOWER_WINDOW_MODULE file from the same
 * folder, and calls its towerRunInWindow entry. Each failure before that call returns -1 with the
 * reason in why.
 */
#include "WindowModule.h"

#include <filesystem>
#include <string>
#include <system_error>

#include <dlfcn.h>

int runInWindow(const RunOptions& options, std::ostream& out, std::string* why) {
    std::error_code ec;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        *why = "cannot find the program's folder: " + ec.message();
        return -1;
    }
    const std::filesystem::path module = program.parent_path() / TOWER_WINDOW_MODULE;
    // RTLD_NOW resolves every symbol at load, so a missing library fails here and not later in the
    // run.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        *why = std::string("cannot load the window module: ") + dlerror();
        return -1;
    }
    // Never closed: SDL keeps its threads and exit handlers until the program ends.
    using Entry = int (*)(const RunOptions&, std::ostream&, std::string*);
    auto entry = reinterpret_cast<Entry>(dlsym(handle, "towerRunInWindow"));
    if (entry == nullptr) {
        *why = module.string() + " has no window entry";
        return -1;
    }
    // The entry's status, its own -1 included, goes back to the caller unchanged.
    return entry(options, out, why);
}
