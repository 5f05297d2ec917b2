// FQTableSrcReader: reads and writes .tablesrc text, the hand-edited source of a UQDataTable.
//
// A source names its row struct once, then lists rows; each row is a block of "column=value" lines,
// one column per reflected member of the row struct, values in the engine's text form:
//
//   # melee weapons
//   RowStruct=QMeleeWeaponRow
//
//   [Machete]
//   m_damage=35
//   m_tags=(Bladed, OneHanded)
//   m_swing=(m_duration=0.4, m_arc=90.0)
//   m_blueprint=/Game/Weapons/BP_Machete.BP_Machete_C
//   m_attacks=(
//       (m_name=Light, m_cost=5),
//       (m_name=Heavy, m_cost=12)
//   )
//
// The reading is split in two: Parse finds the header, the rows and their cells (syntax); ImportRow
// sets one row's members through their reflected properties (values). A row with a problem in either
// step is skipped with one line naming the file and line; the other rows are read. Source/QEngine/README.md
// describes the format in full.
#pragma once

#include "Core/CoreMinimal.h"

class UScriptStruct;
class UDataTable;

// One "column=value" of a row, the value's lines joined.
struct FQTableSrcCell
{
    FString Column;
    FString Value;
    int32 Line = 0;  // where the value starts
};

struct FQTableSrcRow
{
    FString Name;
    int32 Line = 0;           // of the "[Name]" line
    bool bMalformed = false;  // a syntax problem was logged: the row must be skipped
    TArray<FQTableSrcCell> Cells;
};

struct FQTableSrcDocument
{
    FString RowStructName;  // as written after "RowStruct="
    int32 RowStructLine = 0;
    TArray<FQTableSrcRow> Rows;  // in file order, malformed ones included
};

class FQTableSrcReader
{
public:
    static constexpr const char* Extension = ".tablesrc";
    static constexpr const char* RowStructKey = "RowStruct";
    // Limits that no authored table comes near; they bound what a broken or hostile file costs.
    static constexpr int64 MaxFileSize = 64ll * 1024 * 1024;
    static constexpr int32 MaxLineLength = 64 * 1024;
    static constexpr int32 MaxValueLength = 1024 * 1024;  // a value continued over several lines

    // @name reading
    // Splits text into header and rows; context (the file name) starts every log line. Rows with a
    // syntax problem stay in outDocument marked bMalformed, so a re-read can tell a broken row from a
    // removed one. False when the text has no usable "RowStruct=" line before its first row.
    static bool Parse(const FString& text, const FString& context, FQTableSrcDocument& outDocument);
    // Sets the members of rowData (a rowStruct with its defaults) from the row's cells. False, logged
    // with the line, when a value does not parse or a column is set twice; an unknown column is logged
    // and ignored, an empty value keeps the member's default.
    static bool ImportRow(const UScriptStruct* rowStruct, const FQTableSrcRow& row, void* rowData, const FString& context);
    // A row name a table can hold: not empty, not "None", shorter than the engine's name limit, free
    // of brackets and control characters. outReason (opt) says why not.
    static bool IsValidRowName(const FString& name, FString* outReason = nullptr);

    // @name writing
    // The source text of a table's rows (what Parse and ImportRow read back to the same values).
    static FString Write(const UDataTable& table);
};
