// A private folder for the player's data while a test ends games, so that no
// test writes among the developer's own best games.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "best/best_games.h"
#include "process.h"
#include "store/safe_file.h"

class PrivateDataHome {
public:
    PrivateDataHome() : dir_(test_process::make_temp_dir())
    {
        const char* old = std::getenv("XDG_DATA_HOME");
        had_old_ = old != nullptr;
        old_ = had_old_ ? old : "";
        setenv("XDG_DATA_HOME", dir_.c_str(), 1);
    }
    ~PrivateDataHome()
    {
        if (had_old_) {
            setenv("XDG_DATA_HOME", old_.c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        test_process::remove_tree(dir_);
    }
    PrivateDataHome(const PrivateDataHome&) = delete;
    PrivateDataHome& operator=(const PrivateDataHome&) = delete;

    // The recorded game of that id, or nullptr; the file must read whole.
    const rerador::best::Game* find(const std::string& id)
    {
        std::vector<std::string> notes;
        EXPECT_TRUE(rerador::best::read_games(rerador::store::data_folder(), games_, notes));
        for (const rerador::best::Game& g : games_) {
            if (g.id == id) {
                return &g;
            }
        }
        return nullptr;
    }

private:
    std::string dir_;
    bool had_old_ = false;
    std::string old_;
    std::vector<rerador::best::Game> games_;
};
