// The whole program on an X display (Xvfb when none is set), on a copy of the
// demo program folder: how long from start until its first window is mapped,
// over many rounds (from the fork to the MapNotify event), what the running
// program costs while it sits idle on its first screen, the main menu, a
// prompt screen, a sub-menu and a courseware page (the last three also after
// word-by-word browsing was opened and left), and headless, what one
// scrolling popup ticker costs. It prints figures and asserts nothing.

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/ui/XProbe.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRounds = 30;
constexpr int kIdleSeconds = 20;
constexpr int kTickerSettleSeconds = 12;  // signed in, the page shown, its narration over
constexpr int kTickerSeconds = 10;

// QM_BENCH_PROGRAM names another build of the program, for a comparison.
const char* Program() {
  const char* other = std::getenv("QM_BENCH_PROGRAM");
  return other ? other : QM_PROGRAM;
}

// The program on the display, replaying an event script of the folder when given.
pid_t StartProgram(const fs::path& folder, const char* script = nullptr) {
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    int null = open("/dev/null", O_WRONLY);  // the figures stay readable
    dup2(null, 1);
    dup2(null, 2);
    if (script)
      execl(Program(), Program(), "--script", script, static_cast<char*>(nullptr));
    else
      execl(Program(), Program(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// The program without a display, replaying an event script of the folder.
pid_t StartScripted(const fs::path& folder, const char* script) {
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execl(Program(), Program(), "--headless", "--script", script, static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

void StopProgram(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// Waits for the next window mapped on the display; false after `timeoutMs`.
bool WaitForMap(Display* display, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify) return true;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left));
  }
}

void Drain(Display* display) {
  XSync(display, False);
  while (XPending(display)) {
    XEvent event;
    XNextEvent(display, &event);
  }
}

// Time on a core and wake-ups (waits a thread came out of: its voluntary
// switches) of every thread of a process, and of its first thread (the
// user-interface loop) alone.
struct Usage {
  long long cpuNs = 0;
  long long wakeups = 0;
  long long loopCpuNs = 0;
  long long loopWakeups = 0;
  int threads = 0;
};

Usage ReadUsage(pid_t pid) {
  Usage usage;
  fs::path tasks = fs::path("/proc") / std::to_string(pid) / "task";
  std::error_code error;
  for (const auto& task : fs::directory_iterator(tasks, error)) {
    ++usage.threads;
    long long ns = 0, wakeups = 0;
    std::ifstream(task.path() / "schedstat") >> ns;  // nanoseconds on a core come first
    std::ifstream status(task.path() / "status");
    for (std::string entry; std::getline(status, entry);) {
      if (entry.rfind("voluntary_ctxt_switches:", 0) == 0)
        wakeups += std::atoll(entry.substr(entry.find(':') + 1).c_str());
    }
    usage.cpuNs += ns;
    usage.wakeups += wakeups;
    if (task.path().filename() == std::to_string(pid)) {
      usage.loopCpuNs = ns;
      usage.loopWakeups = wakeups;
    }
  }
  return usage;
}

// What a running process costs over a stretch of time: the share of a core
// and the wake-ups a second of all its threads and of its user-interface
// loop. No threads: it had ended.
struct Cost {
  double seconds = 0;
  double cpu = 0;
  double wakeups = 0;
  double loopCpu = 0;
  double loopWakeups = 0;
  int threads = 0;
};

Cost MeasureCost(pid_t pid, int seconds) {
  Usage before = ReadUsage(pid);
  auto from = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  Usage after = ReadUsage(pid);
  Cost cost;
  cost.seconds = std::chrono::duration<double>(Clock::now() - from).count();
  const double ns = 1e9 * cost.seconds;
  cost.cpu = 100.0 * static_cast<double>(after.cpuNs - before.cpuNs) / ns;
  cost.wakeups = static_cast<double>(after.wakeups - before.wakeups) / cost.seconds;
  cost.loopCpu = 100.0 * static_cast<double>(after.loopCpuNs - before.loopCpuNs) / ns;
  cost.loopWakeups = static_cast<double>(after.loopWakeups - before.loopWakeups) / cost.seconds;
  cost.threads = after.threads;
  return cost;
}

}  // namespace

int main() {
  int xvfb = 0;
  if (!std::getenv("DISPLAY")) xvfb = StartXvfb();
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::printf("program start: no X display, skipped\n");
    StopXvfb(xvfb);
    return 0;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);

  fs::path folder = fs::temp_directory_path() / ("qm-bench-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::copy(QM_PROGRAM_FOLDER, folder, fs::copy_options::recursive);

  // The time on a core until the window shows too: on a loaded machine the
  // wall time also holds the waits for a core.
  std::vector<double> firstWindow;
  std::vector<double> firstWindowCpu;
  for (int round = 0; round < kRounds; ++round) {
    Drain(display);
    auto started = Clock::now();
    pid_t pid = StartProgram(folder);
    bool mapped = WaitForMap(display, 10000);
    auto shown = Clock::now();
    const Usage used = ReadUsage(pid);
    StopProgram(pid);
    if (!mapped) continue;
    firstWindow.push_back(std::chrono::duration<double, std::milli>(shown - started).count());
    firstWindowCpu.push_back(static_cast<double>(used.cpuNs) / 1e6);
  }
  if (firstWindow.empty()) {
    std::printf("program start: no window was mapped\n");
  } else {
    std::sort(firstWindow.begin(), firstWindow.end());
    std::sort(firstWindowCpu.begin(), firstWindowCpu.end());
    std::printf("program start to first window mapped (%zu rounds): min %.1f ms, median %.1f ms, max %.1f ms\n",
                firstWindow.size(), firstWindow.front(), firstWindow[firstWindow.size() / 2], firstWindow.back());
    std::printf("  of it on a core: min %.1f ms, median %.1f ms, max %.1f ms\n", firstWindowCpu.front(),
                firstWindowCpu[firstWindowCpu.size() / 2], firstWindowCpu.back());
  }

  // Idle: the program on its first screen, the sign-in, and then signed in
  // on the main menu, whose star animates; nothing else happens.
  auto printIdle = [](const char* where, const Cost& idle) {
    std::printf("idle %s over %.0f s: %.2f %% of a core, %.1f wake-ups a second, %d threads\n", where, idle.seconds,
                idle.cpu, idle.wakeups, idle.threads);
  };
  Drain(display);
  pid_t pid = StartProgram(folder);
  if (WaitForMap(display, 10000)) {
    std::this_thread::sleep_for(std::chrono::seconds(2));  // let start-up settle
    printIdle("on the sign-in screen", MeasureCost(pid, kIdleSeconds));
  } else {
    std::printf("idle: no window was mapped\n");
  }
  StopProgram(pid);

  // Signed in, then idle on a screen the script's further steps open (screen
  // points: the 800 x 600 window is centred on the 1024 x 768 display).
  auto idleAfterSignIn = [&](const char* where, const std::string& steps, int settleSeconds) {
    std::ofstream(folder / "idle.script") << "wait 800\nclick-control 1\nwait 800\nclick-control 1\nwait 600\n"
                                          << steps << "wait " << (kIdleSeconds + 30) * 1000 << "\n";
    Drain(display);
    pid_t signedIn = StartProgram(folder, "idle.script");
    if (WaitForMap(display, 10000) && WaitForMap(display, 15000)) {
      std::this_thread::sleep_for(std::chrono::seconds(settleSeconds));  // drawn, its sound over
      printIdle(where, MeasureCost(signedIn, kIdleSeconds));
    } else {
      std::printf("idle: the main window was not mapped after the sign-in\n");
    }
    StopProgram(signedIn);
  };
  idleAfterSignIn("on the main menu, its star animating,", "", 3);
  idleAfterSignIn("on the guide's scrollable prompt screen over the main menu,", "click 794 472\n", 4);
  idleAfterSignIn("on the word-browsing sub-menu,", "click 230 304\n", 4);
  idleAfterSignIn("on the first courseware page of the demo,", "click 606 472\n", 12);
  // The same screens after word-by-word browsing was opened and left: its
  // card, a popup page window, stays with the lesson, hidden.
  const std::string wordByWord = "click 230 304\nwait 600\nclick 512 382\nwait 1500\nclick 848 116\nwait 600\n";
  // The settling time covers the steps and their last sounds.
  idleAfterSignIn("on the word-browsing sub-menu after word-by-word was opened,", wordByWord, 8);
  idleAfterSignIn("on the main menu after word-by-word was opened,", wordByWord + "click 512 602\nwait 600\n", 8);
  idleAfterSignIn("on the first courseware page after word-by-word was opened,",
                  wordByWord + "click 512 602\nwait 600\nclick 606 472\n", 16);

  // One ticker: headless, on the popup page whose ticker scrolls by itself,
  // measured once its narrated story has ended.
  {
    std::ofstream(folder / "pages.txt", std::ios::binary) << "path=qmdata\r\nsum=1\r\n1 popups2.qmd\r\n";
    std::ofstream(folder / "ticker.script") << "wait 800\nclick-control 1\nwait 800\nclick-control 1\nwait 600\nclick 606 472\nwait "
                                            << (kTickerSettleSeconds + kTickerSeconds + 5) * 1000 << "\n";
    pid_t ticker = StartScripted(folder, "ticker.script");
    std::this_thread::sleep_for(std::chrono::seconds(kTickerSettleSeconds));
    const Cost cost = MeasureCost(ticker, kTickerSeconds);
    if (cost.threads == 0) {
      std::printf("one ticker: the program had ended\n");
    } else {
      std::printf("one popup ticker scrolling, headless, over %.0f s: %.2f %% of a core, %.1f wake-ups a second; "
                  "its user-interface loop %.2f %% and %.1f\n",
                  cost.seconds, cost.cpu, cost.wakeups, cost.loopCpu, cost.loopWakeups);
    }
    StopProgram(ticker);
  }

  fs::remove_all(folder);
  XCloseDisplay(display);
  StopXvfb(xvfb);
  return 0;
}
