#pragma once
// The playback panel's files in a test folder: "TSCmenu.txt" with its
// 320 x 84 picture and no buttons.

#include <string>

#include "tests/media/PictureSupport.h"
#include "tests/support/TempFolder.h"

inline void WritePanelFiles(const TempFolder& folder) {
  BmpLayout bmp;
  bmp.width = 320;
  bmp.height = 84;
  bmp.bits.assign(Stride(320, 24) * 84, 0x40);
  const auto bytes = bmp.Build();
  folder.Write("panel.bmp", std::string(bytes.begin(), bytes.end()));
  folder.Write("TSCmenu.txt",
               "[mainmenu]\r\nbackbmpfile{\\panel.bmp,0,0,0,0,none,,}\r\ngroupnumber{1}\r\nitemnumber{0}\r\n");
}
