/*
 * Turns the text columns of a challenge row into typed values. The row stores lists as
 * comma-separated strings, and each getter parses its column afresh on every call, caching
 * nothing. The list getters share SplitList, and enumerator names are looked up through
 * reflection, so renaming an enumerator breaks the rows that use it. m_param1 can be read as
 * weapon types, an enemy type or a number; the caller picks the reading, as nothing here checks it
 * against m_type.
 */
#include "DataTables/QChallengesDataTableRow.h"

#include "RKGameModule.h"

IMPLEMENT_STRUCT(FQChallengesDataTableRow, "/Script/RKGame")

namespace
{
// The pieces of a list column: split at ",", empty pieces dropped, then trimmed.
TArray<FString> SplitList(const FString& text)
{
    TArray<FString> pieces;
    text.ParseIntoArray(pieces, ",", true);
    // Trimming comes after empty pieces are dropped, so "a, ,b" still yields three pieces, the
    // middle one empty.
    for (FString& piece : pieces) piece = piece.TrimStartAndEnd();
    return pieces;
}

// An optional sign, then digits with at most one ".".
bool IsNumericPiece(const FString& piece) { return !piece.IsEmpty() && piece.IsNumeric(); }

// The value of an enumerator named in full, or INDEX_NONE; the enumeration's MAX entry is no enumerator.
int64 FindEnumerator(const UEnum* e, const FString& name)
{
    if (!e || name.IsEmpty()) return INDEX_NONE;
    // The lookup gives a position in the enumeration, which is turned into the enumerator's value
    // only at the end.
    const int32 index = e->GetIndexByNameString(name);
    if (index == INDEX_NONE) return INDEX_NONE;
    // Both tests are needed: QWT_SpecialWeapon is the last registered weapon type, yet it is
    // accepted because its name does not end in _MAX.
    if (index == e->NumEnums() - 1 && e->GetNameStringByIndex(index).EndsWith("_MAX")) return INDEX_NONE;
    return e->GetValueByIndex(index);
}

// Replaces the contents of `out`, keeping order and duplicates. Unknown names are logged and
// skipped: "QWT_Pistol, Foo, QWT_Kick" gives the values 1 and 8 and one warning. The format must
// take exactly one string, the piece.
template <typename TEnum>
void ParseEnumList(const FString& text, TArray<TEnum>& out, const char* warningFormat)
{
    const TArray<FString> pieces = SplitList(text);
    out.Reset();
    out.Reserve(pieces.Num());
    const UEnum* e = TEnumRegistration<TEnum>::Get();
    for (const FString& piece : pieces)
    {
        const int64 value = FindEnumerator(e, piece);
        if (value == INDEX_NONE)
        {
            UE_LOG(LogQChallenges, Warning, warningFormat, *piece);
            continue;
        }
        out.Add(static_cast<TEnum>(value));
    }
}
}

// Declared outside the anonymous namespace, unlike the other helpers, so it can be linked from
// other files.
void QParseCommaSeparatedNames(const FString& text, TArray<FName>& outNames)
{
    const TArray<FString> pieces = SplitList(text);
    outNames.Reset();
    outNames.Reserve(pieces.Num());
    for (const FString& piece : pieces) outNames.Add(FName(piece));
}

void FQChallengesDataTableRow::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_type", &FQChallengesDataTableRow::m_type, CPF_Edit);
    c.Property("m_name", &FQChallengesDataTableRow::m_name, CPF_Edit);
    c.Property("m_group", &FQChallengesDataTableRow::m_group, CPF_Edit);
    c.Property("m_details", &FQChallengesDataTableRow::m_details, CPF_Edit);
    c.Property("m_texture", &FQChallengesDataTableRow::m_texture, CPF_Edit);
    c.Property("m_levelAmounts", &FQChallengesDataTableRow::m_levelAmounts, CPF_Edit);
    c.Property("m_rewardsPackageIds", &FQChallengesDataTableRow::m_rewardsPackageIds, CPF_Edit);
    c.Property("m_statBoosts", &FQChallengesDataTableRow::m_statBoosts, CPF_Edit);
    c.Property("m_param1", &FQChallengesDataTableRow::m_param1, CPF_Edit);
    c.Property("m_param2", &FQChallengesDataTableRow::m_param2, CPF_Edit);
}

// Pieces that are not numbers are dropped without a warning and the later ones move up: "10,x,50"
// gives 10 and 50, with 50 at index 1.
void FQChallengesDataTableRow::GetLevelAmounts(TArray<int32>& outAmounts) const
{
    const TArray<FString> pieces = SplitList(m_levelAmounts);
    outAmounts.Reset();
    outAmounts.Reserve(pieces.Num());
    for (const FString& piece : pieces)
    {
        // Atoi stops at the decimal point, so "2.5" passes the numeric test and is stored as 2.
        if (IsNumericPiece(piece)) outAmounts.Add(FCString::Atoi(*piece));
    }
}

// Filters like GetLevelAmounts but keeps fractions: "0.5,1" gives 0.5 and 1.0.
void FQChallengesDataTableRow::GetStatBoosts(TArray<float>& outBoosts) const
{
    const TArray<FString> pieces = SplitList(m_statBoosts);
    outBoosts.Reset();
    outBoosts.Reserve(pieces.Num());
    for (const FString& piece : pieces)
    {
        if (IsNumericPiece(piece)) outBoosts.Add(static_cast<float>(FCString::Atod(*piece)));
    }
}

void FQChallengesDataTableRow::GetRewardsPackageIds(TArray<FName>& outIds) const { QParseCommaSeparatedNames(m_rewardsPackageIds, outIds); }

void FQChallengesDataTableRow::GetParam1AsWeaponTypes(TArray<QE_WeaponType>& outTypes) const
{
    ParseEnumList(m_param1, outTypes, "Cannot retrieve WeaponType from challenges data table entry. WeaponType: %s.");
}

void FQChallengesDataTableRow::GetParam2AsCharacterAttributes(TArray<QE_CharacterAttribute>& outAttributes) const
{
    ParseEnumList(m_param2, outAttributes, "Cannot retrieve CharacterAttribute from challenges data table entry. CharAttribute: %s.");
}

// Reads a single name, not a list, so text with a comma in it matches no enumerator.
void FQChallengesDataTableRow::GetParam1AsEnemyType(QE_EnemyType& outType) const
{
    const FString value = m_param1.TrimStartAndEnd();
    // Set before any return, so the caller gets QET_Invalid for a blank or unknown name. Only the
    // unknown name is logged.
    outType = QET_Invalid;
    if (value.IsEmpty()) return;
    const int64 found = FindEnumerator(TEnumRegistration<QE_EnemyType>::Get(), value);
    if (found == INDEX_NONE)
    {
        UE_LOG(LogQChallenges, Warning, "Cannot retrieve EnemyType from challenges data table entry. EnemyType: %s.", *m_param1);
        return;
    }
    outType = static_cast<QE_EnemyType>(found);
}

// Leaves outValue untouched when the column is blank or not a number, so the caller must set its
// default beforehand.
void FQChallengesDataTableRow::GetParam1AsInt(int32& outValue) const
{
    const FString value = m_param1.TrimStartAndEnd();
    if (IsNumericPiece(value)) outValue = FCString::Atoi(*value);
}
