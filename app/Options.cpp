/*
 * Turns the command-line words into an Options, stopping at the first fault with an OptionError.
 * One loop accepts both `--name value` and `--name=value`, and number texts go on to small parsers
 * that also check the range. An option left out keeps the default from the Options struct; a value
 * option given twice keeps the last one.
 */
#include "app/Options.h"

#include "engine/reflect/Format.h"

#include <charconv>
#include <optional>

namespace app {

namespace {

float parse_seconds(const std::string& option, const std::string& text) {
    float value = 0.0f;
    if (!engine::parse_float(text, value))
        throw OptionError(option + " takes a number of seconds, not \"" + text + "\"");
    return value;
}

// A frame longer than a second would step physics and timers too coarsely to mean anything.
float parse_dt(const std::string& text) {
    const float dt = parse_seconds("--dt", text);
    if (dt <= 0.0f || dt > 1.0f) throw OptionError("--dt must be greater than 0 and at most 1, not " + text);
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
    // from_chars stops at the first character it cannot use without calling that an error, so the
    // end pointer is compared too: "12x" yields 12 but stops at the x. A minus sign fails for an
    // unsigned type, and 18446744073709551616 comes back as out of range.
    if (text.empty() || res.ec != std::errc() || res.ptr != end)
        throw OptionError("--seed takes a whole number from 0 to 18446744073709551615, not \"" + text + "\"");
    return value;
}

} // namespace

Options parse_options(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inline_value;
        // Splits at the first '=' only: `--store=a=b` becomes `--store` with the value `a=b`.
        // `-h=1` stays whole and ends as an unknown option.
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inline_value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        const auto value = [&]() -> std::string {
            // `--store=` gives a present but empty value, so the next argument is not taken
            // instead.
            if (inline_value) return *inline_value;
            if (i + 1 >= args.size()) throw OptionError(name + " needs a value");
            // Moves the loop's own index, so the value is not read again as an option; call this
            // once per option at most.
            return args[++i];
        };
        const auto flag = [&] {
            if (inline_value) throw OptionError(name + " takes no value");
        };

        if (name == "--help" || name == "-h") {
            flag();
            // Parsing goes on, so `--help --bogus` still ends in the unknown-option error.
            o.help = true;
        } else if (name == "--headless") {
            flag();
            o.headless = true;
        } else if (name == "--trace") {
            flag();
            o.trace = true;
        } else if (name == "--check-scenes") {
            flag();
            o.check_scenes = true;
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
            // find_assets() reads an empty path as "use the default", so an empty value is refused
            // here.
            if (o.assets.empty()) throw OptionError("--assets needs a folder");
        } else if (name == "--seconds") {
            o.seconds = parse_duration(value());
        } else {
            throw OptionError("unknown option \"" + args[i] + "\"");
        }
    }
    return o;
}

// The defaults are spelled out in this text, not read from Options, so a changed default must be
// changed here too.
std::string usage() {
    return "usage: sports_game [options]\n"
           "  --headless          run without a window at a fixed frame time\n"
           "  --script FILE       run the scenario FILE (headless) and exit\n"
           "  --store PATH        the progress file (default: the user's data folder); \"memory\" keeps "
           "nothing\n"
           "  --dt SECONDS        frame time, greater than 0 and at most 1 (default 1/60)\n"
           "  --seed N            seed of the game's random numbers (default 1)\n"
           "  --assets DIR        the assets folder (default: the game's own)\n"
           "  --trace             with --script: also print scene changes and log lines as they happen\n"
           "  --seconds S         headless without a script: how long to run (default 10)\n"
           "  --check-scenes      check every scene and template file, report every fault\n"
           "  --help              show this text\n";
}

} // namespace app
