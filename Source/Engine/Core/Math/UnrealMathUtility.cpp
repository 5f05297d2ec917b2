/*
 * Implements the out-of-line half of FMath: guarded float conversion, frame-stepped interpolation,
 * range and angle mapping, line, box, sphere and plane queries, and random draws. Apart from the
 * random section, the functions work only on their arguments, and variants usually forward to one
 * main routine. The random section keeps two process-wide atomic states: Rand and everything built
 * on it (FRand, RandRange, VRand, the cones, box points) advance one, SRand advances the other.
 * Seeding or drawing anywhere therefore shifts the sequence seen by later callers on every thread.
 */
#include "Core/Math/UnrealMathUtility.h"

#include "Core/Math/Box.h"
#include "Core/Math/ConeSampling.h"
#include "Core/Math/Plane.h"
#include "Core/Math/Quat.h"
#include "Core/Math/Rotator.h"
#include "Core/Math/Sphere.h"
#include "Core/Math/Vector.h"
#include "Core/Math/Vector2D.h"

#include <atomic>
#include <bit>

DEFINE_LOG_CATEGORY(LogMath);

// ---------------------------------------------------------------------------------------------
// rounding

int32 FMath::TruncToInt(float F)
{
    // NaN is the only value unequal to itself. It has to be caught first: both range checks below
    // are false for it, and casting it to int32 is undefined behaviour.
    if (F != F) return 0;
    // 2147483648 is 2^31, which a float holds exactly, while MAX_int32 would round up to it. Hence
    // >= here, but a strict < below, since -2^31 is itself a valid int32.
    if (F >= 2147483648.f) return MAX_int32;
    if (F < -2147483648.f) return MIN_int32;
    return static_cast<int32>(F);
}

float FMath::Fmod(float X, float Y)
{
    if (FMath::Abs(Y) <= SMALL_NUMBER)
    {
        UE_LOG(LogMath, Warning, "FMath::Fmod(X=%f, Y=%f): Y is nearly zero; returning 0", X, Y);
        return 0.f;
    }
    // Truncation toward zero gives the remainder the sign of X: for Fmod(-7, 3) the quotient is
    // -2, the whole part -6 and the result -1.
    const float quotient = TruncToFloat(X / Y);
    float intPortion = Y * quotient;
    // Rounding can push the whole part past X (Fmod(55.8, 9.3) would come out a tiny negative).
    if (FMath::Abs(intPortion) > FMath::Abs(X)) intPortion = X;
    return X - intPortion;
}

float FMath::GridSnap(float Location, float Grid)
{
    if (Grid == 0.f) return Location;
    // Adding half a cell before flooring turns floor into round-to-nearest, with halves going up
    // for a positive Grid. With Grid 10, 14 gives 10, 15 gives 20 and -15 gives -10.
    return FloorToFloat((Location + 0.5f * Grid) / Grid) * Grid;
}

// ---------------------------------------------------------------------------------------------
// interpolation

FRotator FMath::Lerp(const FRotator& A, const FRotator& B, float Alpha) { return A + (B - A).GetNormalized() * Alpha; }

FQuat FMath::Lerp(const FQuat& A, const FQuat& B, float Alpha) { return FQuat::Slerp(A, B, Alpha); }

float FMath::SmoothStep(float A, float B, float X)
{
    // These two checks also cover A == B: every ordinary X is then either below A or at least B,
    // so the division by B - A is never reached with zero.
    if (X < A) return 0.0f;
    if (X >= B) return 1.0f;
    const float fraction = (X - A) / (B - A);
    // With A 0, B 10 and X 2.5 the fraction is 0.25 and the result 0.0625 * 2.5 = 0.15625. The
    // slope is zero at both ends, so the curve joins the flat parts without a kink.
    return fraction * fraction * (3.0f - 2.0f * fraction);
}

float FMath::FInterpTo(float Current, float Target, float DeltaTime, float InterpSpeed)
{
    if (InterpSpeed <= 0.f) return Target;
    const float dist = Target - Current;
    // Close enough: snap, so callers see the target exactly.
    if (Square(dist) < SMALL_NUMBER) return Target;
    // The clamp to 1 keeps a long frame from overshooting. From 0 to 10 with DeltaTime 0.1 and
    // speed 5, each call covers half of what is left: 5, then 7.5, and so on until the snap above,
    // at a distance under 0.0001.
    const float deltaMove = dist * Clamp(DeltaTime * InterpSpeed, 0.f, 1.f);
    return Current + deltaMove;
}

