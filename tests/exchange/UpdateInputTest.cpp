// SPDX-License-Identifier: MIT
// A live panel's standard input: update lines read as the first argument is read, cut from bytes
// that arrive in any pieces, refused when too long or cut off by the input's end, and read from a
// pipe, a socket or /dev/null without waiting and without changing the descriptor the host gave.
#include "Subprocess.h"
#include "UniqueFd.h"

#include "exchange/UpdateInput.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace receiver_selector {
namespace {

// U+FFFD as UTF-8 writes it, three bytes. The expected texts below hold it wherever the reading
// repaired something.
const std::string replacement = "\xEF\xBF\xBD";

TEST(UpdateReadingAsTheArgumentIs, IllFormedUtf8AndHalfSurrogatesBecomeReplacementCharacters)
{
    const struct {
        std::string_view line;
        std::string text;
    } cases[] = {
        {R"({"castFailed":"Busy"})", "Busy"},
        {"{\"castFailed\":\"Caf\xE9\"}", "Caf" + replacement},
        {"{\"castFailed\":\"\xF0\x9F\x93\"}", replacement},
        {R"({"castFailed":"cut \ud83d"})", "cut " + replacement},
        {R"({"castFailed":"\ud83d\udcfa"})", "\xF0\x9F\x93\xBA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(readUpdate(c.line), Update(CastFailed{c.text}));
    }
    // Outside a string the repair leaves no JSON.
    EXPECT_EQ(readUpdate("{\"close\":true\x80}"), std::unexpected(Failure::parseUpdate));
    // The escape stands outside any string here, so there is no text to put a replacement
    // character into and the line is refused. The whole line after it is the control: without the
    // stray characters the same object is accepted.
    EXPECT_EQ(readUpdate(R"({"close":\ud83d})"), std::unexpected(Failure::parseUpdate));
    EXPECT_EQ(readUpdate(R"({"close":true})"), Update(ClosePanel{}));
}

// What next() gives, one entry a call, until it gives nothing.
std::vector<std::string> drained(UpdateLines& lines)
{
    std::vector<std::string> taken;
    // There are two layers to tell apart: an empty optional means that no line is ready, while an
    // expected that holds a Failure is a line that was refused. The loop ends only on the first,
    // so a refusal must be given once and then nothing, or this would never return.
    while (std::optional<std::expected<Update, Failure>> update = lines.next()) {
        if (!*update)
            taken.emplace_back("failure");
        else if (const auto* list = std::get_if<ReceiversUpdate>(&**update))
            taken.push_back("receivers " + std::to_string(list->receivers.size()));
        else if (const auto* failed = std::get_if<CastFailed>(&**update))
            taken.push_back("castFailed " + failed->text);
        else
            taken.emplace_back("close");
    }
    return taken;
}

TEST(UpdateLines, LinesAreCutFromPiecesAsTheyArrive)
{
    const std::string receiver = R"({"friendlyName":"K","host":"h","id":"k","port":1})";
    // Each piece goes in by its own call of receive(), and `ends` says whether end() follows.
    // `taken` is in the words of drained(): the kind of update with its text or its number of
    // receivers, or "failure".
    const struct {
        std::string_view name;
        std::vector<std::string> pieces;
        bool ends;
        std::vector<std::string> taken;
    } cases[] = {
        {"one line",
         {R"({"close":true})"
          "\n"},
         false,
         {"close"}},
        {"a line in three pieces", {R"({"castF)", R"(ailed":"Bu)", "sy\"}\n"}, false, {"castFailed Busy"}},
        {"three lines in one piece",
         {R"({"receivers":[)" + receiver + "," + receiver + "]}\n" + R"({"castFailed":"x"})" + "\n" +
          R"({"close":true})" + "\n"},
         false,
         {"receivers 2", "castFailed x", "close"}},
        {"a line still coming", {R"({"close":true})"}, false, {}},
        {"a carriage return before the line feed is JSON's whitespace", {"{\"close\":true}\r\n"}, false, {"close"}},
        {"the input ends after whole lines", {"{\"close\":true}\n"}, true, {"close"}},
        {"the input ends with nothing", {}, true, {}},
        {"the input ends in the middle of a line",
         {"{\"close\":true}\n", R"({"close":true})"},
         true,
         {"close", "failure"}},
        {"an empty line", {"\n{\"close\":true}\n"}, false, {"failure"}},
        {"a line of whitespace", {" \n"}, false, {"failure"}},
        {"a line that is not an update ends everything after it",
         {"{\"castFailed\":\"x\"}\n{\"close\":false}\n{\"close\":true}\n"},
         false,
         {"castFailed x", "failure"}},
        {"a line feed inside a string ends the line there", {"{\"castFailed\":\"a\nb\"}\n"}, false, {"failure"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row has a reader of its own, since one that has refused a line gives nothing more.
        // Draining starts only after the last piece, so the rows also show that lines already
        // whole are kept, in order, ahead of a failure behind them.
        UpdateLines lines;
        for (const std::string& piece : c.pieces)
            lines.receive(piece);
        if (c.ends)
            lines.end();
        EXPECT_EQ(drained(lines), c.taken);
    }
}

TEST(UpdateLines, ALineMayBeOneMebibyteLongAndOneByteMoreIsRefusedAtOnce)
{
    // {"castFailed":"...."} padded to exactly the bound.
    const std::string opening = R"({"castFailed":")";
    const std::string closing = R"("})";
    // The opening takes 15 bytes and the closing 2, so with a bound of 1 MiB the text is 1,048,576
    // - 17 = 1,048,559 letters. The line feed is not counted: it is sent separately below and the
    // line is still accepted.
    const std::string longest =
        opening + std::string(longestUpdateLine - opening.size() - closing.size(), 'x') + closing;
    ASSERT_EQ(longest.size(), longestUpdateLine);

