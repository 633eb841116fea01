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

CString RecordingFilePath(const CString& workDir, const std::function<UINT(LPCSTR root)>& driveType) {
  const CString root = workDir.Left(3);
  const UINT type = driveType ? driveType(root) : GetDriveTypeA(root);
  if (type == DRIVE_CDROM) return "c:\\recordqmtmp.wav";
  return workDir + "\\recordqmtmp.wav";
}
