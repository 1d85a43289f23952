/*
 * Checks who shares a Material and who owns one, first through the renderer calls and then through
 * scene files. A renderer holds a shared pointer: set_shared_material() installs one for common
 * use, while material() swaps in a private copy before handing out a writable reference. The scene
 * tests run JSON through a SceneBuilder, which makes one instance per named entry and a separate
 * one for an inline object. They compare pointers to tell sharing from equal content, and read the
 * builder's errors when a file is refused.
 */
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/SceneBuilder.h"
#include "engine/io/SceneManager.h"
#include "engine/media/LineRenderer.h"
#include "engine/media/MeshRenderer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace engine {
namespace {

const Vec4 kWhite(1, 1, 1, 1), kRed(1, 0, 0, 1), kBlue(0, 0, 1, 1);

// The copy-on-write lives in the Renderer base, so both kinds of renderer must show it.
template <class R> class MaterialInstanceTest : public testing::Test {
protected:
    // The body runs after the member initialisers, so shared already exists here although it is
    // declared last. Both renderers start on the same blue material.
    MaterialInstanceTest() {
        shared->color = kBlue;
        shared->texture = "checker";
        a->set_shared_material(shared);
        b->set_shared_material(shared);
    }
    World world;
    R* a = world.create_object("A").add_component<R>();
    R* b = world.create_object("B").add_component<R>();
    std::shared_ptr<Material> shared = std::make_shared<Material>();
};
using RendererKinds = testing::Types<MeshRenderer, LineRenderer>;
// Instantiates each typed test below once per renderer kind. The fixture is then a dependent base
// class, which is why the tests reach its members through this->.
TYPED_TEST_SUITE(MaterialInstanceTest, RendererKinds);

TYPED_TEST(MaterialInstanceTest, WritingOneRenderersMaterialLeavesTheOthers) {
    // This first call makes the copy and installs it in the renderer, so the reference points at
    // a's own material and the writes below cannot reach shared.
    Material& own = this->a->material();
    EXPECT_EQ(own.color, kBlue); // the copy starts as the shared one was
    EXPECT_EQ(own.texture, "checker");
    own.color = kRed;
    own.texture_offset = Vec2(0.5f, 0.0f);

    // Addresses are compared, not contents: a fresh copy would look equal but leave own pointing
    // at a material that the renderer no longer draws with.
    EXPECT_EQ(&this->a->material(), &own) << "a second call must not copy again";
    EXPECT_EQ(this->a->shared_material().get(), &own) << "the renderer draws with its own one now";
    EXPECT_EQ(this->b->shared_material(), this->shared);
    EXPECT_EQ(this->shared->color, kBlue);
    EXPECT_EQ(this->shared->texture_offset, Vec2(0.0f));
}

TYPED_TEST(MaterialInstanceTest, AssigningASharedMaterialDropsTheOwnOne) {
    this->a->material().color = kRed;
    this->a->set_shared_material(this->shared);
    EXPECT_EQ(this->a->shared_material(), this->shared);
    // The renderer points at shared again, so it must not take its current material for its own.
    // If it skipped the copy, this write would turn the shared colour red.
    this->a->material().color = kRed;
    EXPECT_EQ(this->shared->color, kBlue) << "the next write copies again";
}

TYPED_TEST(MaterialInstanceTest, WithoutAMaterialTheOwnOneIsPlainWhite) {
    // With nothing to copy from, material() has to create a default instead of dereferencing null.
    this->a->set_shared_material(nullptr);
    const Material& own = this->a->material();
    EXPECT_EQ(own.color, kWhite);
    EXPECT_EQ(own.texture, "");
    EXPECT_EQ(own.texture_scale, Vec2(1.0f));
    // The default was installed as well as returned, so later changes through material() show when
    // the renderer draws.
    EXPECT_NE(this->a->shared_material(), nullptr);
}

class MaterialSceneTest : public testing::Test {
protected:
    std::vector<std::shared_ptr<GameObject>> build(const std::string& text) {
        // A new builder for each call, so the errors read afterwards belong to this text alone. It
        // is a member because the tests inspect it after build() has returned.
        builder = std::make_unique<SceneBuilder>(world.registry(), world.scenes().templates(), "test.json");
        return builder->build_scene(nlohmann::json::parse(text));
    }
    template <class R> R& renderer(const std::vector<std::shared_ptr<GameObject>>& roots, std::size_t index) {
        // at() throws on an index beyond the roots, so a scene that built too few objects fails
        // the test instead of reading out of range.
        return roots.at(index)->require_component<R>();
    }
    World world;
    std::unique_ptr<SceneBuilder> builder;
};

TEST_F(MaterialSceneTest, ANamedMaterialIsOneInstanceForEveryRendererNamingIt) {
    // Objects A, B and C name the same entry across both renderer kinds, D names another, E
    // repeats D's colour inline and F has no material at all.
    const auto roots = build(R"({"name": "t",
        "materials": {
            "Red": {"color": [1, 0, 0, 1], "texture": "checker", "texture_offset": [0.5, 0],
                    "texture_scale": [2, 3]},
            "Blue": {"color": [0, 0, 1, 1]}},
        "objects": [
            {"name": "A", "components": [{"type": "MeshRenderer", "mesh": 1, "size": [2, 2, 2],
                                          "material": "Red"}]},
            {"name": "B", "components": [{"type": "MeshRenderer", "material": "Red"}]},
            {"name": "C", "components": [{"type": "LineRenderer", "material": "Red",
                                          "positions": [[0, 0, 0], [0, 1, 0]], "width": 0.25,
                                          "use_world_space": true}]},
            {"name": "D", "components": [{"type": "MeshRenderer", "material": "Blue"}]},
            {"name": "E", "components": [{"type": "MeshRenderer", "material": {"color": [0, 0, 1, 1]}}]},
            {"name": "F", "components": [{"type": "MeshRenderer"}]}]})");
    // The message is evaluated only if the assertion fails, when there is an error for front() to
    // return.
    ASSERT_TRUE(builder->errors().empty()) << builder->errors().front();
    ASSERT_EQ(roots.size(), 6u);

