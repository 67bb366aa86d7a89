// TLS: a server whose certificate the system does not trust is refused.

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <thread>

#include <httplib.h>

#include "ServiceTestEnv.h"
#include "core/service/VNBaseHandle.h"

using namespace strido;

using namespace servicetest;

namespace {

// A self-signed certificate for 127.0.0.1 made on the spot.
struct SelfSigned {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    SelfSigned() {
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from an hour ago to an hour ahead, so the refusal can only come from the
        // certificate not being trusted, never from its dates.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        // Issuer equals subject and the signature uses the certificate's own key, which makes it
        // self-signed with no authority the system knows.
        X509_set_issuer_name(cert, name);
        X509_sign(cert, key, EVP_sha256());
    }
    ~SelfSigned() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

}  // namespace

TEST_F(ServiceTest, UntrustedServerCertificateIsRefused) {
    SelfSigned identity;
    httplib::SSLServer tls(identity.cert, identity.key);
    ASSERT_TRUE(tls.is_valid());
    int hits = 0;
    tls.Get(".*", [&](const httplib::Request&, httplib::Response& res) {
        // The count must stay zero: a refused handshake means no request ever reaches this
        // handler.
        ++hits;
        res.set_content(R"({"code":0})", "application/json");
    });
    // Any free loopback port, fed into the client's base URL below.
    const int port = tls.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { tls.listen_after_bind(); });
    while (!tls.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    auto& client = VNHttpsHandle::newInstance();
    client.setBaseURL("https://127.0.0.1:" + std::to_string(port) + "/stridoApp");
    Capture capture;
    client.callURLStringparameterscallback(0, "strido/common/getAd", nullptr, capture.block());
    const bool answered = await(capture);
    // Stopping and joining before any ASSERT keeps a failed assertion from destroying a joinable
    // thread, which would terminate the run.
    tls.stop();
    thread.join();
    ASSERT_TRUE(answered);
    EXPECT_EQ(capture.response().responseCode, -1202);
    EXPECT_EQ(capture.response().responseContent, "与服务器通讯失败，请稍候重试");
    EXPECT_EQ(hits, 0);
}
