// The demo gallery of the toolkit's controls, shown when the app itself is not built in.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

namespace sim {

// A screen with a page of labels and buttons, a page of hand-drawn views and a page of our
// pictures, switched by the buttons "基础", "绘图" and "图片" at its bottom.
std::shared_ptr<ui::ViewController> makeGallery();

// The script the demo plays on the gallery.
std::string galleryDemoScript();

}  // namespace sim
