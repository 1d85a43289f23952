/*
 * Feeds mesh values through the scene builder and checks what the renderer's mesh field becomes,
 * or which error refuses the file. Both tests are tables of JSON snippets run through one fixture
 * helper that wraps the snippet in a one-object scene. Accepted meshes are also printed back
 * through the registry's field, which pins the form in which they are written.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/io/SceneBuilder.h"
#include "engine/io/SceneManager.h"
#include "engine/media/MeshRenderer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace engine {
namespace {

class MeshFieldTest : public testing::Test {
protected:
    // The renderer's mesh as a scene file gives it, or nullptr when the file is refused.
    const MeshRenderer* load(const std::string& mesh) {
        // A new builder for each load, so errors() speaks of this mesh alone.
        builder = std::make_unique<SceneBuilder>(world.registry(), world.scenes().templates(), "test.json");
        // The mesh text is pasted in as raw JSON, so a name must bring its own quotes: "sphere" in
        // quotes is a string, a bare 2 is a number.
        roots = builder->build_scene(nlohmann::json::parse(
            R"({"name": "t", "objects": [{"name": "A", "components": [{"type": "MeshRenderer", "mesh": )" +
            mesh + "}]}]}"));
        // The pointer leads into an object held by roots, so it is good only until the next load
        // replaces them.
        return roots.empty() ? nullptr : &roots.front()->require_component<MeshRenderer>();
    }
    // Declared first and so destroyed last, after the builder that was given its registry and the
    // objects built with it.
    World world;
    std::unique_ptr<SceneBuilder> builder;
    std::vector<std::shared_ptr<GameObject>> roots;
};

TEST_F(MeshFieldTest, AMeshIsNamedByItsNumberItsNameOrItsNameWithParameters) {
    // A parameter left out reads as 0, false or an empty profile. The printed form need not match
    // the input: "sphere" comes back as the number 1, while rounded_box comes back as an object
    // even without parameters. Keys print in alphabetical order, whatever order they were given
    // in.
    const struct {
        const char* mesh;
        PrimitiveKind kind;
        int segments;
        float top;
        bool flat;
        std::size_t profile;
        const char* printed;
    } cases[] = {
        {"2", PrimitiveKind::Cylinder, 0, 0.0f, false, 0, "2"},
        {"5", PrimitiveKind::Torus, 0, 0.0f, false, 0, "5"},
        {R"("sphere")", PrimitiveKind::Sphere, 0, 0.0f, false, 0, "1"},
        {R"("rounded_box")", PrimitiveKind::RoundedBox, 0, 0.0f, false, 0, R"({"shape":"rounded_box"})"},
        {R"({"shape": "cone", "segments": 8, "top": 0.5, "flat": true})", PrimitiveKind::Cone, 8, 0.5f, true,
         0, R"({"flat":true,"segments":8,"shape":"cone","top":0.5})"},
        {R"({"shape": "lathe", "profile": [[0, 0], [1, 0.5], [0.5, 1]]})", PrimitiveKind::Lathe, 0, 0.0f,
         false, 3, R"({"profile":[[0.0,0.0],[1.0,0.5],[0.5,1.0]],"shape":"lathe"})"},
    };
    for (const auto& c : cases) {
        const MeshRenderer* r = load(c.mesh);
        // The message is evaluated only on failure, so front() is not called on the error list of
        // a load that succeeded.
        ASSERT_NE(r, nullptr) << c.mesh << ": " << builder->errors().front();
        EXPECT_EQ(r->mesh.kind, c.kind) << c.mesh;
        EXPECT_EQ(r->mesh.segments, c.segments) << c.mesh;
        // Exact comparison is fine, as 0.0 and 0.5 have exact binary forms.
        EXPECT_EQ(r->mesh.top, c.top) << c.mesh;
        EXPECT_EQ(r->mesh.flat, c.flat) << c.mesh;
        EXPECT_EQ(r->mesh.profile.size(), c.profile) << c.mesh;
        EXPECT_EQ(world.registry().find("MeshRenderer")->find_field("mesh")->print(*r), c.printed) << c.mesh;
    }
}

TEST_F(MeshFieldTest, AMeshThatCannotBeMadeRefusesTheFileAndSaysWhy) {
    // Each fault is a fragment of the expected message. Some values are wrong only for their kind:
    // 8 segments suit a cone but not a box, a bare name is enough for a rounded box but not for a
    // lathe, and two profile points are one short for an extrusion.
    const struct {
        const char* mesh;
        const char* fault;
    } cases[] = {
        {"10", "there is no mesh kind 10"},
        {"-1", "there is no mesh kind -1"},
        {R"("pyramid")", R"(there is no mesh called "pyramid")"},
        {R"("lathe")", "a lathe needs a profile"},
        {R"({"segments": 8})", R"(names its "shape")"},
        {R"({"shape": "box", "segments": 8})", R"(a box mesh has no "segments")"},
        {R"({"shape": "sphere", "segments": 1})", "3 to 256 segments"},
        {R"({"shape": "sphere", "segments": "many"})", "expected an integer"},
        {R"({"shape": "extrusion", "profile": [[0, 0], [1, 0]]})", "an extrusion needs a profile of 3"},
        {"true", "a mesh is a kind's number, its name or an object"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(load(c.mesh), nullptr) << c.mesh;
        // An assertion that stops the test, since front() on an empty list is undefined.
        ASSERT_FALSE(builder->errors().empty()) << c.mesh;
        const std::string& e = builder->errors().front();
        // The error leads from the source name given to the builder, through the object's path, to
        // the component and field.
        EXPECT_NE(e.find("test.json: /A: MeshRenderer.mesh: "), std::string::npos) << e;
        EXPECT_NE(e.find(c.fault), std::string::npos) << e;
    }
}

} // namespace
} // namespace engine
