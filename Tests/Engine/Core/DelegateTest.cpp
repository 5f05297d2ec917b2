/*
 * Exercises single and multicast delegates: binding to functions, lambdas, raw objects, shared
 * pointers and engine-style objects, then calling, removing and copying them. Much of it is about
 * lifetime: a binding must lapse when its target dies, and a running call must survive changes to
 * the delegate that started it. Object life is simulated by a fixture that swaps process-wide
 * hooks for its own and restores them afterwards. Results are gathered in counters and strings
 * whose values show which listeners ran and in what order.
 */
#include "Core/CoreMinimal.h"
#include "Core/Delegates/DelegateCombinations.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

DECLARE_DELEGATE_OneParam(FOnCount, int32);
DECLARE_DELEGATE_RetVal_TwoParams(int32, FCombine, int32, int32);
DECLARE_MULTICAST_DELEGATE_OneParam(FOnNamed, const FString&);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnDamaged, float, Amount);
DECLARE_DYNAMIC_DELEGATE_RetVal_OneParam(int32, FDynamicDouble, int32, Value);

// The macros only name template instances. That lets a delegate made through one of these names be
// passed wherever the plain template type is expected, as a multicast test below does with
// FOnCount.
static_assert(std::is_same_v<FCombine, TDelegate<int32(int32, int32)>>);
static_assert(std::is_same_v<FOnNamed, TMulticastDelegate<void(const FString&)>>);

namespace
{
// Shared by the tests in this process, so a test that reads it sets it to zero first and doesn't
// depend on the order of running.
int32 GStaticCalls = 0;
// Arguments of the call come first and values stored at binding time come after them. The same
// holds for methods and lambdas.
void CountStatic(int32 amount, int32 payload) { GStaticCalls += amount * payload; }
int32 Add(int32 a, int32 b) { return a + b; }

struct FCounter
{
    int32 total = 0;
    void Increment(int32 amount) { total += amount; }
    void IncrementWithPayload(int32 amount, int32 factor) { total += amount * factor; }
    int32 Peek(int32 offset) const { return total + offset; }
};

// The base class lets a binding made from a bare pointer find the shared ownership of the object,
// which the shared pointer test relies on.
class FSharedCounter : public TSharedFromThis<FSharedCounter>
{
public:
    int32 total = 0;
    void Increment(int32 amount) { total += amount; }
};

// Stands in for objects of the object model: a fixture that marks objects dead through the hook.
class DelegateObjectTest : public ::testing::Test
{
protected:
    static std::set<const void*>& DeadObjects()
    {
        // One set for the whole process, since the hook is a plain function pointer and can't
        // carry a fixture instance.
        static std::set<const void*> dead;
        return dead;
    }
    static bool IsAlive(const void* object) { return DeadObjects().count(object) == 0; }

    void SetUp() override
    {
        // Test objects live on the stack, so a later test can reuse an address. A leftover entry
        // would make its new object look dead from the start.
        DeadObjects().clear();
        m_previousHook = GIsObjectAlive;
        m_previousMakeToken = GMakeObjectToken;
        m_previousTokenAlive = GIsObjectTokenAlive;
        m_previousCall = GCallFunctionByName;
        GIsObjectAlive = &IsAlive;
        // Without tokens, life is decided by address alone, through IsAlive.
        GMakeObjectToken = nullptr;  // plain test objects have no tokens
        GIsObjectTokenAlive = nullptr;
        GCallFunctionByName = nullptr;
    }
    void TearDown() override
    {
        // The hooks are global, so leaving these in place would make later tests and other
        // delegates ask this fixture's set about their objects.
        GIsObjectAlive = m_previousHook;
        GMakeObjectToken = m_previousMakeToken;
        GIsObjectTokenAlive = m_previousTokenAlive;
        GCallFunctionByName = m_previousCall;
        DeadObjects().clear();
    }
    // Only the address is marked and the object itself stays valid. A wrong call to a dead
    // listener therefore shows up as a changed counter and not as a crash.
    static void Kill(const void* object) { DeadObjects().insert(object); }

private:
    FIsObjectAliveHook m_previousHook = nullptr;
    FMakeObjectTokenHook m_previousMakeToken = nullptr;
    FIsObjectTokenAliveHook m_previousTokenAlive = nullptr;
    FCallFunctionByNameHook m_previousCall = nullptr;
};
}

