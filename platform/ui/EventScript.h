#pragma once
// Replays an event script on the user-interface loop, one command a line:
//   click X Y | rclick X Y | dclick X Y | down X Y | up X Y | move X Y
//   click-control ID | key NAME | type TEXT | wait MS | wait-box MS
//   wait-file MS FILE | answer OK|CANCEL|YES|NO | answer-open OK|CANCEL|YES|NO
//   shot FILE | shot-window FILE | mark TEXT
// "#" starts a comment; coordinates are screen pixels; the text is UTF-8.
// "answer" answers the open message box or, with none open, the next one;
// "answer-open" only a box that is open. "wait-file" runs until the file
// (a host path) exists, at most MS milliseconds: a test that drives a second
// program makes the file when that one is done. "mark" writes its text to the log,
// so that a reader can tell which command the lines after it followed.
// The commands run between the program's messages (inside whichever modal
// loop is up); when the last one is done the runner posts a quit with code 3.
// A command that cannot do its work (a shot that cannot be written) says so
// on stderr and ends the run with kScriptFailedExitCode.

#include <string>
#include <vector>

class EventScript {
 public:
  // False with a message naming the line when the script cannot be used.
  bool Load(const std::string& utf8Path, std::string* error);
  bool Parse(const std::string& text, std::string* error);
  // Starts the replay on the user-interface loop.
  void Start();
  bool Finished() const { return m_finished; }

  // The exit code of a scripted run: 3 when the script ended first,
  // otherwise the program's own. Writes the log's exit line.
  static int ProgramExit(int programCode);
  static bool EndedFirst();
  // The exit code of a run whose script or log failed, the same as for
  // options that cannot be used.
  static constexpr int kScriptFailedExitCode = 2;

  struct Command {
    std::string name;
    int x = 0;
    int y = 0;
    int n = 0;  // notches of a wheel turn
    std::string text;
    int line = 0;
  };

 private:
  void Step();
  bool Execute(const Command& c);  // false: wait before the next command
  void Fail(const Command& c, const std::string& why);

  std::vector<Command> m_commands;
  size_t m_next = 0;
  int m_task = 0;
  bool m_finished = false;
  bool m_waitStarted = false;
  long long m_boxDeadline = 0;
  long long m_fileDeadline = 0;
};
