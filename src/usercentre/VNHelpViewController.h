#pragma once
// The help and activity pages of the application service, full screen under
// the navigation bar, reloaded from the network on every opening. A link of
// the help index whose query holds "searchIndex" opens as a detail page of its
// own, so that back returns to the index.
#include <memory>
#include <optional>
#include <string>

#include "core/widgets/VNHtml5ViewController.h"
#include "core/widgets/VNViewController.h"
#include "platform/ui/controls/WebView.h"

namespace strido {

class VNHelpViewController : public VNViewController, public WebPageScreen, public ui::WebViewDelegate {
public:
    static constexpr double kTimeout = 5;
    static constexpr const char* kSearchIndexWord = "searchIndex";

    // The address as the opener composed it, not yet escaped; the title.
    void setWebUrl(const std::string& url) override { webUrl = url; }
    void setPageTitle(const std::optional<std::string>& title) override { pageTitle = title.value_or(""); }
    std::string webUrl;
    std::string pageTitle;
    std::shared_ptr<ui::WebView> helpWebView;
    // Set on each appearance until the first "searchIndex" link became a detail page.
    bool isFirstTimes = false;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void webViewDidStartLoad(ui::WebView& webView) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    bool webViewShouldStartLoadWithRequest(ui::WebView& webView, const ui::URLRequest& request,
                                           ui::WebViewNavigationType type) override;
    void webViewDidFailLoadWithError(ui::WebView& webView, const ui::URLResponse& error) override;
};

// One help article, opened from a link of the help index; served from the
// cache when it is there.
class VNHelpDetailViewController : public VNViewController, public ui::WebViewDelegate {
public:
    // The link's address, loaded as it is (already escaped).
    void setWebUrl(const std::string& url) { webUrl = url; }
    std::string webUrl;
    std::shared_ptr<ui::WebView> helpWebView;

    void viewDidLoad() override;
    void webViewDidStartLoad(ui::WebView& webView) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void webViewDidFailLoadWithError(ui::WebView& webView, const ui::URLResponse& error) override;
};

// The query of an address (after "?", before "#"), empty when it has none.
std::string queryOfURL(const std::string& url);

}  // namespace strido
