/*
 * Turns the two text columns of a loot pool row into typed lists and picks the row's weight for a
 * rarity. After the row is read, PostSerialize forces ParseRow, which runs ParseNeeds and then
 * ParseExcludeConditions; each splits its column at ";" and hands the tokens one by one to a
 * single-token parser. The parsers match names against the two tables below. Parsing rewrites the
 * lists in place, so it must stay on the game thread and must not overlap with code that reads
 * them.
 */
#include "DataTables/QItemPoolTableRow.h"

#include "Core/Platform/TaskGraph.h"
#include "Core/Stats/Stats.h"
#include "RKGameModule.h"

IMPLEMENT_STRUCT(FQItemPoolTableRow, "/Script/RKGame")

DECLARE_STATS_GROUP("QLoot", STATGROUP_QLoot, STATCAT_Advanced);
DECLARE_CYCLE_STAT("LootPool_ParseRow", QSTAT_LootPoolParseRow, STATGROUP_QLoot);

namespace
{
// The need names in the order they are tried, with their types.
struct FNeedName
{
    const char* Name;
    EQItemNeedType Type;
};
const FNeedName GNeedNames[] = {
    {"LowHealth", EQItemNeedType::LowHealth},   {"LowAmmo", EQItemNeedType::LowAmmo},   {"PlayerClass", EQItemNeedType::PlayerClass},
    {"ItemCarried", EQItemNeedType::ItemCarried}, {"Equipped", EQItemNeedType::Equipped}, {"QuestActive", EQItemNeedType::QuestActive},
    {"Theme", EQItemNeedType::Theme},           {"Luck", EQItemNeedType::Luck},
};

// Pairs a property name with its exclusion type; ParseExcludeCondition searches these.
struct FExclusionName
{
    const char* Name;
    EQItemExclusionType Type;
};
// PreviousItem is absent because it is the fallback for a name not found here. Adding an entry
// therefore changes the meaning of rows that used that name for a property of the previous item.
const FExclusionName GExclusionNames[] = {
    {"PlayerClass", EQItemExclusionType::PlayerClass}, {"LevelName", EQItemExclusionType::LevelName},
    {"Demo", EQItemExclusionType::Demo},               {"Theme", EQItemExclusionType::Theme},
    {"ItemCarried", EQItemExclusionType::ItemCarried},
};

// Copies the characters from begin up to but not including end; an end at or before begin gives an
// empty string. begin must not exceed the text's length, or substr throws.
FString Piece(const FString& text, SIZE_T begin, SIZE_T end)
{
    return FString(text.View().substr(begin, end > begin ? end - begin : 0));
}

// The operator of an exclude condition: the first "!=", else "=", else "(", each only after at least one
// character of property name. npos when there is none.
SIZE_T FindOperator(const std::string_view token, EQItemExclusionOperator& outOperator, SIZE_T& outLength)
{
    struct FOp
    {
        std::string_view Text;
        EQItemExclusionOperator Op;
    };
    // The order of this list decides, not the position in the token. "!=" must come before "=": in
    // "PlayerClass!=Speeder" the "=" sits at 12, and taking it first would give the property
    // "PlayerClass!" instead of "PlayerClass", which ends before the "!=" at 11.
    static const FOp ops[] = {{"!=", EQItemExclusionOperator::NotEqual}, {"=", EQItemExclusionOperator::Equal}, {"(", EQItemExclusionOperator::Call}};
    for (const FOp& op : ops)
    {
        const SIZE_T at = token.find(op.Text);
        if (at != std::string_view::npos && at > 0)
        {
            outOperator = op.Op;
            outLength = op.Text.size();
            return at;
        }
    }
    return std::string_view::npos;
}
}

void FQItemPoolTableRow::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_item", &FQItemPoolTableRow::m_item, CPF_Edit);
    c.Property("m_itemRaw", &FQItemPoolTableRow::m_itemRaw, CPF_Edit);
    c.Property("m_spawnWeight", &FQItemPoolTableRow::m_spawnWeight, CPF_Edit);
    c.Property("m_weightUncommon", &FQItemPoolTableRow::m_weightUncommon, CPF_Edit);
    c.Property("m_weightRare", &FQItemPoolTableRow::m_weightRare, CPF_Edit);
    c.Property("m_weightUnique", &FQItemPoolTableRow::m_weightUnique, CPF_Edit);
    c.Property("m_weightLegendary", &FQItemPoolTableRow::m_weightLegendary, CPF_Edit);
    c.Property("m_needUsed", &FQItemPoolTableRow::m_needUsed, CPF_Edit);
    c.Property("m_minLevel", &FQItemPoolTableRow::m_minLevel, CPF_Edit);
    c.Property("m_maxLevel", &FQItemPoolTableRow::m_maxLevel, CPF_Edit);
    c.Property("m_excludeConditions", &FQItemPoolTableRow::m_excludeConditions, CPF_Edit);
}

