/*
 * Runs a LineServer in-process and talks to it through a LineSocket, comparing the raw reply
 * lines. A request is a code, a dot and an id, with the code left out for a ping; a reply leads
 * with that id, negated for an error. Each test sets its replies and fault before connecting, and
 * pings sent after the faulted request show what the link still does.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/LineServer.h"
#include "tests/support/LineSocket.h"

// The line server's fault schedule, seen from a plain socket: each fault does to its request
// what it says, only to the request it was set for, and leaves the requests around it alone.

namespace {

using F = LineServer::Fault;
using testsupport::LineSocket;

// Stops at the first read that gives nothing, so a missing reply shows up as a shorter list in the
// comparison.
std::vector<std::string> ReadLines(LineSocket& socket, std::size_t count) {
    std::vector<std::string> lines;
    while (lines.size() < count)
        if (auto line = socket.Read())
            lines.push_back(*line);
        else
            break;
    return lines;
}

TEST(FaultScheduleTest, EachFaultMeetsItsRequestAsSaid) {
    struct Case {
        F fault;
        // What comes back for "X.1" and the ping ".2" after it (Late: after the release).
        std::vector<std::string> lines;
    };
    // The ping's "2" also closes off the fault's output: with Twice, a third "1" would take its
    // place and fail the case.
    const Case cases[] = {
        {F::Error, {"-1\tXX", "2"}},
        {F::Twice, {"1\t\"ok\"", "1\t\"ok\"", "2"}},
        {F::Late, {"2", "1\t\"ok\""}},
        {F::Stray, {"9999990\t\"ok\"", "-9999991\tXX", "1\t\"ok\"", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(LineServer::FaultName(c.fault));
        LineServer server;
        server.Reply("X", {"\"ok\""});
        server.InjectFault(c.fault, 1);
        LineSocket socket(server.Port());
        socket.Send("X.1");
        socket.Send(".2");
        // Reading the ping's reply first shows that the server has gone past X.1 while still
        // holding its answer.
        if (c.fault == F::Late) {
            EXPECT_EQ(ReadLines(socket, 1), std::vector<std::string>{"2"});
            EXPECT_TRUE(server.HoldsLate());
            server.ReleaseLate();
            EXPECT_FALSE(server.HoldsLate());
            EXPECT_EQ(ReadLines(socket, 1), std::vector<std::string>{"1\t\"ok\""});
        } else {
            EXPECT_EQ(ReadLines(socket, c.lines.size()), c.lines);
        }
        EXPECT_TRUE(server.FaultMet());
    }
}

TEST(FaultScheduleTest, ADropClosesTheLinkAndAStallLastsUntilTheNextLink) {
    {
        LineServer server;
        server.Reply("X");
        server.InjectFault(F::Drop, 1);
        LineSocket socket(server.Port());
        socket.Send("X.1");
        EXPECT_EQ(socket.Read(), std::nullopt) << "closed without an answer";
    }
    LineServer server;
    server.Reply("X");
    server.InjectFault(F::Stall, 1);
    LineSocket stalled(server.Port());
    stalled.Send("X.1");
    // The stall must have begun before the ping goes out, or the ping could be answered normally.
    ASSERT_TRUE(server.WaitFor([&] { return server.Stalled(); }));
    stalled.Send(".2");
    ASSERT_TRUE(server.WaitForRequest("", 0));
    EXPECT_TRUE(server.Stalled()) << "pings go unanswered too";
    // The stalled socket stays open here, so it is the new connection that ends the stall.
    LineSocket next(server.Port());
    next.Send(".3");
    EXPECT_EQ(next.Read(), std::optional<std::string>("3"));
    EXPECT_FALSE(server.Stalled());
}

TEST(FaultScheduleTest, TheStepCountsOnlyRequestsOfItsCode) {
    LineServer server;
    server.Reply("X");
    server.Reply("Y");
    // Step 2 of "X" is X.5: X.1 counts as one, while Y.2, the ping and Y.4 are passed over.
    server.InjectFault(F::Error, 2, "X", "NO");
    LineSocket socket(server.Port());
    for (const char* line : {"X.1", "Y.2", ".3", "Y.4", "X.5", "X.6"})
        socket.Send(line);
    EXPECT_EQ(ReadLines(socket, 6), (std::vector<std::string>{"1", "2", "3", "4", "-5\tNO", "6"}));
}

}  // namespace
