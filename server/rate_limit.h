// A bounded rate of submissions per client address: each address has a
// bucket of `per_minute` tokens, refilled steadily; a submission takes one.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace rerador::server {

class RateLimit {
public:
    using Clock = std::chrono::steady_clock;

    explicit RateLimit(int per_minute) : per_minute_(per_minute) {}

    // True when `address` may submit now; otherwise `retry_after` is the
    // whole seconds until it may.
    bool allow(const std::string& address, Clock::time_point now, int& retry_after);

private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point filled;
    };
    // Addresses remembered at most; full buckets are forgotten first.
    static constexpr std::size_t MOST_ADDRESSES = 100000;
    void forget_full(Clock::time_point now);

    int per_minute_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace rerador::server
