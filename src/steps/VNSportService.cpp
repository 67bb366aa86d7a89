/*
 * Sends the sport queries to the app service through callApp, handing the caller's block on. Both
 * rankings post to one path and differ only in the "type" value, and the history list adds a
 * timestamp only when one is given.
 */
#include "steps/VNSportService.h"

namespace strido {

void VNSportService::getRankingStepsDataCallback(ResponseBlock block) {
    callApp(VNBaseHandle::kPOST, "strido/sport/rank", {{"type", "0"}}, std::move(block));
}

void VNSportService::getRankingRateDataCallback(ResponseBlock block) {
    callApp(VNBaseHandle::kPOST, "strido/sport/rank", {{"type", "1"}}, std::move(block));
}

void VNSportService::getHistoryDataByCallback(const std::optional<std::string>& timestamp, ResponseBlock block) {
    // Stays null when no cursor is given; otherwise it becomes an object holding the timestamp.
    nlohmann::json parameters = nullptr;
    if (timestamp) parameters = {{"timestamp", *timestamp}};
    callApp(VNBaseHandle::kPOST, "strido/sport/list", parameters, std::move(block));
}

void VNSportService::getHistoryRateAndStepsCallback(ResponseBlock block) {
    callApp(VNBaseHandle::kGET, "strido/sport/totalStep", nullptr, std::move(block));
}

}  // namespace strido
