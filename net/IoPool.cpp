/*
 * Runs one asio context on a fixed set of threads, where the work guard keeps an idle run from
 * returning, so the threads stay until Shutdown.
 */
#include "net/IoPool.h"

#include <cstdio>
#include <exception>

IoPool::IoPool(int threads)
    : _context(std::make_shared<asio::io_context>()), _work(asio::make_work_guard(*_context)) {
    if (threads < 1)
        threads = 1;
    for (int i = 0; i < threads; ++i) {
        _threads.emplace_back([context = _context] {
            // A completion that throws must not take the pool thread with it.
            for (;;) {
                try {
                    context->run();
                    return;
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "IoPool: completion failed: %s\n", e.what());
                } catch (...) {
                    std::fprintf(stderr, "IoPool: completion failed\n");
                }
            }
        });
    }
}

IoPool::~IoPool() {
    Shutdown();
}

void IoPool::Shutdown() {
    // Without the guard alone, run would still finish pending work; stop makes it return after the
    // current handler, leaving queued completions unrun.
    _work.reset();
    _context->stop();
    for (auto& thread : _threads) {
        if (!thread.joinable())
            continue;
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach();
        else
            thread.join();
    }
    // Emptied so that the destructor's call after an explicit Shutdown finds nothing to join.
    _threads.clear();
}