TEST(DelegateTest, BindsFunctionsLambdasAndMethodsWithPayload)
{
    GStaticCalls = 0;
    FOnCount delegate;
    EXPECT_FALSE(delegate.IsBound());

    delegate.BindStatic(&CountStatic, 10);
    ASSERT_TRUE(delegate.IsBound());
    delegate.Execute(3);
    EXPECT_EQ(GStaticCalls, 30);

    int32 seen = 0;
    // Binding again replaces the earlier target. The stored string is passed after the call
    // argument, so 6 plus its length of 4 gives 10.
    delegate.BindLambda([&seen](int32 v, const std::string& tag) { seen = v + static_cast<int32>(tag.size()); }, std::string("four"));
    EXPECT_TRUE(delegate.ExecuteIfBound(6));
    EXPECT_EQ(seen, 10);

    FCounter counter;
    // The factor 2 is stored once and used by both calls: 5 * 2 + 1 * 2 = 12.
    delegate.BindRaw(&counter, &FCounter::IncrementWithPayload, 2);
    delegate.Execute(5);
    delegate.Execute(1);
    EXPECT_EQ(counter.total, 12);
    EXPECT_TRUE(delegate.IsBoundToObject(&counter));
    EXPECT_EQ(delegate.GetBindingKind(), EDelegateBindingKind::Raw);

    delegate.Unbind();
    EXPECT_FALSE(delegate.IsBound());
    EXPECT_FALSE(delegate.ExecuteIfBound(1));
    EXPECT_FALSE(delegate.GetHandle().IsValid());
}

TEST(DelegateTest, RetValDelegatesReturnTheResult)
{
    FCombine combine = FCombine::CreateStatic(&Add);
    EXPECT_EQ(combine.Execute(2, 40), 42);
    combine.BindLambda([](int32 a, int32 b) { return a * b; });
    EXPECT_EQ(combine.Execute(6, 7), 42);

    // A const object can be bound only together with a const method, which is why Peek is the one
    // used here.
    const FCounter counter{100};
    TDelegate<int32(int32)> peek = TDelegate<int32(int32)>::CreateRaw(&counter, &FCounter::Peek);
    EXPECT_EQ(peek.Execute(5), 105);

    // reference parameters reach the callee as references
    TDelegate<bool(int32&)> outParam;
    outParam.BindLambda([](int32& out) { out = 9; return true; });
    int32 value = 0;
    EXPECT_TRUE(outParam.Execute(value));
    EXPECT_EQ(value, 9);
}

TEST(DelegateTest, ExecuteOnAnUnboundDelegateIsFatal)
{
    FOnCount unbound;
    // The call must end the process, so the death check runs it in a child process and the other
    // tests go on.
    EXPECT_DEATH(unbound.Execute(1), "");
}

TEST(DelegateTest, HandlesAreUniqueAndChangeOnEveryBind)
{
    std::set<uint64> ids;
    FOnCount delegate;
    for (int32 i = 0; i < 100; ++i)
    {
        delegate.BindLambda([](int32) {});
        ASSERT_TRUE(delegate.GetHandle().IsValid());
        ids.insert(delegate.GetHandle().GetId());
    }
    // A hundred binds of one delegate give a hundred different ids, so a handle kept from before a
    // rebind can't match the new binding. A copy, in contrast, shares the handle of its source.
    EXPECT_EQ(ids.size(), 100u);
    const FOnCount copy = delegate;
    EXPECT_EQ(copy.GetHandle(), delegate.GetHandle());
}

TEST(DelegateTest, SharedPointerBindingLapsesWhenTheObjectDies)
{
    TSharedPtr<FSharedCounter> counter = MakeShared<FSharedCounter>();
    FOnCount byPtr = FOnCount::CreateSP(counter, &FSharedCounter::Increment);
    FOnCount byRef = FOnCount::CreateSP(counter.ToSharedRef(), &FSharedCounter::Increment);
    FOnCount byThis = FOnCount::CreateSP(counter.Get(), &FSharedCounter::Increment);  // `this` of a TSharedFromThis
    // The lambda captures a bare pointer on purpose. Capturing the shared pointer would make the
    // binding own the object, which would then never die and never lapse.
    FOnCount byLambda = FOnCount::CreateSPLambda(counter, [raw = counter.Get()](int32 v) { raw->total += 100 * v; });
    byPtr.Execute(1);
    byRef.Execute(2);
    byThis.Execute(3);
    byLambda.Execute(1);
    // 1 + 2 + 3 from the three method bindings and 100 from the lambda.
    EXPECT_EQ(counter->total, 106);
    EXPECT_EQ(counter.GetSharedReferenceCount(), 1);  // the bindings hold it weakly

    counter.Reset();
    for (const FOnCount* d : {&byPtr, &byRef, &byThis, &byLambda})
    {
        EXPECT_FALSE(d->IsBound());
        EXPECT_FALSE(d->ExecuteIfBound(1));
    }
}

