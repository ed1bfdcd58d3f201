// SPDX-License-Identifier: MIT
// A pointer and a keyboard of their own on a wlroots compositor's seat, for end-to-end tests on a
// compositor that has no input devices (sway on its headless backend): a person's moves, clicks
// and key presses, through the virtual-pointer and virtual-keyboard protocols. It reads one command
// a line on standard input and answers each with "ok" once the compositor has taken it in:
//   move X Y WIDTH HEIGHT   the pointer to (X, Y) of a WIDTH x HEIGHT layout
//   press | release | click the left button
//   keyboard                adds a keyboard to the seat (the US layout)
//   key KEYS                presses and lets go KEYS, such as "Tab" or "super+Left"
//   remove-keyboard         takes the keyboard away again, as when it is unplugged
// Anything it cannot do ends it with a message on standard error and status 1.
#include "virtual-keyboard-unstable-v1-client.h"
#include "virtual-pointer-unstable-v1-client.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <ranges>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& message)
{
    std::cerr << "virtual-input: " << message << '\n';
    std::exit(1);
}

struct Globals {
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* pointerManager = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboardManager = nullptr;
};

void announce(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    auto* globals = static_cast<Globals*>(data);
    const std::string offered = interface;
    if (offered == wl_seat_interface.name && globals->seat == nullptr)
        globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (offered == zwlr_virtual_pointer_manager_v1_interface.name)
        globals->pointerManager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    else if (offered == zwp_virtual_keyboard_manager_v1_interface.name)
        globals->keyboardManager = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
}

void withdraw(void*, wl_registry*, uint32_t) {}

const wl_registry_listener registryListener{announce, withdraw};

uint32_t now()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The keys of the US layout, found by the key symbol they type at their first level.
class Layout {
public:
    Layout()
    {
        context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
        keymap_ =
            context_ != nullptr ? xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
        if (keymap_ == nullptr)
            fail("cannot compile the US keymap");
    }
    ~Layout()
    {
        xkb_keymap_unref(keymap_);
        xkb_context_unref(context_);
    }
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    std::string text() const
    {
        char* text = xkb_keymap_get_as_string(keymap_, XKB_KEYMAP_FORMAT_TEXT_V1);
        std::string result(text);
        std::free(text);
        return result;
    }

    // The evdev code of the key that types `name` ("Tab", "Left", "Super_L" ...).
    uint32_t code(const std::string& name) const
    {
        const xkb_keysym_t wanted = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS);
        if (wanted == XKB_KEY_NoSymbol)
            fail("no such key: " + name);
        for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap_); key <= xkb_keymap_max_keycode(keymap_); ++key) {
            const xkb_keysym_t* symbols = nullptr;
            const int count = xkb_keymap_key_get_syms_by_level(keymap_, key, 0, 0, &symbols);
            if (count > 0 && symbols[0] == wanted)
                return key - 8; // xkb numbers keys 8 above evdev
        }
        fail("no key types " + name);
    }

    // The modifier a modifier key sets, as a mask; 0 for any other key.
    uint32_t modifierOf(const std::string& name) const
    {
        const char* modifier = nullptr;
        if (name == "Shift_L")
            modifier = XKB_MOD_NAME_SHIFT;
        else if (name == "Control_L")
            modifier = XKB_MOD_NAME_CTRL;
        else if (name == "Alt_L")
            modifier = XKB_MOD_NAME_ALT;
        else if (name == "Super_L")
            modifier = XKB_MOD_NAME_LOGO;
        if (modifier == nullptr)
            return 0;
        return 1u << xkb_keymap_mod_get_index(keymap_, modifier);
    }

private:
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
};

// "super+Left" as the keys a person holds down in turn.
std::vector<std::string> keysOf(const std::string& combination)
{
    std::vector<std::string> keys;
    std::stringstream parts(combination);
    for (std::string part; std::getline(parts, part, '+');) {
        if (part == "super")
            part = "Super_L";
        else if (part == "alt")
            part = "Alt_L";
        else if (part == "shift")
            part = "Shift_L";
        else if (part == "ctrl")
            part = "Control_L";
        keys.push_back(part);
    }
    return keys;
}

