// SPDX-License-Identifier: MIT
#include "Registration.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

namespace receiver_selector {

namespace {

// Chromium and Chrome share the manifest key, the id's form and the origin's form; only their
// folders differ. A browser added to the enumeration counts as one of this family unless it is
// excluded here.
bool isFamilyChromium(Browser browser)
{
    return browser != Browser::firefox;
}

std::string_view allowedKey(Browser browser)
{
    return isFamilyChromium(browser) ? "allowed_origins" : "allowed_extensions";
}

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// {8-4-4-4-12 hexadecimal digits}.
bool isBracedGuid(std::string_view id)
{
    // Each x stands for one hexadecimal digit of either case; the braces and hyphens must match
    // exactly. The sizes are compared first, so the loop can index both strings.
    constexpr std::string_view shape = "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}";
    if (id.size() != shape.size())
        return false;
    for (std::size_t i = 0; i < id.size(); ++i)
        if (shape[i] == 'x' ? !isHex(id[i]) : id[i] != shape[i])
            return false;
    return true;
}

// Firefox's own rule for an add-on id that is not a GUID: letters, digits, '-', '.' and '_', one
// '@', and something after it.
bool isEmailLikeId(std::string_view id)
{
    // This finds the first '@'. A second one falls into the part after it, where it is not an
    // accepted character, so "a@b@c" is refused. "name@" fails the next test, while "@name"
    // passes, since nothing before the '@' breaks the rule.
    const std::size_t at = id.find('@');
    if (at == std::string_view::npos || at + 1 == id.size())
        return false;
    return std::ranges::all_of(id.substr(0, at),
                               [](char c) {
                                   // The cast is needed because isalnum is undefined for a
                                   // negative char, which a byte above 127 may be.
                                   return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' ||
                                          c == '_';
                               }) &&
           std::ranges::all_of(id.substr(at + 1), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
           });
}

struct Options {
    std::optional<Browser> browser;
    std::vector<std::string> extensions;
    bool system = false;
};

// Gives 2 for a command line that cannot be carried out as written; failure() gives 1 when the
// work itself fails.
int usageError(const std::string& problem)
{
    std::fprintf(stderr, "receiver-selector-native-host: %s\n%s", problem.c_str(),
                 std::string(registrationUsage).c_str());
    return 2;
}

int failure(const std::string& problem)
{
    std::fprintf(stderr, "receiver-selector-native-host: %s\n", problem.c_str());
    return 1;
}

// Replaces the file at once, so that a browser reading it meanwhile sees the old or the new.
std::error_code writeWhole(const std::filesystem::path& path, const std::string& text)
{
    // The temporary file lies in the target's own folder because rename replaces a file in one
    // step only within a file system.
    std::string temporary = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    // mkstemp writes the chosen name into `temporary`, which the later rename and unlink use. It
    // creates the file readable by its owner alone, hence the fchmod below.
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return {errno, std::system_category()};
    std::error_code error;
    std::size_t written = 0;
    while (!error && written < text.size()) {
        // write may take only part of the text, so each turn continues from what is already
        // written; an interrupted call is tried again.
        const ssize_t count = write(fd, text.data() + written, text.size() - written);
        if (count > 0)
            written += static_cast<std::size_t>(count);
        else if (errno != EINTR)
            error = {errno, std::system_category()};
    }
    // Every user's browser reads it.
    if (!error && fchmod(fd, 0644) != 0)
        error = {errno, std::system_category()};
    // The file is closed whether or not something failed earlier, and the first error is the one
    // kept. A failed close also prevents the rename, since it can report a write that did not
    // succeed.
    if (close(fd) != 0 && !error)
        error = {errno, std::system_category()};
    if (!error && rename(temporary.c_str(), path.c_str()) != 0)
        error = {errno, std::system_category()};
    if (error)
        unlink(temporary.c_str());
    return error;
}

} // namespace

const std::string_view registrationUsage =
    "usage: receiver-selector-native-host register --browser chromium|chrome|firefox --extension ID [--system]\n"
    "       receiver-selector-native-host unregister --browser chromium|chrome|firefox [--extension ID] [--system]\n"
    "A browser starts receiver-selector-native-host itself; see receiver-selector-native-host(1).\n";

