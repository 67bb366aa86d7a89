#pragma once
// The three invitation calls of the application service: inviting a friend,
// the page of friends already invited and the invitation totals. A plain
// class of class operations (not one of the service classes' family): each
// builds its parameters, always with the channel, leaves out a missing value's
// key, posts through the application-service client and hands the response to
// the block (when there is one) on the main loop.
#include <functional>
#include <optional>
#include <string>

#include "core/service/VNResponse.h"

namespace strido {

class VNInviteFriendService {
public:
    using ResponseBlock = std::function<void(const VNResponse&)>;
    static constexpr const char* kChannel = "STRIDO";
    static constexpr const char* kSendInvitationPath = "strido/invite/sendInvitation";
    static constexpr const char* kInvitedUsersPath = "strido/invite/acquireInvitedUsers";
    static constexpr const char* kInviteSumPath = "strido/invite/acquireInviteSum";

    // "mobile" and "name"; the reply carries only its code and text.
    static void inviteFriendWithPhoneNumpersonNameblock(const std::optional<std::string>& phoneNum,
                                                        const std::optional<std::string>& personName,
                                                        ResponseBlock block);
    // "pageNo", "pageSize", "refNo" (texts); the reply's "invitedUsers" and "refNo".
    static void checkAlreadyInviteFriendListWithPageNumpageSizerefNoblock(const std::optional<std::string>& pageNum,
                                                                         const std::optional<std::string>& pageSize,
                                                                         const std::optional<std::string>& refNo,
                                                                         ResponseBlock block);
    // No parameter of its own; the reply's "totalIncome" (fen) and "totalValidInvite".
    static void queryForInviteSumInformationBlock(ResponseBlock block);
};

}  // namespace strido
