// The allocator interface: one completion per allocation through the event, the refusal of a second
// allocation while one runs, and the local allocator, which hands out the -QAllocLocalServer= server.
#include "Online/QServerAllocator.h"

#include "Core/Logging/LogCapture.h"
#include "Core/Misc/CommandLine.h"
#include "CoreUObject/GarbageCollection.h"

#include <gtest/gtest.h>

namespace ServerAllocatorTestHelpers
{
// Drives allocators through Allocate and checks what reaches the handlers bound to their
// completion event. A listener copies each completion into an array, so a test can assert on
// count, order and content once the call has returned. The base and the local allocator answer
// before Allocate returns; the pending one answers when the test calls End. A handler therefore
// has to be bound before Allocate to hear a synchronous answer. The command line is shared by the
// whole process, so the fixture saves it before a test and puts it back afterwards.
struct FHeardAllocation
{
    bool bSuccess = false;
    FString error;
    FQServerAllocationResult result;
};

// Listens to an allocator's completions.
class FAllocationListener
{
public:
    // The lambda holds a bare pointer to this listener and nothing unbinds it on destruction, so
    // the allocator must not complete after the listener has gone out of scope. The returned
    // handle is what allows removal by handle.
    FDelegateHandle Listen(UQServerAllocatorBase* allocator)
    {
        return allocator->AddOnServerAllocationCompleteDelegate_Handle(FOnServerAllocationCompleteDelegate::CreateLambda(
            [this](bool bSuccess, const FString& error, const FQServerAllocationResult& result) { m_heard.Add({bSuccess, error, result}); }));
    }
    TArray<FHeardAllocation> m_heard;
};
}  // namespace ServerAllocatorTestHelpers
using namespace ServerAllocatorTestHelpers;

// Runs until told to end, so a second allocation meets a running one.
class UQTestPendingAllocator : public UQServerAllocatorBase
{
    DECLARE_CLASS(UQTestPendingAllocator, UQServerAllocatorBase)

public:
    using Super::Super;
    // Records the map and returns without reporting, which leaves the allocation running until
    // End. The array also shows how many calls got past the checks in Allocate.
    void AllocateServer(const FQServerAllocationParams& params) override { m_started.Add(params.m_mapName); }
    // Reports through the base's failure path, so handlers hear it like the failure of a real
    // allocator.
    void End() { OnAllocationFailed("ended"); }
    TArray<FString> m_started;
};
IMPLEMENT_CLASS(UQTestPendingAllocator, "/Script/RKGameTests", CLASS_Transient)

class QServerAllocatorTest : public ::testing::Test
{
protected:
    void SetUp() override { m_previousCommandLine = FCommandLine::Get(); }
    void TearDown() override
    {
        FCommandLine::Set(*m_previousCommandLine);
        // The allocators are created with NewObject and held only by local pointers, so they are
        // collected here instead of lingering into the next test.
        CollectGarbage();
    }

    FString m_previousCommandLine;
    FLogCapture m_log;
};

TEST_F(QServerAllocatorTest, TheLocalAllocatorAnswersInsideAllocateWithTheCommandLinesServer)
{
    struct FCase
    {
        const char* commandLine;
        bool bSuccess;
        const char* address;  // also the host name
        const char* error;
    };
    const FCase cases[] = {
        {"/Game/Maps/Sample -game -QAllocLocalServer=127.0.0.1:7777 -NoLogFile", true, "127.0.0.1:7777", ""},
        {"-qalloclocalserver=10.0.0.5:7000,-other", true, "10.0.0.5:7000", ""},
        {"-QAllocLocalServer= -game", true, "", ""},
        {"/Game/Maps/Sample -game", false, "", "-QAllocLocalServer parameter missing"},
    };
    for (const FCase& c : cases)
    {
        FCommandLine::Set(c.commandLine);
        // A new allocator per case: the listener dies with the iteration, and a reused allocator
        // would still call into it.
        UQLocalServerAllocator* allocator = NewObject<UQLocalServerAllocator>();
        EXPECT_EQ(allocator->GetAllocatorType(), EQServerAllocatorType::Local);
        FAllocationListener listener;
        listener.Listen(allocator);
        FQServerAllocationParams params;
        params.m_mapName = "Sample";
        params.m_version = "1";
        allocator->Allocate(params);
        // No pumping comes before this, so it proves the answer is synchronous. It must be an
        // assert, because the next line reads element 0.
        ASSERT_EQ(listener.m_heard.Num(), 1) << c.commandLine;
        const FHeardAllocation& heard = listener.m_heard[0];
        EXPECT_EQ(heard.bSuccess, c.bSuccess) << c.commandLine;
        // FString's == ignores letter case, hence the explicit case-sensitive comparison here and
        // below.
        EXPECT_TRUE(heard.error.Equals(c.error, ESearchCase::CaseSensitive)) << c.commandLine << ": " << *heard.error;
        EXPECT_TRUE(heard.result.m_serverAddress.Equals(c.address, ESearchCase::CaseSensitive)) << c.commandLine;
        EXPECT_TRUE(heard.result.m_hostname.Equals(c.address, ESearchCase::CaseSensitive)) << c.commandLine;
        // A success reports 8 players; a failure leaves the result at its default of 0.
        EXPECT_EQ(heard.result.m_maxAllowedPlayers, c.bSuccess ? 8 : 0) << c.commandLine;
        EXPECT_FALSE(allocator->IsAllocating());
    }
}

