// The demo program end to end, on the X server it is started on (the caller makes a private
// one): the start picture, the cubes coming to rest with shadows, held and hit keys, and the
// two ways of ending it (Esc, and a close request through WM_DELETE_WINDOW).
// usage: demo_e2e <cubedemo> <directory for shots and logs>
// Exit code 0 when every step holds; otherwise the step that failed is printed and the shots
// are kept.
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "shot.h"

namespace {

using Clock = std::chrono::steady_clock;
using e2e::Kind;
using e2e::Shot;

constexpr int kWidth = 1024, kHeight = 768;
// Where the slab's far edge lies when the camera has not moved: 9.5 units down, 75 away.
constexpr int kRestEdge = 449;

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void Check(bool ok, const std::string& what) {
  if (!ok) throw Failure(what);
}

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

std::string Output(const std::string& command) {
  std::string out;
  if (std::FILE* p = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  return out;
}

class Demo {
 public:
  Demo(const std::string& program, const std::string& log) : log_(log) {
    pid_ = fork();
    if (pid_ == 0) {
      if (!std::freopen(log.c_str(), "w", stderr)) _exit(127);
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    Check(pid_ > 0, "the program could not be started");
  }
  ~Demo() {
    if (running()) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  bool running() {
    if (ended_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      ended_ = true;
      status_ = status;
    }
    return !ended_;
  }
  // The exit code once the program ended within the time; -1 when it did not, -2 for a signal.
  int WaitForExit(double seconds) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (running() && Clock::now() < deadline) Sleep(0.1);
    if (running()) return -1;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -2;
  }
  std::string Window() {
    const std::string id = Output("timeout 300 xdotool search --sync --onlyvisible --pid " +
                                  std::to_string(pid_) + " 2>/dev/null | head -n 1");
    Check(!id.empty(), "no window opened");
    window_ = id.substr(0, id.find('\n'));
    return window_;
  }
  void Keys(const std::string& action, const std::string& keys) {
    Check(running(), "the program ended");
    // Keys held together go down (and up) at once, so that no frame sees only some of them.
    const std::string command =
        "xdotool windowfocus " + window_ + " " + action + " --delay 0 " + keys + " >/dev/null 2>&1";
    Check(std::system(command.c_str()) == 0, "xdotool failed: " + command);
  }
  const std::string& log() const { return log_; }

 private:
  std::string log_;
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
  std::string window_;
};

class Shots {
 public:
  explicit Shots(std::string dir) : dir_(std::move(dir)) {}

  // The screen now, cropped to the window at (0, 0); kept as <name>.ppm.
  Shot Take(const std::string& name) {
    const std::string path = dir_ + "/" + name + ".ppm";
    Check(std::system(("import -window root -depth 8 ppm:" + path + " 2>/dev/null").c_str()) == 0,
          "import failed");
    Shot shot;
    Check(Shot::Load(path, kWidth, kHeight, shot), "unreadable shot " + path);
    last_ = path;
    return shot;
  }

  // Shots until one shows what is wanted, within the time; the last is returned either way.
  Shot Until(const std::string& name, double seconds, const std::function<bool(const Shot&)>& ok,
             bool& shown) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      Shot shot = Take(name);
      shown = ok(shot);
      if (shown || Clock::now() >= deadline) return shot;
      Sleep(0.5);
    }
  }

  const std::string& last() const { return last_; }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
  std::string last_;
};

std::string Moved(double from, double to) {
  return "from " + std::to_string(from) + " to " + std::to_string(to);
}

std::string CountLine(const Shot& s) { return s.ReadLine(20, 100); }

bool Shows(const Shot& s, const std::string& count_line) { return CountLine(s) == count_line; }

double GroundCentre(const Shot& s) {
  const double centre = s.GroundCentre();
  Check(centre >= 0, "no ground seen");
  return centre;
}

// The far edge, or the picture's bottom once the ground has gone below it.
int LowestEdge(const Shot& s) {
  const int edge = s.FarEdge();
  return edge < 0 && s.KindAt(kWidth / 2, kHeight - 1) == Kind::kSky ? kHeight : edge;
}

double GroundWidth(const Shot& s) {
  int left = 0, right = 0;
  Check(s.GroundSpan(s.FarEdge() + 2, left, right), "no ground seen");
  return right - left;
}

void StartPicture(Demo& demo, Shots& shots) {
  // Any picture before the first key is a start picture; falling cubes may hide the whole far
  // edge in one, so a later one is taken then.
  bool shown = false;
  const Shot s = shots.Until(
      "start", 300, [](const Shot& x) { return Shows(x, "Cubes: 100") && x.FarEdge() >= 0; },
      shown);
  Check(Shows(s, "Cubes: 100"), "\"Cubes: 100\" did not show; read \"" + CountLine(s) + "\"");
  Check(s.ReadLine(20, 20) == "Cursors to rotate", "line 1 reads \"" + s.ReadLine(20, 20) + "\"");
  Check(s.ReadLine(20, 40) == "A/Z to move; SHIFT to move faster",
        "line 2 reads \"" + s.ReadLine(20, 40) + "\"");
  Check(s.ReadLine(20, 60) == "+/- to add/remove 100 cubes",
        "line 3 reads \"" + s.ReadLine(20, 60) + "\"");
  Check(s.KindAt(kWidth - 4, 4) == Kind::kSky || s.KindAt(kWidth / 2, 130) == Kind::kSky,
        "no sky at the top");
  Check(s.Count(Kind::kGround) > kWidth * (kHeight - kRestEdge) / 3, "little green ground");
  Check(s.FarEdge() >= kRestEdge - 2 && s.FarEdge() <= kRestEdge + 2,
        "far edge at row " + std::to_string(s.FarEdge()));
  Check(s.CubePixelsAbove(kRestEdge - 16) > 2000,
        "few cube pixels above the horizon: " + std::to_string(s.CubePixelsAbove(kRestEdge - 16)));
  (void)demo;
}

// Two shots two seconds apart that nearly agree.
Shot Rest(Shots& shots) {
  const auto deadline = Clock::now() + std::chrono::seconds(600);
  Shot before = shots.Take("settling");
  for (;;) {
    Sleep(2);
    Shot now = shots.Take("rest");
    if (now.Difference(before) < 0.0005) return now;
    Check(Clock::now() < deadline, "the cubes did not come to rest");
    before = now;
  }
}

void RestPicture(const Shot& s) {
  Check(Shows(s, "Cubes: 100"), "at rest the count reads \"" + CountLine(s) + "\"");
  Check(s.CubePixelsAbove(kRestEdge - 16) < 40,
        "cube pixels above the horizon at rest: " +
            std::to_string(s.CubePixelsAbove(kRestEdge - 16)));
  Check(s.ShadowPixelsNextToCubes() > 300,
        "few shadow pixels next to cubes: " + std::to_string(s.ShadowPixelsNextToCubes()));
}

// Holds keys for a while; the picture is taken once the window shows the result.
Shot Held(Demo& demo, Shots& shots, const std::string& keys, double seconds,
          const std::string& name) {
  demo.Keys("keydown", keys);
  Sleep(seconds);
  demo.Keys("keyup", keys);
  Sleep(0.5);
  return shots.Take(name);
}

// A quarter of a second turns the camera by about 15 degrees at 60 frames a second.
constexpr double kHold = 0.25;

// Holds keys until the window shows what is wanted (a slow frame rate under load may need
// more than one quarter second), within the time; the picture after letting go is returned.
Shot HeldUntil(Demo& demo, Shots& shots, const std::string& keys,
               const std::function<bool(const Shot&)>& ok, const std::string& name) {
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  // A falling cube can cover the ground while a shot is taken, so the picture after the key
  // is let go decides; the key is held again while it does not show the change yet.
  for (;;) {
    demo.Keys("keydown", keys);
    do {
      Sleep(kHold);
    } while (!ok(shots.Take(name)) && Clock::now() < deadline);
    demo.Keys("keyup", keys);
    Sleep(0.5);
    Shot settled = shots.Take(name);
    if (ok(settled) || Clock::now() >= deadline) return settled;
  }
}

void HeldKeys(Demo& demo, Shots& shots, const Shot& rest) {
  // Nothing moves.
  for (const char* keys : {"Shift_L", "Left Right"}) {
    const Shot s = Held(demo, shots, keys, kHold, "held");
    Check(s.Difference(rest) < 0.001, std::string("holding ") + keys + " changed the picture");
  }
  // Moving first, while the view is the rest view with its far edge level: the nearer the
  // far edge, the lower and wider it shows.
  const Shot a = Held(demo, shots, "a", 1.0, "held_a");
  Check(a.FarEdge() >= rest.FarEdge() && GroundWidth(a) > GroundWidth(rest) + 2,
        "A did not lower the far edge: edge " + Moved(rest.FarEdge(), a.FarEdge()) + ", width " +
            Moved(GroundWidth(rest), GroundWidth(a)));
  const Shot z = Held(demo, shots, "z", 1.0, "held_z");
  Check(z.FarEdge() <= a.FarEdge() && GroundWidth(z) < GroundWidth(a) - 2,
        "Z did not raise the far edge: edge " + Moved(a.FarEdge(), z.FarEdge()) + ", width " +
            Moved(GroundWidth(a), GroundWidth(z)));
  const double slow = GroundWidth(a) - GroundWidth(z);
  const Shot fast = Held(demo, shots, "Shift_L+a", 1.0, "held_shift_a");
  const double quick = GroundWidth(fast) - GroundWidth(z);
  Check(fast.FarEdge() > z.FarEdge() && quick > 3 * slow,
        "A with Shift was not several times faster: " + std::to_string(quick) + " against " +
            std::to_string(slow));
  Held(demo, shots, "Shift_L+z", 1.0, "held");

  // Turns, each measured against the picture just before it and undone by its opposite.
  const Shot before = shots.Take("held");
  const auto right_of = [](const Shot& from) {
    return [from](const Shot& s) { return GroundCentre(s) > GroundCentre(from) + 4; };
  };
  const auto left_of = [](const Shot& from) {
    return [from](const Shot& s) { return GroundCentre(s) < GroundCentre(from) - 4; };
  };
  const Shot left = HeldUntil(demo, shots, "Left", right_of(before), "held_left");
  Check(GroundCentre(left) > GroundCentre(before) + 4,
        "Left did not move the ground right: " + Moved(GroundCentre(before), GroundCentre(left)));
  const Shot back_from_left = Held(demo, shots, "Right", kHold, "held");
  const Shot right = HeldUntil(demo, shots, "Right", left_of(back_from_left), "held_right");
  Check(GroundCentre(right) < GroundCentre(back_from_left) - 4,
        "Right did not move the ground left: " +
            Moved(GroundCentre(back_from_left), GroundCentre(right)));
  const Shot back_from_right = Held(demo, shots, "Left", kHold, "held");

  const Shot up = HeldUntil(
      demo, shots, "Up", [&](const Shot& s) { return s.FarEdge() < back_from_right.FarEdge() - 2; },
      "held_up");
  Check(up.FarEdge() < back_from_right.FarEdge() - 2,
        "Up did not raise the far edge: " + Moved(back_from_right.FarEdge(), up.FarEdge()));
  const Shot back_from_up = Held(demo, shots, "Down", kHold, "held");
  const Shot down = HeldUntil(
      demo, shots, "Down",
      [&](const Shot& s) { return LowestEdge(s) > back_from_up.FarEdge() + 2; }, "held_down");
  Check(LowestEdge(down) > back_from_up.FarEdge() + 2,
        "Down did not lower the far edge: " + Moved(back_from_up.FarEdge(), LowestEdge(down)));
  Held(demo, shots, "Up", kHold, "held");
}

// A hit is sent again only while the window still shows the count before it.
void HitFor(Demo& demo, Shots& shots, const std::string& key, const std::string& before,
            const std::string& after) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    demo.Keys("key", key);
    bool shown = false;
    const Shot s = shots.Until(
        "hit", 60, [&](const Shot& x) { return Shows(x, after); }, shown);
    if (shown) return;
    Check(Shows(s, before), key + " gave \"" + CountLine(s) + "\"");
  }
  throw Failure(key + " did not give \"" + after + "\"");
}

