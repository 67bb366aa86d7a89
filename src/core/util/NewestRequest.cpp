#include "core/util/NewestRequest.h"

#include <atomic>

namespace strido {

namespace {

// Shared by every NewestRequest: no two requests anywhere get the same ticket.
std::atomic<NewestRequest::Ticket> g_lastTicket{0};

NewestRequest::Ticket freshTicket() { return ++g_lastTicket; }

}  // namespace

NewestRequest::Ticket NewestRequest::replace() {
    newest_ = freshTicket();
    waiting_ = 1;
    return newest_;
}

NewestRequest::Ticket NewestRequest::join() {
    if (newest_ == 0) newest_ = freshTicket();
    ++waiting_;
    return newest_;
}

void NewestRequest::dropAll() {
    newest_ = freshTicket();
    waiting_ = 0;
}

bool NewestRequest::take(Ticket ticket) {
    if (!isNewest(ticket)) return false;
    if (waiting_ > 0) --waiting_;
    return true;
}

}  // namespace strido
