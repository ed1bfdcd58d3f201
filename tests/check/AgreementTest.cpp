// SPDX-License-Identifier: MIT
// The checker and the selector agree on every document and update line of the contract's tests and
// of the fuzzers' seed corpora: the checker takes exactly what the real selector takes.
//
// A document the selector takes opens a panel, so it is run without a display: before it needs one
// it either refuses the document (status 1 and the parse message, and nothing of the desktop
// loaded) or, having read it, goes on to Qt, which fails with its own explanation. An update line is
// read only by a live panel, so each one goes to a live panel of its own on a private Xvfb, while a
// cast runs (a castFailed line means something only then), followed by a close: the panel takes the
// line when it then ends with status 0 and says nothing, and refuses it with status 1 and the
// update message.
#include "Samples.h"
#include "Subprocess.h"
#include "UniqueFd.h"
#include "UpdateStreamProperties.h"
#include "XClient.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace receiver_selector::test {
namespace {

std::string contentOf(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The files of a folder, by name, whose names begin with `prefix` (or do not, with `without`) and
// end with `suffix`.
std::map<std::string, std::string> filesIn(const std::filesystem::path& folder, std::string_view prefix,
                                           bool without = false, std::string_view suffix = "")
{
    std::map<std::string, std::string> files;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.starts_with(prefix) != without && name.ends_with(suffix))
            files.emplace(folder.filename().string() + "/" + name, contentOf(entry.path()));
    }
    return files;
}

// The lines of a stream a host writes, each without its line feed; an unfinished last one too.
std::vector<std::string> linesOf(std::string_view stream)
{
    std::vector<std::string> lines;
    while (!stream.empty()) {
        const std::size_t lineFeed = stream.find('\n');
        lines.emplace_back(stream.substr(0, lineFeed));
        stream.remove_prefix(lineFeed == std::string_view::npos ? stream.size() : lineFeed + 1);
    }
    return lines;
}

bool checkerTakes(const std::vector<std::string>& command, const ProcessOptions& options)
{
    const Completed result = runToCompletion(command, options);
    EXPECT_TRUE(result.exit.exited && (result.exit.status == 0 || result.exit.status == 1))
        << describe(result.exit) << ": " << result.standardError;
    EXPECT_EQ(result.standardError, "");
    // A fault is one line; nothing is said of a text that is taken.
    EXPECT_EQ(result.standardOutput.empty(), result.exit.status == 0) << result.standardOutput;
    return result.exit.exited && result.exit.status == 0;
}

