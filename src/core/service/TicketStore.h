#pragma once
// Where the service clients get the access ticket they send and put the one a
// reply brings, together with the two ids every request carries. The clients
// know nothing of the user record; the service layer hands them this.

#include <string>

namespace strido {

class TicketStore {
public:
    virtual ~TicketStore() = default;
    // The access ticket to send as "vnTicket" ("" when there is none).
    virtual std::string current() const = 0;
    // A reply's new ticket; the store decides whether to keep it.
    virtual void replace(const std::string& ticket) = 0;
    // The push registration id sent as "registrationID" ("" when there is none).
    virtual std::string registrationID() const = 0;
    // The device id sent as "uuId", read once when a client is made.
    virtual std::string deviceID() const = 0;
};

}  // namespace strido
