#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Everything the game remembers between runs (coins, stars, unlocks) is a named 32-bit integer.
// Keys are case-sensitive and a key that was never set reads 0, so a first run needs no setup.
class Store {
public:
    virtual ~Store() = default;

    virtual std::int32_t get_int(const std::string& key) const = 0;
    virtual void set_int(const std::string& key, std::int32_t value) = 0;
    // Adds `delta` to the value of `key`, holds the sum to `low`..`high` (with a delta of 0 that
    // raises a value to at least `low`) and returns the result. The read and the write are one
    // step: a change another program makes in between is kept, and a value this run could not read
    // is never what the sum is made from. `low` above `high` is refused with EngineError.
    virtual std::int32_t add_int(const std::string& key, std::int32_t delta, std::int32_t low,
                                 std::int32_t high) = 0;
    virtual void clear() = 0;
    // Sorted by byte order, so diagnostics and scenario output stay the same from run to run.
    virtual std::vector<std::string> keys() const = 0;

    // The sets made while a Batch lives are saved together, in one commit, when the outermost batch
    // ends: a crash between a reward and its unlock then loses both or neither. Reads inside the
    // batch see its own sets. Batches nest.
    class Batch {
    public:
        explicit Batch(Store& store) : store_(store) { store_.begin_batch(); }
        ~Batch() { store_.end_batch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Store& store_;
    };

protected:
    // What add_int makes of `value`; checks the bounds.
    static std::int32_t added(std::int32_t value, std::int32_t delta, std::int32_t low, std::int32_t high);

    // A store that saves each set at once on its own has nothing to group.
    virtual void begin_batch() {}
    virtual void end_batch() {}
};

} // namespace engine
