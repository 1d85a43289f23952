/*
 * Turns a result into its Feedback_Grade and plays it. Show writes the callout and then goes
 * through Play, so both pick the grade by the same rule. Clear hides only the callout; a burst or
 * sound already started is left to run.
 */
#include "game/level/Hit_Feedback.h"

#include "engine/core/ClassBuilder.h"
#include "game/decor/Camera_Punch.h"
#include "game/level/Feedback_Grade.h"
#include "game/level/Score_Popup.h"

namespace game {

Feedback_Grade* Hit_Feedback::grade(Grade grade) const {
    switch (grade) {
    case Grade::Miss:
        return Miss.try_get();
    case Grade::Best:
        if (Feedback_Grade* best = Best.try_get()) return best;
        return Hit.try_get();
    case Grade::Hit:
        return Hit.try_get();
    }
    // Reached only by a value outside the enumerators; the callers take nullptr as no effects.
    return nullptr;
}

void Hit_Feedback::Show(Grade result, engine::Vec3 point, const std::string& text) {
    const Feedback_Grade* chosen = grade(result);
    // The callout does not depend on a grade: without one the text still shows, with all four
    // colour components at 1.
    if (Score_Popup* popup = Popup.try_get())
        popup->Show(point, text, chosen ? chosen->Color : engine::Vec4(1.0f));
    Play(result, point);
}

void Hit_Feedback::Play(Grade result, engine::Vec3 point) {
    if (Feedback_Grade* chosen = grade(result)) chosen->play(point, Punch.try_get());
}

void Hit_Feedback::Clear() {
    if (Score_Popup* popup = Popup.try_get()) popup->Hide();
}

void Hit_Feedback::describe(engine::ClassBuilder<Hit_Feedback>& c) {
    c.field("Popup", &Hit_Feedback::Popup)
        .field("Punch", &Hit_Feedback::Punch)
        .field("Miss", &Hit_Feedback::Miss)
        .field("Hit", &Hit_Feedback::Hit)
        .field("Best", &Hit_Feedback::Best)
        .operation("Clear", &Hit_Feedback::Clear);
}

} // namespace game
