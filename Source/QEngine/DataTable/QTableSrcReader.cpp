/*
 * Turns table source text into a document of rows and cells, imports such a row into struct
 * memory, and writes a table back as text. Parse feeds numbered lines to FParser, which treats
 * assignments before the first row as header entries and later ones as cells of the last row. A
 * value with open parentheses is held back until a later line closes them. Errors in a row mark
 * just that row malformed, while errors in the header make the whole parse fail. Cell values stay
 * plain text until ImportRow matches them to the properties of the row struct.
 */
#include "DataTable/QTableSrcReader.h"

#include "CoreUObject/CoreUObject.h"
#include "DataTable/QDataTableLog.h"
#include "Engine/DataTable.h"

#include <string_view>

namespace
{
// Log lines quote at most this much of a value: enough to find it, not a screenful.
constexpr SIZE_T MaxQuotedValue = 80;

// Text of 80 bytes is returned whole; 81 bytes become the first 80 followed by "...".
FString Quote(std::string_view text)
{
    if (text.size() <= MaxQuotedValue) return FString(text);
    return FString(text.substr(0, MaxQuotedValue)) + "...";
}

std::string_view Trim(std::string_view text)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool HasControlCharacter(std::string_view text)
{
    for (const char c : text)
    {
        // Where char is signed, bytes from 0x80 up are negative and would pass the "below 0x20"
        // test, so all non-ASCII UTF-8 text would be refused without this cast.
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t') || u == 0x7f) return true;
    }
    return false;
}

// Tracks parentheses and quotes across the lines of one value, the way the engine's text import reads them.
struct FValueScanner
{
    // Carried from line to line, unlike the quote state, which starts afresh in each Scan.
    int32 Depth = 0;
    bool bUnbalanced = false;  // a ')' with nothing open

    // False when a quoted text does not end on the line it starts (the engine's text has no such thing).
    bool Scan(std::string_view text)
    {
        bool quoted = false;
        for (SIZE_T i = 0; i < text.size(); ++i)
        {
            const char c = text[i];
            if (quoted)
            {
                // Skips the escaped character, so the \" in "a\"b" does not end the quoted text.
                // Outside quotes a backslash means nothing special.
                if (c == '\\' && i + 1 < text.size()) ++i;
                else if (c == '"') quoted = false;
            }
            else if (c == '"') quoted = true;
            else if (c == '(') ++Depth;
            else if (c == ')')
            {
                // Depth never goes below zero: "(a))" ends with Depth 0 and bUnbalanced set, which
                // is why callers must check both.
                if (Depth == 0) bUnbalanced = true;
                else --Depth;
            }
        }
        return !quoted;
    }
};

// The state of one Parse: where it is, what it has, and how it reports.
class FParser
{
public:
    // Context and document are kept by reference and must outlive the parser.
    FParser(const FString& context, FQTableSrcDocument& document) : m_context(context), m_document(document) {}

    void Line(int32 number, std::string_view line)
    {
        // Must come before the control character check, or every line of a file with Windows line
        // ends would be refused.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > static_cast<SIZE_T>(FQTableSrcReader::MaxLineLength))
        {
            // The open value is dropped before the line itself is reported. Only the first problem
            // of a row is logged, so the message names the unclosed value.
            DropPending(number);
            Problem(number, FString::Printf("the line is longer than %d bytes", FQTableSrcReader::MaxLineLength));
            return;
        }
        if (HasControlCharacter(line))
        {
            DropPending(number);
            Problem(number, "the line holds a control character");
            return;
        }
        const std::string_view text = Trim(line);
        // Tested before the pending value, so blank and comment lines may stand between the lines
        // of a value and do not become part of it.
        if (text.empty() || text.front() == '#' || text.front() == ';') return;
        if (m_pending.Line > 0)
        {
            // a row header always starts a row, so one unclosed value costs only its own row
            if (text.front() == '[') DropPending(number);
            else
            {
                ContinuePending(number, text);
                return;
            }
        }
        // Any open value was dropped before this point, while its own row was still the last one;
        // Problem would otherwise blame the new row.
        if (text.front() == '[') RowHeader(number, text);
        else Assignment(number, text);
    }

