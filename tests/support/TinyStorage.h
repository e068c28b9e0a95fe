#pragma once
// Storage that takes only a few bytes while the object lives: every longer write fails part-way,
// as on a full disk, also for root.
#include <csignal>
#include <sys/resource.h>

namespace testing_support {

class TinyStorage {
public:
    explicit TinyStorage(rlim_t bytes = 16) : previousHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
        ok_ = getrlimit(RLIMIT_FSIZE, &old_) == 0;
        rlimit tiny = old_;
        tiny.rlim_cur = bytes;
        ok_ = ok_ && setrlimit(RLIMIT_FSIZE, &tiny) == 0;
    }
    ~TinyStorage() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    TinyStorage(const TinyStorage&) = delete;
    TinyStorage& operator=(const TinyStorage&) = delete;
    // False when the limit could not be set.
    bool ok() const { return ok_; }

private:
    void (*previousHandler_)(int);
    rlimit old_{};
    bool ok_ = false;
};

} // namespace testing_support
