// The word-book selection dialog, headless: what it lists and shows, what a
// selection, a series, a double click, OK and Cancel do to the learner's
// database.

#include <gtest/gtest.h>

#include "accounts/DlgSelBook.h"
#include "accounts/LearnerDatabases.h"
#include "platform/base/Encoding.h"
#include "platform/ui/controls/ListBox.h"
#include "tests/accounts/TestLearnerApp.h"
#include "tests/accounts/WorkFolder.h"
#include "tests/platform/ui/controls/ControlsTestSupport.h"

namespace {

// Each test starts from a stored book that is not among those listed and from an index of one row
// with SID 77. Both serve as markers: while they are still there, the dialog has stored nothing.
class DlgSelBookTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // The prompts and messages are recorded and answered at once.
    SetMessageBoxHandler([this](HWND, const char* text, const char* caption, UINT) {
      boxes.push_back(std::string(text) + "|" + caption);
      return IDOK;
    });
    ASSERT_TRUE(CreateLearnerDatabase(folder.work.c_str(), "tom"));
    Exec(Learner(), {"INSERT INTO userrecord (本次选择书库, 出题顺序, 是否分组, 每组题数, 总单词数, 当前组, 书签, 添加遗忘词) "
                     "VALUES ('新课程标准&&Xkb', '按书中顺序', 1, 20, 3709, 3, 'x', 0)",
                     "INSERT INTO userindex (ID, SID) VALUES (1, 77)"});
    // Six words in notebook3 and five in notebook4 lie on either side of the limit for being
    // listed: the first notebook appears among the books, the second does not.
    for (int i = 1; i <= 6; ++i) {
      Exec(Learner(), {"INSERT INTO notebook3 (ID, word) VALUES (" + std::to_string(i) + ", 'w')"});
    }
    Exec(Learner(), {"INSERT INTO notebook4 (ID, word) VALUES (1, 'a'), (2, 'b'), (3, 'c'), (4, 'd'), (5, 'e')"});
    m_temp.Write("unused", "");
    // The folder has to exist before the picture is written, as an output stream does not create
    // folders.
    std::filesystem::create_directories(folder.work + "/zaz/bmp");
    std::ofstream(folder.work + "/zaz/bmp/" + GbkToUtf8("选择书库.bmp"), std::ios::binary)
        << SolidBmp(768, 600, RGB(230, 240, 235));
    app.workDir = folder.work.c_str();
    app.userName = "tom";
  }
  std::string Learner() const { return folder.Zaz("qmuser_tom.mdb"); }

  // The last settings row's book and order, and the index's rows.
  std::string StoredBook() {
    _ConnectionPtr conn = Connect(Learner());
    _RecordsetPtr rs;
    rs.CreateInstance("ADODB.Recordset");
    rs->Open("userrecord", conn.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
    rs->MoveLast();
    std::string book = VariantToCString(rs->GetCollect("本次选择书库")).str() + "|" +
                       VariantToCString(rs->GetCollect("出题顺序")).str();
    rs->Close();
    conn->Close();
    return book;
  }
  // Rows are taken in table order without sorting, so the tests check the sequence of the index as
  // well as its content.
  std::vector<int> IndexSids() {
    _ConnectionPtr conn = Connect(Learner());
    _RecordsetPtr rs;
    rs.CreateInstance("ADODB.Recordset");
    rs->Open("userindex", conn.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
    std::vector<int> sids;
    for (; !rs->adoEOF; rs->MoveNext()) sids.push_back(static_cast<short>(rs->GetCollect("SID")));
    rs->Close();
    conn->Close();
    return sids;
  }

  static CListBox* List(CDialog& dlg, UINT id) { return static_cast<CListBox*>(dlg.GetDlgItem(static_cast<int>(id))); }
  static std::vector<std::string> Entries(CDialog& dlg, UINT id) {
    std::vector<std::string> out;
    CListBox* list = List(dlg, id);
    for (int i = 0; i < list->GetCount(); ++i) {
      CString text;
      list->GetText(i, text);
      out.push_back(text.str());
    }
    return out;
  }
  // A click on row `row` of a list, counted from its top row; two for a double click.
  static void ClickRow(CDialog& dlg, UINT id, int row, int clicks = 1) {
    CListBox* list = List(dlg, id);
    CRect r;
    list->GetWindowRect(&r);
    // Aims at the middle of the row: with rows 16 high and an unscrolled list, row 2 is hit 2 + 32
    // + 8 = 42 below the top edge. The row is an index into the whole list, so it has to be in
    // view.
    const int y = r.top + 2 + (row - list->GetTopIndex()) * list->GetItemHeight(0) + list->GetItemHeight(0) / 2;
    InjectMouseMove(r.left + 10, y);
    // The second press carries click count 2, which marks it as a double click.
    for (int c = 1; c <= clicks; ++c) {
      InjectMouseButton(MouseButton::Left, true, r.left + 10, y, c);
      InjectMouseButton(MouseButton::Left, false, r.left + 10, y, c);
    }
  }
  static void SetText(CDialog& dlg, UINT id, const char* text) { dlg.SetDlgItemText(static_cast<int>(id), text); }

  WorkFolder folder;
  TestLearnerApp app;
  std::vector<std::string> boxes;
};

// The click on 单词卡3 comes first so that the series past the end has a selection to clear.
// Positions count from 1: position 2 selects index 1, 空书, and 13 lies beyond the three books.
TEST_F(DlgSelBookTest, ListsBooksThenNotebooksAndShowsTheCountOfTheSelection) {
  CDlgSelBook dlg;
  std::vector<std::string> books, series;
  std::string countAtFirst, countAfterClick, countAfterSeries;
  int selectedAfterSeries = 0, bookCount = 0;
  int pastTheEnd = 0;
  RunSteps({[&] {
              if (!dlg.m_hWnd || !dlg.IsWindowVisible()) return false;
              books = Entries(dlg, IDC_BOOK_LIST);
              series = Entries(dlg, IDC_SERIES_LIST);
              countAtFirst = dlg.GetWordCountText().str();
              ClickRow(dlg, IDC_BOOK_LIST, 2);  // 单词卡3
              return true;
            },
            [&] {
              // Injected clicks are handled later by the message loop, so the step repeats until
              // the selection shows; the count read any earlier could still be the first text.
              if (List(dlg, IDC_BOOK_LIST)->GetCurSel() != 2) return false;
              countAfterClick = dlg.GetWordCountText().str();
              ClickRow(dlg, IDC_SERIES_LIST, 2);  // position 13: past the end
              return true;
            },
            [&] {
              if (List(dlg, IDC_SERIES_LIST)->GetCurSel() != 2) return false;
              pastTheEnd = List(dlg, IDC_BOOK_LIST)->GetCurSel();
              ClickRow(dlg, IDC_SERIES_LIST, 0);  // position 2
              return true;
            },
            [&] {
              if (List(dlg, IDC_SERIES_LIST)->GetCurSel() != 0) return false;
              countAfterSeries = dlg.GetWordCountText().str();
              selectedAfterSeries = List(dlg, IDC_BOOK_LIST)->GetCurSel();
              bookCount = List(dlg, IDC_BOOK_LIST)->GetCount();
              Key(VK_ESCAPE);
              return true;
            }});
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // If the dialog ended early, steps would be left over and some locals would still hold their
  // initial values.
  EXPECT_TRUE(StepsDone());
  EXPECT_EQ(books, (std::vector<std::string>{"四级词汇", "空书", "单词卡3"}));
  ASSERT_EQ(series.size(), 13u);
  EXPECT_EQ(series[0], "《新人教版高中英语》");
  EXPECT_EQ(countAtFirst, "184") << "the first text until the learner selects";
  // Six is the number of words SetUp put into notebook3.
  EXPECT_EQ(countAfterClick, "6");
  EXPECT_EQ(countAfterSeries, "6") << "a series selects and leaves the count";
  EXPECT_EQ(pastTheEnd, -1) << "a series past the end selects nothing";
  EXPECT_EQ(selectedAfterSeries, 1);
  EXPECT_EQ(bookCount, 3);
  EXPECT_EQ(StoredBook(), "新课程标准&&Xkb|按书中顺序") << "Cancel stores nothing";
  EXPECT_EQ(IndexSids(), std::vector<int>{77});
  EXPECT_TRUE(boxes.empty());
}

// No book is clicked, so OK takes the first in the list, cet4. Both refused sizes must leave the
// dialog open and the database as it was: abc is no integer, and 0 lies below the range of 1 to
// 32767.
TEST_F(DlgSelBookTest, OkStoresTheChoiceAndBuildsTheIndexBadGroupSizesKeepItOpen) {
  CDlgSelBook dlg;
  std::vector<std::string> seen;
  RunSteps({[&] {
              if (!dlg.m_hWnd || !dlg.IsWindowVisible()) return false;
              SetText(dlg, IDC_QUESTION_ORDER, "按字典逆序");
              SetText(dlg, IDC_PER_GROUP, "abc");
              Key(VK_RETURN);
              return true;
            },
            [&] {
              seen = boxes;
              SetText(dlg, IDC_PER_GROUP, "0");
              Key(VK_RETURN);
              return true;
            },
            [&] {
              // Checked while the dialog is still open, because the OK at the end of this step
              // stores the new choice.
              EXPECT_EQ(StoredBook(), "新课程标准&&Xkb|按书中顺序") << "nothing stored yet";
              SetText(dlg, IDC_PER_GROUP, "10");
              Key(VK_RETURN);
              return true;
            }});
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(seen, std::vector<std::string>{"请输入一个整数。|"});
  // Two messages in all: one for each bad size, none for 10.
  ASSERT_EQ(boxes.size(), 2u);
  // Recorded entries are text and caption joined by a bar; here only the text before the bar is
  // compared.
  EXPECT_EQ(boxes[1].substr(0, boxes[1].find('|')), "请输入一个在 1 和 32767 之间的整数。");
  EXPECT_EQ(StoredBook(), "四级词汇&&cet4|按字典逆序");
  // The marker 77 is gone: OK replaces the old index with the four words of cet4 in reverse
  // dictionary order.
  EXPECT_EQ(IndexSids(), (std::vector<int>{3, 1, 4, 2}));
}

TEST_F(DlgSelBookTest, DoubleClickConfirmsTheBookUnderThePointer) {
  CDlgSelBook dlg;
  RunSteps({[&] {
    if (!dlg.m_hWnd || !dlg.IsWindowVisible()) return false;
    // The double click alone has to end the dialog with IDOK, as no Enter key follows. Row 2 is
    // the notebook with six words, hence the six index rows below.
    ClickRow(dlg, IDC_BOOK_LIST, 2, 2);
    return true;
  }});
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(StoredBook(), "单词卡3&&notebook3|按书中顺序");
  EXPECT_EQ(IndexSids(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

}  // namespace