    void End(int32 lastLine) { DropPending(lastLine + 1); }

private:
    void RowHeader(int32 number, std::string_view text)
    {
        // The row is added before its name is checked, so that a bad header spoils this row and
        // the cells after it do not land in the previous one.
        FQTableSrcRow& row = m_document.Rows.Emplace_GetRef();
        row.Line = number;
        if (text.back() != ']')
        {
            row.Name = FString(Trim(text.substr(1)));
            Problem(number, "a row name must be written as [Name]");
            return;
        }
        // The text starts with '[' and ends with ']', so it has at least two characters and the
        // length can not wrap; "[]" gives an empty name, refused below.
        row.Name = FString(Trim(text.substr(1, text.size() - 2)));
        FString reason;
        if (!FQTableSrcReader::IsValidRowName(row.Name, &reason)) Problem(number, reason);
    }

    void Assignment(int32 number, std::string_view text)
    {
        // The first '=' splits the line, so "Offset=(X=1,Y=2)" is column "Offset" with the value
        // "(X=1,Y=2)".
        const SIZE_T equals = text.find('=');
        if (equals == std::string_view::npos)
        {
            Problem(number, FString::Printf("expected column=value, found '%s'", *Quote(text)));
            return;
        }
        const std::string_view key = Trim(text.substr(0, equals));
        const std::string_view value = Trim(text.substr(equals + 1));
        if (key.empty())
        {
            Problem(number, "a value without a column name");
            return;
        }
        // Position alone tells a header entry from a cell: until a row exists there is nothing for
        // a cell to belong to.
        if (m_document.Rows.IsEmpty())
        {
            Header(number, key, value);
            return;
        }
        FValueScanner scanner;
        if (!scanner.Scan(value))
        {
            Problem(number, FString::Printf("the quoted text of column '%s' does not end on its line", *Quote(key)));
            return;
        }
        if (scanner.bUnbalanced)
        {
            Problem(number, FString::Printf("column '%s' closes a parenthesis it did not open", *Quote(key)));
            return;
        }
        FQTableSrcCell cell;
        cell.Column = FString(key);
        cell.Value = FString(value);
        cell.Line = number;
        if (scanner.Depth > 0)
        {
            // The scanner is kept with the cell, so the next line goes on counting from this
            // depth. "Offset=(X=1," leaves Depth 1, and the cell joins the row only when that is
            // back to 0.
            m_pending = std::move(cell);
            m_pendingScanner = scanner;
            return;
        }
        CurrentRow().Cells.Add(std::move(cell));
    }

    void Header(int32 number, std::string_view key, std::string_view value)
    {
        if (!FString(key).Equals(FQTableSrcReader::RowStructKey, ESearchCase::IgnoreCase))
        {
            UE_LOG(LogQDataTable, Warning, "%s:%d: unknown header entry '%s' ignored", *m_context, number, *Quote(key));
            return;
        }
        if (m_document.RowStructLine > 0)
        {
            UE_LOG(LogQDataTable, Error, "%s:%d: RowStruct is given twice (first at line %d)", *m_context, number, m_document.RowStructLine);
            // Parsing goes on after this, so that the remaining problems are logged in the same
            // run; Parse refuses the document at the end.
            m_bBadHeader = true;
            return;
        }
        m_document.RowStructName = FString(value);
        m_document.RowStructLine = number;
    }

    void ContinuePending(int32 number, std::string_view text)
    {
        // The 1 is the space that joins the lines. The check comes before appending, so a held
        // value never grows past MaxValueLength.
        if (m_pending.Value.Len() + static_cast<int32>(text.size()) + 1 > FQTableSrcReader::MaxValueLength)
        {
            const int32 start = m_pending.Line;
            m_pending = FQTableSrcCell();
            Problem(number, FString::Printf("the value started at line %d is longer than %d bytes", start, FQTableSrcReader::MaxValueLength));
            return;
        }
        if (!m_pendingScanner.Scan(text))
        {
            m_pending = FQTableSrcCell();
            Problem(number, "a quoted text does not end on its line");
            return;
        }
        // Lines are joined by a single space: "(X=1," and "Y=2)" become "(X=1, Y=2)".
        m_pending.Value += " ";
        m_pending.Value += FString(text);
        if (m_pendingScanner.bUnbalanced)
        {
            m_pending = FQTableSrcCell();
            Problem(number, "a parenthesis is closed that was not opened");
            return;
        }
        if (m_pendingScanner.Depth == 0)
        {
            CurrentRow().Cells.Add(std::move(m_pending));
            // A move need not clear Line, and a Line above 0 would make the next assignment look
            // like more of this value.
            m_pending = FQTableSrcCell();
        }
    }

