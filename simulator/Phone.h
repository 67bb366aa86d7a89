// The simulated phone: device facts, data folder, time zone, service addresses (the in-process
// stand-in service when none are given), health-store steps and fingerprint answers.
#pragma once

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Runner.h"

namespace sim {

struct PhoneOptions {
    std::string dataDir;                 // the phone's data folder
    double screenWidth = 375, screenHeight = 667, scale = 2;
    std::string systemVersion = "9.3";
    std::string timeZone = "Asia/Shanghai";
    std::optional<long> steps;           // today's steps in the health store at start
    std::string fingerprint = "enrolled";  // enrolled | not-enrolled | no-passcode | none
    std::vector<std::string> fingerprintAnswers;  // ok | fail | cancel | fallback | system-cancel, in order
    std::string appServiceURL;           // empty: the stand-in's
    std::string accountServiceURL;       // empty: the stand-in's
    bool standin = true;                 // start the stand-in when an address is missing
    std::string standinRequestLog;       // the stand-in writes its request log here (empty: none)
    // When the phone's clock and the stand-in's start, "YYYY-MM-DDTHH:MM" in timeZone
    // (empty: now). Plays that start at the same time see the same dates.
    std::string startTime;
};

// "375x667" -> width and height; false when malformed or out of reason.
bool parseScreenSize(const std::string& text, double* width, double* height);
// "2026-03-02T10:00" -> the calendar fields (no time zone yet); false unless it is a real
// date and time of the years 2000 to 2099 written so.
bool parseStartTime(const std::string& text, std::tm* out);

class Phone {
public:
    Phone();
    ~Phone();
    Phone(const Phone&) = delete;
    Phone& operator=(const Phone&) = delete;

    // Applies the options to the platform (clock virtual from now on); false with *why on failure.
    bool start(const PhoneOptions& options, std::string* why);
    void stop();
    // Why the stand-in service did not get ready (empty when it did or was
    // not started); waits until it is either.
    std::string standinFailure();

    // Hooks for the script runner: the health store's steps and the fingerprint reader's answers.
    PhoneHooks hooks();
    bool setSteps(long steps, std::string* why);
    bool addHandEnteredSteps(long steps, std::string* why);
    bool setPastSteps(long days, long steps, std::string* why);
    double secondsToMidnight() const;
    bool answerFingerprint(const std::string& answer, std::string* why);
    // Answers the share kit's sheet (and closes it when it is shown).
    bool answerShare(const std::string& answer, std::string* why);

    // The stand-in's base address, when it was started.
    const std::string& standinURL() const { return standinURL_; }

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    std::string standinURL_;
};

}  // namespace sim
