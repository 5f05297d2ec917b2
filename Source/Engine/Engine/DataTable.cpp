/*
 * Stores table rows as raw memory blocks, built, copied and destroyed through the row struct's
 * type operations, with a map from name to block. JSON, CSV and archive loading follow one path:
 * empty the table, create a default row, write the fields given, then run the post-serialize hook.
 * The row struct and its operations are set together, and changing them empties the table first,
 * so the rows present match the current struct. Rows therefore exist only while a struct is set,
 * which the saving, freeing and copying code relies on.
 */
#include "Engine/DataTable.h"

#include "Content/AssetLoader.h"
#include "Content/AssetPaths.h"
#include "Content/JsonPropertyImporter.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Serialization/MemoryReader.h"

#include <cctype>
#include <cstdlib>

DEFINE_LOG_CATEGORY(LogDataTable);

IMPLEMENT_STRUCT(FTableRowBase, "/Script/Engine")
IMPLEMENT_CLASS(UDataTable, "/Script/Engine", CLASS_None)

namespace
{
constexpr SIZE_T RowAlignment = 16;

UObject* CreateDataTableAsset(const FAssetLoadContext& context)
{
    UDataTable* table = NewObject<UDataTable>(context.Package, FName(*context.AssetName), RF_Public | RF_WasLoaded);
    if (!table) return nullptr;
    // a table whose row struct is unknown still loads (empty), as the engine's does; FindRow says why
    table->LoadFromJson(*context.Json, context.SourceFile);
    table->PostLoad();
    return table;
}

// Runs at static initialisation, so the loader knows the type before a table is requested.
const bool GDataTableRegistered = (FAssetLoader::RegisterAssetType("DataTable", &CreateDataTableAsset), true);


// One CSV record per call; false at the end of the text.
bool ReadCsvRecord(const FString& text, int32& cursor, TArray<FString>& outCells)
{
    outCells.Reset();
    if (cursor >= text.Len()) return false;
    FString cell;
    bool quoted = false;
    while (cursor < text.Len())
    {
        const char c = text[cursor++];
        if (quoted)
        {
            if (c == '"')
            {
                // A doubled quote inside quotes stands for one, so "a ""b""" reads as a "b". A
                // single quote only leaves quoted mode; commas and line breaks before it belong to
                // the cell.
                if (cursor < text.Len() && text[cursor] == '"') { cell += '"'; ++cursor; }
                else quoted = false;
            }
            else cell += c;
            continue;
        }
        if (c == '"') quoted = true;
        else if (c == ',') { outCells.Add(cell); cell.Empty(); }
        else if (c == '\r') continue;
        else if (c == '\n') break;
        else cell += c;
    }
    // The last cell has no comma after it, so it is added here. A blank line thus gives one empty
    // cell, while a line break at the very end of the text gives no extra record.
    outCells.Add(cell);
    return true;
}

// Picks the fields GetTableAsJSON writes as JSON numbers; bools are handled apart and other kinds
// stay text.
bool IsNumericKind(EPropertyKind kind)
{
    switch (kind)
    {
    case EPropertyKind::Int8: case EPropertyKind::Int16: case EPropertyKind::Int32: case EPropertyKind::Int64:
    case EPropertyKind::UInt8: case EPropertyKind::UInt16: case EPropertyKind::UInt32: case EPropertyKind::UInt64:
    case EPropertyKind::Float: case EPropertyKind::Double:
        return true;
    default:
        return false;
    }
}
}

UDataTable::UDataTable(const FObjectInitializer& init) : Super(init) {}

UScriptStruct* UDataTable::FindRowStructByName(const FString& text)
{
    FString name = text.TrimStartAndEnd();
    if (name.IsEmpty()) return nullptr;
    const bool bHasPath = name.Contains(".");
    // A name with a dot is looked up as a full path, a bare name in any package.
    UObject* outer = bHasPath ? nullptr : ANY_PACKAGE;
    if (UScriptStruct* found = FindObject<UScriptStruct>(outer, *name)) return found;
    // the engine keeps struct names without the C++ prefix letter
    int32 dot = INDEX_NONE;
    const int32 nameStart = name.FindLastChar('.', dot) ? dot + 1 : 0;
    // Tried only after the name as given has failed. The capital after the F keeps a name such as
    // "Foo" from being cut to "oo", while "/Script/RKGame.FQFooRow" becomes
    // "/Script/RKGame.QFooRow".
    if (name.Len() > nameStart + 1 && name[nameStart] == 'F' && std::isupper(static_cast<unsigned char>(name[nameStart + 1])))
    {
        const FString stripped = name.Left(nameStart) + name.Mid(nameStart + 1);
        return FindObject<UScriptStruct>(outer, *stripped);
    }
    return nullptr;
}