TEST(DelegateTest, SharedPointerTargetLivesThroughTheCall)
{
    // The callee drops the last reference to its own object mid-call; the binding keeps it alive
    // until the call returns (a use after free here shows under the sanitizer build).
    struct FSelfDropping
    {
        TSharedPtr<FSelfDropping>* owner = nullptr;
        int32 value = 7;
        void Run(int32& out)
        {
            // This drops the only reference held outside the running call, so reading the member
            // on the next line works only while the binding holds a reference of its own.
            owner->Reset();
            out = value;
        }
    };
    TSharedPtr<FSelfDropping> object = MakeShared<FSelfDropping>();
    object->owner = &object;
    TDelegate<void(int32&)> delegate = TDelegate<void(int32&)>::CreateSP(object, &FSelfDropping::Run);
    int32 out = 0;
    delegate.Execute(out);
    EXPECT_EQ(out, 7);
    // The reference taken for the call is gone once it returns, the object dies with it, and the
    // delegate counts as unbound.
    EXPECT_FALSE(delegate.IsBound());
}

TEST(DelegateTest, RebindingInsideTheCallIsSafe)
{
    FOnCount delegate;
    int32 calls = 0;
    delegate.BindLambda([&delegate, &calls, payload = std::string(64, 'p')](int32) {
        delegate.BindLambda([&calls](int32) { calls += 100; });  // destroys the running binding's owner copy
        // Reads a capture of the running lambda after the delegate has been given a new one. It
        // works only because the running binding is kept until its call returns. The first call
        // adds the 64 characters and the second, through the new lambda, adds 100.
        calls += static_cast<int32>(payload.size());
    });
    delegate.Execute(0);
    EXPECT_EQ(calls, 64);
    delegate.Execute(0);
    EXPECT_EQ(calls, 164);
}

TEST_F(DelegateObjectTest, ObjectBindingsLapseWhenTheObjectDies)
{
    FCounter object;
    FOnCount method = FOnCount::CreateUObject(&object, &FCounter::Increment);
    FOnCount weakLambda = FOnCount::CreateWeakLambda(&object, [&object](int32 v) { object.total += 10 * v; });
    method.Execute(1);
    weakLambda.Execute(1);
    EXPECT_EQ(object.total, 11);
    EXPECT_TRUE(method.IsBoundToObject(&object));
    // FCounter is not really a UObject, so the cast is there only to compare addresses and the
    // pointer is never followed.
    EXPECT_EQ(method.GetUObject(), reinterpret_cast<UObject*>(&object));

    Kill(&object);
    EXPECT_FALSE(method.IsBound());
    EXPECT_FALSE(weakLambda.IsBound());
    // A lapsed binding no longer matches its own object, even though the address is still the
    // same.
    EXPECT_FALSE(method.IsBoundToObject(&object));
    EXPECT_FALSE(weakLambda.ExecuteIfBound(1));
    EXPECT_EQ(object.total, 11);

    // The cast gives the null pointer a class type for the template. Null is not in the dead set,
    // so the hook would call it alive, and the binding has to treat null as unbound by itself.
    FOnCount nullObject = FOnCount::CreateUObject(static_cast<FCounter*>(nullptr), &FCounter::Increment);
    EXPECT_FALSE(nullObject.IsBound());
}

namespace
{
// Stands in for the object model's reflected call: knows one function, "Twice", of FCounter.
bool CallByName(void* object, const FName& name, void* frame, const std::type_info&)
{
    // The name is compared before the frame is touched, and false tells the caller that no
    // function of that name exists.
    if (name != FName("Twice")) return false;
    // The frame arrives untyped, so the cast is right only for delegates with exactly this
    // signature. Arguments are read from it and the result is written back into it.
    auto* call = static_cast<TDelegateCallFrame<int32(int32)>*>(frame);
    call->ReturnValue = 2 * std::get<0>(call->Arguments);
    static_cast<FCounter*>(object)->total += 1;
    return true;
}
bool CallVoidByName(void* object, const FName& name, void* frame, const std::type_info&)
{
    auto* call = static_cast<TDelegateCallFrame<void(int32)>*>(frame);
    // The frame unpacks its stored arguments into the method call, so nothing has to be taken out
    // by hand, and there is no result to store.
    call->InvokeOn(static_cast<FCounter*>(object), &FCounter::Increment);
    return name == FName("Increment");
}
}

