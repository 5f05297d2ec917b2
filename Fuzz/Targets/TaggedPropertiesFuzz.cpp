// The tagged-property reader on hostile bytes. The first byte picks the destination:
//   0  a character profile: its header, then its save-game properties, as a profile payload is read
//   1  the profile's save data (a struct) on its own
//   2  an object with a property of every kind the reflection knows, read as a save game
//   3  the same object from a plain archive (no object references), as table rows are read
// Each destination is fresh, so a run does not depend on the ones before it.
#include "FuzzTargets.h"

#include "Content/ObjectPathArchive.h"
#include "Core/Serialization/MemoryReader.h"
#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/SoftObjectPtr.h"
#include "CoreUObject/SubclassOf.h"
#include "Engine/Actor.h"
#include "GameFramework/OnlineReplStructs.h"
#include "SaveGame/QCharacterProfileSaveGame.h"

// The gap between Second (1) and Last (7) leaves values that fit the uint8 but name no enumerator,
// such as 3.
enum class EFuzzTaggedKind : uint8
{
    First,
    Second,
    Last = 7,
};
DECLARE_ENUM(EFuzzTaggedKind)
IMPLEMENT_ENUM(EFuzzTaggedKind, "/Script/DavFuzz", First, Second, Last)

// A record inside containers: nested tagged streams.
struct FFuzzTaggedRecord
{
    DECLARE_STRUCT(FFuzzTaggedRecord)
public:
    static void DeclareReflection(FClassBuilder& c);
    FString m_text;
    TArray<FName> m_names;
    FVector m_where = FVector::ZeroVector;
    // An object reference inside a struct, so references are also read below the top level,
    // through m_records and m_record.
    UObject* m_object = nullptr;
};
IMPLEMENT_STRUCT(FFuzzTaggedRecord, "/Script/DavFuzz")

void FFuzzTaggedRecord::DeclareReflection(FClassBuilder& c)
{
    // Reflection reaches a member only through its line here; a new member without one is neither
    // filled by the reader nor exported by UseObject.
    c.Property("m_text", &FFuzzTaggedRecord::m_text, CPF_SaveGame);
    c.Property("m_names", &FFuzzTaggedRecord::m_names, CPF_SaveGame);
    c.Property("m_where", &FFuzzTaggedRecord::m_where, CPF_SaveGame);
    c.Property("m_object", &FFuzzTaggedRecord::m_object, CPF_SaveGame);
}

// The destination for selectors 2 and 3. With the kinds gathered in one class, a single input can
// mix tags of several kinds.
class UFuzzTaggedObject : public UObject
{
    DECLARE_CLASS(UFuzzTaggedObject, UObject)

public:
    using UObject::UObject;
    static void DeclareReflection(FClassBuilder& c);

    // The initializers give each run the same starting values; a member whose tag the input lacks
    // is exported with them.
    bool m_bool = false;
    int8 m_int8 = 0;
    uint16 m_uint16 = 0;
    int32 m_int32 = 0;
    uint64 m_uint64 = 0;
    float m_float = 0.0f;
    double m_double = 0.0;
    FName m_name;
    FString m_string;
    FText m_text;
    EFuzzTaggedKind m_kind = EFuzzTaggedKind::First;
    FVector m_vector = FVector::ZeroVector;
    FRotator m_rotator = FRotator::ZeroRotator;
    FQuat m_quat = FQuat::Identity;
    FTransform m_transform;
    FBox m_box;
    FLinearColor m_color;
    FGuid m_guid;
    FDateTime m_time;
    FURL m_url;
    FUniqueNetIdRepl m_uniqueId;
    UObject* m_object = nullptr;
    TSubclassOf<AActor> m_actorClass;
    TWeakObjectPtr<UObject> m_weak;
    FStringAssetReference m_assetPath;
    TAssetPtr<UObject> m_asset;
    TArray<FFuzzTaggedRecord> m_records;
    // A container within a container, as is m_lists below: an inner count from the input is read
    // inside an outer one.
    TArray<TArray<FString>> m_nested;
    TMap<FName, FString> m_byName;
    TMap<FString, TArray<int32>> m_lists;
    TSet<FName> m_set;
    FFuzzTaggedRecord m_record;
    int32 m_notSaved = 0;  // no SaveGame flag: a save game must not set it
};
IMPLEMENT_CLASS(UFuzzTaggedObject, "/Script/DavFuzz", CLASS_None)

