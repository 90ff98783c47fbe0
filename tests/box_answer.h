// Box screens answered at once in tests: while an instance lives, every box
// the rules open counts itself and finds `answer` held, as a player pressing
// that key would; the keyboard's own waiting comes back afterwards.
#pragma once

#include <allegro.h>

#include <initializer_list>

#include "seam_guard.h"
#include "shell/seams.h"
#include "view/display.h"

class BoxAnswer {
public:
    explicit BoxAnswer(int answer) : answers_(rerador::wait_for_keys, answer_at_once)
    {
        answer_ = answer;
        shown_ = 0;
    }
    BoxAnswer(const BoxAnswer&) = delete;
    BoxAnswer& operator=(const BoxAnswer&) = delete;

    int shown() const
    {
        return shown_;
    }

private:
    static void answer_at_once(std::initializer_list<int>)
    {
        ++shown_;
        key[answer_] = 1;
    }

    static inline int answer_ = 0;
    static inline int shown_ = 0;
    const SeamGuard<void(std::initializer_list<int>)> answers_;
};
