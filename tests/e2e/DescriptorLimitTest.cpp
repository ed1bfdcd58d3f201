// SPDX-License-Identifier: MIT
// The real program on a private X server under a host's `ulimit -n`, from far too few descriptors
// to plenty: at each limit it shows its panel and answers a person's Escape (and a live panel the
// host's lines), or it ends at once with status 1 and says why. It never shows a panel that then
// answers nothing.
#include "ProgramEnd.h"
#include "Samples.h"
#include "Subprocess.h"
#include "UniqueFd.h"
#include "XClient.h"
#include "XSession.h"

#include "receiver-selector/records/Documents.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

namespace receiver_selector::test {
namespace {

struct LimitCase {
    const char* name;
    bool live;
};

void PrintTo(const LimitCase& limitCase, std::ostream* out)
{
    *out << limitCase.name;
}

class DescriptorLimitTest : public ::testing::TestWithParam<LimitCase> {
protected:
    DescriptorLimitTest() : client(server.display()) {}

    // Whether the panel, started under `limit`, showed and did what it was asked; when it ended
    // instead, how it ended is checked here.
    bool worksUnder(unsigned limit)
    {
        InitData initData = initDataWith({livingRoom()});
        initData.liveUpdates = GetParam().live;
        Pipe input;
        ProcessOptions options;
        options.environment = programEnvironment(server.display());
        options.descriptorLimit = limit;
        options.standardInputDescriptor = input.readEnd.get();
        Subprocess program({RECEIVER_SELECTOR, documentFor(initData)}, options);
        input.readEnd.reset();

        // A panel with the keyboard, or the end of the process, whichever comes first.
        std::optional<Window> panel;
        EXPECT_TRUE(waitUntil([&] {
            if (!program.isRunning())
                return true;
            for (const Window window : client.mappedWindowsOf(program.pid())) {
                if (client.focusedWindow() == window)
                    panel = window;
            }
            return panel.has_value();
        })) << "neither a panel nor an end";

        if (!panel) {
            const std::optional<Exit> exit = program.waitForExit();
            EXPECT_TRUE(exit.has_value() && exit->exited) << "killed, or still running";
            // Below four descriptors the dynamic loader cannot open the program's libraries: it says
            // so itself and ends with its own status before any of the program runs.
            const int status = limit < 4 ? 127 : 1;
            EXPECT_EQ(exit ? exit->status : -1, status);
            EXPECT_NE(program.standardError(), "") << "it ended without saying why";
            EXPECT_EQ(program.standardOutput(), "");
            return false;
        }
        if (GetParam().live) {
            // The panel takes the host's line: it grows, and draws its new rows, large areas that
            // Qt fills on threads of its own.
            const int height = client.geometry(*panel).height;
            std::vector<Receiver> receivers = numberedReceivers(24);
            receivers.insert(receivers.begin(), livingRoom());
            const std::optional<std::string> line = writeUpdateLine(ReceiversUpdate{receivers});
            EXPECT_EQ(write(input.writeEnd.get(), line->data(), line->size()), static_cast<ssize_t>(line->size()));
            EXPECT_TRUE(waitUntil([&] { return client.geometry(*panel).height > height; }))
                << "the panel did not take the host's line";
        }
        xdotool(server.display(), {"key", "Escape"});
        expectEndedCleanly(program, "", "it did not answer Escape");
        return true;
    }

    XServer server;
    XClient client;
};

TEST_P(DescriptorLimitTest, AtEveryLimitThePanelWorksOrEndsWith1AndSaysWhyAndNeverHangs)
{
    std::vector<unsigned> working;
    for (unsigned limit = 3; limit <= 12; ++limit) {
        SCOPED_TRACE("ulimit -n " + std::to_string(limit));
        if (worksUnder(limit))
            working.push_back(limit);
    }
    // Once the descriptors suffice, more do too.
    ASSERT_FALSE(working.empty());
    EXPECT_EQ(working.size(), 12 - working.front() + 1)
        << "the panel works from " << working.front() << " on, but not at every limit above";
    EXPECT_EQ(working.back(), 12U);
}

INSTANTIATE_TEST_SUITE_P(Panels, DescriptorLimitTest,
                         ::testing::Values(LimitCase{"plain", false}, LimitCase{"live", true}),
                         [](const ::testing::TestParamInfo<LimitCase>& limitCase) { return limitCase.param.name; });

} // namespace
} // namespace receiver_selector::test
