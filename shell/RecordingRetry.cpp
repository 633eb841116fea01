#include "shell/RecordingRetry.h"

#include "platform/base/File.h"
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

bool CanWrite(const CString& path) {
  CFile file;
  if (!file.Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite)) return false;
  file.Close();
  return true;
}

}  // namespace

CString RecordingFilePath(const CString& workDir, const std::function<bool(const CString& path)>& writable) {
  const CString path = workDir + "\\recordqmtmp.wav";
  if (!(writable ? writable(path) : CanWrite(path))) return "c:\\recordqmtmp.wav";
  return path;
}
