/*
 * Builds and posts the three invitation requests: each public call puts its optional text values
 * into a fresh JSON object and passes it, with its path and block, to the shared post helper,
 * which adds the channel and sends it through a new client instance.
 */
#include "usercentre/VNInviteFriendService.h"

#include "core/service/ReplyValues.h"
#include "core/service/VNBaseHandle.h"

namespace strido {

namespace {

// The parameters arrive by value, so the channel key is added without touching the caller's
// object; a "channel" key already present is overwritten.
void post(const char* path, nlohmann::json parameters, VNInviteFriendService::ResponseBlock block) {
    parameters["channel"] = VNInviteFriendService::kChannel;
    VNHttpsHandle::newInstance().callURLStringparameterscallback(VNBaseHandle::kPOST, path, parameters, std::move(block));
}

}  // namespace

void VNInviteFriendService::inviteFriendWithPhoneNumpersonNameblock(const std::optional<std::string>& phoneNum,
                                                                    const std::optional<std::string>& personName,
                                                                    ResponseBlock block) {
    nlohmann::json parameters = nlohmann::json::object();
    net::putText(parameters, "mobile", phoneNum);
    net::putText(parameters, "name", personName);
    post(kSendInvitationPath, std::move(parameters), std::move(block));
}

void VNInviteFriendService::checkAlreadyInviteFriendListWithPageNumpageSizerefNoblock(
    const std::optional<std::string>& pageNum, const std::optional<std::string>& pageSize,
    const std::optional<std::string>& refNo, ResponseBlock block) {
    nlohmann::json parameters = nlohmann::json::object();
    net::putText(parameters, "pageNo", pageNum);
    net::putText(parameters, "pageSize", pageSize);
    net::putText(parameters, "refNo", refNo);
    post(kInvitedUsersPath, std::move(parameters), std::move(block));
}

void VNInviteFriendService::queryForInviteSumInformationBlock(ResponseBlock block) {
    // This call has no parameters of its own, so the posted body holds only the channel.
    post(kInviteSumPath, nlohmann::json::object(), std::move(block));
}

}  // namespace strido
