/*
 * Builds dialog layouts in code, keeps them by id and turns their dialog units into pixels.
 * Builder calls return the builder, so they chain, and the calls for particular kinds of control
 * all go through Control, which appends an item. The finished template is moved into a shared map,
 * guarded by a lock, for later lookup. The sizing functions are plain arithmetic and touch no
 * shared state.
 */
#include "platform/ui/controls/DialogTemplate.h"

#include <map>
#include <memory>
#include <mutex>

namespace {
std::mutex g_lock;
// Constructed on first use, so static initialisers in other files can already register templates.
// Callers hold g_lock while they use the map.
std::map<UINT, std::shared_ptr<DialogTemplate>>& Templates() {
  static std::map<UINT, std::shared_ptr<DialogTemplate>> templates;
  return templates;
}
// For a positive c this rounds to nearest, halves away from zero; the 64-bit product cannot
// overflow. With 10, 96, 72: (960 + 36) / 72 = 13. With -3, 6, 4: (-18 - 2) / 4 = -5.
int MulDiv(int a, int b, int c) {
  long long v = static_cast<long long>(a) * b;
  return static_cast<int>((v >= 0 ? v + c / 2 : v - c / 2) / c);
}
}  // namespace

DialogTemplateBuilder::DialogTemplateBuilder(int x, int y, int cx, int cy, DWORD style) {
  m_template.style = style;
  m_template.rect = CRect(x, y, x + cx, y + cy);
}

DialogTemplateBuilder& DialogTemplateBuilder::Caption(LPCTSTR caption) {
  m_template.caption = caption ? caption : "";
  return *this;
}

DialogTemplateBuilder& DialogTemplateBuilder::Font(int pointSize, LPCTSTR face) {
  m_template.pointSize = pointSize;
  m_template.fontFace = face ? face : "";
  return *this;
}

DialogTemplateBuilder& DialogTemplateBuilder::ExStyle(DWORD exStyle) {
  m_template.exStyle = exStyle;
  return *this;
}

DialogTemplateBuilder& DialogTemplateBuilder::Control(LPCTSTR className, LPCTSTR text, UINT id, int x, int y, int cx,
                                                      int cy, DWORD style, DWORD exStyle) {
  DialogItemTemplate item;
  item.className = className;
  item.text = text ? text : "";
  item.id = id;
  item.style = style | WS_CHILD | WS_VISIBLE;
  item.exStyle = exStyle;
  item.rect = CRect(x, y, x + cx, y + cy);
  m_template.items.push_back(std::move(item));
  return *this;
}

// The button type is added here, so a caller's style replaces only WS_TABSTOP. CheckBox and
// RadioButton pass the style on unchanged: a caller who gives one there must include the button
// type.
DialogTemplateBuilder& DialogTemplateBuilder::PushButton(LPCTSTR text, UINT id, int x, int y, int cx, int cy, DWORD style) {
  return Control("BUTTON", text, id, x, y, cx, cy, BS_PUSHBUTTON | style);
}
DialogTemplateBuilder& DialogTemplateBuilder::DefPushButton(LPCTSTR text, UINT id, int x, int y, int cx, int cy,
                                                            DWORD style) {
  return Control("BUTTON", text, id, x, y, cx, cy, BS_DEFPUSHBUTTON | style);
}
DialogTemplateBuilder& DialogTemplateBuilder::CheckBox(LPCTSTR text, UINT id, int x, int y, int cx, int cy, DWORD style,
                                                       DWORD exStyle) {
  return Control("BUTTON", text, id, x, y, cx, cy, style, exStyle);
}
DialogTemplateBuilder& DialogTemplateBuilder::RadioButton(LPCTSTR text, UINT id, int x, int y, int cx, int cy,
                                                          DWORD style) {
  return Control("BUTTON", text, id, x, y, cx, cy, style);
}
DialogTemplateBuilder& DialogTemplateBuilder::GroupBox(LPCTSTR text, UINT id, int x, int y, int cx, int cy) {
  return Control("BUTTON", text, id, x, y, cx, cy, BS_GROUPBOX);
}
DialogTemplateBuilder& DialogTemplateBuilder::Label(LPCTSTR text, UINT id, int x, int y, int cx, int cy, DWORD style) {
  return Control("STATIC", text, id, x, y, cx, cy, style);
}
DialogTemplateBuilder& DialogTemplateBuilder::Edit(UINT id, int x, int y, int cx, int cy, DWORD style) {
  return Control("EDIT", "", id, x, y, cx, cy, style);
}
DialogTemplateBuilder& DialogTemplateBuilder::ListBox(UINT id, int x, int y, int cx, int cy, DWORD style) {
  return Control("LISTBOX", "", id, x, y, cx, cy, style);
}
DialogTemplateBuilder& DialogTemplateBuilder::ComboBox(UINT id, int x, int y, int cx, int cy, DWORD style) {
  return Control("COMBOBOX", "", id, x, y, cx, cy, style);
}

DialogTemplateBuilder& DialogTemplateBuilder::Strings(std::initializer_list<LPCTSTR> strings) {
  // Strings go to the item added last; before the first control the call does nothing, and a
  // second call appends.
  if (m_template.items.empty()) return *this;
  for (LPCTSTR s : strings) m_template.items.back().strings.emplace_back(s ? s : "");
  return *this;
}

void RegisterDialogTemplate(UINT id, DialogTemplate dialog) {
  std::lock_guard<std::mutex> guard(g_lock);
  // The map owns the template. Registering the same id again frees the old one, so pointers
  // FindDialogTemplate returned for it end there.
  Templates()[id] = std::make_shared<DialogTemplate>(std::move(dialog));
}

const DialogTemplate* FindDialogTemplate(UINT id) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto it = Templates().find(id);
  return it == Templates().end() ? nullptr : it->second.get();
}

int PointsToPixels(int pointSize) { return MulDiv(pointSize, 96, 72); }

CSize DialogBaseUnits(const CString& face, int pointSize) {
  int px = PointsToPixels(pointSize > 0 ? pointSize : 9);
  CString f = face;
  f.MakeLower();
  if (f == "system") return CSize(8, 16);
  if (f == "宋体" || f == "新宋体" || f == "simsun" || f == "nsimsun") {
    // Chinese faces: the cell is the em, ASCII half of it.
    return CSize((px + 1) / 2, px);
  }
  if (f == "ms sans serif" || f == "microsoft sans serif" || f == "ms shell dlg" || f == "tahoma") {
    // Only 8 points has fixed units; other sizes fall through to the formula below, where 9 points
    // (12 pixels) give 142 / 20 = 7 by 12 + 16 / 8 = 14.
    if (pointSize == 8) return CSize(6, 13);
  }
  // Latin faces: about half the em wide, an eighth of it as leading.
  return CSize((px * 11 + 10) / 20, px + (px + 4) / 8);
}

CRect DialogUnitsToPixels(const CRect& dlu, CSize base) {
  // Edges are converted, not widths, so controls that share an edge still touch in pixels. Equal
  // widths may then differ by a pixel: with base.cx 6, 0 to 1 becomes 0 to 2, but 1 to 2 becomes 2
  // to 3.
  return CRect(MulDiv(dlu.left, base.cx, 4), MulDiv(dlu.top, base.cy, 8), MulDiv(dlu.right, base.cx, 4),
               MulDiv(dlu.bottom, base.cy, 8));
}
