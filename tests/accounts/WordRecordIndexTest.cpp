// The word index of an open table finds, through adds and deletes, the record
// that "MoveFirst, then Find word=#...#" finds on the same record set, before
// and after it reads the table into its index.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/WordRecordIndex.h"
#include "tests/accounts/AccountsTestSupport.h"

namespace {

// The meaning of the record the cursor is on, or "-" past the last one.
std::string Tag(const _RecordsetPtr& rs) { return rs->adoEOF ? "-" : VariantToCString(rs->GetCollect("meaning")).str(); }

struct Step {
  char op;  // 's' seek, 'd' seek and delete, 'a' add with the tag
  const char* word;
  const char* expected;  // the tag found (for 'a': the new record's tag)
};

TEST(WordRecordIndexTest, FindsWhatFindFindsThroughAddsAndDeletes) {
  LearnerDatabase db;
  db.Connection()->Execute(
      "INSERT INTO 遗忘词 (word, meaning) VALUES ('Apple', 'r1'), ('pear', 'r2'), ('apple', 'r3'), ('w#x', 'r4'), "
      "('', 'r5'), (NULL, 'r6'), ('Pear', 'r7')",
      nullptr, adCmdText);
  std::vector<Step> steps;
  // Past the first searches the index is read; every step is checked in both.
  while (static_cast<int>(steps.size()) <= CWordRecordIndex::kScansBeforeIndex) {
    steps.push_back({'s', "APPLE", "r1"});
    steps.push_back({'s', "w#x", "r4"});
    steps.push_back({'s', "", "r5"});
    steps.push_back({'s', "missing", "-"});
    steps.push_back({'s', "PEAR", "r2"});
  }
  steps.push_back({'s', "pear", "r2"});
  const std::vector<Step> changes = {
      {'d', "apple", "r1"}, {'s', "Apple", "r3"},  {'a', "APPLE", "n1"}, {'d', "apple", "r3"},
      {'s', "apple", "n1"}, {'d', "pear", "r2"},   {'s', "pear", "r7"},  {'a', "fig", "n2"},
      {'a', "fig", "n3"},   {'d', "FIG", "n2"},    {'s', "fig", "n3"},   {'d', "apple", "n1"},
      {'s', "apple", "-"},  {'a', "apple", "n4"},  {'s', "APPLE", "n4"}, {'s', "w#x", "r4"},
  };
  steps.insert(steps.end(), changes.begin(), changes.end());
  _RecordsetPtr rs;
  rs.CreateInstance("ADODB.Recordset");
  rs->CursorLocation = adUseClient;
  rs->Open("遗忘词", db.Connection().GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
  CWordRecordIndex index(rs);
  auto add = [&](const std::string& word, const std::string& tag) {
    rs->AddNew();
    rs->PutCollect("word", _variant_t(word.c_str()));
    rs->PutCollect("meaning", _variant_t(tag.c_str()));
    rs->Update();
    index.Added(word.c_str());
  };
  auto run = [&](const Step& step) {
    SCOPED_TRACE(std::string(1, step.op) + " " + step.word);
    if (step.op == 'a') {
      add(step.word, step.expected);
      return;
    }
    const bool found = index.Seek(step.word);
    const std::string tag = Tag(rs);
    EXPECT_EQ(found, tag != "-");
    EXPECT_EQ(tag, step.expected);
    rs->MoveFirst();
    rs->Find(_bstr_t(("word=#" + std::string(step.word) + "#").c_str()), 0, adSearchForward);
    EXPECT_EQ(Tag(rs), tag) << "Find differs";
    if (step.op == 'd' && found) {
      rs->Delete(adAffectCurrent);
      rs->Update();
      index.Deleted();
    }
  };
  for (const Step& step : steps) run(step);
  // Enough adds to outgrow the index's first size, then deletes among them.
  for (int i = 0; i < 40; ++i) add("g" + std::to_string(i % 20), "g" + std::to_string(i));
  for (int i = 0; i < 20; i += 2) run({'d', ("G" + std::to_string(i)).c_str(), ("g" + std::to_string(i)).c_str()});
  for (int i = 0; i < 20; ++i) {
    const std::string word = "g" + std::to_string(i), tag = "g" + std::to_string(i % 2 ? i : i + 20);
    run({'s', word.c_str(), tag.c_str()});
  }
  run({'s', "w#x", "r4"});
  rs->Close();
}

}  // namespace
