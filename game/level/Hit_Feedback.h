#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

#include <string>

namespace game {

class Camera_Punch;
class Feedback_Grade;
class Score_Popup;

// What a result looks and sounds like where it happened, the same for every sport: the grade's
// burst, sound, crowd and push of the view, and, for a sport that has no result line of its own on
// the HUD, a callout in the world at the point. A result is told in one place only: a sport whose
// HUD line says it plays the grade without the callout. The best result (a bullseye, a swish) takes
// the Best grade, a plain success Hit, a miss Miss; a level without a Best grade gives its best
// results the Hit one.
class Hit_Feedback : public engine::Behaviour {
public:
    enum class Grade { Miss = 0, Hit = 1, Best = 2 };

    engine::Ref<Score_Popup> Popup;
    engine::Ref<Camera_Punch> Punch;
    engine::Ref<Feedback_Grade> Miss;
    engine::Ref<Feedback_Grade> Hit;
    engine::Ref<Feedback_Grade> Best;

    // The grade with the callout in its colour.
    void Show(Grade grade, engine::Vec3 point, const std::string& text);
    // The grade alone: the sport's own result line tells the result.
    void Play(Grade grade, engine::Vec3 point);
    void Clear();

    // The grade that plays for a result: Best falls back to Hit; nullptr when the level has neither.
    Feedback_Grade* grade(Grade grade) const;

    static void describe(engine::ClassBuilder<Hit_Feedback>& c);
};

} // namespace game
