// The animated-GIF object, shown through the GIF control over its
// rectangle, and the group, which shows its members while it is itself not
// shown and hides them once it is.

#include <algorithm>
#include <type_traits>

#include "engine/KindTable.h"
#include "engine/Site.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/media/AnimatedGif.h"
#include "platform/ui/WindowApi.h"

// ---- the animated GIF ------------------------------------------------------

namespace {
// Property numbers of the GIF control; the others are set by number only.
constexpr long kGifFile = 9;
constexpr long kGifEnabled = -514;
constexpr long kGifSpeed = 5;
}  // namespace

CQMGif::CQMGif(CEngineApp* app) : CQMObj(app) { m_strName = CString("G"); }

CQMGif::~CQMGif() { ReleaseControl(); }

int CQMGif::Draw(CDC* dc) {
  if (!m_bShown) return QMR_HIDDEN;
  if (!m_pControl) {
    auto control = std::make_unique<CGif89a>();
    if (!dc || !control->Create(dc->GetOwner(), m_rcObj, 0)) return QMR_DONE;
    control->SetProperty(7, m_bFlag == 0 ? 1L : 0L);
    control->SetProperty(kGifFile, m_strFile.GetString());
    control->SetProperty(8, 1L);
    control->SetProperty(kGifEnabled, 1L);
    control->SetProperty(4, 0L);
    control->SetProperty(6, 1L);
    control->SetProperty(kGifSpeed, static_cast<long>(m_nSpeed));
    m_pControl = std::move(control);
  }
  m_pControl->Play();
  return QMR_DONE;
}

int CQMGif::ReleaseControl() {
  if (!m_pControl) return 0;
  m_pControl->DestroyWindow();
  m_pControl.reset();
  return 1;
}

// ---- the group -------------------------------------------------------------

namespace {

// Groups are applied within groups; a group can only hold objects read
// before it, but members added later could make a ring, which this bounds.
constexpr int kMaxGroupDepth = 32;

void Invalidate(CDC* dc, CRect rect) {
  if (dc && dc->GetOwner()) ::InvalidateRect(dc->GetOwner(), &rect, TRUE);
}

const CString& NameOf(CPageObject* object, BYTE kind) {
  static const CString kNone;
  const CString* name = &kNone;
  VisitObject(object, kind, [&](const auto& member) { name = &member.m_strName; });
  return *name;
}

}  // namespace

int CQMX::ShowMembers(CDC* dc) {
  ShowMembersAt(dc, 0);
  return 0;
}

void CQMX::ShowMembersAt(CDC* dc, int depth) {
  const int n = std::min(m_nMembers, static_cast<int>(m_members.size()));
  for (int i = 0; i < n; ++i) Apply(dc, m_members[static_cast<size_t>(i)], m_memberKinds[static_cast<size_t>(i)], depth);
}

void CQMX::ApplyToMember(CDC* dc, CPageObject* member, BYTE kind) { Apply(dc, member, kind, 0); }

void CQMX::Apply(CDC* dc, CPageObject* member, BYTE kind, int depth) {
  if (!member) return;
  const BOOL shown = m_bShown != 1 ? 1 : 0;
  VisitObject(member, kind, [&]<class T>(T& object) {
    object.m_bShown = shown;
    if constexpr (std::is_same_v<T, CQMButton>) {
      Invalidate(dc, object.m_rcButton);
    } else if constexpr (std::is_same_v<T, CQMX>) {
      if (&object != this && depth < kMaxGroupDepth) object.ShowMembersAt(nullptr, depth + 1);
    } else {
      CRect rect = object.m_rcObj;
      if constexpr (std::is_same_v<T, CQMShape>) rect.InflateRect(object.m_nWidth + 3, object.m_nWidth + 3);
      Invalidate(dc, rect);
    }
  });
}

void CQMX::AddMember(CPageObject* object, BYTE kind) {
  if (!object || m_nMembers >= kMaxMembers) return;
  const CString& name = NameOf(object, kind);
  const int n = std::min(m_nMembers, static_cast<int>(m_members.size()));
  for (int i = 0; i < n; ++i) {
    CPageObject* member = m_members[static_cast<size_t>(i)];
    if (member && NameOf(member, m_memberKinds[static_cast<size_t>(i)]) == name) return;
  }
  m_members.resize(static_cast<size_t>(n));
  m_members.push_back(object);
  m_memberKinds[static_cast<size_t>(n)] = kind;
  m_nMembers = n + 1;
}

void CQMX::RemoveMember(int index) {
  const int n = std::min(m_nMembers, static_cast<int>(m_members.size()));
  if (index < 0 || index >= n) return;
  m_members.erase(m_members.begin() + index);
  for (int i = index; i + 1 < n; ++i) m_memberKinds[static_cast<size_t>(i)] = m_memberKinds[static_cast<size_t>(i + 1)];
  m_memberKinds[static_cast<size_t>(n - 1)] = 0;
  m_nMembers = n - 1;
}