float FMath::FInterpConstantTo(float Current, float Target, float DeltaTime, float InterpSpeed)
{
    // Unlike FInterpTo there is no jump for a speed of 0: the step is then 0 and Current stays
    // put, unless it is already within the snap distance.
    const float dist = Target - Current;
    if (Square(dist) < SMALL_NUMBER) return Target;
    const float step = InterpSpeed * DeltaTime;
    return Current + Clamp(dist, -step, step);
}

FVector FMath::VInterpTo(const FVector& Current, const FVector& Target, float DeltaTime, float InterpSpeed)
{
    if (InterpSpeed <= 0.f) return Target;
    const FVector dist = Target - Current;
    // The tolerance applies to the squared length, so the snap happens within 0.01 units, a wider
    // margin than the float version's.
    if (dist.SizeSquared() < KINDA_SMALL_NUMBER) return Target;
    const FVector deltaMove = dist * Clamp(DeltaTime * InterpSpeed, 0.f, 1.f);
    return Current + deltaMove;
}

FVector FMath::VInterpConstantTo(const FVector& Current, const FVector& Target, float DeltaTime, float InterpSpeed)
{
    const FVector delta = Target - Current;
    const float deltaM = delta.Size();
    const float maxStep = InterpSpeed * DeltaTime;
    // The limit applies to the length of the move, not to each component, so diagonal moves are no
    // faster. A delta of (3, 4, 0) with a step of 2 moves by (1.2, 1.6, 0).
    if (deltaM > maxStep)
    {
        // Inside this branch deltaM > maxStep > 0, so the division is never by zero. A step of
        // zero or less holds Current.
        if (maxStep > 0.f)
        {
            const FVector deltaN = delta / deltaM;
            return Current + deltaN * maxStep;
        }
        return Current;
    }
    return Target;
}

FVector2D FMath::Vector2DInterpTo(const FVector2D& Current, const FVector2D& Target, float DeltaTime, float InterpSpeed)
{
    if (InterpSpeed <= 0.f) return Target;
    const FVector2D dist = Target - Current;
    if (dist.SizeSquared() < KINDA_SMALL_NUMBER) return Target;
    const FVector2D deltaMove = dist * Clamp(DeltaTime * InterpSpeed, 0.f, 1.f);
    return Current + deltaMove;
}

// Follows the same steps as VInterpConstantTo: direction times the permitted length, and exactly
// Target once it is within reach.
FVector2D FMath::Vector2DInterpConstantTo(const FVector2D& Current, const FVector2D& Target, float DeltaTime, float InterpSpeed)
{
    const FVector2D delta = Target - Current;
    const float deltaM = delta.Size();
    const float maxStep = InterpSpeed * DeltaTime;
    if (deltaM > maxStep)
    {
        if (maxStep > 0.f)
        {
            const FVector2D deltaN = delta / deltaM;
            return Current + deltaN * maxStep;
        }
        return Current;
    }
    return Target;
}

FRotator FMath::RInterpTo(const FRotator& Current, const FRotator& Target, float DeltaTime, float InterpSpeed)
{
    // No time passed: this frame's value is already final.
    if (DeltaTime == 0.f || Current == Target) return Current;
    if (InterpSpeed <= 0.f) return Target;
    const float deltaInterpSpeed = InterpSpeed * DeltaTime;
    // Normalizing the difference picks the short way round: from yaw 170 to -170 the raw -340
    // becomes 20.
    const FRotator delta = (Target - Current).GetNormalized();
    if (delta.IsNearlyZero()) return Target;
    const FRotator deltaMove = delta * Clamp(deltaInterpSpeed, 0.f, 1.f);
    return (Current + deltaMove).GetNormalized();
}

