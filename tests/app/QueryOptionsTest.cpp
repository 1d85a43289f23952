#include "app/program/QueryOptions.h"
#include "app/program/Options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

TEST(QueryOptionsTest, APageQueryBecomesTheCommandLinesArguments) {
    const struct {
        const char* query;
        Args args;
        Args ignored;
    } cases[] = {
        {"", {}, {}},
        {"?", {}, {}},
        {"?autoplay", {"--autoplay"}, {}},
        {"?autoplay=fail&store=memory", {"--autoplay=fail", "--store=memory"}, {}},
        {"autoplay&level=3&seed=7", {"--autoplay", "--level=3", "--seed=7"}, {}},
        {"?dt=0.05&&trace", {"--dt=0.05", "--trace"}, {}},
        // What names a file, a window or a tool is no page's business, however it is spelt.
        {"?script=/etc/passwd&window=1x1&check-scenes&utm_source=x",
         {},
         {"script", "window", "check-scenes", "utm_source"}},
        {"?%6Cevel=%32", {"--level=2"}, {}},
        {"?store=a+b%2", {"--store=a b%2"}, {}},
        // A value is one argument: it can never turn into an option of its own.
        {"?store=--script", {"--store=--script"}, {}},
    };
    for (const auto& c : cases) {
        const app::QueryArguments got = app::query_arguments(c.query);
        EXPECT_EQ(got.args, c.args) << c.query;
        EXPECT_EQ(got.ignored, c.ignored) << c.query;
    }
}

TEST(QueryOptionsTest, TheArgumentsReadAsTheCommandLineReadsThem) {
    const app::Options o =
        app::parse_options(app::query_arguments("?autoplay=fail&level=2&store=memory&seed=9").args);
    EXPECT_TRUE(o.autoplay);
    EXPECT_TRUE(o.autoplay_to_fail);
    EXPECT_EQ(o.level, 2);
    EXPECT_EQ(o.store, "memory");
    EXPECT_EQ(o.seed, 9u);
    EXPECT_THROW(app::parse_options(app::query_arguments("?level=9").args), app::OptionError);
}

} // namespace
