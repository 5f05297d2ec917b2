// Remote calls, declared once each in the class body with their parameters as type, name pairs:
//
//   class AQWeapon : public AActor
//   {
//       DECLARE_CLASS(AQWeapon, AActor)
//   public:
//       DECLARE_SERVER_RPC(ServerReload, Reliable, WithValidation, int32, ammo, FVector, at)
//       DECLARE_CLIENT_RPC(ClientAddDamageText, Unreliable, float, amount, FVector, at)
//       DECLARE_MULTICAST_RPC(MulticastOnDied, Reliable, AController*, killer)
//   };
//   bool AQWeapon::ServerReload_Validate(int32 ammo, FVector at) { return ammo >= 0; }
//   void AQWeapon::ServerReload_Implementation(int32 ammo, FVector at) { ... }
//
// Each gives the public wrapper callers use (ServerReload(ammo, at)), which routes the call as
// Net/RemoteFunction.h describes, and declares the virtual _Implementation (and, WithValidation, the
// virtual _Validate) the class defines. A server call is WithValidation or NoValidation. The call is
// also a reflected UFunction of the class (FUNC_Net and its kind's flags), found by FindFunction, with
// no DeclareReflection entry: the class's IMPLEMENT_CLASS registers it after DeclareReflection.
// A parameter's class may be only forward-declared in the header: the class's source file and the
// callers of the wrapper need it complete.
// Up to 8 parameters; a type with a comma in it needs an alias. The macro leaves the access public.
#pragma once

#include "Net/RemoteFunction.h"

#define DAV_RPC_NARGS(...) DAV_RPC_NARGS_IMPL(__VA_ARGS__ __VA_OPT__(,) 16,15,14,13,12,11,10,9,8,7,6,5,4,3,2,1,0)
#define DAV_RPC_NARGS_IMPL(a1,a2,a3,a4,a5,a6,a7,a8,a9,a10,a11,a12,a13,a14,a15,a16,N,...) N
#define DAV_RPC_CAT(a, b) DAV_RPC_CAT_IMPL(a, b)
#define DAV_RPC_CAT_IMPL(a, b) a##b
#define DAV_RPC_PARAMS_0()
#define DAV_RPC_PARAMS_2(t1, n1) t1 n1
#define DAV_RPC_PARAMS_4(t1, n1,t2, n2) t1 n1, t2 n2
#define DAV_RPC_PARAMS_6(t1, n1,t2, n2,t3, n3) t1 n1, t2 n2, t3 n3
#define DAV_RPC_PARAMS_8(t1, n1,t2, n2,t3, n3,t4, n4) t1 n1, t2 n2, t3 n3, t4 n4
#define DAV_RPC_PARAMS_10(t1, n1,t2, n2,t3, n3,t4, n4,t5, n5) t1 n1, t2 n2, t3 n3, t4 n4, t5 n5
#define DAV_RPC_PARAMS_12(t1, n1,t2, n2,t3, n3,t4, n4,t5, n5,t6, n6) t1 n1, t2 n2, t3 n3, t4 n4, t5 n5, t6 n6
#define DAV_RPC_PARAMS_14(t1, n1,t2, n2,t3, n3,t4, n4,t5, n5,t6, n6,t7, n7) t1 n1, t2 n2, t3 n3, t4 n4, t5 n5, t6 n6, t7 n7
#define DAV_RPC_PARAMS_16(t1, n1,t2, n2,t3, n3,t4, n4,t5, n5,t6, n6,t7, n7,t8, n8) t1 n1, t2 n2, t3 n3, t4 n4, t5 n5, t6 n6, t7 n7, t8 n8
#define DAV_RPC_PARAMS(...) DAV_RPC_CAT(DAV_RPC_PARAMS_, DAV_RPC_NARGS(__VA_ARGS__))(__VA_ARGS__)
#define DAV_RPC_TYPES_0()
#define DAV_RPC_TYPES_2(t1, n1) t1
#define DAV_RPC_TYPES_4(t1, n1,t2, n2) t1, t2
#define DAV_RPC_TYPES_6(t1, n1,t2, n2,t3, n3) t1, t2, t3
#define DAV_RPC_TYPES_8(t1, n1,t2, n2,t3, n3,t4, n4) t1, t2, t3, t4
#define DAV_RPC_TYPES_10(t1, n1,t2, n2,t3, n3,t4, n4,t5, n5) t1, t2, t3, t4, t5
#define DAV_RPC_TYPES_12(t1, n1,t2, n2,t3, n3,t4, n4,t5, n5,t6, n6) t1, t2, t3, t4, t5, t6
#define DAV_RPC_TYPES_14(t1, n1,t2, n2,t3, n3,t4, n4,t5, n5,t6, n6,t7, n7) t1, t2, t3, t4, t5, t6, t7
#define DAV_RPC_TYPES_16(t1, n1,t2, n2,t3, n3,t4, n4,t5, n5,t6, n6,t7, n7,t8, n8) t1, t2, t3, t4, t5, t6, t7, t8
#define DAV_RPC_TYPES(...) DAV_RPC_CAT(DAV_RPC_TYPES_, DAV_RPC_NARGS(__VA_ARGS__))(__VA_ARGS__)
#define DAV_RPC_NAMES_0()
#define DAV_RPC_NAMES_2(t1, n1) n1
#define DAV_RPC_NAMES_4(t1, n1,t2, n2) n1, n2
#define DAV_RPC_NAMES_6(t1, n1,t2, n2,t3, n3) n1, n2, n3
#define DAV_RPC_NAMES_8(t1, n1,t2, n2,t3, n3,t4, n4) n1, n2, n3, n4
#define DAV_RPC_NAMES_10(t1, n1,t2, n2,t3, n3,t4, n4,t5, n5) n1, n2, n3, n4, n5
#define DAV_RPC_NAMES_12(t1, n1,t2, n2,t3, n3,t4, n4,t5, n5,t6, n6) n1, n2, n3, n4, n5, n6
#define DAV_RPC_NAMES_14(t1, n1,t2, n2,t3, n3,t4, n4,t5, n5,t6, n6,t7, n7) n1, n2, n3, n4, n5, n6, n7
#define DAV_RPC_NAMES_16(t1, n1,t2, n2,t3, n3,t4, n4,t5, n5,t6, n6,t7, n7,t8, n8) n1, n2, n3, n4, n5, n6, n7, n8
#define DAV_RPC_NAMES(...) DAV_RPC_CAT(DAV_RPC_NAMES_, DAV_RPC_NARGS(__VA_ARGS__))(__VA_ARGS__)

