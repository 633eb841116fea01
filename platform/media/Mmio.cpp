/*
 * Gives buffered access to a file and, on top of that, reads and writes nested RIFF chunks. Reads,
 * writes and seeks go through one buffer in MmioFile, which is written back before it is moved
 * elsewhere. The chunk functions use those same calls: descend reads headers, create writes them,
 * and ascend fills in the size and steps past the chunk. A caller may also work in the buffer
 * directly, by taking pointers with mmioGetInfo and returning them through mmioSetInfo or
 * mmioAdvance.
 */
#include "platform/media/Mmio.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/media/MediaHost.h"

// The buffer mirrors the file from bufferOffset for `valid` bytes; `next` is
// the current position inside it. Writes extend `valid` and mark it dirty.
struct MmioFile {
  // Owned by this record and closed in mmioClose.
  FILE* file = nullptr;
  // Says whether callers may reach into the buffer directly; the buffer itself exists either way.
  bool buffered = false;
  bool writable = false;
  std::vector<char> buffer;
  long bufferOffset = 0;
  std::size_t next = 0;
  std::size_t valid = 0;
  bool dirty = false;

  long Position() const { return bufferOffset + static_cast<long>(next); }

  bool Flush() {
    if (!dirty) return true;
    dirty = false;
    // The seek is needed because loading left the stream after the bytes it read, and C requires a
    // reposition between reading and writing the same stream.
    if (std::fseek(file, bufferOffset, SEEK_SET) != 0) return false;
    return std::fwrite(buffer.data(), 1, valid, file) == valid && std::fflush(file) == 0;
  }

  // Moves the buffer to start at `offset` and fills it from the file.
  bool Load(long offset) {
    // Pending writes must reach the file first, since the read below overwrites the buffer.
    if (!Flush()) return false;
    bufferOffset = offset;
    next = 0;
    valid = 0;
    if (std::fseek(file, offset, SEEK_SET) != 0) return false;
    valid = std::fread(buffer.data(), 1, buffer.size(), file);
    // A short read at the end of the file is normal and leaves valid small or zero; the end mark
    // is cleared so it does not linger.
    std::clearerr(file);
    return true;
  }
};

namespace {

constexpr long long kMaxOffset = 0x7FFFFFFF;

bool ReadExact(HMMIO f, void* out, LONG count) { return mmioRead(f, static_cast<char*>(out), count) == count; }

// Low byte first, as RIFF stores numbers: 0x0102 is written as 02 01 00 00.
bool WriteDword(HMMIO f, DWORD value) {
  char bytes[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                   static_cast<char>((value >> 16) & 0xFF), static_cast<char>((value >> 24) & 0xFF)};
  return mmioWrite(f, bytes, 4) == 4;
}

DWORD ReadDword(const unsigned char* b) {
  return static_cast<DWORD>(b[0]) | (static_cast<DWORD>(b[1]) << 8) | (static_cast<DWORD>(b[2]) << 16) |
         (static_cast<DWORD>(b[3]) << 24);
}

}  // namespace

HMMIO mmioOpen(LPCSTR name, LPMMIOINFO info, DWORD flags) {
  auto fail = [info](MMRESULT code) -> HMMIO {
    if (info) info->wErrorRet = code;
    return nullptr;
  };
  if (!name) return fail(MMIOERR_FILENOTFOUND);
  std::string path(name);
  const char* mode = "rb";
  // Creating takes precedence over the other flags and empties an existing file. Plain write
  // access needs the file to be there already.
  if (flags & MMIO_CREATE) {
    mode = "w+b";
  } else if (flags & (MMIO_WRITE | MMIO_READWRITE)) {
    mode = "r+b";
  }
  FILE* file = MediaOpenFile(path, mode);
  if (!file) return fail((flags & MMIO_CREATE) ? MMIOERR_CANNOTOPEN : MMIOERR_FILENOTFOUND);
  auto* f = new (std::nothrow) MmioFile();
  if (!f) {
    std::fclose(file);
    return fail(MMIOERR_OUTOFMEMORY);
  }
  f->file = file;
  f->writable = (flags & (MMIO_CREATE | MMIO_WRITE | MMIO_READWRITE)) != 0;
  f->buffered = (flags & MMIO_ALLOCBUF) != 0;
  LONG size = info && info->cchBuffer > 0 ? info->cchBuffer : MMIO_DEFAULTBUFFER;
  // Unbuffered files still go through a small internal buffer; only direct access is refused.
  f->buffer.assign(static_cast<std::size_t>(size), 0);
  if (info) info->wErrorRet = MMSYSERR_NOERROR;
  return f;
}