UDataTable::~UDataTable()
{
    // The map holds plain pointers, so destroying it would not free the rows.
    EmptyTable();
}

// ---------------------------------------------------------------------------------------------
// rows by name

bool UDataTable::CheckRowType(const UScriptStruct* requested, const FString& contextString) const
{
    if (!m_rowStruct)
    {
        UE_LOG(LogDataTable, Error, "UDataTable::FindRow : DataTable '%s' has no RowStruct specified (%s).", *GetPathName(), *contextString);
        return false;
    }
    // A parent of the row struct is accepted too, which lets code read rows through a shared base.
    if (!m_rowStruct->IsChildOf(requested))
    {
        UE_LOG(LogDataTable, Error, "UDataTable::FindRow : Incorrect type specified for DataTable '%s' (%s).", *GetPathName(), *contextString);
        return false;
    }
    return true;
}

uint8* UDataTable::FindRowChecked(const UScriptStruct* requested, FName rowName, const FString& contextString, bool bWarnIfRowMissing) const
{
    // Comes before the lookup because FindRow casts the result to its T without a further check.
    if (!CheckRowType(requested, contextString)) return nullptr;
    if (rowName.IsNone())
    {
        if (bWarnIfRowMissing)
        {
            UE_LOG(LogDataTable, Warning, "UDataTable::FindRow : NAME_None is invalid row name for DataTable '%s' (%s).", *GetPathName(),
                   *contextString);
        }
        return nullptr;
    }
    uint8* row = FindRowUnchecked(rowName);
    if (!row && bWarnIfRowMissing)
    {
        UE_LOG(LogDataTable, Warning, "UDataTable::FindRow : Row '%s' not found in DataTable '%s' (%s).", *rowName.ToString(), *GetPathName(),
               *contextString);
    }
    return row;
}

uint8* UDataTable::FindRowUnchecked(FName rowName) const
{
    uint8* const* row = m_rowMap.Find(rowName);
    // Find gives the address of the map's slot; the row pointer is copied out of it, since slots
    // may move when the map grows but row blocks do not.
    return row ? *row : nullptr;
}

TArray<FName> UDataTable::GetRowNames() const
{
    TArray<FName> names;
    m_rowMap.GetKeys(names);
    return names;
}

// ---------------------------------------------------------------------------------------------
// editing

void UDataTable::SetRowStruct(UScriptStruct* rowStruct)
{
    if (rowStruct == m_rowStruct) return;
    // Has to precede the new assignments: the old rows must be destroyed with the operations that
    // built them.
    EmptyTable();
    m_rowStruct = rowStruct;
    m_rowOps = rowStruct ? &rowStruct->GetStructOps() : nullptr;
}

uint8* UDataTable::AllocateRow() const
{
    const SIZE_T size = static_cast<SIZE_T>(m_rowOps->GetSize());
    // std::aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded
    // up: 20 bytes become 32, and 16 stay 16. Callers make sure m_rowOps is set.
    uint8* row = static_cast<uint8*>(std::aligned_alloc(RowAlignment, (size + RowAlignment - 1) / RowAlignment * RowAlignment));
    m_rowOps->Construct(row);
    return row;
}

void UDataTable::FreeRow(uint8* row) const
{
    if (row) FreeRowWithOps(*m_rowOps, row);
}

void UDataTable::FreeRowWithOps(const FPropertyTypeOps& ops, uint8* row)
{
    if (!row) return;
    // Destruct releases what the row's fields own; std::free then returns only the block itself.
    ops.Destruct(row);
    std::free(row);
}

void UDataTable::RunPostSerialize(uint8* row, const FArchive& ar) const
{
    if (m_rowStruct) m_rowStruct->PostSerialize(row, ar);
}

