#include "StandinClient.h"

#include <openssl/evp.h>

#include <random>

#include "Crypto.h"
#include "core/util/AppSettings.h"

namespace standintest {

namespace {
std::string md5(const std::string& s) { return standin::crypto::md5Hex(s); }
}  // namespace

httplib::Headers Client::headers(const std::string& target) {
    std::string tsp = "1700000000000";
    static std::mt19937 rng(7);
    std::string rid;
    for (int i = 0; i < 32; ++i) rid += std::to_string(rng() % 100);
    std::string last = target.substr(target.rfind('/') + 1);
    httplib::Headers h = {{"sessionKey", core::AppSettings::current().sessionKey},
                          {"channel", "iOS"},
                          {"uuId", uuid},
                          {"vnTicket", ticket},
                          {"VNTSP", tsp},
                          {"VNRID", rid}};
    if (sign)
        h.emplace("VNRVC", md5(core::AppSettings::current().signaturePrefix + "#" + last + "#" + tsp + "#" + rid + "#" + ticket));
    return h;
}

Answer Client::read(const httplib::Result& r) {
    Answer a;
    if (!r) return a;
    a.status = r->status;
    a.body = json::parse(r->body, nullptr, false);
    if (a.body.is_object() && a.body["access_token"].is_string()) ticket = a.body["access_token"];
    return a;
}

static std::string base(const std::string& path) {
    return (path.rfind("user/api/", 0) == 0 ? "/hadrixApp/" : "/stridoApp/") + path;
}

Answer Client::get(const std::string& path, const std::map<std::string, std::string>& query) {
    std::string target = base(path);
    char sep = '?';
    for (const auto& [k, v] : query) {
        target += sep + k + "=" + httplib::detail::encode_query_param(v);
        sep = '&';
    }
    return read(http_.Get(target.c_str(), headers(base(path))));
}

Answer Client::post(const std::string& path, const json& body) { return postRaw(path, body.dump()); }

Answer Client::postRaw(const std::string& path, const std::string& body) {
    return read(http_.Post(base(path).c_str(), headers(base(path)), body, "application/json; charset=utf-8"));
}

Answer Client::upload(const std::string& path, const std::string& jpeg) {
    httplib::MultipartFormDataItems items = {{"uploadFile", jpeg, "myHeadUrl.jpg", "image/jpeg"}};
    return read(http_.Post(base(path).c_str(), headers(base(path)), items));
}

standin::Options StandinTest::options() {
    standin::Options o;
    o.dev = true;
    o.pbkdf2Iterations = 1000;
    o.threads = 4;
    o.log = [](const std::string&) {};
    return o;
}

void StandinTest::SetUp() {
    PlatformTest::SetUp();
    std::string url = server.start(options());
    client = std::make_unique<Client>(server.port());
}

void StandinTest::TearDown() {
    client.reset();
    server.stop();
    PlatformTest::TearDown();
}

void StandinTest::registerUser(Client& c, const std::string& phone, const std::string& password) {
    ASSERT_EQ(c.get("user/api/getPhoneVerifyCode", {{"phone", phone}, {"len", "4"}, {"checkUser", "1"}}).code(), 0);
    auto code = server.lastSmsCode(phone);
    ASSERT_TRUE(code);
    std::string pw = standin::crypto::base64Encode(password);
    auto a = c.post("user/api/register", {{"phone", phone},
                                          {"verifyCode", *code},
                                          {"password", pw},
                                          {"confrimPassword", pw},
                                          {"signtype", "B"},
                                          {"agreement", 1},
                                          {"clientId", c.uuid}});
    ASSERT_EQ(a.code(), 0) << a.body.dump();
    ASSERT_FALSE(c.ticket.empty());
}

void StandinTest::login(Client& c, const std::string& phone, const std::string& password) {
    auto a = c.post("user/api/login", {{"phone", phone}, {"password", standin::crypto::base64Encode(password)}});
    ASSERT_EQ(a.code(), 0) << a.body.dump();
}

std::string StandinTest::payCipher(Client& c, const std::string& password) {
    auto key = c.get("user/api/getPwdKey");
    EXPECT_EQ(key.code(), 0);
    return standin::crypto::payCipher(password, key.content().get<std::string>(), core::AppSettings::current().desInitVector);
}

json StandinTest::stepRecord(const std::string& phone, long steps, const std::string& date) {
    std::string s = std::to_string(steps);
    return {{"steps", s}, {"date", date}, {"calorie", "1"},
            {"mac", md5(phone.substr(3, 4) + core::AppSettings::current().stepCheckFiller + s)}};
}

void StandinTest::fundedUser(Client& c, const std::string& phone, const std::string& amount) {
    registerUser(c, phone);
    auto cipher = payCipher(c, "135790");
    ASSERT_EQ(c.post("strido/security/trading/setPassword", {{"password", cipher}, {"confirmPwd", cipher}}).code(), 0);
    server.advanceClock(61);  // the card's code goes to the number that just registered
    json card = {{"phone", phone}, {"name", "张三"}, {"idNo", "11010519491231002X"}, {"cardNo", "6222020200112233445"}};
    ASSERT_EQ(c.post("strido/security/cash/getPhoneVerifyCode", card).code(), 0);
    card["verifyCode"] = *server.lastSmsCode(phone);
    ASSERT_EQ(c.post("strido/security/cash/bindBank", card).code(), 0);
    auto info = c.get("strido/security/cash/rechargeInfo");
    ASSERT_EQ(info.code(), 0);
    auto r = c.post("strido/security/cash/recharge",
                    {{"amt", amount}, {"pwd", payCipher(c, "135790")}, {"token", info.content()["token"]}});
    ASSERT_EQ(r.code(), 0) << r.body.dump();
}

}  // namespace standintest
