#pragma once
// A row of the history list: the relative and calendar date at the left
// behind a dashed separator, then four columns (income, rate, steps,
// principal), each a title over its value. Also the dashed separator itself
// and the week header with its steps/income toggle, which nothing shows.
#include <array>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/TableViewCell.h"
#include "steps/HistoryModels.h"

namespace strido {

// A vertical dashed line (2 on, 5 off) drawn once into a picture of the view's size.
class deadLineView : public ui::ImageView {
public:
    static std::shared_ptr<deadLineView> initWithFrame(const ui::Rect& frame);
    using ui::ImageView::ImageView;
};

class VNHistoryTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "flag";
    static constexpr double kRowHeight = 70;

    static std::shared_ptr<VNHistoryTableViewCell> initWithStylereuseIdentifier(ui::TableViewCellStyle style,
                                                                              const std::string& reuseIdentifier);
    void setCellData(const VNHistoryCellModel& model);

    ui::Font tip_font = ui::Font::systemFont(9);
    ui::Font deatil_font = ui::Font::named("Eurostile", 12);
    ui::Font date_font = ui::Font::systemFont(11);
    ui::Color tip_color = ui::Color::rgb(204, 204, 204);
    ui::Color deatil_color = ui::Color::rgb(119, 211, 210);
    ui::Color last_color = ui::Color::rgb(102, 102, 102);
    double firstGridWidth = 55, right_distince = 15, tip_fontSize = 9, deatil_fontSize = 12;
    double width_control = 0;

    std::shared_ptr<ui::Label> tip_date_lable, deatil_date_lable;
    // Income, rate, steps, principal.
    std::array<std::shared_ptr<ui::Label>, 4> titleLables, valueLables;
    std::shared_ptr<deadLineView> lineView;

    using ui::TableViewCell::TableViewCell;

private:
    void build();
};

class VNHistoryButtonViewDelegate {
public:
    virtual ~VNHistoryButtonViewDelegate() = default;
    virtual void ButtonPressDown(int kind) { (void)kind; }
};

// The week header: a title, a value, and the income and steps buttons.
class VNHistoryButtonView : public ui::View {
public:
    static std::shared_ptr<VNHistoryButtonView> initWithFrame(const ui::Rect& frame);
    void refreshTitleandData(const std::string& title, const std::string& data) { (void)title; (void)data; }

    std::weak_ptr<VNHistoryButtonViewDelegate> delegate;
    std::shared_ptr<ui::Label> titleLable, valueLable;
    std::shared_ptr<ui::Button> rateButton, stepsButton;

    using ui::View::View;

private:
    void press(ui::Button& button);
};

}  // namespace strido
