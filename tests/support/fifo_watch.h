#pragma once
// A FIFO made where a file belongs, and a watch that keeps a test from hanging on it: were
// the code under test to open it and wait for a writer for ever, the watch, after
// `patience`, opens it for writing and closes it again (the reader then reads the end of
// the file and goes on), and Waited() tells that a reader had waited.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

class FifoWatch {
public:
    explicit FifoWatch(std::filesystem::path path, std::chrono::milliseconds patience = std::chrono::seconds(5))
        : path_(std::move(path)) {
        made_ = ::mkfifo(path_.c_str(), 0600) == 0;
        if (made_) thread_ = std::thread([this, patience] { Watch(patience); });
    }
    ~FifoWatch() { Stop(); }
    FifoWatch(const FifoWatch&) = delete;
    FifoWatch& operator=(const FifoWatch&) = delete;

    bool Made() const { return made_; }
    // Ends the watch; true when a reader was found waiting on the FIFO.
    bool Waited() {
        Stop();
        return waited_;
    }

private:
    void Watch(std::chrono::milliseconds patience) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (stop_.wait_for(lock, patience, [this] { return stopped_; })) return;
        // A writer's open without blocking succeeds only while a reader has the FIFO open.
        while (!stopped_) {
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                waited_ = true;
                ::close(fd);
            }
            stop_.wait_for(lock, std::chrono::milliseconds(10), [this] { return stopped_; });
        }
    }
    void Stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopped_ = true;
        }
        stop_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    std::filesystem::path path_;
    bool made_ = false;
    bool waited_ = false;
    bool stopped_ = false;
    std::mutex mutex_;
    std::condition_variable stop_;
    std::thread thread_;
};
