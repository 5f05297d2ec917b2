/*
 * Decides which entries a query takes and prints a kill entry as text. Evaluate judges one entry,
 * and its Stop answer relies on the walk going from newest to oldest. GetBoundaries gives a lower
 * time bound for a whole clause tree, with 0 meaning no bound. CombineAnd builds such a tree from
 * a list of optional clauses.
 */
#include "Statistics/QStatisticsQuery.h"

#include "Core/Misc/DateTime.h"
#include "Engine/World.h"
#include "GameFramework/DamageType.h"
#include "PlayerController/QPlayerController.h"
#include "Statistics/QStatistics.h"

EQStatisticsQueryResult QStatisticsQueryWhereContext::Evaluate(const FQStatisticsEntry* entry) const
{
    if (!entry || !entry->m_contextItems.IsValidIndex(m_position)) return EQStatisticsQueryResult::Skip;
    const uint16 id = entry->m_contextItems[m_position].m_idx;
    // One wanted id is enough, so an empty list matches nothing. None is passed over, or a None in
    // the list would match entries whose object had no id.
    for (const uint16 wanted : m_contextIds)
        if (wanted != FQStatisticsContextItem::None && wanted == id) return EQStatisticsQueryResult::Match;
    return EQStatisticsQueryResult::Skip;
}

EQStatisticsQueryResult QStatisticsQueryWhereLocation::Evaluate(const FQStatisticsEntry* entry) const
{
    if (!entry) return EQStatisticsQueryResult::Skip;
    // Comparing squares avoids a root: radius 5 is held as 25, so an entry exactly 5 away still
    // matches.
    return FVector::DistSquared(entry->m_location, m_location) > m_radiusSquared ? EQStatisticsQueryResult::Skip : EQStatisticsQueryResult::Match;
}

EQStatisticsQueryResult QStatisticsQueryWhereLogic::Evaluate(const FQStatisticsEntry* entry) const
{
    if (!entry || !m_left || !m_right) return EQStatisticsQueryResult::Skip;
    if (m_logicalType == And)
    {
        const EQStatisticsQueryResult left = m_left->Evaluate(entry);
        // A left Skip hides a Stop on the right; that only lengthens the walk, since the entry
        // fails either way.
        return left != EQStatisticsQueryResult::Match ? left : m_right->Evaluate(entry);
    }
    if (m_logicalType == Or)
    {
        const EQStatisticsQueryResult left = m_left->Evaluate(entry);
        return left != EQStatisticsQueryResult::Skip ? left : m_right->Evaluate(entry);
    }
    return EQStatisticsQueryResult::Skip;
}

void QStatisticsQueryWhereLogic::GetBoundaries(int64& r_time) const
{
    int64 left = 0;
    int64 right = 0;
    if (m_left) m_left->GetBoundaries(left);
    if (m_right) m_right->GetBoundaries(right);
    if (m_logicalType == And)
        r_time = FMath::Max(left, right);
    else if (m_logicalType == Or)
        r_time = FMath::Min(left, right);
    else
        ensureMsgf(false, "QStatisticsQueryWhereLogic::GetBoundaries. Unknown logical type.");
}

EQStatisticsQueryResult QStatisticsQueryWhereTime::Evaluate(const FQStatisticsEntry* entry) const
{
    if (!entry) return EQStatisticsQueryResult::Skip;
    const int64 e = entry->m_timeCreated;
    switch (m_timeType)
    {
    case Before: return e >= m_time ? EQStatisticsQueryResult::Skip : EQStatisticsQueryResult::Match;
    // With m_time 100, an entry at 120 matches and one at 100 stops the walk, as those after it
    // are no newer.
    case After: return e > m_time ? EQStatisticsQueryResult::Match : EQStatisticsQueryResult::Stop;
    // With m_time 100, 120 is skipped because older entries may still hit, 100 matches and 90
    // stops.
    case At: return e == m_time ? EQStatisticsQueryResult::Match : (e > m_time ? EQStatisticsQueryResult::Skip : EQStatisticsQueryResult::Stop);
    default: return EQStatisticsQueryResult::Skip;
    }
}

void QStatisticsQueryWhereTime::GetBoundaries(int64& r_time) const
{
    switch (m_timeType)
    {
    case Before: r_time = 0; break;
    case After:
    // For After the bound is one tick loose, as m_time itself does not match; Evaluate makes the
    // exact decision.
    case At: r_time = m_time; break;
    default: ensureMsgf(false, "QStatisticsQueryWhereTime::GetBoundaries. Unknown time type."); break;
    }
}

const QStatisticsQueryWhere* QStatisticsQuery::CombineAnd(const QStatisticsQueryWhere* const* clauses, int32 count, std::deque<QStatisticsQueryWhereLogic>& r_storage)
{
    // a deque keeps the addresses of the clauses it holds as it grows
    const QStatisticsQueryWhere* current = nullptr;
    // Going backwards keeps the list order in evaluation: A, null, C, D becomes A AND (C AND D),
    // so A is asked first. A single clause is returned as it is, without using r_storage.
    for (int32 i = count - 1; i >= 0; --i)
    {
        const QStatisticsQueryWhere* clause = clauses ? clauses[i] : nullptr;
        if (!clause) continue;
        if (!current)
            current = clause;
        else
            current = &r_storage.emplace_back(QStatisticsQueryWhereLogic::And, clause, current);
    }
    return current;
}

void QStatisticsKillResult::ToString(FString& r_out, const UWorld* world) const
{
    const auto nameAt = [this](int32 position, bool damageTypeOnly) -> FString {
        if (!m_entry || !m_entry->m_contextItems.IsValidIndex(position)) return "None";
        const UObject* object = QGetContextObjectById(m_entry->m_contextItems[position].m_idx);
        if (damageTypeOnly)
        {
            // The damage-type position must resolve to a class derived from UDamageType; another
            // object there reads "None" instead of passing for a damage type.
            const UClass* cls = Cast<UClass>(object);
            if (!cls || !cls->IsChildOf(UDamageType::StaticClass())) return "None";
        }
        return object ? object->GetName() : FString("None");
    };
    FString player = "None";
    if (m_entry && m_entry->m_contextItems.IsValidIndex(0))
        if (const AQPlayerController* controller = QGetPlayerControllerById(m_entry->m_contextItems[0].m_idx, world)) player = controller->GetName();
    // Without an entry the line still prints, with class 0, damage -1 and an empty time.
    const int32 ctxValue = m_entry ? m_entry->m_ctxValue : 0;
    const int32 amount = m_entry ? m_entry->m_amount : -1;
    const FString time = m_entry ? FDateTime(m_entry->m_timeCreated).ToString() : FString();
    // The causer (position 3) is printed before the damage type (position 2), unlike their stored
    // order. The temporary strings from nameAt last until the whole statement ends, so their
    // character pointers stay valid during Printf.
    r_out = FString::Printf("Kill: %s (%d)    Killed=%s   Causer=%s   Type=%s   Damage= %d   Time=%s", *player, ctxValue, *nameAt(1, false), *nameAt(3, false), *nameAt(2, true),
                            amount, *time);
}
