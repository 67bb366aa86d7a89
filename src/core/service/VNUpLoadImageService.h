#pragma once
// Application-service calls that fit no other service: the head image, the
// safety-guarantee data and the pop-up advertisement. All forward the reply.

#include <string>

#include "core/service/VNBaseService.h"

namespace strido {

class VNUpLoadImageService : public VNBaseService {
public:
    // Uploads JPEG data as the new head image; the reply's result is its URL.
    static void upLoadImageWithImagecallback(const std::string& jpegData, ResponseBlock block);
    static void safetyAssuranceCallback(ResponseBlock block);
    // The pop-up advertisement; the result carries the `advertisement` array.
    static void getNotificationImageCallback(ResponseBlock block);
};

}  // namespace strido
