// Statistics queries: a small tree of where-clauses over the entries of one event type (which object
// stands at which position, how near a point, how recent, AND and OR), walked newest first, and the
// result views of what matched. The caller owns the clauses for the length of the query.
#pragma once

#include "Core/CoreMinimal.h"
#include "Statistics/QStatisticsTypes.h"

#include <deque>

enum class EQStatisticsQueryResult : uint8
{
    Match = 0,
    Skip = 1,
    Stop = 2,  // neither this entry nor any older one of its database can match
};

class QStatisticsQueryWhere
{
public:
    virtual ~QStatisticsQueryWhere() = default;
    virtual EQStatisticsQueryResult Evaluate(const FQStatisticsEntry* entry) const = 0;
    // The earliest creation time an entry may have and still match; left as it is by default.
    virtual void GetBoundaries(int64& r_time) const {}
};

class QStatisticsQueryWhereContext : public QStatisticsQueryWhere
{
public:
    QStatisticsQueryWhereContext() = default;
    QStatisticsQueryWhereContext(uint8 position, TArray<uint16> ids) : m_contextIds(std::move(ids)), m_position(position) {}
    EQStatisticsQueryResult Evaluate(const FQStatisticsEntry* entry) const override;

    TArray<uint16> m_contextIds;  // 0xFFFF ids never match
    uint8 m_position = 0;
};

class QStatisticsQueryWhereLocation : public QStatisticsQueryWhere
{
public:
    QStatisticsQueryWhereLocation() = default;
    QStatisticsQueryWhereLocation(const FVector& location, float radius) : m_location(location), m_radiusSquared(radius * radius) {}
    EQStatisticsQueryResult Evaluate(const FQStatisticsEntry* entry) const override;

    FVector m_location = FVector::ZeroVector;
    float m_radiusSquared = 0.0f;  // the rim counts
};

class QStatisticsQueryWhereLogic : public QStatisticsQueryWhere
{
public:
    static constexpr int32 And = 0;
    static constexpr int32 Or = 1;

    QStatisticsQueryWhereLogic() = default;
    QStatisticsQueryWhereLogic(int32 type, const QStatisticsQueryWhere* left, const QStatisticsQueryWhere* right) : m_logicalType(type), m_left(left), m_right(right) {}
    EQStatisticsQueryResult Evaluate(const FQStatisticsEntry* entry) const override;
    void GetBoundaries(int64& r_time) const override;

    int32 m_logicalType = And;
    const QStatisticsQueryWhere* m_left = nullptr;
    const QStatisticsQueryWhere* m_right = nullptr;
};

class QStatisticsQueryWhereTime : public QStatisticsQueryWhere
{
public:
    static constexpr int32 Before = 0;
    static constexpr int32 After = 1;
    static constexpr int32 At = 2;

    QStatisticsQueryWhereTime() = default;
    QStatisticsQueryWhereTime(int32 type, int64 time) : m_timeType(type), m_time(time) {}
    EQStatisticsQueryResult Evaluate(const FQStatisticsEntry* entry) const override;
    void GetBoundaries(int64& r_time) const override;

    int32 m_timeType = After;
    int64 m_time = 0;  // UTC ticks
};

struct QStatisticsQuery
{
    const QStatisticsQueryWhere* m_where = nullptr;  // none: every entry of the type
    EQStatisticsEventType m_eventType = EQStatisticsEventType::MAX;
    int32 m_maxResults = -1;  // -1: no limit

    // The AND of the present clauses of the list (none without any). New clauses live in r_storage,
    // which must outlive the query.
    static const QStatisticsQueryWhere* CombineAnd(const QStatisticsQueryWhere* const* clauses, int32 count, std::deque<QStatisticsQueryWhereLogic>& r_storage);
};

// A view of one stored entry; valid until the next entry of its type is added.
class QStatisticsResult
{
public:
    QStatisticsResult() = default;
    explicit QStatisticsResult(const FQStatisticsEntry* entry) : m_entry(entry) {}
    virtual ~QStatisticsResult() = default;
    virtual void ToString(FString& r_out) const {}
    const FQStatisticsEntry* GetEntry() const { return m_entry; }

protected:
    const FQStatisticsEntry* m_entry = nullptr;
};

class QStatisticsKillResult : public QStatisticsResult
{
public:
    using QStatisticsResult::QStatisticsResult;
    // "Kill: <player> (<class>)    Killed=<pawn class>   Causer=...   Type=...   Damage= <n>   Time=<date>";
    // names that cannot be resolved read "None". world: whose local players the player is looked for.
    void ToString(FString& r_out) const override { ToString(r_out, nullptr); }
    void ToString(FString& r_out, const class UWorld* world) const;
};