TEST_F(QServerAllocatorTest, ASecondAllocateFailsToEveryHandlerAndTheFirstGoesOn)
{
    UQTestPendingAllocator* allocator = NewObject<UQTestPendingAllocator>();
    FAllocationListener first;
    FAllocationListener second;
    first.Listen(allocator);
    const FDelegateHandle secondHandle = second.Listen(allocator);
    FQServerAllocationParams params;
    params.m_mapName = "Harbor";
    allocator->Allocate(params);
    ASSERT_TRUE(allocator->IsAllocating());
    allocator->Allocate(params);
    // The refusal travels over the same event as a real answer, so both listeners get it, not just
    // the one belonging to the second call.
    ASSERT_EQ(first.m_heard.Num(), 1);
    EXPECT_EQ(second.m_heard.Num(), 1);
    EXPECT_FALSE(first.m_heard[0].bSuccess);
    EXPECT_TRUE(first.m_heard[0].error.Equals("Server allocation already in progress", ESearchCase::CaseSensitive));
    EXPECT_FALSE(allocator->IsAllocating());
    // The count grows in AllocateServer, so 1 means the second Allocate was turned away before
    // reaching it.
    EXPECT_EQ(allocator->m_started.Num(), 1) << "the refused call started nothing";

    // the running one still reports its own end; a handler removed by its handle hears nothing
    allocator->ClearOnServerAllocationCompleteDelegate_Handle(secondHandle);
    allocator->End();
    ASSERT_EQ(first.m_heard.Num(), 2);
    EXPECT_TRUE(first.m_heard[1].error.Equals("ended", ESearchCase::CaseSensitive));
    EXPECT_EQ(second.m_heard.Num(), 1);
}

TEST_F(QServerAllocatorTest, TheBaseRefusesToAllocateAndToAbortAndALateHandlerMissesAnAnswer)
{
    UQServerAllocatorBase* base = NewObject<UQServerAllocatorBase>();
    // Compared as a number, here 0 and below 3 for the local allocator, so reordering the enum
    // shows up as a failure.
    EXPECT_EQ(static_cast<int32>(base->GetAllocatorType()), 0);
    FAllocationListener listener;
    listener.Listen(base);
    base->Allocate(FQServerAllocationParams());
    ASSERT_EQ(listener.m_heard.Num(), 1);
    EXPECT_TRUE(listener.m_heard[0].error.Equals("Allocate method not implemented", ESearchCase::CaseSensitive));
    base->AbortOperations();
    EXPECT_TRUE(m_log.Contains("AbortOperations not supported by this allocator.", "LogQOnline", ELogVerbosity::Warning));
    // Still the one answer from Allocate: aborting on the base logs a warning and completes
    // nothing.
    EXPECT_EQ(listener.m_heard.Num(), 1);

    // the local allocator answers before Allocate returns: a handler bound after it hears nothing
    FCommandLine::Set("-QAllocLocalServer=127.0.0.1:7777");
    UQLocalServerAllocator* local = NewObject<UQLocalServerAllocator>();
    EXPECT_EQ(static_cast<int32>(local->GetAllocatorType()), 3);
    local->Allocate(FQServerAllocationParams());
    FAllocationListener late;
    late.Listen(local);
    // The handler is bound by now, so this also shows that aborting the local allocator broadcasts
    // no completion.
    local->AbortOperations();
    EXPECT_TRUE(late.m_heard.IsEmpty());
    // unbound delegates are not added
    EXPECT_FALSE(local->AddOnServerAllocationCompleteDelegate_Handle(FOnServerAllocationCompleteDelegate()).IsValid());
}

// The object form of removal finds the handler by its object.
class UQTestAllocationWatcher : public UObject
{
    DECLARE_CLASS(UQTestAllocationWatcher, UObject)

public:
    using Super::Super;
    void OnDone(bool, const FString&, const FQServerAllocationResult&) { ++m_heard; }
    int32 m_heard = 0;
};
IMPLEMENT_CLASS(UQTestAllocationWatcher, "/Script/RKGameTests", CLASS_Transient)

TEST_F(QServerAllocatorTest, AHandlerAddedByDelegateIsRemovedByTheSameObjectsDelegate)
{
    UQServerAllocatorBase* base = NewObject<UQServerAllocatorBase>();
    UQTestAllocationWatcher* watcher = NewObject<UQTestAllocationWatcher>();
    UQTestAllocationWatcher* other = NewObject<UQTestAllocationWatcher>();
    base->AddOnServerAllocationCompleteDelegate(FOnServerAllocationCompleteDelegate::CreateUObject(watcher, &UQTestAllocationWatcher::OnDone));
    base->AddOnServerAllocationCompleteDelegate(FOnServerAllocationCompleteDelegate::CreateUObject(other, &UQTestAllocationWatcher::OnDone));
    base->Allocate(FQServerAllocationParams());
    // This is a newly built delegate, not the one that was added, so it has to match by what it is
    // bound to. Both watchers use the same method; matching by method alone would remove the other
    // one too. The counts show the difference: 1 for the removed watcher, 2 for the one that
    // stayed.
    base->ClearOnServerAllocationCompleteDelegate(FOnServerAllocationCompleteDelegate::CreateUObject(watcher, &UQTestAllocationWatcher::OnDone));
    base->Allocate(FQServerAllocationParams());
    EXPECT_EQ(watcher->m_heard, 1);
    EXPECT_EQ(other->m_heard, 2);
}
