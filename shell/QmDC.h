#pragma once
// The back buffer's memory device context: the view (and each popup page)
// composes a frame into it before copying it to the screen. It names the view
// that owns it, so drawing code that receives only the context can reach the view.

#include "platform/gdi/DeviceContext.h"

class CQm2000View;

class CQmDC : public CDC {
 public:
  CQmDC() = default;
  ~CQmDC() override = default;

  CQm2000View* GetView() const { return m_pView; }
  void SetView(CQm2000View* view) { m_pView = view; }

 private:
  CQm2000View* m_pView = nullptr;  // not owned
};
