/*
 * Implements TicketStore over the user record singleton. Each getter reads the record at call time
 * and gives "" when the field is absent. replace writes a reply's ticket only while the user is
 * logged in and does not save the record. Also defines the three lazily created shared clients,
 * one on the app base URL and two on the account base URL, all using this one store.
 */
#include "core/service/UserTicketStore.h"

#include "core/service/VNBaseHandle.h"
#include "core/store/VNUserModel.h"
#include "core/util/AppSettings.h"

namespace strido {

std::shared_ptr<UserTicketStore> UserTicketStore::shared() {
    // One store, created on the first call, is shared by all three clients.
    static const auto store = std::make_shared<UserTicketStore>();
    return store;
}

std::string UserTicketStore::current() const { return VNUserModel::shareInstance().accessToken().value_or(""); }

void UserTicketStore::replace(const std::string& ticket) {
    auto& record = VNUserModel::shareInstance();
    // While logged out the reply's ticket is dropped and the record keeps its current value.
    if (record.isLogined()) record.setAccessToken(ticket);
}

std::string UserTicketStore::registrationID() const {
    return VNUserModel::shareInstance().rejistrationID().value_or("");
}

std::string UserTicketStore::deviceID() const { return VNUserModel::shareInstance().UUIDString().value_or(""); }

// The three shared clients of the app: made once on first use, never released,
// each sending the user record's tickets.
VNHttpsHandle& VNHttpsHandle::newInstance() {
    // The base URL is read once at first use; a later settings change does not move an existing
    // client.
    static VNHttpsHandle* instance = new VNHttpsHandle(AppSettings::current().appServiceBaseURL, UserTicketStore::shared());
    return *instance;
}

VNUserHandle& VNUserHandle::newInstance() {
    static VNUserHandle* instance =
        new VNUserHandle(AppSettings::current().accountServiceBaseURL, UserTicketStore::shared());
    return *instance;
}

VNSmsCodeHandle& VNSmsCodeHandle::newInstance() {
    static VNSmsCodeHandle* instance =
        new VNSmsCodeHandle(AppSettings::current().accountServiceBaseURL, UserTicketStore::shared());
    return *instance;
}

}  // namespace strido
