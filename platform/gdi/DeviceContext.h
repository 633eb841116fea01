#pragma once
// The device context: drawing state (selected objects, colours, modes,
// origins, clipping, the path being recorded) over a surface. A memory
// context draws into its selected bitmap; window contexts (made by the
// window layer) draw into a window's surface at an origin and inside a clip
// rectangle, and belong to that window. Every drawing call takes the surface
// lock and marks the surface as drawn on.

#include <memory>
#include <optional>
#include <vector>

#include "platform/base/CString.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Scan.h"
#include "platform/gdi/text/FontTypes.h"

constexpr int MM_TEXT = 1;
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

class CDC {
 public:
  CDC();
  virtual ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  // The context's handle: the context itself once it has a device.
  HDC m_hDC = nullptr;
  HDC GetSafeHdc() const { return m_hDC; }
  operator HDC() const { return m_hDC; }
  static CDC* FromHandle(HDC dc) { return dc; }

  // Devices.
  BOOL CreateCompatibleDC(CDC* dc);
  BOOL DeleteDC();
  void AttachSurface(Surface* surface, CPoint originInSurface, CRect clipInSurface, HWND owner);
  Surface* GetSurface() const;
  HWND GetOwner() const { return m_owner; }
  // A back buffer (a memory context) can name the window it draws for.
  void SetOwner(HWND owner) { m_owner = owner; }
  // Draws through another context's device: the same surface, origin and
  // clip, starting from a copy of its state. Detach lets go of it.
  BOOL Attach(HDC dc);
  HDC Detach();
  bool IsMemoryDC() const { return m_memory; }

  // Objects. Each Select returns the object it replaced (null on failure).
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  CBitmap* SelectObject(CBitmap* bitmap);
  CFont* SelectObject(CFont* font);
  CGdiObject* SelectObject(CGdiObject* object);
  int SelectObject(CRgn* region);
  CGdiObject* SelectStockObject(int index);
  HGDIOBJ SelectObjectHandle(HGDIOBJ handle);
  CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
  HPALETTE SelectPaletteHandle(HPALETTE palette, BOOL forceBackground);
  UINT RealizePalette();
  CPen* GetCurrentPen() const;
  CBrush* GetCurrentBrush() const;
  CBitmap* GetCurrentBitmap() const;
  CPalette* GetCurrentPalette() const;
  CFont* GetCurrentFont() const;
  HGDIOBJ GetCurrentObject(UINT type) const;

  // Attributes.
  COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const { return m_state.textColor; }
  COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const { return m_state.bkColor; }
  int SetBkMode(int mode);
  int GetBkMode() const { return m_state.bkMode; }
  int SetROP2(int mode);
  int GetROP2() const { return m_state.rop2; }
  int SetStretchBltMode(int mode);
  int GetStretchBltMode() const { return m_state.stretchMode; }
  int SetPolyFillMode(int mode);
  int GetPolyFillMode() const { return m_state.polyFillMode; }
  UINT SetTextAlign(UINT align);
  UINT GetTextAlign() const { return m_state.textAlign; }
  int SetTextCharacterExtra(int extra);
  int GetTextCharacterExtra() const { return m_state.charExtra; }
  int SetMapMode(int mode);
  int GetMapMode() const { return MM_TEXT; }
  CPoint SetBrushOrg(int x, int y);
  CPoint SetBrushOrg(POINT p) { return SetBrushOrg(p.x, p.y); }
  CPoint GetBrushOrg() const { return m_state.brushOrg; }
  int GetDeviceCaps(int index) const;

  // Coordinates: device = logical - window origin + viewport origin.
  CPoint SetWindowOrg(int x, int y);
  CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
  CPoint GetWindowOrg() const { return m_state.windowOrg; }
  CPoint OffsetWindowOrg(int dx, int dy);
  CPoint SetViewportOrg(int x, int y);
  CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
  CPoint GetViewportOrg() const { return m_state.viewportOrg; }
  CPoint OffsetViewportOrg(int dx, int dy);
  void LPtoDP(LPPOINT points, int count = 1) const;
  void LPtoDP(LPRECT rect) const;
  void DPtoLP(LPPOINT points, int count = 1) const;
  void DPtoLP(LPRECT rect) const;

  int SaveDC();
  BOOL RestoreDC(int saved);