#define DAV_RPC_RELIABLE_Reliable true
#define DAV_RPC_RELIABLE_Unreliable false

#define DAV_RPC_VALIDATE_DECL_WithValidation(Name, ...) virtual bool Name##_Validate(DAV_RPC_PARAMS(__VA_ARGS__));
#define DAV_RPC_VALIDATE_DECL_NoValidation(Name, ...)
#define DAV_RPC_VALIDATE_PTR_WithValidation(Name) &Self::Name##_Validate
#define DAV_RPC_VALIDATE_PTR_NoValidation(Name) nullptr

// The wrapper, the function and its declaration are templates on the class (always ThisClass), so a
// header can declare a call taking a class it only forward-declares: they are instantiated only where
// used, the wrapper by its callers, the rest by the class's IMPLEMENT_CLASS in its source file.
#define DAV_DECLARE_RPC(Name, Kind, Reliability, ValidatePtr, ...)                                                      \
public:                                                                                                                  \
    template <typename Self = ThisClass>                                                                                 \
    void Name(DAV_RPC_PARAMS(__VA_ARGS__))                                                                               \
    {                                                                                                                    \
        DAV_RpcFunction_##Name<Self>().Call(this __VA_OPT__(, DAV_RPC_NAMES(__VA_ARGS__)));                              \
    }                                                                                                                    \
    virtual void Name##_Implementation(DAV_RPC_PARAMS(__VA_ARGS__));                                                    \
    template <typename Self = ThisClass>                                                                                 \
    static const TRemoteFunction<Self, void(DAV_RPC_TYPES(__VA_ARGS__))>& DAV_RpcFunction_##Name()                      \
    {                                                                                                                    \
        static const TRemoteFunction<Self, void(DAV_RPC_TYPES(__VA_ARGS__))> function(                                   \
            #Name, ERemoteFunctionKind::Kind, DAV_RPC_RELIABLE_##Reliability, &Self::Name##_Implementation, ValidatePtr); \
        return function;                                                                                                 \
    }                                                                                                                    \
    template <typename Self = ThisClass>                                                                                 \
    static void DAV_RpcDeclare_##Name(FClassBuilder& c)                                                                  \
    {                                                                                                                    \
        UE::Net::RegisterRemoteFunction(c, c.Function(#Name, &Self::template Name<Self>), DAV_RpcFunction_##Name<Self>()); \
    }                                                                                                                    \
    DAV_DECLARE_BODY_REFLECTION(Rpc##Name, DAV_RpcDeclare_##Name)                                                        \
                                                                                                                         \
public:

#define DECLARE_SERVER_RPC(Name, Reliability, Validation, ...)        \
public:                                                               \
    DAV_RPC_VALIDATE_DECL_##Validation(Name, __VA_ARGS__)             \
    DAV_DECLARE_RPC(Name, Server, Reliability, DAV_RPC_VALIDATE_PTR_##Validation(Name), __VA_ARGS__)

#define DECLARE_CLIENT_RPC(Name, Reliability, ...) DAV_DECLARE_RPC(Name, Client, Reliability, nullptr, __VA_ARGS__)

#define DECLARE_MULTICAST_RPC(Name, Reliability, ...) DAV_DECLARE_RPC(Name, Multicast, Reliability, nullptr, __VA_ARGS__)
