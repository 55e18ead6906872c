// Request/reply round trips of one connection over loopback, and decode throughput of a stream
// of mixed incoming lines (pushes, replies, error replies, pings).
//
// Round trips use reading-thread callbacks, so the figure is the link's own cost (encode, write,
// server, read, framing, decode, dispatch), not the frame rate.

#include <benchmark/benchmark.h>

#include <asio/strand.hpp>
#include <condition_variable>
#include <future>
#include <mutex>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "net/Connection.h"
#include "net/PackageProtocol.h"
#include "net/Transporter.h"
#include "tests/net/TestHost.h"
#include "tests/support/LineServer.h"
#include "tests/support/TestCertificates.h"

namespace {

// The eight kinds follow one another in a fixed rotation, so 1024 lines hold 128 of each and the
// text is the same on every run. Each line, the last included, ends with a line feed, which is
// what the readers of this stream cut at.
std::string MixedStream(int lines) {
    const std::string info =
        "{\"id\":48213977,\"name\":\"\\u0401\\u043b\\u043a\\u0430 fox\",\"avatar\":\"https://"
        "static.example/a/48213977.jpg\",\"frame\":401,\"rating\":1550321,\"points\":12034567,"
        "\"online\":true,\"sl\":[{\"g\":1,\"id\":10},{\"g\":2,\"id\":20}]}";
    const std::string kinds[] = {
        "I\t" + info,
        "17\ttrue\t[1,2,3]",
        "-18\tUN",
        "19",
        "Uf\t5",
        "T\t{\"slot\":2,\"time\":15000}",
        "-20\tGN\t\"table is gone\"",
        "t\t{\"slot\":1,\"tile\":27,\"direction\":0}",
    };
    std::string stream;
    for (int i = 0; i < lines; ++i)
        stream += kinds[i % std::size(kinds)] + "\n";
    return stream;
}

// Framing and decoding in memory: what the reading thread does per received buffer.
void BM_DecodeMixedLines(benchmark::State& state) {
    const std::string stream = MixedStream(1024);
    for (auto _ : state) {
        std::size_t start = 0;
        int decoded = 0;
        // A line is the range from start up to, but without, the line feed. With start at 0 and a
        // line feed at 14, Decode gets 14 characters and the next line starts at 15. The search
        // ends at npos, with no unfinished rest since the stream ends in a line feed.
        for (std::size_t lf; (lf = stream.find('\n', start)) != std::string::npos; start = lf + 1) {
            Package package =
                PackageProtocol::Decode(std::string_view(stream).substr(start, lf - start));
            decoded += package.Id != 0 || package.Command ? 1 : 0;
        }
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_DecodeMixedLines);

// The same stream sent by the server and cut and decoded by a transporter over loopback.
void BM_StreamMixedLines(benchmark::State& state) {
    const int lines = 4096;
    const std::string stream = MixedStream(lines);
    IoPool pool;
    LineServer server;
    // The strand keeps the socket's handlers from running at the same time, whatever threads the
    // pool has.
    auto socket = std::make_shared<Transporter::Socket>(asio::make_strand(pool.Context()));
    socket->connect(
        {asio::ip::make_address(server.Host()), static_cast<unsigned short>(server.Port())});
    std::mutex mutex;
    std::condition_variable done;
    int received = 0;
    auto transporter = std::make_shared<Transporter>(
        "user", socket,
        [&](std::string_view line) {
            Package package = PackageProtocol::Decode(line);
            benchmark::DoNotOptimize(package.Id);
            std::lock_guard lock(mutex);
            // Only the last line of a batch wakes the benchmark thread. The test is for equality,
            // so the count must be back at 0 before each batch.
            if (++received == lines)
                done.notify_one();
        },
        [] {}, false);
    std::promise<void> started;
    transporter->Start([&](const std::string&) { started.set_value(); });
    started.get_future().wait();
    // A client's connect can succeed before the server has taken up the session, so the first
    // SendRaw waits for it.
    server.WaitForSessions(1);
    for (auto _ : state) {
        {
            // The count is cleared before sending: cleared afterwards, it could lose lines already
            // received, and the wait below would never end.
            std::lock_guard lock(mutex);
            received = 0;
        }
        server.SendRaw(stream);
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return received == lines; });
    }
    transporter->Close();
    // The close runs on the socket's strand, so it can't overlap another handler there, and the
    // captured pointer keeps the socket alive until then.
    asio::post(socket->get_executor(), [socket] {
        std::error_code ignored;
        socket->close(ignored);
    });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
    state.SetItemsProcessed(state.iterations() * lines);
}
// The benchmark thread mostly sleeps while other threads work, so its CPU time would say little;
// wall time is used.
BENCHMARK(BM_StreamMixedLines)->UseRealTime();

