// The x11 backend: each top-level window is an X window showing its composed
// image, kept in a window-sized copy (shared memory where the display offers
// it) that exposes are answered from. Typed text goes through the locale's
// input method, which is opened once the first image has been sent: reading
// its tables costs several milliseconds that the first window need not wait
// for. A key read before then still gives its text, through the plain lookup.

#include "platform/ui/Backend.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/WindowSystem.h"

// The X headers come last: they define names (None, Bool, Status) the
// layer's own headers must not see.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Presents smaller than this go over the connection, as one request without
// a read after it; larger ones through shared memory, which saves the copy
// but costs a round trip.
constexpr int kSharedPresentPixels = 128 * 128;
constexpr Time kDoubleClickMs = 500;
constexpr int kDoubleClickSlop = 4;

UINT VirtualKeyOf(KeySym key) {
  if (key >= XK_a && key <= XK_z) return static_cast<UINT>(key - XK_a + 'A');
  if (key >= XK_A && key <= XK_Z) return static_cast<UINT>(key - XK_A + 'A');
  if (key >= XK_0 && key <= XK_9) return static_cast<UINT>(key - XK_0 + '0');
  if (key >= XK_F1 && key <= XK_F12) return VK_F1 + static_cast<UINT>(key - XK_F1);
  if (key >= XK_KP_0 && key <= XK_KP_9) return VK_NUMPAD0 + static_cast<UINT>(key - XK_KP_0);
  switch (key) {
    case XK_BackSpace: return VK_BACK;
    case XK_Tab: case XK_ISO_Left_Tab: return VK_TAB;
    case XK_Return: case XK_KP_Enter: return VK_RETURN;
    case XK_Escape: return VK_ESCAPE;
    case XK_space: return VK_SPACE;
    case XK_Page_Up: return VK_PRIOR;
    case XK_Page_Down: return VK_NEXT;
    case XK_End: return VK_END;
    case XK_Home: return VK_HOME;
    case XK_Left: return VK_LEFT;
    case XK_Up: return VK_UP;
    case XK_Right: return VK_RIGHT;
    case XK_Down: return VK_DOWN;
    case XK_Insert: return VK_INSERT;
    case XK_Delete: return VK_DELETE;
    case XK_Shift_L: case XK_Shift_R: return VK_SHIFT;
    case XK_Control_L: case XK_Control_R: return VK_CONTROL;
    case XK_Alt_L: case XK_Alt_R: return VK_MENU;
    case XK_Pause: return VK_PAUSE;
    case XK_Caps_Lock: return VK_CAPITAL;
    case XK_KP_Multiply: return VK_MULTIPLY;
    case XK_KP_Add: return VK_ADD;
    case XK_KP_Subtract: return VK_SUBTRACT;
    case XK_KP_Decimal: return VK_DECIMAL;
    case XK_KP_Divide: return VK_DIVIDE;
    case XK_semicolon: return VK_OEM_1;
    case XK_equal: return VK_OEM_PLUS;
    case XK_comma: return VK_OEM_COMMA;
    case XK_minus: return VK_OEM_MINUS;
    case XK_period: return VK_OEM_PERIOD;
    case XK_slash: return VK_OEM_2;
    case XK_grave: return VK_OEM_3;
    case XK_bracketleft: return VK_OEM_4;
    case XK_backslash: return VK_OEM_5;
    case XK_bracketright: return VK_OEM_6;
    case XK_apostrophe: return VK_OEM_7;
    default: return 0;
  }
}

// The key's own symbol whatever the modifiers, so that a key keeps its code
// with shift held; keypad keys by their digit, with or without num lock.
KeySym KeyOfEvent(Display* display, const XKeyEvent& event) {
  const auto code = static_cast<KeyCode>(event.keycode);
  const KeySym numeric = XkbKeycodeToKeysym(display, code, 0, 1);
  if ((numeric >= XK_KP_0 && numeric <= XK_KP_9) || numeric == XK_KP_Decimal) return numeric;
  return XkbKeycodeToKeysym(display, code, 0, 0);
}