class Keyboard {
public:
    Keyboard(zwp_virtual_keyboard_manager_v1* manager, wl_seat* seat, const Layout& layout)
        : layout_(layout), keyboard_(zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, seat))
    {
        const std::string keymap = layout.text();
        const int descriptor = memfd_create("keymap", MFD_CLOEXEC);
        if (descriptor < 0 ||
            write(descriptor, keymap.c_str(), keymap.size() + 1) != static_cast<ssize_t>(keymap.size() + 1))
            fail(std::string("cannot hand over the keymap: ") + std::strerror(errno));
        zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, descriptor,
                                       static_cast<uint32_t>(keymap.size() + 1));
        close(descriptor);
    }
    ~Keyboard() { zwp_virtual_keyboard_v1_destroy(keyboard_); }
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    void type(const std::string& combination)
    {
        const std::vector<std::string> keys = keysOf(combination);
        for (const std::string& key : keys)
            change(key, WL_KEYBOARD_KEY_STATE_PRESSED);
        for (const std::string& key : std::views::reverse(keys))
            change(key, WL_KEYBOARD_KEY_STATE_RELEASED);
    }

private:
    // The compositor takes the modifiers from what the keyboard says of them, not from its keys.
    void change(const std::string& key, uint32_t state)
    {
        zwp_virtual_keyboard_v1_key(keyboard_, now(), layout_.code(key), state);
        if (const uint32_t modifier = layout_.modifierOf(key)) {
            modifiers_ = state == WL_KEYBOARD_KEY_STATE_PRESSED ? modifiers_ | modifier : modifiers_ & ~modifier;
            zwp_virtual_keyboard_v1_modifiers(keyboard_, modifiers_, 0, 0, 0);
        }
    }

    const Layout& layout_;
    zwp_virtual_keyboard_v1* keyboard_;
    uint32_t modifiers_ = 0;
};

} // namespace

int main()
{
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr)
        fail("cannot connect to the compositor");
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &globals);
    wl_display_roundtrip(display);
    if (globals.seat == nullptr || globals.pointerManager == nullptr || globals.keyboardManager == nullptr)
        fail("the compositor offers no seat, or no virtual pointer or keyboard");

    const Layout layout;
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.pointerManager, globals.seat);
    Keyboard* keyboard = nullptr;

    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "move") {
            uint32_t x = 0, y = 0, width = 0, height = 0;
            if (!(words >> x >> y >> width >> height))
                fail("move needs X Y WIDTH HEIGHT");
            zwlr_virtual_pointer_v1_motion_absolute(pointer, now(), x, y, width, height);
            zwlr_virtual_pointer_v1_frame(pointer);
        } else if (command == "press" || command == "release" || command == "click") {
            if (command != "release") {
                zwlr_virtual_pointer_v1_button(pointer, now(), BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
                zwlr_virtual_pointer_v1_frame(pointer);
            }
            if (command != "press") {
                zwlr_virtual_pointer_v1_button(pointer, now(), BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
                zwlr_virtual_pointer_v1_frame(pointer);
            }
        } else if (command == "keyboard") {
            if (keyboard == nullptr)
                keyboard = new Keyboard(globals.keyboardManager, globals.seat, layout);
        } else if (command == "key") {
            std::string keys;
            words >> keys;
            if (keyboard == nullptr)
                fail("no keyboard to type on");
            keyboard->type(keys);
        } else if (command == "remove-keyboard") {
            delete keyboard;
            keyboard = nullptr;
        } else {
            fail("unknown command: " + line);
        }
        if (wl_display_roundtrip(display) < 0)
            fail("the compositor went away");
        // The test waits for this answer before it goes on, so it goes out at once.
        std::cout << "ok\n" << std::flush;
    }
    delete keyboard;
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
