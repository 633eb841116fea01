#pragma once
// The smart pointers through which the callers hold connections, record sets
// and fields: CreateInstance makes the object, -> reaches it (a null pointer
// throws _com_error), copies share it, and it lives while one holds it.

#include <cstddef>
#include <memory>

#include "platform/ado/ComError.h"

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  explicit ComPtr(std::shared_ptr<T> object) : m_p(std::move(object)) {}
  // From an object another smart pointer holds, as callers pass GetInterfacePtr().
  ComPtr(T* object) : m_p(object ? object->shared_from_this() : nullptr) {}

  // Makes a new object; the class name given is not needed and is ignored.
  HRESULT CreateInstance(const char* = nullptr) {
    m_p = std::make_shared<T>();
    return S_OK;
  }

  T* operator->() const {
    if (!m_p) throw _com_error(E_POINTER, "无效指针");
    return m_p.get();
  }
  T& operator*() const { return *operator->(); }
  T* GetInterfacePtr() const { return m_p.get(); }
  const std::shared_ptr<T>& Shared() const { return m_p; }

  explicit operator bool() const { return m_p != nullptr; }
  bool operator!() const { return !m_p; }
  friend bool operator==(const ComPtr& a, std::nullptr_t) { return !a.m_p; }
  friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.m_p == b.m_p; }

  ComPtr& operator=(std::nullptr_t) {
    m_p.reset();
    return *this;
  }
  void Release() { m_p.reset(); }

 private:
  std::shared_ptr<T> m_p;
};
