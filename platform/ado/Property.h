#pragma once
// Property-style members (rs->adoEOF, rs->RecordCount, rs->CursorLocation =
// adUseClient): each reads or writes through its owner's Get/Put function.
// They are not plain values: pass the Get function's result, not the
// property, to printf-style functions.

template <class Owner, class T, T (Owner::*Get)() const>
class ReadOnlyProperty {
 public:
  explicit ReadOnlyProperty(const Owner* owner) : m_owner(owner) {}
  ReadOnlyProperty(const ReadOnlyProperty&) = delete;
  ReadOnlyProperty& operator=(const ReadOnlyProperty&) = delete;

  operator T() const { return (m_owner->*Get)(); }

 private:
  const Owner* m_owner;
};

template <class Owner, class T, T (Owner::*Get)() const, void (Owner::*Put)(T)>
class ReadWriteProperty {
 public:
  explicit ReadWriteProperty(Owner* owner) : m_owner(owner) {}
  ReadWriteProperty(const ReadWriteProperty&) = delete;

  operator T() const { return (m_owner->*Get)(); }
  ReadWriteProperty& operator=(T value) {
    (m_owner->*Put)(value);
    return *this;
  }
  ReadWriteProperty& operator=(const ReadWriteProperty& other) { return *this = static_cast<T>(other); }

 private:
  Owner* m_owner;
};