void UFuzzTaggedObject::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_bool", &UFuzzTaggedObject::m_bool, CPF_SaveGame);
    c.Property("m_int8", &UFuzzTaggedObject::m_int8, CPF_SaveGame);
    c.Property("m_uint16", &UFuzzTaggedObject::m_uint16, CPF_SaveGame);
    c.Property("m_int32", &UFuzzTaggedObject::m_int32, CPF_SaveGame);
    c.Property("m_uint64", &UFuzzTaggedObject::m_uint64, CPF_SaveGame);
    c.Property("m_float", &UFuzzTaggedObject::m_float, CPF_SaveGame);
    c.Property("m_double", &UFuzzTaggedObject::m_double, CPF_SaveGame);
    c.Property("m_name", &UFuzzTaggedObject::m_name, CPF_SaveGame);
    c.Property("m_string", &UFuzzTaggedObject::m_string, CPF_SaveGame);
    c.Property("m_text", &UFuzzTaggedObject::m_text, CPF_SaveGame);
    c.Property("m_kind", &UFuzzTaggedObject::m_kind, CPF_SaveGame);
    c.Property("m_vector", &UFuzzTaggedObject::m_vector, CPF_SaveGame);
    c.Property("m_rotator", &UFuzzTaggedObject::m_rotator, CPF_SaveGame);
    c.Property("m_quat", &UFuzzTaggedObject::m_quat, CPF_SaveGame);
    c.Property("m_transform", &UFuzzTaggedObject::m_transform, CPF_SaveGame);
    c.Property("m_box", &UFuzzTaggedObject::m_box, CPF_SaveGame);
    c.Property("m_color", &UFuzzTaggedObject::m_color, CPF_SaveGame);
    c.Property("m_guid", &UFuzzTaggedObject::m_guid, CPF_SaveGame);
    c.Property("m_time", &UFuzzTaggedObject::m_time, CPF_SaveGame);
    c.Property("m_url", &UFuzzTaggedObject::m_url, CPF_SaveGame);
    c.Property("m_uniqueId", &UFuzzTaggedObject::m_uniqueId, CPF_SaveGame);
    c.Property("m_object", &UFuzzTaggedObject::m_object, CPF_SaveGame);
    c.Property("m_actorClass", &UFuzzTaggedObject::m_actorClass, CPF_SaveGame);
    c.Property("m_weak", &UFuzzTaggedObject::m_weak, CPF_SaveGame);
    c.Property("m_assetPath", &UFuzzTaggedObject::m_assetPath, CPF_SaveGame);
    c.Property("m_asset", &UFuzzTaggedObject::m_asset, CPF_SaveGame);
    c.Property("m_records", &UFuzzTaggedObject::m_records, CPF_SaveGame);
    c.Property("m_nested", &UFuzzTaggedObject::m_nested, CPF_SaveGame);
    c.Property("m_byName", &UFuzzTaggedObject::m_byName, CPF_SaveGame);
    c.Property("m_lists", &UFuzzTaggedObject::m_lists, CPF_SaveGame);
    c.Property("m_set", &UFuzzTaggedObject::m_set, CPF_SaveGame);
    c.Property("m_record", &UFuzzTaggedObject::m_record, CPF_SaveGame);
    // Registered without flags. Selector 3 never calls SetIsSaveGame, so the save-game filter
    // concerns this member under selector 2 only.
    c.Property("m_notSaved", &UFuzzTaggedObject::m_notSaved);
}

