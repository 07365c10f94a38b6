#pragma once
// Operation queues: work run on worker threads.
//
// A queue starts operations in the order they were added, running at most
// maxConcurrentOperationCount of them at once (1: a serial queue). Workers are
// started when work arrives and end as soon as the queue has nothing left, so
// an idle queue holds no thread. Work on a queue never touches screens: it
// hands its answer back to the main thread with MainQueue::async (RunLoop.h).
//
// Destroying a queue lets the operations already added run to the end first
// (queued work such as a database write is never dropped silently); call
// cancelAllOperations() before, to drop what has not started. When the last
// owner of a queue lets go of it from inside one of its own operations, the
// remaining work still runs on the queue's workers.
//
// An operation that throws is reported on stderr and counts as finished; the
// queue goes on with the next one.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class NSOperation : public std::enable_shared_from_this<NSOperation> {
public:
    virtual ~NSOperation() = default;

    // Asks the operation not to run, or (when running) to stop early: main()
    // checks isCancelled(). A cancelled operation that has not started never
    // runs; it is finished once its queue reaches it.
    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }
    bool isExecuting() const { return executing_; }
    bool isFinished() const { return finished_; }

protected:
    // The work; runs on a worker thread.
    virtual void main() = 0;

private:
    friend class NSOperationQueue;
    // Runs main() unless cancelled, then marks the operation finished.
    void start();

    std::atomic<bool> cancelled_{false};
    std::atomic<bool> executing_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> enqueued_{false};
};

class NSBlockOperation : public NSOperation {
public:
    static std::shared_ptr<NSBlockOperation> blockOperationWithBlock(std::function<void()> block);
    explicit NSBlockOperation(std::function<void()> block) : block_(std::move(block)) {}

protected:
    void main() override;

private:
    std::function<void()> block_;
};

class NSOperationQueue {
public:
    // Lets the queue run as many operations at once as the machine has cores.
    static constexpr int kDefaultMaxConcurrentOperationCount = -1;

    NSOperationQueue();
    ~NSOperationQueue();
    NSOperationQueue(const NSOperationQueue&) = delete;
    NSOperationQueue& operator=(const NSOperationQueue&) = delete;

    // A serial queue (one operation at a time, in order).
    static std::shared_ptr<NSOperationQueue> serialQueue(std::string name = {});

    void setName(std::string name);
    std::string name() const;
    // 1 makes the queue serial; 0 or less means the default (one per core).
    void setMaxConcurrentOperationCount(int count);
    int maxConcurrentOperationCount() const;

    // An operation can be added once; adding it again (or to another queue) is
    // reported on stderr and ignored.
    void addOperation(const std::shared_ptr<NSOperation>& op);
    std::shared_ptr<NSBlockOperation> addOperationWithBlock(std::function<void()> block);

    // Cancels every operation added and not yet finished.
    void cancelAllOperations();
    // Blocks until every operation added so far has finished. For tests and
    // shutdown only: the main thread must not wait on work in normal running.
    void waitUntilAllOperationsAreFinished();
    // Operations added and not yet finished.
    std::size_t operationCount() const;

private:
    struct State;
    static void work(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
};

// The shared concurrent queue, for work that belongs to no queue of its own.
namespace GlobalQueue {
NSOperationQueue& queue();
inline void async(std::function<void()> fn) { queue().addOperationWithBlock(std::move(fn)); }
} // namespace GlobalQueue
