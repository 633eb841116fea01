#pragma once
// The font of a text object, selected into a device context for as long as the
// object draws, and put back afterwards.

#include <functional>

#include "engine/QMObj.h"
#include "platform/gdi/DeviceContext.h"

LOGFONT ToLogFont(const CFontRecord& record);

class ObjectFont {
 public:
  ObjectFont(CDC* dc, const LOGFONT& request);
  ~ObjectFont();
  ObjectFont(const ObjectFont&) = delete;
  ObjectFont& operator=(const ObjectFont&) = delete;

 private:
  CDC* m_dc;
  CFont m_font;
  CGdiObject* m_old = nullptr;
};

// Sees every font request a page object makes (tests look at what was asked for).
using FontRequestObserver = std::function<void(const LOGFONT&)>;
void SetFontRequestObserver(FontRequestObserver observer);