TEST_F(DelegateObjectTest, FunctionNameBindingsCallThroughTheHook)
{
    FCounter object;
    TDelegate<int32(int32)> byName;
    byName.BindUFunction(&object, FName("Twice"));
    ASSERT_TRUE(byName.IsBound());
    EXPECT_EQ(byName.GetFunctionName(), FName("Twice"));

    EXPECT_EQ(byName.Execute(21), 0);  // no hook installed yet: logged, default result
    // The hook is looked up at each call, so the binding made earlier starts to work without being
    // bound again.
    GCallFunctionByName = &CallByName;
    EXPECT_EQ(byName.Execute(21), 42);
    EXPECT_EQ(object.total, 1);

    // There is one hook for every signature, so it is replaced by the one that reads void frames
    // before the void delegate runs.
    GCallFunctionByName = &CallVoidByName;
    FOnCount voidByName;
    voidByName.BindUFunction(&object, FName("Increment"));
    EXPECT_TRUE(voidByName.ExecuteIfBound(5));
    EXPECT_EQ(object.total, 6);

    Kill(&object);
    EXPECT_FALSE(byName.IsBound());
}

TEST(MulticastDelegateTest, BroadcastCallsTheMostRecentlyAddedFirst)
{
    FOnNamed event;
    FString order;
    event.AddLambda([&order](const FString& text) { order += "A" + text; });
    event.AddLambda([&order](const FString& text) { order += "B" + text; });
    event.AddLambda([&order](const FString& text) { order += "C" + text; });
    event.Broadcast(FString("."));
    EXPECT_STREQ(*order, "C.B.A.");
}

TEST(MulticastDelegateTest, AddKindsRemoveByHandleAndByObject)
{
    TMulticastDelegate<void(int32)> event;
    FCounter first;
    FCounter second;
    GStaticCalls = 0;
    // Two bindings of one object get separate handles, so each can be removed alone by handle or
    // both together by object.
    const FDelegateHandle a = event.AddRaw(&first, &FCounter::Increment);
    const FDelegateHandle b = event.AddRaw(&first, &FCounter::IncrementWithPayload, 10);
    const FDelegateHandle c = event.AddRaw(&second, &FCounter::Increment);
    const FDelegateHandle d = event.AddStatic(&CountStatic, 1);
    const FDelegateHandle e = event.Add(FOnCount::CreateLambda([](int32) {}));
    EXPECT_EQ(std::set<uint64>({a.GetId(), b.GetId(), c.GetId(), d.GetId(), e.GetId()}).size(), 5u);
    EXPECT_EQ(event.Num(), 5);

    event.Broadcast(2);
    // 2 from the plain method and 2 * 10 from the one with a payload.
    EXPECT_EQ(first.total, 22);
    EXPECT_EQ(second.total, 2);
    EXPECT_EQ(GStaticCalls, 2);

    EXPECT_TRUE(event.Remove(c));
    EXPECT_FALSE(event.Remove(c));
    EXPECT_FALSE(event.IsBoundToObject(&second));
    EXPECT_TRUE(event.IsBoundToObject(&first));
    // Both bindings of the first object go in one call, and the count is returned. The static
    // function and the lambda belong to no object and stay.
    EXPECT_EQ(event.RemoveAll(&first), 2);
    EXPECT_FALSE(event.IsBoundToObject(&first));
    EXPECT_EQ(event.Num(), 2);

    event.Broadcast(1);
    EXPECT_EQ(first.total, 22);
    EXPECT_EQ(GStaticCalls, 3);

    event.Clear();
    EXPECT_FALSE(event.IsBound());
    EXPECT_FALSE(event.Add(FOnCount()).IsValid());  // an unbound delegate is not added
}

