#pragma once
// `Recordset`: the rows of a table or query, read in full when it opens (so
// an open record set holds no lock on its file), with a current position
// and write-through editing. Rows come in the table's insertion order unless
// the query orders them. AddNew/Update and Delete write to the file at once
// and are reflected in the record set's own rows, so later Finds and moves
// see them. Field values take the type of their column's declaration
// (SMALLINT VT_I2, INTEGER VT_I4, DATETIME VT_DATE, TEXT VT_BSTR), and what
// is put into a field is converted to that type.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ado/AdoEnums.h"
#include "platform/ado/Bstr.h"
#include "platform/ado/ComPtr.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Property.h"
#include "platform/ado/Variant.h"

class Recordset;
class Field;
class Fields;
class Command;
namespace ado {
struct TranslatedQuery;
}
using FieldPtr = ComPtr<Field>;
using FieldsPtr = ComPtr<Fields>;

// One column of a record set, at its current row.
class Field : public std::enable_shared_from_this<Field> {
 public:
  Field(std::shared_ptr<Recordset> owner, int column) : m_owner(std::move(owner)), m_column(column) {}
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;

  _variant_t GetValue() const;
  void PutValue(const _variant_t& value);
  _bstr_t GetName() const;
  // The variant type of the column (VT_EMPTY when undeclared).
  VARTYPE GetType() const;

  // field->Value reads and writes the current row's value.
  class ValueProperty {
   public:
    explicit ValueProperty(Field* field) : m_field(field) {}
    ValueProperty(const ValueProperty&) = delete;
    template <class T>
    operator T() const {
      return static_cast<T>(m_field->GetValue());
    }
    ValueProperty& operator=(const _variant_t& value) {
      m_field->PutValue(value);
      return *this;
    }
    ValueProperty& operator=(const ValueProperty& other) { return *this = other.m_field->GetValue(); }

   private:
    Field* m_field;
  };
  ValueProperty Value{this};
  ReadOnlyProperty<Field, _bstr_t, &Field::GetName> Name{this};

 private:
  std::shared_ptr<Recordset> m_owner;
  int m_column;
};

// The columns of a record set, by name (without regard to ASCII case) or number.
class Fields {
 public:
  explicit Fields(Recordset* owner) : m_owner(owner) {}
  Fields(const Fields&) = delete;
  Fields& operator=(const Fields&) = delete;

  FieldPtr GetItem(const _variant_t& index) const;
  LONG GetCount() const;

  class ItemProperty {
   public:
    explicit ItemProperty(const Fields* fields) : m_fields(fields) {}
    ItemProperty(const ItemProperty&) = delete;
    FieldPtr operator[](const _variant_t& index) const { return m_fields->GetItem(index); }

   private:
    const Fields* m_fields;
  };
  ItemProperty Item{this};
  ReadOnlyProperty<Fields, LONG, &Fields::GetCount> Count{this};

 private:
  Recordset* m_owner;
};

// An Active Connection argument: the smart pointer or its GetInterfacePtr().
class ActiveConnectionArg {
 public:
  ActiveConnectionArg(const _ConnectionPtr& connection) : m_connection(connection.Shared()) {}
  ActiveConnectionArg(Connection* connection)
      : m_connection(connection ? connection->shared_from_this() : nullptr) {}
  const std::shared_ptr<Connection>& Get() const { return m_connection; }

 private:
  std::shared_ptr<Connection> m_connection;
};

class Recordset : public std::enable_shared_from_this<Recordset> {
 public:
  Recordset() = default;
  ~Recordset();
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  // Source: a table name (adCmdTable) or a Jet SQL text (adCmdText); with no
  // command type, a text holding a blank is taken as SQL.
  HRESULT Open(const _variant_t& Source, const ActiveConnectionArg& ActiveConnection,
               CursorTypeEnum CursorType = adOpenUnspecified, LockTypeEnum LockType = adLockUnspecified,
               LONG Options = adCmdUnspecified);
  // Drops the rows; an edit not yet stored with Update is discarded.
  HRESULT Close();

  VARIANT_BOOL GetBOF() const;
  VARIANT_BOOL GetadoEOF() const;
  LONG GetRecordCount() const;
  LONG GetState() const { return m_open ? adStateOpen : adStateClosed; }
  CursorLocationEnum GetCursorLocation() const { return m_cursorLocation; }
  void PutCursorLocation(CursorLocationEnum location) { m_cursorLocation = location; }
  FieldsPtr GetFields();

