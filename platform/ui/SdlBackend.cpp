// The sdl backend: each top-level window is an SDL window showing its
// composed image through the window surface (software, no renderer). Events
// become the layer's input; waits block in SDL until an event, a timeout or
// a wake-up event pushed by another thread.

#include <SDL.h>

#include <cstring>
#include <map>

#include "platform/ui/Backend.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/WindowSystem.h"

namespace {

// Maps an SDL key to the virtual-key code that Handle injects, or 0 for a key with no mapping,
// which Handle then drops. SDL names letter keys by their lower-case character while virtual keys
// use the upper-case one, so 'a' (97) becomes 'A' (65); digits are the same in both.
UINT VirtualKeyOf(SDL_Keycode key) {
  if (key >= 'a' && key <= 'z') return static_cast<UINT>(key - 'a' + 'A');
  if (key >= '0' && key <= '9') return static_cast<UINT>(key);
  // Both ranges run without gaps, so the offset carries over: SDLK_F5 is 4 past SDLK_F1 and gives
  // VK_F1 + 4.
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + static_cast<UINT>(key - SDLK_F1);
  // SDL places keypad 0 after keypad 9, so this range starts at 1 and keypad 0 has its own case
  // below.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return VK_NUMPAD0 + 1 + static_cast<UINT>(key - SDLK_KP_1);
  switch (key) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    default: return 0;
  }
}

