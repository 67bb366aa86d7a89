#pragma once
// Fixture of the store tests: a fresh data folder and a plain shared record.

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "RecordSample.h"
#include "TestEnv.h"
#include "core/store/VNPublicStorage.h"
#include "core/store/VNUserModel.h"
#include "core/util/AppSettings.h"
#include "platform/Files.h"
#include "platform/Keychain.h"

// Readable failures: a record prints as its archive document plus the
// fields that the archive leaves out (next to the record, where the test
// framework looks for it).
namespace strido {
inline void PrintTo(const VNUserModel::Fields& f, std::ostream* os) {
    VNUserModel m(f);
    *os << m.encodeWithCoder().dump() << " password=" << f.password.value_or("<absent>")
        << " rejistrationID=" << f.rejistrationID.value_or("<absent>");
}
}  // namespace strido

using namespace strido;

class StoreTest : public testenv::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        VNUserModel::shareInstance().reset();
    }
    void TearDown() override {
        platform::files::testing::clearReadErrors();
        platform::Keychain::setWritesFail(false);
        VNUserModel::shareInstance().reset();
        PlatformTest::TearDown();
    }

    static VNUserModel& shared() { return VNUserModel::shareInstance(); }
    static std::string keychainGroup() { return strido::AppSettings::current().keychainAccessGroup(); }
    static std::string stateFile() { return VNPublicStorage::newInstance().stateFile(); }
    static std::string fileText(const std::string& path) {
        return platform::files::readFile(path).value_or("<missing>");
    }
    static mode_t modeOf(const std::string& path) {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return st.st_mode & 0777;
    }

    static VNUserModel::Fields fullRecord() { return storetest::fullRecord(); }
    // The copies of a file that were moved aside with the tag ("corrupt", "kept").
    static std::vector<std::string> asideCopies(const std::string& path, const std::string& tag = "corrupt") {
        std::vector<std::string> found;
        const auto file = std::filesystem::path(path);
        for (const auto& e : std::filesystem::directory_iterator(file.parent_path()))
            if (e.path().filename().string().starts_with(file.filename().string() + "." + tag + "-"))
                found.push_back(e.path().string());
        return found;
    }
    // What those copies hold, sorted.
    static std::vector<std::string> asideBytes(const std::string& path, const std::string& tag = "corrupt") {
        std::vector<std::string> bytes;
        for (const auto& copy : asideCopies(path, tag)) bytes.push_back(fileText(copy));
        std::sort(bytes.begin(), bytes.end());
        return bytes;
    }
};
