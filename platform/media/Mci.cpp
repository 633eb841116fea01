/*
 * Runs media devices for MCI commands, given as messages with parameter blocks or as text. Text is
 * parsed into flags and a block and sent through mciSendCommand, so both forms meet the same
 * checks. Open devices sit in a map by id under one lock, and text commands find the id by alias.
 * Commands on an open device run with the lock held, but destroying a device and waiting for a
 * play happen without it. The end of a play returns through a callback, which posts a notice
 * unless a later command has cut that play.
 */
#include "platform/media/Mci.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media/AudioMixer.h"
#include "platform/media/MciDevice.h"
#include "platform/media/MediaHost.h"

namespace {

struct OpenDevice {
  std::unique_ptr<MciDevice> device;
  std::string alias;  // lower case
  DWORD timeFormat = MCI_FORMAT_MILLISECONDS;
  HWND notifyWindow = nullptr;  // of the play in progress
  // Numbers the plays of this device. A play's end callback carries the number it started with, so
  // a report from a play that was since cut can be told apart and ignored.
  unsigned playGeneration = 0;
};

// Recursive so that a device reporting the end of a play from inside a call made here can enter
// OnPlayEnd on the thread that already holds the lock.
std::recursive_mutex g_lock;
std::map<MCIDEVICEID, OpenDevice> g_devices;
// Starts at 1 because FindAlias and mciSendString use 0 to mean that no device was found.
MCIDEVICEID g_nextId = 1;

std::string Lower(std::string text) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char above 127 may be.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

void Post(HWND window, WPARAM code, MCIDEVICEID id) {
  // A null window means nobody asked for a notice, so callers may pass one without checking.
  if (window) TheMediaHost().PostMessage(window, MM_MCINOTIFY, code, static_cast<LPARAM>(id));
}

// A play that waits for its notice is cut: its window hears `code`.
void EndPendingNotice(MCIDEVICEID id, OpenDevice& d, WPARAM code) {
  if (d.notifyWindow) Post(d.notifyWindow, code, id);
  d.notifyWindow = nullptr;
  // Raised even when no window was waiting, so that the callback of the cut play no longer matches
  // in OnPlayEnd.
  ++d.playGeneration;
}

// Takes the id and not a reference, since the device may have been closed before its report
// arrives. A closed device or an older generation ends the call without a notice.
void OnPlayEnd(MCIDEVICEID id, unsigned generation) {
  std::lock_guard<std::recursive_mutex> hold(g_lock);
  auto it = g_devices.find(id);
  if (it == g_devices.end() || it->second.playGeneration != generation) return;
  Post(it->second.notifyWindow, MCI_NOTIFY_SUCCESSFUL, id);
  // Cleared so that a later stop or seek does not send a second notice for the same play.
  it->second.notifyWindow = nullptr;
}

// Turns a caller's value into milliseconds in the device's current time format. At 40 ms a frame,
// 25 frames become 1000. A frame time below 1 counts as 1.
long ToMs(const OpenDevice& d, DWORD value) {
  if (d.timeFormat == MCI_FORMAT_FRAMES) return static_cast<long>(value) * std::max(1L, d.device->FrameMs());
  return static_cast<long>(value);
}

// The reverse of ToMs, rounding down: at 40 ms a frame, 1010 ms is frame 25. Negative times become
// 0, as the unsigned result could not hold them, and the lower bound of 1 prevents a division by
// zero.
DWORD FromMs(const OpenDevice& d, long ms) {
  if (ms < 0) return 0;
  if (d.timeFormat == MCI_FORMAT_FRAMES) return static_cast<DWORD>(ms / std::max(1L, d.device->FrameMs()));
  return static_cast<DWORD>(ms);
}

// Judges by the text after the last dot, ignoring case, so "Song.MID" counts as a sequence. A name
// without a dot does not.
bool IsSequencerName(const std::string& name) {
  std::string lower = Lower(name);
  auto dot = lower.rfind('.');
  std::string ext = dot == std::string::npos ? "" : lower.substr(dot);
  return ext == ".mid" || ext == ".midi" || ext == ".rmi";
}

// Picks the device kind from the given type, or from the file extension when no type is given, and
// registers the device only after it has opened.
MCIERROR Open(DWORD flags, MCI_DGV_OPEN_PARMS* p) {
  if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
  if (!(flags & MCI_OPEN_ELEMENT) || !p->lpstrElementName) return MCIERR_MISSING_PARAMETER;
  std::string element = p->lpstrElementName;
  bool sequencer;
  if (flags & MCI_OPEN_TYPE) {
    if (!p->lpstrDeviceType) return MCIERR_MISSING_PARAMETER;
    std::string type = Lower(p->lpstrDeviceType);
    if (type == "sequencer") {
      sequencer = true;
    } else if (type == "mpegvideo" || type == "mpegvideo2" || type == "avivideo" || type == "digitalvideo" ||
               type == "waveaudio") {
      sequencer = false;
    } else {
      return MCIERR_INVALID_DEVICE_NAME;
    }
  } else {
    sequencer = IsSequencerName(element);
  }
  // Without an alias the element name itself serves as one, so opening the same name twice is
  // refused with MCIERR_DEVICE_OPEN.
  std::string alias = Lower((flags & MCI_OPEN_ALIAS) && p->lpstrAlias ? p->lpstrAlias : element);
  // Held from the alias check until the device is registered, so two threads cannot both claim the
  // same alias.
  std::lock_guard<std::recursive_mutex> hold(g_lock);
  for (auto& [id, d] : g_devices) {
    if (d.alias == alias) return (flags & MCI_OPEN_ALIAS) ? MCIERR_DUPLICATE_ALIAS : MCIERR_DEVICE_OPEN;
  }
  std::unique_ptr<MciDevice> device = sequencer ? MakeSequencerDevice() : MakeDigitalVideoDevice();
  HWND parent = (flags & MCI_DGV_OPEN_PARENT) ? p->hWndParent : nullptr;
  // On failure the device is destroyed on return, and no id or map entry has been used up.
  if (MCIERROR error = device->Open(element, parent)) return error;
  MCIDEVICEID id = g_nextId++;
  // Skips the value that stands for all devices and returns to 1, which also keeps 0 unused.
  if (g_nextId == MCI_ALL_DEVICE_ID) g_nextId = 1;
  OpenDevice& d = g_devices[id];
  d.device = std::move(device);
  d.alias = alias;
  p->wDeviceID = id;
  if (flags & MCI_NOTIFY) Post(reinterpret_cast<HWND>(p->dwCallback), MCI_NOTIFY_SUCCESSFUL, id);
  return 0;
}

// A play still waiting for its notice gets none here: once the entry is erased, OnPlayEnd no
// longer finds the id.
MCIERROR Close(MCIDEVICEID id) {
  std::unique_ptr<MciDevice> closing;
  {
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    auto it = g_devices.find(id);
    if (it == g_devices.end()) return MCIERR_INVALID_DEVICE_ID;
    closing = std::move(it->second.device);
    g_devices.erase(it);
  }
  closing.reset();  // outside the lock: a device's worker may be reporting its end
  return 0;
}

MCIERROR Play(MCIDEVICEID id, OpenDevice& d, DWORD flags, MCI_PLAY_PARMS* p) {
  // -1 tells the device that no start or end was given. This must be told apart from 0, which is a
  // real position.
  long from = (flags & MCI_FROM) && p ? ToMs(d, p->dwFrom) : -1;
  long to = (flags & MCI_TO) && p ? ToMs(d, p->dwTo) : -1;
  // Checked before the running play is touched, so a bad start leaves that play and its notice
  // alone. A length of 0 or less sets no upper limit.
  if ((flags & MCI_FROM) && (from < 0 || (d.device->LengthMs() > 0 && from > d.device->LengthMs())))
    return MCIERR_OUTOFRANGE;
  EndPendingNotice(id, d, MCI_NOTIFY_SUPERSEDED);
  // Read after EndPendingNotice has raised it, so it belongs to the new play.
  unsigned generation = d.playGeneration;
  // Stored before the device starts, because a very short play could report its end before Play
  // returns.
  if ((flags & MCI_NOTIFY) && p) d.notifyWindow = reinterpret_cast<HWND>(p->dwCallback);
  // The callback captures plain numbers, not the OpenDevice, which may be erased before the
  // callback runs.
  d.device->SetOnPlayEnd([id, generation] { OnPlayEnd(id, generation); });
  MCIERROR error = d.device->Play(from, to, (flags & MCI_DGV_PLAY_REPEAT) != 0);
  if (error) {
    // If the end callback has already cleared the window, no failure notice follows it.
    if (d.notifyWindow) Post(d.notifyWindow, MCI_NOTIFY_FAILURE, id);
    d.notifyWindow = nullptr;
  }
  return error;
}

MCIERROR Status(OpenDevice& d, DWORD flags, MCI_STATUS_PARMS* p) {
  if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
  // The block's dwItem is read only when the caller has flagged it as set.
  if (!(flags & MCI_STATUS_ITEM)) return MCIERR_MISSING_PARAMETER;
  switch (p->dwItem) {
    case MCI_STATUS_LENGTH:
      // Lengths and positions are answered in the time format last set on the device, not always
      // in milliseconds.
      p->dwReturn = FromMs(d, d.device->LengthMs());
      return 0;
    case MCI_STATUS_POSITION:
      p->dwReturn = FromMs(d, d.device->PositionMs());
      return 0;
    case MCI_STATUS_MODE:
      p->dwReturn = d.device->Mode();
      return 0;
    case MCI_STATUS_TIME_FORMAT:
      p->dwReturn = d.timeFormat;
      return 0;
    case MCI_STATUS_READY:
      // A device enters the map only after a successful open, so one that can be asked is ready.
      p->dwReturn = TRUE;
      return 0;
    case MCI_DGV_STATUS_SPEED:
      p->dwReturn = 1000;  // normal speed
      return 0;
    default:
      return MCIERR_UNSUPPORTED_FUNCTION;
  }
}

// Runs one command on an open device. The caller must hold g_lock, which keeps the reference to
// the map entry valid; param is read as the block that belongs to the message.
MCIERROR Command(MCIDEVICEID id, OpenDevice& d, UINT message, DWORD flags, DWORD_PTR param) {
  switch (message) {
    case MCI_PLAY:
      return Play(id, d, flags, reinterpret_cast<MCI_PLAY_PARMS*>(param));
    case MCI_STOP:
      // Sent before the device stops, so if stopping makes it report an end, that report carries
      // an old generation and is ignored.
      EndPendingNotice(id, d, MCI_NOTIFY_ABORTED);
      return d.device->Stop();
    // Pause and resume leave the pending notice in place, since the same play may still run to its
    // end.
    case MCI_PAUSE:
      return d.device->Pause();
    case MCI_RESUME:
      return d.device->Resume();
    case MCI_SEEK: {
      auto* p = reinterpret_cast<MCI_SEEK_PARMS*>(param);
      long to;
      // When several targets are flagged, the start wins over the end, and the end over a given
      // position.
      if (flags & MCI_SEEK_TO_START) {
        to = 0;
      } else if (flags & MCI_SEEK_TO_END) {
        to = d.device->LengthMs();
      } else if ((flags & MCI_TO) && p) {
        to = ToMs(d, p->dwTo);
        if (d.device->LengthMs() > 0 && to > d.device->LengthMs()) return MCIERR_OUTOFRANGE;
      } else {
        return MCIERR_MISSING_PARAMETER;
      }
      // Comes after the checks, so a refused seek does not abort the current play's notice.
      EndPendingNotice(id, d, MCI_NOTIFY_ABORTED);
      return d.device->Seek(to);
    }
    case MCI_STATUS:
      return Status(d, flags, reinterpret_cast<MCI_STATUS_PARMS*>(param));
    case MCI_SET: {
      auto* p = reinterpret_cast<MCI_SET_PARMS*>(param);
      if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
      if (flags & MCI_SET_TIME_FORMAT) {
        // Frames are accepted only from a device that reports a frame time, because ToMs and
        // FromMs need it to convert.
        if (p->dwTimeFormat != MCI_FORMAT_MILLISECONDS &&
            !(p->dwTimeFormat == MCI_FORMAT_FRAMES && d.device->FrameMs() > 0))
          return MCIERR_UNSUPPORTED_FUNCTION;
        d.timeFormat = p->dwTimeFormat;
      }
      if (flags & MCI_SET_AUDIO) {
        // A missing MCI_SET_ON is taken as off.
        if (MCIERROR error = d.device->SetAudio((flags & MCI_SET_ON) != 0)) return error;
      }
      return 0;  // speed changes are accepted and play at normal speed
    }
    case MCI_STEP: {
      auto* p = reinterpret_cast<MCI_DGV_STEP_PARMS*>(param);
      // Steps one frame unless a count is flagged; a count of 5 with the reverse flag becomes -5.
      long frames = (flags & MCI_DGV_STEP_FRAMES) && p ? static_cast<long>(p->dwFrames) : 1;
      if (flags & MCI_DGV_STEP_REVERSE) frames = -frames;
      EndPendingNotice(id, d, MCI_NOTIFY_ABORTED);
      return d.device->Step(frames);
    }
    case MCI_WINDOW: {
      auto* p = reinterpret_cast<MCI_DGV_WINDOW_PARMS*>(param);
      if (!(flags & MCI_DGV_WINDOW_HWND)) return 0;  // window states and captions are the window's business
      if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
      return d.device->Window(p->hWnd);
    }
    case MCI_PUT: {
      auto* p = reinterpret_cast<MCI_DGV_RECT_PARMS*>(param);
      if (!p || !(flags & MCI_DGV_RECT)) return MCIERR_MISSING_PARAMETER;
      return d.device->Put(p->rc);
    }
    case MCI_WHERE: {
      auto* p = reinterpret_cast<MCI_DGV_RECT_PARMS*>(param);
      if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
      // The flags go through unchanged, and the device writes its answer into the caller's block.
      return d.device->Where(flags, &p->rc);
    }
    default:
      return MCIERR_UNRECOGNIZED_COMMAND;
  }
}

}  // namespace

