#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

// SDL unloads the GL libraries when its video goes down, and Mesa then unloads its driver. Whatever
// the driver still held then looks leaked to LeakSanitizer, with stacks into code that is no longer
// mapped, so no suppression can name it. Pinning the driver for the life of the test process keeps
// that memory reachable, and leaves every leak of our own in view.
class KeepGlDriverLoaded : public testing::Environment {
public:
    void SetUp() override {
        for (const char* library :
             {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
              "/usr/lib/dri/swrast_dri.so"})
            // A machine without one of them simply does not pin it.
            dlopen(library, RTLD_NOW | RTLD_NODELETE);
    }
};

const testing::Environment* const kKeepGlDriverLoaded =
    testing::AddGlobalTestEnvironment(new KeepGlDriverLoaded);

} // namespace
