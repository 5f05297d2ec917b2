// The engine's delegate declaration macros and common delegate types. Include this header to declare
// delegates; it brings every delegate class with it.
//
//   DECLARE_DELEGATE_OneParam(FOnItemAdded, UQInventoryItem*);                  TDelegate<void(UQInventoryItem*)>
//   DECLARE_DELEGATE_RetVal_OneParam(bool, FCanPickUp, AQPawn*);                TDelegate<bool(AQPawn*)>
//   DECLARE_MULTICAST_DELEGATE_TwoParams(FOnHealthChanged, float, float);       TMulticastDelegate<void(float, float)>
//   DECLARE_EVENT_OneParam(UQWorld, FOnSpawned, AActor*);                        TMulticastDelegate<void(AActor*)>
//   DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnDied, AQPawn*, DeadPawn);   a TDynamicMulticastDelegate class
//
// Non-dynamic delegates are aliases of the templates; dynamic ones are classes of their own, as the
// engine generates them. Events are plain multicast delegates: the owner restriction on Broadcast is
// not enforced.
#pragma once

#include "Core/Delegates/Delegate.h"
#include "Core/Delegates/DynamicDelegate.h"
#include "Core/Delegates/DynamicMulticastDelegate.h"
#include "Core/Delegates/MulticastDelegate.h"

// single-cast
#define DECLARE_DELEGATE(DelegateName) using DelegateName = TDelegate<void()>
// Names an alias, not a new type: two declarations with the same parameter types are one and the
// same TDelegate, so functions cannot be overloaded on them and a value of one can be assigned to
// the other. The macro leaves the closing semicolon to its user.
#define DECLARE_DELEGATE_OneParam(DelegateName, Param1Type) using DelegateName = TDelegate<void(Param1Type)>
// Arguments given at bind time follow the declared ones. With a delegate declared on (int32,
// float), BindLambda of a functor taking (int32, float, int32) plus the payload 7 makes Execute(1,
// 2.0f) call the functor with (1, 2.0f, 7). The payload does not appear in this declaration.
#define DECLARE_DELEGATE_TwoParams(DelegateName, Param1Type, Param2Type) using DelegateName = TDelegate<void(Param1Type, Param2Type)>
// The preprocessor splits arguments at commas outside parentheses, and angle brackets do not
// protect them. TMap<int32, float> as a parameter type therefore counts as two arguments; give
// such a type an alias first and pass the alias.
#define DECLARE_DELEGATE_ThreeParams(DelegateName, Param1Type, Param2Type, Param3Type) using DelegateName = TDelegate<void(Param1Type, Param2Type, Param3Type)>
// With a void result the delegate offers ExecuteIfBound, and the bound function may still return
// something: InvokeDiscarding drops that value.
#define DECLARE_DELEGATE_FourParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type) using DelegateName = TDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type)>
// A type is used exactly as written, so a reference parameter stays a reference through Execute
// and the callee works on the caller's variable, while a by-value parameter is taken into Execute
// as its own object and moved on from there.
#define DECLARE_DELEGATE_FiveParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type) using DelegateName = TDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type)>
// A const on a by-value parameter is not part of a function type: const int32 and int32 here give
// the same TDelegate. A const behind a pointer or reference, as in const FName&, does make a
// different one.
#define DECLARE_DELEGATE_SixParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type) using DelegateName = TDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type)>
// The number in the macro's name is binding: this one takes the delegate name and seven types,
// eight arguments, and another count stops at the preprocessor.
#define DECLARE_DELEGATE_SevenParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type) using DelegateName = TDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type)>
// Eight is the highest count in this group. TDelegate itself takes a parameter pack, so a longer
// signature can be written directly as an alias of TDelegate.
#define DECLARE_DELEGATE_EightParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type) using DelegateName = TDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type)>
// The result type comes first and the delegate name second. ExecuteIfBound exists only for void
// results, so a caller here tests IsBound before Execute, which has no default value to fall back
// on.
#define DECLARE_DELEGATE_RetVal(ReturnValueType, DelegateName) using DelegateName = TDelegate<ReturnValueType()>
#define DECLARE_DELEGATE_RetVal_OneParam(ReturnValueType, DelegateName, Param1Type) using DelegateName = TDelegate<ReturnValueType(Param1Type)>
// The bound function's result has to convert implicitly to ReturnValueType: in a delegate declared
// to return float, a function returning the int32 3 yields 3.0f.
#define DECLARE_DELEGATE_RetVal_TwoParams(ReturnValueType, DelegateName, Param1Type, Param2Type) using DelegateName = TDelegate<ReturnValueType(Param1Type, Param2Type)>
#define DECLARE_DELEGATE_RetVal_ThreeParams(ReturnValueType, DelegateName, Param1Type, Param2Type, Param3Type) using DelegateName = TDelegate<ReturnValueType(Param1Type, Param2Type, Param3Type)>
// Passing void as ReturnValueType yields the same type as DECLARE_DELEGATE_FourParams with the
// same parameters, ExecuteIfBound included.
#define DECLARE_DELEGATE_RetVal_FourParams(ReturnValueType, DelegateName, Param1Type, Param2Type, Param3Type, Param4Type) using DelegateName = TDelegate<ReturnValueType(Param1Type, Param2Type, Param3Type, Param4Type)>
#define DECLARE_DELEGATE_RetVal_FiveParams(ReturnValueType, DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type) using DelegateName = TDelegate<ReturnValueType(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type)>
#define DECLARE_DELEGATE_RetVal_SixParams(ReturnValueType, DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type) using DelegateName = TDelegate<ReturnValueType(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type)>
#define DECLARE_DELEGATE_RetVal_SevenParams(ReturnValueType, DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type) using DelegateName = TDelegate<ReturnValueType(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type)>
#define DECLARE_DELEGATE_RetVal_EightParams(ReturnValueType, DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type) using DelegateName = TDelegate<ReturnValueType(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type)>

