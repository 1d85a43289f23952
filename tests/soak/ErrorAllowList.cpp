#include "tests/soak/ErrorAllowList.h"

namespace soak {

bool error_expected(const std::string& /*line*/) {
    // Empty on purpose: random play through every scene has logged no error at all, so each one is a
    // fault to look at. An entry belongs here only for a refusal the game logs as an error by design,
    // with the reason beside it.
    return false;
}

} // namespace soak
