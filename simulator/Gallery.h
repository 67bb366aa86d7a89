// The demo gallery of the toolkit's controls, shown when the app itself is not built in.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

namespace sim {

// A screen with pages of labels and buttons, a form, a list, hand-drawn views and our pictures,
// switched by the buttons "基础", "表单", "列表", "绘图" and "图片" at its bottom.
std::shared_ptr<ui::ViewController> makeGallery();

// A typical full screen: a bar with a title over a table of ten rows, each with a picture, a
// Chinese title, a detail and an amount. Used by the gallery and the rendering benchmark.
std::shared_ptr<ui::ViewController> makeTableScreen();

// The script the demo plays on the gallery.
std::string galleryDemoScript();

}  // namespace sim