void HitKeys(Demo& demo, Shots& shots) {
  HitFor(demo, shots, "equal", "Cubes: 100", "Cubes: 200");
  Sleep(0.5);
  const Shot added = shots.Take("added");
  Check(added.CubePixelsAbove(kRestEdge - 40) > 1000, "no new cubes above the horizon");
  HitFor(demo, shots, "KP_Add", "Cubes: 200", "Cubes: 300");
  HitFor(demo, shots, "minus", "Cubes: 300", "Cubes: 200");
  HitFor(demo, shots, "KP_Subtract", "Cubes: 200", "Cubes: 100");
  HitFor(demo, shots, "minus", "Cubes: 100", "Cubes: 0");
  Sleep(0.5);
  const Shot empty = shots.Take("empty");
  Check(empty.Count(Kind::kShadow) == 0, "shadows without cubes");
  // Sky and plain green ground, nothing else but the text.
  const int other = empty.CubePixelsAbove(kHeight) - empty.Count(Kind::kGround);
  Check(other == 0, "the empty picture is not sky over plain green: " + std::to_string(other) +
                        " other pixels");
  demo.Keys("key", "minus");
  Sleep(2);
  Check(Shows(shots.Take("empty"), "Cubes: 0"), "'-' on no cubes changed the count");
}

