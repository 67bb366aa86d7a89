/*
 * Turns a simulator script's text into a Script of phone options and steps, and provides the
 * checks on numbers, answers, shot names and points that the parser and its callers share.
 * parseScript reads the text line by line: it trims each line, skips blanks and '#' comments,
 * takes the first word as the action and passes the rest to that action's case. Each case either
 * fills the Step's fields or returns a ParseError naming the line. The helpers in the unnamed
 * namespace split and read arguments, and all of them read numbers through parseNumber.
 * checkPoints runs later, once the screen size is known, because parsing alone only proves that
 * points are finite.
 */
#include "Script.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace sim {
namespace {

// Spaces, tabs, CR and LF count as blanks, so a script saved with CRLF endings reads like one with
// LF. An all-blank string gives an empty one; "  tap x \r" gives "tap x".
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// A text argument: quotes, when present around the whole, are removed.
std::string unquote(const std::string& s) {
    // Strips only a pair of quotes around the whole text and keeps inner quotes; a lone '"' stays
    // as it is because the size must be at least 2. "\" a \"" becomes " a ", keeping its spaces.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

// "@X,Y" -> a point.
bool parsePoint(const std::string& s, double* x, double* y) {
    // At least 4 characters, the size of "@X,Y". X is the text between '@' and the first comma and
    // Y is everything after it, each trimmed. So "@10, 300" gives 10 and 300, while "@10,3,4"
    // fails because "3,4" is not a number.
    if (s.size() < 4 || s[0] != '@') return false;
    size_t comma = s.find(',');
    return comma != std::string::npos && parseNumber(trim(s.substr(1, comma - 1)), x) &&
           parseNumber(trim(s.substr(comma + 1)), y);
}

bool parseCount(const std::string& s, long* out) {
    double v;
    // Every check runs before the cast, so the long is always in range. "1e3" and "2.0" pass as
    // 1000 and 2, while "2.5", "-1" and values above kMaxCount fail.
    if (!parseNumber(s, &v) || v < 0 || v != std::floor(v) || v > kMaxCount) return false;
    *out = static_cast<long>(v);
    return true;
}

}  // namespace

bool parseNumber(const std::string& s, double* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // errno is cleared so that an ERANGE from this strtod call can be seen. "1e999" fails both
    // here and on isfinite; "nan" and "inf" parse but fail isfinite. The end pointer must reach
    // the string's end, so trailing text such as "2abc" fails.
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

bool isFingerprintAnswer(const std::string& answer) {
    // An exact, case-sensitive match; "OK" is refused.
    for (const char* a : {"ok", "fail", "cancel", "fallback", "system-cancel"})
        if (answer == a) return true;
    return false;
}

bool isShareAnswer(const std::string& answer) { return answer == "success" || answer == "fail" || answer == "cancel"; }

bool isScriptPhoneOption(const std::string& key) {
    static const char* const keys[] = {"screen", "scale", "system", "tz", "steps", "fingerprint", "fingerprint-answer"};
    for (const char* k : keys)
        if (key == k) return true;
    return false;
}

// A leading '.' is refused, so neither ".." nor a hidden name can form. No '/' or '\' is allowed,
// so the name cannot name a folder. isalnum gets an unsigned char, keeping bytes above 127 in its
// defined range.
bool isSafeShotName(const std::string& name) {
    if (name.empty() || name.size() > 100 || name[0] == '.') return false;
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '-' || c == '_' || c == '.')) return false;
    return true;
}