FRotator FMath::RInterpConstantTo(const FRotator& Current, const FRotator& Target, float DeltaTime, float InterpSpeed)
{
    if (DeltaTime == 0.f || Current == Target) return Current;
    // Zero or negative speed jumps to the target here, whereas the constant-speed float and vector
    // versions stay at Current for a speed of 0.
    if (InterpSpeed <= 0.f) return Target;
    const float deltaInterpSpeed = InterpSpeed * DeltaTime;
    const FRotator deltaMove = (Target - Current).GetNormalized();
    FRotator result = Current;
    // Each axis is limited on its own, so an axis with less to turn arrives earlier than the
    // others. Yaw 170 heading for -170 with a step of 5 goes to 175.
    result.Pitch += Clamp(deltaMove.Pitch, -deltaInterpSpeed, deltaInterpSpeed);
    result.Yaw += Clamp(deltaMove.Yaw, -deltaInterpSpeed, deltaInterpSpeed);
    result.Roll += Clamp(deltaMove.Roll, -deltaInterpSpeed, deltaInterpSpeed);
    return result.GetNormalized();
}

FQuat FMath::QInterpTo(const FQuat& Current, const FQuat& Target, float DeltaTime, float InterpSpeed)
{
    if (InterpSpeed <= 0.f) return Target;
    if (Current.Equals(Target)) return Target;
    // The clamped product is the slerp fraction, so this eases out like FInterpTo instead of
    // turning at a constant rate.
    return FQuat::Slerp(Current, Target, Clamp(InterpSpeed * DeltaTime, 0.f, 1.f));
}

// ---------------------------------------------------------------------------------------------
// ranges

float FMath::GetRangePct(float MinValue, float MaxValue, float Value)
{
    // The result is not clamped: 25 in the range 10..20 gives 1.5. Descending ranges work too, as
    // both differences change sign: 2 in 10..0 gives 0.8.
    return (MinValue != MaxValue) ? (Value - MinValue) / (MaxValue - MinValue) : MinValue;
}

float FMath::GetRangePct(const FVector2D& Range, float Value) { return GetRangePct(Range.X, Range.Y, Value); }

float FMath::GetRangeValue(const FVector2D& Range, float Pct) { return Lerp<float>(Range.X, Range.Y, Pct); }

float FMath::GetMappedRangeValueClamped(const FVector2D& InputRange, const FVector2D& OutputRange, float Value)
{
    // Clamping the fraction rather than the output lets OutputRange descend. Input 0..100, output
    // 1..0 and Value 150 give 1.5, clamped to 1, hence 0.
    const float clampedPct = Clamp<float>(GetRangePct(InputRange, Value), 0.f, 1.f);
    return GetRangeValue(OutputRange, clampedPct);
}

float FMath::GetMappedRangeValueUnclamped(const FVector2D& InputRange, const FVector2D& OutputRange, float Value)
{
    // Values outside the input range extrapolate: 12 with input 0..10 and output 0..100 gives 120.
    return GetRangeValue(OutputRange, GetRangePct(InputRange, Value));
}

// ---------------------------------------------------------------------------------------------
// angles

float FMath::FindDeltaAngleDegrees(float A1, float A2)
{
    // From 350 to 10 the raw -340 folds to 20. A single fold is enough only while the inputs
    // differ by at most 540 degrees; 0 to 900 still gives 540, so unwind far-out angles first.
    // Exactly 180 or -180 keeps its sign.
    float delta = A2 - A1;
    if (delta > 180.0f)
        delta = delta - 360.0f;
    else if (delta < -180.0f)
        delta = delta + 360.0f;
    return delta;
}

float FMath::FindDeltaAngleRadians(float A1, float A2)
{
    float delta = A2 - A1;
    if (delta > PI)
        delta = delta - (PI * 2.0f);
    else if (delta < -PI)
        delta = delta + (PI * 2.0f);
    return delta;
}

namespace
{
float Unwind(float A, float halfTurn)
{
    // Subtracting a turn from infinity leaves infinity, so the loops below would never end.
    // Infinities and NaN go back unchanged.
    if (!FMath::IsFinite(A)) return A;
    // The fmod step is needed for more than speed: near 1e10 neighbouring floats are 1024 apart,
    // so subtracting 360 would change nothing and the loop would hang. In degrees it starts beyond
    // 2880: 3000 becomes 120 at once.
    const float fullTurn = halfTurn * 2.f;
    // Far out values first lose whole turns exactly, so the loops below stay short.
    if (FMath::Abs(A) > fullTurn * 8.f) A = std::fmod(A, fullTurn);
    while (A > halfTurn) A -= fullTurn;
    while (A < -halfTurn) A += fullTurn;
    return A;
}
}

