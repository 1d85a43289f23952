#pragma once

#include "engine/services/AdService.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {

class Log;

// The advertising service the game ships with: it never opens a connection. Every call becomes one
// readable line, written to the engine log as "ads: <line>" and kept in calls(); only the most recent
// lines are kept, as the log keeps its own, since every scene load makes calls and the service lasts
// the whole run. call_count() counts them all. Fetching is
// pretended: a request is reported loaded a moment later, a loaded rewarded video is ready until it
// is shown. The consent is whatever the game last told it. What a real service would put on screen
// is kept as a placeholder that the window shows, marked as an advertisement.
class OfflineAdService : public AdService {
public:
    static constexpr double kLoadSeconds = 0.5;
    static constexpr std::size_t kKeptCalls = 256;
    static constexpr double kInterstitialSeconds = 5.0;
    static constexpr double kRewardedSeconds = 3.0;
    inline static const std::string kReward = "50 coins";

    // What would cover the screen now: an interstitial or a rewarded video, with the time it ends.
    struct Placeholder {
        enum class Kind { Interstitial, RewardedVideo } kind;
        std::string ad_unit;
        double ends_at = 0.0;
    };

    explicit OfflineAdService(Log& log) : log_(log) {}

    // The most recent calls, oldest first, at most kKeptCalls of them.
    const std::deque<std::string>& calls() const { return calls_; }
    // Every call made, kept or not.
    std::uint64_t call_count() const { return call_count_; }

    void request_interstitial(const std::string& ad_unit, const std::string& keywords,
                              const std::string& user_data_keywords) override;

    void declare_consent_rules_apply() override;
    void grant_consent() override;
    void revoke_consent() override;

    void load_banner_adapters(const std::vector<std::string>& ad_units) override;
    void load_interstitial_adapters(const std::vector<std::string>& ad_units) override;
    void load_rewarded_video_adapters(const std::vector<std::string>& ad_units) override;

    void request_banner(const std::string& ad_unit, BannerPosition position, BannerSize max_size) override;
    void show_banner(const std::string& ad_unit, bool show) override;

    void request_rewarded_video(const std::string& ad_unit, const std::string& keywords, double latitude,
                                double longitude, const std::string& customer_id) override;
    void show_rewarded_video(const std::string& ad_unit, const std::string& custom_data) override;
    bool has_rewarded_video(const std::string& ad_unit) override;
    void select_reward(const std::string& ad_unit, const std::string& reward) override;

    bool can_collect_personal_info() override;
    ConsentStatus current_consent_status() override;
    bool should_show_consent_dialog() override;
    Applicability is_gdpr_applicable() override;

    // Only what the placeholders put on screen counts: a service that shows nothing covers nothing.
    bool covers_screen() const override { return placeholders_shown_ && placeholder_.has_value(); }
    bool banner_on_screen() const override { return placeholders_shown_ && !visible_banners_.empty(); }

    std::string name() const override { return "offline"; }
    void deliver_events(double unscaled_now) override;

    const std::set<std::string>& visible_banners() const { return visible_banners_; }
    const std::optional<Placeholder>& placeholder() const { return placeholder_; }
    // Seconds left of the placeholder at the last delivery, 0 when none.
    double placeholder_seconds_left() const;
    // The close button of an interstitial: it ends at once, as dismissed. A rewarded video cannot be
    // skipped.
    void close_placeholder();
    // Whether the placeholders go on screen: the window, its screenshots, recordings and the bot show
    // them; other headless runs keep them as state alone, so no panel covers what a test taps and no
    // ad holds its time.
    bool placeholders_shown() const { return placeholders_shown_; }
    void set_placeholders_shown(bool shown) { placeholders_shown_ = shown; }

private:
    struct Pending {
        enum class What { Loaded, Dismissed, Rewards } what;
        std::string ad_unit;
        double due = 0.0;
    };
    void record(const std::string& line);
    void after(double seconds, Pending::What what, const std::string& ad_unit);
    void deliver(const Pending& event);

    Log& log_;
    std::deque<std::string> calls_;
    std::uint64_t call_count_ = 0;
    std::set<std::string> ready_rewarded_;
    std::set<std::string> loading_rewarded_;
    std::set<std::string> loaded_interstitials_;
    std::set<std::string> visible_banners_;
    std::deque<Pending> pending_;
    std::optional<Placeholder> placeholder_;
    double now_ = 0.0; // the last delivery's time: requests are stamped from it
    bool placeholders_shown_ = false;
    ConsentStatus consent_ = ConsentStatus::Unknown;
    Applicability rules_apply_ = Applicability::Unknown;
};

} // namespace engine
