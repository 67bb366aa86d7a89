/*
 * Maps the pay-password status codes to a route plus the easy-password flag they imply, and writes
 * that flag into the user record.
 */
#include "core/service/PayPasswordStatus.h"

#include "core/store/VNUserModel.h"

namespace strido::security {

PayPasswordStatus payPasswordStatus(int responseCode) {
    switch (responseCode) {
    case kStatusNotSet: return {PayPasswordRoute::OfferToSet, true};
    case kStatusWithLetters: return {PayPasswordRoute::Change, false};
    case kStatusDigitsOnly: return {PayPasswordRoute::Change, true};
    default: return {PayPasswordRoute::Failed, std::nullopt};
    }
}

void keepEasyPassword(bool isEasyPassword) {
    auto& record = VNUserModel::shareInstance();
    // An unchanged flag returns early, so the record is saved only when the value actually
    // changes.
    if (record.isEasyPassword() == isEasyPassword) return;
    record.setIsEasyPassword(isEasyPassword);
    VNUserModel::saveLoginUserInfo();
}

}  // namespace strido::security