    UpdateLines fits;
    for (std::size_t at = 0; at < longest.size(); at += 65536)
        fits.receive(std::string_view(longest).substr(at, 65536));
    // At exactly the bound and without a line feed the line is neither given nor refused, because
    // the next byte may still be the line feed that completes it.
    EXPECT_EQ(drained(fits), std::vector<std::string>{});
    fits.receive("\n");
    const std::vector<std::string> taken = drained(fits);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].size(), std::string("castFailed ").size() + longestUpdateLine - opening.size() - closing.size());

    // One byte more, with its line feed, is refused; and so is one byte more before any line feed
    // has come, without waiting for the rest of the line.
    UpdateLines whole;
    // One letter is slipped in after the opening, so the line is well-formed JSON and only its
    // length can be the reason for refusing it. The close line behind it must not be given either.
    whole.receive(opening + 'x' + longest.substr(opening.size()) + "\n{\"close\":true}\n");
    EXPECT_EQ(drained(whole), std::vector<std::string>{"failure"});
    UpdateLines coming;
    coming.receive(longest);
    coming.receive("x");
    EXPECT_EQ(drained(coming), std::vector<std::string>{"failure"});
}

using test::UniqueFd;

bool isNonBlocking(int fd)
{
    // O_NONBLOCK belongs to the open file description, which every duplicate of the descriptor
    // shares, in other processes too. Setting it for the panel would therefore change how the
    // host's own reads behave.
    return (fcntl(fd, F_GETFL) & O_NONBLOCK) != 0;
}

