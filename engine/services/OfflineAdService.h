#pragma once

#include "engine/services/AdService.h"

#include <set>
#include <string>
#include <vector>

namespace engine {

class Log;

// The advertising service the game ships with: it never opens a connection. Every call becomes one
// readable line, kept in calls() and written to the engine log as "ads: <line>". Fetching is
// pretended: a requested rewarded video is ready until it is shown. The consent is whatever the
// game last told it.
class OfflineAdService : public AdService {
public:
    explicit OfflineAdService(Log& log) : log_(log) {}

    const std::vector<std::string>& calls() const { return calls_; }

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

private:
    void record(const std::string& line);

    Log& log_;
    std::vector<std::string> calls_;
    std::set<std::string> ready_rewarded_;
    ConsentStatus consent_ = ConsentStatus::Unknown;
    Applicability rules_apply_ = Applicability::Unknown;
};

} // namespace engine
