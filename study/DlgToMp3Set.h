#pragma once
// The export settings dialog: how often each clip repeats, which of word
// and meaning the lyric file shows and which of them comes later, and
// whether the chosen folder is emptied first.

#include "platform/ui/controls/Dialog.h"
#include "platform/ui/controls/Spin.h"
#include "study/Mp3Export.h"

constexpr UINT IDD_TOMP3SET = 249;

void RegisterToMp3SetTemplate();

class CDlgTOMP3SET : public CDialog {
 public:
  explicit CDlgTOMP3SET(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  // Validates, makes sure the later line is shown, and closes with OK.
  void OnOK() override;
  Mp3ExportSettings Settings() const;

  // Deletes the files of a folder and keeps its sub-folders.
  static void EmptyFolder(const CString& folder);

  CSpinButtonCtrl m_spin;
  int m_bClearFolder = 1;
  int m_bShowMeaning = 1;
  int m_bShowSpelling = 1;
  int m_nRepeat = 2;
  int m_nDelayed = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
