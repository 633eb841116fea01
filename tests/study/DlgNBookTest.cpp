// The notebook screen driven as a learner drives it: the position edit and
// its notifications, delete, the steps, the note, Enter, the exit and
// Escape, and the export of an empty notebook.

#include <filesystem>
#include <functional>
#include <utility>

#include "platform/ado/Ado.h"
#include "platform/ui/controls/ListBox.h"
#include "study/DlgNBook.h"
#include "tests/platform/ui/controls/ControlsTestSupport.h"
#include "tests/study/TestDatabase.h"
#include "tools/wordlib/DatabaseSchemas.h"
#include "tests/support/RecordBoxes.h"

namespace {

// Each test starts from its own notebook table and works the real modal dialog. Steps are handed
// to RunSteps before DoModal, because DoModal returns only once the dialog has ended. The steps
// send messages and note what the screen shows, and afterwards the test opens the table over a
// fresh connection to see what was written.
class DlgNBookTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // Message texts land in a member of this fixture, so TearDown takes the handler away again
    // before the fixture is gone.
    RecordMessageBoxes(boxes);
    std::filesystem::create_directories(m_temp.Host("zaz"));
    std::vector<std::string> sql = wordlib::LearnerTables();
    sql.push_back("INSERT INTO userrecord (本次选择书库) VALUES ('四级词汇')");
    // The IDs have gaps on purpose: 5, 9, 12 can be told apart from the 1, 2, 3 that closing the
    // screen writes, and from positions in the list.
    sql.push_back("INSERT INTO notebook2 (ID, word, meaning, symbol) VALUES "
                  "(5, 'cat', '猫', 'k;t'), (9, 'dog', '狗', 'dCg'), (12, 'pig', '猪', 'pQg')");
    MakeTestDatabase(m_temp.Host("zaz/qmuser_li.mdb"), m_temp.Program("zaz\\qmuser_li.mdb"), sql);
  }
  void TearDown() override {
    SetMessageBoxHandler(nullptr);
    ControlsTest::TearDown();
  }
  // Rows come in the order the table yields them, with no sort, so the expected lists rely on the
  // order of insertion.
  std::vector<std::string> Column(const char* column) {
    _ConnectionPtr conn;
    conn.CreateInstance("ADODB.Connection");
    conn->Open(_bstr_t("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + m_temp.Program("zaz\\qmuser_li.mdb") + ";"), "",
               "", adModeUnknown);
    _RecordsetPtr rs;
    rs.CreateInstance("ADODB.Recordset");
    rs->Open("notebook2", conn.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
    std::vector<std::string> out;
    for (; !rs->adoEOF; rs->MoveNext()) out.push_back(VariantToCString(rs->GetCollect(column)).str());
    rs->Close();
    conn->Close();
    return out;
  }
  std::vector<std::string> boxes;
};

TEST_F(DlgNBookTest, TheScreenFollowsThePositionEditAndTheButtons) {
  CDlgNBook dialog(m_temp.Program(), "li", "2nd");
  CString text;
  auto edit = [&](UINT id) {
    dialog.GetDlgItemText(static_cast<int>(id), text);
    return text.str();
  };
  // MAKELPARAM packs the control id into the low word and the notification into the high word,
  // which is the layout WM_COMMAND wants in its WPARAM. SendMessage returns after the handler has
  // run, so the next read sees its effect.
  auto press = [&](UINT id) { dialog.SendMessage(WM_COMMAND, MAKELPARAM(id, BN_CLICKED), 0); };
  std::vector<std::string> seen;
  // The first step gives true only once the window exists and is visible, since the controls can't
  // be read before that.
  RunSteps({[&] { return dialog.m_hWnd != nullptr && ::IsWindowVisible(dialog.m_hWnd); },
            [&] {
              seen.push_back(edit(CDlgNBook::kPosition) + " " + dialog.m_model.m_strWord.str());
              dialog.SetDlgItemText(CDlgNBook::kPosition, "3");  // notifies at once, and again for its own write
              // The edit moves the current word but not the list's selection, which is still row
              // 0: "3 pig 0".
              seen.push_back(edit(CDlgNBook::kPosition) + " " + dialog.m_model.m_strWord.str() + " " +
                             std::to_string(dialog.m_listWords.GetCurSel()));
              // Position 4 is past the three rows. The edit falls back to 3 and the word stays
              // pig, without a message box.
              dialog.SetDlgItemText(CDlgNBook::kPosition, "4");
              seen.push_back(edit(CDlgNBook::kPosition) + " " + dialog.m_model.m_strWord.str());
              // After the delete the list has two rows, but the edit still says 3 and the word is
              // empty, giving "3 [] 2".
              press(CDlgNBook::kDelete);
              seen.push_back(edit(CDlgNBook::kPosition) + " [" + dialog.m_model.m_strWord.str() + "] " +
                             std::to_string(dialog.m_listWords.GetCount()));
              // Next and then Prev, started from the deleted position, end on the last remaining
              // row. "2 dog 1" shows that the edit counts from one and the list selection from
              // zero.
              press(CDlgNBook::kNext);
              press(CDlgNBook::kPrev);
              seen.push_back(edit(CDlgNBook::kPosition) + " " + dialog.m_model.m_strWord.str() + " " +
                             std::to_string(dialog.m_listWords.GetCurSel()));
              // Both texts belong to the current row, dog, and cat's fields must stay empty in the
              // table.
              dialog.SetDlgItemText(CDlgNBook::kNote, "记住它");
              dialog.SetDlgItemText(CDlgNBook::kBookName, "高中");
              press(CDlgNBook::kStoreNote);
              dialog.SendMessage(WM_COMMAND, IDOK, 0);  // Enter outside the note
              // Enter empties the list while the position stays 2. It doesn't end the dialog:
              // DoModal gives IDCANCEL from the message that follows, and both rows are still in
              // the table.
              seen.push_back(std::to_string(dialog.m_listWords.GetCount()) + " " + edit(CDlgNBook::kPosition));
              dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
              return true;
            }});
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(seen, (std::vector<std::string>{"1 cat", "3 pig 0", "3 pig", "3 [] 2", "2 dog 1", "0 2"}));
  EXPECT_EQ(Column("word"), (std::vector<std::string>{"cat", "dog"}));
  // The rows left after the delete, 5 and 9, have become 1 and 2.
  EXPECT_EQ(Column("ID"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(Column("note"), (std::vector<std::string>{"", "记住它"}));
  EXPECT_EQ(Column("bookname"), (std::vector<std::string>{"", "高中"}));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(DlgNBookTest, NotATextNumberInThePositionEditIsRefusedAndTheOldOneComesBack) {
  CDlgNBook dialog(m_temp.Program(), "li", "2");
  CString text;
  RunSteps({[&] { return dialog.m_hWnd != nullptr && ::IsWindowVisible(dialog.m_hWnd); },
            [&] {
              // The change notification is handled inside this call, so the old number is already
              // back when the next line reads the edit. The text is kept outside the step because
              // the window is gone after DoModal.
              dialog.SetDlgItemText(CDlgNBook::kPosition, "x");
              dialog.GetDlgItemText(CDlgNBook::kPosition, text);
              dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
              return true;
            }});
  dialog.DoModal();
  // Comparing the whole list also proves that putting the old number back raises no second
  // message.
  EXPECT_EQ(boxes, std::vector<std::string>{":请输入一个整数。"});
  EXPECT_EQ(text, CString("1"));
}

TEST_F(DlgNBookTest, ANotebookAsTheStudyBookKeepsTheScreenFromShowing) {
  _ConnectionPtr conn;
  conn.CreateInstance("ADODB.Connection");
  conn->Open(_bstr_t("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + m_temp.Program("zaz\\qmuser_li.mdb") + ";"), "", "",
             adModeUnknown);
  // The chosen book now names notebook2, the very table this screen edits.
  conn->Execute(_bstr_t("UPDATE userrecord SET 本次选择书库 = '单词卡2&&notebook2'"), nullptr, adCmdText);
  conn->Close();
  CDlgNBook dialog(m_temp.Program(), "li", "2");
  // No steps are queued, so nothing here would close a dialog that did show. DoModal has to come
  // back by itself with IDOK, and the untouched IDs below show that this path skips the
  // renumbering.
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(Column("ID"), (std::vector<std::string>{"5", "9", "12"}));
}

TEST_F(DlgNBookTest, TheExitButtonAndEscapeBothNumberTheRowsAgain) {
  // The button's message goes straight to the dialog, while Escape goes in as a key press that
  // names no window, so the two arrive by different routes.
  const std::vector<std::pair<const char*, std::function<void(CDlgNBook&)>>> ways = {
      {"exit button", [](CDlgNBook& d) { d.SendMessage(WM_COMMAND, MAKELPARAM(IDCANCEL, BN_CLICKED), 0); }},
      {"Escape", [](CDlgNBook&) { Key(VK_ESCAPE); }},
  };
  for (const auto& [name, close] : ways) {
    SCOPED_TRACE(name);
    _ConnectionPtr conn;
    conn.CreateInstance("ADODB.Connection");
    conn->Open(_bstr_t("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + m_temp.Program("zaz\\qmuser_li.mdb") + ";"), "",
               "", adModeUnknown);
    // Each pass needs numbers that are wrong again: the first turns 5, 9, 12 into 50, 90, 120, and
    // the second turns the renumbered 1, 2, 3 into 10, 20, 30.
    conn->Execute(_bstr_t("UPDATE notebook2 SET ID = ID * 10"), nullptr, adCmdText);
    conn->Close();
    CDlgNBook dialog(m_temp.Program(), "li", "2");
    // The step takes its own copy of close, as a structured binding can't be captured by a lambda
    // in C++17.
    RunSteps({[&] { return dialog.m_hWnd != nullptr && ::IsWindowVisible(dialog.m_hWnd); },
              [&, close = close] {
                close(dialog);
                return true;
              }});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(Column("ID"), (std::vector<std::string>{"1", "2", "3"}));
  }
}

TEST_F(DlgNBookTest, AnEmptyNotebookExportsWithoutAnyDialog) {
  CDlgNBook dialog(m_temp.Program(), "li", "1");
  bool screenActive = false;
  RunSteps({[&] { return dialog.m_hWnd != nullptr && ::IsWindowVisible(dialog.m_hWnd); },
            [&] {
              // Posted, not sent: if the export opened a modal window, a sent message would not
              // return and the next step could not look at it.
              dialog.PostMessage(WM_COMMAND, MAKELPARAM(CDlgNBook::kExport, BN_CLICKED), 0);
              return true;
            },
            [&] {
              // A folder browser or other dialog would be the active window here in place of the
              // notebook screen.
              HWND active = ::GetActiveWindow();
              screenActive = active == dialog.m_hWnd;
              // Whatever came up goes, then the screen.
              if (!screenActive) ::PostMessage(active, WM_COMMAND, IDCANCEL, 0);
              // Closing is posted whatever was found, so an unexpected dialog makes the test fail
              // instead of leaving DoModal running.
              dialog.PostMessage(WM_COMMAND, IDCANCEL, 0);
              return true;
            }});
  dialog.DoModal();
  EXPECT_TRUE(screenActive) << "no folder browser for an empty notebook";
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