// multicast
#define DECLARE_MULTICAST_DELEGATE(DelegateName) using DelegateName = TMulticastDelegate<void()>
// The result is fixed to void throughout the multicast macros, so there is no RetVal form; a
// listener that must answer the caller needs a reference or pointer parameter to write to.
#define DECLARE_MULTICAST_DELEGATE_OneParam(DelegateName, Param1Type) using DelegateName = TMulticastDelegate<void(Param1Type)>
#define DECLARE_MULTICAST_DELEGATE_TwoParams(DelegateName, Param1Type, Param2Type) using DelegateName = TMulticastDelegate<void(Param1Type, Param2Type)>
// An alias does not instantiate TMulticastDelegate; that waits for a use that needs the complete
// type. Classes passed by pointer or reference, such as AActor*, need only a forward declaration
// at this point.
#define DECLARE_MULTICAST_DELEGATE_ThreeParams(DelegateName, Param1Type, Param2Type, Param3Type) using DelegateName = TMulticastDelegate<void(Param1Type, Param2Type, Param3Type)>
#define DECLARE_MULTICAST_DELEGATE_FourParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type) using DelegateName = TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type)>
#define DECLARE_MULTICAST_DELEGATE_FiveParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type) using DelegateName = TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type)>
#define DECLARE_MULTICAST_DELEGATE_SixParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type) using DelegateName = TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type)>
#define DECLARE_MULTICAST_DELEGATE_SevenParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type) using DelegateName = TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type)>
#define DECLARE_MULTICAST_DELEGATE_EightParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type) using DelegateName = TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type)>
// The TS forms expand to exactly what the plain multicast macros give, so the prefix selects no
// other class and the macro adds no locking of its own. A delegate declared this way is
// interchangeable with a DECLARE_MULTICAST_DELEGATE of the same signature.
#define DECLARE_TS_MULTICAST_DELEGATE(DelegateName) using DelegateName = TMulticastDelegate<void()>
#define DECLARE_TS_MULTICAST_DELEGATE_OneParam(DelegateName, Param1Type) using DelegateName = TMulticastDelegate<void(Param1Type)>
#define DECLARE_TS_MULTICAST_DELEGATE_TwoParams(DelegateName, Param1Type, Param2Type) using DelegateName = TMulticastDelegate<void(Param1Type, Param2Type)>
#define DECLARE_TS_MULTICAST_DELEGATE_ThreeParams(DelegateName, Param1Type, Param2Type, Param3Type) using DelegateName = TMulticastDelegate<void(Param1Type, Param2Type, Param3Type)>
// The expansion is spelled out again and not routed through the plain macro, so a change to the
// plain group's target type has to be repeated here to keep the two equal.
#define DECLARE_TS_MULTICAST_DELEGATE_FourParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type) using DelegateName = TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type)>
#define DECLARE_TS_MULTICAST_DELEGATE_FiveParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type) using DelegateName = TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type)>
#define DECLARE_TS_MULTICAST_DELEGATE_SixParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type) using DelegateName = TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type)>
#define DECLARE_TS_MULTICAST_DELEGATE_SevenParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type) using DelegateName = TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type)>
#define DECLARE_TS_MULTICAST_DELEGATE_EightParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type) using DelegateName = TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type)>

