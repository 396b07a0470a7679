// Query components and data sets on a connection. Opening a query prepares
// the statement and fetches its first row; every further row is fetched when
// Next asks for it, so a large result is never read in one piece.
//
// The system's texts are Shift-JIS: the statement text, field names, index
// definitions and AsString values are Shift-JIS; the statement is handed to
// the driver in UTF-8 and AsUtf8 gives a value exactly as the driver read it.
#pragma once

#include "db/db_connection.h"
#include "db/db_driver.h"
#include "db/db_fieldtypes.h"
#include "db/db_indexdef.h"
#include "db/db_openresult.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TCustomSQLDataSet;

class TField {
public:
    const std::string& FieldName() const { return Name; }          // Shift-JIS
    const std::string& FieldNameUtf8() const { return Desc.Name; }
    const std::string& ClassName() const { return Desc.ClassName; }
    TFieldType DataType() const { return Desc.DataType; }
    int Size() const { return Desc.Size; }
    int DataSize() const { return Desc.DataSize; }
    int Precision() const { return Desc.Precision; }
    TAlignment Alignment() const { return Desc.Alignment; }
    int DisplayWidth() const { return Width; }
    void SetDisplayWidth(int Value) { Width = Value; }
    // The label, or the field name when no label was set (Shift-JIS).
    const std::string& DisplayLabel() const { return Label.empty() ? Name : Label; }
    void SetDisplayLabel(const std::string& Value) { Label = Value; }
    int Index() const { return Column; }
    // True when the field is part of an index of the table the query reads.
    bool IsIndexField() const;
    bool IsBinary() const { return TParamValue::KindFor(Desc.DataType) == TParamValue::TKind::Bytes; }
    // What a writer needs (db_driver.h): NOT NULL, a large object (never
    // part of a row's location), a column that cannot be written, and the
    // table column the value comes from (UTF-8; empty when unknown).
    bool Required() const { return Desc.Required; }
    bool IsLargeObject() const { return Desc.LargeObject; }
    bool ReadOnly() const { return Desc.ReadOnly; }
    // An amount shown with the program-wide currency decimals (db_fieldtypes.cpp).
    bool IsCurrency() const { return Desc.Currency; }
    const std::string& OriginTable() const { return Desc.OriginTable; }
    const std::string& OriginColumn() const { return Desc.OriginColumn; }
    const TFieldDesc& Description() const { return Desc; }

    // Values of the current row; null and empty at the end of the rows.
    bool IsNull() const;
    std::string AsString() const;        // Shift-JIS; a binary value's bytes unchanged
    std::string_view AsUtf8() const;     // the driver's text; valid until Next or Close
    // Raise EFieldConversionError for a value that is no number; 0 for null.
    long long AsInteger() const;
    double AsFloat() const;
    // The value as a parameter of its field's kind: bound back, it matches
    // exactly the value read.
    TParamValue AsParam() const;

private:
    friend class TCustomSQLDataSet;
    TField(TCustomSQLDataSet* Owner, int Column, TFieldDesc Desc);
    TCustomSQLDataSet* Owner;
    int Column;
    TFieldDesc Desc;
    std::string Name;
    std::string Label;
    int Width;
};

class TCustomSQLDataSet : public TConnectionClient {
public:
    explicit TCustomSQLDataSet(TSQLConnection* Connection = nullptr);
    virtual ~TCustomSQLDataSet();
    TCustomSQLDataSet(const TCustomSQLDataSet&) = delete;
    TCustomSQLDataSet& operator=(const TCustomSQLDataSet&) = delete;

    TSQLConnection* SQLConnection() const { return Connection; }
    void SetSQLConnection(TSQLConnection* Value);

    // Values for the placeholders ":1" ... ":n" of the statement, in order.
    std::vector<TParamValue> Params;

