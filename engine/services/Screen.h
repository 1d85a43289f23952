#pragma once

namespace engine {

// The device screen as the game sees it.
class Screen {
public:
    static constexpr int kNeverSleep = -1;
    int sleep_timeout() const { return sleep_timeout_; }
    // The windowed frontend keeps the screensaver off while this is kNeverSleep.
    void set_sleep_timeout(int seconds) { sleep_timeout_ = seconds; }

private:
    int sleep_timeout_ = 0;
};

} // namespace engine
