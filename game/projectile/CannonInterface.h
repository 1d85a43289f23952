#pragma once

#include "engine/core/Behaviour.h"

#include <optional>
#include <string>

namespace engine {
class Text;
}

namespace game {

class CannonController;
class Cursor;

// Re-aims its launcher at the target cursor every frame, at a fixed angle or at a fixed speed, and
// shows how long the last launched ball still has to fly. The four operations are for UI bindings
// and take effect at the next frame's aim.
class CannonInterface : public engine::Behaviour {
public:
    engine::Ref<Cursor> targetCursor;
    engine::Ref<CannonController> cannon;
    engine::Ref<engine::Text> timeOfFlightText;
    float defaultFireSpeed = 35.0f;
    float defaultFireAngle = 45.0f; // degrees
    float initialFireAngle = 0.0f;  // degrees
    float initialFireSpeed = 0.0f;
    bool useLowAngle = false;
    bool useInitialAngle = false;

    void on_create() override;
    void on_update() override;

    void SetInitialFireAngle(const std::string& text);
    void SetInitialFireSpeed(const std::string& text);
    void SetLowAngle(bool value);
    void UseInitialAngle(bool value);

    static void describe(engine::ClassBuilder<CannonInterface>& c);

private:
    void parse_into(float& value, const std::string& text, const char* operation);

    // The flight time last formatted, and its text.
    float shownFlight = 0.0f;
    std::optional<std::string> shownText;
};

} // namespace game
