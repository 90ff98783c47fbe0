/*
 * Keeps a token bucket per address and refills it only when it is looked at: allow() works out the
 * tokens earned since `filled`, so no timer is needed. allow() holds the mutex for its whole run,
 * and forget_full() relies on that.
 */
#include "rate_limit.h"

#include <algorithm>
#include <cmath>

namespace rerador::server {

namespace {

constexpr double SECONDS_PER_MINUTE = 60.0;

}  // namespace

void RateLimit::forget_full(Clock::time_point now)
{
    const double per_second = per_minute_ / SECONDS_PER_MINUTE;
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        const double idle = std::chrono::duration<double>(now - it->second.filled).count();
        // Dropping a full bucket loses nothing, as an address seen anew starts with a full one.
        if (it->second.tokens + idle * per_second >= per_minute_) {
            it = buckets_.erase(it);
        } else {
            ++it;
        }
    }
}

bool RateLimit::allow(const std::string& address, Clock::time_point now, int& retry_after)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (buckets_.size() >= MOST_ADDRESSES && buckets_.find(address) == buckets_.end()) {
        forget_full(now);
        if (buckets_.size() >= MOST_ADDRESSES) {
            // Too many clients at once to tell apart: each waits a full refill.
            retry_after = static_cast<int>(SECONDS_PER_MINUTE);
            return false;
        }
    }
    const double per_second = per_minute_ / SECONDS_PER_MINUTE;
    auto [it, added] = buckets_.try_emplace(address, Bucket{double(per_minute_), now});
    Bucket& b = it->second;
    if (!added) {
        const double idle = std::chrono::duration<double>(now - b.filled).count();
        // Another thread may have stored a later time while this one waited for the lock, hence
        // the floor at 0.
        b.tokens = std::min<double>(per_minute_, b.tokens + std::max(0.0, idle) * per_second);
        b.filled = now;
    }
    if (b.tokens >= 1.0) {
        b.tokens -= 1.0;
        return true;
    }
    // At 30 per minute, a bucket holding 0.2 tokens needs 0.8 / 0.5 = 1.6 seconds, told as 2.
    retry_after = std::max(1, static_cast<int>(std::ceil((1.0 - b.tokens) / per_second)));
    return false;
}

}  // namespace rerador::server