MMRESULT mmioClose(HMMIO f, UINT) {
  if (!f) return MMIOERR_CANNOTCLOSE;
  bool ok = f->Flush();
  // fclose stands before the && so that the file is closed even when the flush failed.
  ok = std::fclose(f->file) == 0 && ok;
  delete f;
  return ok ? MMSYSERR_NOERROR : MMIOERR_CANNOTWRITE;
}

MMRESULT mmioFlush(HMMIO f, UINT) {
  if (!f) return MMIOERR_CANNOTWRITE;
  return f->Flush() ? MMSYSERR_NOERROR : MMIOERR_CANNOTWRITE;
}

// Returns the bytes read, fewer than asked at the end of the file, or -1 on a bad argument or a
// failed load.
LONG mmioRead(HMMIO f, char* out, LONG count) {
  if (!f || count < 0 || (!out && count > 0)) return -1;
  LONG done = 0;
  while (done < count) {
    if (f->next >= f->valid) {
      if (!f->Load(f->Position())) return -1;
      // Nothing loaded at the current position means the end of the file.
      if (f->valid == 0) break;
    }
    std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count - done), f->valid - f->next);
    std::memcpy(out + done, f->buffer.data() + f->next, n);
    f->next += n;
    done += static_cast<LONG>(n);
  }
  return done;
}

LONG mmioWrite(HMMIO f, const char* in, LONG count) {
  if (!f || !f->writable || count < 0 || (!in && count > 0)) return -1;
  LONG done = 0;
  while (done < count) {
    // The limit is the buffer's size, not valid, so a write can run past the bytes that came from
    // the file. With a 10-byte buffer and next at 8, writing 5 bytes copies 2, loads at offset 10
    // and copies the other 3.
    if (f->next >= f->buffer.size()) {
      if (!f->Load(f->Position())) return -1;
    }
    std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count - done), f->buffer.size() - f->next);
    std::memcpy(f->buffer.data() + f->next, in + done, n);
    f->next += n;
    // Overwriting in the middle keeps the loaded bytes after it; only a write past the old end
    // makes valid grow.
    f->valid = std::max(f->valid, f->next);
    f->dirty = true;
    done += static_cast<LONG>(n);
  }
  return done;
}

LONG mmioSeek(HMMIO f, LONG offset, int origin) {
  if (!f) return -1;
  long target;
  if (origin == SEEK_SET) {
    target = offset;
  } else if (origin == SEEK_CUR) {
    target = f->Position() + offset;
  } else if (origin == SEEK_END) {
    // Buffered writes may have lengthened the file, so they are flushed before its end is
    // measured.
    if (!f->Flush() || std::fseek(f->file, 0, SEEK_END) != 0) return -1;
    target = std::ftell(f->file) + offset;
  } else {
    return -1;
  }
  if (target < 0) return -1;
  // A target inside the buffer only moves next and keeps unsaved writes in place. The end of the
  // valid bytes counts as inside, so appending there needs no reload.
  if (target >= f->bufferOffset && target <= f->bufferOffset + static_cast<long>(f->valid)) {
    f->next = static_cast<std::size_t>(target - f->bufferOffset);
  } else if (!f->Load(target)) {
    return -1;
  }
  return static_cast<LONG>(target);
}