// Each row changes the list from inside a running broadcast. A listener that is removed before its
// turn must not be called, and one that is added must wait for the next broadcast.
TEST(MulticastDelegateTest, ChangesDuringBroadcast)
{
    // Listeners are called C, B, A (most recent first).
    struct FCase
    {
        const char* what;
        const char* expectedFirst;   // calls of the broadcast that makes the change
        const char* expectedSecond;  // calls of the next broadcast
    };
    const FCase cases[] = {
        {"C removes B", "CA", "CA"},
        {"C removes itself", "CBA", "BA"},
        {"C clears", "C", ""},
        {"C adds D", "CBA", "DCBA"},
        {"B removes C, already called", "CBA", "BA"},
    };
    for (const FCase& c : cases)
    {
        FSimpleMulticastDelegate event;
        FString calls;
        FDelegateHandle handles[3];
        // Copied into a string so that the comparisons below look at the text and not at pointer
        // values.
        const std::string what = c.what;
        bool changed = false;
        handles[0] = event.AddLambda([&] { calls += "A"; });
        handles[1] = event.AddLambda([&] {
            // The handles are captured by reference because the one for C is filled in only after
            // this lambda has been made.
            calls += "B";
            if (what == "B removes C, already called") event.Remove(handles[2]);
        });
        handles[2] = event.AddLambda([&] {
            calls += "C";
            // Makes the change happen once. Otherwise the second broadcast of the last-but-one row
            // would add another D.
            if (changed) return;
            changed = true;
            if (what == "C removes B") event.Remove(handles[1]);
            // The lambda goes on reading its captures on the lines after this, so its storage has
            // to outlive its own removal.
            if (what == "C removes itself") event.Remove(handles[2]);
            if (what == "C clears") event.Clear();
            if (what == "C adds D") event.AddLambda([&] { calls += "D"; });
        });
        event.Broadcast();
        EXPECT_STREQ(*calls, c.expectedFirst) << c.what;
        calls.Empty();
        event.Broadcast();
        EXPECT_STREQ(*calls, c.expectedSecond) << c.what;
    }
}

TEST(MulticastDelegateTest, NestedBroadcastSeesTheCurrentList)
{
    FSimpleMulticastDelegate event;
    FString calls;
    int32 depth = 0;
    event.AddLambda([&] { calls += "A"; });
    event.AddLambda([&] {
        calls += "B";
        // Only the first visit starts a nested broadcast. That one runs B and A to the end before
        // the outer one reaches A, hence BBAA.
        if (depth++ == 0) event.Broadcast();
    });
    event.Broadcast();
    EXPECT_STREQ(*calls, "BBAA");
}

TEST(MulticastDelegateTest, EachListenerGetsTheSameArguments)
{
    // The text is passed by value and the counter by reference, so edits to the text stay with one
    // listener while the count is shared by both.
    TMulticastDelegate<void(FString, int32&)> event;
    TArray<FString> seen;
    event.AddLambda([&](FString text, int32& counter) { text += "!"; seen.Add(text); ++counter; });
    event.AddLambda([&](FString text, int32& counter) { seen.Add(text); ++counter; });
    int32 counter = 0;
    event.Broadcast(FString("hi"), counter);
    // The newer listener runs first and records the plain text, and the older one then appends to
    // its own copy. If the text had been moved into the first call, the second would not have seen
    // it.
    EXPECT_EQ(seen, (TArray<FString>{"hi", "hi!"}));
    EXPECT_EQ(counter, 2);
}

TEST(MulticastDelegateTest, CopiesAreIndependent)
{
    FSimpleMulticastDelegate original;
    int32 calls = 0;
    const FDelegateHandle handle = original.AddLambda([&] { ++calls; });
    FSimpleMulticastDelegate copy = original;
    original.Remove(handle);
    copy.Broadcast();
    original.Broadcast();
    // The copy keeps the listener that was removed from the original. Both would count in the same
    // variable, so 1 means that only the copy called it.
    EXPECT_EQ(calls, 1);
}

TEST_F(DelegateObjectTest, LapsedListenersAreSkippedAndDropped)
{
    TMulticastDelegate<void(int32)> event;
    FCounter alive;
    FCounter doomed;
    TSharedPtr<FSharedCounter> shared = MakeShared<FSharedCounter>();
    event.AddUObject(&alive, &FCounter::Increment);
    event.AddUObject(&doomed, &FCounter::Increment);
    event.AddWeakLambda(&doomed, [&doomed](int32 v) { doomed.total += v; });
    event.AddSP(shared, &FSharedCounter::Increment);
    EXPECT_EQ(event.Num(), 4);

    Kill(&doomed);
    shared.Reset();
    // Only live listeners are counted, although none was removed by hand: two lapsed with the
    // killed object and one with the shared pointer.
    EXPECT_EQ(event.Num(), 1);
    EXPECT_FALSE(event.IsBoundToObject(&doomed));
    event.Broadcast(3);
    EXPECT_EQ(alive.total, 3);
    EXPECT_EQ(doomed.total, 0);
    EXPECT_TRUE(event.IsBound());
}

