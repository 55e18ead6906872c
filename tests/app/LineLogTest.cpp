/*
 * Checks that LineLog blanks secrets in the tab-separated lines of a connection before they reach
 * its output, and that the transport shows its lines to an observer. Lines go in through OnLine,
 * which passes the masked text with name and direction to the callback, or through Mask, which
 * returns it. A reply carries only its request's id, so LineLog remembers sent requests per
 * connection and the order of calls matters: a reply is masked according to the request seen
 * before it.
 */
#include "app/LineLog.h"

#include <gtest/gtest.h>

#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/LineServer.h"

namespace {

using D = LineDirection;

struct Step {
    D direction;
    std::string line;
    std::string shown;
};

// One conversation per connection; replies are recognised by the id of their request.
TEST(LineLog, MasksSecretsInRequestsRepliesAndPushes) {
    // Run in order on one log, as later steps depend on earlier ones. RG.2 leaves id 2 pending, so
    // in the reply 2, 1001, cookie the second field is masked; -6 answers L.6 with an error whose
    // cookie follows the code GA and is masked too.
    const std::vector<Step> steps = {
        {D::SENT, "ID2.1\t\"ruveve\"\t6\t2\t\"en\"\t\"dev\"\t\"1.0\"\t\"m\"\t\"os\"",
         "ID2.1\t\"ruveve\"\t6\t2\t\"en\"\t\"dev\"\t\"1.0\"\t\"m\"\t\"os\""},
        {D::RECEIVED, "1\t6\t1700000000000", "1\t6\t1700000000000"},
        {D::SENT, "RG.2\t\"google-token\"", "RG.2\t\"***\""},
        {D::SENT, "RA.3\t\"Ann\"\t\"apple-token\"", "RA.3\t\"Ann\"\t\"***\""},
        {D::RECEIVED, "2\t1001\t\"cookie-1\"", "2\t1001\t\"***\""},
        {D::RECEIVED, "-3\tJW", "-3\tJW"},
        {D::SENT, "A.4\t1001\t\"cookie-1\"", "A.4\t1001\t\"***\""},
        {D::RECEIVED, "4", "4"},
        // The push "A" is a balance, not a login.
        {D::RECEIVED, "A\t10\t250", "A\t10\t250"},
        {D::RECEIVED, "R\t\"table-cookie\"\t{\"host\":\"h\",\"port\":1}",
         "R\t\"***\"\t{\"host\":\"h\",\"port\":1}"},
        {D::SENT, "J.5\t7", "J.5\t7"},
        {D::RECEIVED, "5\t\"table-cookie\"\t{\"host\":\"h\",\"port\":1}",
         "5\t\"***\"\t{\"host\":\"h\",\"port\":1}"},
        {D::SENT, "L.6\t1", "L.6\t1"},
        {D::RECEIVED, "-6\tGA\t\"table-cookie\"\t{\"host\":\"h\"}",
         "-6\tGA\t\"***\"\t{\"host\":\"h\"}"},
        {D::SENT, "TG.7\t\"push-token\"", "TG.7\t\"***\""},
        {D::SENT, "PG.8\t\"sku\"\t\"receipt\"", "PG.8\t\"***\"\t\"***\""},
        // Keys that name a secret are masked in any field.
        {D::RECEIVED, "Ur\t{\"pwd\":\"x\",\"n\":\"Ann\"}", "Ur\t{\"pwd\":\"***\",\"n\":\"Ann\"}"},
        // A ping and its reply, and a line that is not JSON, pass as they are.
        {D::SENT, ".9", ".9"},
        {D::RECEIVED, "9", "9"},
        {D::RECEIVED, "X\tnot json", "X\tnot json"},
    };
    std::vector<std::string> out;
    LineLog log([&](const std::string& text) { out.push_back(text); });
    for (const Step& s : steps)
        log.OnLine("user", s.direction, s.line);
    ASSERT_EQ(out.size(), steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        std::string want =
            std::string("user ") + (steps[i].direction == D::SENT ? "> " : "< ") + steps[i].shown;
        EXPECT_EQ(out[i], want) << "step " << i;
    }
}

TEST(LineLog, RepliesAreMatchedPerConnection) {
    LineLog log([](const std::string&) {});
    // Both connections use id 1, so a table keyed by id alone would let the second request replace
    // the first.
    log.Mask("user", D::SENT, "RG.1\t\"t\"");
    log.Mask("game", D::SENT, "X.1");
    // Reply 1 on "game" answers "X", so its first field is no cookie; on "user" it is.
    EXPECT_EQ(log.Mask("game", D::RECEIVED, "1\t5\t\"c\""), "1\t5\t\"c\"");
    EXPECT_EQ(log.Mask("user", D::RECEIVED, "1\t5\t\"c\""), "1\t5\t\"***\"");
    // Once answered, the id is forgotten.
    EXPECT_EQ(log.Mask("user", D::RECEIVED, "1\t5\t\"c\""), "1\t5\t\"c\"");
}

TEST(LineLog, OutsizedFieldsAreShownAsMaskedExcerpts) {
    LineLog log([](const std::string&) {});
    // 102400 characters, far above the 2048 checked below, so a field shown whole would fail.
    const std::string body(100 * 1024, 'q');
    struct Case {
        const char* what;
        std::string line;
        std::string starts;  // what the shown line begins with
    };
    // The first value lacks its closing quote and so is not JSON. In the second the pwd value must
    // still be masked although the object is cut short.
    const std::vector<Case> cases = {
        {"a field that is not JSON", "X\t\"" + body + "\tnot json", "X\t\"qqq"},
        {"a JSON field", "Ur\t{\"pwd\":\"x\",\"n\":\"" + body + "\"}",
         "Ur\t{\"pwd\":\"***\",\"n\":\"qqq"},
        {"an error code", "-3\t" + body, "-3\tqqq"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string shown = log.Mask("user", D::RECEIVED, c.line);
        EXPECT_EQ(shown.rfind(c.starts, 0), 0u) << shown.substr(0, 40);
        EXPECT_LT(shown.size(), 2048u);
        EXPECT_NE(shown.find(" bytes)"), std::string::npos);
    }
}

TEST(LineLog, AnErrorHeadOfTheLowestIdMatchesNoRequest) {
    LineLog log([](const std::string&) {});
    log.Mask("user", D::SENT, "RG.1\t\"t\"");
    // Its magnitude does not fit an id: no request is looked for.
    EXPECT_EQ(log.Mask("user", D::RECEIVED, "-2147483648\tXX\t\"c\""), "-2147483648\tXX\t\"c\"");
    // Request 1 is still pending after the line above, so its reply is masked as usual.
    EXPECT_EQ(log.Mask("user", D::RECEIVED, "1\t5\t\"c\""), "1\t5\t\"***\"");
}

// The transport hands every line to its observer, in both directions, LF removed.
TEST(LineLog, TheTransportObserverSeesLinesBothWays) {
    LineServer server;
    server.Reply("ID2", {"6", "1700000000000"});

    // The observer can run on the io thread while the test thread reads the list, so both take
    // this lock.
    std::mutex lock;
    std::vector<std::string> seen;
    TransportSettings settings;
    settings.LineObserver = [&](const std::string& name, LineDirection d, std::string_view line) {
        std::lock_guard guard(lock);
        seen.push_back(name + (d == LineDirection::SENT ? " > " : " < ") + std::string(line));
    };

    asio::io_context io;
    auto socket = std::make_shared<asio::ip::tcp::socket>(io);
    socket->connect(
        {asio::ip::make_address(server.Host()), static_cast<unsigned short>(server.Port())});
    auto transporter = std::make_shared<Transporter>(
        "user", socket, [](std::string_view) {}, [] {}, false, settings);
    // Without the guard io.run() would return as soon as no work was queued, which could be before
    // Start() adds some.
    auto work = asio::make_work_guard(io);
    std::thread thread([&] { io.run(); });
    transporter->Start([&](const std::string&) { transporter->Send("ID2.1\t[\"ruveve\"]\n"); });

    bool both = server.WaitFor([&] {
        std::lock_guard guard(lock);
        return seen.size() >= 2;
    });
    // Shut down before asserting: a failed ASSERT returns from the test, and destroying a thread
    // that is still joinable ends the process. The socket is closed only after join(), when the io
    // thread can no longer touch it.
    transporter->Close();
    work.reset();
    io.stop();
    thread.join();
    socket->close();
    ASSERT_TRUE(both);
    EXPECT_EQ(seen[0], "user > ID2.1\t[\"ruveve\"]");
    EXPECT_EQ(seen[1], "user < 1\t6\t1700000000000");
}

}  // namespace