// events
#define DECLARE_EVENT(OwningType, EventName) using EventName = TMulticastDelegate<void()>
// OwningType is not used in the expansion, so the alias lands where the macro is written and not
// inside that type. UQWorld::FOnSpawned exists only when the macro stands within UQWorld's body.
#define DECLARE_EVENT_OneParam(OwningType, EventName, Param1Type) using EventName = TMulticastDelegate<void(Param1Type)>
// Owner first, then name: (UQWorld, FOnMoved, int32, float) becomes using FOnMoved =
// TMulticastDelegate<void(int32, float)>. Events of different owners with equal signatures are
// therefore one type.
#define DECLARE_EVENT_TwoParams(OwningType, EventName, Param1Type, Param2Type) using EventName = TMulticastDelegate<void(Param1Type, Param2Type)>
#define DECLARE_EVENT_ThreeParams(OwningType, EventName, Param1Type, Param2Type, Param3Type) using EventName = TMulticastDelegate<void(Param1Type, Param2Type, Param3Type)>
#define DECLARE_EVENT_FourParams(OwningType, EventName, Param1Type, Param2Type, Param3Type, Param4Type) using EventName = TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type)>
// The owner drops out in the preprocessor, so the compiler does not look it up: a misspelt or
// undeclared OwningType goes unnoticed here.
#define DECLARE_EVENT_FiveParams(OwningType, EventName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type) using EventName = TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type)>
#define DECLARE_EVENT_SixParams(OwningType, EventName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type) using EventName = TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type)>
#define DECLARE_EVENT_SevenParams(OwningType, EventName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type) using EventName = TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type)>
#define DECLARE_EVENT_EightParams(OwningType, EventName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type) using EventName = TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type)>
// BaseTypeEvent is dropped just like OwningType: nothing is inherited from it, and the signature
// comes from the macro chosen and its own parameters. An event meant to match a base event taking
// int32 must use the OneParam form and repeat int32 to get the same type.
#define DECLARE_DERIVED_EVENT(OwningType, BaseTypeEvent, EventName) using EventName = TMulticastDelegate<void()>
#define DECLARE_DERIVED_EVENT_OneParam(OwningType, BaseTypeEvent, EventName, Param1Type) using EventName = TMulticastDelegate<void(Param1Type)>
// Three names precede the types, so in (UChild, UBase::FOnHit, FOnChildHit, int32, bool) the alias
// declared is FOnChildHit, the third argument.
#define DECLARE_DERIVED_EVENT_TwoParams(OwningType, BaseTypeEvent, EventName, Param1Type, Param2Type) using EventName = TMulticastDelegate<void(Param1Type, Param2Type)>
#define DECLARE_DERIVED_EVENT_ThreeParams(OwningType, BaseTypeEvent, EventName, Param1Type, Param2Type, Param3Type) using EventName = TMulticastDelegate<void(Param1Type, Param2Type, Param3Type)>
#define DECLARE_DERIVED_EVENT_FourParams(OwningType, BaseTypeEvent, EventName, Param1Type, Param2Type, Param3Type, Param4Type) using EventName = TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type)>
#define DECLARE_DERIVED_EVENT_FiveParams(OwningType, BaseTypeEvent, EventName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type) using EventName = TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type)>
#define DECLARE_DERIVED_EVENT_SixParams(OwningType, BaseTypeEvent, EventName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type) using EventName = TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type)>
#define DECLARE_DERIVED_EVENT_SevenParams(OwningType, BaseTypeEvent, EventName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type) using EventName = TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type)>
// Eleven arguments: owner, base event, name and eight types.
#define DECLARE_DERIVED_EVENT_EightParams(OwningType, BaseTypeEvent, EventName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type) using EventName = TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type)>

