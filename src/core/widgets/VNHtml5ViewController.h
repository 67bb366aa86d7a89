#pragma once
// One web page of the application service shown inside the app, under the
// navigation bar. Only http and https addresses are opened; anything else
// shows the error view.
#include <memory>
#include <optional>
#include <string>

#include "core/widgets/VNViewController.h"
#include "platform/ui/controls/WebView.h"

namespace strido {

// A screen that shows a web page by address and title.
class WebPageScreen {
public:
    virtual ~WebPageScreen() = default;
    virtual void setWebUrl(const std::string& url) = 0;
    virtual void setPageTitle(const std::optional<std::string>& title) = 0;
};

class VNHtml5ViewController : public VNViewController, public WebPageScreen, public ui::WebViewDelegate {
public:
    static constexpr const char* kLoadFailedText = "网络或者服务器异常，请检查您的网络设置，或者稍后再试~";

    void setWebUrl(const std::string& url) override { webUrl_ = url; }
    void setPageTitle(const std::optional<std::string>& title) override { pageTitle_ = title; }
    const std::string& webUrl() const { return webUrl_; }
    const std::optional<std::string>& pageTitle() const { return pageTitle_; }
    std::shared_ptr<ui::WebView> h5WebView() const { return h5WebView_; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void webViewDidStartLoad(ui::WebView& webView) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void webViewDidFailLoadWithError(ui::WebView& webView, const ui::URLResponse& error) override;

private:
    void showErrorView();
    std::string webUrl_;
    std::optional<std::string> pageTitle_;
    std::shared_ptr<ui::WebView> h5WebView_;
};

}  // namespace strido