    // A value still open where it can not go on (a new row, the end of the text, a bad line).
    void DropPending(int32 number)
    {
        if (m_pending.Line <= 0) return;
        const FQTableSrcCell dropped = std::move(m_pending);
        // Reset for the same reason as after a finished value: the parser has to leave the pending
        // state even though the cell was moved out.
        m_pending = FQTableSrcCell();
        Problem(number, FString::Printf("the value of column '%s' opened at line %d is not closed", *Quote(dropped.Column.View()), dropped.Line));
    }

    // Looked up on each use, because adding a row may move the array's storage. Needs at least one
    // row.
    FQTableSrcRow& CurrentRow() { return m_document.Rows.Last(); }

    // A problem inside a row skips that row (one line for it is enough); one in the header spoils the header.
    void Problem(int32 number, const FString& what)
    {
        if (m_document.Rows.IsEmpty())
        {
            UE_LOG(LogQDataTable, Error, "%s:%d: %s", *m_context, number, *what);
            m_bBadHeader = true;
            return;
        }
        FQTableSrcRow& row = CurrentRow();
        // Later errors in a malformed row are often only results of the first, so they are not
        // logged.
        if (row.bMalformed) return;
        UE_LOG(LogQDataTable, Error, "%s:%d: %s; row '%s' (line %d) skipped", *m_context, number, *what, *Quote(row.Name.View()), row.Line);
        row.bMalformed = true;
    }

public:
    bool m_bBadHeader = false;

private:
    const FString& m_context;
    FQTableSrcDocument& m_document;
    FQTableSrcCell m_pending;  // a value continued on the next lines (Line 0: none)
    FValueScanner m_pendingScanner;
};
}

bool FQTableSrcReader::IsValidRowName(const FString& name, FString* outReason)
{
    const auto refuse = [&](const FString& reason) {
        // The reason is optional and is written only when a name is refused.
        if (outReason) *outReason = reason;
        return false;
    };
    if (name.IsEmpty()) return refuse("a row needs a name");
    // None is the empty name, for which lookups answer null, so a row called that could never be
    // found.
    if (name.Equals("None", ESearchCase::IgnoreCase)) return refuse("a row may not be named 'None'");
    if (name.Len() >= NAME_SIZE) return refuse(FString::Printf("a row name must be shorter than %d bytes", NAME_SIZE));
    // RowHeader strips just the outer brackets, so "[a]b]" arrives here as "a]b" and is refused.
    if (HasControlCharacter(name.View()) || name.Contains("[") || name.Contains("]"))
    {
        return refuse(FString::Printf("'%s' is not a valid row name", *Quote(name.View())));
    }
    return true;
}

// True means that the header is usable, not that every row is: malformed rows stay in the document
// with bMalformed set, and the caller has to skip them.
bool FQTableSrcReader::Parse(const FString& text, const FString& context, FQTableSrcDocument& outDocument)
{
    outDocument = FQTableSrcDocument();
    FParser parser(context, outDocument);
    const std::string_view all = text.View();
    int32 number = 0;
    SIZE_T start = 0;
    // A final '\n' adds no extra line: "a\nb\n" is two lines, and empty text is none, which then
    // fails for want of a RowStruct line.
    while (start < all.size())
    {
        SIZE_T end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        parser.Line(++number, all.substr(start, end - start));
        start = end + 1;
    }
    parser.End(number);

    if (outDocument.RowStructLine == 0)
    {
        UE_LOG(LogQDataTable, Error, "%s: no \"RowStruct=\" line before the first row; nothing read", *context);
        return false;
    }
    if (parser.m_bBadHeader)
    {
        UE_LOG(LogQDataTable, Error, "%s: the header before the first row is broken; nothing read", *context);
        return false;
    }
    return true;
}