// Open and close are handled first: an open has no device yet, and a close must destroy its device
// outside the lock. Other messages look the device up and run under the lock.
MCIERROR mciSendCommand(MCIDEVICEID id, UINT message, DWORD_PTR flags32, DWORD_PTR param) {
  DWORD flags = static_cast<DWORD>(flags32);
  if (message == MCI_OPEN) return Open(flags, reinterpret_cast<MCI_DGV_OPEN_PARMS*>(param));
  if (message == MCI_CLOSE) {
    if (id == MCI_ALL_DEVICE_ID) {
      // The ids are copied first because Close erases map entries, which would break a loop over
      // the map, and takes the lock itself. A device closed meanwhile by another thread only makes
      // its Close return an error, which is ignored.
      std::vector<MCIDEVICEID> ids;
      {
        std::lock_guard<std::recursive_mutex> hold(g_lock);
        for (auto& entry : g_devices) ids.push_back(entry.first);
      }
      for (MCIDEVICEID each : ids) Close(each);
      return 0;
    }
    MCIERROR error = Close(id);
    auto* p = reinterpret_cast<MCI_GENERIC_PARMS*>(param);
    // The notice can still be sent after the close, since it needs only the id and the window.
    if (!error && (flags & MCI_NOTIFY) && p) Post(reinterpret_cast<HWND>(p->dwCallback), MCI_NOTIFY_SUCCESSFUL, id);
    return error;
  }
  MCIERROR error;
  bool waitForPlay = false;
  {
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    auto it = g_devices.find(id);
    if (it == g_devices.end()) return MCIERR_INVALID_DEVICE_ID;
    error = Command(id, it->second, message, flags, param);
    // A repeating play has no end to wait for, so the wait flag has no effect on it.
    waitForPlay = !error && message == MCI_PLAY && (flags & MCI_WAIT) && !(flags & MCI_DGV_PLAY_REPEAT);
    // Reading any message's block as MCI_GENERIC_PARMS relies on dwCallback being the first field
    // of each block.
    auto* p = reinterpret_cast<MCI_GENERIC_PARMS*>(param);
    // A play is left out because its notice is due when it ends, through OnPlayEnd, and not when
    // the command returns.
    if (!error && message != MCI_PLAY && (flags & MCI_NOTIFY) && p)
      Post(reinterpret_cast<HWND>(p->dwCallback), MCI_NOTIFY_SUCCESSFUL, id);
  }
  // A play with wait returns when the device has stopped playing.
  AudioMixer& mixer = AudioMixer::Instance();
  // Looks the device up again on each pass, as another thread may close it during the wait. Any
  // mode other than playing ends the wait, so a pause does too.
  while (waitForPlay) {
    {
      std::lock_guard<std::recursive_mutex> hold(g_lock);
      auto it = g_devices.find(id);
      if (it == g_devices.end() || it->second.device->Mode() != MCI_MODE_PLAY) break;
    }
    // Waits with the lock released, so that OnPlayEnd and commands from other threads can get
    // through.
    mixer.WaitForClock(mixer.Frames(), 50);
  }
  return error;
}