std::optional<Browser> browserNamed(std::string_view name)
{
    if (name == "chromium")
        return Browser::chromium;
    if (name == "chrome")
        return Browser::chrome;
    if (name == "firefox")
        return Browser::firefox;
    return std::nullopt;
}

std::filesystem::path manifestFolder(Browser browser, bool system, const Places& places)
{
    if (system) {
        // Each browser returns here, so with `system` set neither the home folder nor
        // XDG_CONFIG_HOME plays a part.
        switch (browser) {
        case Browser::chromium: return "/etc/chromium/native-messaging-hosts";
        case Browser::chrome: return "/etc/opt/chrome/native-messaging-hosts";
        case Browser::firefox: return "/usr/lib/mozilla/native-messaging-hosts";
        }
    }
    if (browser == Browser::firefox)
        return std::filesystem::path(places.home) / ".mozilla/native-messaging-hosts";
    // The XDG rule: a relative XDG_CONFIG_HOME is ignored.
    std::filesystem::path config = std::filesystem::path(places.home) / ".config";
    // The test for empty comes before front(), which is undefined on an empty string.
    if (places.xdgConfigHome && !places.xdgConfigHome->empty() && places.xdgConfigHome->front() == '/')
        config = *places.xdgConfigHome;
    // With home /home/u and no XDG_CONFIG_HOME, Chrome's folder is
    // /home/u/.config/google-chrome/NativeMessagingHosts.
    return config / (browser == Browser::chromium ? "chromium" : "google-chrome") / "NativeMessagingHosts";
}

bool isExtensionId(Browser browser, std::string_view id)
{
    if (isFamilyChromium(browser))
        return id.size() == 32 && std::ranges::all_of(id, [](char c) { return c >= 'a' && c <= 'p'; });
    return isBracedGuid(id) || isEmailLikeId(id);
}

// Registering and unregistering compare whole entries, so both must build them here; an origin
// without its final slash would not be found again.
std::string allowedEntry(Browser browser, std::string_view id)
{
    if (isFamilyChromium(browser))
        return "chrome-extension://" + std::string(id) + "/";
    return std::string(id);
}

std::string manifestText(Browser browser, const std::string& hostPath, const std::vector<std::string>& allowed)
{
    // Quotes and escapes a text as a JSON string, so a quote or backslash in the host's path
    // cannot break the manifest.
    const auto json = [](std::string_view text) { return boost::json::serialize(boost::json::value(text)); };
    std::string text = "{\n";
    text += "  \"name\": " + json(nativeHostName) + ",\n";
    text += "  \"description\": \"Opens receiver-selector's panel for an extension\",\n";
    text += "  \"path\": " + json(hostPath) + ",\n";
    text += "  \"type\": \"stdio\",\n";
    text += "  \"" + std::string(allowedKey(browser)) + "\": [";
    // The comma goes before each entry but the first, so no trailing comma arises, which JSON
    // forbids; an empty list still gives a valid array.
    for (std::size_t i = 0; i < allowed.size(); ++i)
        text += (i == 0 ? "\n    " : ",\n    ") + json(allowed[i]);
    text += "\n  ]\n}\n";
    return text;
}

std::optional<std::vector<std::string>> allowedIn(Browser browser, std::string_view manifest)
{
    std::error_code error;
    const boost::json::value value = boost::json::parse(manifest, error);
    if (error || !value.is_object())
        return std::nullopt;
    const boost::json::value* list = value.as_object().if_contains(allowedKey(browser));
    if (list == nullptr || !list->is_array())
        return std::nullopt;
    std::vector<std::string> allowed;
    for (const boost::json::value& entry : list->as_array()) {
        // One entry that is not a string rejects the whole list. Skipping it would lose it for
        // good, as runRegistration writes the file anew from what this returns.
        if (!entry.is_string())
            return std::nullopt;
        allowed.emplace_back(entry.as_string());
    }
    return allowed;
}

