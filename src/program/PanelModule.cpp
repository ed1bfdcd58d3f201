// SPDX-License-Identifier: MIT
#include "PanelModule.h"

#include "exchange/ProcessContract.h"
#include "panel/PanelEntry.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

std::string panelModulePath()
{
    std::string executable(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", executable.data(), executable.size());
    if (length < 0 || static_cast<std::size_t>(length) == executable.size())
        failToLoad(length < 0 ? std::strerror(errno) : "its own path is too long");
    executable.resize(static_cast<std::size_t>(length));
    return executable.substr(0, executable.rfind('/') + 1) + SELECTOR_PANEL_MODULE;
}

std::string panelModuleIdentity()
{
    struct stat module{};
    if (stat(panelModulePath().c_str(), &module) != 0)
        return {};
    return std::to_string(module.st_dev) + ':' + std::to_string(module.st_ino) + ':' + std::to_string(module.st_size) +
           ':' + std::to_string(module.st_mtim.tv_sec) + '.' + std::to_string(module.st_mtim.tv_nsec);
}

void* panelModuleEntry(const char* symbol)
{
    void* handle = dlopen(panelModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        failToLoad(dlerror());
    void* entry = dlsym(handle, symbol);
    if (entry == nullptr)
        failToLoad(dlerror());
    return entry;
}

int runPanelModule(InitData initData)
{
    return reinterpret_cast<RunPanel*>(panelModuleEntry(runPanelSymbol))(initData);
}

} // namespace receiver_selector
