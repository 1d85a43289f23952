#pragma once

#include <string>

namespace app {

// What a player did, in the scenario runner's own terms. The window's input handling reports each
// action here as it reaches the game; the recorder writes them down as a scenario.
class InputListener {
public:
    virtual ~InputListener() = default;
    virtual void tapped(const std::string& button_path) = 0;
    virtual void pressed(const std::string& button_path) = 0;
    virtual void released(const std::string& button_path) = 0;
    virtual void key(const std::string& name) = 0; // Left, Right, Up, Down
    virtual void axis(const std::string& name, float value) = 0;
    virtual void pointer(bool down) = 0;
};

} // namespace app
