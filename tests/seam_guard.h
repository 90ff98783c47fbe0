// Replaces one seam (seams.h) for as long as the guard lives, and puts back
// the function it found when it goes, whatever the test did meanwhile.
#pragma once

template <typename Function>
class SeamGuard {
public:
    SeamGuard(Function*& seam, Function* replacement) : seam_(seam), saved_(seam)
    {
        seam_ = replacement;
    }
    // Only keeps the seam, for code under test that replaces it itself.
    explicit SeamGuard(Function*& seam) : seam_(seam), saved_(seam) {}
    ~SeamGuard()
    {
        seam_ = saved_;
    }
    SeamGuard(const SeamGuard&) = delete;
    SeamGuard& operator=(const SeamGuard&) = delete;

private:
    Function*& seam_;
    Function* const saved_;
};