float FMath::UnwindDegrees(float A) { return Unwind(A, 180.f); }

float FMath::UnwindRadians(float A) { return Unwind(A, PI); }

float FMath::ClampAngle(float AngleDegrees, float MinAngleDegrees, float MaxAngleDegrees)
{
    // Working from the arc's centre and half width lets it cross the 0/360 seam. For 350..10 the
    // half width is 10 and the centre 0, so 30 clamps to 10 while 355 is 5 below the centre and
    // comes back as -5.
    const float maxDelta = FRotator::ClampAxis(MaxAngleDegrees - MinAngleDegrees) * 0.5f;  // 0..180
    const float rangeCenter = FRotator::ClampAxis(MinAngleDegrees + maxDelta);             // 0..360
    const float deltaFromCenter = FRotator::NormalizeAxis(AngleDegrees - rangeCenter);     // -180..180

    if (deltaFromCenter > maxDelta) return FRotator::NormalizeAxis(rangeCenter + maxDelta);
    if (deltaFromCenter < -maxDelta) return FRotator::NormalizeAxis(rangeCenter - maxDelta);
    return FRotator::NormalizeAxis(AngleDegrees);
}

// ---------------------------------------------------------------------------------------------
// geometry

bool FMath::LineBoxIntersection(const FBox& Box, const FVector& Start, const FVector& End, const FVector& Direction)
{
    // Callers testing one segment against many boxes can compute the reciprocal once and call the
    // overload below directly.
    return LineBoxIntersection(Box, Start, End, Direction, Direction.Reciprocal());
}

bool FMath::LineBoxIntersection(const FBox& Box, const FVector& Start, const FVector& End, const FVector& Direction,
                                const FVector& OneOverDirection)
{
    // Slab test: for each axis on which the start is outside, the time the segment reaches that
    // face; the latest of them is where it can enter the box.
    FVector time;
    bool bStartIsOutside = false;
    for (int32 axis = 0; axis < 3; ++axis)
    {
        if (Start[axis] < Box.Min[axis])
        {
            bStartIsOutside = true;
            // Besides rejecting early, this protects the next line: if Direction is 0 on this
            // axis, End equals Start and lies outside as well, so the infinite or substituted
            // reciprocal is never used.
            if (End[axis] < Box.Min[axis]) return false;
            time[axis] = (Box.Min[axis] - Start[axis]) * OneOverDirection[axis];
        }
        else if (Start[axis] > Box.Max[axis])
        {
            bStartIsOutside = true;
            if (End[axis] > Box.Max[axis]) return false;
            time[axis] = (Box.Max[axis] - Start[axis]) * OneOverDirection[axis];
        }
        else
        {
            time[axis] = 0.0f;
        }
    }
    if (!bStartIsOutside) return true;

    const float maxTime = Max3(time.X, time.Y, time.Z);
    if (maxTime < 0.0f || maxTime > 1.0f) return false;
    // Reaching the last slab is not enough; the point must also lie within the other faces. For a
    // box of -1..1, the segment (-3, 0, 0) to (1, 4, 0) meets the X face at time 0.5, but at (-1,
    // 2, 0), so it misses.
    const FVector hit = Start + Direction * maxTime;
    // Slack for rounding in the computed hit point, which should lie exactly on a face. It also
    // means that a segment passing within 0.1 of an edge can count as a hit.
    const float boxSideThreshold = 0.1f;
    return hit.X > Box.Min.X - boxSideThreshold && hit.X < Box.Max.X + boxSideThreshold && hit.Y > Box.Min.Y - boxSideThreshold &&
           hit.Y < Box.Max.Y + boxSideThreshold && hit.Z > Box.Min.Z - boxSideThreshold && hit.Z < Box.Max.Z + boxSideThreshold;
}

