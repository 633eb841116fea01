// The headless backend: a fixed 1024x768 screen with no display. Windows
// exist only as the layer's surfaces; input is injected; waits end on a
// timeout or a wake-up from another thread.

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/ui/Backend.h"

namespace {

class HeadlessBackend final : public UiBackend {
 public:
  bool IsHeadless() const override { return true; }
  CSize ScreenSize() const override { return CSize(1024, 768); }
  int CreateNativeWindow(const char*, const CRect&, bool) override { return ++m_nextId; }
  void DestroyNativeWindow(int) override {}
  void SetNativeTitle(int, const char*) override {}
  void MoveNativeWindow(int, const CRect&) override {}
  void ShowNativeWindow(int, bool) override {}
  void MinimizeNativeWindow(int) override {}
  void RaiseNativeWindow(int) override {}
  void Present(int, const Surface&, const CRect&, const CRect&) override {}
  void DispatchPendingEvents() override {}

  void Wait(int timeoutMs) override {
    std::unique_lock<std::mutex> lock(m_lock);
    if (timeoutMs < 0) {
      m_wake.wait(lock, [&] { return m_woken; });
    } else {
      m_wake.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_woken; });
    }
    m_woken = false;
  }

  void Wake() override {
    {
      std::lock_guard<std::mutex> lock(m_lock);
      m_woken = true;
    }
    m_wake.notify_all();
  }

  void SetCursor(SystemCursor) override {}

 private:
  int m_nextId = 0;
  std::mutex m_lock;
  std::condition_variable m_wake;
  bool m_woken = false;
};

}  // namespace

std::unique_ptr<UiBackend> CreateHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }
