/*
 * Hands a file or link to the desktop's opener and turns the outcome into a ShellExecute result
 * code. ShellExecuteA checks the operation, the target and the folder in that order, builds the
 * xdg-open argument list, then runs the launcher that was set or, with none, Spawn. The launcher
 * is shared state, guarded by g_lock.
 */
#include "platform/os/Shell.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/base/Encoding.h"
#include "platform/base/Paths.h"
#include "platform/ui/EventLog.h"

extern char** environ;

namespace {

// Polled every 10 ms, so Spawn can block its caller for 150 rounds, about a second and a half.
constexpr int kOpenerAnswerMs = 1500;

std::mutex g_lock;
ShellLauncher& Launcher() {
  static ShellLauncher launcher;
  return launcher;
}

// A text shorter than the prefix fails at its terminating zero, so nothing past its end is read.
bool StartsWithNoCase(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix) {
    if (std::tolower(static_cast<unsigned char>(*text)) != std::tolower(static_cast<unsigned char>(*prefix))) return false;
  }
  return true;
}

bool Spawn(const std::vector<std::string>& argv, const std::string& workingFolder) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The child changes its own folder between fork and exec; ours stays.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  // An opener that finds nothing to open the file with says so at once, on its
  // own error output only: wait a moment for that answer. One still running
  // has found its program and is left to it; it is reaped in the background.
  for (int waited = 0; waited < kOpenerAnswerMs; waited += 10) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // waitpid fails when the child can no longer be waited for, for instance where SIGCHLD is
    // ignored. Its exit code is then unknown and it counts as started.
    if (done < 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Without this wait the ended opener would stay a zombie. The pid is captured by value because
  // the thread outlives this call.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

HINSTANCE Result(int code) { return reinterpret_cast<HINSTANCE>(static_cast<UINT_PTR>(code)); }

}  // namespace

void SetShellLauncher(ShellLauncher launcher) {
  std::lock_guard<std::mutex> guard(g_lock);
  Launcher() = std::move(launcher);
}

HINSTANCE ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR, LPCSTR directory, int) {
  const char* target = file ? file : "";
  EventLog::Write("shell", {target});
  if (operation && !StartsWithNoCase(operation, "open")) return Result(SE_ERR_NOASSOC);
  if (!*target) return Result(SE_ERR_FNF);
  std::string argument;
  if (StartsWithNoCase(target, "http:") || StartsWithNoCase(target, "https:") || StartsWithNoCase(target, "mailto:")) {
    argument = GbkToUtf8(target);
  } else {
    argument = ToHostPath(target);
    std::error_code error;
    if (!std::filesystem::exists(argument, error)) return Result(SE_ERR_FNF);
  }
  ShellLauncher launcher;
  {
    // Copied so that the lock is not held while the launcher runs; one that called
    // SetShellLauncher would otherwise deadlock.
    std::lock_guard<std::mutex> guard(g_lock);
    launcher = Launcher();
  }
  std::string workingFolder;
  if (directory && *directory) {
    workingFolder = ToHostPath(directory);
    std::error_code error;
    if (!std::filesystem::is_directory(workingFolder, error)) return Result(SE_ERR_PNF);
  }
  std::vector<std::string> argv = {"xdg-open", argument};
  bool started = launcher ? launcher(argv, workingFolder) : Spawn(argv, workingFolder);
  // Callers of ShellExecute take a value above 32 as success, so 42 passes and SE_ERR_NOASSOC, 31,
  // does not.
  return Result(started ? 42 : SE_ERR_NOASSOC);
}
