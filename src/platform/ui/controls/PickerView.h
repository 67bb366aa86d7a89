#pragma once
// A picker: one or more wheels (components) of titled rows with the chosen
// row of each in the middle band. A drag turns a wheel by whole rows and a tap
// on a row above or below the band picks it; both tell the delegate.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Gesture.h"
#include "platform/ui/View.h"

namespace ui {

class PickerView;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponentsInPickerView(PickerView& pickerView) { (void)pickerView; return 1; }
    virtual int pickerViewNumberOfRowsInComponent(PickerView& pickerView, int component) {
        (void)pickerView; (void)component;
        return 0;
    }
};

class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual std::string pickerViewTitleForRowForComponent(PickerView& pickerView, int row, int component) {
        (void)pickerView; (void)row; (void)component;
        return {};
    }
    virtual double pickerViewRowHeightForComponent(PickerView& pickerView, int component) {
        (void)pickerView; (void)component;
        return 32;
    }
    virtual void pickerViewDidSelectRowInComponent(PickerView& pickerView, int row, int component) {
        (void)pickerView; (void)row; (void)component;
    }
};

class PickerView : public View {
public:
    PickerView();
    explicit PickerView(const Rect& frame);

    std::shared_ptr<PickerViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<PickerViewDataSource> d) { dataSource_ = std::move(d); reloadAllComponents(); }
    std::shared_ptr<PickerViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PickerViewDelegate> d) { delegate_ = std::move(d); reloadAllComponents(); }
    bool showsSelectionIndicator() const { return showsSelectionIndicator_; }
    void setShowsSelectionIndicator(bool on) { showsSelectionIndicator_ = on; setNeedsDisplay(); }

    int numberOfComponents() const { return static_cast<int>(rows_.size()); }
    int numberOfRowsInComponent(int component) const;
    // Asks the data source again; selections are kept within the new row counts.
    void reloadAllComponents();
    void reloadComponent(int component);
    // Selects without telling the delegate, as the phone does.
    void selectRow(int row, int component, bool animated);
    // -1 when the component has no rows.
    int selectedRowInComponent(int component) const;
    std::string titleForRow(int row, int component);

    // A user's pick: selects and tells the delegate.
    void pickRow(int row, int component);

    void drawRect(GraphicsContext& ctx, const Rect& rect) override;
    std::string displayedText() const override;

    // A picker keeps the touches that reach it, as the phone's wheels do: they
    // do not go on up the responder chain to the screen beneath.
    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;

private:
    void setup();
    int componentAtX(double x) const;
    double rowHeight(int component);
    void handlePan(PanGestureRecognizer& pan);
    void handleTap(GestureRecognizer& tap);

    std::weak_ptr<PickerViewDataSource> dataSource_;
    std::weak_ptr<PickerViewDelegate> delegate_;
    bool showsSelectionIndicator_ = false;
    std::vector<int> rows_;
    std::vector<int> selected_;
    int panComponent_ = 0;
    int panStartRow_ = 0;
};
using PickerViewPtr = std::shared_ptr<PickerView>;

}  // namespace ui
