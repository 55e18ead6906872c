/*
 * Runs queued commands one after another from a coroutine that Run starts on Exec. Add appends,
 * Loop takes the front command and marks the queue busy, and Finish clears the mark so that Loop
 * can go on. Commands added before Run are dropped by it, and after Destroy both Add and Run do
 * nothing.
 */
#include "table/CommandsQueue.h"

#include "engine/Services.h"
#include "foundation/Exec.h"
#include "foundation/Signals.h"

std::shared_ptr<CommandsQueue> CommandsQueue::Create(std::weak_ptr<ICommandExecutor> manager) {
    std::shared_ptr<CommandsQueue> queue(new CommandsQueue(std::move(manager)));
    Signals::Subscribe(queue);
    return queue;
}

CommandsQueue::CommandsQueue(std::weak_ptr<ICommandExecutor> manager)
    : _manager(std::move(manager)) {}

void CommandsQueue::Add(const std::string& name, Json param) {
    if (_destroyed)
        return;
    _queue.push_back({name, std::move(param)});
}

// While Current is empty any name is accepted; otherwise only the name it holds frees the queue.
void CommandsQueue::Finish(const std::string& name) {
    if (!Current.empty() && Current != name)
        return;
    _previousCommand = name;
    _isBusy = false;
}

void CommandsQueue::Run() {
    if (_isRunning || _destroyed)
        return;
    _isBusy = false;
    _isRunning = true;
    _queue.clear();
    _id = engine::Services::Get<Exec>()->Run(Loop(weak_from_this()));
}

void CommandsQueue::Stop() {
    if (auto* exec = engine::Services::Find<Exec>())
        exec->Stop(_id);
    _id = -1;
    _isBusy = false;
    _isRunning = false;
    _queue.clear();
    _previousCommand.clear();
    Current.clear();
}

void CommandsQueue::Destroy() {
    Stop();
    Signals::Unsubscribe(static_cast<IQueueAction*>(this));
    _manager.reset();
    _destroyed = true;
}

engine::Routine CommandsQueue::Loop(std::weak_ptr<CommandsQueue> self) {
    while (true) {
        while (true) {
            auto queue = self.lock();
            if (!queue)
                co_return;
            if (!queue->_isBusy)
                break;
            co_await engine::NextFrame{};
        }
        // The strong pointer of the inner loop is gone by now, so the queue may die during this
        // frame and has to be locked again.
        co_await engine::NextFrame{};
        auto queue = self.lock();
        if (!queue)
            co_return;
        if (queue->_queue.empty())
            continue;
        // Set before the handler runs, since a handler may call Finish at once and its clearing of
        // the mark must come last.
        queue->_isBusy = true;
        CommandData command = std::move(queue->_queue.front());
        queue->_queue.pop_front();
        // The manager catches its handlers' failures and finishes the command itself.
        if (auto manager = queue->_manager.lock())
            manager->ExecuteCommand(command);
    }
}