uint8* UDataTable::AddDefaultRow(FName rowName)
{
    if (!m_rowOps || rowName.IsNone()) return nullptr;
    // An existing row comes back with its current values, not reset to defaults, so the text
    // loaders test for duplicates before calling this.
    if (uint8* existing = FindRowUnchecked(rowName)) return existing;
    uint8* row = AllocateRow();
    m_rowMap.Add(rowName, row);
    return row;
}

void UDataTable::AddRow(FName rowName, const FTableRowBase& row)
{
    uint8* target = AddDefaultRow(rowName);
    if (!target)
    {
        UE_LOG(LogDataTable, Warning, "UDataTable::AddRow : DataTable '%s' can not take row '%s'", *GetPathName(), *rowName.ToString());
        return;
    }
    // The target is already constructed, whether new or found, so this assigns over live fields.
    // Pointers to a replaced row stay valid and see the new values.
    m_rowOps->Copy(target, &row);
}

void UDataTable::RemoveRow(FName rowName)
{
    uint8* row = nullptr;
    // The pointer is taken out with the entry, as it could not be found for freeing afterwards. An
    // unknown name does nothing.
    if (m_rowMap.RemoveAndCopyValue(rowName, row)) FreeRow(row);
}

void UDataTable::EmptyTable()
{
    // The row struct stays set, so the table can be filled again at once.
    for (auto& entry : m_rowMap) FreeRow(entry.Value);
    m_rowMap.Empty();
}

// ---------------------------------------------------------------------------------------------
// text forms

int32 UDataTable::LoadFromJson(const FJsonObject& json, const FString& context)
{
    int32 problems = 0;
    const FString structName = json.GetStringField("rowStruct");
    UScriptStruct* rowStruct = FindRowStructByName(structName);
    if (!rowStruct)
    {
        UE_LOG(LogDataTable, Warning, "%s: row struct '%s' not found", *context, *structName);
        EmptyTable();
        return 1;
    }
    // Needed although SetRowStruct empties too: that call returns early when the struct is
    // unchanged, and the old rows would then count as duplicates.
    EmptyTable();
    SetRowStruct(rowStruct);

    // rows as a list ([{"Name": ...}]) or as an object of rows by name ({"Row1": {...}})
    TArray<TPair<FString, TSharedPtr<FJsonObject>>> rows;
    const TArray<TSharedPtr<FJsonValue>>* list = nullptr;
    const TSharedPtr<FJsonObject>* byName = nullptr;
    // Both layouts are first gathered into one list of name and object, so the name checks and
    // field import below are written once. A file without "rows" matches no branch and gives an
    // empty table with no problem counted.
    if (json.TryGetArrayField("rows", list) && list)
    {
        for (int32 i = 0; i < list->Num(); ++i)
        {
            const TSharedPtr<FJsonObject>* row = nullptr;
            FString name;
            if (!(*list)[i] || !(*list)[i]->TryGetObject(row) || !row || !*row || !(*row)->TryGetStringField("Name", name))
            {
                UE_LOG(LogDataTable, Warning, "%s: row %d has no \"Name\"; skipped", *context, i);
                ++problems;
                continue;
            }
            rows.Emplace(name, *row);
        }
    }
    else if (json.TryGetObjectField("rows", byName) && byName && *byName)
    {
        for (const auto& entry : (*byName)->Values)
        {
            const TSharedPtr<FJsonObject>* row = nullptr;
            if (!entry.Value || !entry.Value->TryGetObject(row) || !row || !*row)
            {
                UE_LOG(LogDataTable, Warning, "%s: row '%s' is not an object; skipped", *context, *entry.Key);
                ++problems;
                continue;
            }
            rows.Emplace(entry.Key, *row);
        }
    }
    else if (json.HasField("rows"))
    {
        UE_LOG(LogDataTable, Warning, "%s: \"rows\" is neither a list nor an object", *context);
        return problems + 1;
    }

    // "Name" is the row's key in the list form, not a field of the struct, so the importer is told
    // to pass over it.
    const TArray<FString> skip = {FString("Name")};
    // an empty reader: what the post-serialize hook of a row read from text sees
    const TArray<uint8> noBytes;
    FMemoryReader loading(noBytes, true);
    for (const auto& entry : rows)
    {
        const FString& name = entry.Key;
        // Refused here because AddDefaultRow returns null for the name None, and the result is
        // used below without a check.
        if (name.IsEmpty() || name.Equals("None", ESearchCase::IgnoreCase))
        {
            UE_LOG(LogDataTable, Warning, "%s: a row may not be named '%s'; skipped", *context, *name);
            ++problems;
            continue;
        }
        const FName rowName(*name);
        // Without this test AddDefaultRow would return the first row and the second one's fields
        // would be written over it.
        if (FindRowUnchecked(rowName))
        {
            UE_LOG(LogDataTable, Warning, "%s: duplicate row '%s'; the first one is kept", *context, *name);
            ++problems;
            continue;
        }
        uint8* row = AddDefaultRow(rowName);
        // The row is already in the table, so a field that fails to import adds to the count
        // without removing the row. The hook runs last, when the fields are filled in.
        problems += FJsonPropertyImporter::ApplyProperties(m_rowStruct, row, *entry.Value, context + " row '" + name + "'", &skip);
        RunPostSerialize(row, loading);
    }
    return problems;
}

