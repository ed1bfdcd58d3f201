// SPDX-License-Identifier: MIT
// The reader of a live panel's update lines: what each line asks for is told in the order of the
// lines, however they arrive, and nothing is told after a close or a line that is not an update.
#include "panel/UpdateReader.h"
#include "Samples.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace receiver_selector::test {
namespace {

// Tells each of the reader's signals to `tell`, as a line of text.
void tellSignals(UpdateReader& reader, const std::function<void(std::string)>& tell)
{
    QObject::connect(&reader, &UpdateReader::receiversChanged, [tell](const std::vector<Receiver>& receivers) {
        std::string names = "receivers:";
        for (const Receiver& receiver : receivers)
            names += ' ' + receiver.friendlyName;
        tell(names);
    });
    QObject::connect(&reader, &UpdateReader::castFailed,
                     [tell](const std::string& text) { tell("castFailed: " + text); });
    QObject::connect(&reader, &UpdateReader::closeRequested, [tell] { tell("close"); });
    QObject::connect(&reader, &UpdateReader::badLine, [tell](Failure failure) {
        tell(failure == Failure::parseUpdate ? "bad line" : "another failure");
    });
}

struct ReaderCase {
    const char* name;
    std::vector<std::string> pieces; // written one after the other, the reader reading between them
    std::vector<std::string> told;
};

void PrintTo(const ReaderCase& readerCase, std::ostream* out)
{
    *out << readerCase.name;
}

class UpdateReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(UpdateReaderTest, TellsWhatEachLineAsksForInOrder)
{
    int pipeEnds[2];
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    std::vector<std::string> told;
    {
        UpdateReader reader(pipeEnds[0]);
        tellSignals(reader, [&](std::string what) { told.push_back(std::move(what)); });
        for (const std::string& piece : GetParam().pieces) {
            ASSERT_EQ(write(pipeEnds[1], piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
            // Until the reader has read it all, the pipe empty again, or has stopped reading.
            ASSERT_TRUE(QTest::qWaitFor([&] {
                QCoreApplication::processEvents();
                int waiting = 0;
                const bool stopped = !told.empty() && (told.back() == "close" || told.back() == "bad line");
                return stopped || (ioctl(pipeEnds[0], FIONREAD, &waiting) == 0 && waiting == 0);
            }));
            QCoreApplication::processEvents();
        }
        close(pipeEnds[1]);
        QTest::qWait(20);
    }
    close(pipeEnds[0]);
    EXPECT_EQ(told, GetParam().told);
}

const std::string kitchen = R"({"friendlyName":"Kitchen","host":"192.168.1.31","id":"kitchen","port":4711})";
const std::string hall = R"({"friendlyName":"Hall","host":"192.168.1.32","id":"hall","port":4711})";

INSTANTIATE_TEST_SUITE_P(
    Lines, UpdateReaderTest,
    ::testing::Values(
        ReaderCase{"each kind, one read",
                   {"{\"receivers\":[" + kitchen + "]}\n{\"castFailed\":\"Busy\"}\n{\"receivers\":[" + kitchen + "," +
                    hall + "]}\n"},
                   {"receivers: Kitchen", "castFailed: Busy", "receivers: Kitchen Hall"}},
        ReaderCase{"a line in pieces",
                   {"{\"receivers\":[", kitchen, "]}", "\n{\"castFailed\":", "\"Busy\"}\n"},
                   {"receivers: Kitchen", "castFailed: Busy"}},
        ReaderCase{"nothing after a close",
                   {"{\"close\":true}\n{\"receivers\":[" + kitchen + "]}\n", "{\"castFailed\":\"Busy\"}\n"},
                   {"close"}},
        ReaderCase{"nothing after a bad line",
                   {"{\"receivers\":[" + kitchen + "]}\n{\"receivers\":3}\n{\"receivers\":[" + hall + "]}\n"},
                   {"receivers: Kitchen", "bad line"}},
        ReaderCase{"input ended in the middle of a line", {"{\"receivers\":[" + kitchen}, {"bad line"}},
        ReaderCase{"input ended after whole lines", {"{\"castFailed\":\"Busy\"}\n"}, {"castFailed: Busy"}}),
    [](const ::testing::TestParamInfo<ReaderCase>& line) {
        std::string name = line.param.name;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

struct SliceCase {
    const char* name;
    std::string lines; // written at once, read at once
    std::vector<std::string> told;
};

void PrintTo(const SliceCase& sliceCase, std::ostream* out)
{
    *out << sliceCase.name;
}

class UpdateSliceTest : public ::testing::TestWithParam<SliceCase> {};

// With slices too short for more than one line, the event loop turns after every line told, and
// the lines are still told each once, in their order, up to a close or a bad line.
TEST_P(UpdateSliceTest, TheEventLoopTurnsBetweenLinesReadAtOnceAndTheirOrderHolds)
{
    int pipeEnds[2];
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    std::vector<std::string> told;
    {
        UpdateReader reader(pipeEnds[0], std::chrono::nanoseconds(0));
        QObject context;
        // After each line told, what the event loop does next: a turn, if it takes one.
        const auto tell = [&](std::string what) {
            told.push_back(std::move(what));
            QMetaObject::invokeMethod(&context, [&] { told.emplace_back("turn"); }, Qt::QueuedConnection);
        };
        tellSignals(reader, tell);
        const std::string& lines = GetParam().lines;
        ASSERT_EQ(write(pipeEnds[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return told.size() >= GetParam().told.size(); }));
        close(pipeEnds[1]);
        QTest::qWait(20);
    }
    close(pipeEnds[0]);
    EXPECT_EQ(told, GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(
    Slices, UpdateSliceTest,
    ::testing::Values(SliceCase{"lists, failures and a close",
                                "{\"receivers\":[" + kitchen + "]}\n{\"castFailed\":\"Busy\"}\n{\"receivers\":[" +
                                    hall + "," + kitchen +
                                    "]}\n{\"castFailed\":\"Still busy\"}\n{\"receivers\":[]}\n{\"close\":true}\n"
                                    "{\"receivers\":[" +
                                    hall + "]}\n",
                                {"receivers: Kitchen", "turn", "castFailed: Busy", "turn", "receivers: Hall Kitchen",
                                 "turn", "castFailed: Still busy", "turn", "receivers:", "turn", "close", "turn"}},
                      SliceCase{"lists up to a bad line",
                                "{\"receivers\":[" + kitchen + "]}\n{\"receivers\":[" + hall +
                                    "]}\n{\"receivers\":3}\n"
                                    "{\"castFailed\":\"Busy\"}\n",
                                {"receivers: Kitchen", "turn", "receivers: Hall", "turn", "bad line", "turn"}}),
    [](const ::testing::TestParamInfo<SliceCase>& slice) {
        std::string name = slice.param.name;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

} // namespace
} // namespace receiver_selector::test
