#include "shell/RecordingRetry.h"

#include "platform/base/FileSystem.h"

int OfferRecordingUntilAccepted(const RecordingOffer& offer) {
  DWORD waited = 0;
  for (;;) {
    const int result = offer.offer();
    if (result != 1 || !offer.voiceBusy() || waited >= offer.limitMs) return result;
    offer.pause(offer.periodMs);
    waited += offer.periodMs;
  }
}

namespace {

// Asking never makes the file: a file that is there and not read-only, or
// else a folder that is there and not read-only.
bool CanWrite(const CString& folder, const CString& path) {
  const DWORD file = GetFileAttributesA(path);
  if (file != INVALID_FILE_ATTRIBUTES) return (file & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == 0;
  const DWORD dir = GetFileAttributesA(folder);
  return dir != INVALID_FILE_ATTRIBUTES && (dir & FILE_ATTRIBUTE_DIRECTORY) && !(dir & FILE_ATTRIBUTE_READONLY);
}

}  // namespace

CString RecordingFilePath(const CString& workDir, const std::function<bool(const CString& path)>& writable) {
  const CString path = workDir + "\\recordqmtmp.wav";
  if (!(writable ? writable(path) : CanWrite(workDir, path))) return "c:\\recordqmtmp.wav";
  return path;
}
