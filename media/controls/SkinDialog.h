#pragma once
// The frame of the skinned dialogs: a borderless pop-up whose face is one
// picture, drawn 1:1 at (0, 0), the window sized to the picture and centred on
// the screen; the dialog's background brush is hollow so that nothing erases
// the picture; controls sit at fixed pixel positions and bitmap buttons take
// the pictures named by their captions.
//
//   class CDlgX : public CSkinDialog {
//     CDlgX() : CSkinDialog(IDD_X, workDir + "\\zaz\\bmp\\x.bmp") {}
//     BOOL OnInitDialog() override {
//       CSkinDialog::OnInitDialog();          // the framework's start
//       PlaceOnScreen();                      // size to the picture, centre
//       MoveControl(1013, 120, 65);           // keeps the template size
//       PlaceBitmapButton(m_ok, IDOK, 56, 200);
//       return TRUE;
//     }
//   };
//
// A picture that is missing or unreadable must not leave a window of 0 x 0
// pixels that nobody can see or leave: the dialog then keeps its template
// size (grown to hold every control placed), shows the plain face, and one
// line goes to stderr. A bitmap button whose pictures are missing stays a
// plain push button with its caption.

#include "media/Dib.h"
#include "platform/base/CString.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Dialog.h"

// Reads a dialog picture through the one picture loader: a path ending in
// ".jpg" as JPEG, any other as BMP. False, and an empty picture, otherwise.
bool LoadSkinPicture(CDib& dib, const CString& path);

class CSkinDialog : public CDialog {
 public:
  // Loads the picture at once, as the dialogs do in their constructors.
  CSkinDialog(UINT templateId, const CString& picturePath, CWnd* parent = nullptr);

  bool HasPicture() const { return m_dibBack.m_pBits != nullptr; }
  CSize PictureSize() const { return m_dibBack.GetDimensions(); }
  const CString& PicturePath() const { return m_strBackPath; }

 protected:
  // Sizes the window to the picture and places it at the centre of the
  // screen, `offset` pixels right of and below it; shown normally.
  void PlaceOnScreen(int offset = 0);
  // Moves control `id` to (x, y) of the client area; a size of 0 keeps the
  // control's own.
  void MoveControl(UINT id, int x, int y, int width = 0, int height = 0);
  // Takes over button `id` as a bitmap button (pictures caption + "U", "D",
  // "F"), sized to its up picture, at (x, y).
  void PlaceBitmapButton(CBitmapButton& button, UINT id, int x, int y);

  void OnPaint() override;
  // The hollow brush for the dialog's own background, the default for the
  // rest; the plain face when there is no picture.
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;

  CString m_strBackPath;
  CDib m_dibBack;
  HBRUSH m_brushBack = nullptr;

 private:
  // Without a picture: grows the window to hold `control` and centres it again.
  void MakeRoomFor(const CRect& control);

  int m_nOffset = 0;
  CRect m_rcNeeded;
};
