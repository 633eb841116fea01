#pragma once
// Offering the learner's recording to the sound engine until it takes it.
//
// The engine refuses a voice (result 1) while a notifying sound still holds
// its voice channel; the offer is then repeated after a pause. Any other
// refusal (a missing file is -1; an engine without a device also answers 1,
// but holds no voice) will not change by waiting, so the offers stop there,
// and they stop in any case once the pauses add up to the limit.

#include <functional>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

struct RecordingOffer {
  std::function<int()> offer;        // one play call: 0 accepted
  std::function<bool()> voiceBusy;   // the voice channel still holds a sound
  std::function<void(DWORD ms)> pause;
  DWORD periodMs = 50;
  DWORD limitMs = 30000;
};

// The last result of the play call.
int OfferRecordingUntilAccepted(const RecordingOffer& offer);

// The file the recording keywords and read-along record into and play back:
// the work folder's "recordqmtmp.wav", or "c:\recordqmtmp.wav" (a writable
// folder of the user's) when that file cannot be written in the work folder,
// as on a disc. `writable` tells whether the file can be written there; by
// default the file's or else the folder's attributes tell, and nothing is made.
CString RecordingFilePath(const CString& workDir,
                          const std::function<bool(const CString& path)>& writable = nullptr);
