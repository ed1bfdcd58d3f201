// SPDX-License-Identifier: MIT
// The manifests: where each browser looks, which ids it gives, and register and unregister on a
// private home folder, as a person runs them.
#include "Registration.h"
#include "StdoutCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace receiver_selector::test {
namespace {

// The sixteen letters from a to p, twice: 32 in all, the form the tests take as valid.
constexpr const char* chromiumId = "abcdefghijklmnopabcdefghijklmnop";
// The same letters in reverse, so it is valid as well but cannot be mistaken for the first id in a
// manifest.
constexpr const char* otherChromiumId = "ponmlkjihgfedcbaponmlkjihgfedcba";

TEST(RegistrationTest, EachBrowserLooksInItsOwnFolderForThisUserOrForEveryUser)
{
    const Places plain{.home = "/home/ana", .xdgConfigHome = std::nullopt};
    const Places xdg{.home = "/home/ana", .xdgConfigHome = "/srv/config"};
    // A relative XDG_CONFIG_HOME counts as not set: its row below expects the .config folder in
    // the home, the same as with no value.
    const Places relativeXdg{.home = "/home/ana", .xdgConfigHome = "config"};
    struct Case {
        Browser browser;
        bool system;
        Places places;
        const char* folder;
    };
    // XDG_CONFIG_HOME moves the folders of Chromium and Chrome but not Firefox's, and the folders
    // for every user depend on neither variable. The spelling differs too: NativeMessagingHosts
    // for one user of Chromium or Chrome, native-messaging-hosts everywhere else.
    const std::vector<Case> cases{
        {Browser::chromium, false, plain, "/home/ana/.config/chromium/NativeMessagingHosts"},
        {Browser::chromium, false, xdg, "/srv/config/chromium/NativeMessagingHosts"},
        {Browser::chromium, false, relativeXdg, "/home/ana/.config/chromium/NativeMessagingHosts"},
        {Browser::chrome, false, plain, "/home/ana/.config/google-chrome/NativeMessagingHosts"},
        {Browser::chrome, false, xdg, "/srv/config/google-chrome/NativeMessagingHosts"},
        {Browser::firefox, false, xdg, "/home/ana/.mozilla/native-messaging-hosts"},
        {Browser::chromium, true, xdg, "/etc/chromium/native-messaging-hosts"},
        {Browser::chrome, true, plain, "/etc/opt/chrome/native-messaging-hosts"},
        {Browser::firefox, true, plain, "/usr/lib/mozilla/native-messaging-hosts"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(manifestFolder(c.browser, c.system, c.places), c.folder);
}

TEST(RegistrationTest, TakesOnlyTheIdsEachBrowserGivesAnExtension)
{
    for (const Browser browser : {Browser::chromium, Browser::chrome}) {
        EXPECT_TRUE(isExtensionId(browser, chromiumId));
        // In turn: nothing, 31 letters, 33 letters, a q outside the range from a to p, capitals,
        // and the whole origin where only the id belongs.
        for (const char* id : {"", "abcdefghijklmnopabcdefghijklmno", "abcdefghijklmnopabcdefghijklmnopa",
                               "qbcdefghijklmnopabcdefghijklmnop", "ABCDEFGHIJKLMNOPABCDEFGHIJKLMNOP",
                               "chrome-extension://abcdefghijklmnopabcdefghijklmnop/"})
            EXPECT_FALSE(isExtensionId(browser, id)) << id;
    }
    // Two forms pass: a name like a mail address, whose part before the @ may be empty, and a UUID
    // in braces with digits of either case.
    for (const char* id : {"helper@stream-tools.test", "@stream-tools.test", "Helper_2.0@Example.TEST",
                           "{0f8e7d6c-5b4a-3928-1706-f5e4d3c2b1a0}", "{0F8E7D6C-5B4A-3928-1706-F5E4D3C2B1A0}"})
        EXPECT_TRUE(isExtensionId(Browser::firefox, id)) << id;
    // The UUID in braces is one digit short in its last group, and the next has all its digits but
    // no braces. A Chromium id is neither form.
    for (const char* id : {"", "helper", "helper@", "helper@@stream.test", "help er@stream.test", "helper@stream/test",
                           "{0f8e7d6c-5b4a-3928-1706-f5e4d3c2b1a}", "0f8e7d6c-5b4a-3928-1706-f5e4d3c2b1a0", chromiumId})
        EXPECT_FALSE(isExtensionId(Browser::firefox, id)) << id;
}

TEST(RegistrationTest, EachFamilyHasItsOwnKeyForWhatItAllows)
{
    const std::string chromium = manifestText(Browser::chromium, "/usr/bin/receiver-selector-native-host",
                                              {allowedEntry(Browser::chromium, chromiumId)});
    EXPECT_EQ(chromium, "{\n"
                        "  \"name\": \"org.receiver_selector.native_host\",\n"
                        "  \"description\": \"Opens receiver-selector's panel for an extension\",\n"
                        "  \"path\": \"/usr/bin/receiver-selector-native-host\",\n"
                        "  \"type\": \"stdio\",\n"
                        "  \"allowed_origins\": [\n"
                        "    \"chrome-extension://abcdefghijklmnopabcdefghijklmnop/\"\n"
                        "  ]\n"
                        "}\n");
    const std::vector<std::string> two{"helper@stream-tools.test", "{0f8e7d6c-5b4a-3928-1706-f5e4d3c2b1a0}"};
    // The quotes in the path have to come out escaped, or the manifest would not be valid JSON.
    const std::string firefox = manifestText(Browser::firefox, "/opt/a \"b\"/host", two);
    EXPECT_NE(firefox.find(R"("path": "/opt/a \"b\"/host",)"), std::string::npos) << firefox;
    EXPECT_EQ(firefox.find("allowed_origins"), std::string::npos) << "Firefox refuses a manifest with it";
    EXPECT_EQ(allowedIn(Browser::firefox, firefox), two);
    // Without its own key a browser's reading gives no value at all, which is not the same as an
    // empty list.
    EXPECT_EQ(allowedIn(Browser::chromium, firefox), std::nullopt);
    // Chrome and Chromium share one key and one form of entry, so either can read the other's
    // manifest.
    EXPECT_EQ(allowedIn(Browser::chrome, chromium),
              (std::vector<std::string>{allowedEntry(Browser::chrome, chromiumId)}));
    // No text, JSON that is no object, a key whose value is no list, and a list that holds
    // something other than a string.
    for (const char* notAManifest : {"", "[]", R"({"allowed_origins":"x"})", R"({"allowed_origins":[1]})"})
        EXPECT_EQ(allowedIn(Browser::chromium, notAManifest), std::nullopt) << notAManifest;
}

class RegisteringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "native-host-home-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        home_ = pattern;
        // The folders come from this value, passed to runRegistration by each run, so the
        // manifests land below the test's own home whatever the environment says.
        places_ = {.home = home_.string(), .xdgConfigHome = std::nullopt};
    }
    void TearDown() override { std::filesystem::remove_all(home_); }

    struct Run {
        int status;
        std::string out;
    };
    Run run(bool add, const std::vector<std::string>& arguments)
    {
        // Has to exist before the call, since it holds only what is written from here on.
        StdoutCapture capture;
        const int status = runRegistration(add, arguments, "/usr/bin/receiver-selector-native-host", places_);
        // Standard output may still sit in the C library's buffer. Without the flush the captured
        // text could lack it.
        std::fflush(stdout);
        return {status, capture.written()};
    }

    std::filesystem::path manifest(const char* folder) const
    {
        // The folder must be relative: joining an absolute path would replace home_ instead of
        // going below it.
        return home_ / folder / "org.receiver_selector.native_host.json";
    }
    // A file that cannot be opened gives an empty string, not an error, so a missing manifest
    // shows up as a difference in text.
    static std::string contents(const std::filesystem::path& path)
    {
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path home_;
    Places places_;
};

TEST_F(RegisteringTest, ASecondExtensionIsAddedOnceAndUnregisteringTheLastRemovesTheManifest)
{
    const std::filesystem::path path = manifest(".config/chromium/NativeMessagingHosts");
    const std::string first = allowedEntry(Browser::chromium, chromiumId);
    const std::string second = allowedEntry(Browser::chromium, otherChromiumId);
    EXPECT_EQ(run(true, {"--browser", "chromium", "--extension", chromiumId}).status, 0);
    EXPECT_EQ(contents(path), manifestText(Browser::chromium, "/usr/bin/receiver-selector-native-host", {first}));
    // Mode 0644: the owner writes, everyone may read.
    EXPECT_EQ(std::filesystem::status(path).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read | std::filesystem::perms::others_read);

    // The arguments come in the other order here, and either order has to work.
    const Run added = run(true, {"--extension", otherChromiumId, "--browser", "chromium"});
    EXPECT_EQ(added.status, 0);
    EXPECT_EQ(added.out, path.string() + " allows " + second + "\n");
    // Registering an id that is already there succeeds and changes nothing: the list below still
    // has two entries, in the order they were first added.
    EXPECT_EQ(run(true, {"--browser", "chromium", "--extension", chromiumId}).status, 0);
    EXPECT_EQ(allowedIn(Browser::chromium, contents(path)), (std::vector<std::string>{first, second}));

    const Run removed = run(false, {"--browser", "chromium", "--extension", chromiumId});
    EXPECT_EQ(removed.out, path.string() + " no longer allows " + first + "\n");
    EXPECT_EQ(allowedIn(Browser::chromium, contents(path)), (std::vector<std::string>{second}));
    // With its last entry gone the file itself goes, rather than staying with an empty list.
    EXPECT_EQ(run(false, {"--browser", "chromium", "--extension", otherChromiumId}).out,
              "removed " + path.string() + "\n");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(run(false, {"--browser", "chromium"}).out, path.string() + " does not exist: nothing to remove\n");
}

TEST_F(RegisteringTest, FirefoxGetsItsOwnManifestAndUnregisteringWithoutAnIdRemovesIt)
{
    const std::filesystem::path path = manifest(".mozilla/native-messaging-hosts");
    EXPECT_EQ(run(true, {"--browser", "firefox", "--extension", "helper@stream-tools.test"}).status, 0);
    EXPECT_EQ(allowedIn(Browser::firefox, contents(path)), (std::vector<std::string>{"helper@stream-tools.test"}));
    EXPECT_FALSE(std::filesystem::exists(manifest(".config/chromium/NativeMessagingHosts")));
    // Without --extension the whole manifest is removed, whatever it allows.
    EXPECT_EQ(run(false, {"--browser", "firefox"}).status, 0);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(RegisteringTest, RefusesWhatItCannotDoAndSaysWhy)
{
    struct Case {
        bool add;
        std::vector<std::string> arguments;
        // 2 for arguments that cannot be used; the file that is not a manifest, further down,
        // gives 1.
        int status;
        const char* says;
    };
    const std::vector<Case> cases{
        {true,
         {"--browser", "chromium", "--extension", "helper@stream-tools.test"},
         2,
         "not an extension id: helper@stream-tools.test (Chromium and Chrome give 32 letters from a to p"},
        {true, {"--browser", "firefox", "--extension", "helper"}, 2, "not an extension id: helper (Firefox takes"},
        {true, {"--browser", "opera", "--extension", chromiumId}, 2, "no such browser: opera"},
        {true, {"--extension", chromiumId}, 2, "--browser is missing"},
        {true, {"--browser", "chrome"}, 2, "--extension is missing"},
        {true, {"--browser"}, 2, "--browser needs a value"},
        {false, {"--browser", "chrome", "--all"}, 2, "unknown argument --all"},
    };
    for (const Case& c : cases) {
        // Googletest allows one capture of standard error at a time, so each must be read, which
        // also ends it, before the next begins.
        testing::internal::CaptureStderr();
        const Run result = run(c.add, c.arguments);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result.status, c.status) << c.says;
        EXPECT_EQ(result.out, "");
        // Looks for the beginning of the message only, as the rows leave off partway and the usage
        // follows.
        EXPECT_NE(said.find(std::string("receiver-selector-native-host: ") + c.says), std::string::npos) << said;
        EXPECT_NE(said.find("usage: receiver-selector-native-host register"), std::string::npos) << said;
    }
    EXPECT_FALSE(std::filesystem::exists(home_ / ".config"));

    // A file of the host's name that is not a manifest is left alone.
    const std::filesystem::path path = manifest(".config/google-chrome/NativeMessagingHosts");
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the host looks at it.
    std::ofstream(path) << "# mine\n";
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(true, {"--browser", "chrome", "--extension", chromiumId}).status, 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(path.string() + " is not a manifest with allowed_origins"),
              std::string::npos);
    // The refusal must come before any writing: the file still has what was in it.
    EXPECT_EQ(contents(path), "# mine\n");
}

} // namespace
} // namespace receiver_selector::test
