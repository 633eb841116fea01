// RIFF files through the buffered i/o calls: chunks found past others (odd
// sizes padded), the parent's end respected, sizes fixed on ascent, and
// direct access to the buffer for reading and writing.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/media/Mmio.h"
#include "platform/media/WaveFile.h"
#include "tests/platform/media/MediaTestSupport.h"

namespace {

class MmioTest : public MediaTest {
 protected:
  // RIFF "TEST" holding "odd " (3 bytes, padded), a LIST "INFO" holding "name", and "data".
  std::string WriteSample() {
    std::string path = dir + "/sample.riff";
    HMMIO f = mmioOpen(path.c_str(), nullptr, MMIO_CREATE | MMIO_READWRITE | MMIO_ALLOCBUF);
    EXPECT_NE(f, nullptr);
    MMCKINFO riff{}, list{}, chunk{};
    riff.fccType = mmioFOURCC('T', 'E', 'S', 'T');
    EXPECT_EQ(mmioCreateChunk(f, &riff, MMIO_CREATERIFF), 0u);
    chunk.ckid = mmioFOURCC('o', 'd', 'd', ' ');
    EXPECT_EQ(mmioCreateChunk(f, &chunk, 0), 0u);
    EXPECT_EQ(mmioWrite(f, "abc", 3), 3);
    EXPECT_EQ(mmioAscend(f, &chunk, 0), 0u);
    EXPECT_EQ(chunk.cksize, 3u);
    list.fccType = mmioFOURCC('I', 'N', 'F', 'O');
    EXPECT_EQ(mmioCreateChunk(f, &list, MMIO_CREATELIST), 0u);
    chunk.ckid = mmioFOURCC('n', 'a', 'm', 'e');
    chunk.cksize = 0;
    mmioCreateChunk(f, &chunk, 0);
    mmioWrite(f, "word", 4);
    mmioAscend(f, &chunk, 0);
    mmioAscend(f, &list, 0);
    chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    chunk.cksize = 0;
    mmioCreateChunk(f, &chunk, 0);
    // 20000 bytes through direct access, more than one buffer's worth.
    MMIOINFO info{};
    EXPECT_EQ(mmioGetInfo(f, &info, 0), 0u);
    for (int i = 0; i < 20000; ++i) {
      if (info.pchNext == info.pchEndWrite) {
        info.dwFlags |= MMIO_DIRTY;
        EXPECT_EQ(mmioAdvance(f, &info, MMIO_WRITE), 0u);
      }
      *info.pchNext++ = static_cast<char>(i % 251);
    }
    info.dwFlags |= MMIO_DIRTY;
    EXPECT_EQ(mmioSetInfo(f, &info, 0), 0u);
    EXPECT_EQ(mmioAscend(f, &chunk, 0), 0u);
    EXPECT_EQ(chunk.cksize, 20000u);
    EXPECT_EQ(mmioAscend(f, &riff, 0), 0u);
    EXPECT_EQ(mmioClose(f, 0), 0u);
    return path;
  }
};

TEST_F(MmioTest, ChunksWrittenAreFoundAgainWithTheirSizes) {
  std::string path = WriteSample();
  auto bytes = ReadFileBytes(path);
  // 12 RIFF + 12 "odd " (8 + 3 + pad) + 24 LIST (12 + 8 + 4) + 8 + 20000 data.
  ASSERT_EQ(bytes.size(), 12u + 12u + 24u + 8u + 20000u);
  DWORD riffSize;
  std::memcpy(&riffSize, bytes.data() + 4, 4);
  EXPECT_EQ(riffSize, bytes.size() - 8);

  HMMIO f = mmioOpen(path.c_str(), nullptr, MMIO_READ | MMIO_ALLOCBUF);
  ASSERT_NE(f, nullptr);
  MMCKINFO riff{}, chunk{}, list{};
  riff.fccType = mmioFOURCC('T', 'E', 'S', 'T');
  ASSERT_EQ(mmioDescend(f, &riff, nullptr, MMIO_FINDRIFF), 0u);
  EXPECT_EQ(riff.dwDataOffset, 8u);
  // "data" lies past the padded odd chunk and the list.
  chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
  ASSERT_EQ(mmioDescend(f, &chunk, &riff, MMIO_FINDCHUNK), 0u);
  EXPECT_EQ(chunk.cksize, 20000u);
  // Read it back through direct access.
  MMIOINFO info{};
  ASSERT_EQ(mmioGetInfo(f, &info, 0), 0u);
  for (int i = 0; i < 20000; ++i) {
    if (info.pchNext == info.pchEndRead) {
      ASSERT_EQ(mmioAdvance(f, &info, MMIO_READ), 0u);
      ASSERT_NE(info.pchNext, info.pchEndRead) << "file ends early at " << i;
    }
    ASSERT_EQ(static_cast<unsigned char>(*info.pchNext++), i % 251) << i;
  }
  mmioSetInfo(f, &info, 0);
  // Nothing follows inside the RIFF chunk.
  EXPECT_EQ(mmioAscend(f, &chunk, 0), 0u);
  chunk.ckid = mmioFOURCC('m', 'o', 'r', 'e');
  EXPECT_EQ(mmioDescend(f, &chunk, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
  // From the start again: the list and its inner chunk.
  ASSERT_EQ(mmioSeek(f, static_cast<LONG>(riff.dwDataOffset + 4), SEEK_SET), 12);
  list.fccType = mmioFOURCC('I', 'N', 'F', 'O');
  ASSERT_EQ(mmioDescend(f, &list, &riff, MMIO_FINDLIST), 0u);
  chunk.ckid = mmioFOURCC('n', 'a', 'm', 'e');
  ASSERT_EQ(mmioDescend(f, &chunk, &list, MMIO_FINDCHUNK), 0u);
  char name[5] = {};
  EXPECT_EQ(mmioRead(f, name, 4), 4);
  EXPECT_STREQ(name, "word");
  // The odd chunk is not inside the list.
  mmioAscend(f, &chunk, 0);
  chunk.ckid = mmioFOURCC('o', 'd', 'd', ' ');
  EXPECT_EQ(mmioDescend(f, &chunk, &list, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
  EXPECT_EQ(mmioWrite(f, "x", 1), -1);  // opened for reading
  EXPECT_EQ(mmioClose(f, 0), 0u);
}

TEST_F(MmioTest, OverwritingInPlaceKeepsTheRest) {
  std::string path = WriteSample();
  HMMIO f = mmioOpen(path.c_str(), nullptr, MMIO_READWRITE | MMIO_ALLOCBUF);
  ASSERT_NE(f, nullptr);
  MMCKINFO riff{}, chunk{};
  riff.fccType = mmioFOURCC('T', 'E', 'S', 'T');
  ASSERT_EQ(mmioDescend(f, &riff, nullptr, MMIO_FINDRIFF), 0u);
  chunk.ckid = mmioFOURCC('o', 'd', 'd', ' ');
  ASSERT_EQ(mmioDescend(f, &chunk, &riff, MMIO_FINDCHUNK), 0u);
  EXPECT_EQ(mmioWrite(f, "XYZ", 3), 3);
  EXPECT_EQ(mmioAscend(f, &chunk, 0), 0u);  // a chunk found, not made: its size stays
  EXPECT_EQ(mmioAscend(f, &riff, 0), 0u);
  EXPECT_EQ(mmioClose(f, 0), 0u);
  auto bytes = ReadFileBytes(path);
  ASSERT_EQ(bytes.size(), 20056u);
  EXPECT_EQ(std::string(bytes.begin() + 20, bytes.begin() + 23), "XYZ");
  EXPECT_EQ(bytes.back(), static_cast<std::uint8_t>(19999 % 251));
}

TEST_F(MmioTest, OpenFailuresReportTheirCause) {
  MMIOINFO info{};
  EXPECT_EQ(mmioOpen((dir + "/none.wav").c_str(), &info, MMIO_READ), nullptr);
  EXPECT_EQ(info.wErrorRet, MMIOERR_FILENOTFOUND);
  EXPECT_EQ(mmioOpen((dir + "/no/such/folder.wav").c_str(), &info, MMIO_CREATE | MMIO_READWRITE), nullptr);
  EXPECT_EQ(info.wErrorRet, MMIOERR_CANNOTOPEN);
  // Not a RIFF file: the first descent finds nothing.
  std::string text = dir + "/text.wav";
  FILE* f = std::fopen(text.c_str(), "wb");
  std::fputs("hello", f);
  std::fclose(f);
  HMMIO file = mmioOpen(text.c_str(), nullptr, MMIO_READ | MMIO_ALLOCBUF);
  ASSERT_NE(file, nullptr);
  MMCKINFO riff{};
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  EXPECT_EQ(mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF), MMIOERR_CHUNKNOTFOUND);
  mmioClose(file, 0);
}

TEST_F(MmioTest, SizesFromTheFileAreNotBelievedPastItsEnd) {
  // A chunk whose size runs past any file offset, then a "data" chunk claiming 4 GB.
  const unsigned char bytes[] = {'R',  'I',  'F', 'F', 0xFF, 0xFF, 0xFF, 0xFF, 'W', 'A', 'V', 'E',                    //
                                 'f',  'm',  't', ' ', 16,   0,    0,    0,    1,   0,   1,   0,   0x22, 0x56, 0, 0,  //
                                 0x44, 0xAC, 0,   0,   2,    0,    16,   0,                                           //
                                 'd',  'a',  't', 'a', 0xF0, 0xFF, 0xFF, 0xFF, 1,   2,   3,   4};
  std::string path = dir + "/liar.wav";
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes, 1, sizeof(bytes), f);
  std::fclose(f);
  WAVEFORMATEX format{};
  std::vector<std::uint8_t> data;
  ASSERT_TRUE(LoadWaveFile(path, &format, &data));
  EXPECT_EQ(format.nSamplesPerSec, 22050u);
  EXPECT_EQ(data, (std::vector<std::uint8_t>{1, 2, 3, 4}));

  HMMIO file = mmioOpen(path.c_str(), nullptr, MMIO_READ);
  MMCKINFO riff{}, chunk{};
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  ASSERT_EQ(mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF), 0u);
  chunk.ckid = mmioFOURCC('n', 'o', 'n', 'e');
  EXPECT_EQ(mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);  // and does not loop
  mmioClose(file, 0);
}

}  // namespace
