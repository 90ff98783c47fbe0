// Environment variables changed for one test and put back after it, and a
// fresh folder that one of them names: the player's data and settings go
// where the variables say, never among the developer's own.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "process.h"

// Environment variables set (or, with nullptr, unset) for the life of the
// object, then put back as they were, in the reverse order.
class ScopedEnv {
public:
    ScopedEnv() = default;
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        saved_.push_back({name, old != nullptr, old != nullptr ? old : ""});
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->was_set) {
                setenv(it->name.c_str(), it->value.c_str(), 1);
            } else {
                unsetenv(it->name.c_str());
            }
        }
    }

private:
    struct Saved {
        std::string name;
        bool was_set;
        std::string value;
    };
    std::vector<Saved> saved_;
};

// A fresh temporary folder named by the environment variable VARIABLE (such
// as XDG_CONFIG_HOME) for the life of the object; removed with all it holds
// afterwards, and the variable put back.
class PrivateFolder {
public:
    explicit PrivateFolder(const char* variable) : dir_(test_process::make_temp_dir())
    {
        env_.set(variable, dir_.c_str());
    }
    ~PrivateFolder()
    {
        test_process::remove_tree(dir_);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const std::string& dir() const
    {
        return dir_;
    }

private:
    std::string dir_;
    ScopedEnv env_;
};
