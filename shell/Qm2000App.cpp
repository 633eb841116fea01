#include "shell/Qm2000App.h"

#include <cstdint>
#include <vector>

#include "engine/ShellOpen.h"
#include "media/video/Midplay.h"
#include "platform/base/Clock.h"
#include "platform/base/FileSystem.h"
#include "platform/base/MessageBox.h"
#include "platform/media/WaveFile.h"
#include "platform/os/Shell.h"
#include "platform/ui/Wnd.h"
#include "runtime/Dlgtmp.h"
#include "shell/Qm2000View.h"
#include "shell/RecordingRetry.h"

namespace {

// How often capture notices are looked at while a recording runs (the
// capture buffer holds seconds, so this only keeps the file current).
constexpr UINT kCaptureServicePeriodMs = 20;

DWORD WaveLengthMs(const CString& path) {
  WAVEFORMATEX format{};
  std::vector<std::uint8_t> data;
  if (!LoadWaveFile(path.str(), &format, &data) || format.nAvgBytesPerSec == 0) return 0;
  return static_cast<DWORD>(static_cast<std::uint64_t>(data.size()) * 1000 / format.nAvgBytesPerSec);
}

}  // namespace

CQm2000App* QmApp() { return dynamic_cast<CQm2000App*>(AfxGetApp()); }

CQm2000App::CQm2000App() : m_startup(StartupCalls::Platform()), m_pause([](DWORD ms) { Sleep(ms); }) {
  m_strDefaultBmp = "\\bmp\\default.bmp";
  m_strDefaultWav = "\\wav\\default.wav";
  m_strDefaultAvi = "\\avi\\default.avi";
  m_strDefaultBackBmp = "\\bmp\\defaultbackbmp.bmp";
  m_strHuanpan.Empty();
  InstallPromptScreens();
  // Links of page objects open on the desktop.
  SetShellExecuteHook(&ShellExecuteA);
}

void CQm2000App::LinkPromptSwitches(CDlgtmp& dlg) {
  dlg.m_switches.pMusicOn = &m_bMusicOn;
  dlg.m_switches.pWaveOn = &m_bWaveOn;
  dlg.m_switches.playMusic = [this](bool on) {
    // The end of a tune reaches the view, which starts the next one.
    HWND notify = QmView() ? QmView()->GetSafeHwnd() : nullptr;
    if (!notify && m_pMainWnd) notify = m_pMainWnd->GetSafeHwnd();
    CMidplay music(notify, m_strProgramDir, on);
    if (on)
      music.Play();
    else
      music.Close();
  };
}

void CQm2000App::InstallPromptScreens() {
  auto run = [this](const CString& promptFile, int offsetX, int offsetY) {
    CDlgtmp dlg(this);
    dlg.m_strPromptFile = promptFile;
    dlg.m_nOffsetX = offsetX;
    dlg.m_nOffsetY = offsetY;
    LinkPromptSwitches(dlg);
    PromptScreenRun ran;
    ran.nResult = static_cast<int>(dlg.DoModal());
    ran.nInitStage = dlg.m_nInitStage;
    m_strPromptYesNo = dlg.m_strResult;
    return ran;
  };
  m_askPromptScreen = run;
  m_runPromptScreen = [run](const CString& promptFile, int offsetX, int offsetY) { run(promptFile, offsetX, offsetY); };
}

CQm2000App::~CQm2000App() {
  if (m_captureTask) RemoveUiTask(m_captureTask);
}

BOOL CQm2000App::InitApplication() {
  m_startup.makeGifComponentAvailable();
  return CWinApp::InitApplication();
}

BOOL CQm2000App::InitInstance() {
  m_startup.enableControlContainer();
  m_startup.setRegistryKey(*this, "VOLMERA-GZ DownLoad");
  m_startup.loadStdProfileSettings(*this, 4);
  if (!m_startup.oleInit()) {
    AfxMessageBox("OLE初始化出错!");
    return FALSE;
  }
  if (FAILED(m_startup.coInitialize())) return FALSE;
  // The phonetic face: a missing file changes nothing.
  m_startup.addFontResource("razi.ttf");
  m_startup.addDocTemplate(*this);
  // The document (configuration, main menu, stage size), the frame, the view
  // and its first update (threads, sign-in) are made here.
  if (!m_startup.processShellCommand(*this)) return FALSE;

  // The feeder starts whatever Init says; it sleeps while nothing plays.
  m_startup.setSoundMainWindow(m_sound, m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr);
  m_startup.initSound(m_sound);
  m_startup.startSoundFeeder(m_sound);

  m_startup.showMainWindow(m_pMainWnd);
  return TRUE;
}

