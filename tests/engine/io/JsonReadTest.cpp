/*
 * Holds the engine's JSON reading to nlohmann's own parser. Texts that nlohmann parses must give
 * the same tree through parse_json_text, and through the quick parser whenever it takes them;
 * texts that nlohmann refuses must fail in both, with parse_json_text throwing EngineError. Trees
 * are compared by the strict helper below, not by ==. The last test writes a real file under the
 * temporary directory and reads it back through read_json_file.
 */
#include "engine/core/Error.h"
#include "engine/io/Json.h"
#include "engine/io/JsonQuickParse.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace engine {
namespace {

using Json = nlohmann::json;
using testing::HasSubstr;

// Equal values of the same kinds all the way down: nlohmann's own == takes 1 and 1.0 for the same.
bool same(const Json& a, const Json& b) {
    // Also tells signed from unsigned integers: nlohmann stores a parsed 7 as unsigned and -7 as
    // signed, so a reader that stored 7 as signed would fail here.
    if (a.type() != b.type()) return false;
    if (a.is_object()) {
        // The loop below tests only ia against its end, so the sizes must agree before ib can be
        // stepped along with it.
        if (a.size() != b.size()) return false;
        // nlohmann::json keeps object members sorted by key, so walking both in step pairs equal
        // keys whatever order the text had them in.
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
            if (ia.key() != ib.key() || !same(*ia, *ib)) return false;
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!same(a[i], b[i])) return false;
        return true;
    }
    // Zero and minus zero are equal under ==, so the sign bit is compared too; otherwise -0.0 read
    // as 0.0 would pass.
    if (a.is_number_float())
        return a.get<double>() == b.get<double>() &&
               std::signbit(a.get<double>()) == std::signbit(b.get<double>());
    return a == b;
}

TEST(JsonRead, QuickParseBuildsWhatNlohmannBuildsForEveryKindOfValue) {
    // The numbers sit on both sides of the integer limits: 18446744073709551615 is the largest
    // 64-bit unsigned value and one more becomes a double, as does one below -9223372036854775808.
    // 1e-400 is too small for a double but is still accepted.
    const char* const texts[] = {
        R"({"name": "Archery", "objects": [{"name": "Bow", "active": false, "tag": null}]})",
        R"([0, -0, 7, -7, 18446744073709551615, 18446744073709551616, -9223372036854775808,
            -9223372036854775809, 1.5, -0.0, 2e3, 2E-3, 1e-400, 0.1, 123456789.123456789])",
        " \t\r\n{ } ",
        "[[], {}, [[[]]], {\"a\": {\"b\": []}}]",
        R"({"a": 1, "a": [2], "b": "x"})", // the last of a repeated key
        R"("esc \" \\ \/ \b \f \n \r \t done")",
        "\"caf\xC3\xA9 \xE2\x80\x94 \xE2\x98\x85 \xF0\x9F\x8F\x80 \xEF\xBF\xBF \xF4\x8F\xBF\xBF\"",
        R"("\u0041\u00e9\u2014\uFFFF \ud83c\udfc0 \uDBFF\uDFFF \u0000 written out")",
        "true",
        "  false",
        "null",
        "\xEF\xBB\xBF{\"after\": \"a byte order mark\"}",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const Json expected = Json::parse(text);
        EXPECT_TRUE(same(parse_json_text(text, "t.json"), expected));
        Json quick;
        // The quick parser may decline a valid text, and then there is nothing to compare;
        // parse_json_text has no such freedom and must match above.
        if (detail::quick_parse_json(text, quick)) {
            EXPECT_TRUE(same(quick, expected));
        }
    }
}

TEST(JsonRead, QuickParseRefusesWhatIsNotJsonSoTheCheckedReaderNamesTheFault) {
    const char* const texts[] = {"",
                                 " ",
                                 "{",
                                 "[1,]",
                                 "{\"a\" 1}",
                                 "{\"a\": 1,}",
                                 "{a: 1}",
                                 "[1 2]",
                                 "01",
                                 "1.",
                                 ".5",
                                 "-",
                                 "1e",
                                 "+1",
                                 "tru",
                                 "nul",
                                 "[true false]",
                                 "\"open",
                                 "\"tab\there\"",
                                 "\"bad \\x escape\"",
                                 "{} {}",
                                 "1e400",
                                 "-1e400",
                                 "\"\xC0\xAF\"",
                                 "\"\xE0\x80\xAF\"",
                                 "\"\xED\xA0\x80\"",
                                 "\"\xF4\x90\x80\x80\"",
                                 "\"\xC3\"",
                                 "\"\x80\"",
                                 R"("\udc00")",
                                 R"("\ud800")",
                                 R"("\ud800\u0041")",
                                 R"("\ud800x")",
                                 R"("\u12g4")",
                                 R"("\u12")",
                                 "[NaN]",
                                 "[Infinity]",
                                 "// comment\n{}"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Json quick;
        EXPECT_FALSE(detail::quick_parse_json(text, quick));
        // Confirms that the text really is invalid to nlohmann, so the refusals around it are not
        // the engine being stricter.
        EXPECT_FALSE(Json::accept(text));
        EXPECT_THROW(parse_json_text(text, "t.json"), EngineError);
    }
    // Nesting at the limit is read; one deeper is left to the checked reader, which refuses it.
    const std::string at_limit = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
    // With the limit of 200 named in the message below, at_limit opens 200 arrays and deeper opens
    // 201.
    Json quick;
    EXPECT_TRUE(detail::quick_parse_json(at_limit, quick));
    const std::string deeper = "[" + at_limit + "]";
    EXPECT_FALSE(detail::quick_parse_json(deeper, quick));
    EXPECT_THAT([&] { parse_json_text(deeper, "deep.json"); },
                testing::ThrowsMessage<EngineError>(HasSubstr("nest deeper than 200 levels")));
}

TEST(JsonRead, FileIsReadWholeAndAMissingOneIsNamed) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("json_read_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // Larger than one read, so the text is put together from several.
    std::string text = "[";
    // Builds about 269,000 bytes; the first entry gets no separator, since a leading comma would
    // not be JSON.
    for (int i = 0; i < 20000; ++i)
        text += (i ? ", " : "") + std::string("\"item ") + std::to_string(i) + "\"";
    text += "]";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(dir / "big.json", std::ios::binary) << text;
    const Json doc = read_json_file(dir / "big.json");
    ASSERT_EQ(doc.size(), 20000u);
    // The last entry is checked so that text lost or garbled at the tail shows up.
    EXPECT_EQ(doc.back(), "item 19999");
    EXPECT_THAT([&] { read_json_file(dir / "missing.json"); },
                testing::ThrowsMessage<EngineError>(HasSubstr("missing.json: cannot be read")));
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace engine
