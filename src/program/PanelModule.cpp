// SPDX-License-Identifier: MIT
#include "PanelModule.h"

#include "exchange/ProcessContract.h"
#include "panel/PanelEntry.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace receiver_selector {
namespace {

// A module that cannot be loaded is a broken installation: a person is told what is missing,
// as Qt tells when it cannot start; a host sees a failure status.
[[noreturn]] void failToLoad(const char* reason)
{
    std::fprintf(stderr, "receiver-selector: cannot load its panel: %s\n", reason);
    std::exit(failureExitStatus);
}

} // namespace

int runPanelModule(InitData initData)
{
    // Found where it is installed relative to the executable itself, whatever the search path says.
    std::string executable(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", executable.data(), executable.size());
    if (length < 0 || static_cast<std::size_t>(length) == executable.size())
        failToLoad(length < 0 ? std::strerror(errno) : "its own path is too long");
    executable.resize(static_cast<std::size_t>(length));
    const std::string module = executable.substr(0, executable.rfind('/') + 1) + SELECTOR_PANEL_MODULE;

    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        failToLoad(dlerror());
    auto* run = reinterpret_cast<RunPanel*>(dlsym(handle, runPanelSymbol));
    if (run == nullptr)
        failToLoad(dlerror());
    return run(initData);
}

} // namespace receiver_selector
