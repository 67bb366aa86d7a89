// The simulator's script: one user action a line.
//
//   tap TEXT            tap the front-most visible view showing TEXT (exactly; else the one view containing it)
//   tap #ID             tap the visible view with that accessibility id
//   tap @X,Y            tap a point of the window
//   drag @X,Y @X,Y [S]  drag a finger between two window points (over S seconds, 0.3)
//   drag #ID @X,Y [S]   drag a finger from the centre of the visible view with that
//                       accessibility id to a window point
//   end-editing         tap a bare spot of the front screen (no control, field or tap area
//                       under the finger, clear of the keyboard), as a user does to put the
//                       keyboard or a picker away
//   type TEXT           type into the focused field
//   delete [N]          press the delete key N times (1)
//   wait SECONDS        let the (virtual) clock run
//   background SECONDS  go to the background and come back after that long
//   steps N             the health store counts N steps today
//   fingerprint ok|fail|cancel|fallback|system-cancel   answer the fingerprint prompt
//   share success|fail|cancel   answer the share kit's sheet (shown, or the next one shown)
//   gesture 1 2 3 6 9   draw a stroke with one finger through the gesture grid's
//                       circles (numbered 1-9 row by row), moving at 60 Hz
//   type-sms-code PHONE type the SMS code the stand-in last sent to PHONE
//   open CLASS          push the app's screen registered under CLASS (a way in for
//                       a chapter whose own entry belongs to another part of the app)
//   network off|on      the phone loses or regains its network
//   late CALL SECONDS   the answer to the next call to CALL (its path after the service's
//                       prefix, e.g. strido/bill/list) comes SECONDS late on the phone's
//                       clock: a later wait that passes the call's own time-out plays the
//                       app's time-out, on a quiet machine and a busy one alike
//   hand-steps N        the user types N steps into the health store by hand today
//   past-steps DAYS N   each of the DAYS days before today holds N steps
//   midnight            the clock moves on to just past the next local midnight
//   shot NAME           write NAME.png and NAME.json (visible view tree)
//   expect TEXT         fail unless a visible view shows TEXT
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
//   # ...               a comment; blank lines are skipped
//
// A script may begin with phone options, before its first action, one a line:
//
//   phone KEY VALUE     as strido-sim's --KEY VALUE, for KEY one of screen, scale,
//                       system, tz, steps, fingerprint (enrolled, not-enrolled,
//                       no-passcode, none), fingerprint-answer
//                       (options given on the command line win)
//
// A text may be written in double quotes to keep spaces at its ends. A point lies on the
// screen or at most one screen's size beyond its edges (a drag may end past the edge).
//
// Every step settles before the next one: nothing in flight (requests with their replies or
// their own time-outs, picture loads, worker jobs) and nothing due on the main loop, while
// virtual time stands still.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sim {

enum class StepKind {
    Tap, Drag, Type, Delete, Wait, Background, Steps, Fingerprint, Shot, Expect,
    Gesture, TypeSmsCode, Open, Network, HandSteps, PastSteps, Midnight, Share,
    Contact, Picture, Pasteboard, Opened, Link, EndEditing, Late
};

struct Step {
    StepKind kind = StepKind::Wait;
    int line = 0;             // 1-based line of the script
    std::string source;       // the line as written (trimmed)
    std::string text;         // tap/type/expect text, accessibility id, shot name, fingerprint or share answer,
                              // gesture circles ("12369"), SMS-code phone number, screen class,
                              // network "on" or "off", the late call's path
    bool byId = false;        // tap #ID, drag #ID (text: the id)
    bool byPoint = false;     // tap @X,Y
    double x = 0, y = 0;      // tap point, drag start
    double toX = 0, toY = 0;  // drag end
    double seconds = 0;       // wait, background, late
    long count = 0;           // steps, hand-steps, past-steps, delete, the contact's phone number
    long days = 0;            // past-steps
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

// A finite number written out to the text's end ("2", "2.5"; not "2abc" or "nan").
bool parseNumber(const std::string& text, double* out);

// The largest count a script takes (steps, delete), and --steps with it.
inline constexpr long kMaxCount = 1000000000;

// The answers a fingerprint prompt may get ("ok", "fail", ...).
bool isFingerprintAnswer(const std::string& answer);

// The answers the share sheet may get ("success", "fail", "cancel").
bool isShareAnswer(const std::string& answer);

// The window accessibility id of the gesture grid a "gesture" line draws on.
inline constexpr const char* kGestureGridId = "gesture-grid";

// The keys a script's "phone" lines may set.
bool isScriptPhoneOption(const std::string& key);

// Parses a whole script; the first bad line is an error naming the line.
struct ParseResult {
    std::optional<Script> script;
    std::optional<ParseError> error;
};
ParseResult parseScript(const std::string& text);

// Why a point cannot be touched on a screen of that many points: it is not finite, or it lies
// farther off the screen than the screen's own size. Empty when it can.
std::optional<std::string> pointProblem(double x, double y, double screenWidth, double screenHeight);
// The first tap or drag in the script whose point cannot be touched on that screen, as an
// error naming its line.
std::optional<ParseError> checkPoints(const Script& script, double screenWidth, double screenHeight);

// A shot name keeps to letters, digits, '-', '_' and '.', and does not start with '.',
// so a shot can never be written outside the output folder.
bool isSafeShotName(const std::string& name);

}  // namespace sim
