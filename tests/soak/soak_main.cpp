// The soak: seeded sessions of random play through every scene, each followed by a way back to the
// main menu through input alone. A session that cannot get back, an unexpected engine error, a
// sanitizer report or memory that keeps growing fails the run.
#include "app/program/Assets.h"
#include "engine/core/Format.h"
#include "tests/soak/ResidentMemory.h"
#include "tests/soak/SoakSession.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Filled by parse() and then only read. The defaults are what a run without arguments uses: 20
// sessions with seeds 1 to 20.
struct SoakOptions {
    int sessions = 20;
    std::uint64_t first_seed = 1;
    double max_random_seconds = 120.0;
    std::filesystem::path out = "soak";
    std::filesystem::path assets;
    bool expect_every_scene = false;
    bool quiet = false;
    bool strict = true; // a known soft-lock fails the run too, unless --allow-known
    bool keep = false;  // write every session's scenario, not only those that failed
};

// Only the printed report is cut to this many; the scenario file written for a failed session
// holds the whole recording.
constexpr std::size_t kLastInputs = 20;
// The scenes --expect-every-scene asks for. They are compared by exact name with what the sessions
// noted on each scene switch.
const char* const kScenes[] = {"Boot", "Main_Menu", "Character_Selection", "Gameplay"};
// Growth of resident memory from the end of the warm-up sessions to the last one that still counts as
// flat: allocator slack and cached pages, not a session's worth of scene each time.
constexpr double kFlatMegabytes = 4.0;

// Game time as a player reads it: a tenth of a second is plenty.
std::string seconds(double s) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(1) << s << " s";
    return out.str();
}

// Exits with 2, which sets a wrong call apart from a failed run, which ends in 1. As it never
// returns, number_arg can go on after it without a value to fall back on.
[[noreturn]] void usage_error(const std::string& what) {
    std::cerr
        << "soak_test: " << what << "\n"
        << "usage: soak_test [--sessions N] [--first-seed S] [--seconds MAX] [--out DIR] [--assets DIR]\n"
        << "                 [--expect-every-scene] [--strict|--allow-known] [--keep] [--quiet]\n";
    std::exit(2);
}

// Reads the value after the option at i and leaves i on that value, so the loop in parse() then
// steps to the next option. For "--sessions 5 --quiet", i goes from 0 to 1 here and to 2 in the
// loop.
long long number_arg(const std::vector<std::string>& args, std::size_t& i, long long min) {
    if (i + 1 >= args.size()) usage_error(args[i] + " needs a value");
    long long n = 0;
    try {
        std::size_t used = 0;
        n = std::stoll(args[i + 1], &used);
        // std::stoll stops quietly at the first character it cannot use: "5x" gives 5 with one of
        // two characters used. The throw sends that case to the same message as text that is no
        // number or one out of range.
        if (used != args[i + 1].size()) throw std::invalid_argument("trailing");
    } catch (const std::exception&) {
        usage_error(args[i] + " takes a whole number, not " + args[i + 1]);
    }
    if (n < min) usage_error(args[i] + " takes at least " + std::to_string(min));
    // Comes last because the messages above name the option through args[i].
    ++i;
    return n;
}

SoakOptions parse(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    SoakOptions o;
    // Later options override earlier ones, so "--strict --allow-known" ends up not strict. The
    // minimum of 6 for --seconds stays above the 5 s that run_session uses as its shortest random
    // phase. An --out or --assets with nothing after it fails its condition and ends as an unknown
    // option.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--sessions")
            o.sessions = static_cast<int>(number_arg(args, i, 1));
        else if (a == "--first-seed")
            o.first_seed = static_cast<std::uint64_t>(number_arg(args, i, 0));
        else if (a == "--seconds")
            o.max_random_seconds = static_cast<double>(number_arg(args, i, 6));
        else if (a == "--out" && i + 1 < args.size())
            o.out = args[++i];
        else if (a == "--assets" && i + 1 < args.size())
            o.assets = args[++i];
        else if (a == "--expect-every-scene")
            o.expect_every_scene = true;
        else if (a == "--strict")
            o.strict = true;
        else if (a == "--allow-known")
            o.strict = false;
        else if (a == "--keep")
            o.keep = true;
        else if (a == "--quiet")
            o.quiet = true;
        else
            usage_error("unknown option " + a);
    }
    return o;
}

