/*
 * Turns script text into commands and replays them as injected input from a task on the
 * user-interface loop. Parse fills m_commands, Start adds the task, and Step runs commands through
 * Execute until one returns false. A wait returns false to stay the current command, which lets
 * the program's messages run before the next try. The end of the script, or Fail, removes the task
 * and posts a quit; ProgramExit then picks the exit code from two file-level flags.
 */
#include "platform/ui/EventScript.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <chrono>

#include "platform/gdi/PngWriter.h"
#include "platform/ui/EventLog.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowSurface.h"
#include "platform/ui/WindowSystem.h"

namespace {

// At file level because EndedFirst and ProgramExit are static. Start clears both flags, so they
// describe the latest replay.
bool g_endedFirst = false;
bool g_failed = false;

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A whole decimal number within int; anything else (a number that would wrap
// included) is refused.
bool ParseInt(const std::string& s, int* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would refuse
  // a good number.
  errno = 0;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  if (*end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  *out = static_cast<int>(v);
  return true;
}

HWND FindControl(HWND parent, int id) {
  WindowRef r = FindWindowRecord(parent);
  if (!r) return nullptr;
  // Direct children are tried before anything deeper, so when an id occurs at two depths the child
  // nearer to the parent wins.
  for (auto& c : r->children) {
    if (c->destroyed) continue;
    if (c->id == static_cast<UINT>(id)) return c->handle;
  }
  for (auto& c : r->children) {
    if (HWND h = FindControl(c->handle, id)) return h;
  }
  return nullptr;
}

int AnswerCode(const std::string& name) {
  if (name == "OK") return IDOK;
  if (name == "CANCEL") return IDCANCEL;
  if (name == "YES") return IDYES;
  if (name == "NO") return IDNO;
  return 0;
}

}  // namespace

bool EventScript::Load(const std::string& utf8Path, std::string* error) {
  std::ifstream in(utf8Path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read the script " + utf8Path;
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), error);
}

bool EventScript::Parse(const std::string& text, std::string* error) {
  // Reading stops at the first bad line and the commands before it stay in the list, so a script
  // that returned false must not be started.
  m_commands.clear();
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(lines, line)) {
    // Blank and comment lines count too, so that messages name the line as an editor shows it.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    // For "  click 10 20 # go" the name runs from 2 to 7, rest is "10 20 # go", args becomes "10
    // 20" and words holds "10" and "20".
    size_t nameEnd = line.find_first_of(" \t", start);
    Command c;
    c.line = number;
    c.name = line.substr(start, nameEnd == std::string::npos ? std::string::npos : nameEnd - start);
    std::string rest;
    if (nameEnd != std::string::npos) {
      size_t restStart = line.find_first_not_of(" \t", nameEnd);
      if (restStart != std::string::npos) rest = line.substr(restStart);
    }
    // Arguments other than typed text end at a comment.
    std::string args = rest;
    // Typed text keeps its "#" and trailing blanks. For the others the first "#" cuts the line, so
    // a file name or a mark cannot contain one.
    if (c.name != "type") {
      if (size_t hash = args.find('#'); hash != std::string::npos) args.erase(hash);
      while (!args.empty() && std::isspace(static_cast<unsigned char>(args.back()))) args.pop_back();
    }
    std::istringstream fields(args);
    std::vector<std::string> words;
    for (std::string w; fields >> w;) words.push_back(w);
    if (c.name == "click" || c.name == "rclick" || c.name == "dclick" || c.name == "down" || c.name == "up" ||
        c.name == "move") {
      if (words.size() != 2 || !ParseInt(words[0], &c.x) || !ParseInt(words[1], &c.y))
        return fail(c.name + " needs X and Y");
    } else if (c.name == "wheel") {
      if (words.size() != 3 || !ParseInt(words[0], &c.x) || !ParseInt(words[1], &c.y) || !ParseInt(words[2], &c.n))
        return fail("wheel needs X, Y and notches");
    } else if (c.name == "click-control" || c.name == "wait" || c.name == "wait-box") {
      if (words.size() != 1 || !ParseInt(words[0], &c.x) || c.x < 0) return fail(c.name + " needs a number");
    } else if (c.name == "wait-file") {
      if (words.size() < 2 || !ParseInt(words[0], &c.x) || c.x < 0) return fail("wait-file needs a number and a file");
      c.text = args.substr(args.find(words[1]));
    } else if (c.name == "key") {
      if (words.size() != 1 || !VirtualKeyFromName(words[0].c_str())) return fail("unknown key");
      c.x = static_cast<int>(VirtualKeyFromName(words[0].c_str()));
      c.text = words[0];
    } else if (c.name == "type") {
      c.text = rest;
    } else if (c.name == "answer" || c.name == "answer-open") {
      if (words.size() != 1 || !AnswerCode(words[0])) return fail(c.name + " needs OK, CANCEL, YES or NO");
      c.x = AnswerCode(words[0]);
    } else if (c.name == "shot" || c.name == "shot-window") {
      if (args.empty()) return fail(c.name + " needs a file");
      c.text = args;
    } else if (c.name == "mark") {
      if (args.empty()) return fail("mark needs a text");
      c.text = args;
    } else {
      return fail("unknown command " + c.name);
    }
    m_commands.push_back(std::move(c));
  }
  return true;
}