bool FQItemPoolTableRow::ParseRow(bool force)
{
    SCOPE_CYCLE_COUNTER(QSTAT_LootPoolParseRow);
    if (m_isParsed && !force) return true;
    // tables read their rows on the game thread (the platform's loader completes there too), and the
    // evaluations read the lists unlocked
    check(IsInGameThread());
    m_isParsed = true;
    // Both results are stored before they are combined; calling the parsers inside one && would
    // skip the exclude conditions whenever a need was refused.
    const bool needsOk = ParseNeeds();
    const bool exclusionsOk = ParseExcludeConditions();
    return needsOk && exclusionsOk;
}

void FQItemPoolTableRow::PostSerialize(const FArchive& ar)
{
    (void)ar;
    // Forced, because a row that is read again would otherwise keep the lists of its earlier text.
    ParseRow(true);
}

float FQItemPoolTableRow::GetSpawnWeight(EQLootRarity rarity) const
{
    // A rarity's own column is returned even when it is 0; there is no fallback to m_spawnWeight
    // in that case.
    switch (rarity)
    {
        case QLR_Uncommon: return m_weightUncommon;
        case QLR_Rare: return m_weightRare;
        case QLR_Unique: return m_weightUnique;
        case QLR_Legendary: return m_weightLegendary;
        default: return m_spawnWeight;
    }
}

bool FQItemPoolTableRow::ParseNeeds()
{
    TArray<FString> tokens;
    m_needUsed.ParseIntoArray(tokens, ";", true);
    // Emptied first so that a forced second parse replaces the needs instead of appending them
    // again.
    m_needs.Reset();
    m_needs.Reserve(tokens.Num());
    bool bAllAccepted = true;
    for (const FString& token : tokens)
    {
        FQItemNeed need;
        if (ParseNeed(token.TrimStartAndEnd(), need))
            m_needs.Add(need);
        else
            bAllAccepted = false;
    }
    return bAllAccepted;
}

bool FQItemPoolTableRow::ParseNeed(const FString& token, FQItemNeed& outNeed)
{
    // A blank token or "None" is refused without a warning, yet it still makes ParseNeeds, and so
    // ParseRow, return false.
    if (token.IsEmpty() || token.Equals("None", ESearchCase::IgnoreCase)) return false;

    const std::string_view text = token.View();
    const SIZE_T open = text.find('(');
    // Without a closing parenthesis close stays npos and the whole token is taken as the name, so
    // "Theme(GasStation" matches no need and is refused with a warning.
    const SIZE_T close = open == std::string_view::npos ? std::string_view::npos : text.find(')', open + 1);
    FString name = token;
    outNeed.m_value = NAME_None;
    outNeed.m_modifier = 1.0f;
    if (close != std::string_view::npos)
    {
        // For "Theme(GasStation, 10)" the name is "Theme" and the inner text "GasStation, 10",
        // which gives the value GasStation and the modifier 10.
        name = Piece(token, 0, open).TrimStartAndEnd();
        // the value and the modifier come from inside the parentheses only
        const FString inner = Piece(token, open + 1, close);
        int32 comma = INDEX_NONE;
        if (inner.FindChar(',', comma))
        {
            outNeed.m_value = FName(inner.Left(comma).TrimStartAndEnd());
            // Atof gives 0 for text that is not a number, so "Theme(GasStation, x)" ends with a
            // modifier of 0, not the default 1.
            outNeed.m_modifier = FCString::Atof(*inner.RightChop(comma + 1).TrimStartAndEnd());
        }
        else
        {
            outNeed.m_value = FName(inner.TrimStartAndEnd());
        }
        // Text after the parenthesis costs only a warning; the need itself is still accepted.
        const FString trailing = Piece(token, close + 1, text.size()).TrimStartAndEnd();
        if (!trailing.IsEmpty())
        {
            UE_LOG(LogQLootPool, Warning, "Ignored text after the closing parenthesis of need '%s'", *token);
        }
    }

    // By now the value and modifier are already written, so outNeed is meaningful only when this
    // returns true; ParseNeeds drops it otherwise.
    outNeed.m_needType = IsSupportedNeedName(name);
    if (outNeed.m_needType != EQItemNeedType::None) return true;
    if (!name.Equals("None", ESearchCase::IgnoreCase))
    {
        UE_LOG(LogQLootPool, Warning, "Tried to parse unsupported need name: %s", *name);
    }
    return false;
}

