// The part of a launch that first reads the stores, as a process of its own
// that a test can kill at any step: the record is read (its device id from
// the keychain, which is mended first when it holds items of the wrong kind)
// and saved again.
//   store_launch_child DATA-FOLDER

#include "core/store/VNUserModel.h"
#include "platform/RunLoop.h"
#include "platform/Sandbox.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    platform::Sandbox::setRoot(argv[1]);
    platform::RunLoop::main().bindToCurrentThread();
    strido::VNUserModel::loadLoginUserInfo();
    strido::VNUserModel::saveLoginUserInfo();
    return 0;
}
