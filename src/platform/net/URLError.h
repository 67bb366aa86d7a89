#pragma once
// Why a load failed, numbered as the phone numbers its URL errors. The app's
// texts are keyed on these numbers (the service layer reads -1009 and -1001
// as "no network"), so a value keeps its number for good.

namespace platform::net {

enum class URLError : int {
    None = 0,
    Unknown = -1,
    Cancelled = -999,                 // the client went away or stopped the load
    BadURL = -1000,
    TimedOut = -1001,                 // the whole load, or its connection, took too long
    UnsupportedURL = -1002,           // not http or https, or a method the client has no way to send
    CannotFindHost = -1003,
    CannotConnectToHost = -1004,      // refused or unreachable
    NetworkConnectionLost = -1005,    // the peer dropped the connection
    HTTPTooManyRedirects = -1007,
    ResourceUnavailable = -1008,      // not in the cache, and the cache alone was asked
    NotConnectedToInternet = -1009,   // the phone has no network
    BadServerResponse = -1011,        // a reply that is no HTTP, or a status outside 200-299
    CannotDecodeContentData = -1016,  // a content type the reader does not take
    CannotParseResponse = -1017,      // a body that is not what the reader expects
    InsecureConnection = -1022,       // plain http to a host that is not this machine
    DataLengthExceedsMaximum = -1103, // the body passed its size cap
    SecureConnectionFailed = -1200,
    ServerCertificateUntrusted = -1202,
};

inline constexpr int code(URLError error) { return static_cast<int>(error); }

}  // namespace platform::net
