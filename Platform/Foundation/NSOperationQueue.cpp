/*
 * Runs operations on detached threads that share one mutex-guarded state. Added work joins the
 * pending list, and a worker is started if the idle ones cannot cover it. A worker moves an
 * operation to the running list, runs it unlocked, removes it and looks for more. Workers hold the
 * state by shared_ptr, so it can outlive the queue object; a condition variable wakes waiters when
 * both lists are empty or a worker leaves.
 */
#include "Platform/Foundation/NSOperationQueue.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

// --- operations -------------------------------------------------------------

void NSOperation::start() {
    if (!cancelled_) {
        executing_ = true;
        // An exception leaving a thread's function would end the whole process, so it stops here
        // and the operation is still marked finished.
        try {
            main();
        } catch (const std::exception& e) {
            std::cerr << "merchant: an operation failed: " << e.what() << '\n';
        } catch (...) {
            std::cerr << "merchant: an operation failed with an unknown exception\n";
        }
        executing_ = false;
    }
    finished_ = true;
}

std::shared_ptr<NSBlockOperation> NSBlockOperation::blockOperationWithBlock(std::function<void()> block) {
    return std::make_shared<NSBlockOperation>(std::move(block));
}

void NSBlockOperation::main() {
    if (block_) block_();
}

// --- queues -----------------------------------------------------------------

struct NSOperationQueue::State {
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<NSOperation>> pending;
    // Started and not finished; weak, so that an operation is let go by its
    // worker (with what its block holds) before it is counted as finished.
    std::vector<std::pair<std::uint64_t, std::weak_ptr<NSOperation>>> running;
    std::uint64_t nextRunId = 1;
    int workers = 0;
    int maxCount = kDefaultMaxConcurrentOperationCount;
    std::string name;

    int effectiveMax() const {
        if (maxCount > 0) return maxCount;
        // hardware_concurrency() may return 0 when the count is unknown, so the limit is at least
        // 2: 0 or 1 gives 2, 8 gives 8.
        return static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
    }
    bool allFinished() const { return pending.empty() && running.empty(); }

    // Starts workers while there is waiting work that no worker will pick up.
    void spawnLocked(const std::shared_ptr<State>& self) {
        // workers minus running is the number of idle workers. With limit 4, 2 workers, 1 running
        // and 2 pending, one idle worker is too few, so a third starts. The caller must hold the
        // mutex, which also keeps the new thread waiting until it is counted.
        while (workers < effectiveMax() &&
               pending.size() > static_cast<std::size_t>(workers) - running.size()) {
            try {
                std::thread(&NSOperationQueue::work, self).detach();
            } catch (const std::system_error& e) {
                std::cerr << "merchant: could not start a worker thread: " << e.what() << '\n';
                return;
            }
            ++workers;
        }
    }
};

namespace {
// The queue whose worker this thread is, if any.
thread_local const void* t_currentQueueState = nullptr;
} // namespace

NSOperationQueue::NSOperationQueue() : state_(std::make_shared<State>()) {}

NSOperationQueue::~NSOperationQueue() {
    // Dropped from inside one of its own operations: the workers hold the state
    // and finish what is queued by themselves.
    if (t_currentQueueState == state_.get()) return;
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [&] { return state_->allFinished() && state_->workers == 0; });
}

std::shared_ptr<NSOperationQueue> NSOperationQueue::serialQueue(std::string name) {
    auto q = std::make_shared<NSOperationQueue>();
    q->setName(std::move(name));
    q->setMaxConcurrentOperationCount(1);
    return q;
}

void NSOperationQueue::setName(std::string name) {
    std::lock_guard lock(state_->mutex);
    state_->name = std::move(name);
}

std::string NSOperationQueue::name() const {
    std::lock_guard lock(state_->mutex);
    return state_->name;
}

void NSOperationQueue::setMaxConcurrentOperationCount(int count) {
    std::lock_guard lock(state_->mutex);
    // A lowered limit stops nothing already running. Going from 4 to 1 with 4 running, the first
    // worker to finish sees 3 still running and leaves; the last sees 0 and takes the pending
    // work.
    state_->maxCount = count > 0 ? count : kDefaultMaxConcurrentOperationCount;
    state_->spawnLocked(state_); // a raised limit may let waiting operations start now
}

int NSOperationQueue::maxConcurrentOperationCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->maxCount;
}

void NSOperationQueue::addOperation(const std::shared_ptr<NSOperation>& op) {
    if (!op) return;
    // The atomic exchange lets just one of several racing callers through. The flag is not cleared
    // later, so a finished operation cannot be added again.
    if (op->enqueued_.exchange(true)) {
        std::cerr << "merchant: an operation was added to a queue twice; ignored\n";
        return;
    }
    std::lock_guard lock(state_->mutex);
    state_->pending.push_back(op);
    state_->spawnLocked(state_);
}

std::shared_ptr<NSBlockOperation> NSOperationQueue::addOperationWithBlock(std::function<void()> block) {
    auto op = NSBlockOperation::blockOperationWithBlock(std::move(block));
    addOperation(op);
    return op;
}

void NSOperationQueue::cancelAllOperations() {
    std::lock_guard lock(state_->mutex);
    // Cancelled operations stay pending, and in operationCount(), until a worker takes them out
    // and start() skips main().
    for (auto& op : state_->pending) op->cancel();
    for (auto& [id, weak] : state_->running)
        if (auto op = weak.lock()) op->cancel();
}

void NSOperationQueue::waitUntilAllOperationsAreFinished() {
    // The calling operation is itself in the running list until it returns, so waiting here would
    // never end.
    if (t_currentQueueState == state_.get()) {
        std::cerr << "merchant: an operation waited for its own queue; not waiting\n";
        return;
    }
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [&] { return state_->allFinished(); });
}

std::size_t NSOperationQueue::operationCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->pending.size() + state_->running.size();
}

void NSOperationQueue::work(std::shared_ptr<State> state) {
    t_currentQueueState = state.get();
    std::unique_lock lock(state->mutex);
    for (;;) {
        if (state->pending.empty() ||
            state->running.size() >= static_cast<std::size_t>(state->effectiveMax())) {
            --state->workers;
            state->changed.notify_all();
            return;
        }
        std::shared_ptr<NSOperation> op = std::move(state->pending.front());
        state->pending.pop_front();
        const std::uint64_t id = state->nextRunId++;
        // Popped and listed under one hold of the lock, so allFinished() cannot see the operation
        // missing from both lists.
        state->running.emplace_back(id, op);
        lock.unlock();

        op->start();
        // Let go of the operation (and what its block holds) outside the lock
        // and before anyone waiting is told that it finished.
        op.reset();

        lock.lock();
        // Found by id, since the weak_ptr may have expired by now and other workers' erasures
        // shift positions in the vector.
        state->running.erase(std::find_if(state->running.begin(), state->running.end(),
                                          [id](const auto& entry) { return entry.first == id; }));
        if (state->allFinished()) state->changed.notify_all();
    }
}

NSOperationQueue& GlobalQueue::queue() {
    // Allocated and not deleted, so no destructor runs at exit to wait for work still queued here.
    static NSOperationQueue* q = [] {
        auto* queue = new NSOperationQueue();
        queue->setName("global");
        return queue;
    }();
    return *q;
}