MCIERROR mciSendCommandA(MCIDEVICEID id, UINT message, DWORD_PTR flags, DWORD_PTR param) {
  return mciSendCommand(id, message, flags, param);
}

// ---- Command strings --------------------------------------------------------

namespace {

// Splits at white space, keeping quoted text as one word without its quotes: play "my song" from
// 10 gives four words. A quote counts only at the start of a word.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i >= text.size()) break;
    if (text[i] == '"') {
      std::size_t end = text.find('"', i + 1);
      // A missing closing quote makes the word run to the end of the text.
      if (end == std::string::npos) end = text.size();
      words.push_back(text.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      std::size_t end = i;
      while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
      words.push_back(text.substr(i, end - i));
      i = end;
    }
  }
  return words;
}

// Returns 0 when no device has the alias. Names are compared in lower case, as Open stores them.
MCIDEVICEID FindAlias(const std::string& name) {
  std::string alias = Lower(name);
  std::lock_guard<std::recursive_mutex> hold(g_lock);
  for (auto& [id, d] : g_devices) {
    if (d.alias == alias) return id;
  }
  return 0;
}

// Accepts digits only, so "-5", "+5" and an empty word are refused, and *value is then left as it
// was.
bool ParseNumber(const std::string& text, DWORD* value) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  *value = static_cast<DWORD>(std::strtoul(text.c_str(), nullptr, 10));
  return true;
}

