// Box screens answered at once in tests: while an instance lives, every box
// the rules open counts itself and finds `answer` held, as a player pressing
// that key would; the keyboard's own waiting comes back afterwards.
#pragma once

#include <allegro.h>

#include <initializer_list>

#include "display.h"

class BoxAnswer {
public:
    explicit BoxAnswer(int answer)
    {
        answer_ = answer;
        shown_ = 0;
        saved_ = rerador::wait_for_keys;
        rerador::wait_for_keys = [](std::initializer_list<int>) {
            ++shown_;
            key[answer_] = 1;
        };
    }
    ~BoxAnswer()
    {
        rerador::wait_for_keys = saved_;
    }
    BoxAnswer(const BoxAnswer&) = delete;
    BoxAnswer& operator=(const BoxAnswer&) = delete;

    int shown() const
    {
        return shown_;
    }

private:
    static inline int answer_ = 0;
    static inline int shown_ = 0;
    void (*saved_)(std::initializer_list<int>) = nullptr;
};