bool FMath::LineSphereIntersection(const FVector& Start, const FVector& Dir, float Length, const FVector& Origin, float Radius)
{
    const FVector eo = Start - Origin;
    // Distance along Dir to the point nearest the centre. Subtracting its square from the squared
    // distance to the centre leaves the line's squared miss distance, which holds only for a unit
    // Dir.
    const float v = (Dir | (Origin - Start));
    const float disc = Radius * Radius - ((eo | eo) - v * v);
    if (disc < 0.f) return false;
    // Only the nearer root is tested, so a start inside the sphere gives a negative time. Centre
    // 10 ahead, radius 2 and Length 16 give (10 - 2) / 16 = 0.5.
    const float time = (v - Sqrt(disc)) / Length;
    return time >= 0.f && time <= 1.f;
}

float FMath::PointDistToLine(const FVector& Point, const FVector& Direction, const FVector& Origin, FVector& OutClosestPoint)
{
    // A Direction too short to normalize becomes the zero vector, and the result is then the
    // distance to Origin itself.
    const FVector safeDir = Direction.GetSafeNormal();
    OutClosestPoint = Origin + (safeDir * ((Point - Origin) | safeDir));
    return (OutClosestPoint - Point).Size();
}

float FMath::PointDistToLine(const FVector& Point, const FVector& Direction, const FVector& Origin)
{
    FVector closest;
    return PointDistToLine(Point, Direction, Origin, closest);
}

FVector FMath::ClosestPointOnSegment(const FVector& Point, const FVector& StartPoint, const FVector& EndPoint)
{
    const FVector segment = EndPoint - StartPoint;
    const FVector vectToPoint = Point - StartPoint;
    const float dot1 = vectToPoint | segment;
    // The two early returns leave dot2 > dot1 > 0, so the division below needs no check of its
    // own. A zero-length segment has dot1 = 0 and returns StartPoint here.
    if (dot1 <= 0.f) return StartPoint;
    const float dot2 = segment | segment;
    if (dot2 <= dot1) return EndPoint;
    return StartPoint + segment * (dot1 / dot2);
}

float FMath::PointDistToSegment(const FVector& Point, const FVector& StartPoint, const FVector& EndPoint)
{
    return (Point - ClosestPointOnSegment(Point, StartPoint, EndPoint)).Size();
}

float FMath::PointDistToSegmentSquared(const FVector& Point, const FVector& StartPoint, const FVector& EndPoint)
{
    // Saves the square root; compare the result with a squared distance.
    return (Point - ClosestPointOnSegment(Point, StartPoint, EndPoint)).SizeSquared();
}

FVector FMath::ClosestPointOnLine(const FVector& LineStart, const FVector& LineEnd, const FVector& Point)
{
    const FVector line = LineEnd - LineStart;
    const float lengthSquared = line.SizeSquared();
    if (lengthSquared <= 0.f) return LineStart;
    // The minus sign undoes the reversed subtraction, so t is the projection of Point onto the
    // line as a fraction of its length, held between the two ends.
    const float t = Clamp(-((LineStart - Point) | line) / lengthSquared, 0.f, 1.f);
    return LineStart + (t * line);
}

FVector FMath::ClosestPointOnInfiniteLine(const FVector& LineStart, const FVector& LineEnd, const FVector& Point)
{
    const FVector line = LineEnd - LineStart;
    const float lengthSquared = line.SizeSquared();
    if (lengthSquared < SMALL_NUMBER) return LineStart;
    // With no clamp, t may be negative or above 1, placing the result outside the two points that
    // define the line.
    const float t = ((Point - LineStart) | line) / lengthSquared;
    return LineStart + (t * line);
}

FVector FMath::LinePlaneIntersection(const FVector& Point1, const FVector& Point2, const FVector& PlaneOrigin, const FVector& PlaneNormal)
{
    // The factor is the distance from Point1 to the plane over the distance covered towards it by
    // Point2. Both scale with PlaneNormal, so the normal need not be unit length.
    return Point1 + (Point2 - Point1) * (((PlaneOrigin - Point1) | PlaneNormal) / ((Point2 - Point1) | PlaneNormal));
}

FVector FMath::LinePlaneIntersection(const FVector& Point1, const FVector& Point2, const FPlane& Plane)
{
    // Here a point P is on the plane when P | normal equals W. For the plane z = 5, going from z =
    // 1 to z = 3 gives a factor of 4 / 2 = 2, so the answer may lie beyond Point2.
    return Point1 + (Point2 - Point1) * ((Plane.W - (Point1 | Plane)) / ((Point2 - Point1) | Plane));
}

