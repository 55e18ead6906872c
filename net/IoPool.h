#pragma once
// The small thread pool that runs socket and timer completions. It must outlive every socket,
// transporter and timer made on its context; destruction stops the context and joins.

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <memory>
#include <thread>
#include <vector>

class IoPool {
public:
    static constexpr int DEFAULT_THREADS = 2;

    explicit IoPool(int threads = DEFAULT_THREADS);
    ~IoPool();
    IoPool(const IoPool&) = delete;
    IoPool& operator=(const IoPool&) = delete;

    asio::io_context& Context() { return *_context; }
    // Stops taking work and joins the threads; called by the destructor. Called on one of the
    // pool's own threads (its last holder was a completion), that thread cannot join itself: it
    // is let go, and the context goes with it once its run returns.
    void Shutdown();

private:
    // Shared with the threads, so a thread that outlives the pool still runs on a live context.
    std::shared_ptr<asio::io_context> _context;
    asio::executor_work_guard<asio::io_context::executor_type> _work;
    std::vector<std::thread> _threads;
};
