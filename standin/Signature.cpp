// The request signature: header VNRVC = MD5 of
// prefix#last part#VNTSP#VNRID#vnTicket, the prefix being the secret the app
// and the service share.

#include "Crypto.h"
#include "Service.h"

namespace standin {

bool signatureOk(const httplib::Request& req, const std::string& path, const std::string& prefix) {
    std::string given = req.get_header_value("VNRVC");
    if (given.empty()) return false;
    std::string last = path.substr(path.rfind('/') + 1);
    std::string tail = last, decoded = last;
    auto q = req.target.find('?');
    if (q != std::string::npos) {
        tail += req.target.substr(q);
        decoded += httplib::detail::decode_url(req.target.substr(q), false);
    }
    // The app signs the relative URL it was given, with any query string it
    // carried; parameters added to a GET after signing are not covered.
    for (const std::string& part : {tail, decoded, last}) {
        std::string text = prefix + "#" + part + "#" + req.get_header_value("VNTSP") + "#" +
                           req.get_header_value("VNRID") + "#" + req.get_header_value("vnTicket");
        if (crypto::sameText(crypto::md5Hex(text), given)) return true;
    }
    return false;
}

}  // namespace standin
