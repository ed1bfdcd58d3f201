// SPDX-License-Identifier: MIT
#include "WaylandDecorations.h"

#include "WindowSystem.h"

#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstring>

namespace receiver_selector::desktop {
namespace {

// libwayland-client's calls, from the library Qt's Wayland plugin has loaded: the program does
// not link it, so that it starts on X11 without it.
struct WaylandClient {
    void* library = nullptr;
    void* (*createQueue)(void* display) = nullptr;
    void (*destroyQueue)(void* queue) = nullptr;
    void* (*marshalFlags)(void* proxy, std::uint32_t opcode, const void* interface, std::uint32_t version,
                          std::uint32_t flags, ...) = nullptr;
    std::uint32_t (*version)(void* proxy) = nullptr;
    void (*setQueue)(void* proxy, void* queue) = nullptr;
    int (*addListener)(void* proxy, void (**implementation)(), void* data) = nullptr;
    int (*roundtripQueue)(void* display, void* queue) = nullptr;
    void (*destroyProxy)(void* proxy) = nullptr;
    const void* registryInterface = nullptr;

    bool complete() const
    {
        return createQueue && destroyQueue && marshalFlags && version && setQueue && addListener && roundtripQueue &&
               destroyProxy && registryInterface;
    }
};

template <typename Function>
void find(void* library, Function& function, const char* name)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
}

// wl_registry's events, in its protocol's order: a global, a global gone.
void onGlobal(void* data, void* /*registry*/, std::uint32_t /*name*/, const char* interface, std::uint32_t /*version*/)
{
    if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
        *static_cast<bool*>(data) = true;
}
void onGlobalRemoved(void* /*data*/, void* /*registry*/, std::uint32_t /*name*/) {}

// Whether the compositor offers xdg-decoration: a registry of its own on a queue of its own, so
// that nothing of Qt's own reading of the display is disturbed.
bool compositorDecorates()
{
    void* display = QGuiApplication::platformNativeInterface()->nativeResourceForIntegration("wl_display");
    WaylandClient client;
    client.library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (display == nullptr || client.library == nullptr)
        return true; // nothing to ask: leave the title bar to whoever draws it
    find(client.library, client.createQueue, "wl_display_create_queue");
    find(client.library, client.destroyQueue, "wl_event_queue_destroy");
    find(client.library, client.marshalFlags, "wl_proxy_marshal_flags");
    find(client.library, client.version, "wl_proxy_get_version");
    find(client.library, client.setQueue, "wl_proxy_set_queue");
    find(client.library, client.addListener, "wl_proxy_add_listener");
    find(client.library, client.roundtripQueue, "wl_display_roundtrip_queue");
    find(client.library, client.destroyProxy, "wl_proxy_destroy");
    client.registryInterface = dlsym(client.library, "wl_registry_interface");
    bool decorates = true;
    if (client.complete()) {
        constexpr std::uint32_t getRegistryRequest = 1; // wl_display.get_registry
        void* queue = client.createQueue(display);
        void* registry = client.marshalFlags(display, getRegistryRequest, client.registryInterface,
                                             client.version(display), 0, nullptr);
        client.setQueue(registry, queue);
        decorates = false;
        static void (*listener[])() = {reinterpret_cast<void (*)()>(onGlobal),
                                       reinterpret_cast<void (*)()>(onGlobalRemoved)};
        client.addListener(registry, listener, &decorates);
        if (client.roundtripQueue(display, queue) < 0)
            decorates = true;
        client.destroyProxy(registry);
        client.destroyQueue(queue);
    }
    dlclose(client.library);
    return decorates;
}

} // namespace

void drawNoQtTitleBar()
{
    if (qEnvironmentVariableIsEmpty("QT_WAYLAND_DECORATION"))
        qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
}

bool windowNeedsOwnTitleBar()
{
    return onWayland() && !qEnvironmentVariableIsEmpty("QT_WAYLAND_DISABLE_WINDOWDECORATION") &&
           qEnvironmentVariableIsEmpty("QT_WAYLAND_DECORATION") && !compositorDecorates();
}

} // namespace receiver_selector::desktop
