#pragma once
// A table row's view: a content view holding the text label, the detail
// label and the image view of the cell's style, an accessory, background and
// selected-background views, and the selected / highlighted looks.

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ui {

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };

class TableViewCell : public View {
public:
    TableViewCell(TableViewCellStyle style, std::string reuseIdentifier);
    explicit TableViewCell(std::string reuseIdentifier = std::string())
        : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier)) {}

    TableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }

    // Made on first use; the detail label of a Default cell is made too, and laid out like Subtitle.
    View& contentView() { return *contentView_; }
    std::shared_ptr<View> contentViewPtr() const { return contentView_; }
    Label& textLabel();
    Label& detailTextLabel();
    ImageView& imageView();

    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type);
    ViewPtr accessoryView() const { return accessoryView_; }
    void setAccessoryView(const ViewPtr& view);

    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle s) { selectionStyle_ = s; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted, bool animated = false);

    ViewPtr backgroundView() const { return backgroundView_; }
    void setBackgroundView(const ViewPtr& view);
    ViewPtr selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(const ViewPtr& view);

    EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const EdgeInsets& inset) { separatorInset_ = inset; setNeedsLayout(); }

    // Called before the table hands the cell out again from its reuse queue.
    virtual void prepareForReuse();

    void layoutSubviews() override;
    void drawRect(GraphicsContext& ctx, const Rect& rect) override;
    std::string displayedText() const override;

private:
    friend class TableView;
    void setSeparator(TableViewCellSeparatorStyle style, Color color, const EdgeInsets& inset);
    void showSelection(bool animated);
    Rect accessoryRect() const;

    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    ViewPtr accessoryView_;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
    bool selected_ = false;
    bool highlighted_ = false;
    ViewPtr backgroundView_;
    ViewPtr selectedBackgroundView_;
    ViewPtr defaultSelectedBackground_;
    std::shared_ptr<View> separator_;
    EdgeInsets separatorInset_{0, 15, 0, 0};
};
using TableViewCellPtr = std::shared_ptr<TableViewCell>;

}  // namespace ui
