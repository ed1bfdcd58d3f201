#include "PanelModule.h"

#include "exchange/ProcessContract.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace selector {
namespace {

// A module that cannot be loaded is a broken installation: a person is told what is missing,
// as Qt tells when it cannot start; a host sees a failure status.
[[noreturn]] void failToLoad(const char* reason)
{
    std::fprintf(stderr, "receiver-selector: cannot load its panel: %s\n", reason);
    std::exit(failureExitStatus);
}

} // namespace

int runPanel(InitData initData)
{
    // Found beside the executable itself, whatever the search path says.
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        failToLoad(error.message().c_str());
    const std::filesystem::path module = executable.parent_path() / SELECTOR_PANEL_MODULE;

    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        failToLoad(dlerror());
    auto* run = reinterpret_cast<RunPanel*>(dlsym(handle, runPanelSymbol));
    if (run == nullptr)
        failToLoad(dlerror());
    return run(initData);
}

} // namespace selector
