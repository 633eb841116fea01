#pragma once
// The framework's document, view and frame, as far as the program uses them:
// one document, one view filling one frame window.
//
// A view paints through OnDraw on a paint context and gets OnInitialUpdate
// once its frame and document are in place. Frame and view objects are made
// with new and delete themselves when their windows are gone. The frame that
// is the application's main window posts the quit message when it is
// destroyed, so the program ends with its main window.

#include "platform/ui/Wnd.h"

class CArchive;
class CView;

// The id of the view inside its frame.
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;

// A document lives as long as it has views: when its last view goes, it
// deletes itself (unless m_bAutoDelete is cleared).
class CDocument {
 public:
  CDocument() = default;
  virtual ~CDocument() = default;
  CDocument(const CDocument&) = delete;
  CDocument& operator=(const CDocument&) = delete;

  virtual BOOL OnNewDocument() { return TRUE; }
  virtual void Serialize(CArchive&) {}

  int GetViewCount() const { return m_nViews; }
  BOOL m_bAutoDelete = TRUE;

 private:
  friend class CView;
  int m_nViews = 0;
};

class CFrameWnd : public CWnd {
 public:
  // The view inside the frame, or null.
  CView* GetActiveView() const { return m_pActiveView; }
  void SetActiveView(CView* view) { m_pActiveView = view; }

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnDestroy() override;
  // The focus goes on to the view, which takes the keys.
  void OnSetFocus(CWnd* old) override;
  void PostNcDestroy() override { delete this; }

 private:
  CView* m_pActiveView = nullptr;
};

class CView : public CWnd {
 public:
  CDocument* GetDocument() const { return m_pDocument; }
  ~CView() override;
  // The template attaches the view to its document before the first update.
  void SetDocument(CDocument* document);

  // First update, after the view's window exists.
  virtual void OnInitialUpdate() {}
  // Draws the view on a paint context (and, for printing, on a printer's).
  virtual void OnDraw(CDC* dc) = 0;

 protected:
  // The framework's view look: a border asked for becomes a client edge.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnPaint() override;
  void PostNcDestroy() override { delete this; }

  CDocument* m_pDocument = nullptr;
};

// A view that could scroll a larger drawing; the program's view is exactly
// the size of its frame, so nothing scrolls.
class CScrollView : public CView {};