// rowData must already be a constructed rowStruct, since only the columns named in the row are
// written. On false the cells before the bad one have been imported, so the caller must not use
// the half-filled row.
bool FQTableSrcReader::ImportRow(const UScriptStruct* rowStruct, const FQTableSrcRow& row, void* rowData, const FString& context)
{
    (void)rowStruct->GetProperties();  // links it, so its member names exist for the lookups below
    TArray<const FQTableSrcCell*> seen;
    TArray<FProperty*> seenProperties;
    const FString rowName = Quote(row.Name.View());
    for (const FQTableSrcCell& cell : row.Cells)
    {
        // FNAME_Find looks the name up without creating it, so misspelt columns do not add to the
        // name table.
        FProperty* property = rowStruct->FindPropertyByName(FName(*cell.Column, FNAME_Find));
        if (!property)
        {
            UE_LOG(LogQDataTable, Warning, "%s:%d: row '%s': %s has no column '%s'; ignored", *context, cell.Line, *rowName,
                   *rowStruct->GetName(), *Quote(cell.Column.View()));
            continue;
        }
        // Compared by property rather than by text, so two spellings that differ only in case
        // count as the same column.
        const int32 earlier = seenProperties.Find(property);
        if (earlier != INDEX_NONE)
        {
            UE_LOG(LogQDataTable, Error, "%s:%d: column '%s' is set twice (first at line %d); row '%s' (line %d) skipped", *context, cell.Line,
                   *property->GetName(), seen[earlier]->Line, *rowName, row.Line);
            return false;
        }
        // The two arrays grow together, so an index found in seenProperties also gives the earlier
        // cell and its line.
        seen.Add(&cell);
        seenProperties.Add(property);
        // An empty value keeps what rowData already holds. It is skipped only after being
        // recorded, so setting the column again is still an error.
        if (cell.Value.IsEmpty()) continue;

        const char* cursor = *cell.Value;
        bool bRead = property->GetOps().ImportText(cursor, property->ContainerPtrToValuePtr(rowData), false);
        if (bRead)
        {
            UE::PropertyText::SkipWhitespace(cursor);
            // The import may stop early, so the whole value must be used up: if a number is read
            // from "12 x", the x left over refuses the cell.
            bRead = *cursor == '\0';
        }
        if (!bRead)
        {
            UE_LOG(LogQDataTable, Error, "%s:%d: '%s' is not a valid %s for column '%s'; row '%s' (line %d) skipped", *context, cell.Line,
                   *Quote(cell.Value.View()), *property->GetCPPType(), *property->GetName(), *rowName, row.Line);
            return false;
        }
    }
    return true;
}

FString FQTableSrcReader::Write(const UDataTable& table)
{
    const UScriptStruct* rowStruct = table.GetRowStruct();
    FString out;
    out += FString(RowStructKey) + "=" + (rowStruct ? rowStruct->GetPathName() : FString()) + "\n";
    // A table without a row struct has no known columns, so the output is just the "RowStruct="
    // line with nothing after it.
    if (!rowStruct) return out;
    const TArray<FProperty*> properties = rowStruct->GetProperties();
    // Rows come out in row map order, each after a blank line, with one line for every property,
    // including those still at their defaults.
    for (const auto& entry : table.GetRowMap())
    {
        out += "\n[" + entry.Key.ToString() + "]\n";
        for (const FProperty* property : properties)
        {
            FString value;
            const EPropertyKind kind = property->GetKind();
            // quoted, so that spaces at either end and escapes survive the way back
            const bool bQuote = kind == EPropertyKind::String || kind == EPropertyKind::Text || kind == EPropertyKind::Name;
            property->GetOps().ExportText(value, property->ContainerPtrToValuePtr(static_cast<const void*>(entry.Value)), bQuote);
            out += property->GetName() + "=" + value + "\n";
        }
    }
    return out;
}