// dynamic (parameter names are part of the declaration, as in the engine, and unused here)
#define DECLARE_DYNAMIC_DELEGATE(DelegateName) \
    class DelegateName : public TDynamicDelegate<void()> {}
// Defines a class, so two declarations with the same parameters are separate types, and one can be
// forward-declared with class, which an alias cannot. A second definition in the same scope is an
// error even when it is identical. The body is empty, so the behaviour comes from the base.
#define DECLARE_DYNAMIC_DELEGATE_OneParam(DelegateName, Param1Type, Param1Name) \
    class DelegateName : public TDynamicDelegate<void(Param1Type)> {}
// Types and names alternate: (FOnHit, int32, Damage, bool, bCritical) becomes class FOnHit :
// public TDynamicDelegate<void(int32, bool)> {}. The names drop out, so renaming one changes
// nothing in the class.
#define DECLARE_DYNAMIC_DELEGATE_TwoParams(DelegateName, Param1Type, Param1Name, Param2Type, Param2Name) \
    class DelegateName : public TDynamicDelegate<void(Param1Type, Param2Type)> {}
// Leaving out the names does not fall back to types only: three parameters need seven arguments,
// and with four the preprocessor reports an error.
#define DECLARE_DYNAMIC_DELEGATE_ThreeParams(DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name) \
    class DelegateName : public TDynamicDelegate<void(Param1Type, Param2Type, Param3Type)> {}
// The definition continues over the backslash, which has to be the last character of its line; a
// comment placed after it would end the macro early.
#define DECLARE_DYNAMIC_DELEGATE_FourParams(DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name) \
    class DelegateName : public TDynamicDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type)> {}
// Deriving needs a complete base, so TDynamicDelegate is instantiated for this signature at the
// declaration, where an alias would wait for the first use that needs it.
#define DECLARE_DYNAMIC_DELEGATE_FiveParams(DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name, Param5Type, Param5Name) \
    class DelegateName : public TDynamicDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type)> {}
#define DECLARE_DYNAMIC_DELEGATE_SixParams(DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name, Param5Type, Param5Name, Param6Type, Param6Name) \
    class DelegateName : public TDynamicDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type)> {}
// The derivation is public, so code taking the matching TDynamicDelegate by reference accepts a
// class declared here, though two such classes are unrelated to each other.
#define DECLARE_DYNAMIC_DELEGATE_SevenParams(DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name, Param5Type, Param5Name, Param6Type, Param6Name, Param7Type, Param7Name) \
    class DelegateName : public TDynamicDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type)> {}
#define DECLARE_DYNAMIC_DELEGATE_EightParams(DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name, Param5Type, Param5Name, Param6Type, Param6Name, Param7Type, Param7Name, Param8Type, Param8Name) \
    class DelegateName : public TDynamicDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type)> {}
// The result type leads, as in DECLARE_DELEGATE_RetVal, and has no name beside it; only parameters
// come in pairs.
#define DECLARE_DYNAMIC_DELEGATE_RetVal(ReturnValueType, DelegateName) \
    class DelegateName : public TDynamicDelegate<ReturnValueType()> {}
#define DECLARE_DYNAMIC_DELEGATE_RetVal_OneParam(ReturnValueType, DelegateName, Param1Type, Param1Name) \
    class DelegateName : public TDynamicDelegate<ReturnValueType(Param1Type)> {}
#define DECLARE_DYNAMIC_DELEGATE_RetVal_TwoParams(ReturnValueType, DelegateName, Param1Type, Param1Name, Param2Type, Param2Name) \
    class DelegateName : public TDynamicDelegate<ReturnValueType(Param1Type, Param2Type)> {}
