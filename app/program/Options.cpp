/*
 * Turns the command line into an Options value in one pass from left to right, throwing
 * OptionError at the first argument it cannot accept. Values are checked as they are read, while
 * rules between options wait for check_combinations() after the loop, since those options may come
 * in either order. --screenshot and --at are different: they pair by position, and a screenshot
 * holds the time -1 until its --at fills it in. --help only sets a flag, so the arguments after it
 * are still checked.
 */
#include "app/program/Options.h"

#include "engine/core/Format.h"

#include <charconv>
#include <optional>

namespace app {

namespace {

// Checks only that the text is a number; each caller applies its own range. The option's name is
// passed in for the error message alone.
float parse_seconds(const std::string& option, const std::string& text) {
    float value = 0.0f;
    if (!engine::parse_float(text, value))
        throw OptionError(option + " takes a number of seconds, not \"" + text + "\"");
    return value;
}

// A frame longer than a second would step physics and timers too coarsely to mean anything; one
// shorter than a tenth of a millisecond would take hours of frames to play a second of the game.
float parse_dt(const std::string& text) {
    const float dt = parse_seconds("--dt", text);
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. Both
    // limits are themselves allowed.
    if (!(dt >= min_dt && dt <= max_dt))
        throw OptionError("--dt must be from 0.0001 to 1 second, not " + text);
    return dt;
}

float parse_duration(const std::string& text) {
    const float seconds = parse_seconds("--seconds", text);
    if (seconds < 0.0f) throw OptionError("--seconds must be at least 0, not " + text);
    return seconds;
}

std::uint64_t parse_seed(const std::string& text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    auto res = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that is not a digit, so "12abc" parses as 12 and
    // only the end check refuses it. A number too large for 64 bits sets res.ec, and a minus sign
    // is not accepted for an unsigned type.
    if (text.empty() || res.ec != std::errc() || res.ptr != end)
        throw OptionError("--seed takes a whole number from 0 to 18446744073709551615, not \"" + text + "\"");
    return value;
}

// "1280x720": whole pixels, each side from 1 to 16384 (the largest a GL texture is sure to reach).
void parse_window(const std::string& text, Options& o) {
    // Splits at the first x: "1280x720" gives "1280" and "720". In "1x2x3" the second part is
    // "2x3", which fails because its parse ends before the text does.
    const auto x = text.find_first_of("xX");
    const auto side = [&](const std::string& part, int& out) {
        const char* end = part.data() + part.size();
        auto res = std::from_chars(part.data(), end, out);
        return !part.empty() && res.ec == std::errc() && res.ptr == end && out >= 1 && out <= 16384;
    };
    // The missing separator is tested first, since x + 1 would wrap to 0 for npos. The sides are
    // written straight into the options, so a bad height leaves the new width behind, but the
    // throw abandons the whole object.
    if (x == std::string::npos || !side(text.substr(0, x), o.window_width) ||
        !side(text.substr(x + 1), o.window_height))
        throw OptionError("--window takes WIDTHxHEIGHT in pixels, each from 1 to 16384, not \"" + text +
                          "\"");
}

void parse_at(const std::string& text, Options& o) {
    // A last screenshot with a time of 0 or more already has its --at, so a second --at in a row
    // is refused just like one with no screenshot before it.
    if (o.screenshots.empty() || o.screenshots.back().at >= 0.0)
        throw OptionError("--at " + text + " must follow a --screenshot FILE");
    const float seconds = parse_seconds("--at", text);
    if (seconds < 0.0f) throw OptionError("--at must be at least 0, not " + text);
    const auto count = o.screenshots.size();
    // The last entry is the one being timed, so the previous time sits at count - 2. Equal times
    // pass: 1, 1, 2 is accepted, 2 then 1 is not.
    if (count > 1 && seconds < o.screenshots[count - 2].at)
        throw OptionError("--at times must not go backwards: " + text + " comes after " +
                          engine::format_number(o.screenshots[count - 2].at));
    o.screenshots.back().at = seconds;
}

void check_combinations(const Options& o, const std::vector<std::string>& args) {
    // Only the last screenshot can still lack a time here, as the loop refuses a new one while the
    // previous is waiting.
    if (!o.screenshots.empty() && o.screenshots.back().at < 0.0)
        throw OptionError("--screenshot " + o.screenshots.back().file.string() +
                          " needs --at SECONDS after it");
    // Searches the raw arguments because an option set to its default, such as --window 1280x720,
    // cannot be told apart in Options. Requiring the whole name or the name plus "=" keeps a
    // longer option that begins alike from matching.
    const auto given = [&](const std::string& name) {
        for (const auto& a : args)
            if (a == name || a.rfind(name + "=", 0) == 0) return true;
        return false;
    };
    if (o.headless)
        for (const char* name : {"--screenshot", "--window", "--fullscreen", "--record"})
            if (given(name))
                throw OptionError(std::string(name) + " needs the window; it does not go with --headless");
    // An empty string can mean "not given" for the scene, script and record names, because the
    // loop refuses those options with an empty value.
    if (!o.author_operations.empty() && o.arrange.empty())
        throw OptionError("--author names an operation of --arrange SCENE; give the scene too");
    if (!o.arrange.empty())
        for (const char* name :
             {"--script", "--autoplay", "--level", "--screenshot", "--record", "--check-scenes"})
            if (given(name)) throw OptionError(std::string(name) + " does not go with --arrange");
    if (o.autoplay && !o.script.empty())
        throw OptionError("--autoplay plays by itself; it does not go with --script");
    if (!o.record.empty() && !o.screenshots.empty())
        throw OptionError("--record writes down a played session; it does not go with --screenshot");
    if (!o.record.empty() && !o.script.empty())
        throw OptionError("--record writes down a played session; it does not go with --script");
}

} // namespace

Options parse_options(const std::vector<std::string>& args) {
    // A repeated option overwrites its earlier value, except --author and --screenshot, which
    // append in the order given.
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inline_value;
        // Only the first "=" splits, so --author=UpdateLinearVector=1,2,3 keeps
        // "UpdateLinearVector=1,2,3" as its value. A name without the leading dashes is left
        // whole.
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inline_value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        // Without an inline value this advances the loop's own index, so a branch must call it at
        // most once. The next argument is taken whatever it looks like, which lets "--seconds -1"
        // reach the range check and its clearer message.
        const auto value = [&]() -> std::string {
            if (inline_value) return *inline_value;
            if (i + 1 >= args.size()) throw OptionError(name + " needs a value");
            return args[++i];
        };
        // Without this check, --headless=no would turn headless on.
        const auto flag = [&] {
            if (inline_value) throw OptionError(name + " takes no value");
        };

        if (name == "--help" || name == "-h") {
            flag();
            o.help = true;
        } else if (name == "--headless") {
            flag();
            o.headless = true;
        } else if (name == "--autoplay") {
            // Looks at the inline value alone and never calls value(), so in "--autoplay fail" the
            // second word is a separate argument and is refused as unknown.
            if (inline_value && *inline_value != "fail")
                throw OptionError("--autoplay takes no value, or =fail to play to lose, not \"" +
                                  *inline_value + "\"");
            o.autoplay = true;
            // Past the check above, an inline value can only be "fail", so its presence is enough.
            o.autoplay_to_fail = inline_value.has_value();
        } else if (name == "--level") {
            const std::string text = value();
            // Exactly one character is allowed, so "04" and "+1" are refused and the subtraction
            // below yields 0 to 4.
            if (text.size() != 1 || text[0] < '0' || text[0] > '4')
                throw OptionError("--level takes a level from 0 to 4, not \"" + text + "\"");
            o.level = text[0] - '0';
        } else if (name == "--trace") {
            flag();
            o.trace = true;
        } else if (name == "--trace-store") {
            flag();
            o.trace_store = true;
        } else if (name == "--check-scenes") {
            flag();
            o.check_scenes = true;
        } else if (name == "--arrange") {
            o.arrange = value();
            if (o.arrange.empty()) throw OptionError("--arrange needs a scene name");
        } else if (name == "--author") {
            // Which operations there are is the arranger's to say: the program checks them before it runs.
            o.author_operations.push_back(value());
        } else if (name == "--script") {
            o.script = value();
            if (o.script.empty()) throw OptionError("--script needs a file name");
        } else if (name == "--store") {
            o.store = value();
            if (o.store.empty()) throw OptionError("--store needs a file name or \"memory\"");
        } else if (name == "--dt") {
            o.dt = parse_dt(value());
        } else if (name == "--seed") {
            o.seed = parse_seed(value());
        } else if (name == "--assets") {
            o.assets = value();
            if (o.assets.empty()) throw OptionError("--assets needs a folder");
        } else if (name == "--seconds") {
            o.seconds = parse_duration(value());
        } else if (name == "--window") {
            parse_window(value(), o);
        } else if (name == "--fullscreen") {
            flag();
            o.fullscreen = true;
        } else if (name == "--screenshot") {
            const std::string file = value();
            if (file.empty()) throw OptionError("--screenshot needs a file name");
            // Checked before adding, because parse_at() and the final check look only at the last
            // entry and would miss an untimed one behind it.
            if (!o.screenshots.empty() && o.screenshots.back().at < 0.0)
                throw OptionError("--screenshot " + o.screenshots.back().file.string() +
                                  " needs --at SECONDS after it");
            // The -1 cannot be mistaken for a real time, since parse_at() refuses negative ones.
            o.screenshots.push_back({file, -1.0});
        } else if (name == "--at") {
            parse_at(value(), o);
        } else if (name == "--record") {
            o.record = value();
            if (o.record.empty()) throw OptionError("--record needs a file name");
        } else {
            // Quotes the argument as typed, including any "=value" already cut from name. The
            // index still points at it because value() was not called.
            throw OptionError("unknown option \"" + args[i] + "\"");
        }
    }
    check_combinations(o, args);
    return o;
}

