#pragma once
// Read access to the step counts, asked for at launch: at once when it was
// granted before, else after an alert that explains why. The step storage of
// the home screen takes this over through the shell's hook when it comes.
namespace strido {

inline constexpr const char* kStepSwitchTitle = "打开“步数”开关";
inline constexpr const char* kStepSwitchMessage = "请打开“步数”的读取开关";
inline constexpr const char* kStepSwitchPath = "步骤：健康-数据来源-Strido-打开步数读取开关";

void getPermissions();
void getStepReadAccess();

}  // namespace strido
