#include "app/program/Assets.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/Clip.h"
#include "engine/core/Transform.h"
#include "engine/store/Store.h"
#include "game/level/Game_Manager.h"
#include "tests/game/GameFixture.h"

#include <glm/glm.hpp>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct Local {
    engine::Vec3 position;
    engine::Quat rotation;
    engine::Vec3 scale;
    bool active;
};

void collect(engine::GameObject& o, std::map<engine::GameObject*, Local>& out) {
    const engine::Transform& t = o.transform();
    out[&o] = {t.local_position(), t.local_rotation(), t.local_scale(), o.active_self()};
    for (std::size_t i = 0; i < o.child_count(); ++i)
        collect(o.child(static_cast<long long>(i)), out);
}

bool rotated(const engine::Quat& a, const engine::Quat& b) {
    return std::fabs(glm::dot(a, b)) < 1.0f - 1e-6f;
}

bool moved(const engine::Vec3& a, const engine::Vec3& b) {
    return glm::length(a - b) > 1e-5f;
}

// The shipped gameplay clips on the shipped characters.
class RigClipsTest : public game_test::GameFixture {
protected:
    void SetUp() override { open_shipped_level(0); }

    std::vector<std::shared_ptr<const engine::Clip>> clips() {
        std::vector<std::shared_ptr<const engine::Clip>> out;
        for (const auto& controller : component<game::Game_Manager>("/Game_Manager").Animators)
            for (const engine::AnimatorState& state : controller->states)
                if (state.clip) out.push_back(state.clip);
        return out;
    }
};

// Each clip turns every joint it keys with a change, on every character, and touches nothing it does
// not name: no prop, shape or other joint moves, so a clip can never knock a held bat or bow off.
TEST_F(RigClipsTest, AClipRotatesTheJointsItNamesOnEveryCharacterAndNothingElse) {
    engine::GameObject& player = at("/Player");
    ASSERT_EQ(player.child_count(), 5u);
    std::map<engine::GameObject*, Local> rest;
    collect(player, rest);
    const std::set<std::string> joints = {
        "Hips", "Spine", "Chest", "Neck", "Head", "Upper_Arm_L", "Lower_Arm_L", "Hand_L", "Upper_Arm_R",
        "Lower_Arm_R", "Hand_R", "Thigh_L", "Shin_L", "Foot_L", "Thigh_R", "Shin_R", "Foot_R",
        // The batting clips carry the bat in both hands: it is keyed with the arms that hold it.
        "Bat_In_Hands"};
    const auto all = clips();
    ASSERT_FALSE(all.empty());
    for (const auto& clip : all) {
        SCOPED_TRACE("clip " + clip->name);
        engine::Pose named;
        clip->current_pose(player, named);
        std::set<engine::GameObject*> targets;
        std::map<engine::GameObject*, int> per_character;
        for (const engine::PoseValue& v : named) {
            targets.insert(v.object);
            // A clip may turn the whole player (the batting swing does, bat and all); that moves no
            // joint against another.
            if (v.object == &player) continue;
            // Joints only: a clip that moved a shape or a prop directly would tear it off the body.
            EXPECT_TRUE(joints.count(v.object->name())) << v.object->path() << " is not a joint";
            engine::GameObject* character = v.object;
            while (character->parent() != &player)
                character = character->parent();
            ++per_character[character];
        }
        if (per_character.empty()) continue; // the whole body only
        ASSERT_EQ(per_character.size(), 5u) << "every character is animated";
        for (const auto& [character, count] : per_character)
            EXPECT_EQ(count, per_character.begin()->second) << character->name() << " gets other tracks";
        std::set<engine::GameObject*> turned;
        for (int step = 0; step <= 12; ++step) {
            clip->sample(player, clip->length * static_cast<float>(step) / 12.0f);
            std::map<engine::GameObject*, Local> now;
            collect(player, now);
            for (const auto& [object, before] : rest) {
                const Local& after = now.at(object);
                const bool changed = rotated(before.rotation, after.rotation) ||
                                     moved(before.position, after.position) ||
                                     moved(before.scale, after.scale) || before.active != after.active;
                if (changed && !targets.count(object)) ADD_FAILURE() << object->path() << " moved, unnamed";
                if (rotated(before.rotation, after.rotation)) turned.insert(object);
            }
        }
        // Every character answers each rotation track that moves.
        for (const engine::ClipTrack& track : clip->tracks) {
            if (track.property != engine::ClipProperty::Rotation || track.vec_keys.size() < 2) continue;
            if (track.path.empty()) continue; // the whole player, as above
            bool varies = false;
            for (const auto& k : track.vec_keys)
                varies = varies || moved(k.value, track.vec_keys.front().value);
            if (!varies) continue;
            ASSERT_EQ(track.path.rfind("*/", 0), 0u) << track.path << " names one character only";
            const std::string below = track.path.substr(2);
            for (std::size_t i = 0; i < player.child_count(); ++i) {
                engine::GameObject& character = player.child(static_cast<long long>(i));
                engine::GameObject* joint = world.find_path(character.path() + "/" + below);
                ASSERT_NE(joint, nullptr) << character.name() << " has no " << below;
                EXPECT_TRUE(turned.count(joint)) << joint->path() << " never turned";
            }
        }
        // Back to rest for the next clip.
        for (const auto& [object, before] : rest) {
            object->transform().set_local_position(before.position);
            object->transform().set_local_rotation(before.rotation);
            object->transform().set_local_scale(before.scale);
        }
    }
}

// The five share one rig: the same joints by the same names, the hand's grip among them, so every
// clip and every prop path finds its way on whichever character is chosen.
TEST_F(RigClipsTest, EveryCharacterHasTheSameJoints) {
    const char* const joints[] = {"Hips",
                                  "Hips/Spine/Chest/Neck/Head/Eye_L/Glint",
                                  "Hips/Spine/Chest/Neck/Head/Eye_R/Glint",
                                  "Hips/Spine/Chest/Neck/Head/Brow_L",
                                  "Hips/Spine/Chest/Upper_Arm_L/Lower_Arm_L/Hand_L/Grip",
                                  "Hips/Spine/Chest/Upper_Arm_R/Lower_Arm_R/Hand_R",
                                  "Hips/Thigh_L/Shin_L/Foot_L",
                                  "Hips/Thigh_R/Shin_R/Foot_R"};
    engine::GameObject& player = at("/Player");
    for (std::size_t i = 0; i < player.child_count(); ++i) {
        engine::GameObject& character = player.child(static_cast<long long>(i));
        for (const char* joint : joints)
            EXPECT_NE(world.find_path(character.path() + "/" + joint), nullptr)
                << character.name() << ": " << joint;
    }
}

} // namespace