// Prints all that is needed to replay one session. It reads the raw recording through last_inputs,
// so the caller must not remove that file before this returns.
void report_failure(const soak::SessionResult& r, const std::filesystem::path& scenario,
                    const std::filesystem::path& replay) {
    // KNOWN depends on the session alone, not on --allow-known: in a strict run such a session is
    // labelled KNOWN and still counted as failed.
    std::cout << (r.errors.empty() && !r.known_fault.empty() ? "KNOWN" : "FAIL") << " session seed " << r.seed
              << " (dt " << engine::format_number(r.dt) << ", window " << r.window_w << "x" << r.window_h
              << ", " << seconds(r.random_seconds) << " of random play)\n";
    if (!r.recovered)
        std::cout << "  soft-lock: still in \"" << r.stuck_in
                  << "\" after 30 s of recovery; clickable: " << r.clickable << "; time scale "
                  << engine::format_number(r.time_scale)
                  << "; recovery tapped: " << (r.recovery_taps.empty() ? "nothing" : r.recovery_taps) << '\n';
    if (!r.known_fault.empty()) std::cout << "  a known soft-lock: " << r.known_fault << '\n';
    for (const std::string& e : r.errors)
        std::cout << "  unexpected " << e << '\n';
    std::cout << "  replay: sports_game --headless --store memory --seed " << r.seed << " --dt "
              << engine::format_number(r.dt) << " --script " << replay.string() << "\n"
              << "  the last " << kLastInputs << " inputs:\n";
    std::cout << "    ---8<---\n";
    // The store setup is printed with the inputs, because it is not part of the recording.
    std::istringstream header(soak::replay_header(r));
    for (std::string line; std::getline(header, line);)
        std::cout << "    " << line << '\n';
    for (const std::string& line : soak::last_inputs(scenario, kLastInputs))
        std::cout << "    " << line << '\n';
    std::cout << "    ---8<---\n";
}

} // namespace