    // When set before Open, the cursor reads on the connection's read
    // session (on Oracle: the main session, whose cursors do this by
    // themselves): the rows still to come stay as they were when the
    // statement began, whatever is written and committed on the connection
    // meanwhile, and the open cursor never keeps the connection from
    // writing. ExecSQL always runs on the main session.
    bool UseReadSession = false;

    // Opens the statement (opening the connection on demand) and moves to
    // the first row. Raises EDatabaseError; the data set is then closed.
    void Open();
    void Close();
    bool Active() const { return Result.Active(); }
    void SetActive(bool Value);
    // Runs a statement that returns no rows, prepared; the data set is
    // closed before and after. Returns the number of rows affected. A
    // statement the database ran with a warning (a unit created with
    // compilation errors) raises EDatabaseError with the warning.
    int64_t ExecSQL(bool ExecDirect = false);
    int64_t RowsAffected() const { return Affected; }

    bool Eof() const { return Result.Eof(); }
    bool IsEmpty() const { return Result.IsEmpty(); }
    void Next() { Result.Next(); }

    int FieldCount() const { return static_cast<int>(FieldList.size()); }
    TField& Fields(int Index) { return FieldList.at(static_cast<size_t>(Index)); }
    // Name compared without regard to case; FieldByName raises
    // EDatabaseError when there is no such field, FindField returns null.
    TField* FindField(const std::string& Name);
    TField& FieldByName(const std::string& Name);

    // The indexes of the table a single-table query reads (Shift-JIS); empty
    // when the data set is closed or reads no single table.
    const std::vector<TIndexDef>& IndexDefs();

    // Called by the connection: when it closes (the cursor ends with its
    // session) and when it is destroyed first.
    void ConnectionClosing() override;
    void ConnectionGone() override;

    // Hands the open result over whole: the cursor where it stands, the
    // field descriptions and the statement. The data set is then closed, as
    // by Close, and the rows still to come are the taker's alone (the client
    // data set takes them when it opens). Raises EDatabaseError when the
    // data set is not open.
    TOpenResult TakeResult();

    // The statement the open cursor runs, in UTF-8 as the driver got it;
    // empty when the data set is closed.
    const std::string& OpenedStatement() const { return Result.Statement(); }

protected:
    // The statement text (Shift-JIS).
    virtual std::string StatementText() const = 0;

private:
    friend class TField;
    // The statement prepared on a session of the connection, its
    // placeholders bound; Sql receives its UTF-8 text.
    std::unique_ptr<TDbCursor> Prepare(bool OnReadSession, std::string& Sql);
    void LoadIndexDefs();

    TSQLConnection* Connection = nullptr;
    TOpenResult Result;
    std::vector<TField> FieldList;
    int64_t Affected = 0;
    bool IndexesLoaded = false;
    std::vector<TIndexDef> Indexes;
    std::vector<bool> FieldInIndex;
};

// The statement lines of a query.
class TSqlLines {
public:
    void Clear() { Lines.clear(); }
    void Add(const std::string& Line) { Lines.push_back(Line); }
    int Count() const { return static_cast<int>(Lines.size()); }
    const std::string& operator[](int Index) const { return Lines.at(static_cast<size_t>(Index)); }
    // The lines, each followed by CR LF.
    std::string Text() const;

private:
    std::vector<std::string> Lines;
};

// A query whose statement is a list of lines.
class TSQLQuery : public TCustomSQLDataSet {
public:
    using TCustomSQLDataSet::TCustomSQLDataSet;
    TSqlLines SQL;

protected:
    std::string StatementText() const override { return SQL.Text(); }
};

// A data set whose statement is one command text.
class TSQLDataSet : public TCustomSQLDataSet {
public:
    using TCustomSQLDataSet::TCustomSQLDataSet;
    std::string CommandText;

protected:
    std::string StatementText() const override { return CommandText; }
};

// UTF-8 to Shift-JIS for values: plain ASCII, the common case, is copied
// without a conversion.
std::string Db_Utf8ToSjis(std::string_view Utf8);
