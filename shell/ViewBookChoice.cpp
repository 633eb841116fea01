// The view's handler of the word-book choice.
#include "accounts/DlgSelBook.h"
#include "shell/Qm2000View.h"

LRESULT CQm2000View::OnSelectBook(WPARAM, LPARAM) {
  // The choice passes to the lessons through the learner's database:
  // nothing here is reloaded afterwards.
  CDlgSelBook dialog(nullptr);
  dialog.DoModal();
  return 0;
}