// A type holding a comma, such as TMap<FName, int32>, adds an argument and throws the type and
// name pairs out of step; pass an alias instead.
#define DECLARE_DYNAMIC_DELEGATE_RetVal_ThreeParams(ReturnValueType, DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name) \
    class DelegateName : public TDynamicDelegate<ReturnValueType(Param1Type, Param2Type, Param3Type)> {}
#define DECLARE_DYNAMIC_DELEGATE_RetVal_FourParams(ReturnValueType, DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name) \
    class DelegateName : public TDynamicDelegate<ReturnValueType(Param1Type, Param2Type, Param3Type, Param4Type)> {}
// Swapping a type with its name puts the name into the signature, where it fails as an unknown
// type unless a type of that name exists.
#define DECLARE_DYNAMIC_DELEGATE_RetVal_FiveParams(ReturnValueType, DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name, Param5Type, Param5Name) \
    class DelegateName : public TDynamicDelegate<ReturnValueType(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type)> {}
#define DECLARE_DYNAMIC_DELEGATE_RetVal_SixParams(ReturnValueType, DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name, Param5Type, Param5Name, Param6Type, Param6Name) \
    class DelegateName : public TDynamicDelegate<ReturnValueType(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type)> {}
#define DECLARE_DYNAMIC_DELEGATE_RetVal_SevenParams(ReturnValueType, DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name, Param5Type, Param5Name, Param6Type, Param6Name, Param7Type, Param7Name) \
    class DelegateName : public TDynamicDelegate<ReturnValueType(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type)> {}
// Eighteen arguments, with result type and delegate name before the eight pairs.
#define DECLARE_DYNAMIC_DELEGATE_RetVal_EightParams(ReturnValueType, DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name, Param5Type, Param5Name, Param6Type, Param6Name, Param7Type, Param7Name, Param8Type, Param8Name) \
    class DelegateName : public TDynamicDelegate<ReturnValueType(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type)> {}
// The multicast classes follow the same pattern over TDynamicMulticastDelegate. No RetVal form
// exists for them, and a single-cast and a multicast class of the same signature have different
// bases, so functions can be overloaded on the two.
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE(DelegateName) \
    class DelegateName : public TDynamicMulticastDelegate<void()> {}
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(DelegateName, Param1Type, Param1Name) \
    class DelegateName : public TDynamicMulticastDelegate<void(Param1Type)> {}
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(DelegateName, Param1Type, Param1Name, Param2Type, Param2Name) \
    class DelegateName : public TDynamicMulticastDelegate<void(Param1Type, Param2Type)> {}
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name) \
    class DelegateName : public TDynamicMulticastDelegate<void(Param1Type, Param2Type, Param3Type)> {}
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_FourParams(DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name) \
    class DelegateName : public TDynamicMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type)> {}
// Declared inside a class, the result is a nested class, named through the outer class from
// elsewhere; the same delegate name in two outer classes causes no clash.
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_FiveParams(DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name, Param5Type, Param5Name) \
    class DelegateName : public TDynamicMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type)> {}
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_SixParams(DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name, Param5Type, Param5Name, Param6Type, Param6Name) \
    class DelegateName : public TDynamicMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type)> {}
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_SevenParams(DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name, Param5Type, Param5Name, Param6Type, Param6Name, Param7Type, Param7Name) \
    class DelegateName : public TDynamicMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type)> {}
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_EightParams(DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name, Param5Type, Param5Name, Param6Type, Param6Name, Param7Type, Param7Name, Param8Type, Param8Name) \
    class DelegateName : public TDynamicMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type)> {}
// Nine parameters exist only in this group, for nineteen arguments: the name and nine pairs. The
// count is spelled out by hand in macro name, parameter list and signature, so a tenth needs its
// own macro with all three extended.
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_NineParams(DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name, Param5Type, Param5Name, Param6Type, Param6Name, Param7Type, Param7Name, Param8Type, Param8Name, Param9Type, Param9Name) \
    class DelegateName : public TDynamicMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type, Param9Type)> {}

using FSimpleDelegate = TDelegate<void()>;
using FSimpleMulticastDelegate = TMulticastDelegate<void()>;