bool FMath::SegmentPlaneIntersection(const FVector& StartPoint, const FVector& EndPoint, const FPlane& Plane, FVector& OutIntersectionPoint)
{
    const float distanceStart = Plane.PlaneDot(StartPoint);
    const float distanceEnd = Plane.PlaneDot(EndPoint);
    // Both ends strictly on one side, or the segment lies in the plane: no single crossing point.
    if ((distanceStart < 0.f && distanceEnd < 0.f) || (distanceStart > 0.f && distanceEnd > 0.f)) return false;
    // Past this check the two distances differ, so LinePlaneIntersection does not divide by zero
    // in exact arithmetic. One end touching the plane counts as a crossing. The output is written
    // only when true is returned.
    if (distanceStart == 0.f && distanceEnd == 0.f) return false;
    OutIntersectionPoint = LinePlaneIntersection(StartPoint, EndPoint, Plane);
    return true;
}

bool FMath::SphereAABBIntersection(const FVector& SphereCenter, float RadiusSquared, const FBox& AABB)
{
    // Adds up the squared overshoot per axis, giving the squared distance from the centre to the
    // nearest point of the box; a centre inside gives 0. For a box of 0..10 and centre (13, 14, 5)
    // that is 9 + 16 = 25, so radius 5 just touches and counts.
    float distSquared = 0.f;
    for (int32 axis = 0; axis < 3; ++axis)
    {
        if (SphereCenter[axis] < AABB.Min[axis])
            distSquared += Square(SphereCenter[axis] - AABB.Min[axis]);
        else if (SphereCenter[axis] > AABB.Max[axis])
            distSquared += Square(SphereCenter[axis] - AABB.Max[axis]);
    }
    return distSquared <= RadiusSquared;
}

bool FMath::SphereAABBIntersection(const FSphere& Sphere, const FBox& AABB)
{
    return SphereAABBIntersection(Sphere.Center, Square(Sphere.W), AABB);
}

bool FMath::PointBoxIntersection(const FVector& Point, const FBox& Box)
{
    return Point.X >= Box.Min.X && Point.X <= Box.Max.X && Point.Y >= Box.Min.Y && Point.Y <= Box.Max.Y && Point.Z >= Box.Min.Z &&
           Point.Z <= Box.Max.Z;
}

FVector FMath::GetReflectionVector(const FVector& Direction, const FVector& SurfaceNormal)
{
    // The formula needs a unit normal. Direction keeps its own length: (1, -1, 0) off the normal
    // (0, 1, 0) becomes (1, 1, 0).
    const FVector normal = SurfaceNormal.GetSafeNormal();
    return Direction - 2.f * (Direction | normal) * normal;
}

// ---------------------------------------------------------------------------------------------
// random numbers

namespace
{
// The Microsoft C runtime's rand(): state * 214013 + 2531011, result bits 16..30. It starts as
// if seeded with 1.
constexpr uint32 RandInitialState = 1;
std::atomic<uint32> GRandState{RandInitialState};

// SRand's seed, advanced with the FRandomStream formula.
constexpr uint32 SRandInitialSeed = 0;
std::atomic<uint32> GSRandSeed{SRandInitialSeed};

// One draw that no other thread can interleave with: every caller gets its own step of the sequence.
template <typename TStep>
uint32 AdvanceAtomically(std::atomic<uint32>& state, TStep step)
{
    // Relaxed order is enough because the state guards no other data; only the atomicity of the
    // step matters.
    uint32 current = state.load(std::memory_order_relaxed);
    uint32 next = step(current);
    while (!state.compare_exchange_weak(current, next, std::memory_order_relaxed))
    {
        // A failed exchange has loaded the latest state into current, so next must be recomputed
        // from it. The step can therefore run several times per draw and must have no side
        // effects.
        next = step(current);
    }
    return next;
}
}

int32 FMath::Rand()
{
    // Unsigned arithmetic makes the overflow wrap modulo 2^32, as the generator requires. From
    // state 1 the next state is 2745024, and shifted right by 16 that gives 41.
    const uint32 state = AdvanceAtomically(GRandState, [](uint32 s) { return s * 214013u + 2531011u; });
    return static_cast<int32>((state >> 16) & 0x7FFFu);
}

