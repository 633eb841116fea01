#pragma once
// Where a window's drawing goes: its retained surface, the origin of its
// client area in it and the clip. Device contexts of windows are built on
// this; tests read the surfaces back. Callers hold SurfaceLock() while they
// use the surface pointer.

#include "platform/gdi/Surface.h"
#include "platform/ui/UiTypes.h"

class CDC;

struct WindowDrawTarget {
  Surface* surface = nullptr;
  CPoint origin;  // of the client area (or of the whole window) in the surface
  CRect clip;     // in surface coordinates
};

// The client area (wholeWindow false) or the whole window with its frame.
bool GetWindowDrawTarget(HWND hwnd, bool wholeWindow, WindowDrawTarget* target);
// Marks that a window's surface was drawn on: presented after the current
// message, or at once from a worker thread.
void WindowDrawn(HWND hwnd);

// Painting: the rectangle to paint in client coordinates; erases it first by
// sending WM_ERASEBKGND with `eraseDc` when the invalidation asked for it.
bool WindowBeginPaint(HWND hwnd, CRect* paintRect, CDC* eraseDc, BOOL* erased);
void WindowEndPaint(HWND hwnd);

// The window and its children as they show on screen (a top-level window).
Surface ComposeWindowImage(HWND hwnd);
// Every visible top-level window composed in z-order on the screen.
Surface ComposeScreenImage();
// Presents happened so far (tests: a present happens only after drawing).
long long PresentCount();
// Pixels presented so far: a present carries only the box that changed.
long long PresentedPixels();