void SendDeleteWindow(const std::string& window) {
  Display* display = XOpenDisplay(nullptr);
  Check(display != nullptr, "no X display");
  const Window w = std::stoul(window);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = w;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, w, False, NoEventMask, &event);
  XFlush(display);
  XCloseDisplay(display);
}

void NoSanitizerReport(const std::string& log) {
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                           ": runtime error:", "WARNING: ThreadSanitizer"}) {
    Check(s.find(mark) == std::string::npos, "sanitizer report in " + log);
  }
}

void Run(const std::string& program, Shots& shots) {
  {
    Demo demo(program, shots.dir() + "/cubedemo.log");
    demo.Window();
    StartPicture(demo, shots);
    const Shot rest = Rest(shots);
    std::filesystem::copy_file(shots.last(), shots.dir() + "/demo_rest.ppm",
                               std::filesystem::copy_options::overwrite_existing);
    RestPicture(rest);
    HeldKeys(demo, shots, rest);
    HitKeys(demo, shots);
    demo.Keys("key", "Escape");
    const int code = demo.WaitForExit(20);
    Check(code == 0, "Esc: exit code " + std::to_string(code));
    NoSanitizerReport(demo.log());
  }
  {
    Demo demo(program, shots.dir() + "/cubedemo_closed.log");
    const std::string window = demo.Window();
    bool shown = false;
    shots.Until(
        "closing", 300, [](const Shot& x) { return Shows(x, "Cubes: 100"); }, shown);
    Check(shown, "the second run did not show \"Cubes: 100\"");
    SendDeleteWindow(window);
    const int code = demo.WaitForExit(20);
    Check(code == 0, "WM_DELETE_WINDOW: exit code " + std::to_string(code));
    NoSanitizerReport(demo.log());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: demo_e2e <cubedemo> <directory for shots>\n");
    return 2;
  }
  const std::string dir = argv[2];
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  Shots shots(dir);
  try {
    Run(argv[1], shots);
  } catch (const Failure& failure) {
    std::printf("demo end-to-end test failed: %s\nshots kept in %s\n", failure.what(), dir.c_str());
    return 1;
  }
  // The rest picture stays for a person to look at.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().filename() != "demo_rest.ppm") std::filesystem::remove(entry.path());
  }
  std::printf("demo end-to-end test: start, rest, held and hit keys, Esc and close request\n");
  return 0;
}