  // Moves store a pending edit first. Moving past either end stops at BOF or
  // EOF. Move counts from the current row, or from adBookmarkFirst or
  // adBookmarkLast given as Start.
  HRESULT MoveFirst();
  HRESULT MoveLast();
  HRESULT MoveNext();
  HRESULT MovePrevious();
  HRESULT Move(LONG NumRecords, const _variant_t& Start = vtMissing);

  // Criteria: "field=#value#", "field='value'" or "field=number" (also
  // <>, <, >, <=, >= and LIKE with * or % and ? or _). Values are compared,
  // never run as SQL: text without regard to ASCII case, numbers
  // numerically, dates as dates. Searches from the current row, skipping
  // SkipRecords rows, forwards or backwards; leaves EOF (BOF backwards) when
  // nothing matches.
  HRESULT Find(const _bstr_t& Criteria, LONG SkipRecords = 0,
               SearchDirectionEnum SearchDirection = adSearchForward, const _variant_t& Start = vtMissing);

  HRESULT AddNew();
  HRESULT Update();
  HRESULT CancelUpdate();
  // Removes the current row from the file and the record set; MoveNext then
  // goes to the row after it.
  HRESULT Delete(AffectEnum AffectRecords = adAffectCurrent);
  bool Supports(CursorOptionEnum CursorOptions) const;

  _variant_t GetCollect(const _variant_t& Index) const;
  void PutCollect(const _variant_t& Index, const _variant_t& Value);

  ReadOnlyProperty<Recordset, VARIANT_BOOL, &Recordset::GetBOF> BOF{this};
  ReadOnlyProperty<Recordset, VARIANT_BOOL, &Recordset::GetadoEOF> adoEOF{this};
  ReadOnlyProperty<Recordset, LONG, &Recordset::GetRecordCount> RecordCount{this};
  ReadOnlyProperty<Recordset, LONG, &Recordset::GetState> State{this};
  ReadWriteProperty<Recordset, CursorLocationEnum, &Recordset::GetCursorLocation, &Recordset::PutCursorLocation>
      CursorLocation{this};
  class FieldsProperty {
   public:
    explicit FieldsProperty(Recordset* owner) : m_owner(owner) {}
    FieldsProperty(const FieldsProperty&) = delete;
    ::Fields* operator->() const { return &m_owner->m_fields; }
    operator FieldsPtr() const { return m_owner->GetFields(); }

   private:
    Recordset* m_owner;
  };
  FieldsProperty Fields{this};

 private:
  friend class ::Field;
  friend class ::Fields;
  friend class ::Command;

  struct Column {
    std::string name;  // code page 936
    VARTYPE type;      // VT_EMPTY when the column has no declared type
  };
  struct Row {
    std::int64_t rowid = 0;
    std::vector<_variant_t> values;
  };
  enum class EditMode { None, Editing, Adding };

  int ColumnIndex(const _variant_t& index) const;
  bool HasCurrentRow() const { return m_pos >= 0 && m_pos < static_cast<long>(m_rows.size()); }
  void RequireCurrentRow() const;
  void RequireWritable() const;
  _variant_t Value(int column) const;
  void SetValue(int column, const _variant_t& value);
  void FinishEdit();
  void Load(const std::string& sql, bool withRowid);
  // Reads the columns and the rows of a statement ready to step.
  void Read(sqlite3_stmt* stmt, const std::function<int()>& step, bool withRowid);
  // Opens on the connection's kept statement of the query, with `value`
  // bound to its one "?" when given (a Command's Execute).
  void OpenPrepared(const std::shared_ptr<Connection>& connection, const ado::TranslatedQuery& query,
                    const _variant_t* value);
  void Reread(Row& row);

  bool m_open = false;
  std::shared_ptr<Connection> m_connection;
  std::string m_table;  // UTF-8; empty when rows cannot be written back
  LockTypeEnum m_lockType = adLockUnspecified;
  CursorLocationEnum m_cursorLocation = adUseServer;
  std::vector<Column> m_columns;
  std::vector<Row> m_rows;
  long m_pos = 0;                 // -1 is BOF, m_rows.size() is EOF
  bool m_currentDeleted = false;  // m_pos already holds the row after a deleted one
  EditMode m_edit = EditMode::None;
  Row m_backup;
  long m_posBeforeAdd = 0;
  std::vector<bool> m_dirty;
  ::Fields m_fields{this};
};
