// SPDX-License-Identifier: MIT
// The selection line on standard output: its exact bytes and its flush, checked in this process;
// the failure exits, checked in a child process as the host would see them.
#include "Samples.h"
#include "StdoutCapture.h"
#include "Subprocess.h"

#include "exchange/SelectionOutput.h"
#include "records/JsonDocument.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace receiver_selector {

using namespace detail;
namespace {

struct OutputCase {
    ReceiverSelection selection;
    std::string_view line;
};

TEST(SelectionOutput, WritesTheCompactDocumentAndOneLineFeedFlushed)
{
    const OutputCase cases[] = {
        {ReceiverSelection{
             .receiver =
                 Receiver{.friendlyName = "Living room", .host = "192.168.1.20", .id = "living-room-1", .port = 4711},
             .mediaType = MediaType::tab},
         R"({"receiver":{"friendlyName":"Living room","host":"192.168.1.20","id":"living-room-1","port":4711},)"
         R"("mediaType":1})"
         "\n"},
        {ReceiverSelection{.receiver = Receiver{.friendlyName = "", .host = "", .id = "", .port = -1},
                           .mediaType = MediaType::app},
         R"({"receiver":{"friendlyName":"","host":"","id":"","port":-1},"mediaType":0})"
         "\n"},
        {ReceiverSelection{.receiver = Receiver{.friendlyName = "K\xC3\xBC"
                                                                "che \xF0\x9F\x93\xBA",
                                                .host = "fe80::1",
                                                .id = "\xE5\x8E\xA8\xE6\x88\xBF",
                                                .port = 70000},
                           .mediaType = MediaType::screen},
         R"({"receiver":{"friendlyName":"K)"
         "\xC3\xBC"
         R"(che )"
         "\xF0\x9F\x93\xBA"
         R"(","host":"fe80::1","id":")"
         "\xE5\x8E\xA8\xE6\x88\xBF"
         R"(","port":70000},"mediaType":2})"
         "\n"},
    };
    for (const OutputCase& c : cases) {
        SCOPED_TRACE(c.line);
        std::string arrived;
        {
            test::StdoutCapture capture;
            writeSelection(c.selection);
            arrived = capture.written();
        }
        EXPECT_EQ(arrived, c.line);

        // A JSON reader gets the same values back from the line.
        const ReadResult<ReceiverSelection> read = decodeJson<ReceiverSelection>(arrived);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, c.selection);
    }
}

test::Subprocess driver(const std::string& mode, const test::ProcessOptions& options = {})
{
    return test::Subprocess({EXCHANGE_TEST_DRIVER, mode}, options);
}

// The lines the driver writes.
const std::string shortLine =
    R"({"receiver":{"friendlyName":"Living room","host":"192.168.1.20","id":"living-room-1","port":4711},)"
    R"("mediaType":1})"
    "\n";
const std::string longLine = R"({"receiver":{"friendlyName":")" + std::string(100'000, 'n') +
                             R"(","host":"192.168.1.20","id":"long","port":4711},"mediaType":1})"
                             "\n";

// Everything that arrives on `fd` until its writers have all gone.
std::string readToEnd(int fd)
{
    std::string arrived;
    char buffer[65536];
    for (ssize_t count; (count = read(fd, buffer, sizeof buffer)) != 0;) {
        if (count > 0)
            arrived.append(buffer, static_cast<std::size_t>(count));
        else if (errno != EINTR)
            break;
    }
    return arrived;
}

// Fills `fd`, which is non-blocking, until it takes no more; gives what it took.
std::string fill(int fd)
{
    std::string filler;
    const std::string block(4096, 'f');
    for (ssize_t count; (count = write(fd, block.data(), block.size())) > 0;)
        filler.append(block, 0, static_cast<std::size_t>(count));
    return filler;
}

struct NonBlockingCase {
    const char* what;
    bool socket;      // a socket rather than a pipe
    bool full;        // the host has filled it before the cast
    const char* mode; // what the driver writes
    const std::string& line;
};

TEST(SelectionOutputProcess, ANonBlockingOutputGetsTheWholeLineOnceTheHostReads)
{
    const NonBlockingCase cases[] = {
        {"a full pipe", false, true, "write", shortLine},
        {"an empty pipe and a line longer than it holds", false, false, "write-long", longLine},
        {"a full socket", true, true, "write", shortLine},
    };
    for (const NonBlockingCase& c : cases) {
        SCOPED_TRACE(c.what);
        int ends[2];
        ASSERT_EQ(c.socket ? socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) : pipe2(ends, O_CLOEXEC), 0);
        // As a host's event loop leaves it: the selector's end shares the flag.
        ASSERT_EQ(fcntl(ends[1], F_SETFL, O_NONBLOCK), 0);
        const std::string filler = c.full ? fill(ends[1]) : "";

        test::ProcessOptions options;
        options.standardOutputDescriptor = ends[1];
        test::Subprocess child = driver(c.mode, options);
        close(ends[1]);
        // The host is busy for a while: the selector waits for room instead of giving up.
        test::settle();
        EXPECT_TRUE(child.isRunning());

        const std::string arrived = readToEnd(ends[0]);
        close(ends[0]);
        const std::optional<test::Exit> exit = child.waitForExit();
        ASSERT_TRUE(exit.has_value());
        EXPECT_TRUE(arrived == filler + c.line) << arrived.size() << " bytes arrived";
        EXPECT_EQ(child.standardError(), "");
        EXPECT_TRUE(exit->exited);
        EXPECT_EQ(exit->status, 0);
    }
}