// Returns 0 when nothing failed, 1 when a session, a missing scene or memory growth did, and 2
// when the arguments or the setup stopped the run before its first session.
int main(int argc, char** argv) {
    const SoakOptions options = parse(argc, argv);
    const std::filesystem::path assets = app::find_assets(options.assets);
    std::vector<std::string> characters;
    try {
        std::filesystem::create_directories(options.out);
        // Read once, before any session, so that all of them draw from the same list.
        characters = soak::carousel_characters(assets);
    } catch (const std::exception& e) {
        std::cerr << "soak_test: " << e.what() << '\n';
        return 2;
    }

    std::set<std::string> seen;
    int failed = 0, known = 0, allowed_errors = 0;
    double recovery_total = 0.0, recovery_max = 0.0;
    std::vector<std::size_t> memory;
    for (int i = 0; i < options.sessions; ++i) {
        soak::SessionPlan plan;
        // Seeds are consecutive: a first seed of 100 and three sessions give 100, 101 and 102. Any
        // of them can be run alone with --first-seed and --sessions 1, and each gets files of its
        // own.
        plan.seed = options.first_seed + static_cast<std::uint64_t>(i);
        plan.assets = assets;
        plan.characters = characters;
        plan.max_random_seconds = options.max_random_seconds;
        plan.scenario = options.out / ("session_" + std::to_string(plan.seed) + ".recorded");
        // A crash ends the process before the summary: this line names the seed that caused it.
        if (!options.quiet) std::cout << "session seed " << plan.seed << std::flush;
        soak::SessionResult r;
        try {
            r = soak::run_session(plan);
        } catch (const std::exception& e) {
            // Only the harness throws out of a session (a scene that cannot load): the game's own
            // faults stay inside the engine's guard.
            std::cout << "\nFAIL session seed " << plan.seed << ": " << e.what() << '\n';
            return 1;
        }
        seen.insert(r.scenes_seen.begin(), r.scenes_seen.end());
        allowed_errors += r.allowed_errors;
        recovery_total += r.recovery_seconds;
        recovery_max = std::max(recovery_max, r.recovery_seconds);
        // Taken after run_session has returned and its world is gone, so what one session needs
        // while it plays is not mistaken for growth.
        memory.push_back(soak::resident_bytes());
        if (!options.quiet) {
            std::cout << ": " << seconds(r.random_seconds) << " through";
            for (const std::string& s : r.scenes_seen)
                std::cout << ' ' << s;
            std::cout << (r.store.empty() ? " (empty store)" : " (later store)") << ", back in "
                      << seconds(r.recovery_seconds) << '\n';
        }
        const std::filesystem::path replay =
            options.out / ("soak_" + std::to_string(plan.seed) + ".scenario");
        // Errors on the allow-list are counted but do not fail a session.
        const bool passed = r.recovered && r.errors.empty();
        if (!passed || options.keep) {
            // The header goes first, so that the store is set before the first recorded input. The
            // braces close the file before the report points to it.
            std::ofstream out(replay);
            out << soak::replay_header(r);
            std::ifstream recorded(plan.scenario);
            out << recorded.rdbuf();
        }
        if (passed) {
            std::filesystem::remove(plan.scenario);
            continue;
        }
        // --allow-known forgives only a pure soft-lock; a session that also logged an unexpected
        // error still fails.
        if (r.errors.empty() && !r.known_fault.empty() && !options.strict)
            ++known;
        else
            ++failed;
        report_failure(r, plan.scenario, replay);
        // The report above was the last reader of the raw recording; the replay file has a full
        // copy.
        std::filesystem::remove(plan.scenario);
    }

    std::cout << "soak: " << options.sessions << " sessions, " << failed << " failed, " << known
              << " stuck in a known soft-lock; scenes seen:";
    for (const std::string& s : seen)
        std::cout << ' ' << s;
    // parse() allows no fewer than one session, so the division is sound. Sessions that got stuck
    // are in the average with their full 30 s or so: times of 2, 4 and 30 s give 12.0 s on average
    // and 30.0 s at most.
    std::cout << "; recovery took " << seconds(recovery_total / options.sessions) << " on average, "
              << seconds(recovery_max) << " at most; " << allowed_errors << " expected errors\n";
    // Checked over all sessions together, since a single one need not visit every scene. Each
    // scene missed adds a failure of its own, after the summary has been printed.
    if (options.expect_every_scene)
        for (const char* scene : kScenes)
            if (!seen.count(scene)) {
                std::cout << "FAIL no session reached \"" << scene << "\"\n";
                ++failed;
            }

    // A first reading of 0 means memory cannot be read here, so the check is skipped. Otherwise
    // the baseline is the reading a quarter of the way in: index 5 of 20 sessions, which is the
    // sixth. With a single session it is also the last reading, and growth is 0.
    if (!memory.empty() && memory.front() > 0) {
        // The first sessions fill the allocator's pools; growth after them is what would keep on.
        const std::size_t warm = memory[std::min<std::size_t>(memory.size() - 1, memory.size() / 4)];
        // Converted before subtracting because the readings are unsigned: going from 100 MB to 98
        // MB must give -2, not wrap to a huge number.
        const double growth =
            (static_cast<double>(memory.back()) - static_cast<double>(warm)) / (1024.0 * 1024.0);
        std::cout << "resident memory: " << memory.front() / (1024 * 1024) << " MB after the first session, "
                  << warm / (1024 * 1024) << " MB after the warm-up, " << memory.back() / (1024 * 1024)
                  << " MB after the last\n";
        // Under AddressSanitizer the figures are still printed, but they cannot fail the run.
        if (!soak::kSanitized && growth > kFlatMegabytes) {
            std::cout << "FAIL resident memory grew by " << growth << " MB after the warm-up\n";
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}