std::string Latin1ToUtf8(const char* text, int length) {
  std::string out;
  for (int i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Errors of requests that may fail on some displays (shared memory on a
// remote one, a window the manager already destroyed) are noted, not fatal.
int g_lastError = 0;
int NoteError(Display*, XErrorEvent* error) {
  g_lastError = error->error_code;
  return 0;
}

class X11Backend final : public UiBackend {
 public:
  bool Start() {
    m_display = XOpenDisplay(nullptr);
    if (!m_display) return false;
    m_connection = XGetXCBConnection(m_display);
    XSetErrorHandler(NoteError);
    m_screen = DefaultScreen(m_display);
    m_root = RootWindow(m_display, m_screen);
    m_visual = DefaultVisual(m_display, m_screen);
    m_depth = DefaultDepth(m_display, m_screen);
    m_directPixels = m_visual->c_class == TrueColor && m_depth == 24 && m_visual->red_mask == 0xFF0000 &&
                     m_visual->green_mask == 0xFF00 && m_visual->blue_mask == 0xFF;
    m_red = Channel(m_visual->red_mask);
    m_green = Channel(m_visual->green_mask);
    m_blue = Channel(m_visual->blue_mask);
    m_shared = m_directPixels && XShmQueryExtension(m_display) && ImageByteOrder(m_display) == LSBFirst;
    m_rawPixels = m_directPixels && ImageByteOrder(m_display) == LSBFirst && BitsPerPixelOf(m_depth) == 32;
    const char* names[] = {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_PING", "_NET_WM_NAME", "UTF8_STRING",
                           "_MOTIF_WM_HINTS", "_NET_ACTIVE_WINDOW", "_NET_WM_PID"};
    static_assert(sizeof(names) / sizeof(names[0]) == kAtomCount);
    XInternAtoms(m_display, const_cast<char**>(names), kAtomCount, False, m_atoms);
    // Held keys repeat as presses alone, so that a repeat can be told from a new press.
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(m_display, True, &detectable);
    m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    return m_wake >= 0;
  }

  ~X11Backend() override {
    if (!m_display) return;
    while (!m_windows.empty()) DestroyNativeWindow(m_windows.begin()->first);
    for (auto& [kind, cursor] : m_cursors) XFreeCursor(m_display, cursor);
    if (m_inputMethod) XCloseIM(m_inputMethod);
    XCloseDisplay(m_display);
    if (m_wake >= 0) close(m_wake);
  }

  bool IsHeadless() const override { return false; }

  // The primary monitor's size: windows are centred on it, not across all of them.
  CSize ScreenSize() const override {
    if (m_screenSize.cx > 0) return m_screenSize;
    m_screenSize = CSize(DisplayWidth(m_display, m_screen), DisplayHeight(m_display, m_screen));
    int count = 0;
    if (XRRMonitorInfo* monitors = XRRGetMonitors(m_display, m_root, True, &count)) {
      for (int i = 0; i < count; ++i) {
        if (monitors[i].primary || i == 0) m_screenSize = CSize(monitors[i].width, monitors[i].height);
        if (monitors[i].primary) break;
      }
      XRRFreeMonitors(monitors);
    }
    return m_screenSize;
  }

  int CreateNativeWindow(const char* title, const CRect& rect, bool decorated) override {
    const int width = std::max<int>(rect.Width(), 1);
    const int height = std::max<int>(rect.Height(), 1);
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None;  // the first image paints it, without a flash of another colour
    attributes.bit_gravity = NorthWestGravity;
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | LeaveWindowMask | StructureNotifyMask | FocusChangeMask;
    Window window = XCreateWindow(m_display, m_root, rect.left, rect.top, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                  CWBackPixmap | CWBitGravity | CWEventMask, &attributes);
    if (!window) return 0;

    // A fixed size at the place asked for, as the layer lays windows out itself.
    XSizeHints* size = XAllocSizeHints();
    size->flags = USPosition | PPosition | PMinSize | PMaxSize;
    size->x = rect.left;
    size->y = rect.top;
    size->min_width = size->max_width = width;
    size->min_height = size->max_height = height;
    XWMHints* hints = XAllocWMHints();
    hints->flags = InputHint | StateHint;
    hints->input = True;
    hints->initial_state = NormalState;
    XClassHint* klass = XAllocClassHint();
    klass->res_name = const_cast<char*>("qm2000");
    klass->res_class = const_cast<char*>("Qm2000");
    XSetWMProperties(m_display, window, nullptr, nullptr, nullptr, 0, size, hints, klass);
    XFree(size);
    XFree(hints);
    XFree(klass);
    Atom protocols[] = {m_atoms[kDeleteWindow], m_atoms[kPing]};
    XSetWMProtocols(m_display, window, protocols, 2);
    const long pid = getpid();
    XChangeProperty(m_display, window, m_atoms[kPid], XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    if (!decorated) {
      // Motif hints: decorations given, and none of them.
      const long motif[5] = {2, 0, 0, 0, 0};
      XChangeProperty(m_display, window, m_atoms[kMotifHints], m_atoms[kMotifHints], 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(motif), 5);
    }
    if (m_cursorShown != None) XDefineCursor(m_display, window, m_cursorShown);

    const int id = ++m_nextId;
    Native& native = m_windows[id];
    native.window = window;
    native.rect = rect;
    SetTitle(window, title);
    if (m_inputMethod) native.context = CreateInputContext(window);
    return id;
  }

  void DestroyNativeWindow(int id) override {
    auto it = m_windows.find(id);
    if (it == m_windows.end()) return;
    Native& native = it->second;
    if (native.context) XDestroyIC(native.context);
    FreeImage(native);
    if (native.gc) XFreeGC(m_display, native.gc);
    XDestroyWindow(m_display, native.window);
    m_windows.erase(it);
    XFlush(m_display);
  }

  void SetNativeTitle(int id, const char* title) override {
    if (Native* native = Find(id)) SetTitle(native->window, title);
  }

  void MoveNativeWindow(int id, const CRect& rect) override {
    Native* native = Find(id);
    if (!native) return;
    const int width = std::max<int>(rect.Width(), 1);
    const int height = std::max<int>(rect.Height(), 1);
    if (rect.Size() != native->rect.Size()) {
      XSizeHints* size = XAllocSizeHints();
      size->flags = PMinSize | PMaxSize;
      size->min_width = size->max_width = width;
      size->min_height = size->max_height = height;
      XSetWMNormalHints(m_display, native->window, size);
      XFree(size);
    }
    XMoveResizeWindow(m_display, native->window, rect.left, rect.top, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
    native->rect = rect;
  }

  void ShowNativeWindow(int id, bool show) override {
    Native* native = Find(id);
    if (!native) return;
    if (show) {
      XMapRaised(m_display, native->window);  // an iconic window comes back too
    } else {
      XWithdrawWindow(m_display, native->window, m_screen);
    }
    XFlush(m_display);
  }

  void MinimizeNativeWindow(int id) override {
    Native* native = Find(id);
    if (!native) return;
    XMapWindow(m_display, native->window);
    XIconifyWindow(m_display, native->window, m_screen);
    XFlush(m_display);
  }

  void RaiseNativeWindow(int id) override {
    Native* native = Find(id);
    if (!native) return;
    XRaiseWindow(m_display, native->window);
    // Window managers give the focus on request only through this message.
    XEvent activate{};
    activate.xclient.type = ClientMessage;
    activate.xclient.window = native->window;
    activate.xclient.message_type = m_atoms[kActiveWindow];
    activate.xclient.format = 32;
    activate.xclient.data.l[0] = 1;  // from an application
    activate.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_display, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, &activate);
    XFlush(m_display);
  }

  void Present(int id, const Surface& image, const CRect& part, const CRect& changed) override {
    Native* native = Find(id);
    if (!native || image.Width() <= 0 || image.Height() <= 0 || part.IsRectEmpty()) return;
    CRect area = changed;
    if (!native->image || native->image->width != part.Width() || native->image->height != part.Height()) {
      FreeImage(*native);
      if (!MakeImage(*native, part.Width(), part.Height())) return;
      area = part;  // a new copy needs every pixel
    }
    area.IntersectRect(area, part);
    area.IntersectRect(area, CRect(0, 0, image.Width(), image.Height()));
    if (area.IsRectEmpty()) return;
    CRect local = area;
    local.OffsetRect(-part.left, -part.top);
    CopyIn(*native, image, local, area.TopLeft());
    Put(*native, local);
    if (!m_inputMethodTried) OpenInputMethod();
  }

  // The loop asks for events several times a pass; the socket is read only
  // when something may be there, so a pass woken by a timer alone (the main
  // menu's star) reads nothing.
  void DispatchPendingEvents() override {
    for (;;) {
      while (XEventsQueued(m_display, QueuedAlready) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (XFilterEvent(&event, None)) continue;  // the input method took it
        Handle(event);
      }
      if (!MayHaveUnreadEvents()) return;
      m_socketReadable = false;
      const int read = XEventsQueued(m_display, QueuedAfterReading);
      NoteReadSoFar();
      if (read == 0) return;
    }
  }

  void Wait(int timeoutMs) override {
    // Requests Xlib still holds go out first; XFlush also reads, so only when there are some.
    if (XNextRequest(m_display) != m_flushedBefore) {
      XFlush(m_display);
      m_flushedBefore = XNextRequest(m_display);
    }
    if (XEventsQueued(m_display, QueuedAlready) > 0 || MayHaveUnreadEvents()) return;
    pollfd waits[2] = {{ConnectionNumber(m_display), POLLIN, 0}, {m_wake, POLLIN, 0}};
    poll(waits, 2, timeoutMs < 0 ? -1 : timeoutMs);
    if (waits[0].revents != 0) m_socketReadable = true;  // events, or a closed connection to notice
    if (waits[1].revents & POLLIN) {
      eventfd_t count = 0;
      eventfd_read(m_wake, &count);
    }
  }

  void Wake() override { eventfd_write(m_wake, 1); }

  void SetCursor(SystemCursor cursor) override {
    auto it = m_cursors.find(cursor);
    if (it == m_cursors.end()) {
      unsigned shape = XC_left_ptr;
      switch (cursor) {
        case SystemCursor::IBeam: shape = XC_xterm; break;
        case SystemCursor::Wait: shape = XC_watch; break;
        case SystemCursor::Cross: shape = XC_crosshair; break;
        case SystemCursor::Hand: shape = XC_hand2; break;
        case SystemCursor::SizeAll: shape = XC_fleur; break;
        case SystemCursor::No: shape = XC_X_cursor; break;
        default: break;
      }
      it = m_cursors.emplace(cursor, XCreateFontCursor(m_display, shape)).first;
    }
    if (it->second == m_cursorShown) return;
    m_cursorShown = it->second;
    for (auto& [id, native] : m_windows) XDefineCursor(m_display, native.window, m_cursorShown);
    XFlush(m_display);
  }

 private:
  enum AtomName { kProtocols, kDeleteWindow, kPing, kNetName, kUtf8, kMotifHints, kActiveWindow, kPid, kAtomCount };

  struct Native {
    Window window = 0;
    CRect rect;  // the shown part on the screen
    GC gc = nullptr;
    XIC context = nullptr;
    // The window's image as last presented, answering exposes.
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
    bool shared = false;
  };

  // True when events may wait unread: the last wait saw the socket readable,
  // or the connection has read from it since the loop last did (waiting for
  // a reply, or for room to write), and may hold events it read along in a
  // queue that the socket no longer shows.
  bool MayHaveUnreadEvents() const {
    return m_socketReadable || xcb_total_read(m_connection) != m_readSoFar;
  }
  void NoteReadSoFar() { m_readSoFar = xcb_total_read(m_connection); }

  // The display's bits per pixel for images of a depth; 0 when it has no format for it.
  int BitsPerPixelOf(int depth) const {
    int count = 0;
    int bits = 0;
    if (XPixmapFormatValues* formats = XListPixmapFormats(m_display, &count)) {
      for (int i = 0; i < count; ++i) {
        if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
      }
      XFree(formats);
    }
    return bits;
  }

  Native* Find(int id) {
    auto it = m_windows.find(id);
    return it == m_windows.end() ? nullptr : &it->second;
  }
  std::pair<int, Native*> FindByWindow(Window window) {
    for (auto& [id, native] : m_windows) {
      if (native.window == window) return {id, &native};
    }
    return {0, nullptr};
  }

  void SetTitle(Window window, const char* title) {
    const auto* text = reinterpret_cast<const unsigned char*>(title ? title : "");
    const int length = static_cast<int>(std::strlen(title ? title : ""));
    XChangeProperty(m_display, window, m_atoms[kNetName], m_atoms[kUtf8], 8, PropModeReplace, text, length);
    XTextProperty property{};
    char* list[] = {const_cast<char*>(title ? title : "")};
    if (Xutf8TextListToTextProperty(m_display, list, 1, XStdICCTextStyle, &property) >= Success) {
      XSetWMName(m_display, window, &property);
      XSetWMIconName(m_display, window, &property);
      XFree(property.value);
    } else {
      XStoreName(m_display, window, list[0]);
    }
  }

  bool MakeImage(Native& native, int width, int height) {
    if (!native.gc) native.gc = XCreateGC(m_display, native.window, 0, nullptr);
    if (m_shared) {
      XImage* image = XShmCreateImage(m_display, m_visual, static_cast<unsigned>(m_depth), ZPixmap, nullptr,
                                      &native.segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
      if (image && image->bits_per_pixel == 32) {
        native.segment.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
        if (native.segment.shmid >= 0) {
          native.segment.shmaddr = image->data = static_cast<char*>(shmat(native.segment.shmid, nullptr, 0));
          native.segment.readOnly = False;
          g_lastError = 0;
          const bool attached = native.segment.shmaddr != reinterpret_cast<char*>(-1) &&
                                XShmAttach(m_display, &native.segment) && (XSync(m_display, False), g_lastError == 0);
          shmctl(native.segment.shmid, IPC_RMID, nullptr);  // gone once both sides let go
          if (attached) {
            native.image = image;
            native.shared = true;
            return true;
          }
          if (native.segment.shmaddr != reinterpret_cast<char*>(-1)) shmdt(native.segment.shmaddr);
        }
      }
      if (image) {
        image->data = nullptr;
        XDestroyImage(image);
      }
      m_shared = false;  // a display that refuses once refuses again: copy from now on
    }
    const int bytesPerLine = width * 4;
    char* data = static_cast<char*>(std::calloc(static_cast<size_t>(bytesPerLine) * height, 1));
    if (!data) return false;
    native.image = XCreateImage(m_display, m_visual, static_cast<unsigned>(m_depth), ZPixmap, 0, data,
                                static_cast<unsigned>(width), static_cast<unsigned>(height), 32, bytesPerLine);
    if (!native.image) {
      std::free(data);
      return false;
    }
    // The pixels are written as this machine's 32-bit words; Xlib reorders them for the display.
    native.image->byte_order = LSBFirst;
    native.shared = false;
    return true;
  }

  void FreeImage(Native& native) {
    if (!native.image) return;
    if (native.shared) {
      XShmDetach(m_display, &native.segment);
      XSync(m_display, False);
      shmdt(native.segment.shmaddr);
      native.image->data = nullptr;
    }
    XDestroyImage(native.image);  // frees a copied image's pixels too
    native.image = nullptr;
    native.shared = false;
  }

  // Copies `from` (image coordinates) of the composed image to `to` of the window's copy.
  void CopyIn(Native& native, const Surface& image, const CRect& to, CPoint from) {
    XImage* target = native.image;
    for (int y = 0; y < to.Height(); ++y) {
      const std::uint32_t* source = image.Data() + static_cast<size_t>(from.y + y) * image.Width() + from.x;
      if (m_directPixels) {
        char* row = target->data + static_cast<size_t>(to.top + y) * target->bytes_per_line + to.left * 4;
        std::memcpy(row, source, static_cast<size_t>(to.Width()) * 4);
      } else {
        for (int x = 0; x < to.Width(); ++x) XPutPixel(target, to.left + x, to.top + y, PixelOf(source[x]));
      }
    }
  }

  unsigned long PixelOf(std::uint32_t rgb) const {
    return m_red.Scale((rgb >> 16) & 0xFF) | m_green.Scale((rgb >> 8) & 0xFF) | m_blue.Scale(rgb & 0xFF);
  }

  // Sends `area` (window coordinates) of the window's copy to the display.
  void Put(Native& native, const CRect& area) {
    if (area.IsRectEmpty()) return;
    const auto w = static_cast<unsigned>(area.Width());
    const auto h = static_cast<unsigned>(area.Height());
    const bool small = area.Width() * area.Height() < kSharedPresentPixels;
    if (native.shared && !small) {
      XShmPutImage(m_display, native.window, native.gc, native.image, area.left, area.top, area.left, area.top, w, h,
                   False);
      XSync(m_display, False);  // the copy must not change while the display still reads it
    } else if (small && m_rawPixels) {
      PutSmall(native, area);
    } else {
      XPutImage(m_display, native.window, native.gc, native.image, area.left, area.top, area.left, area.top, w, h);
      XFlush(m_display);
      m_flushedBefore = XNextRequest(m_display);
    }
  }

  // A small box (an animation's frame) goes straight over the connection:
  // XFlush would read the socket twice after each write, which a frame at
  // rest does not need; events that arrive meanwhile wake the wait.
  void PutSmall(Native& native, const CRect& area) {
    const XImage* image = native.image;
    const size_t rowBytes = static_cast<size_t>(area.Width()) * 4;
    m_rows.resize(rowBytes * static_cast<size_t>(area.Height()));
    for (int y = 0; y < area.Height(); ++y) {
      std::memcpy(m_rows.data() + rowBytes * static_cast<size_t>(y),
                  image->data + static_cast<size_t>(area.top + y) * image->bytes_per_line + area.left * 4, rowBytes);
    }
    // Xlib hands over what it still holds first, so the order of requests stays.
    xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_drawable_t>(native.window),
                  static_cast<xcb_gcontext_t>(XGContextFromGC(native.gc)), static_cast<uint16_t>(area.Width()),
                  static_cast<uint16_t>(area.Height()), static_cast<int16_t>(area.left), static_cast<int16_t>(area.top),
                  0, static_cast<uint8_t>(m_depth), static_cast<uint32_t>(m_rows.size()),
                  reinterpret_cast<const uint8_t*>(m_rows.data()));
    xcb_flush(m_connection);
    m_flushedBefore = XNextRequest(m_display);
  }

  // The locale's input method, with its tables (compose sequences, or a
  // server's conversion of typed syllables), for typed text.
  void OpenInputMethod() {
    m_inputMethodTried = true;
    // The input method takes the user's character set; the program's own
    // locale stays as it is.
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = current ? current : "C";
    std::setlocale(LC_CTYPE, "");
    if (XSupportsLocale() && XSetLocaleModifiers("")) m_inputMethod = XOpenIM(m_display, nullptr, nullptr, nullptr);
    std::setlocale(LC_CTYPE, saved.c_str());
    if (!m_inputMethod) return;
    for (auto& [id, native] : m_windows) native.context = CreateInputContext(native.window);
  }

  XIC CreateInputContext(Window window) {
    XIC context = XCreateIC(m_inputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, window,
                            XNFocusWindow, window, nullptr);
    if (!context) return nullptr;
    long wanted = 0;
    if (!XGetICValues(context, XNFilterEvents, &wanted, nullptr) && wanted) {
      XWindowAttributes attributes{};
      XGetWindowAttributes(m_display, window, &attributes);
      XSelectInput(m_display, window, attributes.your_event_mask | wanted);
    }
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    if (focus == window) XSetICFocus(context);
    return context;
  }

  void Handle(XEvent& event) {
    auto [id, native] = FindByWindow(event.xany.window);
    if (!native) return;
    switch (event.type) {
      case MotionNotify: {
        const XMotionEvent& m = event.xmotion;
        CPoint at = PointerOnScreen(*native, m.send_event, m.x, m.y, m.x_root, m.y_root);
        InjectMouseMove(at.x, at.y);
        break;
      }
      case LeaveNotify: {
        // No motion is reported off the program's windows: the layer hears
        // where the pointer went, so that it knows the pointer left them. Onto
        // another of its windows (or another program's window above one) the
        // pointer's place there is left to that window's own events.
        const XCrossingEvent& c = event.xcrossing;
        const CPoint at(c.x_root, c.y_root);
        if (c.mode == NotifyNormal && !OnOwnWindow(at)) InjectMouseMove(at.x, at.y);
        break;
      }
      case ButtonPress:
      case ButtonRelease:
        HandleButton(*native, event.xbutton);
        break;
      case KeyPress:
        HandleKeyPress(*native, event.xkey);
        break;
      case KeyRelease:
        m_keysDown.erase(event.xkey.keycode);
        if (UINT vk = VirtualKeyOf(KeyOfEvent(m_display, event.xkey))) InjectKey(vk, false, false);
        break;
      case ConfigureNotify:
        HandleMoved(id, *native, event.xconfigure);
        break;
      case FocusIn:
        if (event.xfocus.detail == NotifyPointer) break;
        if (native->context) XSetICFocus(native->context);
        NativeWindowActivated(id);
        break;
      case FocusOut:
        if (native->context && event.xfocus.detail != NotifyPointer) XUnsetICFocus(native->context);
        break;
      case Expose:
        if (native->image) {
          CRect exposed(CPoint(event.xexpose.x, event.xexpose.y), CSize(event.xexpose.width, event.xexpose.height));
          exposed.IntersectRect(exposed, CRect(0, 0, native->image->width, native->image->height));
          Put(*native, exposed);
        }
        break;
      case ClientMessage:
        if (event.xclient.message_type != m_atoms[kProtocols]) break;
        if (static_cast<Atom>(event.xclient.data.l[0]) == m_atoms[kDeleteWindow]) {
          NativeWindowClosed(id);
        } else if (static_cast<Atom>(event.xclient.data.l[0]) == m_atoms[kPing]) {
          event.xclient.window = m_root;
          XSendEvent(m_display, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
          XFlush(m_display);
        }
        break;
      default:
        break;
    }
  }

  bool OnOwnWindow(CPoint at) const {
    for (const auto& [id, native] : m_windows) {
      if (native.rect.PtInRect(at)) return true;
    }
    return false;
  }

  // A real event's root coordinates hold even for a window moved by its title
  // bar after the event was queued, where its own coordinates would shake; an
  // event sent by another client may carry only the window's.
  static CPoint PointerOnScreen(const Native& native, bool sent, int x, int y, int xRoot, int yRoot) {
    return sent ? CPoint(native.rect.left + x, native.rect.top + y) : CPoint(xRoot, yRoot);
  }

  void HandleButton(const Native& native, const XButtonEvent& button) {
    const CPoint at = PointerOnScreen(native, button.send_event, button.x, button.y, button.x_root, button.y_root);
    if (button.button == Button4 || button.button == Button5) {
      // The wheel comes as presses of buttons 4 (away from the user) and 5.
      if (button.type == ButtonPress)
        InjectMouseWheel(at.x, at.y,
                         button.button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA);
      return;
    }
    if (button.button != Button1 && button.button != Button3) return;
    const MouseButton which = button.button == Button1 ? MouseButton::Left : MouseButton::Right;
    const bool down = button.type == ButtonPress;
    int clicks = 1;
    if (down) {
      // A second press of the button soon and near is a double-click; a third starts anew.
      const bool again = m_lastPress.clicks == 1 && m_lastPress.button == button.button &&
                         button.time - m_lastPress.time <= kDoubleClickMs &&
                         std::abs(button.x_root - m_lastPress.x) <= kDoubleClickSlop &&
                         std::abs(button.y_root - m_lastPress.y) <= kDoubleClickSlop;
      clicks = again ? 2 : 1;
      m_lastPress = {button.button, button.time, button.x_root, button.y_root, clicks};
    }
    InjectMouseButton(which, down, at.x, at.y, clicks);
  }

  void HandleKeyPress(Native& native, XKeyEvent& key) {
    // A key the input method sends back with its text has no code of its own.
    if (key.keycode != 0) {
      const bool repeat = !m_keysDown.insert(key.keycode).second;
      if (UINT vk = VirtualKeyOf(KeyOfEvent(m_display, key))) InjectKey(vk, true, repeat);
    }
    std::string text;
    KeySym symbol = 0;
    if (native.context) {
      std::vector<char> buffer(64);
      Status status = 0;
      int length = Xutf8LookupString(native.context, &key, buffer.data(), static_cast<int>(buffer.size()) - 1,
                                     &symbol, &status);
      if (status == XBufferOverflow) {
        buffer.resize(static_cast<size_t>(length) + 1);
        length = Xutf8LookupString(native.context, &key, buffer.data(), length, &symbol, &status);
      }
      if ((status == XLookupChars || status == XLookupBoth) && length > 0) text.assign(buffer.data(), length);
    } else {
      char buffer[32];
      const int length = XLookupString(&key, buffer, sizeof(buffer), &symbol, nullptr);
      text = Latin1ToUtf8(buffer, length);
    }
    // Control characters come as keys, not as text.
    const auto first = text.empty() ? 0 : static_cast<unsigned char>(text[0]);
    if (first >= 0x20 && first != 0x7F) InjectText(text.c_str());
  }

  void HandleMoved(int id, Native& native, const XConfigureEvent& configure) {
    CPoint at(configure.x, configure.y);
    if (!configure.send_event) {
      // A real notice of a framed window gives its place in the frame; ask where that is.
      int x = 0, y = 0;
      Window child = 0;
      if (!XTranslateCoordinates(m_display, native.window, m_root, 0, 0, &x, &y, &child)) return;
      at = CPoint(x, y);
    }
    if (at == native.rect.TopLeft()) return;
    native.rect = CRect(at, native.rect.Size());
    NativeWindowMoved(id, at);
  }

  // Where one 8-bit colour channel goes in a pixel of another depth.
  struct Channel {
    Channel() = default;
    explicit Channel(unsigned long mask) {
      if (!mask) return;
      while (!((mask >> shift) & 1)) ++shift;
      top = mask >> shift;
    }
    unsigned long Scale(unsigned value) const { return ((value * top + 127) / 255) << shift; }
    int shift = 0;
    unsigned long top = 0;
  };

  struct Press {
    unsigned button = 0;
    Time time = 0;
    int x = 0, y = 0;
    int clicks = 0;
  };

  Display* m_display = nullptr;
  int m_screen = 0;
  Window m_root = 0;
  Visual* m_visual = nullptr;
  int m_depth = 0;
  bool m_directPixels = false;
  Channel m_red, m_green, m_blue;
  bool m_shared = false;
  bool m_rawPixels = false;  // the copy's rows are the display's pixels as they stand
  Atom m_atoms[kAtomCount] = {};
  mutable CSize m_screenSize{0, 0};
  int m_wake = -1;
  xcb_connection_t* m_connection = nullptr;  // the same connection, for writes that need no read after them
  bool m_socketReadable = true;
  std::uint64_t m_readSoFar = 0;      // bytes the connection had read when the loop last read
  unsigned long m_flushedBefore = 0;  // Xlib's next request when it last flushed
  std::vector<char> m_rows;           // a present's rows, one after another
  XIM m_inputMethod = nullptr;
  bool m_inputMethodTried = false;
  std::map<int, Native> m_windows;
  std::map<SystemCursor, Cursor> m_cursors;
  Cursor m_cursorShown = None;
  std::set<unsigned> m_keysDown;
  Press m_lastPress;
  int m_nextId = 0;
};

}  // namespace

std::unique_ptr<UiBackend> CreateX11Backend() {
  auto backend = std::make_unique<X11Backend>();
  if (!backend->Start()) return nullptr;
  return backend;
}
