/*
 * Pins down how numbers turn into text and back, and how classes registered by name expose their
 * fields and operations. The conversion tests run tables of texts and values through the parsers
 * and writers, then hold the portable route against std::from_chars and std::to_chars. The
 * registry tests describe two small behaviours through ClassBuilder, then read, assign and call
 * them through the ClassInfo the registry hands back. Each registry test builds its own World, so
 * no registration carries over to the next.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>
#include <vector>

namespace engine {
namespace {

TEST(ReflectParse, WholeNumbersOnly) {
    struct Case {
        const char* text;
        bool is_int;
        int int_value;
        bool is_float;
        float float_value;
    };
    // The whole text must be the number: one leading sign is taken, but a space, a second sign or
    // a trailing letter refuses it. 99999999999 does not fit a 32-bit int, so parse_int refuses it
    // while parse_float reads the nearest float.
    const std::vector<Case> cases = {
        {"42", true, 42, true, 42.0f},     {"+7", true, 7, true, 7.0f},
        {"-3", true, -3, true, -3.0f},     {"2.5", false, 0, true, 2.5f},
        {"-0.25", false, 0, true, -0.25f}, {"", false, 0, false, 0.0f},
        {"4x", false, 0, false, 0.0f},     {" 4", false, 0, false, 0.0f},
        {"+", false, 0, false, 0.0f},      {"+-5", false, 0, false, 0.0f},
        {"--5", false, 0, false, 0.0f},    {"nan", false, 0, false, 0.0f},
        {"inf", false, 0, false, 0.0f},    {"99999999999", false, 0, true, 99999999999.0f},
    };
    for (const auto& c : cases) {
        int i = 0;
        float f = 0.0f;
        EXPECT_EQ(parse_int(c.text, i), c.is_int) << '"' << c.text << '"';
        if (c.is_int) {
            EXPECT_EQ(i, c.int_value) << c.text;
        }
        EXPECT_EQ(parse_float(c.text, f), c.is_float) << '"' << c.text << '"';
        if (c.is_float) {
            EXPECT_EQ(f, c.float_value) << c.text;
        }
    }
}

TEST(ReflectFormat, NumbersReadBackInTheirShortestForm) {
    struct Case {
        float value;
        const char* text;
    };
    // Negative zero is written without its sign. It still passes the read-back below because 0.0f
    // == -0.0f.
    for (const Case& c : {Case{1.0f, "1"}, Case{0.5f, "0.5"}, Case{-0.1f, "-0.1"}, Case{-0.0f, "0"},
                          Case{12.25f, "12.25"}, Case{0.9f, "0.9"}}) {
        EXPECT_EQ(format_number(c.value), c.text);
        float back = 0.0f;
        ASSERT_TRUE(parse_float(format_number(c.value), back));
        EXPECT_EQ(back, c.value);
    }
}

// The C-library route the browser build takes must agree with the library's own conversions: the
// same numbers read, the same refused, and a written number exact and with no more digits than to_chars's.
TEST(ReflectFormat, PortableConversionsAgreeWithTheLibrary) {
    for (const char* text : {"42", "-3", "2.5", "-0.25", "1e-05",      "3.4028235e+38", "1e39", "1e-50",
                             "",   "4x", " 4",  "+4",    "0x10",       "-0x1p3",        "nan",  "inf",
                             "-",  "1.", ".5",  "7e",    "99999999999"}) {
        const std::string s = text;
        float library = 0.0f;
        const auto res = std::from_chars(s.data(), s.data() + s.size(), library);
        // from_chars succeeds on a prefix: "4x" gives 4 with no error and stops at the x. Only a
        // stop at the very end counts as reading the text.
        const bool library_reads = res.ec == std::errc() && res.ptr == s.data() + s.size();
        float portable = 0.0f;
        EXPECT_EQ(portable::read_number(s, portable), library_reads) << '"' << s << '"';
        // A nan equals nothing, itself included, so for it only the agreement on reading is
        // checked.
        if (library_reads && !std::isnan(library)) {
            EXPECT_EQ(portable, library) << s;
        }
    }
    for (const float value : {1.0f, 0.5f, -0.1f, 12.25f, 0.9f, 1.0f / 3.0f, 123456789.0f, 1e-7f,
                              3.4028235e38f, 1.17549435e-38f, 7.0e-45f, 0.1f + 0.2f}) {
        char buf[64];
        const auto out = std::to_chars(buf, buf + sizeof buf, value);
        // to_chars writes no terminating zero, so the string is cut at the end pointer it returns.
        const std::string library(buf, out.ptr);
        const std::string text = portable::shortest_text(value);
        float back = 0.0f;
        ASSERT_TRUE(portable::read_number(text, back)) << text;
        EXPECT_EQ(back, value) << text;
        // Counts significant digits whatever the notation: the exponent, sign, leading zeros,
        // point and trailing zeros are dropped. "1.5e-07" becomes "1.5", then "15", so 2; "100"
        // and "1e+02" both count 1.
        const auto digits = [](const std::string& t) {
            const std::string mantissa = t.substr(0, t.find_first_of("eE"));
            const auto first = mantissa.find_first_not_of("-0.");
            if (first == std::string::npos) return std::size_t{0};
            std::string significant = mantissa.substr(first);
            std::erase(significant, '.');
            while (!significant.empty() && significant.back() == '0')
                significant.pop_back();
            return significant.size();
        };
        EXPECT_LE(digits(text), digits(library)) << text << " against " << library;
    }
    // A double must not pass through float on the way: 0.1f widened to double is no longer 0.1,
    // and both checks below would fail.
    double back = 0.0;
    ASSERT_TRUE(portable::read_number(portable::shortest_text(0.1), back));
    EXPECT_EQ(back, 0.1);
    EXPECT_EQ(portable::shortest_text(0.1), "0.1");
}

class Base : public Behaviour {
public:
    int hits = 0;
    virtual void Hit() { hits += 1; }
    static void describe(ClassBuilder<Base>& c) {
        c.field("hits", &Base::hits);
        c.operation("Hit", &Base::Hit);
    }
};

class Derived : public Base {
public:
    // Adds 10 where Base adds 1, so the count tells which body ran. It is not described again
    // below; the entry comes from Base.
    void Hit() override { hits += 10; }
    void Reset() { hits = 0; }
    static void describe(ClassBuilder<Derived>& c) {
        c.base<Base>();
        c.operation("Reset", &Derived::Reset);
    }
};

TEST(ReflectRegistry, DerivedClassInheritsAndOverridesItsBaseEntries) {
    World world;
    world.registry().add<Base>("Base");
    const ClassInfo& derived = world.registry().add<Derived>("Derived");
    EXPECT_TRUE(derived.is_a(typeid(Base)));
    EXPECT_FALSE(world.registry().require(typeid(Base)).is_a(typeid(Derived)));
    ASSERT_NE(derived.find_field("hits"), nullptr);
    ASSERT_NE(derived.find_operation("Reset"), nullptr);

    auto* d = world.create_object("D").add_component<Derived>();
    // The entry holds a pointer to Base::Hit, and a call through a pointer to a virtual member
    // picks the object's own override.
    derived.find_operation("Hit")->call(*d, Value{});
    EXPECT_EQ(d->hits, 10) << "a base operation calls through to the override";
    EXPECT_EQ(derived.find_field("hits")->print(*d), "10");
    derived.find_field("hits")->assign(*d, Value{3});
    EXPECT_EQ(d->hits, 3);
    // Values are not converted on assignment: the string "3" is refused although the field is an
    // int and the text is a number.
    EXPECT_THROW(derived.find_field("hits")->assign(*d, Value{std::string("3")}), EngineError);
}

TEST(ReflectRegistry, NameIsRegisteredOnce) {
    World world;
    world.registry().add<Base>("Base");
    EXPECT_THAT([&] { world.registry().add<Derived>("Base"); },
                testing::ThrowsMessage<EngineError>(testing::HasSubstr("class Base is registered twice")));
    EXPECT_EQ(world.registry().find("Nope"), nullptr);
    // The refused add above left nothing behind: Derived cannot be found by its type either. A
    // lookup by name answers null, while require throws.
    EXPECT_THROW((void)world.registry().require(typeid(Derived)), EngineError);
}

} // namespace
} // namespace engine
