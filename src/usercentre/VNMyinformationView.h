#pragma once
// Earlier forms of the profile that the app keeps but no screen opens: the
// profile as one form view (with its model and delegate), the welcome panel
// shown after a registration to create a head image and a nickname, and an
// empty settings screen.
#include <memory>
#include <string>

#include "core/widgets/VNBaseView.h"
#include "core/widgets/VNViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/TextField.h"

namespace strido {

struct VNMyInformationModel {
    std::string headImageURL;
    std::string nikeNameString;
    std::string phoneNumberString;
    std::string nameString;
    std::string IDtring;
    std::string bankCardDescString;
    int issueBank = 0;
    bool haveBankCard = false;
};

class informationViewDelegate {
public:
    virtual ~informationViewDelegate() = default;
    virtual void changeHeadImage() {}
    // 200: the mobile number's "修改"; 300: the bank card's.
    virtual void buttonPressDown(int tag) { (void)tag; }
    virtual void setNickNameString(const std::string& nickName) { (void)nickName; }
};

class VNMyinformationView : public VNBaseView {
public:
    static constexpr const char* kChangeTitle = "修改";
    static constexpr const char* kNameTooLongText = "您输入的名字长度超过了10位。";
    static constexpr const char* kDefaultNickName = "Stridoer";
    static constexpr const char* kBoundText = "已绑定";
    static constexpr const char* kUnboundText = "未绑定";
    static constexpr int kPhoneTag = 200;
    static constexpr int kCardTag = 300;

    static std::shared_ptr<VNMyinformationView> initWithFrameandModel(const ui::Rect& frame, const VNMyInformationModel& model);
    using VNBaseView::VNBaseView;

    std::weak_ptr<informationViewDelegate> delegate;
    std::shared_ptr<ui::ImageView> headImageView;
    std::shared_ptr<ui::TextField> nickNameField;
    std::shared_ptr<ui::Label> bankStateLabel;
    std::shared_ptr<ui::ImageView> bankIcon;

    // The nickname's "修改": the field becomes editable and takes the focus.
    void editNickName();
    bool textFieldShouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                                const std::string& string) override;
    void textFieldDidEndEditing(ui::TextField& textField) override;

private:
    void build(const VNMyInformationModel& model);
};

class upLoadHeadImageViewDelegate {
public:
    virtual ~upLoadHeadImageViewDelegate() = default;
    virtual void createHeadImage() {}
    virtual void skipWithNickName(const std::string& nickName) { (void)nickName; }
};

class VNUpLoadHeadImageView : public VNBaseView {
public:
    static constexpr const char* kRegisteredText = "恭喜您注册成功!";
    static constexpr const char* kTrialPrefix = "获得体验金";
    static constexpr const char* kTrialSuffix = "元，";
    static constexpr const char* kStoredText = "已存入您的Strido账户。";
    static constexpr const char* kCreateTitle = "点击创建头像";
    static constexpr const char* kOKTitle = "确定";
    static constexpr const char* kUploadedText = "恭喜您上传成功!";
    static constexpr const char* kNickPlaceholder = "请填写昵称";
    static constexpr const char* kNickReason = "为了方便查找，请填写昵称！";

    static std::shared_ptr<VNUpLoadHeadImageView> initWithFrameandAmount(const ui::Rect& frame, const std::string& amount);
    using VNBaseView::VNBaseView;

    std::weak_ptr<upLoadHeadImageViewDelegate> delegate;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::ImageView> avatarView;
    std::shared_ptr<ui::TextField> nickNameField;

    // After an upload: the new picture, the congratulation and the nickname field.
    void showUploadedImage(const ui::Image& image);

private:
    void build(const std::string& amount);
    void okPressed();
    std::shared_ptr<ui::View> panel_;
    std::shared_ptr<ui::Label> reasonLabel_;
};

// An empty screen with a green background.
class VNSettingViewController : public VNViewController {
public:
    void viewDidLoad() override;
};

}  // namespace strido