namespace DavFuzz
{
// The class is defined in this .cpp alone, so a seed writer reaches it and its property list
// through the UClass returned here.
UClass* GetFuzzTaggedObjectClass()
{
    return UFuzzTaggedObject::StaticClass();
}

namespace
{
// The order is part of the input format, since the first byte modulo Count picks the entry.
// Reordering, or adding an entry, changes what saved inputs exercise: a first byte of 5 is
// SaveData now (5 % 4 = 1) but would be Profile with five entries (5 % 5 = 0).
enum class ETaggedDestination : uint8
{
    Profile,
    SaveData,
    ObjectAsSaveGame,
    ObjectFromPlainArchive,
    Count,
};

// Objects the runs made are collected now and then: often enough to stay small, seldom enough
// not to cost every run a collection.
constexpr int32 RunsPerCollection = 256;

void CollectNowAndThen()
{
    // Counts over the whole process, not per destination: runs 256, 512 and so on collect. Empty
    // inputs return before reaching this and are not counted.
    static int32 runs = 0;
    if (++runs % RunsPerCollection == 0) CollectGarbage();
}

// What a caller does with what was read: show it.
void UseObject(UObject* object)
{
    // Exporting walks the properties through reflection, so a bad value the reader stored is
    // touched here, in the run that read it, and not in some later one.
    FString text;
    object->GetClass()->ExportText(text, object);
    // The volatile write keeps the compiler from treating the exported text as unused.
    volatile int32 sink = text.Len();
    (void)sink;
}
}

int FuzzTaggedProperties(const uint8_t* data, size_t size)
{
    // Comes before anything that creates objects; it runs for every input because the target has
    // no separate set-up step.
    InitFuzzProcess();
    // An empty input has no selector byte: data[0] would read past the end, and size - 1 would
    // wrap to a huge count.
    if (size == 0) return 0;
    // The modulo makes any byte a valid selector, so no input is wasted: 10 % 4 = 2 reads the
    // object as a save game.
    const ETaggedDestination destination = static_cast<ETaggedDestination>(data[0] % static_cast<uint8>(ETaggedDestination::Count));
    // A one-byte input is still run: the reader then gets an empty array and meets the end of the
    // data at its first read.
    const TArray<uint8> bytes(data + 1, static_cast<int32>(size - 1));
    switch (destination)
    {
    case ETaggedDestination::Profile:
    {
        UQCharacterProfileSaveGame* profile = NewObject<UQCharacterProfileSaveGame>(GetTransientPackage());
        FObjectPathReader reader(bytes);
        // Must be set before Serialize, as the flag is what limits the read to CPF_SaveGame
        // properties.
        reader.SetIsSaveGame(true);
        profile->Serialize(reader);
        UseObject(profile);
        // Only marks the profile; its memory goes at a later collection, up to 255 counted runs
        // away.
        profile->MarkPendingKill();
        break;
    }
    case ETaggedDestination::SaveData:
    {
        // A plain struct on the stack: nothing to mark or collect, and it is gone when the case
        // ends.
        FQPlayerCharacterSaveData saveData;
        FObjectPathReader reader(bytes);
        reader.SetIsSaveGame(true);
        // Goes straight to the struct's property reader, so the bytes after the selector start
        // with a tag and no profile header is expected.
        FQPlayerCharacterSaveData::StaticStruct()->SerializeTaggedProperties(reader, &saveData);
        volatile int32 sink = saveData.m_characterName.Len() + saveData.m_selectedClassName.ToString().Len();
        (void)sink;
        break;
    }
    // Both object selectors share the creation, use and release below and differ only in the
    // archive. The modulo above keeps default from being reached by any other value.
    case ETaggedDestination::ObjectAsSaveGame:
    case ETaggedDestination::ObjectFromPlainArchive:
    default:
    {
        UFuzzTaggedObject* object = NewObject<UFuzzTaggedObject>(GetTransientPackage());
        if (destination == ETaggedDestination::ObjectAsSaveGame)
        {
            FObjectPathReader reader(bytes);
            reader.SetIsSaveGame(true);
            object->Serialize(reader);
        }
        else
        {
            // The same Serialize on the same class as above, so a difference between the two runs
            // comes from the archive and its save-game flag.
            FMemoryReader reader(bytes, true);
            object->Serialize(reader);
        }
        UseObject(object);
        object->MarkPendingKill();
        break;
    }
    }
    // Runs after the switch, when this run's object is already marked and the readers are out of
    // scope, so a collection due now can include that object.
    CollectNowAndThen();
    // Zero is libFuzzer's answer for a normal run; the input stays eligible for the corpus even
    // when the reader refused it.
    return 0;
}
}