// The checker on a document as its argument, or on an update line with its line feed on its
// standard input, where a line longer than any argument fits too.
bool checkerTakes(const std::string& document)
{
    return checkerTakes({RECEIVER_SELECTOR_CHECK, document}, {});
}
bool checkerTakesUpdate(const std::string& line)
{
    const UniqueFd input = unnamedFile();
    const std::string text = line + "\n";
    EXPECT_EQ(pwrite(input.get(), text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
    ProcessOptions options;
    options.standardInputDescriptor = input.get();
    return checkerTakes({RECEIVER_SELECTOR_CHECK, "--update", "-"}, options);
}

// Whether the selector reads the document, asked without a display (see above).
bool selectorTakes(const std::string& document)
{
    ProcessOptions noDisplay;
    noDisplay.environment = {{"DISPLAY", std::nullopt},
                             {"WAYLAND_DISPLAY", std::nullopt},
                             {"QT_QPA_PLATFORM", std::nullopt},
                             {"XDG_RUNTIME_DIR", std::nullopt},
                             {"LC_ALL", "C"},
                             {"LANG", "C"}};
    const Completed result = runToCompletion({RECEIVER_SELECTOR, document}, noDisplay);
    EXPECT_TRUE(result.exit.exited);
    EXPECT_EQ(result.exit.status, 1);
    EXPECT_EQ(result.standardOutput, "");
    const bool refused = result.standardError == "Error: Failed to parse input data\n";
    EXPECT_TRUE(refused || result.standardError.find("could not connect to display") != std::string::npos)
        << result.standardError;
    return !refused;
}

TEST(AgreementTest, TheCheckerTakesExactlyTheDocumentsTheSelectorTakes)
{
    std::map<std::string, std::string> documents = filesIn(FUZZ_CORPUS, "update-", true);
    documents.merge(filesIn(RECORDED_DOCUMENTS, "document-"));
    documents.merge(filesIn(EXAMPLES, "", false, ".json"));
    std::size_t taken = 0;
    std::size_t refused = 0;
    for (const auto& [name, document] : documents) {
        SCOPED_TRACE(name);
        // What an argument cannot hold never reaches the selector; none of these holds it.
        ASSERT_EQ(document.find('\0'), std::string::npos);
        const bool selector = selectorTakes(document);
        EXPECT_EQ(checkerTakes(document), selector);
        (selector ? taken : refused) += 1;
    }
    std::printf("%zu documents: %zu taken and %zu refused by both\n", documents.size(), taken, refused);
    EXPECT_GT(taken, 10u);
    EXPECT_GT(refused, 10u);
}

TEST(AgreementTest, TheCheckerTakesExactlyTheUpdateLinesALivePanelTakes)
{
    // Each line once, whichever corpus or test gave it.
    std::set<std::string> lines;
    for (const auto& [name, line] : filesIn(FUZZ_CORPUS, "update-"))
        lines.insert(line);
    for (const auto& [name, input] : filesIn(FUZZ_UPDATE_LINES_CORPUS, "")) {
        for (std::string& line : linesOf(fuzz::UpdateStream::fromFuzzInput(input).bytes))
            lines.insert(std::move(line));
    }
    for (const auto& [name, stream] : filesIn(RECORDED_DOCUMENTS, "updates-")) {
        for (std::string& line : linesOf(stream))
            lines.insert(std::move(line));
    }
    // A panel that refuses a line early ends while the rest of it is still being written.
    std::signal(SIGPIPE, SIG_IGN);
    XServer server;
    XClient client(server.display());
    InitData live = initDataWith({livingRoom()});
    live.liveUpdates = true;
    const std::string close = "{\"close\":true}\n";
    std::size_t taken = 0;
    std::size_t refused = 0;
    for (const std::string& line : lines) {
        SCOPED_TRACE(line.substr(0, 200));
        Pipe input;
        ProcessOptions options;
        options.environment = programEnvironment(server.display());
        options.standardInputDescriptor = input.readEnd.get();
        Subprocess panel({RECEIVER_SELECTOR, documentFor(live)}, options);
        input.readEnd.reset();
        client.waitForPanel(panel);
        // From the pop-up to the row's button, and a cast.
        xdotool(server.display(), {"key", "Tab", "space"});
        ASSERT_TRUE(panel.waitForStandardOutputLine()) << panel.standardError();
        const std::string bytes = line + "\n" + close;
        for (std::size_t written = 0; written < bytes.size();) {
            const ssize_t count = write(input.writeEnd.get(), bytes.data() + written, bytes.size() - written);
            if (count <= 0)
                break;
            written += static_cast<std::size_t>(count);
        }
        input.writeEnd.reset();
        const std::optional<Exit> exit = panel.waitForExit();
        ASSERT_TRUE(exit && exit->exited) << (exit ? describe(*exit) : "still running");
        const bool selector = exit->status == 0 && panel.standardError().empty();
        EXPECT_TRUE(selector || (exit->status == 1 && panel.standardError() == "Error: Failed to parse update data\n"))
            << describe(*exit) << ": " << panel.standardError();
        EXPECT_EQ(checkerTakesUpdate(line), selector);
        (selector ? taken : refused) += 1;
    }
    std::printf("%zu update lines: %zu taken and %zu refused by both\n", lines.size(), taken, refused);
    EXPECT_GT(taken, 5u);
    EXPECT_GT(refused, 10u);
}

} // namespace
} // namespace receiver_selector::test