EQItemNeedType FQItemPoolTableRow::IsSupportedNeedName(const FString& word)
{
    for (const FNeedName& known : GNeedNames)
        if (word.Equals(known.Name, ESearchCase::IgnoreCase)) return known.Type;
    return EQItemNeedType::None;
}

bool FQItemPoolTableRow::ParseExcludeConditions()
{
    // a row without conditions has none, whatever an earlier parse left
    if (m_excludeConditions.IsEmpty() || m_excludeConditions.Equals("Empty", ESearchCase::IgnoreCase))
    {
        m_exclusions.Empty();
        return true;
    }
    TArray<FString> tokens;
    m_excludeConditions.ParseIntoArray(tokens, ";", true);
    m_exclusions.Empty(tokens.Num());
    bool bAllAccepted = true;
    for (const FString& token : tokens)
    {
        // "Empty" in a list stands for no condition, as it does for the whole column
        if (token.TrimStartAndEnd().Equals("Empty", ESearchCase::IgnoreCase)) continue;
        FQItemExclusion exclusion;
        // The token is passed untrimmed so that m_condition keeps it as written; the parser trims
        // the property and the value separately.
        if (ParseExcludeCondition(token, exclusion))
            m_exclusions.Add(exclusion);
        else
            bAllAccepted = false;
    }
    return bAllAccepted;
}

bool FQItemPoolTableRow::ParseExcludeCondition(const FString& token, FQItemExclusion& outExclusion)
{
    EQItemExclusionOperator op = EQItemExclusionOperator::None;
    SIZE_T opLength = 0;
    const SIZE_T at = FindOperator(token.View(), op, opLength);
    if (at == std::string_view::npos)
    {
        UE_LOG(LogQLootPool, Warning, "Unknown operator while parsing exclude conditions for '%s'", *token);
        return false;
    }

    const FName propertyName(Piece(token, 0, at).TrimStartAndEnd());
    // In "ItemCarried(Pistol)" the "(" is at 11, so the property is characters 0 to 10 and the
    // value starts at 12 as "Pistol)"; the step below removes the parenthesis.
    FString valueText = Piece(token, at + opLength, token.Len()).TrimStartAndEnd();
    // Only the call form loses a closing parenthesis; after "=" or "!=" it stays part of the
    // value. A call without one is accepted too.
    if (op == EQItemExclusionOperator::Call && valueText.EndsWith(")", ESearchCase::CaseSensitive))
    {
        valueText = valueText.LeftChop(1).TrimStartAndEnd();
    }
    // A token such as " =Speeder" gets this far because FindOperator counts the leading blank as a
    // character of the name.
    if (propertyName.IsNone())
    {
        UE_LOG(LogQLootPool, Warning, "Empty property name while parsing exclude conditions");
        return false;
    }
    if (valueText.IsEmpty())
    {
        UE_LOG(LogQLootPool, Warning, "Empty value while parsing exclude conditions");
        return false;
    }

    // Assumes a property of the previous item until a known name matches: "Rarity=Rare" keeps
    // PreviousItem with Rarity as the key, while "Theme=GasStation" becomes Theme and the key is
    // cleared.
    outExclusion.m_exclusionType = EQItemExclusionType::PreviousItem;
    outExclusion.m_previousItemName = propertyName;
    for (const FExclusionName& known : GExclusionNames)
    {
        // Names compare without regard to case, so "playerclass" matches as well.
        if (propertyName == FName(known.Name))
        {
            outExclusion.m_exclusionType = known.Type;
            outExclusion.m_previousItemName = NAME_None;
            break;
        }
    }
    outExclusion.m_operator = op;
    outExclusion.m_value = FName(valueText);
    outExclusion.m_condition = token;
    return true;
}