// Round trips on one connection: `in flight` requests outstanding at any time (1 = strictly
// one after another). Items are completed requests.
void RoundTrips(benchmark::State& state, bool tls) {
    const int inFlight = static_cast<int>(state.range(0));
    TempFolder folder;
    TestHost host;
    TestCertificates certificates;
    engine::EngineOptions options;
    options.dataDir = folder.Path() + "/data";
    options.cacheDir = folder.Path() + "/cache";
    options.resourcesDir = folder.Path() + "/resources";
    auto engine = std::make_unique<engine::Engine>(options);
    host.Change([](ConnectionSettings& s) { s.PingTimeout = 1000000000; });
    host.ChangeTransport([&](TransportSettings& t) { t.CertificateFolder = folder.Path(); });
    // The certificates go to the folder set in the transport settings, under the name Init gets
    // below.
    if (tls)
        certificates.Install(folder.Path(), "user");
    LineServer::Options serverOptions;
    serverOptions.Tls = tls;
    serverOptions.Certificates = &certificates;
    LineServer server(serverOptions);
    server.Reply("CR", {"true", "{\"points\":12034567,\"gems\":250}"});

    auto* connection = engine::GameObject::Create("Connection")->AddComponent<Connection>();
    connection->Init("user", host);
    bool connected = false;
    connection->Connect(
        server.Host(), server.Port(), [&] { connected = true; }, nullptr, tls);
    // Frames are stepped only to get connected. The timed loop steps none, so its replies must not
    // depend on a frame.
    while (!connected)
        engine->Step(1.0f / 60);

    std::mutex mutex;
    std::condition_variable changed;
    int completed = 0;
    std::function<void(Json)> onReply = [&](Json) {
        std::lock_guard lock(mutex);
        ++completed;
        changed.notify_one();
    };
    const Json params = Json::Array({12345, "table"});
    long long sent = 0;
    for (auto _ : state) {
        // One iteration: `inFlight` requests, each sent as soon as there is room.
        int target;
        {
            std::lock_guard lock(mutex);
            // The target is fixed before the first request, as replies may arrive while later ones
            // are still being sent. With 64 completed and 32 in flight it is 96, and the next
            // batch starts once all 32 are answered.
            target = completed + inFlight;
        }
        for (int i = 0; i < inFlight; ++i) {
            connection->SendRequest("CR", params, onReply, false);
            ++sent;
        }
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return completed >= target; });
    }
    state.SetItemsProcessed(sent);
    // Left to the end of the scope, the engine would go after the server, the mutex and the
    // counters, which were declared later. Ending it here keeps them alive while it shuts down.
    engine.reset();
}

void BM_RoundTrip(benchmark::State& state) {
    RoundTrips(state, false);
}
void BM_RoundTripTls(benchmark::State& state) {
    RoundTrips(state, true);
}
BENCHMARK(BM_RoundTrip)->Arg(1)->Arg(32)->UseRealTime();
BENCHMARK(BM_RoundTripTls)->Arg(1)->Arg(32)->UseRealTime();

}  // namespace