// The ranges and defaults are repeated here by hand, so a changed limit, such as the levels 0 to
// 4, must be changed in this text too. Adjacent literals join into one string, and a line ends
// only where "\n" is written.
std::string usage() {
    return "usage: sports_game [options]\n"
           "  --headless          run without a window at a fixed frame time\n"
           "  --script FILE       run the scenario FILE (headless) and exit; with --screenshot, run it\n"
           "                      first\n"
           "  --window WxH        the window's size in pixels (default 1280x720)\n"
           "  --fullscreen        fill the screen\n"
           "  --screenshot FILE --at SECONDS\n"
           "                      write a PNG of the window at SECONDS of unscaled time (repeatable, in\n"
           "                      ascending time); runs offscreen at the fixed --dt, exits after the last\n"
           "  --record FILE       write the window session down as a scenario FILE that replays it\n"
           "  --store PATH        the progress file (default: the user's data folder); \"memory\" keeps "
           "nothing;\n"
           "                      a PATH holding anything but the game's progress or an empty file is\n"
           "                      refused and left as it is\n"
           "  --dt SECONDS        fixed frame time of headless runs and screenshots, from 0.0001 to 1\n"
           "                      (default 1/60)\n"
           "  --seed N            seed of the game's random numbers (default 1)\n"
           "  --assets DIR        the assets folder (default: the game's own)\n"
           "  --autoplay[=fail]   headless: the bot plays the game to pass (or to fail) and prints the "
           "result\n"
           "  --level N           store \"Level\" N (0 to 4) and start at the gameplay scene, not the "
           "splash\n"
           "  --trace             with --script or --autoplay: also print scene changes and log lines\n"
           "  --trace-store       print \"stored KEY = VALUE\" as each write to the progress store returns\n"
           "  --seconds S         headless without a script: how long to run (default 10)\n"
           "  --check-scenes      check every scene and template file, report every fault\n"
           "  --arrange SCENE     run the carousel layout of SCENE and save the arrangement into its file\n"
           "  --author OP         with --arrange: also run ResetItemRotation, LookAtRotation or\n"
           "                      UpdateLinearVector=X,Y,Z after the layout (repeatable, in order)\n"
           "  --help              show this text\n";
}

} // namespace app
