#pragma once
// The small thread pool that runs socket and timer completions. It must outlive every socket,
// transporter and timer made on its context; destruction stops the context and joins.

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <thread>
#include <vector>

class IoPool {
public:
    static constexpr int DEFAULT_THREADS = 2;

    explicit IoPool(int threads = DEFAULT_THREADS);
    ~IoPool();
    IoPool(const IoPool&) = delete;
    IoPool& operator=(const IoPool&) = delete;

    asio::io_context& Context() { return _context; }
    // Stops taking work and joins the threads; called by the destructor.
    void Shutdown();

private:
    asio::io_context _context;
    asio::executor_work_guard<asio::io_context::executor_type> _work;
    std::vector<std::thread> _threads;
};