// The search starts at the current position and stays on one level: a list that does not match is
// skipped with all its contents. On a match the file stands at the chunk's data, or after the type
// code for RIFF and LIST. Failure leaves the caller's record unchanged but the position moved.
MMRESULT mmioDescend(HMMIO f, LPMMCKINFO chunk, LPCMMCKINFO parent, UINT flags) {
  if (!f || !chunk) return MMIOERR_CHUNKNOTFOUND;
  const long end = parent ? static_cast<long>(parent->dwDataOffset) + static_cast<long>(parent->cksize) : -1;
  const FOURCC wantId = chunk->ckid;
  const FOURCC wantType = chunk->fccType;
  for (;;) {
    long start = f->Position();
    // A header takes 8 bytes, so with fewer left in the parent there is no further chunk.
    if (end >= 0 && start + 8 > end) return MMIOERR_CHUNKNOTFOUND;
    unsigned char header[8];
    if (!ReadExact(f, header, 8)) return MMIOERR_CHUNKNOTFOUND;
    MMCKINFO found{};
    found.ckid = ReadDword(header);
    found.cksize = ReadDword(header + 4);
    found.dwDataOffset = static_cast<DWORD>(start + 8);
    bool list = found.ckid == FOURCC_RIFF || found.ckid == FOURCC_LIST;
    if (list) {
      unsigned char type[4];
      if (!ReadExact(f, type, 4)) return MMIOERR_CHUNKNOTFOUND;
      found.fccType = ReadDword(type);
    }
    // With no find flag, the first chunk met is taken.
    bool match = true;
    if (flags & MMIO_FINDCHUNK) match = found.ckid == wantId;
    if (flags & MMIO_FINDRIFF) match = found.ckid == FOURCC_RIFF && found.fccType == wantType;
    if (flags & MMIO_FINDLIST) match = found.ckid == FOURCC_LIST && found.fccType == wantType;
    if (match) {
      *chunk = found;
      return MMSYSERR_NOERROR;
    }
    // Sizes come from the file: a chunk that reaches past what a file offset can hold ends the search.
    long long skip = static_cast<long long>(found.dwDataOffset) + found.cksize + (found.cksize & 1);
    // Chunks are padded to even length: data at 20 with size 5 leads to 20 + 5 + 1 = 26.
    if (skip > kMaxOffset || mmioSeek(f, static_cast<LONG>(skip), SEEK_SET) < 0) return MMIOERR_CHUNKNOTFOUND;
  }
}

// Nested chunks made for writing must be ascended innermost first, because a chunk's size is
// measured up to the current position.
MMRESULT mmioAscend(HMMIO f, LPMMCKINFO chunk, UINT) {
  if (!f || !chunk) return MMIOERR_CANNOTSEEK;
  if (chunk->dwFlags & MMIO_DIRTY) {
    // A chunk made by mmioCreateChunk gets its size from what was written.
    long size = f->Position() - static_cast<long>(chunk->dwDataOffset);
    if (size < 0) return MMIOERR_CANNOTSEEK;
    // The pad byte is written after the size was taken, so the size does not count it.
    if (size & 1) {
      char pad = 0;
      if (mmioWrite(f, &pad, 1) != 1) return MMIOERR_CANNOTWRITE;
    }
    if (static_cast<DWORD>(size) != chunk->cksize) {
      long back = f->Position();
      // The size field is the four bytes just before the data. The position, pad included, is
      // saved and restored around the rewrite.
      if (mmioSeek(f, static_cast<LONG>(chunk->dwDataOffset - 4), SEEK_SET) < 0) return MMIOERR_CANNOTSEEK;
      if (!WriteDword(f, static_cast<DWORD>(size))) return MMIOERR_CANNOTWRITE;
      if (mmioSeek(f, static_cast<LONG>(back), SEEK_SET) < 0) return MMIOERR_CANNOTSEEK;
      chunk->cksize = static_cast<DWORD>(size);
    }
    chunk->dwFlags &= ~MMIO_DIRTY;
  }
  long long after = static_cast<long long>(chunk->dwDataOffset) + chunk->cksize + (chunk->cksize & 1);
  if (after > kMaxOffset) return MMIOERR_CANNOTSEEK;
  return mmioSeek(f, static_cast<LONG>(after), SEEK_SET) < 0 ? MMIOERR_CANNOTSEEK : MMSYSERR_NOERROR;
}