TEST(UpdateInput, APipeOrASocketIsReadWithoutWaitingAndTheHostsDescriptorStaysAsItWas)
{
    for (const bool socket : {false, true}) {
        SCOPED_TRACE(socket ? "socket" : "pipe");
        int ends[2];
        ASSERT_EQ(socket ? socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) : pipe2(ends, O_CLOEXEC), 0);
        const UniqueFd readEnd(ends[0]);
        const UniqueFd writeEnd(ends[1]);

        UpdateInput input(readEnd.get());
        UpdateLines lines;
        // Nothing there yet: the read comes back at once.
        EXPECT_TRUE(input.readAvailable(lines));
        EXPECT_EQ(drained(lines), std::vector<std::string>{});
        EXPECT_FALSE(isNonBlocking(readEnd.get()));

        const std::string_view line = "{\"close\":true}\n";
        ASSERT_EQ(write(writeEnd.get(), line.data(), line.size()), static_cast<ssize_t>(line.size()));
        EXPECT_TRUE(input.readAvailable(lines));
        EXPECT_EQ(drained(lines), std::vector<std::string>{"close"});

        if (socket)
            shutdown(writeEnd.get(), SHUT_WR);
        else
            close(ends[1]), ends[1] = -1;
        // False is kept for the end of the input; the two calls above gave true while the writer
        // was open, once with nothing to read and once with a line. No part of a line was left
        // over, so the end adds no failure.
        EXPECT_FALSE(input.readAvailable(lines));
        EXPECT_EQ(drained(lines), std::vector<std::string>{});
        EXPECT_FALSE(isNonBlocking(readEnd.get()));
    }
}

TEST(UpdateInput, DevNullHasEndedAtOnce)
{
    // A read of /dev/null gives the end of file at once, so the first call already answers as it
    // does for a pipe whose writer has gone.
    const UniqueFd null(open("/dev/null", O_RDONLY | O_CLOEXEC));
    UpdateInput input(null.get());
    UpdateLines lines;
    EXPECT_FALSE(input.readAvailable(lines));
    EXPECT_EQ(drained(lines), std::vector<std::string>{});
}

// A regular file holding `content`, open for reading, its name already gone.
UniqueFd fileHolding(const std::string& content)
{
    char name[] = "/tmp/update-input-XXXXXX";
    UniqueFd file(mkostemp(name, O_CLOEXEC));
    unlink(name);
    // Writing and reading share one file offset, also with a child that inherits the descriptor.
    // Without going back to the start the reader would begin behind the last byte and find an
    // empty input.
    if (!file || write(file.get(), content.data(), content.size()) != static_cast<ssize_t>(content.size()) ||
        lseek(file.get(), 0, SEEK_SET) != 0)
        throw std::runtime_error("cannot write a file of updates");
    return file;
}

TEST(UpdateInputProcess, ABadLineEndsTheProcessWithItsMessageAfterTheLinesBeforeIt)
{
    const struct {
        std::string_view name;
        std::string input;
        std::string out;
        std::string err;
        int status;
    } cases[] = {
        {"the input's end changes nothing", "{\"castFailed\":\"x\"}\n{\"close\":true}\n", "castFailed x\nclose\n", "",
         0},
        {"a line that is not JSON", "{\"castFailed\":\"x\"}\nreceivers\n{\"close\":true}\n", "castFailed x\n",
         "Error: Failed to parse update data\n", 1},
        {"a line cut off by the input's end", "{\"close\":true}", "", "Error: Failed to parse update data\n", 1},
        {"a line longer than 1 MiB", "{\"castFailed\":\"" + std::string(longestUpdateLine, 'x') + "\"}\n", "",
         "Error: Failed to parse update data\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A pipe holds at most 1 MiB, so the longest line comes from a file, which is read the same
        // way.
        const UniqueFd input = c.input.size() < 65536 ? test::pipeHolding(c.input) : fileHolding(c.input);
        test::ProcessOptions options;
        options.standardInputDescriptor = input.get();
        const test::Completed output = test::runToCompletion({EXCHANGE_TEST_DRIVER, "updates"}, options);
        EXPECT_EQ(output.standardOutput, c.out);
        EXPECT_EQ(output.standardError, c.err);
        EXPECT_TRUE(output.exit.exited);
        EXPECT_EQ(output.exit.status, c.status);
    }
}

} // namespace
} // namespace receiver_selector
