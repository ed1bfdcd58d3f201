// SPDX-License-Identifier: MIT
// The manifests by which a browser finds the host, listing the extensions that may start it: one
// per browser family, since Chromium and Chrome take allowed_origins, Firefox allowed_extensions,
// and Firefox refuses a manifest holding both.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace receiver_selector {

// The host's name in every manifest, and the name an extension gives connectNative.
inline constexpr std::string_view nativeHostName = "org.receiver_selector.native_host";

enum class Browser { chromium, chrome, firefox };

// "chromium", "chrome", "firefox".
std::optional<Browser> browserNamed(std::string_view name);

// Where the browser looks, for this user (from HOME and XDG_CONFIG_HOME as given) or for every
// user of the machine.
struct Places {
    std::string home;
    std::optional<std::string> xdgConfigHome;
};
std::filesystem::path manifestFolder(Browser browser, bool system, const Places& places);

// Whether `id` is one the browser gives an extension: 32 letters from a to p for Chromium and
// Chrome; for Firefox an add-on id, name@domain or a GUID in braces.
bool isExtensionId(Browser browser, std::string_view id);

// What the manifest lists for the extension: its origin, chrome-extension://ID/, or its id.
std::string allowedEntry(Browser browser, std::string_view id);

// The manifest's text for the host at `hostPath`, allowing `allowed`.
std::string manifestText(Browser browser, const std::string& hostPath, const std::vector<std::string>& allowed);

// The entries a manifest's text allows; no value when it is not a manifest for this browser.
std::optional<std::vector<std::string>> allowedIn(Browser browser, std::string_view manifest);

// What --help prints.
extern const std::string_view registrationUsage;

// register and unregister, as the command line names them: `arguments` after the subcommand.
// Says what it did on standard output and what went wrong on standard error; gives the exit
// status.
int runRegistration(bool add, const std::vector<std::string>& arguments, const std::string& hostPath,
                    const Places& places);

} // namespace receiver_selector