BOOL CQm2000App::PumpMessage() {
  m_sound.ServiceCaptureEvents();
  if (m_sound.IsRecording()) KeepServicingCapture();
  return CWinApp::PumpMessage();
}

// The loop's wait does not wake for capture notices, so while a recording
// runs a task of the loop looks at them (in modal loops too).
void CQm2000App::KeepServicingCapture() {
  if (m_captureTask) return;
  m_captureTask = AddUiTask(
      [this] {
        m_sound.ServiceCaptureEvents();
        if (!m_sound.IsRecording() && m_captureTask) {
          RemoveUiTask(m_captureTask);
          m_captureTask = 0;
        }
      },
      kCaptureServicePeriodMs);
}

int CQm2000App::ExitInstance() {
  if (!m_bExited) {
    m_bExited = true;
    if (m_captureTask) RemoveUiTask(m_captureTask);
    m_captureTask = 0;
    m_sound.SetMainWindow(nullptr);  // the feeder ends
    m_sound.Release();
  }
  return CWinApp::ExitInstance();
}

void CQm2000App::MinimizeMainWindow() {
  if (!m_pMainWnd) return;
  m_pMainWnd->ShowWindow(SW_MINIMIZE);
  m_pMainWnd->UpdateWindow();
}

void CQm2000App::PlaySoundFile(const CString& path) { m_sound.Play(path, kSoundModeOneShot); }

void CQm2000App::PlayMediaFile(const CString& path) {
  if (CQm2000View* view = QmView()) view->PlayMediaFile(path);
}

void CQm2000App::PlayMediaFileAndNotify(const CString& path, HWND notify) {
  if (CQm2000View* view = QmView())
    view->MediaHost().PlayMediaFile(path, notify);
  else
    CEngineApp::PlayMediaFileAndNotify(path, notify);
}

int CQm2000App::PlayMS() {
  const CString model = m_sound.GetLastQmreSound();
  if (model.IsEmpty()) return 1;
  return m_sound.Play(model, kSoundModeReplaceable);
}

CString CQm2000App::GetRecordingPath() const { return RecordingFilePath(m_strWorkDir); }

BOOL CQm2000App::StartRecording(const CString& path) {
  CString file = path.IsEmpty() ? GetRecordingPath() : path;
  if (!path.IsEmpty() && GetDriveTypeA(path.Left(3)) == DRIVE_CDROM) file = "c:\\recordqmtmp.wav";
  if (!m_sound.StartRecording(file)) return FALSE;
  KeepServicingCapture();
  return TRUE;
}

void CQm2000App::StopRecording() {
  m_sound.StopVoice();
  m_sound.StopCapture();
  // The stop notice finishes the file at once, so that it can be played next.
  m_sound.ServiceCaptureEvents();
}

void CQm2000App::OfferRecording(DWORD periodMs, DWORD limitMs) {
  const CString file = GetRecordingPath();
  RecordingOffer offer;
  offer.offer = [&] { return m_sound.Play(file, kSoundModeReplaceable); };
  offer.voiceBusy = [&] { return m_sound.IsVoicePlaying() != FALSE; };
  offer.pause = m_pause;
  offer.periodMs = periodMs;
  offer.limitMs = limitMs;
  OfferRecordingUntilAccepted(offer);
}

void CQm2000App::PlayRecording() {
  StopRecording();
  m_sound.SetNotifyWindow(nullptr);
  const CString model = m_sound.GetLastQmreSound();
  m_sound.Play(model, kSoundModeNotify);
  OfferRecording(500, WaveLengthMs(model) + kRecordingOfferSlackMs);
}

void CQm2000App::PlayRecordingWait() {
  StopRecording();
  m_sound.SetNotifyWindow(nullptr);  // the play-back ends no page step
  OfferRecording(50, kRecordingOfferLimitMs);
}
