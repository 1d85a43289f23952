#pragma once

#include <string>
#include <vector>

namespace engine {

enum class BannerPosition { TopLeft, TopCenter, TopRight, Centered, BottomLeft, BottomCenter, BottomRight };

// The largest banner a request accepts, in device-independent pixels.
struct BannerSize {
    int width = 320;
    int height = 50;
};

enum class ConsentStatus { Unknown, Granted, Revoked };

// Whether the privacy rules for personalised ads (GDPR) apply to this player.
enum class Applicability { Unknown, Yes, No };

// What the service reports back, on the main thread: the ad controller keeps its bookkeeping from it.
class AdListener {
public:
    virtual ~AdListener() = default;
    virtual void ad_loaded(const std::string& /*ad_unit*/) {}
    virtual void ad_dismissed(const std::string& /*ad_unit*/) {}
    virtual void rewards_available(const std::string& /*ad_unit*/,
                                   const std::vector<std::string>& /*rewards*/) {}
};

// The advertising service as the game sees it: every call the game makes to it. The service fetches
// and shows in its own time; callers never wait for it and only the queries answer anything.
class AdService {
public:
    virtual ~AdService();

    virtual void request_interstitial(const std::string& ad_unit, const std::string& keywords,
                                      const std::string& user_data_keywords) = 0;

    virtual void declare_consent_rules_apply() = 0;
    virtual void grant_consent() = 0;
    virtual void revoke_consent() = 0;

    virtual void load_banner_adapters(const std::vector<std::string>& ad_units) = 0;
    virtual void load_interstitial_adapters(const std::vector<std::string>& ad_units) = 0;
    virtual void load_rewarded_video_adapters(const std::vector<std::string>& ad_units) = 0;

    virtual void request_banner(const std::string& ad_unit, BannerPosition position, BannerSize max_size) = 0;
    // true shows the unit's banner, false hides it.
    virtual void show_banner(const std::string& ad_unit, bool show) = 0;

    virtual void request_rewarded_video(const std::string& ad_unit, const std::string& keywords,
                                        double latitude, double longitude,
                                        const std::string& customer_id) = 0;
    // An empty custom data text means none.
    virtual void show_rewarded_video(const std::string& ad_unit, const std::string& custom_data) = 0;
    virtual bool has_rewarded_video(const std::string& ad_unit) = 0;
    virtual void select_reward(const std::string& ad_unit, const std::string& reward) = 0;

    // The consent as the service holds it.
    virtual bool can_collect_personal_info() = 0;
    virtual ConsentStatus current_consent_status() = 0;
    virtual bool should_show_consent_dialog() = 0;
    virtual Applicability is_gdpr_applicable() = 0;

    // What the service has on the player's screen now: a full-screen ad (an interstitial or a
    // rewarded video), which holds the game's time and takes every tap, and a banner, whose strip at
    // the top of the screen the game keeps clear.
    virtual bool covers_screen() const = 0;
    virtual bool banner_on_screen() const = 0;

    // The service's name, as the rewarded requests' keywords carry it.
    virtual std::string name() const = 0;

    // Listeners hear what the service reports; a listener removes itself before it goes.
    void add_listener(AdListener& listener);
    void remove_listener(AdListener& listener);
    // Hands what has happened by `unscaled_now` (seconds) to the listeners, in the order it happened.
    // The service never calls back from elsewhere: the engine asks once a frame, on the main thread.
    virtual void deliver_events(double unscaled_now) = 0;

protected:
    const std::vector<AdListener*>& listeners() const { return listeners_; }

private:
    std::vector<AdListener*> listeners_;
};

// Lower-case words for log lines: "top centre", "granted", "unknown".
std::string describe(BannerPosition position);
std::string describe(ConsentStatus status);
std::string describe(Applicability applicability);

} // namespace engine
