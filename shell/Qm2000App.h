#pragma once
// The application object: it owns the sound engine for the whole run, keeps
// the folders and switches the configuration fills in and the current-position
// record that courseware writes with "$" assignments, and starts the program.
// Every part reaches it through AfxGetApp (QmApp()).

#include "accounts/LearnerApp.h"
#include "engine/EngineApp.h"
#include "media/sound/DDSound.h"
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WinApp.h"
#include "shell/RegistryKey.h"
#include "shell/StartupCalls.h"

class CDlgtmp;

class CQm2000App : public CWinApp, public CEngineApp, public CLearnerApp {
 public:
  CQm2000App();
  ~CQm2000App() override;

  BOOL InitApplication() override;
  BOOL InitInstance() override;
  // Services the sound engine's capture notices, then one pass of the loop.
  BOOL PumpMessage() override;
  // Stops the sound engine; the quit code.
  int ExitInstance() override;

  // Sets position strings from "key=value;" pairs found anywhere in the text.
  void ParseAssignments(const CString& text) override;
  // A token's value: the number it starts with, a "$$" variable, or itself.
  CString EvalValue(const CString& token) const;

  // The page objects play wave sounds through the application's engine.
  CDDSound* GetSoundEngine() override { return &m_sound; }

  void PlaySoundFile(const CString& path);
  // Compressed sound plays through the media player the view hosts; nothing
  // plays while there is no view.
  void PlayMediaFile(const CString& path) override;
  void PlayMediaFileAndNotify(const CString& path, HWND notify) override;
  int PlayMS() override;                             // PLAYMS
  BOOL StartRecording(const CString& path) override; // RECRES
  void StopRecording() override;                     // STOPRES
  void PlayRecording() override;                     // CTRESMS
  void PlayRecordingWait() override;                 // PLAYRES
  // Gives a prompt screen the music and wave switches it flips.
  void LinkPromptSwitches(CDlgtmp& dlg);
  // The file the recording keywords use.
  CString GetRecordingPath() const;

  // The learner's side reads these; the study kind is the chapter string.
  CString GetWorkDir() const override { return m_strWorkDir; }
  CString GetUserName() const override { return m_strUserName; }
  CString GetIniPath() const override { return m_strIniPath; }
  CString GetStudyKind() const override { return m_strChapter; }
  CString GetWordSoundDir() const override { return m_strWordSoundDir; }
  CString GetSentenceSoundDir() const override { return m_strSentenceSoundDir; }

  void OnAppAbout() {}
  // Minimises the main window and updates it (the menu's "SW_MINIMIZE").
  void MinimizeMainWindow() override;

  // Members, in the order the system declares them (those of CEngineApp:
  // the program, work and media folders, the default media paths, the stage
  // size and the animation flag, are its base's).
  CString m_strDocVersion;
  CString m_strWordSoundDir;
  CString m_strSentenceSoundDir;
  CString m_strUserName;
  // m_strCurrentDocument, the current page path, is CEngineApp's: scripts write it.
  CString m_strReserved;

  // The current-position record.
  CString m_strDsn = "QMZSD";
  CString m_strDir;
  CString m_strChapter;
  CString m_strSection;
  CString m_strItem;
  CString m_strTitle;
  // m_strAnswer ("$Ans=") is CEngineApp's, where the pages read it.
  CString m_strPause;
  CString m_strHuanpan;
  CString m_strSpare;
  CString m_strQmdtFile;
  CString m_strQmdFile;
  CString m_strRow;
  CString m_strColumn;

  CString m_strIniPath;
  CString m_strInstallDir;
  CString m_strFurther[3];

  // The transparent-menu and sound switches are its base's, where the menu
  // pages read them.
  BYTE m_bMusicOn = 0;
  BYTE m_bWaveOn = 1;
  short m_nCueSound = 5;

  CDDSound m_sound;
  CRegistryKey m_registry;

  // The document's variable table, which "$$name" values and scripts read,
  // is CEngineApp's m_pVariables, set by the document while it lives.
  // The calls start-up makes (the platform's unless a test replaces them).
  StartupCalls m_startup;
  // The pause between offers of the recording (Sleep unless a test replaces it).
  std::function<void(DWORD ms)> m_pause;
  // The "$YESNO=" answer of the last prompt screen.
  CString m_strPromptYesNo;

 private:
  // Fills the engine's prompt-screen hooks with the modal prompt screen.
  void InstallPromptScreens();
  void KeepServicingCapture();
  void OfferRecording(DWORD periodMs, DWORD limitMs);

  bool m_bExited = false;
  UiTaskId m_captureTask = 0;
};

// The application object, or null when there is none.
CQm2000App* QmApp();

// How long the learner's recording is offered for, beyond the model sound's own length.
constexpr DWORD kRecordingOfferSlackMs = 5000;
// How long it is offered for when there is no model sound before it.
constexpr DWORD kRecordingOfferLimitMs = 30000;