  // Clipping (regions are in device coordinates, rectangles logical).
  int SelectClipRgn(CRgn* region);
  int SelectClipRgn(CRgn* region, int mode);
  int ExtSelectClipRgn(HRGN region, int mode);
  int IntersectClipRect(int l, int t, int r, int b);
  int IntersectClipRect(LPCRECT rect) { return IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom); }
  int ExcludeClipRect(int l, int t, int r, int b);
  int ExcludeClipRect(LPCRECT rect) { return ExcludeClipRect(rect->left, rect->top, rect->right, rect->bottom); }
  int GetClipBox(LPRECT rect) const;
  BOOL PtVisible(int x, int y) const;
  BOOL PtVisible(POINT p) const { return PtVisible(p.x, p.y); }
  BOOL RectVisible(LPCRECT rect) const;

  // Block transfers.
  BOOL BitBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, DWORD rop);
  BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs, DWORD rop);
  BOOL PatBlt(int x, int y, int w, int h, DWORD rop);
  int StretchDIBits(int x, int y, int w, int h, int xs, int ys, int ws, int hs, const void* bits,
                    const BITMAPINFO* info, UINT usage, DWORD rop);
  int SetDIBitsToDevice(int x, int y, DWORD w, DWORD h, int xs, int ys, UINT startScan, UINT scanCount,
                        const void* bits, const BITMAPINFO* info, UINT usage);
  COLORREF SetPixel(int x, int y, COLORREF color);
  COLORREF SetPixel(POINT p, COLORREF color) { return SetPixel(p.x, p.y, color); }
  BOOL SetPixelV(int x, int y, COLORREF color) { return SetPixel(x, y, color) != CLR_INVALID; }
  COLORREF GetPixel(int x, int y) const;
  COLORREF GetPixel(POINT p) const { return GetPixel(p.x, p.y); }

  // Lines and shapes, with the selected pen, brush and ROP2 mode.
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
  CPoint GetCurrentPosition() const { return m_state.current; }
  BOOL Polyline(const POINT* points, int count);
  BOOL PolylineTo(const POINT* points, int count);
  BOOL PolyBezier(const POINT* points, int count);
  BOOL PolyBezierTo(const POINT* points, int count);
  BOOL Rectangle(int l, int t, int r, int b);
  BOOL Rectangle(LPCRECT r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
  BOOL RoundRect(int l, int t, int r, int b, int ew, int eh);
  BOOL RoundRect(LPCRECT r, POINT e) { return RoundRect(r->left, r->top, r->right, r->bottom, e.x, e.y); }
  BOOL Ellipse(int l, int t, int r, int b);
  BOOL Ellipse(LPCRECT r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
  BOOL Polygon(const POINT* points, int count);
  BOOL PolyPolygon(const POINT* points, const int* counts, int polygons);
  void FillRect(LPCRECT rect, CBrush* brush);
  void FillRect(LPCRECT rect, HBRUSH brush);
  void FrameRect(LPCRECT rect, CBrush* brush);
  void FrameRect(LPCRECT rect, HBRUSH brush);
  void InvertRect(LPCRECT rect);
  // A dotted frame drawn by inverting, so a second call takes it away.
  void DrawFocusRect(LPCRECT rect);
  void FillSolidRect(LPCRECT rect, COLORREF color);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
  void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
  BOOL FillRgn(CRgn* region, CBrush* brush);
  BOOL FillRgn(HRGN region, HBRUSH brush);
  BOOL PaintRgn(CRgn* region);
  BOOL FrameRgn(CRgn* region, CBrush* brush, int w, int h);
  BOOL InvertRgn(CRgn* region);

  // Paths: between BeginPath and EndPath the drawing calls above record
  // their outlines instead of drawing.
  BOOL BeginPath();
  BOOL EndPath();
  BOOL AbortPath();
  BOOL CloseFigure();
  BOOL FillPath();
  BOOL StrokePath();
  BOOL StrokeAndFillPath();
  BOOL SelectClipPath(int mode);
  bool IsRecordingPath() const { return m_path.recording; }
  // Adds outlines (device coordinates, pixel centres) to the path being recorded.
  void AddPathPolygons(const std::vector<PolygonD>& outlines);

  // Text, drawn by the text renderer in the selected font. Text drawn into a
  // memory context is aliased (each pixel the text colour or untouched), so
  // keyed pictures keep exact colours; on windows glyph edges are smoothed.
  // Between BeginPath and EndPath the glyph outlines join the path.
  BOOL TextOut(int x, int y, LPCTSTR text, int count);
  BOOL TextOut(int x, int y, const CString& text) { return TextOut(x, y, text, text.GetLength()); }
  BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCTSTR text, UINT count, const int* widths);
  BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, const CString& text, const int* widths) {
    return ExtTextOut(x, y, options, rect, text, static_cast<UINT>(text.GetLength()), widths);
  }
  int DrawText(LPCTSTR text, int count, LPRECT rect, UINT format);
  int DrawText(const CString& text, LPRECT rect, UINT format) {
    return DrawText(text, text.GetLength(), rect, format);
  }
  CSize GetTextExtent(LPCTSTR text, int count) const;
  CSize GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
  CSize GetOutputTextExtent(const CString& text) const { return GetTextExtent(text); }
  BOOL GetTextMetrics(LPTEXTMETRIC metrics) const;
  int GetTextFace(int count, LPTSTR face) const;
  CString GetTextFace() const;

 protected:
  struct Figure {
    PolygonD points;
    bool closed = false;
  };
  struct PathState {
    bool recording = false;
    bool complete = false;
    std::vector<Figure> figures;
  };
  struct State {
    std::shared_ptr<GdiObject> pen;
    std::shared_ptr<GdiObject> brush;
    std::shared_ptr<GdiObject> font;
    std::shared_ptr<GdiObject> palette;
    std::shared_ptr<GdiBitmap> bitmap;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    UINT textAlign = 0;
    int charExtra = 0;
    CPoint windowOrg;
    CPoint viewportOrg;
    CPoint brushOrg;
    CPoint current;
    std::optional<SpanRegion> clip;  // device coordinates; none: the whole device
  };

  // Logical to device and device to surface.
  // Device coordinates are kept within +-2^30 so that surface arithmetic cannot overflow.
  CPoint ToDevice(int x, int y) const {
    auto map = [](long long v) { return static_cast<int>(v < -(1LL << 30) ? -(1LL << 30) : v > (1LL << 30) ? (1LL << 30) : v); };
    return CPoint(map(static_cast<long long>(x) - m_state.windowOrg.x + m_state.viewportOrg.x),
                  map(static_cast<long long>(y) - m_state.windowOrg.y + m_state.viewportOrg.y));
  }
  CPoint DeviceOrigin() const { return m_origin; }
  // What can be drawn on: the device's visible area and the clip, in surface coordinates.
  const SpanRegion& Visible() const;
  void InvalidateVisible() { m_visibleValid = false; }
  CRect DeviceBounds() const;
  std::uint32_t Resolve(COLORREF color) const;
  Painter BrushPainter(const GdiBrush* brush, bool forBlit = false) const;
  Painter PenPainter() const;
  const GdiPen* Pen() const;
  const GdiBrush* Brush() const;
  void Paint(const SpanRegion& surfaceShape, const Painter& painter);
  void StrokeFigures(const std::vector<Figure>& deviceFigures);
  void DrawShape(int kind, int l, int t, int r, int b, int ew, int eh);
  void AddFigure(Figure f);
  void SelectBitmap(const std::shared_ptr<GdiBitmap>& bitmap);
  int CombineClip(const SpanRegion* deviceRegion, int mode);
  int BlitSource(CDC* src, BlitRect to, BlitRect fromLogical, DWORD rop);
  // Marks what was drawn for presenting: the visible area, or the part of it a call drew in.
  void Touched();
  void Touched(const CRect& deviceArea);
  void Touched(const BlitRect& target);
  void ResetState();
  LOGFONT CurrentFont() const;
  // Runs draw(surface, clip rectangle, dx, dy) so that it paints only inside
  // the visible region; dx, dy shift its surface coordinates.
  template <typename F>
  void DrawClipped(F&& draw);

  State m_state;
  std::vector<State> m_saved;
  PathState m_path;
  Surface* m_attached = nullptr;
  CPoint m_origin;
  CRect m_visibleRect;
  HWND m_owner = nullptr;
  bool m_memory = false;
  mutable SpanRegion m_visible;
  mutable bool m_visibleValid = false;
  mutable int m_visibleWidth = -1;
  mutable int m_visibleHeight = -1;
};