FString UDataTable::GetTableAsJSON() const
{
    TArray<TSharedPtr<FJsonValue>> rows;
    const TArray<FProperty*> properties = m_rowStruct ? m_rowStruct->GetProperties() : TArray<FProperty*>();
    for (const auto& entry : m_rowMap)
    {
        TSharedPtr<FJsonObject> row = MakeShared<FJsonObject>();
        row->SetStringField("Name", entry.Key.ToString());
        for (FProperty* property : properties)
        {
            const void* value = property->ContainerPtrToValuePtr(static_cast<const void*>(entry.Value));
            FString text;
            // Each value is exported as text first; bools and numbers are then converted back, so
            // that true and 2 appear unquoted.
            property->ExportTextItem(text, value);
            if (property->GetKind() == EPropertyKind::Bool) row->SetBoolField(property->GetName(), text.ToBool());
            else if (IsNumericKind(property->GetKind())) row->SetNumberField(property->GetName(), std::strtod(*text, nullptr));
            else row->SetStringField(property->GetName(), text);
        }
        rows.Add(MakeShared<FJsonValueObject>(row));
    }
    FString out;
    FJsonSerializer::Serialize(rows, out, false);
    return out;
}

TArray<FString> UDataTable::CreateTableFromCSVString(const FString& csv)
{
    TArray<FString> problems;
    // Done before any check, so a call that fails early leaves the table empty.
    EmptyTable();
    if (!m_rowStruct)
    {
        problems.Add("No row struct set");
    }
    int32 cursor = 0;
    TArray<FString> header;
    if (problems.IsEmpty() && !ReadCsvRecord(csv, cursor, header)) problems.Add("Empty CSV");

    TArray<FProperty*> columns;
    if (m_rowStruct) (void)m_rowStruct->GetOwnProperties();  // links it, so its names exist for the lookups
    // Starts at 1 because column 0 holds the row names, and its heading is not looked up.
    // FNAME_Find does not create names, hence the linking step above.
    for (int32 i = 1; problems.IsEmpty() && i < header.Num(); ++i)
    {
        FProperty* property = m_rowStruct->FindPropertyByName(FName(*header[i].TrimStartAndEnd(), FNAME_Find));
        if (!property) problems.Add(FString::Printf("Column '%s' is not a field of %s", *header[i], *m_rowStruct->GetName()));
        columns.Add(property);
    }

    const TArray<uint8> noBytes;
    FMemoryReader loading(noBytes, true);
    TArray<FString> cells;
    int32 line = 1;
    while (m_rowStruct && !header.IsEmpty() && ReadCsvRecord(csv, cursor, cells))
    {
        ++line;
        // A blank line is passed over without a problem, but has already been counted in line.
        if (cells.Num() == 1 && cells[0].TrimStartAndEnd().IsEmpty()) continue;
        const FString name = cells[0].TrimStartAndEnd();
        if (name.IsEmpty() || name.Equals("None", ESearchCase::IgnoreCase) || FindRowUnchecked(FName(*name)))
        {
            problems.Add(FString::Printf("Line %d: missing, invalid or duplicate row name '%s'", line, *name));
            continue;
        }
        uint8* row = AddDefaultRow(FName(*name));
        // Cell 0 is the row name, so cell 2 belongs to columns[1]. A short record leaves its
        // remaining fields at their defaults, and cells beyond the known columns are ignored.
        for (int32 i = 1; i < cells.Num() && i - 1 < columns.Num(); ++i)
        {
            FProperty* property = columns[i - 1];
            if (!property) continue;
            // A cell that does not parse is reported, and the row stays with its other cells.
            if (!property->ImportText(*cells[i], property->ContainerPtrToValuePtr(row)))
            {
                problems.Add(FString::Printf("Line %d: '%s' is not a valid %s for '%s'", line, *cells[i], *property->GetCPPType(), *property->GetName()));
            }
        }
        RunPostSerialize(row, loading);
    }
    for (const FString& problem : problems) UE_LOG(LogDataTable, Warning, "%s: %s", *GetPathName(), *problem);
    return problems;
}

