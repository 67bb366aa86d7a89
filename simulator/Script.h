// The simulator's script: one user action a line.
//
//   tap TEXT            tap the front-most visible view showing TEXT (exactly; else the one view containing it)
//   tap #ID             tap the visible view with that accessibility id
//   tap @X,Y            tap a point of the window
//   drag @X,Y @X,Y [S]  drag a finger between two window points (over S seconds, 0.3)
//   type TEXT           type into the focused field
//   delete [N]          press the delete key N times (1)
//   wait SECONDS        let the (virtual) clock run
//   background SECONDS  go to the background and come back after that long
//   steps N             the health store counts N steps today
//   fingerprint ok|fail|cancel|fallback   answer the fingerprint prompt
//   shot NAME           write NAME.png and NAME.json (visible view tree)
//   expect TEXT         fail unless a visible view shows TEXT
//   login PHONE PASSWORD  log in through the app's own service class (the
//                       login and the user's profile) and announce it, as the
//                       login screen would; for chapters that come before it
//   contact ID [N]      answer the open contacts picker: the contact with that
//                       identifier (and, in the older picker that shows the
//                       card itself, its Nth phone number, 0 first)
//   contact cancel      close the open contacts picker
//   picture PATH        answer the open image picker with the picture file (PNG
//                       or JPEG; a relative path is taken from the script's folder)
//   picture cancel      close the open image picker
//   pasteboard TEXT     fail unless the general pasteboard holds TEXT
//   opened URL          fail unless URL is the last outside address the app opened
//   link URL            tap a link to URL in the front-most web page (relative to the page)
//   open CLASS          push the registered screen of that class on the app's
//                       navigation, as its opener would (for screens opened from
//                       a screen not in the app yet)
//   # ...               a comment; blank lines are skipped
//
// A script may begin with phone options, before its first action, one a line:
//
//   phone KEY VALUE     as strido-sim's --KEY VALUE, for KEY one of screen, scale,
//                       system, tz, steps, fingerprint, fingerprint-answer
//                       (options given on the command line win)
//
// A text may be written in double quotes to keep spaces at its ends.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sim {

enum class StepKind {
    Tap, Drag, Type, Delete, Wait, Background, Steps, Fingerprint, Shot, Expect,
    Login, Contact, Picture, Pasteboard, Opened, Link, Open
};

struct Step {
    StepKind kind = StepKind::Wait;
    int line = 0;             // 1-based line of the script
    std::string source;       // the line as written (trimmed)
    std::string text;         // tap/type/expect text, accessibility id, shot name, fingerprint answer
    bool byId = false;        // tap #ID
    bool byPoint = false;     // tap @X,Y
    double x = 0, y = 0;      // tap point, drag start
    double toX = 0, toY = 0;  // drag end
    double seconds = 0;       // wait, background
    long count = 0;           // steps, delete, the contact's phone number
    std::string secret;       // login: the password (never logged)
};

struct ParseError {
    int line = 0;
    std::string message;
};

struct PhoneOption {
    int line = 0;
    std::string key;    // without the leading "--"
    std::string value;
};

struct Script {
    std::vector<PhoneOption> phoneOptions;
    std::vector<Step> steps;
};

// The keys a script's "phone" lines may set.
bool isScriptPhoneOption(const std::string& key);

// Parses a whole script; the first bad line is an error naming the line.
struct ParseResult {
    std::optional<Script> script;
    std::optional<ParseError> error;
};
ParseResult parseScript(const std::string& text);

// A shot name keeps to letters, digits, '-', '_' and '.', and does not start with '.',
// so a shot can never be written outside the output folder.
bool isSafeShotName(const std::string& name);

}  // namespace sim
