#pragma once
// Fixtures of the button and menu tests: a temporary program folder, BMP
// strips of solid frames, a small JPEG, an application that records what the
// menu tells it, and a player that records the sounds it is handed.

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "media/menu/MenuHost.h"
#include "media/menu/MenuSound.h"
#include "platform/base/Geometry.h"
#include "platform/base/Paths.h"
#include "tests/media/PictureSupport.h"
#include "tests/support/TempFolder.h"

// A 24-bit BMP whose pixel (x, y), y from the top, is colour(x, y) (0xRRGGBB).
template <typename F>
std::vector<std::uint8_t> Bmp24(int width, int height, F colour) {
  BmpLayout bmp;
  bmp.width = width;
  bmp.height = height;
  const std::size_t stride = Stride(width, 24);
  bmp.bits.assign(stride * static_cast<std::size_t>(height), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = colour(x, y);
      std::uint8_t* p = bmp.bits.data() + stride * static_cast<std::size_t>(height - 1 - y) + 3 * x;
      p[0] = static_cast<std::uint8_t>(c);
      p[1] = static_cast<std::uint8_t>(c >> 8);
      p[2] = static_cast<std::uint8_t>(c >> 16);
    }
  return bmp.Build();
}

// A strip of solid frames of one height, frame 1 at the top, with `extraTop`
// rows of `extraColour` above them.
inline std::vector<std::uint8_t> SolidStrip(int width, int frameHeight, const std::vector<std::uint32_t>& frames,
                                            int extraTop = 0, std::uint32_t extraColour = 0x000000) {
  const int height = frameHeight * static_cast<int>(frames.size()) + extraTop;
  return Bmp24(width, height, [&](int, int y) {
    return y < extraTop ? extraColour : frames[static_cast<std::size_t>((y - extraTop) / frameHeight)];
  });
}


// The application as the menu sees it, recording the stage size and minimising.
class TestApp : public CMenuHost {
 public:
  CString m_strProgramDir;
  BOOL m_bTransMenu = 1;
  BOOL m_bSoundOn = 1;
  CSize m_sizeStage{640, 480};
  int m_nMinimized = 0;

  CString MenuProgramDir() const override { return m_strProgramDir; }
  bool TransparentMenus() const override { return m_bTransMenu != 0; }
  bool SoundOn() const override { return m_bSoundOn != 0; }
  // Only the first size counts, as in the program.
  void SetStageSize(int cx, int cy) override {
    if (m_bSized) return;
    m_bSized = true;
    m_sizeStage = CSize(cx, cy);
  }
  void MinimizeMainWindow() override { ++m_nMinimized; }

 private:
  bool m_bSized = false;
};

// Sounds handed to the button sound player while it lives.
struct SoundRecorder {
  std::vector<std::string> played;
  SoundRecorder() {
    SetMenuSoundPlayer([this](const CString& path) { played.emplace_back(path.GetString()); });
  }
  ~SoundRecorder() { SetMenuSoundPlayer({}); }
};
