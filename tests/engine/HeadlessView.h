#pragma once
// A headless window standing for the view, for tests that need the messages
// posted to it, with a device context on its client area.

#include <memory>

#include "platform/base/WinTypes.h"

class CDC;

class HeadlessView {
 public:
  HeadlessView();  // starts the headless window layer
  ~HeadlessView();
  HeadlessView(const HeadlessView&) = delete;
  HeadlessView& operator=(const HeadlessView&) = delete;

  bool Open(int width, int height);
  CDC* Dc();
  // Removes the queued messages of that number; how many there were.
  int TakeMessages(UINT message);
  void Close();

 private:
  struct Impl;
  std::unique_ptr<Impl> m;
};