void Answer(LPSTR out, UINT size, const std::string& text) {
  if (!out || size == 0) return;
  // Leaves room for the terminator: with a size of 4, "12345" is cut to "123". Size 0 has returned
  // above, so the subtraction cannot wrap.
  std::size_t n = std::min<std::size_t>(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// "open" takes the rest of its line as the element up to the first keyword,
// so that paths with spaces need no quotes.
MCIERROR OpenString(const std::string& rest, LPSTR out, UINT size, HWND callback) {
  static const char* const kKeywords[] = {"type", "alias", "wait", "notify", "shareable", "style", "parent"};
  std::vector<std::string> words = Words(rest);
  std::string element;
  std::size_t i = 0;
  auto isKeyword = [](const std::string& w) {
    std::string lw = Lower(w);
    return std::any_of(std::begin(kKeywords), std::end(kKeywords), [&](const char* k) { return lw == k; });
  };
  // Words drops the quotes, so the text itself must be checked for one. A quoted element is
  // exactly the first word, even if it reads like a keyword.
  if (!rest.empty() && rest.find_first_not_of(' ') != std::string::npos && rest[rest.find_first_not_of(' ')] == '"') {
    element = words.empty() ? "" : words[0];
    i = 1;
  } else {
    // Rebuilds a name with spaces: in "my song.mid alias tune" the element is "my song.mid". Words
    // are joined by one space, so a longer run of spaces needs quotes.
    for (; i < words.size() && !isKeyword(words[i]); ++i) element += (element.empty() ? "" : " ") + words[i];
  }
  std::string type, alias;
  DWORD flags = MCI_OPEN_ELEMENT;
  for (; i < words.size(); ++i) {
    std::string w = Lower(words[i]);
    // Needs a word after it; a "type" or "alias" that ends the line falls through to the
    // unrecognized keyword error.
    if (w == "type" && i + 1 < words.size()) {
      type = words[++i];
      flags |= MCI_OPEN_TYPE;
    } else if (w == "alias" && i + 1 < words.size()) {
      alias = words[++i];
      flags |= MCI_OPEN_ALIAS;
    } else if (w == "notify") {
      flags |= MCI_NOTIFY;
    } else if (w == "wait" || w == "shareable") {
    } else {
      return MCIERR_UNRECOGNIZED_KEYWORD;
    }
  }
  if (element.empty()) return MCIERR_MISSING_PARAMETER;
  // "open sequencer!name" names the type before the element.
  if (auto bang = element.find('!'); bang != std::string::npos && !(flags & MCI_OPEN_TYPE)) {
    // "sequencer!tune.mid" gives the type "sequencer" and the element "tune.mid". With an explicit
    // type, the mark stays part of the element.
    type = element.substr(0, bang);
    element = element.substr(bang + 1);
    flags |= MCI_OPEN_TYPE;
  }
  MCI_DGV_OPEN_PARMS p{};
  p.dwCallback = reinterpret_cast<DWORD_PTR>(callback);
  // These point into local strings that live until the call returns; Open makes its own copies of
  // what it keeps.
  p.lpstrDeviceType = type.c_str();
  p.lpstrElementName = element.c_str();
  p.lpstrAlias = alias.c_str();
  MCIERROR error = mciSendCommand(0, MCI_OPEN, flags, reinterpret_cast<DWORD_PTR>(&p));
  // The text answer to an open is the new device id in decimal.
  if (!error) Answer(out, size, std::to_string(p.wDeviceID));
  return error;
}

}  // namespace

MCIERROR mciSendString(LPCSTR command, LPSTR out, UINT size, HWND callback) {
  // Emptied first, so a command that fails or has no answer does not leave old text in the
  // caller's buffer.
  if (out && size) out[0] = '\0';
  if (!command) return MCIERR_MISSING_COMMAND_STRING;
  std::string text(command);
  std::vector<std::string> words = Words(text);
  if (words.empty()) return MCIERR_MISSING_COMMAND_STRING;
  std::string verb = Lower(words[0]);
  if (verb == "open") {
    // Passes on the raw text after the four letters of the verb, because OpenString needs the
    // quotes that Words has removed.
    std::size_t at = text.find_first_not_of(" \t");
    return OpenString(text.substr(at + 4), out, size, callback);
  }
  if (words.size() < 2) return MCIERR_MISSING_PARAMETER;
  MCIDEVICEID id = 0;
  // "all" is special only for close; with other verbs it is looked up as an ordinary alias.
  if (verb == "close" && Lower(words[1]) == "all") {
    id = MCI_ALL_DEVICE_ID;
  } else if ((id = FindAlias(words[1])) == 0) {
    return MCIERR_INVALID_DEVICE_NAME;
  }
  DWORD flags = 0;
  // One block for each kind of command is prepared with the callback window, and the loop fills in
  // values before the verb decides which block is sent.
  MCI_GENERIC_PARMS generic{reinterpret_cast<DWORD_PTR>(callback)};
  MCI_PLAY_PARMS play{reinterpret_cast<DWORD_PTR>(callback), 0, 0};
  MCI_SEEK_PARMS seek{reinterpret_cast<DWORD_PTR>(callback), 0};
  MCI_STATUS_PARMS status{reinterpret_cast<DWORD_PTR>(callback), 0, 0, 0};
  MCI_SET_PARMS set{reinterpret_cast<DWORD_PTR>(callback), 0, 0};
  // Words 0 and 1 are the verb and the alias, so options begin at 2.
  for (std::size_t i = 2; i < words.size(); ++i) {
    std::string w = Lower(words[i]);
    if (w == "notify") {
      flags |= MCI_NOTIFY;
    } else if (w == "wait") {
      flags |= MCI_WAIT;
    } else if (w == "repeat" && verb == "play") {
      flags |= MCI_DGV_PLAY_REPEAT;
    } else if ((w == "from" || w == "to") && i + 1 < words.size()) {
      DWORD value = 0;
      // "start" and "end" are tried before the number parser, which would refuse them, and only
      // for "seek ... to".
      if (verb == "seek" && w == "to" && Lower(words[i + 1]) == "start") {
        flags |= MCI_SEEK_TO_START;
      } else if (verb == "seek" && w == "to" && Lower(words[i + 1]) == "end") {
        flags |= MCI_SEEK_TO_END;
      } else if (!ParseNumber(words[i + 1], &value)) {
        return MCIERR_BAD_INTEGER;
      } else if (w == "from") {
        play.dwFrom = value;
        flags |= MCI_FROM;
      } else {
        // Stored in both blocks because play and seek share this keyword; only the block of the
        // actual verb is sent.
        play.dwTo = seek.dwTo = value;
        flags |= MCI_TO;
      }
      // Steps over the value just used, so it is not read as a keyword.
      ++i;
    } else if (verb == "status") {
      // Set only when an item word is present, so a bare "status name" ends in
      // MCIERR_MISSING_PARAMETER from Status.
      flags |= MCI_STATUS_ITEM;
      if (w == "length") {
        status.dwItem = MCI_STATUS_LENGTH;
      } else if (w == "position") {
        status.dwItem = MCI_STATUS_POSITION;
      } else if (w == "mode") {
        status.dwItem = MCI_STATUS_MODE;
      } else {
        return MCIERR_UNRECOGNIZED_KEYWORD;
      }
    } else if (verb == "set" && w == "time" && i + 2 < words.size() && Lower(words[i + 1]) == "format") {
      std::string format = Lower(words[i + 2]);
      if (format == "milliseconds" || format == "ms") {
        set.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
      } else if (format == "frames") {
        set.dwTimeFormat = MCI_FORMAT_FRAMES;
      } else {
        return MCIERR_UNRECOGNIZED_KEYWORD;
      }
      flags |= MCI_SET_TIME_FORMAT;
      // "time format ms" takes three words: this skips two, and the loop's own step moves past the
      // last.
      i += 2;
    } else {
      return MCIERR_UNRECOGNIZED_KEYWORD;
    }
  }
  MCIERROR error;
  if (verb == "close") {
    error = mciSendCommand(id, MCI_CLOSE, flags, reinterpret_cast<DWORD_PTR>(&generic));
  } else if (verb == "play") {
    error = mciSendCommand(id, MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&play));
  } else if (verb == "stop" || verb == "pause" || verb == "resume") {
    UINT message = verb == "stop" ? MCI_STOP : verb == "pause" ? MCI_PAUSE : MCI_RESUME;
    error = mciSendCommand(id, message, flags, reinterpret_cast<DWORD_PTR>(&generic));
  } else if (verb == "seek") {
    error = mciSendCommand(id, MCI_SEEK, flags, reinterpret_cast<DWORD_PTR>(&seek));
  } else if (verb == "set") {
    error = mciSendCommand(id, MCI_SET, flags, reinterpret_cast<DWORD_PTR>(&set));
  } else if (verb == "status") {
    error = mciSendCommand(id, MCI_STATUS, flags, reinterpret_cast<DWORD_PTR>(&status));
    if (!error) {
      if (status.dwItem == MCI_STATUS_MODE) {
        // A mode other than playing or paused is answered as "stopped".
        const char* mode = status.dwReturn == MCI_MODE_PLAY    ? "playing"
                           : status.dwReturn == MCI_MODE_PAUSE ? "paused"
                                                               : "stopped";
        Answer(out, size, mode);
      } else {
        Answer(out, size, std::to_string(status.dwReturn));
      }
    }
  } else {
    // An unknown verb gets here only if its alias exists and its options were accepted; otherwise
    // an earlier error is returned.
    return MCIERR_UNRECOGNIZED_COMMAND;
  }
  return error;
}

MCIERROR mciSendStringA(LPCSTR command, LPSTR out, UINT size, HWND callback) {
  return mciSendString(command, out, size, callback);
}
