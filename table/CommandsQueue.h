#pragma once
// Turns the table server's stream of pushes into a strict sequence: a queued command goes to the
// game manager only once the previous one is finished, and at most one starts per frame. A
// command is finished by Finish(name), from the manager or, through IQueueAction on the signal
// bus, from the component whose motion ends; a Finish for another name than the running one is
// ignored.
//
// Main thread only: every push is delivered there and the bus sends on its caller's thread, so
// the queue needs no lock; an Add made by a running handler lands behind it.

#include <deque>
#include <memory>
#include <string>

#include "engine/Routine.h"
#include "foundation/Json.h"
#include "foundation/SignalInterfaces.h"

struct CommandData {
    std::string Name;  // the server's code, or a local tag ("WH")
    Json Param;        // the push's fields
};

// The game manager's side: runs one command (and sets Current first).
class ICommandExecutor {
public:
    virtual ~ICommandExecutor() = default;
    virtual void ExecuteCommand(const CommandData& command) = 0;
};

class CommandsQueue : public IQueueAction, public std::enable_shared_from_this<CommandsQueue> {
public:
    // Made through Create, so the bus and the loop can hold it weakly.
    static std::shared_ptr<CommandsQueue> Create(std::weak_ptr<ICommandExecutor> manager);

    std::string Current;

    void Add(const std::string& name, Json param) override;
    void Finish(const std::string& name) override;
    void Run();
    void Stop();
    void Destroy();

    const std::string& Previous() const { return _previousCommand; }
    bool IsRunning() const { return _isRunning; }
    bool IsBusy() const { return _isBusy; }
    std::size_t Count() const { return _queue.size(); }

private:
    explicit CommandsQueue(std::weak_ptr<ICommandExecutor> manager);
    static engine::Routine Loop(std::weak_ptr<CommandsQueue> self);

    std::weak_ptr<ICommandExecutor> _manager;
    std::deque<CommandData> _queue;
    bool _isBusy = false;
    bool _isRunning = false;
    int _id = -1;
    std::string _previousCommand;
    bool _destroyed = false;
};
