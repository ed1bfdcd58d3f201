// SPDX-License-Identifier: MIT
// The selection line on standard output: its exact bytes and its flush, checked in this process;
// the failure exits, checked in a child process as the host would see them.
#include "Samples.h"
#include "StdoutCapture.h"
#include "Subprocess.h"

#include "receiver-selector/exchange/SelectionOutput.h"
#include "receiver-selector/records/JsonDocument.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace selector {
namespace {

struct OutputCase {
    ReceiverSelection selection;
    std::string_view line;
};

TEST(SelectionOutput, WritesTheCompactDocumentAndOneLineFeedFlushed)
{
    const OutputCase cases[] = {
        {ReceiverSelection(Receiver("Living room", "192.168.1.20", "living-room-1", 4711), MediaType::tab),
         R"({"receiver":{"friendlyName":"Living room","host":"192.168.1.20","id":"living-room-1","port":4711},)"
         R"("mediaType":1})"
         "\n"},
        {ReceiverSelection(Receiver("", "", "", -1), MediaType::app),
         R"({"receiver":{"friendlyName":"","host":"","id":"","port":-1},"mediaType":0})"
         "\n"},
        {ReceiverSelection(Receiver("K\xC3\xBC"
                                    "che \xF0\x9F\x93\xBA",
                                    "fe80::1", "\xE5\x8E\xA8\xE6\x88\xBF", 70000),
                           MediaType::screen),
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
            testing::StdoutCapture capture;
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

testing::Subprocess driver(const std::string& mode, const testing::ProcessOptions& options = {})
{
    return testing::Subprocess({EXCHANGE_TEST_DRIVER, mode}, options);
}

TEST(SelectionOutputProcess, LineIsReadableWhileTheProcessKeepsRunning)
{
    const std::string line =
        R"({"receiver":{"friendlyName":"Living room","host":"192.168.1.20","id":"living-room-1","port":4711},)"
        R"("mediaType":1})"
        "\n";
    testing::Subprocess child = driver("write-then-hold");
    // The child never ends by itself: the line can only be here if it was flushed.
    EXPECT_EQ(child.waitForStandardOutputLine(), line);
    EXPECT_TRUE(child.isRunning());
    EXPECT_EQ(child.standardError(), "");
}

TEST(SelectionOutputProcess, EncodingFailureWritesNothingToStdoutAndExitsWithOne)
{
    testing::Subprocess child = driver("write-ill-formed");
    const std::optional<testing::Exit> exit = child.waitForExit();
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

    testing::ProcessOptions diskFull;
    diskFull.standardOutputFile = "/dev/full";
    testing::ProcessOptions nobodyListening;
    nobodyListening.standardOutputDescriptor = widowed[1];
    for (const testing::ProcessOptions& options : {diskFull, nobodyListening}) {
        SCOPED_TRACE(options.standardOutputFile ? "/dev/full" : "pipe without reader");
        testing::Subprocess child = driver("write", options);
        const std::optional<testing::Exit> exit = child.waitForExit();
        ASSERT_TRUE(exit.has_value());
        EXPECT_EQ(child.standardError(), "Error: Failed to write output data");
        EXPECT_TRUE(exit->exited) << "ended by signal " << exit->status;
        EXPECT_EQ(exit->status, 1);
    }
    close(widowed[1]);
}

} // namespace
} // namespace selector
