// Runs a fuzz target over its corpus and then over seeded mutations of it, for a fixed count. Each
// input is written to the crash folder before it runs and removed once every input came back, so a
// crash or a sanitizer report leaves the input that caused it behind, ready to replay.
//
//   fuzz_driver TARGET CORPUS_DIR COUNT SEED CRASH_DIR
#include "tests/fuzz/FuzzTargets.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::string;
using Target = int (*)(const std::uint8_t*, std::size_t);

// Pieces worth dropping into either kind of input: the shapes the loader and runner read, and the
// values that have hurt before (huge numbers, deep nesting, wrapping integers).
const std::vector<std::string> kDictionary = {
    "{",
    "}",
    "[",
    "]",
    ",",
    ":",
    "\"",
    "\n",
    " ",
    "null",
    "true",
    "false",
    "0",
    "-1",
    "1e400",
    "-1e400",
    "4294967301",
    "2147483648",
    "-2147483649",
    "1e-30",
    "NaN",
    "\"objects\": [",
    "\"children\": [",
    "\"components\": [",
    "{\"type\": \"",
    "\"template\": \"",
    "\"name\": \"",
    "\"transform\": {",
    "\"position\": [",
    "\"materials\": {",
    "\"mesh\": 99",
    "\"target\": \"/",
    "\"op\": \"SetActive\"",
    "store set coins ",
    "store clear",
    "load Gameplay",
    "load Main_Menu",
    "load Boot",
    "frames 2",
    "advance 0.5",
    "tap /",
    "press /",
    "release /",
    "call ",
    "set ",
    "key Left",
    "axis Horizontal 1",
    "pointer down",
    "pointer up",
    "print scene",
    "print log",
    "print field ",
    "print children /",
    "expect ",
    " == ",
    "Game_Manager.",
    "Ui_Manager.",
    "[0]",
    "[99]",
    "[-1]",
    "/HUD/Canvas",
};

class Mutator {
public:
    Mutator(std::uint64_t seed, const std::vector<Bytes>& corpus) : rng_(seed), corpus_(corpus) {}

    Bytes next() {
        Bytes b = corpus_.empty() ? Bytes() : corpus_[pick(corpus_.size())];
        const std::size_t steps = 1 + pick(4);
        for (std::size_t i = 0; i < steps; ++i)
            mutate(b);
        return b;
    }

private:
    std::size_t pick(std::size_t n) {
        return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
    }

    void mutate(Bytes& b) {
        const std::size_t at = pick(b.size() + 1);
        switch (pick(6)) {
        case 0: // flip a byte
            if (!b.empty()) b[pick(b.size())] ^= static_cast<char>(1u << pick(8));
            break;
        case 1: // a random byte
            b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), static_cast<char>(pick(256)));
            break;
        case 2: { // cut a range
            const std::size_t len = std::min(b.size() - std::min(at, b.size()), 1 + pick(16));
            b.erase(std::min(at, b.size()), len);
            break;
        }
        case 3: { // repeat a range, which nests brackets deeper
            if (b.empty()) break;
            const std::size_t from = pick(b.size());
            const std::size_t len = std::min(b.size() - from, 1 + pick(32));
            const Bytes piece = b.substr(from, len);
            for (std::size_t n = 1 + pick(8); n > 0; --n)
                b.insert(at, piece);
            break;
        }
        case 4: // a dictionary piece
            b.insert(at, kDictionary[pick(kDictionary.size())]);
            break;
        default: { // splice in part of another corpus entry
            if (corpus_.empty()) break;
            const Bytes& other = corpus_[pick(corpus_.size())];
            const std::size_t from = pick(other.size() + 1);
            b.insert(at, other.substr(from, pick(256)));
            break;
        }
        }
        // Inputs stay small enough that a slow one is a fault, not the size.
        if (b.size() > 65536) b.resize(65536);
    }

    std::mt19937_64 rng_;
    const std::vector<Bytes>& corpus_;
};

Bytes read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::filesystem::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(b.data(), static_cast<std::streamsize>(b.size()));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::cerr << "usage: fuzz_driver scene_file|scenario CORPUS_DIR COUNT SEED CRASH_DIR\n";
        return 2;
    }
    const std::string name = argv[1];
    const Target target = name == "scene_file" ? &fuzz::scene_file
                          : name == "scenario" ? &fuzz::scenario
                                               : nullptr;
    if (!target) {
        std::cerr << "fuzz_driver: unknown target " << name << '\n';
        return 2;
    }
    const long count = std::stol(argv[3]);
    const std::uint64_t seed = std::stoull(argv[4]);
    const std::filesystem::path crash_dir = argv[5];
    std::filesystem::create_directories(crash_dir);
    const std::filesystem::path current = crash_dir / (name + "-input");

    std::vector<Bytes> corpus;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(argv[2]))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files)
        corpus.push_back(read_file(f));
    if (corpus.empty()) {
        std::cerr << "fuzz_driver: no corpus in " << argv[2] << '\n';
        return 2;
    }

    auto run = [&](const Bytes& input) {
        write_file(current, input);
        target(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    };
    for (const auto& input : corpus)
        run(input);
    Mutator mutator(seed, corpus);
    for (long i = 0; i < count; ++i)
        run(mutator.next());
    std::filesystem::remove(current);
    std::cout << "fuzz " << name << ": " << corpus.size() << " corpus inputs and " << count
              << " mutations (seed " << seed << ") came back\n";
    return 0;
}
