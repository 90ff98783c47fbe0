// A private folder for the player's data while a test ends games, so that no
// test writes among the developer's own best games.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "best/best_games.h"
#include "scoped_env.h"
#include "store/safe_file.h"

class PrivateDataHome : public PrivateFolder {
public:
    PrivateDataHome() : PrivateFolder("XDG_DATA_HOME") {}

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
    std::vector<rerador::best::Game> games_;
};
