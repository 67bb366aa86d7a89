// The service's own web pages and pictures.

#include <cairo.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "Service.h"

namespace standin {

namespace {

// Each character is looked at once, so an "&" already in the input becomes "&amp;" without any
// double replacement of the other entities.
std::string escapeHtml(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

std::string html(const std::string& title, const std::string& body) {
    // Title and body are inserted as they are; callers escape any text taken from the request.
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
           "content=\"width=device-width\"><title>" +
           title + "</title></head><body><h1>" + title + "</h1>" + body + "</body></html>";
}

struct Page {
    const char* title;
    const char* body;
};

const std::map<std::string, Page>& pages() {
    // A function-local static, built once on first use.
    static const std::map<std::string, Page> p = {
        {"help", {"帮助", "<p>每天走路即可提高当日收益率：步数越多，年化收益率越高，15000步时达到最高。</p>"
                          "<p>收益按日计算，次日存入账户余额。</p>"}},
        {"activityPage", {"活动", "<p>邀请好友注册并绑卡，您可获得5.00元奖励；好友每日收益的10%也将返给您。</p>"}},
        {"friendRecommend", {"友情推荐", "<p>更多健康生活应用，敬请期待。</p>"}},
        {"regist/agreement", {"“Strido”理财用户服务协议", "<p>欢迎使用Strido。注册即表示您同意本协议的全部条款。</p>"}},
        {"recharge/agreement", {"Strido运动理财支付协议", "<p>转入资金仅可转出至您本人绑定的银行卡。</p>"}},
        {"inviteRule", {"规则说明", "<p>好友通过您的邀请注册并完成实名绑卡，您获得5.00元奖励。</p>"}},
        {"inviteRuleA", {"邀请规则", "<p>邀请越多，奖励越多。</p>"}},
        {"inviteRuleB", {"邀请好友", "<p>邀请好友一起走路赚钱。</p>"}},
    };
    return p;
}

cairo_status_t appendPng(void* closure, const unsigned char* data, unsigned int length) {
    // cairo calls this for each chunk of PNG data; the chunks are appended in order to the string
    // passed as closure.
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// A plain picture of our own: a vertical gradient with a pair of footprints
// (shapes only, so no font machinery is loaded).
std::string drawPicture(int w, int h, double r, double g, double b) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_pattern_t* pat = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(pat, 0, r, g, b);
    // The gradient fades from the given colour at the top to 30% of it at the bottom.
    cairo_pattern_add_color_stop_rgb(pat, 1, r * 0.3, g * 0.3, b * 0.3);
    cairo_set_source(cr, pat);
    cairo_paint(cr);
    cairo_pattern_destroy(pat);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    // The unit is a tenth of the shorter side; for 320 × 568 it is 32.
    const double u = std::min(w, h) / 10.0;
    for (int foot = 0; foot < 2; ++foot) {
        // The two feet sit diagonally about the centre: the first at (w/2 − u, h/2 + u), the
        // second at (w/2 + u, h/2 − u).
        double x = w / 2.0 + (foot ? u : -u), y = h / 2.0 + (foot ? -u : u);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // The unit circle is scaled into an ellipse with radii 0.8u and 1.4u. Restoring before
        // cairo_fill keeps the path as drawn but resets the transform for the next shapes.
        cairo_scale(cr, u * 0.8, u * 1.4);
        cairo_arc(cr, 0, 0, 1, 0, 2 * 3.141592653589793);
        cairo_restore(cr);
        cairo_fill(cr);
        for (int toe = 0; toe < 4; ++toe) {
            // The four toes start 0.6u left of the sole's centre, are 0.4u apart, sit 1.8u above
            // it and have radius 0.18u.
            cairo_arc(cr, x - u * 0.6 + toe * u * 0.4, y - u * 1.8, u * 0.18, 0, 2 * 3.141592653589793);
            cairo_fill(cr);
        }
    }
    // Only the drawing context is released here; the surface lives on until its PNG is written.
    cairo_destroy(cr);
    std::string png;
    cairo_surface_write_to_png_stream(s, appendPng, &png);
    cairo_surface_destroy(s);
    return png;
}

}  // namespace

std::optional<std::string> Assets::page(const std::string& name, const httplib::Request& req, Service& svc) {
    // shareResult is built for each request. Its step count stays 0 when the date does not parse
    // or no day row matches.
    if (name == "shareResult") {
        std::string user = req.get_param_value("user"), date = req.get_param_value("date");
        int64_t steps = 0;
        auto day = rules::parseDay(date);
        if (day)
            steps = svc.withDb([&](Db& db) {
                return db.scalar("SELECT d.steps FROM days d JOIN users u ON u.id = d.user_id WHERE u.share_id = ? AND d.day = ?",
                                 user, *day)
                    .value_or(0);
            });
        // The date comes from the request and is escaped; steps is an integer.
        return html("我的运动成绩", "<p>" + escapeHtml(date) + " 我走了 " + std::to_string(steps) +
                                        " 步，在Strido边走边赚钱！</p>");
    }
    auto it = pages().find(name);
    if (it == pages().end()) return std::nullopt;
    std::string body = it->second.body;
    if (auto search = req.get_param_value("search"); !search.empty())
        body = "<p>搜索：" + escapeHtml(search) + "</p>" + body;
    return html(it->second.title, body);
}

const std::string& Assets::picture(const std::string& name) {
    static std::once_flag once;
    static std::map<std::string, std::string> pics;
    // All pictures are drawn once, safely across threads, on the first call. After that the map is
    // only read, so the returned references stay valid.
    std::call_once(once, [] {
        pics["start-1.png"] = drawPicture(320, 568, 0.2, 0.6, 0.1);
        pics["start-2.png"] = drawPicture(375, 667, 0.2, 0.6, 0.1);
        pics["start-3.png"] = drawPicture(414, 736, 0.2, 0.6, 0.1);
        pics["ad-1.png"] = drawPicture(280, 360, 0.9, 0.5, 0.1);
        pics["head/default.png"] = drawPicture(100, 100, 0.4, 0.4, 0.4);
    });
    static const std::string none;
    auto it = pics.find(name);
    // An unknown name gets a reference to a static empty string rather than a missing result.
    return it == pics.end() ? none : it->second;
}

}  // namespace standin