TEST(SelectionOutputProcess, AHostThatStopsReadingInTheMiddleOfTheLineHoldsNoLineFeedAndSeesTheFailure)
{
    // A pipe cannot take back what its reader has already read: the host holds the start of a
    // line without its line feed, which is no selection.
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    test::ProcessOptions options;
    options.standardOutputDescriptor = ends[1];
    test::Subprocess child = driver("write-long", options);
    close(ends[1]);
    std::string arrived(1000, '\0');
    ASSERT_EQ(read(ends[0], arrived.data(), arrived.size()), 1000);
    close(ends[0]);

    const std::optional<test::Exit> exit = child.waitForExit();
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(arrived, longLine.substr(0, 1000));
    EXPECT_EQ(child.standardError(), "Error: Failed to write output data");
    EXPECT_TRUE(exit->exited) << "ended by signal " << exit->status;
    EXPECT_EQ(exit->status, 1);
}

struct RegularFileCase {
    const char* what;
    std::string before;    // the file's bytes before the cast
    int flags;             // how the host opened it
    off_t offset;          // where the host left its offset
    std::size_t sizeLimit; // the largest file the host lets the selector make (RLIMIT_FSIZE)
    bool written;          // whether the line fits
};

TEST(SelectionOutputProcess, ALineThatCannotGoOutWholeLeavesARegularFileAsItWas)
{
    // The line is 113 bytes long; a size limit stops it part way, as a full disk does.
    const std::string older = "an earlier run\n";
    const std::string digits = "0123456789abcdefghij";
    const RegularFileCase cases[] = {
        {"a new file", "", O_WRONLY | O_TRUNC, 0, 40, false},
        {"a file appended to", older, O_WRONLY | O_APPEND, 0, older.size() + 40, false},
        {"a file rewritten from its middle", digits, O_RDWR, 5, 30, false},
        {"a file with room for the line", older, O_WRONLY | O_APPEND, 0, 4096, true},
    };
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("selection-output-" + std::to_string(getpid()));
    for (const RegularFileCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(path, std::ios::binary) << c.before;
        const int fd = open(path.c_str(), c.flags | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(lseek(fd, c.offset, SEEK_SET), c.offset);

        test::ProcessOptions options;
        options.standardOutputDescriptor = fd;
        test::Subprocess child(
            {"/usr/bin/prlimit", "--fsize=" + std::to_string(c.sizeLimit), EXCHANGE_TEST_DRIVER, "write"}, options);
        const std::optional<test::Exit> exit = child.waitForExit();
        // The descriptor is shared with the selector, offset and all.
        const off_t offset = lseek(fd, 0, SEEK_CUR);
        close(fd);
        std::ifstream in(path, std::ios::binary);
        const std::string after{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

        ASSERT_TRUE(exit.has_value());
        EXPECT_TRUE(exit->exited) << "ended by signal " << exit->status;
        if (c.written) {
            EXPECT_EQ(after, c.before + shortLine);
            EXPECT_EQ(child.standardError(), "");
            EXPECT_EQ(exit->status, 0);
        } else {
            EXPECT_EQ(after, c.before);
            EXPECT_EQ(offset, c.offset);
            EXPECT_EQ(child.standardError(), "Error: Failed to write output data");
            EXPECT_EQ(exit->status, 1);
        }
    }
    std::filesystem::remove(path);
}

TEST(SelectionOutputProcess, LineIsReadableWhileTheProcessKeepsRunning)
{
    const std::string line =
        R"({"receiver":{"friendlyName":"Living room","host":"192.168.1.20","id":"living-room-1","port":4711},)"
        R"("mediaType":1})"
        "\n";
    test::Subprocess child = driver("write-then-hold");
    // The child never ends by itself: the line can only be here if it was flushed.
    EXPECT_EQ(child.waitForStandardOutputLine(), line);
    EXPECT_TRUE(child.isRunning());
    EXPECT_EQ(child.standardError(), "");
}

TEST(SelectionOutputProcess, EncodingFailureWritesNothingToStdoutAndExitsWithOne)
{
    test::Subprocess child = driver("write-ill-formed");
    const std::optional<test::Exit> exit = child.waitForExit();
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(child.standardOutput(), "");
    EXPECT_EQ(child.standardError(), "Error: Failed to encode output data");
    EXPECT_TRUE(exit->exited);
    EXPECT_EQ(exit->status, 1);
}

TEST(SelectionOutputProcess, WriteFailureExitsWithOneInsteadOfDyingSilently)
{
    int widowed[2];
    ASSERT_EQ(pipe2(widowed, O_CLOEXEC), 0);
    close(widowed[0]); // the host has gone away before the selection is written

    test::ProcessOptions diskFull;
    diskFull.standardOutputFile = "/dev/full";
    test::ProcessOptions nobodyListening;
    nobodyListening.standardOutputDescriptor = widowed[1];
    for (const test::ProcessOptions& options : {diskFull, nobodyListening}) {
        SCOPED_TRACE(options.standardOutputFile ? "/dev/full" : "pipe without reader");
        test::Subprocess child = driver("write", options);
        const std::optional<test::Exit> exit = child.waitForExit();
        ASSERT_TRUE(exit.has_value());
        EXPECT_EQ(child.standardError(), "Error: Failed to write output data");
        EXPECT_TRUE(exit->exited) << "ended by signal " << exit->status;
        EXPECT_EQ(exit->status, 1);
    }
    close(widowed[1]);
}

} // namespace
} // namespace receiver_selector