std::optional<std::string> pointProblem(double x, double y, double screenWidth, double screenHeight) {
    // %g keeps messages short: 0.5 prints as "0.5", 1e-7 prints as "1e-07" and NaN prints as
    // "nan". The text is built before the finiteness check so that message can show the point too.
    auto number = [](double v) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%g", v);
        return std::string(buf);
    };
    const std::string point = "@" + number(x) + "," + number(y);
    if (!std::isfinite(x) || !std::isfinite(y)) return "the point " + point + " is not a finite position";
    // Allows one screen size past each edge. On a 375x667 screen, x may run from -375 to 750, so
    // @751,10 fails.
    if (x < -screenWidth || x > 2 * screenWidth || y < -screenHeight || y > 2 * screenHeight)
        return "the point " + point + " lies far outside the " + number(screenWidth) + "x" + number(screenHeight) +
               " screen";
    return std::nullopt;
}

std::optional<ParseError> checkPoints(const Script& script, double screenWidth, double screenHeight) {
    for (const auto& step : script.steps) {
        std::optional<std::string> problem;
        // Taps by text or id carry no point and are not checked.
        if (step.kind == StepKind::Tap && step.byPoint) {
            problem = pointProblem(step.x, step.y, screenWidth, screenHeight);
        } else if (step.kind == StepKind::Drag) {
            // A drag from #ID takes its start from a view, so only its end is checked.
            if (!step.byId) problem = pointProblem(step.x, step.y, screenWidth, screenHeight);
            if (!problem) problem = pointProblem(step.toX, step.toY, screenWidth, screenHeight);
        }
        // Steps are walked in script order, so the error names the earliest bad line.
        if (problem) return ParseError{step.line, *problem};
    }
    return std::nullopt;
}