void FMath::RandInit(int32 Seed) { GRandState.store(static_cast<uint32>(Seed), std::memory_order_relaxed); }

float FMath::FRand() { return static_cast<float>(Rand()) / static_cast<float>(RandMax); }

// FRand can return exactly 1, which would give A itself; Min folds that case into the last index.
// For A = 6 a draw of 32767 yields 6, then 5.
int32 FMath::RandHelper(int32 A) { return A > 0 ? Min(TruncToInt(FRand() * static_cast<float>(A)), A - 1) : 0; }

int32 FMath::RandRange(int32 Min, int32 Max)
{
    // The + 1 makes Max reachable: 1..6 has range 6, and RandHelper's 0..5 becomes 1..6. If Max is
    // below Min, as in 3..1, the range is not positive and Min comes back.
    const int32 range = (Max - Min) + 1;
    return Min + RandHelper(range);
}

float FMath::FRandRange(float InMin, float InMax) { return InMin + (InMax - InMin) * FRand(); }

// An even split: draws 0..16383 give 0 and 16384..32767 give 1.
bool FMath::RandBool() { return RandRange(0, 1) == 1; }

void FMath::SRandInit(int32 Seed) { GSRandSeed.store(static_cast<uint32>(Seed), std::memory_order_relaxed); }

// Returns the current state, not the seed last set. Passing it to SRandInit later resumes the
// sequence from this point.
int32 FMath::GetRandSeed() { return static_cast<int32>(GSRandSeed.load(std::memory_order_relaxed)); }

float FMath::SRand()
{
    const uint32 seed = AdvanceAtomically(GSRandSeed, [](uint32 s) { return s * 196314165u + 907633515u; });
    const uint32 oneBits = std::bit_cast<uint32>(1.0f);
    // The exponent bits of 1.0 with 23 random mantissa bits form a float in [1, 2), and Fractional
    // removes the 1. A mantissa of 0x400000 makes 1.5, hence 0.5.
    return Fractional(std::bit_cast<float>((oneBits & 0xff800000u) | (seed & 0x007fffffu)));
}

FVector FMath::VRand()
{
    FVector result;
    float lengthSquared = 0.f;
    do
    {
        // Rejection sampling in the unit ball keeps the directions uniform.
        result.X = FRand() * 2.f - 1.f;
        result.Y = FRand() * 2.f - 1.f;
        result.Z = FRand() * 2.f - 1.f;
        // Points outside the ball would favour the cube's corners, and those within 0.01 of the
        // centre are too short to normalize well. Each retry takes three more draws, so the number
        // consumed from the shared sequence varies.
        lengthSquared = result.SizeSquared();
    } while (lengthSquared > 1.0f || lengthSquared < KINDA_SMALL_NUMBER);
    return result * (1.0f / Sqrt(lengthSquared));
}

FVector FMath::VRandCone(const FVector& Dir, float ConeHalfAngleRad)
{
    // Passing FRand as the source makes the cone draw from the same shared state as Rand, so
    // RandInit governs it too.
    return ConeSampling::RandCone(Dir, ConeHalfAngleRad, [] { return FRand(); });
}

FVector FMath::VRandCone(const FVector& Dir, float HorizontalConeHalfAngleRad, float VerticalConeHalfAngleRad)
{
    return ConeSampling::RandCone(Dir, HorizontalConeHalfAngleRad, VerticalConeHalfAngleRad, [] { return FRand(); });
}

FVector FMath::RandPointInBox(const FBox& Box)
{
    // Named locals fix the draw order as X, Y, Z. As constructor arguments the calls could run in
    // any order, and the same seed could give different points on different compilers.
    const float x = FRandRange(Box.Min.X, Box.Max.X);
    const float y = FRandRange(Box.Min.Y, Box.Max.Y);
    const float z = FRandRange(Box.Min.Z, Box.Max.Z);
    return FVector(x, y, z);
}

void FMath::ResetRandForTests()
{
    // These are two separate stores, so another thread drawing meanwhile can disturb the clean
    // start.
    GRandState.store(RandInitialState, std::memory_order_relaxed);
    GSRandSeed.store(SRandInitialSeed, std::memory_order_relaxed);
}