// ---------------------------------------------------------------------------------------------
// UObject

void UDataTable::Serialize(FArchive& ar)
{
    Super::Serialize(ar);
    FString structPath = m_rowStruct ? m_rowStruct->GetPathName() : FString();
    // Saving and loading share this order: struct path, row count, then name and tagged properties
    // per row. The struct comes first because rows cannot be built without it.
    ar << structPath;
    if (ar.IsLoading())
    {
        UScriptStruct* rowStruct = structPath.IsEmpty() ? nullptr : FindObject<UScriptStruct>(nullptr, *structPath);
        if (!structPath.IsEmpty() && !rowStruct)
        {
            UE_LOG(LogDataTable, Warning, "%s: row struct %s not found; rows not read", *GetPathName(), *structPath);
            ar.SetError();
            return;
        }
        // As in LoadFromJson, SetRowStruct alone would keep the old rows when the struct is the
        // same.
        EmptyTable();
        SetRowStruct(rowStruct);
    }

    int32 num = m_rowMap.Num();
    ar << num;
    if (ar.IsSaving())
    {
        for (auto& entry : m_rowMap)
        {
            FName name = entry.Key;
            ar << name;
            // m_rowStruct needs no check: without a struct the map is empty and this loop does not
            // run.
            m_rowStruct->SerializeTaggedProperties(ar, entry.Value);
        }
        return;
    }
    if (ar.IsError() || !ar.CheckLoadedCount(num, 1)) return;
    if (num > 0 && !m_rowOps)
    {
        UE_LOG(LogDataTable, Warning, "%s: %d rows without a row struct; not read", *GetPathName(), num);
        ar.SetError();
        return;
    }
    for (int32 i = 0; i < num; ++i)
    {
        FName name;
        ar << name;
        // Starts from the struct's defaults, so a property with no tag in the archive keeps its
        // default value.
        uint8* row = AllocateRow();
        m_rowStruct->SerializeTaggedProperties(ar, row);
        if (ar.IsError() || name.IsNone())
        {
            // The row is not in the map yet, so nothing else would free it. Rows read before it
            // stay in the table.
            FreeRow(row);
            UE_LOG(LogDataTable, Warning, "%s: row %d could not be read; the rest is dropped", *GetPathName(), i);
            ar.SetError();
            return;
        }
        RunPostSerialize(row, ar);
        // Here the later of two equal names wins, unlike in the text forms, and the earlier block
        // is freed before Add overwrites its pointer.
        if (uint8* existing = FindRowUnchecked(name))
        {
            FreeRow(existing);
        }
        m_rowMap.Add(name, row);
    }
}

void UDataTable::AddReferencedObjects(FReferenceCollector& collector)
{
    Super::AddReferencedObjects(collector);
    if (!m_rowStruct) return;
    collector.AddStableReference(m_rowStruct);
    // Saves walking the whole table when the struct has no field that can refer to an object.
    if (!m_rowStruct->HasObjectReferences()) return;
    FRowReferenceCollector visitor(collector, this);
    // Rows live in raw memory outside the object's own fields, so their references have to be
    // reported one row at a time, with this table as the owner.
    for (auto& entry : m_rowMap) m_rowStruct->VisitReferences(entry.Value, visitor);
}