ParseResult parseScript(const std::string& text) {
    // Action words match exactly and are case-sensitive.
    static const std::map<std::string, StepKind> kinds = {
        {"tap", StepKind::Tap},         {"drag", StepKind::Drag},   {"type", StepKind::Type},   {"delete", StepKind::Delete},
        {"wait", StepKind::Wait},       {"background", StepKind::Background},
        {"steps", StepKind::Steps},     {"fingerprint", StepKind::Fingerprint},
        {"shot", StepKind::Shot},       {"expect", StepKind::Expect},
        {"hand-steps", StepKind::HandSteps}, {"past-steps", StepKind::PastSteps},
        {"midnight", StepKind::Midnight},
        {"gesture", StepKind::Gesture}, {"type-sms-code", StepKind::TypeSmsCode},
        {"open", StepKind::Open},       {"network", StepKind::Network},
        {"share", StepKind::Share},
        {"contact", StepKind::Contact}, {"picture", StepKind::Picture},
        {"pasteboard", StepKind::Pasteboard}, {"opened", StepKind::Opened}, {"link", StepKind::Link},
        {"end-editing", StepKind::EndEditing}, {"late", StepKind::Late},
    };
    Script script;
    int lineNo = 0;
    size_t pos = 0;
    // Captures lineNo by reference, so each error names the line being read.
    auto fail = [&](const std::string& msg) {
        ParseResult r;
        r.error = ParseError{lineNo, msg};
        return r;
    };
    // Uses <= so that the last line is read even without a trailing newline. Text ending in '\n'
    // yields one more empty line, which is skipped. Setting pos past the end stops the loop.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string raw = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        std::string line = trim(raw);
        // '#' marks a comment only at the start of a trimmed line; "tap #id" keeps its '#'.
        if (line.empty() || line[0] == '#') continue;
        size_t sp = line.find_first_of(" \t");
        std::string word = line.substr(0, sp);
        std::string arg = sp == std::string::npos ? std::string() : trim(line.substr(sp));
        if (word == "phone") {
            // Blank and comment lines may sit between phone options, but any option after the
            // first step fails.
            if (!script.steps.empty()) return fail("phone options come before the first action");
            size_t gap = arg.find_first_of(" \t");
            PhoneOption option;
            option.line = lineNo;
            option.key = arg.substr(0, gap);
            // The value is trimmed and then unquoted, so quotes can keep spaces at its ends. A
            // value of "\"\"" becomes empty and fails below.
            option.value = gap == std::string::npos ? std::string() : unquote(trim(arg.substr(gap)));
            if (!isScriptPhoneOption(option.key))
                return fail("phone takes screen, scale, system, tz, steps, fingerprint or fingerprint-answer");
            if (option.value.empty()) return fail("phone " + option.key + " needs a value");
            script.phoneOptions.push_back(std::move(option));
            continue;
        }
        auto it = kinds.find(word);
        if (it == kinds.end()) return fail("unknown action \"" + word + "\"");
        Step step;
        step.kind = it->second;
        step.line = lineNo;
        // Keeps the trimmed line for the runner's messages and log.
        step.source = line;
        switch (step.kind) {
            case StepKind::Tap:
                if (arg.empty()) return fail("tap needs a text, #id or @x,y");
                // A lone "#" is not an id; it falls through and taps the text "#".
                if (arg[0] == '#' && arg.size() > 1) {
                    step.byId = true;
                    step.text = arg.substr(1);
                } else if (arg[0] == '@') {
                    if (!parsePoint(arg, &step.x, &step.y)) return fail("tap @x,y needs two finite numbers");
                    step.byPoint = true;
                } else {
                    step.text = unquote(arg);
                }
                break;
            case StepKind::Drag: {
                // Points are written without spaces inside: "@10,300 @300,300 0.5".
                std::vector<std::string> parts;
                // Runs of spaces or tabs make no empty parts, so "@10,300   @300,300" gives two
                // parts.
                for (size_t i = 0; i < arg.size();) {
                    size_t j = arg.find_first_of(" \t", i);
                    if (j == std::string::npos) j = arg.size();
                    if (j > i) parts.push_back(arg.substr(i, j - i));
                    i = j + 1;
                }
                // The duration used when no third part is given.
                step.seconds = 0.3;
                // The start may be a view by its accessibility id instead of a point.
                const bool fromView = !parts.empty() && parts[0].size() > 1 && parts[0][0] == '#';
                // A drag needs 2 or 3 parts. When it starts from a view, its first part is not
                // read as a point. A given duration must lie between 0 and 60 seconds.
                if (parts.size() < 2 || parts.size() > 3 || (!fromView && !parsePoint(parts[0], &step.x, &step.y)) ||
                    !parsePoint(parts[1], &step.toX, &step.toY) ||
                    (parts.size() == 3 && (!parseNumber(parts[2], &step.seconds) || step.seconds < 0 || step.seconds > 60)))
                    return fail("drag needs @x,y (or #id) and @x,y (finite numbers) and optionally seconds");
                if (fromView) {
                    step.byId = true;
                    step.text = parts[0].substr(1);
                }
                break;
            }
            case StepKind::Type:
                if (arg.empty()) return fail("type needs a text");
                step.text = unquote(arg);
                break;
            case StepKind::Expect:
                if (arg.empty()) return fail("expect needs a text");
                step.text = unquote(arg);
                break;
            case StepKind::Delete:
                step.count = 1;
                if (!arg.empty() && !parseCount(arg, &step.count)) return fail("delete takes a count");
                break;
            case StepKind::Wait:
            case StepKind::Background:
                // At most 400 days (34,560,000 seconds). An empty argument fails in parseNumber.
                if (!parseNumber(arg, &step.seconds) || step.seconds < 0 || step.seconds > 400 * 86400.0)
                    return fail(word + " needs a number of seconds");
                break;
            case StepKind::Steps:
                if (!parseCount(arg, &step.count)) return fail("steps needs a whole number");
                break;
            case StepKind::HandSteps:
                if (!parseCount(arg, &step.count)) return fail("hand-steps needs a whole number");
                break;
            case StepKind::PastSteps: {
                size_t gap = arg.find_first_of(" \t");
                // "7 5000" gives 7 days of 5000 steps each. With "7" alone the steps part is
                // empty, so parseCount fails.
                std::string days = arg.substr(0, gap), steps = gap == std::string::npos ? "" : trim(arg.substr(gap));
                if (!parseCount(days, &step.days) || step.days < 1 || step.days > 3700 || !parseCount(steps, &step.count))
                    return fail("past-steps needs a number of days (1 to 3700) and a number of steps");
                break;
            }
            case StepKind::Late: {
                size_t gap = arg.find_first_of(" \t");
                std::string call = arg.substr(0, gap), seconds = gap == std::string::npos ? "" : trim(arg.substr(gap));
                // The path may hold only letters, digits and "/_-.", so "a/b c" fails. The delay
                // must be above 0 and at most 3600 seconds.
                if (call.empty() || call.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/_-.") !=
                                        std::string::npos ||
                    !parseNumber(seconds, &step.seconds) || step.seconds <= 0 || step.seconds > 3600)
                    return fail("late needs a call's path (e.g. strido/bill/list) and a number of seconds above 0, at most 3600");
                step.text = call;
                break;
            }
            case StepKind::Midnight:
                if (!arg.empty()) return fail("midnight takes nothing");
                break;
            case StepKind::EndEditing:
                if (!arg.empty()) return fail("end-editing takes nothing");
                break;
            case StepKind::Fingerprint:
                if (!isFingerprintAnswer(arg)) return fail("fingerprint takes ok, fail, cancel, fallback or system-cancel");
                step.text = arg;
                break;
            case StepKind::Share:
                if (!isShareAnswer(arg)) return fail("share takes success, fail or cancel");
                step.text = arg;
                break;
            case StepKind::Gesture: {
                // Circles 1 to 9, written apart ("1 2 3 6") or together ("1236").
                for (char c : arg) {
                    if (c == ' ' || c == '\t') continue;
                    if (c < '1' || c > '9') return fail("gesture takes the circles 1 to 9, e.g. gesture 1 2 3 6");
                    step.text += c;
                }
                if (step.text.empty()) return fail("gesture takes the circles 1 to 9, e.g. gesture 1 2 3 6");
                break;
            }
            case StepKind::TypeSmsCode:
                // Digits only, 1 to 20 of them, with no '+' or spaces.
                if (arg.empty() || arg.size() > 20 || arg.find_first_not_of("0123456789") != std::string::npos)
                    return fail("type-sms-code takes the mobile number the code was sent to");
                step.text = arg;
                break;
            case StepKind::Open:
                // A single word with no blanks; whether the class is registered is only known when
                // the step runs.
                if (arg.empty() || arg.find_first_of(" \t") != std::string::npos)
                    return fail("open takes the class name of a screen");
                step.text = arg;
                break;
            case StepKind::Network:
                if (arg != "off" && arg != "on") return fail("network takes off or on");
                step.text = arg;
                break;
            case StepKind::Shot:
                if (!isSafeShotName(arg)) return fail("shot needs a name of letters, digits, '-', '_' or '.'");
                step.text = arg;
                break;
            case StepKind::Contact: {
                // The first word is the identifier. An index after it is read with parseCount,
                // otherwise count keeps its default of 0. "abc 2" picks number 2, and "cancel 1"
                // fails.
                size_t gap = arg.find_first_of(" \t");
                step.text = arg.substr(0, gap);
                if (step.text.empty()) return fail("contact needs an identifier or cancel");
                if (gap != std::string::npos && (step.text == "cancel" || !parseCount(trim(arg.substr(gap)), &step.count)))
                    return fail("contact takes an identifier and a number's index");
                break;
            }
            case StepKind::Picture:
            case StepKind::Pasteboard:
            case StepKind::Opened:
            case StepKind::Link:
                // The argument is only unquoted here, so "picture cancel" keeps "cancel" as its
                // text.
                if (arg.empty()) return fail(word + " needs an argument");
                step.text = unquote(arg);
                break;
        }
        script.steps.push_back(std::move(step));
    }
    // Reached only when every line parsed; the error stays unset and the script holds steps in
    // file order.
    ParseResult r;
    r.script = std::move(script);
    return r;
}

}  // namespace sim
