#include "tests/soak/ErrorAllowList.h"

namespace soak {

bool error_expected(const std::string& /*line*/) {
    return false;
}

} // namespace soak
