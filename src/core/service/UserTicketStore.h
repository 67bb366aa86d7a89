#pragma once
// The tickets of the user record: the record's access ticket, replaced by a
// reply's ticket only while the user is logged in (the record is saved later,
// by whoever saves it next); its push registration id and device id.

#include <memory>

#include "core/service/TicketStore.h"

namespace strido {

class UserTicketStore : public TicketStore {
public:
    static std::shared_ptr<UserTicketStore> shared();

    std::string current() const override;
    void replace(const std::string& ticket) override;
    std::string registrationID() const override;
    std::string deviceID() const override;
};

}  // namespace strido
