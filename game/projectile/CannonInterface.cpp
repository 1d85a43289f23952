#include "game/projectile/CannonInterface.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/projectile/CannonController.h"
#include "game/projectile/Cursor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace game {

namespace {
// General format, up to seven significant digits.
std::string general_format(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return buffer;
}
} // namespace

// The game aims at a fixed angle unless a UI binding switches the mode.
void CannonInterface::on_create() {
    // Replaces whatever these four fields held before creation, so a different starting angle or
    // speed has to be set through defaultFireAngle or defaultFireSpeed.
    useLowAngle = true;
    initialFireAngle = defaultFireAngle;
    initialFireSpeed = defaultFireSpeed;
    useInitialAngle = true;
}

void CannonInterface::on_update() {
    const engine::Vec3 target = targetCursor->transform().position();
    if (useInitialAngle)
        cannon->SetTargetWithAngle(target, initialFireAngle);
    else
        cannon->SetTargetWithSpeed(target, initialFireSpeed, useLowAngle);
    const float elapsed = static_cast<float>(time().elapsed());
    const float remaining = cannon->lastShotTimeOfFlight - (elapsed - cannon->lastShotTime);
    // A shot aimed at a fixed speed it cannot reach with has no flight time to count down: the label
    // says nothing rather than "nan".
    if (!std::isfinite(remaining)) {
        timeOfFlightText->text.clear();
        return;
    }
    const float shown = std::clamp(remaining, 0.0f, std::numeric_limits<float>::max());
    // Between shots the figure stays at 0: formatting it again every frame was a twentieth of a
    // frame at rest. The figure is finite here; its sign is compared too, so -0 keeps its own text.
    if (!shownText || shown != shownFlight || std::signbit(shown) != std::signbit(shownFlight)) {
        shownFlight = shown;
        shownText = general_format(shown);
    }
    if (timeOfFlightText->text != *shownText) timeOfFlightText->text = *shownText;
}

void CannonInterface::parse_into(float& value, const std::string& text, const char* operation) {
    // Parsed into a local first, so a failed parse can't disturb the value the aim is using.
    float parsed = 0.0f;
    if (!engine::parse_float(text, parsed)) {
        log().write(std::string(operation) + ": " + engine::quote(text) + " is not a number");
        return;
    }
    value = parsed;
}

void CannonInterface::SetInitialFireAngle(const std::string& text) {
    parse_into(initialFireAngle, text, "SetInitialFireAngle");
}
void CannonInterface::SetInitialFireSpeed(const std::string& text) {
    parse_into(initialFireSpeed, text, "SetInitialFireSpeed");
}
void CannonInterface::SetLowAngle(bool value) {
    // Matters only in fixed-speed mode; the fixed-angle aim never reads it.
    useLowAngle = value;
}
void CannonInterface::UseInitialAngle(bool value) {
    // Both stored values survive the switch, so changing back resumes the earlier angle or speed.
    useInitialAngle = value;
}

void CannonInterface::describe(engine::ClassBuilder<CannonInterface>& c) {
    c.field("targetCursor", &CannonInterface::targetCursor)
        .field("cannon", &CannonInterface::cannon)
        .field("timeOfFlightText", &CannonInterface::timeOfFlightText)
        .field("defaultFireSpeed", &CannonInterface::defaultFireSpeed)
        .field("defaultFireAngle", &CannonInterface::defaultFireAngle)
        .field("initialFireAngle", &CannonInterface::initialFireAngle)
        .field("initialFireSpeed", &CannonInterface::initialFireSpeed)
        .field("useLowAngle", &CannonInterface::useLowAngle)
        .field("useInitialAngle", &CannonInterface::useInitialAngle)
        .operation("SetInitialFireAngle", &CannonInterface::SetInitialFireAngle)
        .operation("SetInitialFireSpeed", &CannonInterface::SetInitialFireSpeed)
        .operation("SetLowAngle", &CannonInterface::SetLowAngle)
        .operation("UseInitialAngle", &CannonInterface::UseInitialAngle);
}

} // namespace game
