// SPDX-License-Identifier: MIT
// What a host sees of a run that is refused: the exact bytes on standard error, nothing on
// standard output, and status 1. The document is read before anything of the desktop starts, so
// a refusal needs no display at all: these runs have none, and a locale that is not UTF-8.
#include "Samples.h"
#include "Subprocess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace receiver_selector::test {
namespace {

ProcessOptions withoutDisplay()
{
    ProcessOptions noDisplay;
    noDisplay.environment = {
        {"DISPLAY", std::nullopt},
        {"WAYLAND_DISPLAY", std::nullopt},
        {"QT_QPA_PLATFORM", std::nullopt},
        {"XDG_RUNTIME_DIR", std::nullopt},
        {"LC_ALL", "C"},
        {"LANG", "C"},
    };
    return noDisplay;
}

Completed run(std::vector<std::string> arguments, const ProcessOptions& options = withoutDisplay())
{
    arguments.insert(arguments.begin(), RECEIVER_SELECTOR);
    return runToCompletion(arguments, options);
}

void expectRefused(const Completed& result, const std::string& message)
{
    EXPECT_TRUE(result.exit.exited);
    EXPECT_EQ(result.exit.status, 1);
    EXPECT_EQ(result.standardError, message);
    EXPECT_EQ(result.standardOutput, "");
}

TEST(ProcessContractTest, WithoutAnArgumentItSaysSoAndEndsWith1)
{
    const Completed result = run({});
    expectRefused(result, "Error: Not enough args\n");
    EXPECT_EQ(result.standardError.size(), 23u);
}

TEST(ProcessContractTest, AnUndecodableFirstArgumentEndsWithTheParseMessageAnd1)
{
    const std::string valid = documentFor(initDataWith({livingRoom()}));
    std::string lacksAMember = valid;
    lacksAMember.replace(lacksAMember.find("\"i18n_mediaSelectToLabel\""), 1, "\"X");
    std::string mediaType3 = valid;
    mediaType3.replace(mediaType3.find("\"defaultMediaType\":1"), 20, "\"defaultMediaType\":3");
    // The one member a document may leave out takes true or false, and nothing else.
    const auto withLiveUpdates = [&](const std::string& value) {
        return valid.substr(0, valid.size() - 1) + ",\"liveUpdates\":" + value + "}";
    };
    // As deep as a single argument can carry (an argument holds at most 128 KiB).
    const std::string deep = "{\"x\":" + std::string(65000, '[') + std::string(65000, ']') + "}";

    const struct {
        const char* what;
        std::vector<std::string> arguments;
    } cases[] = {
        {"an empty argument", {""}},
        {"text that is not JSON", {"not json"}},
        {"JSON that is not an object", {"[1, 2]"}},
        {"a document lacking a member", {lacksAMember}},
        {"a media type of 3", {mediaType3}},
        {"liveUpdates given as null", {withLiveUpdates("null")}},
        {"liveUpdates given as a string", {withLiveUpdates("\"true\"")}},
        {"liveUpdates given as a number", {withLiveUpdates("1")}},
        {"a Qt option in place of the document", {"-reverse"}},
        {"an invalid first argument before a valid second", {"{", valid}},
        {"nesting far too deep to parse safely", {deep}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Completed result = run(c.arguments);
        expectRefused(result, "Error: Failed to parse input data\n");
        EXPECT_EQ(result.standardError.size(), 34u);
    }
}

TEST(ProcessContractTest, WithoutItsPanelModuleAValidDocumentEndsWith1AndSaysWhatIsMissing)
{
    // The executable alone, as a broken installation would leave it. It looks for its module in a
    // folder beside its own, so its own folder is one level down in a private one: beside it there
    // is nothing, whatever another program has left in /tmp.
    char directory[] = "/tmp/receiver-selector-alone.XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::filesystem::path alone = std::filesystem::path(directory) / "bin" / "receiver-selector";
    std::filesystem::create_directory(alone.parent_path());
    std::filesystem::copy_file(RECEIVER_SELECTOR, alone);
    std::filesystem::permissions(alone, std::filesystem::perms::owner_all);

    const struct Removal {
        const char* directory;
        ~Removal() { std::filesystem::remove_all(directory); }
    } removal{directory};

    const Completed result =
        runToCompletion({alone.string(), documentFor(initDataWith({livingRoom()}))}, withoutDisplay());

    EXPECT_TRUE(result.exit.exited);
    EXPECT_EQ(result.exit.status, 1);
    EXPECT_EQ(result.standardError.rfind("receiver-selector: cannot load its panel: ", 0), 0u) << result.standardError;
    EXPECT_NE(result.standardError.find("receiver-selector-panel.so"), std::string::npos) << result.standardError;
    EXPECT_EQ(result.standardOutput, "");
}

TEST(ProcessContractTest, WhenQtCannotStartAtAllItSaysWhyAndEndsWith1)
{
    const std::string document = documentFor(initDataWith({livingRoom()}));
    // Qt's explanation comes through while fontconfig, reading its configuration meanwhile, is
    // kept quiet, with what it has to say about that configuration.
    for (const auto& fontConfiguration : {std::optional<std::string>(), std::optional<std::string>("/dev/null")}) {
        for (const auto& display : {std::optional<std::string>(), std::optional<std::string>(":65000")}) {
            SCOPED_TRACE(display.value_or("no DISPLAY") + ", FONTCONFIG_FILE " + fontConfiguration.value_or("unset"));
            ProcessOptions options = withoutDisplay();
            options.environment["DISPLAY"] = display;
            options.environment["FONTCONFIG_FILE"] = fontConfiguration;
            const Completed result = run({document}, options);

            // Ended by itself, not by Qt's abort and its core dump.
            EXPECT_TRUE(result.exit.exited) << "killed by signal " << result.exit.status;
            EXPECT_EQ(result.exit.status, 1);
            EXPECT_NE(result.standardError.find("could not connect to display"), std::string::npos)
                << result.standardError;
            EXPECT_EQ(result.standardError.find("Fontconfig"), std::string::npos) << result.standardError;
            EXPECT_EQ(result.standardOutput, "");
        }
    }
}

TEST(ProcessContractTest, UnderA64KiBStackADocumentStillEndsWithItsMessageNotASignal)
{
    // A host may start the selector with a small stack (`ulimit -s 64`). Every thread the program
    // starts then gets a stack of that size too, unless it asks for one.
    std::ifstream example(EXAMPLE_DOCUMENT);
    const std::string exampleDocument{std::istreambuf_iterator<char>(example), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(exampleDocument.empty());
    std::string lacksAMember = documentNestedTo(initDataWith({livingRoom()}), 4096);
    lacksAMember.replace(lacksAMember.find("\"i18n_mediaSelectToLabel\""), 1, "\"X");
    const struct {
        const char* what;
        std::string document;
        bool refused; // refused with the contract's message, or accepted and ended by Qt's explanation
    } cases[] = {
        {"the example document", exampleDocument, false},
        {"the deepest document accepted", documentNestedTo(initDataWith({livingRoom()}), 4096), false},
        {"a document one level deeper", documentNestedTo(initDataWith({livingRoom()}), 4097), true},
        {"the deepest document, lacking a member after its deep one", lacksAMember, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Completed result =
            runToCompletion({"/usr/bin/prlimit", "--stack=65536", RECEIVER_SELECTOR, c.document}, withoutDisplay());
        EXPECT_TRUE(result.exit.exited) << "killed by signal " << result.exit.status;
        EXPECT_EQ(result.exit.status, 1);
        if (c.refused)
            EXPECT_EQ(result.standardError, "Error: Failed to parse input data\n");
        else
            EXPECT_NE(result.standardError.find("could not connect to display"), std::string::npos)
                << result.standardError;
        EXPECT_EQ(result.standardOutput, "");
    }
}

TEST(ProcessContractTest, ARefusalEndsWith1WhenStandardErrorIsClosedOrNobodyReadsIt)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]); // a pipe whose reader has gone
    const std::filesystem::path log =
        std::filesystem::temp_directory_path() / ("selector-refusal-log-" + std::to_string(getpid()));
    const int file = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);

    struct Way {
        const char* what;
        ProcessOptions options;
        std::vector<std::string> limits; // how the host limits the selector, through prlimit
    } ways[] = {
        {"a pipe without a reader", withoutDisplay(), {}},
        {"standard error closed", withoutDisplay(), {}},
        {"a file that may not grow beyond 10 bytes", withoutDisplay(), {"/usr/bin/prlimit", "--fsize=10"}},
    };
    ways[0].options.standardErrorDescriptor = ends[1];
    ways[1].options.closedDescriptors = {STDERR_FILENO};
    ways[2].options.standardErrorDescriptor = file;

    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, std::vector<std::string>{"{"}}) {
            std::vector<std::string> command = way.limits;
            command.emplace_back(RECEIVER_SELECTOR);
            command.insert(command.end(), arguments.begin(), arguments.end());
            const Completed result = runToCompletion(command, way.options);
            EXPECT_TRUE(result.exit.exited) << "killed by signal " << result.exit.status;
            EXPECT_EQ(result.exit.status, 1);
            EXPECT_EQ(result.standardOutput, "");
        }
    }
    close(ends[1]);
    close(file);
    std::filesystem::remove(log);
}

} // namespace
} // namespace receiver_selector::test