    const auto red = renderer<MeshRenderer>(roots, 0).shared_material();
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->color, kRed);
    EXPECT_EQ(red->texture, "checker");
    EXPECT_EQ(red->texture_offset, Vec2(0.5f, 0.0f));
    EXPECT_EQ(red->texture_scale, Vec2(2.0f, 3.0f));
    // Equality of shared pointers means the same instance, so two materials with equal fields
    // would not pass.
    EXPECT_EQ(renderer<MeshRenderer>(roots, 1).shared_material(), red);
    EXPECT_EQ(renderer<LineRenderer>(roots, 2).shared_material(), red);

    const auto blue = renderer<MeshRenderer>(roots, 3).shared_material();
    const auto inline_blue = renderer<MeshRenderer>(roots, 4).shared_material();
    ASSERT_NE(blue, nullptr);
    ASSERT_NE(inline_blue, nullptr);
    EXPECT_NE(blue, inline_blue) << "an inline material belongs to its renderer alone";
    EXPECT_EQ(inline_blue->color, kBlue);
    // Leaving the key out gives no material, not a default one; a white one appears only when
    // material() is called.
    EXPECT_EQ(renderer<MeshRenderer>(roots, 5).shared_material(), nullptr);

    // The other fields of both renderers, read through the same registration.
    const auto& a = renderer<MeshRenderer>(roots, 0);
    // The scene gives the mesh as the number 1, which is the sphere.
    EXPECT_EQ(a.mesh, PrimitiveKind::Sphere);
    EXPECT_EQ(a.size, Vec3(2.0f));
    const auto& line = renderer<LineRenderer>(roots, 2);
    EXPECT_EQ(line.position_count(), 2);
    EXPECT_EQ(line.get_position(1), Vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(line.width, 0.25f);
    EXPECT_TRUE(line.use_world_space);
}

TEST_F(MaterialSceneTest, FaultsNameTheObjectAndFieldAndRefuseTheFile) {
    // The first two columns are raw JSON spliced into the scene below. That is why a name carries
    // its own quotes: "Red" in quotes refers to an entry, {"texture": 5} is an inline material,
    // and a bare 3 is neither.
    const struct {
        const char* materials;
        const char* field;
        const char* fault;
    } cases[] = {
        {R"({"Red": {"color": [1, 0, 0, 1]}})", R"("Green")",
         R"(no entry "Green" in the file's "materials")"},
        {R"({})", R"("Red")", R"(no entry "Red")"},
        {R"({"Red": {"colour": [1, 0, 0, 1]}})", R"("Red")", R"(a material has no key "colour")"},
        {R"({"Red": {"color": [1, 0, 0]}})", R"("Red")", "expected an array of 4 numbers"},
        {R"({"Red": {"texture_scale": [1, "x"]}})", R"("Red")", "expected numbers in the array"},
        {R"({"Red": "red"})", R"("Red")", "a material is an object"},
        {R"({})", R"({"texture": 5})", "expected a text"},
        {R"({})", "3", R"(expected the name of an entry of "materials" or an inline object)"},
    };
    for (const auto& c : cases) {
        const auto roots =
            build(std::string(R"({"name": "t", "materials": )") + c.materials +
                  R"(, "objects": [{"name": "A", "components": [{"type": "MeshRenderer", "material": )" +
                  c.field + "}]}]}");
        // One bad field refuses the whole scene: the object is otherwise well formed, yet no root
        // comes back.
        EXPECT_TRUE(roots.empty()) << c.fault;
        // Exactly one error: a fault inside a named entry must not be reported a second time as a
        // missing name.
        ASSERT_EQ(builder->errors().size(), 1u) << c.fault;
        const std::string& e = builder->errors().front();
        // The path leads to the field that uses the material, even where the mistake sits in the
        // "materials" block.
        EXPECT_NE(e.find("test.json: /A: MeshRenderer.material: "), std::string::npos) << e;
        EXPECT_NE(e.find(c.fault), std::string::npos) << e;
    }
}

TEST_F(MaterialSceneTest, TheBaseRendererIsAbstractAndEveryRendererIsOne) {
    const ClassInfo* base = world.registry().find("Renderer");
    ASSERT_NE(base, nullptr);
    // An empty create function is what marks a class as abstract in the registry.
    EXPECT_FALSE(base->create) << "no scene can place a bare Renderer";
    for (const char* name : {"MeshRenderer", "LineRenderer"}) {
        const ClassInfo* info = world.registry().find(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_TRUE(info->is_a(std::type_index(typeid(Renderer)))) << name;
        // The field is looked up on the derived class, so this shows that what the base registers
        // can be found there too.
        EXPECT_NE(info->find_field("material"), nullptr) << name;
    }
}

} // namespace
} // namespace engine
