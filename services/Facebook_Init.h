#pragma once

#include "services/wall_post.h"

namespace korvane {

// The wall post from the level-done and program-done screens: its message names the level.
class Facebook_Init final : public WallPost {
public:
    std::string_view name() const override { return "Facebook_Init"; }

protected:
    void append_opening(std::string& message) override;
};

}