MMRESULT mmioCreateChunk(HMMIO f, LPMMCKINFO chunk, UINT flags) {
  if (!f || !chunk || !f->writable) return MMIOERR_CANNOTWRITE;
  if (flags & MMIO_CREATERIFF) chunk->ckid = FOURCC_RIFF;
  if (flags & MMIO_CREATELIST) chunk->ckid = FOURCC_LIST;
  long start = f->Position();
  // The caller's cksize goes in as a provisional value; mmioAscend rewrites it if it turns out
  // different.
  if (!WriteDword(f, chunk->ckid) || !WriteDword(f, chunk->cksize)) return MMIOERR_CANNOTWRITE;
  // For RIFF and LIST the type code counts as data: created at 0, the data offset is 8 and the
  // contents start at 12.
  chunk->dwDataOffset = static_cast<DWORD>(start + 8);
  if (flags & (MMIO_CREATERIFF | MMIO_CREATELIST)) {
    if (!WriteDword(f, chunk->fccType)) return MMIOERR_CANNOTWRITE;
  }
  chunk->dwFlags = MMIO_DIRTY;
  return MMSYSERR_NOERROR;
}

MMRESULT mmioGetInfo(HMMIO f, LPMMIOINFO info, UINT) {
  if (!f || !info) return MMIOERR_CANNOTREAD;
  *info = MMIOINFO{};
  info->dwFlags = f->dirty ? MMIO_DIRTY : 0;
  info->hmmio = f;
  // Without direct access the buffer pointers stay null, which TakeInfo later reads as nothing to
  // take back.
  if (!f->buffered) return MMSYSERR_NOERROR;
  char* base = f->buffer.data();
  info->cchBuffer = static_cast<LONG>(f->buffer.size());
  info->pchBuffer = base;
  info->pchNext = base + f->next;
  info->pchEndRead = base + f->valid;
  info->pchEndWrite = base + f->buffer.size();
  info->lBufOffset = static_cast<LONG>(f->bufferOffset);
  info->lDiskOffset = static_cast<LONG>(f->bufferOffset + static_cast<long>(f->valid));
  return MMSYSERR_NOERROR;
}

namespace {

// Takes back what the caller did through direct access.
bool TakeInfo(HMMIO f, LPCMMIOINFO info) {
  if (!f->buffered || !info->pchNext) return true;
  char* base = f->buffer.data();
  // A pointer equal to the buffer's end is allowed, as it means the buffer was used up.
  if (info->pchNext < base || info->pchNext > base + f->buffer.size()) return false;
  f->next = static_cast<std::size_t>(info->pchNext - base);
  if (info->dwFlags & MMIO_DIRTY) {
    // Direct writes count only up to pchNext: after filling 100 bytes of an empty buffer, the
    // caller must move pchNext by 100 and set MMIO_DIRTY.
    f->valid = std::max(f->valid, f->next);
    f->dirty = true;
  }
  return true;
}

}  // namespace

MMRESULT mmioSetInfo(HMMIO f, LPCMMIOINFO info, UINT) {
  if (!f || !info) return MMIOERR_CANNOTWRITE;
  return TakeInfo(f, info) ? MMSYSERR_NOERROR : MMIOERR_CANNOTWRITE;
}

MMRESULT mmioAdvance(HMMIO f, LPMMIOINFO info, UINT flags) {
  if (!f) return MMIOERR_CANNOTWRITE;
  if (!f->buffered) return MMIOERR_UNBUFFERED;
  // Taken over before loading, since the load replaces the buffer and starts from the caller's
  // position.
  if (info && !TakeInfo(f, info)) return MMIOERR_CANNOTWRITE;
  if (flags & MMIO_WRITE) {
    if (!f->writable) return MMIOERR_CANNOTWRITE;
    long position = f->Position();
    if (!f->Flush()) return MMIOERR_CANNOTWRITE;
    // The next buffer starts where the caller stopped; what lies beyond in the file is read in.
    if (!f->Load(position)) return MMIOERR_CANNOTWRITE;
  } else {
    if (!f->Load(f->Position())) return MMIOERR_CANNOTREAD;
  }
  if (info) {
    // mmioGetInfo rewrites the whole record, so the caller's flags are saved around it. The dirty
    // mark is dropped because the fresh buffer holds no writes yet.
    DWORD keep = info->dwFlags & ~MMIO_DIRTY;
    mmioGetInfo(f, info, 0);
    info->dwFlags = keep;
  }
  return MMSYSERR_NOERROR;
}