void EventScript::Start() {
  m_next = 0;
  m_finished = false;
  g_endedFirst = false;
  g_failed = false;
  SetMessageBoxScriptMode(true);
  // The task holds a bare this, so the object must stay alive until Step or Fail removes the task.
  m_task = AddUiTask([this] { Step(); }, 1);
}

void EventScript::Step() {
  while (m_next < m_commands.size()) {
    if (!Execute(m_commands[m_next])) return;
    ++m_next;
  }
  if (!m_finished) {
    m_finished = true;
    g_endedFirst = true;
    RemoveUiTask(m_task);
    PostQuitMessage(3);
  }
}

bool EventScript::Execute(const Command& c) {
  if (c.name == "move") {
    InjectMouseMove(c.x, c.y);
  } else if (c.name == "down" || c.name == "up") {
    InjectMouseButton(MouseButton::Left, c.name == "down", c.x, c.y);
  } else if (c.name == "click" || c.name == "rclick") {
    MouseButton b = c.name == "click" ? MouseButton::Left : MouseButton::Right;
    InjectMouseMove(c.x, c.y);
    InjectMouseButton(b, true, c.x, c.y);
    InjectMouseButton(b, false, c.x, c.y);
  } else if (c.name == "wheel") {
    // The sign gives the direction: with a WHEEL_DELTA of 120, 2 notches send 240 and -1 sends
    // -120.
    InjectMouseWheel(c.x, c.y, c.n * WHEEL_DELTA);
  } else if (c.name == "dclick") {
    InjectMouseMove(c.x, c.y);
    InjectMouseButton(MouseButton::Left, true, c.x, c.y);
    InjectMouseButton(MouseButton::Left, false, c.x, c.y);
    InjectMouseButton(MouseButton::Left, true, c.x, c.y, 2);
    InjectMouseButton(MouseButton::Left, false, c.x, c.y);
  } else if (c.name == "click-control") {
    HWND control = FindControl(GetActiveWindow(), c.x);
    RECT r;
    if (control && GetWindowRect(control, &r)) {
      // GetWindowRect gives screen coordinates, which the injected input expects. A control from
      // (100, 40) to (180, 60) is clicked at (140, 50).
      CPoint centre = CRect(r).CenterPoint();
      InjectMouseMove(centre.x, centre.y);
      InjectMouseButton(MouseButton::Left, true, centre.x, centre.y);
      InjectMouseButton(MouseButton::Left, false, centre.x, centre.y);
    }
  } else if (c.name == "key") {
    UINT vk = static_cast<UINT>(c.x);
    InjectKey(vk, true);
    // A key that types a character types it, as the keyboard would.
    char typed = 0;
    // Key codes of letters equal the upper-case ASCII letters, and no Shift is held, so 'Q' types
    // "q". Digits and the space equal their own characters. Other keys leave typed at 0 and send
    // only the press and release.
    if (vk >= 'A' && vk <= 'Z') typed = static_cast<char>(vk - 'A' + 'a');
    if ((vk >= '0' && vk <= '9') || vk == VK_SPACE) typed = static_cast<char>(vk);
    if (typed) {
      char text[2] = {typed, 0};
      InjectText(text);
    }
    InjectKey(vk, false);
  } else if (c.name == "type") {
    InjectText(c.text.c_str());
  } else if (c.name == "wait") {
    // A wait runs twice. For "wait 500" the first pass sets the flag, puts the task off by 500 ms
    // and returns false; the second clears the flag and lets Step go on. Without the flag each
    // pass would start a new wait.
    if (!m_waitStarted) {
      m_waitStarted = true;
      RescheduleUiTask(m_task, static_cast<UINT>(c.x));
      return false;
    }
    m_waitStarted = false;
  } else if (c.name == "wait-box") {
    if (GetOpenMessageBox()) {
      m_boxDeadline = 0;
      return true;
    }
    long long now = NowMs();
    // A deadline of 0 means the wait has not begun. "wait-box 50" at time 1000 sets 1050 and looks
    // again every 10 ms. From 1050 on the script continues even without a box, and the deadline
    // returns to 0 for the next wait-box.
    if (m_boxDeadline == 0) m_boxDeadline = now + c.x;
    if (now < m_boxDeadline) {
      RescheduleUiTask(m_task, 10);
      return false;
    }
    m_boxDeadline = 0;
  } else if (c.name == "wait-file") {
    struct stat st;
    if (::stat(c.text.c_str(), &st) == 0) {
      m_fileDeadline = 0;
      return true;
    }
    long long now = NowMs();
    // Works like the deadline of wait-box, but looks every 20 ms; running out of time does not
    // fail the script either.
    if (m_fileDeadline == 0) m_fileDeadline = now + c.x;
    if (now < m_fileDeadline) {
      RescheduleUiTask(m_task, 20);
      return false;
    }
    m_fileDeadline = 0;
  } else if (c.name == "answer") {
    // The answer is queued only if no open box took it, so that one command does not answer two
    // boxes.
    if (!AnswerOpenMessageBox(c.x)) QueueMessageBoxAnswer(c.x);
  } else if (c.name == "answer-open") {
    AnswerOpenMessageBox(c.x);
  } else if (c.name == "mark") {
    EventLog::Write("mark", {c.text});
  } else if (c.name == "shot" || c.name == "shot-window") {
    HWND active = c.name == "shot" ? nullptr : GetActiveWindow();
    // Without an active window shot-window counts as not written, and the null handle never
    // reaches ComposeWindowImage.
    const bool written = c.name == "shot" ? WriteSurfacePng(ComposeScreenImage(), c.text)
                                          : active && WriteSurfacePng(ComposeWindowImage(active), c.text);
    if (!written) {
      Fail(c, c.name == "shot" || active ? "cannot write " + c.text : "no active window for " + c.text);
      return false;
    }
  }
  return true;
}

// A command that could not do its work ends the run at once: a run that
// goes on would be judged on what it never showed.
void EventScript::Fail(const Command& c, const std::string& why) {
  std::fprintf(stderr, "qm2000: script line %d: %s\n", c.line, why.c_str());
  EventLog::Write("script", {"failed", std::to_string(c.line), why});
  g_failed = true;
  // Puts the script past its end and marks it finished, so a further Step would neither run a
  // command nor post the quit with code 3.
  m_next = m_commands.size();
  m_finished = true;
  RemoveUiTask(m_task);
  PostQuitMessage(kScriptFailedExitCode);
}

bool EventScript::EndedFirst() { return g_endedFirst; }

int EventScript::ProgramExit(int programCode) {
  // A failure outranks everything: a failed run gives 2, a script that ended first gives 3, and
  // otherwise the program's own code stands. The log must still be open here, or the exit line is
  // lost.
  int code = g_failed ? kScriptFailedExitCode : g_endedFirst ? 3 : programCode;
  EventLog::Write("exit", {EventLog::Number(code)});
  return code;
}
