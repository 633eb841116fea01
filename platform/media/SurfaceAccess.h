#pragma once
// Worker threads that draw (video pictures, animated GIFs) take the surface
// lock through this: it gives up once the worker is told to stop, so that a
// thread that stops and joins the worker while holding the lock (a window
// closed inside a paint) cannot wait for it for ever.

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/gdi/Surface.h"

class WorkerSurfaceLock {
 public:
  explicit WorkerSurfaceLock(const std::atomic<bool>& stop) : m_lock(SurfaceLock(), std::defer_lock) {
    while (!m_lock.try_lock()) {
      if (stop.load()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  bool Held() const { return m_lock.owns_lock(); }

 private:
  std::unique_lock<std::recursive_mutex> m_lock;
};
