#pragma once
// The share screen ("分享"): a card with the user's head image, today's
// expected yearly rate and steps, two slogan lines and a share button that
// opens the share kit's sheet with a link to the service's result page for
// that user and day.
#include <memory>
#include <optional>
#include <string>

#include "core/service/VNResponse.h"
#include "core/widgets/VNCustomAlertView.h"
#include "core/widgets/VNPublicErrorView.h"
#include "core/widgets/VNViewController.h"
#include "platform/kits/ShareKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/controls/AlertController.h"

namespace strido {

class VNShareDataMoudle {
public:
    std::optional<std::string> headImageURLStr;
    std::string rateStr;   // today's rate, without "%"
    std::string stepsStr;  // today's steps
    std::string descriptionStr;
    std::string judgeStr;
};

class shareViewDelegate {
public:
    virtual ~shareViewDelegate() = default;
    virtual void shareBTNPress(ui::Button& button) { (void)button; }
};

// The card, drawn over the share background.
class VNShareView : public ui::View {
public:
    static constexpr const char* kShareButtonId = "share-button";

    static std::shared_ptr<VNShareView> initWithShareData(const VNShareDataMoudle& data);
    void drawRect(ui::GraphicsContext& ctx, const ui::Rect& rect) override;
    void shareBTNPress(ui::Button& button);
    void setIMGByURLtoImageVC(const std::optional<std::string>& url, const std::shared_ptr<ui::ImageView>& view);

    std::shared_ptr<ui::ImageView> headImageVC;
    std::shared_ptr<ui::Button> shareBTN;
    std::weak_ptr<shareViewDelegate> delegate;

    using ui::View::View;

private:
    void build(const VNShareDataMoudle& data);
};

class VNShareViewController : public VNViewController,
                              public VNCustomAlertViewDelegate,
                              public shareViewDelegate,
                              public ui::AlertViewDelegate {
public:
    static constexpr int kMediaTypeCode = 2;
    static constexpr int kArrowDirectionCode = 1;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void initView();
    void shareBTNPress(ui::Button& button) override;
    void alertViewDismissAutomaticFinshed() override;

    // What the share carries (after the data came).
    std::string shareLink() const;

    VNShareDataMoudle shareMoudle;
    std::string userId;
    std::string dateString;
    std::shared_ptr<VNShareView> shareView;
    std::shared_ptr<VNCustomAlertView> alertView;
    std::shared_ptr<VNPublicErrorView> errorView;

private:
    void shareResult(const platform::ShareKit::Result& result);
};

}  // namespace strido