int runRegistration(bool add, const std::vector<std::string>& arguments, const std::string& hostPath,
                    const Places& places)
{
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--system") {
            options.system = true;
            continue;
        }
        if (argument != "--browser" && argument != "--extension")
            return usageError("unknown argument " + argument);
        if (i + 1 == arguments.size())
            return usageError(argument + " needs a value");
        // The next argument is taken as the value whatever it looks like: in `--browser --system`,
        // "--system" is refused as a browser's name.
        const std::string& value = arguments[++i];
        if (argument == "--browser") {
            // A repeated --browser replaces the earlier one, while each --extension adds to the
            // list.
            options.browser = browserNamed(value);
            if (!options.browser)
                return usageError("no such browser: " + value + " (chromium, chrome or firefox)");
        } else {
            options.extensions.push_back(value);
        }
    }
    if (!options.browser)
        return usageError("--browser is missing");
    const Browser browser = *options.browser;
    if (add && options.extensions.empty())
        return usageError("--extension is missing");
    // The ids are checked only after the loop, because the rule depends on the browser, which may
    // be named after them. Nothing on disk has been touched so far.
    for (const std::string& id : options.extensions) {
        if (!isExtensionId(browser, id))
            return usageError("not an extension id: " + id +
                              (isFamilyChromium(browser)
                                   ? " (Chromium and Chrome give 32 letters from a to p, as on chrome://extensions)"
                                   : " (Firefox takes name@domain or a GUID in braces, as the add-on's "
                                     "browser_specific_settings.gecko.id says)"));
    }

    const std::filesystem::path folder = manifestFolder(browser, options.system, places);
    const std::filesystem::path path = folder / (std::string(nativeHostName) + ".json");
    std::vector<std::string> allowed;
    std::error_code error;
    const bool exists = std::filesystem::exists(path, error);
    if (exists) {
        std::ifstream in(path);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!in.good() && !in.eof())
            return failure("cannot read " + path.string());
        std::optional<std::vector<std::string>> listed = allowedIn(browser, text);
        // Both subcommands stop here and leave the file as it is, even an unregister that names no
        // extension.
        if (!listed)
            return failure(path.string() + " is not a manifest with " + std::string(allowedKey(browser)) +
                           " that this program can change: mend it, or remove it and register again");
        allowed = std::move(*listed);
    }

    if (add) {
        for (const std::string& id : options.extensions) {
            const std::string entry = allowedEntry(browser, id);
            // Registering an extension twice leaves a single entry.
            if (std::ranges::find(allowed, entry) == allowed.end())
                allowed.push_back(entry);
        }
        std::filesystem::create_directories(folder, error);
        if (error)
            return failure("cannot make " + folder.string() + ": " + error.message());
        // Written even when no entry is new, which brings the host's path up to date. Of the old
        // file only the allowed entries are carried over; the other members are made afresh.
        if (const std::error_code written = writeWhole(path, manifestText(browser, hostPath, allowed)))
            return failure("cannot write " + path.string() + ": " + written.message());
        for (const std::string& id : options.extensions)
            std::printf("%s allows %s\n", path.string().c_str(), allowedEntry(browser, id).c_str());
        return 0;
    }

    if (!exists) {
        std::printf("%s does not exist: nothing to remove\n", path.string().c_str());
        return 0;
    }
    // An id that was not listed is no error; erase then removes nothing.
    for (const std::string& id : options.extensions)
        std::erase(allowed, allowedEntry(browser, id));
    // Without ids the whole manifest goes, and so it does once no entry is left. With A and B
    // listed, removing A rewrites the file for B; removing both deletes it.
    if (options.extensions.empty() || allowed.empty()) {
        // remove gives false without an error when the file has vanished since the check above,
        // and that counts as success.
        if (!std::filesystem::remove(path, error) && error)
            return failure("cannot remove " + path.string() + ": " + error.message());
        std::printf("removed %s\n", path.string().c_str());
        return 0;
    }
    if (const std::error_code written = writeWhole(path, manifestText(browser, hostPath, allowed)))
        return failure("cannot write " + path.string() + ": " + written.message());
    for (const std::string& id : options.extensions)
        std::printf("%s no longer allows %s\n", path.string().c_str(), allowedEntry(browser, id).c_str());
    return 0;
}

} // namespace receiver_selector
