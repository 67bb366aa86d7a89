/*
 * Prints the chart view's current angle, angle value and springing flag on every tenth of 200
 * frames at sixty a second, first towards 4/12 of the scale and then towards 7.62/12, asserting
 * nothing.
 */
#include <gtest/gtest.h>
#include "TestEnv.h"
#include "steps/VNChartView.h"
#include "platform/ui/Animation.h"
#include "platform/RunLoop.h"
class T : public testenv::PlatformTest {};
TEST_F(T, Spring) {
  auto c = strido::VNChartView::initWithFrame(ui::Rect::make(0,0,375,375));
  c->setBaseValue(4.2f); c->setScaleEndAngle(325); c->setScaleStartAngle(35);
  c->setMaxYield(12); c->setPercentValue(4.0f/12);
  for (int i=0;i<200;i++){ advance(1.0/60); if (i%10==0) printf("%d %f %f %d\n", i, c->currentAngle(), c->angleValue(), c->isSpringing()); }
  c->setPercentValue(7.62f/12);
  for (int i=0;i<200;i++){ advance(1.0/60); if (i%10==0) printf("%d %f %f %d\n", i, c->currentAngle(), c->angleValue(), c->isSpringing()); }
}
