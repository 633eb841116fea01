/*
 * Runs a table read or a translated Jet query on SQLite, copies the result into m_rows and lets
 * callers move, search and edit on that copy. Open and OpenPrepared both go through Read, which
 * turns stored values into variants of their column's type. SetValue changes only the copy and
 * marks the column in m_dirty; Update then writes the marked columns, finding an existing row by
 * its rowid, and undoes the change in the copy when the write throws. Moves, Find and AddNew call
 * FinishEdit first, so a pending edit is stored before they change m_pos.
 */
#include "platform/ado/Recordset.h"

#include <strings.h>

#include <cmath>
#include <cstdlib>

#include "platform/ado/ConnectionPool.h"
#include "platform/ado/FindCriterion.h"
#include "platform/ado/JetSql.h"
#include "platform/ado/OleDate.h"
#include "platform/ado/SqliteLibrary.h"
#include "platform/base/Encoding.h"

namespace {

const char kNoCurrentRow[] = "BOF 或 EOF 中有一个是“真”，或者当前的记录已被删除，所需的操作要求一个当前的记录。";
const char kClosed[] = "对象关闭时，不允许操作。";
const char kNotUpdatable[] = "当前记录集不支持更新。这可能是提供程序的限制，也可能是选定锁定类型的限制。";

// The variant type of a declared column type, by the words Jet's types use.
VARTYPE TypeOfDeclaration(const char* declared) {
  // SQLite reports no declared type for an expression such as a count; with VT_EMPTY the storage
  // type of each value decides instead.
  if (!declared) return VT_EMPTY;
  std::string t;
  for (const char* p = declared; *p; ++p) t += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  auto has = [&](const char* word) { return t.find(word) != std::string::npos; };
  if (has("CHAR") || has("TEXT") || has("MEMO") || has("CLOB")) return VT_BSTR;
  // The order of the tests matters: SMALLINT also contains INT, so the short types come before
  // VT_I4, and LONGTEXT is text because TEXT is looked for before LONG.
  if (has("SMALLINT") || has("SHORT") || has("INT2")) return VT_I2;
  if (has("INT") || has("LONG") || has("COUNTER")) return VT_I4;
  if (has("DATE") || has("TIME")) return VT_DATE;
  if (has("REAL") || has("FLOA") || has("DOUB") || has("NUMERIC") || has("DECIMAL") || has("CURRENCY")) return VT_R8;
  if (has("BIT") || has("BOOL") || has("YESNO")) return VT_BOOL;
  return VT_EMPTY;
}

_variant_t NumberVariant(double d) {
  // Whole numbers within 32 bits become an int, the rest stay double: 40000 gives an int, 2.5 and
  // 3000000000 give doubles.
  if (d == std::trunc(d) && d >= -2147483648.0 && d <= 2147483647.0) return _variant_t(static_cast<int>(d));
  return _variant_t(d);
}

// A stored value as a variant of the column's type.
_variant_t ReadValue(sqlite3_stmt* stmt, int i, VARTYPE type) {
  int storage = ado::Sqlite().column_type(stmt, i);
  if (storage == SQLITE_NULL) return _variant_t::Null();
  _variant_t text;
  if (storage == SQLITE_TEXT) {
    text.SetText(Utf8ToGbk(reinterpret_cast<const char*>(ado::Sqlite().column_text(stmt, i))));
  } else if (storage == SQLITE_BLOB) {
    // Text that was not valid GBK, kept as its bytes.
    const char* bytes = static_cast<const char*>(ado::Sqlite().column_blob(stmt, i));
    // SQLite returns a null pointer for a zero-length blob, which must not reach the string
    // constructor.
    text.SetText(std::string(bytes ? bytes : "", static_cast<size_t>(ado::Sqlite().column_bytes(stmt, i))));
  }
  const bool number = storage == SQLITE_INTEGER || storage == SQLITE_FLOAT;
  double d = number ? ado::Sqlite().column_double(stmt, i) : 0;
  switch (type) {
    case VT_BSTR:
      if (number) text.SetText(VariantToCString(storage == SQLITE_INTEGER ? NumberVariant(d) : _variant_t(d)).str());
      return text;
    case VT_I2:
      // A value that does not fit a short is widened rather than cut: 40000 comes back as an int,
      // 1.5 as a double.
      if (number && d >= -32768 && d <= 32767 && d == std::trunc(d)) return _variant_t(static_cast<short>(d));
      return number ? NumberVariant(d) : text;
    case VT_I4:
      return number ? NumberVariant(d) : text;
    case VT_R8:
      return number ? _variant_t(d) : text;
    case VT_BOOL:
      return number ? _variant_t(d != 0) : text;
    case VT_DATE:
      if (number) return _variant_t(d, VT_DATE);
      // Text that is no date is returned unchanged as text, so callers can meet VT_BSTR in a date
      // column.
      if (auto date = ado::ParseDate(text.Text())) return _variant_t(*date, VT_DATE);
      return text;
    default:
      if (storage == SQLITE_INTEGER) return NumberVariant(d);
      return number ? _variant_t(d) : text;
  }
}

void Bind(sqlite3_stmt* stmt, int i, const _variant_t& v) {
  switch (v.vt) {
    case VT_I2:
      ado::Sqlite().bind_int(stmt, i, v.iVal);
      break;
    case VT_I4:
      ado::Sqlite().bind_int(stmt, i, v.lVal);
      break;
    case VT_BOOL:
      ado::Sqlite().bind_int(stmt, i, v.boolVal ? 1 : 0);
      break;
    case VT_R8:
      ado::Sqlite().bind_double(stmt, i, v.dblVal);
      break;
    case VT_DATE: {
      // Dates go in as the stored text form, so they compare correctly with those already there.
      // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the local string is
      // gone before the statement is stepped.
      std::string text = ado::FormatDate(v.date);
      ado::Sqlite().bind_text(stmt, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      break;
    }
    case VT_BSTR:
      if (IsValidGbk(v.Text())) {
        std::string text = GbkToUtf8(v.Text());
        ado::Sqlite().bind_text(stmt, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      } else {
        // Bytes that are not valid GBK cannot be turned into UTF-8, so they are bound as a blob,
        // which ReadValue hands back byte for byte.
        ado::Sqlite().bind_blob(stmt, i, v.Text().data(), static_cast<int>(v.Text().size()), SQLITE_TRANSIENT);
      }
      break;
    default:
      ado::Sqlite().bind_null(stmt, i);
      break;
  }
}

// Tells whether the entire text, apart from blanks around it, reads as one number; fractions count
// too. "12.5" passes, "12a" fails because strtod stops at the "a", and empty or blank text fails.
bool IsWholeNumber(const std::string& text) {
  const char* p = text.c_str();
  while (*p == ' ') ++p;
  if (!*p) return false;
  char* end = nullptr;
  std::strtod(p, &end);
  while (*end == ' ') ++end;
  return *end == '\0';
}

// What is put into a field, converted to the column's type.
_variant_t ConvertForColumn(const _variant_t& value, VARTYPE type) {
  if (value.vt == VT_EMPTY || value.vt == VT_NULL || value.vt == VT_ERROR) return _variant_t::Null();
  if (type == VT_EMPTY || value.vt == type) return value;
  // Text meant for a numeric or boolean column must be a number, so "" or "abc" put into an
  // INTEGER column throws instead of being converted. Text for a date column is left to
  // ChangeType.
  if (value.vt == VT_BSTR && type != VT_BSTR && type != VT_DATE && !IsWholeNumber(value.Text())) {
    throw _com_error(DISP_E_TYPEMISMATCH, "数据类型不匹配。");
  }
  _variant_t converted;
  converted.ChangeType(type, &value);
  return converted;
}

std::string Quote(const std::string& gbkName) { return ado::QuoteIdentifier(GbkToUtf8(gbkName)); }

}  // namespace

// ---- Field and Fields ----

_variant_t Field::GetValue() const { return m_owner->Value(m_column); }
void Field::PutValue(const _variant_t& value) { m_owner->SetValue(m_column, value); }
_bstr_t Field::GetName() const { return _bstr_t(m_owner->m_columns[static_cast<size_t>(m_column)].name); }
VARTYPE Field::GetType() const { return m_owner->m_columns[static_cast<size_t>(m_column)].type; }

// The Field shares ownership of the record set and keeps only a column number, so it stays usable
// after the caller drops its pointer and follows the current row as the position moves.
FieldPtr Fields::GetItem(const _variant_t& index) const {
  int column = m_owner->ColumnIndex(index);
  return FieldPtr(std::make_shared<Field>(m_owner->shared_from_this(), column));
}

LONG Fields::GetCount() const { return static_cast<LONG>(m_owner->m_columns.size()); }

// ---- Recordset ----

Recordset::~Recordset() {
  try {
    // Discards an edit that was not stored. The catch is there because an exception leaving a
    // destructor would end the program.
    Close();
  } catch (const _com_error&) {
  }
}

HRESULT Recordset::Open(const _variant_t& Source, const ActiveConnectionArg& ActiveConnection,
                        CursorTypeEnum, LockTypeEnum LockType, LONG Options) {
  if (m_open) throw _com_error(E_FAIL, "对象打开时，不允许操作。");
  const std::shared_ptr<Connection>& connection = ActiveConnection.Get();
  if (!connection || connection->GetState() != adStateOpen) {
    throw _com_error(E_FAIL, "连接无法用于执行此操作。在此上下文中它可能已被关闭或无效。");
  }
  std::string source = VariantToCString(Source).str();
  // Keeps the command type alone, without the option flags that may be combined with it, so that
  // the comparisons below work.
  LONG command = Options & 0xFFFF & ~adExecuteNoRecords;
  bool asTable = command == adCmdTable || command == adCmdTableDirect ||
                 ((command != adCmdText) && source.find(' ') == std::string::npos);
  ado::TranslatedQuery query = asTable ? ado::TableQuery(source) : ado::TranslateQuery(source);
  m_connection = connection;
  m_table = query.table;
  m_lockType = LockType;
  // Only a query that names a table has the rowid in front. m_open is set after the load, so a
  // query that throws leaves the record set closed.
  Load(query.sql, !query.table.empty());
  m_open = true;
  m_pos = 0;
  m_currentDeleted = false;
  m_edit = EditMode::None;
  return S_OK;
}

void Recordset::Load(const std::string& sql, bool withRowid) {
  ado::PooledHandle& handle = m_connection->Handle();
  ado::Statement statement(handle.db, sql);
  // Stepping is passed as a function so that Read can serve both this one-time statement and the
  // kept one in OpenPrepared.
  Read(statement.get(), [&statement] { return statement.Step(); }, withRowid);
}

void Recordset::Read(sqlite3_stmt* stmt, const std::function<int()>& step, bool withRowid) {
  // With a rowid, statement columns are shifted by one against m_columns: for rowid, a, b the
  // loops start at 1 and a lands in m_columns[0]. The rowid goes to Row::rowid and is not visible
  // as a field.
  const int first = withRowid ? 1 : 0;
  const int count = ado::Sqlite().column_count(stmt);
  m_columns.clear();
  m_rows.clear();
  for (int i = first; i < count; ++i) {
    const char* name = ado::Sqlite().column_name(stmt, i);
    m_columns.push_back({Utf8ToGbk(name ? name : ""), TypeOfDeclaration(ado::Sqlite().column_decltype(stmt, i))});
  }
  while (step() == SQLITE_ROW) {
    Row row;
    row.rowid = withRowid ? ado::Sqlite().column_int64(stmt, 0) : 0;
    row.values.reserve(m_columns.size());
    for (int i = first; i < count; ++i) {
      row.values.push_back(ReadValue(stmt, i, m_columns[static_cast<size_t>(i - first)].type));
    }
    m_rows.push_back(std::move(row));
  }
}

void Recordset::OpenPrepared(const std::shared_ptr<Connection>& connection, const ado::TranslatedQuery& query,
                             const _variant_t* value) {
  if (m_open) throw _com_error(E_FAIL, "对象打开时，不允许操作。");
  if (!connection || connection->GetState() != adStateOpen) {
    throw _com_error(E_FAIL, "连接无法用于执行此操作。在此上下文中它可能已被关闭或无效。");
  }
  m_connection = connection;
  m_table = query.table;
  // No lock type is passed in here, so the rows are writable whenever the query names a table.
  m_lockType = adLockOptimistic;
  {
    // The inner block ends the use of the kept statement as soon as its rows are copied. SQLite
    // numbers parameters from 1.
    ado::StatementUse statement = connection->Prepared(query.sql);
    if (value) Bind(statement.get(), 1, *value);
    Read(statement.get(), [&statement] { return statement.Step(); }, !query.table.empty());
  }
  m_open = true;
  m_pos = 0;
  m_currentDeleted = false;
  m_edit = EditMode::None;
}

// Refreshes one row in place after an insert, so that it shows what the table really holds. The
// query does not ask for the rowid separately, so column i matches m_columns[i] without the shift
// used in Read.
void Recordset::Reread(Row& row) {
  ado::StatementUse statement =
      m_connection->Prepared("SELECT * FROM " + ado::QuoteIdentifier(m_table) + " WHERE rowid=?");
  ado::Sqlite().bind_int64(statement.get(), 1, row.rowid);
  if (statement.Step() != SQLITE_ROW) return;
  int count = ado::Sqlite().column_count(statement.get());
  // The second bound keeps the loop inside the row if the table has gained columns since the
  // record set was opened.
  for (int i = 0; i < count && i < static_cast<int>(row.values.size()); ++i) {
    row.values[static_cast<size_t>(i)] = ReadValue(statement.get(), i, m_columns[static_cast<size_t>(i)].type);
  }
}

HRESULT Recordset::Close() {
  // Must come before the rows are cleared, because CancelUpdate removes or restores an element of
  // m_rows.
  if (m_edit != EditMode::None) CancelUpdate();
  m_open = false;
  m_rows.clear();
  m_columns.clear();
  m_table.clear();
  m_connection.reset();
  m_pos = 0;
  return S_OK;
}

VARIANT_BOOL Recordset::GetBOF() const {
  // A closed or empty record set reports both BOF and EOF, whatever m_pos holds.
  return !m_open || m_rows.empty() || m_pos < 0 ? VARIANT_TRUE : VARIANT_FALSE;
}

VARIANT_BOOL Recordset::GetadoEOF() const {
  return !m_open || m_rows.empty() || m_pos >= static_cast<long>(m_rows.size()) ? VARIANT_TRUE : VARIANT_FALSE;
}

LONG Recordset::GetRecordCount() const { return m_open ? static_cast<LONG>(m_rows.size()) : -1; }

// The returned pointer refers to the m_fields member but shares ownership of the whole record set,
// so the member cannot outlive its owner.
FieldsPtr Recordset::GetFields() { return FieldsPtr(std::shared_ptr<::Fields>(shared_from_this(), &m_fields)); }

// Common first step of the moves, Find and AddNew. If Update throws, the caller stops before
// changing the position.
void Recordset::FinishEdit() {
  if (m_edit != EditMode::None) Update();
  m_currentDeleted = false;
}

HRESULT Recordset::MoveFirst() {
  FinishEdit();
  m_pos = 0;
  return S_OK;
}

HRESULT Recordset::MoveLast() {
  FinishEdit();
  m_pos = m_rows.empty() ? 0 : static_cast<long>(m_rows.size()) - 1;
  return S_OK;
}

HRESULT Recordset::MoveNext() {
  // Has to be read before FinishEdit clears it. With rows A, B, C and B deleted, m_pos 1 already
  // means C, so stepping on would skip C.
  bool stay = m_currentDeleted;
  FinishEdit();
  if (!stay && m_pos < static_cast<long>(m_rows.size())) ++m_pos;
  return S_OK;
}

HRESULT Recordset::MovePrevious() {
  FinishEdit();
  if (m_pos >= 0) --m_pos;
  return S_OK;
}

HRESULT Recordset::Move(LONG NumRecords, const _variant_t& Start) {
  FinishEdit();
  long base = m_pos;
  if (Start.vt == VT_I2 || Start.vt == VT_I4) {
    LONG bookmark = Start;
    if (bookmark == adBookmarkFirst) base = 0;
    if (bookmark == adBookmarkLast) base = static_cast<long>(m_rows.size()) - 1;
  }
  long target = base + NumRecords;
  long size = static_cast<long>(m_rows.size());
  // Clamps to the BOF and EOF positions: with 5 rows and base 3, moving by 4 gives 5 (EOF) and
  // moving by -9 gives -1 (BOF).
  m_pos = target < 0 ? -1 : (target > size ? size : target);
  if (m_rows.empty()) m_pos = 0;
  return S_OK;
}

HRESULT Recordset::Find(const _bstr_t& Criteria, LONG SkipRecords, SearchDirectionEnum SearchDirection,
                        const _variant_t& Start) {
  if (!m_open) throw _com_error(E_FAIL, kClosed);
  // The criterion and its column are checked before FinishEdit, so a criterion rejected here
  // leaves a pending edit unstored and the position unchanged.
  ado::FindCriterion criterion(Criteria.str());
  int column = ColumnIndex(_variant_t(criterion.FieldName().c_str()));
  criterion.SetColumnType(m_columns[static_cast<size_t>(column)].type);
  FinishEdit();
  const long size = static_cast<long>(m_rows.size());
  const bool forward = SearchDirection != adSearchBackward;
  long pos = m_pos;
  if (Start.vt == VT_I2 || Start.vt == VT_I4) {
    LONG bookmark = Start;
    if (bookmark == adBookmarkFirst) pos = 0;
    if (bookmark == adBookmarkLast) pos = size - 1;
  }
  // A forward search from BOF starts at the first row, a backward one from EOF at the last.
  if (forward && pos < 0) pos = 0;
  if (!forward && pos >= size) pos = size - 1;
  // The current row itself is tested when SkipRecords is 0. To find the next match a caller passes
  // 1: from row 2 the search then starts at row 3, or at row 1 when going backwards.
  pos += forward ? SkipRecords : -SkipRecords;
  for (; pos >= 0 && pos < size; pos += forward ? 1 : -1) {
    if (criterion.Matches(m_rows[static_cast<size_t>(pos)].values[static_cast<size_t>(column)])) {
      m_pos = pos;
      return S_OK;
    }
  }
  m_pos = forward ? size : -1;
  if (m_rows.empty()) m_pos = 0;
  return S_OK;
}

void Recordset::RequireCurrentRow() const {
  if (!m_open) throw _com_error(E_FAIL, kClosed);
  // After Delete, m_pos may point at a real row, the one that followed. The flag stops callers
  // from reading or changing that row by mistake until they move.
  if (!HasCurrentRow() || m_currentDeleted) throw _com_error(E_FAIL, kNoCurrentRow);
}

void Recordset::RequireWritable() const {
  if (!m_open) throw _com_error(E_FAIL, kClosed);
  if (!Supports(adUpdate)) throw _com_error(E_FAIL, kNotUpdatable);
}

HRESULT Recordset::AddNew() {
  RequireWritable();
  // Stores an earlier edit before m_posBeforeAdd is taken and m_dirty is reset, since both belong
  // to the new row from here on.
  FinishEdit();
  m_posBeforeAdd = m_pos;
  Row row;
  row.values.assign(m_columns.size(), _variant_t::Null());
  // The new row is always appended, which is what lets CancelUpdate drop it with pop_back.
  m_rows.push_back(std::move(row));
  m_pos = static_cast<long>(m_rows.size()) - 1;
  m_dirty.assign(m_columns.size(), false);
  m_edit = EditMode::Adding;
  return S_OK;
}

// Writes the pending edit to the file, touching only columns that were set. Any _com_error while
// writing first undoes the change in the copy and is then passed on; with no pending edit the call
// does nothing.
HRESULT Recordset::Update() {
  if (m_edit == EditMode::None) return S_OK;
  RequireWritable();
  Row& row = m_rows[static_cast<size_t>(m_pos)];
  std::string table = ado::QuoteIdentifier(m_table);
  std::vector<size_t> changed;
  for (size_t i = 0; i < m_dirty.size(); ++i) {
    if (m_dirty[i]) changed.push_back(i);
  }
  try {
    ado::PooledHandle& handle = m_connection->Handle();
    ado::PrepareForWrites(handle);
    if (m_edit == EditMode::Adding) {
      std::string sql = "INSERT INTO " + table;
      if (changed.empty()) {
        // SQLite has no syntax for an insert with an empty column list.
        sql += " DEFAULT VALUES";
      } else {
        std::string names, marks;
        for (size_t i : changed) {
          // Names and marks grow in step: setting ID and Memo gives ("ID", "Memo") VALUES (?, ?),
          // and the k-th changed column is bound to parameter k + 1.
          names += (names.empty() ? "" : ", ") + Quote(m_columns[i].name);
          marks += marks.empty() ? "?" : ", ?";
        }
        sql += " (" + names + ") VALUES (" + marks + ")";
      }
      ado::StatementUse statement = m_connection->Prepared(sql);
      for (size_t k = 0; k < changed.size(); ++k) {
        Bind(statement.get(), static_cast<int>(k + 1), row.values[changed[k]]);
      }
      statement.Step();
      row.rowid = ado::Sqlite().last_insert_rowid(handle.db);
      // Cleared before Reread because the row is in the table by now: should Reread throw, the
      // CancelUpdate below must not remove it from the copy.
      m_edit = EditMode::None;
      // The columns not set take their defaults.
      Reread(row);
    } else if (!changed.empty()) {
      std::string sets;
      for (size_t i : changed) sets += (sets.empty() ? "" : ", ") + Quote(m_columns[i].name) + "=?";
      ado::StatementUse statement =
          m_connection->Prepared("UPDATE " + table + " SET " + sets + " WHERE rowid=?");
      for (size_t k = 0; k < changed.size(); ++k) {
        Bind(statement.get(), static_cast<int>(k + 1), row.values[changed[k]]);
      }
      // The rowid follows the changed values: with two columns set it is parameter 3.
      ado::Sqlite().bind_int64(statement.get(), static_cast<int>(changed.size() + 1), row.rowid);
      statement.Step();
      // SQLite counts matched rows even if their values stay the same, so zero means the row is no
      // longer in the table.
      if (ado::Sqlite().changes(handle.db) == 0) throw _com_error(E_FAIL, "找不到要更新的行。一些值可能已在最后一次读取后被更改。");
    }
  } catch (const _com_error&) {
    CancelUpdate();
    throw;
  }
  m_edit = EditMode::None;
  m_dirty.clear();
  return S_OK;
}

HRESULT Recordset::CancelUpdate() {
  if (m_edit == EditMode::Adding) {
    m_rows.pop_back();
    // Returns to the row that was current before AddNew.
    m_pos = m_posBeforeAdd;
  } else if (m_edit == EditMode::Editing && HasCurrentRow()) {
    // m_pos still names the edited row, since moves store an edit before leaving it.
    m_rows[static_cast<size_t>(m_pos)] = m_backup;
  }
  m_edit = EditMode::None;
  m_dirty.clear();
  return S_OK;
}

HRESULT Recordset::Delete(AffectEnum) {
  RequireWritable();
  // A row still being added is not in the file yet, so dropping it from the copy is enough.
  if (m_edit == EditMode::Adding) return CancelUpdate();
  RequireCurrentRow();
  if (m_edit == EditMode::Editing) CancelUpdate();
  ado::PooledHandle& handle = m_connection->Handle();
  ado::PrepareForWrites(handle);
  ado::Statement statement(handle.db, "DELETE FROM " + ado::QuoteIdentifier(m_table) + " WHERE rowid=?");
  ado::Sqlite().bind_int64(statement.get(), 1, m_rows[static_cast<size_t>(m_pos)].rowid);
  statement.Step();
  m_rows.erase(m_rows.begin() + m_pos);
  // m_pos is left as it is and now names the following row, or EOF if the last row was deleted;
  // MoveNext relies on this flag to stay there.
  m_currentDeleted = true;
  return S_OK;
}

bool Recordset::Supports(CursorOptionEnum CursorOptions) const {
  if (!m_open) return false;
  long supported = adHoldRecords | adMovePrevious | adBookmark | adApproxPosition | adFind | adResync;
  // Writing needs a table to write back to and a lock type other than adLockReadOnly; an
  // unspecified lock type allows it.
  if (!m_table.empty() && m_lockType != adLockReadOnly) supported |= adAddNew | adDelete | adUpdate;
  // True only if every requested option is supported, not just one of them.
  return (supported & CursorOptions) == CursorOptions;
}

int Recordset::ColumnIndex(const _variant_t& index) const {
  if (!m_open) throw _com_error(E_FAIL, kClosed);
  if (index.vt == VT_I2 || index.vt == VT_I4) {
    LONG i = index;
    // Numbers count from 0; one out of range falls through to the error below.
    if (i >= 0 && i < static_cast<LONG>(m_columns.size())) return static_cast<int>(i);
  } else {
    std::string name = VariantToCString(index).str();
    for (size_t i = 0; i < m_columns.size(); ++i) {
      // When a query yields two columns of the same name, the first one is found.
      if (ado::CompareTextNoCase(m_columns[i].name, name) == 0) return static_cast<int>(i);
    }
  }
  throw _com_error(E_INVALIDARG, "在对应所需名称或序数的集合中，未找到项目。");
}

_variant_t Recordset::Value(int column) const {
  RequireCurrentRow();
  return m_rows[static_cast<size_t>(m_pos)].values[static_cast<size_t>(column)];
}

void Recordset::SetValue(int column, const _variant_t& value) {
  RequireWritable();
  RequireCurrentRow();
  // Converted before any state changes, so a mismatched value throws without starting an edit.
  _variant_t converted = ConvertForColumn(value, m_columns[static_cast<size_t>(column)].type);
  if (m_edit == EditMode::None) {
    // The backup is taken once, at the first change, so CancelUpdate undoes all changes since
    // then. A row being added needs none, as it is dropped whole.
    m_backup = m_rows[static_cast<size_t>(m_pos)];
    m_dirty.assign(m_columns.size(), false);
    m_edit = EditMode::Editing;
  }
  m_rows[static_cast<size_t>(m_pos)].values[static_cast<size_t>(column)] = converted;
  m_dirty[static_cast<size_t>(column)] = true;
}

_variant_t Recordset::GetCollect(const _variant_t& Index) const { return Value(ColumnIndex(Index)); }

// Changes the copy only; the file gets the value with Update or with the next move.
void Recordset::PutCollect(const _variant_t& Index, const _variant_t& Value) { SetValue(ColumnIndex(Index), Value); }
