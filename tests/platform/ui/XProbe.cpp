/*
 * Opens a client connection of its own to an X display, looks windows up by title, feeds them
 * made-up mouse and key events and reads their pixels back. The id that FindWindow gives is what
 * Click, Key and Screenshot take. Events are flushed but not waited for, so the program under test
 * handles them in its own time. StartXvfb has to run before Open when a private server is wanted,
 * because XOpenDisplay reads the DISPLAY it sets.
 */
#include "tests/platform/ui/XProbe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

namespace {
Display* D(void* p) { return static_cast<Display*>(p); }

// Searches depth first: a child's name is compared before its own subtree, and the first match
// ends the loops. The title must equal the name byte for byte. A failed query, as for a window
// that has just gone, gives 0 like no match.
Window Find(Display* d, Window parent, const std::string& title) {
  Window root, up, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, parent, &root, &up, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    XTextProperty name{};
    if (XGetWMName(d, children[i], &name) && name.value) {
      if (std::string(reinterpret_cast<char*>(name.value), name.nitems) == title) found = children[i];
      XFree(name.value);
    }
    if (!found) found = Find(d, children[i], title);
  }
  if (children) XFree(children);
  return found;
}
}  // namespace

std::unique_ptr<XProbe> XProbe::Open() {
  // Errors (a window gone meanwhile) fail the test's checks, not the process.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  Display* d = XOpenDisplay(nullptr);
  if (!d) return nullptr;
  auto probe = std::unique_ptr<XProbe>(new XProbe);
  probe->m_display = d;
  return probe;
}

XProbe::~XProbe() {
  if (m_display) XCloseDisplay(D(m_display));
}

unsigned long XProbe::FindWindow(const std::string& title) {
  return Find(D(m_display), DefaultRootWindow(D(m_display)), title);
}

void XProbe::MovePointer(int x, int y) {
  Display* d = D(m_display);
  XWarpPointer(d, 0, DefaultRootWindow(d), 0, 0, 0, 0, x, y);
  XFlush(d);
}

void XProbe::Click(unsigned long window, int x, int y) {
  Display* d = D(m_display);
  // The pointer moves there first: the press is taken at the pointer's place.
  XEvent motion{};
  motion.xmotion.type = MotionNotify;
  motion.xmotion.display = d;
  motion.xmotion.window = window;
  motion.xmotion.root = DefaultRootWindow(d);
  motion.xmotion.x = x;
  motion.xmotion.y = y;
  motion.xmotion.same_screen = True;
  XSendEvent(d, window, True, PointerMotionMask, &motion);
  XEvent press{};
  press.xbutton.type = ButtonPress;
  press.xbutton.display = d;
  press.xbutton.window = window;
  press.xbutton.root = DefaultRootWindow(d);
  press.xbutton.x = x;
  press.xbutton.y = y;
  press.xbutton.button = Button1;
  press.xbutton.same_screen = True;
  XSendEvent(d, window, True, ButtonPressMask, &press);
  // X reports the buttons as they were just before an event, so the press has no button in its
  // state and the release has Button1Mask.
  XEvent release = press;
  release.xbutton.type = ButtonRelease;
  release.xbutton.state = Button1Mask;
  XSendEvent(d, window, True, ButtonReleaseMask, &release);
  XFlush(d);
}

void XProbe::Key(unsigned long window, const char* name, bool shift) {
  Display* d = D(m_display);
  XEvent press{};
  press.xkey.type = KeyPress;
  press.xkey.display = d;
  press.xkey.window = window;
  press.xkey.root = DefaultRootWindow(d);
  // Events carry key codes, which depend on the display's keyboard map, so the name goes through
  // its keysym. Shift is only a state bit here; no Shift key is pressed.
  press.xkey.keycode = XKeysymToKeycode(d, XStringToKeysym(name));
  press.xkey.state = shift ? ShiftMask : 0;
  press.xkey.same_screen = True;
  XSendEvent(d, window, True, KeyPressMask, &press);
  XEvent release = press;
  release.xkey.type = KeyRelease;
  XSendEvent(d, window, True, KeyReleaseMask, &release);
  XFlush(d);
}

Surface XProbe::Screenshot(unsigned long window, int width, int height) {
  Display* d = D(m_display);
  XSync(d, False);
  XImage* image = XGetImage(d, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return Surface();
  Surface out(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out.SetPixel(x, y, static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
  XDestroyImage(image);
  return out;
}

int StartXvfb() {
  // The process id spreads the starting number, so that test runs side by side seldom try the same
  // one: process 1234 starts at 90 + 34 = 124.
  for (int n = 90 + getpid() % 100; n < 300; ++n) {
    if (std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
    std::string number = ":" + std::to_string(n);
    pid_t pid = fork();
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);  // no server left behind if the test dies
      // The server must not hold the test's output open.
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      execl("/usr/bin/Xvfb", "Xvfb", number.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid < 0) return 0;
    std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    bool exited = false;
    // Waits up to 500 times 10 ms, about five seconds, for the server's socket. A server that
    // quits early is reaped here, and the next number is tried.
    for (int i = 0; i < 500 && !std::filesystem::exists(socket); ++i) {
      if (waitpid(pid, nullptr, WNOHANG) == pid) {
        exited = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!exited && std::filesystem::exists(socket)) {
      setenv("DISPLAY", number.c_str(), 1);
      return pid;
    }
    if (!exited) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
  return 0;
}

void StopXvfb(int pid) {
  // A pid of 0 or below would make kill signal a whole process group; 0 is also what a failed
  // StartXvfb returns.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  unsetenv("DISPLAY");
}