namespace
{
struct FDamageListener
{
    float received = 0.0f;
    int32 calls = 0;
    void OnDamaged(float amount) { received += amount; ++calls; }
    // Subtracts where OnDamaged adds, so one broadcast to both cancels out, while the call count
    // rises only for OnDamaged.
    void OnOtherDamage(float amount) { received -= amount; }
    int32 Double(int32 value) { return 2 * value; }
};
}

TEST_F(DelegateObjectTest, DynamicMulticastBindsByObjectAndFunctionName)
{
    FOnDamaged onDamaged;
    FDamageListener listener;
    FDamageListener other;
    onDamaged.AddDynamic(&listener, &FDamageListener::OnDamaged);
    onDamaged.AddDynamic(&listener, &FDamageListener::OnDamaged);  // refused: already bound
    onDamaged.AddUniqueDynamic(&listener, &FDamageListener::OnDamaged);
    onDamaged.AddDynamic(&other, &FDamageListener::OnDamaged);
    onDamaged.AddDynamic(&listener, &FDamageListener::OnOtherDamage);
    // A listener is identified by its object and function name together. Of the five attempts two
    // repeat an existing pair, while another object or another function makes a new one.
    EXPECT_EQ(onDamaged.Num(), 3);
    EXPECT_TRUE(onDamaged.IsAlreadyBound(&listener, &FDamageListener::OnDamaged));
    EXPECT_TRUE(onDamaged.Contains(&listener, FName("OnDamaged")));

    onDamaged.Broadcast(5.0f);
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(listener.received, 0.0f);  // +5 and -5
    EXPECT_EQ(other.received, 5.0f);

    onDamaged.RemoveDynamic(&listener, &FDamageListener::OnOtherDamage);
    EXPECT_FALSE(onDamaged.IsAlreadyBound(&listener, &FDamageListener::OnOtherDamage));
    EXPECT_TRUE(onDamaged.IsAlreadyBound(&listener, &FDamageListener::OnDamaged));

    Kill(&other);
    // Only OnDamaged on the first listener is left to run, so its sum goes from 0 to 1 while the
    // dead listener keeps its 5.
    onDamaged.Broadcast(1.0f);
    EXPECT_EQ(listener.received, 1.0f);
    EXPECT_EQ(other.received, 5.0f);
    EXPECT_FALSE(onDamaged.IsAlreadyBound(&other, &FDamageListener::OnDamaged));

    onDamaged.RemoveAll(&listener);
    EXPECT_FALSE(onDamaged.IsBound());
}

TEST_F(DelegateObjectTest, DynamicSingleCastKeepsTheFunctionName)
{
    FDynamicDouble doubler;
    FDamageListener listener;
    doubler.BindDynamic(&listener, &FDamageListener::Double);
    EXPECT_EQ(doubler.GetFunctionName(), FName("Double"));
    EXPECT_TRUE(doubler.IsBoundToObject(&listener));
    // The fixture has cleared the call-by-name hook, so this result can only come through the
    // method pointer given at binding.
    EXPECT_EQ(doubler.Execute(21), 42);

    FDynamicDouble byName;
    byName.BindUFunction(&listener, FName("Double"));
    // Equality looks at the object and the function name. One side was bound by method pointer and
    // the other by name alone, yet they are equal.
    EXPECT_TRUE(byName == doubler);

    Kill(&listener);
    EXPECT_FALSE(doubler.IsBound());
}

TEST(DelegateTest, FunctionNameOfTheDynamicMacros)
{
    // The last part after the double colon is the name, with the ampersand, class and blanks
    // removed. A text without any of these is used whole.
    EXPECT_EQ(DelegateFunctionNameFromQualified("&UQHealthComponent::OnDied"), FName("OnDied"));
    EXPECT_EQ(DelegateFunctionNameFromQualified("& AQPawn :: HandleHit "), FName("HandleHit"));
    EXPECT_EQ(DelegateFunctionNameFromQualified("Plain"), FName("Plain"));
}
