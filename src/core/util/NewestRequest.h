#pragma once
// Only the newest reply counts.
//
// Whoever may ask again before the last request is answered (a list pulled to
// refresh, a form sent twice, a query asked for by several callers) keeps one
// NewestRequest for that kind of request. Each request takes a ticket; its
// reply is applied only while the ticket is still among the newest. A reply
// to an older request is dropped and touches nothing: above all it never takes
// down a progress indicator, which the newer request keeps up and which goes
// when the last reply still waited for lands.
//
//   if (!requests_.waiting()) showProgress();   // one indicator for the lot
//   const auto ticket = requests_.replace();
//   send(..., [weak, ticket](const VNResponse& reply) {
//       auto self = weak.lock();
//       if (!self || !self->requests_.take(ticket)) return;  // an older request's
//       if (!self->requests_.waiting()) self->hideProgress();
//       ... apply the reply ...
//   });
//
// Tickets are never handed out twice, by any NewestRequest, so one kept per
// object in a map is not fooled by a later object at the same address.
// Not thread-safe: it is used on the main loop, or under its owner's lock.

#include <cstdint>

namespace strido {

class NewestRequest {
public:
    using Ticket = std::uint64_t;

    // A request that replaces every earlier one: their replies are dropped from now on.
    Ticket replace();
    // A request that goes with the newest ones (the next page of the same
    // list): its reply counts until a request replaces them all.
    Ticket join();
    // Every request so far is given up (a logout, a reset): no reply on its way counts.
    void dropAll();

    // The reply to `ticket` has come. True when it counts: its request is one
    // of the newest, and is no longer waited for. False for the reply to an
    // older request, which is to change nothing.
    bool take(Ticket ticket);
    // Whether a reply to `ticket` would count, without ending its request
    // (a request that answers more than once, or a follow-up of its reply).
    bool isNewest(Ticket ticket) const { return ticket != 0 && ticket == newest_; }
    // Whether a reply that counts is still to come.
    bool waiting() const { return waiting_ > 0; }

private:
    Ticket newest_ = 0;
    int waiting_ = 0;  // requests of the newest ticket not answered yet
};

}  // namespace strido