// False also for a null name, which SDL returns when no video driver is running.
bool ShowsWindows(const char* driver) {
  return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

// Windows are known to callers by positive ids, which m_windows maps to the SDL windows this
// object owns. Start must succeed before other calls. Events come in through
// DispatchPendingEvents, which hands them to Handle; pixels go out through Present. Both depend on
// the rectangle stored for the window, which ties window coordinates to screen coordinates.
class SdlBackend final : public UiBackend {
 public:
  bool Start() {
    // Hints are set before the video subsystem starts, because SDL reads some of them during
    // initialisation. This one keeps SDL from catching SIGINT and SIGTERM and turning them into
    // quit events, for which Handle has no case.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The window surface is shown as it is (shared memory on X11): a GL
    // texture path would recreate the windows and cost a core while idle.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    // Without a display SDL falls back on drivers that show nothing; a run
    // there is a headless run, and must say so rather than wait invisibly.
    if (!ShowsWindows(SDL_GetCurrentVideoDriver())) return false;
    // Reserves an event type of our own for Wake. Handle has no case for it, so its one effect is
    // to end a Wait.
    m_wakeEvent = SDL_RegisterEvents(1);
    // Makes SDL send SDL_TEXTINPUT events, the source of the text passed to InjectText.
    SDL_StartTextInput();
    return true;
  }
  // Windows and cursors belong to the video subsystem, so they are released before it is shut
  // down.
  ~SdlBackend() override {
    for (auto& [id, w] : m_windows) SDL_DestroyWindow(w.window);
    for (auto& [kind, c] : m_cursors) SDL_FreeCursor(c);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  bool IsHeadless() const override { return false; }
  // Reports the first display, or 1024 by 768 when SDL cannot tell its bounds.
  CSize ScreenSize() const override {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(0, &bounds) != 0) return CSize(1024, 768);
    return CSize(bounds.w, bounds.h);
  }

  // Creates the window hidden; ShowNativeWindow makes it visible. Returns its id, or 0 on failure.
  // SDL gets a size of at least 1 by 1, while the stored rectangle keeps the size asked for, even
  // an empty one, so that MoveNativeWindow compares like with like.
  int CreateNativeWindow(const char* title, const CRect& rect, bool decorated) override {
    Uint32 flags = SDL_WINDOW_HIDDEN | (decorated ? 0 : SDL_WINDOW_BORDERLESS);
    SDL_Window* w = SDL_CreateWindow(title, rect.left, rect.top, std::max<int>(rect.Width(), 1),
                                     std::max<int>(rect.Height(), 1), flags);
    if (!w) return 0;
    int id = ++m_nextId;
    m_windows[id] = Native{w, rect};
    return id;
  }
  void DestroyNativeWindow(int id) override {
    auto it = m_windows.find(id);
    if (it == m_windows.end()) return;
    SDL_DestroyWindow(it->second.window);
    m_windows.erase(it);
  }
  void SetNativeTitle(int id, const char* title) override {
    if (Native* n = Find(id)) SDL_SetWindowTitle(n->window, title);
  }
  // Calls SDL just for what differs from the stored rectangle: a pure move does not resize the
  // window, and repeating the current rectangle does nothing.
  void MoveNativeWindow(int id, const CRect& rect) override {
    Native* n = Find(id);
    if (!n) return;
    if (rect.Size() != n->rect.Size()) SDL_SetWindowSize(n->window, std::max<int>(rect.Width(), 1), std::max<int>(rect.Height(), 1));
    if (rect.TopLeft() != n->rect.TopLeft()) SDL_SetWindowPosition(n->window, rect.left, rect.top);
    n->rect = rect;
  }
  void ShowNativeWindow(int id, bool show) override {
    if (Native* n = Find(id)) {
      if (show) {
        SDL_ShowWindow(n->window);
        // Showing alone does not undo a minimised state, so the window is restored as well.
        SDL_RestoreWindow(n->window);
      } else {
        SDL_HideWindow(n->window);
      }
    }
  }
  void MinimizeNativeWindow(int id) override {
    if (Native* n = Find(id)) {
      SDL_ShowWindow(n->window);
      SDL_MinimizeWindow(n->window);
    }
  }
  void RaiseNativeWindow(int id) override {
    if (Native* n = Find(id)) SDL_RaiseWindow(n->window);
  }

  // Copies pixels of the composed image into the window. Both `part`, the area the window shows,
  // and `changed`, the area drawn since, are in image coordinates; the window's own origin
  // corresponds to the top left of `part`.
  void Present(int id, const Surface& image, const CRect& part, const CRect& changed) override {
    Native* n = Find(id);
    if (!n || image.Width() <= 0 || image.Height() <= 0) return;
    SDL_Surface* target = SDL_GetWindowSurface(n->window);
    if (!target) return;
    // Wraps the image's pixels without copying them, so freeing this surface leaves the image
    // intact. The const_cast is needed for SDL's signature; the blit just reads from the source.
    // The pitch is four bytes per pixel with no padding between rows.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(image.Data()), image.Width(),
                                                             image.Height(), 32, image.Width() * 4, SDL_PIXELFORMAT_RGB888);
    if (!source) return;
    CRect area = changed;
    if (target != n->presentedTo) area = part;
    n->presentedTo = target;
    SDL_Rect from{area.left, area.top, area.Width(), area.Height()};
    // Shifts from image to window coordinates: with `part` at (100, 50) and `area` at (120, 60),
    // the pixels land at (20, 10) in the window.
    SDL_Rect to{area.left - part.left, area.top - part.top, area.Width(), area.Height()};
    SDL_BlitSurface(source, &from, target, &to);
    SDL_FreeSurface(source);
    // Taken after the blit, because SDL_BlitSurface writes the clipped rectangle back into `to`;
    // the update then covers just what was copied.
    SDL_Rect update = to;
    SDL_UpdateWindowSurfaceRects(n->window, &update, 1);
  }

  void DispatchPendingEvents() override {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) Handle(ev);
  }

  // Blocks until an event is queued or the time is up; a negative timeout waits without limit.
  // Passing null leaves the event in the queue, so DispatchPendingEvents still finds it
  // afterwards.
  void Wait(int timeoutMs) override {
    if (timeoutMs < 0) {
      SDL_WaitEvent(nullptr);
    } else {
      SDL_WaitEventTimeout(nullptr, timeoutMs);
    }
  }

  // May be called from another thread, since SDL_PushEvent is thread-safe. The event stays queued,
  // so a wake-up pushed just before Wait begins still ends that wait.
  void Wake() override {
    SDL_Event ev{};
    ev.type = m_wakeEvent;
    SDL_PushEvent(&ev);
  }

  // Creates each system cursor on first use and keeps it until the destructor. Shapes not listed
  // get the arrow.
  void SetCursor(SystemCursor cursor) override {
    auto it = m_cursors.find(cursor);
    if (it == m_cursors.end()) {
      SDL_SystemCursor id = SDL_SYSTEM_CURSOR_ARROW;
      switch (cursor) {
        case SystemCursor::IBeam: id = SDL_SYSTEM_CURSOR_IBEAM; break;
        case SystemCursor::Wait: id = SDL_SYSTEM_CURSOR_WAIT; break;
        case SystemCursor::Cross: id = SDL_SYSTEM_CURSOR_CROSSHAIR; break;
        case SystemCursor::Hand: id = SDL_SYSTEM_CURSOR_HAND; break;
        case SystemCursor::SizeAll: id = SDL_SYSTEM_CURSOR_SIZEALL; break;
        case SystemCursor::No: id = SDL_SYSTEM_CURSOR_NO; break;
        default: break;
      }
      it = m_cursors.emplace(cursor, SDL_CreateSystemCursor(id)).first;
    }
    // A failed creation is cached as null too: it is not tried again, and the current cursor stays
    // in place.
    if (it->second) SDL_SetCursor(it->second);
  }

 private:
  struct Native {
    SDL_Window* window;
    CRect rect;  // the shown part on the screen
    // The window surface last presented to; SDL makes a new one when the
    // window changes size or is exposed anew, and that one needs every pixel.
    SDL_Surface* presentedTo = nullptr;
  };
  Native* Find(int id) {
    auto it = m_windows.find(id);
    return it == m_windows.end() ? nullptr : &it->second;
  }
  // Translates SDL's window id into ours. The result is 0 when no window matches, for example for
  // an event still queued after its window was destroyed; Find then returns null because ids start
  // at 1.
  int IdOf(Uint32 sdlWindowId) {
    SDL_Window* w = SDL_GetWindowFromID(sdlWindowId);
    for (auto& [id, n] : m_windows) {
      if (n.window == w) return id;
    }
    return 0;
  }
  // Turns window coordinates into screen coordinates by adding the stored origin: (5, 7) in a
  // window at (100, 50) becomes (105, 57). For an unknown window the point is returned unchanged.
  CPoint ToScreen(Uint32 sdlWindowId, int x, int y) {
    Native* n = Find(IdOf(sdlWindowId));
    if (!n) return CPoint(x, y);
    return CPoint(n->rect.left + x, n->rect.top + y);
  }

  // Translates one SDL event into a call to the input or window layer; event types without a case
  // are dropped.
  void Handle(const SDL_Event& ev) {
    switch (ev.type) {
      case SDL_MOUSEMOTION: {
        CPoint p = ToScreen(ev.motion.windowID, ev.motion.x, ev.motion.y);
        InjectMouseMove(p.x, p.y);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (ev.button.button != SDL_BUTTON_LEFT && ev.button.button != SDL_BUTTON_RIGHT) break;
        CPoint p = ToScreen(ev.button.windowID, ev.button.x, ev.button.y);
        // SDL's click count goes along, so the second press of a double click arrives with 2.
        InjectMouseButton(ev.button.button == SDL_BUTTON_LEFT ? MouseButton::Left : MouseButton::Right,
                          ev.type == SDL_MOUSEBUTTONDOWN, p.x, p.y, ev.button.clicks);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // Keys and text travel separately: this reports the key itself, and the characters it
        // produces come through SDL_TEXTINPUT. Auto-repeat is passed on as a flag.
        if (UINT vk = VirtualKeyOf(ev.key.keysym.sym)) InjectKey(vk, ev.type == SDL_KEYDOWN, ev.key.repeat != 0);
        break;
      case SDL_TEXTINPUT:
        InjectText(ev.text.text);
        break;
      case SDL_WINDOWEVENT: {
        int id = IdOf(ev.window.windowID);
        Native* n = Find(id);
        if (!n) break;
        switch (ev.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            // The request is just reported here; the SDL window goes away through
            // DestroyNativeWindow.
            NativeWindowClosed(id);
            break;
          case SDL_WINDOWEVENT_MOVED:
            // Stored before the layer is told, so that mouse positions convert correctly from now
            // on and a MoveNativeWindow back to this same position makes no SDL call.
            n->rect = CRect(CPoint(ev.window.data1, ev.window.data2), n->rect.Size());
            NativeWindowMoved(id, n->rect.TopLeft());
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            NativeWindowActivated(id);
            break;
          case SDL_WINDOWEVENT_EXPOSED:
            // Shows the pixels already in the window surface again, without composing the image
            // anew.
            SDL_UpdateWindowSurface(n->window);
            break;
          default:
            break;
        }
        break;
      }
      default:
        break;
    }
  }

  std::map<int, Native> m_windows;
  std::map<SystemCursor, SDL_Cursor*> m_cursors;
  // Incremented before use, so the first id is 1 and 0 stays free to mean no window.
  int m_nextId = 0;
  Uint32 m_wakeEvent = 0;
};

}  // namespace

// Returns null when SDL cannot start or its driver shows no windows; the half-started backend is
// destroyed on the way out.
std::unique_ptr<UiBackend> CreateSdlBackend() {
  auto backend = std::make_unique<SdlBackend>();
  if (!backend->Start()) return nullptr;
  return backend;
}
